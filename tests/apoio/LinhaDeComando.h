#pragma once
// The headless command as the tests run it: a process of its own, its
// standard output as lines, its standard error as one text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <sys/types.h>

struct Saida {
    int codigo;  // -1 when the program did not exit by itself (a signal, an abort)
    QStringList linhas;
    QString erro;
    QByteArray bytes;  // the standard output as the program wrote it
};

// An unprivileged user of this machine and the group it runs in.
struct OutroUsuario {
    uid_t uid;
    gid_t grupo;
};

// How a test runs the command; each field left as it is changes nothing.
struct ComoRodar {
    // The working directory (this process's own when empty).
    QString pasta{};
    // The folder of a copy of the program, beside its own atualizador.ini
    // (the build's when empty).
    QString pastaDoPrograma{};
    // Variables set in the program's environment ("NOME=valor"), and ones
    // taken out of it (a bare "NOME").
    QStringList ambiente{};
    // Where the records go when nothing beside the database can take them
    // (XDG_DATA_HOME).
    QString dados{};
    // Run as this user, with its embedded engine's locks in a folder of that
    // user's, apart from the test server's.
    std::optional<OutroUsuario> usuario{};
    // A umask that takes nothing away.
    bool semUmask = false;
    // The file the standard output is written to instead of read ("/dev/full").
    QString saidaEm{};
};

Saida rodarCli(const QStringList& argumentos, const ComoRodar& como = {});

// What a run said, for a failed check's message: its exit code, its
// standard output's lines and its standard error.
std::string resumo(const Saida& s);
