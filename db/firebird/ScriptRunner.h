#pragma once
// Runs a script text statement by statement on one transaction and one
// connection, both given to it from outside. It commits and rolls back
// nothing: schema statements are not committed one by one.

#include <QString>
#include <QStringList>
#include <optional>

#include "db/firebird/ScriptParser.h"

class Connection;
class Transaction;

class ScriptRunner {
public:
    QChar terminator = u'^';
    bool autoDDL = false;  // kept off: the caller owns every commit

    void setDatabase(Connection* c) { database_ = c; }
    void setTransaction(Transaction* t) { transaction_ = t; }
    Connection* database() const { return database_; }
    Transaction* transaction() const { return transaction_; }

    // The lines of the script to run; empty between runs.
    QStringList script;

    // Parses the whole script without running anything.
    std::optional<FalhaDeScript> validate() const;
    // Runs every statement in order; the first failure throws its Erro and
    // leaves the statements before it executed.
    void executeScript();
    // The statement the last run was executing (the failing one after a failure).
    const QString& comandoEmExecucao() const { return comando_; }

private:
    QString textoDoScript() const { return script.join(QStringLiteral("\r\n")); }

    QString comando_;
    Connection* database_ = nullptr;
    Transaction* transaction_ = nullptr;
};
