/*
 * Tracks the transactions started on an attachment and ends them. A null handle marks a
 * transaction as ended: commit clears it only on success, which lets encerrarPorPadrao still roll
 * back after a refusal, while rollback clears it in either case. Closing goes through
 * encerrarTransacoes, and the destructor applies the same default action to a transaction still
 * open.
 */
#include "db/firebird/Attachment.h"

#include "db/firebird/Cliente.h"

TransacaoAberta::~TransacaoAberta()
{
    try {
        encerrarPorPadrao();
    } catch (const Erro&) {
        // A destructor cannot report; the server ends what it cannot finish
        // when the attachment goes.
    }
}

void TransacaoAberta::commit()
{
    if (!handle_)
        throw Erro(QStringLiteral("A transação não está ativa"));
    fb::Status status;
    handle_->commit(&status);
    status.verificar();
    // A successful commit has already released the client's interface, so the pointer is only
    // dropped; after a refusal the line above throws and the handle stays usable.
    handle_ = nullptr;
}

void TransacaoAberta::rollback()
{
    if (!handle_)
        throw Erro(QStringLiteral("A transação não está ativa"));
    fb::Status status;
    handle_->rollback(&status);
    // A failed rollback does not release the interface, so it is released here. The handle is
    // cleared before verificar can throw, so nothing tries to end it again.
    if (status.temErro())
        handle_->release();
    handle_ = nullptr;
    status.verificar();
}

void TransacaoAberta::encerrarPorPadrao()
{
    if (!handle_)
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

std::shared_ptr<TransacaoAberta> Attachment::iniciar(const std::vector<unsigned char>& tpb, AcaoPadrao padrao)
{
    if (!handle)
        throw Erro(QStringLiteral("A conexão com o banco de dados não está aberta"));
    // Forgets the transactions that have ended, so the list does not grow with each one started
    // during a long attachment.
    std::erase_if(transacoes_, [](const auto& t) { return t->handle() == nullptr; });
    fb::Status status;
    Firebird::ITransaction* t = handle->startTransaction(&status, static_cast<unsigned>(tpb.size()), tpb.data());
    status.verificar();
    return transacoes_.emplace_back(std::make_shared<TransacaoAberta>(t, padrao));
}

std::optional<Erro> Attachment::encerrarTransacoes()
{
    std::optional<Erro> primeiro;
    for (const auto& t : transacoes_) {
        // Caught one by one, so that a transaction that fails to end does not leave the following
        // ones active.
        try {
            t->encerrarPorPadrao();
        } catch (const Erro& e) {
            if (!primeiro)
                primeiro = e;
        }
    }
    transacoes_.clear();
    return primeiro;
}
