#pragma once
// What the pending steps drop (an index, a primary key) that an object of
// the installation names: an explicit PLAN of a procedure, trigger or view
// names an index, a foreign key references a key. The engine would refuse
// the drop in the middle of a step, or the object could not be made again
// after it; a run reads these before its first change instead.

#include <QStringList>

class TmodDatabase;

// One text per object found after the stored `versao`, each naming the
// object by the installation's own name, what the step does and what to do.
QStringList impedimentosDasRemocoes(TmodDatabase& modulo, int versao);
