#pragma once
// What the operator reads when the run cannot attach to the database. For
// the failures met most (no such file, a file that is no database, or of
// another Firebird's on-disk structure, no rights to it, a server out of
// reach, a password the server refuses) the tool says in its own words what
// happened and what to do; the engine's text follows, on the lines after.

#include <QString>

#include "db/firebird/Erro.h"

// The error `erro`, raised attaching to `caminho` (a file of this machine, or
// a database on a server as the client names it), as the run reports it:
// the explanation first where there is one, the codes and SQLSTATE kept.
Erro explicarFalhaDeConexao(const Erro& erro, const QString& caminho);

// The user this process runs as, by name; the embedded engine opens files
// with that user's rights.
QString usuarioDoProcesso();
