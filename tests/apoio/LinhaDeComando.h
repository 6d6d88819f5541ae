#pragma once
// The headless command as the tests run it: a process of its own, its
// standard output as lines, its standard error as one text.

#include <QString>
#include <QStringList>

struct Saida {
    int codigo;  // -1 when the program did not exit by itself (a signal, an abort)
    QStringList linhas;
    QString erro;
};

// atualizador-cli with `argumentos`, in the working directory `pasta` (this
// process's own when empty), the one of the build or the copy in
// `pastaDoPrograma` (beside its own atualizador.ini).
Saida rodarCli(const QStringList& argumentos, const QString& pasta = QString(),
               const QString& pastaDoPrograma = QString());
