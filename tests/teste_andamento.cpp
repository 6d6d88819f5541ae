// Where a run stands: the steps the engine reports, and the step durations
// read back from the record files of earlier runs and rehearsals.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "motor/execucao/Andamento.h"
#include "motor/execucao/Atualizador.h"
#include "motor/registro/RegistroDaExecucao.h"
#include "motor/registro/TemposDosPassos.h"

namespace {

// A record file as a run writes it: a header, then each line with its time.
void escreverRegistro(const QString& caminho, const QString& banco, const QList<std::pair<const char*, QString>>& linhas)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(QStringLiteral("Atualizador do banco de dados 2.0.0 (leva o banco à versão 28)\nBanco de dados: %1\n"
                           "Servidor: Firebird 3.0.11, cliente 3.0, motor embutido neste processo\nInício: 14/12/2026 10:00:00\n\n")
                .arg(banco)
                .toUtf8());
    for (const auto& [hora, texto] : linhas)
        f.write((QString::fromLatin1(hora) + u' ' + texto + u'\n').toUtf8());
}

QString cabecalho(int v)
{
    return QStringLiteral("Aplicando atualizações para a versão %1...").arg(v);
}

const QString final = QStringLiteral("--- Versão atualizada! ---");

// Each record alone: what it measures, step by step.
TEST(TemposDosPassos, OQueCadaRegistroMede)
{
    struct Caso {
        const char* nome;
        QList<std::pair<const char*, QString>> linhas;
        std::map<int, qint64> medidas;  // every version not here has none
    };
    const QString erroDoServidor = QStringLiteral("  Erro: violation of PRIMARY or UNIQUE KEY\r\nna tabela");
    const Caso casos[] = {
        {"passos até a linha final",
         {{"10:00:00.000", QStringLiteral("Conexão efetuada!")},
          {"10:00:00.100", cabecalho(1)},
          {"10:00:00.350", QStringLiteral("Criando tabela INFO...")},
          {"10:00:01.600", cabecalho(2)},
          {"10:00:04.100", final}},
         {{1, 1500}, {2, 2500}}},
        {"um passo que falhou não tem medida",
         {{"10:00:00.000", cabecalho(3)}, {"10:00:00.500", cabecalho(4)}, {"10:00:09.000", erroDoServidor}},
         {{3, 500}}},
        {"um passo retomado mede só uma parte",
         {{"10:00:00.000", cabecalho(5)},
          {"10:00:00.010", QStringLiteral("Retomando a versão 5: transações 1 e 2 já aplicadas.")},
          {"10:00:00.200", cabecalho(6)},
          {"10:00:00.900", final}},
         {{6, 700}}},
        {"meia-noite no meio de um passo",
         {{"23:59:59.000", cabecalho(7)}, {"00:00:01.000", cabecalho(8)}, {"00:00:01.250", final}},
         {{7, 2000}, {8, 250}}},
        {"interrompida a pedido ao fim de um passo",
         {{"10:00:00.000", cabecalho(9)},
          {"10:00:00.300", QStringLiteral("Atualização interrompida a pedido, com o banco de dados na versão 9.")}},
         {{9, 300}}},
        {"um registro que acaba no meio de um passo (processo morto)",
         {{"10:00:00.000", cabecalho(10)}, {"10:00:02.000", cabecalho(11)}, {"10:00:03.000", QStringLiteral("Criando...")}},
         {{10, 2000}}},
        {"nenhum passo", {{"10:00:00.000", QStringLiteral("Versão do banco de dados: 28")}, {"10:00:00.001", final}}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("banco-atualizacao-20261214-100000.log"));
        escreverRegistro(arquivo, pasta.filePath(QStringLiteral("banco.fdb")), caso.linhas);
        const TemposDosPassos tempos = TemposDosPassos::deRegistros({arquivo});
        for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v) {
            const auto esperado = caso.medidas.find(v);
            EXPECT_EQ(tempos.duracao(v), esperado == caso.medidas.end() ? std::nullopt : std::optional(esperado->second))
                << "versão " << v;
        }
    }
}

// The records of the database beside it, runs and rehearsals, the newest
// first by the time in their names; another database's records, and files
// of other names, are not read.
TEST(TemposDosPassos, OsRegistrosMaisNovosDoBanco)
{
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("banco.fdb"));
    const auto escrever = [&](const char* nome, const QList<std::pair<const char*, QString>>& linhas) {
        escreverRegistro(pasta.filePath(QString::fromLatin1(nome)), banco, linhas);
    };
    // Oldest: measures 1 and 2.
    escrever("banco-atualizacao-20261201-080000.log",
             {{"08:00:00.000", cabecalho(1)}, {"08:00:03.000", cabecalho(2)}, {"08:00:05.000", final}});
    // A rehearsal, newer: measures 1 only (2 failed).
    escrever("banco-ensaio-20261210-090000.log",
             {{"09:00:00.000", cabecalho(1)}, {"09:00:01.000", cabecalho(2)}, {"09:00:01.500", QStringLiteral("  Erro: x")}});
    // Same second, second file of that second: newer still, measures 3.
    escrever("banco-ensaio-20261210-090000-2.log", {{"09:00:00.000", cabecalho(3)}, {"09:00:00.700", final}});
    // Another database of the folder, and a file that is no record.
    escrever("outro-atualizacao-20261214-100000.log", {{"10:00:00.000", cabecalho(1)}, {"10:00:09.000", final}});
    escrever("banco-atualizacao-copia.log", {{"10:00:00.000", cabecalho(4)}, {"10:00:09.000", final}});

    const TemposDosPassos tempos = TemposDosPassos::doBanco(banco);
    EXPECT_EQ(tempos.duracao(1), 1000);
    EXPECT_EQ(tempos.duracao(2), 2000);
    EXPECT_EQ(tempos.duracao(3), 700);
    EXPECT_EQ(tempos.duracao(4), std::nullopt);

    // Time left: the rest of the step under way and the steps after it.
    struct Caso {
        int versao;
        qint64 noPasso;
        int ultima;
        std::optional<qint64> restante;
    };
    const Caso casos[] = {
        {1, 0, 3, 3700}, {1, 400, 3, 3300}, {1, 5000, 3, 2700},  // longer than measured: that step counts nothing
        {2, 0, 2, 2000}, {3, 0, 4, std::nullopt},                 // a step never measured: no estimate
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(tempos.restante(caso.versao, caso.noPasso, caso.ultima), caso.restante)
            << caso.versao << " " << caso.noPasso << " " << caso.ultima;
}

// The engine tells the front end where each run is; a real run's record
// then measures each step it applied.
struct Coleta : Interlocutor {
    QStringList linhas;
    QList<Progresso> progressos;
    void linha(const QString& texto) override { linhas << texto; }
    void progresso(const Progresso& p) override { progressos << p; }
};

QString descrever(const QList<Progresso>& progressos)
{
    QStringList partes;
    for (const Progresso& p : progressos)
        partes << QStringLiteral("%1:%2/%3%4").arg(p.versao).arg(p.passo).arg(p.passos).arg(p.concluido ? QStringLiteral("+") : QStringLiteral("-"));
    return partes.join(u' ');
}

TEST(Andamento, OsPassosDeUmaExecucaoEAsMedidasDoSeuRegistro)
{
    BancoDeTeste banco;
    // Version 4 seeds the demand variable 201; one already there stops that step.
    banco.executar(QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')"));
    QDir::setCurrent(banco.pasta());
    {
        Coleta coleta;
        Atualizador atualizador(coleta, caminhoExe());
        EXPECT_EQ(atualizador.executar(banco.caminho(), false), Atualizador::Fim::passoFalhou);
        EXPECT_EQ(descrever(coleta.progressos), QStringLiteral("1:1/28- 1:1/28+ 2:2/28- 2:2/28+ 3:3/28- 3:3/28+ 4:4/28-"));
    }
    EXPECT_EQ(TemposDosPassos::doBanco(banco.caminho()).duracao(4), std::nullopt);
    banco.executar(QStringLiteral("delete from VARIAVEIS where VAR_ID = 201"));

    Coleta coleta;
    Atualizador atualizador(coleta, caminhoExe());
    EXPECT_EQ(atualizador.executar(banco.caminho(), false), Atualizador::Fim::atualizado);
    ASSERT_EQ(coleta.progressos.size(), 2 * 25);
    EXPECT_EQ(descrever(coleta.progressos.mid(0, 3)), QStringLiteral("4:1/25- 4:1/25+ 5:2/25-"));
    EXPECT_EQ(descrever(coleta.progressos.mid(48)), QStringLiteral("28:25/25- 28:25/25+"));

    // Steps 1 to 3 from the first run, the others from the second.
    const TemposDosPassos tempos = TemposDosPassos::doBanco(banco.caminho());
    for (int v = 1; v <= Atualizador::versaoMaisAlta; ++v)
        EXPECT_TRUE(tempos.duracao(v).has_value()) << "versão " << v;

    // The text a front end shows, with the time left once measures exist
    // for every step still to come.
    Andamento andamento;
    andamento.iniciar(tempos);
    EXPECT_TRUE(andamento.texto().startsWith(QStringLiteral("Preparando a atualização · 0:"))) << andamento.texto().toStdString();
    EXPECT_FALSE(andamento.texto().contains(QStringLiteral("restantes")));
    andamento.progresso(coleta.progressos.at(6));  // version 7 begins, step 4 of 25
    EXPECT_EQ(andamento.concluidos(), 3);
    EXPECT_EQ(andamento.versaoGravada(), 6);
    EXPECT_TRUE(andamento.texto().startsWith(QStringLiteral("Versão 7 — passo 4 de 25 · "))) << andamento.texto().toStdString();
    EXPECT_TRUE(andamento.texto().contains(QStringLiteral(" restantes"))) << andamento.texto().toStdString();
    andamento.iniciar(TemposDosPassos());
    andamento.progresso(coleta.progressos.at(6));
    EXPECT_FALSE(andamento.texto().contains(QStringLiteral("restantes"))) << andamento.texto().toStdString();
    // Nothing measured: the last step under way and stamped give no figure either.
    for (const int i : {48, 49}) {
        andamento.progresso(coleta.progressos.at(i));
        EXPECT_FALSE(andamento.texto().contains(QStringLiteral("restantes"))) << andamento.texto().toStdString();
    }
}

TEST(Andamento, DuracaoLegivel)
{
    const std::pair<qint64, const char*> casos[] = {
        {0, "0:00"}, {999, "0:00"}, {42000, "0:42"}, {725000, "12:05"}, {3729000, "1:02:09"},
    };
    for (const auto& [ms, texto] : casos)
        EXPECT_EQ(Andamento::duracaoLegivel(ms), QString::fromLatin1(texto)) << ms;
}

}  // namespace
