#pragma once
// A run killed while it copied the database leaves it locked for backup
// (every later change goes to the file of differences beside it, "<banco>.delta",
// and the database file alone no longer opens) and leaves the unfinished copy
// ("....nbk.parcial"). The next run, whatever its options, ends the lock,
// merging the differences back into the database, and removes those copies
// before anything else it does.
//
// The unfinished copy is the run's mark on the lock: it is created before
// ALTER DATABASE BEGIN BACKUP and removed only after END BACKUP (a rehearsal
// leaves a mark of the same name while it copies), so a lock with no such
// file beside the database is another program's, a copy of the
// administrator's under way, and is never ended by a run. A database on a
// server has no mark the tool can see: a lock there is always refused.

#include <QString>
#include <QStringList>
#include <functional>

class TmodDatabase;

// The marks beside the database file `arquivo` (their names, in its folder).
QStringList marcasDeCopia(const QString& arquivo);

// Whether the database is locked for backup by a copy of this tool that did
// not end (a file of this machine with a mark beside it).
bool travaDeCopiaDeixadaPeloAtualizador(TmodDatabase& modulo);

// Once nobody else uses the database: ends a backup lock that the tool's own
// copy left and removes the unfinished copies of earlier runs beside the
// database file, one line each.
void encerrarRestosDeCopia(TmodDatabase& modulo, const std::function<void(const QString&)>& log);
