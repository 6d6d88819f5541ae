// Firebird 3 refuses a few of the migration texts on a database that holds
// rows (a NOT NULL column added to a filled table, a write to a system table).
// Each entry here names the action of its step and lists what is sent in its
// place: the smallest standard form that reaches the same schema, the same
// values in existing rows and the same rights. The log lines stay the step's.
// docs/firebird3.md lists the same entries with their reasons.

#include "migrations/Passo.h"

namespace {

using enum Tipo;

struct Adaptacao {
    int versao;
    int numero;
    std::vector<Acao> enviar;
};

const std::vector<Adaptacao> adaptacoes = {};

}  // namespace

const std::vector<Acao>* adaptacaoFirebird3(int versao, int numero)
{
    for (const auto& a : adaptacoes)
        if (a.versao == versao && a.numero == numero)
            return &a.enviar;
    return nullptr;
}
