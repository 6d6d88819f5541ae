#pragma once
// The password of the installation's database users is a setting, not a
// constant of the program: it lives in the settings file atualizador.ini
// (section BANCO, key SENHA; db/Instalacao.h says where), which the
// installer ships and may change. It is read for each connection, exactly as written
// (db/Configuracao.h), and never logged or shown.

#include <QString>

QString senhaDoBanco();
// The same from the settings file `arquivo`. Throws Erro, naming the file
// and never the password, when the file is missing, unreadable or
// malformed, or sets no password.
QString senhaDoBanco(const QString& arquivo);
