// medidor-das-conferencias BANCO [VEZES]: the CPU time (of the whole process,
// the embedded engine included) of the shape checks a run makes, on BANCO:
// the whole read before the first step, and the 28 reads before the stamps,
// each within its step's objects. As in a run, each repetition attaches
// anew (outside the timing), so the queries are prepared on it once, by the
// first read that sends each text, and sent again by the later ones. Of
// VEZES repetitions (default 5) the medians are printed, in milliseconds:
//
//   inteira 23.1
//   passos 9.8
//
// "passos" is the sum of the 28 narrow reads that follow the whole read.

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

double mediana(std::vector<double> tempos)
{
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
        qsizetype objetos = 0;
        std::vector<double> inteiras, passos;
        for (int i = 0; i <= vezes; ++i) {  // the first round warms the engine's caches
            DonoDoModulo dono;
            TmodDatabase modulo(dono, args[1], QStringLiteral("sysdba"));
            double inicio = cpuEmMs();
            objetos = lerFormaDoBanco(modulo).objetos.size();
            const double inteira = cpuEmMs() - inicio;
            inicio = cpuEmMs();
            for (int versao = 1; versao <= Atualizador::versaoMaisAlta; ++versao)
                lerFormaDoBanco(modulo, alcanceDoPasso(versao));
            if (i > 0) {
                inteiras.push_back(inteira);
                passos.push_back(cpuEmMs() - inicio);
            }
        }
        std::printf("objetos %lld\ninteira %.1f\npassos %.1f\n", static_cast<long long>(objetos), mediana(inteiras),
                    mediana(passos));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
