/*
 * Looks up constraints, triggers and other catalog objects and builds the Portuguese phrase a
 * message uses for them. A trigger is first traced to its check constraint, then described through
 * nomearRestricao, which picks the columns or the check's text as the detail. An object the
 * catalog lookups do not find still gets a phrase made from the name passed in, so callers have
 * something to show.
 */
#include "motor/instalacao/NomesDaInstalacao.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "db/SQLData.h"

namespace {

QString especieDaRestricao(const QString& tipo)
{
    if (tipo == u"FOREIGN KEY")
        return QStringLiteral("a chave estrangeira");
    if (tipo == u"PRIMARY KEY")
        return QStringLiteral("a chave primária");
    if (tipo == u"UNIQUE")
        return QStringLiteral("a restrição UNIQUE");
    if (tipo == u"CHECK")
        return QStringLiteral("a restrição CHECK");
    return QStringLiteral("a restrição %1").arg(tipo);
}

}  // namespace

bool nomeDoMotor(const QString& nome)
{
    // The pattern covers the whole name: INTEG_12 matches, while INTEG_A and MINHA_INTEG_12 count
    // as names given by people. The name has to come in trimmed, since trailing blanks would break
    // the match for INTEG_n and CHECK_n.
    static const QRegularExpression gerado(QStringLiteral("^(INTEG_\\d+|CHECK_\\d+|RDB\\$.*)$"));
    return gerado.match(nome).hasMatch();
}

NomeDeRestricao nomearRestricao(TmodDatabase& modulo, const QString& restricao)
{
    const QStringList r = lerLinhas(modulo, QStringLiteral(
        "select trim(RDB$CONSTRAINT_TYPE), trim(RDB$RELATION_NAME), trim(RDB$INDEX_NAME)"
        " from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = %1").arg(literal(restricao))).value(0);
    // When the constraint is not in the catalog, tabela stays empty and only the name is told.
    if (r.isEmpty())
        return {restricao, QString(), QStringLiteral("a restrição %1").arg(restricao)};
    const QString especie = especieDaRestricao(r[0]);
    // The blank travels with the name, so leaving out a made-up name leaves no double space: "a
    // chave estrangeira FK_X de T (A)" against "a chave estrangeira de T (A)".
    const QString proprio = nomeDoMotor(restricao) ? QString() : u' ' + restricao;
    if (r[0] == u"CHECK") {
        // A check has no index to read columns from; its text is the source of its triggers. The
        // engine keeps more than one trigger for a check, hence first 1, and simplified() brings a
        // text of several lines onto one.
        const QString texto = lerLinhas(modulo, QStringLiteral(
            "select first 1 cast(t.RDB$TRIGGER_SOURCE as varchar(8000)) from RDB$CHECK_CONSTRAINTS c"
            " join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = c.RDB$TRIGGER_NAME where c.RDB$CONSTRAINT_NAME = %1")
            .arg(literal(restricao))).value(0).value(0).simplified();
        return {restricao, r[1], QStringLiteral("%1%2 de %3 (%4)").arg(especie, proprio, r[1], texto)};
    }
    QStringList colunas;
    // Ordering by position gives the columns as the key declares them, so a key on (B, A) is not
    // told as (A, B).
    for (const QStringList& s : lerLinhas(modulo, QStringLiteral(
             "select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = %1 order by RDB$FIELD_POSITION")
             .arg(literal(r[2]))))
        colunas << s[0];
    return {restricao, r[1],
            QStringLiteral("%1%2 de %3 (%4)").arg(especie, proprio, r[1], colunas.join(QStringLiteral(", ")))};
}

QString nomearGatilhoDeCheck(TmodDatabase& modulo, const QString& gatilho)
{
    const QString restricao = lerLinhas(modulo, QStringLiteral(
        "select first 1 trim(RDB$CONSTRAINT_NAME) from RDB$CHECK_CONSTRAINTS where RDB$TRIGGER_NAME = %1")
        .arg(literal(gatilho))).value(0).value(0);
    // A trigger that belongs to no check is told by its own name, so ordinary triggers may be
    // passed in too.
    return restricao.isEmpty() ? QStringLiteral("o gatilho %1").arg(gatilho) : nomearRestricao(modulo, restricao).descricao;
}

QString nomearDependente(TmodDatabase& modulo, const QString& nome, int tipo)
{
    if (tipo == 3) {
        const QStringList c = lerLinhas(modulo, QStringLiteral(
            "select first 1 trim(RDB$RELATION_NAME), trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS"
            " where RDB$FIELD_SOURCE = %1").arg(literal(nome))).value(0);
        // If no column uses the domain, the code goes on to the table below, which has no entry
        // for 3, and the result is "o objeto" and the name.
        if (!c.isEmpty())
            return QStringLiteral("a coluna calculada %1.%2").arg(c[0], c[1]);
    }
    if (tipo == 2)
        return nomearGatilhoDeCheck(modulo, nome);
    static const QHash<int, QString> especies{
        {0, QStringLiteral("a tabela")},   {1, QStringLiteral("a visão")},   {2, QStringLiteral("o gatilho")},
        {5, QStringLiteral("o procedimento")}, {6, QStringLiteral("o índice")}, {7, QStringLiteral("a exceção")},
        {14, QStringLiteral("o gerador")}, {15, QStringLiteral("a função")}, {18, QStringLiteral("o pacote")}};
    return especies.value(tipo, QStringLiteral("o objeto")) + u' ' + nome;
}
