// medidor-das-conferencias BANCO [VEZES]: the CPU time (of the whole process,
// the embedded engine included) of the shape checks a run makes, on BANCO:
// the whole read before the first step, and the 28 reads before the stamps,
// each within its step's objects. Each is repeated VEZES times (default 5)
// and the median printed, in milliseconds:
//
//   inteira 23.1
//   passos 9.8
//
// "passos" is the sum of the 28 narrow reads; a run makes one whole read
// and those 28.

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "db/DatabaseModule.h"
#include "motor/execucao/Atualizador.h"
#include "motor/catalogo/Conferencia.h"
#include "motor/catalogo/EstadosEsperados.h"

namespace {

double cpuEmMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class F>
double mediana(int vezes, F&& f)
{
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        const double inicio = cpuEmMs();
        f();
        tempos.push_back(cpuEmMs() - inicio);
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: medidor-das-conferencias BANCO [VEZES]\n");
        return 2;
    }
    const int vezes = std::max(1, args.value(2, QStringLiteral("5")).toInt());
    try {
        DonoDoModulo dono;
        TmodDatabase modulo(dono, args[1], QStringLiteral("sysdba"));
        qsizetype objetos = lerFormaDoBanco(modulo).objetos.size();  // the first read warms the caches
        const double inteira = mediana(vezes, [&] { objetos = lerFormaDoBanco(modulo).objetos.size(); });
        const double passos = mediana(vezes, [&] {
            for (int versao = 1; versao <= Atualizador::versaoMaisAlta; ++versao)
                lerFormaDoBanco(modulo, alcanceDoPasso(versao));
        });
        std::printf("objetos %lld\ninteira %.1f\npassos %.1f\n", static_cast<long long>(objetos), inteira, passos);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
