// The pure text handling: parameters, script splitting, update script file
// reading, the error box's title and text, value conversions.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "migrations/ArquivoAtualizacao.h"
#include "motor/registro/TextoDoErro.h"
#include "db/firebird/Erro.h"
#include "db/firebird/ParametrosNomeados.h"
#include "db/firebird/ScriptParser.h"
#include "db/firebird/Valor.h"

namespace {

// One rewrite case: the SQL as written, the text expected after rewriting, and for each parameter
// name the zero-based indexes of the ? marks that replaced it.
struct CasoParametros {
    const char* sql;
    const char* enviado;
    std::vector<std::pair<const char*, QList<int>>> posicoes;
};

// Names are folded to upper case and a repeated name collects several positions: "A = :X or B =
// :x" becomes two ? marks under the single key X, at 0 and 1.
TEST(Parametros, NomesViramPosicoesForaDeLiteraisIdentificadoresEComentarios)
{
    // The cases also pin where scanning stops and resumes: a doubled quote does not end a literal,
    // a -- comment ends at the newline, and digits, _ and $ belong to a name. "execute block" is
    // left whole for its PSQL variables, while "execute procedure" is rewritten even after a
    // leading comment.
    const std::vector<CasoParametros> casos = {
        {"update INFO set VALOR = :VERSAO where PARAM = 'VERSAO'", "update INFO set VALOR = ? where PARAM = 'VERSAO'",
         {{"VERSAO", {0}}}},
        {"insert into T(A, B) values (:a, :B)", "insert into T(A, B) values (?, ?)", {{"A", {0}}, {"B", {1}}}},
        {"select * from T where A = :X or B = :x", "select * from T where A = ? or B = ?", {{"X", {0, 1}}}},
        {"select ':NAO' from T where A = :SIM", "select ':NAO' from T where A = ?", {{"SIM", {0}}}},
        {"select 'it''s :NAO' from T", "select 'it''s :NAO' from T", {}},
        {"select \"A:B\" from T", "select \"A:B\" from T", {}},
        {"select A /* :NAO */ from T -- :NADA\nwhere B = :SIM", "select A /* :NAO */ from T -- :NADA\nwhere B = ?",
         {{"SIM", {0}}}},
        {"update T set A = :A_1$", "update T set A = ?", {{"A_1$", {0}}}},
        // Procedure and trigger bodies keep their PSQL variables.
        {"CREATE PROCEDURE P AS DECLARE X INT; BEGIN select 1 from RDB$DATABASE into :X; END",
         "CREATE PROCEDURE P AS DECLARE X INT; BEGIN select 1 from RDB$DATABASE into :X; END", {}},
        {"execute block as declare x int; begin select 1 from rdb$database into :x; end",
         "execute block as declare x int; begin select 1 from rdb$database into :x; end", {}},
        {"/* c */ execute procedure P :A", "/* c */ execute procedure P ?", {{"A", {0}}}},
    };
    for (const auto& caso : casos) {
        const SqlComParametros r = reescreverParametros(QString::fromUtf8(caso.sql));
        EXPECT_EQ(r.texto, QString::fromUtf8(caso.enviado)) << caso.sql;
        // Comparing whole maps catches an unexpected extra name as well as a missing one; cases
        // without parameters expect an empty map.
        QMap<QString, QList<int>> esperado;
        for (const auto& [nome, pos] : caso.posicoes)
            esperado[QString::fromUtf8(nome)] = pos;
        EXPECT_EQ(r.posicoes, esperado) << caso.sql;
    }
}

// One splitting case. When falha is true, comandos stays empty even if valid commands come before
// the bad one, because a refused script must yield nothing to run.
struct CasoScript {
    const char* script;
    QStringList comandos;
    bool falha;
};

TEST(Script, DivideNoTerminadorEValidaAntesDeExecutar)
{
    // Only ^ divides, so a ; stays in its command. Comments before a command are dropped, those
    // inside it are kept, and pieces holding only blanks or comments yield no command. Transaction
    // control, SET TERM, CONNECT and CREATE DATABASE are refused in any letter case, but SET
    // GENERATOR and SET STATISTICS pass, and a column called COMMITTED is not mistaken for COMMIT.
    const std::vector<CasoScript> casos = {
        {"alter table PERIODOS drop STARTTIME;^ alter table PERIODOS drop ENDTIME;^ alter table PERIODOS drop DIAS;",
         {"alter table PERIODOS drop STARTTIME;", "alter table PERIODOS drop ENDTIME;", "alter table PERIODOS drop DIAS;"},
         false},
        {"A^\r\nB^\r\n", {"A", "B"}, false},
        {"insert into T values ('a^b;c')^ select \"X^Y\" from T^", {"insert into T values ('a^b;c')", "select \"X^Y\" from T"},
         false},
        {"/* cabeçalho ^ */\r\nCREATE PROCEDURE P AS BEGIN x = 1; y = 2; END^", {"CREATE PROCEDURE P AS BEGIN x = 1; y = 2; END"},
         false},
        {"-- comentário ^\nA^ /* só comentário */ ^  ^", {"A"}, false},
        {"A /* dentro */ B^", {"A /* dentro */ B"}, false},
        {"", {}, false},
        {"A^ /* nunca fechado", {}, true},
        {"A^ insert into T values ('aberto", {}, true},
        {"A^ select \"aberto from T", {}, true},
        {"A^ COMMIT^ B", {}, true},
        {"A^ commit work;^", {}, true},
        {"A^ rollback^", {}, true},
        {"SET TERM ; ^", {}, true},
        {"set transaction read committed^", {}, true},
        {"CONNECT 'outro.fdb'^", {}, true},
        {"create database 'x.fdb'^", {}, true},
        {"SET GENERATOR GEN_FLAG TO 1;^ SET STATISTICS INDEX I^",
         {"SET GENERATOR GEN_FLAG TO 1;", "SET STATISTICS INDEX I"}, false},
        {"update T set COMMITTED = 1^", {"update T set COMMITTED = 1"}, false},
    };
    for (const auto& caso : casos) {
        const ScriptDividido r = dividirScript(QString::fromUtf8(caso.script), u'^');
        EXPECT_EQ(r.falha.has_value(), caso.falha) << caso.script;
        EXPECT_EQ(r.comandos, caso.comandos) << caso.script;
    }
}

TEST(Script, FalhaDizOndeEstaOProblema)
{
    const ScriptDividido r = dividirScript(QStringLiteral("A^ B^ /* aberto"), u'^');
    // The optional is dereferenced next, so a missing failure has to end the test here.
    ASSERT_TRUE(r.falha);
    // Counting from zero, A is 0, ^ 1, B 3, ^ 4 and the slash 6: the position is where the
    // unclosed comment opens, not where the text ends.
    EXPECT_EQ(r.falha->posicao, 6);
}

// One file case. The content is a QByteArray because UTF-16 text contains zero bytes, which would
// cut a plain C string short; nome also serves as the file name.
struct CasoArquivo {
    const char* nome;
    QByteArray bytes;
    QString texto;
};

TEST(ArquivoAtualizacao, MarcaDeOrdemOuWindows1252ELinhasComCrLf)
{
    // LF, CRLF and a lone CR all become CRLF, and a last line without a break gains one, so
    // differently encoded files share this one expected text.
    const QString esperado = QStringLiteral("linha ação €\r\nsegunda\r\n");
    // In the UTF-16LE case, 42 is the size in bytes of 21 code units, and the cast relies on a
    // little-endian machine; changing the text means recounting. A \x escape also swallows any hex
    // digits after it, so a letter from a to f cannot directly follow one.
    const std::vector<CasoArquivo> casos = {
        {"utf8-bom", QByteArray("\xEF\xBB\xBFlinha a\xC3\xA7\xC3\xA3o \xE2\x82\xAC\nsegunda\n"), esperado},
        {"utf16le-bom", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"linha ação €\r\nsegunda"), 42),
         esperado},
        {"utf16be-bom", [] {
             QByteArray b("\xFE\xFF", 2);
             // Big-endian order puts the high byte first: € is U+20AC and is written as 20 AC, and
             // l as 00 6C.
             for (char16_t c : std::u16string(u"linha ação €\nsegunda\n")) {
                 b.append(static_cast<char>(c >> 8));
                 b.append(static_cast<char>(c & 0xFF));
             }
             return b;
         }(),
         esperado},
        {"cp1252", QByteArray("linha a\xE7\xE3o \x80\r\nsegunda\r\n"), esperado},
        {"sem-quebra-final", QByteArray("linha a\xE7\xE3o \x80\nsegunda"), esperado},
        {"cr-sozinho", QByteArray("linha a\xE7\xE3o \x80\rsegunda\r"), esperado},
        {"vazio", QByteArray(), QString()},
        {"linha-vazia-no-meio", QByteArray("a\n\nb"), QStringLiteral("a\r\n\r\nb\r\n")},
    };
    QTemporaryDir pasta;
    for (const auto& caso : casos) {
        QFile f(pasta.filePath(QString::fromUtf8(caso.nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.bytes);
        // Closing flushes the buffered bytes; the reader opens the file by name and could
        // otherwise find it incomplete.
        f.close();
        EXPECT_EQ(lerArquivoAtualizacao(f.fileName()), caso.texto) << caso.nome;
    }
}

TEST(ArquivoAtualizacao, ArquivoAusenteOuPastaEUmErro)
{
    QTemporaryDir pasta;
    EXPECT_THROW(lerArquivoAtualizacao(pasta.filePath(QStringLiteral("update9_0.sql"))), Erro);
    // A folder does exist at this path, so checking existence alone would not be enough to raise
    // the error.
    EXPECT_THROW(lerArquivoAtualizacao(pasta.path()), Erro);
}

TEST(CaixaDeErro, MensagemMaisInternaComPontoFinal)
{
    // Wraps any value as an exception pointer, which lets the cases pass an Erro without a throw
    // and catch.
    const auto texto = [](auto erro) { return textoDoErro(std::make_exception_ptr(erro)); };
    // A full stop is added after a letter or digit, as in "file x" or "linha 2", but not after a
    // closing quote, an existing full stop or the characters in the loop below.
    EXPECT_EQ(texto(Erro(QStringLiteral("I/O error for file x"))), QStringLiteral("I/O error for file x."));
    EXPECT_EQ(texto(Erro(QStringLiteral("arquivo \"x\""))), QStringLiteral("arquivo \"x\""));
    EXPECT_EQ(texto(Erro(QStringLiteral("Já termina."))), QStringLiteral("Já termina."));
    for (const char* fim : {" ", "!", ")", ",", "-"})
        EXPECT_EQ(texto(Erro(QStringLiteral("Fim") + QString::fromUtf8(fim))), QStringLiteral("Fim") + QString::fromUtf8(fim));
    EXPECT_EQ(texto(Erro(QStringLiteral("linha 1\r\nlinha 2"))), QStringLiteral("linha 1\r\nlinha 2."));
    // For a nested error only the inner message is shown; the outer text is dropped.
    EXPECT_EQ(texto(Erro(QStringLiteral("externo"), Erro(QStringLiteral("interno")))), QStringLiteral("interno."));
    EXPECT_EQ(texto(Erro(QString())), QString());
    // An exception that is not an Erro, here an int, gives an empty text instead of failing.
    EXPECT_EQ(textoDoErro(std::make_exception_ptr(42)), QString());
}

// The expected title is the built program's name, so renaming the test executable means changing
// it here.
TEST(CaixaDeErro, TituloEONomeDoExecutavel)
{
    // The test program's own name, cut at its first full stop.
    EXPECT_EQ(tituloDaAplicacao(), QStringLiteral("teste_textos"));
}

TEST(Valor, RegrasDeNuloEConversao)
{
    EXPECT_EQ(Valor().asInteger(), 0);
    // A null value reads as day zero of the Delphi and OLE date scale, 30 December 1899 at
    // midnight.
    EXPECT_EQ(Valor().asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(Valor(QStringLiteral("28")).asInteger(), 28);
    EXPECT_EQ(Valor(QStringLiteral("-1")).asInteger(), -1);
    EXPECT_EQ(Valor(Numero{35, 0}).asInteger(), 35);
    // Only the time of day is checked; the date that accompanies a bare time is left open.
    EXPECT_EQ(Valor(QTime(18, 0)).asDateTime().time(), QTime(18, 0));
    // Text must be a whole integer to convert: "2.5" is not truncated, and 99999999999 is refused
    // although it fits in 64 bits, so the accepted range is narrower than that.
    for (const char* ruim : {"", "vinte", "2.5", "99999999999"})
        EXPECT_THROW(Valor(QString::fromUtf8(ruim)).asInteger(), Erro) << ruim;
}

}  // namespace
