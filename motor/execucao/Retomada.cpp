/*
 * Finds where to resume a step by comparing the database's shape with the one expected after 0, 1,
 * 2 and so on of its transactions. An exact match gives the count; without one, the closest shape
 * is used only to word the error.
 */
#include "motor/execucao/Retomada.h"

#include <QStringList>

#include "db/firebird/Erro.h"
#include "migrations/Passo.h"
#include "motor/catalogo/EstadosEsperados.h"

QString transacoesAte(int ultima)
{
    if (ultima == 1)
        return QStringLiteral("transação 1");
    if (ultima == 2)
        return QStringLiteral("transações 1 e 2");
    return QStringLiteral("transações 1 a %1").arg(ultima);
}

int transacoesJaAplicadas(const Passo& passo, const Forma& banco)
{
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    const QSet<QString> tocados = estados.tocadosPor(passo.versao);
    const int transacoes = transacoesDe(passo);

    int maisProximo = 0;
    std::vector<Diferenca> doMaisProximo;
    // Both ends count: a step of 3 transactions has 4 shapes to try, 0 to 3. Going upwards is what
    // makes the earliest match win.
    for (int aplicadas = 0; aplicadas <= transacoes; ++aplicadas) {
        std::vector<Diferenca> d = diferencas(banco, estados.depois(passo.versao, aplicadas), tocados);
        if (d.empty())
            return aplicadas;
        // Strictly fewer differences are needed to replace the candidate, so a tie keeps the
        // earlier state: counts of 5, 2 and 2 leave maisProximo at 1.
        if (aplicadas == 0 || d.size() < doMaisProximo.size()) {
            maisProximo = aplicadas;
            doMaisProximo = std::move(d);
        }
    }

    QStringList textos;
    for (const Diferenca& d : doMaisProximo)
        textos << d.texto();
    const QString estado =
        maisProximo == 0 ? QStringLiteral("nada da versão %1 aplicado").arg(passo.versao)
        : maisProximo == 1 ? QStringLiteral("a transação 1 da versão %1 aplicada").arg(passo.versao)
                           : QStringLiteral("as %1 da versão %2 aplicadas").arg(transacoesAte(maisProximo)).arg(passo.versao);
    // The three texts go in through one arg call, so a percent sign inside a difference is not
    // taken for a placeholder.
    throw Erro(QStringLiteral("O banco de dados não está em nenhum estado que a versão %1 deixa, e nada foi alterado. "
                              "O mais próximo é %2, do qual ele difere em: %3. "
                              "Verifique se o banco foi alterado à mão")
                   .arg(QString::number(passo.versao), estado, textos.join(QStringLiteral("; "))));
}
