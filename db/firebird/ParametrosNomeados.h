#pragma once
// The server takes positional parameters only: ":NAME" in a statement text
// becomes "?", and each name keeps the list of its positions (a name may
// appear twice). A colon inside a literal, a quoted identifier or a comment
// is not a parameter. Only DML statements carry parameters: in a text that
// defines a procedure, a trigger or a block, ":name" is a PSQL variable and
// the text goes out untouched.

#include <QMap>
#include <QString>
#include <QList>

struct SqlComParametros {
    QString texto;
    QMap<QString, QList<int>> posicoes;  // upper-case name -> 0-based positions
    int quantidade = 0;
};

SqlComParametros reescreverParametros(const QString& sql);
