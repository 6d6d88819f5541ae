#pragma once
// Update script files: read whole as lines, a byte-order mark selecting UTF-8
// or UTF-16, otherwise Windows-1252; each line, the last one included,
// followed by CR LF.

#include <QString>

// Throws Erro when the file cannot be opened or read.
QString lerArquivoAtualizacao(const QString& caminho);
