/*
 * Turns questions about a Firebird database into selects with an expected text, and uses them to
 * test update runs that fail or are refused. Most facts ask the RDB$ system tables for a 1 or a 0.
 * The failure check puts a cause in place, runs the update, compares log, version and facts, then
 * removes the cause and runs again. The refusal check expects no change at all before it does the
 * same. Both end by comparing schema and rows with those of a clean run, which is kept for the
 * life of the program when it needed statements of its own.
 */
#include "apoio/Falhas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

#include "apoio/Versoes.h"

namespace {

// Takes a table and its optional where clause. The count is reduced to 1 or 0, so three matching
// rows still read "1", the default `esperado`, and nao() can invert the result.
QString existe(const QString& de)
{
    return QStringLiteral("select iif(count(*) > 0, 1, 0) from ") + de;
}

}  // namespace

// Names go into the literal as they are, so they must be written as the system tables store them:
// upper case unless the object was created with a quoted name.
Fato tabela(const QString& t)
{
    return {QStringLiteral("tabela ") + t, existe(QStringLiteral("RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(t))};
}

Fato coluna(const QString& t, const QString& c)
{
    return {QStringLiteral("coluna %1.%2").arg(t, c),
            existe(QStringLiteral("RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%1' and RDB$FIELD_NAME = '%2'").arg(t, c))};
}

// Looks only at the column's own default; one inherited from a domain is kept in RDB$FIELDS and
// does not count. A missing column gives 0, not 1.
Fato semPadrao(const QString& t, const QString& c)
{
    return {QStringLiteral("coluna %1.%2 sem valor padrão").arg(t, c),
            existe(QStringLiteral("RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%1' and RDB$FIELD_NAME = '%2'"
                                  " and RDB$DEFAULT_SOURCE is null").arg(t, c))};
}

// The column's own flag comes first, then its domain's, then 0: a null flag on the column with 1
// on the domain reads as NOT NULL.
Fato naoNula(const QString& t, const QString& c)
{
    return {QStringLiteral("coluna %1.%2 NOT NULL").arg(t, c),
            existe(QStringLiteral("RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                                  " where rf.RDB$RELATION_NAME = '%1' and rf.RDB$FIELD_NAME = '%2'"
                                  " and coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1").arg(t, c))};
}

// A missing column, or one without a character set, gives no row. The text read is then empty and
// differs from `conjunto`.
Fato noConjunto(const QString& t, const QString& c, const QString& conjunto)
{
    return {QStringLiteral("coluna %1.%2 em %3").arg(t, c, conjunto),
            QStringLiteral("select trim(cs.RDB$CHARACTER_SET_NAME) from RDB$RELATION_FIELDS rf"
                           " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                           " join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                           " where rf.RDB$RELATION_NAME = '%1' and rf.RDB$FIELD_NAME = '%2'").arg(t, c),
            conjunto};
}

Fato restricao(const QString& t, const QString& nome)
{
    return {QStringLiteral("restrição %1 em %2").arg(nome, t),
            existe(QStringLiteral("RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = '%1' and RDB$CONSTRAINT_NAME = '%2'")
                       .arg(t, nome))};
}

// The update rule comes before the delete rule, and trim takes off the padding of the system
// columns. The result is text, so this fact cannot go through nao().
Fato regras(const QString& fk, const QString& atualizarExcluir)
{
    return {QStringLiteral("regras da chave %1").arg(fk),
            QStringLiteral("select trim(RDB$UPDATE_RULE) || '/' || trim(RDB$DELETE_RULE) from RDB$REF_CONSTRAINTS"
                           " where RDB$CONSTRAINT_NAME = '%1'").arg(fk),
            atualizarExcluir};
}

Fato indice(const QString& i)
{
    return {QStringLiteral("índice ") + i, existe(QStringLiteral("RDB$INDICES where RDB$INDEX_NAME = '%1'").arg(i))};
}

Fato gerador(const QString& g)
{
    return {QStringLiteral("gerador ") + g, existe(QStringLiteral("RDB$GENERATORS where RDB$GENERATOR_NAME = '%1'").arg(g))};
}

Fato gatilho(const QString& g)
{
    return {QStringLiteral("gatilho ") + g, existe(QStringLiteral("RDB$TRIGGERS where RDB$TRIGGER_NAME = '%1'").arg(g))};
}

Fato procedimento(const QString& p)
{
    return {QStringLiteral("procedimento ") + p,
            existe(QStringLiteral("RDB$PROCEDURES where RDB$PROCEDURE_NAME = '%1'").arg(p))};
}

// CONTAINING ignores case. `trecho` lands inside an SQL literal, so a quote in it has to be
// doubled by the caller.
Fato procedimentoCom(const QString& p, const QString& trecho)
{
    return {QStringLiteral("procedimento %1 com \"%2\"").arg(p, trecho),
            existe(QStringLiteral("RDB$PROCEDURES where RDB$PROCEDURE_NAME = '%1' and RDB$PROCEDURE_SOURCE containing '%2'")
                       .arg(p, trecho))};
}

Fato colacao(const QString& c)
{
    return {QStringLiteral("colação ") + c, existe(QStringLiteral("RDB$COLLATIONS where RDB$COLLATION_NAME = '%1'").arg(c))};
}

// `privilegio` is the one-letter code of the system table, such as S for select. RDB$RELATION_NAME
// holds the object's name even when that object is a procedure.
Fato direito(const QString& usuario, const QString& privilegio, const QString& objeto)
{
    return {QStringLiteral("direito %1 de %2 em %3").arg(privilegio, usuario, objeto),
            existe(QStringLiteral("RDB$USER_PRIVILEGES where RDB$USER = '%1' and RDB$PRIVILEGE = '%2'"
                                  " and RDB$RELATION_NAME = '%3'").arg(usuario, privilegio, objeto))};
}

// Reads the table itself and not the system tables, so the table must exist for the question to
// have an answer.
Fato vazia(const QString& t)
{
    return {QStringLiteral("%1 vazia").arg(t), QStringLiteral("select iif(count(*) = 0, 1, 0) from ") + t};
}

Fato linha(const QString& t, const QString& condicao)
{
    return {QStringLiteral("linha de %1 com %2").arg(t, condicao), existe(t + QStringLiteral(" where ") + condicao)};
}

Fato preenchidos(const QString& t, const QString& c, int quantos)
{
    return {QStringLiteral("%1 de %2 preenchidos").arg(c, t),
            QStringLiteral("select count(*) from %1 where %2 is not null").arg(t, c), QString::number(quantos)};
}

// `esperado` must have the form ler() gives: rows 1, A and 2, B read as "1|A;2|B".
Fato valor(const QString& nome, const QString& consulta, const QString& esperado)
{
    return {nome, consulta, esperado};
}

// Uses the fact's query as a scalar subquery: 1 - (1) reads "0" and 1 - (0) reads "1".
// RDB$DATABASE supplies exactly one row. The fact's own `esperado` is dropped, so only queries
// that give 1 or 0 can be negated.
Fato nao(const Fato& f)
{
    return {QStringLiteral("não ") + f.nome, QStringLiteral("select 1 - (%1) from RDB$DATABASE").arg(f.consulta)};
}

QString ler(const BancoDeTeste& banco, const QString& consulta)
{
    return banco.consultar(consulta).join(u';');
}

bool vale(const BancoDeTeste& banco, const Fato& f)
{
    return ler(banco, f.consulta) == f.esperado;
}

// The key should order the rows without ties, or two readings of the same data could differ in
// order.
QString textos(const QString& t, const QString& c, const QString& chave)
{
    return QStringLiteral("select %2 from %1 order by %3").arg(t, c, chave);
}

// Has to stay equal to the exception's name in the statements below, because the server puts that
// name in its error text.
const char* const falhaProvocada = "FALHA_PROVOCADA";

// The exception is created first because the trigger names it. Without a `trecho` every DDL
// statement on the object is refused. Dropping the trigger still works while it is active, since
// the object's name is then RECUSA_DDL and not `objeto`.
QStringList recusarDdl(const QString& objeto, const QString& trecho)
{
    return {QStringLiteral("CREATE EXCEPTION FALHA_PROVOCADA 'recusado pelo teste'"),
            QStringLiteral("CREATE TRIGGER RECUSA_DDL ACTIVE BEFORE ANY DDL STATEMENT POSITION 0 AS BEGIN "
                           "IF (RDB$GET_CONTEXT('DDL_TRIGGER', 'OBJECT_NAME') = '%1' "
                           "AND RDB$GET_CONTEXT('DDL_TRIGGER', 'SQL_TEXT') CONTAINING '%2') "
                           "THEN EXCEPTION FALHA_PROVOCADA; END")
                .arg(objeto, trecho)};
}

// The trigger goes first: the server does not drop an exception that a trigger still uses.
const QStringList semRecusaDeDdl = {QStringLiteral("DROP TRIGGER RECUSA_DDL"),
                                     QStringLiteral("DROP EXCEPTION FALHA_PROVOCADA")};

// The condition is evaluated inside the trigger for each row, so it can use OLD and NEW. One
// matching row makes the whole update statement fail.
QStringList recusarAtualizacao(const QString& tabela, const QString& condicao)
{
    return {QStringLiteral("CREATE EXCEPTION FALHA_PROVOCADA 'recusado pelo teste'"),
            QStringLiteral("CREATE TRIGGER RECUSA_LINHAS FOR %1 BEFORE UPDATE AS BEGIN IF (%2) THEN EXCEPTION "
                           "FALHA_PROVOCADA; END").arg(tabela, condicao)};
}

// Shares its trigger name with recusarAtualizacao, so the same statements undo either, but a
// database can hold only one of the two at a time. The exception's name is shared with recusarDdl
// as well.
QStringList recusarExclusao(const QString& tabela, const QString& condicao)
{
    return {QStringLiteral("CREATE EXCEPTION FALHA_PROVOCADA 'recusado pelo teste'"),
            QStringLiteral("CREATE TRIGGER RECUSA_LINHAS FOR %1 BEFORE DELETE AS BEGIN IF (%2) THEN EXCEPTION "
                           "FALHA_PROVOCADA; END").arg(tabela, condicao)};
}

const QStringList semRecusaDeLinhas = {QStringLiteral("DROP TRIGGER RECUSA_LINHAS"),
                                        QStringLiteral("DROP EXCEPTION FALHA_PROVOCADA")};

void trocarNoArquivo(const QString& pasta, const char* nome, const QByteArray& de, const QByteArray& para)
{
    QFile f(pasta + u'/' + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("sem o arquivo ") + nome);
    QByteArray conteudo = f.readAll();
    f.close();
    // Without this check a changed script would leave the case with no cause, and its failure
    // would be hard to explain.
    if (!conteudo.contains(de))
        throw std::runtime_error(std::string(nome) + " não tem o texto a trocar");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(std::string("arquivo não gravado: ") + nome);
    // Replaces every occurrence, on raw bytes, so the file's encoding and line ends stay as they
    // were.
    f.write(conteudo.replace(de, para));
}

namespace {

// Each statement committed on its own, as a database changed by hand over
// time would hold it.
void executarUmAUm(const BancoDeTeste& banco, const QStringList& comandos)
{
    for (const QString& c : comandos)
        banco.executar(c);
}

// The update script files of the working directory, as shipped.
void restaurarArquivos(const QString& pasta)
{
    const QDir scripts(QStringLiteral(RAIZ_DO_PROJETO "/update-scripts"));
    for (const QString& nome : scripts.entryList({QStringLiteral("update*.sql")}, QDir::Files)) {
        // These files are not put back: what a case did to them is still there in the resumed run.
        if (nome.startsWith(QStringLiteral("update14_")) || nome.startsWith(QStringLiteral("update17_")))
            continue;
        // QFile::copy does not overwrite, so the changed file has to go first.
        QFile::remove(pasta + u'/' + nome);
        QFile::copy(scripts.filePath(nome), pasta + u'/' + nome);
    }
}

// What a clean run from `versao` with `preparo` leaves at the last version.
const Referencia& referencia(int versao, const QStringList& preparo)
{
    // Without preparation the shared reference serves any starting version.
    if (preparo.isEmpty())
        return referenciaDaVersaoFinal();
    // Returned references stay valid while other entries are added, as std::map does not move its
    // elements. Version 11 with statements A and B has the key "11#A", a line break, then "B".
    static std::map<QString, Referencia> feitas;
    const QString chave = QString::number(versao) + u'#' + preparo.join(u'\n');
    auto it = feitas.find(chave);
    if (it == feitas.end()) {
        const auto banco = bancoNaVersao(versao);
        executarUmAUm(*banco, preparo);
        const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
        if (r.fim != Atualizador::Fim::atualizado)
            throw std::runtime_error("a referência não chegou à última versão: " + texto(r.linhas) + r.erro.toStdString());
        it = feitas.emplace(chave, Referencia{descreverEsquema(*banco), descreverLinhas(*banco)}).first;
    }
    return it->second;
}

// The run after the cause is gone: from the failed step to the last version,
// and the database the same as a clean run's.
void conferirRetomada(const BancoDeTeste& banco, int versao, const QStringList& preparo, const char* retomada)
{
    // `versao` is the step that failed, so the log must open for the version below it: six opening
    // lines at 0 to 5, the step's heading at 6.
    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << "retomada:\n" << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(0, 6), abertura(versao - 1)) << texto(r.linhas);
    EXPECT_EQ(r.linhas.value(6), cabecalho(versao)) << texto(r.linhas);
    // With a `retomada` only the line after the heading is compared, and the rest of the log is
    // left open. Without one, the log must list every step in full, as if the step had never been
    // tried.
    if (retomada) {
        EXPECT_EQ(r.linhas.value(7), QString::fromUtf8(retomada)) << texto(r.linhas);
    } else {
        EXPECT_EQ(r.linhas.mid(6), linhasDosPassos(versao, Atualizador::versaoMaisAlta)
                                       + QStringList{QStringLiteral("--- Versão atualizada! ---")})
            << texto(r.linhas);
    }
    EXPECT_EQ(banco.versao(), QString::number(Atualizador::versaoMaisAlta));
    const Referencia& limpa = referencia(versao - 1, preparo);
    EXPECT_EQ(diferencas(descreverEsquema(banco), limpa.esquema), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), limpa.linhas), QString());
}

}  // namespace

void conferirFalhaERetomada(const CasoDeFalha& caso)
{
    SCOPED_TRACE(caso.nome);
    const auto banco = bancoNaVersao(caso.versao - 1);
    // The cause comes after the preparation, or a trigger that refuses changes could stop the
    // preparation too.
    executarUmAUm(*banco, caso.preparo + caso.causa);
    if (caso.arquivos)
        caso.arquivos(banco->pasta());
    const QString anterior = banco->versao().value_or(QStringLiteral("0"));
    std::vector<QString> antes;
    // `antes` serves when the run changes the schema so that the later select cannot be used yet.
    for (const Mantido& m : caso.mantidos)
        antes.push_back(ler(*banco, m.antes.isEmpty() ? m.depois : m.antes));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    const QStringList ate = abertura(caso.versao - 1)
                          + linhasDoPassoAte(caso.versao, QString::fromUtf8(caso.ultimaLinha), caso.ocorrencia);
    if (caso.caixaDeErro) {
        EXPECT_EQ(r.linhas, ate) << texto(r.linhas);
        EXPECT_FALSE(r.fim.has_value());
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(caso.trecho))) << r.erro.toStdString();
    } else {
        // One line more than expected, for the error. The assertion also ends the case here, so no
        // resumed run follows a log of the wrong length.
        ASSERT_EQ(r.linhas.size(), ate.size() + 1) << texto(r.linhas) << "\n" << r.erro.toStdString();
        EXPECT_EQ(r.linhas.mid(0, ate.size()), ate) << texto(r.linhas);
        EXPECT_TRUE(r.linhas.last().startsWith(QStringLiteral("  Erro: "))) << r.linhas.last().toStdString();
        EXPECT_TRUE(r.linhas.last().contains(QString::fromUtf8(caso.trecho))) << r.linhas.last().toStdString();
        EXPECT_EQ(r.fim, Atualizador::Fim::passoFalhou);
    }
    // The failed step must not move the stored version, since the next run starts from it. A
    // missing version counts as 0 on both sides.
    EXPECT_EQ(banco->versao().value_or(QStringLiteral("0")), anterior);
    for (const Fato& f : caso.confirmados)
        EXPECT_EQ(ler(*banco, f.consulta), f.esperado) << "deveria estar: " << f.nome.toStdString();
    for (const Fato& f : caso.desfeitos)
        EXPECT_NE(ler(*banco, f.consulta), f.esperado) << "não deveria estar: " << f.nome.toStdString();
    for (size_t i = 0; i < caso.mantidos.size(); ++i)
        EXPECT_EQ(ler(*banco, caso.mantidos[i].depois), antes[i]) << caso.mantidos[i].depois.toStdString();

    // Both kinds of cause must be gone before the next run. `preparo` stays in the database, so
    // the reference is built with it too.
    executarUmAUm(*banco, caso.semCausa);
    restaurarArquivos(banco->pasta());
    conferirRetomada(*banco, caso.versao, caso.preparo, caso.retomada);
}

void conferirRecusa(const CasoDeRecusa& caso)
{
    SCOPED_TRACE(caso.nome);
    const auto banco = bancoNaVersao(caso.versao - 1);
    executarUmAUm(*banco, caso.mudanca);
    const QStringList esquemaAntes = descreverEsquema(*banco);
    const QStringList linhasAntes = descreverLinhas(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    // The log ends with the opening, without the step's heading, which shows that the refusal came
    // before the step.
    EXPECT_EQ(r.linhas, abertura(caso.versao - 1)) << texto(r.linhas);
    EXPECT_FALSE(r.fim.has_value());
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nada foi alterado"))) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(caso.trecho))) << r.erro.toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(*banco), esquemaAntes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(*banco), linhasAntes), QString());

    executarUmAUm(*banco, caso.semMudanca);
    // The reference has no preparation, so `semMudanca` must undo `mudanca` completely, rows
    // included.
    conferirRetomada(*banco, caso.versao, {}, nullptr);
}
