#pragma once
// The data module: the tool's one connection `db` to the database, made for
// one update run. With a path it attaches to that file as the given user
// (file mode); with an empty path it attaches to the alias RATEIO_DB on the
// server the settings name, asking for another address while that fails
// (server mode).

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/firebird/Connection.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

// What owns the data module: every transaction made on its connection, which
// outlive the module, inactive, and the way to ask the operator for another
// server address when the server mode cannot attach (none: give up).
struct DonoDoModulo {
    std::function<std::optional<QString>()> outroEndereco;
    std::vector<std::unique_ptr<Transaction>> transacoes;

    Transaction& adotar(std::unique_ptr<Transaction> t);
    void descartar(Transaction& t);
};

class TmodDatabase {
public:
    TmodDatabase(DonoDoModulo& dono, const QString& caminho, const QString& usuario);
    ~TmodDatabase();
    TmodDatabase(const TmodDatabase&) = delete;
    TmodDatabase& operator=(const TmodDatabase&) = delete;

    void ConectarArquivo(const QString& caminho, const QString& usuario);
    void ConectarServidor();

    DonoDoModulo& dono() { return dono_; }

    // A query kept prepared on this connection, by its text, to run on `t`,
    // for the texts sent again and again. Only for queries of the catalog's
    // system tables: a statement kept prepared on a table of the installation
    // would keep that table from being changed or dropped.
    Statement& consultaDoCatalogo(const QString& texto, Transaction& t);

    Connection db;
    Transaction transaction;

private:
    void carregarDesenho();

    DonoDoModulo& dono_;
    std::map<QString, std::unique_ptr<Statement>> consultasDoCatalogo_;
};
