#include "app/Programa.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <xcb/xcb.h>
#include <cstdio>
#include <cstdlib>

#include "app/CodigoDeSaida.h"
#include "app/JanelaMainForm.h"
#include "app/PedidoDeEncerramento.h"
#include "app/Traducoes.h"
#include "app/TratadorErros.h"
#include "motor/execucao/ErroInterno.h"
#include "app/VigiaDaJanelaNativa.h"
#include "db/firebird/Cliente.h"

namespace {

// The window while the event loop runs.
TJanelaMain* janelaEmUso = nullptr;
QtMessageHandler tratadorAnterior = nullptr;

bool conexaoComATelaPerdida()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// Qt's X11 platform plugin warns, then calls exit(1) on the window's thread
// when the connection to the X server breaks; the Firebird client's own
// exit handlers would then end a run in the middle of a step. Before that
// exit, a run in progress goes on to the end of its step, which it stamps,
// and leaves the database online; the program ends with the code of that
// run, as the headless command would.
void aoReceberMensagem(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tratadorAnterior)
        tratadorAnterior(tipo, contexto, texto);
    static bool encerrando = false;
    if (tipo != QtWarningMsg || !janelaEmUso || encerrando || QThread::currentThread() != janelaEmUso->thread()
        || !conexaoComATelaPerdida())
        return;
    encerrando = true;
    if (janelaEmUso->emExecucao()) {
        std::fputs("A conexão com a tela foi perdida: a atualização para ao fim do passo em andamento.\n", stderr);
        janelaEmUso->encerrarSemTela();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(janelaEmUso->codigoDeSaida());
}

// The last guard: an exception thrown by an event handler that is not
// wrapped by its own guard stops here instead of crossing the event loop.
class Aplicacao : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (...) {
            mostrarErro(JanelaMain, std::current_exception());
            return false;
        }
    }
};

}  // namespace

int executarPrograma(int argc, char** argv, const std::function<void(TJanelaMain&)>& depoisDeCriar)
{
    Aplicacao aplicacao(argc, argv);
    terminarComMensagemEmErroInterno();
    fb::nomesDeArquivoEmUtf8();
    carregarTraducoesDoQt();
    // Made before the window and gone after it: a signal while the window
    // waits for the run's last step still ends that step first.
    PedidoDeEncerramento encerramento;
    tratadorAnterior = qInstallMessageHandler(aoReceberMensagem);
    int codigo = 0;
    try {
        TJanelaMain janela;
        JanelaMain = &janela;
        // SIGINT and SIGTERM, or the window system destroying the window,
        // end the program; during a run, once its step is done.
        QObject::connect(&encerramento, &PedidoDeEncerramento::pedido, &janela, &TJanelaMain::encerrarAPedido);
        VigiaDaJanelaNativa vigia(&janela);
        QObject::connect(&vigia, &VigiaDaJanelaNativa::destruida, &janela, &TJanelaMain::encerrarAPedido);
        if (depoisDeCriar)
            depoisDeCriar(janela);
        janela.show();
        janelaEmUso = &janela;
        aplicacao.exec();
        janelaEmUso = nullptr;
        codigo = janela.codigoDeSaida();
        JanelaMain = nullptr;
    } catch (...) {
        janelaEmUso = nullptr;
        mostrarErro(nullptr, std::current_exception());
        codigo = erro;
    }
    return codigo;
}
