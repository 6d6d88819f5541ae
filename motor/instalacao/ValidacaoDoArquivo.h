#pragma once
// The engine's own validation of the database file, for when its page count
// and its size disagree. A full disk can leave pages counted as in use that
// the engine could not add to the file: they belong to nothing the database
// reads, and the file is sound. A copy cut short lacks pages that the
// database does read, and the validation finds them.

#include <QString>
#include <functional>
#include <optional>

class TmodDatabase;

// What the validation found wrong, none when nothing. It needs the database
// to itself: the module's attachment is closed meanwhile and opened again.
std::optional<QString> defeitosAchadosPeloMotor(TmodDatabase& modulo);

// A write that failed in the middle of a run (a full disk) can also leave the
// page inventory wrong: a page still in use counted as free, which a later
// statement takes and overwrites (a procedure's stored code then reads as
// garbage). The transaction the failed write rolled back also leaves its
// record versions behind, and their blobs may lie on a page the full disk
// kept out of its table's pointer page. The next statement to change such a
// row backs that version out and deletes its blobs by number, so a blob the
// run wrote meanwhile under the same number, on the page that has taken the
// lost one's place, goes with it (seen on Firebird 4: a procedure the resumed
// step altered lost its source to another one's code). Before a run resumes a
// step, the engine's validation sets the inventory right and a sweep removes
// those versions while no page stands in for the lost one; when the
// validation found anything, one line for the run's record
// (`nota`) says what. What it finds after a kill depends on what the killed
// engine had written, so the log, which stays the same for the same resume,
// does not carry it.
void corrigirInventarioDePaginas(TmodDatabase& modulo, const std::function<void(const QString&)>& nota);
