/*
 * Finds relation ids that storage pages still carry though no relation has them, starting at the
 * database's own id counter, and tells whether the disposable table is still in the catalog.
 */
#include "motor/IdentificadoresOrfaos.h"

#include "db/SQLData.h"

const QString tabelaDescartavel = QStringLiteral("ATUALIZADOR_ID_LIVRE");

int identificadoresOrfaos(TmodDatabase& modulo)
{
    auto sql = CriarSQL(modulo,
                        QStringLiteral("select distinct p.RDB$RELATION_ID, d.RDB$RELATION_ID from RDB$PAGES p"
                                       " cross join RDB$DATABASE d"
                                       " where p.RDB$RELATION_ID >= d.RDB$RELATION_ID and not exists"
                                       " (select 1 from RDB$RELATIONS r where r.RDB$RELATION_ID = p.RDB$RELATION_ID)"
                                       " order by 1"),
                        nullptr);
    // Counts only the unbroken run that starts at the counter. With the counter at 200 and orphans
    // 200, 201 and 203, the third row is compared with 202 and ends the loop, giving 2.
    int seguidos = 0;
    for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
        const Statement& s = sql->statement();
        if (s.fieldAt(0).asInteger() != s.fieldAt(1).asInteger() + seguidos)
            break;
        ++seguidos;
    }
    sql->Liberar();
    return seguidos;
}

bool sobrouTabelaDescartavel(TmodDatabase& modulo)
{
    return lerValor(modulo, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                                .arg(tabelaDescartavel))
        != u"0";
}
