// Versions 1 to 7 on copies of the sample database, through the real engine:
// the log of the seven steps, the schema, rights and rows they leave, what a
// failure in each transaction leaves committed and where the next run stops,
// and runs that start at every version in between.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "apoio/Apoio.h"
#include "apoio/Falhas.h"
#include "apoio/Versoes.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

namespace {

using Fim = Atualizador::Fim;

// Conexao::linhas writes this in place of a null column, so that a null and an empty text give
// different rows. nomeDoTipo compares with it to see whether a column has a default, and expected
// rows below spell it out, as in "1|<null>|<null>" for an apportionment that has neither group nor
// cost.
const QString nulo = QStringLiteral("<null>");

// One attachment with one transaction at a time. As SYSDBA, or as an
// application user: an embedded attachment takes the user name without a
// password and checks that user's rights, as the server does for the
// applications.
class Conexao {
public:
    // Opens the attachment and starts the first transaction at once, so linhas and executar can
    // count on a running one for as long as the object exists. Name and parameters must be set
    // before open(), which is what uses them.
    explicit Conexao(const BancoDeTeste& banco, const QString& usuario = QStringLiteral("SYSDBA"))
    {
        db_.databaseName = banco.caminho();
        // Every attachment asks for ISO8859_1, on the sample as on version 7. The engine converts
        // the texts of UTF8 columns to the attachment's character set, so a text reads the same
        // before and after its column was moved and the two results can be compared directly.
        db_.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("lc_ctype=ISO8859_1")};
        if (usuario == u"SYSDBA")
            db_.params << QStringLiteral("password=") + senhaDoBanco();
        db_.open();
        iniciar();
    }

    // Each row's columns, nulls as <null>.
    QList<QStringList> linhas(const QString& select)
    {
        // The statement holds a plain pointer to the current transaction, which iniciar replaces
        // after each commit. Because it is local to the call, it is gone before confirmar can run,
        // and no statement is left on a transaction that has ended. The same holds in executar.
        Statement st(db_, t_.get());
        st.sql() << select;
        st.execQuery();
        QList<QStringList> linhas;
        // The end is tested before the first row is read, so a select that finds nothing gives an
        // empty list and not a row of blanks.
        for (; !st.eof(); st.next()) {
            QStringList colunas;
            // The null test must come before the conversion to text: afterwards a null could no
            // longer be told from an empty string.
            for (int i = 0; i < st.fieldCount(); ++i)
                colunas << (st.fieldAt(i).isNull() ? nulo : st.fieldAt(i).asString());
            linhas << colunas;
        }
        return linhas;
    }
    // Rows joined by ";", columns by "|".
    QString ler(const QString& select)
    {
        // Flattens the result into one string that a test can write as a literal: two rows of two
        // columns become "1|10;2|9". Separators inside the data are not escaped. A result without
        // rows gives an empty string, which the cascade cases use to say that a table has been
        // emptied.
        QStringList texto;
        for (const QStringList& linha : linhas(select))
            texto << linha.join(u'|');
        return texto.join(u';');
    }
    // Runs one statement, data or schema, in the open transaction and leaves it uncommitted. Later
    // reads on the same Conexao see its row changes, other attachments do not until confirmar, and
    // without confirmar the change is not kept.
    void executar(const QString& comando)
    {
        Statement st(db_, t_.get());
        st.sql() << comando;
        st.execQuery();
    }
    // Commits and goes straight on in a new transaction, which keeps the rule that t_ is always
    // running between calls. Firebird completes schema changes at commit, so a statement that uses
    // an object made by the one before it needs this call in between.
    void confirmar()
    {
        t_->commit();
        iniciar();
    }

private:
    // Replaces t_ by a fresh, started transaction; on the first call there is none to replace.
    // With read_committed and rec_version a read takes the last committed row instead of stumbling
    // over another transaction's pending change, and with nowait a lock conflict is reported at
    // once instead of hanging the test.
    void iniciar()
    {
        t_ = std::make_unique<Transaction>(
            db_, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")},
            AcaoPadrao::rollback);
        t_->start();
    }

    // The attachment is declared before the transaction on purpose of order: members are destroyed
    // in reverse, so the transaction ends while its attachment still exists. Swapping the two
    // lines would turn that round.
    Connection db_;
    std::unique_ptr<Transaction> t_;
};

// Each statement committed on its own, as a database that was changed by
// hand over time would hold it.
void preparar(const BancoDeTeste& banco, const QStringList& comandos)
{
    // One attachment serves the whole list and ends with the call, so it is not open while the
    // steps run afterwards. An error leaves as an exception at the statement that failed: those
    // before it stay committed, those after it are not run. The test of the unique index catches
    // exactly that exception.
    Conexao c(banco);
    for (const QString& comando : comandos) {
        c.executar(comando);
        c.confirmar();
    }
}

// Declared ahead because the constructor just below calls it, while its body needs the list of
// queries further down.
QStringList esquema(const BancoDeTeste& banco);

// The sample brought from version 0 to 7 in one run of the steps; tests read
// it and never change it.
struct ReferenciaDaVersao7 {
    // The order of work is the order in which the members are declared, not that of this list: the
    // database first, then the run of the steps, then the readings of schema and rows, which would
    // otherwise describe version 0. The function is written ::esquema because inside the struct
    // the plain name means the member.
    ReferenciaDaVersao7() : execucao(aplicarPassosAte(banco, 7)), esquema(::esquema(banco)), linhas(descreverLinhas(banco)) {}
    // Built by the first test that asks for it and shared by the rest of the process, so the long
    // run from version 0 happens once, and any test can still be run alone. Nothing here checks
    // that the run succeeded; the log test does that.
    static const ReferenciaDaVersao7& dela()
    {
        static const ReferenciaDaVersao7 r;
        return r;
    }

    // These four must stay in this order, since each initialiser works on the database as the ones
    // before it have left it.
    BancoDeTeste banco;
    ResultadoDaExecucao execucao;
    QStringList esquema;
    QStringList linhas;
};

// A copy of the reference at version 7 that a test may change.
void copiarReferencia(const BancoDeTeste& banco)
{
    // Puts the finished version 7 database where the caller's own sample copy lies, which spares
    // the test a run of all the steps. The file is copied as it stands, so nothing may be writing
    // to the reference meanwhile; the tests only hold reading attachments to it, each local to its
    // test.
    const ReferenciaDaVersao7& ref = ReferenciaDaVersao7::dela();
    // QFile::copy does not overwrite: with the sample still at this path it would return false and
    // the copy would fail.
    QFile::remove(banco.caminho());
    // ASSERT_TRUE is only allowed in a function that returns void, and it leaves this function,
    // not the test that called it.
    ASSERT_TRUE(QFile::copy(ref.banco.caminho(), banco.caminho()));
    // The copy takes over the permissions of its source. Setting read and write for the owner
    // makes sure that the engine can change the new file whatever those were.
    QFile::setPermissions(banco.caminho(), QFile::ReadOwner | QFile::WriteOwner);
}

// --- schema digests -------------------------------------------------------------

// What the shared digest leaves out or reads only as blob ids: keys and
// indexes with their columns, procedure and trigger sources, parameters.
const char* const consultasComplementares[] = {
    "select 'chave|' || trim(rc.RDB$RELATION_NAME) || '|' || trim(rc.RDB$CONSTRAINT_TYPE) || '|'"
    " || iif(rc.RDB$CONSTRAINT_NAME starting with 'INTEG_', 'INTEG_*', trim(rc.RDB$CONSTRAINT_NAME)) || '|'"
    " || coalesce(cast((select list(trim(s.RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS s"
    "   where s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME) as varchar(500)), '')"
    " || coalesce('|' || trim(uq.RDB$RELATION_NAME) || '|' || trim(rr.RDB$UPDATE_RULE) || '|' || trim(rr.RDB$DELETE_RULE), '')"
    " from RDB$RELATION_CONSTRAINTS rc"
    " left join RDB$REF_CONSTRAINTS rr on rr.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
    " left join RDB$RELATION_CONSTRAINTS uq on uq.RDB$CONSTRAINT_NAME = rr.RDB$CONST_NAME_UQ"
    " where rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')",
    "select 'indice|' || trim(i.RDB$RELATION_NAME) || '|' || trim(i.RDB$INDEX_NAME) || '|' || coalesce(i.RDB$UNIQUE_FLAG, 0)"
    " || '|' || coalesce(i.RDB$INDEX_INACTIVE, 0) || '|' || coalesce(cast((select list(trim(s.RDB$FIELD_NAME))"
    "   from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME) as varchar(500)), '')"
    " from RDB$INDICES i where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and i.RDB$INDEX_NAME not starting with 'RDB$'",
    "select 'fonte|' || trim(RDB$PROCEDURE_NAME) || '|' || coalesce(hash(RDB$PROCEDURE_SOURCE), 0)"
    " from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'parametro|' || trim(RDB$PROCEDURE_NAME) || '|' || RDB$PARAMETER_TYPE || '|' || RDB$PARAMETER_NUMBER"
    " || '|' || trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'fonte|' || trim(RDB$TRIGGER_NAME) || '|' || coalesce(hash(RDB$TRIGGER_SOURCE), 0)"
    " from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'excecao|' || trim(RDB$EXCEPTION_NAME) from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
};

// The whole schema as sorted lines, for "nothing changed" and "the same as".
QStringList esquema(const BancoDeTeste& banco)
{
    // Merges the shared digest with the complementary queries into one list that can be compared
    // with ==. Equal lists mean the same tables, keys, indexes, sources and parameters as far as
    // these lines describe them, whatever path of versions led there.
    QStringList linhas;
    for (const QString& linha : descreverEsquema(banco))
        if (linha.contains(u'|'))  // the others are blob ids, which say nothing
            linhas << linha;
    Conexao c(banco);
    // Each query gives one column, already tagged by kind, such as "indice|" or "fonte|". Sources
    // are reduced to a hash, so a changed body shows up as a different number. Constraint names
    // the engine made up become INTEG_*, because their numbers depend on the order of creation.
    // Parts that may be null go through coalesce, since one null would turn the whole joined line
    // into null.
    for (const char* consulta : consultasComplementares)
        for (const QStringList& linha : c.linhas(QString::fromUtf8(consulta)))
            linhas << linha.join(u'|');
    // The queries have no order of their own, and the engine may return rows differently in two
    // databases with the same schema. Sorting removes that difference before the lists are
    // compared.
    linhas.sort();
    return linhas;
}

// Turns one row of coluna()'s query back into the words of a declaration. For the fields 37, 0,
// 64, UTF8, UTF8_NUMERIC, 1 and <null> it writes VARCHAR(64), then the character set, then COLLATE
// because the collation has another name, no default, and NOT NULL at the end. All seven fields
// must be there, in this order.
QString nomeDoTipo(const QStringList& campo)
{
    // type, sub-type, length, character set, collation, not null, default
    const int tipo = campo[0].toInt();
    QString texto;
    // These are the type codes that Firebird keeps in RDB$FIELD_TYPE.
    switch (tipo) {
    case 7: texto = QStringLiteral("SMALLINT"); break;
    case 8: texto = QStringLiteral("INTEGER"); break;
    case 10: texto = QStringLiteral("FLOAT"); break;
    case 12: texto = QStringLiteral("DATE"); break;
    case 13: texto = QStringLiteral("TIME"); break;
    // The length is in characters, because the query prefers RDB$CHARACTER_LENGTH to the length in
    // bytes. A column of 64 UTF8 characters takes up to 256 bytes but must read as 64 here.
    case 14: texto = QStringLiteral("CHAR(%1)").arg(campo[2]); break;
    case 27: texto = QStringLiteral("DOUBLE PRECISION"); break;
    case 35: texto = QStringLiteral("TIMESTAMP"); break;
    case 37: texto = QStringLiteral("VARCHAR(%1)").arg(campo[2]); break;
    case 261: texto = QStringLiteral("BLOB SUB_TYPE %1").arg(campo[1]); break;
    // A code without a case of its own keeps its number in the text, for example "tipo 16". That
    // equals no expected type, so the comparison fails and shows which code was found.
    default: texto = QStringLiteral("tipo %1").arg(tipo);
    }
    // Only the two character types name a character set. For numbers and dates the left joins of
    // the query give <null> in these fields, which must not get into the text.
    if (tipo == 14 || tipo == 37) {
        texto += QStringLiteral(" CHARACTER SET ") + campo[3];
        // The default collation of a character set bears the name of the set itself. Leaving it
        // out keeps "VARCHAR(32) CHARACTER SET ISO8859_1" short, and a COLLATE in the text means
        // that the column departs from the default.
        if (campo[4] != campo[3])
            texto += QStringLiteral(" COLLATE ") + campo[4];
    }
    // The stored source of a default includes the word DEFAULT and keeps the spacing and case in
    // which it was typed. Both are evened out, so that "default  255" gives " DEFAULT 255". It has
    // to come before NOT NULL, as the expected texts have it.
    if (campo[6] != nulo)
        texto += u' ' + campo[6].simplified().toUpper();
    if (campo[5] == u"1")
        texto += QStringLiteral(" NOT NULL");
    return texto;
}

// What coluna() returns for a column that is not in the table. The column test expects it where an
// entry has no type, so a column that should be gone is checked by the same comparison as one that
// should exist.
const QString ausente = QStringLiteral("(ausente)");

// "VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC NOT NULL", or (ausente).
QString coluna(Conexao& c, const QString& tabela, const QString& nome)
{
    // The column's own collation, null flag and default win over those of its domain. The joins to
    // character sets and collations are left joins, or a numeric column would give no row and pass
    // for absent. A collation is matched by its set as well as its number, since the numbers start
    // again in each set. Table and column go in as literals and must be in capitals, as the system
    // tables store them.
    const QList<QStringList> linhas = c.linhas(
        QStringLiteral("select f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0),"
                       " coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), trim(cs.RDB$CHARACTER_SET_NAME),"
                       " trim(co.RDB$COLLATION_NAME), coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0),"
                       " cast(coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) as varchar(200))"
                       " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                       " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                       " left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                       "  and co.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID)"
                       " where rf.RDB$RELATION_NAME = '%1' and rf.RDB$FIELD_NAME = '%2'")
            .arg(tabela, nome));
    // A table has at most one column of a given name, so the first row is the whole answer and no
    // row means that the column does not exist.
    return linhas.isEmpty() ? ausente : nomeDoTipo(linhas.first());
}

// Keys of a table, "NAME TYPE (COLUMNS) [REFERENCES T ON UPDATE r ON DELETE r]";
// names the engine numbers (INTEG_n) are left out, but for the one a step
// writes out itself.
QStringList chaves(Conexao& c, const QString& tabela)
{
    // A foreign key reaches the table it refers to in two joins: RDB$REF_CONSTRAINTS gives the
    // name of the key referred to, and that name gives its table. For primary and unique keys both
    // joins find nothing, the REFERENCES part becomes null as a whole, and coalesce turns it into
    // an empty text.
    QStringList chaves;
    for (const QStringList& l : c.linhas(
             QStringLiteral("select iif(rc.RDB$CONSTRAINT_NAME starting with 'INTEG_' and rc.RDB$CONSTRAINT_NAME <> 'INTEG_71',"
                            " '', trim(rc.RDB$CONSTRAINT_NAME) || ' ') || trim(rc.RDB$CONSTRAINT_TYPE) || ' ('"
                            " || cast((select list(trim(s.RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS s"
                            "   where s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME) as varchar(500)) || ')'"
                            " || coalesce(' REFERENCES ' || trim(uq.RDB$RELATION_NAME) || ' ON UPDATE '"
                            "   || trim(rr.RDB$UPDATE_RULE) || ' ON DELETE ' || trim(rr.RDB$DELETE_RULE), '')"
                            " from RDB$RELATION_CONSTRAINTS rc"
                            " left join RDB$REF_CONSTRAINTS rr on rr.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
                            " left join RDB$RELATION_CONSTRAINTS uq on uq.RDB$CONSTRAINT_NAME = rr.RDB$CONST_NAME_UQ"
                            " where rc.RDB$RELATION_NAME = '%1' and rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')")
                 .arg(tabela)))
        chaves << l.first();
    // The tests sort what they expect in the same way, so neither the engine's order nor the order
    // of writing matters.
    chaves.sort();
    return chaves;
}

// Indexes of a table that no key made: "NAME [UNIQUE] (COLUMNS) [INACTIVE]".
QStringList indices(Conexao& c, const QString& tabela)
{
    // Each key has an index behind it, which chaves() already covers; the "not exists" part keeps
    // these out. What remains reads like "IDX_RATEIOGRUPOEXECS1 UNIQUE (GRUPO_ID,REFERENCIA)",
    // with a comma and no blank between the columns, as the LIST function of the engine joins
    // them.
    QStringList indices;
    for (const QStringList& l : c.linhas(
             QStringLiteral("select trim(i.RDB$INDEX_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_INACTIVE, 0),"
                            " cast((select list(trim(s.RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS s"
                            "   where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME) as varchar(500))"
                            " from RDB$INDICES i where i.RDB$RELATION_NAME = '%1'"
                            " and not exists (select 1 from RDB$RELATION_CONSTRAINTS rc where rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME)")
                 .arg(tabela)))
        indices << l[0] + (l[1] == u"1" ? QStringLiteral(" UNIQUE") : QString()) + QStringLiteral(" (") + l[3] + u')'
                       + (l[2] == u"1" ? QStringLiteral(" INACTIVE") : QString());
    indices.sort();
    return indices;
}

// The triggers of the database, "NAME TABLE WHEN EVENT POSITION [INACTIVE]".
QStringList gatilhos(Conexao& c)
{
    // Indexed by RDB$TRIGGER_TYPE, which counts from 1; the empty first entry only fills position
    // 0.
    static const char* const tipos[] = {"", "BEFORE INSERT", "AFTER INSERT", "BEFORE UPDATE",
                                        "AFTER UPDATE", "BEFORE DELETE", "AFTER DELETE"};
    QStringList gatilhos;
    for (const QStringList& l : c.linhas(QStringLiteral(
             "select trim(RDB$TRIGGER_NAME), trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE,"
             " coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))) {
        const int tipo = l[2].toInt();
        // The range test guards the array. Triggers for several events, for the database or for
        // DDL have other codes and are printed as "tipo" with the number as it was read; a code
        // too large for an int becomes 0 in toInt and takes this way too. A plain one reads
        // "TRIG_TAGS_1 TAGS BEFORE INSERT 0".
        gatilhos << l[0] + u' ' + l[1] + u' '
                        + (tipo >= 1 && tipo <= 6 ? QString::fromUtf8(tipos[tipo]) : QStringLiteral("tipo ") + l[2]) + u' ' + l[3]
                        + (l[4] == u"1" ? QStringLiteral(" INACTIVE") : QString());
    }
    gatilhos.sort();
    return gatilhos;
}

// The rights that database users hold on an object, "USER:LETTERS", a letter
// followed by "+" where it may be passed on; the owner SYSDBA left out.
QStringList direitos(Conexao& c, const QString& objeto)
{
    // Firebird stores one row for each right and grantee. The rows are gathered by user, and the
    // map hands the users back in alphabetical order, which is the order the expected lists need.
    // Rights on single columns are left out by the test on RDB$FIELD_NAME.
    QMap<QString, QStringList> porUsuario;
    for (const QStringList& l : c.linhas(QStringLiteral("select trim(RDB$USER), trim(RDB$PRIVILEGE), coalesce(RDB$GRANT_OPTION, 0)"
                                                        " from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = '%1'"
                                                        " and RDB$USER_TYPE = 8 and RDB$USER <> 'SYSDBA'"
                                                        " and RDB$FIELD_NAME is null")
                                             .arg(objeto)))
        porUsuario[l[0]] << l[1] + (l[2] == u"0" ? QString() : QStringLiteral("+"));
    QStringList texto;
    for (auto it = porUsuario.begin(); it != porUsuario.end(); ++it) {
        // Sorting gives one spelling for a set of rights: select, insert, update, delete and
        // references become DIRSU in whatever order they were granted. The same right given by two
        // grantors is stored twice and must count once. "X" and "X+" are different texts, so a
        // right that may be passed on is not merged with one that may not.
        it->sort();
        it->removeDuplicates();
        texto << it.key() + u':' + it->join(QString());
    }
    return texto;
}

// Reads only the first column and sorts it, so the lists it is compared with have to be written in
// sorted order too.
QStringList nomes(Conexao& c, const char* select)
{
    QStringList nomes;
    for (const QStringList& l : c.linhas(QString::fromUtf8(select)))
        nomes << l.first();
    nomes.sort();
    return nomes;
}

// ================================================================================
// The log of the whole run from version 0 to 7
// ================================================================================

TEST(Versoes1a7, LogDe0a7ConfereLinhaALinhaComOEsperado)
{
    // Often the first use of the shared reference, whose run it checks. All comparisons are
    // EXPECT, so that one failure shows the error text, the way the run ended, the log and the
    // version together. When this test fails, failures of the others that read the reference are
    // likely to follow from it.
    const ReferenciaDaVersao7& ref = ReferenciaDaVersao7::dela();
    EXPECT_TRUE(ref.execucao.erro.isEmpty()) << ref.execucao.erro.toStdString();
    EXPECT_EQ(ref.execucao.fim, Fim::atualizado);
    EXPECT_EQ(ref.execucao.linhas, linhasDosPassos(1, 7));
    EXPECT_EQ(ref.banco.versao(), QStringLiteral("7"));
}

// ================================================================================
// The schema after version 7
// ================================================================================

const char* const utf8Numerico = "VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC";

// One column and its expected type after version 7. The type is compared as text, so it has to be
// spelled exactly as nomeDoTipo writes it, including the order of collation, default and NOT NULL.
struct ColunaEsperada {
    const char* tabela;
    const char* coluna;
    const char* tipo;  // nullptr: the column must not exist
};

// Grouped by the version that brings the column in or changes it, but each type is the one found
// at the end of the run. A column that a later version changes again must therefore be given in
// its last form. Columns missing from the list are not checked here; the comparison of whole
// schemas covers them only between one run and another.
const ColunaEsperada colunasEsperadas[] = {
    // version 1
    {"INFO", "PARAM", "VARCHAR(32) CHARACTER SET ISO8859_1 NOT NULL"},
    {"INFO", "VALOR", "VARCHAR(64) CHARACTER SET ISO8859_1 NOT NULL"},
    {"PERIODOS", "DIAS", "INTEGER DEFAULT 255 NOT NULL"},
    {"FERIADOS", "DATA", "DATE NOT NULL"},
    {"FERIADOS", "DESCRICAO", "VARCHAR(64) CHARACTER SET ISO8859_1"},
    // version 2
    {"TAGS", "TAG_ID", "INTEGER NOT NULL"},
    {"TAGS_CANAIS", "TAG_ID", "INTEGER NOT NULL"},
    {"TAGS_CANAIS", "CANAL_ID", "INTEGER NOT NULL"},
    {"LOCAIS", "PARAM1", "FLOAT"},
    {"LOCAIS", "PARAM2", "FLOAT"},
    {"LOCAIS", "PARAM3", "FLOAT"},
    {"LOCAIS", "PARAM4", "FLOAT"},
    {"LOCAIS", "PARAM5", "FLOAT"},
    {"CONFIGS", "PARAM_NAME", "VARCHAR(16) CHARACTER SET ISO8859_1 NOT NULL"},
    {"CONFIGS", "PARAM_VALUE", "VARCHAR(32) CHARACTER SET ISO8859_1 NOT NULL"},
    {"RATEIOS", "PARAM", "SMALLINT"},
    {"RATEIO_EXECS", "VALIDADO", "CHAR(1) CHARACTER SET ISO8859_1"},
    {"ALARMES", "RECONHECIDO", "CHAR(1) CHARACTER SET ISO8859_1"},
    // version 6
    {"INDICES", "ID", "INTEGER NOT NULL"},
    {"INDICES", "FORMULA", "VARCHAR(250) CHARACTER SET ISO8859_1"},
    {"INDICES_LOCAIS", "INDICE_ID", "INTEGER NOT NULL"},
    {"INDICES_LOCAIS", "LOCAL_ID", "INTEGER NOT NULL"},
    {"MARCAS_TEMPORAIS", "DATA", "DATE"},
    {"MARCAS_TEMPORAIS", "DESCRICAO", "VARCHAR(50) CHARACTER SET ISO8859_1"},
    {"CONSTANTES", "CONSTANTE_ID", "INTEGER NOT NULL"},
    {"CONSTANTES", "NOME", "VARCHAR(30) CHARACTER SET ISO8859_1"},
    {"CONSTANTES", "VAR_ID", "INTEGER NOT NULL"},
    {"CONSTANTES", "COR", "INTEGER"},
    {"CONSTANTES_VALORES", "CONSTANTE_ID", "INTEGER NOT NULL"},
    {"CONSTANTES_VALORES", "VALOR", "FLOAT"},
    {"CONSTANTES_VALORES", "DATA", "DATE"},
    {"USUARIOS", "DOCK", "BLOB SUB_TYPE 0"},
    {"LOCAIS", "DESCRICAO", utf8Numerico},
    {"LOCAIS", "DESCRICAO2", nullptr},
    {"CLIENTES", "NOME", utf8Numerico},
    {"CLIENTES", "NOME2", nullptr},
    // version 7: new tables
    {"RATEIO_GRUPOS", "GRUPO_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOS", "DESCRICAO", utf8Numerico},
    {"RATEIO_GRUPOITENS", "ITEM_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOITENS", "GRUPO_ID", "INTEGER"},
    {"RATEIO_GRUPOITENS", "DESCRICAO", utf8Numerico},
    {"RATEIO_GRUPOEXECS", "EXEC_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOEXECS", "GRUPO_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOEXECS", "REFERENCIA", "DATE NOT NULL"},
    {"RATEIO_GRUPOEXECS", "DATA_INI", "DATE NOT NULL"},
    {"RATEIO_GRUPOEXECS", "DATA_FIM", "DATE NOT NULL"},
    {"RATEIO_GRUPOEXECS", "VALIDADO", "CHAR(1) CHARACTER SET ISO8859_1"},
    {"RATEIO_GRUPOEXECS", "CUSTO_TOTAL", "FLOAT"},
    {"RATEIO_GRUPOEXECITENS", "ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOEXECITENS", "EXEC_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOEXECITENS", "ITEM_ID", "INTEGER NOT NULL"},
    {"RATEIO_GRUPOEXECITENS", "VALOR", "FLOAT NOT NULL"},
    {"RATEIO_EXECCUSTOS", "EXEC_ID", "INTEGER NOT NULL"},
    {"RATEIO_EXECCUSTOS", "RATEIO_ID", "INTEGER NOT NULL"},
    {"RATEIO_EXECCUSTOS", "VALOR", "FLOAT"},
    {"TARIFAS", "TARIFA_ID", "INTEGER NOT NULL"},
    {"TARIFAS", "DESCRICAO", utf8Numerico},
    {"TARIFAS_VALORES", "TARIFA_ID", "INTEGER NOT NULL"},
    {"TARIFAS_VALORES", "DATA", "DATE"},
    {"TARIFAS_VALORES", "VALOR", "FLOAT"},
    // version 7: the nine converted columns, nullable, and their copies gone
    {"CANAIS", "DESCRICAO", utf8Numerico},
    {"EQUIPAMENTOS", "DESCRICAO", utf8Numerico},
    {"INDICES", "DESCRICAO", utf8Numerico},
    {"INTERFACES", "DESCRICAO", utf8Numerico},
    {"PERIODOS", "DESCRICAO", utf8Numerico},
    {"RATEIOS", "DESCRICAO", utf8Numerico},
    {"TAGS", "NOME", utf8Numerico},
    {"USUARIOS", "DESCRICAO", utf8Numerico},
    {"VARIAVEIS", "DESCRICAO", utf8Numerico},
    {"CANAIS", "DESC2", nullptr},
    {"EQUIPAMENTOS", "DESCRICAO2", nullptr},
    {"INDICES", "DESCRICAO2", nullptr},
    {"INTERFACES", "DESCRICAO2", nullptr},
    {"PERIODOS", "DESCRICAO2", nullptr},
    {"RATEIOS", "DESCRICAO2", nullptr},
    {"TAGS", "NOME2", nullptr},
    {"USUARIOS", "DESCRICAO2", nullptr},
    {"VARIAVEIS", "DESCRICAO2", nullptr},
    // version 7: apportionments. GRUPO_ID is NOT NULL only from version 8 on:
    // the apportionments present have no group until version 8 deletes them.
    {"RATEIOS", "GRUPO_ID", "INTEGER"},
    {"RATEIOS", "CUSTO", "VARCHAR(200) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC"},
};

TEST(Versoes1a7, ColunasDepoisDaVersao7)
{
    Conexao c(ReferenciaDaVersao7::dela().banco);
    // Goes on after a mismatch and names table and column, so one run lists all the columns that
    // differ.
    for (const ColunaEsperada& e : colunasEsperadas)
        EXPECT_EQ(coluna(c, QString::fromUtf8(e.tabela), QString::fromUtf8(e.coluna)),
                  e.tipo ? QString::fromUtf8(e.tipo) : ausente)
            << e.tabela << '.' << e.coluna;
}

// The column test only sees the name UTF8_NUMERIC. This one looks at what stands behind the name:
// the collation it is derived from and the attribute that makes it compare numbers by value.
TEST(Versoes1a7, ColacaoNumericaDerivadaDoUnicode)
{
    Conexao c(ReferenciaDaVersao7::dela().banco);
    EXPECT_EQ(c.ler(QStringLiteral("select trim(cs.RDB$CHARACTER_SET_NAME), trim(co.RDB$BASE_COLLATION_NAME)"
                                   " from RDB$COLLATIONS co join RDB$CHARACTER_SETS cs"
                                   " on cs.RDB$CHARACTER_SET_ID = co.RDB$CHARACTER_SET_ID"
                                   " where co.RDB$COLLATION_NAME = 'UTF8_NUMERIC'")),
              QStringLiteral("UTF8|UNICODE"));
    // Without this attribute a collation of the same name would satisfy the column test and still
    // put "Sala 10" before "Sala 2". The attributes are stored in a blob, so they are cast to read
    // them as text.
    EXPECT_TRUE(c.ler(QStringLiteral("select cast(RDB$SPECIFIC_ATTRIBUTES as varchar(200)) from RDB$COLLATIONS"
                                     " where RDB$COLLATION_NAME = 'UTF8_NUMERIC'"))
                    .contains(QStringLiteral("NUMERIC-SORT=1")));
}

// The two rules in the form in which chaves() writes them, leading blank included.
const char* const cascata = " ON UPDATE CASCADE ON DELETE CASCADE";

// The complete keys and indexes of one table. An empty list does not mean "not checked": it says
// that the table must have none, so an index that a step should have dropped makes the test fail.
struct TabelaEsperada {
    const char* tabela;
    std::vector<QString> chaves;
    std::vector<QString> indices;
};

// Adds the cascade rules to a foreign key: "FOREIGN KEY (TARIFA_ID) REFERENCES TARIFAS" becomes
// the same text followed by "ON UPDATE CASCADE ON DELETE CASCADE". Keys without it in the table
// below are primary keys.
QString ref(const char* chave)
{
    return QString::fromUtf8(chave) + QString::fromUtf8(cascata);
}

TEST(Versoes1a7, ChavesEIndicesDepoisDaVersao7)
{
    // An entry that begins with FOREIGN KEY stands for a key whose name the engine numbered, which
    // chaves() leaves out. The exception is INTEG_71 on INDICES, whose name is part of the check.
    // Where an entry has a name, the name must match as well.
    const TabelaEsperada tabelas[] = {
        {"INFO", {QStringLiteral("PRIMARY KEY (PARAM)")}, {}},
        {"FERIADOS", {QStringLiteral("PRIMARY KEY (DATA)")}, {}},
        // IDX_TAGS_1 made the names unique until version 7 dropped it
        {"TAGS", {QStringLiteral("PRIMARY KEY (TAG_ID)")}, {}},
        {"TAGS_CANAIS",
         {ref("FK_TAG_CANAIS_0 FOREIGN KEY (TAG_ID) REFERENCES TAGS"), ref("FK_TAG_CANAIS_1 FOREIGN KEY (CANAL_ID) REFERENCES CANAIS")},
         {QStringLiteral("IDX_TAGSCANAIS_1 (CANAL_ID)")}},
        {"CONFIGS", {QStringLiteral("PRIMARY KEY (PARAM_NAME)")}, {}},
        {"INDICES", {QStringLiteral("INTEG_71 PRIMARY KEY (ID)")}, {}},
        {"INDICES_LOCAIS",
         {ref("FK_INDICES_LOCAIS_0 FOREIGN KEY (INDICE_ID) REFERENCES INDICES"),
          ref("FK_INDICES_LOCAIS_1 FOREIGN KEY (LOCAL_ID) REFERENCES LOCAIS")},
         {}},
        {"MARCAS_TEMPORAIS", {}, {}},
        {"CONSTANTES", {QStringLiteral("CONSTANTE_ID_PK PRIMARY KEY (CONSTANTE_ID)")}, {}},
        {"CONSTANTES_VALORES", {}, {}},
        {"RATEIO_GRUPOS", {QStringLiteral("GRUPO_ID_PK PRIMARY KEY (GRUPO_ID)")}, {}},
        {"RATEIO_GRUPOITENS",
         {ref("FOREIGN KEY (GRUPO_ID) REFERENCES RATEIO_GRUPOS"), QStringLiteral("PK_GI_ITEMID PRIMARY KEY (ITEM_ID)")},
         {}},
        {"RATEIO_GRUPOEXECS",
         {QStringLiteral("EXEC_ID_PK PRIMARY KEY (EXEC_ID)"), ref("FOREIGN KEY (GRUPO_ID) REFERENCES RATEIO_GRUPOS")},
         {QStringLiteral("IDX_RATEIOGRUPOEXECS1 UNIQUE (GRUPO_ID,REFERENCIA)")}},
        {"RATEIO_GRUPOEXECITENS",
         {ref("FOREIGN KEY (EXEC_ID) REFERENCES RATEIO_GRUPOEXECS"), ref("FOREIGN KEY (ITEM_ID) REFERENCES RATEIO_GRUPOITENS"),
          QStringLiteral("ID_PK PRIMARY KEY (ID)")},
         {}},
        {"RATEIO_EXECCUSTOS",
         {ref("FOREIGN KEY (EXEC_ID) REFERENCES RATEIO_GRUPOEXECS"), ref("FOREIGN KEY (RATEIO_ID) REFERENCES RATEIOS")},
         {}},
        {"TARIFAS", {QStringLiteral("TARIFA_ID_PK PRIMARY KEY (TARIFA_ID)")}, {}},
        {"TARIFAS_VALORES", {ref("FOREIGN KEY (TARIFA_ID) REFERENCES TARIFAS")}, {}},
        {"RATEIOS", {ref("FOREIGN KEY (GRUPO_ID) REFERENCES RATEIO_GRUPOS"), QStringLiteral("PK_RATEIOS PRIMARY KEY (RATEIO_ID)")}, {}},
        // dropped by versions 6 and 7 and not made again
        {"CLIENTES", {QStringLiteral("PK_CLIENTES PRIMARY KEY (CLIENTE_ID)")}, {}},
        {"USUARIOS", {QStringLiteral("PK_USUARIOS PRIMARY KEY (USER_ID)")}, {}},
        {"VARIAVEIS", {QStringLiteral("PK_VARIAVEIS PRIMARY KEY (VAR_ID)")}, {}},
        // untouched
        {"LOCAIS", {QStringLiteral("PK_LOCAIS PRIMARY KEY (LOCAL_ID)")}, {QStringLiteral("IDX_LOCAIS_1 (PARENT_ID)")}},
    };
    Conexao c(ReferenciaDaVersao7::dela().banco);
    for (const TabelaEsperada& t : tabelas) {
        // Copies are sorted because the entries are written for the reader, with foreign keys
        // before primary ones in places, while chaves() and indices() return sorted lists.
        QStringList chavesEsperadas(t.chaves.begin(), t.chaves.end());
        QStringList indicesEsperados(t.indices.begin(), t.indices.end());
        chavesEsperadas.sort();
        indicesEsperados.sort();
        EXPECT_EQ(chaves(c, QString::fromUtf8(t.tabela)), chavesEsperadas) << t.tabela;
        EXPECT_EQ(indices(c, QString::fromUtf8(t.tabela)), indicesEsperados) << t.tabela;
    }
}

TEST(Versoes1a7, GeradoresGatilhosEProcedimentosDepoisDaVersao7)
{
    Conexao c(ReferenciaDaVersao7::dela().banco);
    // The system flag leaves out the engine's own generators. The list must be complete, so a
    // generator added by a step has to be added here as well.
    EXPECT_EQ(nomes(c, "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
              QStringList({"GEN_CONSTANTEID", "GEN_FLAG", "GEN_INDICEID", "GEN_LOCALID", "GEN_PASSO", "GEN_PERIODOID",
                           "GEN_RATEIOGRUPOEXECID", "GEN_RATEIOGRUPOEXECITEMID", "GEN_RATEIOGRUPOID", "GEN_RATEIOGRUPOITEMID",
                           "GEN_TAGID", "GEN_TARIFAID"}));
    // gen_id with a step of 0 reads the current value and leaves it as it is, so the shared
    // reference is not changed by the check.
    EXPECT_EQ(c.ler(QStringLiteral("select gen_id(GEN_FLAG, 0) from RDB$DATABASE")), QStringLiteral("1"));

    // In the order of character codes the underscore comes after the capital letters. That is why
    // TRIG_RATEIOSEXEC_2 stands before TRIG_RATEIOS_2; in any other order the comparison would
    // fail.
    EXPECT_EQ(gatilhos(c),
              QStringList({
                  "TRIG_CONSTANTES_1 CONSTANTES BEFORE INSERT 0",
                  "TRIG_DRIVERS_2 DRIVERS BEFORE DELETE 0",
                  "TRIG_HISTORICOS_D_2 HISTORICOS_D AFTER UPDATE 0",
                  "TRIG_HISTORICOS_H_2 HISTORICOS_H AFTER UPDATE 0",
                  "TRIG_INDICES_1 INDICES BEFORE INSERT 0",
                  "TRIG_INTERFACES_2 INTERFACES BEFORE DELETE 0",
                  "TRIG_LOCAIS_1 LOCAIS BEFORE INSERT 0",
                  "TRIG_PERIODOS_1 PERIODOS BEFORE INSERT 0",
                  "TRIG_RATEIOGRUPOEXECITENS_1 RATEIO_GRUPOEXECITENS BEFORE INSERT 0",
                  "TRIG_RATEIOGRUPOEXECS_1 RATEIO_GRUPOEXECS BEFORE INSERT 0",
                  "TRIG_RATEIOGRUPOITENS_1 RATEIO_GRUPOITENS BEFORE INSERT 0",
                  "TRIG_RATEIOGRUPOS_1 RATEIO_GRUPOS BEFORE INSERT 0",
                  "TRIG_RATEIOSEXEC_2 RATEIO_EXECS BEFORE DELETE 0",
                  "TRIG_RATEIOS_2 RATEIOS BEFORE DELETE 0",
                  "TRIG_TAGS_1 TAGS BEFORE INSERT 0",
                  "TRIG_TAGS_2 TAGS BEFORE DELETE 0",
                  "TRIG_TARIFAS_1 TARIFAS BEFORE INSERT 0",
              }));

    // RATEIO_CONSUMOIND, of versions 2 and 4, was dropped by version 6.
    EXPECT_EQ(nomes(c, "select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
              QStringList({"ATUALIZA_HISTDIA", "ATUALIZA_HISTMES", "DISTRIBUICAO", "GRUPO_FP_ANO", "GRUPO_FP_DIA",
                           "GRUPO_FP_MES", "RATEIO", "RATEIO_CONSUMO", "RATEIO_DIVISAO", "RATEIO_PARAMETRO",
                           "RATEIO_TARIFA"}));
}

// The tables of version 2's uniform rights, in its order.
const char* const vinteECincoTabelas[] = {
    "ALARMES", "CANAIS", "CLIENTES", "DRIVERS", "EQUIPAMENTOS", "FERIADOS", "HISTORICOS_D", "HISTORICOS_H", "HISTORICOS_M",
    "INFO", "INTERFACES", "LOCAIS", "LOCAIS_FLAT", "LOCAISCLIENTE", "PERIODOS", "RATEIO_EXECITENS", "RATEIO_EXECS",
    "RATEIO_ITENS", "RATEIO_PARTICIPANTES", "RATEIO_RESULTADOS", "RATEIOS", "TAGS", "TAGS_CANAIS", "USUARIOS", "VARIAVEIS",
};

TEST(Versoes1a7, DireitosDepoisDaVersao7)
{
    Conexao c(ReferenciaDaVersao7::dela().banco);
    // DIRSU is what direitos() makes of delete, insert, references, select and update, sorted. No
    // letter is followed by "+", so none of the three users may pass these rights on.
    const QStringList todos = {QStringLiteral("CLIENTAPP:DIRSU"), QStringLiteral("COMMSVC:DIRSU"), QStringLiteral("CONFIGAPP:DIRSU")};
    // The base schema gave the three users unequal rights; version 2 evens
    // them out, and the rights that actions 5 and 9 gave are taken and given back.
    for (const char* tabela : vinteECincoTabelas)
        EXPECT_EQ(direitos(c, QString::fromUtf8(tabela)), todos) << tabela;
    // COMMSVC is missing on purpose of the check: it must have no right on CONFIGS at all, and the
    // test of refused inserts relies on the same fact.
    EXPECT_EQ(direitos(c, QStringLiteral("CONFIGS")), QStringList({"CLIENTAPP:DIRSU", "CONFIGAPP:DIRSU"}));
    for (const char* tabela : {"INDICES", "INDICES_LOCAIS", "MARCAS_TEMPORAIS", "CONSTANTES", "CONSTANTES_VALORES",
                               "RATEIO_GRUPOS", "RATEIO_GRUPOITENS", "RATEIO_GRUPOEXECS", "RATEIO_GRUPOEXECITENS",
                               "RATEIO_EXECCUSTOS", "TARIFAS", "TARIFAS_VALORES"})
        EXPECT_EQ(direitos(c, QString::fromUtf8(tabela)), QStringList({"CONFIGAPP:DIRSU"})) << tabela;

    // CONFIGAPP holds this right with the option to pass it on, COMMSVC without it. The steps have
    // to keep that difference, and losing the option would show as "X" instead of "X+".
    EXPECT_EQ(direitos(c, QStringLiteral("ATUALIZA_HISTDIA")), QStringList({"COMMSVC:X", "CONFIGAPP:X+"}));
    EXPECT_EQ(direitos(c, QStringLiteral("ATUALIZA_HISTMES")), QStringList({"COMMSVC:X", "CONFIGAPP:X+"}));
    EXPECT_EQ(direitos(c, QStringLiteral("RATEIO_DIVISAO")), QStringList({"CLIENTAPP:X", "CONFIGAPP:X"}));
    for (const char* procedimento : {"RATEIO_CONSUMO", "RATEIO_PARAMETRO", "RATEIO", "DISTRIBUICAO", "GRUPO_FP_DIA",
                                     "GRUPO_FP_MES", "GRUPO_FP_ANO", "RATEIO_TARIFA"})
        EXPECT_EQ(direitos(c, QString::fromUtf8(procedimento)), QStringList({"CONFIGAPP:X"})) << procedimento;

    // What version 2 let RATEIO_DIVISAO do survives its redefinitions.
    for (const char* tabela : {"RATEIO_EXECITENS", "RATEIO_EXECS", "RATEIO_ITENS", "RATEIO_PARTICIPANTES", "RATEIO_RESULTADOS"})
        EXPECT_EQ(c.ler(QStringLiteral("select count(distinct RDB$PRIVILEGE) from RDB$USER_PRIVILEGES where RDB$USER = 'RATEIO_DIVISAO'"
                                       " and RDB$USER_TYPE = 5 and RDB$PRIVILEGE in ('S', 'I', 'U', 'D')"
                                       " and RDB$RELATION_NAME = '%1'")
                            .arg(QString::fromUtf8(tabela))),
                  QStringLiteral("4"))
            << tabela;
    // Nothing granted on or to the dropped procedure is left behind.
    EXPECT_EQ(c.ler(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES"
                                   " where RDB$RELATION_NAME = 'RATEIO_CONSUMOIND' or RDB$USER = 'RATEIO_CONSUMOIND'")),
              QStringLiteral("0"));
}

// ================================================================================
// Rows after version 7
// ================================================================================

struct TextoConvertido {
    // One column that was moved onto UTF8, with what is needed to read its texts from the sample
    // and from version 7 in the same way.
    const char* tabela;
    const char* coluna;
    // Goes to the end of the select as it stands. It has to order by the key: ordered by the text
    // itself, the two databases would return the same values in different orders, because their
    // collations differ.
    const char* filtroEOrdem;
};

// Every text of the columns moved onto UTF8 reads as it did in the sample.
// (TAGS and INDICES have no rows in the sample; see the run from version 6.)
TEST(Versoes1a7, TextosConvertidosGuardamCadaValorComAcentos)
{
    // The variable 201 and its two periods are left out because version 4 adds them; the sample
    // has nothing to compare them with.
    const TextoConvertido convertidos[] = {
        {"LOCAIS", "DESCRICAO", "order by LOCAL_ID"},
        {"CLIENTES", "NOME", "order by CLIENTE_ID"},
        {"CANAIS", "DESCRICAO", "order by CANAL_ID"},
        {"EQUIPAMENTOS", "DESCRICAO", "order by EQUIP_ID"},
        {"INTERFACES", "DESCRICAO", "order by INTERFACE_ID"},
        {"PERIODOS", "DESCRICAO", "where VAR_ID <> 201 order by PERIODO_ID"},
        {"RATEIOS", "DESCRICAO", "order by RATEIO_ID"},
        {"USUARIOS", "DESCRICAO", "order by USER_ID"},
        {"VARIAVEIS", "DESCRICAO", "where VAR_ID <> 201 order by VAR_ID"},
    };
    // A new BancoDeTeste that no step has touched, so it still holds the sample and its ISO8859_1
    // columns. It supplies the expected values, which therefore need not be written out here.
    BancoDeTeste amostra;
    Conexao antes(amostra);
    Conexao depois(ReferenciaDaVersao7::dela().banco);
    for (const TextoConvertido& t : convertidos) {
        const QString select = QStringLiteral("select %1 from %2 %3").arg(QString::fromUtf8(t.coluna), QString::fromUtf8(t.tabela),
                                                                          QString::fromUtf8(t.filtroEOrdem));
        const QString valores = antes.ler(select);
        // Two tables without rows would compare as equal. This makes sure that there were texts to
        // lose.
        EXPECT_FALSE(valores.isEmpty()) << t.tabela;
        EXPECT_EQ(depois.ler(select), valores) << t.tabela;
    }
    // Stored as UTF8, not as the old bytes under a new label: "é" takes two bytes.
    EXPECT_EQ(depois.ler(QStringLiteral("select DESCRICAO, octet_length(DESCRICAO) from LOCAIS where LOCAL_ID = 5")),
              QStringLiteral("Térreo|7"));
    // The text has 21 characters, and ó, ç and í take two bytes each in UTF8, which makes 24.
    // Columns still in ISO8859_1 would give 21.
    EXPECT_EQ(depois.ler(QStringLiteral("select NOME, octet_length(NOME) from CLIENTES where CLIENTE_ID = 5")),
              QStringLiteral("Escritório Açaí & Cia|24"));
    // Nine characters, one of them the accented Á, make ten bytes.
    EXPECT_EQ(depois.ler(QStringLiteral("select DESCRICAO, octet_length(DESCRICAO) from VARIAVEIS where VAR_ID = 3")),
              QStringLiteral("Água Fria|10"));
}

// A select run on both databases and the result that each must give. Checking the sample as well
// shows that the difference comes from the versions and was not there before.
struct Ordenacao {
    const char* select;
    const char* versao7;
    const char* amostra;  // byte order of the sample's ISO8859_1 columns
};

TEST(Versoes1a7, TextosComNumerosOrdenamPeloValorNumerico)
{
    // In byte order "Sala 10" and "Sala 2" are decided at the first digit, where 1 comes before 2.
    // The numeric collation compares 10 with 2 and puts "Sala 2" first. The last case shows that
    // comparisons change too, not only sorting: below "Sala 10" there are "Sala 1" and "Sala 2"
    // after version 7, but only "Sala 1" in the sample.
    const Ordenacao casos[] = {
        {"select DESCRICAO from LOCAIS where LOCAL_ID in (6, 7, 11) order by DESCRICAO", "Sala 1;Sala 2;Sala 10",
         "Sala 1;Sala 10;Sala 2"},
        {"select DESCRICAO from LOCAIS where LOCAL_ID in (3, 4) order by DESCRICAO", "Bloco 3 - Apto 2;Bloco 3 - Apto 12",
         "Bloco 3 - Apto 12;Bloco 3 - Apto 2"},
        {"select NOME from CLIENTES where CLIENTE_ID in (6, 7) order by NOME", "Loja 2 - Ótica Visão;Loja 10 - Café Expresso",
         "Loja 10 - Café Expresso;Loja 2 - Ótica Visão"},
        {"select DESCRICAO from EQUIPAMENTOS where EQUIP_ID in (3, 4) order by DESCRICAO",
         "Hidrômetro Sala 2;Hidrômetro Sala 10", "Hidrômetro Sala 10;Hidrômetro Sala 2"},
        {"select DESCRICAO from CANAIS where CANAL_ID in (6, 7) order by DESCRICAO desc", "Água Sala 10;Água Sala 2",
         "Água Sala 2;Água Sala 10"},
        {"select count(*) from LOCAIS where DESCRICAO < 'Sala 10' and DESCRICAO starting with 'Sala '", "2", "1"},
    };
    BancoDeTeste amostra;
    Conexao antes(amostra);
    Conexao depois(ReferenciaDaVersao7::dela().banco);
    for (const Ordenacao& caso : casos) {
        // The new order and the old one are checked separately, so a failure tells whether the
        // collation or the sample is not as assumed.
        EXPECT_EQ(depois.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.versao7)) << caso.select;
        EXPECT_EQ(antes.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.amostra)) << caso.select;
    }
}

// A select and its whole result in the form of Conexao::ler, with rows joined by ";" and columns
// by "|".
struct ValorEsperado {
    const char* select;
    const char* esperado;
};

TEST(Versoes1a7, ValoresIniciaisESubstituicoesDosPassos)
{
    // Most cases group or count, so they also say that no row was left out: "255|6" means that all
    // six periods of the sample have the same value. The six rows of CONFIGS are the five labels
    // of the place parameters and DLL_CONTA. For INFO the whole table is read, which shows that
    // the version is its only row.
    const ValorEsperado casos[] = {
        // version 1: every period present gets all days
        {"select DIAS, count(*) from PERIODOS where VAR_ID <> 201 group by DIAS", "255|6"},
        // version 2: the flags of the rows present and the labels of the place parameters
        {"select VALIDADO, count(*) from RATEIO_EXECS group by VALIDADO", "S|3"},
        {"select RECONHECIDO, count(*) from ALARMES group by RECONHECIDO", "N|5"},
        {"select PARAM_NAME, PARAM_VALUE from CONFIGS where PARAM_NAME starting with 'PARAM' order by PARAM_NAME",
         "PARAM1_NAME|Parâmetro 1;PARAM2_NAME|Parâmetro 2;PARAM3_NAME|Parâmetro 3;PARAM4_NAME|Parâmetro 4;PARAM5_NAME|Parâmetro 5"},
        {"select count(*) from LOCAIS where coalesce(PARAM1, PARAM2, PARAM3, PARAM4, PARAM5) is not null", "0"},
        // version 4: the demand variable and its two periods
        {"select VAR_ID, DESCRICAO, TIPO, UNIDADE from VARIAVEIS where VAR_ID = 201", "201|Demanda Ativa|D|kW"},
        {"select DESCRICAO, STARTTIME, ENDTIME, COR, DIAS from PERIODOS where VAR_ID = 201 order by STARTTIME",
         "Fora de ponta|00:00:00|00:00:00|16711680|255;Ponta|18:00:00|21:00:00|255|124"},
        // version 7: the plug-in names, the account module, apportionments kept without a group
        {"select DRIVER_ID, DLLNAME from DRIVERS order by DRIVER_ID",
         "1|KTR_Modbus.bpl;2|VDX_Modbus.bpl;3|SPN_Modbus.bpl;4|SPN_BACnet.bpl;5|ModbusGenerico.bpl;6|ContadorPulsos.bpl"},
        {"select INTERFACE_ID, DLLNAME from INTERFACES order by INTERFACE_ID",
         "1|ModbusRTU.bpl;2|ModbusTCP.bpl;3|ModbusRTU.bpl;4|BACnetIP.bpl"},
        {"select PARAM_VALUE from CONFIGS where PARAM_NAME = 'DLL_CONTA'", "ModuloConta1.bpl"},
        {"select count(*) from CONFIGS", "6"},
        {"select RATEIO_ID, GRUPO_ID, CUSTO from RATEIOS order by RATEIO_ID", "1|<null>|<null>;2|<null>|<null>;3|<null>|<null>"},
        {"select PARAM, VALOR from INFO", "VERSAO|7"},
    };
    Conexao c(ReferenciaDaVersao7::dela().banco);
    for (const ValorEsperado& caso : casos)
        EXPECT_EQ(c.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.esperado)) << caso.select;
}

// An insert made as an application user, and the select that finds the new row again by its text
// or date in order to read the key it was given.
struct Insercao {
    const char* usuario;
    const char* comando;
    const char* leitura;
    // The key expected from the generator, not the one written in the insert. The two differ in
    // nearly all cases so that a trigger which kept the given key would be noticed.
    const char* chave;
};

// The triggers number every new row from their generators, whatever key the
// insert gives (an existing one included), and the application users can
// insert where the steps gave them rights: on Firebird 3 the triggers also
// need the right to use their generators.
TEST(Versoes1a7, GatilhosNumeramLinhasNovasDosUsuariosDasAplicacoes)
{
    // The order of the cases matters, because they share one database. The three tags get 1, 2 and
    // 3 in turn, although the second insert asks for 1, which is taken by then. The group item and
    // the execution refer to group 1, made by the case before them, and the execution's item value
    // needs both. A new case for a table used here shifts the numbers that follow.
    const Insercao casos[] = {
        {"CLIENTAPP", "insert into TAGS (TAG_ID, NOME) values (1000, 'Iluminação 2')",
         "select TAG_ID from TAGS where NOME = 'Iluminação 2'", "1"},
        {"COMMSVC", "insert into TAGS (TAG_ID, NOME) values (1, 'Iluminação 10')",
         "select TAG_ID from TAGS where NOME = 'Iluminação 10'", "2"},
        {"CONFIGAPP", "insert into TAGS (NOME) values ('Climatização')", "select TAG_ID from TAGS where NOME = 'Climatização'", "3"},
        {"CONFIGAPP", "insert into TARIFAS (TARIFA_ID, DESCRICAO) values (1000, 'Tarifa verde')",
         "select TARIFA_ID from TARIFAS where DESCRICAO = 'Tarifa verde'", "1"},
        {"CONFIGAPP", "insert into TARIFAS (TARIFA_ID, DESCRICAO) values (1, 'Tarifa azul')",
         "select TARIFA_ID from TARIFAS where DESCRICAO = 'Tarifa azul'", "2"},
        {"CONFIGAPP", "insert into RATEIO_GRUPOS (GRUPO_ID, DESCRICAO) values (0, 'Condomínio')",
         "select GRUPO_ID from RATEIO_GRUPOS where DESCRICAO = 'Condomínio'", "1"},
        {"CONFIGAPP", "insert into RATEIO_GRUPOITENS (ITEM_ID, GRUPO_ID, DESCRICAO) values (50, 1, 'Conta de água')",
         "select ITEM_ID from RATEIO_GRUPOITENS where DESCRICAO = 'Conta de água'", "1"},
        {"CONFIGAPP",
         "insert into RATEIO_GRUPOEXECS (EXEC_ID, GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM) values (50, 1, '2024-03-01', '2024-02-01', '2024-02-29')",
         "select EXEC_ID from RATEIO_GRUPOEXECS where REFERENCIA = '2024-03-01'", "1"},
        {"CONFIGAPP", "insert into RATEIO_GRUPOEXECITENS (ID, EXEC_ID, ITEM_ID, VALOR) values (50, 1, 1, 640)",
         "select ID from RATEIO_GRUPOEXECITENS where VALOR = 640", "1"},
        {"CONFIGAPP", "insert into INDICES (ID, DESCRICAO, FORMULA) values (9, 'Consumo por área', 'C/A')",
         "select ID from INDICES where DESCRICAO = 'Consumo por área'", "1"},
        {"CONFIGAPP", "insert into CONSTANTES (CONSTANTE_ID, NOME, VAR_ID, COR) values (9, 'Área útil', 1, 255)",
         "select CONSTANTE_ID from CONSTANTES where NOME = 'Área útil'", "1"},
        // GEN_LOCALID stands at 12, the highest key of the sample
        {"CONFIGAPP", "insert into LOCAIS (LOCAL_ID, PARENT_ID, DESCRICAO, TIPO) values (1, 5, 'Sala 3', 3)",
         "select LOCAL_ID from LOCAIS where DESCRICAO = 'Sala 3'", "13"},
    };
    BancoDeTeste banco;
    copiarReferencia(banco);
    for (const Insercao& caso : casos) {
        try {
            // Each case attaches anew as its own user, so the rights checked are those of that
            // user and not of SYSDBA.
            Conexao c(banco, QString::fromUtf8(caso.usuario));
            c.executar(QString::fromUtf8(caso.comando));
            // The key is read back through another attachment, which sees the row only once it has
            // been committed.
            c.confirmar();
        } catch (const Erro& e) {
            ADD_FAILURE() << caso.usuario << ": " << caso.comando << "\n" << e.textoCompleto().toStdString();
            // Without the row there is no key to read, and a second message would only hide the
            // first. Later cases that refer to the missing row will fail as well.
            continue;
        }
        // Read with the helper and not as the user of the case, so a missing right to select
        // cannot be taken for a wrong number.
        EXPECT_EQ(ler(banco, QString::fromUtf8(caso.leitura)), QString::fromUtf8(caso.chave)) << caso.comando;
    }
}

// A statement that the user must not be able to run, and the object that the engine's message has
// to name.
struct Recusa {
    const char* usuario;
    const char* comando;
    const char* objeto;
};

// The inserts above are accepted because of rights, not because an embedded
// attachment lets everyone in.
TEST(Versoes1a7, UsuariosSemDireitoSaoRecusados)
{
    // The statements are otherwise valid, so the missing right is the reason for the refusal. The
    // last case covers reading: CLIENTAPP may not even count the tariff values. Every user here
    // does have rights on other tables.
    const Recusa casos[] = {
        {"COMMSVC", "insert into TARIFAS (TARIFA_ID, DESCRICAO) values (0, 'Tarifa')", "TARIFAS"},
        {"CLIENTAPP", "insert into RATEIO_GRUPOS (GRUPO_ID, DESCRICAO) values (0, 'Grupo')", "RATEIO_GRUPOS"},
        {"CLIENTAPP", "insert into INDICES (ID, DESCRICAO) values (0, 'Índice')", "INDICES"},
        {"COMMSVC", "insert into CONFIGS (PARAM_NAME, PARAM_VALUE) values ('X', 'Y')", "CONFIGS"},
        {"CLIENTAPP", "select count(*) from TARIFAS_VALORES", "TARIFAS_VALORES"},
    };
    BancoDeTeste banco;
    copiarReferencia(banco);
    for (const Recusa& caso : casos) {
        try {
            Conexao c(banco, QString::fromUtf8(caso.usuario));
            c.executar(QString::fromUtf8(caso.comando));
            c.confirmar();
            // Reached only if all three calls above went through. ADD_FAILURE records the failure
            // without throwing, so the handler below does not run for it.
            ADD_FAILURE() << caso.usuario << " não foi recusado: " << caso.comando;
        } catch (const Erro& e) {
            // An Erro alone proves little, since a mistyped column would raise one too, and so
            // would an attachment that could not be opened. Only a message that speaks of a
            // missing permission and names the expected object counts as the refusal looked for.
            EXPECT_TRUE(e.textoCompleto().contains(QStringLiteral("no permission"))) << e.textoCompleto().toStdString();
            EXPECT_TRUE(e.textoCompleto().contains(QString::fromUtf8(caso.objeto))) << e.textoCompleto().toStdString();
        }
    }
}

// --- cascades --------------------------------------------------------------------

// Two groups with items, one execution each with item values and the costs
// of the apportionments linked to them; tags on channels; indices on places;
// tariffs with values.
const QStringList mundoDeGrupos = {
    QStringLiteral("insert into RATEIO_GRUPOS (DESCRICAO) values ('Bloco 3')"),
    QStringLiteral("insert into RATEIO_GRUPOS (DESCRICAO) values ('Térreo')"),
    QStringLiteral("insert into RATEIO_GRUPOITENS (GRUPO_ID, DESCRICAO) values (1, 'Energia')"),
    QStringLiteral("insert into RATEIO_GRUPOITENS (GRUPO_ID, DESCRICAO) values (1, 'Iluminação')"),
    QStringLiteral("insert into RATEIO_GRUPOITENS (GRUPO_ID, DESCRICAO) values (2, 'Água')"),
    QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM) values (1, '2024-03-01', '2024-02-01', '2024-02-29')"),
    QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM) values (2, '2024-03-01', '2024-02-01', '2024-02-29')"),
    QStringLiteral("insert into RATEIO_GRUPOEXECITENS (EXEC_ID, ITEM_ID, VALOR) values (1, 1, 1712.88)"),
    QStringLiteral("insert into RATEIO_GRUPOEXECITENS (EXEC_ID, ITEM_ID, VALOR) values (1, 2, 92.15)"),
    QStringLiteral("insert into RATEIO_GRUPOEXECITENS (EXEC_ID, ITEM_ID, VALOR) values (2, 3, 640)"),
    QStringLiteral("update RATEIOS set GRUPO_ID = 1 where RATEIO_ID in (1, 2)"),
    QStringLiteral("update RATEIOS set GRUPO_ID = 2 where RATEIO_ID = 3"),
    QStringLiteral("insert into RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR) values (1, 1, 1000)"),
    QStringLiteral("insert into RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR) values (1, 2, 805.03)"),
    QStringLiteral("insert into RATEIO_EXECCUSTOS (EXEC_ID, RATEIO_ID, VALOR) values (2, 3, 640)"),
    QStringLiteral("insert into TAGS (NOME) values ('Iluminação')"),
    QStringLiteral("insert into TAGS (NOME) values ('Climatização')"),
    QStringLiteral("insert into TAGS_CANAIS (TAG_ID, CANAL_ID) values (1, 10)"),
    QStringLiteral("insert into TAGS_CANAIS (TAG_ID, CANAL_ID) values (1, 11)"),
    QStringLiteral("insert into TAGS_CANAIS (TAG_ID, CANAL_ID) values (2, 9)"),
    QStringLiteral("insert into TAGS_CANAIS (TAG_ID, CANAL_ID) values (2, 11)"),
    QStringLiteral("insert into INDICES (DESCRICAO, FORMULA) values ('Consumo por m²', 'C/A')"),
    QStringLiteral("insert into INDICES (DESCRICAO, FORMULA) values ('Índice 2', 'C*2')"),
    QStringLiteral("insert into INDICES_LOCAIS (INDICE_ID, LOCAL_ID) values (1, 12)"),
    QStringLiteral("insert into INDICES_LOCAIS (INDICE_ID, LOCAL_ID) values (1, 6)"),
    QStringLiteral("insert into INDICES_LOCAIS (INDICE_ID, LOCAL_ID) values (2, 12)"),
    QStringLiteral("insert into TARIFAS (DESCRICAO) values ('Tarifa 1')"),
    QStringLiteral("insert into TARIFAS (DESCRICAO) values ('Tarifa 2')"),
    QStringLiteral("insert into TARIFAS_VALORES (TARIFA_ID, DATA, VALOR) values (1, '2024-01-01', 0.65)"),
    QStringLiteral("insert into TARIFAS_VALORES (TARIFA_ID, DATA, VALOR) values (1, '2024-07-01', 0.71)"),
    QStringLiteral("insert into TARIFAS_VALORES (TARIFA_ID, DATA, VALOR) values (2, '2024-01-01', 0.92)"),
};

// What the cases look at; each case names what must change, and everything
// else must stay as it was.
const std::vector<std::pair<const char*, const char*>> retratoDoMundo = {
    {"grupos", "select GRUPO_ID from RATEIO_GRUPOS order by 1"},
    {"itens", "select ITEM_ID, GRUPO_ID from RATEIO_GRUPOITENS order by 1"},
    {"execucoes", "select EXEC_ID, GRUPO_ID from RATEIO_GRUPOEXECS order by 1"},
    {"valores", "select ID, EXEC_ID, ITEM_ID from RATEIO_GRUPOEXECITENS order by 1"},
    {"custos", "select EXEC_ID, RATEIO_ID from RATEIO_EXECCUSTOS order by 1, 2"},
    {"rateios", "select RATEIO_ID, GRUPO_ID from RATEIOS order by 1"},
    {"participantes", "select RATEIO_ID, count(*) from RATEIO_PARTICIPANTES group by 1 order by 1"},
    {"itensDoRateio", "select RATEIO_ID, count(*) from RATEIO_ITENS group by 1 order by 1"},
    {"execucoesDoRateio", "select EXEC_ID, RATEIO_ID from RATEIO_EXECS order by 1"},
    {"itensDaExecucao", "select EXEC_ID, count(*) from RATEIO_EXECITENS group by 1 order by 1"},
    {"resultados", "select EXEC_ID, count(*) from RATEIO_RESULTADOS group by 1 order by 1"},
    {"tags", "select TAG_ID from TAGS order by 1"},
    {"tagsCanais", "select TAG_ID, CANAL_ID from TAGS_CANAIS order by 1, 2"},
    {"canais", "select CANAL_ID from CANAIS order by 1"},
    {"locais", "select LOCAL_ID from LOCAIS order by 1"},
    {"indices", "select ID from INDICES order by 1"},
    {"indicesLocais", "select INDICE_ID, LOCAL_ID from INDICES_LOCAIS order by 1, 2"},
    {"tarifas", "select TARIFA_ID from TARIFAS order by 1"},
    {"tarifasValores", "select TARIFA_ID, count(*) from TARIFAS_VALORES group by 1 order by 1"},
    {"interfaces", "select INTERFACE_ID from INTERFACES order by 1"},
    {"drivers", "select DRIVER_ID from DRIVERS order by 1"},
    {"equipamentos", "select EQUIP_ID from EQUIPAMENTOS order by 1"},
};

// One change to the prepared world and all that must follow from it.
struct Cascata {
    const char* nome;
    const char* comando;
    // Maps a name from retratoDoMundo to the result expected after the command. Names left out
    // must read as before, so an entry is needed for each table that the change reaches, and an
    // empty text means that no rows remain. Keys have to be names from that list, as only those
    // are read again.
    std::map<std::string, const char*> mudancas;
};

TEST(Versoes1a7, ExclusoesEChavesAlteradasPropagam)
{
    // To follow the first case: group 1 owns items 1 and 2, execution 1 and apportionments 1 and
    // 2, so item 3, execution 2 and apportionment 3 are left, each shown with its group 2. All
    // three executions in RATEIO_EXECS belong to apportionments 1 and 2, so that table and the two
    // that depend on it end up empty.
    const Cascata casos[] = {
        // the group's items, executions (with their item values and costs) and
        // its apportionments go; through the delete triggers of version 2 the
        // apportionments take their participants, items, executions, execution
        // items and results along
        {"grupo", "delete from RATEIO_GRUPOS where GRUPO_ID = 1",
         {{"grupos", "2"}, {"itens", "3|2"}, {"execucoes", "2|2"}, {"valores", "3|2|3"}, {"custos", "2|3"},
          {"rateios", "3|2"}, {"participantes", "3|4"}, {"itensDoRateio", "3|1"}, {"execucoesDoRateio", ""},
          {"itensDaExecucao", ""}, {"resultados", ""}}},
        {"execução do grupo", "delete from RATEIO_GRUPOEXECS where EXEC_ID = 1",
         {{"execucoes", "2|2"}, {"valores", "3|2|3"}, {"custos", "2|3"}}},
        {"item do grupo", "delete from RATEIO_GRUPOITENS where ITEM_ID = 2",
         {{"itens", "1|1;3|2"}, {"valores", "1|1|1;3|2|3"}}},
        {"rateio", "delete from RATEIOS where RATEIO_ID = 2",
         {{"custos", "1|1;2|3"}, {"rateios", "1|1;3|2"}, {"participantes", "1|2;3|4"}, {"itensDoRateio", "1|2;3|1"},
          {"execucoesDoRateio", "1|1;2|1"}, {"itensDaExecucao", "1|2;2|2"}, {"resultados", "1|2;2|2"}}},
        {"execução de rateio", "delete from RATEIO_EXECS where EXEC_ID = 1",
         {{"execucoesDoRateio", "2|1;3|2"}, {"itensDaExecucao", "2|2;3|2"}, {"resultados", "2|2;3|3"}}},
        {"canal", "delete from CANAIS where CANAL_ID = 11", {{"canais", "1;2;3;4;5;6;7;8;9;10"}, {"tagsCanais", "1|10;2|9"}}},
        {"tag", "delete from TAGS where TAG_ID = 1", {{"tags", "2"}, {"tagsCanais", "2|9;2|11"}}},
        {"chave do canal", "update CANAIS set CANAL_ID = 111 where CANAL_ID = 11",
         {{"canais", "1;2;3;4;5;6;7;8;9;10;111"}, {"tagsCanais", "1|10;1|111;2|9;2|111"}}},
        {"chave da tag", "update TAGS set TAG_ID = 7 where TAG_ID = 2", {{"tags", "1;7"}, {"tagsCanais", "1|10;1|11;7|9;7|11"}}},
        {"local", "delete from LOCAIS where LOCAL_ID = 12",
         {{"locais", "1;2;3;4;5;6;7;8;9;10;11"}, {"indicesLocais", "1|6"}}},
        {"índice", "delete from INDICES where ID = 1", {{"indices", "2"}, {"indicesLocais", "2|12"}}},
        {"chave do local", "update LOCAIS set LOCAL_ID = 120 where LOCAL_ID = 12",
         {{"locais", "1;2;3;4;5;6;7;8;9;10;11;120"}, {"indicesLocais", "1|6;1|120;2|120"}}},
        {"tarifa", "delete from TARIFAS where TARIFA_ID = 1", {{"tarifas", "2"}, {"tarifasValores", "2|1"}}},
        // the interface's drivers and their devices go (version 2's triggers),
        // and the devices' channels with their tags (the base's key and version 7's)
        {"interface", "delete from INTERFACES where INTERFACE_ID = 4",
         {{"interfaces", "1;2;3"}, {"drivers", "1;2;3;5;6"}, {"equipamentos", "1;2;3;4;5;7"},
          {"canais", "1;2;3;4;5;6;7;8;10;11"}, {"tagsCanais", "1|10;1|11;2|11"}}},
    };
    for (const Cascata& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets its own copy, because most of them delete rows that others count on. It
        // costs a file copy and the preparation each time, but the cases can be read and changed
        // one by one.
        BancoDeTeste banco;
        copiarReferencia(banco);
        // The statements give no keys and refer to each other by the numbers they expect the
        // triggers to hand out: the first group is 1, its items are 1 and 2. Each is committed
        // before the next, so a reference finds its row in place. Changing their order changes the
        // numbers.
        preparar(banco, mundoDeGrupos);
        std::map<std::string, QString> antes;
        {
            // The block ends this attachment before the change is made through another one.
            Conexao c(banco);
            for (const auto& [nome, select] : retratoDoMundo)
                antes[nome] = c.ler(QString::fromUtf8(select));
        }
        // If the numbering were different, the expected results of the cases would not fit the
        // data at all. ASSERT stops here with that reason instead of letting a long row of
        // misleading mismatches follow.
        ASSERT_EQ(antes["grupos"], QStringLiteral("1;2"));  // the triggers numbered the world as written
        ASSERT_EQ(antes["tagsCanais"], QStringLiteral("1|10;1|11;2|9;2|11"));
        ASSERT_EQ(antes["valores"], QStringLiteral("1|1|1;2|1|2;3|2|3"));
        preparar(banco, {QString::fromUtf8(caso.comando)});
        // Opened after the change has been committed. The change itself ran in an attachment of
        // its own, so what is read here is what was stored, cascades and triggers included.
        Conexao c(banco);
        for (const auto& [nome, select] : retratoDoMundo) {
            const auto mudanca = caso.mudancas.find(nome);
            // Names the case does not mention must give the result from before the change. This
            // catches a cascade that goes too far: deleting channel 11 may remove links, but tags,
            // places and apportionments have to stay.
            const QString esperado = mudanca == caso.mudancas.end() ? antes[nome] : QString::fromUtf8(mudanca->second);
            EXPECT_EQ(c.ler(QString::fromUtf8(select)), esperado) << nome;
        }
        // Checks the case itself. If an expected result equals the one from before, the entry
        // would be satisfied without any cascade having run.
        for (const auto& [nome, valor] : caso.mudancas)
            EXPECT_NE(antes[nome], QString::fromUtf8(valor)) << nome << ": o caso não muda o que diz mudar";
    }
}

// The index covers group and reference date together, so the test tries the same pair again and
// then changes one part at a time.
TEST(Versoes1a7, UmaExecucaoPorGrupoEReferencia)
{
    BancoDeTeste banco;
    copiarReferencia(banco);
    preparar(banco, mundoDeGrupos);
    try {
        // The prepared world already has an execution of group 1 for 2024-03-01. The other two
        // dates differ from that one's, so only the pair of group and reference can be what is
        // refused.
        preparar(banco, {QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM)"
                                        " values (1, '2024-03-01', '2024-03-01', '2024-03-31')")});
        ADD_FAILURE() << "segunda execução do grupo 1 para a mesma referência aceita";
    } catch (const Erro& e) {
        // The message has to name the index. A refusal for another reason, such as a missing
        // group, would not prove the rule.
        EXPECT_TRUE(e.textoCompleto().contains(QStringLiteral("IDX_RATEIOGRUPOEXECS1"))) << e.textoCompleto().toStdString();
    }
    // Another reference date of the same group, and the same date of another group, are accepted.
    preparar(banco, {QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM)"
                                    " values (1, '2024-04-01', '2024-03-01', '2024-03-31')")});
    // Three rows, so the refused one left nothing behind. EXEC_ID gives the order but is not
    // compared: generators stand outside transactions, and a number drawn for a refused insert is
    // not given back.
    EXPECT_EQ(ler(banco, QStringLiteral("select GRUPO_ID, REFERENCIA from RATEIO_GRUPOEXECS order by EXEC_ID")),
              QStringLiteral("1|2024-03-01;2|2024-03-01;1|2024-04-01"));
}

// ================================================================================
// Runs that start between versions 0 and 7
// ================================================================================

TEST(Versoes1a7, ExecucaoQueComecaEmCadaVersaoDe1a6ChegaA7)
{
    const ReferenciaDaVersao7& ref = ReferenciaDaVersao7::dela();
    // Begins at 1 because the reference itself is the run from 0. Together they cover each version
    // from which a database can still reach 7.
    for (int desde = 1; desde <= 6; ++desde) {
        SCOPED_TRACE(desde);
        const auto copia = bancoNaVersao(desde);
        const BancoDeTeste& banco = *copia;
        // Makes sure of the starting point. From a database at another version the run might still
        // end at 7, and the test would then have shown nothing about the version it names.
        ASSERT_EQ(banco.versao(), QString::number(desde));
        const ResultadoDaExecucao r = aplicarPassosAte(banco, 7);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(r.fim, Fim::atualizado);
        // The log begins with the step after the version found: from 4 it holds the lines of
        // versions 5, 6 and 7. A step that was repeated or left out would show here even if the
        // final schema were the same.
        EXPECT_EQ(r.linhas, linhasDosPassos(desde + 1, 7));
        EXPECT_EQ(banco.versao(), QStringLiteral("7"));
        // The same database as the run from version 0.
        EXPECT_EQ(esquema(banco), ref.esquema);
        // The rows are compared as well as the schema, since a step that filled or converted data
        // differently could leave the same tables behind.
        EXPECT_EQ(descreverLinhas(banco), ref.linhas);
    }
}

// Version 7 meets tags, indices and links that the sample lacks: the links
// to a channel or a tag that no longer exists go, the rest keep their texts.
TEST(Versoes1a7, DaVersao6ComTagsIndicesEVinculosOrfaos)
{
    // Starts from a database at version 6 so that the rows can be added just before version 7
    // meets them. At that version TAGS_CANAIS still takes links to a missing channel or tag.
    const auto copia = bancoNaVersao(6);
    const BancoDeTeste& banco = *copia;
    preparar(banco, {
                        QStringLiteral("insert into TAGS (NOME) values ('Medição 10')"),
                        QStringLiteral("insert into TAGS (NOME) values ('Medição 2')"),
                        QStringLiteral("insert into TAGS (NOME) values ('Iluminação')"),
                        QStringLiteral("insert into TAGS_CANAIS values (1, 1)"),
                        QStringLiteral("insert into TAGS_CANAIS values (2, 6)"),
                        QStringLiteral("insert into TAGS_CANAIS values (3, 999)"),  // channel that does not exist
                        QStringLiteral("insert into TAGS_CANAIS values (998, 7)"),  // tag that does not exist
                        QStringLiteral("insert into INDICES (DESCRICAO, FORMULA) values ('Índice 10', 'C/10')"),
                        QStringLiteral("insert into INDICES (DESCRICAO, FORMULA) values ('Índice 9', 'C/9')"),
                    });
    // Read before the run and compared after it, so the test needs no second copy of the texts.
    const QString tags = ler(banco, QStringLiteral("select TAG_ID, NOME from TAGS order by TAG_ID"));
    const QString indicesAntes = ler(banco, QStringLiteral("select ID, DESCRICAO from INDICES order by ID"));
    // The links above were written for tags 1, 2 and 3. Had the triggers given other numbers, the
    // link meant to be valid might be an orphan, so the test stops here in that case.
    ASSERT_EQ(tags, QStringLiteral("1|Medição 10;2|Medição 2;3|Iluminação"));

    const ResultadoDaExecucao r = aplicarPassosAte(banco, 7);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.linhas, linhasDosPassos(7, 7));
    ASSERT_EQ(banco.versao(), QStringLiteral("7"));

    Conexao c(banco);
    // Of the four links, (3, 999) goes because channel 999 is missing and (998, 7) because tag 998
    // is. The tag 3 and the channel 7 themselves are not touched, as the next comparison shows for
    // the tag.
    EXPECT_EQ(c.ler(QStringLiteral("select TAG_ID, CANAL_ID from TAGS_CANAIS order by 1")), QStringLiteral("1|1;2|6"));
    EXPECT_EQ(c.ler(QStringLiteral("select TAG_ID, NOME from TAGS order by TAG_ID")), tags);
    EXPECT_EQ(c.ler(QStringLiteral("select ID, DESCRICAO from INDICES order by ID")), indicesAntes);
    // "Medição 10" was inserted first and has the lower key, and in byte order it would also come
    // first. Only the numeric collation puts "Medição 2" ahead of it.
    EXPECT_EQ(c.ler(QStringLiteral("select NOME from TAGS order by NOME")), QStringLiteral("Iluminação;Medição 2;Medição 10"));
    EXPECT_EQ(c.ler(QStringLiteral("select DESCRICAO from INDICES order by DESCRICAO")), QStringLiteral("Índice 9;Índice 10"));
    // A tag's name may now repeat and may be missing.
    c.executar(QStringLiteral("insert into TAGS (NOME) values ('Medição 2')"));
    // Before version 7 the unique index IDX_TAGS_1 kept the names apart. With the index gone and
    // the column nullable, both inserts have to be accepted.
    c.executar(QStringLiteral("insert into TAGS (NOME) values (null)"));
    c.confirmar();
    // Three tags from before and two new ones make five rows; count(NOME) passes over the null and
    // gives 4.
    EXPECT_EQ(c.ler(QStringLiteral("select count(*), count(NOME) from TAGS")), QStringLiteral("5|4"));
    // The new keys refuse links to what does not exist.
    EXPECT_THROW(c.executar(QStringLiteral("insert into TAGS_CANAIS values (1, 999)")), Erro);
}

// Version 5 replaces a trigger of its name that is already there.
TEST(Versoes1a7, Versao5SubstituiOGatilhoHorarioQueJaExiste)
{
    // Version 4 is the last one before the step under test, so the trigger can be put in place by
    // hand first.
    const auto copia = bancoNaVersao(4);
    const BancoDeTeste& banco = *copia;
    // Differs from the step's trigger in everything that is checked later: another event, position
    // 5 and inactive. If the step left it as it was, each of the three values read afterwards
    // would be wrong.
    preparar(banco, {QStringLiteral("CREATE TRIGGER TRIG_HISTORICOS_H_2 FOR HISTORICOS_H INACTIVE BEFORE INSERT POSITION 5"
                                    " AS BEGIN END")});
    const ResultadoDaExecucao r = aplicarPassosAte(banco, 5);
    EXPECT_EQ(r.linhas, linhasDosPassos(5, 5));
    EXPECT_EQ(banco.versao(), QStringLiteral("5"));
    // Type 4 is AFTER UPDATE, followed by position 0 and 0 for not inactive. The old trigger would
    // read 1|5|1.
    EXPECT_EQ(ler(banco, QStringLiteral("select RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0)"
                                        " from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TRIG_HISTORICOS_H_2'")),
              QStringLiteral("4|0|0"));
    // An hourly value that changes now reaches the day (version 5's trigger)
    // and from there the month (version 1's).
    const QString dia = QStringLiteral("select VALOR from HISTORICOS_D where CANAL_ID = 1 and DATA = '2024-03-14'");
    // The month is kept in a row dated with its first day, so the hour changed on 14 March has to
    // show in the row of 1 March.
    const QString mes = QStringLiteral("select VALOR from HISTORICOS_M where CANAL_ID = 1 and DATA = '2024-03-01'");
    const QString diaAntes = ler(banco, dia);
    const QString mesAntes = ler(banco, mes);
    // Adds a fixed 100 to one hour. Day and month are compared with their own earlier values plus
    // 100, so the test does not depend on what the sample holds, and a chain that stops at the day
    // fails only in the second comparison.
    preparar(banco, {QStringLiteral("update HISTORICOS_H set VALOR = VALOR + 100 where CANAL_ID = 1 and DATA = '2024-03-14 08:00:00'")});
    // The values come back as text and are floating-point sums, hence the small tolerance. A row
    // that does not exist would read as 0 both times and miss the expected 100.
    EXPECT_NEAR(ler(banco, dia).toDouble(), diaAntes.toDouble() + 100, 1e-6);
    EXPECT_NEAR(ler(banco, mes).toDouble(), mesAntes.toDouble() + 100, 1e-6);
}

// ================================================================================
// Failures: what each transaction leaves committed, and the run after the
// cause is removed, which goes on from there to the last version
// ================================================================================

// A tag, a valid link, and links to a channel and to a tag that do not exist.
const QStringList vinculosOrfaos = {
    QStringLiteral("insert into TAGS (NOME) values ('Medição')"),
    QStringLiteral("insert into TAGS_CANAIS values (1, 1)"),
    QStringLiteral("insert into TAGS_CANAIS values (1, 999)"),
    QStringLiteral("insert into TAGS_CANAIS values (999, 1)"),
};
// Ordered by both columns, so the result can be written as one text: "1|1;1|999;999|1" with the
// orphans and "1|1" once they have been removed.
const QString vinculos = QStringLiteral("select TAG_ID, CANAL_ID from TAGS_CANAIS order by 1, 2");

// What transaction 1 of version 6 leaves: everything up to the empty copy of LOCAIS.DESCRICAO.
std::vector<Fato> transacao1DaVersao6()
{
    // Facts shared by the cases that fail in transactions 2, 3 and 4 of this version. They pick
    // objects from the beginning to the end of the transaction, among them one that must be gone,
    // and so show that it was committed as a whole. Called with two texts, coluna builds a fact;
    // the function of that name further up takes a Conexao.
    return {tabela(QStringLiteral("INDICES")), tabela(QStringLiteral("CONSTANTES_VALORES")),
            gerador(QStringLiteral("GEN_FLAG")), procedimento(QStringLiteral("GRUPO_FP_ANO")),
            nao(procedimento(QStringLiteral("RATEIO_CONSUMOIND"))), coluna(QStringLiteral("USUARIOS"), QStringLiteral("DOCK")),
            colacao(QStringLiteral("UTF8_NUMERIC")), direito(QStringLiteral("CONFIGAPP"), QStringLiteral("X"), QStringLiteral("GRUPO_FP_ANO"))};
}

// What transaction 2 of version 7 leaves: the new tables, keys, procedures and the dropped indexes.
std::vector<Fato> transacao2DaVersao7()
{
    // Shared by the cases that fail in transactions 3 to 6. The rules of FK_INDICES_LOCAIS_0 tell
    // old from new here: the key exists before this transaction too, but with NO ACTION, as the
    // case V7_T2_TarifasRecusada states.
    return {tabela(QStringLiteral("RATEIO_GRUPOS")), tabela(QStringLiteral("TARIFAS_VALORES")),
            gerador(QStringLiteral("GEN_TARIFAID")), procedimento(QStringLiteral("RATEIO_TARIFA")),
            regras(QStringLiteral("FK_INDICES_LOCAIS_0"), QStringLiteral("CASCADE/CASCADE")),
            regras(QStringLiteral("FK_TAG_CANAIS_1"), QStringLiteral("CASCADE/CASCADE")),
            nao(indice(QStringLiteral("IDX_TAGS_1"))), nao(indice(QStringLiteral("IDX_VARIAVEIS_1")))};
}

// The table of failures, in the order of versions and transactions. Each case gives the statements
// that bring the failure about and those that remove it, the last log line, a piece of the error,
// and facts about what must be committed and what must be undone. Fields that do not apply are
// left out and keep their defaults; designated initialisers have to follow the order of the
// struct's members.
std::vector<CasoDeFalha> casosDeFalha()
{
    // Version 4 lets CONFIGAPP grant the execution of the daily history procedure.
    const Fato concedeHistoricoDiario =
        valor(q("CONFIGAPP pode conceder ATUALIZA_HISTDIA"),
              q("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CONFIGAPP'"
                " and RDB$RELATION_NAME = 'ATUALIZA_HISTDIA' and RDB$GRANT_OPTION = 1"),
              q("1"));
    // An ocorrencia of 2 is for a line that is logged twice: transactions 4 and 5 of version 7
    // both end in "Atualizando novos campos de strings...". The "10" for CONFIGS is five rights
    // for each of two users. V7_T5 names two columns for each text, because copy columns such as
    // CANAIS.DESC2 hold it at the failure but are gone after version 7, when DESCRICAO has it.
    return {
        // --- version 2, transaction 1 (actions 1 to 87): nothing of it stays
        {.nome = "V2_T1_ConfigsRecusada", .versao = 2, .causa = recusarDdl(q("CONFIGS")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Criando tabela CONFIGS...", .trecho = falhaProvocada, .desfeitos = {gerador(q("GEN_TAGID"))}},
        // --- version 2, transaction 2 (actions 88 to 94)
        {.nome = "V2_T2_AlarmesRecusamAtualizacao", .versao = 2, .causa = recusarAtualizacao(q("ALARMES")),
         .semCausa = semRecusaDeLinhas, .ultimaLinha = "Inicializando dados da tabela ALARMES...",
         .trecho = falhaProvocada,
         .confirmados = {gerador(q("GEN_TAGID")), tabela(q("TAGS_CANAIS")), coluna(q("LOCAIS"), q("PARAM5")),
                         procedimento(q("RATEIO_DIVISAO")), tabela(q("CONFIGS")), vazia(q("CONFIGS")),
                         preenchidos(q("RATEIO_EXECS"), q("VALIDADO"), 0), preenchidos(q("ALARMES"), q("RECONHECIDO"), 0),
                         valor(q("direitos em CONFIGS"), q("select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME"
                                                           " = 'CONFIGS' and RDB$USER in ('CLIENTAPP', 'CONFIGAPP')"), q("10")),
                         direito(q("COMMSVC"), q("S"), q("ALARMES"))},
         .mantidos = {{q("select count(*) from ALARMES"), {}}},
         .retomada = "Retomando a versão 2: transação 1 já aplicada."},

        // --- version 4, one transaction with its scripts: nothing of it stays
        {.nome = "V4_Variavel201JaExiste", .versao = 4,
         .causa = {q("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')")},
         .semCausa = {q("delete from VARIAVEIS where VAR_ID = 201")},
         .ultimaLinha = "Adicionando variável padrão de demanda...", .trecho = "PK_VARIAVEIS",
         .desfeitos = {concedeHistoricoDiario}},

        // --- version 6, transaction 1 (actions 1 to 38, with the eight scripts)
        {.nome = "V6_T1_ColacaoRecusada", .versao = 6, .causa = recusarDdl(q("UTF8_NUMERIC")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Criando collation de ordenação numérica...",
         .trecho = falhaProvocada,
         .confirmados = {procedimento(q("RATEIO_CONSUMOIND"))}, .desfeitos = {tabela(q("INDICES"))}},
        {.nome = "V6_T1_ScriptDeRateioConsumoRecusado", .versao = 6, .causa = recusarDdl(q("RATEIO_CONSUMO")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Criando o procedimento RATEIO_CONSUMO...",
         .trecho = falhaProvocada, .desfeitos = {tabela(q("INDICES"))}},
        // --- version 6, transaction 2 (actions 39 to 41): the copy is filled, then the drop is refused
        {.nome = "V6_T2_RemocaoDaDescricaoDosLocaisRecusada", .versao = 6,
         .causa = recusarDdl(q("LOCAIS"), q("drop descricao")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Removendo o campo de locais antigo...",
         .trecho = falhaProvocada,
         .confirmados = transacao1DaVersao6() + std::vector<Fato>{coluna(q("LOCAIS"), q("DESCRICAO2")),
                                                                  noConjunto(q("LOCAIS"), q("DESCRICAO2"), q("UTF8")),
                                                                  preenchidos(q("LOCAIS"), q("DESCRICAO2"), 0),
                                                                  noConjunto(q("LOCAIS"), q("DESCRICAO"), q("ISO8859_1"))},
         .mantidos = {{textos(q("LOCAIS"), q("DESCRICAO"), q("LOCAL_ID")), {}}},
         .retomada = "Retomando a versão 6: transação 1 já aplicada."},
        // --- version 6, transaction 3 (action 42)
        {.nome = "V6_T3_CopiaDosClientesRecusada", .versao = 6, .causa = recusarDdl(q("CLIENTES"), q("NOME2")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Criando campo para cópia de clientes...", .trecho = falhaProvocada,
         .confirmados = transacao1DaVersao6() + std::vector<Fato>{nao(coluna(q("LOCAIS"), q("DESCRICAO2"))),
                                                                  noConjunto(q("LOCAIS"), q("DESCRICAO"), q("UTF8")),
                                                                  noConjunto(q("CLIENTES"), q("NOME"), q("ISO8859_1")),
                                                                  indice(q("IDX_CLIENTES_1"))},
         .mantidos = {{textos(q("LOCAIS"), q("DESCRICAO"), q("LOCAL_ID")), {}},
                      {textos(q("CLIENTES"), q("NOME"), q("CLIENTE_ID")), {}}},
         .retomada = "Retomando a versão 6: transações 1 e 2 já aplicadas."},
        // --- version 6, transaction 4 (actions 43 to 46): copy and index drop run, then the drop is refused
        {.nome = "V6_T4_RemocaoDoNomeDosClientesRecusada", .versao = 6,
         .causa = recusarDdl(q("CLIENTES"), q("drop NOME")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Removendo o campo de clientes antigo...",
         .trecho = falhaProvocada,
         .confirmados = transacao1DaVersao6() + std::vector<Fato>{noConjunto(q("LOCAIS"), q("DESCRICAO"), q("UTF8")),
                                                                  noConjunto(q("CLIENTES"), q("NOME2"), q("UTF8")),
                                                                  preenchidos(q("CLIENTES"), q("NOME2"), 0),
                                                                  noConjunto(q("CLIENTES"), q("NOME"), q("ISO8859_1")),
                                                                  indice(q("IDX_CLIENTES_1"))},
         .mantidos = {{textos(q("LOCAIS"), q("DESCRICAO"), q("LOCAL_ID")), {}},
                      {textos(q("CLIENTES"), q("NOME"), q("CLIENTE_ID")), {}}},
         .retomada = "Retomando a versão 6: transações 1 a 3 já aplicadas."},

        // --- version 7, transaction 1 (actions 1 and 2): action 1 deletes a link, action 2 is refused
        {.nome = "V7_T1_VinculoRecusaExclusao", .versao = 7, .preparo = vinculosOrfaos,
         .causa = recusarExclusao(q("TAGS_CANAIS"), q("OLD.TAG_ID = 999")), .semCausa = semRecusaDeLinhas,
         .ultimaLinha = "Removendo canais inexistentes das tags...", .ocorrencia = 2, .trecho = falhaProvocada,
         .confirmados = {valor(q("ligações"), vinculos, q("1|1;1|999;999|1"))}},
        // --- version 7, transaction 2 (actions 3 to 41): a statement, a script held by the step, a file
        {.nome = "V7_T2_TarifasRecusada", .versao = 7, .preparo = vinculosOrfaos, .causa = recusarDdl(q("TARIFAS")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Criando tabela TARIFAS...", .trecho = falhaProvocada,
         .confirmados = {valor(q("ligações"), vinculos, q("1|1")), indice(q("IDX_TAGS_1")),
                         regras(q("FK_INDICES_LOCAIS_0"), q("NO ACTION/NO ACTION"))},
         .desfeitos = {tabela(q("RATEIO_GRUPOS"))}},
        {.nome = "V7_T2_ScriptDeIndicesRecusado", .versao = 7, .preparo = vinculosOrfaos,
         .causa = recusarDdl(q("IDX_VARIAVEIS_1")), .semCausa = semRecusaDeDdl,
         .ultimaLinha = "Removendo índices de tabelas...", .trecho = falhaProvocada,
         .confirmados = {valor(q("ligações"), vinculos, q("1|1")), indice(q("IDX_RATEIOS_1")), indice(q("IDX_TAGS_1")),
                         indice(q("IDX_USUARIOS_1"))},
         .desfeitos = {tabela(q("RATEIO_GRUPOS")), procedimento(q("RATEIO_TARIFA"))}},
        // --- version 7, transaction 3 (action 42): eight copy columns added, the ninth refused
        {.nome = "V7_T3_CopiaDosCanaisRecusada", .versao = 7, .causa = recusarDdl(q("CANAIS"), q("DESC2")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Adicionando novos campos para a cópia de strings...",
         .trecho = falhaProvocada,
         .confirmados = transacao2DaVersao7() + std::vector<Fato>{noConjunto(q("CANAIS"), q("DESCRICAO"), q("ISO8859_1"))},
         .desfeitos = {coluna(q("EQUIPAMENTOS"), q("DESCRICAO2")), coluna(q("VARIAVEIS"), q("DESCRICAO2"))},
         .retomada = "Retomando a versão 7: transações 1 e 2 já aplicadas."},
        // --- version 7, transaction 4 (action 43): eight tables moved, the ninth's new column refused (the
        // installation's triggers on the rows are inactive during the copy: a DDL trigger refuses instead)
        {.nome = "V7_T4_NovaDescricaoDasVariaveisRecusada", .versao = 7, .causa = recusarDdl(q("VARIAVEIS"), q("utf8_numeric")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Atualizando novos campos de strings...", .trecho = falhaProvocada,
         .confirmados = transacao2DaVersao7() + std::vector<Fato>{noConjunto(q("EQUIPAMENTOS"), q("DESCRICAO2"), q("ISO8859_1")),
                                                                  preenchidos(q("EQUIPAMENTOS"), q("DESCRICAO2"), 0),
                                                                  noConjunto(q("CANAIS"), q("DESC2"), q("ISO8859_1")),
                                                                  preenchidos(q("CANAIS"), q("DESC2"), 0),
                                                                  noConjunto(q("CANAIS"), q("DESCRICAO"), q("ISO8859_1")),
                                                                  noConjunto(q("USUARIOS"), q("DESCRICAO"), q("ISO8859_1"))},
         .mantidos = {{textos(q("CANAIS"), q("DESCRICAO"), q("CANAL_ID")), {}},
                      {textos(q("USUARIOS"), q("DESCRICAO"), q("USER_ID")), {}},
                      {textos(q("VARIAVEIS"), q("DESCRICAO"), q("VAR_ID")), {}}},
         .retomada = "Retomando a versão 7: transações 1 a 3 já aplicadas."},
        // --- version 7, transaction 5 (action 44): the drop of the variables' copy column refused, once their
        // texts are back; the texts wait in the copy columns for the next run to bring back
        {.nome = "V7_T5_VariaveisRecusamAVolta", .versao = 7, .causa = recusarDdl(q("VARIAVEIS"), q("drop descricao2")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Atualizando novos campos de strings...", .ocorrencia = 2,
         .trecho = falhaProvocada,
         .confirmados = transacao2DaVersao7() + std::vector<Fato>{noConjunto(q("CANAIS"), q("DESCRICAO"), q("UTF8")),
                                                                  preenchidos(q("CANAIS"), q("DESCRICAO"), 0),
                                                                  noConjunto(q("VARIAVEIS"), q("DESCRICAO"), q("UTF8")),
                                                                  preenchidos(q("VARIAVEIS"), q("DESCRICAO"), 0)},
         .mantidos = {{textos(q("CANAIS"), q("DESC2"), q("CANAL_ID")), textos(q("CANAIS"), q("DESCRICAO"), q("CANAL_ID"))},
                      {textos(q("EQUIPAMENTOS"), q("DESCRICAO2"), q("EQUIP_ID")),
                       textos(q("EQUIPAMENTOS"), q("DESCRICAO"), q("EQUIP_ID"))},
                      {textos(q("VARIAVEIS"), q("DESCRICAO2"), q("VAR_ID")), textos(q("VARIAVEIS"), q("DESCRICAO"), q("VAR_ID"))}},
         .retomada = "Retomando a versão 7: transações 1 a 4 já aplicadas."},
        // --- version 7, transaction 6 (actions 45 to 52)
        {.nome = "V7_T6_CustoRecusado", .versao = 7, .causa = recusarDdl(q("RATEIOS"), q("CUSTO")),
         .semCausa = semRecusaDeDdl, .ultimaLinha = "Criando campo CUSTO na tabela RATEIOS...", .trecho = falhaProvocada,
         .confirmados = transacao2DaVersao7() + std::vector<Fato>{noConjunto(q("CANAIS"), q("DESCRICAO"), q("UTF8")),
                                                                  noConjunto(q("PERIODOS"), q("DESCRICAO"), q("UTF8")),
                                                                  nao(coluna(q("CANAIS"), q("DESC2"))),
                                                                  nao(coluna(q("VARIAVEIS"), q("DESCRICAO2")))},
         .desfeitos = {coluna(q("RATEIOS"), q("GRUPO_ID")), linha(q("CONFIGS"), q("PARAM_NAME = 'DLL_CONTA'")),
                       linha(q("DRIVERS"), q("DLLNAME = 'KTR_Modbus.bpl'"))},
         .mantidos = {{textos(q("CANAIS"), q("DESCRICAO"), q("CANAL_ID")), {}},
                      {textos(q("PERIODOS"), q("DESCRICAO"), q("PERIODO_ID")), {}},
                      {textos(q("USUARIOS"), q("DESCRICAO"), q("USER_ID")), {}}},
         .retomada = "Retomando a versão 7: transações 1 a 5 já aplicadas."},
    };
}

TEST(Versoes1a7, CadaFalhaDeixaOQueConfirmouEARetomadaChegaAoFimSemPerderNada)
{
    // Runs the whole table through the shared check, so a new failure needs only a new entry
    // above.
    for (const CasoDeFalha& caso : casosDeFalha())
        conferirFalhaERetomada(caso);
}

// Objects of a step already in the database, beside others of the same
// transaction still missing: no state the step leaves.
TEST(Versoes1a7, BancoMudadoAMaoERecusadoAntesDoPasso)
{
    // Each entry has the version whose step must refuse, the statements that alter the database,
    // those that undo them, and the text that names the object with what was found and what was
    // expected. V7_SemIdxVariaveis1 is the reverse of the others: there something the step counts
    // on is missing, where the others have something too early.
    const CasoDeRecusa casos[] = {
        {"V1_FeriadosJaExiste", 1, {q("CREATE TABLE FERIADOS (DATA DATE NOT NULL)")}, {q("DROP TABLE FERIADOS")},
         "a tabela FERIADOS (no banco: tabela; esperado: ausente)"},
        {"V2_ConfigsJaExiste", 2, {q("CREATE TABLE CONFIGS (PARAM_NAME VARCHAR(16) NOT NULL)")}, {q("DROP TABLE CONFIGS")},
         "a tabela CONFIGS (no banco: tabela; esperado: ausente)"},
        {"V6_ColacaoJaExiste", 6, {q("create collation UTF8_NUMERIC for utf8 from unicode 'NUMERIC-SORT=1'")},
         {q("drop collation UTF8_NUMERIC")}, "a colação UTF8_NUMERIC (no banco: FOR UTF8 FROM UNICODE"},
        {"V7_SemIdxVariaveis1", 7, {q("drop index IDX_VARIAVEIS_1")},
         {q("CREATE INDEX IDX_VARIAVEIS_1 ON VARIAVEIS (TIPO)")},
         "o índice IDX_VARIAVEIS_1 (no banco: ausente; esperado: de VARIAVEIS (TIPO))"},
        {"V7_DllContaJaExiste", 7, {q("INSERT INTO CONFIGS VALUES ('DLL_CONTA', 'ModuloAntigo.bpl')")},
         {q("delete from CONFIGS where PARAM_NAME = 'DLL_CONTA'")}, "a linha de CONFIGS com PARAM_NAME = 'DLL_CONTA'"},
    };
    // The statements that undo the change belong to the case, so the check has what it needs to go
    // back to a state that the step accepts.
    for (const CasoDeRecusa& caso : casos)
        conferirRecusa(caso);
}

}  // namespace
