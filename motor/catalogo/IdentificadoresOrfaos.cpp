#include "motor/catalogo/IdentificadoresOrfaos.h"

#include "db/SQLData.h"

const QString tabelaDescartavel = QStringLiteral("ATUALIZADOR_ID_LIVRE");

int identificadoresOrfaos(TmodDatabase& modulo)
{
    // A commit that failed (killed, or on a full disk) may leave several such
    // numbers, not all next to each other: the counter moves past the highest.
    const QString maior = lerValor(modulo, QStringLiteral("select max(p.RDB$RELATION_ID) - d.RDB$RELATION_ID + 1"
                                                          " from RDB$PAGES p cross join RDB$DATABASE d"
                                                          " where p.RDB$RELATION_ID >= d.RDB$RELATION_ID and not exists"
                                                          " (select 1 from RDB$RELATIONS r"
                                                          " where r.RDB$RELATION_ID = p.RDB$RELATION_ID)"
                                                          " group by d.RDB$RELATION_ID"));
    return maior.isEmpty() ? 0 : maior.toInt();
}

bool sobrouTabelaDescartavel(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                                .arg(tabelaDescartavel))
        != u"0";
}
