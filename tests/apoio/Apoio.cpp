/*
 * Gives the tests databases to work on, ways to run the updater against them and ways to compare
 * the results. A BancoDeTeste is a copy of a model file with the update scripts beside it. Queries
 * and commands each open a session of their own, so they see what was committed before them. The
 * run helpers collect the log lines and turn an exception into text, while the describe functions
 * reduce a schema or its rows to sorted lines that diferencas can compare.
 */
#include "apoio/Apoio.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

#include "motor/registro/TextoDoErro.h"
#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

namespace {

// An attachment with one transaction already started. `t` is declared after `db` and so is
// destroyed before it, while the attachment still exists. Work meant to last needs an explicit
// commit, as the transaction's default action is rollback.
struct Sessao {
    Connection db;
    std::unique_ptr<Transaction> t;
    explicit Sessao(const QString& caminho, const QString& usuario = QStringLiteral("SYSDBA"))
    {
        db.databaseName = caminho;
        db.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senhaDoBanco(),
                     QStringLiteral("lc_ctype=ISO8859_1")};
        db.open();
        // With rec_version a read takes the last committed version of a row that another
        // transaction is changing; with nowait a conflicting change fails at once, where a test
        // would otherwise hang.
        t = std::make_unique<Transaction>(db, QStringList{QStringLiteral("read_committed"),
                                                          QStringLiteral("rec_version"), QStringLiteral("nowait")},
                                          AcaoPadrao::rollback);
        t->start();
    }
};

// Each row's columns joined by "|", nulls as <null>, on an open session.
QStringList linhasDe(Sessao& s, const QString& select, bool comNomes = false, const QString& prefixo = QString())
{
    Statement st(s.db, s.t.get());
    st.sql() << select;
    st.execQuery();
    QStringList linhas;
    for (; !st.eof(); st.next()) {
        QStringList colunas;
        if (!prefixo.isEmpty())
            colunas << prefixo;
        for (int i = 0; i < st.fieldCount(); ++i) {
            const QString v = st.fieldAt(i).isNull() ? QStringLiteral("<null>") : st.fieldAt(i).asString();
            // With names and the prefix "CLIENTES", a row reads "CLIENTES|ID=7|NOME=<null>", which
            // keeps a null apart from an empty text.
            colunas << (comNomes ? st.fieldName(i) + u'=' + v : v);
        }
        linhas << colunas.join(u'|');
    }
    return linhas;
}

}  // namespace

// Compares the lists as bags: order does not matter, repeated lines do. For a = x, x, y and b = x,
// y, z, the first x and the y are struck from the copy of b, the second x finds no partner, and z
// is left over: "- x" and "+ z". Equal lists give an empty text.
QString diferencas(const QStringList& a, const QStringList& b)
{
    QStringList saida;
    QStringList soB = b;
    for (const QString& linha : a)
        if (!soB.removeOne(linha))
            saida << QStringLiteral("- ") + linha;
    for (const QString& linha : soB)
        saida << QStringLiteral("+ ") + linha;
    return saida.join(u'\n');
}

// GoogleTest finds this overload through the argument's namespace, so it has to stand beside
// QString in the global one. It makes a failed comparison show the text itself.
void PrintTo(const QString& texto, std::ostream* saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

QString caminhoExe()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

BancoDeTeste::BancoDeTeste() : BancoDeTeste(QStringLiteral(AMOSTRA_FDB)) {}

BancoDeTeste::BancoDeTeste(const QString& modelo)
{
    caminho_ = pasta_.filePath(QFileInfo(modelo).fileName());
    if (!QFile::copy(modelo, caminho_))
        throw std::runtime_error("sem o banco " + modelo.toStdString() + " (a amostra, scripts/test a cria)");
    // A copy takes over the permissions of its model, so a read-only model would give a database
    // that no step could change.
    QFile::setPermissions(caminho_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    copiarArquivosDeAtualizacao(pasta_.path());
}

void copiarArquivosDeAtualizacao(const QString& pasta)
{
    // Those of the executable's folder stay there.
    const QDir scripts(QStringLiteral(RAIZ_DO_PROJETO "/update-scripts"));
    // QFile::copy does not overwrite, so a script of the same name already in `pasta` stays as it
    // is.
    for (const QString& nome : scripts.entryList({QStringLiteral("update*.sql")}, QDir::Files))
        if (!nome.startsWith(QStringLiteral("update14_")) && !nome.startsWith(QStringLiteral("update17_")))
            QFile::copy(scripts.filePath(nome), QDir(pasta).filePath(nome));
}

// The commands share one transaction, committed at the end, so an error in one of them leaves none
// in effect. Firebird completes DDL at the commit: a table created here takes rows only in a later
// call.
void BancoDeTeste::executar(const QStringList& comandos) const
{
    Sessao s(caminho_);
    for (const QString& comando : comandos) {
        Statement st(s.db, s.t.get());
        st.sql() << comando;
        st.execQuery();
    }
    s.t->commit();
}

QStringList BancoDeTeste::consultar(const QString& select, const QString& usuario) const
{
    Sessao s(caminho_, usuario);
    const QStringList linhas = linhasDe(s, select);
    s.t->commit();
    return linhas;
}

QStringList consultarBanco(const QString& caminho, const QString& select)
{
    Sessao s(caminho);
    const QStringList linhas = linhasDe(s, select);
    s.t->commit();
    return linhas;
}

// The first row alone, its columns joined when there are several. No row gives an empty text, a
// null gives "<null>".
QString BancoDeTeste::valor(const QString& select) const
{
    const QStringList linhas = consultar(select);
    return linhas.value(0);
}

std::optional<QString> BancoDeTeste::versao() const
{
    // Asked first because a select on a table that does not exist is an error, not an empty
    // result. A database without INFO and one without the VERSAO row both give none.
    if (valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'INFO'")) == u"0")
        return std::nullopt;
    const QStringList linhas = consultar(QStringLiteral("select VALOR from INFO where PARAM = 'VERSAO'"));
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.first();
}

// The first call for an `escala` runs the generator; later calls in the same process return the
// same path. The static map keeps the temporary folders until the process ends, and its entries do
// not move, so the reference stays valid. The file is shared between callers: a test that changes
// it changes it for the others.
const QString& bancoGrande(const QString& escala)
{
    static std::map<QString, std::pair<std::unique_ptr<QTemporaryDir>, QString>> feitos;
    auto& [pasta, caminho] = feitos[escala];
    if (!pasta) {
        pasta = std::make_unique<QTemporaryDir>();
        caminho = pasta->filePath(QStringLiteral("grande.fdb"));
        QProcess gerador;
        gerador.setProcessChannelMode(QProcess::MergedChannels);
        gerador.start(QStringLiteral(RAIZ_DO_PROJETO "/scripts/large-db"), {caminho, escala});
        // No time limit, where the default would give up after 30 seconds.
        gerador.waitForFinished(-1);
        if (gerador.exitStatus() != QProcess::NormalExit || gerador.exitCode() != 0)
            throw std::runtime_error("scripts/large-db falhou: " + gerador.readAll().toStdString());
    }
    return caminho;
}

QString criarBancoVazio(const QString& caminho)
{
    // The process number in the name keeps test programs running at the same time from writing
    // over each other's script.
    QFile sql(QDir::temp().filePath(QStringLiteral("criar-%1.sql").arg(QCoreApplication::applicationPid())));
    sql.open(QIODevice::WriteOnly);
    sql.write(QStringLiteral("create database '%1' user 'SYSDBA' default character set ISO8859_1;\n")
                  .arg(caminho)
                  .toUtf8());
    // Closing writes out what is buffered, so that isql-fb reads the whole statement.
    sql.close();
    const int r = std::system(QStringLiteral("isql-fb -q -i '%1' >/dev/null 2>&1").arg(sql.fileName()).toUtf8().constData());
    sql.remove();
    if (r != 0 || !QFile::exists(caminho))
        throw std::runtime_error("isql-fb não criou o banco");
    return caminho;
}

// `linhas` must be the list that `atualizador` logs into, as the result's lines are taken from it.
ResultadoDaExecucao executarAtualizacao(Atualizador& atualizador, QStringList& linhas, const QString& caminho,
                                        bool fazerCopia)
{
    // The run starts in the database's folder, where BancoDeTeste puts the scripts. The process
    // stays in that folder afterwards. A path that is no local file leaves the current folder
    // alone.
    if (QFileInfo::exists(caminho))
        QDir::setCurrent(QFileInfo(caminho).absolutePath());
    ResultadoDaExecucao r;
    const qsizetype antes = linhas.size();
    try {
        r.fim = atualizador.executar(caminho, fazerCopia);
    } catch (...) {
        r.erro = textoDoErro(std::current_exception());
    }
    // Only what this run added: with the same updater run twice, 7 lines before and 12 after give
    // the last 5.
    r.linhas = linhas.mid(antes);
    return r;
}

ResultadoDaExecucao executarAtualizacao(const QString& caminho, bool fazerCopia)
{
    // Declared before the sink and the updater, so that the list outlives both of them.
    QStringList linhas;
    LinhasPara paraALista([&linhas](const QString& l) { linhas << l; });
    Atualizador atualizador(paraALista, caminhoExe());
    return executarAtualizacao(atualizador, linhas, caminho, fazerCopia);
}

QStringList linhasSemPassos(int versao)
{
    return {QStringLiteral("Atualização do banco de dados iniciada."),
            QString(),
            QStringLiteral("Conectando ao banco de dados..."),
            QStringLiteral("Conexão efetuada!"),
            QStringLiteral("Versão do banco de dados: %1").arg(versao),
            QString(),
            QStringLiteral("--- Versão atualizada! ---")};
}

// Applies the steps one by one without going through Atualizador::executar, which leaves a
// database at a chosen version. The first step that reports failure stops the loop. When `ate` is
// not above the stored version nothing is applied and the result is still `atualizado`.
ResultadoDaExecucao aplicarPassosAte(const BancoDeTeste& banco, int ate)
{
    QDir::setCurrent(banco.pasta());
    ResultadoDaExecucao r;
    LinhasPara paraALista([&r](const QString& l) { r.linhas << l; });
    Atualizador atualizador(paraALista, caminhoExe());
    try {
        // A database with no version counts as 0 and starts at step 1.
        const int desde = banco.versao().value_or(QStringLiteral("0")).toInt();
        TmodDatabase modulo(atualizador.dono(), banco.caminho(), QStringLiteral("sysdba"));
        modDatabase = &modulo;
        bool ok = true;
        for (int v = desde + 1; v <= ate && ok; ++v)
            ok = atualizador.aplicar(passoDaVersao(v));
        r.fim = ok ? Atualizador::Fim::atualizado : Atualizador::Fim::passoFalhou;
    } catch (...) {
        r.erro = textoDoErro(std::current_exception());
    }
    // `modulo` ended with the try block, on success and on an exception alike, so the global
    // pointer must not keep its address.
    modDatabase = nullptr;
    return r;
}

namespace {

// Each query gives one text column that starts with the kind of object, so that lines of different
// kinds cannot be confused once sorted together. In Firebird a null makes a whole concatenation
// null, hence the coalesce calls: without them one missing attribute would turn the line into
// "<null>". Constraint names starting with INTEG_ are numbered by the engine in order of creation,
// so they are replaced by "(auto)". Trigger and procedure sources enter as hashes, which show that
// a body differs but not where.
const char* const consultasDoEsquema[] = {
    // Columns: type, length, scale, character set, collation, nullability, default.
    "select 'coluna|' || trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME) || '|tipo=' || f.RDB$FIELD_TYPE"
    " || '|sub=' || coalesce(f.RDB$FIELD_SUB_TYPE, 0) || '|tam=' || coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH)"
    " || '|escala=' || coalesce(f.RDB$FIELD_SCALE, 0) || '|cs=' || coalesce(trim(cs.RDB$CHARACTER_SET_NAME), '-')"
    " || '|col=' || coalesce(trim(co.RDB$COLLATION_NAME), '-')"
    " || '|nulo=' || iif(coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1, 'nao', 'sim')"
    " || '|padrao=' || coalesce(cast(rf.RDB$DEFAULT_SOURCE as varchar(200)), cast(f.RDB$DEFAULT_SOURCE as varchar(200)), '-')"
    " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
    " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"
    " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
    " left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
    "  and co.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID)",
    // Primary, unique and foreign keys with their columns and rules.
    "select 'restricao|' || trim(rc.RDB$RELATION_NAME) || '|' || trim(rc.RDB$CONSTRAINT_TYPE) || '|'"
    " || iif(rc.RDB$CONSTRAINT_NAME starting with 'INTEG_', '(auto)', trim(rc.RDB$CONSTRAINT_NAME))"
    " || '|' || coalesce((select cast(list(trim(s.RDB$FIELD_NAME), ',') as varchar(2000)) from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME), '')"
    " || coalesce('|ref=' || (select trim(i2.RDB$RELATION_NAME) from RDB$REF_CONSTRAINTS rr join RDB$RELATION_CONSTRAINTS c2"
    "   on c2.RDB$CONSTRAINT_NAME = rr.RDB$CONST_NAME_UQ join RDB$INDICES i2 on i2.RDB$INDEX_NAME = c2.RDB$INDEX_NAME"
    "   where rr.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME), '')"
    " || coalesce((select '|upd=' || trim(rr.RDB$UPDATE_RULE) || '|del=' || trim(rr.RDB$DELETE_RULE) from RDB$REF_CONSTRAINTS rr"
    "   where rr.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME), '')"
    " from RDB$RELATION_CONSTRAINTS rc where rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')",
    // Indexes that no constraint made.
    "select 'indice|' || trim(i.RDB$RELATION_NAME) || '|' || trim(i.RDB$INDEX_NAME) || '|unico=' || coalesce(i.RDB$UNIQUE_FLAG, 0)"
    " || '|desc=' || coalesce(i.RDB$INDEX_TYPE, 0) || '|' || coalesce((select cast(list(trim(s.RDB$FIELD_NAME), ',') as varchar(2000))"
    "   from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME), '')"
    " from RDB$INDICES i where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0"
    " and not exists (select 1 from RDB$RELATION_CONSTRAINTS rc where rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME)",
    "select 'gerador|' || trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'gatilho|' || trim(RDB$TRIGGER_NAME) || '|' || trim(RDB$RELATION_NAME) || '|tipo=' || RDB$TRIGGER_TYPE"
    " || '|pos=' || RDB$TRIGGER_SEQUENCE || '|inativo=' || coalesce(RDB$TRIGGER_INACTIVE, 0)"
    // Line ends compared without CR: isql reads a script's lines without it.
    " || '|fonte=' || coalesce(hash(replace(RDB$TRIGGER_SOURCE, ascii_char(13), '')), 0)"
    " from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'procedimento|' || trim(p.RDB$PROCEDURE_NAME)"
    " || '|fonte=' || coalesce(hash(replace(p.RDB$PROCEDURE_SOURCE, ascii_char(13), '')), 0)"
    " from RDB$PROCEDURES p where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0",
    // One line per parameter: an ALTER PROCEDURE writes them again, in
    // whatever order the pages take them.
    "select 'parametro|' || trim(pp.RDB$PROCEDURE_NAME) || '|' || iif(pp.RDB$PARAMETER_TYPE = 0, 'entrada', 'saida')"
    " || '|' || pp.RDB$PARAMETER_NUMBER || '|' || trim(pp.RDB$PARAMETER_NAME)"
    " from RDB$PROCEDURE_PARAMETERS pp join RDB$PROCEDURES p on p.RDB$PROCEDURE_NAME = pp.RDB$PROCEDURE_NAME"
    " where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0",
    "select 'colacao|' || trim(RDB$COLLATION_NAME) || '|' || coalesce(cast(RDB$SPECIFIC_ATTRIBUTES as varchar(200)), '')"
    " from RDB$COLLATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
    "select 'direito|' || trim(RDB$USER) || '|' || RDB$USER_TYPE || '|' || trim(RDB$PRIVILEGE) || '|' || trim(RDB$RELATION_NAME)"
    " || '|' || RDB$OBJECT_TYPE || '|opcao=' || coalesce(RDB$GRANT_OPTION, 0) || coalesce('|' || trim(RDB$FIELD_NAME), '')"
    " from RDB$USER_PRIVILEGES where RDB$USER <> 'SYSDBA' and RDB$RELATION_NAME not starting with 'RDB$'"
    " and RDB$RELATION_NAME not starting with 'MON$' and RDB$RELATION_NAME not starting with 'SEC$'",
};

}  // namespace

QStringList descreverEsquema(const QString& caminho)
{
    Sessao s(caminho);
    QStringList linhas;
    for (const char* consulta : consultasDoEsquema)
        linhas << linhasDe(s, QString::fromUtf8(consulta));
    // The queries have no order of their own, so without the sort two equal schemas could give
    // different lists.
    linhas.sort();
    return linhas;
}

QStringList descreverLinhas(const QString& caminho)
{
    Sessao s(caminho);
    QStringList linhas;
    // Views are left out, as their rows come from tables already listed.
    const QStringList tabelas = linhasDe(s, QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    // The quotes keep a name exactly as stored; without them Firebird would read it in upper case
    // and miss a table created with lower case letters. The table's name starts each line, so
    // equal rows of two tables stay apart.
    for (const QString& tabela : tabelas)
        linhas << linhasDe(s, QStringLiteral("select * from \"%1\"").arg(tabela), true, tabela);
    linhas.sort();
    return linhas;
}
