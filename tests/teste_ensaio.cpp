// The rehearsal of an update run (atualizador-cli --ensaio, and the window's
// entry): the whole run on a scratch copy, the database itself unchanged, the
// copy removed however the run ends, on a file of this machine and through
// the server on 127.0.0.1.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/ProcessoComSaidaPequena.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "app/AcaoDeEnsaio.h"
#include "app/BarraDeAndamento.h"
#include "app/JanelaMainForm.h"
#include "motor/ensaio/Ensaio.h"

namespace {

// What an operator can see of a database: its schema, its rows, and the files
// beside it.
struct Retrato {
    QStringList esquema;
    QStringList linhas;
    QStringList arquivos;
    bool operator==(const Retrato&) const = default;
};

Retrato retratar(const BancoDeTeste& banco)
{
    return {descreverEsquema(banco), descreverLinhas(banco),
            QDir(banco.pasta()).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name)};
}

// Scratch copies left in the database's folder or in the temporary folder.
QStringList rascunhos(const BancoDeTeste& banco)
{
    const QString base = QFileInfo(banco.caminho()).completeBaseName();
    QStringList achados;
    for (const QString& pasta : {banco.pasta(), QDir::tempPath()})
        for (const QString& nome : QDir(pasta).entryList({base + QStringLiteral("-ensaio*")}, QDir::Files))
            if (!nome.endsWith(QStringLiteral(".log")))
                achados << QDir(pasta).filePath(nome);
    return achados;
}

// The records the runs left beside the database.
QStringList registros(const BancoDeTeste& banco)
{
    return QDir(banco.pasta()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

void esperarSemRascunhoEIgual(const BancoDeTeste& banco, const Retrato& antes)
{
    EXPECT_EQ(rascunhos(banco), QStringList());
    Retrato depois = retratar(banco);
    // The rehearsal's record is the one file it adds.
    depois.arquivos.removeIf([](const QString& n) { return n.contains(QStringLiteral("-ensaio-")) && n.endsWith(u".log"); });
    EXPECT_EQ(diferencas(antes.esquema, depois.esquema), QString());
    EXPECT_EQ(diferencas(antes.linhas, depois.linhas), QString());
    EXPECT_EQ(antes.arquivos, depois.arquivos);
}

// The lines after the run's log: outcome, each step's time, the copy's and
// the whole run's time, the closing line.
void conferirResumo(const QStringList& linhas, const QString& resultado, int primeiro, int ultimo)
{
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), Ensaio::linhaDeInicio);
    EXPECT_EQ(linhas.last(), Ensaio::linhaDeFim);
    // The outcome may hold a server error of several lines.
    const QString texto = linhas.join(u'\n');
    ASSERT_TRUE(texto.contains(u'\n' + resultado + QStringLiteral("\nTempo de cada passo:\n"))) << texto.toStdString();
    const qsizetype r = linhas.indexOf(QStringLiteral("Tempo de cada passo:")) - 1;
    static const QRegularExpression tempo(QStringLiteral("^\\d+,\\d s$|^\\d+ min \\d\\d s$|^\\d+ h \\d\\d min$"));
    for (int v = primeiro; v <= ultimo; ++v) {
        const QString linha = linhas.value(r + 2 + v - primeiro);
        const QString prefixo = QStringLiteral("  Versão %1: ").arg(v);
        ASSERT_TRUE(linha.startsWith(prefixo)) << linha.toStdString();
        EXPECT_TRUE(tempo.match(linha.mid(prefixo.size())).hasMatch()) << linha.toStdString();
    }
    const qsizetype depois = r + 2 + ultimo - primeiro + 1;
    EXPECT_TRUE(linhas.value(depois).startsWith(QStringLiteral("Cópia do banco de dados: "))) << linhas.value(depois).toStdString();
    EXPECT_TRUE(linhas.value(depois + 1).startsWith(QStringLiteral("Tempo total da atualização: ")))
        << linhas.value(depois + 1).toStdString();
    EXPECT_EQ(depois + 3, linhas.size());
}

// A table, an index on a base table, a trigger and a grant of the
// installation's own.
void derivar(const BancoDeTeste& banco)
{
    for (const QString& comando : {
             QStringLiteral("create table NOTAS_DA_CASA (ID integer not null primary key, TEXTO varchar(40))"),
             QStringLiteral("insert into NOTAS_DA_CASA values (1, 'bloco B')"),
             QStringLiteral("create index NOTAS_TEXTO on NOTAS_DA_CASA (TEXTO)"),
             QStringLiteral("create index CLIENTES_DOCUMENTO_DA_CASA on CLIENTES (DOCUMENTO)"),
             QStringLiteral("create trigger NOTAS_BI for NOTAS_DA_CASA before insert as begin new.TEXTO = upper(new.TEXTO); end"),
             QStringLiteral("grant select on NOTAS_DA_CASA to COMMSVC"),
         })
        banco.executar(comando);
}

TEST(Ensaio, NaAmostraEnaAmostraDerivadaChegaA28SemAlterarNada)
{
    for (const bool derivado : {false, true}) {
        SCOPED_TRACE(derivado ? "banco derivado" : "amostra");
        BancoDeTeste banco;
        if (derivado)
            derivar(banco);
        const Retrato antes = retratar(banco);
        const Saida s = rodarCli({QStringLiteral("--ensaio"), banco.caminho()}, banco.pasta());
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
        EXPECT_TRUE(s.linhas.contains(QStringLiteral("--- Versão atualizada! ---")));
        conferirResumo(s.linhas,
                       QStringLiteral("Resultado do ensaio: a atualização levaria o banco de dados da versão 0 à versão 28 "
                                      "sem erros."),
                       1, 28);
        esperarSemRascunhoEIgual(banco, antes);
        EXPECT_FALSE(banco.versao().has_value());

        // The record: a rehearsal's, named after the database and beside it,
        // in a run's format.
        const QStringList feitos = registros(banco);
        ASSERT_EQ(feitos.size(), 1) << feitos.join(u' ').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^amostra-ensaio-\\d{8}-\\d{6}\\.log$")).match(feitos.first()).hasMatch())
            << feitos.first().toStdString();
        EXPECT_TRUE(s.erro.contains(QStringLiteral("Registro desta execução: ") + QDir(banco.pasta()).filePath(feitos.first())))
            << s.erro.toStdString();
        QFile registro(QDir(banco.pasta()).filePath(feitos.first()));
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(registro.readAll());
        EXPECT_TRUE(texto.contains(QStringLiteral("\nBanco de dados: %1\n").arg(banco.caminho()))) << texto.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\n\\d\\d:\\d\\d:\\d\\d\\.\\d{3} Aplicando atualizações para a versão 28\\.\\.\\.\n"))
                        .match(texto)
                        .hasMatch());
        if (derivado) {
            EXPECT_EQ(banco.consultar(QStringLiteral("select TEXTO from NOTAS_DA_CASA")), QStringList{QStringLiteral("bloco B")});
        }
    }
}

// A later step's update script file that the server refuses: the rehearsal
// stops there, as the real run would, and names the step.
TEST(Ensaio, ArquivoDeAtualizacaoQuebradoDeUmPassoPosteriorSaiComUmNomeandoOPasso)
{
    BancoDeTeste banco;
    QFile arquivo(QDir(banco.pasta()).filePath(QStringLiteral("update9_1.sql")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write("create table ESTA_NAO_PASSA (A inteiro_que_nao_existe)^\n");
    arquivo.close();
    const Retrato antes = retratar(banco);
    const Saida s = rodarCli({QStringLiteral("--ensaio"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(s.codigo, 1) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
    // The outcome repeats the step's error line, which may span lines.
    const QString texto = s.linhas.join(u'\n');
    const qsizetype erro = texto.lastIndexOf(QStringLiteral("\n  Erro: "));
    ASSERT_GE(erro, 0) << texto.toStdString();
    const QString doServidor = texto.mid(erro + 9, texto.indexOf(QStringLiteral("\n\n"), erro) - erro - 9);
    EXPECT_TRUE(doServidor.contains(QStringLiteral("ESTA_NAO_PASSA"))) << doServidor.toStdString();
    conferirResumo(s.linhas, QStringLiteral("Resultado do ensaio: a atualização pararia na versão 9: ") + doServidor, 1, 9);
    esperarSemRascunhoEIgual(banco, antes);
}

// An error that ends the run (a stored version that is no number) passes
// out with the real run's exit code; the copy goes all the same.
TEST(Ensaio, ErroQueTerminaAExecucaoSaiComDoisERemoveACopia)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', 'vinte')"));
    const Retrato antes = retratar(banco);
    const Saida s = rodarCli({QStringLiteral("--ensaio"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(s.codigo, 2) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
    ASSERT_FALSE(s.linhas.isEmpty());
    EXPECT_EQ(s.linhas.last(), Ensaio::linhaDeFim);
    EXPECT_TRUE(s.linhas.join(u'\n').contains(QStringLiteral("Resultado do ensaio: a atualização terminaria com o erro: ")));
    esperarSemRascunhoEIgual(banco, antes);
}

// SIGTERM ends the rehearsal as it ends a run, after the step under way,
// and the copy goes all the same. The output's pipe holds little, so the
// signal comes inside the first step.
TEST(Ensaio, SigtermTerminaComQuatroERemoveACopia)
{
    BancoDeTeste banco;
    const Retrato antes = retratar(banco);
    ProcessoComSaidaPequena p({QStringLiteral("--ensaio"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(p.lerLinha(), Ensaio::linhaDeInicio);
    for (QString linha; linha != QStringLiteral("Criando tabela INFO...");) {
        linha = p.lerLinha();
        ASSERT_FALSE(linha.isNull()) << "o ensaio terminou antes do primeiro passo";
    }
    p.sinal(SIGTERM);
    const QStringList linhas = p.lerTudo();
    EXPECT_EQ(p.esperar(), 4) << p.erro().toStdString();
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.contains(QStringLiteral("Resultado do ensaio: interrompido a pedido antes do fim.")))
        << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhas.last(), Ensaio::linhaDeFim);
    esperarSemRascunhoEIgual(banco, antes);
}

// A copy that a killed rehearsal left (its process is gone) is found and
// removed; one of a rehearsal still running is left alone.
TEST(Ensaio, CopiaQueUmEnsaioInterrompidoDeixouERemovida)
{
    BancoDeTeste banco;
    QProcess acabado;
    acabado.start(QStringLiteral("cat"));
    ASSERT_TRUE(acabado.waitForStarted(60000));
    const qint64 pidAcabado = acabado.processId();
    acabado.closeWriteChannel();
    ASSERT_TRUE(acabado.waitForFinished(60000));
    const QString deixada = QDir(banco.pasta()).filePath(QStringLiteral("amostra-ensaio-%1.rascunho").arg(pidAcabado));
    const QString emUso =
        QDir(banco.pasta()).filePath(QStringLiteral("amostra-ensaio-%1.rascunho").arg(QCoreApplication::applicationPid()));
    for (const QString& caminho : {deixada, emUso}) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("metade de uma cópia");
    }
    const Saida s = rodarCli({QStringLiteral("--ensaio"), banco.caminho()}, banco.pasta());
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.linhas.contains(QStringLiteral("Removida a cópia temporária que um ensaio interrompido deixou: %1.").arg(deixada)))
        << s.linhas.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(deixada));
    EXPECT_TRUE(QFile::exists(emUso));
}

// Through the server: the server copies the database beside it on its disk,
// the run goes through the server on that copy, and the copy is dropped. An
// application attached meanwhile goes on, and the rehearsal says that the
// real run would not start so.
TEST(Ensaio, PeloServidorChegaA28SemAlterarNadaNemDeixarACopia)
{
    BancoDeTeste banco;
    derivar(banco);
    const Retrato antes = retratar(banco);
    Connection aplicacao;
    aplicacao.databaseName = QStringLiteral("127.0.0.1:") + banco.caminho();
    aplicacao.params = {QStringLiteral("user_name=CONFIGAPP"), QStringLiteral("password=") + senhaDoBanco(),
                        QStringLiteral("lc_ctype=ISO8859_1")};
    aplicacao.open();
    const Saida s = rodarCli({QStringLiteral("--ensaio"), QStringLiteral("127.0.0.1:") + banco.caminho()}, banco.pasta());
    aplicacao.close();
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
    EXPECT_EQ(s.linhas.value(1),
              QStringLiteral("Aviso: O banco de dados está em uso por outras conexões; o ensaio segue numa cópia, mas a "
                             "atualização real não começaria assim. Pare os serviços e programas que usam o banco (o "
                             "serviço de comunicação, o configurador e o cliente) e execute de novo."));
    EXPECT_TRUE(s.linhas.join(u'\n').contains(QStringLiteral("CONFIGAPP"))) << s.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(s.linhas.contains(QStringLiteral("Cópia temporária para o ensaio: %1/amostra-ensaio.rascunho.")
                                      .arg(banco.pasta())))
        << s.linhas.join(u'\n').toStdString();
    conferirResumo(s.linhas,
                   QStringLiteral("Resultado do ensaio: a atualização levaria o banco de dados da versão 0 à versão 28 "
                                  "sem erros."),
                   1, 28);
    esperarSemRascunhoEIgual(banco, antes);
    EXPECT_FALSE(banco.versao().has_value());
}

// On a server the scratch copy is one per database: one that a killed
// rehearsal left is dropped; one in use is another rehearsal's, and the
// rehearsal stops with nothing changed.
TEST(Ensaio, PeloServidorCopiaDeixadaEApagadaECopiaEmUsoRecusa)
{
    for (const bool emUso : {false, true}) {
        SCOPED_TRACE(emUso ? "cópia em uso" : "cópia deixada");
        BancoDeTeste banco;
        const QString deixada = criarBancoVazio(QDir(banco.pasta()).filePath(QStringLiteral("amostra-ensaio.rascunho")));
        Retrato antes = retratar(banco);
        Connection outroEnsaio;
        outroEnsaio.databaseName = QStringLiteral("127.0.0.1:") + deixada;
        outroEnsaio.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senhaDoBanco()};
        if (emUso)
            outroEnsaio.open();
        const Saida s = rodarCli({QStringLiteral("--ensaio"), QStringLiteral("127.0.0.1:") + banco.caminho()}, banco.pasta());
        if (emUso) {
            EXPECT_EQ(s.codigo, 3) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
            EXPECT_TRUE(s.erro.contains(QStringLiteral("Outro ensaio deste banco de dados está em andamento"))) << s.erro.toStdString();
            EXPECT_EQ(s.linhas.value(s.linhas.size() - 1), Ensaio::linhaSemCopia);
            outroEnsaio.close();
            EXPECT_TRUE(QFile::exists(deixada));
            QFile::remove(deixada);
        } else {
            EXPECT_EQ(s.codigo, 0) << s.erro.toStdString() << s.linhas.join(u'\n').toStdString();
            EXPECT_TRUE(s.linhas.contains(
                QStringLiteral("Removida a cópia temporária que um ensaio interrompido deixou: %1.").arg(deixada)))
                << s.linhas.join(u'\n').toStdString();
            EXPECT_FALSE(QFile::exists(deixada));
        }
        Retrato depois = retratar(banco);
        depois.arquivos.removeIf([](const QString& n) { return n.endsWith(u".log"); });
        antes.arquivos.removeAll(QStringLiteral("amostra-ensaio.rascunho"));
        EXPECT_EQ(diferencas(antes.esquema, depois.esquema), QString());
        EXPECT_EQ(diferencas(antes.linhas, depois.linhas), QString());
        EXPECT_EQ(depois.arquivos, antes.arquivos);
    }
}

// The window's entry: offered with the update button, a rehearsal whose
// log says so at its start and its end, the database unchanged.
TEST(Ensaio, PelaJanelaOLogDizQueFoiUmEnsaioENadaMuda)
{
    BancoDeTeste banco;
    const Retrato antes = retratar(banco);
    TJanelaMain janela;
    EXPECT_FALSE(janela.acEnsaiar->isEnabled());
    EXPECT_TRUE(janela.lbLog->actions().contains(janela.acEnsaiar));
    janela.usarBanco(banco.caminho());
    ASSERT_TRUE(janela.acEnsaiar->isEnabled());

    QEventLoop laco;
    QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, &laco, &QEventLoop::quit);
    janela.acEnsaiar->trigger();
    EXPECT_FALSE(janela.acEnsaiar->isEnabled());
    EXPECT_FALSE(janela.btAtualizar->isEnabled());
    if (janela.emExecucao())
        laco.exec();

    const QStringList log = janela.lbLog->linhas();
    ASSERT_FALSE(log.isEmpty());
    // The window's own line names the database, then the rehearsal's lines.
    EXPECT_TRUE(janela.lbLog->daJanela(0));
    EXPECT_TRUE(log.first().contains(banco.caminho())) << log.first().toStdString();
    EXPECT_EQ(log.value(1), Ensaio::linhaDeInicio);
    EXPECT_EQ(log.last(), Ensaio::linhaDeFim);
    EXPECT_TRUE(log.contains(QStringLiteral("--- Versão atualizada! ---")));
    EXPECT_TRUE(janela.barraDeAndamento->lbSituacao->text().startsWith(
        QStringLiteral("Ensaio: a atualização chegaria à versão 28 sem erros; o banco de dados não foi alterado.")))
        << janela.barraDeAndamento->lbSituacao->text().toStdString();
    EXPECT_TRUE(janela.acEnsaiar->isEnabled());
    EXPECT_TRUE(janela.btAtualizar->isEnabled());
    esperarSemRascunhoEIgual(banco, antes);
    EXPECT_FALSE(banco.versao().has_value());
}

}  // namespace
