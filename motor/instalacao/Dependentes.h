#pragma once
// The installation's own objects on a column that a step drops or converts.
//
// An index, a view, a trigger or a procedure of the installation that uses a
// column keeps the engine from dropping it ("there are N dependencies"), and
// a right granted on the column alone goes with it. Before the step touches
// such a column, the run keeps what it would lose in a table of its own in
// the database (every statement that makes each object again, committed
// before anything is removed), takes the objects out of the way (indexes and
// views dropped, triggers and procedures given an empty body, which keeps
// their rights and their callers), and once the step's transaction has
// committed makes everything again from the kept statements, as it was, and
// drops the table. A run that finds the table, left by a run killed in
// between, makes the objects again before anything else.
//
// The installation's triggers that an update of those tables fires are kept
// the same way: inactive while the step copies and converts the rows (they
// would stamp, log or refuse every row), active again once it commits.
//
// "The installation's own" are the objects that no step makes or removes.

#include <QString>
#include <functional>

class TmodDatabase;
struct Passo;

// Where the statements wait while their objects are out of the way.
extern const QString tabelaDeDependentes;

// What the run gives: its connection, its log and the way it sends a
// statement on a transaction of its own, committed at once.
struct CanalDaExecucao {
    TmodDatabase& modulo;
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> enviarAParte;
};

// Before the run's first change: the objects of the installation that the
// steps after `versao` could not make again (on a column dropped for good,
// or of a kind the run does not rebuild), named in one Erro with what to do.
void conferirDependentes(TmodDatabase& modulo, int versao);

// Keeps and takes out of the way the installation's objects that use
// `colunas` ("TABELA.COLUNA,...", or "TABELA" for its triggers alone), one
// log line each. An object the run cannot
// make again is an Erro raised before anything changes.
void removerDependentes(const CanalDaExecucao& canal, const QString& colunas);

// Makes again, one log line each, every object kept and not made again yet,
// then drops the table; false when nothing was kept.
bool recriarDependentes(const CanalDaExecucao& canal);

// Before the run's first step: recriarDependentes, unless that step, resumed
// after `aplicadas` of its transactions, still has a recriarDependentes row
// to run. Then the step makes them again itself, once the transaction that
// they must not see (a copy their triggers would answer) is committed.
bool recriarDependentesDeixados(const CanalDaExecucao& canal, const Passo& primeiro, int aplicadas);
