// medidor-da-janela INICIO_NS CAMINHO: the window as the program starts it,
// measured. INICIO_NS is the wall-clock time (nanoseconds since the epoch)
// taken just before the process was launched. It prints:
//   - the time from INICIO_NS until the window is shown (its first expose,
//     once the paint that answers it is done);
//   - during an update run on CAMINHO started by the button, the longest
//     gap between two ticks of a 10 ms timer on the window's thread, that
//     is the longest the window left an event unanswered, with the number of
//     ticks and the run's duration.
// Run by bench/janela under Xvfb.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/JanelaMainForm.h"
#include "app/Traducoes.h"

namespace {

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int intervalo = 10;  // ms

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: medidor-da-janela INICIO_NS CAMINHO\n");
        return 2;
    }
    const qint64 inicio = QByteArray(argv[1]).toLongLong();
    QApplication aplicacao(argc, argv);
    carregarTraducoesDoQt();
    TJanelaMain janela;
    JanelaMain = &janela;
    janela.usarBanco(QString::fromLocal8Bit(argv[2]));

    // Shown: the first expose of the window, once the paint that answers it
    // is done (the timer fires after the expose event is handled).
    qint64 exibida = -1;
    struct Exposicao : QObject {
        std::function<void()> aoExpor;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (evento->type() == QEvent::Expose && static_cast<QWindow*>(objeto)->isExposed() && aoExpor)
                std::exchange(aoExpor, nullptr)();
            return false;
        }
    } exposicao;

    QElapsedTimer relogio;
    qint64 anterior = 0, maiorIntervalo = 0;
    std::vector<qint64> intervalos;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(intervalo);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 agora = relogio.nsecsElapsed();
        intervalos.push_back(agora - anterior);
        maiorIntervalo = std::max(maiorIntervalo, agora - anterior);
        anterior = agora;
    });

    exposicao.aoExpor = [&] {
        QTimer::singleShot(0, [&] {
            exibida = agoraNs() - inicio;
            // The run starts from the window's event loop, as after a click.
            QTimer::singleShot(0, [&] {
                relogio.start();
                anterior = 0;
                ticks.start();
                janela.btAtualizar->click();
            });
        });
    };
    janela.winId();
    janela.windowHandle()->installEventFilter(&exposicao);
    janela.show();

    QObject::connect(&janela, &TJanelaMain::atualizacaoTerminada, [&] {
        ticks.stop();
        const double duracao = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
        std::sort(intervalos.begin(), intervalos.end());
        const auto p99 = intervalos.empty() ? 0 : intervalos[intervalos.size() * 99 / 100];
        const QString ultima = janela.lbLog->count() ? janela.lbLog->linha(janela.lbLog->count() - 1) : QString();
        std::printf("exibida_ms %.1f\n", static_cast<double>(exibida) / 1e6);
        std::printf("maior_intervalo_ms %.1f\n", static_cast<double>(maiorIntervalo) / 1e6);
        std::printf("intervalo_p99_ms %.1f\n", static_cast<double>(p99) / 1e6);
        std::printf("disparos %zu\n", intervalos.size());
        std::printf("execucao_s %.2f\n", duracao);
        std::printf("linhas %d\n", janela.lbLog->count());
        std::printf("ultima_linha %s\n", ultima.toUtf8().constData());
        std::fflush(stdout);
        aplicacao.exit(ultima == QStringLiteral("--- Versão atualizada! ---") ? 0 : 1);
    });
    const int codigo = aplicacao.exec();
    JanelaMain = nullptr;
    return codigo;
}
