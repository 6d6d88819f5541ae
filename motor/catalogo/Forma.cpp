/*
 * Turns the catalog of a Firebird database into a map from names such as "coluna|T|C" to
 * descriptions in words, so that two shapes can be compared as plain text. lerForma opens a
 * transaction and takes it, with the scope, through a row of readers that fill the same map. The
 * readers pass their catalog queries to paraCadaLinha, which sends them for a whole or a narrow
 * read. donoDe and descreverObjeto take the names apart again, and diferencas compares two maps.
 * The recorded shapes hold these same texts, so a change in how a name or a description is built
 * must reach the record too.
 */
#include "motor/catalogo/Forma.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include "db/DatabaseModule.h"
#include "db/SQLData.h"
#include "db/firebird/Transaction.h"
#include "migrations/Passo.h"
#include "motor/catalogo/VocabularioDoCatalogo.h"
#include "motor/catalogo/AlcanceDaLeitura.h"

namespace {

// The catalog is read on one transaction: one snapshot, and one start and
// commit for the whole shape.
struct Leitura {
    // References only: a Leitura owns nothing, and the module, the transaction and the scope must
    // outlive it.
    TmodDatabase& modulo;
    Transaction& transacao;
    const AlcanceDaLeitura& alcance;
};

using Por = AlcanceDaLeitura::Chave;

// A narrow read's condition on one column of a catalog query: the names the
// column must hold.
struct Filtro {
    // Goes into the SQL text as it is, with the alias the query uses, as in
    // "rf.RDB$RELATION_NAME". The names go in as parameters.
    const char* coluna;
    QSet<QString> nomes;
};

// Every row of a query of the catalog. "{filtro}" in `consulta` marks where a
// narrow read puts its condition: it sends the query once for each name of
// each filter, with " and COLUNA = :NOME", and not at all when the filters
// hold no name. Those texts stay prepared on the connection: a run prepares
// each of them once, however many reads send it. The whole read, once in a
// run, sends the query once with no condition and releases it.
template <class F>
void paraCadaLinha(const Leitura& m, const QString& consulta, const std::vector<Filtro>& filtros, F&& f)
{
    // The filters are not looked at here, so in a whole read it does not matter what sets a caller
    // passes, even empty ones.
    if (m.alcance.tudo()) {
        auto sql = CriarSQL(m.modulo, QString(consulta).replace(QStringLiteral("{filtro}"), QString()), &m.transacao);
        for (sql->ExecQuery(); !sql->Eof(); sql->Next())
            f(std::as_const(sql->statement()));
        sql->Liberar();
        return;
    }
    // The filters are alternatives, sent one after another, so a row that two of them match
    // reaches f twice. Callers with several filters therefore insert by key, and those that append
    // to a list, as for index segments and parameters, pass a single filter.
    for (const Filtro& filtro : filtros) {
        if (filtro.nomes.isEmpty())
            continue;
        // The order of a QSet can change from one run to the next; sorting sends the names in a
        // fixed order.
        QStringList nomes(filtro.nomes.cbegin(), filtro.nomes.cend());
        nomes.sort();
        Statement& s = m.modulo.consultaDoCatalogo(
            QString(consulta).replace(QStringLiteral("{filtro}"),
                                      QStringLiteral(" and %1 = :NOME").arg(QLatin1StringView(filtro.coluna))),
            m.transacao);
        for (const QString& nome : std::as_const(nomes)) {
            // Closes the cursor before the next name is set, and also when a fetch or f throws, so
            // that the kept statement is not left open for the next read that uses it.
            const auto fecha = qScopeGuard([&] { s.close(); });
            s.param(QStringLiteral("NOME")).setString(nome);
            for (s.execQuery(); !s.eof(); s.next())
                f(std::as_const(s));
        }
    }
}

// The filters that keep a catalog row whose column names an object of the
// read's scope, for each (column, kind of object) pair.
std::vector<Filtro> doAlcance(const Leitura& m, std::initializer_list<std::pair<const char*, Por>> colunas)
{
    std::vector<Filtro> filtros;
    for (const auto& [coluna, chave] : colunas)
        filtros.push_back({coluna, m.alcance.nomes(chave)});
    return filtros;
}

// i counts from 0 in the order of the select list. A column put in the middle of a query shifts
// the positions its reader uses after it.
QString texto(const Statement& s, int i)
{
    return s.fieldAt(i).asString().trimmed();
}

int inteiro(const Statement& s, int i)
{
    return s.fieldAt(i).asInteger();
}

QString semEspacosRepetidos(const QString& t)
{
    return t.simplified();
}

// The columns a type is read from, in this order, by every query below.
const char* const colunasDoTipo =
    "f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$CHARACTER_LENGTH, 0),"
    " coalesce(f.RDB$FIELD_SCALE, 0), coalesce(f.RDB$FIELD_PRECISION, 0),"
    " coalesce(trim(cs.RDB$CHARACTER_SET_NAME), '')";

// A type as written in a declaration: "VARCHAR(60) CHARACTER SET UTF8".
QString tipo(const Statement& s, int i)
{
    // i is where the six columns of colunasDoTipo begin. A query that puts them at position 2 has
    // its next column at 8.
    const int codigo = inteiro(s, i), sub = inteiro(s, i + 1), tamanho = inteiro(s, i + 2);
    const int escala = inteiro(s, i + 3), precisao = inteiro(s, i + 4);
    const QString conjunto = texto(s, i + 5);
    const auto comConjunto = [&](QString t) {
        return conjunto.isEmpty() ? t : t + QStringLiteral(" CHARACTER SET ") + conjunto;
    };
    const TipoSql* t = tipoSql(codigo);
    // A code that tipoSql does not know is still described, by its number, so that two different
    // unknown types do not compare as equal.
    if (!t)
        return QStringLiteral("tipo %1").arg(codigo);
    // Firebird stores the scale as a negative number: precision 15, scale -2 and subtype 2 give
    // DECIMAL(15,2). An exact type with scale 0 goes on to the lines below.
    if (escala < 0 && t->exato)
        return QStringLiteral("%1(%2,%3)")
            .arg(sub == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
            .arg(precisao)
            .arg(-escala);
    // The length comes from RDB$CHARACTER_LENGTH and so is in characters, the number in the
    // declaration, whatever bytes the set takes for each.
    if (t->texto)
        return comConjunto(QStringLiteral("%1(%2)").arg(QLatin1StringView(t->nome)).arg(tamanho));
    // Subtype 1 is text, the one kind of blob that is told with its character set; the others are
    // told by number.
    if (codigo == codigoDoBlob)
        return sub == 1 ? comConjunto(QStringLiteral("BLOB SUB_TYPE TEXT")) : QStringLiteral("BLOB SUB_TYPE %1").arg(sub);
    return QString::fromLatin1(t->nome);
}

// Takes the same position as tipo. True for character types and text blobs, the types lerColunas
// gives a COLLATE.
bool ehTexto(const Statement& s, int i)
{
    const TipoSql* t = tipoSql(inteiro(s, i));
    return t && (t->texto || (t->codigo == codigoDoBlob && inteiro(s, i + 1) == 1));
}

// An empty result means that the engine made the name up. Such names carry a running number, so
// two databases of the same shape may differ in them: with the prefix "INTEG_", "INTEG_12" gives
// nothing and "PK_T" stays.
QString nomeProprio(const QString& nome, const QString& prefixoDoMotor)
{
    return nome.startsWith(prefixoDoMotor) ? QString() : nome;
}

void lerRelacoes(const Leitura& m, QMap<QString, QString>& o)
{
    // A view is told by a hash of its source with the carriage returns taken out, so the same
    // source with CRLF or LF line ends gives the same description. The other sources hashed below
    // are treated alike.
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$RELATION_NAME), iif(RDB$VIEW_BLR is null, 0, 1),"
                                 " coalesce(hash(replace(RDB$VIEW_SOURCE, ascii_char(13), '')), 0)"
                                 " from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"RDB$RELATION_NAME", Por::relacao}}),
                  [&](const Statement& s) {
                      // A view also gets a "tabela|" name, and only the description tells the two
                      // apart. The word for a table must stay exactly "tabela", since
                      // tabelaTemLinha compares with it.
                      o.insert(QStringLiteral("tabela|") + texto(s, 0),
                               inteiro(s, 1) ? QStringLiteral("visão, código-fonte %1").arg(texto(s, 2))
                                             : QStringLiteral("tabela"));
                  });
}

void lerColunas(const Leitura& m, QMap<QString, QString>& o)
{
    // What the column sets itself wins over its domain, through coalesce, for the collation, the
    // NOT NULL flag and the default. Without a collation on either, id 0 is taken, the default one
    // of the set. The join to RDB$RELATIONS leaves out the columns of views; the left joins keep
    // columns that have no character set.
    paraCadaLinha(
        m,
        QStringLiteral(
            "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), %1,"
            " coalesce(trim(co.RDB$COLLATION_NAME), ''), coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0),"
            " coalesce(cast(rf.RDB$DEFAULT_SOURCE as varchar(2000)), cast(f.RDB$DEFAULT_SOURCE as varchar(2000)), ''),"
            " coalesce(cast(f.RDB$COMPUTED_SOURCE as varchar(8000)), ''), trim(rf.RDB$FIELD_SOURCE)"
            " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
            " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
            "  and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null"
            " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
            " left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
            "  and co.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0)"
            " where 1 = 1{filtro}")
            .arg(QLatin1StringView(colunasDoTipo)),
        doAlcance(m, {{"rf.RDB$RELATION_NAME", Por::relacao}}),
        [&](const Statement& s) {
            // Positions 2 to 7 hold the type, 8 the collation, 9 the NOT NULL flag, 10 the
            // default, 11 the computed source and 12 the domain. The default source includes its
            // keyword, so a result may read "VARCHAR(60) CHARACTER SET UTF8 COLLATE UTF8 DEFAULT
            // 'X' NOT NULL".
            QString d = tipo(s, 2);
            const QString computada = semEspacosRepetidos(texto(s, 11));
            // The expression takes the place of the type. Its blanks are reduced, so a different
            // line break or indent in the source is no difference.
            if (!computada.isEmpty())
                d = QStringLiteral("COMPUTED BY ") + computada;
            // For a column declared with a plain type the engine makes a domain of its own, named
            // RDB$ and a number, which is left out.
            const QString dominio = nomeProprio(texto(s, 12), QStringLiteral("RDB$"));
            if (!dominio.isEmpty())
                d += QStringLiteral(" (domínio %1)").arg(dominio);
            if (ehTexto(s, 2) && !texto(s, 8).isEmpty())
                d += QStringLiteral(" COLLATE ") + texto(s, 8);
            const QString padrao = semEspacosRepetidos(texto(s, 10));
            if (!padrao.isEmpty())
                d += u' ' + padrao;
            if (inteiro(s, 9) == 1)
                d += QStringLiteral(" NOT NULL");
            o.insert(QStringLiteral("coluna|%1|%2").arg(texto(s, 0), texto(s, 1)), d);
        });
}

struct Indice {
    QString tabela;
    QStringList colunas;
};

// Works in stages, each needing names found by the one before: the keys, the references of the
// foreign keys, the referenced keys outside the scope, the indexes that belong to no key, and the
// segments of all those indexes. Only then are keys and indexes described. The check constraints
// at the end use none of this.
void lerChavesEIndices(const Leitura& m, QMap<QString, QString>& o)
{
    // Keys: by their table and columns, the engine's own names left out.
    struct Chave {
        QString tabela, tipo, indice;
    };
    // Held by constraint name, so a key found through two filters is stored once. indicesDeChaves
    // collects the indexes behind the keys, which must not appear as indexes of their own.
    QHash<QString, Chave> chaves;
    QSet<QString> indicesDeChaves;
    const auto lerChaves = [&](const std::vector<Filtro>& filtros) {
        paraCadaLinha(m,
                      QStringLiteral("select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$RELATION_NAME),"
                                     " trim(rc.RDB$CONSTRAINT_TYPE), trim(rc.RDB$INDEX_NAME) from RDB$RELATION_CONSTRAINTS rc"
                                     " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME"
                                     "  and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"
                                     " where rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY'){filtro}"),
                      filtros,
                      [&](const Statement& s) {
                          chaves.insert(texto(s, 0), {texto(s, 1), texto(s, 2), texto(s, 3)});
                          indicesDeChaves.insert(texto(s, 3));
                      });
    };
    // An index of the scope that is a key's is no index of its own: the key is read with it.
    lerChaves(doAlcance(m, {{"rc.RDB$RELATION_NAME", Por::relacao},
                            {"rc.RDB$CONSTRAINT_NAME", Por::restricao},
                            {"rc.RDB$INDEX_NAME", Por::indice}}));

    struct Referencia {
        QString alvo, aoAtualizar, aoExcluir;
    };
    QHash<QString, Referencia> referencias;  // foreign key → the key it references and its rules
    QSet<QString> estrangeiras;
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        if (it.value().tipo == u"FOREIGN KEY")
            estrangeiras.insert(it.key());
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$CONSTRAINT_NAME), trim(RDB$CONST_NAME_UQ), trim(RDB$UPDATE_RULE),"
                                 " trim(RDB$DELETE_RULE) from RDB$REF_CONSTRAINTS where 1 = 1{filtro}"),
                  {{"RDB$CONSTRAINT_NAME", estrangeiras}},
                  [&](const Statement& s) { referencias.insert(texto(s, 0), {texto(s, 1), texto(s, 2), texto(s, 3)}); });
    // The keys referenced from the scope, on tables outside it.
    QSet<QString> alvosDeFora;
    // In a whole read every key is already in chaves; only a narrow one can meet a reference to a
    // key it has not read.
    for (const Referencia& r : std::as_const(referencias))
        if (!chaves.contains(r.alvo))
            alvosDeFora.insert(r.alvo);
    // Their table and index are needed for the "para T (C)" part of a foreign key. A foreign key
    // references a primary or unique key, which references nothing itself, so one more round is
    // enough. These keys also end up in the map, beyond the names that were asked for.
    if (!m.alcance.tudo() && !alvosDeFora.isEmpty())
        lerChaves({{"rc.RDB$CONSTRAINT_NAME", alvosDeFora}});

    struct IndiceProprio {
        QString nome, tabela, expressao;
        bool unico, descendente, inativo;
    };
    std::vector<IndiceProprio> indices;
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$INDEX_NAME), trim(RDB$RELATION_NAME), coalesce(RDB$UNIQUE_FLAG, 0),"
                                 " coalesce(RDB$INDEX_TYPE, 0), coalesce(RDB$INDEX_INACTIVE, 0),"
                                 " coalesce(cast(RDB$EXPRESSION_SOURCE as varchar(2000)), '')"
                                 " from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"RDB$INDEX_NAME", Por::indice}}),
                  [&](const Statement& s) {
                      // Depends on the keys having been read. When the scope names the index of a
                      // key, the filter on rc.RDB$INDEX_NAME above is what brings that key in and
                      // so keeps its index out here. Index type 1 is descending.
                      if (!indicesDeChaves.contains(texto(s, 0)))
                          indices.push_back({texto(s, 0), texto(s, 1), semEspacosRepetidos(texto(s, 5)),
                                             inteiro(s, 2) == 1, inteiro(s, 3) == 1, inteiro(s, 4) == 1});
                  });

    // Includes the indexes of the referenced keys outside the scope, since the description of a
    // foreign key lists their columns.
    QSet<QString> comSegmentos = indicesDeChaves;
    for (const IndiceProprio& i : indices)
        comSegmentos.insert(i.nome);
    // Rows come in order of position and are appended, so the columns keep the order of the key:
    // (A,B) and (B,A) are different indexes.
    QHash<QString, QStringList> segmentos;
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$INDEX_NAME), trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS"
                                 " where 1 = 1{filtro} order by RDB$INDEX_NAME, RDB$FIELD_POSITION"),
                  {{"RDB$INDEX_NAME", comSegmentos}},
                  [&](const Statement& s) { segmentos[texto(s, 0)] << texto(s, 1); });

    // A key named by the engine is known by its table and columns; one named
    // in its statement by that name, which no other object may take.
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it) {
        const Chave& c = it.value();
        const QString colunas = segmentos.value(c.indice).join(u',');
        const QString nome = nomeProprio(it.key(), QStringLiteral("INTEG_"));
        QString regras;
        if (c.tipo == u"FOREIGN KEY" && !referencias.contains(it.key())) {
            regras = QStringLiteral(" ");
        } else if (c.tipo == u"FOREIGN KEY") {
            // Gives, for example, " para T (ID) ao atualizar RESTRICT, ao excluir CASCADE". The
            // blank at the start joins it to the columns of a named key, and is trimmed off where
            // the rules are the whole description.
            const Referencia r = referencias.value(it.key());
            const Chave alvo = chaves.value(r.alvo);
            regras = QStringLiteral(" para %1 (%2) ao atualizar %3, ao excluir %4")
                         .arg(alvo.tabela, segmentos.value(alvo.indice).join(u','), r.aoAtualizar, r.aoExcluir);
        }
        // Named keys of the three types share the "restricao|" prefix, with the type in the
        // description. Without a name of its own, a primary key is known by its table, which can
        // have only one; unique and foreign keys need their columns as well.
        if (!nome.isEmpty())
            o.insert(QStringLiteral("restricao|") + nome,
                     QStringLiteral("%1 de %2 (%3)%4").arg(c.tipo, c.tabela, colunas, regras));
        else if (c.tipo == u"PRIMARY KEY")
            o.insert(QStringLiteral("chave-primaria|") + c.tabela, u'(' + colunas + u')');
        else if (c.tipo == u"UNIQUE")
            o.insert(QStringLiteral("chave-unica|%1|%2").arg(c.tabela, colunas), QStringLiteral("UNIQUE"));
        else
            o.insert(QStringLiteral("chave-estrangeira|%1|%2").arg(c.tabela, colunas), regras.trimmed());
    }

    for (const IndiceProprio& i : indices) {
        // An index on an expression has no segments and is told by its source instead. An index on
        // columns gives, for example, "de T (A,B), UNIQUE, DESCENDING".
        QString d = i.expressao.isEmpty() ? u'(' + segmentos.value(i.nome).join(u',') + u')'
                                          : QStringLiteral("COMPUTED BY ") + i.expressao;
        d = QStringLiteral("de %1 ").arg(i.tabela) + d;
        if (i.unico)
            d += QStringLiteral(", UNIQUE");
        if (i.descendente)
            d += QStringLiteral(", DESCENDING");
        if (i.inativo)
            d += QStringLiteral(", inativo");
        o.insert(QStringLiteral("indice|") + i.nome, d);
    }

    // The engine carries out a check through triggers, one before insert and one before update,
    // with the same source. Type 1, before insert, takes one of them, so each check comes up once.
    paraCadaLinha(m,
                  QStringLiteral("select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$RELATION_NAME),"
                                 " coalesce(hash(replace(t.RDB$TRIGGER_SOURCE, ascii_char(13), '')), 0)"
                                 " from RDB$RELATION_CONSTRAINTS rc"
                                 " join RDB$CHECK_CONSTRAINTS cc on cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
                                 " join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME"
                                 " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME"
                                 "  and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"
                                 " where rc.RDB$CONSTRAINT_TYPE = 'CHECK' and t.RDB$TRIGGER_TYPE = 1{filtro}"),
                  doAlcance(m, {{"rc.RDB$RELATION_NAME", Por::relacao}, {"rc.RDB$CONSTRAINT_NAME", Por::restricao}}),
                  [&](const Statement& s) {
                      const QString nome = nomeProprio(texto(s, 0), QStringLiteral("INTEG_"));
                      // A check without a name of its own is known by its table and the hash of
                      // its source. If its condition changes, diferencas therefore sees one name
                      // missing and not a changed description.
                      if (nome.isEmpty())
                          o.insert(QStringLiteral("verificacao|%1|%2").arg(texto(s, 1), texto(s, 2)), QStringLiteral("CHECK"));
                      else
                          o.insert(QStringLiteral("restricao|") + nome,
                                   QStringLiteral("CHECK de %1, código-fonte %2").arg(texto(s, 1), texto(s, 2)));
                  });
}

// The trigger's kind, a 64-bit set of flags for a trigger on DDL.
QString momentoDoGatilho(qint64 tipo)
{
    // The index is the type number that Firebird stores, and the empty text at 0 keeps the two in
    // step.
    static const char* const momentos[] = {"",
                                           "BEFORE INSERT",
                                           "AFTER INSERT",
                                           "BEFORE UPDATE",
                                           "AFTER UPDATE",
                                           "BEFORE DELETE",
                                           "AFTER DELETE"};
    if (tipo >= 1 && tipo <= 6)
        return QString::fromLatin1(momentos[static_cast<int>(tipo)]);
    // Other numbers stay as they are, which is enough to compare them: 17, a trigger before insert
    // or update, gives "tipo 17".
    return QStringLiteral("tipo %1").arg(tipo);
}

void lerRotinas(const Leitura& m, QMap<QString, QString>& o)
{
    // The triggers behind check constraints are left out, since lerChavesEIndices tells them as
    // checks. A trigger on the database or on DDL has no table, and coalesce turns that null into
    // an empty text.
    paraCadaLinha(m,
                  QStringLiteral("select trim(t.RDB$TRIGGER_NAME), coalesce(trim(t.RDB$RELATION_NAME), ''),"
                                 " t.RDB$TRIGGER_TYPE, coalesce(t.RDB$TRIGGER_SEQUENCE, 0),"
                                 " coalesce(t.RDB$TRIGGER_INACTIVE, 0),"
                                 " coalesce(hash(replace(t.RDB$TRIGGER_SOURCE, ascii_char(13), '')), 0)"
                                 " from RDB$TRIGGERS t where coalesce(t.RDB$SYSTEM_FLAG, 0) = 0 and not exists"
                                 " (select 1 from RDB$CHECK_CONSTRAINTS cc where cc.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME){filtro}"),
                  doAlcance(m, {{"t.RDB$TRIGGER_NAME", Por::gatilho}}),
                  [&](const Statement& s) {
                      // The trigger type is read below as text and converted to 64 bits, because
                      // inteiro returns an int and the flags of a DDL trigger do not fit in one. A
                      // result may read "de T BEFORE INSERT POSITION 0, código-fonte 123".
                      const QString tabela = texto(s, 1);
                      o.insert(QStringLiteral("gatilho|") + texto(s, 0),
                               QStringLiteral("%1%2 POSITION %3%4, código-fonte %5")
                                   .arg(tabela.isEmpty() ? QString() : QStringLiteral("de %1 ").arg(tabela),
                                        momentoDoGatilho(texto(s, 2).toLongLong()))
                                   .arg(inteiro(s, 3))
                                   .arg(inteiro(s, 4) == 1 ? QStringLiteral(" INACTIVE") : QString(), texto(s, 5)));
                  });

    // Filled before the procedures are read, so that both lists are ready when each one is
    // described. Parameter type 0 is input and any other is output. The order by keeps them as
    // declared, so a changed order shows as a difference.
    QHash<QString, QStringList> entradas, saidas;
    paraCadaLinha(
        m,
        QStringLiteral("select trim(pp.RDB$PROCEDURE_NAME), pp.RDB$PARAMETER_TYPE, trim(pp.RDB$PARAMETER_NAME), %1"
                       " from RDB$PROCEDURE_PARAMETERS pp join RDB$FIELDS f on f.RDB$FIELD_NAME = pp.RDB$FIELD_SOURCE"
                       " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                       " where pp.RDB$PACKAGE_NAME is null and coalesce(pp.RDB$SYSTEM_FLAG, 0) = 0{filtro}"
                       " order by pp.RDB$PROCEDURE_NAME, pp.RDB$PARAMETER_TYPE, pp.RDB$PARAMETER_NUMBER")
            .arg(QLatin1StringView(colunasDoTipo)),
        doAlcance(m, {{"pp.RDB$PROCEDURE_NAME", Por::procedimento}}),
        [&](const Statement& s) {
            (inteiro(s, 1) == 0 ? entradas : saidas)[texto(s, 0)] << texto(s, 2) + u' ' + tipo(s, 3);
        });
    // Procedures inside packages are left out, as their parameters are above, because their names
    // are unique only within the package. One without parameters has no entry in the lists and
    // gets empty parentheses.
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$PROCEDURE_NAME),"
                                 " coalesce(hash(replace(RDB$PROCEDURE_SOURCE, ascii_char(13), '')), 0)"
                                 " from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null{filtro}"),
                  doAlcance(m, {{"RDB$PROCEDURE_NAME", Por::procedimento}}),
                  [&](const Statement& s) {
                      const QString p = texto(s, 0);
                      o.insert(QStringLiteral("procedimento|") + p,
                               QStringLiteral("(%1) RETURNS (%2), código-fonte %3")
                                   .arg(entradas.value(p).join(QStringLiteral(", ")),
                                        saidas.value(p).join(QStringLiteral(", ")), texto(s, 1)));
                  });
}

void lerOutros(const Leitura& m, QMap<QString, QString>& o)
{
    // A generator is told by its presence alone. Its value changes with use and is not part of the
    // shape.
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"
                                 " where coalesce(RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"RDB$GENERATOR_NAME", Por::gerador}}),
                  [&](const Statement& s) { o.insert(QStringLiteral("gerador|") + texto(s, 0), QStringLiteral("gerador")); });
    paraCadaLinha(m,
                  // The message is kept in NONE, as the bytes its creator's attachment sent: read as
                  // they are, never validated as the attachment's set (a message in ISO8859_1 is no UTF-8).
                  QStringLiteral("select trim(RDB$EXCEPTION_NAME), coalesce(RDB$MESSAGE, _none '') from RDB$EXCEPTIONS"
                                 " where coalesce(RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"RDB$EXCEPTION_NAME", Por::excecao}}),
                  [&](const Statement& s) { o.insert(QStringLiteral("excecao|") + texto(s, 0), u'\'' + texto(s, 1) + u'\''); });
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$ROLE_NAME) from RDB$ROLES where coalesce(RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"RDB$ROLE_NAME", Por::papel}}),
                  [&](const Statement& s) { o.insert(QStringLiteral("papel|") + texto(s, 0), QStringLiteral("papel")); });
    // The domains the engine makes for columns declared with a plain type start with RDB$ and are
    // skipped; lerColunas already tells their type.
    paraCadaLinha(m,
                  QStringLiteral("select trim(f.RDB$FIELD_NAME), %1, coalesce(f.RDB$NULL_FLAG, 0)"
                                 " from RDB$FIELDS f"
                                 " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
                                 " where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_NAME not starting with 'RDB$'{filtro}")
                      .arg(QLatin1StringView(colunasDoTipo)),
                  doAlcance(m, {{"f.RDB$FIELD_NAME", Por::dominio}}),
                  [&](const Statement& s) {
                      // The name is at 0 and the type takes positions 1 to 6, which puts the NOT
                      // NULL flag at 7.
                      o.insert(QStringLiteral("dominio|") + texto(s, 0),
                               tipo(s, 1) + (inteiro(s, 7) == 1 ? QStringLiteral(" NOT NULL") : QString()));
                  });
    paraCadaLinha(m,
                  QStringLiteral("select trim(c.RDB$COLLATION_NAME), trim(cs.RDB$CHARACTER_SET_NAME),"
                                 " coalesce(trim(c.RDB$BASE_COLLATION_NAME), ''), coalesce(c.RDB$COLLATION_ATTRIBUTES, 0),"
                                 " coalesce(cast(c.RDB$SPECIFIC_ATTRIBUTES as varchar(2000)), '')"
                                 " from RDB$COLLATIONS c join RDB$CHARACTER_SETS cs"
                                 " on cs.RDB$CHARACTER_SET_ID = c.RDB$CHARACTER_SET_ID"
                                 " where coalesce(c.RDB$SYSTEM_FLAG, 0) = 0{filtro}"),
                  doAlcance(m, {{"c.RDB$COLLATION_NAME", Por::colacao}}),
                  [&](const Statement& s) {
                      // The version of the collation library the engine
                      // found is the machine's, not the collation's.
                      QString atributos = texto(s, 4);
                      // Removes the attribute with its semicolon: "COLL-VERSION=X;NUMERIC-SORT=1"
                      // becomes "NUMERIC-SORT=1", so the same collation reads alike on two
                      // machines.
                      atributos.remove(QRegularExpression(QStringLiteral("COLL-VERSION=[^;]*;?")));
                      o.insert(QStringLiteral("colacao|") + texto(s, 0),
                               QStringLiteral("FOR %1 FROM %2, atributos %3 '%4'")
                                   .arg(texto(s, 1), texto(s, 2))
                                   .arg(inteiro(s, 3))
                                   .arg(atributos));
                  });
}

QString nomeDoTipoDeObjeto(int codigo)
{
    // A code without a name gives its number, so rights on two unknown kinds of object still get
    // different names.
    const TipoDeObjeto* t = tipoDeObjeto(codigo);
    return t && t->nome ? QString::fromUtf8(t->nome) : QStringLiteral("objeto de tipo %1").arg(codigo);
}

QString nomeDoPrivilegio(const QString& letra)
{
    const Privilegio* p = privilegio(letra);
    return p ? QString::fromLatin1(p->nome) : letra;
}

// The target of the right p is one of the engine's own objects (a system
// table or view, a monitoring table, a system package, procedure, function,
// generator or role), by the system flag its catalog row carries.
const char* const objetoDoMotor =
    "select 1 from RDB$RELATIONS o where o.RDB$RELATION_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE in (0, 1) and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0"
    " union all select 1 from RDB$PROCEDURES o where o.RDB$PROCEDURE_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE = 5 and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0"
    " union all select 1 from RDB$FUNCTIONS o where o.RDB$FUNCTION_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE = 15 and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0"
    " union all select 1 from RDB$PACKAGES o where o.RDB$PACKAGE_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE = 18 and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0"
    " union all select 1 from RDB$GENERATORS o where o.RDB$GENERATOR_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE = 14 and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0"
    " union all select 1 from RDB$ROLES o where o.RDB$ROLE_NAME = p.RDB$RELATION_NAME"
    " and p.RDB$OBJECT_TYPE = 13 and coalesce(o.RDB$SYSTEM_FLAG, 0) <> 0";

// Rights, apart from the administrator's and an owner's own.
void lerDireitos(const Leitura& m, QMap<QString, QString>& o)
{
    // objetoDoMotor refers to the alias p, so this query has to keep it. "is distinct from" also
    // lets through a row without a grantor, which "<>" would drop because a comparison with null
    // is not true.
    paraCadaLinha(m,
                  QStringLiteral("select trim(RDB$USER), RDB$USER_TYPE, trim(RDB$PRIVILEGE), trim(RDB$RELATION_NAME),"
                                 " RDB$OBJECT_TYPE, coalesce(RDB$GRANT_OPTION, 0), coalesce(trim(RDB$FIELD_NAME), '')"
                                 " from RDB$USER_PRIVILEGES p where RDB$USER <> 'SYSDBA'"
                                 " and RDB$USER is distinct from RDB$GRANTOR"
                                 " and not exists (%1){filtro}")
                      .arg(QLatin1StringView(objetoDoMotor)),
                  doAlcance(m, {{"p.RDB$RELATION_NAME", Por::alvoDeDireito}}),
                  [&](const Statement& s) {
                      int tipoDoAlvo = inteiro(s, 4);
                      if (tipoDoAlvo == codigoDaVisao)
                          tipoDoAlvo = codigoDaTabela;  // a view is named as a table is
                      // The kind and the name of who holds the right share one part, and the last
                      // part, the column, is empty for a right on the whole object. donoDe relies
                      // on the kind of the target being part 3 and its name part 4. The grant
                      // option is in the description, so gaining or losing it changes the same
                      // entry instead of making another.
                      o.insert(QStringLiteral("direito|%1 %2|%3|%4|%5|%6")
                                   .arg(nomeDoTipoDeObjeto(inteiro(s, 1)), texto(s, 0), nomeDoPrivilegio(texto(s, 2)),
                                        nomeDoTipoDeObjeto(tipoDoAlvo), texto(s, 3), texto(s, 6)),
                               inteiro(s, 5) == 1 ? QStringLiteral("com opção de concessão") : QStringLiteral("concedido"));
                  });
}

bool tabelaTemLinha(const Leitura& m, const QMap<QString, QString>& o, const QString& tabela, const QString& condicao)
{
    // False for a table the map lacks and also for a view, whose description is another text. The
    // query below would fail on a missing table. In a narrow read the table must therefore be
    // within the scope together with the row.
    if (o.value(QStringLiteral("tabela|") + tabela) != u"tabela")
        return false;
    // Not kept prepared: a statement on a table of the installation would keep
    // the next step from changing or dropping it.
    auto sql = CriarSQL(m.modulo,
                        QStringLiteral("select count(*) from RDB$DATABASE where exists (select 1 from %1 where %2)")
                            .arg(tabela, condicao),
                        &m.transacao);
    sql->ExecQuery();
    // The count is over the one row of RDB$DATABASE, so it is 1 or 0 however many rows match.
    const bool existe = inteiro(sql->statement(), 0) > 0;
    sql->Liberar();
    return existe;
}

void lerLinhas(const Leitura& m, QMap<QString, QString>& o, const std::vector<LinhasVigiadas>& linhas)
{
    for (const LinhasVigiadas& l : linhas) {
        const QString tabela = QString::fromLatin1(l.tabela), detalhe = QString::fromLatin1(l.detalhe);
        // The name tested here must be the one inserted below. In "linha|T|…" detalhe is the
        // condition a row meets; in "linhas|T|…" it is the table the rows are copied from.
        if (!m.alcance.inclui(QStringLiteral("%1|%2|%3")
                                  .arg(l.quais == LinhasVigiadas::queSatisfazem ? QStringLiteral("linha") : QStringLiteral("linhas"),
                                       tabela, detalhe)))
            continue;
        switch (l.quais) {
        case LinhasVigiadas::queSatisfazem:
            // A row that is not there leaves no entry, and diferencas then takes it as absent.
            if (tabelaTemLinha(m, o, tabela, detalhe))
                o.insert(QStringLiteral("linha|%1|%2").arg(tabela, detalhe), QStringLiteral("presente"));
            break;
        case LinhasVigiadas::copiadas: {
            const QString nome = QStringLiteral("linhas|%1|%2").arg(tabela, detalhe);
            // Take target B and source A. With A empty, nothing can be said about the copy, and
            // the mark makes diferencas pass over the name. With rows in A, rows in B give
            // "presentes", and an empty B leaves no entry.
            if (!tabelaTemLinha(m, o, detalhe, QStringLiteral("1 = 1")))
                o.insert(nome, Forma::indeterminado);
            else if (tabelaTemLinha(m, o, tabela, QStringLiteral("1 = 1")))
                o.insert(nome, QStringLiteral("presentes"));
            break;
        }
        }
    }
}

}  // namespace

Forma lerForma(TmodDatabase& modulo, const std::vector<LinhasVigiadas>& linhas)
{
    return lerForma(modulo, linhas, AlcanceDaLeitura());
}

Forma lerForma(TmodDatabase& modulo, const std::vector<LinhasVigiadas>& linhas, const AlcanceDaLeitura& alcance)
{
    Transaction& t = CriarTransacao(modulo);
    // Covers the way out when a reader throws: it rolls back only a transaction that is still
    // active, so the commit at the end leaves it nothing to do.
    const auto fim = qScopeGuard([&] {
        if (t.active())
            DesfazerTransacao(modulo, t);
    });
    const Leitura m{modulo, t, alcance};
    Forma f;
    // Has to come before lerLinhas, which asks the map whether a table is there. The readers
    // between them do not use each other's entries.
    lerRelacoes(m, f.objetos);
    lerColunas(m, f.objetos);
    lerChavesEIndices(m, f.objetos);
    lerRotinas(m, f.objetos);
    lerOutros(m, f.objetos);
    lerDireitos(m, f.objetos);
    lerLinhas(m, f.objetos, linhas);
    ConfirmarTransacao(modulo, t);
    return f;
}

QString donoDe(const QString& nome)
{
    // split returns at least one part, even for an empty name, so partes[0] exists. A kind that
    // belongs to a table has the table in part 1: "coluna|T|C" gives "tabela|T".
    const QStringList partes = nome.split(u'|');
    const EspecieNaForma* especie = especieNaForma(partes[0]);
    if (partes.size() >= 2 && especie && especie->daTabela && !partes[1].isEmpty())
        return QStringLiteral("tabela|") + partes[1];
    // A right hangs on its target: "direito|…|…|procedimento|P|" gives "procedimento|P". These
    // words have to match the ones nomeDoTipoDeObjeto writes into the name. A target of another
    // kind gives an empty result, that is, no holder.
    if (partes.size() >= 5 && partes[0] == u"direito") {
        if (partes[3] == u"tabela")
            return QStringLiteral("tabela|") + partes[4];
        if (partes[3] == u"procedimento")
            return QStringLiteral("procedimento|") + partes[4];
        if (partes[3] == u"gerador")
            return QStringLiteral("gerador|") + partes[4];
    }
    return QString();
}

QString descreverObjeto(const QString& nome)
{
    const QStringList p = nome.split(u'|');
    // Gives an empty text past the end, so a name with fewer parts than its kind expects is still
    // described.
    const auto parte = [&](qsizetype i) { return i < p.size() ? p[i] : QString(); };
    const QString tipo = parte(0);
    const EspecieNaForma* especie = especieNaForma(tipo);
    if (especie && especie->descricao) {
        const QString d = QString::fromUtf8(especie->descricao);
        // QString::arg warns about an argument that has no mark to replace, so the second part is
        // passed only when the text has a %2.
        return d.contains(QStringLiteral("%2")) ? d.arg(parte(1), parte(2)) : d.arg(parte(1));
    }
    if (tipo == u"direito")
        return QStringLiteral("o direito de %1 a %2 em %3 %4%5")
            .arg(parte(1), parte(2), parte(3), parte(4),
                 parte(5).isEmpty() ? QString() : QStringLiteral(" (coluna %1)").arg(parte(5)));
    // A kind without a description is shown by its raw name.
    return nome;
}

QString Diferenca::texto() const
{
    // An object that a shape lacks arrives here as an empty text, from value in diferencas.
    const auto estado = [](const QString& d) { return d.isEmpty() ? QStringLiteral("ausente") : d; };
    // One arg call takes all three, so a "%1" inside an exception's message or a default is not
    // replaced by the next text.
    return QStringLiteral("%1 (no banco: %2; esperado: %3)").arg(descreverObjeto(nome), estado(noBanco), estado(esperado));
}

namespace {

// The record was taken on a database whose default character set is
// ISO8859_1: a text the steps declare without a set, and a column of the
// installation's own, is ISO8859_1 there with its default collation. A
// database created in WIN1252 or NONE has the same texts in its own set, and
// that is the one narrow difference let pass: "CHARACTER SET WIN1252 COLLATE
// WIN1252" (or NONE) where the record has "CHARACTER SET ISO8859_1 COLLATE
// ISO8859_1", and "CHARACTER SET WIN1252" (or NONE) where the record has
// "CHARACTER SET ISO8859_1" without a collation (a procedure's parameters).
QString noConjuntoDoRegistro(const QString& descricao)
{
    // \1 asks for the collation that bears the name of the set. With another one, as in "CHARACTER
    // SET WIN1252 COLLATE C", only the set is matched and replaced; COLLATE C stays, so the
    // collation still counts in the comparison. The look-ahead keeps a longer name that merely
    // begins with NONE from matching.
    static const QRegularExpression outroConjunto(
        QStringLiteral(R"(CHARACTER SET (WIN1252|NONE)(?: COLLATE \1)?(?=$|[ ,)]))"));
    QString d = descricao;
    QRegularExpressionMatch m;
    qsizetype inicio = 0;
    while ((m = outroConjunto.match(d, inicio)).hasMatch()) {
        // The match is longer than the set alone only when it took the collation too: "CHARACTER
        // SET NONE" has 14 + 4 = 18 characters, and with " COLLATE NONE" it has 31.
        const bool comColacao = m.capturedLength(0) > QStringLiteral("CHARACTER SET ").size() + m.capturedLength(1);
        const QString trocado = comColacao ? QStringLiteral("CHARACTER SET ISO8859_1 COLLATE ISO8859_1")
                                           : QStringLiteral("CHARACTER SET ISO8859_1");
        d.replace(m.capturedStart(0), m.capturedLength(0), trocado);
        // The new text may differ in length from the old, so the search goes on from its end in
        // the changed string. This reaches each parameter of a procedure in turn.
        inicio = m.capturedStart(0) + trocado.size();
    }
    return d;
}

}  // namespace

std::vector<Diferenca> diferencas(const Forma& banco, const Forma& esperada, const QSet<QString>& nomes)
{
    // Sorted, so that the differences come out in the same order whatever the order of the set.
    QStringList ordem(nomes.cbegin(), nomes.cend());
    ordem.sort();
    std::vector<Diferenca> lista;
    for (const QString& nome : ordem) {
        // value gives an empty text for a name the shape lacks. An object absent from both sides
        // is thus equal, as it should be after a step that removes it.
        const QString noBanco = banco.objetos.value(nome);
        const QString esperado = esperada.objetos.value(nome);
        // One undecided side is enough to pass over the name, even if the other side has no entry.
        if (noBanco == Forma::indeterminado || esperado == Forma::indeterminado)
            continue;
        // The plain comparison comes first, so a NONE that the record itself expects still
        // matches. Only the database's text is translated, and only towards ISO8859_1: WIN1252
        // found where the record has UTF8 remains a difference.
        if (noBanco != esperado && noConjuntoDoRegistro(noBanco) != esperado)
            lista.push_back({nome, noBanco, esperado});
    }
    return lista;
}
