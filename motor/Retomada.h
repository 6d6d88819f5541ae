#pragma once
// Where an interrupted or failed step stands: how many of its transactions
// are already committed, told from what each one leaves in the database.
//
// Every trace of a step is an object that its transactions create or remove,
// in order. After k committed transactions each object is as the last of
// transactions 1..k that touches it left it, or as it was before the step;
// the database must match one of these states exactly. Transactions that
// leave no trace are safe to run again, so where several states match, the
// run goes on from the earliest.

#include <QString>

class Catalogo;
struct Passo;

// The number of the step's transactions already in the database (0 to all of
// them). A database that matches none of the states the step can leave is
// an Erro naming what differs from the closest one; nothing is changed.
int transacoesJaAplicadas(const Passo& passo, Catalogo& catalogo);

// "transação 1", "transações 1 e 2", "transações 1 a 5".
QString transacoesAte(int ultima);
