// atualizador-cli: its output and exit codes.

#include <QFile>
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
    // Version 4 seeds the demand variable 201; one already there stops the step.
    banco.executar(QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')"));
    const Saida s = rodar({banco.caminho()});
    EXPECT_EQ(s.codigo, 1);
    // The error line holds the server's lines, joined by CR LF.
    const qsizetype antes = s.linhas.indexOf(QStringLiteral("Adicionando variável padrão de demanda..."));
    ASSERT_GE(antes, 0) << s.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(s.linhas.value(antes + 1).startsWith(QStringLiteral("  Erro: violation of PRIMARY or UNIQUE KEY")))
        << s.linhas.join(u'\n').toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("3"));
}

struct CasoConfiguracao {
    const char* nome;
    std::optional<QByteArray> conteudo;  // none: no settings file at all
    const char* mensagem;
};

// The program copied to a folder of its own, beside a settings file of the
// case: the password setting is read from beside the executable.
TEST(Cli, ArquivoDeSenhaAusenteVazioOuMalFormadoEUmErroClaroENadaMuda)
{
    const std::vector<CasoConfiguracao> casos = {
        {"ausente", std::nullopt, "Arquivo de configuração não encontrado"},
        {"vazio", QByteArray(), "não define a senha"},
        {"sem-chave", QByteArray("[BANCO]\nUSUARIO=x\n"), "não define a senha"},
        {"senha-vazia", QByteArray("[BANCO]\nSENHA=\n"), "não define a senha"},
    };
    for (const auto& caso : casos) {
        BancoDeTeste banco;
        const QStringList antes = descreverLinhas(banco);
        QTemporaryDir pasta;
        const QString programa = pasta.filePath(QStringLiteral("atualizador-cli"));
        ASSERT_TRUE(QFile::copy(caminhoExe() + QStringLiteral("atualizador-cli"), programa));
        if (caso.conteudo) {
            QFile ini(pasta.filePath(QStringLiteral("atualizador.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(*caso.conteudo);
        }
        QProcess p;
        p.start(programa, {banco.caminho()});
        p.waitForFinished(60000);
        const QString erro = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << caso.nome;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.mensagem))) << caso.nome << ": " << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("tolvan")));
        EXPECT_EQ(descreverLinhas(banco), antes) << caso.nome;
    }
}

TEST(Cli, TemposDizAAcaoMaisLentaEOPicoDeMemoria)
{
    BancoDeTeste banco;
    QProcess p;
    p.start(caminhoExe() + QStringLiteral("atualizador-cli"), {QStringLiteral("--tempos"), banco.caminho()});
    p.waitForFinished(600000);
    const QString erro = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Ação mais lenta: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Pico de memória: "))) << erro.toStdString();
}

TEST(Cli, SemArgumentoOuComDoisSaiComDois)
{
    EXPECT_EQ(rodar({}).codigo, 2);
    EXPECT_EQ(rodar({QStringLiteral("a.fdb"), QStringLiteral("b.fdb")}).codigo, 2);
}

}  // namespace
