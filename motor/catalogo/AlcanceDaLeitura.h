#pragma once
// What a catalog read looks at: the whole catalog, or only the objects that a
// set of shape names names ("tabela|T", "coluna|T|C", "indice|I", "direito|…|
// tabela|T|", "linha|T|…"), each with every catalog row its description draws
// from (a column's type and collation, the key a foreign key references, the
// segments of an index, the table a row trace is looked for in). A read
// within a scope gives each of its names the description the whole read
// gives it; the other entries it holds are whole too, but it may miss some.

#include <QSet>
#include <QString>
#include <map>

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
    // The names of the objects of kind `chave` within the scope.
    QSet<QString> nomes(Chave chave) const;
    // Whether the shape name `nome` is within the scope.
    bool inclui(const QString& nome) const { return tudo_ || nomes_.contains(nome); }

private:
    bool tudo_ = true;
    QSet<QString> nomes_;
    std::map<Chave, QSet<QString>> porChave_;
};
