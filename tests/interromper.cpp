// interromper (--fronteira V:T | --fronteira V:carimbo | --linha N) CAMINHO
//
// The update run of the headless command on the file CAMINHO, killed by
// SIGKILL at a chosen point: right after transaction T of version V commits,
// right after version V is stamped, or right after the N-th log line is
// written. It stands for an operator who loses power or kills a window that
// looks frozen; the database is left as such a kill leaves it.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

#include "db/firebird/Cliente.h"
#include "motor/execucao/Atualizador.h"

namespace {

class Interrompe : public Interlocutor {
public:
    Interrompe(std::optional<Fronteira> fronteira, int linha) : fronteira_(fronteira), linha_(linha) {}
    void linha(const QString& texto) override
    {
        std::puts(texto.toUtf8().constData());
        std::fflush(stdout);
        if (++escritas_ == linha_)
            std::raise(SIGKILL);
    }
    bool continuar(const Fronteira& f) override
    {
        if (fronteira_ && f.versao == fronteira_->versao && f.carimbo == fronteira_->carimbo
            && (f.carimbo || f.transacao == fronteira_->transacao))
            std::raise(SIGKILL);
        return true;
    }

private:
    std::optional<Fronteira> fronteira_;
    int linha_;
    int escritas_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    fb::nomesDeArquivoEmUtf8();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || (args[1] != u"--fronteira" && args[1] != u"--linha")) {
        std::fputs("uso: interromper (--fronteira V:T | --fronteira V:carimbo | --linha N) CAMINHO\n", stderr);
        return 64;
    }
    std::optional<Fronteira> fronteira;
    int linha = 0;
    if (args[1] == u"--fronteira") {
        const QStringList partes = args[2].split(u':');
        Fronteira f;
        f.versao = partes.value(0).toInt();
        f.carimbo = partes.value(1) == u"carimbo";
        f.transacao = f.carimbo ? 0 : partes.value(1).toInt();
        fronteira = f;
    } else {
        linha = args[2].toInt();
    }
    const QString caminho = QFileInfo(args[3]).absoluteFilePath();
    QDir::setCurrent(QFileInfo(caminho).absolutePath());
    Interrompe interlocutor(fronteira, linha);
    Atualizador atualizador(interlocutor, QCoreApplication::applicationDirPath() + u'/');
    try {
        return atualizador.executar(caminho) == Atualizador::Fim::atualizado ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
