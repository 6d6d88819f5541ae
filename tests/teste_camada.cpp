// The database layer and the statement helpers on a real database file.

#include <QFile>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "migrations/Passo.h"
#include "motor/catalogo/Forma.h"

namespace {

// A data module in file mode on a copy of the sample, as a run makes it.
struct ModuloDeTeste {
    // Member order matters: modulo's initialiser uses banco and dono, so both must stand before
    // it, and on destruction the module goes first while the file and its owner still exist.
    BancoDeTeste banco;
    DonoDoModulo dono;
    std::unique_ptr<TmodDatabase> modulo =
        std::make_unique<TmodDatabase>(dono, banco.caminho(), QStringLiteral("sysdba"));
};

// Two statements succeed and a third fails in the same transaction, so the checks can tell a
// rollback of the whole transaction from one that drops only the failing statement.
TEST(ExecutarSQL, FalhaDesfazATransacaoEPreencheOTexto)
{
    ModuloDeTeste m;
    Transaction& t = CriarTransacao(*m.modulo);
    QString erro = QStringLiteral("anterior");
    ASSERT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("CREATE TABLE NOVA (A INTEGER);"), erro, t));
    EXPECT_EQ(erro, QStringLiteral("anterior"));  // a success leaves the text alone
    ASSERT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("update LOCAIS set TIPO = 9"), erro, t));
    // LOCAIS is already in the sample, so the server refuses the second creation. After such a
    // failure the caller holds an inactive transaction and must create another one to go on.
    EXPECT_FALSE(ExecutarSQL(*m.modulo, QStringLiteral("CREATE TABLE LOCAIS (A INTEGER)"), erro, t));
    EXPECT_FALSE(t.active());
    // The server's lines, joined by CR LF, without the final full stop.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("unsuccessful metadata update\r\n"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("LOCAIS"))) << erro.toStdString();
    EXPECT_FALSE(erro.endsWith(u'.'));
    // Closing the module first means the queries below run apart from its connection and see only
    // what reached the database for good.
    m.modulo.reset();
    // NOVA had been created without error, yet its catalogue row must be gone too: Firebird keeps
    // table creation under the transaction like any other change.
    EXPECT_EQ(m.banco.valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'NOVA'")), u"0");
    EXPECT_EQ(m.banco.valor(QStringLiteral("select count(*) from LOCAIS where TIPO = 9")), u"0");
}

TEST(ExecutarSQL, AvisoNaoEFalhaERevogarDireitoNuncaDadoPassa)
{
    ModuloDeTeste m;
    Transaction& t = CriarTransacao(*m.modulo);
    QString erro;
    // CLIENTAPP holds no right on ALARMES at this point. The call must still return true and leave
    // the text empty, which the last check confirms after the commit.
    EXPECT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("REVOKE ALL ON ALARMES FROM CLIENTAPP"), erro, t)) << erro.toStdString();
    EXPECT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("grant all on ALARMES to user CLIENTAPP;"), erro, t)) << erro.toStdString();
    ConfirmarTransacao(*m.modulo, t);
    EXPECT_TRUE(erro.isEmpty());
}

TEST(SQLData, TransacaoPropriaConfirmadaSobreviveAoDesfazerDoPasso)
{
    ModuloDeTeste m;
    Transaction& passo = CriarTransacao(*m.modulo);
    QString erro;
    ASSERT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("update LOCAIS set TIPO = 7"), erro, passo));
    // With nullptr instead of a transaction, the statement runs outside passo. It touches CLIENTES
    // while passo holds changed rows of LOCAIS, so the two do not conflict over a row.
    auto sql = CriarSQL(*m.modulo, QStringLiteral("update CLIENTES set NOME = :NOME where CLIENTE_ID = :ID"), nullptr);
    sql->ParamByName(QStringLiteral("NOME")).setString(QStringLiteral("Ação Nº 1"));
    sql->ParamByName(QStringLiteral("ID")).setInteger(1);
    sql->ExecQuery();
    sql->Liberar();
    // Only the work done in passo may vanish here: TIPO = 7 is undone, while the new name written
    // by the separate statement has to survive.
    DesfazerTransacao(*m.modulo, passo);
    m.modulo.reset();
    EXPECT_EQ(m.banco.valor(QStringLiteral("select NOME from CLIENTES where CLIENTE_ID = 1")), QStringLiteral("Ação Nº 1"));
    EXPECT_EQ(m.banco.valor(QStringLiteral("select count(*) from LOCAIS where TIPO = 7")), u"0");
}

TEST(SQLData, ColunasPorNomeTiposEFimDosDados)
{
    ModuloDeTeste m;
    auto sql = CriarSQL(*m.modulo,
                        QStringLiteral("select cast(null as integer) as NULO, cast('42' as varchar(5)) as TEXTO, "
                                       "cast('18:30:00' as time) as HORA, 7 as N from RDB$DATABASE"),
                        nullptr);
    sql->ExecQuery();
    ASSERT_FALSE(sql->Eof());
    // The column is called NULO but is asked for as "nulo", so the lookup ignores case. A null
    // gives the neutral value of the type asked for: 0 as an integer, dataHoraZero as a date.
    EXPECT_EQ(sql->FieldByName(QStringLiteral("nulo")).asInteger(), 0);
    EXPECT_EQ(sql->FieldByName(QStringLiteral("NULO")).asDateTime(), Valor::dataHoraZero());
    // The column is a varchar holding '42'; the conversion follows the accessor used, not the
    // declared type.
    EXPECT_EQ(sql->FieldByName(QStringLiteral("TEXTO")).asInteger(), 42);
    EXPECT_EQ(sql->FieldByName(QStringLiteral("HORA")).asDateTime().time(), QTime(18, 30));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("N")).asInteger(), 7);
    EXPECT_THROW(sql->FieldByName(QStringLiteral("NAO_EXISTE")), Erro);
    // RDB$DATABASE holds a single row, so one Next is enough to reach the end.
    sql->Next();
    EXPECT_TRUE(sql->Eof());
    EXPECT_THROW(sql->ParamByName(QStringLiteral("NENHUM")), Erro);
    sql->Liberar();
}

TEST(SQLData, ParametrosDeHoraENuloChegamAoServidor)
{
    ModuloDeTeste m;
    Transaction& t = CriarTransacao(*m.modulo);
    QString erro;
    ASSERT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("create table HORAS (H time, N integer)"), erro, t));
    // The table has to be committed before the insert uses it, because Firebird finishes creating
    // a table at commit. That is why a second transaction follows.
    ConfirmarTransacao(*m.modulo, t);
    Transaction& t2 = CriarTransacao(*m.modulo);
    auto sql = CriarSQL(*m.modulo, QStringLiteral("insert into HORAS values (:H, :N)"), &t2);
    // Only the time part may reach the TIME column: 2020-01-02 21:05:07 is stored as 21:05:07 and
    // the date is dropped.
    sql->ParamByName(QStringLiteral("H")).setTime(QDateTime(QDate(2020, 1, 2), QTime(21, 5, 7)));
    sql->ParamByName(QStringLiteral("N")).setNull();
    sql->ExecQuery();
    // The same statement runs a second time with new values. Setting N to -3 must also clear the
    // null left from the first run, and dataHoraZero must arrive as midnight.
    sql->ParamByName(QStringLiteral("H")).setTime(Valor::dataHoraZero());
    sql->ParamByName(QStringLiteral("N")).setInteger(-3);
    sql->ExecQuery();
    sql.reset();
    ConfirmarTransacao(*m.modulo, t2);
    m.modulo.reset();
    // Sorting by H puts the midnight row first although it was inserted second.
    EXPECT_EQ(m.banco.consultar(QStringLiteral("select H, N from HORAS order by H")),
              QStringList({QStringLiteral("00:00:00|-3"), QStringLiteral("21:05:07|<null>")}));
}

TEST(Textos, CaractereForaDoIso8859_1ERecusadoSemSubstituicao)
{
    ModuloDeTeste m;
    Transaction& t = CriarTransacao(*m.modulo);
    QString erro;
    // The euro sign has no place in ISO8859_1, so the call must fail and name the character by its
    // code point, U+20AC.
    EXPECT_FALSE(ExecutarSQL(*m.modulo, QStringLiteral("update LOCAIS set DESCRICAO = 'Sala €'"), erro, t));
    EXPECT_TRUE(erro.contains(QStringLiteral("U+20AC"))) << erro.toStdString();
    m.modulo.reset();
    // A lossy conversion would have stored a question mark in place of the euro sign; this looks
    // for exactly that trace.
    EXPECT_EQ(m.banco.valor(QStringLiteral("select count(*) from LOCAIS where DESCRICAO starting with 'Sala ?'")), u"0");
}

// A database with a UTF8 text is attached in UTF8: texts that ISO8859_1
// cannot carry go and come back whole, as parameters and as columns, and a
// source longer than the longest varchar of UTF8 (8191 characters) reads whole.
TEST(Textos, BancoComTextoUtf8LeEGravaTudoEmUtf8)
{
    BancoDeTeste banco;
    // The column is added before any TmodDatabase exists, since the attachment's character set
    // depends on the texts the database already has.
    banco.executar(QStringLiteral("alter table LOCAIS add NOTA varchar(40) character set utf8"));
    const QString nota = QStringLiteral("€ “ç” – Š");
    QString corpo;
    // The loop ends on length, not on a count. Lines take 28 characters with a one-digit i, 29
    // with two and 30 with three, so 404 lines give 12010 characters, well past 8191.
    for (int i = 0; corpo.size() < 12000; ++i)
        corpo += QStringLiteral("  X = 'linha %1: %2';\n").arg(i).arg(nota);
    DonoDoModulo dono;
    {
        // The block closes this first connection, so the reads further down come from a new one
        // and cannot be served by anything the writer still held.
        TmodDatabase m(dono, banco.caminho(), QStringLiteral("sysdba"));
        Transaction& t = CriarTransacao(m);
        QString erro;
        ASSERT_TRUE(ExecutarSQL(m, QStringLiteral("create procedure LONGO returns (X varchar(40) character set utf8) as begin\n%1"
                                                  "  suspend;\nend").arg(corpo), erro, t)) << erro.toStdString();
        ConfirmarTransacao(m, t);
        Transaction& t2 = CriarTransacao(m);
        auto update = CriarSQL(m, QStringLiteral("update LOCAIS set NOTA = :N where LOCAL_ID = 1"), &t2);
        update->ParamByName(QStringLiteral("N")).setString(nota);
        update->ExecQuery();
        update->Liberar();
        ConfirmarTransacao(m, t2);
    }
    TmodDatabase m(dono, banco.caminho(), QStringLiteral("sysdba"));
    auto sql = CriarSQL(m, QStringLiteral("select RDB$PROCEDURE_SOURCE as FONTE, char_length(RDB$PROCEDURE_SOURCE) as N,"
                                          " (select NOTA from LOCAIS where LOCAL_ID = 1) as NOTA"
                                          " from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'LONGO'"), nullptr);
    sql->ExecQuery();
    ASSERT_FALSE(sql->Eof());
    const QString fonte = sql->FieldByName(QStringLiteral("FONTE")).asString();
    // The server counts characters and QString counts UTF-16 units. The two agree because each
    // character used here takes a single unit; a character outside the basic plane would break the
    // equality.
    EXPECT_EQ(fonte.size(), sql->FieldByName(QStringLiteral("N")).asInteger());
    EXPECT_TRUE(fonte.contains(corpo)) << fonte.left(200).toStdString();
    EXPECT_EQ(sql->FieldByName(QStringLiteral("NOTA")).asString(), nota);
    sql->Liberar();
    // The byte count proves how the text is stored, not just that it reads back: the 9 characters
    // of nota take 19 bytes in UTF-8.
    EXPECT_EQ(banco.valor(QStringLiteral("select octet_length(NOTA) from LOCAIS where LOCAL_ID = 1")),
              QString::number(nota.toUtf8().size()));
}

TEST(Conexao, FecharDesfazTransacoesAtivasEConfirmaADoDesenho)
{
    ModuloDeTeste m;
    Transaction& t = CriarTransacao(*m.modulo);
    QString erro;
    ASSERT_TRUE(ExecutarSQL(*m.modulo, QStringLiteral("update LOCAIS set TIPO = 5"), erro, t));
    // The update is still uncommitted when the module goes, so closing has to undo it rather than
    // keep it.
    m.modulo.reset();
    // The transaction object outlives its connection, inactive.
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.connection(), nullptr);
    EXPECT_EQ(m.banco.valor(QStringLiteral("select count(*) from LOCAIS where TIPO = 5")), u"0");
}

// One way to have a bad path: preparar receives a fresh temporary folder, may put a file in it,
// and returns the path to open; nome labels the failure messages.
struct CasoConexao {
    const char* nome;
    std::function<QString(const QString& pasta)> preparar;
};

TEST(Conexao, ArquivoRuimEUmErroComOTextoDoBanco)
{
    const std::vector<CasoConexao> casos = {
        {"inexistente", [](const QString& p) { return p + QStringLiteral("/nao-existe.fdb"); }},
        {"pasta", [](const QString& p) { return p; }},
        {"nao-e-banco",
         [](const QString& p) {
             // The file object closes when the lambda returns, so the 40000 bytes are on disk
             // before the module tries to open them.
             QFile f(p + QStringLiteral("/texto.fdb"));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(40000, 'x'));
             return f.fileName();
         }},
    };
    for (const auto& caso : casos) {
        QTemporaryDir pasta;
        DonoDoModulo dono;
        try {
            // The constructor itself connects, so reaching the next line means a bad path was
            // accepted. The error must carry both a text and the codes behind it.
            TmodDatabase modulo(dono, caso.preparar(pasta.path()), QStringLiteral("sysdba"));
            ADD_FAILURE() << caso.nome << ": conectou";
        } catch (const Erro& e) {
            EXPECT_FALSE(e.mensagem().isEmpty()) << caso.nome;
            EXPECT_FALSE(e.codigos().empty()) << caso.nome;
        }
    }
}

}  // namespace
// The engine's major version, as it reports it ("4.0.5" → 4).
int versaoDoMotor(TmodDatabase& modulo)
{
    // Only the part before the first dot is converted; text that is not a number gives 0, which
    // callers treat as older than 4.
    return modulo.db.versaoDoServidor().section(u'.', 0, 0).toInt();
}

// Firebird 4's new types reach the tool in the form Firebird 3 has for them
// (the attachment asks for it): a time zone's time in the session's zone, an
// INT128 or a wide NUMERIC as a BIGINT one, a DECFLOAT as a DOUBLE.
TEST(TiposDoFirebird4, LidosNaFormaDoFirebird3)
{
    ModuloDeTeste m;
    if (versaoDoMotor(*m.modulo) < 4)
        GTEST_SKIP() << "motor " << m.modulo->db.versaoDoServidor().toStdString() << ": sem os tipos do Firebird 4";
    // The values are chosen to survive the narrower forms: 12345678901234567 fits a BIGINT, and
    // 1.5 and 2.25 are exact in binary. The timestamps are cast and read in the same session zone,
    // so the clock time is the same on any machine.
    auto sql = CriarSQL(*m.modulo,
        QStringLiteral("select cast(timestamp '2026-12-14 10:20:30' as timestamp with time zone) as TS,"
                       " cast(time '18:30:00' as time with time zone) as HORA,"
                       " cast(12345678901234567 as int128) as I128,"
                       " cast(123.45 as numeric(38,2)) as LARGO,"
                       " cast(1.5 as decfloat(16)) as D16, cast(2.25 as decfloat(34)) as D34,"
                       " current_timestamp as AGORA from RDB$DATABASE"),
        nullptr);
    sql->ExecQuery();
    ASSERT_FALSE(sql->Eof());
    EXPECT_EQ(sql->FieldByName(QStringLiteral("TS")).asDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("HORA")).asDateTime().time(), QTime(18, 30));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("I128")).asString(), QStringLiteral("12345678901234567"));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("LARGO")).asString(), QStringLiteral("123.45"));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("D16")).asString(), QStringLiteral("1.5"));
    EXPECT_EQ(sql->FieldByName(QStringLiteral("D34")).asString(), QStringLiteral("2.25"));
    // The current time differs on each run, so only its validity can be checked.
    EXPECT_TRUE(sql->FieldByName(QStringLiteral("AGORA")).asDateTime().isValid());
    sql->Liberar();
}

// The shape names Firebird 4's column types as a declaration writes them,
// and leaves out every object of the engine's own, Firebird 4's keys on its
// new system tables among them.
TEST(TiposDoFirebird4, AFormaOsDescreveENaoTemObjetosDoMotor)
{
    ModuloDeTeste m;
    const bool firebird4 = versaoDoMotor(*m.modulo) >= 4;
    // The first connection serves only to learn the version. It is closed while the changes below
    // are made, and a new one then reads the finished database.
    m.modulo.reset();
    if (firebird4)
        m.banco.executar(QStringLiteral("create table TIPOS_NOVOS (A int128, B decfloat(16), C decfloat(34),"
                                        " D time with time zone, E timestamp with time zone, F numeric(38,4))"));
    // A grant on a system table is a user's act on an engine object, so it tempts the reader to
    // list it. The search below looks anywhere in each key, which would catch it.
    m.banco.executar(QStringLiteral("grant select on RDB$DATABASE to user CLIENTAPP"));
    m.modulo = std::make_unique<TmodDatabase>(m.dono, m.banco.caminho(), QStringLiteral("sysdba"));
    const Forma f = lerForma(*m.modulo, {});
    for (auto it = f.objetos.cbegin(); it != f.objetos.cend(); ++it)
        for (const char* doMotor : {"RDB$", "MON$", "SEC$"})
            EXPECT_FALSE(it.key().contains(QLatin1StringView(doMotor))) << it.key().toStdString();
    // Before Firebird 4 the table TIPOS_NOVOS was not created, so just the check on engine objects
    // applies.
    if (!firebird4)
        return;
    const std::vector<std::pair<const char*, const char*>> tipos = {
        {"A", "INT128"},
        {"B", "DECFLOAT(16)"},
        {"C", "DECFLOAT(34)"},
        {"D", "TIME WITH TIME ZONE"},
        {"E", "TIMESTAMP WITH TIME ZONE"},
        {"F", "NUMERIC(38,4)"},
    };
    // Each column is looked up under a key such as "coluna|TIPOS_NOVOS|F", whose value is the type
    // text, here NUMERIC(38,4). A missing key yields an empty text and fails the comparison.
    for (const auto& [coluna, tipo] : tipos)
        EXPECT_EQ(
            f.objetos.value(QStringLiteral("coluna|TIPOS_NOVOS|") + QLatin1StringView(coluna)), QLatin1StringView(tipo))
            << coluna;
}

