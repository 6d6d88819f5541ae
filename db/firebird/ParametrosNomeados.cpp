/*
 * Turns named parameters into question marks in one pass over the lexer's pieces and copies the
 * rest unchanged. The first word of the statement decides beforehand whether the text is
 * rewritten; if not, it comes back as it was, with no positions and a count of zero.
 */
#include "db/firebird/ParametrosNomeados.h"

#include "db/firebird/SqlLexer.h"

namespace {

bool caractereDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The first word of the statement, comments and blanks skipped.
QString primeiraPalavra(const QString& sql)
{
    SqlLexer lexer(sql);
    QString palavra;
    while (auto p = lexer.proximo()) {
        if (p->tipo == Trecho::comentario)
            continue;
        if (p->tipo != Trecho::codigo)
            break;
        const QChar c = sql.at(p->inicio);
        if (caractereDeNome(c))
            palavra += c;
        else if (!palavra.isEmpty() || !c.isSpace())
            break;
    }
    return palavra.toUpper();
}

bool aceitaParametros(const QString& sql)
{
    // WITH is here because a query may open with its common table expressions.
    static const QStringList dml{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                 QStringLiteral("DELETE"), QStringLiteral("MERGE"),  QStringLiteral("WITH"),
                                 QStringLiteral("EXECUTE")};
    const QString palavra = primeiraPalavra(sql);
    if (!dml.contains(palavra))
        return false;
    // EXECUTE BLOCK holds PSQL; EXECUTE PROCEDURE takes parameters.
    if (palavra == u"EXECUTE")
        return !sql.simplified().toUpper().contains(QStringLiteral("EXECUTE BLOCK"));
    return true;
}

}  // namespace

SqlComParametros reescreverParametros(const QString& sql)
{
    SqlComParametros r;
    if (!aceitaParametros(sql)) {
        r.texto = sql;
        return r;
    }
    SqlLexer lexer(sql);
    while (auto p = lexer.proximo()) {
        const QChar c = sql.at(p->inicio);
        // A colon with no name character right after it stays in the text as it is.
        if (p->tipo == Trecho::codigo && c == u':' && p->fim < sql.size() && caractereDeNome(sql.at(p->fim))) {
            qsizetype fim = p->fim;
            while (fim < sql.size() && caractereDeNome(sql.at(fim)))
                ++fim;
            // For "A = :x OR B = :X" the name X gets positions 0 and 1, and quantidade ends at 2.
            r.posicoes[sql.mid(p->fim, fim - p->fim).toUpper()].append(r.quantidade++);
            r.texto += u'?';
            // Without this jump the lexer would hand out the name's characters next, and they
            // would be copied after the question mark.
            lexer.saltarPara(fim);
            continue;
        }
        r.texto += QStringView(sql).mid(p->inicio, p->fim - p->inicio);
    }
    return r;
}
