#pragma once
// The steps as the tests see them from outside: the lines a successful run
// from version 0 to 28 logs, and copies of the sample brought to any version.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "apoio/Apoio.h"

// The log of a whole run from version 0 to the last one
// (tests/esperado/log-0-a-28.txt).
const QStringList& logEsperado();
QString cabecalho(int versao);
// The run's lines before its first step: the version read and the empty line.
QStringList abertura(int versao);
// The lines of the steps `desde` to `ate`, as a successful run logs them.
QStringList linhasDosPassos(int desde, int ate);
// The lines of step `versao` up to its `ocorrencia`-th line `ultima`, its
// heading included.
QStringList linhasDoPassoAte(int versao, const QString& ultima, int ocorrencia = 1);

// A database of its own at `versao`, in a folder with the update script files
// of the working directory. The copies of each version are made once for the
// whole program, by the steps themselves.
std::unique_ptr<BancoDeTeste> bancoNaVersao(int versao);

// The schema digest and every row of the database a clean run from version
// 0 leaves at the last version, made once for the whole program.
struct Referencia {
    QStringList esquema;
    QStringList linhas;
};
const Referencia& referenciaDaVersaoFinal();

std::string texto(const QStringList& linhas);

// The headless run on `banco`, killed (SIGKILL) right after the commit that
// `onde` names: "7:2" after transaction 2 of version 7. True when it was.
bool interromperNaFronteira(const BancoDeTeste& banco, const QString& onde);
