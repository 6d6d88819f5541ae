#pragma once
// A transaction on a Connection, with its parameters as names
// ("read_committed", "rec_version", "nowait", ...) and a default action:
// what ends it when it is still active as its connection closes or as the
// object dies. After a commit or a rollback it stays inactive for good.

#include <QStringList>
#include <firebird/Interface.h>

class Connection;

enum class AcaoPadrao { commit, rollback };

class Transaction {
public:
    Transaction(Connection& connection, QStringList params, AcaoPadrao padrao);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void rollback();
    bool active() const { return handle_ != nullptr; }

    Connection* connection() const { return connection_; }
    Firebird::ITransaction* handle() const { return handle_; }

private:
    friend class Connection;
    void encerrarPorPadrao();

    Connection* connection_;
    QStringList params_;
    AcaoPadrao padrao_;
    Firebird::ITransaction* handle_ = nullptr;
};
