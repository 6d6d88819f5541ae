// Steps not written yet: each ends the run with a clear error.

#include "app/Atualizador.h"
#include "db/firebird/Erro.h"

namespace {
[[noreturn]] void pendente(int versao)
{
    throw Erro(QStringLiteral("O passo da versão %1 ainda não existe nesta versão do atualizador").arg(versao));
}
}  // namespace

#define PENDENTE(n) \
    bool Atualizador::AtualizarVersao##n() { pendente(n); }
PENDENTE(8) PENDENTE(9)
PENDENTE(10) PENDENTE(11) PENDENTE(12) PENDENTE(13) PENDENTE(14) PENDENTE(15) PENDENTE(16) PENDENTE(17)
PENDENTE(18) PENDENTE(19) PENDENTE(20) PENDENTE(21) PENDENTE(22) PENDENTE(23) PENDENTE(24) PENDENTE(25)
PENDENTE(26) PENDENTE(27) PENDENTE(28)
