#pragma once
// The version a database records in its table INFO (the row 'VERSAO'), as a
// run may act on it: a whole number from 0 to the last version the tool
// knows. Anything else stops the run before it changes anything.

#include <QString>

// The version that `valor` records; an Erro, saying what is wrong and what
// to do, when it is no whole number or lies outside 0 to `maisAlta`.
int versaoGravada(const QString& valor, int maisAlta);

// The Erro of a table INFO without the row 'VERSAO' on a database that is
// not in the state the first step leaves.
QString semLinhaDaVersao();
