#pragma once
// What the database holds now, read from its catalog (and, for traces that
// are rows, from those rows): the answers a resumed run needs to tell which
// transactions of a step are already committed.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

#include "migrations/Passo.h"

class TmodDatabase;

class Catalogo {
public:
    explicit Catalogo(TmodDatabase& modulo) : modulo_(modulo) {}

    // Whether the trace's object is in the database now (whatever `presente`
    // says); none when the trace says nothing on this database (rows to be
    // copied from a table that holds none).
    std::optional<bool> existe(const Vestigio& v);

    // "a tabela X", "a coluna T.C em UTF8", ...: the trace's object in words.
    static QString descrever(const Vestigio& v);

private:
    struct Coluna {
        int conjunto = 0;  // character set id
        bool naoNula = false;
        bool comPadrao = false;
    };
    const QSet<QString>& nomes(const QString& consulta);
    const QHash<QString, Coluna>& colunas();
    bool existeLinha(const QString& tabela, const QString& condicao);

    TmodDatabase& modulo_;
    QHash<QString, QSet<QString>> nomes_;
    std::optional<QHash<QString, Coluna>> colunas_;
};
