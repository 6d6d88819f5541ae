/*
 * Works out how many transactions of a step are committed by comparing the objects they leave with
 * the catalog. The step's traces are first grouped by object, and the catalog is asked once about
 * each. Every count from zero up to the full step is then tried against those answers. The first
 * exact match is returned; without one, the closest count serves only to word the error.
 */
#include "motor/Retomada.h"

#include <QStringList>
#include <optional>
#include <vector>

#include "db/firebird/Erro.h"
#include "migrations/Passo.h"
#include "motor/Catalogo.h"

namespace {

// One object the step's transactions touch, with what each of them leaves.
struct Objetivo {
    Vestigio vestigio;                       // as first named, for its description
    std::vector<std::pair<int, bool>> apos;  // (transaction, present after it), in order
    std::optional<bool> encontrado;

    bool esperado(int aplicadas) const
    {
        // Before its first transaction the object is taken as the opposite of what that one
        // leaves. With apos (2, present) and (4, absent), it is expected absent after 0 or 1,
        // present after 2 or 3, and absent after 4.
        bool presente = !apos.front().second;
        for (const auto& [transacao, valor] : apos)
            if (transacao <= aplicadas)
                presente = valor;
        return presente;
    }
    // An object with no answer in encontrado fits every count.
    bool difere(int aplicadas) const { return encontrado && *encontrado != esperado(aplicadas); }
};

// The presente flag is left out, so a creation and a later removal of one object land in the same
// Objetivo.
bool mesmoObjeto(const Vestigio& a, const Vestigio& b)
{
    return a.objeto == b.objeto && QLatin1StringView(a.nome) == QLatin1StringView(b.nome)
        && QLatin1StringView(a.detalhe) == QLatin1StringView(b.detalhe);
}

std::vector<Objetivo> objetivosDe(const Passo& passo)
{
    std::vector<Objetivo> objetivos;
    for (size_t t = 0; t < passo.rastros.size(); ++t)
        for (const Vestigio& v : passo.rastros[t].vestigios) {
            auto it = std::find_if(objetivos.begin(), objetivos.end(),
                                   [&](const Objetivo& o) { return mesmoObjeto(o.vestigio, v); });
            if (it == objetivos.end())
                it = objetivos.insert(objetivos.end(), Objetivo{v, {}, {}});
            // Numbered from 1, as 0 means nothing applied. Walking rastros in order keeps apos
            // ascending, which esperado relies on.
            it->apos.emplace_back(static_cast<int>(t) + 1, v.presente);
        }
    return objetivos;
}

QString presenca(bool presente)
{
    return presente ? QStringLiteral("presente") : QStringLiteral("ausente");
}

}  // namespace

QString transacoesAte(int ultima)
{
    if (ultima == 1)
        return QStringLiteral("transação 1");
    if (ultima == 2)
        return QStringLiteral("transações 1 e 2");
    return QStringLiteral("transações 1 a %1").arg(ultima);
}

int transacoesJaAplicadas(const Passo& passo, Catalogo& catalogo)
{
    std::vector<Objetivo> objetivos = objetivosDe(passo);
    for (Objetivo& o : objetivos)
        o.encontrado = catalogo.existe(o.vestigio);

    const int transacoes = static_cast<int>(passo.rastros.size());
    int maisProximo = 0;
    int menosDiferencas = -1;
    // If transaction 1 creates A, 2 leaves no trace and 3 creates B, finding only A fits both 1
    // and 2, and 1 is returned. A step without traces gives 0.
    for (int aplicadas = 0; aplicadas <= transacoes; ++aplicadas) {
        const int diferencas = static_cast<int>(
            std::count_if(objetivos.begin(), objetivos.end(), [&](const Objetivo& o) { return o.difere(aplicadas); }));
        if (diferencas == 0)
            return aplicadas;
        // On a tie the smaller count stays.
        if (menosDiferencas < 0 || diferencas < menosDiferencas) {
            menosDiferencas = diferencas;
            maisProximo = aplicadas;
        }
    }

    QStringList diferencas;
    for (const Objetivo& o : objetivos)
        if (o.difere(maisProximo))
            diferencas << QStringLiteral("%1 (no banco: %2; esperado: %3)")
                              .arg(Catalogo::descrever(o.vestigio), presenca(*o.encontrado),
                                   presenca(o.esperado(maisProximo)));
    const QString estado =
        maisProximo == 0 ? QStringLiteral("nada da versão %1 aplicado").arg(passo.versao)
        : maisProximo == 1 ? QStringLiteral("a transação 1 da versão %1 aplicada").arg(passo.versao)
                           : QStringLiteral("as %1 da versão %2 aplicadas").arg(transacoesAte(maisProximo)).arg(passo.versao);
    // The three texts go in through one arg call, so a percent sign followed by a digit inside
    // them is not taken for a placeholder.
    throw Erro(QStringLiteral("O banco de dados não está em nenhum estado que a versão %1 deixa, e nada foi alterado. "
                              "O mais próximo é %2, do qual ele difere em: %3. "
                              "Verifique se o banco foi alterado à mão")
                   .arg(QString::number(passo.versao), estado, diferencas.join(QStringLiteral("; "))));
}
