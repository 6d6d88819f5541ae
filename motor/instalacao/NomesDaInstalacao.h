#pragma once
// The installation's objects as its people know them. The catalog names
// some of them itself (a key or check declared without a name gets INTEG_n
// or CHECK_n, a computed column a domain RDB$n, a check a trigger CHECK_n):
// a message names the object by its own name when it has one, and
// otherwise by its table, its columns and, for a check, its text.

#include <QString>

class TmodDatabase;

struct NomeDeRestricao {
    QString nome;       // as the catalog holds it, for a statement
    QString tabela;
    QString descricao;  // "a chave estrangeira FK_X de T (A, B)", "a restrição CHECK de T: check (...)"
};

// A constraint by its name in RDB$RELATION_CONSTRAINTS.
NomeDeRestricao nomearRestricao(TmodDatabase& modulo, const QString& restricao);

// Whether the engine made the name up (INTEG_n, CHECK_n, RDB$...).
bool nomeDoMotor(const QString& nome);

// A dependent of RDB$DEPENDENCIES that is not a view, trigger, procedure or
// index: a computed column (type 3) as "a coluna calculada T.C", a check's
// trigger as its constraint, anything else by its name and kind.
QString nomearDependente(TmodDatabase& modulo, const QString& nome, int tipo);

// A check constraint's trigger (CHECK_n in RDB$TRIGGERS) as its constraint.
QString nomearGatilhoDeCheck(TmodDatabase& modulo, const QString& gatilho);
