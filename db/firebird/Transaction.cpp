#include "db/firebird/Transaction.h"

#include <ibase.h>

#include <algorithm>
#include <vector>

#include "db/firebird/Cliente.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"

namespace {

std::vector<unsigned char> tpb(const QStringList& params)
{
    std::vector<unsigned char> bytes{isc_tpb_version3};
    for (const QString& p : params) {
        const QString nome = p.trimmed().toLower();
        if (nome == u"read_committed")
            bytes.push_back(isc_tpb_read_committed);
        else if (nome == u"rec_version")
            bytes.push_back(isc_tpb_rec_version);
        else if (nome == u"no_rec_version")
            bytes.push_back(isc_tpb_no_rec_version);
        else if (nome == u"nowait")
            bytes.push_back(isc_tpb_nowait);
        else if (nome == u"wait")
            bytes.push_back(isc_tpb_wait);
        else if (nome == u"concurrency")
            bytes.push_back(isc_tpb_concurrency);
        else if (nome == u"read")
            bytes.push_back(isc_tpb_read);
        else if (nome == u"write")
            bytes.push_back(isc_tpb_write);
        else
            throw Erro(QStringLiteral("Parâmetro de transação desconhecido: %1").arg(p));
    }
    return bytes;
}

}  // namespace

Transaction::Transaction(Connection& connection, QStringList params, AcaoPadrao padrao)
    : connection_(&connection), params_(std::move(params)), padrao_(padrao)
{
    connection_->transactions_.push_back(this);
}

Transaction::~Transaction()
{
    try {
        encerrarPorPadrao();
    } catch (const Erro&) {
        // A destructor cannot report; the server ends what it cannot finish
        // when the attachment goes.
        if (handle_)
            handle_->release();
        handle_ = nullptr;
    }
    if (connection_) {
        auto& lista = connection_->transactions_;
        lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
    }
}

void Transaction::start()
{
    if (active())
        throw Erro(QStringLiteral("A transação já está ativa"));
    if (!connection_ || !connection_->connected())
        throw Erro(QStringLiteral("A conexão com o banco de dados não está aberta"));
    const std::vector<unsigned char> bytes = tpb(params_);
    fb::Status status;
    Firebird::ITransaction* t =
        connection_->handle()->startTransaction(&status, static_cast<unsigned>(bytes.size()), bytes.data());
    status.verificar();
    handle_ = t;
}

void Transaction::commit()
{
    if (!active())
        throw Erro(QStringLiteral("A transação não está ativa"));
    fb::Status status;
    handle_->commit(&status);
    // A refused commit leaves the transaction active: its default action
    // (or an explicit rollback) still ends it.
    status.verificar();
    handle_ = nullptr;
}

void Transaction::rollback()
{
    if (!active())
        throw Erro(QStringLiteral("A transação não está ativa"));
    fb::Status status;
    handle_->rollback(&status);
    if (status.temErro()) {
        handle_->release();
        handle_ = nullptr;
        status.verificar();
    }
    handle_ = nullptr;
}

void Transaction::encerrarPorPadrao()
{
    if (!active())
        return;
    if (padrao_ == AcaoPadrao::commit) {
        try {
            commit();
            return;
        } catch (const Erro&) {
            rollback();
            throw;
        }
    }
    rollback();
}
