#pragma once
// What a Connection shares with the transactions and statements made on it:
// the client's handle of its current attachment (null while it is closed),
// the character set its texts travel in, a count of the attachments opened
// so far (a statement prepared on an earlier one knows by it that its handles
// died with that attachment) and the transactions started on the current
// one. The attachment owns those transactions, as the server does: closing
// it ends each one still active by its default action, since the server
// refuses to detach from an active transaction. A Transaction or a Statement
// keeps this state alive, never the attachment: it may outlive its
// Connection, and then finds it closed.

#include <firebird/Interface.h>

#include <memory>
#include <optional>
#include <vector>

#include "db/firebird/Erro.h"

enum class AcaoPadrao { commit, rollback };

// One started transaction's client handle, null once it has ended, and its
// default action.
class TransacaoAberta {
public:
    TransacaoAberta(Firebird::ITransaction* handle, AcaoPadrao padrao) : handle_(handle), padrao_(padrao) {}
    ~TransacaoAberta();
    TransacaoAberta(const TransacaoAberta&) = delete;
    TransacaoAberta& operator=(const TransacaoAberta&) = delete;

    Firebird::ITransaction* handle() const { return handle_; }
    // A refused commit leaves the transaction active.
    void commit();
    void rollback();
    // Ends it by its default action; a refused commit is rolled back and its
    // error thrown. The handle is gone afterwards whatever failed.
    void encerrarPorPadrao();

private:
    Firebird::ITransaction* handle_;
    AcaoPadrao padrao_;
};

struct Attachment {
    Firebird::IAttachment* handle = nullptr;
    bool utf8 = false;
    unsigned aberturas = 0;

    // Starts a transaction on the current attachment, which owns it until it
    // ends or the attachment closes.
    std::shared_ptr<TransacaoAberta> iniciar(const std::vector<unsigned char>& tpb, AcaoPadrao padrao);
    // Ends every still active transaction by its default action and forgets
    // them all; the first error, if any, is returned.
    std::optional<Erro> encerrarTransacoes();

private:
    std::vector<std::shared_ptr<TransacaoAberta>> transacoes_;
};
