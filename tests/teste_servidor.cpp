// Server mode and server-side behaviour against the real Firebird server on
// 127.0.0.1 that the test command starts, with the alias RATEIO_DB and the
// installation's users (apoio/ServidorDeTeste.h).

#include <QFile>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/ServidorDeTeste.h"
#include "db/DatabaseModule.h"
#include "db/Opcoes.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"

namespace {

// The settings file lives in the working directory at its first use, for
// the whole process: one folder for all the tests here.
class Servidor : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        QDir::setCurrent(pasta->path());
        ObterOpcoes();
    }
    static void TearDownTestSuite() { delete pasta; }

    static void gravarIni(const QByteArray& conteudo)
    {
        QFile f(pasta->filePath(QStringLiteral("DuzeveruzivaVidoza.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    static QByteArray lerIni()
    {
        QFile f(pasta->filePath(QStringLiteral("DuzeveruzivaVidoza.ini")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Whether the module's attachment came through the network.
    static bool peloServidor(TmodDatabase& m)
    {
        Transaction t(m.db, {QStringLiteral("read_committed")}, AcaoPadrao::rollback);
        t.start();
        Statement s(m.db, &t);
        s.sql() << QStringLiteral("select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        s.execQuery();
        return !s.field(QStringLiteral("MON$REMOTE_PROTOCOL")).isNull();
    }
    // The file of the database the module is attached to, as its server names it.
    static QString bancoAnexado(TmodDatabase& m)
    {
        Transaction t(m.db, {QStringLiteral("read_committed")}, AcaoPadrao::rollback);
        t.start();
        Statement s(m.db, &t);
        s.sql() << QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE");
        s.execQuery();
        return s.field(QStringLiteral("MON$DATABASE_NAME")).asString().trimmed();
    }

    static inline QTemporaryDir* pasta = nullptr;
    DonoDoModulo dono;
};

// The operator's answer each time the server mode cannot attach: an address
// to try, or none to give up; counts how often it was asked.
void responder(DonoDoModulo& dono, std::optional<QString> endereco, int* vezes)
{
    dono.outroEndereco = [=] {
        ++*vezes;
        return endereco;
    };
}

TEST_F(Servidor, SemArquivoDeOpcoesUsa127001ENaoPergunta)
{
    QFile::remove(pasta->filePath(QStringLiteral("DuzeveruzivaVidoza.ini")));
    EXPECT_EQ(ObterOpcoes().LerIP(), QStringLiteral("127.0.0.1"));
    int vezes = 0;
    responder(dono, std::nullopt, &vezes);
    TmodDatabase m(dono, QString(), QStringLiteral("sysdba"));
    EXPECT_EQ(vezes, 0);
    ASSERT_TRUE(m.db.connected());
    EXPECT_EQ(m.db.databaseName, QStringLiteral("127.0.0.1:RATEIO_DB"));
    EXPECT_TRUE(peloServidor(m));
    // The client's default port is the test server's: its firebird.conf says so.
    EXPECT_EQ(bancoAnexado(m), bancoRateioDoServidorDeTeste());
    EXPECT_FALSE(QFile::exists(pasta->filePath(QStringLiteral("DuzeveruzivaVidoza.ini"))));
}

TEST_F(Servidor, FalhaPedeNovoEnderecoGravaETentaDeNovo)
{
    gravarIni("[CONEXAO]\nIP=127.0.0.2\n");
    int vezes = 0;
    responder(dono, servidorDeTeste(), &vezes);
    TmodDatabase m(dono, QString(), QStringLiteral("sysdba"));
    EXPECT_EQ(vezes, 1);
    ASSERT_TRUE(m.db.connected());
    EXPECT_EQ(m.db.databaseName, noServidor(QStringLiteral("RATEIO_DB")));
    EXPECT_EQ(bancoAnexado(m), bancoRateioDoServidorDeTeste());
    EXPECT_EQ(ObterOpcoes().LerIP(), servidorDeTeste());
    EXPECT_TRUE(lerIni().contains("[CONEXAO]"));
}

TEST_F(Servidor, DesistirDeixaDesconectadoEOArquivoComoEstava)
{
    gravarIni("[CONEXAO]\nIP=127.0.0.2\n");
    int vezes = 0;
    responder(dono, std::nullopt, &vezes);
    TmodDatabase m(dono, QString(), QStringLiteral("sysdba"));
    EXPECT_EQ(vezes, 1);
    EXPECT_FALSE(m.db.connected());
    EXPECT_EQ(lerIni(), QByteArray("[CONEXAO]\nIP=127.0.0.2\n"));
}

// Without anyone to ask, the server mode gives up at the first failure.
TEST_F(Servidor, SemQuemResponderDesisteNaPrimeiraFalha)
{
    gravarIni("[CONEXAO]\nIP=127.0.0.2\n");
    TmodDatabase m(dono, QString(), QStringLiteral("sysdba"));
    EXPECT_FALSE(m.db.connected());
}

TEST_F(Servidor, ArquivoDeOpcoesQueNaoPodeSerGravadoEUmErro)
{
    // A folder where the settings file should be: it cannot be written.
    QFile::remove(pasta->filePath(QStringLiteral("DuzeveruzivaVidoza.ini")));
    ASSERT_TRUE(QDir(pasta->path()).mkdir(QStringLiteral("DuzeveruzivaVidoza.ini")));
    EXPECT_THROW(ObterOpcoes().GravarIP(QStringLiteral("10.0.0.1")), Erro);
    QDir(pasta->path()).rmdir(QStringLiteral("DuzeveruzivaVidoza.ini"));
}

TEST_F(Servidor, ArquivoDeOpcoesFicaNaPastaDoPrimeiroUso)
{
    QTemporaryDir outra;
    QDir::setCurrent(outra.path());
    ObterOpcoes().GravarIP(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(QFile::exists(outra.filePath(QStringLiteral("DuzeveruzivaVidoza.ini"))));
    EXPECT_TRUE(lerIni().contains("IP=127.0.0.1"));
    QDir::setCurrent(pasta->path());
}

TEST_F(Servidor, ModoArquivoNaoLeNemGravaOpcoesMesmoQuandoFalha)
{
    gravarIni("[CONEXAO]\nIP=127.0.0.2\n");
    QTemporaryDir vazia;
    EXPECT_THROW(TmodDatabase(dono, vazia.filePath(QStringLiteral("x.fdb")), QStringLiteral("sysdba")), Erro);
    EXPECT_EQ(lerIni(), QByteArray("[CONEXAO]\nIP=127.0.0.2\n"));
}

TEST_F(Servidor, SenhaErradaRecusadaComOTextoDoServidor)
{
    // CLIENTAPP has another password on this server than the one the tool holds.
    try {
        TmodDatabase m(dono, noServidor(QStringLiteral("RATEIO_DB")), QStringLiteral("CLIENTAPP"));
        ADD_FAILURE() << "conectou com a senha errada";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Your user name and password are not defined")))
            << e.mensagem().toStdString();
    }
}

// The embedded engine refuses a file that the server holds; the client then
// reaches it through the local server, so both never write it side by side.
TEST_F(Servidor, BancoPresoPeloServidorEAtualizadoAtravesDele)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    Connection outro;
    outro.databaseName = noServidor(banco.caminho());
    outro.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senhaDoBanco()};
    outro.open();
    {
        TmodDatabase m(dono, banco.caminho(), QStringLiteral("sysdba"));
        EXPECT_TRUE(peloServidor(m));
    }
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    EXPECT_EQ(r.linhas, linhasSemPassos(28)) << r.erro.toStdString();
    outro.close();
    EXPECT_EQ(banco.versao(), QStringLiteral("28"));
}

TEST_F(Servidor, AtualizacaoPeloServidorComHostEAlias)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    const ResultadoDaExecucao r = executarAtualizacao(noServidor(banco.caminho()));
    EXPECT_EQ(r.linhas, linhasSemPassos(28)) << r.erro.toStdString();
}

}  // namespace
