/*
 * Turns a list of parameter names into the byte block Firebird expects and starts a transaction
 * with it on the shared attachment. The TransacaoAberta obtained there carries the later commit or
 * rollback, and its handle decides whether this object counts as active. Starting needs an
 * inactive object, ending an active one; otherwise Erro is thrown.
 */
#include "db/firebird/Transaction.h"

#include <ibase.h>

#include <vector>

#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"

namespace {

std::vector<unsigned char> tpb(const QStringList& params)
{
    // The version byte has to come first; the options follow in list order. Names match after
    // trimming and lowercasing, so " NoWait " is accepted.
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
    : anexo_(connection.anexo()), params_(std::move(params)), padrao_(padrao)
{
}

Transaction::~Transaction()
{
    if (!aberta_)
        return;
    try {
        aberta_->encerrarPorPadrao();
    } catch (const Erro&) {
        // A destructor cannot report; the server ends what it cannot finish
        // when the attachment goes.
    }
}

TransacaoAberta& Transaction::ativa() const
{
    // Also covers an object never started, whose aberta_ is null, so commit() and rollback()
    // cannot dereference it.
    if (!active())
        throw Erro(QStringLiteral("A transação não está ativa"));
    return *aberta_;
}

void Transaction::start()
{
    if (active())
        throw Erro(QStringLiteral("A transação já está ativa"));
    // An unknown name throws while the block is built, before anything starts.
    aberta_ = anexo_->iniciar(tpb(params_), padrao_);
}

void Transaction::commit()
{
    ativa().commit();
}

void Transaction::rollback()
{
    ativa().rollback();
}
