#pragma once
// Splits a script text into its statements at the terminator, without any UI
// or database. Literals, quoted identifiers and comments may hold the
// terminator or semicolons. White space and comments between statements are
// free; an empty statement is skipped. The runner takes plain statements
// only: commands that would end the caller's transaction, open another
// database or change how the script is read are refused before anything runs.

#include <QString>
#include <QStringList>
#include <optional>

struct FalhaDeScript {
    QString motivo;
    qsizetype posicao;  // 0-based offset in the script text
};

struct ScriptDividido {
    QStringList comandos;
    std::optional<FalhaDeScript> falha;
};

ScriptDividido dividirScript(const QString& texto, QChar terminador);

// The refusal as a reader finds it in `texto`: "comando de script não
// aceito: SET TERM, na linha 3".
QString descreverFalha(const FalhaDeScript& falha, const QString& texto);
