// The tool's window. It reads no arguments and exits with 0 (with 2 only
// after an error that nothing could catch: motor/ErroInterno.h).

#include <QApplication>

#include "app/JanelaMainForm.h"
#include "db/firebird/Cliente.h"
#include "app/Traducoes.h"
#include "app/TratadorErros.h"
#include "motor/ErroInterno.h"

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

int main(int argc, char** argv)
{
    Aplicacao aplicacao(argc, argv);
    terminarComMensagemEmErroInterno();
    fb::nomesDeArquivoEmUtf8();
    carregarTraducoesDoQt();
    try {
        TJanelaMain janela;
        JanelaMain = &janela;
        janela.show();
        aplicacao.exec();
        JanelaMain = nullptr;
    } catch (...) {
        mostrarErro(nullptr, std::current_exception());
    }
    return 0;
}
