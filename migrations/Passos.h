#pragma once
// The 28 steps, each defined in the file of its group of versions.

#include "migrations/Passo.h"

extern const Passo versao1, versao2, versao3, versao4, versao5, versao6, versao7, versao8, versao9, versao10,
    versao11, versao12, versao13, versao14, versao15, versao16, versao17, versao18, versao19, versao20, versao21,
    versao22, versao23, versao24, versao25, versao26, versao27, versao28;

// The step of `versao`, 1 to 28.
const Passo& passoDaVersao(int versao);
// How many transactions it commits one after the other.
inline int transacoesDaVersao(int versao)
{
    return transacoesDe(passoDaVersao(versao));
}
