/*
 * Builds errors that may wrap another one and reads the chain back by recursion, from the outer
 * message to the innermost.
 */
#include "db/firebird/Erro.h"

Erro::Erro(const QString& mensagem, std::vector<long> codigos, QString sqlState)
    : std::runtime_error(mensagem.toStdString()),
      mensagem_(mensagem),
      codigos_(std::move(codigos)),
      sqlState_(std::move(sqlState))
{
}

// The wrapper takes over the inner error's codes and SQLSTATE, so a caller can test them without
// unwrapping.
Erro::Erro(const QString& mensagem, const Erro& interno)
    : std::runtime_error(mensagem.toStdString()),
      mensagem_(mensagem),
      codigos_(interno.codigos_),
      sqlState_(interno.sqlState_),
      interno_(std::make_shared<const Erro>(interno))
{
}

const QString& Erro::mensagemInterna() const
{
    return interno_ ? interno_->mensagemInterna() : mensagem_;
}

QString Erro::textoCompleto() const
{
    return interno_ ? mensagem_ + QStringLiteral("\r\n") + interno_->textoCompleto() : mensagem_;
}
