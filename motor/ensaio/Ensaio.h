#pragma once
// A rehearsal of the update run: the whole run on a scratch copy of the
// database, removed afterwards however the run ends, so that an installer
// learns, without changing anything, whether the run goes through and how
// long it takes.
//
// The database itself is attached only while its copy is made (locked for
// backup, as for the backup before a real run) and the attachment is released
// before the run starts. A file of this machine is copied beside it, or into
// the temporary folder when its own has no room, and fixed up by the engine in
// this process; a database on a server is copied by that server beside it on
// its disk. The scratch copy is named so that a later rehearsal finds and
// removes one that a killed rehearsal left. No backup is made of it.
//
// The run's lines reach the interlocutor as a real run's, between a line that
// says that this is a rehearsal and one that says that nothing was changed,
// followed by the outcome and the time of each step. The update script files
// are read from the same places as a real run's. The run's record is
// "<banco>-ensaio-<AAAAMMDD-HHMMSS>.log" beside the database, in a real run's
// format.

#include <QString>
#include <memory>

#include "motor/execucao/Atualizador.h"
#include "motor/execucao/Interlocutor.h"

class Ensaio {
public:
    Ensaio(Interlocutor& interlocutor, QString caminhoExe);
    ~Ensaio();
    Ensaio(const Ensaio&) = delete;
    Ensaio& operator=(const Ensaio&) = delete;

    // The rehearsal of a run on `caminho` (a file, or a database on a server
    // as the client names it). Ends as the real run would, with its outcome;
    // an error that would end the real run, or that keeps the copy from being
    // made, passes out as an exception (OutrasConexoes when another program
    // holds the file), after the copy is removed.
    Atualizador::Fim executar(const QString& caminho);

    // The engine that ran on the copy: its record of the last rehearsal.
    Atualizador& atualizador();

    static inline const QString linhaDeInicio =
        QStringLiteral("Ensaio da atualização numa cópia temporária do banco de dados: o banco de dados não será alterado.");
    static inline const QString linhaDeFim =
        QStringLiteral("Ensaio concluído: a cópia temporária foi removida e o banco de dados não foi alterado.");
    // When the rehearsal stopped before its copy was begun.
    static inline const QString linhaSemCopia =
        QStringLiteral("Ensaio não feito: nenhuma cópia foi feita e o banco de dados não foi alterado.");

private:
    class Cronometro;

    Interlocutor& interlocutor_;
    std::unique_ptr<Cronometro> cronometro_;
    std::unique_ptr<Atualizador> atualizador_;
};

// "0,4 s", "2 min 05 s", "1 h 03 min".
QString duracaoLegivel(qint64 milissegundos);
