#pragma once
// A copy of the database made before a run changes it, beside it, named with
// the stored version and the time ("rateio-v6-20261214-093012.nbk"), online:
// the database stays attached while the copy is made. It is a level-0 nbackup
// copy, which `nbackup -R BANCO.fdb COPIA.nbk` restores, on this machine or
// on the server that holds the database.
//
// On this machine the tool copies the file itself while the database is
// locked for backup (ALTER DATABASE BEGIN BACKUP ... END BACKUP), flushes it
// to the disk, drops it from the cache and reads it back from the disk,
// comparing it with the file block by block. The copy is never more readable
// than the database: only its owner can open it while it is written, and it
// ends with the database's group and permissions. A database on a server is
// copied by that server, beside it on its disk, with nbackup's service, and
// the copy is checked by restoring it there into a scratch database that is
// read and dropped.

#include <QDateTime>
#include <QString>

class TmodDatabase;

struct CopiaFeita {
    QString caminho;  // on the server's disk when `noServidor`
    qint64 bytes = 0;
    bool noServidor = false;
};

// Makes and checks the copy; an Erro (nothing in the database changed) when
// it cannot: no room, no rights, a file shorter than its pages in use.
CopiaFeita fazerCopiaDeSeguranca(TmodDatabase& modulo, int versao, const QDateTime& quando);

// The pages the database counts as in use must all be in its file: a file
// cut short (a copy that stopped, a full disk) reads wrong pages later, in the
// middle of a step. An Erro, with nothing changed, when they are not.
void conferirQueOArquivoTemTodasAsPaginas(TmodDatabase& modulo);

// The path of the database's file on the machine that holds it (an alias
// resolved).
QString arquivoDoBanco(TmodDatabase& modulo);

// The database made anew at `destino` (a path on the machine that holds it,
// where no file is yet) from its own file, locked for backup meanwhile and
// fixed up as nbackup restores a copy, so that it opens as a database of its
// own: by the server that holds the database, or by the engine in this
// process for a file of this machine. An Erro when it cannot be made; the
// database itself is not changed.
void copiarComoBanco(TmodDatabase& modulo, const QString& destino);

// "2,9 MB".
QString tamanhoLegivel(qint64 bytes);
