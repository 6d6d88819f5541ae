// janela-executando CAMINHO [--sem-executar]: the window program as
// `atualizador` runs it (the same start-up, signal handling and event loop),
// with CAMINHO chosen and, unless told not to, the button pressed once the
// window is shown. Each log line goes to standard output as the window shows
// it; "#janela" once the window takes events, "#encerrando" when the program
// was asked to end during a run, "#fim" when a run has ended and the window
// takes commands again. The tests of signals drive it.

#include <QAbstractItemModel>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "app/JanelaMainForm.h"
#include "app/Programa.h"

namespace {

void escrever(const QString& texto)
{
    std::fputs((texto + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("uso: janela-executando CAMINHO [--sem-executar]\n", stderr);
        return 2;
    }
    const QString caminho = QString::fromLocal8Bit(argv[1]);
    const bool executar = !(argc > 2 && std::strcmp(argv[2], "--sem-executar") == 0);
    return executarPrograma(argc, argv, [&](TJanelaMain& janela) {
        janela.usarBanco(caminho);
        QObject::connect(janela.lbLog->model(), &QAbstractItemModel::rowsInserted, &janela,
                         [&janela](const QModelIndex&, int primeira, int ultima) {
                             for (int i = primeira; i <= ultima; ++i)
                                 escrever(janela.lbLog->linha(i));
                         });
        QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, &janela, [] { escrever(QStringLiteral("#fim")); });
        QObject::connect(&janela, &TJanelaMain::encerramentoPedido, &janela,
                         [] { escrever(QStringLiteral("#encerrando")); });
        QTimer::singleShot(0, &janela, [&janela, executar] {
            escrever(QStringLiteral("#janela"));
            if (executar)
                janela.btAtualizarClick();
        });
    });
}
