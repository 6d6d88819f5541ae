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
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

// The log lines of versions 1 to 7, transcribed from the steps' tables and
// their departures, never from a run: a wrong line in the step data shows.
#define LOG_ESPERADO_0_A_7 RAIZ_DO_PROJETO "/tests/esperado/log-0-a-7.txt"


namespace {

using Fim = Atualizador::Fim;

const QString nulo = QStringLiteral("<null>");

// One attachment with one transaction at a time. As SYSDBA, or as an
// application user: an embedded attachment takes the user name without a
// password and checks that user's rights, as the server does for the
// applications.
class Conexao {
public:
    explicit Conexao(const BancoDeTeste& banco, const QString& usuario = QStringLiteral("SYSDBA"))
    {
        db_.databaseName = banco.caminho();
        db_.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("lc_ctype=ISO8859_1")};
        if (usuario == u"SYSDBA")
            db_.params << QStringLiteral("password=") + senhaDoBanco();
        db_.open();
        iniciar();
    }

    // Each row's columns, nulls as <null>.
    QList<QStringList> linhas(const QString& select)
    {
        Statement st(db_, t_.get());
        st.sql() << select;
        st.execQuery();
        QList<QStringList> linhas;
        for (; !st.eof(); st.next()) {
            QStringList colunas;
            for (int i = 0; i < st.fieldCount(); ++i)
                colunas << (st.fieldAt(i).isNull() ? nulo : st.fieldAt(i).asString());
            linhas << colunas;
        }
        return linhas;
    }
    // Rows joined by ";", columns by "|".
    QString ler(const QString& select)
    {
        QStringList texto;
        for (const QStringList& linha : linhas(select))
            texto << linha.join(u'|');
        return texto.join(u';');
    }
    void executar(const QString& comando)
    {
        Statement st(db_, t_.get());
        st.sql() << comando;
        st.execQuery();
    }
    void confirmar()
    {
        t_->commit();
        iniciar();
    }

private:
    void iniciar()
    {
        t_ = std::make_unique<Transaction>(
            db_, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")},
            AcaoPadrao::rollback);
        t_->start();
    }

    Connection db_;
    std::unique_ptr<Transaction> t_;
};

QString ler(const BancoDeTeste& banco, const QString& select)
{
    return Conexao(banco).ler(select);
}

// Each statement committed on its own, as a database that was changed by
// hand over time would hold it.
void preparar(const BancoDeTeste& banco, const QStringList& comandos)
{
    Conexao c(banco);
    for (const QString& comando : comandos) {
        c.executar(comando);
        c.confirmar();
    }
}

// --- the expected log -------------------------------------------------------

QStringList logEsperado()
{
    QFile arquivo(QStringLiteral(LOG_ESPERADO_0_A_7));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("sem " LOG_ESPERADO_0_A_7);
    QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    for (QString& linha : linhas)
        if (linha.endsWith(u'\r'))
            linha.chop(1);
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString cabecalho(int versao)
{
    return QStringLiteral("Aplicando atualizações para a versão %1...").arg(versao);
}

// The expected lines of the steps from `desde` to `ate`.
QStringList linhasDosPassos(int desde, int ate)
{
    const QStringList todas = logEsperado();
    const qsizetype inicio = todas.indexOf(cabecalho(desde));
    const qsizetype fim = ate >= 7 ? todas.size() : todas.indexOf(cabecalho(ate + 1));
    if (inicio < 0 || fim < 0)
        throw std::runtime_error("versão fora do log esperado");
    return todas.mid(inicio, fim - inicio);
}

// The expected lines of step `versao` up to its `ocorrencia`-th line `texto`.
QStringList linhasAte(int versao, const QString& texto, int ocorrencia = 1)
{
    const QStringList passo = linhasDosPassos(versao, versao);
    for (qsizetype i = 0; i < passo.size(); ++i)
        if (passo[i] == texto && --ocorrencia == 0)
            return passo.mid(0, i + 1);
    ADD_FAILURE() << "a versão " << versao << " não tem a linha " << texto.toStdString();
    return passo;
}

// --- prepared databases -------------------------------------------------------

// Copies of the sample database, each brought to its version by a run of its
// own, made once: a case that needs version v starts from a copy of it.
class Copias {
public:
    static const Copias& todas()
    {
        static const Copias copias;
        return copias;
    }
    QString arquivo(int versao) const { return pasta_.filePath(QStringLiteral("v%1.fdb").arg(versao)); }

private:
    Copias()
    {
        BancoDeTeste banco;
        for (int v = 1; v <= 7; ++v) {
            const ResultadoDaExecucao r = aplicarPassosAte(banco, v);
            if (r.fim != Fim::atualizado)
                throw std::runtime_error(QStringLiteral("a cópia não chegou à versão %1: %2 %3")
                                             .arg(v)
                                             .arg(r.linhas.join(u'\n'), r.erro)
                                             .toStdString());
            QFile::copy(banco.caminho(), arquivo(v));
        }
    }
    QTemporaryDir pasta_;
};

// Version 0 is the sample itself.
void levarAVersao(const BancoDeTeste& banco, int versao)
{
    if (versao == 0)
        return;
    QFile::remove(banco.caminho());
    if (!QFile::copy(Copias::todas().arquivo(versao), banco.caminho()))
        throw std::runtime_error("cópia não copiada");
    QFile::setPermissions(banco.caminho(), QFile::ReadOwner | QFile::WriteOwner);
}

QStringList esquema(const BancoDeTeste& banco);

// The sample brought from version 0 to 7 in one run of the steps; tests read
// it and never change it.
struct Referencia {
    Referencia() : execucao(aplicarPassosAte(banco, 7)), esquema(::esquema(banco)), linhas(descreverLinhas(banco)) {}
    static const Referencia& dela()
    {
        static const Referencia r;
        return r;
    }

    BancoDeTeste banco;
    ResultadoDaExecucao execucao;
    QStringList esquema;
    QStringList linhas;
};

// A copy of the reference at version 7 that a test may change.
void copiarReferencia(const BancoDeTeste& banco)
{
    const Referencia& ref = Referencia::dela();
    QFile::remove(banco.caminho());
    ASSERT_TRUE(QFile::copy(ref.banco.caminho(), banco.caminho()));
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
    QStringList linhas;
    for (const QString& linha : descreverEsquema(banco))
        if (linha.contains(u'|'))  // the others are blob ids, which say nothing
            linhas << linha;
    Conexao c(banco);
    for (const char* consulta : consultasComplementares)
        for (const QStringList& linha : c.linhas(QString::fromUtf8(consulta)))
            linhas << linha.join(u'|');
    linhas.sort();
    return linhas;
}

QString nomeDoTipo(const QStringList& campo)
{
    // type, sub-type, length, character set, collation, not null, default
    const int tipo = campo[0].toInt();
    QString texto;
    switch (tipo) {
    case 7: texto = QStringLiteral("SMALLINT"); break;
    case 8: texto = QStringLiteral("INTEGER"); break;
    case 10: texto = QStringLiteral("FLOAT"); break;
    case 12: texto = QStringLiteral("DATE"); break;
    case 13: texto = QStringLiteral("TIME"); break;
    case 14: texto = QStringLiteral("CHAR(%1)").arg(campo[2]); break;
    case 27: texto = QStringLiteral("DOUBLE PRECISION"); break;
    case 35: texto = QStringLiteral("TIMESTAMP"); break;
    case 37: texto = QStringLiteral("VARCHAR(%1)").arg(campo[2]); break;
    case 261: texto = QStringLiteral("BLOB SUB_TYPE %1").arg(campo[1]); break;
    default: texto = QStringLiteral("tipo %1").arg(tipo);
    }
    if (tipo == 14 || tipo == 37) {
        texto += QStringLiteral(" CHARACTER SET ") + campo[3];
        if (campo[4] != campo[3])
            texto += QStringLiteral(" COLLATE ") + campo[4];
    }
    if (campo[6] != nulo)
        texto += u' ' + campo[6].simplified().toUpper();
    if (campo[5] == u"1")
        texto += QStringLiteral(" NOT NULL");
    return texto;
}

const QString ausente = QStringLiteral("(ausente)");

// "VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC NOT NULL", or (ausente).
QString coluna(Conexao& c, const QString& tabela, const QString& nome)
{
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
    return linhas.isEmpty() ? ausente : nomeDoTipo(linhas.first());
}

// Keys of a table, "NAME TYPE (COLUMNS) [REFERENCES T ON UPDATE r ON DELETE r]";
// names the engine numbers (INTEG_n) are left out, but for the one a step
// writes out itself.
QStringList chaves(Conexao& c, const QString& tabela)
{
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
    chaves.sort();
    return chaves;
}

// Indexes of a table that no key made: "NAME [UNIQUE] (COLUMNS) [INACTIVE]".
QStringList indices(Conexao& c, const QString& tabela)
{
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
    static const char* const tipos[] = {"", "BEFORE INSERT", "AFTER INSERT", "BEFORE UPDATE",
                                        "AFTER UPDATE", "BEFORE DELETE", "AFTER DELETE"};
    QStringList gatilhos;
    for (const QStringList& l : c.linhas(QStringLiteral(
             "select trim(RDB$TRIGGER_NAME), trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE,"
             " coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))) {
        const int tipo = l[2].toInt();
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
    QMap<QString, QStringList> porUsuario;
    for (const QStringList& l : c.linhas(QStringLiteral("select trim(RDB$USER), trim(RDB$PRIVILEGE), coalesce(RDB$GRANT_OPTION, 0)"
                                                        " from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = '%1'"
                                                        " and RDB$USER_TYPE = 8 and RDB$USER <> 'SYSDBA'"
                                                        " and RDB$FIELD_NAME is null")
                                             .arg(objeto)))
        porUsuario[l[0]] << l[1] + (l[2] == u"0" ? QString() : QStringLiteral("+"));
    QStringList texto;
    for (auto it = porUsuario.begin(); it != porUsuario.end(); ++it) {
        it->sort();
        it->removeDuplicates();
        texto << it.key() + u':' + it->join(QString());
    }
    return texto;
}

QStringList nomes(Conexao& c, const char* select)
{
    QStringList nomes;
    for (const QStringList& l : c.linhas(QString::fromUtf8(select)))
        nomes << l.first();
    nomes.sort();
    return nomes;
}

// --- probes of a database's state ----------------------------------------------

QString haTabela(const char* t)
{
    return QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(QLatin1StringView(t));
}
QString haColuna(const char* t, const char* c)
{
    return QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%1' and RDB$FIELD_NAME = '%2'")
        .arg(QLatin1StringView(t), QLatin1StringView(c));
}
QString haIndice(const char* i)
{
    return QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = '%1'").arg(QLatin1StringView(i));
}
QString haGerador(const char* g)
{
    return QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = '%1'").arg(QLatin1StringView(g));
}
QString haProcedimento(const char* p)
{
    return QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = '%1'").arg(QLatin1StringView(p));
}
QString haColacao(const char* c)
{
    return QStringLiteral("select count(*) from RDB$COLLATIONS where RDB$COLLATION_NAME = '%1'").arg(QLatin1StringView(c));
}
QString conjuntoDe(const char* t, const char* c)
{
    return QStringLiteral("select trim(cs.RDB$CHARACTER_SET_NAME) from RDB$RELATION_FIELDS rf"
                          " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                          " join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                          " where rf.RDB$RELATION_NAME = '%1' and rf.RDB$FIELD_NAME = '%2'")
        .arg(QLatin1StringView(t), QLatin1StringView(c));
}
QString regrasDe(const char* fk)
{
    return QStringLiteral("select trim(RDB$UPDATE_RULE) || '/' || trim(RDB$DELETE_RULE) from RDB$REF_CONSTRAINTS"
                          " where RDB$CONSTRAINT_NAME = '%1'")
        .arg(QLatin1StringView(fk));
}
QString textos(const char* t, const char* c, const char* chave)
{
    return QStringLiteral("select %2 from %1 order by %3").arg(QLatin1StringView(t), QLatin1StringView(c), QLatin1StringView(chave));
}
QString preenchidos(const char* t, const char* c)
{
    return QStringLiteral("select count(*) from %1 where %2 is not null").arg(QLatin1StringView(t), QLatin1StringView(c));
}

// A fact about the database after a run: either a value, or the value that
// a select (the same one unless told) gave before the run.
struct Sonda {
    QString select;
    std::optional<QString> esperado;
    QString selectAntes;
};
Sonda vale(QString select, const char* valor)
{
    return {std::move(select), QString::fromUtf8(valor), {}};
}
Sonda comoAntes(QString select)
{
    return {std::move(select), std::nullopt, {}};
}
Sonda comoAntesEm(QString depois, QString antes)
{
    return {std::move(depois), std::nullopt, std::move(antes)};
}

// ================================================================================
// The log of the whole run from version 0 to 7
// ================================================================================

TEST(Versoes1a7, LogDe0a7ConfereLinhaALinhaComOEsperado)
{
    const Referencia& ref = Referencia::dela();
    EXPECT_TRUE(ref.execucao.erro.isEmpty()) << ref.execucao.erro.toStdString();
    EXPECT_EQ(ref.execucao.fim, Fim::atualizado);
    const QStringList esperado = logEsperado();
    ASSERT_EQ(esperado.first(), cabecalho(1));
    EXPECT_EQ(ref.execucao.linhas, esperado);
    EXPECT_EQ(ref.banco.versao(), QStringLiteral("7"));
}

// ================================================================================
// The schema after version 7
// ================================================================================

const char* const utf8Numerico = "VARCHAR(64) CHARACTER SET UTF8 COLLATE UTF8_NUMERIC";

struct ColunaEsperada {
    const char* tabela;
    const char* coluna;
    const char* tipo;  // nullptr: the column must not exist
};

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
    Conexao c(Referencia::dela().banco);
    for (const ColunaEsperada& e : colunasEsperadas)
        EXPECT_EQ(coluna(c, QString::fromUtf8(e.tabela), QString::fromUtf8(e.coluna)),
                  e.tipo ? QString::fromUtf8(e.tipo) : ausente)
            << e.tabela << '.' << e.coluna;
}

TEST(Versoes1a7, ColacaoNumericaDerivadaDoUnicode)
{
    Conexao c(Referencia::dela().banco);
    EXPECT_EQ(c.ler(QStringLiteral("select trim(cs.RDB$CHARACTER_SET_NAME), trim(co.RDB$BASE_COLLATION_NAME)"
                                   " from RDB$COLLATIONS co join RDB$CHARACTER_SETS cs"
                                   " on cs.RDB$CHARACTER_SET_ID = co.RDB$CHARACTER_SET_ID"
                                   " where co.RDB$COLLATION_NAME = 'UTF8_NUMERIC'")),
              QStringLiteral("UTF8|UNICODE"));
    EXPECT_TRUE(c.ler(QStringLiteral("select cast(RDB$SPECIFIC_ATTRIBUTES as varchar(200)) from RDB$COLLATIONS"
                                     " where RDB$COLLATION_NAME = 'UTF8_NUMERIC'"))
                    .contains(QStringLiteral("NUMERIC-SORT=1")));
}

const char* const cascata = " ON UPDATE CASCADE ON DELETE CASCADE";

struct TabelaEsperada {
    const char* tabela;
    std::vector<QString> chaves;
    std::vector<QString> indices;
};

QString ref(const char* chave)
{
    return QString::fromUtf8(chave) + QString::fromUtf8(cascata);
}

TEST(Versoes1a7, ChavesEIndicesDepoisDaVersao7)
{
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
    Conexao c(Referencia::dela().banco);
    for (const TabelaEsperada& t : tabelas) {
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
    Conexao c(Referencia::dela().banco);
    EXPECT_EQ(nomes(c, "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
              QStringList({"GEN_CONSTANTEID", "GEN_FLAG", "GEN_INDICEID", "GEN_LOCALID", "GEN_PASSO", "GEN_PERIODOID",
                           "GEN_RATEIOGRUPOEXECID", "GEN_RATEIOGRUPOEXECITEMID", "GEN_RATEIOGRUPOID", "GEN_RATEIOGRUPOITEMID",
                           "GEN_TAGID", "GEN_TARIFAID"}));
    EXPECT_EQ(c.ler(QStringLiteral("select gen_id(GEN_FLAG, 0) from RDB$DATABASE")), QStringLiteral("1"));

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
    Conexao c(Referencia::dela().banco);
    const QStringList todos = {QStringLiteral("CLIENTAPP:DIRSU"), QStringLiteral("COMMSVC:DIRSU"), QStringLiteral("CONFIGAPP:DIRSU")};
    // The base schema gave the three users unequal rights; version 2 evens
    // them out, and the rights that actions 5 and 9 gave are taken and given back.
    for (const char* tabela : vinteECincoTabelas)
        EXPECT_EQ(direitos(c, QString::fromUtf8(tabela)), todos) << tabela;
    EXPECT_EQ(direitos(c, QStringLiteral("CONFIGS")), QStringList({"CLIENTAPP:DIRSU", "CONFIGAPP:DIRSU"}));
    for (const char* tabela : {"INDICES", "INDICES_LOCAIS", "MARCAS_TEMPORAIS", "CONSTANTES", "CONSTANTES_VALORES",
                               "RATEIO_GRUPOS", "RATEIO_GRUPOITENS", "RATEIO_GRUPOEXECS", "RATEIO_GRUPOEXECITENS",
                               "RATEIO_EXECCUSTOS", "TARIFAS", "TARIFAS_VALORES"})
        EXPECT_EQ(direitos(c, QString::fromUtf8(tabela)), QStringList({"CONFIGAPP:DIRSU"})) << tabela;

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
    const char* tabela;
    const char* coluna;
    const char* filtroEOrdem;
};

// Every text of the columns moved onto UTF8 reads as it did in the sample.
// (TAGS and INDICES have no rows in the sample; see the run from version 6.)
TEST(Versoes1a7, TextosConvertidosGuardamCadaValorComAcentos)
{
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
    BancoDeTeste amostra;
    Conexao antes(amostra);
    Conexao depois(Referencia::dela().banco);
    for (const TextoConvertido& t : convertidos) {
        const QString select = QStringLiteral("select %1 from %2 %3").arg(QString::fromUtf8(t.coluna), QString::fromUtf8(t.tabela),
                                                                          QString::fromUtf8(t.filtroEOrdem));
        const QString valores = antes.ler(select);
        EXPECT_FALSE(valores.isEmpty()) << t.tabela;
        EXPECT_EQ(depois.ler(select), valores) << t.tabela;
    }
    // Stored as UTF8, not as the old bytes under a new label: "é" takes two bytes.
    EXPECT_EQ(depois.ler(QStringLiteral("select DESCRICAO, octet_length(DESCRICAO) from LOCAIS where LOCAL_ID = 5")),
              QStringLiteral("Térreo|7"));
    EXPECT_EQ(depois.ler(QStringLiteral("select NOME, octet_length(NOME) from CLIENTES where CLIENTE_ID = 5")),
              QStringLiteral("Escritório Açaí & Cia|24"));
    EXPECT_EQ(depois.ler(QStringLiteral("select DESCRICAO, octet_length(DESCRICAO) from VARIAVEIS where VAR_ID = 3")),
              QStringLiteral("Água Fria|10"));
}

struct Ordenacao {
    const char* select;
    const char* versao7;
    const char* amostra;  // byte order of the sample's ISO8859_1 columns
};

TEST(Versoes1a7, TextosComNumerosOrdenamPeloValorNumerico)
{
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
    Conexao depois(Referencia::dela().banco);
    for (const Ordenacao& caso : casos) {
        EXPECT_EQ(depois.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.versao7)) << caso.select;
        EXPECT_EQ(antes.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.amostra)) << caso.select;
    }
}

struct ValorEsperado {
    const char* select;
    const char* esperado;
};

TEST(Versoes1a7, ValoresIniciaisESubstituicoesDosPassos)
{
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
    Conexao c(Referencia::dela().banco);
    for (const ValorEsperado& caso : casos)
        EXPECT_EQ(c.ler(QString::fromUtf8(caso.select)), QString::fromUtf8(caso.esperado)) << caso.select;
}

struct Insercao {
    const char* usuario;
    const char* comando;
    const char* leitura;
    const char* chave;
};

// The triggers number every new row from their generators, whatever key the
// insert gives (an existing one included), and the application users can
// insert where the steps gave them rights: on Firebird 3 the triggers also
// need the right to use their generators.
TEST(Versoes1a7, GatilhosNumeramLinhasNovasDosUsuariosDasAplicacoes)
{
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
            Conexao c(banco, QString::fromUtf8(caso.usuario));
            c.executar(QString::fromUtf8(caso.comando));
            c.confirmar();
        } catch (const Erro& e) {
            ADD_FAILURE() << caso.usuario << ": " << caso.comando << "\n" << e.textoCompleto().toStdString();
            continue;
        }
        EXPECT_EQ(ler(banco, QString::fromUtf8(caso.leitura)), QString::fromUtf8(caso.chave)) << caso.comando;
    }
}

struct Recusa {
    const char* usuario;
    const char* comando;
    const char* objeto;
};

// The inserts above are accepted because of rights, not because an embedded
// attachment lets everyone in.
TEST(Versoes1a7, UsuariosSemDireitoSaoRecusados)
{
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
            ADD_FAILURE() << caso.usuario << " não foi recusado: " << caso.comando;
        } catch (const Erro& e) {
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

struct Cascata {
    const char* nome;
    const char* comando;
    std::map<std::string, const char*> mudancas;
};

TEST(Versoes1a7, ExclusoesEChavesAlteradasPropagam)
{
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
        BancoDeTeste banco;
        copiarReferencia(banco);
        preparar(banco, mundoDeGrupos);
        std::map<std::string, QString> antes;
        {
            Conexao c(banco);
            for (const auto& [nome, select] : retratoDoMundo)
                antes[nome] = c.ler(QString::fromUtf8(select));
        }
        ASSERT_EQ(antes["grupos"], QStringLiteral("1;2"));  // the triggers numbered the world as written
        ASSERT_EQ(antes["tagsCanais"], QStringLiteral("1|10;1|11;2|9;2|11"));
        ASSERT_EQ(antes["valores"], QStringLiteral("1|1|1;2|1|2;3|2|3"));
        preparar(banco, {QString::fromUtf8(caso.comando)});
        Conexao c(banco);
        for (const auto& [nome, select] : retratoDoMundo) {
            const auto mudanca = caso.mudancas.find(nome);
            const QString esperado = mudanca == caso.mudancas.end() ? antes[nome] : QString::fromUtf8(mudanca->second);
            EXPECT_EQ(c.ler(QString::fromUtf8(select)), esperado) << nome;
        }
        for (const auto& [nome, valor] : caso.mudancas)
            EXPECT_NE(antes[nome], QString::fromUtf8(valor)) << nome << ": o caso não muda o que diz mudar";
    }
}

TEST(Versoes1a7, UmaExecucaoPorGrupoEReferencia)
{
    BancoDeTeste banco;
    copiarReferencia(banco);
    preparar(banco, mundoDeGrupos);
    try {
        preparar(banco, {QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM)"
                                        " values (1, '2024-03-01', '2024-03-01', '2024-03-31')")});
        ADD_FAILURE() << "segunda execução do grupo 1 para a mesma referência aceita";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.textoCompleto().contains(QStringLiteral("IDX_RATEIOGRUPOEXECS1"))) << e.textoCompleto().toStdString();
    }
    // Another reference date of the same group, and the same date of another group, are accepted.
    preparar(banco, {QStringLiteral("insert into RATEIO_GRUPOEXECS (GRUPO_ID, REFERENCIA, DATA_INI, DATA_FIM)"
                                    " values (1, '2024-04-01', '2024-03-01', '2024-03-31')")});
    EXPECT_EQ(ler(banco, QStringLiteral("select GRUPO_ID, REFERENCIA from RATEIO_GRUPOEXECS order by EXEC_ID")),
              QStringLiteral("1|2024-03-01;2|2024-03-01;1|2024-04-01"));
}

// ================================================================================
// Runs that start between versions 0 and 7
// ================================================================================

TEST(Versoes1a7, ExecucaoQueComecaEmCadaVersaoDe1a6ChegaA7)
{
    const Referencia& ref = Referencia::dela();
    for (int desde = 1; desde <= 6; ++desde) {
        SCOPED_TRACE(desde);
        BancoDeTeste banco;
        levarAVersao(banco, desde);
        ASSERT_EQ(banco.versao(), QString::number(desde));
        const ResultadoDaExecucao r = aplicarPassosAte(banco, 7);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(r.fim, Fim::atualizado);
        EXPECT_EQ(r.linhas, linhasDosPassos(desde + 1, 7));
        EXPECT_EQ(banco.versao(), QStringLiteral("7"));
        // The same database as the run from version 0.
        EXPECT_EQ(esquema(banco), ref.esquema);
        EXPECT_EQ(descreverLinhas(banco), ref.linhas);
    }
}

// Version 7 meets tags, indices and links that the sample lacks: the links
// to a channel or a tag that no longer exists go, the rest keep their texts.
TEST(Versoes1a7, DaVersao6ComTagsIndicesEVinculosOrfaos)
{
    BancoDeTeste banco;
    levarAVersao(banco, 6);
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
    const QString tags = ler(banco, QStringLiteral("select TAG_ID, NOME from TAGS order by TAG_ID"));
    const QString indicesAntes = ler(banco, QStringLiteral("select ID, DESCRICAO from INDICES order by ID"));
    ASSERT_EQ(tags, QStringLiteral("1|Medição 10;2|Medição 2;3|Iluminação"));

    const ResultadoDaExecucao r = aplicarPassosAte(banco, 7);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.linhas, linhasDosPassos(7, 7));
    ASSERT_EQ(banco.versao(), QStringLiteral("7"));

    Conexao c(banco);
    EXPECT_EQ(c.ler(QStringLiteral("select TAG_ID, CANAL_ID from TAGS_CANAIS order by 1")), QStringLiteral("1|1;2|6"));
    EXPECT_EQ(c.ler(QStringLiteral("select TAG_ID, NOME from TAGS order by TAG_ID")), tags);
    EXPECT_EQ(c.ler(QStringLiteral("select ID, DESCRICAO from INDICES order by ID")), indicesAntes);
    EXPECT_EQ(c.ler(QStringLiteral("select NOME from TAGS order by NOME")), QStringLiteral("Iluminação;Medição 2;Medição 10"));
    EXPECT_EQ(c.ler(QStringLiteral("select DESCRICAO from INDICES order by DESCRICAO")), QStringLiteral("Índice 9;Índice 10"));
    // A tag's name may now repeat and may be missing.
    c.executar(QStringLiteral("insert into TAGS (NOME) values ('Medição 2')"));
    c.executar(QStringLiteral("insert into TAGS (NOME) values (null)"));
    c.confirmar();
    EXPECT_EQ(c.ler(QStringLiteral("select count(*), count(NOME) from TAGS")), QStringLiteral("5|4"));
    // The new keys refuse links to what does not exist.
    EXPECT_THROW(c.executar(QStringLiteral("insert into TAGS_CANAIS values (1, 999)")), Erro);
}

// Version 5 replaces a trigger of its name that is already there.
TEST(Versoes1a7, Versao5SubstituiOGatilhoHorarioQueJaExiste)
{
    BancoDeTeste banco;
    levarAVersao(banco, 4);
    preparar(banco, {QStringLiteral("CREATE TRIGGER TRIG_HISTORICOS_H_2 FOR HISTORICOS_H INACTIVE BEFORE INSERT POSITION 5"
                                    " AS BEGIN END")});
    const ResultadoDaExecucao r = aplicarPassosAte(banco, 5);
    EXPECT_EQ(r.linhas, linhasDosPassos(5, 5));
    EXPECT_EQ(banco.versao(), QStringLiteral("5"));
    EXPECT_EQ(ler(banco, QStringLiteral("select RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0)"
                                        " from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TRIG_HISTORICOS_H_2'")),
              QStringLiteral("4|0|0"));
    // An hourly value that changes now reaches the day (version 5's trigger)
    // and from there the month (version 1's).
    const QString dia = QStringLiteral("select VALOR from HISTORICOS_D where CANAL_ID = 1 and DATA = '2024-03-14'");
    const QString mes = QStringLiteral("select VALOR from HISTORICOS_M where CANAL_ID = 1 and DATA = '2024-03-01'");
    const QString diaAntes = ler(banco, dia);
    const QString mesAntes = ler(banco, mes);
    preparar(banco, {QStringLiteral("update HISTORICOS_H set VALOR = VALOR + 100 where CANAL_ID = 1 and DATA = '2024-03-14 08:00:00'")});
    EXPECT_NEAR(ler(banco, dia).toDouble(), diaAntes.toDouble() + 100, 1e-6);
    EXPECT_NEAR(ler(banco, mes).toDouble(), mesAntes.toDouble() + 100, 1e-6);
}

// ================================================================================
// Failures: what each transaction leaves committed and where the next run stops
// ================================================================================

struct CasoDeFalha {
    const char* nome;
    int versao;            // the step that fails; the database starts one below
    QStringList preparo;   // what the database holds before the run
    const char* ausente;   // an update script file taken away, or nullptr
    const char* linha;     // the last action line before the failure
    int ocorrencia;        // which of the step's lines with that text
    const char* trecho;    // part of the error text
    bool nadaDoPasso;      // nothing of the step committed: schema and rows as before
    std::vector<Sonda> sondas;
    const char* parada;    // where every later run stops
    int ocorrenciaDaParada;
    const char* trechoDaParada;
};

std::ostream& operator<<(std::ostream& os, const CasoDeFalha& caso)
{
    return os << caso.nome;
}

const QStringList excecao = {QStringLiteral("CREATE EXCEPTION E_FALHA 'Recusado pelo banco'")};

QStringList recusaAoAtualizar(const char* tabela, const char* condicao = "1 = 1")
{
    return excecao + QStringList{QStringLiteral("CREATE TRIGGER T_FALHA FOR %1 BEFORE UPDATE AS BEGIN IF (%2) THEN EXCEPTION E_FALHA; END")
                                     .arg(QLatin1StringView(tabela), QLatin1StringView(condicao))};
}

// A tag, a valid link, and links to a channel and to a tag that do not exist.
const QStringList vinculosOrfaos = {
    QStringLiteral("insert into TAGS (NOME) values ('Medição')"),
    QStringLiteral("insert into TAGS_CANAIS values (1, 1)"),
    QStringLiteral("insert into TAGS_CANAIS values (1, 999)"),
    QStringLiteral("insert into TAGS_CANAIS values (999, 1)"),
};
const char* const vinculos = "select TAG_ID, CANAL_ID from TAGS_CANAIS order by 1, 2";

// What transaction 1 of version 6 leaves: everything up to the empty copy of LOCAIS.DESCRICAO.
std::vector<Sonda> transacao1DaVersao6()
{
    return {vale(haTabela("INDICES"), "1"), vale(haTabela("CONSTANTES_VALORES"), "1"), vale(haGerador("GEN_FLAG"), "1"),
            vale(haProcedimento("GRUPO_FP_ANO"), "1"), vale(haProcedimento("RATEIO_CONSUMOIND"), "0"),
            vale(haColuna("USUARIOS", "DOCK"), "1"), vale(haColacao("UTF8_NUMERIC"), "1"),
            vale(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CONFIGAPP'"
                                " and RDB$RELATION_NAME = 'GRUPO_FP_ANO'"),
                 "1")};
}

// What transaction 2 of version 7 leaves: the new tables, keys, procedures and the dropped indexes.
std::vector<Sonda> transacao2DaVersao7()
{
    return {vale(haTabela("RATEIO_GRUPOS"), "1"), vale(haTabela("TARIFAS_VALORES"), "1"),
            vale(haGerador("GEN_TARIFAID"), "1"), vale(haProcedimento("RATEIO_TARIFA"), "1"),
            vale(regrasDe("FK_INDICES_LOCAIS_0"), "CASCADE/CASCADE"), vale(regrasDe("FK_TAG_CANAIS_1"), "CASCADE/CASCADE"),
            vale(haIndice("IDX_TAGS_1"), "0"), vale(haIndice("IDX_VARIAVEIS_1"), "0")};
}

std::vector<Sonda> mais(std::vector<Sonda> a, const std::vector<Sonda>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const CasoDeFalha casosDeFalha[] = {
    {"V1_FeriadosJaExiste", 1, {QStringLiteral("CREATE TABLE FERIADOS (DATA DATE NOT NULL)")}, nullptr,
     "Criando tabela FERIADOS...", 1, "FERIADOS", true, {vale(haTabela("INFO"), "0")},
     "Criando tabela FERIADOS...", 1, "FERIADOS"},

    // --- version 2, transaction 1 (actions 1 to 87)
    {"V2_T1_ConfigsJaExiste", 2, {QStringLiteral("CREATE TABLE CONFIGS (PARAM_NAME VARCHAR(16) NOT NULL)")}, nullptr,
     "Criando tabela CONFIGS...", 1, "CONFIGS", true, {vale(haGerador("GEN_TAGID"), "0")},
     "Criando tabela CONFIGS...", 1, "CONFIGS"},
    {"V2_T1_SemUpdate2_0", 2, {}, "update2_0.sql", "Alterando procedimentos dos rateios...", 1, "update2_0.sql", true, {},
     "Alterando procedimentos dos rateios...", 1, "update2_0.sql"},
    {"V2_T1_SemUpdate2_1", 2, {}, "update2_1.sql", "Criando procedure RATEIO_DIVISAO...", 1, "update2_1.sql", true,
     {vale(haProcedimento("RATEIO_CONSUMOIND"), "0")}, "Criando procedure RATEIO_DIVISAO...", 1, "update2_1.sql"},
    // --- version 2, transaction 2 (actions 88 to 94)
    {"V2_T2_AlarmesRecusamAtualizacao", 2, recusaAoAtualizar("ALARMES"), nullptr,
     "Inicializando dados da tabela ALARMES...", 1, "E_FALHA", false,
     {vale(haGerador("GEN_TAGID"), "1"), vale(haTabela("TAGS_CANAIS"), "1"), vale(haColuna("LOCAIS", "PARAM5"), "1"),
      vale(haProcedimento("RATEIO_DIVISAO"), "1"), vale(haTabela("CONFIGS"), "1"),
      vale("select count(*) from CONFIGS", "0"), vale(preenchidos("RATEIO_EXECS", "VALIDADO"), "0"),
      vale(preenchidos("ALARMES", "RECONHECIDO"), "0"),
      vale("select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = 'CONFIGS' and RDB$USER in ('CLIENTAPP', 'CONFIGAPP')", "10"),
      vale("select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = 'ALARMES' and RDB$USER = 'COMMSVC'", "5"),
      comoAntes("select count(*) from ALARMES")},
     "Criando generators...", 1, "GEN_TAGID"},

    // --- version 4, one transaction with its scripts
    {"V4_Variavel201JaExiste", 4, {QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')")}, nullptr,
     "Adicionando variável padrão de demanda...", 1, "PK_VARIAVEIS", true, {},
     "Adicionando variável padrão de demanda...", 1, "PK_VARIAVEIS"},
    // The file of action 8 has no line of its own: the last line is action 5's.
    {"V4_SemUpdate4_2", 4, {}, "update4_2.sql", "Adicionando cálculo de demandas...", 1, "update4_2.sql", true, {},
     "Adicionando cálculo de demandas...", 1, "update4_2.sql"},

    // --- version 6, transaction 1 (actions 1 to 38, with the eight scripts)
    {"V6_T1_ColacaoJaExiste", 6, {QStringLiteral("create collation UTF8_NUMERIC for utf8 from unicode 'NUMERIC-SORT=1'")},
     nullptr, "Criando collation de ordenação numérica...", 1, "UTF8_NUMERIC", true,
     {vale(haTabela("INDICES"), "0"), vale(haProcedimento("RATEIO_CONSUMOIND"), "1")},
     "Criando collation de ordenação numérica...", 1, "UTF8_NUMERIC"},
    {"V6_T1_ScriptDeRateioConsumoFalha", 6, {QStringLiteral("CREATE PROCEDURE RATEIO_CONSUMO AS BEGIN END")}, nullptr,
     "Criando o procedimento RATEIO_CONSUMO...", 1, "RATEIO_CONSUMO", true, {vale(haTabela("INDICES"), "0")},
     "Criando o procedimento RATEIO_CONSUMO...", 1, "RATEIO_CONSUMO"},
    {"V6_T1_SemUpdate6_4", 6, {}, "update6_4.sql", "Criando o procedimento DISTRIBUICAO...", 1, "update6_4.sql", true,
     {vale(haProcedimento("RATEIO"), "0")}, "Criando o procedimento DISTRIBUICAO...", 1, "update6_4.sql"},
    // --- version 6, transaction 2 (actions 39 to 41): the copy is filled, then the drop is refused
    {"V6_T2_VisaoUsaDescricaoDosLocais", 6, {QStringLiteral("CREATE VIEW V_LOCAIS AS SELECT LOCAL_ID, DESCRICAO FROM LOCAIS")},
     nullptr, "Removendo o campo de locais antigo...", 1, "V_LOCAIS", false,
     mais(transacao1DaVersao6(),
          {vale(haColuna("LOCAIS", "DESCRICAO2"), "1"), vale(conjuntoDe("LOCAIS", "DESCRICAO2"), "UTF8"),
           vale(preenchidos("LOCAIS", "DESCRICAO2"), "0"), vale(conjuntoDe("LOCAIS", "DESCRICAO"), "ISO8859_1"),
           comoAntes(textos("LOCAIS", "DESCRICAO", "LOCAL_ID"))}),
     "Criando tabela INDICES...", 1, "INDICES"},
    // --- version 6, transaction 3 (action 42)
    {"V6_T3_ClientesJaTemNome2", 6, {QStringLiteral("alter table CLIENTES add NOME2 integer")}, nullptr,
     "Criando campo para cópia de clientes...", 1, "NOME2", false,
     mais(transacao1DaVersao6(),
          {vale(haColuna("LOCAIS", "DESCRICAO2"), "0"), vale(conjuntoDe("LOCAIS", "DESCRICAO"), "UTF8"),
           comoAntes(textos("LOCAIS", "DESCRICAO", "LOCAL_ID")), vale(conjuntoDe("CLIENTES", "NOME"), "ISO8859_1"),
           comoAntes(textos("CLIENTES", "NOME", "CLIENTE_ID")), vale(haIndice("IDX_CLIENTES_1"), "1")}),
     "Criando tabela INDICES...", 1, "INDICES"},
    // --- version 6, transaction 4 (actions 43 to 46): copy and index drop run, then the drop is refused
    {"V6_T4_VisaoUsaNomeDosClientes", 6, {QStringLiteral("CREATE VIEW V_CLIENTES AS SELECT CLIENTE_ID, NOME FROM CLIENTES")},
     nullptr, "Removendo o campo de clientes antigo...", 1, "V_CLIENTES", false,
     mais(transacao1DaVersao6(),
          {vale(conjuntoDe("LOCAIS", "DESCRICAO"), "UTF8"), comoAntes(textos("LOCAIS", "DESCRICAO", "LOCAL_ID")),
           vale(conjuntoDe("CLIENTES", "NOME2"), "UTF8"), vale(preenchidos("CLIENTES", "NOME2"), "0"),
           vale(conjuntoDe("CLIENTES", "NOME"), "ISO8859_1"), comoAntes(textos("CLIENTES", "NOME", "CLIENTE_ID")),
           vale(haIndice("IDX_CLIENTES_1"), "1")}),
     "Criando tabela INDICES...", 1, "INDICES"},

    // --- version 7, transaction 1 (actions 1 and 2): action 1 deletes a link, action 2 is refused
    {"V7_T1_VinculoRecusaExclusao", 7,
     vinculosOrfaos + excecao +
         QStringList{QStringLiteral("CREATE TRIGGER T_FALHA FOR TAGS_CANAIS BEFORE DELETE AS BEGIN"
                                    " IF (OLD.TAG_ID = 999) THEN EXCEPTION E_FALHA; END")},
     nullptr, "Removendo canais inexistentes das tags...", 2, "E_FALHA", true, {vale(vinculos, "1|1;1|999;999|1")},
     "Removendo canais inexistentes das tags...", 2, "E_FALHA"},
    // --- version 7, transaction 2 (actions 3 to 41): a statement, a script held by the step, a file
    {"V7_T2_TarifasJaExiste", 7, vinculosOrfaos + QStringList{QStringLiteral("CREATE TABLE TARIFAS (TARIFA_ID INTEGER NOT NULL)")},
     nullptr, "Criando tabela TARIFAS...", 1, "TARIFAS", false,
     {vale(vinculos, "1|1"), vale(haTabela("RATEIO_GRUPOS"), "0"), vale(haIndice("IDX_TAGS_1"), "1"),
      vale(regrasDe("FK_INDICES_LOCAIS_0"), "NO ACTION/NO ACTION")},
     "Criando tabela TARIFAS...", 1, "TARIFAS"},
    {"V7_T2_ScriptDeIndicesSemIdxVariaveis1", 7, vinculosOrfaos + QStringList{QStringLiteral("drop index IDX_VARIAVEIS_1")},
     nullptr, "Removendo índices de tabelas...", 1, "IDX_VARIAVEIS_1", false,
     {vale(vinculos, "1|1"), vale(haTabela("RATEIO_GRUPOS"), "0"), vale(haProcedimento("RATEIO_TARIFA"), "0"),
      vale(haIndice("IDX_RATEIOS_1"), "1"), vale(haIndice("IDX_TAGS_1"), "1"), vale(haIndice("IDX_USUARIOS_1"), "1")},
     "Removendo índices de tabelas...", 1, "IDX_VARIAVEIS_1"},
    {"V7_T2_SemUpdate7_0", 7, vinculosOrfaos, "update7_0.sql", "Modificando o procedimento RATEIO...", 1, "update7_0.sql", false,
     {vale(vinculos, "1|1"), vale(haTabela("RATEIO_GRUPOS"), "0"), vale(haProcedimento("RATEIO_TARIFA"), "0")},
     "Modificando o procedimento RATEIO...", 1, "update7_0.sql"},
    // --- version 7, transaction 3 (action 42): eight copy columns added, the ninth refused
    {"V7_T3_CanaisJaTemDesc2", 7, {QStringLiteral("alter table CANAIS add DESC2 varchar(10)")}, nullptr,
     "Adicionando novos campos para a cópia de strings...", 1, "DESC2", false,
     mais(transacao2DaVersao7(),
          {vale(haColuna("EQUIPAMENTOS", "DESCRICAO2"), "0"), vale(haColuna("VARIAVEIS", "DESCRICAO2"), "0"),
           vale(conjuntoDe("CANAIS", "DESCRICAO"), "ISO8859_1")}),
     "Criando tabela RATEIO_GRUPOS...", 1, "RATEIO_GRUPOS"},
    // --- version 7, transaction 4 (action 43): eight tables moved, the ninth copy refused
    {"V7_T4_VariaveisRecusamCopia", 7, recusaAoAtualizar("VARIAVEIS"), nullptr, "Atualizando novos campos de strings...", 1,
     "E_FALHA", false,
     mais(transacao2DaVersao7(),
          {vale(conjuntoDe("EQUIPAMENTOS", "DESCRICAO2"), "ISO8859_1"), vale(preenchidos("EQUIPAMENTOS", "DESCRICAO2"), "0"),
           vale(conjuntoDe("CANAIS", "DESC2"), "ISO8859_1"), vale(preenchidos("CANAIS", "DESC2"), "0"),
           vale(conjuntoDe("CANAIS", "DESCRICAO"), "ISO8859_1"), comoAntes(textos("CANAIS", "DESCRICAO", "CANAL_ID")),
           vale(conjuntoDe("USUARIOS", "DESCRICAO"), "ISO8859_1"), comoAntes(textos("USUARIOS", "DESCRICAO", "USER_ID")),
           comoAntes(textos("VARIAVEIS", "DESCRICAO", "VAR_ID"))}),
     "Criando tabela RATEIO_GRUPOS...", 1, "RATEIO_GRUPOS"},
    // --- version 7, transaction 5 (action 44): refused once DESCRICAO of VARIAVEIS is the new column
    {"V7_T5_VariaveisRecusamAVolta", 7,
     recusaAoAtualizar("VARIAVEIS",
                       "EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                       " WHERE RF.RDB$RELATION_NAME = 'VARIAVEIS' AND RF.RDB$FIELD_NAME = 'DESCRICAO'"
                       " AND F.RDB$CHARACTER_SET_ID = 4)"),
     nullptr, "Atualizando novos campos de strings...", 2, "E_FALHA", false,
     mais(transacao2DaVersao7(),
          {vale(conjuntoDe("CANAIS", "DESCRICAO"), "UTF8"), vale(preenchidos("CANAIS", "DESCRICAO"), "0"),
           vale(conjuntoDe("VARIAVEIS", "DESCRICAO"), "UTF8"), vale(preenchidos("VARIAVEIS", "DESCRICAO"), "0"),
           comoAntesEm(textos("CANAIS", "DESC2", "CANAL_ID"), textos("CANAIS", "DESCRICAO", "CANAL_ID")),
           comoAntesEm(textos("EQUIPAMENTOS", "DESCRICAO2", "EQUIP_ID"), textos("EQUIPAMENTOS", "DESCRICAO", "EQUIP_ID")),
           comoAntesEm(textos("VARIAVEIS", "DESCRICAO2", "VAR_ID"), textos("VARIAVEIS", "DESCRICAO", "VAR_ID"))}),
     "Criando tabela RATEIO_GRUPOS...", 1, "RATEIO_GRUPOS"},
    // --- version 7, transaction 6 (actions 45 to 52)
    {"V7_T6_DllContaJaExiste", 7, {QStringLiteral("INSERT INTO CONFIGS VALUES ('DLL_CONTA', 'ModuloAntigo.bpl')")}, nullptr,
     "Inserindo linha de DLL da conta nas configurações...", 1, "CONFIGS", false,
     mais(transacao2DaVersao7(),
          {vale(conjuntoDe("CANAIS", "DESCRICAO"), "UTF8"), comoAntes(textos("CANAIS", "DESCRICAO", "CANAL_ID")),
           vale(conjuntoDe("PERIODOS", "DESCRICAO"), "UTF8"), comoAntes(textos("PERIODOS", "DESCRICAO", "PERIODO_ID")),
           comoAntes(textos("USUARIOS", "DESCRICAO", "USER_ID")), vale(haColuna("CANAIS", "DESC2"), "0"),
           vale(haColuna("VARIAVEIS", "DESCRICAO2"), "0"), vale(haColuna("RATEIOS", "GRUPO_ID"), "0"),
           vale(haColuna("RATEIOS", "CUSTO"), "0"),
           vale("select PARAM_VALUE from CONFIGS where PARAM_NAME = 'DLL_CONTA'", "ModuloAntigo.bpl"),
           vale("select DLLNAME from DRIVERS where DRIVER_ID = 1", "BrivolaKTR.bpl")}),
     "Criando tabela RATEIO_GRUPOS...", 1, "RATEIO_GRUPOS"},
};

class Falha : public testing::TestWithParam<CasoDeFalha> {
protected:
    // The run stops after the expected lines: with an "  Erro: " line, or,
    // when a file is missing, in the error box.
    void conferirParada(const ResultadoDaExecucao& r, const QStringList& ate, const char* trecho)
    {
        const CasoDeFalha& caso = GetParam();
        if (caso.ausente) {
            EXPECT_EQ(r.linhas, ate);
            EXPECT_FALSE(r.fim.has_value());
            EXPECT_TRUE(r.erro.contains(QString::fromUtf8(trecho))) << r.erro.toStdString();
            return;
        }
        EXPECT_EQ(r.fim, Fim::passoFalhou);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        ASSERT_EQ(r.linhas.size(), ate.size() + 1) << testing::PrintToString(r.linhas);
        EXPECT_EQ(r.linhas.mid(0, ate.size()), ate);
        EXPECT_TRUE(r.linhas.last().startsWith(QStringLiteral("  Erro: "))) << r.linhas.last().toStdString();
        EXPECT_TRUE(r.linhas.last().contains(QString::fromUtf8(trecho))) << r.linhas.last().toStdString();
    }
};

TEST_P(Falha, DeixaConfirmadoSoOQueAntecedeATransacaoEAProximaExecucaoParaOndeDeve)
{
    const CasoDeFalha& caso = GetParam();
    BancoDeTeste banco;
    levarAVersao(banco, caso.versao - 1);
    preparar(banco, caso.preparo);
    if (caso.ausente) {
        ASSERT_TRUE(QFile::remove(QDir(banco.pasta()).filePath(QString::fromUtf8(caso.ausente))));
    }
    const std::optional<QString> versao = banco.versao();
    ASSERT_EQ(versao, caso.versao == 1 ? std::nullopt : std::optional(QString::number(caso.versao - 1)));
    QStringList esquemaAntes, linhasAntes;
    if (caso.nadaDoPasso) {
        esquemaAntes = esquema(banco);
        linhasAntes = descreverLinhas(banco);
    }
    std::vector<QString> antes;
    {
        Conexao c(banco);
        for (const Sonda& s : caso.sondas)
            antes.push_back(s.esperado ? QString() : c.ler(s.selectAntes.isEmpty() ? s.select : s.selectAntes));
    }

    const ResultadoDaExecucao r = aplicarPassosAte(banco, 7);
    conferirParada(r, linhasAte(caso.versao, QString::fromUtf8(caso.linha), caso.ocorrencia), caso.trecho);
    EXPECT_EQ(banco.versao(), versao);
    if (caso.nadaDoPasso) {
        EXPECT_EQ(esquema(banco), esquemaAntes);
        EXPECT_EQ(descreverLinhas(banco), linhasAntes);
    }
    {
        Conexao c(banco);
        for (size_t i = 0; i < caso.sondas.size(); ++i) {
            const Sonda& s = caso.sondas[i];
            EXPECT_EQ(c.ler(s.select), s.esperado ? *s.esperado : antes[i]) << s.select.toStdString();
        }
    }

    const ResultadoDaExecucao seguinte = aplicarPassosAte(banco, 7);
    conferirParada(seguinte, linhasAte(caso.versao, QString::fromUtf8(caso.parada), caso.ocorrenciaDaParada),
                   caso.trechoDaParada);
    EXPECT_EQ(banco.versao(), versao);
}

INSTANTIATE_TEST_SUITE_P(Versoes1a7, Falha, testing::ValuesIn(casosDeFalha),
                         [](const testing::TestParamInfo<CasoDeFalha>& info) { return std::string(info.param.nome); });

}  // namespace
