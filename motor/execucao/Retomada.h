#pragma once
// Where an interrupted or failed step stands: how many of its transactions
// are already committed, told from the shape of the database.
//
// The record of the shapes a run leaves (motor/catalogo/EstadosEsperados) gives the
// shape after each committed transaction of the step. Every object the step
// adds, changes or removes, and the objects that hold them, must match one
// of those shapes in full (a table's columns with their types, keys, indexes,
// triggers, procedures, rights, the rows it writes); objects of the
// installation's own that the step does not touch are not looked at. Where
// two shapes match (a transaction that changes no object), the run goes on
// from the earliest, so that such a transaction runs again.

#include <QString>

struct Forma;
struct Passo;

// The number of the step's transactions already in the database (0 to all of
// them). A database that matches none of the shapes the step can leave is an
// Erro naming what differs from the closest one; nothing is changed.
int transacoesJaAplicadas(const Passo& passo, const Forma& banco);

// "transação 1", "transações 1 e 2", "transações 1 a 5".
QString transacoesAte(int ultima);
