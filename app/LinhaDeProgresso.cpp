/*
 * Draws the status line from two threads, the caller's through progresso() and a clock's once a
 * second, with trava_ guarding the shared state. When both streams are terminals, Pausa holds that
 * mutex for its whole life, so no redraw lands inside a log line.
 */
#include "app/LinhaDeProgresso.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

LinhaDeProgresso::LinhaDeProgresso(const QString& banco)
    : ativa_(::isatty(STDERR_FILENO) == 1), saidaNoTerminal_(::isatty(STDOUT_FILENO) == 1)
{
    if (!ativa_)
        return;
    andamento_.iniciar(TemposDosPassos::doBanco(banco));
    relogio_ = std::thread([this] {
        std::unique_lock trava(trava_);
        // False after a second without terminar_, which redraws; true once it is set, which ends
        // the thread.
        while (!acordar_.wait_for(trava, std::chrono::seconds(1), [this] { return terminar_; }))
            desenhar();
    });
}

LinhaDeProgresso::~LinhaDeProgresso()
{
    if (!ativa_)
        return;
    {
        // Setting the flag under the mutex keeps the clock from missing it between its test and
        // its sleep.
        const std::lock_guard trava(trava_);
        terminar_ = true;
        limpar();
    }
    acordar_.notify_all();
    relogio_.join();
}

void LinhaDeProgresso::progresso(const Progresso& p)
{
    if (!ativa_)
        return;
    const std::lock_guard trava(trava_);
    andamento_.progresso(p);
    desenhar();
}

void LinhaDeProgresso::escrever(const QByteArray& bytes)
{
    for (qsizetype feito = 0; feito < bytes.size();) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
        if (n <= 0)
            return;
        feito += n;
    }
}

void LinhaDeProgresso::desenhar()
{
    if (!andamento_.ultimo())
        return;  // nothing to say before the first step
    QString texto = andamento_.texto();
    // Cut to the terminal's width: a line that wraps cannot be rewritten.
    winsize tamanho = {};
    // At 80 columns, a text of 80 or more is cut to 79.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &tamanho) == 0 && tamanho.ws_col > 1 && texto.size() >= tamanho.ws_col)
        texto.truncate(tamanho.ws_col - 1);
    escrever("\r" + texto.toUtf8() + "\x1b[K");
    mostrada_ = true;
}

void LinhaDeProgresso::limpar()
{
    if (!mostrada_)
        return;
    escrever("\r\x1b[K");
    mostrada_ = false;
}

LinhaDeProgresso::Pausa::Pausa(LinhaDeProgresso& linha)
    : linha_(linha), limpou_(linha.ativa_ && linha.saidaNoTerminal_)
{
    if (!limpou_)
        return;
    trava_ = std::unique_lock(linha_.trava_);
    linha_.limpar();
}

LinhaDeProgresso::Pausa::~Pausa()
{
    // The lock is a member, released only after this body, so the redraw still holds it.
    if (limpou_)
        linha_.desenhar();
}
