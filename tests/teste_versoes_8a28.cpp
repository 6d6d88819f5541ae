// Versions 8 to 28 on copies of the sample database and the real engine: the
// log of whole runs, the schema and the rows they leave, the Firebird 3 forms
// on tables that hold rows, what each failure leaves committed and where the
// next run stops, missing update script files, and the cascades of the new
// keys.

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "apoio/Apoio.h"
#include "apoio/Falhas.h"
#include "apoio/Versoes.h"

namespace {

// Closing line of a run that got to the last version. The tests that predict a whole log append it
// after the lines of the last step, so it appears exactly once and in last place.
const QString fimDaExecucao = QStringLiteral("--- Versão atualizada! ---");
const QString prefixoDeErro = QStringLiteral("  Erro: ");

// ---------------------------------------------------------------------------
// Reading a database's schema in the words of the steps' own texts.

// Type, character set, collation where it is not the set's own, NOT NULL and
// default of one column, as "VARCHAR(128) ISO8859_1 COLLATE PT_BR NOT NULL"
// once its runs of blanks are made one (the server pads the CHAR pieces).
const char* const consultaDeColunas =
    "select trim(rf.RDB$FIELD_NAME), trim(case f.RDB$FIELD_TYPE when 7 then 'SMALLINT' when 8 then 'INTEGER'"
    " when 10 then 'FLOAT' when 12 then 'DATE' when 13 then 'TIME' when 27 then 'DOUBLE PRECISION'"
    " when 35 then 'TIMESTAMP' when 14 then 'CHAR(' || f.RDB$CHARACTER_LENGTH || ')'"
    " when 37 then 'VARCHAR(' || f.RDB$CHARACTER_LENGTH || ')' else 'TIPO ' || f.RDB$FIELD_TYPE end)"
    " || coalesce(' ' || trim(cs.RDB$CHARACTER_SET_NAME), '')"
    " || iif(co.RDB$COLLATION_NAME is null or co.RDB$COLLATION_NAME = cs.RDB$CHARACTER_SET_NAME, '',"
    "        ' COLLATE ' || trim(co.RDB$COLLATION_NAME))"
    " || iif(coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1, ' NOT NULL', '')"
    " || coalesce(' ' || trim(cast(rf.RDB$DEFAULT_SOURCE as varchar(200))), '')"
    " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
    " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
    " left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
    "  and co.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID)"
    " where rf.RDB$RELATION_NAME = '%1'";

// Every column of a table in its order, "NOME tipo...".
QStringList colunasDe(const BancoDeTeste& banco, const QString& t)
{
    // Rows come back as one text with a bar between the fields, so the part before the first bar
    // is the name and the rest is the type. "DIAS|INTEGER NOT NULL DEFAULT 255" becomes "DIAS
    // INTEGER NOT NULL DEFAULT 255", with simplified() closing the gaps left by the CHAR padding.
    // The order by RDB$FIELD_POSITION makes a comparison with the result fail on a column in the
    // wrong place as well as on a wrong type.
    QStringList colunas;
    for (const QString& l : banco.consultar(QString::fromLatin1(consultaDeColunas).arg(t)
                                            + QStringLiteral(" order by rf.RDB$FIELD_POSITION")))
        colunas << (l.section(u'|', 0, 0) + u' ' + l.section(u'|', 1)).simplified();
    return colunas;
}

// Type text of a single column, without its name, in the same wording as colunasDe. The shared
// query stops inside its where clause, which is what lets this function append one more condition
// and colunasDe an ordering. Both pieces may use %1 because each is filled by its own arg() before
// the two are joined.
QString colunaDe(const BancoDeTeste& banco, const QString& t, const QString& c)
{
    return banco.valor(QString::fromLatin1(consultaDeColunas).arg(t) + QStringLiteral(" and rf.RDB$FIELD_NAME = '%1'").arg(c))
        .section(u'|', 1)
        .simplified();
}

// Primary, unique and foreign keys of a table, sorted, as
// "FOREIGN KEY FK_X (COL) -> ALVO CASCADE/SET NULL"; "*" names a key the
// server named.
QStringList restricoesDe(const BancoDeTeste& banco, const QString& t)
{
    // One row per column of each key: constraint name, type, column, and for a foreign key the
    // target table with its update and delete rules. The target is reached through the unique
    // constraint that the reference points at, and coalesce gives an empty text for primary and
    // unique keys, which have no such reference. Ordering by segment position keeps the columns of
    // a composite key in their declared order when they are joined below.
    const QStringList linhas = banco.consultar(QStringLiteral(
        "select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$CONSTRAINT_TYPE), trim(s.RDB$FIELD_NAME),"
        " coalesce((select trim(uq.RDB$RELATION_NAME) || ' ' || trim(rr.RDB$UPDATE_RULE) || '/' || trim(rr.RDB$DELETE_RULE)"
        "   from RDB$REF_CONSTRAINTS rr join RDB$RELATION_CONSTRAINTS uq on uq.RDB$CONSTRAINT_NAME = rr.RDB$CONST_NAME_UQ"
        "   where rr.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME), '')"
        " from RDB$RELATION_CONSTRAINTS rc join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
        " where rc.RDB$RELATION_NAME = '%1' and rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"
        " order by rc.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION").arg(t));
    // Two maps under the same key gather the rows of one constraint: its columns, in the order
    // read, and the text that follows them.
    std::map<QString, QStringList> colunas;
    std::map<QString, QString> resto;
    for (const QString& l : linhas) {
        const QStringList c = l.split(u'|');
        // The server numbers the constraints it names itself, as INTEG_ and a number that depends
        // on what was created before. Replacing such a name with "*" keeps the expected texts
        // independent of that history.
        const QString nome = c[0].startsWith(QStringLiteral("INTEG_")) ? QStringLiteral("*") : c[0];
        // The real name goes after "#" so that two keys named by the server, of the same type and
        // on the same table, stay two entries. Without it both would be "FOREIGN KEY *" and their
        // columns would run together as if they were one composite key. The part from "#" on is
        // cut off again when the result is built.
        const QString chave = c[1] + u' ' + nome + u'#' + c[0];
        colunas[chave] << c[2];
        resto[chave] = c[3].isEmpty() ? QString() : QStringLiteral(" -> ") + c[3];
    }
    QStringList r;
    for (const auto& [chave, cols] : colunas)
        r << chave.section(u'#', 0, 0) + QStringLiteral(" (") + cols.join(u',') + u')' + resto[chave];
    // The map was ordered with the real names still in its keys, so keys shown as "*" stand in the
    // order of the server's numbers. Sorting the finished texts removes that dependence and gives
    // the order in which the expected lists must be written.
    r.sort();
    return r;
}

// The privileges of a user on an object, sorted letters ("DIRSU" for all).
QString direitosDe(const BancoDeTeste& banco, const QString& usuario, const QString& objeto)
{
    // Each privilege is a row with one letter, and the same letter can be there more than once,
    // for instance from two grantors, hence the distinct. RDB$RELATION_NAME also holds the names
    // of procedures, so the same query serves for tables and for the X of EXECUTE.
    QStringList p = banco.consultar(QStringLiteral("select distinct trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES"
                                                   " where RDB$USER = '%1' and RDB$RELATION_NAME = '%2'").arg(usuario, objeto));
    // Sorting makes the joined text independent of the order of the grants: S, I, U, D and R
    // always give "DIRSU". A user with no privilege on the object gives an empty text.
    p.sort();
    return p.join(QString());
}

// Number of rows of each user table, by table name. System tables are left out by their flag and
// views by their RDB$VIEW_BLR, since the rows of a view belong to other tables and would be
// counted twice. The names are read from the catalogue at each call, so a count taken after a run
// also covers the tables that the run created.
QMap<QString, int> contarLinhas(const BancoDeTeste& banco)
{
    QMap<QString, int> n;
    for (const QString& t : banco.consultar(QStringLiteral(
             "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null")))
        n[t] = banco.valor(QStringLiteral("select count(*) from \"%1\"").arg(t)).toInt();
    return n;
}

// ===========================================================================
// The whole run from the sample at version 0, once for the tests that read
// what it left.

class ExecucaoInteira : public testing::Test {
protected:
    // Prepares the one database that every test of this fixture reads. The count has to come
    // between opening the copy and running the update, since the run deletes and seeds rows. The
    // tests only query what is left, so they can run in any order or alone; a test that changes
    // the database would disturb the others and belongs on a copy of its own.
    static void SetUpTestSuite()
    {
        banco_ = new BancoDeTeste;
        antes_ = new QMap<QString, int>(contarLinhas(*banco_));
        resultado_ = new ResultadoDaExecucao(executarAtualizacao(banco_->caminho()));
    }
    static void TearDownTestSuite()
    {
        delete resultado_;
        delete antes_;
        delete banco_;
    }
    // Static because SetUpTestSuite runs before any fixture object exists, and pointers because
    // the database must be created there and released in TearDownTestSuite, not at program start
    // and exit.
    static BancoDeTeste* banco_;
    static QMap<QString, int>* antes_;
    static ResultadoDaExecucao* resultado_;
};
BancoDeTeste* ExecucaoInteira::banco_ = nullptr;
QMap<QString, int>* ExecucaoInteira::antes_ = nullptr;
ResultadoDaExecucao* ExecucaoInteira::resultado_ = nullptr;

TEST_F(ExecucaoInteira, DaVersaoZeroA28ComAsLinhasExatas)
{
    // The error text goes along with each check, as the log alone does not say why a run stopped.
    // These are EXPECTs so that a failed run still shows its lines and the version it reached.
    EXPECT_EQ(resultado_->fim, Atualizador::Fim::atualizado) << resultado_->erro.toStdString();
    EXPECT_TRUE(resultado_->erro.isEmpty()) << resultado_->erro.toStdString();
    const QStringList& esperado = logEsperado();
    EXPECT_EQ(resultado_->linhas, esperado);
    // Point at the first differing line, which a list comparison buries.
    for (qsizetype i = 0; i < std::min(resultado_->linhas.size(), esperado.size()); ++i)
        if (resultado_->linhas[i] != esperado[i]) {
            ADD_FAILURE() << "linha " << i + 1 << ": \"" << resultado_->linhas[i].toStdString() << "\" em vez de \""
                          << esperado[i].toStdString() << "\"";
            // One missing or extra line shifts all that follow, so only the first difference says
            // anything. When one list is just the beginning of the other, this loop finds nothing
            // and the comparison of the lists above is what fails.
            break;
        }
    EXPECT_EQ(banco_->versao(), QStringLiteral("28"));
}

// Compares table by table the counts taken before and after the run. The loop goes over the tables
// of the sample, so tables created by the steps are not looked at here, save for
// PERIODOS_SEGMENTOS at the end.
TEST_F(ExecucaoInteira, SoOsRateiosSePerdemDasLinhasDaAmostra)
{
    const QMap<QString, int> depois = contarLinhas(*banco_);
    // The six tables that version 8 empties when it makes GRUPO_ID mandatory in RATEIOS. They are
    // the only ones allowed to lose rows between version 0 and version 28.
    const QStringList apagadas = {QStringLiteral("RATEIOS"), QStringLiteral("RATEIO_PARTICIPANTES"),
                                  QStringLiteral("RATEIO_ITENS"), QStringLiteral("RATEIO_EXECS"),
                                  QStringLiteral("RATEIO_EXECITENS"), QStringLiteral("RATEIO_RESULTADOS")};
    // Version 4 seeds a demand variable with two periods.
    const QMap<QString, int> semeadas = {{QStringLiteral("VARIAVEIS"), 1}, {QStringLiteral("PERIODOS"), 2}};
    // With an empty map the loop would run zero times and the test would pass without having
    // compared anything.
    ASSERT_FALSE(antes_->isEmpty());
    for (auto it = antes_->cbegin(); it != antes_->cend(); ++it) {
        // Indexing a constant QMap with a missing key gives 0. A table of the list above that had
        // been dropped would then pass as an emptied one, so its presence has to be settled first.
        ASSERT_TRUE(depois.contains(it.key())) << it.key().toStdString() << " sumiu";
        if (apagadas.contains(it.key())) {
            // Zero rows afterwards proves a deletion only if there were rows before, so the sample
            // must keep some in each of these tables.
            EXPECT_GT(it.value(), 0) << it.key().toStdString() << ": a amostra devia ter linhas";
            EXPECT_EQ(depois[it.key()], 0) << it.key().toStdString();
        } else {
            // value() gives 0 for tables that no step seeds, so their counts must be unchanged.
            // For PERIODOS the two seeded rows are added: the eight periods that the version 8
            // test finds at version 7 are six of the sample plus these two.
            EXPECT_EQ(depois[it.key()], it.value() + semeadas.value(it.key())) << it.key().toStdString();
        }
    }
    // Version 8 writes one segment per period, the seeded ones included, and no later step adds or
    // removes either.
    EXPECT_EQ(depois[QStringLiteral("PERIODOS_SEGMENTOS")], depois[QStringLiteral("PERIODOS")]);
}

// The tables the versions 8 to 28 create, column by column in their order.
struct TabelaNova {
    const char* nome;
    QStringList colunas;
    // In the sorted order that restricoesDe returns, so the foreign keys come before the primary
    // key. An empty list is a statement too: the table must have no primary, unique or foreign
    // key.
    QStringList restricoes;
};

TEST_F(ExecucaoInteira, TabelasNovasComSuasColunasEChaves)
{
    // The tables as they stand at version 28, not as their first step creates them. VALIDADE joins
    // ONLINE_EQUIPS in version 12, and versions 21 and 22 add VAR_ID and LOCAL_ID at the end of
    // three tables and drop their primary keys, which is why TOTALIZADORES,
    // TOTALIZADORES_ANTERIORES and PARAMSEXPORTACAO list foreign keys only. A later step that
    // changes one of these tables must change its entry here.
    const std::vector<TabelaNova> tabelas = {
        {"PERIODOS_SEGMENTOS",
         {"SEGMENTO_ID INTEGER NOT NULL", "PERIODO_ID INTEGER NOT NULL", "STARTTIME TIME NOT NULL",
          "ENDTIME TIME NOT NULL", "DIAS INTEGER NOT NULL DEFAULT 255"},
         {"FOREIGN KEY * (PERIODO_ID) -> PERIODOS CASCADE/CASCADE", "PRIMARY KEY PK_SEGMENTO_ID (SEGMENTO_ID)"}},
        {"STATUS_EQUIPS",
         {"EQUIP_ID INTEGER", "STATUS SMALLINT", "TEXTO VARCHAR(100) ISO8859_1"},
         {"FOREIGN KEY * (EQUIP_ID) -> EQUIPAMENTOS CASCADE/CASCADE"}},
        {"ONLINE_EQUIPS",
         {"EQUIP_ID INTEGER NOT NULL", "GUID VARCHAR(38) ISO8859_1 NOT NULL", "VALIDADE TIMESTAMP NOT NULL"},
         {}},
        {"ONLINE_VALUES",
         {"EQUIP_ID INTEGER NOT NULL", "VAR VARCHAR(128) ISO8859_1 COLLATE PT_BR NOT NULL",
          "VALOR VARCHAR(128) ISO8859_1 COLLATE PT_BR NOT NULL"},
         {}},
        {"LOG_USUARIOS",
         {"USER_ID INTEGER NOT NULL", "DATA TIMESTAMP NOT NULL", "TEXTO VARCHAR(128) ISO8859_1"},
         {"FOREIGN KEY * (USER_ID) -> USUARIOS CASCADE/RESTRICT"}},
        {"STATUS_COMM", {"ID INTEGER", "MENSAGEM VARCHAR(256) ISO8859_1"}, {}},
        {"TOTALIZADORES",
         {"EQUIP_ID INTEGER NOT NULL", "STATUS INTEGER", "DATA TIMESTAMP", "VALOR INTEGER", "OBS VARCHAR(256) ISO8859_1",
          "VAR_ID INTEGER NOT NULL", "LOCAL_ID INTEGER"},
         {"FOREIGN KEY FK_TOTALIZADORES_0 (EQUIP_ID) -> EQUIPAMENTOS CASCADE/CASCADE",
          "FOREIGN KEY FK_TOTALIZADORES_1 (VAR_ID) -> VARIAVEIS CASCADE/CASCADE"}},
        {"TOTALIZADORES_ANTERIORES",
         {"EQUIP_ID INTEGER NOT NULL", "STATUS INTEGER", "DATA TIMESTAMP", "VALOR INTEGER", "VAR_ID INTEGER NOT NULL",
          "LOCAL_ID INTEGER"},
         {"FOREIGN KEY FK_TOTALIZADORESANTERIORES_0 (EQUIP_ID) -> EQUIPAMENTOS CASCADE/CASCADE",
          "FOREIGN KEY FK_TOTALIZADORESANTERIORES_1 (VAR_ID) -> VARIAVEIS CASCADE/CASCADE"}},
        {"PARAMSEXPORTACAO",
         {"EQUIP_ID INTEGER NOT NULL", "LUC VARCHAR(32) ISO8859_1", "SUBESTACAO VARCHAR(32) ISO8859_1",
          "MEDIDOR VARCHAR(32) ISO8859_1", "VAR_ID INTEGER NOT NULL", "LOCAL_ID INTEGER"},
         {"FOREIGN KEY FK_PARAMSEXPORTACAO_0 (EQUIP_ID) -> EQUIPAMENTOS CASCADE/CASCADE"}},
        {"WATTICS_CONFIGS", {"PARAM VARCHAR(32) ISO8859_1 NOT NULL", "VAL VARCHAR(256) UTF8"}, {}},
        {"WATTICS_ITEMS", {"CANAL_ID INTEGER NOT NULL", "METER_ID VARCHAR(256) ISO8859_1", "LAST_SENT TIMESTAMP"}, {}},
        {"DEXMA_CANAIS",
         {"CANAL_ID INTEGER NOT NULL", "DEXMA_TYPE VARCHAR(32) ISO8859_1", "LAST_SENT VARCHAR(32) ISO8859_1",
          "LOCAL_ID INTEGER NOT NULL"},
         {}},
        {"DEXMA_CONFIGS", {"PARAM VARCHAR(128) ISO8859_1 NOT NULL", "VAL VARCHAR(128) ISO8859_1 NOT NULL"}, {}},
        {"DEXMA_LOCAIS",
         {"LOCAL_ID INTEGER NOT NULL", "DEXMA_ID VARCHAR(128) ISO8859_1"},
         {"PRIMARY KEY PK_DEXMA_LOCAIS_0 (LOCAL_ID)"}},
        {"ORANGE_CONFIGS", {"PARAMETRO VARCHAR(32) ISO8859_1 NOT NULL", "VALOR VARCHAR(255) ISO8859_1"}, {}},
        {"ORANGE_ITEMS", {"ID_CANAL INTEGER", "NOME_ORANGE VARCHAR(255) ISO8859_1", "ULTIMO_ENVIO TIMESTAMP"}, {}},
        {"CLIENTES_WEB",
         {"ID_CLIENTE INTEGER", "LOGIN VARCHAR(32) ISO8859_1", "SENHA VARCHAR(32) ISO8859_1", "IDIOMA VARCHAR(32) ISO8859_1"},
         {}},
    };
    for (const TabelaNova& t : tabelas) {
        const QString nome = QString::fromLatin1(t.nome);
        // Whole lists are compared, so a column or key too many fails as surely as a missing one.
        EXPECT_EQ(colunasDe(*banco_, nome), t.colunas) << t.nome;
        EXPECT_EQ(restricoesDe(*banco_, nome), t.restricoes) << t.nome;
    }
}

TEST_F(ExecucaoInteira, ColunasAlteradasNasTabelasQueJaExistiam)
{
    // Columns that the steps add to tables of the sample, or whose nullability they change, as
    // "TABELA.COLUNA" and the type text of colunaDe. The two RATEIO_PARTICIPANTES columns are here
    // because version 16 makes them optional: the lack of NOT NULL is what is being checked.
    const std::vector<std::pair<const char*, const char*>> colunas = {
        {"RATEIOS.GRUPO_ID", "INTEGER NOT NULL"},
        {"RATEIOS.CONSUMO_MIN_PARAM", "SMALLINT"},
        {"USUARIOS.ATIVO", "SMALLINT NOT NULL"},
        {"TAGS.TIPO", "INTEGER NOT NULL"},
        {"TAGS.PARENT_ID", "INTEGER NOT NULL"},
        {"LOCAIS.PARAM6", "FLOAT"},
        {"LOCAIS.PARAM7", "FLOAT"},
        {"LOCAIS.PARAM8", "FLOAT"},
        {"LOCAIS.PARAM9", "FLOAT"},
        {"LOCAIS.PARAM10", "FLOAT"},
        {"RATEIO_PARTICIPANTES.RATEIO_ID", "INTEGER"},
        {"RATEIO_PARTICIPANTES.LOCAL_ID", "INTEGER"},
        {"CLIENTES.GOSOFT_BLOCO", "CHAR(4) ISO8859_1"},
        {"CLIENTES.GOSOFT_UNIDADE", "CHAR(6) ISO8859_1"},
        {"LOCAIS.GOSOFT_BLOCO", "CHAR(4) ISO8859_1"},
        {"LOCAIS.GOSOFT_UNIDADE", "CHAR(6) ISO8859_1"},
    };
    for (const auto& [nome, tipo] : colunas) {
        const QString n = QString::fromLatin1(nome);
        EXPECT_EQ(colunaDe(*banco_, n.section(u'.', 0, 0), n.section(u'.', 1)), QString::fromLatin1(tipo)) << nome;
    }
    // Version 8 moves these three to PERIODOS_SEGMENTOS and then drops them from PERIODOS.
    for (const char* c : {"STARTTIME", "ENDTIME", "DIAS"})
        EXPECT_FALSE(vale(*banco_, coluna(QStringLiteral("PERIODOS"), QString::fromLatin1(c)))) << c;

    // FK_CANAIS_0 and FK_CANAIS_3 are both keys on LOCAL_ID towards LOCAIS, and the first takes
    // the place of the second. The expected text includes the rules, so a key recreated without
    // SET NULL on delete would not match. The other keys of CANAIS are not judged here, hence
    // contains() and not a comparison of the lists.
    const QStringList canais = restricoesDe(*banco_, QStringLiteral("CANAIS"));
    EXPECT_TRUE(canais.contains(QStringLiteral("FOREIGN KEY FK_CANAIS_0 (LOCAL_ID) -> LOCAIS CASCADE/SET NULL"))) << texto(canais);
    // The old key has to be gone, not merely joined by the new one: it cascades updates only, so
    // while it stood it would still refuse to delete a local that has channels.
    EXPECT_FALSE(vale(*banco_, restricao(QStringLiteral("CANAIS"), QStringLiteral("FK_CANAIS_3"))));
}

TEST_F(ExecucaoInteira, IndiceGatilhoGeradoresEProcedimentos)
{
    // The expected text reads as table, descending (1), not unique (0) and the indexed column. The
    // coalesce calls matter because joining a null to a text makes the whole text null, and the
    // flags may be null in the catalogue.
    EXPECT_EQ(banco_->valor(QStringLiteral(
                  "select trim(i.RDB$RELATION_NAME) || '|' || coalesce(i.RDB$INDEX_TYPE, 0) || '|' || coalesce(i.RDB$UNIQUE_FLAG, 0)"
                  " || '|' || trim(s.RDB$FIELD_NAME) from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME"
                  " where i.RDB$INDEX_NAME = 'IDX_ALARMES_DATA_DESC'")),
              QStringLiteral("ALARMES|1|0|DATA"));
    // Before insert (type 1), position 0, active.
    EXPECT_EQ(banco_->valor(QStringLiteral(
                  "select trim(RDB$RELATION_NAME) || '|' || RDB$TRIGGER_TYPE || '|' || RDB$TRIGGER_SEQUENCE || '|'"
                  " || coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TRIG_PERIODOS_SEGMENTOS_1'")),
              QStringLiteral("PERIODOS_SEGMENTOS|1|0|0"));
    // Generators and procedures are checked by name only. What some of the procedures contain is
    // looked at in the failure cases further down, with procedimentoCom.
    for (const char* g : {"GEN_SEGMENTOID", "GEN_TOTALIZADOR", "GEN_TOTALIZADOR_VARID"})
        EXPECT_TRUE(vale(*banco_, gerador(QString::fromLatin1(g)))) << g;
    for (const char* p : {"RATEIO_DEMANDA", "RATEIO_TARIFA_DEMANDA", "RATEIO", "GRUPO_FP_DIA", "GRUPO_FP_MES",
                          "GRUPO_FP_ANO", "DISTRIBUICAO_TAG", "RATEIO_PARAMETRO", "READ_PARAMETER", "RATEIO_CONSUMO",
                          "RATEIO_TARIFA"})
        EXPECT_TRUE(vale(*banco_, procedimento(QString::fromLatin1(p)))) << p;
}

TEST_F(ExecucaoInteira, DireitosDasVersoes8A28)
{
    // Delete, insert, references, select and update, in the sorted order that direitosDe gives.
    const QString todos = QStringLiteral("DIRSU");
    const QString executar = QStringLiteral("X");
    struct Direito {
        const char* usuario;
        const char* objeto;
        // An empty text means that the user must have no privilege at all on the object.
        // direitosDe returns an empty text in that case, and a null QString compares equal to it.
        QString esperado;
    };
    std::vector<Direito> direitos = {
        {"CONFIGAPP", "RATEIO_DEMANDA", executar},
        {"CONFIGAPP", "RATEIO_TARIFA_DEMANDA", executar},
        {"CONFIGAPP", "DISTRIBUICAO_TAG", executar},
        {"CONFIGAPP", "READ_PARAMETER", executar},
        // Version 24 opens the settings to the service, which version 2 left out.
        {"COMMSVC", "CONFIGS", todos},
    };
    // Each of the 17 tables created by these versions gives three entries: all rights for
    // CONFIGAPP and for COMMSVC, and none for CLIENTAPP. With the five entries above and the eight
    // added by the next loop, 64 pairs of user and object are checked.
    for (const char* t : {"PERIODOS_SEGMENTOS", "STATUS_EQUIPS", "ONLINE_EQUIPS", "ONLINE_VALUES", "LOG_USUARIOS",
                          "STATUS_COMM", "TOTALIZADORES", "TOTALIZADORES_ANTERIORES", "PARAMSEXPORTACAO",
                          "WATTICS_CONFIGS", "WATTICS_ITEMS", "DEXMA_CANAIS", "DEXMA_CONFIGS", "DEXMA_LOCAIS",
                          "ORANGE_CONFIGS", "ORANGE_ITEMS", "CLIENTES_WEB"}) {
        direitos.push_back({"CONFIGAPP", t, todos});
        direitos.push_back({"COMMSVC", t, todos});
        direitos.push_back({"CLIENTAPP", t, QString()});
    }
    // The four procedures may be executed by CONFIGAPP alone, as listed above, so the other two
    // users must come out empty.
    for (const char* p : {"RATEIO_DEMANDA", "RATEIO_TARIFA_DEMANDA", "DISTRIBUICAO_TAG", "READ_PARAMETER"}) {
        direitos.push_back({"COMMSVC", p, QString()});
        direitos.push_back({"CLIENTAPP", p, QString()});
    }
    for (const Direito& d : direitos)
        EXPECT_EQ(direitosDe(*banco_, QString::fromLatin1(d.usuario), QString::fromLatin1(d.objeto)), d.esperado)
            << d.usuario << " em " << d.objeto;
}

// ===========================================================================
// Runs that start at a stored version reach 28 with the lines of the steps
// after it.

TEST(InicioEmOutraVersao, ChegaA28ComAsLinhasDosPassosQueFaltam)
{
    // From 7 there are 21 steps to go, from 27 just one. Each start uses a database of its own,
    // since a run takes it to 28.
    for (int versao : {7, 12, 19, 20, 27}) {
        const auto banco = bancoNaVersao(versao);
        // Confirms the starting point, because the expected lines below are computed from it and a
        // wrong start would look like a fault in the log.
        ASSERT_EQ(banco->versao(), QString::number(versao));
        const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
        // The opening lines depend on the version found, then come the lines of the missing steps
        // in order and the closing line. Starting at 19, for example, the steps are 20 to 28 and
        // no line of step 19 may show up again.
        EXPECT_EQ(r.linhas, abertura(versao) + linhasDosPassos(versao + 1, 28) + QStringList{fimDaExecucao})
            << versao << ":\n" << texto(r.linhas) << "\n" << r.erro.toStdString();
        EXPECT_EQ(r.fim, Atualizador::Fim::atualizado) << versao;
        EXPECT_EQ(banco->versao(), QStringLiteral("28")) << versao;
    }
}

// ===========================================================================
// Every row present at version 7 is at 28, the apportionments excepted, with
// the columns that the steps add or drop and the periods as segments.

// Takes out of every row of `tabela` the field `campo`, which must read
// `valor`; fails where a row lacks it or holds something else.
void retirarCampo(QStringList& linhas, const QString& tabela, const QString& campo, const QString& valor)
{
    for (QString& l : linhas) {
        // The bar after the name is part of the match, so "PERIODOS" does not also take the rows
        // of PERIODOS_SEGMENTOS.
        if (!l.startsWith(tabela + u'|'))
            continue;
        QStringList campos = l.split(u'|');
        // The whole field has to match, name and value, so "VALOR=7" is not found in a row that
        // holds "VALOR=70".
        const qsizetype i = campos.indexOf(campo + u'=' + valor);
        if (i < 0) {
            ADD_FAILURE() << "sem " << campo.toStdString() << "=" << valor.toStdString() << " em " << l.toStdString();
            // The row keeps its field and the loop goes on, so one call reports all the rows that
            // are wrong. A table without rows reports nothing.
            continue;
        }
        campos.removeAt(i);
        l = campos.join(u'|');
    }
}

// Takes out every field `campo` of the rows of `tabela`, whatever it holds.
void descartarCampo(QStringList& linhas, const QString& tabela, const QString& campo)
{
    for (QString& l : linhas) {
        if (!l.startsWith(tabela + u'|'))
            continue;
        QStringList campos = l.split(u'|');
        // The equals sign ends the name, so a field whose name merely begins with `campo` stays. A
        // row without the field passes unchanged and without a failure, unlike in retirarCampo.
        campos.removeIf([&](const QString& c) { return c.startsWith(campo + u'='); });
        l = campos.join(u'|');
    }
}

// Takes every row of a table out of the list and returns how many there were, so that a caller can
// strip the table and check its number of rows in one go.
qsizetype retirarTabela(QStringList& linhas, const QString& tabela)
{
    return linhas.removeIf([&](const QString& l) { return l.startsWith(tabela + u'|'); });
}

// Both lists of rows are brought to a common form: what the steps drop is taken out of `antes`,
// what they add is taken out of `depois` and its value checked on the way. What remains must be
// identical, so any change of data that is not accounted for here shows up in the last comparison.
// A new step that adds a column or seeds rows needs its own removal here.
TEST(Linhas, Da7A28NadaSePerdeAlemDosRateios)
{
    const auto banco = bancoNaVersao(7);
    // Has to be read before the run, as the same database file is then updated in place.
    QStringList antes = descreverLinhas(*banco);
    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << r.erro.toStdString();
    QStringList depois = descreverLinhas(*banco);

    for (const char* t : {"RATEIOS", "RATEIO_PARTICIPANTES", "RATEIO_ITENS", "RATEIO_EXECS", "RATEIO_EXECITENS",
                          "RATEIO_RESULTADOS"}) {
        // The sample must have rows in each of these tables, or the zero expected after the run
        // would prove nothing.
        EXPECT_GT(retirarTabela(antes, QString::fromLatin1(t)), 0) << t << ": a amostra devia ter linhas";
        EXPECT_EQ(retirarTabela(depois, QString::fromLatin1(t)), 0) << t;
    }
    const qsizetype periodos = std::count_if(antes.cbegin(), antes.cend(),
                                             [](const QString& l) { return l.startsWith(QStringLiteral("PERIODOS|")); });
    // The removal returns the number of segments, which must be that of the periods counted before
    // the run. Their times and days are checked in the version 8 test, so here the rows can simply
    // go.
    EXPECT_EQ(retirarTabela(depois, QStringLiteral("PERIODOS_SEGMENTOS")), periodos);
    // These values have no counterpart in PERIODOS at version 28, so they are discarded whatever
    // they hold.
    for (const char* c : {"STARTTIME", "ENDTIME", "DIAS"})
        descartarCampo(antes, QStringLiteral("PERIODOS"), QString::fromLatin1(c));

    // The stored version is the one value that is meant to change in a row that stays. It is
    // removed from each side with its own number, which also checks that the run started at 7 and
    // ended at 28.
    retirarCampo(antes, QStringLiteral("INFO"), QStringLiteral("VALOR"), QStringLiteral("7"));
    retirarCampo(depois, QStringLiteral("INFO"), QStringLiteral("VALOR"), QStringLiteral("28"));
    // Every user present gets ATIVO 1 from version 13. TIPO and PARENT_ID of TAGS need no such
    // line, because the sample has no tags, as the version 14 case below shows with its count of
    // two after two inserts.
    retirarCampo(depois, QStringLiteral("USUARIOS"), QStringLiteral("ATIVO"), QStringLiteral("1"));
    const QString nulo = QStringLiteral("<null>");
    // Columns added without a value for the rows present, so they must read null in each of them:
    // five numbered parameters of LOCAIS here, the two GOSOFT fields of LOCAIS and CLIENTES after.
    for (int n = 6; n <= 10; ++n)
        retirarCampo(depois, QStringLiteral("LOCAIS"), QStringLiteral("PARAM%1").arg(n), nulo);
    for (const char* t : {"LOCAIS", "CLIENTES"}) {
        retirarCampo(depois, QString::fromLatin1(t), QStringLiteral("GOSOFT_BLOCO"), nulo);
        retirarCampo(depois, QString::fromLatin1(t), QStringLiteral("GOSOFT_UNIDADE"), nulo);
    }
    // Fifteen rows of CONFIGS come from the steps: a unit, with an empty value, for each of the
    // ten parameters, and a label for those from 6 to 10 only. For 6 the label row reads
    // PARAM6_NAME with the value "Param 6". removeOne takes a single copy, so a row inserted twice
    // would remain and fail the last comparison.
    for (int n = 1; n <= 10; ++n) {
        if (n >= 6) {
            const QString rotulo = QStringLiteral("CONFIGS|PARAM_NAME=PARAM%1_NAME|PARAM_VALUE=Param %1").arg(n);
            EXPECT_TRUE(depois.removeOne(rotulo)) << rotulo.toStdString();
        }
        const QString unidade = QStringLiteral("CONFIGS|PARAM_NAME=PARAM%1_UNIDADE|PARAM_VALUE=").arg(n);
        EXPECT_TRUE(depois.removeOne(unidade)) << unidade.toStdString();
    }
    // The order of the rows counts as well. On failure the differences are printed, not the two
    // full lists.
    EXPECT_TRUE(antes == depois) << diferencas(antes, depois).toStdString();
}

// ===========================================================================
// Version 8 turns each period into one segment, keyed 1..N in the order the
// select returns the periods.

struct CasoDeSegmentos {
    const char* nome;
    // Statements run at version 7, before the step, so they may still use STARTTIME, ENDTIME and
    // DIAS of PERIODOS. An empty list takes the sample as it is.
    QStringList preparar;
    // Per period key: "STARTTIME|ENDTIME|DIAS" of its segment.
    std::map<int, QString> segmento;
};

TEST(Versao8, CadaPeriodoViraUmSegmentoNaOrdemDaConsulta)
{
    // A null start or end must become midnight: period 40 goes from null and 06:30:00 to
    // "00:00:00|06:30:00|1". Hours that pass midnight, such as 21:00:00 to 18:00:00, stay in one
    // segment and are not split. The second case inserts its keys as 40, 10 and 30 so that an
    // order by key can be told from the order of the select, and the last one checks that a table
    // without periods does not stop the step.
    const std::vector<CasoDeSegmentos> casos = {
        {"amostra, com um período sem horas",
         {},
         {{1, "18:00:00|21:00:00|255"}, {2, "21:00:00|18:00:00|255"}, {3, "17:00:00|18:00:00|255"},
          {4, "08:00:00|18:00:00|255"}, {5, "00:00:00|00:00:00|255"}, {6, "00:00:00|06:00:00|255"},
          {7, "00:00:00|00:00:00|255"}, {8, "18:00:00|21:00:00|124"}}},
        {"períodos fora da ordem das chaves, um horário nulo de cada vez",
         {"delete from PERIODOS",
          "insert into PERIODOS (PERIODO_ID, VAR_ID, STARTTIME, ENDTIME, DIAS) values (40, 1, null, '06:30:00', 1)",
          "insert into PERIODOS (PERIODO_ID, VAR_ID, STARTTIME, ENDTIME, DIAS) values (10, 3, '07:30:15', null, 62)",
          "insert into PERIODOS (PERIODO_ID, VAR_ID, STARTTIME, ENDTIME, DIAS) values (30, 1, '23:59:59', '00:00:00', 127)"},
         {{40, "00:00:00|06:30:00|1"}, {10, "07:30:15|00:00:00|62"}, {30, "23:59:59|00:00:00|127"}}},
        {"PERIODOS vazia", {"delete from PERIODOS"}, {}},
    };
    for (const CasoDeSegmentos& caso : casos) {
        const auto banco = bancoNaVersao(7);
        if (!caso.preparar.isEmpty())
            banco->executar(caso.preparar);
        // The step's own select, unordered: the keys follow the order it returns.
        const QStringList ordem = banco->consultar(QStringLiteral("select PERIODO_ID from PERIODOS"));
        // Guards the lookups below: at() throws for a period that the case does not list, and a
        // period missing from the database would otherwise go unnoticed.
        ASSERT_EQ(ordem.size(), static_cast<qsizetype>(caso.segmento.size())) << caso.nome;

        const ResultadoDaExecucao r = aplicarPassosAte(*banco, 8);
        ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << caso.nome << ": " << texto(r.linhas) << r.erro.toStdString();
        // Only the lines of step 8 are expected, since aplicarPassosAte gives neither the opening
        // nor the closing line of a whole run.
        EXPECT_EQ(r.linhas, linhasDosPassos(8, 8)) << caso.nome;

        QStringList esperado;
        // Segment i + 1 belongs to the i-th period returned. If the select gives 40, 10, 30, the
        // expected rows are "1|40|00:00:00|06:30:00|1", "2|10|07:30:15|00:00:00|62" and
        // "3|30|23:59:59|00:00:00|127".
        for (qsizetype i = 0; i < ordem.size(); ++i)
            esperado << QStringLiteral("%1|%2|%3").arg(i + 1).arg(ordem[i], caso.segmento.at(ordem[i].toInt()));
        EXPECT_EQ(banco->consultar(QStringLiteral("select SEGMENTO_ID, PERIODO_ID, STARTTIME, ENDTIME, DIAS"
                                                  " from PERIODOS_SEGMENTOS order by SEGMENTO_ID")),
                  esperado)
            << caso.nome;
        // An increment of 0 reads the generator without moving it. It must stand at the number of
        // segments, as the next segment inserted takes the value after it; with no periods it is
        // still 0.
        EXPECT_EQ(banco->valor(QStringLiteral("select gen_id(GEN_SEGMENTOID, 0) from RDB$DATABASE")),
                  QString::number(ordem.size()))
            << caso.nome;
        // The conversion copies from the periods and drops columns, but no period itself may
        // disappear.
        EXPECT_EQ(banco->consultar(QStringLiteral("select PERIODO_ID from PERIODOS order by PERIODO_ID")).size(), ordem.size())
            << caso.nome;
        for (const char* c : {"STARTTIME", "ENDTIME", "DIAS"})
            EXPECT_FALSE(vale(*banco, coluna(QStringLiteral("PERIODOS"), QString::fromLatin1(c)))) << caso.nome << " " << c;
        EXPECT_EQ(banco->versao(), QStringLiteral("8"));
    }
}

// ===========================================================================
// The Firebird 3 forms on tables that hold rows: the rows present get the
// value the step's update would give them, the columns end as the step
// declares them, and the later steps go on to 28 with those rows.

struct CasoComLinhas {
    const char* nome;
    // The stored version the database has when the rows are inserted. In every case it is the one
    // just before `ate`, the step under test, so the statements in `preparar` must use the columns
    // as they were then.
    int desde;
    int ate;
    QStringList preparar;
    // Checked twice, right after the step and again at 28, so the expected rows must hold at both
    // points.
    std::vector<std::pair<QString, QString>> consultas;  // select, expected rows joined by ","
    std::vector<std::pair<const char*, const char*>> colunas;  // "TABELA.COLUNA", as colunaDe reads it
    // Both lists run in order on the same database once it is at 28, the accepted ones first, and
    // what those insert is still there when the refused ones are tried.
    QStringList aceitos;   // statements that succeed at 28
    QStringList recusados;  // statements refused at 28
};

TEST(ConversoesComLinhas, ValoresDasLinhasPresentesENulidadeFinal)
{
    // The cases cover the columns that become mandatory on filled tables and the keys that are
    // relaxed. In version 21 the readings present get variable 0, so device 1 with value 1200
    // reads "1|1200|0|<null>", and a reading for variable 999 is refused by the new foreign key.
    // In version 22 the same 999 is accepted, as PARAMSEXPORTACAO keeps no key on VAR_ID. In
    // version 8 the rows are deleted rather than given a value, so the counts are zero.
    const std::vector<CasoComLinhas> casos = {
        {"versão 8: GRUPO_ID de RATEIOS, que tinha linhas sem grupo",
         7, 8, {},
         {{"select count(*) from RATEIOS", "0"},
          {"select (select count(*) from RATEIO_PARTICIPANTES) + (select count(*) from RATEIO_ITENS)"
           " + (select count(*) from RATEIO_EXECS) + (select count(*) from RATEIO_EXECITENS)"
           " + (select count(*) from RATEIO_RESULTADOS) from RDB$DATABASE", "0"}},
         {{"RATEIOS.GRUPO_ID", "INTEGER NOT NULL"}},
         {},
         {"insert into RATEIOS (RATEIO_ID, TIPO) values (50, 0)"}},
        {"versão 12: VALIDADE de ONLINE_EQUIPS com equipamentos on-line",
         11, 12,
         {"insert into ONLINE_EQUIPS (EQUIP_ID, GUID) values (1, '{6F9619FF-8B86-D011-B42D-00C04FC964FF}')",
          "insert into ONLINE_EQUIPS (EQUIP_ID, GUID) values (3, '{0E984725-C51C-4BF4-9960-E1C80E27ABA0}')"},
         {{"select count(*) from ONLINE_EQUIPS", "2"},
          // The rows present read the time of the update.
          {"select count(*) from ONLINE_EQUIPS where VALIDADE between dateadd(-1 day to current_timestamp)"
           " and dateadd(1 minute to current_timestamp)", "2"}},
         {{"ONLINE_EQUIPS.VALIDADE", "TIMESTAMP NOT NULL"}},
         {"insert into ONLINE_EQUIPS (EQUIP_ID, GUID, VALIDADE) values (4, 'x', '2024-03-15 10:00:00')"},
         {"insert into ONLINE_EQUIPS (EQUIP_ID, GUID) values (5, 'y')"}},
        {"versão 13: ATIVO dos usuários da amostra",
         12, 13, {},
         {{"select count(*) from USUARIOS", "4"},
          {"select count(*) from USUARIOS where ATIVO = 1", "4"}},
         {{"USUARIOS.ATIVO", "SMALLINT NOT NULL"}},
         {},
         {"insert into USUARIOS (USER_ID, LOGIN) values (9, 'novo')"}},
        {"versão 14: TIPO e PARENT_ID de etiquetas presentes",
         13, 14,
         {"insert into TAGS (NOME) values ('Bloco 3')", "insert into TAGS (NOME) values ('Térreo')"},
         {{"select count(*) from TAGS", "2"},
          {"select count(*) from TAGS where TIPO = 1 and PARENT_ID = -1", "2"}},
         {{"TAGS.TIPO", "INTEGER NOT NULL"}, {"TAGS.PARENT_ID", "INTEGER NOT NULL"}},
         {"insert into TAGS (NOME, TIPO, PARENT_ID) values ('Sala 2', 2, 1)"},
         {"insert into TAGS (NOME) values ('sem tipo')"}},
        {"versão 16: participantes presentes e chaves agora opcionais",
         15, 16,
         {"insert into RATEIO_GRUPOS (DESCRICAO) values ('Energia do bloco')",
          "insert into RATEIOS (RATEIO_ID, DESCRICAO, TIPO, VAR_ID, GRUPO_ID)"
          " values (10, 'Energia - Bloco 3', 0, 1, (select max(GRUPO_ID) from RATEIO_GRUPOS))",
          "insert into RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID, PESO) values (10, 3, 1.5)"},
         {{"select RATEIO_ID, LOCAL_ID, PESO from RATEIO_PARTICIPANTES", "10|3|1.5"}},
         {{"RATEIO_PARTICIPANTES.RATEIO_ID", "INTEGER"}, {"RATEIO_PARTICIPANTES.LOCAL_ID", "INTEGER"}},
         {"insert into RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID, PESO) values (null, 4, 1)",
          "insert into RATEIO_PARTICIPANTES (RATEIO_ID, LOCAL_ID, PESO) values (10, null, 1)"},
         {}},
        {"versão 21: leituras de totalizador presentes, com a variável 0 da amostra",
         20, 21,
         {"insert into TOTALIZADORES (EQUIP_ID, STATUS, DATA, VALOR, OBS) values (1, 0, '2024-03-15 10:00:00', 1200, 'entrada')",
          "insert into TOTALIZADORES (EQUIP_ID, STATUS, DATA, VALOR, OBS) values (3, 1, '2024-03-15 10:00:00', 87, null)",
          "insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, STATUS, DATA, VALOR) values (1, 0, '2024-03-14 10:00:00', 1100)"},
         {{"select EQUIP_ID, VALOR, VAR_ID, LOCAL_ID from TOTALIZADORES order by EQUIP_ID", "1|1200|0|<null>,3|87|0|<null>"},
          {"select EQUIP_ID, VALOR, VAR_ID, LOCAL_ID from TOTALIZADORES_ANTERIORES", "1|1100|0|<null>"}},
         {{"TOTALIZADORES.VAR_ID", "INTEGER NOT NULL"}, {"TOTALIZADORES_ANTERIORES.VAR_ID", "INTEGER NOT NULL"}},
         // A device may now hold several readings.
         {"insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (1, 1, 5)",
          "insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, VAR_ID, VALOR) values (1, 1, 4)"},
         {"insert into TOTALIZADORES (EQUIP_ID, VALOR) values (3, 1)",
          "insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (3, 999, 1)"}},
        {"versão 22: parâmetros de exportação presentes",
         21, 22,
         {"insert into PARAMSEXPORTACAO (EQUIP_ID, LUC, SUBESTACAO, MEDIDOR) values (1, 'LUC-0001', 'SE Norte', 'M-001')",
          "insert into PARAMSEXPORTACAO (EQUIP_ID, LUC, SUBESTACAO, MEDIDOR) values (2, 'LUC-0002', 'SE Norte', 'M-002')"},
         {{"select EQUIP_ID, LUC, VAR_ID, LOCAL_ID from PARAMSEXPORTACAO order by EQUIP_ID",
           "1|LUC-0001|0|<null>,2|LUC-0002|0|<null>"}},
         {{"PARAMSEXPORTACAO.VAR_ID", "INTEGER NOT NULL"}},
         // No primary key and no foreign key on VAR_ID any more.
         {"insert into PARAMSEXPORTACAO (EQUIP_ID, VAR_ID, LUC) values (1, 999, 'LUC-0003')"},
         {"insert into PARAMSEXPORTACAO (EQUIP_ID, LUC) values (2, 'sem variável')"}},
    };
    for (const CasoComLinhas& caso : casos) {
        const auto banco = bancoNaVersao(caso.desde);
        if (!caso.preparar.isEmpty())
            banco->executar(caso.preparar);
        // Stops at the step under test, so that a wrong value can be laid to this step and not to
        // a later one.
        const ResultadoDaExecucao passo = aplicarPassosAte(*banco, caso.ate);
        ASSERT_EQ(passo.fim, Atualizador::Fim::atualizado) << caso.nome << ":\n" << texto(passo.linhas) << passo.erro.toStdString();
        // Used at both points with a word for the moment, which tells in the message whether the
        // step itself went wrong or a later step altered its rows. The rows of a query are joined
        // by commas and compared as one text, so a query with several rows needs an order by.
        const auto conferirConsultas = [&](const char* quando) {
            for (const auto& [consulta, esperado] : caso.consultas)
                EXPECT_EQ(banco->consultar(consulta).join(u','), esperado) << caso.nome << ", " << quando << ": " << consulta.toStdString();
            for (const auto& [nome, tipo] : caso.colunas) {
                const QString n = QString::fromLatin1(nome);
                EXPECT_EQ(colunaDe(*banco, n.section(u'.', 0, 0), n.section(u'.', 1)), QString::fromLatin1(tipo))
                    << caso.nome << ", " << quando << ": " << nome;
            }
        };
        conferirConsultas("no passo");
        // Continues from the version the step has just stored, with the prepared rows still there:
        // the later steps must also cope with tables that are not empty.
        const ResultadoDaExecucao resto = executarAtualizacao(banco->caminho());
        ASSERT_EQ(resto.fim, Atualizador::Fim::atualizado) << caso.nome << ":\n" << texto(resto.linhas) << resto.erro.toStdString();
        conferirConsultas("na versão 28");
        for (const QString& s : caso.aceitos)
            EXPECT_NO_THROW(banco->executar(s)) << caso.nome << ": " << s.toStdString();
        // Any exception passes, whatever its reason. A statement added here should therefore break
        // only the rule it is meant to show, as the insert into TAGS that leaves out just TIPO and
        // PARENT_ID.
        for (const QString& s : caso.recusados)
            EXPECT_ANY_THROW(banco->executar(s)) << caso.nome << ": " << s.toStdString();
    }
}

// ===========================================================================
// One failing action per transaction: what the failed run leaves committed,
// and the run after the cause is removed, which goes on from there to 28.

// What versions 21 and 22 commit, one fact per action in the order of their
// tables; a failure at action k leaves exactly the facts before k.
std::vector<Fato> fatosDaVersao21()
{
    // Five facts for each of the two tables and one for the generator, eleven in all. They pair by
    // position with acoes21 in casosDeFalha, so an action added or moved in one list must be added
    // or moved in the other.
    std::vector<Fato> f;
    for (const char* t : {"TOTALIZADORES", "TOTALIZADORES_ANTERIORES"}) {
        const QString tabela = QString::fromLatin1(t);
        // The constraint names of TOTALIZADORES_ANTERIORES leave out the underscore that the table
        // name has.
        const QString sufixo = tabela == u"TOTALIZADORES" ? QStringLiteral("TOTALIZADORES") : QStringLiteral("TOTALIZADORESANTERIORES");
        f.push_back(coluna(tabela, QStringLiteral("VAR_ID")));
        f.push_back(semPadrao(tabela, QStringLiteral("VAR_ID")));
        f.push_back(coluna(tabela, QStringLiteral("LOCAL_ID")));
        f.push_back(restricao(tabela, QStringLiteral("FK_%1_1").arg(sufixo)));
        // The last action on each table removes its old primary key, so the fact to be found is
        // that the key is absent.
        f.push_back(nao(restricao(tabela, QStringLiteral("PK_%1_0").arg(sufixo))));
    }
    f.push_back(gerador(QStringLiteral("GEN_TOTALIZADOR_VARID")));
    return f;
}

std::vector<Fato> fatosDaVersao22()
{
    // Four facts that pair by position with acoes22. Here the old primary key goes before LOCAL_ID
    // is added, unlike in version 21, where it goes last.
    const QString t = QStringLiteral("PARAMSEXPORTACAO");
    return {coluna(t, QStringLiteral("VAR_ID")), semPadrao(t, QStringLiteral("VAR_ID")),
            nao(restricao(t, QStringLiteral("PK_PARAMSEXPORTACAO_0"))), coluna(t, QStringLiteral("LOCAL_ID"))};
}

// The facts of the actions before `acao`, which counts from 1: for action 4 of eleven, facts 1 to
// 3, and for action 1 an empty list. Zero is not a valid argument, since the subtraction is
// unsigned and would wrap around.
std::vector<Fato> antesDe(const std::vector<Fato>& fatos, size_t acao)
{
    return {fatos.begin(), fatos.begin() + static_cast<std::ptrdiff_t>(acao - 1)};
}

// The facts of the actions after `acao`: for action 4 of eleven, facts 5 to 11, and an empty list
// for the last action. The fact of the refused action itself is in neither of the two lists.
std::vector<Fato> depoisDe(const std::vector<Fato>& fatos, size_t acao)
{
    return {fatos.begin() + static_cast<std::ptrdiff_t>(acao), fatos.end()};
}

// "Retomando a versão 21: transações 1 a 4 já aplicadas.", or none before any commit.
const char* retomadaApos(int versao, int aplicadas)
{
    // A deque does not move its elements when it grows at the end. In a vector the strings would
    // be moved, and the pointer into a short string, which is stored inside the object itself,
    // would no longer be valid. Being static, the texts also outlive the function that builds the
    // cases.
    static std::deque<std::string> linhas;  // the cases keep pointers into it
    // A failure in the first transaction commits nothing, so the next run starts the step from its
    // beginning and has no line about resuming to announce.
    if (aplicadas == 0)
        return nullptr;
    // The wording changes with the number: singular for one, "1 e 2" for two and a range from
    // three on, so 8 gives "transações 1 a 8 já aplicadas".
    const QString quais = aplicadas == 1   ? QStringLiteral("transação 1 já aplicada")
                          : aplicadas == 2 ? QStringLiteral("transações 1 e 2 já aplicadas")
                                           : QStringLiteral("transações 1 a %1 já aplicadas").arg(aplicadas);
    linhas.push_back(QStringLiteral("Retomando a versão %1: %2.").arg(versao).arg(quais).toStdString());
    return linhas.back().c_str();
}

// A commit refused by the database when `condicao` holds on the committing
// transaction: the step does not catch a refused commit.
QStringList recusarConfirmacao(const QString& condicao)
{
    // The trigger belongs to the database and runs at every commit, inside the committing
    // transaction, so it sees that transaction's own changes. `condicao` is a piece of PSQL that
    // may use N and must raise FALHA_PROVOCADA only for the commit meant to fail. In the version 8
    // case the count goes through EXECUTE STATEMENT with a WHEN ANY, because PERIODOS_SEGMENTOS
    // does not exist yet when the trigger is created nor at the first commits.
    return {q("CREATE EXCEPTION FALHA_PROVOCADA 'recusado pelo teste'"),
            q("CREATE TRIGGER RECUSA_CONFIRMACAO ACTIVE ON TRANSACTION COMMIT POSITION 0 AS DECLARE N INTEGER; BEGIN %1 END")
                .arg(condicao)};
}
// The trigger goes first, because it depends on the exception. These drops can be committed with
// the trigger still in place, since the failed transaction was rolled back and the condition no
// longer holds.
const QStringList semRecusaDeConfirmacao = {q("DROP TRIGGER RECUSA_CONFIRMACAO"), q("DROP EXCEPTION FALHA_PROVOCADA")};

// One row in each table, written with the columns of version 20, before VAR_ID exists. With rows
// present, the mandatory VAR_ID and the new foreign key have something to act on. The order is
// relied on further down, where the second statement is used by itself.
const QStringList leiturasDeTotalizador = {
    q("insert into TOTALIZADORES (EQUIP_ID, STATUS, DATA, VALOR) values (1, 0, '2024-03-15 10:00:00', 1200)"),
    q("insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, STATUS, DATA, VALOR) values (1, 0, '2024-03-14 10:00:00', 1100)"),
};

// The only variable 0 of the sample goes; the spare channel that points at
// it moves to another. Taken back, both are as in the sample.
const QStringList semVariavelZero = {
    q("update CANAIS set VAR_ID = 1 where VAR_ID = 0"),
    q("delete from VARIAVEIS where VAR_ID = 0"),
};
// The variable comes back before the channel points at it again. The channel is named by its key,
// 11, because after semVariavelZero it holds variable 1 like others may and can no longer be found
// by VAR_ID.
const QStringList comVariavelZero = {
    q("insert into VARIAVEIS (VAR_ID, DESCRICAO, TIPO, UNIDADE) values (0, 'Sem variável', 'I', NULL)"),
    q("update CANAIS set VAR_ID = 0 where CANAL_ID = 11"),
};

std::vector<CasoDeFalha> casosDeFalha()
{
    const QString rateios = q("RATEIOS");
    const QString segmentos = q("PERIODOS_SEGMENTOS");
    // Each case gives the cause, how to remove it, the last log line and what is committed at that
    // point. The rule is that a failure in transaction k leaves transactions 1 to k - 1 in place
    // and nothing of k. In version 8, with the removal of ENDTIME refused in transaction 4,
    // STARTTIME is dropped just before it and must still be there, while the segments converted by
    // transaction 3 remain. Fields left out keep their defaults, and designated initializers must
    // follow the order of the struct's declaration.
    std::vector<CasoDeFalha> casos = {
        // --- version 8 ---
        {.nome = "versão 8, transação 1: PERIODOS_SEGMENTOS recusada", .versao = 8,
         .causa = recusarDdl(segmentos), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela PERIODOS_SEGMENTOS...", .trecho = falhaProvocada,
         .desfeitos = {vazia(rateios), naoNula(rateios, q("GRUPO_ID")), tabela(segmentos)}},
        {.nome = "versão 8, transação 2: GEN_SEGMENTOID recusado", .versao = 8,
         .causa = recusarDdl(q("GEN_SEGMENTOID")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando generator GEN_SEGMENTOID...", .trecho = falhaProvocada,
         .confirmados = {vazia(rateios), vazia(q("RATEIO_PARTICIPANTES")), vazia(q("RATEIO_ITENS")), vazia(q("RATEIO_EXECS")),
                         vazia(q("RATEIO_EXECITENS")), vazia(q("RATEIO_RESULTADOS")), naoNula(rateios, q("GRUPO_ID")),
                         tabela(segmentos)},
         .desfeitos = {direito(q("CONFIGAPP"), q("S"), segmentos), direito(q("COMMSVC"), q("S"), segmentos),
                       gatilho(q("TRIG_PERIODOS_SEGMENTOS_1"))},
         .retomada = "Retomando a versão 8: transação 1 já aplicada."},
        // The commit of the converted segments is refused: the step's error.
        {.nome = "versão 8, transação 3: a confirmação dos segmentos é recusada", .versao = 8,
         .causa = recusarConfirmacao(q("N = 0; BEGIN EXECUTE STATEMENT 'SELECT COUNT(*) FROM PERIODOS_SEGMENTOS' INTO :N;"
                                       " WHEN ANY DO N = 0; END IF (N > 0) THEN EXCEPTION FALHA_PROVOCADA;")),
         .semCausa = semRecusaDeConfirmacao,
         .ultimaLinha = "Convertendo períodos antigos para segmentos...", .trecho = falhaProvocada,
         .confirmados = {vazia(rateios), tabela(segmentos), direito(q("CONFIGAPP"), q("S"), segmentos),
                         direito(q("COMMSVC"), q("S"), segmentos), gerador(q("GEN_SEGMENTOID")),
                         gatilho(q("TRIG_PERIODOS_SEGMENTOS_1")), vazia(segmentos), coluna(q("PERIODOS"), q("STARTTIME"))},
         .retomada = "Retomando a versão 8: transações 1 e 2 já aplicadas."},
        // The drop of ENDTIME refused stops the script at its second statement.
        {.nome = "versão 8, transação 4: a remoção de ENDTIME é recusada", .versao = 8,
         .causa = recusarDdl(q("PERIODOS"), q("drop ENDTIME")),
         .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Excluindo campos da tabela PERIODOS...", .trecho = falhaProvocada,
         .confirmados = {vazia(rateios), gatilho(q("TRIG_PERIODOS_SEGMENTOS_1")),
                         valor(q("um segmento por período"),
                               q("select iif((select count(*) from PERIODOS_SEGMENTOS) = 8 and"
                                 " (select count(*) from PERIODOS) = 8, 1, 0) from RDB$DATABASE"), q("1")),
                         coluna(q("PERIODOS"), q("STARTTIME")), coluna(q("PERIODOS"), q("DIAS"))},
         .retomada = "Retomando a versão 8: transações 1 a 3 já aplicadas."},

        // --- version 9 ---
        {.nome = "versão 9, transação 1: update9_1.sql lê uma tabela que não existe", .versao = 9,
         .arquivos = [](const QString& pasta) { trocarNoArquivo(pasta, "update9_1.sql", "FROM RATEIO_EXECS", "FROM RATEIO_EXECUCOES"); },
         .ultimaLinha = "Inserindo o procedimento RATEIO_TARIFA_DEMANDA...", .trecho = "RATEIO_EXECUCOES",
         .desfeitos = {procedimento(q("RATEIO_DEMANDA")), procedimento(q("RATEIO_TARIFA_DEMANDA")),
                       procedimentoCom(q("RATEIO"), q("RATEIO_DEMANDA"))}},
        // The commit of the grants is refused: the step's error.
        {.nome = "versão 9, transação 2: a confirmação dos direitos é recusada", .versao = 9,
         .causa = recusarConfirmacao(q("IF (EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'CONFIGAPP'"
                                       " AND RDB$RELATION_NAME = 'RATEIO_TARIFA_DEMANDA')) THEN EXCEPTION FALHA_PROVOCADA;")),
         .semCausa = semRecusaDeConfirmacao,
         .ultimaLinha = "Modificando permissões para o procedimento RATEIO_TARIFA_DEMANDA...", .trecho = falhaProvocada,
         .confirmados = {procedimento(q("RATEIO_DEMANDA")), procedimento(q("RATEIO_TARIFA_DEMANDA")),
                         procedimentoCom(q("RATEIO"), q("RATEIO_DEMANDA"))},
         .desfeitos = {direito(q("CONFIGAPP"), q("X"), q("RATEIO_DEMANDA"))},
         .retomada = "Retomando a versão 9: transação 1 já aplicada."},

        // --- version 13 ---
        {.nome = "versão 13, transação 1: ATIVO recusado", .versao = 13,
         .causa = recusarDdl(q("USUARIOS"), q("ATIVO")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Adicionando campo ATIVO à tabela USUARIOS...", .trecho = falhaProvocada,
         .desfeitos = {tabela(q("LOG_USUARIOS"))}},
        {.nome = "versão 13, transação 2: a ativação dos usuários é recusada", .versao = 13,
         .causa = recusarDdl(q("USUARIOS"), q("DROP DEFAULT")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Ativando usuários do banco...", .trecho = falhaProvocada,
         .confirmados = {tabela(q("LOG_USUARIOS")), direito(q("CONFIGAPP"), q("S"), q("LOG_USUARIOS")),
                         direito(q("COMMSVC"), q("S"), q("LOG_USUARIOS")), coluna(q("USUARIOS"), q("ATIVO"))},
         .desfeitos = {semPadrao(q("USUARIOS"), q("ATIVO"))},
         .retomada = "Retomando a versão 13: transação 1 já aplicada."},

        // --- version 14 ---
        {.nome = "versão 14, transação 1: PARENT_ID recusado", .versao = 14,
         .causa = recusarDdl(q("TAGS"), q("PARENT_ID")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Adicionando campo PARENT_ID à tabela TAGS...", .trecho = falhaProvocada,
         .desfeitos = {coluna(q("TAGS"), q("TIPO")), procedimento(q("DISTRIBUICAO_TAG"))}},
        {.nome = "versão 14, transação 2: GRUPO_FP_ANO é recusado", .versao = 14,
         .causa = recusarDdl(q("GRUPO_FP_ANO")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Modificando o procedimento GRUPO_FP_ANO...", .trecho = falhaProvocada,
         .confirmados = {coluna(q("TAGS"), q("TIPO")), coluna(q("TAGS"), q("PARENT_ID"))},
         .desfeitos = {procedimento(q("DISTRIBUICAO_TAG")), procedimentoCom(q("GRUPO_FP_DIA"), q("PARENT_ID"))},
         .retomada = "Retomando a versão 14: transação 1 já aplicada."},
        {.nome = "versão 14, transação 3: o preenchimento de TAGS é recusado", .versao = 14,
         .causa = recusarDdl(q("TAGS"), q("DROP DEFAULT")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Setando valores default TIPO e PARENT_ID para a tabela TAGS...", .trecho = falhaProvocada,
         .confirmados = {coluna(q("TAGS"), q("TIPO")), coluna(q("TAGS"), q("PARENT_ID")), procedimento(q("DISTRIBUICAO_TAG")),
                         procedimentoCom(q("GRUPO_FP_DIA"), q("PARENT_ID")), procedimentoCom(q("GRUPO_FP_ANO"), q("PARENT_ID"))},
         .desfeitos = {direito(q("CONFIGAPP"), q("X"), q("DISTRIBUICAO_TAG"))},
         .retomada = "Retomando a versão 14: transações 1 e 2 já aplicadas."},

        // --- versions 16 and 18: one transaction, rolled back whole ---
        {.nome = "versão 16: CONFIGS já tem PARAM8_NAME", .versao = 16,
         .causa = {q("insert into CONFIGS values ('PARAM8_NAME', 'Vazão')")},
         .semCausa = {q("delete from CONFIGS where PARAM_NAME = 'PARAM8_NAME'")},
         .ultimaLinha = "Adicionando linhas na tabela CONFIGS...", .trecho = "PARAM8_NAME",
         .desfeitos = {coluna(q("LOCAIS"), q("PARAM6")), linha(q("CONFIGS"), q("PARAM_NAME = 'PARAM6_NAME'"))}},
        // The loop stops at the refused text: the units after it are never sent.
        {.nome = "versão 18: CONFIGS já tem PARAM4_UNIDADE", .versao = 18,
         .causa = {q("insert into CONFIGS values ('PARAM4_UNIDADE', 'kWh')")},
         .semCausa = {q("delete from CONFIGS where PARAM_NAME = 'PARAM4_UNIDADE'")},
         .ultimaLinha = "Adicionando unidades de parâmetros em CONFIGS...", .trecho = "PARAM4_UNIDADE",
         .confirmados = {linha(q("CONFIGS"), q("PARAM_NAME = 'PARAM4_UNIDADE' and PARAM_VALUE = 'kWh'"))},
         .desfeitos = {linha(q("CONFIGS"), q("PARAM_NAME = 'PARAM1_UNIDADE'")), linha(q("CONFIGS"), q("PARAM_NAME = 'PARAM3_UNIDADE'")),
                       linha(q("CONFIGS"), q("PARAM_NAME = 'PARAM5_UNIDADE'"))}},

        // --- version 19 ---
        {.nome = "versão 19, transação 1: GEN_TOTALIZADOR recusado", .versao = 19,
         .causa = recusarDdl(q("GEN_TOTALIZADOR")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando generator GEN_TOTALIZADOR...", .trecho = falhaProvocada,
         .desfeitos = {tabela(q("TOTALIZADORES"))}},
        {.nome = "versão 19, transação 3: TOTALIZADORES_ANTERIORES recusada", .versao = 19,
         .causa = recusarDdl(q("TOTALIZADORES_ANTERIORES")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela TOTALIZADORES_ANTERIORES...", .trecho = falhaProvocada,
         .confirmados = {gerador(q("GEN_TOTALIZADOR")), tabela(q("TOTALIZADORES")),
                         restricao(q("TOTALIZADORES"), q("PK_TOTALIZADORES_0")),
                         restricao(q("TOTALIZADORES"), q("FK_TOTALIZADORES_0")), direito(q("CONFIGAPP"), q("S"), q("TOTALIZADORES")),
                         direito(q("COMMSVC"), q("S"), q("TOTALIZADORES"))},
         .desfeitos = {tabela(q("TOTALIZADORES_ANTERIORES")), tabela(q("PARAMSEXPORTACAO"))},
         .retomada = "Retomando a versão 19: transações 1 e 2 já aplicadas."},

        // --- version 20 ---
        {.nome = "versão 20, transação 1: GOSOFT_UNIDADE de CLIENTES recusado", .versao = 20,
         .causa = recusarDdl(q("CLIENTES"), q("GOSOFT_UNIDADE")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Atualizando tabela CLIENTES...", .trecho = falhaProvocada,
         .desfeitos = {coluna(q("CLIENTES"), q("GOSOFT_BLOCO"))}},
        {.nome = "versão 20, transação 2: GOSOFT_UNIDADE de LOCAIS recusado", .versao = 20,
         .causa = recusarDdl(q("LOCAIS"), q("GOSOFT_UNIDADE")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Atualizando tabela LOCAIS...", .trecho = falhaProvocada,
         .confirmados = {coluna(q("CLIENTES"), q("GOSOFT_BLOCO")), coluna(q("CLIENTES"), q("GOSOFT_UNIDADE"))},
         .desfeitos = {coluna(q("LOCAIS"), q("GOSOFT_BLOCO"))},
         .retomada = "Retomando a versão 20: transação 1 já aplicada."},

        // --- versions 23 and 27: one transaction per table ---
        {.nome = "versão 23, transação 1: WATTICS_CONFIGS recusada", .versao = 23,
         .causa = recusarDdl(q("WATTICS_CONFIGS")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela WATTICS_CONFIGS...", .trecho = falhaProvocada,
         .desfeitos = {direito(q("COMMSVC"), q("S"), q("WATTICS_CONFIGS")), tabela(q("WATTICS_ITEMS"))}},
        {.nome = "versão 23, transação 2: WATTICS_ITEMS recusada", .versao = 23,
         .causa = recusarDdl(q("WATTICS_ITEMS")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela WATTICS_ITEMS...", .trecho = falhaProvocada,
         .confirmados = {tabela(q("WATTICS_CONFIGS")), direito(q("COMMSVC"), q("U"), q("WATTICS_CONFIGS")),
                         direito(q("CONFIGAPP"), q("U"), q("WATTICS_CONFIGS"))},
         .desfeitos = {direito(q("COMMSVC"), q("S"), q("WATTICS_ITEMS")), direito(q("CONFIGAPP"), q("S"), q("WATTICS_ITEMS"))},
         .retomada = "Retomando a versão 23: transação 1 já aplicada."},
        {.nome = "versão 27, transação 1: ORANGE_CONFIGS recusada", .versao = 27,
         .causa = recusarDdl(q("ORANGE_CONFIGS")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela ORANGE_CONFIGS...", .trecho = falhaProvocada,
         .desfeitos = {direito(q("COMMSVC"), q("S"), q("ORANGE_CONFIGS")), tabela(q("ORANGE_ITEMS"))}},
        {.nome = "versão 27, transação 2: ORANGE_ITEMS recusada", .versao = 27,
         .causa = recusarDdl(q("ORANGE_ITEMS")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela ORANGE_ITEMS...", .trecho = falhaProvocada,
         .confirmados = {tabela(q("ORANGE_CONFIGS")), direito(q("COMMSVC"), q("D"), q("ORANGE_CONFIGS")),
                         direito(q("CONFIGAPP"), q("D"), q("ORANGE_CONFIGS"))},
         .desfeitos = {direito(q("COMMSVC"), q("S"), q("ORANGE_ITEMS")), direito(q("CONFIGAPP"), q("S"), q("ORANGE_ITEMS"))},
         .retomada = "Retomando a versão 27: transação 1 já aplicada."},
    };

    // Versions 21 and 22: one transaction per statement, so one case per action.
    struct AcaoRecusada {
        // The object whose change is refused and a piece of the statement that tells the action
        // apart, as most of these act on the same table. The generator has a single statement, so
        // its piece is empty. `linha` is the same for all the actions of one table, because the
        // step logs once per table.
        const char* objeto;
        const char* trecho;
        const char* linha;
    };
    // Entry k must be the action whose fact is number k in fatosDaVersao21: VAR_ID added, its
    // default dropped, LOCAL_ID added, foreign key created and primary key dropped, for one table
    // and then for the other, and the generator last.
    const std::vector<AcaoRecusada> acoes21 = {
        {"TOTALIZADORES", "ADD VAR_ID", "Atualizando tabela TOTALIZADORES..."},
        {"TOTALIZADORES", "DROP DEFAULT", "Atualizando tabela TOTALIZADORES..."},
        {"TOTALIZADORES", "ADD LOCAL_ID", "Atualizando tabela TOTALIZADORES..."},
        {"TOTALIZADORES", "FK_TOTALIZADORES_1", "Atualizando tabela TOTALIZADORES..."},
        {"TOTALIZADORES", "PK_TOTALIZADORES_0", "Atualizando tabela TOTALIZADORES..."},
        {"TOTALIZADORES_ANTERIORES", "ADD VAR_ID", "Atualizando tabela TOTALIZADORES_ANTERIORES..."},
        {"TOTALIZADORES_ANTERIORES", "DROP DEFAULT", "Atualizando tabela TOTALIZADORES_ANTERIORES..."},
        {"TOTALIZADORES_ANTERIORES", "ADD LOCAL_ID", "Atualizando tabela TOTALIZADORES_ANTERIORES..."},
        {"TOTALIZADORES_ANTERIORES", "FK_TOTALIZADORESANTERIORES_1", "Atualizando tabela TOTALIZADORES_ANTERIORES..."},
        {"TOTALIZADORES_ANTERIORES", "PK_TOTALIZADORESANTERIORES_0", "Atualizando tabela TOTALIZADORES_ANTERIORES..."},
        {"GEN_TOTALIZADOR_VARID", "", "Criando generator..."},
    };
    // Same pairing with fatosDaVersao22, in which the primary key goes before LOCAL_ID is added.
    const std::vector<AcaoRecusada> acoes22 = {
        {"PARAMSEXPORTACAO", "ADD VAR_ID", "Atualizando tabela PARAMSEXPORTACAO..."},
        {"PARAMSEXPORTACAO", "DROP DEFAULT", "Atualizando tabela PARAMSEXPORTACAO..."},
        {"PARAMSEXPORTACAO", "PK_PARAMSEXPORTACAO_0", "Atualizando tabela PARAMSEXPORTACAO..."},
        {"PARAMSEXPORTACAO", "ADD LOCAL_ID", "Atualizando tabela PARAMSEXPORTACAO..."},
    };
    // Builds one failure case per action and appends it to `casos`. As every statement commits by
    // itself, the action number is also the transaction number.
    const auto porAcao = [&](int versao, const std::vector<AcaoRecusada>& acoes, const std::vector<Fato>& fatos,
                             const QStringList& preparo) {
        // Counts from 1, as antesDe and depoisDe expect. For action 4 of version 21 the new
        // foreign key of TOTALIZADORES is refused: facts 1 to 3 are committed, facts 5 to 11 are
        // not, and the next run says that transactions 1 to 3 are already applied.
        for (size_t k = 1; k <= acoes.size(); ++k) {
            const AcaoRecusada& a = acoes[k - 1];
            // The case may keep a.linha after the lists of actions are gone, since it points to a
            // string literal, and the text from retomadaApos stays in its static deque.
            casos.push_back({.nome = "versão " + std::to_string(versao) + ", ação " + std::to_string(k) + " recusada",
                             .versao = versao, .preparo = preparo,
                             .causa = recusarDdl(QString::fromLatin1(a.objeto), QString::fromLatin1(a.trecho)),
                             .semCausa = semRecusaDeDdl, .ultimaLinha = a.linha, .trecho = falhaProvocada,
                             .confirmados = antesDe(fatos, k), .desfeitos = depoisDe(fatos, k),
                             .retomada = retomadaApos(versao, static_cast<int>(k) - 1)});
        }
    };
    porAcao(21, acoes21, fatosDaVersao21(), leiturasDeTotalizador);
    // Adds four cases to the eleven of version 21. The row inserted first makes the step work on a
    // table that is not empty, as a mandatory column would be no trouble in an empty one.
    porAcao(22, acoes22, fatosDaVersao22(), {q("insert into PARAMSEXPORTACAO (EQUIP_ID, LUC) values (1, 'LUC-0001')")});

    // Without a variable 0 the keys on VAR_ID are refused when their
    // transaction commits: the step's error, on its own line.
    const std::vector<Fato> fatos21 = fatosDaVersao21();
    // The reading present got VAR_ID 0 in action 1, and with no variable 0 the foreign key of
    // action 4 has a row without a parent. The three actions before it are committed already, so
    // the next run resumes after transaction 3 once the variable is back.
    casos.push_back({.nome = "versão 21, ação 4: leituras sem a variável 0", .versao = 21,
                     .preparo = leiturasDeTotalizador, .causa = semVariavelZero, .semCausa = comVariavelZero,
                     .ultimaLinha = "Atualizando tabela TOTALIZADORES...", .trecho = "FK_TOTALIZADORES_1",
                     .confirmados = antesDe(fatos21, 4), .desfeitos = depoisDe(fatos21, 4),
                     .retomada = retomadaApos(21, 3)});
    // Only the second statement is used, so TOTALIZADORES stays empty and its foreign key is
    // created without trouble in action 4. The run then gets as far as action 9, the same key on
    // TOTALIZADORES_ANTERIORES, with eight transactions committed. With both readings it would
    // stop at action 4 again.
    casos.push_back({.nome = "versão 21, ação 9: leituras anteriores sem a variável 0", .versao = 21,
                     .preparo = {leiturasDeTotalizador[1]}, .causa = semVariavelZero, .semCausa = comVariavelZero,
                     .ultimaLinha = "Atualizando tabela TOTALIZADORES_ANTERIORES...",
                     .trecho = "FK_TOTALIZADORESANTERIORES_1",
                     .confirmados = antesDe(fatos21, 9), .desfeitos = depoisDe(fatos21, 9),
                     .retomada = retomadaApos(21, 8)});
    // In all 38 cases: 21 written out above, 15 built per action and the two without variable 0.
    return casos;
}

// A single test goes through the whole table, so a test filter cannot pick one case; the name in
// each case is what tells them apart.
TEST(Falhas, CadaFalhaDeixaOQueConfirmouEARetomadaChegaAoFimSemPerderNada)
{
    for (const CasoDeFalha& caso : casosDeFalha())
        conferirFalhaERetomada(caso);
}

// Objects of a step already in the database, or gone from it, beside others
// of the same transaction: no state the step leaves.
TEST(Falhas, BancoMudadoAMaoERecusadoAntesDoPasso)
{
    // Each entry has the version of the step, the statements that alter the database, those that
    // take the alteration back, and a piece of the expected error. The piece tells what was found
    // and, in most entries, what was expected. Those for foreign keys stop after the column, so
    // they do not depend on how the rest of the key is described.
    const CasoDeRecusa casos[] = {
        {"versão 8: PERIODOS_SEGMENTOS já existe", 8, {q("CREATE TABLE PERIODOS_SEGMENTOS (SEGMENTO_ID INTEGER)")},
         {q("DROP TABLE PERIODOS_SEGMENTOS")}, "a tabela PERIODOS_SEGMENTOS (no banco: tabela; esperado: ausente)"},
        {"versão 16: CANAIS sem FK_CANAIS_3", 16, {q("ALTER TABLE CANAIS DROP CONSTRAINT FK_CANAIS_3")},
         {q("ALTER TABLE CANAIS ADD CONSTRAINT FK_CANAIS_3 FOREIGN KEY (LOCAL_ID) REFERENCES LOCAIS (LOCAL_ID)"
            " ON UPDATE CASCADE")},
         "a restrição FK_CANAIS_3 (no banco: ausente; esperado: FOREIGN KEY de CANAIS (LOCAL_ID)"},
        {"versão 13: USUARIOS já tem ATIVO", 13, {q("ALTER TABLE USUARIOS ADD ATIVO SMALLINT")},
         {q("ALTER TABLE USUARIOS DROP ATIVO")}, "a coluna USUARIOS.ATIVO (no banco: SMALLINT; esperado: ausente)"},
        // A generator GEN_TOTALIZADOR alone is exactly what transaction 1 leaves: that goes on, this does not.
        {"versão 19: TOTALIZADORES sem GEN_TOTALIZADOR", 19, {q("CREATE TABLE TOTALIZADORES (EQUIP_ID INTEGER)")},
         {q("DROP TABLE TOTALIZADORES")}, "a tabela TOTALIZADORES (no banco: tabela; esperado: ausente)"},
        // A table of the installation holding a key of a step's name: that
        // name is taken for the step's own table.
        {"versão 19: o nome FK_TOTALIZADORES_0 já está em uso", 19,
         {q("CREATE TABLE TOTALIZADORES_VELHOS (EQUIP_ID INTEGER, CONSTRAINT FK_TOTALIZADORES_0"
            " FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID))")},
         {q("DROP TABLE TOTALIZADORES_VELHOS")},
         "a restrição FK_TOTALIZADORES_0 (no banco: FOREIGN KEY de TOTALIZADORES_VELHOS (EQUIP_ID)"},
        {"versão 19: o nome FK_PARAMSEXPORTACAO_0 já está em uso", 19,
         {q("CREATE TABLE EXPORTACAO_VELHA (EQUIP_ID INTEGER, CONSTRAINT FK_PARAMSEXPORTACAO_0"
            " FOREIGN KEY (EQUIP_ID) REFERENCES EQUIPAMENTOS (EQUIP_ID))")},
         {q("DROP TABLE EXPORTACAO_VELHA")},
         "a restrição FK_PARAMSEXPORTACAO_0 (no banco: FOREIGN KEY de EXPORTACAO_VELHA (EQUIP_ID)"},
        {"versão 27: ORANGE_ITEMS já existe", 27, {q("CREATE TABLE ORANGE_ITEMS (ID_CANAL INTEGER)")},
         {q("DROP TABLE ORANGE_ITEMS")}, "a tabela ORANGE_ITEMS (no banco: tabela; esperado: ausente)"},
    };
    for (const CasoDeRecusa& caso : casos)
        conferirRecusa(caso);
}

// ===========================================================================
// Update script files: those of versions 9 and 25 are read from the working
// directory only, those of 14 and 17 from the executable's folder only. One
// missing, or holding no statement, in the folder it is read from stops the
// run before its first change, naming it, even though the other folder holds
// it; with the file back the next run goes on to 28.

struct ArquivoRuimDeUmPasso {
    int versao;
    // Name without a folder; the folder follows from `doExecutavel`.
    const char* arquivo;
    bool doExecutavel;         // read from caminhoExe, not from the working directory
    // An empty QByteArray is not the same as none: the file is then there, with zero bytes, and
    // the error must say that it holds no command rather than that it does not exist.
    std::optional<QByteArray> conteudo;  // none: the file is missing
};

TEST(ArquivosDeAtualizacao, AusenteOuSemComandoNaPastaDeOndeELidoParaAntesDeQualquerMudanca)
{
    // The first four are missing, two from each folder. The other three are present without any
    // statement: one empty, one with a block comment and one with a line comment, with both kinds
    // of line ending, so a file is judged by its statements and not by its size.
    const ArquivoRuimDeUmPasso casos[] = {
        {9, "update9_1.sql", false, std::nullopt},
        {14, "update14_2.sql", true, std::nullopt},
        {17, "update17_0.sql", true, std::nullopt},
        {25, "update25_3.sql", false, std::nullopt},
        {4, "update4_0.sql", false, QByteArray()},
        {14, "update14_0.sql", true, "/* nada aqui */\r\n\r\n"},
        {25, "update25_3.sql", false, "\n\n-- só um comentário\n"},
    };
    // RAIZ_DO_PROJETO is a string literal given by the build, joined to the rest of the path at
    // compile time.
    const QDir scripts(QStringLiteral(RAIZ_DO_PROJETO "/update-scripts"));
    for (const ArquivoRuimDeUmPasso& caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        // The database three steps before the file's, so that the file is a
        // later step's as well as, for 4, the first one's.
        const int inicio = std::max(caso.versao - 3, 0);
        // Version 9 starts at 6 and version 25 at 22, so other steps come before the one whose
        // file is bad. Those must not run either, which shows that the files are checked before
        // the first step and not when each step needs its own.
        const auto banco = bancoNaVersao(inicio);
        // Every update script file in both folders, but the one of the case
        // only in the folder it is not read from.
        QTemporaryDir pastaExe;
        for (const QString& nome : scripts.entryList({QStringLiteral("update*.sql")}, QDir::Files)) {
            QFile::copy(scripts.filePath(nome), pastaExe.filePath(nome));
            // The database's folder may already have some of the scripts, and QFile::copy does not
            // overwrite. Testing first leaves those as they are and fills in only the others.
            if (!QFile::exists(banco->pasta() + u'/' + nome))
                QFile::copy(scripts.filePath(nome), banco->pasta() + u'/' + nome);
        }
        const QString nome = QString::fromLatin1(caso.arquivo);
        // The path the step really reads. The copy in the other folder stays whole, so a step that
        // looked in the wrong place would find its file and the run would go on, failing the
        // checks below.
        const QString lido = (caso.doExecutavel ? pastaExe.path() : banco->pasta()) + u'/' + nome;
        // Asserting the removal also proves that the file was there, so the case does not pass
        // just because the scripts were never copied.
        ASSERT_TRUE(QFile::remove(lido));
        // The file object is closed at the end of this block, which puts the content on disk
        // before the run reads it.
        if (caso.conteudo) {
            QFile f(lido);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*caso.conteudo);
        }
        // Taken after the folders are ready and right before the run, to be compared with what the
        // refused run leaves.
        const QStringList esquema = descreverEsquema(*banco), linhasAntes = descreverLinhas(*banco);

        // The callback keeps a reference to this list, so the list is declared before the updater
        // and outlives it. It is used again in the second run.
        QStringList linhas;
        LinhasPara paraALista([&linhas](const QString& l) { linhas << l; });
        // The folder is given with its final slash, as the full path expected in the error below
        // is this text followed by the file name.
        Atualizador atualizador(paraALista, pastaExe.path() + u'/');
        const ResultadoDaExecucao r = executarAtualizacao(atualizador, linhas, banco->caminho());
        // The log must stop at the opening lines: not even the first step announces itself.
        EXPECT_EQ(r.linhas, abertura(inicio)) << texto(r.linhas);
        // No outcome at all is expected, only the error, as the run neither finished nor reported
        // another ending.
        EXPECT_FALSE(r.fim.has_value());
        // For the files of the executable's folder the error gives the full path, for those of the
        // working directory the bare name. So version 25 reads "update25_3.sql" and version 14 has
        // the folder before the name. The last part tells a missing file from one without
        // statements.
        EXPECT_TRUE(r.erro.contains(QStringLiteral("versão %1: o arquivo de atualização \"%2\" %3")
                                        .arg(QString::number(caso.versao), caso.doExecutavel ? lido : nome,
                                             caso.conteudo ? QStringLiteral("não contém nenhum comando")
                                                           : QStringLiteral("não existe"))))
            << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QStringLiteral("nada foi alterado"))) << r.erro.toStdString();
        // The message says that nothing was changed; these two comparisons hold it to that, for
        // the structure and for the rows. diferencas gives an empty text when both sides are
        // equal.
        EXPECT_EQ(diferencas(descreverEsquema(*banco), esquema), QString());
        EXPECT_EQ(diferencas(descreverLinhas(*banco), linhasAntes), QString());

        // In the cases with content the bad file is still there and copy() would refuse to replace
        // it. In the others there is nothing to remove, so the result is not checked.
        QFile::remove(lido);
        ASSERT_TRUE(QFile::copy(scripts.filePath(nome), lido));
        // The same updater runs again, which shows that the refusal leaves nothing behind in it.
        // The lines expected are those of this run alone, from the same starting version.
        const ResultadoDaExecucao repeticao = executarAtualizacao(atualizador, linhas, banco->caminho());
        ASSERT_EQ(repeticao.fim, Atualizador::Fim::atualizado) << texto(repeticao.linhas) << repeticao.erro.toStdString();
        EXPECT_EQ(repeticao.linhas, abertura(inicio) + linhasDosPassos(inicio + 1, 28) + QStringList{fimDaExecucao})
            << texto(repeticao.linhas) << "\n" << repeticao.erro.toStdString();
        // Whatever version the case started from, the schema and the rows must end equal to the
        // reference for version 28, so the interrupted attempt leaves no trace.
        EXPECT_EQ(diferencas(descreverEsquema(*banco), referenciaDaVersaoFinal().esquema), QString());
        EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
    }
}

// ===========================================================================
// The cascades and triggers that versions 8 to 28 bring, at 28.

struct CasoDeCascata {
    const char* nome;
    QStringList preparar;
    QString acao;
    // When true the action must throw. The queries are checked in both situations, so a refused
    // action must also have left the rows where they were.
    bool recusada;
    std::vector<std::pair<QString, QString>> consultas;  // after the action
};

TEST(Cascatas, ChavesEGatilhosDasVersoesNovas)
{
    // Device 5 and device 3 each with a state, two readings and export parameters.
    const QStringList doisEquipamentos = {
        QStringLiteral("insert into STATUS_EQUIPS (EQUIP_ID, STATUS, TEXTO) values (5, 1, 'ok')"),
        QStringLiteral("insert into STATUS_EQUIPS (EQUIP_ID, STATUS, TEXTO) values (3, 0, 'sem resposta')"),
        QStringLiteral("insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (5, 4, 10)"),
        QStringLiteral("insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (3, 3, 20)"),
        QStringLiteral("insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, VAR_ID, VALOR) values (5, 4, 9)"),
        QStringLiteral("insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, VAR_ID, VALOR) values (3, 3, 19)"),
        QStringLiteral("insert into PARAMSEXPORTACAO (EQUIP_ID, VAR_ID, LUC) values (5, 0, 'LUC-5')"),
        QStringLiteral("insert into PARAMSEXPORTACAO (EQUIP_ID, VAR_ID, LUC) values (3, 0, 'LUC-3')"),
    };
    // One row for each of the devices 3, 5 and 50 with its number of states, readings, previous
    // readings and export parameters. The devices come from a fixed list and not from
    // EQUIPAMENTOS, so one that was deleted, or does not exist yet, still gives a row of zeros.
    // Deleting 5 gives "5|0|0|0|0"; changing its key to 50 moves the ones to "50|1|1|1|1". Device
    // 3 is never touched and must keep "3|1|1|1|1".
    const QString porEquipamento = QStringLiteral(
        "select e.E, (select count(*) from STATUS_EQUIPS s where s.EQUIP_ID = e.E),"
        " (select count(*) from TOTALIZADORES t where t.EQUIP_ID = e.E),"
        " (select count(*) from TOTALIZADORES_ANTERIORES a where a.EQUIP_ID = e.E),"
        " (select count(*) from PARAMSEXPORTACAO p where p.EQUIP_ID = e.E)"
        " from (select 3 as E from RDB$DATABASE union all select 5 from RDB$DATABASE"
        "       union all select 50 from RDB$DATABASE) e order by 1");
    // Variable 300 is created for these cases and is the one deleted or renumbered. Variable 1, on
    // the same device, is there to show that only the rows of the affected variable change.
    const QStringList duasVariaveis = {
        QStringLiteral("insert into VARIAVEIS (VAR_ID, TIPO, UNIDADE, DESCRICAO) values (300, 'C', 'kWh', 'Energia do gerador')"),
        QStringLiteral("insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (1, 300, 10)"),
        QStringLiteral("insert into TOTALIZADORES (EQUIP_ID, VAR_ID, VALOR) values (1, 1, 11)"),
        QStringLiteral("insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, VAR_ID, VALOR) values (1, 300, 8)"),
        QStringLiteral("insert into TOTALIZADORES_ANTERIORES (EQUIP_ID, VAR_ID, VALOR) values (1, 1, 9)"),
    };
    // The variables present in each of the two tables, as two lists in one row. LIST returns a
    // blob, hence the cast to a text. After 300 becomes 301 the row reads "1,301|1,301"; after its
    // deletion, "1|1".
    const QString porVariavel = QStringLiteral(
        "select (select cast(list(VAR_ID, ',') as varchar(100)) from (select VAR_ID from TOTALIZADORES order by VAR_ID)),"
        " (select cast(list(VAR_ID, ',') as varchar(100)) from (select VAR_ID from TOTALIZADORES_ANTERIORES order by VAR_ID))"
        " from RDB$DATABASE");
    // The key of LOG_USUARIOS cascades an update and restricts a deletion, so the same record
    // serves for two cases: it follows user 4 to 40, and it prevents user 4 from being deleted.
    const QStringList registroDeUsuario = {
        QStringLiteral("insert into LOG_USUARIOS (USER_ID, DATA, TEXTO) values (4, '2024-03-15 08:00:00', 'entrada')")};

    // Several results rest on the sample: local 9 has channel 8, there are 11 channels, and the
    // eight periods have one segment each. Deleting a period thus leaves 7 segments, and deleting
    // a local leaves all 11 channels, with channel 8 at a null local. The new segment is inserted
    // with key 999, but the trigger puts the generator's next value in its place, 9 after the
    // eight converted, and DIAS gets its default of 255.
    const std::vector<CasoDeCascata> casos = {
        {"excluir um equipamento leva seus estados, leituras e parâmetros de exportação", doisEquipamentos,
         QStringLiteral("delete from EQUIPAMENTOS where EQUIP_ID = 5"), false,
         {{porEquipamento, "3|1|1|1|1,5|0|0|0|0,50|0|0|0|0"}}},
        {"mudar a chave de um equipamento leva suas linhas junto", doisEquipamentos,
         QStringLiteral("update EQUIPAMENTOS set EQUIP_ID = 50 where EQUIP_ID = 5"), false,
         {{porEquipamento, "3|1|1|1|1,5|0|0|0|0,50|1|1|1|1"}}},
        {"excluir uma variável leva suas leituras de totalizador", duasVariaveis,
         QStringLiteral("delete from VARIAVEIS where VAR_ID = 300"), false,
         {{porVariavel, "1|1"}}},
        {"mudar a chave de uma variável leva suas leituras junto", duasVariaveis,
         QStringLiteral("update VARIAVEIS set VAR_ID = 301 where VAR_ID = 300"), false,
         {{porVariavel, "1,301|1,301"}}},
        {"excluir um local deixa seus canais sem local", {},
         QStringLiteral("delete from LOCAIS where LOCAL_ID = 9"), false,
         {{QStringLiteral("select CANAL_ID, EQUIP_ID, LOCAL_ID from CANAIS where CANAL_ID = 8"), "8|5|<null>"},
          {QStringLiteral("select count(*) from CANAIS"), "11"}}},
        {"mudar a chave de um local leva seus canais junto", {},
         QStringLiteral("update LOCAIS set LOCAL_ID = 90 where LOCAL_ID = 9"), false,
         {{QStringLiteral("select LOCAL_ID from CANAIS where CANAL_ID = 8"), "90"}}},
        {"excluir um período leva seus segmentos", {},
         QStringLiteral("delete from PERIODOS where PERIODO_ID = 1"), false,
         {{QStringLiteral("select count(*) from PERIODOS_SEGMENTOS where PERIODO_ID = 1"), "0"},
          {QStringLiteral("select count(*) from PERIODOS_SEGMENTOS"), "7"}}},
        {"um segmento novo tem a chave do gerador e 255 dias", {},
         QStringLiteral("insert into PERIODOS_SEGMENTOS (SEGMENTO_ID, PERIODO_ID, STARTTIME, ENDTIME)"
                        " values (999, 2, '01:00:00', '02:00:00')"),
         false,
         {{QStringLiteral("select SEGMENTO_ID, DIAS from PERIODOS_SEGMENTOS where STARTTIME = '01:00:00'"), "9|255"}}},
        {"mudar a chave de um usuário leva seus registros de log", registroDeUsuario,
         QStringLiteral("update USUARIOS set USER_ID = 40 where USER_ID = 4"), false,
         {{QStringLiteral("select USER_ID, TEXTO from LOG_USUARIOS"), "40|entrada"}}},
        {"excluir um usuário com registros de log é recusado", registroDeUsuario,
         QStringLiteral("delete from USUARIOS where USER_ID = 4"), true,
         {{QStringLiteral("select count(*) from USUARIOS where USER_ID = 4"), "1"}}},
    };
    for (const CasoDeCascata& caso : casos) {
        // A fresh database per case, since the actions delete and renumber rows that other cases
        // count on.
        const auto banco = bancoNaVersao(28);
        if (!caso.preparar.isEmpty())
            banco->executar(caso.preparar);
        if (caso.recusada)
            EXPECT_ANY_THROW(banco->executar(caso.acao)) << caso.nome;
        else
            EXPECT_NO_THROW(banco->executar(caso.acao)) << caso.nome;
        // Run after a refused action too, where they show that the user is still there.
        for (const auto& [consulta, esperado] : caso.consultas)
            EXPECT_EQ(banco->consultar(consulta).join(u','), esperado) << caso.nome << ": " << consulta.toStdString();
    }
}

}  // namespace
