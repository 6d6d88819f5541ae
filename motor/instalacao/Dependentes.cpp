/*
 * Finds the objects that the installation itself has built on columns the steps drop or convert,
 * takes them out of the way and later makes them again. achar reads them from the catalog through
 * Leitor and puts them in removal order; conferirDependentes uses that before the run to refuse
 * what could not be made again, trying the definitions in a transaction that is rolled back.
 * removerDependentes commits the statements that make each object again to a table of the database
 * before it sends the first removal. recriarDependentes works from that table alone, so it can
 * also finish what an interrupted run left. The number in OBJETO joins the two halves: it rises in
 * removal order and is read back in descending order.
 */
#include "motor/instalacao/Dependentes.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Transaction.h"
#include "migrations/Passos.h"
#include "motor/catalogo/EstadosEsperados.h"
#include "motor/catalogo/VocabularioDoCatalogo.h"
#include "motor/instalacao/NomesDaInstalacao.h"
#include "motor/instalacao/RemocoesDosPassos.h"

// The table's existence is itself the state: while it is there, some definitions may still have to
// be made again. It is dropped only after the last of them is back.
const QString tabelaDeDependentes = QStringLiteral("ATUALIZADOR_DEPENDENTES");

namespace {

// Stored as numbers in tabelaDeDependentes: new kinds go at the end.
enum class Especie { direito, procedimento, gatilho, visao, indice, gatilhoAtivo };

// One object kept: the statements that take it out of the way and those that
// make it again. Rights have no statement of the first kind: they go with
// the column, or with the view they are granted on.
struct Dependente {
    // Decides the place in the removal order and, when the objects are made again, whether the
    // catalog is asked if the object is already there.
    Especie especie;
    // For a right, which has no name in the catalog, this is its whole grant statement, so that
    // two equal rights compare as one.
    QString nome;
    QString descricao;  // "o índice X", "a visão V", ...
    // Sent in this order and not kept in the table: only the way back must survive an
    // interruption.
    QStringList remover;
    // Kept one row each, PARTE giving the order: an inactive index needs two, its create and then
    // the alter that makes it inactive.
    QStringList recriar;
};

// Objects found on the columns, in the order they are taken out of the way;
// and those the run could not make again, each with why.
struct Achados {
    // While Leitor fills it the order is that of discovery, on which the order of the views
    // depends; achar regroups it by kind at the end.
    std::vector<Dependente> dependentes;
    // One entry is enough for removerDependentes to stop before it writes anything.
    QStringList problemas;
};

// Keeps a name exactly as the catalog has it, case and spaces included. A quote inside is doubled:
// A"B becomes "A""B".
QString aspas(const QString& nome)
{
    return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A null or missing first column comes out as an empty string, so the list has one entry for each
// row read.
QStringList primeiraColuna(TmodDatabase& modulo, const QString& consulta)
{
    QStringList valores;
    for (const QStringList& l : lerLinhas(modulo, consulta))
        valores << l.value(0);
    return valores;
}

// The SQL type of a domain of the catalog, as a declaration writes it before
// NOT NULL (its collation comes after).
QString tipoDoDominio(const QStringList& f)
{
    // f: type, sub-type, length, scale, precision, character length, character set, collation, segment
    const int codigo = f[0].toInt();
    // For exact numbers it tells numeric (1) from decimal (2); for a blob it is the sub-type,
    // where 1 is text.
    const int sub = f[1].toInt();
    // The catalog keeps the scale negative: -2 there is the 2 of numeric(15, 2).
    const int escala = -f[3].toInt();
    const QString precisao = f[4];
    const QString conjunto = f[6].isEmpty() ? QString() : QStringLiteral(" character set ") + f[6];
    const TipoSql* t = tipoSql(codigo);
    // A guessed type would change the procedure's signature without notice, so an unknown code
    // ends the reading.
    if (!t)
        throw Erro(QStringLiteral("tipo %1 desconhecido").arg(codigo));
    const QString nome = QString::fromLatin1(t->nome).toLower();
    // Sub-type 0 falls through to the plain name, such as integer: only a column declared numeric
    // or decimal carries a precision worth writing.
    if (t->exato && (sub == 1 || sub == 2))
        return QStringLiteral("%1(%2, %3)").arg(sub == 1 ? u"numeric" : u"decimal", precisao).arg(escala);
    // The declared length counts characters, while RDB$FIELD_LENGTH counts bytes: a varchar(10) in
    // UTF8 has 40 there. The byte length serves only when the catalog holds no character length.
    if (t->texto)
        return QStringLiteral("%1(%2)").arg(nome, f[5].isEmpty() ? f[2] : f[5]) + conjunto;
    // A character set is valid only on a text blob, so the other sub-types are written without it.
    if (codigo == codigoDoBlob)
        return QStringLiteral("blob sub_type %1 segment size %2").arg(sub).arg(f[8]) + (sub == 1 ? conjunto : QString());
    return nome;
}

// The nine values are in the order tipoDoDominio reads them, f[0] to f[8]; a change here must be
// made there too. The place marker takes the expression for the collation's id, since a parameter
// may override its domain's. Id 0 is the character set's default collation and comes back null, so
// that no COLLATE is written for it.
const QString camposDoDominio = QStringLiteral(
    "f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), f.RDB$FIELD_LENGTH, coalesce(f.RDB$FIELD_SCALE, 0),"
    " coalesce(f.RDB$FIELD_PRECISION, 0), f.RDB$CHARACTER_LENGTH, trim(cs.RDB$CHARACTER_SET_NAME),"
    " iif(coalesce(%1, 0) = 0, null, trim(co.RDB$COLLATION_NAME)), coalesce(f.RDB$SEGMENT_LENGTH, 80)");

// Walks the catalog from a column to what uses it and, through views, to what uses those. What it
// can make again goes to `dependentes`, the rest to `problemas`; reading goes on after a problem
// so that one run reports them together. The same Achados must be passed for every column of a
// list, as it is also the memory of what has been seen.
class Leitor {
public:
    Leitor(TmodDatabase& modulo) : modulo_(modulo) {}

    // Everything of the installation that uses the column `tabela`.`coluna`.
    void lerColuna(const QString& tabela, const QString& coluna, Achados& a)
    {
        // Names go into the queries as literals, compared with the catalog's exact spelling;
        // colunasDe has already put them in upper case.
        const QString t = literal(tabela), c = literal(coluna);
        // Primary, unique and foreign keys are found through the index that supports them. One
        // made by the installation is a problem and not a dependent: nothing here builds the
        // statements that would restore it. Those of the steps themselves are left to the steps.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$CONSTRAINT_TYPE) from RDB$RELATION_CONSTRAINTS rc"
                 " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
                 " where rc.RDB$RELATION_NAME = %1 and s.RDB$FIELD_NAME = %2").arg(t, c)))
            if (!nomesDosObjetosDosPassos().contains(r[0]))
                a.problemas << QStringLiteral("%1 usa a coluna %2.%3")
                                   .arg(nomeDoMotor(r[0]) ? nomearRestricao(modulo_, r[0]).descricao
                                                          : QStringLiteral("a restrição %1 (%2)").arg(r[0], r[1]),
                                        tabela, coluna);
        // The indexes that support a constraint are excluded, as the query above has dealt with
        // them. Only indexes with the column as a segment appear here; those on an expression come
        // through RDB$DEPENDENCIES.
        for (const QString& i : primeiraColuna(modulo_, QStringLiteral(
                 "select distinct trim(s.RDB$INDEX_NAME) from RDB$INDEX_SEGMENTS s"
                 " join RDB$INDICES i on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME"
                 " where i.RDB$RELATION_NAME = %1 and s.RDB$FIELD_NAME = %2 and coalesce(i.RDB$SYSTEM_FLAG, 0) = 0"
                 " and not exists (select 1 from RDB$RELATION_CONSTRAINTS rc where rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME)")
                 .arg(t, c)))
            indice(i, a);
        // The third argument is only the text that messages use for what is depended on, but
        // procedimento also compares it with a parameter's TYPE OF COLUMN, so it must stay in the
        // form TABELA.COLUNA.
        lerDependencias(tabela, QStringLiteral("RDB$FIELD_NAME = %1").arg(c), QStringLiteral("%1.%2").arg(tabela, coluna), a);
        // Only rights given on this very column: those on the whole table have no field name and
        // survive the column's removal.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select trim(RDB$USER), RDB$USER_TYPE, trim(RDB$PRIVILEGE), RDB$GRANT_OPTION, trim(RDB$FIELD_NAME)"
                 " from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = %1 and RDB$FIELD_NAME = %2 and RDB$OBJECT_TYPE = 0")
                 .arg(t, c)))
            direito(r, tabela, 0, a);
    }

    // The installation's active triggers on `tabela` that an update fires:
    // inactive while the step rewrites the table's rows, active again once
    // its transaction commits. Those that use a converted column already
    // have an empty body for that while.
    void lerGatilhosQueAtualizacaoDispara(const QString& tabela, Achados& a)
    {
        // The triggers behind CHECK constraints are left out, since they are managed through their
        // constraint. Inactive ones are left out too: reactivating them afterwards would change
        // the installation.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select trim(t.RDB$TRIGGER_NAME), t.RDB$TRIGGER_TYPE from RDB$TRIGGERS t"
                 " where t.RDB$RELATION_NAME = %1 and coalesce(t.RDB$SYSTEM_FLAG, 0) = 0"
                 " and coalesce(t.RDB$TRIGGER_INACTIVE, 0) = 0"
                 " and not exists (select 1 from RDB$CHECK_CONSTRAINTS c where c.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME)"
                 " order by t.RDB$TRIGGER_NAME").arg(literal(tabela)))) {
            // A trigger already listed as `gatilho` has its body emptied, so it needs no
            // deactivation; this is why the columns must be read before this method runs.
            const QString& nome = r[0];
            if (nomesDosObjetosDosPassos().contains(nome) || visto(Especie::gatilho, nome, a) || visto(Especie::gatilhoAtivo, nome, a)
                || !disparaNaAtualizacao(r[1].toLongLong()))
                continue;
            // Only the active state changes. The trigger's text is neither read nor sent again, so
            // a trigger whose source is missing can still be handled.
            a.dependentes.push_back({Especie::gatilhoAtivo, nome, QStringLiteral("o gatilho %1").arg(nome),
                                     {QStringLiteral("alter trigger %1 inactive").arg(aspas(nome))},
                                     {QStringLiteral("alter trigger %1 active").arg(aspas(nome))}});
        }
    }

private:
    // RDB$TRIGGER_TYPE of a table's trigger: one plus the type is the phase
    // (bit 0) and up to three actions of two bits each from bit 1, where 2
    // is an update.
    static bool disparaNaAtualizacao(long long tipo)
    {
        // Type 3, before update, gives 4, whose first pair of bits is 2: true. Type 1, before
        // insert, gives 2, whose first pair is 1: false. Type 17, before insert or update, gives
        // 18: the first pair is 1 and the second is 2, so true. All three pairs must be looked at.
        const long long t = tipo + 1;
        return ((t >> 1) & 3) == 2 || ((t >> 3) & 3) == 2 || ((t >> 5) & 3) == 2;
    }

    // Dispatches each dependent to the method for its kind. `filtro` narrows the rows to one
    // column, or is a condition that is always true when the whole view counts. visao calls back
    // here, so a chain of views is followed to its end.
    void lerDependencias(const QString& objeto, const QString& filtro, const QString& usado, Achados& a)
    {
        // An object that names the column in several places has several rows; distinct leaves one
        // for each name and type.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select distinct trim(RDB$DEPENDENT_NAME), RDB$DEPENDENT_TYPE from RDB$DEPENDENCIES"
                 " where RDB$DEPENDED_ON_NAME = %1 and RDB$DEPENDED_ON_TYPE in (%3, %4) and %2")
                 .arg(literal(objeto), filtro, QString::number(codigoDaTabela), QString::number(codigoDaVisao)))) {
            const QString& nome = r[0];
            // The steps remove and make their own objects. What depends on such an object is not
            // followed from here either.
            if (nomesDosObjetosDosPassos().contains(nome))
                continue;
            switch (r[1].toInt()) {
            case codigoDaVisao: visao(nome, a); break;
            case codigoDoGatilho: gatilho(nome, usado, a); break;
            case codigoDoProcedimento: procedimento(nome, usado, a); break;
            case codigoDoIndiceDeExpressao: indice(nome, a); break;
            // A kind with no way back written here, such as a computed column, must stop the
            // update and not be skipped: the column's removal would be refused in the middle of a
            // step.
            default:
                a.problemas << QStringLiteral("%1 usa %2").arg(nomearDependente(modulo_, nome, r[1].toInt()), usado);
            }
        }
    }

    // The same object is often reached twice, from two columns or from a column and a view. The
    // kind is compared too, because a trigger and an index may share a name.
    bool visto(Especie e, const QString& nome, Achados& a)
    {
        return std::ranges::any_of(a.dependentes, [&](const Dependente& d) { return d.especie == e && d.nome == nome; });
    }

    // Reached both from an index's segments and from the dependencies of an expression, hence the
    // two checks at the top.
    void indice(const QString& nome, Achados& a)
    {
        if (visto(Especie::indice, nome, a) || nomesDosObjetosDosPassos().contains(nome))
            return;
        const QStringList i = lerLinhas(modulo_, QStringLiteral(
            "select trim(RDB$RELATION_NAME), coalesce(RDB$UNIQUE_FLAG, 0), coalesce(RDB$INDEX_TYPE, 0),"
            " coalesce(RDB$INDEX_INACTIVE, 0), cast(RDB$EXPRESSION_SOURCE as varchar(8000))"
            " from RDB$INDICES where RDB$INDEX_NAME = %1").arg(literal(nome))).value(0);
        // The order of the segments is part of the index: (A, B) does not serve the same searches
        // as (B, A).
        const QStringList segmentos = primeiraColuna(modulo_, QStringLiteral(
            "select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = %1 order by RDB$FIELD_POSITION")
            .arg(literal(nome)));
        QStringList colunas;
        for (const QString& s : segmentos)
            colunas << aspas(s);
        // Gives, for example, create unique descending index "I" on "T" ("A", "B"). An index on an
        // expression has no segments and takes its stored source after "computed by" instead.
        QStringList recriar{QStringLiteral("create %1%2index %3 on %4 %5")
                                .arg(i[1] == u"1" ? u"unique " : u"", i[2] == u"1" ? u"descending " : u"", aspas(nome),
                                     aspas(i[0]),
                                     i[4].isEmpty() ? u'(' + colunas.join(QStringLiteral(", ")) + u')'
                                                    : QStringLiteral("computed by ") + i[4])};
        // Creation always activates an index, so one that was inactive is switched off by a second
        // statement.
        if (i[3] == u"1")
            recriar << QStringLiteral("alter index %1 inactive").arg(aspas(nome));
        a.dependentes.push_back({Especie::indice, nome, QStringLiteral("o índice %1").arg(nome),
                                 {QStringLiteral("drop index %1").arg(aspas(nome))}, recriar});
    }

    void visao(const QString& nome, Achados& a)
    {
        // A view found again through another view goes further down the list:
        // removed before, made again after, the views it uses.
        const auto antes = std::ranges::find_if(a.dependentes, [&](const Dependente& d) {
            // Names are compared within the views only.
            return d.especie == Especie::visao && d.nome == nome;
        });
        if (antes != a.dependentes.end()) {
            // Copied before the erase, which destroys the element and invalidates the iterator.
            Dependente d = *antes;
            a.dependentes.erase(antes);
            a.dependentes.push_back(d);
            // Its rights and dependents were recorded at the first visit; returning here also
            // keeps them from being read twice.
            return;
        }
        // The stored source is only the query, without the view's header; the header is rebuilt
        // from the name and the column list.
        const QString fonte = lerLinhas(modulo_, QStringLiteral(
            "select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = %1")
            .arg(literal(nome))).value(0).value(0);
        QStringList colunas;
        // The explicit list keeps the view's own column names even where the query gives an
        // expression or a column with another name.
        for (const QString& c : primeiraColuna(modulo_, QStringLiteral(
                 "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = %1 order by RDB$FIELD_POSITION")
                 .arg(literal(nome))))
            colunas << aspas(c);
        // Dropping the view would drop its triggers, and nothing here keeps their text. The
        // reading continues, so that other problems are reported with this one.
        if (!primeiraColuna(modulo_, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$RELATION_NAME = %1").arg(literal(nome)))
                 .isEmpty())
            a.problemas << QStringLiteral("a visão %1 tem gatilhos próprios").arg(nome);
        // Added before its dependents are read, which places the views that use it later in the
        // list and lets a repeated visit find it.
        a.dependentes.push_back({Especie::visao, nome, QStringLiteral("a visão %1").arg(nome),
                                 {QStringLiteral("drop view %1").arg(aspas(nome))},
                                 {QStringLiteral("create view %1 (%2) as %3").arg(aspas(nome), colunas.join(QStringLiteral(", ")), fonte)}});
        // Rights granted on the view and those it holds go with it.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select trim(RDB$USER), RDB$USER_TYPE, trim(RDB$PRIVILEGE), RDB$GRANT_OPTION, trim(RDB$FIELD_NAME)"
                 " from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = %1 and RDB$OBJECT_TYPE = 0 and RDB$USER <> 'SYSDBA'")
                 .arg(literal(nome))))
            direito(r, nome, 0, a);
        // The view is the grantee here: these are the rights it holds on other objects, lost when
        // it is dropped. They are given to direito with the view's name in the grantee's place and
        // the other object as the target.
        for (const QStringList& r : lerLinhas(modulo_, QStringLiteral(
                 "select trim(RDB$RELATION_NAME), RDB$OBJECT_TYPE, trim(RDB$PRIVILEGE), RDB$GRANT_OPTION, trim(RDB$FIELD_NAME)"
                 " from RDB$USER_PRIVILEGES where RDB$USER = %1 and RDB$USER_TYPE = 1 and RDB$RELATION_NAME <> %1")
                 .arg(literal(nome))))
            direito({nome, QStringLiteral("1"), r[2], r[3], r[4]}, r[0], r[1].toInt(), a);
        // No column is named, so whatever uses any part of the view counts: dropping the view
        // takes away all of its columns.
        lerDependencias(nome, QStringLiteral("1 = 1"), QStringLiteral("a visão %1").arg(nome), a);
    }

    void gatilho(const QString& nome, const QString& usado, Achados& a)
    {
        // A second column that leads to the same trigger adds nothing: its body is emptied once
        // for all of them.
        if (visto(Especie::gatilho, nome, a))
            return;
        const QStringList g = lerLinhas(modulo_, QStringLiteral(
            "select t.RDB$TRIGGER_SOURCE,"
            " (select count(*) from RDB$CHECK_CONSTRAINTS c where c.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME)"
            " from RDB$TRIGGERS t where t.RDB$TRIGGER_NAME = %1").arg(literal(nome))).value(0);
        // A trigger that the engine made for a CHECK cannot be restored by altering it, so the
        // constraint is what the message names.
        if (g.value(1) != u"0") {
            a.problemas << QStringLiteral("%1 usa %2").arg(nomearGatilhoDeCheck(modulo_, nome), usado);
            return;
        }
        // Without the source the body could be emptied but not put back.
        if (g.value(0).isEmpty()) {
            a.problemas << QStringLiteral("o gatilho %1 usa %2 e o banco não guardou o seu texto").arg(nome, usado);
            return;
        }
        // The trigger is emptied and not dropped, so its table, phase, position and active state
        // stay in the catalog. The stored source already begins with AS, which is why none is
        // added. Both parts go in through a single arg call, so that a %1 inside the body is not
        // taken for a place marker.
        a.dependentes.push_back({Especie::gatilho, nome, QStringLiteral("o gatilho %1").arg(nome),
                                 {QStringLiteral("alter trigger %1 as begin end").arg(aspas(nome))},
                                 {QStringLiteral("alter trigger %1 %2").arg(aspas(nome), g[0])}});
    }

    // The procedure keeps existing with an empty body, so that callers and rights on it are not
    // disturbed. ALTER PROCEDURE replaces the parameters as well as the body, so both statements
    // must repeat the full signature, rebuilt here from the catalog.
    void procedimento(const QString& nome, const QString& usado, Achados& a)
    {
        if (visto(Especie::procedimento, nome, a))
            return;
        const QString fonte = lerLinhas(modulo_, QStringLiteral(
            "select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = %1")
            .arg(literal(nome))).value(0).value(0);
        // Checked before the parameters are read: without the source there is no way back,
        // whatever the signature.
        if (fonte.isEmpty()) {
            a.problemas << QStringLiteral("o procedimento %1 usa %2 e o banco não guardou o seu texto").arg(nome, usado);
            return;
        }
        QStringList entrada, saida;
        // The first eight values, p[0] to p[7], belong to the parameter; camposDoDominio follows
        // from p[8]. The order by number matters because callers pass arguments by position.
        for (const QStringList& p : lerLinhas(modulo_, QStringLiteral(
                 "select trim(pp.RDB$PARAMETER_NAME), pp.RDB$PARAMETER_TYPE, trim(pp.RDB$FIELD_SOURCE),"
                 " coalesce(pp.RDB$PARAMETER_MECHANISM, 0), trim(pp.RDB$RELATION_NAME), trim(pp.RDB$FIELD_NAME),"
                 " coalesce(pp.RDB$NULL_FLAG, 0), cast(pp.RDB$DEFAULT_SOURCE as varchar(8000)), ")
                 + camposDoDominio.arg(QStringLiteral("coalesce(pp.RDB$COLLATION_ID, f.RDB$COLLATION_ID)"))
                 + QStringLiteral(" from RDB$PROCEDURE_PARAMETERS pp join RDB$FIELDS f on f.RDB$FIELD_NAME = pp.RDB$FIELD_SOURCE"
                                  " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                                  " left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                                  "  and co.RDB$COLLATION_ID = coalesce(pp.RDB$COLLATION_ID, f.RDB$COLLATION_ID)"
                                  " where pp.RDB$PROCEDURE_NAME = %1 order by pp.RDB$PARAMETER_NUMBER")
                       .arg(literal(nome)))) {
            QString tipo;
            // Mechanism 1 marks a type taken by reference. With a table and column it is TYPE OF
            // COLUMN, without them TYPE OF a domain.
            if (p[3] == u"1" && !p[4].isEmpty()) {
                tipo = QStringLiteral("type of column %1.%2").arg(aspas(p[4]), aspas(p[5]));
                // The signature itself holds on to the column, so emptying the body would not
                // release it. Nothing has been added to `dependentes` yet, and the return leaves
                // only the problem.
                if (usado == p[4] + u'.' + p[5]) {
                    a.problemas << QStringLiteral("o parâmetro %1 do procedimento %2 tem o tipo da coluna %3").arg(p[0], nome, usado);
                    return;
                }
            } else if (!p[2].startsWith(QStringLiteral("RDB$"))) {
                // A named domain is written by its name, so that the parameter goes on following
                // it.
                tipo = (p[3] == u"1" ? QStringLiteral("type of ") : QString()) + aspas(p[2]);
            } else {
                // A name that starts with RDB$ is a domain the engine made for this one
                // declaration; its type is written in full. p.mid(8) makes p[8] the f[0] that
                // tipoDoDominio expects.
                tipo = tipoDoDominio(p.mid(8));
            }
            QString declaracao = aspas(p[0]) + u' ' + tipo;
            // The clauses are added in the order the grammar takes them: type, NOT NULL, COLLATE,
            // default.
            if (p[6] == u"1")
                declaracao += QStringLiteral(" not null");
            // p[15] is the collation, the eighth field of camposDoDominio (8 + 7). With a named
            // domain it is left out, since the domain brings its own.
            if (p[2].startsWith(QStringLiteral("RDB$")) && !p[15].isEmpty())
                declaracao += QStringLiteral(" collate ") + p[15];
            // The stored source carries its own introducer, so only a space is put before it.
            if (!p[7].isEmpty())
                declaracao += u' ' + p[7];
            (p[1] == u"0" ? entrada : saida) << declaracao;
        }
        // An input A and an output B, both integer, give "P" ("A" integer) returns ("B" integer).
        // An empty list writes no parentheses at all.
        const QString cabecalho =
            aspas(nome) + (entrada.isEmpty() ? QString() : u'(' + entrada.join(QStringLiteral(", ")) + u')')
            + (saida.isEmpty() ? QString() : QStringLiteral(" returns (") + saida.join(QStringLiteral(", ")) + u')');
        // Unlike a trigger's, a procedure's stored source lacks the AS, so it is added in the
        // second statement.
        a.dependentes.push_back({Especie::procedimento, nome, QStringLiteral("o procedimento %1").arg(nome),
                                 {QStringLiteral("alter procedure %1 as begin end").arg(cabecalho)},
                                 {QStringLiteral("alter procedure %1 as %2").arg(cabecalho, fonte)}});
    }

    // r: grantee, its type, privilege, grant option, column (or empty).
    void direito(const QStringList& r, const QString& objeto, int tipoDoObjeto, Achados& a)
    {
        // Turns one row of RDB$USER_PRIVILEGES into its GRANT. The grantor is not kept: the right
        // is granted again by whoever runs the update.
        const int tipo = r[1].toInt();
        const Privilegio* p = privilegio(r[2]);
        const TipoDeObjeto* quem = tipoDeObjeto(tipo);
        // A privilege or grantee with no known SQL word, or an object that is neither table nor
        // procedure, cannot be written as a GRANT. It becomes a problem, so that the right is not
        // lost in silence.
        if (!p || !p->sobreTabelaOuProcedimento || !quem || !quem->palavraSql
            || (tipoDoObjeto != codigoDaTabela && tipoDoObjeto != codigoDoProcedimento)) {
            a.problemas << QStringLiteral("o direito %1 de %2 em %3").arg(r[2], r[0], objeto);
            return;
        }
        const QString nome = QString::fromLatin1(p->nome);
        const QString coluna = r[4].isEmpty() ? QString() : QStringLiteral(" (%1)").arg(aspas(r[4]));
        const QString palavra = QString::fromLatin1(quem->palavraSql) + u' ';
        // PUBLIC is a keyword and must not be quoted; a role or other grantee with that same name
        // still takes its word and quotes.
        const QString para = r[0] == u"PUBLIC" && tipo == codigoDoUsuario ? QStringLiteral("PUBLIC") : palavra + aspas(r[0]);
        // A privilege named UPDATE on column C of T for PUBLIC gives: grant update ("C") on "T" to
        // PUBLIC. A procedure needs its word before the name; a table or a view takes none.
        const QString texto = QStringLiteral("grant %1 on %2%3 to %4%5")
                                  .arg(nome.toLower() + coluna,
                                       tipoDoObjeto == codigoDoProcedimento ? QStringLiteral("procedure ") : QString(),
                                       aspas(objeto), para, r[3] == u"1" ? QStringLiteral(" with grant option") : QString());
        const QString descricao =
            QStringLiteral("o direito %1 de %2 em %3")
                .arg(nome + (r[4].isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r[4])), palavra + r[0], objeto);
        // The text stands for the right, so one reached by two paths is granted once. The empty
        // removal list means that nothing is sent for it before the column or view goes.
        if (!visto(Especie::direito, texto, a))
            a.dependentes.push_back({Especie::direito, texto, descricao, {}, {texto}});
    }

    // Not owned: the reader must not outlive the module.
    TmodDatabase& modulo_;
};

// Splits a step's list: "t.a, T2" gives {T, A} and {T2, empty}. An entry with no column names a
// table whose triggers alone matter.
QList<std::pair<QString, QString>> colunasDe(const QString& lista)
{
    QList<std::pair<QString, QString>> colunas;
    for (const QString& c : lista.split(u',', Qt::SkipEmptyParts)) {
        const QStringList partes = c.trimmed().split(u'.');
        // value() gives an empty string for a missing part where an index would go out of bounds.
        colunas.append({partes.value(0).toUpper(), partes.value(1).toUpper()});
    }
    return colunas;
}

// The one entry to the reading, used alike by the check before the run and by the removal itself,
// so that both see the same objects in the same order.
Achados achar(TmodDatabase& modulo, const QString& lista)
{
    Achados a;
    Leitor leitor(modulo);
    QStringList tabelas;
    for (const auto& [tabela, coluna] : colunasDe(lista)) {
        if (!coluna.isEmpty())
            leitor.lerColuna(tabela, coluna, a);
        // Each table once, though several of its columns may be listed.
        if (!tabelas.contains(tabela))
            tabelas << tabela;
    }
    // A separate loop, after every column has been read: only then is it known which triggers have
    // their bodies emptied and need no deactivation.
    for (const QString& tabela : tabelas)
        leitor.lerGatilhosQueAtualizacaoDispara(tabela, a);
    // Out of the way in this order, made again in the reverse one: rights
    // (nothing to send), bodies (which may read the views), views (those
    // found through another one first), indexes.
    std::vector<Dependente> ordem;
    // Copies one kind to the end of `ordem`, keeping the order of discovery or turning it round. A
    // kind that no call below selects would vanish from the result, so a new Especie needs a place
    // here.
    const auto juntar = [&](auto filtro, bool inverter) {
        std::vector<Dependente> parte;
        std::ranges::copy_if(a.dependentes, std::back_inserter(parte), filtro);
        if (inverter)
            std::ranges::reverse(parte);
        ordem.insert(ordem.end(), parte.begin(), parte.end());
    };
    juntar([](const Dependente& d) { return d.especie == Especie::direito; }, false);
    juntar([](const Dependente& d) {
        return d.especie == Especie::gatilho || d.especie == Especie::procedimento || d.especie == Especie::gatilhoAtivo;
    }, false);
    // With V1 on the column and V2 on V1, the discovery order is V1, V2; V2 is dropped first.
    // Making them again in reverse then gives V1 before V2.
    juntar([](const Dependente& d) { return d.especie == Especie::visao; }, true);
    juntar([](const Dependente& d) { return d.especie == Especie::indice; }, false);
    a.dependentes = std::move(ordem);
    return a;
}

// Used only for objects that cannot be made again automatically; it says that nothing was altered,
// so it belongs to errors raised before the first removal.
const QString oQueFazer = QStringLiteral(
    "Nada foi alterado. Guarde a definição de cada um, remova-o (ou altere-o para não usar a coluna) e execute a "
    "atualização de novo; depois dela, crie-o outra vez");

bool existeTabelaDeDependentes(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                                .arg(tabelaDeDependentes))
        != u"0";
}

// The type the pending steps give the columns they turn into UTF8.
const QString tipoConvertido = QStringLiteral("varchar(64) character set utf8 collate UTF8_NUMERIC");

// Why the engine refused to compile a definition, as the operator can act on it.
QString motivoDaRecusa(const Erro& e)
{
    // Matched on the engine's English message. If the wording differs, the code below still
    // reports the engine's own last line.
    static const QRegularExpression colacao(QStringLiteral(R"(COLLATION (\S+) for CHARACTER SET UTF8 is not defined)"));
    const QString texto = e.textoCompleto();
    if (const QRegularExpressionMatch m = colacao.match(texto); m.hasMatch())
        return QStringLiteral("a colação %1 da sua definição não é de UTF8").arg(m.captured(1));
    // The engine's text goes from the general to the particular, so its last line is the most
    // useful one. A text with no lines is reported whole.
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    return QStringLiteral("o motor responde: %1").arg(linhas.isEmpty() ? texto : linhas.last().trimmed());
}

// Runs `texto` on `t`; the engine undoes a refused statement alone and the
// transaction goes on. The refusal, if any.
std::optional<Erro> ensaiar(TmodDatabase& modulo, Transaction& t, const QString& texto)
{
    // The refusal is returned and not thrown, because the callers go on to the next definition or
    // give up the trial without failing the run.
    try {
        auto sql = CriarSQL(modulo, texto, &t);
        sql->ExecQuery();
        sql->Liberar();
        return std::nullopt;
    } catch (const Erro& e) {
        return e;
    }
}

// The definitions of the installation that would not compile again on the
// columns the pending steps turn into UTF8, tried by the engine itself: in one
// transaction, always rolled back, they are taken out of the way as a run
// takes them, the columns are dropped and added again with their new type, and
// each definition is made again from its kept statements.
QStringList naoCompilariamDeNovo(TmodDatabase& modulo, int versao)
{
    // Filled in the order of the steps, so that the columns are later converted in that same
    // order.
    QStringList lista;
    QHash<QString, int> versaoDaColuna;
    for (int v = std::max(versao, 0) + 1; v <= versaoMaisAlta; ++v)
        for (const Acao& acao : passoDaVersao(v).acoes)
            if (acao.tipo == Tipo::removerDependentes)
                for (const auto& [tabela, coluna] : colunasDe(QString::fromLatin1(acao.texto))) {
                    // A column named by two steps keeps the first version that converts it, the
                    // one the message should name.
                    const QString nome = tabela + u'.' + coluna;
                    if (!coluna.isEmpty() && !versaoDaColuna.contains(nome)) {
                        versaoDaColuna.insert(nome, v);
                        lista << nome;
                    }
                }
    // Rights and the activation of a trigger hold no code that the new type could make invalid, so
    // the trial leaves them out.
    const auto compilado = [](const Dependente& d) {
        return d.especie != Especie::direito && d.especie != Especie::gatilhoAtivo;
    };
    // The whole list is read in one go, so that an object on two columns is removed and made again
    // once.
    const Achados todos = achar(modulo, lista.join(u','));
    if (lista.isEmpty() || std::ranges::none_of(todos.dependentes, compilado))
        return {};
    // Which of the columns each object uses, as the refusal names them.
    QHash<QString, QStringList> colunasDoObjeto;
    for (const QString& c : lista)
        for (const Dependente& d : achar(modulo, c).dependentes)
            if (compilado(d))
                colunasDoObjeto[d.descricao] << QStringLiteral("%1 (que passa a UTF8 na versão %2)").arg(c).arg(versaoDaColuna[c]);

    // The trial changes the real catalog, but inside this transaction only.
    Transaction& t = CriarTransacao(modulo);
    // Every way out below, early return or exception, passes through this rollback; without it the
    // trial's dropped columns could be committed.
    const auto desfazer = qScopeGuard([&] { DesfazerTransacao(modulo, t); });
    // The new type names this collation, and a step still pending may be the one that creates it.
    // If it cannot be created the trial proves nothing, so nothing is reported.
    if (lerValor(modulo, QStringLiteral("select count(*) from RDB$COLLATIONS where RDB$COLLATION_NAME = 'UTF8_NUMERIC'")) == u"0"
        && ensaiar(modulo, t, QStringLiteral("create collation UTF8_NUMERIC for utf8 from unicode 'NUMERIC-SORT=1'")))
        return {};
    for (const Dependente& d : todos.dependentes)
        if (compilado(d))
            for (const QString& texto : d.remover)
                if (ensaiar(modulo, t, texto))
                    return {};  // not as a run would have it: the step itself tells
    for (const QString& c : lista) {
        // Each entry of `lista` was built as TABELA.COLUNA, so there is exactly one pair to take.
        const auto [tabela, coluna] = colunasDe(c).first();
        // A table a step before the conversion makes holds nothing of the installation yet.
        if (lerValor(modulo, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = %1"
                                            " and RDB$FIELD_NAME = %2").arg(literal(tabela), literal(coluna))) == u"0")
            continue;
        // The steps' own indexes on the column go before its conversion too.
        for (const QString& i : primeiraColuna(modulo, QStringLiteral(
                 "select distinct trim(s.RDB$INDEX_NAME) from RDB$INDEX_SEGMENTS s join RDB$INDICES i"
                 " on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME where i.RDB$RELATION_NAME = %1 and s.RDB$FIELD_NAME = %2")
                 .arg(literal(tabela), literal(coluna))))
            if (nomesDosObjetosDosPassos().contains(i) && ensaiar(modulo, t, QStringLiteral("drop index %1").arg(aspas(i))))
                return {};
        // Dropped and added, not altered, since what matters is only whether the definitions
        // compile on the new type; the data is of no concern in a transaction that is undone.
        if (ensaiar(modulo, t, QStringLiteral("alter table %1 drop %2").arg(aspas(tabela), aspas(coluna)))
            || ensaiar(modulo, t, QStringLiteral("alter table %1 add %2 %3").arg(aspas(tabela), aspas(coluna), tipoConvertido)))
            return {};
    }
    QStringList recusas;
    // Backwards, as recriarDependentes does it: indexes, views from the lowest up, then the bodies
    // that may read them.
    for (auto d = todos.dependentes.rbegin(); d != todos.dependentes.rend(); ++d) {
        if (!compilado(*d))
            continue;
        for (const QString& texto : d->recriar)
            if (const std::optional<Erro> e = ensaiar(modulo, t, texto)) {
                // The arguments go in together, so that a % in a name or in the engine's reply is
                // not taken for a place marker.
                recusas << QStringLiteral("%1 usa a coluna %2 e não compilaria de novo depois da conversão (%3): "
                                          "altere %1 antes da atualização (retire o COLLATE, ou use uma colação de UTF8 como "
                                          "UTF8_NUMERIC) e execute a atualização de novo")
                               .arg(d->descricao, colunasDoObjeto.value(d->descricao).join(QStringLiteral(", ")),
                                    motivoDaRecusa(*e));
                // The statements after the refused one act on the object it should have made, so
                // they would only add a second, misleading refusal.
                break;
            }
    }
    // An empty list means no refusal was found, which includes the cases where the trial could not
    // be carried through.
    return recusas;
}

}  // namespace

// Throws a single Erro with everything found over all the pending steps, so that the operator can
// deal with it in one pass. It must run before the first step, as its messages say that nothing
// was altered.
void conferirDependentes(TmodDatabase& modulo, int versao)
{
    QStringList problemas;
    // From the version after the stored one to the highest: with 6 stored, 7 is the first. A
    // negative version counts as 0.
    for (int v = std::max(versao, 0) + 1; v <= versaoMaisAlta; ++v)
        for (const Acao& acao : passoDaVersao(v).acoes) {
            // Both kinds of action carry a list of columns in `texto`; other actions hold other
            // things there, which achar must not be given.
            if (acao.tipo != Tipo::removerDependentes && acao.tipo != Tipo::semDependentes)
                continue;
            const Achados a = achar(modulo, QString::fromLatin1(acao.texto));
            // The version is added because the same object may stand in the way of more than one
            // step.
            for (const QString& p : a.problemas)
                problemas << QStringLiteral("%1 (versão %2)").arg(p).arg(v);
            // This kind of action removes the columns without keeping anything, so an object that
            // could be made again is a hindrance too. Rights go with the column, and a trigger
            // that only an update would fire does not use it.
            if (acao.tipo == Tipo::semDependentes)
                for (const Dependente& d : a.dependentes)
                    if (d.especie != Especie::direito && d.especie != Especie::gatilhoAtivo)
                        problemas << QStringLiteral("%1 usa uma das colunas %2, que a versão %3 remove")
                                         .arg(d.descricao, QString::fromLatin1(acao.texto))
                                         .arg(v);
        }
    // Two texts, because the advice differs: the first group shares oQueFazer, while the entries
    // of the second say for themselves what to do.
    QStringList textos;
    if (!problemas.isEmpty())
        textos << QStringLiteral("Objetos da instalação impedem a atualização, e a atualização não saberia recriá-los: %1. %2")
                      .arg(problemas.join(QStringLiteral("; ")), oQueFazer);
    // The trial runs even when problems were already found, so that its refusals come in the same
    // error.
    if (const QStringList impedimentos = impedimentosDasRemocoes(modulo, versao) + naoCompilariamDeNovo(modulo, versao);
        !impedimentos.isEmpty())
        textos << QStringLiteral("Objetos da instalação impedem a atualização, e nada foi alterado: %1.")
                      .arg(impedimentos.join(QStringLiteral("; ")));
    // The only way this function reports anything; a return without an exception lets the run
    // begin.
    if (!textos.isEmpty())
        throw Erro(textos.join(u'\n'));
}

// The order is what makes it recoverable: read, keep, commit, and only then remove. An
// interruption after the commit leaves at worst statements for objects that are still in place,
// which recriarDependentes copes with.
void removerDependentes(const CanalDaExecucao& canal, const QString& colunas)
{
    // Read again and not taken from the check before the run, since earlier steps may have changed
    // what uses the columns.
    const Achados a = achar(canal.modulo, colunas);
    if (!a.problemas.isEmpty())
        throw Erro(QStringLiteral("Objetos da instalação impedem a atualização, e a atualização não saberia recriá-los: %1. %2")
                       .arg(a.problemas.join(QStringLiteral("; ")), oQueFazer));
    // No table is created for nothing, so recriarDependentes will find none and return false.
    if (a.dependentes.empty())
        return;
    // Kept, and committed, before anything is taken out of the way. In UTF8
    // whatever the database's default set: a definition's text may hold any
    // character, which a NONE column would give back as other characters.
    if (!existeTabelaDeDependentes(canal.modulo))
        canal.enviarAParte(QStringLiteral("create table %1 (OBJETO integer not null, PARTE integer not null, ESPECIE integer,"
                                          " NOME varchar(1000) character set utf8, DESCRICAO varchar(1000) character set utf8,"
                                          " COMANDO blob sub_type text character set utf8)")
                               .arg(tabelaDeDependentes));
    // Rows from an earlier call may still be there: after a highest OBJETO of 7 this call starts
    // at 8, and with an empty table at 1. Objects removed later thus have higher numbers and are
    // made again first.
    const int primeiro =
        lerValor(canal.modulo, QStringLiteral("select coalesce(max(OBJETO), 0) from %1").arg(tabelaDeDependentes)).toInt() + 1;
    // One transaction for all the rows: either every definition is kept or none is.
    Transaction& t = CriarTransacao(canal.modulo);
    for (size_t o = 0; o < a.dependentes.size(); ++o) {
        const Dependente& d = a.dependentes[o];
        // One row for each statement, with PARTE from 0, so that the parts of one object are read
        // back in their order.
        for (int p = 0; p < d.recriar.size(); ++p) {
            auto sql = CriarSQL(canal.modulo,
                                QStringLiteral("insert into %1 (OBJETO, PARTE, ESPECIE, NOME, DESCRICAO, COMANDO)"
                                               " values (:OBJETO, :PARTE, :ESPECIE, :NOME, :DESCRICAO, :COMANDO)")
                                    .arg(tabelaDeDependentes),
                                &t);
            sql->ParamByName(QStringLiteral("OBJETO")).setInteger(primeiro + static_cast<int>(o));
            sql->ParamByName(QStringLiteral("PARTE")).setInteger(p);
            // The number of the enumerator is what stays in the database, and a later run casts it
            // back.
            sql->ParamByName(QStringLiteral("ESPECIE")).setInteger(static_cast<int>(d.especie));
            sql->ParamByName(QStringLiteral("NOME")).setString(d.nome);
            sql->ParamByName(QStringLiteral("DESCRICAO")).setString(d.descricao);
            // Passed as a parameter, so that quotes and line breaks in the definition need no
            // escaping.
            sql->ParamByName(QStringLiteral("COMANDO")).setString(d.recriar[p]);
            sql->ExecQuery();
            sql->Liberar();
        }
    }
    // Must stay ahead of the loop below: once a view is dropped, this table holds the only copy of
    // its definition.
    ConfirmarTransacao(canal.modulo, t);
    // In the order achar gave: users of an object go before the object. For a right only the
    // message is written, as its removal list is empty.
    for (const Dependente& d : a.dependentes) {
        canal.log(d.remover.isEmpty()                   ? QStringLiteral("Guardando %1 da instalação...").arg(d.descricao)
                  : d.especie == Especie::gatilhoAtivo ? QStringLiteral("Desativando %1 da instalação enquanto as linhas "
                                                                        "são convertidas...").arg(d.descricao)
                                                       : QStringLiteral("Retirando provisoriamente %1 da instalação...")
                                                             .arg(d.descricao));
        for (const QString& texto : d.remover)
            canal.enviarAParte(texto);
    }
}

// Returns whether there was a table to work from. It can be repeated after a failure: it starts
// from the first kept row again and passes over the indexes and views that are already back.
bool recriarDependentes(const CanalDaExecucao& canal)
{
    if (!existeTabelaDeDependentes(canal.modulo))
        return false;
    // The last taken out of the way first: indexes, views from the one the
    // others use, bodies, rights.
    const QList<QStringList> guardados = lerLinhas(canal.modulo, QStringLiteral(
        "select OBJETO, ESPECIE, NOME, DESCRICAO, COMANDO from %1 order by OBJETO desc, PARTE").arg(tabelaDeDependentes));
    // Starts empty, which no OBJETO is, so the first row opens a new object.
    QString atual;
    // Decided at an object's first row and valid for all its parts.
    bool jaExiste = false;
    for (const QStringList& g : guardados) {
        // Rows of one object come together, so the check and the message are made once for each
        // object and not for each statement.
        if (g[0] != atual) {
            atual = g[0];
            const auto especie = static_cast<Especie>(g[1].toInt());
            // Only indexes and views are made with CREATE, which fails if the object exists. The
            // other kinds are restored with ALTER or GRANT, which can be sent again without harm,
            // so they get no query.
            const QString consulta =
                especie == Especie::indice  ? QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = %1")
                : especie == Especie::visao ? QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = %1")
                                            : QString();
            jaExiste = !consulta.isEmpty() && lerValor(canal.modulo, consulta.arg(literal(g[2]))) != u"0";
            canal.log(especie == Especie::direito        ? QStringLiteral("Concedendo de novo %1...").arg(g[3])
                      : especie == Especie::gatilhoAtivo ? QStringLiteral("Reativando %1 da instalação...").arg(g[3])
                                                         : QStringLiteral("Recriando %1 da instalação...").arg(g[3]));
        }
        // Reached when an earlier run made the object, or stopped before removing it.
        if (jaExiste)
            continue;
        try {
            canal.enviarAParte(g[4]);
        } catch (const Erro& e) {
            // The table stays, with the rows of this object and of those not yet reached. Once the
            // operator deletes the rows named in the message, the next run goes on with the rest.
            throw Erro(QStringLiteral("Não foi possível recriar %1 da instalação. A sua definição está guardada na tabela %2 "
                                      "(coluna COMANDO, linhas com OBJETO = %3): recrie-o à mão a partir dela, apague essas "
                                      "linhas e execute a atualização de novo")
                           .arg(g[3], tabelaDeDependentes, g[0]),
                       e);
        }
    }
    // Only after the last statement has gone through: dropping it sooner would lose the
    // definitions still waiting.
    canal.enviarAParte(QStringLiteral("drop table %1").arg(tabelaDeDependentes));
    return true;
}

// Deals with what an interrupted run left, given the step it resumes with. Returns false when that
// step will still do the work itself or when there is nothing kept.
bool recriarDependentesDeixados(const CanalDaExecucao& canal, const Passo& primeiro, int aplicadas)
{
    // One transaction number for each action, at the same index as in `acoes`.
    const std::vector<int> transacoes = transacoesDasAcoes(primeiro);
    // With the action in transaction 3 and `aplicadas` at 2, the step has yet to reach it, and
    // making the objects now would put them back on columns still being converted. With
    // `aplicadas` at 3 the step will not pass there again, so it is done here.
    for (size_t i = 0; i < primeiro.acoes.size(); ++i)
        if (primeiro.acoes[i].tipo == Tipo::recriarDependentes && transacoes[i] > aplicadas)
            return false;
    // Also reached when the step has no such action: what is kept then came from an earlier step.
    return recriarDependentes(canal);
}
