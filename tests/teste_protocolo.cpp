// The step protocol and the script runner, with small steps of the test's
// own on a copy of the sample database.

#include <QFile>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "db/DatabaseModule.h"
#include "db/firebird/Erro.h"
#include "migrations/Passo.h"

namespace {

using enum Tipo;

// Steps of the test's own carry versions above the real ones, so that no
// Firebird 3 replacement applies to them.
// A run in progress, stopped before its steps: the database holds INFO at
// version 0 and the data module is connected.
class Protocolo : public testing::Test {
protected:
    // Builds the starting state in order: tables, version row, working directory, then the module.
    // Firebird needs a table's creation committed before other statements can use it, so the row
    // goes in through a separate call.
    Protocolo()
    {
        banco.executar({QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL, VALOR VARCHAR(64) NOT NULL, "
                                       "PRIMARY KEY (PARAM))"),
                        QStringLiteral("CREATE TABLE T (A INTEGER)")});
        banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '0')"));
        // Step files named without a folder are looked up in the working directory, which is a
        // process-wide setting, so tests place such files in banco.pasta().
        QDir::setCurrent(banco.pasta());
        modulo = std::make_unique<TmodDatabase>(atualizador.dono(), banco.caminho(), QStringLiteral("sysdba"));
        // The global has to follow modulo whenever that is replaced or reset, or it would point at
        // a destroyed module.
        modDatabase = modulo.get();
    }
    // A test whose step throws leaves the module alive, so it is released here, before the members
    // it was built from. After a normal aplicar the pointer is already empty and the reset does
    // nothing.
    ~Protocolo() override
    {
        modulo.reset();
        modDatabase = nullptr;
    }

    // Applies the step and ends the run, as the update run would.
    bool aplicar(const Passo& passo)
    {
        // The result is kept because the module is destroyed before returning, so later checks
        // read the database with the step's connection gone. A test that applies a second step
        // must create the module again. An exception would skip the reset, and the tests that
        // expect one call atualizador.aplicar directly.
        const bool ok = atualizador.aplicar(passo);
        modulo.reset();
        modDatabase = nullptr;
        return ok;
    }
    // Sorting makes the text independent of storage order: rows 2 and 1 give "1,2", and an empty
    // table gives an empty string.
    QString linhasDeT() const { return banco.consultar(QStringLiteral("select A from T order by A")).join(u','); }
    void escrever(const QString& caminho, const QByteArray& texto)
    {
        // Without the Text flag the bytes are written unchanged, so \r\n and \n reach the step as
        // the test spells them. The file is flushed and closed when f goes out of scope. A failed
        // ASSERT leaves only this helper; the calling test carries on.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    // Members are destroyed in reverse order, so the module goes before the updater whose dono()
    // it was given, and the database goes last.
    BancoDeTeste banco;
    QStringList linhas;
    LinhasPara paraALista{[this](const QString& l) { linhas << l; }};
    Atualizador atualizador{paraALista, caminhoExe()};
    std::unique_ptr<TmodDatabase> modulo;
};

TEST_F(Protocolo, SucessoConfirmaECarimba)
{
    const Passo passo{95, {{1, "Inserindo...", sql, "insert into T values (1)"},
                          {2, semLinha, sql, "insert into T values (2);"}},
                      {},
                      "Atualizando versão..."};
    EXPECT_TRUE(aplicar(passo));
    // Two commands give three lines: the heading, the first command's text and the version text.
    // The semLinha command runs without announcing itself, as row 2 in T shows.
    EXPECT_EQ(linhas, QStringList({QStringLiteral("Aplicando atualizações para a versão 95..."),
                                   QStringLiteral("Inserindo..."), QStringLiteral("Atualizando versão...")}));
    EXPECT_EQ(linhasDeT(), QStringLiteral("1,2"));
    EXPECT_EQ(banco.versao(), QStringLiteral("95"));
}

TEST_F(Protocolo, ComandoQueFalhaParaOPassoEDesfazSuaTransacao)
{
    // The novaTransacao item splits the step: row 1 is committed there, while row 2 shares a
    // transaction with the failing third command and is undone with it.
    const Passo passo{93, {{1, "Um...", sql, "insert into T values (1)"},
                          {foraDaTabela, "Aplicando alterações ao DB...", novaTransacao},
                          {2, "Dois...", sql, "insert into T values (2)"},
                          {3, "Três...", sql, "insert into NAO_EXISTE values (3)"},
                          {4, "Quatro...", sql, "insert into T values (4)"}}, {}};
    EXPECT_FALSE(aplicar(passo));
    // Heading, four announced items and one error make six; "Quatro..." is missing because the
    // step stops at the failure. ASSERT protects the indexing of linhas[5] below.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas.mid(0, 5), QStringList({QStringLiteral("Aplicando atualizações para a versão 93..."),
                                             QStringLiteral("Um..."), QStringLiteral("Aplicando alterações ao DB..."),
                                             QStringLiteral("Dois..."), QStringLiteral("Três...")}));
    EXPECT_TRUE(linhas[5].startsWith(QStringLiteral("  Erro: Dynamic SQL Error\r\n"))) << linhas[5].toStdString();
    EXPECT_TRUE(linhas[5].contains(QStringLiteral("NAO_EXISTE")));
    // The part committed before the failing transaction stays; the version does not move.
    EXPECT_EQ(linhasDeT(), QStringLiteral("1"));
    EXPECT_EQ(banco.versao(), QStringLiteral("0"));
}

TEST_F(Protocolo, ScriptQueFalhaNoSegundoComandoNaoConfirmaNada)
{
    // No novaTransacao item separates the two inserts, so the script's failure also undoes row 1,
    // which was inserted before the script began.
    const Passo passo{94, {{foraDaTabela, semLinha, vincularIs},
                          {1, "Antes...", sql, "insert into T values (1)"},
                          {2, "Script...", script, "insert into T values (2)^ insert into NAO_EXISTE values (3)^ "
                                                    "insert into T values (4)"}}, {}};
    EXPECT_FALSE(aplicar(passo));
    EXPECT_EQ(linhas.at(2), QStringLiteral("Script..."));
    EXPECT_TRUE(linhas.at(3).startsWith(QStringLiteral("  Erro: Dynamic SQL Error"))) << linhas.at(3).toStdString();
    EXPECT_EQ(linhasDeT(), QString());
    EXPECT_EQ(banco.versao(), QStringLiteral("0"));
    // The script text must be cleared on failure too, since the same updater may go on to run
    // another script.
    EXPECT_TRUE(atualizador.is().script.isEmpty());
}

TEST_F(Protocolo, ScriptRecusadoNaValidacaoNaoExecutaNadaEDizPorQue)
{
    const Passo passo{94, {{foraDaTabela, semLinha, vincularIs},
                          {1, "Script...", script, "insert into T values (1)^\n /* nunca fechado"}}, {}};
    EXPECT_FALSE(aplicar(passo));
    // An empty T could also come from a rollback, so this exact message is what shows that
    // validation refused the script.
    EXPECT_EQ(linhas.last(), QStringLiteral("  Erro: Script inválido: texto, identificador ou comentário não fechado, "
                                            "na linha 2"));
    EXPECT_TRUE(atualizador.is().script.isEmpty());
    EXPECT_EQ(linhasDeT(), QString());
}

TEST_F(Protocolo, ScriptComTerminadorEmLiteralEUltimoComandoSemTerminador)
{
    banco.executar(QStringLiteral("CREATE TABLE S (X VARCHAR(20))"));
    // Neither the ^ nor the ; inside the literal may end the command, and the last insert has no ^
    // after it but must still run.
    const Passo passo{96, {{foraDaTabela, semLinha, vincularIs},
                          {1, "Script...", script, "insert into S values ('a^b;c');^\r\n insert into T values (7)"}}, {}};
    EXPECT_TRUE(aplicar(passo));
    EXPECT_EQ(banco.valor(QStringLiteral("select X from S")), QStringLiteral("a^b;c"));
    EXPECT_EQ(linhasDeT(), QStringLiteral("7"));
}

TEST_F(Protocolo, ScriptDeUmaExecucaoFalhaNaoVazaParaAProxima)
{
    const Passo falha{94, {{foraDaTabela, semLinha, vincularIs},
                          {1, "Script...", script, "insert into T values (1)^ insert into NAO_EXISTE values (2)"}}, {}};
    EXPECT_FALSE(aplicar(falha));
    // aplicar destroyed the module and cleared the global, so both are set up again on the same
    // updater. Commands left over from the first script would add rows or fail again; the result
    // must be 5 alone.
    modulo = std::make_unique<TmodDatabase>(atualizador.dono(), banco.caminho(), QStringLiteral("sysdba"));
    modDatabase = modulo.get();
    const Passo outro{94, {{foraDaTabela, semLinha, vincularIs}, {1, "Script...", script, "insert into T values (5)"}}, {}};
    EXPECT_TRUE(aplicar(outro));
    EXPECT_EQ(linhasDeT(), QStringLiteral("5"));
}

TEST_F(Protocolo, ArquivoAusenteEscapaSemLinhaDeErro)
{
    const Passo passo{99, {{foraDaTabela, semLinha, vincularIs},
                          {1, "Inserindo o procedimento...", arquivoScript, "update99_0.sql"}}, {}};
    // A missing file is thrown to the caller instead of returning false with an "  Erro: " line,
    // so the last line is still the item's own text.
    EXPECT_THROW(atualizador.aplicar(passo), Erro);
    EXPECT_EQ(linhas.last(), QStringLiteral("Inserindo o procedimento..."));
}

TEST_F(Protocolo, ArquivoComoUmSoComando)
{
    escrever(banco.pasta() + QStringLiteral("/update50_0.sql"), "insert into T\r\nvalues (50);\r\n");
    // arquivoSql sends the file as one command, so ^ does not divide it and the engine rejects the
    // text. Splitting would have left 50,51,52 in T; instead row 50 is rolled back as well.
    escrever(banco.pasta() + QStringLiteral("/update50_1.sql"), "insert into T values (51)^\ninsert into T values (52)");
    const Passo passo{97, {{1, "Um...", arquivoSql, "update50_0.sql"}, {2, "Dois...", arquivoSql, "update50_1.sql"}}, {}};
    EXPECT_FALSE(aplicar(passo));
    EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("  Erro: "))) << linhas.last().toStdString();
    EXPECT_EQ(linhasDeT(), QString());
}

TEST_F(Protocolo, ArquivoAoLadoDoExecutavelDeQualquerPastaDeTrabalho)
{
    const QString nome = QStringLiteral("update98_0.sql");
    escrever(caminhoExe() + nome, "insert into T values (98)^");
    const Passo doExe{98, {{foraDaTabela, semLinha, vincularIs}, {1, "Exe...", arquivoScript, "update98_0.sql", Pasta::exe}}, {}};
    const bool ok = aplicar(doExe);
    EXPECT_TRUE(ok) << linhas.join(u'|').toStdString();
    modulo = std::make_unique<TmodDatabase>(atualizador.dono(), banco.caminho(), QStringLiteral("sysdba"));
    modDatabase = modulo.get();
    // By its bare name the same file is not found: the working directory is the database's folder.
    const Passo daPasta{99, {{foraDaTabela, semLinha, vincularIs}, {1, "Pasta...", arquivoScript, "update98_0.sql"}}, {}};
    EXPECT_THROW(atualizador.aplicar(daPasta), Erro);
    // The executable's folder outlives the test, so the file must be removed. The checks above use
    // EXPECT, which lets execution reach this line after a failed check; an ASSERT would skip it.
    QFile::remove(caminhoExe() + nome);
    EXPECT_TRUE(ok);
    EXPECT_EQ(linhasDeT(), QStringLiteral("98"));
}

}  // namespace
