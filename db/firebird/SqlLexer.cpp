/*
 * Cuts a text into consecutive pieces: one or two characters at pos_ choose the kind of piece, and
 * pos_ then moves past its end. Joined together the pieces give the text back, unless the caller
 * jumps with saltarPara. The text is held by reference and must outlive the lexer.
 */
#include "db/firebird/SqlLexer.h"

std::optional<PedacoSql> SqlLexer::ateFechar(Trecho tipo, qsizetype inicio, QStringView fecho,
                                             qsizetype depoisDaAbertura)
{
    qsizetype busca = depoisDaAbertura;
    for (;;) {
        const qsizetype achado = texto_.indexOf(fecho, busca);
        if (achado < 0) {
            // With no closing mark the rest of the text becomes one piece, and its opening
            // position is kept for the error message.
            abertoEm_ = inicio;
            pos_ = texto_.size();
            return PedacoSql{tipo, inicio, pos_};
        }
        qsizetype fim = achado + fecho.size();
        // A doubled quote inside a literal or identifier stands for one quote.
        if ((tipo == Trecho::literal || tipo == Trecho::identificadorCitado) && fim < texto_.size()
            && texto_.at(fim) == fecho.at(0)) {
            // In 'it''s' the quote at 3 is followed by another at 4, so the search resumes at 5
            // and the literal closes at 6.
            busca = fim + 1;
            continue;
        }
        pos_ = fim;
        return PedacoSql{tipo, inicio, fim};
    }
}

std::optional<PedacoSql> SqlLexer::proximo()
{
    if (pos_ >= texto_.size())
        return std::nullopt;
    const qsizetype inicio = pos_;
    const QChar c = texto_.at(pos_);
    const QChar seguinte = pos_ + 1 < texto_.size() ? texto_.at(pos_ + 1) : QChar();
    if (c == u'\'')
        return ateFechar(Trecho::literal, inicio, u"'", inicio + 1);
    if (c == u'"')
        return ateFechar(Trecho::identificadorCitado, inicio, u"\"", inicio + 1);
    if (c == u'/' && seguinte == u'*')
        return ateFechar(Trecho::comentario, inicio, u"*/", inicio + 2);
    if (c == u'-' && seguinte == u'-') {
        qsizetype fim = texto_.indexOf(u'\n', inicio);
        // The line break belongs to the comment. A comment on the last line may lack one, which
        // does not count as unclosed.
        pos_ = fim < 0 ? texto_.size() : fim + 1;
        return PedacoSql{Trecho::comentario, inicio, pos_};
    }
    pos_ = inicio + 1;
    return PedacoSql{Trecho::codigo, inicio, pos_};
}
