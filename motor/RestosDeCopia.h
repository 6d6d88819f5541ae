#pragma once
// A run killed while it copied the database leaves it locked for backup
// (every later change goes to the file of differences beside it, "<banco>.delta",
// and the database file alone no longer opens) and leaves the unfinished copy
// ("....nbk.parcial"). The next run, whatever its options, ends the lock,
// merging the differences back into the database, and removes those copies
// before anything else it does.

#include <QString>
#include <functional>

class TmodDatabase;

// Once nobody else uses the database: ends a backup lock and removes the
// unfinished copies of earlier runs beside the database file, one line each.
void encerrarRestosDeCopia(TmodDatabase& modulo, const std::function<void(const QString&)>& log);
