// atualizador-cli: its output and exit codes.

#include <QProcess>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"

namespace {

struct Saida {
    int codigo;
    QStringList linhas;
    QString erro;
};

Saida rodar(const QStringList& argumentos)
{
    QProcess p;
    p.start(caminhoExe() + QStringLiteral("atualizador-cli"), argumentos);
    p.waitForFinished(600000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QStringList linhas = out.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return {p.exitCode(), linhas, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

TEST(Cli, BancoAtualizadoSaiComZero)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    const Saida s = rodar({banco.caminho()});
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.linhas, linhasSemPassos(28));
    EXPECT_TRUE(s.erro.isEmpty()) << s.erro.toStdString();
}

TEST(Cli, ArquivoAusenteSaiComDoisEOTextoDaCaixa)
{
    QTemporaryDir pasta;
    const Saida s = rodar({pasta.filePath(QStringLiteral("nao-existe.fdb"))});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_EQ(s.linhas.last(), QStringLiteral("Conectando ao banco de dados..."));
    EXPECT_TRUE(s.erro.contains(QStringLiteral("nao-existe.fdb"))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.endsWith(u'.'));
}

TEST(Cli, PassoQueFalhaSaiComUm)
{
    BancoDeTeste banco;
    // Version 1 creates FERIADOS; one already there stops the step.
    banco.executar(QStringLiteral("CREATE TABLE FERIADOS (DATA DATE NOT NULL PRIMARY KEY)"));
    const Saida s = rodar({banco.caminho()});
    EXPECT_EQ(s.codigo, 1);
    // The error line holds the server's lines, joined by CR LF.
    const qsizetype antes = s.linhas.indexOf(QStringLiteral("Criando tabela FERIADOS..."));
    ASSERT_GE(antes, 0);
    EXPECT_TRUE(s.linhas.value(antes + 1).startsWith(QStringLiteral("  Erro: unsuccessful metadata update")))
        << s.linhas.join(u'\n').toStdString();
    EXPECT_FALSE(banco.versao().has_value());
}

TEST(Cli, SemArgumentoOuComDoisSaiComDois)
{
    EXPECT_EQ(rodar({}).codigo, 2);
    EXPECT_EQ(rodar({QStringLiteral("a.fdb"), QStringLiteral("b.fdb")}).codigo, 2);
}

}  // namespace
