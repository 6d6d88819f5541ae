#pragma once
// The one tokenizer behind the parameter rewriting and the script splitter:
// it tells code apart from string literals, quoted identifiers and comments,
// which may hold colons, terminators and semicolons that mean nothing.

#include <QString>
#include <optional>

enum class Trecho { codigo, literal, identificadorCitado, comentario };

struct PedacoSql {
    Trecho tipo;
    qsizetype inicio;
    qsizetype fim;  // one past the last character
};

class SqlLexer {
public:
    explicit SqlLexer(const QString& texto) : texto_(texto) {}

    // The next piece: a single code character, or a whole literal, quoted
    // identifier or comment. Empty at the end of the text.
    std::optional<PedacoSql> proximo();
    // Continue at `posicao`, a position inside code.
    void saltarPara(qsizetype posicao) { pos_ = posicao; }
    // Set when a literal, quoted identifier or block comment is not closed.
    std::optional<qsizetype> abertoEm() const { return abertoEm_; }

private:
    std::optional<PedacoSql> ateFechar(Trecho tipo, qsizetype inicio, QStringView fecho, qsizetype depoisDaAbertura);

    const QString& texto_;
    qsizetype pos_ = 0;
    std::optional<qsizetype> abertoEm_;
};
