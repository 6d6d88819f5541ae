#pragma once
// One SQL statement on a connection and a transaction: its text as a list of
// lines, prepared in dialect 3 with ":NAME" parameters, executed; a select
// opens its cursor and fetches the first row at once. Columns and parameters
// are reached by name. It may outlive its Connection, and a statement
// prepared before its connection closed is prepared again on the attachment
// that connection opens next.

#include <QStringList>
#include <firebird/Interface.h>
#include <memory>
#include <vector>

#include "db/firebird/Attachment.h"
#include "db/firebird/ParametrosNomeados.h"
#include "db/firebird/Valor.h"

class Connection;
class Transaction;

class Statement;

// A parameter by name; writing it sets every position that carries the name.
class Parametro {
public:
    Parametro(Statement& s, QList<int> posicoes) : statement_(s), posicoes_(std::move(posicoes)) {}
    void setInteger(int v);
    // The time of day of `v`; its date is ignored.
    void setTime(const QDateTime& v);
    void setString(const QString& v);
    void setNull();

private:
    void definir(const Valor& v);
    Statement& statement_;
    QList<int> posicoes_;
};

class Statement {
public:
    Statement(Connection& connection, Transaction* transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    QStringList& sql();
    void setTransaction(Transaction* t) { transaction_ = t; }
    Transaction* transaction() const { return transaction_; }

    void prepare();
    bool prepared() const { return statement_ != nullptr; }
    void execQuery();
    void next();
    bool eof() const { return eof_; }
    void close();
    // Rows changed by the last execution of an insert, update or delete.
    qint64 rowsAffected() const;

    const Valor& field(const QString& nome) const;
    Parametro param(const QString& nome);
    int fieldCount() const { return static_cast<int>(colunas_.size()); }
    QString fieldName(int i) const { return colunas_.at(static_cast<size_t>(i)); }
    const Valor& fieldAt(int i) const { return linha_.at(static_cast<size_t>(i)); }

private:
    friend class Parametro;
    // Whether its handles were made on the attachment open now: those of an
    // attachment that closed died with it and are only released.
    bool doAnexoAtual() const;
    void liberarHandle();
    void desfazerPreparo();
    Firebird::ITransaction* transacaoAtiva() const;
    std::vector<unsigned char> mensagemDeEntrada(Firebird::IMessageMetadata*& metadados);
    void lerLinha();
    Valor lerTextoLongo(unsigned coluna);

    std::shared_ptr<Attachment> anexo_;
    unsigned preparadoEm_ = 0;  // the attachment its handles were made on
    Transaction* transaction_;
    QStringList sql_;
    SqlComParametros texto_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IMessageMetadata* saida_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    std::vector<unsigned char> bufferSaida_;
    std::vector<QString> colunas_;
    std::vector<Valor> linha_;
    std::vector<Valor> parametros_;
    bool eof_ = true;
};
