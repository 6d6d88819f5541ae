/*
 * Cuts a script into statements by gathering the lexer's pieces until a terminator shows up as
 * code. Each finished statement is checked against the refused commands, and the first failure
 * found is kept with its position. The result is all or nothing: with a failure set, the list of
 * statements is empty.
 */
#include "db/firebird/ScriptParser.h"

#include "db/firebird/SqlLexer.h"

namespace {

// Script commands that belong to an interactive tool or to transaction
// control, first words as they start a statement.
const QList<QStringList> comandosRecusados = {
    {QStringLiteral("COMMIT")},
    {QStringLiteral("ROLLBACK")},
    {QStringLiteral("SET"), QStringLiteral("TRANSACTION")},
    {QStringLiteral("SET"), QStringLiteral("TERM")},
    {QStringLiteral("SET"), QStringLiteral("AUTODDL")},
    {QStringLiteral("SET"), QStringLiteral("NAMES")},
    {QStringLiteral("SET"), QStringLiteral("SQL")},
    {QStringLiteral("SET"), QStringLiteral("BAIL")},
    {QStringLiteral("SET"), QStringLiteral("ECHO")},
    {QStringLiteral("CONNECT")},
    {QStringLiteral("RECONNECT")},
    {QStringLiteral("CREATE"), QStringLiteral("DATABASE")},
    {QStringLiteral("CREATE"), QStringLiteral("SCHEMA")},
    {QStringLiteral("DROP"), QStringLiteral("DATABASE")},
    {QStringLiteral("DISCONNECT")},
    {QStringLiteral("INPUT")},
    {QStringLiteral("OUTPUT")},
    {QStringLiteral("SHOW")},
    {QStringLiteral("QUIT")},
    {QStringLiteral("EXIT")},
};

// Compares whole leading words, so SET GENERATOR passes although several entries start with SET.
std::optional<QString> comandoRecusado(const QString& comando)
{
    const QStringList palavras = comando.simplified().toUpper().split(u' ');
    for (const QStringList& recusado : comandosRecusados) {
        if (palavras.size() < recusado.size())
            continue;
        bool igual = true;
        for (qsizetype i = 0; i < recusado.size() && igual; ++i) {
            QString palavra = palavras.at(i);
            // With another terminator in use a semicolon may still cling to the word: "commit;"
            // has to match COMMIT.
            if (palavra.endsWith(u';'))
                palavra.chop(1);
            igual = palavra == recusado.at(i);
        }
        if (igual)
            return recusado.join(u' ');
    }
    return std::nullopt;
}

}  // namespace

ScriptDividido dividirScript(const QString& texto, QChar terminador)
{
    ScriptDividido r;
    SqlLexer lexer(texto);
    QString atual;
    qsizetype inicioAtual = -1;  // first code or literal piece of the statement
    auto fecharComando = [&] {
        const QString comando = atual.trimmed();
        // After a refusal later statements are neither checked nor kept, so falha stays at the
        // first one.
        if (!comando.isEmpty() && !r.falha) {
            if (auto recusado = comandoRecusado(comando))
                r.falha = FalhaDeScript{QStringLiteral("comando de script não aceito: %1").arg(*recusado), inicioAtual};
            else
                r.comandos << comando;
        }
        atual.clear();
        inicioAtual = -1;
    };
    while (auto p = lexer.proximo()) {
        const QStringView pedaco = QStringView(texto).mid(p->inicio, p->fim - p->inicio);
        if (p->tipo == Trecho::codigo && pedaco.at(0) == terminador) {
            fecharComando();
            continue;
        }
        // Comments in front of a statement are dropped; inside it they stay.
        if (p->tipo == Trecho::comentario && inicioAtual < 0)
            continue;
        // Leading blanks do not count as the start: in a text of a line break, two spaces and
        // SELECT, the position is 3, which is what descreverFalha turns into a line number.
        if (inicioAtual < 0 && !(p->tipo == Trecho::codigo && pedaco.at(0).isSpace()))
            inicioAtual = p->inicio;
        atual += pedaco;
    }
    // An unclosed piece swallows the rest of the text, so the split cannot be relied on; this
    // failure replaces a refusal found earlier.
    if (auto aberto = lexer.abertoEm()) {
        r.comandos.clear();
        r.falha = FalhaDeScript{QStringLiteral("texto, identificador ou comentário não fechado"), *aberto};
        return r;
    }
    // The last statement needs no terminator after it.
    fecharComando();
    if (r.falha)
        r.comandos.clear();
    return r;
}

QString descreverFalha(const FalhaDeScript& falha, const QString& texto)
{
    const qsizetype linha = QStringView(texto).left(falha.posicao).count(u'\n') + 1;
    return QStringLiteral("%1, na linha %2").arg(falha.motivo).arg(linha);
}
