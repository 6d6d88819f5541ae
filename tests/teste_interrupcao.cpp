// A run killed (SIGKILL) at a commit boundary, then run again: every step
// with several transactions at each of its inner boundaries, and several
// steps between their last commit and their stamp. The next run goes on
// where the database stands and ends with exactly what an uninterrupted run
// leaves: the same schema and every row.

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "motor/catalogo/IdentificadoresOrfaos.h"

namespace {

struct Corte {
    int versao;
    int transacao;         // committed when the run is killed
    const char* retomada;  // the line the next run writes after the heading, or none
};

// Where nothing shows that a transaction committed, it is run again: the
// deletes of orphan tag links, version 7's first. Rights are part of the
// shapes a run compares, so committed grants are seen like any other work.
const Corte cortes[] = {
    {1, 1, "Retomando a versão 1: transação 1 já aplicada."},
    {2, 1, "Retomando a versão 2: transação 1 já aplicada."},
    {2, 2, "Retomando a versão 2: transações 1 e 2 já aplicadas."},
    {3, 1, "Retomando a versão 3: transação 1 já aplicada."},
    {4, 1, "Retomando a versão 4: transação 1 já aplicada."},
    {6, 1, "Retomando a versão 6: transação 1 já aplicada."},
    {6, 2, "Retomando a versão 6: transações 1 e 2 já aplicadas."},
    {6, 3, "Retomando a versão 6: transações 1 a 3 já aplicadas."},
    {6, 4, "Retomando a versão 6: transações 1 a 4 já aplicadas."},
    {7, 1, nullptr},
    {7, 2, "Retomando a versão 7: transações 1 e 2 já aplicadas."},
    {7, 3, "Retomando a versão 7: transações 1 a 3 já aplicadas."},
    {7, 4, "Retomando a versão 7: transações 1 a 4 já aplicadas."},
    {7, 5, "Retomando a versão 7: transações 1 a 5 já aplicadas."},
    {7, 6, "Retomando a versão 7: transações 1 a 6 já aplicadas."},
    {8, 1, "Retomando a versão 8: transação 1 já aplicada."},
    {8, 2, "Retomando a versão 8: transações 1 e 2 já aplicadas."},
    {8, 3, "Retomando a versão 8: transações 1 a 3 já aplicadas."},
    {8, 4, "Retomando a versão 8: transações 1 a 4 já aplicadas."},
    {9, 1, "Retomando a versão 9: transação 1 já aplicada."},
    {9, 2, "Retomando a versão 9: transações 1 e 2 já aplicadas."},
    {10, 1, "Retomando a versão 10: transação 1 já aplicada."},
    {12, 1, "Retomando a versão 12: transação 1 já aplicada."},
    {12, 2, "Retomando a versão 12: transações 1 e 2 já aplicadas."},
    {13, 1, "Retomando a versão 13: transação 1 já aplicada."},
    {13, 2, "Retomando a versão 13: transações 1 e 2 já aplicadas."},
    {14, 1, "Retomando a versão 14: transação 1 já aplicada."},
    {14, 2, "Retomando a versão 14: transações 1 e 2 já aplicadas."},
    {14, 3, "Retomando a versão 14: transações 1 a 3 já aplicadas."},
    {16, 1, "Retomando a versão 16: transação 1 já aplicada."},
    {18, 1, "Retomando a versão 18: transação 1 já aplicada."},
    {19, 1, "Retomando a versão 19: transação 1 já aplicada."},
    {19, 2, "Retomando a versão 19: transações 1 e 2 já aplicadas."},
    {19, 3, "Retomando a versão 19: transações 1 a 3 já aplicadas."},
    {20, 1, "Retomando a versão 20: transação 1 já aplicada."},
    {20, 2, "Retomando a versão 20: transações 1 e 2 já aplicadas."},
    {21, 1, "Retomando a versão 21: transação 1 já aplicada."},
    {21, 2, "Retomando a versão 21: transações 1 e 2 já aplicadas."},
    {21, 3, "Retomando a versão 21: transações 1 a 3 já aplicadas."},
    {21, 4, "Retomando a versão 21: transações 1 a 4 já aplicadas."},
    {21, 5, "Retomando a versão 21: transações 1 a 5 já aplicadas."},
    {21, 6, "Retomando a versão 21: transações 1 a 6 já aplicadas."},
    {21, 7, "Retomando a versão 21: transações 1 a 7 já aplicadas."},
    {21, 8, "Retomando a versão 21: transações 1 a 8 já aplicadas."},
    {21, 9, "Retomando a versão 21: transações 1 a 9 já aplicadas."},
    {21, 10, "Retomando a versão 21: transações 1 a 10 já aplicadas."},
    {21, 11, "Retomando a versão 21: transações 1 a 11 já aplicadas."},
    {22, 1, "Retomando a versão 22: transação 1 já aplicada."},
    {22, 2, "Retomando a versão 22: transações 1 e 2 já aplicadas."},
    {22, 3, "Retomando a versão 22: transações 1 a 3 já aplicadas."},
    {23, 1, "Retomando a versão 23: transação 1 já aplicada."},
    {25, 1, "Retomando a versão 25: transação 1 já aplicada."},
    {26, 1, "Retomando a versão 26: transação 1 já aplicada."},
    {27, 1, "Retomando a versão 27: transação 1 já aplicada."},
    {27, 2, "Retomando a versão 27: transações 1 e 2 já aplicadas."},
    {28, 1, "Retomando a versão 28: transação 1 já aplicada."},
};

class Interrupcao : public testing::TestWithParam<Corte> {};

TEST_P(Interrupcao, AProximaExecucaoContinuaDaliESemPerderNada)
{
    const Corte& corte = GetParam();
    const Referencia& referencia = referenciaDaVersaoFinal();
    const auto banco = bancoNaVersao(corte.versao - 1);

    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("%1:%2").arg(corte.versao).arg(corte.transacao)));
    // The kill came after the commit and before the stamp.
    EXPECT_EQ(banco->versao().value_or(QStringLiteral("0")), QString::number(corte.versao - 1));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(0, 6), abertura(corte.versao - 1));
    EXPECT_EQ(r.linhas.value(6), cabecalho(corte.versao));
    if (corte.retomada)
        EXPECT_EQ(r.linhas.value(7), QString::fromUtf8(corte.retomada));
    else
        EXPECT_EQ(r.linhas.mid(6), linhasDosPassos(corte.versao, Atualizador::versaoMaisAlta)
                                       + QStringList{QStringLiteral("--- Versão atualizada! ---")});
    EXPECT_EQ(banco->versao(), QStringLiteral("28"));
    EXPECT_EQ(diferencas(descreverEsquema(*banco), referencia.esquema), QString());
    EXPECT_EQ(diferencas(descreverLinhas(*banco), referencia.linhas), QString());
}

INSTANTIATE_TEST_SUITE_P(Cortes, Interrupcao, testing::ValuesIn(cortes),
                         [](const testing::TestParamInfo<Corte>& info) {
                             return "V" + std::to_string(info.param.versao) + "_T" + std::to_string(info.param.transacao);
                         });

}  // namespace

namespace {

// A version-6 database whose run was killed while the commit of version 7's
// tables was under way: the tables were rolled back, but their pages stayed
// registered under the relation numbers they had drawn, and the next tables
// created would draw the same numbers and fail ("cannot create index
// GRUPO_ID_PK"). Kept as a file: no statement leads there, only a kill in the
// middle of a commit.
QString descompactarMortoAoConfirmar(const QString& destino)
{
    const QString xz = QStringLiteral(RAIZ_DO_PROJETO "/tests/dados/versao6-morta-ao-confirmar-a-versao7.fdb.xz");
    QProcess p;
    p.setStandardOutputFile(destino);
    p.start(QStringLiteral("xz"), {QStringLiteral("-dc"), xz});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("xz não descompactou " + xz.toStdString());
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return destino;
}

// The same rows and schema through a logical copy, which leaves the stray
// pages behind: what the database holds, without the damage.
void copiaLogica(const QString& de, const QString& para)
{
    const QString sh = QStringLiteral("gbak -b -user SYSDBA '%1' stdout | gbak -c -user SYSDBA stdin '%2'").arg(de, para);
    if (std::system(sh.toUtf8().constData()) != 0)
        throw std::runtime_error("gbak não copiou " + de.toStdString());
}

TEST(Interrupcao, MortaAoConfirmarTabelasDeixaNumerosQueAProximaExecucaoLibera)
{
    BancoDeTeste banco;
    // The kept file is of Firebird 3's on-disk structure, which a later
    // engine does not open; a conversion (gbak) would leave the damage behind.
    const QString motor = banco.valor(QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
    if (!motor.startsWith(QStringLiteral("3.")))
        GTEST_SKIP() << "motor " << motor.toStdString() << ": o arquivo guardado é da estrutura do Firebird 3";
    QFile::remove(banco.caminho());
    descompactarMortoAoConfirmar(banco.caminho());
    ASSERT_EQ(banco.versao(), QStringLiteral("6"));
    {
        LinhasPara nada([](const QString&) {});
        Atualizador atualizador(nada, caminhoExe());
        TmodDatabase modulo(atualizador.dono(), banco.caminho(), QStringLiteral("sysdba"));
        ASSERT_GT(identificadoresOrfaos(modulo), 0) << "o arquivo não tem mais o defeito que mostra";
    }
    BancoDeTeste limpo;
    QFile::remove(limpo.caminho());
    copiaLogica(banco.caminho(), limpo.caminho());

    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(6, 3), QStringList({QStringLiteral("Removendo restos de uma atualização interrompida..."),
                                                QString(), cabecalho(7)}));
    const ResultadoDaExecucao semDefeito = executarAtualizacao(limpo.caminho());
    ASSERT_EQ(semDefeito.fim, Atualizador::Fim::atualizado) << semDefeito.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(9), semDefeito.linhas.mid(7));
    EXPECT_EQ(diferencas(descreverEsquema(banco), descreverEsquema(limpo)), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), descreverLinhas(limpo)), QString());

    // Nothing is left to clear for a later run.
    const ResultadoDaExecucao depois = executarAtualizacao(banco.caminho());
    EXPECT_EQ(depois.linhas, linhasSemPassos(28));
}

}  // namespace

namespace {

// A conversion of version 8 killed part-way has drawn numbers from the
// segments' generator (numbers are drawn outside transactions); the resumed
// one numbers the segments from 1, as an uninterrupted run does.
TEST(Interrupcao, ConversaoDeSegmentosRetomadaNumeraDe1)
{
    const auto banco = bancoNaVersao(7);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("8:2")));
    banco->executar(QStringLiteral("select gen_id(GEN_SEGMENTOID, 5) from RDB$DATABASE"));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(r.linhas.value(7), QStringLiteral("Retomando a versão 8: transações 1 e 2 já aplicadas."));
    EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
}

}  // namespace

namespace {

// Lines of a whole run from version 0 after which the run is killed: by
// default those around version 7's text conversion, the largest write of a
// run; INTERROMPER_LINHAS="1-240" (or any "a-b") sweeps a range.
std::vector<int> linhasDeCorte()
{
    const QString faixa = qEnvironmentVariable("INTERROMPER_LINHAS");
    if (faixa.isEmpty())
        return {136, 137, 138, 139, 150, 151};
    const QStringList limites = faixa.split(u'-');
    std::vector<int> linhas;
    for (int n = limites.first().toInt(); n <= limites.last().toInt(); ++n)
        linhas.push_back(n);
    return linhas;
}

class CorteNaLinha : public testing::TestWithParam<int> {};

TEST_P(CorteNaLinha, AProximaExecucaoChegaA28SemPerderNada)
{
    const int linha = GetParam();
    SCOPED_TRACE(logEsperado().value(linha - 1).toStdString());
    const Referencia& referencia = referenciaDaVersaoFinal();
    const auto banco = bancoNaVersao(0);
    QProcess morto;
    morto.start(caminhoExe() + QStringLiteral("interromper"),
                {QStringLiteral("--linha"), QString::number(linha), banco->caminho()});
    ASSERT_TRUE(morto.waitForFinished(120000));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(banco->versao(), QStringLiteral("28"));
    EXPECT_EQ(diferencas(descreverEsquema(*banco), referencia.esquema), QString());
    EXPECT_EQ(diferencas(descreverLinhas(*banco), referencia.linhas), QString());
}

INSTANTIATE_TEST_SUITE_P(Linhas, CorteNaLinha, testing::ValuesIn(linhasDeCorte()),
                         [](const testing::TestParamInfo<int>& info) { return "L" + std::to_string(info.param); });

}  // namespace
