#pragma once
// The exit codes of both front ends, the window's and the headless
// command's, and how a run's end maps to one: a supervisor reads the same
// code whichever of them ran.

#include <exception>
#include <optional>

#include "motor/execucao/Atualizador.h"

enum Saida {
    atualizado = 0,       // the run ended with "--- Versão atualizada! ---"; --status: nothing pending
    passoFalhou = 1,      // a step failed ("  Erro: " line)
    erro = 2,             // an error ended the run (the window's error box)
    outrasConexoes = 3,   // others use the database: nothing was changed
    interrompido = 4,     // SIGINT, SIGTERM or the window closed: the run stopped after a whole step
    passosPendentes = 5,  // --status: steps are pending
    difere = 6,           // --verificar: the database differs from what its version leaves
    usoIncorreto = 64,    // the command line is wrong
};

// A run that ended with `fim`, or with `falha` when an error ended it.
Saida codigoDeSaida(std::optional<Atualizador::Fim> fim, std::exception_ptr falha);
