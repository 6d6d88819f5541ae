/*
 * Swaps the process-wide terminate handler for one that sends a fixed text straight to the
 * descriptor, with no allocation or stream buffer.
 */
#include "motor/execucao/ErroInterno.h"

#include <exception>
#include <unistd.h>

namespace {

void escrever(const char* texto)
{
    size_t tamanho = 0;
    while (texto[tamanho] != '\0')
        ++tamanho;
    // A failed or partial write is ignored: the process ends either way.
    [[maybe_unused]] const auto escritos = ::write(STDERR_FILENO, texto, tamanho);
}

// A terminate handler must not return; _exit ends here without running static destructors or
// atexit handlers.
[[noreturn]] void aoTerminar()
{
    escrever("O programa foi interrompido por um erro interno do Firebird que não pôde ser tratado (ele falha "
             "assim, por exemplo, ao gravar num disco cheio). O que estava em andamento não foi confirmado e "
             "nada do que já foi confirmado se perdeu. Confira o espaço livre no disco do banco de dados e execute "
             "de novo: a próxima execução continua dali.\n");
    ::_exit(2);
}

}  // namespace

void terminarComMensagemEmErroInterno()
{
    std::set_terminate(aoTerminar);
}
