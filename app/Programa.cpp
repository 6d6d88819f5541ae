#include "app/Programa.h"

#include <QApplication>

#include "app/JanelaMainForm.h"
#include "app/PedidoDeEncerramento.h"
#include "app/Traducoes.h"
#include "app/TratadorErros.h"
#include "motor/ErroInterno.h"
#include "app/VigiaDaJanelaNativa.h"
#include "db/firebird/Cliente.h"

namespace {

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
        aplicacao.exec();
        JanelaMain = nullptr;
    } catch (...) {
        mostrarErro(nullptr, std::current_exception());
    }
    return 0;
}
