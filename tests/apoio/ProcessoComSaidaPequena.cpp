/*
 * Starts the command with its standard output on a pipe cut down to 4096 bytes and its standard
 * error in a temporary file, then lets a test read, signal and wait for it. Both readers share one
 * buffer, so bytes read past a line stay for the next call. Before waiting, a test drains or
 * closes the output if the program may still be writing, as a full pipe would hold it forever.
 * Signals go before the wait, which gives up the process id and collects the error text.
 */
#include "apoio/ProcessoComSaidaPequena.h"

#include <QFile>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "apoio/Apoio.h"

extern char** environ;

ProcessoComSaidaPequena::ProcessoComSaidaPequena(const QStringList& argumentos, const QString& pasta)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    ::fcntl(tubo[0], F_SETPIPE_SZ, 4096);
    // The file loses its name at once and lives on through its descriptors. Unlike a second pipe,
    // it never fills up and blocks the program while nobody reads it.
    char modelo[] = "/tmp/atualizador-erro-XXXXXX";
    arquivoDeErro_ = ::mkstemp(modelo);
    ::unlink(modelo);

    const QByteArray programa = (caminhoExe() + QStringLiteral("atualizador-cli")).toUtf8();
    std::vector<QByteArray> args{programa};
    for (const QString& a : argumentos)
        args.push_back(a.toUtf8());
    // These pointers lead into the buffers of `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, arquivoDeErro_, STDERR_FILENO);
    // If the program kept a read end of its own, fecharSaida would not break the pipe for it.
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    const QByteArray dir = pasta.toUtf8();
    posix_spawn_file_actions_addchdir_np(&acoes, dir.constData());
    const int r = ::posix_spawn(&pid_, programa.constData(), &acoes, nullptr, argv.data(), environ);
    // The write end is closed here too: with one left open in this process, lerTudo would never
    // reach the end of the output.
    posix_spawn_file_actions_destroy(&acoes);
    ::close(tubo[1]);
    saida_ = tubo[0];
    if (r != 0)
        throw std::runtime_error("posix_spawn");
}

ProcessoComSaidaPequena::~ProcessoComSaidaPequena()
{
    // Still positive only if nobody waited for the program, so a failed test leaves no process
    // behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    fecharSaida();
    if (arquivoDeErro_ >= 0)
        ::close(arquivoDeErro_);
}

QString ProcessoComSaidaPequena::lerLinha()
{
    for (;;) {
        // With "ab\ncd" buffered, this returns "ab" and keeps "cd". At the end of the output an
        // unfinished line stays buffered for lerTudo.
        const qsizetype fim = lido_.indexOf('\n');
        if (fim >= 0) {
            const QByteArray linha = lido_.left(fim);
            lido_.remove(0, fim + 1);
            return QString::fromUtf8(linha);
        }
        char buffer[512];
        const ssize_t n = ::read(saida_, buffer, sizeof buffer);
        if (n <= 0)
            return QString();
        lido_.append(buffer, n);
    }
}

QStringList ProcessoComSaidaPequena::lerTudo()
{
    char buffer[4096];
    for (ssize_t n; (n = ::read(saida_, buffer, sizeof buffer)) > 0;)
        lido_.append(buffer, n);
    // Decoded only once complete, so a character split between two reads survives. "a\nb\n" splits
    // into "a", "b" and an empty piece, which is dropped.
    QStringList linhas = QString::fromUtf8(lido_).split(u'\n');
    lido_.clear();
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

void ProcessoComSaidaPequena::fecharSaida()
{
    if (saida_ >= 0)
        ::close(saida_);
    saida_ = -1;
}

void ProcessoComSaidaPequena::sinal(int numero)
{
    ::kill(pid_, numero);
}

int ProcessoComSaidaPequena::esperar()
{
    int estado = 0;
    ::waitpid(pid_, &estado, 0);
    pid_ = -1;
    // The program wrote through a duplicate of this descriptor, which shares its file position,
    // hence the rewind before reading.
    QByteArray texto;
    ::lseek(arquivoDeErro_, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(arquivoDeErro_, buffer, sizeof buffer)) > 0;)
        texto.append(buffer, n);
    erro_ = QString::fromUtf8(texto);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}
