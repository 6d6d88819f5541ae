#pragma once
// What a run compares with the record of the shapes a run leaves
// (motor/catalogo/EstadosEsperados), before its first change and before each version
// stamp, and what `atualizador-cli --verificar` reports.

#include <QString>
#include <QStringList>
#include <vector>

#include "motor/catalogo/AlcanceDaLeitura.h"
#include "motor/catalogo/Forma.h"

// Before the first change of a run from the stored version `versao`, whose
// next step has `aplicadas` of its transactions in the database: every
// object that a later pending step adds, changes or removes (and what holds
// it) is as version `versao` leaves it, and every update script file a
// pending step reads is there, readable, not empty and split into statements
// without error. `caminhoExe` is the folder of the files read beside the
// executable. Throws an Erro listing every problem (step, object or file, as
// found, as expected) and what to do; nothing is changed. Objects of the
// installation's own that no step touches are not looked at.
void conferirPassosPendentes(const Forma& banco, int versao, int aplicadas, const QString& caminhoExe);

// Right before version `versao` is stamped: what of the objects the step
// touches is not as the step leaves them (none: the stamp may be written).
// `banco` needs to hold only what the catalog shows within alcanceDoPasso.
std::vector<Diferenca> diferencasDoPasso(const Forma& banco, int versao);
// The objects the step of version `versao` touches: all that its stamp's
// check compares, and so all that it reads of the catalog.
AlcanceDaLeitura alcanceDoPasso(int versao);
// The "  Erro: " text for those differences.
QString textoDoCarimboRecusado(int versao, const std::vector<Diferenca>& d);

// The database against the whole shape its stored version leaves.
struct Verificacao {
    int versao = 0;
    std::vector<Diferenca> diferencas;  // missing, different, or an object of a step ahead of its time
    QStringList acrescimos;             // the installation's own objects, described
    // A step half-applied by an interrupted run: how many of the transactions
    // of version versao + 1 are in the database (then `diferencas` is empty:
    // the next run goes on from there), and how many it has.
    int aplicadasDoProximoPasso = 0;
    int transacoesDoProximoPasso = 0;
    QStringList avisos;  // states a run would not change (Atualizador::Situacao::avisos)
};
Verificacao verificar(const Forma& banco, int versao);
