/*
 * Answers questions about a step from its rows alone and finds a step through a constant table
 * indexed by version; it runs no statement and changes no state.
 */
#include "migrations/Passos.h"

#include <algorithm>
#include <array>
#include <stdexcept>

int transacoesDe(const Passo& passo)
{
    // Each novaTransacao row separates two transactions: versao6 has three such rows, hence four.
    return 1 + static_cast<int>(std::ranges::count(passo.acoes, Tipo::novaTransacao, &Acao::tipo));
}

bool soAoRetomar(const Acao& acao)
{
    return acao.tipo == Tipo::contagemAoRetomar || acao.tipo == Tipo::scriptAoRetomar;
}

bool substituidaAoRetomar(const Passo& passo, size_t i)
{
    if (passo.acoes[i].tipo != Tipo::script)
        return false;
    // Only the unbroken run of resume-only rows below counts: for action 44 of versao7 the count
    // row is passed over and the next answers true. Any other row ends the search, so a later
    // script's replacement is not taken for this one's.
    for (size_t j = i + 1; j < passo.acoes.size() && soAoRetomar(passo.acoes[j]); ++j)
        if (passo.acoes[j].tipo == Tipo::scriptAoRetomar)
            return true;
    return false;
}

namespace {

// Version v is the (v-1)-th entry; a version without its step does not build.
constexpr std::array<const Passo*, versaoMaisAlta> passos = {
    &versao1,  &versao2,  &versao3,  &versao4,  &versao5,  &versao6,  &versao7,  &versao8,  &versao9,  &versao10,
    &versao11, &versao12, &versao13, &versao14, &versao15, &versao16, &versao17, &versao18, &versao19, &versao20,
    &versao21, &versao22, &versao23, &versao24, &versao25, &versao26, &versao27, &versao28,
};
// Too short a list leaves null entries at the array's end without an error of its own.
static_assert(std::ranges::none_of(passos, [](const Passo* p) { return p == nullptr; }),
              "every version up to versaoMaisAlta has its step in the table");

}  // namespace

const Passo& passoDaVersao(int versao)
{
    if (versao < 1 || versao > static_cast<int>(passos.size()))
        throw std::out_of_range("versão sem passo");
    return *passos[static_cast<size_t>(versao - 1)];
}
