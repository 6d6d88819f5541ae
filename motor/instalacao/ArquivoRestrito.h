#pragma once
// Files a run leaves beside the database (its backup, its record) are never
// more readable than the database itself. They are created readable and
// writable by their owner alone, so that no one else can open them while
// they are written, and only then given the database's group and the mode
// they keep.

#include <QString>
#include <optional>
#include <sys/types.h>

// The mode bits (permissions only) and group of a file of this machine.
struct DonoEModo {
    mode_t modo = 0;
    gid_t grupo = 0;
};
std::optional<DonoEModo> donoEModo(const QString& arquivo);

// Creates `caminho`, which must not exist, open for writing, mode 0600
// whatever the umask. -1 with errno set when it cannot.
int criarSoParaODono(const QString& caminho);

// Gives the open file `fd` the group of `banco` and the mode `modo`. Where
// the group cannot be given (a user outside the database's group), the file
// keeps its own group and no group bit. False with errno set when the mode
// cannot be set.
bool darGrupoEModo(int fd, const DonoEModo& banco, mode_t modo);

// The backup: the database's own permissions, never an execute bit nor
// everyone's right to write.
mode_t modoDaCopia(const DonoEModo& banco);
// The record: its owner reads and writes it; the database's group reads it
// when it may read the database; nobody else.
mode_t modoDoRegistro(const DonoEModo& banco);
