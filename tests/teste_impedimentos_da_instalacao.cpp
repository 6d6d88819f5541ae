// What of the installation a pending step would break, met before the run's
// first change: an explicit PLAN naming an index a step drops, a foreign key
// on a key a step drops, a check or a computed column on a converted column.
// Each is named by the installation's own name (never a name the engine made
// up), with what the step does and what to do, and nothing is changed.

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"

namespace {

struct Impedimento {
    const char* nome;
    int versao;
    QStringList comandos;
    QStringList nomeado;  // each in the error
};

const Impedimento impedimentos[] = {
    {"PlanoComIndiceQueAVersao6Remove", 5,
     {QStringLiteral("create procedure P_CLIENTES_POR_NOME returns (NOME varchar(64)) as begin "
                     "for select NOME from CLIENTES where NOME > '' plan (CLIENTES index (IDX_CLIENTES_1)) into :NOME do "
                     "suspend; end")},
     {QStringLiteral("o procedimento P_CLIENTES_POR_NOME nomeia no seu PLAN o índice IDX_CLIENTES_1, que a versão 6 remove"),
      QStringLiteral("retire a cláusula PLAN")}},
    {"PlanoComIndiceQueAVersao7Remove", 6,
     {QStringLiteral("create procedure P_RATEIOS_DO_TIPO (T smallint) returns (ID integer) as begin "
                     "for select RATEIO_ID from RATEIOS where TIPO = :T plan (RATEIOS index (IDX_RATEIOS_1)) into :ID do "
                     "suspend; end")},
     {QStringLiteral("o procedimento P_RATEIOS_DO_TIPO nomeia no seu PLAN o índice IDX_RATEIOS_1, que a versão 7 remove")}},
    {"GatilhoComPlanoNaVersao7", 6,
     {QStringLiteral("create table CONTAGEM_RATEIOS (N integer)"),
      QStringLiteral("create trigger TRG_CONTA_RATEIOS for RATEIOS active after insert as declare n integer; begin "
                     "select count(*) from RATEIOS where TIPO = new.TIPO plan (RATEIOS index (IDX_RATEIOS_1)) into :n; "
                     "insert into CONTAGEM_RATEIOS values (:n); end")},
     {QStringLiteral("o gatilho TRG_CONTA_RATEIOS nomeia no seu PLAN o índice IDX_RATEIOS_1, que a versão 7 remove")}},
    {"ChaveEstrangeiraComNomeNaChaveQueAVersao21Remove", 20,
     {QStringLiteral("create table LEITURAS_TOTAIS (EQUIP_ID integer, LIDO_EM timestamp, "
                     "constraint FK_LEITURAS_TOTALIZADOR foreign key (EQUIP_ID) references TOTALIZADORES (EQUIP_ID))")},
     {QStringLiteral("a chave estrangeira FK_LEITURAS_TOTALIZADOR de LEITURAS_TOTAIS (EQUIP_ID) referencia a chave "
                     "primária de TOTALIZADORES, que a versão 21 remove"),
      QStringLiteral("alter table LEITURAS_TOTAIS drop constraint FK_LEITURAS_TOTALIZADOR")}},
    {"ChaveEstrangeiraSemNomeNaChaveQueAVersao21Remove", 20,
     {QStringLiteral("create table TOTAIS_ANTIGOS (EQUIP_ID integer references TOTALIZADORES_ANTERIORES, VALOR integer)")},
     {QStringLiteral("a chave estrangeira de TOTAIS_ANTIGOS (EQUIP_ID) referencia a chave primária de "
                     "TOTALIZADORES_ANTERIORES, que a versão 21 remove")}},
    {"CheckSemNomeEmColunaConvertida", 0,
     {QStringLiteral("alter table CANAIS add check (DESCRICAO <> '')")},
     {QStringLiteral("a restrição CHECK de CANAIS (check (DESCRICAO <> '')) usa CANAIS.DESCRICAO")}},
    {"UnicaSemNomeEmColunaConvertida", 0,
     {QStringLiteral("alter table LOCAIS add unique (DESCRICAO)")},
     {QStringLiteral("a restrição UNIQUE de LOCAIS (DESCRICAO) usa a coluna LOCAIS.DESCRICAO")}},
    {"ColunaCalculadaEmColunaConvertida", 0,
     {QStringLiteral("alter table LOCAIS add NOME_MAIUSCULO computed by (upper(DESCRICAO))")},
     {QStringLiteral("a coluna calculada LOCAIS.NOME_MAIUSCULO usa LOCAIS.DESCRICAO")}},
};

class ImpedimentoDaInstalacao : public testing::TestWithParam<Impedimento> {};

TEST_P(ImpedimentoDaInstalacao, RecusadoAntesDaPrimeiraMudancaComONomeDaInstalacao)
{
    const Impedimento& caso = GetParam();
    const auto banco = bancoNaVersao(caso.versao);
    for (const QString& c : caso.comandos)
        banco->executar(c);
    const QStringList antes = descreverEsquema(*banco);
    const QStringList linhasAntes = descreverLinhas(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    EXPECT_FALSE(r.fim.has_value()) << texto(r.linhas);
    for (const QString& nomeado : caso.nomeado)
        EXPECT_TRUE(r.erro.contains(nomeado)) << nomeado.toStdString() << "\n" << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nada foi alterado"), Qt::CaseInsensitive)) << r.erro.toStdString();
    EXPECT_FALSE(r.erro.contains(QRegularExpression(QStringLiteral("INTEG_\\d|CHECK_\\d|RDB\\$")))) << r.erro.toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(*banco), antes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(*banco), linhasAntes), QString());
}

INSTANTIATE_TEST_SUITE_P(Casos, ImpedimentoDaInstalacao, testing::ValuesIn(impedimentos),
                         [](const testing::TestParamInfo<Impedimento>& info) { return std::string(info.param.nome); });

}  // namespace
