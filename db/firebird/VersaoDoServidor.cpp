/*
 * Asks the engine for its version with a one-row select, run in a short read-only transaction of
 * its own, so the caller needs none active.
 */
#include "db/firebird/VersaoDoServidor.h"

#include "db/firebird/Connection.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

QString versaoDoServidor(Connection& connection)
{
    // Declared before the statement, so it is destroyed after it; if the query throws, the default
    // action ends it.
    Transaction leitura(connection,
        {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
            QStringLiteral("nowait")},
        AcaoPadrao::commit);
    leitura.start();
    Statement s(connection, &leitura);
    s.sql() << QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from RDB$DATABASE");
    s.execQuery();
    // execQuery() has already fetched the first row, so no next() is needed.
    const QString versao = s.fieldAt(0).asString().trimmed();
    s.close();
    leitura.commit();
    return versao;
}
