#pragma once
// A table created by a transaction that was killed while it committed can
// leave pages registered under the relation number it drew, while the table
// itself is rolled back. The number is handed out again to the next table
// created, whose index then cannot be built ("cannot create index ..."), and
// the step that creates it can never commit. Creating and dropping a scratch
// table for each such number moves the database past them; nothing else in
// it changes.

#include <QString>

class TmodDatabase;

// The scratch table: created and dropped at once, never left behind.
extern const QString tabelaDescartavel;

// How many numbers, from the next one to be handed out, the counter must move
// to pass every number taken by pages of tables that do not exist.
int identificadoresOrfaos(TmodDatabase& modulo);

// Whether a scratch table was left by a run killed between its two commits.
bool sobrouTabelaDescartavel(TmodDatabase& modulo);
