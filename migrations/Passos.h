#pragma once
// The steps, each defined in the file of its group of versions: a run walks
// them in order, passoDaVersao(v) for each version v above the stored one.

#include "migrations/Passo.h"

// The version the last step leaves the database at.
inline constexpr int versaoMaisAlta = 28;

extern const Passo versao1, versao2, versao3, versao4, versao5, versao6, versao7, versao8, versao9, versao10,
    versao11, versao12, versao13, versao14, versao15, versao16, versao17, versao18, versao19, versao20, versao21,
    versao22, versao23, versao24, versao25, versao26, versao27, versao28;

// The step of `versao`, 1 to versaoMaisAlta.
const Passo& passoDaVersao(int versao);
// How many transactions it commits one after the other.
inline int transacoesDaVersao(int versao)
{
    return transacoesDe(passoDaVersao(versao));
}
