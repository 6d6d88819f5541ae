/*
 * Fetches the database password by reading and parsing the settings file again at each call, so a
 * changed file takes effect at the next connection.
 */
#include "db/SenhaBanco.h"

#include "db/Configuracao.h"
#include "db/firebird/Erro.h"
#include "db/Instalacao.h"

QString senhaDoBanco()
{
    return senhaDoBanco(instalacao::arquivoDeConfiguracao());
}

QString senhaDoBanco(const QString& arquivo)
{
    const std::optional<QString> senha =
        Configuracao::ler(arquivo).valor(QStringLiteral("BANCO"), QStringLiteral("SENHA"));
    // A line "SENHA=" with nothing after it is refused like a missing key.
    if (!senha || senha->isEmpty())
        throw Erro(QStringLiteral("O arquivo de configuração %1 não define a senha do banco de dados "
                                  "(seção BANCO, chave SENHA)")
                       .arg(arquivo));
    return *senha;
}
