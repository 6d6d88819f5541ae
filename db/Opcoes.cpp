/*
 * Reads and writes the server address through a QSettings opened anew in each call, so a read sees
 * what GravarIP stored before it.
 */
#include "db/Opcoes.h"

#include <QDir>
#include <QSettings>

#include "db/firebird/Erro.h"

namespace {
const QString chaveIP = QStringLiteral("CONEXAO/IP");
}

QString Opcoes::LerIP() const
{
    QSettings ini(arquivo_, QSettings::IniFormat);
    const QString ip = ini.value(chaveIP, QStringLiteral("127.0.0.1")).toString();
    // Only a malformed file is refused here; a missing one leaves no error and yields the default.
    if (ini.status() == QSettings::FormatError)
        throw Erro(QStringLiteral("Arquivo de configuração mal formado: %1").arg(arquivo_));
    return ip;
}

void Opcoes::GravarIP(const QString& ip)
{
    QSettings ini(arquivo_, QSettings::IniFormat);
    ini.setValue(chaveIP, ip);
    // Forces the write now, so that the status tested next covers it; left to the destructor, a
    // failure would go unseen.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo de configuração %1").arg(arquivo_));
}

Opcoes& ObterOpcoes()
{
    static Opcoes opcoes(QDir::current().absoluteFilePath(QStringLiteral("DuzeveruzivaVidoza.ini")));
    return opcoes;
}
