#pragma once
// States an administrator leaves a database in, through which no step can
// run: a backup lock that another program set (a file copy under way, nbackup
// -L or ALTER DATABASE BEGIN BACKUP), a shutdown the tool never sets (multi or
// full; its own is single), read-only, SQL dialect 1. A run with steps to
// apply is refused in any of them before its first change, with the command
// that undoes it; at the last version nothing is applied, and the run says
// the state is left as it is. The tool's own leftovers (its single shutdown,
// the backup lock of its killed copy) are not among them: the run ends those.

#include <QString>
#include <vector>

class Erro;
class TmodDatabase;

struct EstadoDeixado {
    QString oQue;          // "O banco de dados ... está em modo somente leitura, ..."
    QString comoDesfazer;  // "coloque-o ... com gfix -mode read_write ..."
};

// The states of the attached database `banco` (its name as the operator gave it).
std::vector<EstadoDeixado> estadosDeixados(TmodDatabase& modulo, const QString& banco);

// The refusal of a run with steps to apply, before its first change.
QString textoDaRecusa(const EstadoDeixado& estado);
// What a run that has nothing to apply says of the state it leaves as it is.
QString textoDoAviso(const EstadoDeixado& estado);

// An Erro refusing the run on the first state, when there is any.
void recusarEstadosDeixados(TmodDatabase& modulo, const QString& banco);

// An attach refused because the database is shut down: a database file of
// this machine whose header says full shutdown (nobody may attach, the tool
// neither) gets an Erro that says it was set outside the tool and how to undo
// it. Returns otherwise.
void conferirDesligamentoCompleto(const Erro& erro, const QString& banco);
