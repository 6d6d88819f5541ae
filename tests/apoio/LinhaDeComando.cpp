/*
 * Runs atualizador-cli as a child process, with the folder, environment, umask and user a test
 * asks for, and gathers its exit code and output. Preparation that fails gives code -1 without
 * starting the program.
 */
#include "apoio/LinhaDeComando.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apoio/Apoio.h"

namespace {

QProcessEnvironment ambienteDe(const ComoRodar& como, const QString& travas)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The first "=" splits name from value: "A=b=c" sets A to "b=c", while "A" alone removes the
    // variable.
    for (const QString& variavel : como.ambiente) {
        const qsizetype igual = variavel.indexOf(u'=');
        if (igual < 0)
            ambiente.remove(variavel);
        else
            ambiente.insert(variavel.left(igual), variavel.mid(igual + 1));
    }
    if (!como.dados.isEmpty())
        ambiente.insert(QStringLiteral("XDG_DATA_HOME"), como.dados);
    // Applied last, so these override the caller's list.
    if (como.usuario) {
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), travas);
        ambiente.remove(QStringLiteral("FIREBIRD"));
    }
    return ambiente;
}

}  // namespace

Saida rodarCli(const QStringList& argumentos, const ComoRodar& como)
{
    QProcess p;
    if (!como.pasta.isEmpty())
        p.setWorkingDirectory(como.pasta);
    // Lives until the function returns, so the folder outlasts the process.
    QTemporaryDir travas;
    if (como.usuario
        && ::chown(QFile::encodeName(travas.path()).constData(), como.usuario->uid, como.usuario->grupo) != 0)
        return {-1, {}, QStringLiteral("A pasta de travas não pôde ser dada ao outro usuário."), {}};
    p.setProcessEnvironment(ambienteDe(como, travas.path()));
    if (!como.saidaEm.isEmpty())
        p.setStandardOutputFile(como.saidaEm);
    p.setChildProcessModifier([usuario = como.usuario, semUmask = como.semUmask] {
        if (semUmask)
            ::umask(0);
        if (usuario) {
            const gid_t grupos[] = {usuario->grupo};
            // The groups change before the user, because after setuid the process no longer has
            // the right to change them.
            if (::setgroups(1, grupos) != 0 || ::setgid(usuario->grupo) != 0 || ::setuid(usuario->uid) != 0)
                ::_exit(99);
        }
    });
    // caminhoExe() gets no separator here, so it must end in one.
    const QString pastaDoPrograma = como.pastaDoPrograma.isEmpty() ? caminhoExe() : como.pastaDoPrograma + u'/';
    p.start(pastaDoPrograma + QStringLiteral("atualizador-cli"), argumentos);
    p.waitForFinished(600000);
    const QByteArray bytes = p.readAllStandardOutput();
    QStringList linhas = QString::fromUtf8(bytes).split(u'\n');
    // "a\nb\n" splits into a, b and an empty text, which is dropped.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, linhas,
            QString::fromUtf8(p.readAllStandardError()).trimmed(), bytes};
}

std::string resumo(const Saida& s)
{
    return QStringLiteral("código de saída %1\n--- saída padrão:\n%2\n--- erro padrão:\n%3")
        .arg(s.codigo)
        .arg(s.linhas.join(u'\n'), s.erro)
        .toStdString();
}
