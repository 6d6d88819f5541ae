/*
 * Carries a signal from the handler to the event loop through a pipe whose ends are global,
 * because a signal handler receives no object.
 */
#include "app/PedidoDeEncerramento.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "db/firebird/Cliente.h"

namespace {

int tubo[2] = {-1, -1};

void aoReceberSinal(int)
{
    // write() is among the few calls allowed in a signal handler; being non-blocking, it cannot
    // stall on a full pipe.
    const char byte = 1;
    [[maybe_unused]] const auto escritos = ::write(tubo[1], &byte, 1);
}

}  // namespace

PedidoDeEncerramento::PedidoDeEncerramento(QObject* parent) : QObject(parent)
{
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        std::perror("pipe2");
    if (!fb::recusarDesligamentoPorSinal())
        std::fputs("Aviso: o cliente do Firebird pode fechar a conexão ao receber SIGINT ou SIGTERM.\n", stderr);
    notificador_ = new QSocketNotifier(tubo[0], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe, so signals that arrived together give one `pedido`.
        while (::read(tubo[0], bytes, sizeof bytes) > 0) {
        }
        emit pedido();
    });
    struct sigaction acao = {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}

PedidoDeEncerramento::~PedidoDeEncerramento()
{
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    // The default handling returns before the pipe closes, so no handler writes to a closed
    // descriptor.
    sigaction(SIGINT, &padrao, nullptr);
    sigaction(SIGTERM, &padrao, nullptr);
    delete notificador_;
    ::close(tubo[0]);
    ::close(tubo[1]);
    tubo[0] = tubo[1] = -1;
}
