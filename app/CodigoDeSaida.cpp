/*
 * Turns a run's end into an exit code; an error takes precedence over fim, and rethrowing it is
 * how its type is told.
 */
#include "app/CodigoDeSaida.h"

#include "motor/instalacao/Conexoes.h"

Saida codigoDeSaida(std::optional<Atualizador::Fim> fim, std::exception_ptr falha)
{
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const OutrasConexoes&) {
            return outrasConexoes;
        } catch (...) {
            return erro;
        }
    }
    // With neither an end nor an error, semConexao stands in and gives erro.
    switch (fim.value_or(Atualizador::Fim::semConexao)) {
    case Atualizador::Fim::atualizado: return atualizado;
    case Atualizador::Fim::passoFalhou: return passoFalhou;
    case Atualizador::Fim::semConexao: return erro;
    case Atualizador::Fim::interrompido: return interrompido;
    }
    return erro;
}
