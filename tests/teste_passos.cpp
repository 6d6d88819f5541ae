// The step definitions themselves: what they declare must agree with the
// documentation and with the protocol's rules.

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

#include "apoio/Apoio.h"
#include "migrations/Passos.h"

namespace {

using Acoes = std::set<std::pair<int, int>>;

// The (version, action) pairs of the table in docs/firebird3.md; an action
// cell may hold "18, 19" or a range "23–28".
Acoes acoesDaDocumentacao()
{
    QFile f(QStringLiteral(RAIZ_DO_PROJETO "/docs/firebird3.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    Acoes acoes;
    const QRegularExpression linha(QStringLiteral("^\\| (\\d+) \\| ([0-9–, ]+) \\|"));
    for (const QString& texto : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = linha.match(texto);
        if (!m.hasMatch())
            continue;
        const int versao = m.captured(1).toInt();
        for (const QString& parte : m.captured(2).split(u',', Qt::SkipEmptyParts)) {
            const QStringList limites = parte.trimmed().split(u'–');
            for (int n = limites.first().toInt(); n <= limites.last().toInt(); ++n)
                acoes.insert({versao, n});
        }
    }
    return acoes;
}

TEST(Passos, SubstituicoesDoFirebird3SaoAsDaDocumentacao)
{
    Acoes noCodigo;
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v)
        for (const Acao& a : passoDaVersao(v).acoes)
            if (a.firebird3 || a.tipo == Tipo::substituida)
                noCodigo.insert({v, a.numero});
    const Acoes naDocumentacao = acoesDaDocumentacao();
    EXPECT_FALSE(naDocumentacao.empty());
    EXPECT_EQ(noCodigo, naDocumentacao);
}

// A row of the table that is not sent must have rows sent in its place.
TEST(Passos, TodaLinhaSubstituidaTemQuemAEnvieEmSeuLugar)
{
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
        const auto& acoes = passoDaVersao(v).acoes;
        for (size_t i = 0; i < acoes.size(); ++i) {
            if (acoes[i].tipo != Tipo::substituida)
                continue;
            ASSERT_LT(i + 1, acoes.size()) << "versão " << v;
            EXPECT_TRUE(acoes[i + 1].firebird3 && acoes[i + 1].numero == acoes[i].numero)
                << "versão " << v << ", ação " << acoes[i].numero;
        }
    }
}

}  // namespace
