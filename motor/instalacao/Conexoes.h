#pragma once
// Nobody else may use the database while a run changes it: a service that
// inserts a row while a step moves the column under it loses that row's
// value, and one that edits a row makes the step fail on a lock. A run looks
// at who else is attached before its first step and stops, changing nothing,
// while anyone is; then it shuts the database down to its own attachment
// (motor/instalacao/Desligamento.h), and the engine refuses every other until
// the run ends.

#include "db/firebird/Erro.h"

class TmodDatabase;

// The Erro of a run that found others attached, naming each of them.
class OutrasConexoes : public Erro {
public:
    using Erro::Erro;
};

// Throws OutrasConexoes when another attachment uses the database; `situacao`
// says what the run leaves ("nada foi alterado"). Of two runs of this tool on
// one database, the one that attached first goes on: the other finds it and
// stops. An Erro when the user cannot see the others.
void conferirQueNinguemMaisUsaOBanco(TmodDatabase& modulo, const QString& situacao);
