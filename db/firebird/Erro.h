#pragma once
// The one error type of the system. Every failure of the database layer, of
// reading a file or of a setting is an Erro; only ExecutarSQL and
// ExecutarScript catch it. A database error keeps the server's error codes
// and SQLSTATE; an error that wraps another keeps it as `interno`.

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem, std::vector<long> codigos = {}, QString sqlState = {});
    Erro(const QString& mensagem, const Erro& interno);

    const QString& mensagem() const { return mensagem_; }
    // The message of the innermost wrapped error (itself when it wraps none).
    const QString& mensagemInterna() const;
    // Its own message, then each inner one, each on a new line (CR LF).
    QString textoCompleto() const;

    const std::vector<long>& codigos() const { return codigos_; }
    const QString& sqlState() const { return sqlState_; }

private:
    QString mensagem_;
    std::vector<long> codigos_;
    QString sqlState_;
    std::shared_ptr<const Erro> interno_;
};
