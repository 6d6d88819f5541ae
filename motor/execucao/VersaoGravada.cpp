/*
 * Checks the recorded version text before a run relies on it, and words the errors for a record
 * that cannot be used. The text must parse as an integer, then pass the upper and the lower limit,
 * each failure with its own advice to the operator.
 */
#include "motor/execucao/VersaoGravada.h"

#include "db/firebird/Erro.h"

int versaoGravada(const QString& valor, int maisAlta)
{
    bool numero = false;
    // Spaces around the number are accepted, so " 7 " gives 7. Empty text, "12a" or a value too
    // large for an int leave numero false.
    const int versao = valor.trimmed().toInt(&numero);
    if (!numero)
        throw Erro(QStringLiteral("A versão gravada no banco de dados (\"%1\", na linha 'VERSAO' da tabela INFO) não é "
                                  "um número; nada foi alterado. O banco foi alterado fora do atualizador: restaure a "
                                  "cópia de segurança mais recente, ou grave nessa linha a versão em que o banco está")
                       .arg(valor));
    // The limit itself passes: with maisAlta at 40, 40 is accepted and 41 stops the run.
    if (versao > maisAlta)
        throw Erro(QStringLiteral("O banco de dados está na versão %1, e este atualizador só conhece as versões até a "
                                  "%2; nada foi alterado. O banco foi atualizado por um atualizador mais novo: use "
                                  "esse atualizador (ou um mais novo ainda) para ele")
                       .arg(versao)
                       .arg(maisAlta));
    // "-1" parses as a number, so it needs this check of its own; 0 is a valid version.
    if (versao < 0)
        throw Erro(QStringLiteral("A versão gravada no banco de dados (%1, na linha 'VERSAO' da tabela INFO) não "
                                  "existe: as versões vão de 0 a %2; nada foi alterado. O banco foi alterado fora do "
                                  "atualizador: restaure a cópia de segurança mais recente, ou grave nessa linha a "
                                  "versão em que o banco está")
                       .arg(versao)
                       .arg(maisAlta));
    return versao;
}

QString semLinhaDaVersao()
{
    // Only the text is built here; raising the error is left to the caller.
    return QStringLiteral("A tabela INFO do banco de dados não tem a linha 'VERSAO', e o banco não está no estado em "
                          "que a versão 1 o deixa; nada foi alterado. O banco foi alterado fora do atualizador: "
                          "restaure a cópia de segurança mais recente, ou grave na tabela INFO, numa linha de PARAM "
                          "'VERSAO', a versão em que o banco está");
}
