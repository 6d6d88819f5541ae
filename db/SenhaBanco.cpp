#include "db/SenhaBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include "db/firebird/Erro.h"

QString arquivoDeConfiguracao()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/atualizador.ini");
}

QString senhaDoBanco()
{
    const QString arquivo = arquivoDeConfiguracao();
    if (!QFileInfo(arquivo).isFile())
        throw Erro(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(arquivo));
    QSettings ini(arquivo, QSettings::IniFormat);
    const QVariant senha = ini.value(QStringLiteral("BANCO/SENHA"));
    if (ini.status() != QSettings::NoError)
        throw Erro(QStringLiteral("Arquivo de configuração ilegível ou mal formado: %1").arg(arquivo));
    if (!senha.isValid() || senha.toString().isEmpty())
        throw Erro(QStringLiteral("O arquivo de configuração %1 não define a senha do banco de dados "
                                  "(seção BANCO, chave SENHA)")
                       .arg(arquivo));
    return senha.toString();
}
