/*
 * Turns a run's statements into text for isql, written to a stream in the order the calls arrive.
 * The script settings wait for the first statement or commit, and from then on statements end in a
 * caret. fim() comes last, since it restores the terminator and flushes.
 */
#include "motor/execucao/Previa.h"

#include "db/firebird/Erro.h"
#include "db/firebird/ScriptParser.h"

namespace {

// The tool's transactions: isql's default would be a snapshot that waits.
const QString transacaoDoPasso = QStringLiteral("SET TRANSACTION READ COMMITTED RECORD_VERSION NO WAIT^\n");

}  // namespace

void Previa::inicio(const QString& caminho, int versao)
{
    comentario(QStringLiteral("Prévia da atualização de %1").arg(caminho));
    comentario(QStringLiteral("Versão do banco de dados: %1").arg(versao));
    comentario(QStringLiteral("Executar com: isql-fb -q -bail -ch UTF8 -user SYSDBA -i ESTE_ARQUIVO BANCO.fdb"));
}

void Previa::abrir()
{
    if (aberta_)
        return;
    // The transaction line ends in a caret, so it must follow SET TERM. AUTODDL is off so that a
    // DDL statement does not commit by itself and split a step's transaction.
    aberta_ = true;
    saida_ << "SET AUTODDL OFF;\nSET TERM ^ ;\n" << transacaoDoPasso;
}

void Previa::fim()
{
    if (aberta_)
        saida_ << "SET TERM ; ^\n";
    saida_.flush();
}

void Previa::comentario(const QString& texto)
{
    // A comment cannot hold its own end.
    QString limpo = texto;
    limpo.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    saida_ << "/* " << limpo << " */\n";
}

void Previa::comando(const QString& sql)
{
    abrir();
    saida_ << sql.trimmed() << "\n^\n";
}

void Previa::script(const QString& texto)
{
    // The whole text is divided first, so a script that fails to parse leaves none of its
    // statements in the output.
    const ScriptDividido dividido = dividirScript(texto, u'^');
    if (dividido.falha)
        throw Erro(QStringLiteral("Script inválido na posição %1: %2").arg(dividido.falha->posicao).arg(dividido.falha->motivo));
    for (const QString& c : dividido.comandos)
        comando(c);
}

void Previa::confirmar()
{
    abrir();
    saida_ << "COMMIT^\n" << transacaoDoPasso;
}
