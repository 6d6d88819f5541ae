#pragma once
// A transaction on a Connection, with its parameters as names
// ("read_committed", "rec_version", "nowait", ...) and a default action:
// what ends it when it is still active as its connection closes or as the
// object dies. After a commit or a rollback it stays inactive until started
// again. It may outlive its Connection: it is then inactive and cannot start.

#include <QStringList>
#include <firebird/Interface.h>
#include <memory>

#include "db/firebird/Attachment.h"

class Connection;

class Transaction {
public:
    Transaction(Connection& connection, QStringList params, AcaoPadrao padrao);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void rollback();
    bool active() const { return aberta_ && aberta_->handle() != nullptr; }
    // Whether its connection is open.
    bool connected() const { return anexo_->handle != nullptr; }

    Firebird::ITransaction* handle() const { return aberta_ ? aberta_->handle() : nullptr; }

private:
    TransacaoAberta& ativa() const;

    std::shared_ptr<Attachment> anexo_;
    QStringList params_;
    AcaoPadrao padrao_;
    std::shared_ptr<TransacaoAberta> aberta_;
};
