#pragma once
// The installation's texts in another character set than ISO8859_1. A row of
// a step that reads them in their own set (Tipo::emOutroConjunto) names each
// column as {TABELA.COLUNA}; the column's set takes its place, and a column
// in NONE, whose bytes say nothing of the set they were written in, takes the
// set atualizador.ini names ([BANCO] ConjuntoDosTextos), never a guess.

#include <QString>
#include <cstddef>
#include <map>
#include <utility>

class TmodDatabase;
class Transaction;
struct Passo;

// Before the run's first change: a column a pending step (after `versao`)
// reads in its own set that is NONE, with no ConjuntoDosTextos, or a
// ConjuntoDosTextos the engine does not know, is an Erro that names the
// columns and says what to write.
void conferirConjuntosDosTextos(TmodDatabase& modulo, int versao);

// The text to send for the row at `i` of `passo`: its own, or the
// emOutroConjunto row after it with each column's set in place, when one of
// those columns is not ISO8859_1.
QString textoNoConjuntoDaInstalacao(TmodDatabase& modulo, Transaction& transacao, const Passo& passo, std::size_t i);

// For a preview, read while attached: the text of every row of the steps
// after `versao` that has an emOutroConjunto row after it, by version and row.
std::map<std::pair<int, std::size_t>, QString> textosNoConjuntoDaInstalacao(TmodDatabase& modulo, int versao);
