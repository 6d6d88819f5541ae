#pragma once
// A step in progress as the routine of a query or a loop row sees it: the
// step's current transaction on the run's data module, its log, and its
// statements, each failure of which is logged with the step's error text.
// The engine gives one to every routine it calls (motor/execucao/ExecucaoPasso);
// the steps know nothing else of it.

#include <QString>

class Transaction;
class TmodDatabase;

class PassoEmAndamento {
public:
    virtual Transaction& transacao() = 0;
    virtual TmodDatabase& modulo() = 0;
    virtual void log(const QString& linha) = 0;
    // The statement on the current transaction; on failure "  Erro: " with
    // the step's error text is logged and the answer is false.
    virtual bool executarSql(const QString& texto) = 0;

protected:
    ~PassoEmAndamento() = default;
};
