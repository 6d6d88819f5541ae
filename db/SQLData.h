#pragma once
// Statements and transactions as the steps use them. Every transaction made
// here reads committed record versions, never waits on a lock and is rolled
// back if still active when the connection closes; it belongs to the data
// module's owner. ExecutarSQL is the one place that turns a database error
// into a false result and an error text.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "db/firebird/Erro.h"

#include "db/firebird/Statement.h"

class TmodDatabase;
class Transaction;

Transaction& CriarTransacao(TmodDatabase& modulo);
void ConfirmarTransacao(TmodDatabase& modulo, Transaction& t);
void DesfazerTransacao(TmodDatabase& modulo, Transaction& t);

// One statement with, when none is given, a transaction of its own that
// Liberar commits.
class SQLData {
public:
    SQLData(TmodDatabase& modulo, Transaction* transacao);
    // Without Liberar (an error on the way) the own transaction is rolled back.
    ~SQLData();
    SQLData(const SQLData&) = delete;
    SQLData& operator=(const SQLData&) = delete;

    QStringList& SQL() { return statement_.sql(); }
    void Prepare() { statement_.prepare(); }
    void ExecQuery() { statement_.execQuery(); }
    void Next() { statement_.next(); }
    bool Eof() const { return statement_.eof(); }
    void Close() { statement_.close(); }
    const Valor& FieldByName(const QString& nome) const { return statement_.field(nome); }
    Parametro ParamByName(const QString& nome) { return statement_.param(nome); }
    Statement& statement() { return statement_; }

    // Deleting the wrapper: commits the own transaction (a refused commit is
    // this call's error) and releases the statement.
    void Liberar();

private:
    TmodDatabase& modulo_;
    Transaction* propria_;
    Statement statement_;
};

std::unique_ptr<SQLData> CriarSQL(TmodDatabase& modulo, const QString& texto, Transaction* transacao);

// Helpers for the engine's own reads and writes, each on a transaction of its
// own committed at once: the first column of the first row of a select as
// text (empty when there is no row), and a statement that returns nothing.
QString lerValor(TmodDatabase& modulo, const QString& consulta);
// Every row of a select, each as its columns' texts (empty for NULL).
QList<QStringList> lerLinhas(TmodDatabase& modulo, const QString& consulta);
// `texto` as an SQL string literal, its quotes doubled.
QString literal(const QString& texto);
void executarAParte(TmodDatabase& modulo, const QString& texto);

// Runs `texto` on `t`. On a database error: fills `erro` with its text, rolls
// `t` back and returns false. A success leaves `erro` as it was. `falha`, when
// given, receives the error whole (its codes and SQLSTATE).
bool ExecutarSQL(TmodDatabase& modulo, const QString& texto, QString& erro, Transaction& t,
                 std::optional<Erro>* falha = nullptr);
