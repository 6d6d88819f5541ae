#include "motor/ensaio/Ensaio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "motor/instalacao/Conexoes.h"
#include "motor/instalacao/CopiaDeSeguranca.h"
#include "motor/instalacao/EstadoDeixado.h"
#include "motor/instalacao/NomeDoBanco.h"
#include "motor/registro/TextoDoErro.h"

// Passes every line on and notes when each step began and ended (its heading,
// its version stamp), and the error line of a step that failed.
class Ensaio::Cronometro : public Interlocutor {
public:
    struct Passo {
        int versao = 0;
        qint64 inicio = 0;
        qint64 fim = -1;
    };

    explicit Cronometro(Interlocutor& destino) : destino_(destino) {}

    void comecar()
    {
        passos_.clear();
        erro_.clear();
        versaoInicial_.reset();
        relogio_.start();
    }
    void terminar()
    {
        fecharPasso();
        total_ = relogio_.elapsed();
    }

    void linha(const QString& texto) override
    {
        static const QString cabecalho = QStringLiteral("Aplicando atualizações para a versão ");
        static const QString versao = QStringLiteral("Versão do banco de dados: ");
        static const QString erro = QStringLiteral("  Erro: ");
        if (texto.startsWith(cabecalho) && texto.endsWith(QStringLiteral("..."))) {
            fecharPasso();
            passos_.push_back({texto.mid(cabecalho.size()).chopped(3).toInt(), relogio_.elapsed()});
        } else if (texto.startsWith(versao) && !versaoInicial_) {
            versaoInicial_ = texto.mid(versao.size()).toInt();
        } else if (texto.startsWith(erro)) {
            erro_ = texto.mid(erro.size());
        }
        destino_.linha(texto);
    }
    std::optional<QString> outroEndereco() override { return destino_.outroEndereco(); }
    void progresso(const Progresso& p) override { destino_.progresso(p); }
    bool continuar(const Fronteira& f) override
    {
        if (f.carimbo)
            fecharPasso();
        return destino_.continuar(f);
    }

    const std::vector<Passo>& passos() const { return passos_; }
    const QString& erro() const { return erro_; }
    std::optional<int> versaoInicial() const { return versaoInicial_; }
    qint64 total() const { return total_; }

private:
    void fecharPasso()
    {
        if (!passos_.empty() && passos_.back().fim < 0)
            passos_.back().fim = relogio_.elapsed();
    }

    Interlocutor& destino_;
    QElapsedTimer relogio_;
    std::vector<Passo> passos_;
    QString erro_;
    std::optional<int> versaoInicial_;
    qint64 total_ = 0;
};

namespace {

const QString marcaDoRascunho = QStringLiteral("-ensaio-");
const QString extensaoDoRascunho = QStringLiteral(".rascunho");

QStringList parametros()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senhaDoBanco(),
            QStringLiteral("lc_ctype=ISO8859_1")};
}

// Drops the database `nome` when it can be attached; false when it cannot be
// attached (there is none, or it is no database), an Erro when it is attached
// but cannot be dropped (someone uses it).
bool apagarBanco(const QString& nome)
{
    Connection banco;
    banco.databaseName = nome;
    banco.params = parametros();
    try {
        banco.open();
    } catch (const Erro&) {
        return false;
    }
    banco.dropDatabase();
    return true;
}

bool processoVivo(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Where the scratch copy goes and how it is reached. A file of this machine
// is named after the process that made it ("rateio-ensaio-4711.rascunho"),
// so that a rehearsal leaves alone a copy another one is using; a server's is
// one per database ("rateio-ensaio.rascunho"), and a copy that cannot be
// dropped there is in use.
class Rascunho {
public:
    Rascunho(Interlocutor& interlocutor, const NomeDoBanco& nome) : interlocutor_(interlocutor), nome_(nome) {}
    ~Rascunho()
    {
        if (!caminho_.isEmpty())
            remover();
    }
    Rascunho(const Rascunho&) = delete;
    Rascunho& operator=(const Rascunho&) = delete;

    // Chooses the place beside the database's file `arquivo` (or, for a file
    // of this machine, in the temporary folder when there is no room beside
    // it), removing what a killed rehearsal left there.
    void escolher(const QString& arquivo)
    {
        const QFileInfo banco(arquivo);
        if (nome_.noServidor()) {
            const QString caminho = QStringLiteral("%1/%2%3%4")
                                        .arg(banco.path(), banco.completeBaseName(), marcaDoRascunho.chopped(1),
                                             extensaoDoRascunho);
            try {
                if (apagarBanco(nome_.outroBanco(caminho)))
                    sobraRemovida(caminho);
            } catch (const Erro& e) {
                throw OutrasConexoes(QStringLiteral("Outro ensaio deste banco de dados está em andamento no servidor "
                                                    "(a cópia %1 está em uso); nada foi alterado. Espere que ele termine "
                                                    "e ensaie de novo")
                                         .arg(caminho),
                                     e.codigos(), e.sqlState());
            }
            caminho_ = caminho;
            return;
        }
        const QString pasta = pastaComEspaco(banco);
        removerSobras(pasta, banco.completeBaseName());
        if (pasta != banco.absolutePath())
            removerSobras(banco.absolutePath(), banco.completeBaseName());
        caminho_ = QDir(pasta).filePath(QStringLiteral("%1%2%3%4")
                                            .arg(banco.completeBaseName(), marcaDoRascunho)
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(extensaoDoRascunho));
    }

    // Its path on the machine that holds the database, and its name for the client.
    const QString& caminho() const { return caminho_; }
    QString nome() const { return nome_.outroBanco(caminho_); }

    // Drops the copy; a line says so when it cannot be.
    void remover()
    {
        const QString caminho = std::exchange(caminho_, QString());
        if (caminho.isEmpty())
            return;
        try {
            if (apagarBanco(nome_.outroBanco(caminho)) || nome_.noServidor() || !QFile::exists(caminho)
                || QFile::remove(caminho))
                return;
            interlocutor_.linha(
                QStringLiteral("Não foi possível remover a cópia temporária %1: remova-a à mão.").arg(caminho));
        } catch (const Erro& e) {
            interlocutor_.linha(QStringLiteral("Não foi possível remover a cópia temporária %1: %2")
                                    .arg(caminho, textoDoErro(std::make_exception_ptr(e))));
        }
    }

private:
    // The database's folder when it has room for the copy and what the run
    // adds to it, else the temporary folder.
    static QString pastaComEspaco(const QFileInfo& banco)
    {
        const qint64 necessario = banco.size() * 2 + 64 * 1024 * 1024;
        const QStringList pastas = {banco.absolutePath(), QDir::tempPath()};
        for (const QString& pasta : pastas) {
            const QStorageInfo disco(pasta);
            if (QFileInfo(pasta).isWritable() && (!disco.isValid() || disco.bytesAvailable() >= necessario))
                return pasta;
        }
        throw Erro(QStringLiteral("Não há espaço para a cópia do ensaio: ela precisa de %1, em %2 ou em %3; nada foi "
                                  "alterado")
                       .arg(tamanhoLegivel(necessario), pastas[0], pastas[1]));
    }

    // The copies in `pasta` of rehearsals of `base` whose process is gone.
    void removerSobras(const QString& pasta, const QString& base)
    {
        const QString prefixo = base + marcaDoRascunho;
        const QDir dir(pasta);
        for (const QString& arquivo : dir.entryList({u'*' + marcaDoRascunho + u'*' + extensaoDoRascunho}, QDir::Files)) {
            if (!arquivo.startsWith(prefixo))
                continue;
            bool numero = false;
            const qint64 pid = arquivo.mid(prefixo.size()).chopped(extensaoDoRascunho.size()).toLongLong(&numero);
            if (!numero || pid <= 0 || processoVivo(pid))
                continue;
            if (QFile::remove(dir.filePath(arquivo)))
                sobraRemovida(dir.filePath(arquivo));
        }
    }

    void sobraRemovida(const QString& caminho)
    {
        interlocutor_.linha(QStringLiteral("Removida a cópia temporária que um ensaio interrompido deixou: %1.").arg(caminho));
    }

    Interlocutor& interlocutor_;
    NomeDoBanco nome_;
    QString caminho_;
};

// Another process of this machine holds the file with its own engine.
constexpr long bancoAbertoEmOutroProcesso = 335545107L;  // isc_already_opened

// The scratch copy of the database `caminho` at the place `rascunho` chooses;
// the attachment to the database lasts only while the copy is made. The copy
// is made while others use the database, and a line says that the real run
// would not start so. At the last version, in a state an administrator left,
// nothing is copied: the states the real run would leave as they are, with
// its notice, are returned instead.
std::vector<EstadoDeixado> copiar(Interlocutor& interlocutor, DonoDoModulo& dono, const QString& caminho, Rascunho& rascunho)
{
    std::unique_ptr<TmodDatabase> modulo;
    try {
        modulo = std::make_unique<TmodDatabase>(dono, caminho, QStringLiteral("sysdba"));
    } catch (const Erro& e) {
        conferirDesligamentoCompleto(e, caminho);
        if (std::ranges::find(e.codigos(), bancoAbertoEmOutroProcesso) == e.codigos().end())
            throw;
        throw OutrasConexoes(QStringLiteral("O banco de dados %1 está aberto por outro programa neste computador; nada "
                                            "foi alterado. Feche os programas que usam o banco (ou pare os serviços) e "
                                            "ensaie de novo")
                                 .arg(caminho),
                             e.codigos(), e.sqlState());
    }
    if (!modulo->db.connected())
        throw Erro(QStringLiteral("Conexão não estabelecida com o banco de dados %1; nada foi alterado").arg(caminho));
    // The real run refuses these before its first change; the copy would not
    // show them. A version the run refuses is reported by the run on the copy.
    std::optional<int> versao;
    try {
        versao = Atualizador::lerVersao(*modulo);
    } catch (const Erro&) {
        // Left to the run on the copy, which ends with this same error.
    }
    if (versao && *versao < Atualizador::versaoMaisAlta)
        recusarEstadosDeixados(*modulo, caminho);
    // Whatever the version, another program's backup lock cannot be copied
    // under: the copy would take and end a lock of its own.
    const std::vector<EstadoDeixado> estados = estadosDeixados(*modulo, caminho);
    // At the last version the real run applies nothing and leaves them as they
    // are; a copy would not show them (read-only and a shutdown do not come
    // over with it), or could not be made (read-only, another's lock).
    if (!estados.empty() && versao == Atualizador::versaoMaisAlta)
        return estados;
    if (!estados.empty() && lerValor(*modulo, QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")) != u"0")
        throw Erro(textoDaRecusa(estados.front()));
    try {
        conferirQueNinguemMaisUsaOBanco(*modulo, QStringLiteral("o ensaio segue numa cópia, mas a atualização real não "
                                                                "começaria assim"));
    } catch (const OutrasConexoes& e) {
        for (const QString& linha : e.mensagem().split(u'\n'))
            interlocutor.linha(QStringLiteral("Aviso: ") + linha);
    }
    rascunho.escolher(arquivoDoBanco(*modulo));
    try {
        copiarComoBanco(*modulo, rascunho.caminho());
    } catch (const Erro& e) {
        throw Erro(QStringLiteral("Não foi possível copiar o banco de dados para o ensaio; nada foi alterado"), e);
    }
    return {};
}

}  // namespace

QString duracaoLegivel(qint64 milissegundos)
{
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (milissegundos < 60'000)
        return QStringLiteral("%1 s").arg(local.toString(static_cast<double>(milissegundos) / 1000.0, 'f', 1));
    const qint64 segundos = (milissegundos + 500) / 1000;
    if (segundos < 3600)
        return QStringLiteral("%1 min %2 s").arg(segundos / 60).arg(segundos % 60, 2, 10, QChar(u'0'));
    const qint64 minutos = (segundos + 30) / 60;
    return QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(minutos % 60, 2, 10, QChar(u'0'));
}

Ensaio::Ensaio(Interlocutor& interlocutor, QString caminhoExe)
    : interlocutor_(interlocutor),
      cronometro_(std::make_unique<Cronometro>(interlocutor)),
      atualizador_(std::make_unique<Atualizador>(*cronometro_, std::move(caminhoExe)))
{
}

Ensaio::~Ensaio() = default;

Atualizador& Ensaio::atualizador()
{
    return *atualizador_;
}

Atualizador::Fim Ensaio::executar(const QString& caminho)
{
    interlocutor_.linha(linhaDeInicio);
    std::optional<Atualizador::Fim> fim;
    std::exception_ptr erro;
    qint64 tempoDaCopia = 0;
    {
        Rascunho rascunho(interlocutor_, NomeDoBanco::ler(caminho));
        QElapsedTimer relogio;
        relogio.start();
        std::vector<EstadoDeixado> semCopia;
        try {
            semCopia = copiar(interlocutor_, atualizador_->dono(), caminho, rascunho);
        } catch (...) {
            const bool copiou = !rascunho.caminho().isEmpty();
            rascunho.remover();
            interlocutor_.linha(copiou ? linhaDeFim : linhaSemCopia);
            throw;
        }
        if (!semCopia.empty()) {
            // What the real run says of them, and its outcome: nothing to apply.
            for (const EstadoDeixado& e : semCopia)
                interlocutor_.linha(textoDoAviso(e));
            interlocutor_.linha(QStringLiteral("Resultado do ensaio: o banco de dados já está na versão %1; não há passos "
                                               "a aplicar.")
                                    .arg(Atualizador::versaoMaisAlta));
            interlocutor_.linha(linhaSemCopia);
            return Atualizador::Fim::atualizado;
        }
        tempoDaCopia = relogio.elapsed();
        interlocutor_.linha(QStringLiteral("Cópia temporária para o ensaio: %1.").arg(rascunho.caminho()));
        interlocutor_.linha(QString());

        atualizador_->ensaiarNoLugarDe(caminho);
        cronometro_->comecar();
        try {
            fim = atualizador_->executar(rascunho.nome(), false);
        } catch (...) {
            erro = std::current_exception();
        }
        cronometro_->terminar();
    }

    interlocutor_.linha(QString());
    if (erro)
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: a atualização terminaria com o erro: %1").arg(textoDoErro(erro)));
    else if (fim == Atualizador::Fim::atualizado && cronometro_->passos().empty())
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: o banco de dados já está na versão %1; não há passos a "
                                           "aplicar.")
                                .arg(Atualizador::versaoMaisAlta));
    else if (fim == Atualizador::Fim::atualizado)
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: a atualização levaria o banco de dados da versão %1 à "
                                           "versão %2 sem erros.")
                                .arg(cronometro_->versaoInicial().value_or(0))
                                .arg(Atualizador::versaoMaisAlta));
    else if (fim == Atualizador::Fim::passoFalhou)
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: a atualização pararia na versão %1: %2")
                                .arg(cronometro_->passos().empty() ? 0 : cronometro_->passos().back().versao)
                                .arg(cronometro_->erro()));
    else if (fim == Atualizador::Fim::interrompido)
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: interrompido a pedido antes do fim."));
    else
        interlocutor_.linha(QStringLiteral("Resultado do ensaio: a conexão com a cópia não foi estabelecida."));

    if (!cronometro_->passos().empty()) {
        interlocutor_.linha(QStringLiteral("Tempo de cada passo:"));
        for (const Cronometro::Passo& p : cronometro_->passos())
            interlocutor_.linha(QStringLiteral("  Versão %1: %2").arg(p.versao).arg(duracaoLegivel(p.fim - p.inicio)));
    }
    interlocutor_.linha(QStringLiteral("Cópia do banco de dados: %1 (a cópia de segurança da atualização real leva um "
                                       "tempo parecido).")
                            .arg(duracaoLegivel(tempoDaCopia)));
    interlocutor_.linha(QStringLiteral("Tempo total da atualização: %1 (a duração esperada da atualização real).")
                            .arg(duracaoLegivel(cronometro_->total())));
    interlocutor_.linha(linhaDeFim);
    if (erro)
        std::rethrow_exception(erro);
    return *fim;
}
