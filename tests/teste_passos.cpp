// The step definitions themselves: what they declare must agree with the
// documentation and with the protocol's rules.

#include <QFile>
#include <QRegularExpression>
#include <map>
#include <gtest/gtest.h>
#include <set>

#include "apoio/Apoio.h"
#include "migrations/Passos.h"
#include "motor/catalogo/Catalogo.h"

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

// What the step's transactions 1..aplicadas leave of each object they touch,
// as Retomada reads it: one text per state, to compare states with each other.
QString estado(const Passo& passo, int aplicadas)
{
    QStringList objetos;
    std::vector<std::tuple<Objeto, QString, QString>> vistos;
    for (size_t t = 0; t < passo.rastros.size(); ++t)
        for (const Vestigio& v : passo.rastros[t].vestigios) {
            const auto chave = std::make_tuple(v.objeto, QString::fromLatin1(v.nome), QString::fromLatin1(v.detalhe));
            if (std::find(vistos.begin(), vistos.end(), chave) != vistos.end())
                continue;
            vistos.push_back(chave);
            // Before its first transaction an object is the opposite of what that one leaves.
            bool presente = !v.presente;
            for (size_t u = 0; u < passo.rastros.size() && static_cast<int>(u) < aplicadas; ++u)
                for (const Vestigio& w : passo.rastros[u].vestigios)
                    if (std::make_tuple(w.objeto, QString::fromLatin1(w.nome), QString::fromLatin1(w.detalhe)) == chave)
                        presente = w.presente;
            objetos << QStringLiteral("%1:%2").arg(Catalogo::descrever(v), presente ? u"1" : u"0");
        }
    return objetos.join(u'|');
}

// Every transaction either leaves a trace or says why it is safe to run
// again; a transaction with a trace leads to a state of its own, so that a
// resumed run never takes committed work for uncommitted or the reverse.
TEST(Passos, CadaTransacaoDeixaUmVestigioProprioOuPodeSerRepetida)
{
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
        const Passo& passo = passoDaVersao(v);
        ASSERT_EQ(static_cast<int>(passo.rastros.size()), transacoesDe(passo)) << "versão " << v;
        for (size_t t = 0; t < passo.rastros.size(); ++t) {
            const Rastro& r = passo.rastros[t];
            EXPECT_NE(r.vestigios.empty(), r.porQueRepetir == nullptr) << "versão " << v << ", transação " << t + 1;
            if (r.vestigios.empty())
                continue;
            const int depois = static_cast<int>(t) + 1;
            for (int antes = 0; antes < depois; ++antes) {
                EXPECT_NE(estado(passo, antes), estado(passo, depois))
                    << "versão " << v << ": as transações " << antes << " e " << depois << " deixam o mesmo estado";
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

namespace {

// Each row of docs/retomada.md names the objects of one transaction's traces,
// or says why the transaction is safe to repeat.
TEST(Passos, DocumentacaoDaRetomadaNomeiaOsVestigiosDeCadaTransacao)
{
    QFile f(QStringLiteral(RAIZ_DO_PROJETO "/docs/retomada.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<std::pair<int, int>, QString> linhas;
    const QRegularExpression linha(QStringLiteral("^\\| (\\d+) \\| (\\d+) \\| (.*)\\|$"));
    for (const QString& texto : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const auto m = linha.match(texto);
        if (m.hasMatch())
            linhas[{m.captured(1).toInt(), m.captured(2).toInt()}] = m.captured(3);
    }
    size_t transacoes = 0;
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
        const Passo& passo = passoDaVersao(v);
        for (size_t t = 0; t < passo.rastros.size(); ++t, ++transacoes) {
            const auto it = linhas.find({v, static_cast<int>(t) + 1});
            ASSERT_NE(it, linhas.end()) << "versão " << v << ", transação " << t + 1;
            const Rastro& r = passo.rastros[t];
            if (r.porQueRepetir) {
                EXPECT_TRUE(it->second.contains(QString::fromUtf8(r.porQueRepetir))) << "versão " << v;
            }
            for (const Vestigio& vestigio : r.vestigios) {
                EXPECT_TRUE(it->second.contains(QStringLiteral("`%1").arg(QString::fromLatin1(vestigio.nome))))
                    << "versão " << v << ", transação " << t + 1 << ": " << vestigio.nome;
            }
        }
    }
    EXPECT_EQ(linhas.size(), transacoes);
}

}  // namespace
