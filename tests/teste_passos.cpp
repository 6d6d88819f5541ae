// The step definitions themselves: what they declare must agree with the
// documentation, with the record of shapes and with the protocol's rules.

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

#include "apoio/Apoio.h"
#include "migrations/Passos.h"
#include "motor/catalogo/EstadosEsperados.h"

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

namespace {

// A transaction that changes an object leads to a shape of its own among the
// objects its step touches, so that a resumed run never takes committed work
// for uncommitted or the reverse; one that changes none is run again.
TEST(Passos, CadaTransacaoDeixaUmaFormaPropriaOuNadaMuda)
{
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
        const int transacoes = transacoesDe(passoDaVersao(v));
        ASSERT_EQ(estados.transacoes(v), transacoes) << "versão " << v;
        const QSet<QString> tocados = estados.tocadosPor(v);
        for (int depois = 1; depois <= transacoes; ++depois) {
            const Forma forma = estados.depois(v, depois);
            if (diferencas(forma, estados.depois(v, depois - 1), tocados).empty())
                continue;
            for (int antes = 0; antes < depois; ++antes) {
                EXPECT_FALSE(diferencas(forma, estados.depois(v, antes), tocados).empty())
                    << "versão " << v << ": as transações " << antes << " e " << depois << " deixam a mesma forma";
            }
        }
    }
}

// A resumed step starts at the beginning of a transaction: every script must
// be given its transaction in the same transaction's rows.
TEST(Passos, ScriptsRecebemATransacaoNaPropriaTransacao)
{
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
        bool vinculado = false;
        for (const Acao& a : passoDaVersao(v).acoes) {
            if (a.tipo == Tipo::novaTransacao)
                vinculado = false;
            if (a.tipo == Tipo::vincularIs)
                vinculado = true;
            if (a.tipo == Tipo::script || a.tipo == Tipo::arquivoScript) {
                EXPECT_TRUE(vinculado) << "versão " << v << ", ação " << a.numero;
            }
        }
    }
}

}  // namespace
