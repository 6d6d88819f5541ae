#include "apoio/LinhaDeComando.h"

#include <QProcess>

#include "apoio/Apoio.h"

Saida rodarCli(const QStringList& argumentos, const QString& pasta, const QString& pastaDoPrograma)
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    const QString programa = pastaDoPrograma.isEmpty() ? caminhoExe() : pastaDoPrograma + u'/';
    p.start(programa + QStringLiteral("atualizador-cli"), argumentos);
    p.waitForFinished(600000);
    QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, linhas,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}
