#pragma once
// The password of the installation's database users is a setting, not a
// constant of the program: it lives in "atualizador.ini" beside the
// executable (section BANCO, key SENHA), which the installer ships and may
// change. It is read for each connection and never logged or shown.

#include <QString>

QString arquivoDeConfiguracao();
QString senhaDoBanco();
