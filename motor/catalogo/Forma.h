#pragma once
// The shape of a database as its catalog shows it: one entry per object or
// fact (a table, a column with its type, a key with its columns and rules, an
// index, a trigger, a procedure with its parameters, a right...), named so
// that the same object has the same name in every database (the names the
// engine makes up, such as INTEG_12 or RDB$FOREIGN7, are left out of it) and
// described so that two objects of one name and another shape differ.
//
// Names are "kind|part|part": "tabela|CLIENTES", "coluna|CLIENTES|NOME",
// "indice|I", "gatilho|G", "restricao|NAME" for a key or check named in its
// statement, and for those the engine named, "chave-primaria|T",
// "chave-unica|T|A,B", "chave-estrangeira|T|A", "verificacao|T|SOURCE",
// "procedimento|P", "gerador|G", "excecao|E", "dominio|D", "papel|R",
// "colacao|C", "direito|usuário U|SELECT|tabela|T|COLUNA", and the rows a
// step writes: "linha|T|condition", "linhas|T|SOURCE".

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class AlcanceDaLeitura;
struct LinhasVigiadas;
class TmodDatabase;

struct Forma {
    // Name → description; an object that is absent has no entry.
    QMap<QString, QString> objetos;

    // A row trace whose answer depends on data this database does not hold
    // (rows to be copied from a table that holds none): never a difference.
    static inline const QString indeterminado = QStringLiteral("?");
};

// Reads the shape of the attached database, of the whole catalog or within
// `alcance`; `linhas` are the row traces to look for (the steps' `linha` and
// `linhasCopiadas`).
Forma lerForma(TmodDatabase& modulo, const std::vector<LinhasVigiadas>& linhas);
Forma lerForma(TmodDatabase& modulo, const std::vector<LinhasVigiadas>& linhas, const AlcanceDaLeitura& alcance);

// The object that holds `nome` ("tabela|T" for a column, a key the engine
// named, a row or a right on a table; the procedure for a right to execute
// it), or an empty string (an index, a trigger and a named key name their
// table in their description).
QString donoDe(const QString& nome);

// "a coluna CLIENTES.NOME", "o direito de CONFIGAPP a SELECT em STATUS_COMM".
QString descreverObjeto(const QString& nome);

// One object that is not as expected.
struct Diferenca {
    QString nome;
    QString noBanco;   // empty: absent
    QString esperado;  // empty: absent
    // "a tabela X (no banco: presente, tabela; esperado: ausente)"
    QString texto() const;
};

// The objects of `nomes` whose presence or description differ between the
// database and the expected shape, in name order.
std::vector<Diferenca> diferencas(const Forma& banco, const Forma& esperada, const QSet<QString>& nomes);
