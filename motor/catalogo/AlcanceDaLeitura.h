#pragma once
// What a catalog read looks at: the whole catalog, or only the objects that a
// set of shape names names ("tabela|T", "coluna|T|C", "indice|I", "direito|…|
// tabela|T|", "linha|T|…"), each with every catalog row its description draws
// from (a column's type and collation, the key a foreign key references, the
// segments of an index, the table a row trace is looked for in). A read
// within a scope gives each of its names the description the whole read
// gives it; the other entries it holds are whole too, but it may miss some.

#include <QList>
#include <QSet>
#include <QString>
#include <initializer_list>
#include <map>
#include <utility>

// A condition on catalog rows: its text, empty or starting with " and ", and
// the value of each parameter the text names. A list of names takes one of a
// few lengths (4, 16, 64, 256 or 1024 parameters, the last name repeated), so
// that scope after scope sends the same query texts, each prepared once.
struct CondicaoDoCatalogo {
    QString sql;
    QList<std::pair<QString, QString>> parametros;
    // A condition that no row holds: its query is not sent.
    bool nenhumaLinha = false;
};

class AlcanceDaLeitura {
public:
    // The catalog rows an object of the shape is found by.
    enum class Chave {
        relacao,        // a table or view, and what is on it: columns, keys, checks, rows
        indice,
        restricao,      // a key or check named in its statement
        gatilho,
        procedimento,   // with its parameters
        gerador,
        excecao,
        dominio,
        papel,
        colacao,
        alvoDeDireito,  // what a right is granted on
    };

    // The whole catalog.
    AlcanceDaLeitura() = default;
    // The objects `nomes` names; the whole catalog when one of them is of a
    // kind this scope does not know.
    explicit AlcanceDaLeitura(const QSet<QString>& nomes);

    bool tudo() const { return tudo_; }
    // The condition that keeps a catalog row whose column names an object of
    // the scope, for each (column, key) pair; none for the whole catalog.
    CondicaoDoCatalogo filtro(std::initializer_list<std::pair<const char*, Chave>> colunas) const;
    // Whether the shape name `nome` is within the scope.
    bool inclui(const QString& nome) const { return tudo_ || nomes_.contains(nome); }

private:
    bool tudo_ = true;
    QSet<QString> nomes_;
    std::map<Chave, QSet<QString>> porChave_;
};

// The longest list of names a condition holds: its parameters stay well
// within what one statement's message takes. A scope with more objects of one
// kind reads the whole catalog.
inline constexpr qsizetype maisLongaLista = 256;

// " and COLUNA in (:L0_0, :L0_1, ...)" with the values of `valores`, its
// parameters named after `lista`; no row for an empty set, no condition (every
// row) for more than maisLongaLista values.
CondicaoDoCatalogo colunaEmLista(const QString& coluna, const QSet<QString>& valores, int lista = 0);
