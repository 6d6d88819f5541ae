// What a run makes sure of before its first step, on a live installation:
// nobody else uses the database, a backup that restores to the original, and
// the same for a database reached through the server on 127.0.0.1. The
// server is the one the test command starts (apoio/ServidorDeTeste.h).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/ServidorDeTeste.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"
#include "motor/instalacao/Conexoes.h"
#include "motor/instalacao/NomeDoBanco.h"

namespace {

// A session of an application of the installation, through the server.
struct Sessao {
    Connection db;
    std::unique_ptr<Transaction> t;
    Sessao(const QString& caminho, const QString& usuario)
    {
        db.databaseName = noServidor(caminho);
        db.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senhaDoBanco(),
                     QStringLiteral("lc_ctype=ISO8859_1")};
        db.open();
        t = std::make_unique<Transaction>(db, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                                          QStringLiteral("nowait")},
                                          AcaoPadrao::rollback);
        t->start();
    }
    void executar(const QString& texto)
    {
        Statement s(db, t.get());
        s.sql() << texto;
        s.execQuery();
    }
};

QStringList copias(const QString& pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.nbk"), QStringLiteral("*.parcial")}, QDir::Files);
}

bool ehRoot()
{
    return ::geteuid() == 0;
}

// The log of a run with a backup: the steps' own lines around one block.
void conferirBlocoDaCopia(const QStringList& linhas, const QString& copia)
{
    ASSERT_GE(linhas.size(), 10);
    EXPECT_EQ(linhas.mid(0, 6), abertura(0));
    EXPECT_EQ(linhas[6], QStringLiteral("Fazendo cópia de segurança do banco de dados..."));
    EXPECT_TRUE(linhas[7].startsWith(QStringLiteral("Cópia de segurança: ") + copia + QStringLiteral(" (")))
        << linhas[7].toStdString();
    EXPECT_EQ(linhas[8], QString());
    EXPECT_EQ(linhas.mid(9), linhasDosPassos(1, 28) + QStringList{QStringLiteral("--- Versão atualizada! ---")});
}

TEST(OutrasConexoes, InsercaoPendenteDeOutraConexaoRecusaENadaSePerdeDepois)
{
    BancoDeTeste banco;
    const QStringList esquemaAntes = descreverEsquema(banco);
    auto configurador = std::make_unique<Sessao>(banco.caminho(), QStringLiteral("CONFIGAPP"));
    configurador->executar(QStringLiteral("insert into CLIENTES (CLIENTE_ID, NOME) values (99, 'Padaria Pão de Açúcar nº 2')"));

    const ResultadoDaExecucao recusada = executarAtualizacao(banco.caminho());
    EXPECT_EQ(recusada.linhas, abertura(0));
    EXPECT_FALSE(recusada.fim.has_value());
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("em uso por outras conexões; nada foi alterado")))
        << recusada.erro.toStdString();
    EXPECT_TRUE(recusada.erro.contains(QRegularExpression(QStringLiteral("- CONFIGAPP, de 127\\.0\\.0\\.1/\\d+ \\(.*teste_"
                                                                         "antes_do_primeiro_passo, processo \\d+\\), desde "
                                                                         "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))))
        << recusada.erro.toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(banco), esquemaAntes), QString());

    configurador->t->commit();
    configurador.reset();
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << r.erro.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select NOME from CLIENTES where CLIENTE_ID = 99")),
              QStringLiteral("Padaria Pão de Açúcar nº 2"));
}

// Once the run has begun, the database takes no one else until it ends: a
// service arriving through the server in the middle of the run is refused by
// the engine, the run goes on to the end, and then the service attaches.
TEST(OutrasConexoes, QuemChegaDuranteAExecucaoERecusadoPeloMotor)
{
    BancoDeTeste banco;
    class ChegaNaVersao3 : public Interlocutor {
    public:
        explicit ChegaNaVersao3(const QString& caminho) : caminho_(caminho) {}
        void linha(const QString& texto) override { linhas << texto; }
        bool continuar(const Fronteira& f) override
        {
            if (f.versao == 3 && f.carimbo) {
                try {
                    Sessao chegou(caminho_, QStringLiteral("COMMSVC"));
                    ADD_FAILURE() << "a conexão foi aceita durante a execução";
                } catch (const Erro& e) {
                    recusa = e.textoCompleto();
                }
            }
            return true;
        }
        QStringList linhas;
        QString recusa;

    private:
        QString caminho_;
    } interlocutor(banco.caminho());
    // Through the server from the start, so that the others can attach.
    Atualizador atualizador(interlocutor, caminhoExe());
    QDir::setCurrent(banco.pasta());
    EXPECT_EQ(atualizador.executar(noServidor(banco.caminho()), false), Atualizador::Fim::atualizado);
    EXPECT_TRUE(interlocutor.recusa.contains(QStringLiteral("shutdown"))) << interlocutor.recusa.toStdString();
    EXPECT_EQ(interlocutor.linhas.last(), QStringLiteral("--- Versão atualizada! ---"));
    Sessao depois(banco.caminho(), QStringLiteral("COMMSVC"));
    depois.executar(QStringLiteral("update CLIENTES set NOME = NOME where 1 = 0"));
}

// Through the server both runs attach; the one that attached first goes on,
// the other finds it and stops. On a file of this machine the second cannot
// even attach. Either way exactly one applies steps, and nothing is lost.
TEST(OutrasConexoes, DuasExecucoesAoMesmoTempoSoUmaAplicaPassos)
{
    for (const bool peloServidor : {true, false}) {
        SCOPED_TRACE(peloServidor ? "pelo servidor" : "arquivo local");
        const auto banco = bancoNaVersao(0);
        const QString nome = peloServidor ? noServidor(banco->caminho()) : banco->caminho();
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setWorkingDirectory(banco->pasta());
            p->start(caminhoExe() + QStringLiteral("atualizador-cli"), {QStringLiteral("--sem-copia"), nome});
        }
        ASSERT_TRUE(a.waitForFinished(600000) && b.waitForFinished(600000));
        const QString logA = QString::fromUtf8(a.readAllStandardOutput());
        const QString logB = QString::fromUtf8(b.readAllStandardOutput());
        const QString cabecalho1 = cabecalho(1);
        EXPECT_NE(logA.contains(cabecalho1), logB.contains(cabecalho1)) << logA.toStdString() << logB.toStdString();
        for (QProcess* p : {&a, &b}) {
            // The other one either refused (3) or came after the first had finished (0).
            EXPECT_TRUE(p->exitCode() == 0 || p->exitCode() == 3) << p->exitCode() << p->readAllStandardError().toStdString();
        }
        const ResultadoDaExecucao depois = executarAtualizacao(banco->caminho());
        ASSERT_EQ(depois.fim, Atualizador::Fim::atualizado) << depois.erro.toStdString();
        EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
    }
}

// A user who is not the administrator sees only its own attachment: the
// run cannot tell whether others use the database, and says so.
TEST(OutrasConexoes, UsuarioQueNaoVeOsOutrosERecusado)
{
    BancoDeTeste banco;
    DonoDoModulo dono;
    TmodDatabase modulo(dono, noServidor(banco.caminho()), QStringLiteral("CONFIGAPP"));
    try {
        conferirQueNinguemMaisUsaOBanco(modulo, QStringLiteral("nada foi alterado"));
        ADD_FAILURE() << "CONFIGAPP não vê as outras conexões";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("O usuário CONFIGAPP não pode ver as outras conexões")))
            << e.what();
    }
}

// The default run copies the database beside it; nbackup restores the copy
// into a database equal to the original.
TEST(CopiaDeSeguranca, RestauradaComNbackupEIgualAoOriginal)
{
    BancoDeTeste banco;
    BancoDeTeste original;
    const Saida s = rodarCli({banco.caminho()});
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    const QStringList feitas = copias(banco.pasta());
    ASSERT_EQ(feitas.size(), 1) << feitas.join(u' ').toStdString();
    const QString copia = QDir(banco.pasta()).filePath(feitas.first());
    EXPECT_TRUE(feitas.first().startsWith(QStringLiteral("amostra-v0-"))) << feitas.first().toStdString();
    conferirBlocoDaCopia(s.linhas, copia);

    BancoDeTeste restaurado;
    QFile::remove(restaurado.caminho());
    QProcess nbackup;
    nbackup.start(QStringLiteral("nbackup"), {QStringLiteral("-R"), restaurado.caminho(), copia});
    ASSERT_TRUE(nbackup.waitForFinished(60000));
    ASSERT_EQ(nbackup.exitCode(), 0) << nbackup.readAllStandardError().toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(restaurado), descreverEsquema(original)), QString());
    EXPECT_EQ(diferencas(descreverLinhas(restaurado), descreverLinhas(original)), QString());
}

// A database already at the last version needs neither the check nor a copy.
TEST(CopiaDeSeguranca, BancoNaUltimaVersaoNaoECopiado)
{
    const auto banco = bancoNaVersao(28);
    const Saida s = rodarCli({banco->caminho()});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.linhas, linhasSemPassos(28));
    EXPECT_TRUE(copias(banco->pasta()).isEmpty());
}

// No room for the copy, or no right to write beside the database: a clear
// error before any step, and nothing changed.
TEST(CopiaDeSeguranca, SemEspacoOuSemDireitoDeGravarNadaMuda)
{
    if (!ehRoot())
        GTEST_SKIP() << "montar um disco pequeno e travar uma pasta pedem root";
    struct Caso {
        const char* nome;
        const char* mensagem;
    };
    for (const Caso& caso : {Caso{"disco pequeno", "Não há espaço em"}, Caso{"pasta travada", "Não foi possível criar"}}) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        const QString disco = pasta.filePath(QStringLiteral("disco"));
        QDir().mkpath(disco);
        const bool pequeno = QLatin1StringView(caso.nome) == u"disco pequeno";
        if (pequeno) {
            ASSERT_EQ(::mount("tmpfs", disco.toUtf8().constData(), "tmpfs", 0, "size=4m"), 0);
        }
        const QString banco = disco + QStringLiteral("/amostra.fdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMOSTRA_FDB), banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        copiarArquivosDeAtualizacao(disco);
        if (!pequeno) {
            ASSERT_EQ(std::system(QStringLiteral("chattr +i '%1'").arg(disco).toUtf8().constData()), 0);
        }

        const Saida s = rodarCli({banco});
        if (!pequeno)
            std::system(QStringLiteral("chattr -i '%1'").arg(disco).toUtf8().constData());
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erro.contains(QStringLiteral("Não foi possível fazer a cópia de segurança do banco de dados; nada foi "
                                                   "alterado")))
            << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(caso.mensagem))) << s.erro.toStdString();
        EXPECT_EQ(s.linhas.last(), QStringLiteral("Fazendo cópia de segurança do banco de dados..."));
        EXPECT_TRUE(copias(disco).isEmpty());
        // What the database holds is the sample's, at version 0.
        EXPECT_EQ(diferencas(descreverEsquema(banco), descreverEsquema(QStringLiteral(AMOSTRA_FDB))), QString());
        EXPECT_EQ(diferencas(descreverLinhas(banco), descreverLinhas(QStringLiteral(AMOSTRA_FDB))), QString());
        if (pequeno)
            ::umount(disco.toUtf8().constData());
    }
}

// A file cut short: the pages the database counts as in use are not all in
// it. The run stops before any step, the file as it was.
TEST(CopiaDeSeguranca, ArquivoCortadoParaAntesDeQualquerPasso)
{
    BancoDeTeste banco;
    QFile f(banco.caminho());
    const qint64 tamanho = f.size() * 9 / 10 / 8192 * 8192;
    ASSERT_TRUE(f.resize(tamanho));
    f.close();
    for (const QStringList& argumentos : {QStringList{banco.caminho()}, QStringList{QStringLiteral("--sem-copia"), banco.caminho()}}) {
        const Saida s = rodarCli(argumentos);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erro.contains(QStringLiteral("O arquivo do banco de dados está danificado"))) << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QStringLiteral("nada foi alterado"))) << s.erro.toStdString();
        EXPECT_EQ(s.linhas, abertura(0));
        EXPECT_FALSE(banco.versao().has_value());
        EXPECT_EQ(QFileInfo(banco.caminho()).size(), tamanho);
    }
}

// A database on the server, by path and by an alias of its own: updated
// through the server, and copied by the server beside it on its disk.
TEST(NoServidor, PorCaminhoEPorAliasChegaA28ComACopiaFeitaPeloServidor)
{
    const QString alias = QStringLiteral("ATUALIZADOR_TESTE_%1").arg(QCoreApplication::applicationPid());
    const QString conf = aliasesDoServidorDeTeste();
    for (const bool porAlias : {false, true}) {
        SCOPED_TRACE(porAlias ? "por alias" : "por caminho");
        BancoDeTeste banco;
        QFile arquivo(conf);
        QByteArray antes;
        if (porAlias) {
            ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite | QIODevice::Append));
            arquivo.write(QStringLiteral("\n%1 = %2\n").arg(alias, banco.caminho()).toUtf8());
            arquivo.close();
        }
        const QString nome = noServidor(porAlias ? alias : banco.caminho());
        QTemporaryDir outraPasta;  // the working directory stays: the update script files are read there
        for (const QString& n : QDir(banco.pasta()).entryList({QStringLiteral("update*.sql")}, QDir::Files))
            QFile::copy(QDir(banco.pasta()).filePath(n), outraPasta.filePath(n));
        const Saida s = rodarCli({nome}, outraPasta.path());
        if (porAlias) {
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            QByteArray texto = arquivo.readAll();
            arquivo.close();
            texto.replace(QStringLiteral("\n%1 = %2\n").arg(alias, banco.caminho()).toUtf8(), QByteArray());
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arquivo.write(texto);
            arquivo.close();
        }
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
        EXPECT_EQ(banco.versao(), QStringLiteral("28"));
        const QStringList feitas = copias(banco.pasta());
        ASSERT_EQ(feitas.size(), 1) << feitas.join(u' ').toStdString();
        EXPECT_TRUE(s.linhas.value(7).startsWith(QStringLiteral("Cópia de segurança no servidor: ")
                                                 + QDir(banco.pasta()).filePath(feitas.first())))
            << s.linhas.value(7).toStdString();
        EXPECT_TRUE(QDir(banco.pasta()).entryList({QStringLiteral("*.conferencia.fdb")}).isEmpty());
    }
}

// The installation's own objects beside the tool's: a table with an index,
// a trigger, a right and a row.
const QStringList objetosDaInstalacao = {
    QStringLiteral("CREATE TABLE LEITURAS_MANUAIS (LEITURA_ID INTEGER NOT NULL PRIMARY KEY, LOCAL_ID INTEGER, "
                   "VALOR DOUBLE PRECISION, ANOTADA_EM TIMESTAMP)"),
    QStringLiteral("CREATE INDEX IDX_LEITURAS_MANUAIS_1 ON LEITURAS_MANUAIS (LOCAL_ID)"),
    QStringLiteral("CREATE TRIGGER TRIG_LEITURAS_MANUAIS_1 FOR LEITURAS_MANUAIS BEFORE INSERT AS "
                   "BEGIN NEW.ANOTADA_EM = CURRENT_TIMESTAMP; END"),
    QStringLiteral("GRANT SELECT, INSERT ON LEITURAS_MANUAIS TO COMMSVC"),
    QStringLiteral("insert into LEITURAS_MANUAIS (LEITURA_ID, LOCAL_ID, VALOR) values (1, 1, 42.5)"),
};

void criarObjetosDaInstalacao(const BancoDeTeste& banco)
{
    for (const QString& comando : objetosDaInstalacao)
        banco.executar(comando);
}

void gravarVersao(const BancoDeTeste& banco, const QString& valor)
{
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    if (!valor.isNull())
        banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '%1')").arg(valor));
}

QByteArray bytesDe(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record file that a run names on standard error.
QString lerRegistro(const QString& erro)
{
    const QRegularExpression nome(QStringLiteral("Registro desta execução: (.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = nome.match(erro);
    return m.hasMatch() ? QString::fromUtf8(bytesDe(m.captured(1).trimmed())) : QString();
}

// An unprivileged user of this machine in the engine's group: the embedded
// engine shares its lock folder through that group.
struct OutroUsuario {
    uid_t uid;
    gid_t grupo;
};
std::optional<OutroUsuario> outroUsuario()
{
    const passwd* ninguem = ::getpwnam("nobody");
    const group* firebird = ::getgrnam("firebird");
    if (!ehRoot() || !ninguem || !firebird)
        return std::nullopt;
    return OutroUsuario{ninguem->pw_uid, firebird->gr_gid};
}

// atualizador-cli (or `programa`) run with a umask that takes nothing away,
// as `usuario` when given; its records go to `dados` when nothing beside the
// database can take them.
Saida rodarCliComo(const QString& programa, const QStringList& argumentos, std::optional<OutroUsuario> usuario,
                   const QString& dados)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), dados);
    // Another user's embedded engine keeps its locks in a folder of that
    // user's, apart from the test server's.
    QTemporaryDir travas;
    if (usuario) {
        if (::chown(QFile::encodeName(travas.path()).constData(), usuario->uid, usuario->grupo) != 0)
            return {-1, {}, QStringLiteral("A pasta de travas não pôde ser dada ao outro usuário.")};
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), travas.path());
        ambiente.remove(QStringLiteral("FIREBIRD"));
    }
    p.setProcessEnvironment(ambiente);
    p.setChildProcessModifier([usuario] {
        ::umask(0);
        if (usuario) {
            const gid_t grupos[] = {usuario->grupo};
            if (::setgroups(1, grupos) != 0 || ::setgid(usuario->grupo) != 0 || ::setuid(usuario->uid) != 0)
                ::_exit(99);
        }
    });
    p.start(programa, argumentos);
    p.waitForFinished(600000);
    QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, linhas,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// The on-disk structure the installed engine writes (12 for Firebird 3, 13
// for Firebird 4), as the header page of the sample records it (at byte 18,
// with the high bit that marks a Firebird structure).
int estruturaDoMotor()
{
    QFile f(QStringLiteral(AMOSTRA_FDB));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(18))
        return 0;
    const QByteArray atual = f.read(2);
    return atual.size() == 2 && atual[1] == '\x80' ? atual[0] : 0;
}

// The header of the file says it has the structure before the engine's.
void gravarEstruturaAnterior(const QString& caminho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));
    const QByteArray atual = f.read(2);
    const char doMotor[] = {static_cast<char>(estruturaDoMotor()), '\x80'};
    ASSERT_TRUE(estruturaDoMotor() >= 12 && atual == QByteArray(doMotor, 2))
        << "o cabeçalho não registra a estrutura do motor";
    ASSERT_TRUE(f.seek(18));
    const char novo[] = {static_cast<char>(estruturaDoMotor() - 1), '\x80'};
    ASSERT_EQ(f.write(novo, 2), 2);
}

struct CasoAntesDoPrimeiroPasso {
    const char* nome;
    // The database as the case needs it; returns the name given to the command.
    std::function<QString(const BancoDeTeste&)> preparar;
    // In the error text and in the record, "{caminho}", "{programa}" and
    // "{usuario}" standing for the file, the program's folder and the user
    // the command runs as.
    std::vector<const char*> trechos;
    const char* ultimaLinha = "Conectando ao banco de dados...";
    bool conecta = false;  // the run attaches: the schema and rows are compared, the file's bytes may not be
    bool comoOutroUsuario = false;  // as root, the command runs as nobody; else the owner gets everyone's rights
    const char* senha = nullptr;  // a settings file with this password beside a copy of the program
};

// The failures an operator meets before any step: the tool's own words on
// what happened and what to do, the engine's text after them, the same in
// the run's record, the exit code of an error, and nothing changed.
TEST(AntesDoPrimeiroPasso, FalhasComunsDizemOQueFazerENadaMuda)
{
    const QString arquivoDeTexto = QStringLiteral("/leia-me.fdb");
    const std::vector<CasoAntesDoPrimeiroPasso> casos = {
        {"arquivo que não existe", [](const BancoDeTeste& b) { return b.pasta() + QStringLiteral("/nao-existe.fdb"); },
         {"O arquivo do banco de dados {caminho} não existe; nada foi alterado. Confira o caminho",
          "Error while trying to open file"}},
        {"arquivo de texto",
         [&](const BancoDeTeste& b) {
             QFile f(b.pasta() + arquivoDeTexto);
             f.open(QIODevice::WriteOnly);
             for (int i = 0; i < 200; ++i)
                 f.write("Este arquivo não é um banco de dados: é um texto qualquer que o operador escolheu.\n");
             return f.fileName();
         },
         {"O arquivo {caminho} não é um banco de dados do Firebird", "is not a valid database"}},
        // Where the embedded engine is refused, the client tries the local
        // server; that one refuses the password of these cases' settings.
        {"arquivo sem direito de leitura",
         [](const BancoDeTeste& b) {
             QFile::setPermissions(b.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
             QFile::setPermissions(b.caminho(), QFile::ReadOwner | QFile::WriteOwner);
             return b.caminho();
         },
         {"O usuário {usuario}, com o qual o motor do Firebird rodou, não tem permissão para ler e gravar o arquivo do "
          "banco de dados {caminho}",
          "Permission denied"},
         "Conectando ao banco de dados...", false, true, "nao-e-esta"},
        {"arquivo sem direito de gravação",
         [](const BancoDeTeste& b) {
             QFile::setPermissions(b.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
             QFile::setPermissions(b.caminho(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
             return b.caminho();
         },
         {"O usuário {usuario}, com o qual o motor do Firebird rodou, não tem permissão para ler e gravar o arquivo do "
          "banco de dados {caminho}",
          "no permission for read-write access to database {caminho}"},
         "Conectando ao banco de dados...", false, true, "nao-e-esta"},
        {"servidor fora do ar", [](const BancoDeTeste& b) { return QStringLiteral("127.0.0.1/1:") + b.caminho(); },
         {"Não foi possível chegar ao servidor Firebird em 127.0.0.1, porta 1; nada foi alterado.",
          "Unable to complete network request to host \"127.0.0.1\""}},
        {"alias que o servidor não conhece", [](const BancoDeTeste&) { return QStringLiteral("127.0.0.1:ALIAS_QUE_NAO_EXISTE"); },
         {"ALIAS_QUE_NAO_EXISTE"}},
        {"senha errada", [](const BancoDeTeste& b) { return QStringLiteral("127.0.0.1:") + b.caminho(); },
         {"O servidor Firebird em 127.0.0.1 recusou o usuário SYSDBA com a senha do arquivo de configuração "
          "{programa}/atualizador.ini (seção BANCO, chave SENHA); nada foi alterado.",
          "Your user name and password are not defined"},
         "Conectando ao banco de dados...", false, false, "nao-e-esta"},
        {"arquivo da estrutura em disco anterior à do motor",
         [](const BancoDeTeste& b) {
             gravarEstruturaAnterior(b.caminho());
             return b.caminho();
         },
         {"O arquivo {caminho} é de um servidor Firebird mais antigo: a estrutura em disco (ODS) dele é a {anterior}.0, "
          "e este Firebird abre a {ods}.",
          "servidor:caminho", "{conversao}",
          "unsupported on-disk structure for file {caminho}; found {anterior}.0, support {ods}."}},
        {"INFO sem a linha da versão, num banco da instalação",
         [](const BancoDeTeste& b) {
             criarObjetosDaInstalacao(b);
             gravarVersao(b, QString());
             return b.caminho();
         },
         {"A tabela INFO do banco de dados não tem a linha 'VERSAO'"}, "Conexão efetuada!", true},
        {"versão 29, num banco da instalação",
         [](const BancoDeTeste& b) {
             criarObjetosDaInstalacao(b);
             gravarVersao(b, QStringLiteral("29"));
             return b.caminho();
         },
         {"O banco de dados está na versão 29, e este atualizador só conhece as versões até a 28; nada foi alterado."},
         "Conexão efetuada!", true},
        {"versão -1",
         [](const BancoDeTeste& b) {
             gravarVersao(b, QStringLiteral("-1"));
             return b.caminho();
         },
         {"A versão gravada no banco de dados (-1, na linha 'VERSAO' da tabela INFO) não existe"}, "Conexão efetuada!",
         true},
    };
    for (const CasoAntesDoPrimeiroPasso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::optional<OutroUsuario> usuario = caso.comoOutroUsuario ? outroUsuario() : std::nullopt;
        if (caso.comoOutroUsuario && ehRoot() && !usuario) {
            ADD_FAILURE() << "falta o usuário nobody ou o grupo firebird";
            continue;
        }
        BancoDeTeste banco;
        const QString caminho = caso.preparar(banco);
        const QString nomeDoUsuario = QString::fromLocal8Bit(::getpwuid(usuario ? usuario->uid : ::geteuid())->pw_name);
        const QString alvo = NomeDoBanco::ler(caminho).banco;
        const QByteArray bytes = bytesDe(alvo);
        // Without root, the owner gets what everyone else has.
        const QFile::Permissions permissoes = QFile::permissions(caminho);
        if (caso.comoOutroUsuario && !ehRoot())
            QFile::setPermissions(caminho, permissoes & QFile::ReadOther ? QFile::ReadOwner | QFile::ReadUser
                                                                         : QFile::Permissions());
        const QStringList esquema = caso.conecta ? descreverEsquema(banco) : QStringList();
        const QStringList linhas = caso.conecta ? descreverLinhas(banco) : QStringList();
        QTemporaryDir pastaDoPrograma;
        QString programa = caminhoExe() + QStringLiteral("atualizador-cli");
        if (caso.senha) {
            programa = pastaDoPrograma.filePath(QStringLiteral("atualizador-cli"));
            ASSERT_TRUE(QFile::copy(caminhoExe() + QStringLiteral("atualizador-cli"), programa));
            QFile ini(pastaDoPrograma.filePath(QStringLiteral("atualizador.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[BANCO]\nSENHA=") + caso.senha + '\n');
            // Another user runs the copy and reads its settings.
            QFile::setPermissions(pastaDoPrograma.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ReadOther | QFile::ExeOther);
            ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        }
        QTemporaryDir dados;
        QFile::setPermissions(dados.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther);

        const Saida s = rodarCliComo(programa, {caminho}, usuario, dados.path());
        EXPECT_EQ(s.codigo, 2) << s.erro.toStdString();
        EXPECT_EQ(s.linhas.value(s.linhas.size() - 1), QString::fromUtf8(caso.ultimaLinha));
        const QString registro = lerRegistro(s.erro);
        EXPECT_FALSE(registro.isEmpty()) << s.erro.toStdString();
        // How to convert the file on this machine: with the gbak of Firebird
        // 3.0 where the engine is 4.0's, with the older server's otherwise.
        const QString semExtensao = QFileInfo(alvo).absolutePath() + u'/' + QFileInfo(alvo).completeBaseName();
        const QString conversao = (estruturaDoMotor() == 13
                ? QStringLiteral("gbak --fb-ver 3.0 -b %1 %2.fbk e depois gbak -c %2.fbk %2-ods13.fdb")
                : QStringLiteral("(gbak -b %1 %2.fbk) e restaurado por este Firebird "
                                 "(gbak -c %2.fbk %2-ods12.fdb)"))
                                      .arg(alvo, semExtensao);
        for (const char* trecho : caso.trechos) {
            const QString t = QString::fromUtf8(trecho)
                                  .replace(QStringLiteral("{caminho}"), alvo)
                                  .replace(QStringLiteral("{programa}"), pastaDoPrograma.path())
                                  .replace(QStringLiteral("{usuario}"), nomeDoUsuario)
                                  .replace(QStringLiteral("{conversao}"), conversao)
                                  .replace(QStringLiteral("{anterior}"), QString::number(estruturaDoMotor() - 1))
                                  .replace(QStringLiteral("{ods}"), QString::number(estruturaDoMotor()));
            EXPECT_TRUE(s.erro.contains(t)) << "falta «" << t.toStdString() << "» em\n" << s.erro.toStdString();
            EXPECT_TRUE(registro.contains(QStringLiteral("  Mensagem: ")) && registro.contains(t))
                << "falta «" << t.toStdString() << "» no registro\n" << registro.toStdString();
        }
        EXPECT_FALSE(s.erro.contains(senhaDoBanco()));
        EXPECT_FALSE(s.erro.contains(QStringLiteral("nao-e-esta")));
        EXPECT_FALSE(registro.contains(QStringLiteral("nao-e-esta")));
        if (caso.conecta) {
            EXPECT_EQ(diferencas(descreverEsquema(banco), esquema), QString());
            EXPECT_EQ(diferencas(descreverLinhas(banco), linhas), QString());
        } else {
            QFile::setPermissions(caminho, permissoes);
            EXPECT_TRUE(bytesDe(alvo) == bytes) << "o arquivo mudou";
        }
        EXPECT_TRUE(copias(banco.pasta()).isEmpty());
    }
}

// Neither the backup nor the record is more readable than the database: the
// backup has its permissions and group, the record its group's right to
// read and nobody else's, whatever the umask of the run.
TEST(CopiaDeSeguranca, CopiaERegistroNaoSaoMaisLegiveisQueOBanco)
{
    const group* firebird = ::getgrnam("firebird");
    const passwd* dono = ::getpwnam("firebird");
    if (!ehRoot() || !firebird || !dono)
        GTEST_SKIP() << "dar o banco a outro usuário e outro grupo pede root e o usuário firebird";
    struct Caso {
        QFile::Permissions banco;
        mode_t copia;
        mode_t registro;
    };
    const QFile::Permissions soDono = QFile::ReadOwner | QFile::WriteOwner;
    const Caso casos[] = {
        {soDono, 0600, 0600},
        {soDono | QFile::ReadGroup | QFile::WriteGroup, 0660, 0640},
        {soDono | QFile::ReadGroup | QFile::ReadOther, 0644, 0640},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.copia));
        const auto banco = bancoNaVersao(27);
        ASSERT_EQ(::chown(QFile::encodeName(banco->caminho()).constData(), dono->pw_uid, firebird->gr_gid), 0);
        ASSERT_TRUE(QFile::setPermissions(banco->caminho(), caso.banco));
        QTemporaryDir dados;
        const Saida s = rodarCliComo(caminhoExe() + QStringLiteral("atualizador-cli"), {banco->caminho()}, std::nullopt,
                                     dados.path());
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
        const QStringList feitas = copias(banco->pasta());
        ASSERT_EQ(feitas.size(), 1);
        const QRegularExpressionMatch registro =
            QRegularExpression(QStringLiteral("Registro desta execução: (.*)$")).match(s.erro);
        ASSERT_TRUE(registro.hasMatch()) << s.erro.toStdString();
        ASSERT_TRUE(registro.captured(1).startsWith(banco->pasta())) << s.erro.toStdString();
        struct stat copia = {};
        struct stat doRegistro = {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(banco->pasta()).filePath(feitas.first())).constData(), &copia), 0);
        ASSERT_EQ(::stat(QFile::encodeName(registro.captured(1)).constData(), &doRegistro), 0);
        EXPECT_EQ(copia.st_mode & 07777, caso.copia);
        EXPECT_EQ(copia.st_gid, firebird->gr_gid);
        EXPECT_EQ(doRegistro.st_mode & 07777, caso.registro);
        EXPECT_EQ(doRegistro.st_gid, firebird->gr_gid);
    }
}

}  // namespace
