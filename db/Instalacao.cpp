/*
 * Decides where the shipped files are by comparing the running executable's folder with the
 * configured programs folder, afresh on each call.
 */
#include "db/Instalacao.h"

#include <QCoreApplication>
#include <QDir>

namespace {

bool instalado()
{
    // Canonical paths make symlinks and ".." compare equal. The path is empty when the folder does
    // not exist, and without the isEmpty test two unresolved folders would match.
    const QString programas = QDir(QString::fromUtf8(PASTA_INSTALADA_DOS_PROGRAMAS)).canonicalPath();
    return !programas.isEmpty() && QDir(QCoreApplication::applicationDirPath()).canonicalPath() == programas;
}

}  // namespace

QString instalacao::caminhoExe()
{
    if (instalado())
        return QString::fromUtf8(PASTA_INSTALADA_DOS_DADOS) + u'/';
    return QCoreApplication::applicationDirPath() + u'/';
}

QString instalacao::arquivoDeConfiguracao()
{
    if (instalado())
        return QString::fromUtf8(ARQUIVO_INSTALADO_DE_CONFIGURACAO);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/atualizador.ini");
}
