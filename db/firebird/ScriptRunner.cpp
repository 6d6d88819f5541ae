/*
 * Splits the whole script before running any of it, then runs its statements one by one on the
 * connection and transaction it was given.
 */
#include "db/firebird/ScriptRunner.h"

#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"

std::optional<FalhaDeScript> ScriptRunner::validate() const
{
    return dividirScript(textoDoScript(), terminator).falha;
}

void ScriptRunner::executeScript()
{
    const ScriptDividido dividido = dividirScript(textoDoScript(), terminator);
    if (dividido.falha)
        throw Erro(QStringLiteral("Script inválido na posição %1: %2")
                       .arg(dividido.falha->posicao)
                       .arg(dividido.falha->motivo));
    if (!database_)
        throw Erro(QStringLiteral("O script não tem conexão com o banco de dados"));
    for (const QString& comando : dividido.comandos) {
        // Stored before the statement is prepared, so that after a failure comandoEmExecucao()
        // holds the one that failed.
        comando_ = comando;
        Statement s(*database_, transaction_);
        s.sql() << comando;
        s.execQuery();
    }
}
