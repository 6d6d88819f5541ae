#pragma once
// The data module: the tool's one connection `db` to the database, made for
// one update run. With a path it attaches to that file as the given user
// (file mode); with an empty path it attaches to the alias RATEIO_DB on the
// server the settings name, asking for another address while that fails
// (server mode).

#include <QString>
#include <memory>
#include <vector>

#include "db/firebird/Connection.h"
#include "db/firebird/Transaction.h"

class QWidget;

// What owns the data module: the window that parents its dialog (none in the
// headless command) and every transaction made on its connection, which
// outlive the module, inactive.
struct DonoDoModulo {
    QWidget* janela = nullptr;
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

    Connection db;
    Transaction transaction;

private:
    void carregarDesenho();

    DonoDoModulo& dono_;
};
