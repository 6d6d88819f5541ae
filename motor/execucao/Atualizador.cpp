#include "motor/execucao/Atualizador.h"

#include <QScopeGuard>
#include <algorithm>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "db/firebird/VersaoDoServidor.h"
#include "migrations/Passos.h"
#include "motor/instalacao/Conexoes.h"
#include "motor/catalogo/Conferencia.h"
#include "motor/instalacao/ConjuntosDosTextos.h"
#include "motor/instalacao/CopiaDeSeguranca.h"
#include "motor/instalacao/Dependentes.h"
#include "motor/instalacao/Desligamento.h"
#include "motor/instalacao/EstadoDeixado.h"
#include "motor/catalogo/EstadosEsperados.h"
#include "motor/execucao/ExecucaoPasso.h"
#include "motor/instalacao/FalhaDeConexao.h"
#include "motor/catalogo/IdentificadoresOrfaos.h"
#include "motor/execucao/Previa.h"
#include "motor/registro/RegistroDaExecucao.h"
#include "motor/instalacao/RestosDeCopia.h"
#include "motor/execucao/Retomada.h"
#include "motor/instalacao/ValidacaoDoArquivo.h"
#include "motor/execucao/VersaoGravada.h"

TmodDatabase* modDatabase = nullptr;

namespace {

const QString selecaoDaVersao = QStringLiteral("select VALOR from INFO where PARAM = 'VERSAO'");
const QString carimboDaVersao = QStringLiteral("update INFO set VALOR = :VERSAO where PARAM = 'VERSAO'");
// Where the row is missing the stamp writes it, so that a version logged as
// reached is a version recorded.
const QString carimboSemLinha = QStringLiteral("insert into INFO (PARAM, VALOR) values ('VERSAO', :VERSAO)");
// The same stamp as one statement, for the preview.
const QString carimboDaPrevia =
    QStringLiteral("update or insert into INFO (PARAM, VALOR) values ('VERSAO', '%1') matching (PARAM)");

bool existeTabela(TmodDatabase& modulo, const QString& nome)
{
    return lerValor(modulo, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(nome))
        != u"0";
}

bool temLinhaDaVersao(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select count(*) from INFO where PARAM = 'VERSAO'")) != u"0";
}

// The interlocutor asked to stop at a commit boundary.
struct Interrupcao {
    Fronteira f;
};

// Another process of this machine holds the file with its own engine.
constexpr long bancoAbertoEmOutroProcesso = 335545107L;  // isc_already_opened

// The run's data module, attached as the administrator; a file that another
// program of this machine holds open is refused as the others' attachments
// are, with nothing changed.
std::unique_ptr<TmodDatabase> conectar(DonoDoModulo& dono, const QString& caminho)
{
    try {
        return std::make_unique<TmodDatabase>(dono, caminho, QStringLiteral("sysdba"));
    } catch (const Erro& e) {
        conferirDesligamentoCompleto(e, caminho);
        conferirRecusaPorDesligamento(e, caminho);
        if (std::ranges::find(e.codigos(), bancoAbertoEmOutroProcesso) == e.codigos().end())
            throw explicarFalhaDeConexao(e, caminho);
        throw OutrasConexoes(QStringLiteral("O banco de dados %1 está aberto por outro programa neste computador; nada "
                                            "foi alterado. Feche os programas que usam o banco (ou pare os serviços) e "
                                            "execute de novo")
                                 .arg(caminho),
                             e.codigos(), e.sqlState());
    }
}

// Releases the run's data module however the run ends.
struct ModuloDaExecucao {
    std::unique_ptr<TmodDatabase> modulo;
    ScriptRunner& is;
    ~ModuloDaExecucao()
    {
        is.setDatabase(nullptr);
        is.setTransaction(nullptr);
        modulo.reset();
        modDatabase = nullptr;
    }
};

void carimbarVersao(TmodDatabase& modulo, int versao)
{
    auto sql = CriarSQL(modulo, carimboDaVersao, nullptr);
    sql->ParamByName(QStringLiteral("VERSAO")).setInteger(versao);
    sql->ExecQuery();
    const bool semLinha = sql->statement().rowsAffected() == 0;
    sql->Liberar();
    if (!semLinha)
        return;
    auto insert = CriarSQL(modulo, carimboSemLinha, nullptr);
    insert->ParamByName(QStringLiteral("VERSAO")).setInteger(versao);
    insert->ExecQuery();
    insert->Liberar();
}

// What the operator reads of the database's states that a run would not
// change: those of motor/instalacao/EstadoDeixado.h, and the tool's own backup lock.
// At the last version, in the words of the run, which leaves them as they are.
QStringList avisosDoBanco(TmodDatabase& modulo, const QString& caminho, int versao)
{
    QStringList avisos;
    for (const EstadoDeixado& e : estadosDeixados(modulo, caminho))
        avisos << (versao == Atualizador::versaoMaisAlta ? textoDoAviso(e) : e.oQue + QStringLiteral(". ") + e.comoDesfazer + u'.');
    if (travaDeCopiaDeixadaPeloAtualizador(modulo))
        avisos << QStringLiteral("O banco de dados está travado para cópia de segurança por uma execução do atualizador "
                                 "que não terminou; a próxima execução encerra a trava.");
    return avisos;
}

}  // namespace

// The stored version. A database from before the version table reads as
// version 0, so that the first step, which creates the table, runs; so does
// one whose first step committed all its work without its stamp (the table
// without its row, and everything else of that step in place). Any other
// database without its version, or outside the versions known, is refused.
int Atualizador::lerVersao(TmodDatabase& modulo)
{
    if (!existeTabela(modulo, QStringLiteral("INFO")))
        return 0;
    if (!temLinhaDaVersao(modulo)) {
        const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
        if (diferencas(lerFormaDoBanco(modulo), estados.naVersao(1), estados.tocadosPor(1)).empty())
            return 0;
        throw Erro(semLinhaDaVersao());
    }
    auto sql = CriarSQL(modulo, selecaoDaVersao, nullptr);
    sql->ExecQuery();
    const int versao = versaoGravada(sql->FieldByName(QStringLiteral("VALOR")).asString(), versaoMaisAlta);
    sql->Liberar();
    return versao;
}

Atualizador::Atualizador(Interlocutor& interlocutor, QString caminhoExe)
    : interlocutor_(interlocutor), caminhoExe_(std::move(caminhoExe))
{
    dono_.outroEndereco = [this] { return interlocutor_.outroEndereco(); };
    is_.terminator = u'^';
    is_.autoDDL = false;
}

Atualizador::~Atualizador() = default;

Atualizador::Plano Atualizador::planejar(TmodDatabase& modulo, int versao)
{
    Plano plano;
    plano.versao = versao + 1;
    plano.forma = lerFormaDoBanco(modulo);
    if (conferirEstados)
        plano.aplicadas = transacoesJaAplicadas(passoDaVersao(plano.versao), plano.forma);
    plano.sobrouDescartavel = sobrouTabelaDescartavel(modulo);
    plano.orfaos = identificadoresOrfaos(modulo);
    return plano;
}

// Before its first change a run makes sure, in this order, that a step can
// run at all, that the database is its own, whole, and where it stands, and
// that what the pending steps do will go through on it.
Atualizador::Plano Atualizador::checarAntesDoPrimeiroPasso(TmodDatabase& modulo, const QString& caminho, int versao,
                                                           Checando quem)
{
    const bool execucao = quem == Checando::execucao;
    // A state no step runs through (another's backup lock, read-only, dialect 1) makes every other check moot.
    recusarEstadosDeixados(modulo, caminho);
    // Another attachment would lose its writes under a step, or hold a lock a step waits on.
    if (execucao)
        conferirQueNinguemMaisUsaOBanco(modulo, QStringLiteral("nada foi alterado"));
    // A copy killed half-way left the file locked for backup: the lock ends before the file is read for the rest.
    if (execucao)
        encerrarRestosDeCopia(modulo, [this](const QString& linha) { log(linha); });
    // Pages a full disk left counted but never written would fail a step in its middle.
    if (execucao)
        conferirQueOArquivoTemTodasAsPaginas(modulo);
    // The shape now: how much of the first step an interrupted run already committed.
    Plano plano = planejar(modulo, versao);
    // That shape is the one the stored version (and those transactions) leaves, and the files the steps read are there.
    if (execucao && conferirEstados)
        conferirPassosPendentes(plano.forma, versao, plano.aplicadas, caminhoExe_);
    // An object of the installation on a column a step drops or converts could not be made again.
    conferirDependentes(modulo, versao);
    // Texts in a character set the steps cannot read them in.
    conferirConjuntosDosTextos(modulo, versao);
    return plano;
}

// Each statement on a transaction of its own, committed at once.
void Atualizador::enviarAParte(const QString& texto)
{
    if (previa_) {
        previa_->comando(texto);
        previa_->confirmar();
        return;
    }
    executarAParte(*modDatabase, texto);
}

bool Atualizador::limparRestos(const Plano& plano)
{
    if (!plano.sobrouDescartavel && plano.orfaos == 0)
        return false;
    log(QStringLiteral("Removendo restos de uma atualização interrompida..."));
    if (plano.sobrouDescartavel)
        enviarAParte(QStringLiteral("drop table %1").arg(tabelaDescartavel));
    for (int i = 0; i < plano.orfaos; ++i) {
        enviarAParte(QStringLiteral("create table %1 (A integer)").arg(tabelaDescartavel));
        enviarAParte(QStringLiteral("drop table %1").arg(tabelaDescartavel));
    }
    return true;
}

bool Atualizador::copiar(TmodDatabase& modulo, int versao)
{
    log(QStringLiteral("Fazendo cópia de segurança do banco de dados..."));
    const CopiaFeita copia = fazerCopiaDeSeguranca(modulo, versao, QDateTime::currentDateTime());
    log(QStringLiteral("Cópia de segurança%1: %2 (%3).")
            .arg(copia.noServidor ? QStringLiteral(" no servidor") : QString(), copia.caminho, tamanhoLegivel(copia.bytes)));
    return true;
}

namespace {

// Whether the attachment is the engine in this process (no network protocol).
bool embutido(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select iif(MON$REMOTE_PROTOCOL is null, 1, 0) from MON$ATTACHMENTS"
                                           " where MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        == u"1";
}

}  // namespace

Atualizador::Fim Atualizador::executar(const QString& caminho, bool fazerCopia)
{
    registro_ = ensaioDe_.isEmpty()
                  ? std::make_unique<RegistroDaExecucao>(caminho, QDateTime::currentDateTime())
                  : std::make_unique<RegistroDaExecucao>(ensaioDe_, QDateTime::currentDateTime(), QStringLiteral("ensaio"));
    falhaRegistrada_ = false;
    ultimoRegistro_ = registro_->caminho();
    problemaDoRegistro_ = registro_->problema();
    const auto fechaRegistro = qScopeGuard([this] { registro_.reset(); });
    try {
        return executarRegistrando(caminho, fazerCopia);
    } catch (const Erro& e) {
        registrarFalha(QString(), e);
        throw;
    }
}

Atualizador::Fim Atualizador::executarRegistrando(const QString& caminho, bool fazerCopia)
{
    log(QStringLiteral("Atualização do banco de dados iniciada."));
    log(QString());
    log(QStringLiteral("Conectando ao banco de dados..."));
    ModuloDaExecucao execucao{conectar(dono_, caminho), is_};
    modDatabase = execucao.modulo.get();
    TmodDatabase& modulo = *execucao.modulo;
    if (!modulo.db.connected()) {
        log(QStringLiteral("Conexão não estabelecida! Saindo..."));
        return Fim::semConexao;
    }
    log(QStringLiteral("Conexão efetuada!"));
    registro_->conectado(versaoDoServidor(modulo.db), Connection::versaoDoCliente(), embutido(modulo));
    Desligamento desligamento(modulo, [this](const QString& linha) { log(linha); },
                              [this](const QString& linha) { registro_->linha(linha); });

    int versao = lerVersao(modulo);
    log(QStringLiteral("Versão do banco de dados: %1").arg(versao));
    log(QString());

    // At the last version nothing is applied: a state the administrator left
    // stays as it is, and the stamp is not written again.
    bool carimbar = true;
    if (versao == versaoMaisAlta)
        for (const EstadoDeixado& e : estadosDeixados(modulo, caminho)) {
            log(textoDoAviso(e));
            carimbar = false;
        }
    if (versao >= 0 && versao < versaoMaisAlta) {
        plano_ = checarAntesDoPrimeiroPasso(modulo, caminho, versao, Checando::execucao);
        const auto semPlano = qScopeGuard([this] { plano_.reset(); });
        if (plano_->aplicadas > 0 || plano_->orfaos > 0 || plano_->sobrouDescartavel)
            corrigirInventarioDePaginas(modulo, [this](const QString& linha) { registro_->linha(linha); });
        const bool copiou = fazerCopia && copiar(modulo, versao);
        desligamento.desligar();
        const bool limpou = limparRestos(*plano_);
        const bool recriou = recriarDependentesDeixados(
            {modulo, [this](const QString& l) { log(l); }, [this](const QString& t) { enviarAParte(t); }},
            passoDaVersao(plano_->versao), plano_->aplicadas);
        if (copiou || limpou || recriou)
            log(QString());
        try {
            // No look at the others before each later step: shut down to this
            // attachment, the database takes no other until the run ends.
            for (int v = versao + 1; v <= versaoMaisAlta; ++v) {
                Progresso progresso{v, v - versao, versaoMaisAlta - versao, false};
                interlocutor_.progresso(progresso);
                if (!aplicar(passoDaVersao(v)))
                    return Fim::passoFalhou;
                progresso.concluido = true;
                interlocutor_.progresso(progresso);
            }
        } catch (const Interrupcao& i) {
            log(i.f.carimbo ? QStringLiteral("Atualização interrompida a pedido, com o banco de dados na versão %1.")
                                  .arg(i.f.versao)
                            : QStringLiteral("Atualização interrompida a pedido, com %1 %2 da versão %3 %4; "
                                             "a próxima execução continua dali.")
                                  .arg(i.f.transacao == 1 ? QStringLiteral("a") : QStringLiteral("as"),
                                       transacoesAte(i.f.transacao), QString::number(i.f.versao),
                                       i.f.transacao == 1 ? QStringLiteral("aplicada") : QStringLiteral("aplicadas")));
            return Fim::interrompido;
        }
        versao = versaoMaisAlta;
    }
    if (carimbar)
        carimbarVersao(modulo, versao);
    desligamento.religar();
    log(QStringLiteral("--- Versão atualizada! ---"));
    return Fim::atualizado;
}

void Atualizador::log(const QString& linha)
{
    if (previa_) {
        previa_->comentario(linha);
        return;
    }
    if (registro_)
        registro_->linha(linha);
    interlocutor_.linha(linha);
}

void Atualizador::registrarFalha(const QString& comando, const Erro& erro)
{
    if (registro_ && !falhaRegistrada_) {
        falhaRegistrada_ = true;
        registro_->falha(comando, erro);
    }
}

void Atualizador::fronteira(const Fronteira& f)
{
    if (!previa_ && !interlocutor_.continuar(f))
        throw Interrupcao{f};
}

bool Atualizador::aplicar(const Passo& passo)
{
    log(QStringLiteral("Aplicando atualizações para a versão %1...").arg(passo.versao));
    const int transacoes = transacoesDe(passo);
    const int aplicadas = plano_ && plano_->versao == passo.versao ? plano_->aplicadas : 0;
    if (aplicadas > 0)
        log(QStringLiteral("Retomando a versão %1: %2 já aplicada%3.")
                .arg(QString::number(passo.versao), transacoesAte(aplicadas), aplicadas == 1 ? QString() : QStringLiteral("s")));
    if (aplicadas < transacoes) {
        ExecucaoPasso execucao(*this, passo, aplicadas);
        if (!execucao.executar() || !execucao.confirmar())
            return false;
    }
    if (passo.linhaAntesDoCarimbo)
        log(QString::fromUtf8(passo.linhaAntesDoCarimbo));
    if (previa_) {
        previa_->comando(carimboDaPrevia.arg(passo.versao));
        previa_->confirmar();
        return true;
    }
    if (conferirEstados && !carimboConferido(passo.versao))
        return false;
    carimbarVersao(*modDatabase, passo.versao);
    fronteira({passo.versao, transacoes, transacoes, true});
    return true;
}

// A version is stamped only on a database that holds what its step leaves:
// the catalog is read only as far as the step's objects and what their
// descriptions draw from, all that the check compares.
bool Atualizador::carimboConferido(int versao)
{
    const std::vector<Diferenca> d = diferencasDoPasso(lerFormaDoBanco(*modDatabase, alcanceDoPasso(versao)), versao);
    if (d.empty())
        return true;
    const Erro erro(textoDoCarimboRecusado(versao, d));
    registrarFalha(QString(), erro);
    log(QStringLiteral("  Erro: ") + erro.textoCompleto());
    return false;
}

Verificacao Atualizador::verificar(const QString& caminho)
{
    ModuloDaExecucao execucao{conectar(dono_, caminho), is_};
    TmodDatabase& modulo = *execucao.modulo;
    const int versao = lerVersao(modulo);
    const Forma forma = lerFormaDoBanco(modulo);
    // A step that an interrupted run left half-applied is where the next run
    // goes on, not a difference.
    const int aplicadas = versao >= 0 && versao < versaoMaisAlta
                            ? transacoesJaAplicadas(passoDaVersao(versao + 1), forma)
                            : 0;
    Verificacao v = ::verificar(forma, versao);
    if (aplicadas > 0) {
        v.diferencas.clear();
        v.aplicadasDoProximoPasso = aplicadas;
        v.transacoesDoProximoPasso = transacoesDe(passoDaVersao(versao + 1));
    }
    v.avisos = avisosDoBanco(modulo, caminho, versao);
    return v;
}

Atualizador::Situacao Atualizador::lerSituacao(const QString& caminho)
{
    ModuloDaExecucao execucao{conectar(dono_, caminho), is_};
    Situacao situacao;
    situacao.versao = lerVersao(*execucao.modulo);
    // What of the installation a pending step would break is told as a run would tell it.
    if (situacao.temPassosPendentes())
        situacao.aplicadasDoPrimeiroPasso =
            checarAntesDoPrimeiroPasso(*execucao.modulo, caminho, situacao.versao, Checando::situacao).aplicadas;
    situacao.desligado = estaDesligado(*execucao.modulo);
    situacao.avisos = avisosDoBanco(*execucao.modulo, caminho, situacao.versao);
    return situacao;
}

void Atualizador::gerarPrevia(const QString& caminho, QTextStream& saida)
{
    int versao = 0;
    std::map<std::pair<int, std::size_t>, QString> textosNoConjunto;
    {
        ModuloDaExecucao execucao{conectar(dono_, caminho), is_};
        versao = lerVersao(*execucao.modulo);
        if (versao >= 0 && versao < versaoMaisAlta) {
            plano_ = planejar(*execucao.modulo, versao);
            textosNoConjunto = textosNoConjuntoDaInstalacao(*execucao.modulo, versao);
        }
    }
    Previa previa(saida);
    previa.textosNoConjunto = std::move(textosNoConjunto);
    previa.inicio(caminho, versao);
    previa_ = &previa;
    const auto aoSair = qScopeGuard([this] {
        previa_ = nullptr;
        plano_.reset();
    });
    if (plano_ && limparRestos(*plano_))
        log(QString());
    for (int v = std::max(versao, 0) + 1; versao >= 0 && v <= versaoMaisAlta; ++v)
        aplicar(passoDaVersao(v));
    previa.fim();
}

bool Atualizador::ExecutarScript(const QString& texto, QString& erro)
{
    is_.script = QStringList{texto};
    if (const std::optional<FalhaDeScript> falha = is_.validate()) {
        erro = QStringLiteral("Script inválido: %1").arg(descreverFalha(*falha, texto));
        registrarFalha(QString(), Erro(erro));
        is_.script.clear();
        return false;
    }
    try {
        is_.executeScript();
    } catch (const Erro& e) {
        erro = e.textoCompleto();
        registrarFalha(is_.comandoEmExecucao(), e);
        is_.script.clear();
        return false;
    }
    is_.script.clear();
    return true;
}
