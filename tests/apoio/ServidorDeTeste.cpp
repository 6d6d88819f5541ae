/*
 * Builds the test server's addresses and file paths from two environment variables, read again at
 * each call through one helper that throws.
 */
#include "apoio/ServidorDeTeste.h"

#include <QDir>
#include <stdexcept>

namespace {

QString doAmbiente(const char* variavel)
{
    // An unset variable and an empty one both read as empty, so both throw.
    const QString valor = qEnvironmentVariable(variavel);
    if (valor.isEmpty())
        throw std::runtime_error(std::string(variavel)
                                 + " não definida: rode os testes com scripts/firebird-server, que sobe o servidor de "
                                   "teste (cd build && ../scripts/firebird-server ctest)");
    return valor;
}

}  // namespace

QString servidorDeTeste()
{
    return doAmbiente("ATUALIZADOR_TESTE_SERVIDOR");
}

QString noServidor(const QString& aliasOuCaminho)
{
    return servidorDeTeste() + u':' + aliasOuCaminho;
}

QString aliasesDoServidorDeTeste()
{
    // The path is only joined; whether the file exists is not checked.
    return QDir(doAmbiente("FIREBIRD")).filePath(QStringLiteral("databases.conf"));
}

QString bancoRateioDoServidorDeTeste()
{
    return QDir(doAmbiente("FIREBIRD")).filePath(QStringLiteral("rateio_teste.fdb"));
}
