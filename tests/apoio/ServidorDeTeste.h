#pragma once
// The Firebird server of a test run, started for it by scripts/firebird-server
// (scripts/test does so): a server of its own on 127.0.0.1, known to the
// tests only through the environment that script sets. Each function throws
// when that environment is missing, so a test run by hand without the
// server fails saying how to start it.

#include <QString>

// The server's address, "127.0.0.1/PORTA" (ATUALIZADOR_TESTE_SERVIDOR).
QString servidorDeTeste();
// An alias or a path of this machine, reached through that server:
// "127.0.0.1/PORTA:RATEIO_DB".
QString noServidor(const QString& aliasOuCaminho);
// The server's own folder ($FIREBIRD): its databases.conf, where a test may
// add an alias, and the file of the alias RATEIO_DB.
QString aliasesDoServidorDeTeste();
QString bancoRateioDoServidorDeTeste();
