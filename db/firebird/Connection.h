#pragma once
// One attachment to a database, by name (a file path, or host and alias),
// with its parameters as "key=value" lines. Closing it ends every still
// active transaction by that transaction's default action and then detaches;
// the statements made on it find their handles gone with the attachment.

#include <QString>
#include <QStringList>
#include <firebird/Interface.h>
#include <memory>

#include "db/firebird/Attachment.h"

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString databaseName;
    // Understood keys: user_name, password, lc_ctype, config (lines of
    // firebird.conf for this attachment only), shutdown=single with
    // shutdown_delay=SECONDS (the attach shuts the database down to this one
    // attachment of the administrator or owner: it refuses new ones at once,
    // waits up to the delay for the others to leave, and fails if they did
    // not) and online=normal (the attach brings a database that was shut
    // down back to normal use).
    QStringList params;

    void open();
    void close();
    bool connected() const { return anexo_->handle != nullptr; }
    // Whether params ask for lc_ctype=UTF8: statements are then sent, and
    // names read, as UTF-8; otherwise as ISO8859_1.
    bool emUtf8() const;

    // What the server says of the attached database: the number of pages its
    // page inventory counts as in use, and the size of a page.
    qint64 paginasEmUso();
    int tamanhoDaPagina();
    static QString versaoDoCliente(); // "4.0", the client library's
    // Removes the attached database's files and detaches.
    void dropDatabase();

    Firebird::IAttachment* handle() const { return anexo_->handle; }
    // What the transactions and statements made on it share with it.
    const std::shared_ptr<Attachment>& anexo() const { return anexo_; }

private:
    void fechar(bool relancarErros, bool remover = false);

    std::shared_ptr<Attachment> anexo_ = std::make_shared<Attachment>();
};
