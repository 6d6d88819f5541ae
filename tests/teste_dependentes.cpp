// An installation's own objects and rights on the columns that versions 6 and
// 7 convert and version 8 drops: the run keeps them out of the steps' way and
// makes them again as they were, also across a kill; what it could not make
// again stops the run before its first change. And values written into the
// columns version 7 recreated, between a kill and the resumed run, stay.

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"
#include "motor/instalacao/Dependentes.h"

namespace {

// What descreverEsquema leaves out and a definition carries: the text of
// each view and expression index, and each procedure parameter's type,
// nullability and default.
QStringList definicoes(const BancoDeTeste& banco)
{
    QStringList d = banco.consultar(QStringLiteral(
        "select 'visao|' || trim(RDB$RELATION_NAME) || '|' || cast(RDB$VIEW_SOURCE as varchar(8000))"
        " from RDB$RELATIONS where RDB$VIEW_SOURCE is not null and coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    d << banco.consultar(QStringLiteral(
        "select 'indice|' || trim(RDB$INDEX_NAME) || '|' || coalesce(RDB$INDEX_INACTIVE, 0) || '|'"
        " || coalesce(cast(RDB$EXPRESSION_SOURCE as varchar(8000)), '') from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    d << banco.consultar(QStringLiteral(
        "select 'parametro|' || trim(pp.RDB$PROCEDURE_NAME) || '|' || trim(pp.RDB$PARAMETER_NAME) || '|' || f.RDB$FIELD_TYPE"
        " || '|' || coalesce(f.RDB$CHARACTER_LENGTH, 0) || '|' || coalesce(f.RDB$CHARACTER_SET_ID, 0)"
        " || '|' || coalesce(pp.RDB$NULL_FLAG, 0) || '|' || coalesce(cast(pp.RDB$DEFAULT_SOURCE as varchar(200)), '')"
        " from RDB$PROCEDURE_PARAMETERS pp join RDB$FIELDS f on f.RDB$FIELD_NAME = pp.RDB$FIELD_SOURCE"
        " join RDB$PROCEDURES p on p.RDB$PROCEDURE_NAME = pp.RDB$PROCEDURE_NAME where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0"));
    d.sort();
    return d;
}

void criar(const BancoDeTeste& banco, const QStringList& comandos)
{
    // One transaction each: a trigger needs its table committed.
    for (const QString& c : comandos)
        banco.executar(c);
}

// What the installation had, made on a database brought to the last version
// by a run that met none of it: the schema a run must leave.
struct Esperado {
    QStringList esquema;
    QStringList definicoes;
};
Esperado esperadoCom(const QStringList& adicoes)
{
    const auto final = bancoNaVersao(Atualizador::versaoMaisAlta);
    criar(*final, adicoes);
    return {descreverEsquema(*final), definicoes(*final)};
}

struct Adicao {
    const char* nome;
    QStringList comandos;
    QStringList linhas;  // each in the run's log
};

const QStringList indices{
    QStringLiteral("create index IDX_NOME_CLIENTES on CLIENTES (NOME)"),
    QStringLiteral("create descending index IDX_LOCAIS_DESCRICAO on LOCAIS (DESCRICAO, LOCAL_ID)"),
    QStringLiteral("create index IDX_USUARIOS_MAIUSCULAS on USUARIOS computed by (upper(DESCRICAO))"),
    QStringLiteral("create unique index IDX_VARIAVEIS_DESCRICAO on VARIAVEIS (DESCRICAO, VAR_ID)"),
    QStringLiteral("alter index IDX_VARIAVEIS_DESCRICAO inactive"),
};
const QStringList visoes{
    QStringLiteral("create view V_LOCAIS (ID, NOME_DO_LOCAL) as select LOCAL_ID, DESCRICAO from LOCAIS"),
    QStringLiteral("create view V_LOCAIS_COM_A as select NOME_DO_LOCAL from V_LOCAIS where NOME_DO_LOCAL starting with 'A'"),
    QStringLiteral("create role R_LEITOR"),
    QStringLiteral("grant select on V_LOCAIS_COM_A to role R_LEITOR"),
    QStringLiteral("grant select on V_LOCAIS to user CONFIGAPP with grant option"),
};
const QStringList gatilhos{
    QStringLiteral("create table EQUIP_HISTORICO (EQUIP_ID integer, DESCRICAO varchar(64))"),
    QStringLiteral("create trigger TRG_EQUIP_HISTORICO for EQUIPAMENTOS active after update position 7 as "
                   "begin if (new.DESCRICAO is distinct from old.DESCRICAO) then "
                   "insert into EQUIP_HISTORICO values (new.EQUIP_ID, old.DESCRICAO); end"),
    QStringLiteral("grant insert on EQUIP_HISTORICO to trigger TRG_EQUIP_HISTORICO"),
};
const QStringList direitos{
    QStringLiteral("create role R_OPERADOR"),
    QStringLiteral("grant select on CLIENTES to role R_OPERADOR"),
    QStringLiteral("grant update (NOME, EMAIL) on CLIENTES to role R_OPERADOR"),
    QStringLiteral("grant update (DESCRICAO) on CANAIS to user COMMSVC with grant option"),
};
const QStringList procedimentos{
    QStringLiteral("create procedure P_INTERFACE (ID integer not null, PREFIXO varchar(10) default 'x') "
                   "returns (DESCRICAO varchar(64), TAMANHO numeric(9, 2)) as "
                   "declare variable lido varchar(64); "
                   "begin for select DESCRICAO from INTERFACES where INTERFACE_ID = :ID into :lido do "
                   "begin DESCRICAO = :PREFIXO || lido; TAMANHO = char_length(lido); suspend; end end"),
    QStringLiteral("create role R_RELATORIO"),
    QStringLiteral("grant execute on procedure P_INTERFACE to role R_RELATORIO"),
    QStringLiteral("grant select on INTERFACES to procedure P_INTERFACE"),
};

const Adicao adicoes[] = {
    {"Indices", indices,
     {QStringLiteral("Retirando provisoriamente o índice IDX_NOME_CLIENTES da instalação..."),
      QStringLiteral("Recriando o índice IDX_NOME_CLIENTES da instalação..."),
      QStringLiteral("Recriando o índice IDX_LOCAIS_DESCRICAO da instalação..."),
      QStringLiteral("Recriando o índice IDX_USUARIOS_MAIUSCULAS da instalação..."),
      QStringLiteral("Recriando o índice IDX_VARIAVEIS_DESCRICAO da instalação...")}},
    {"VisaoSobreVisaoComDireitos", visoes,
     {QStringLiteral("Retirando provisoriamente a visão V_LOCAIS_COM_A da instalação..."),
      QStringLiteral("Recriando a visão V_LOCAIS da instalação..."),
      QStringLiteral("Recriando a visão V_LOCAIS_COM_A da instalação..."),
      QStringLiteral("Concedendo de novo o direito SELECT de role R_LEITOR em V_LOCAIS_COM_A...")}},
    {"GatilhoComDireitoProprio", gatilhos,
     {QStringLiteral("Retirando provisoriamente o gatilho TRG_EQUIP_HISTORICO da instalação..."),
      QStringLiteral("Recriando o gatilho TRG_EQUIP_HISTORICO da instalação...")}},
    {"DireitosDeColuna", direitos,
     {QStringLiteral("Guardando o direito UPDATE (NOME) de role R_OPERADOR em CLIENTES da instalação..."),
      QStringLiteral("Concedendo de novo o direito UPDATE (NOME) de role R_OPERADOR em CLIENTES..."),
      QStringLiteral("Concedendo de novo o direito UPDATE (DESCRICAO) de user COMMSVC em CANAIS...")}},
    {"Procedimento", procedimentos,
     {QStringLiteral("Retirando provisoriamente o procedimento P_INTERFACE da instalação..."),
      QStringLiteral("Recriando o procedimento P_INTERFACE da instalação...")}},
};

class ObjetosDaInstalacao : public testing::TestWithParam<Adicao> {};

TEST_P(ObjetosDaInstalacao, ChegamA28ComAMesmaDefinicaoEOsMesmosDireitos)
{
    const Adicao& adicao = GetParam();
    BancoDeTeste banco;
    criar(banco, adicao.comandos);

    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    for (const QString& linha : adicao.linhas)
        EXPECT_TRUE(r.linhas.contains(linha)) << linha.toStdString() << "\n" << texto(r.linhas);
    // The steps' own lines are those of a run on the sample alone.
    QStringList dosPassos = r.linhas;
    dosPassos.removeIf([](const QString& l) { return l.contains(QStringLiteral(" da instalação...")) || l.startsWith(QStringLiteral("Concedendo de novo")); });
    EXPECT_EQ(dosPassos, logEsperado());

    const Esperado esperado = esperadoCom(adicao.comandos);
    EXPECT_EQ(diferencas(descreverEsquema(banco), esperado.esquema), QString());
    EXPECT_EQ(diferencas(definicoes(banco), esperado.definicoes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), referenciaDaVersaoFinal().linhas), QString());
}

INSTANTIATE_TEST_SUITE_P(Adicoes, ObjetosDaInstalacao, testing::ValuesIn(adicoes),
                         [](const testing::TestParamInfo<Adicao>& info) { return std::string(info.param.nome); });

// A run killed after version 7 took its objects out of the way and before it
// made them again: the next run makes them again, as they were.
TEST(ObjetosDaInstalacao, MortaEntreARemocaoEARecriacaoAProximaExecucaoRecria)
{
    const QStringList todas = gatilhos + procedimentos
                              + QStringList{QStringLiteral("create view V_TAGS as select TAG_ID, NOME from TAGS"),
                                            QStringLiteral("create role R_TAGS"),
                                            QStringLiteral("grant select on V_TAGS to role R_TAGS"),
                                            QStringLiteral("create index IDX_VARIAVEIS_DESCRICAO on VARIAVEIS (DESCRICAO)"),
                                            QStringLiteral("grant update (DESCRICAO) on CANAIS to user COMMSVC")};
    const auto banco = bancoNaVersao(6);
    criar(*banco, todas);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:4")));
    ASSERT_EQ(banco->valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'V_TAGS'")),
              QStringLiteral("0"));
    ASSERT_NE(banco->valor(QStringLiteral("select count(*) from ") + tabelaDeDependentes), QStringLiteral("0"));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    // Made again by the resumed step once the texts are back, so that no
    // trigger of the installation answers their copy.
    const qsizetype retomada = r.linhas.indexOf(QStringLiteral("Retomando a versão 7: transações 1 a 4 já aplicadas."));
    const qsizetype cabecalho8 = r.linhas.indexOf(cabecalho(8));
    for (const QString& linha : {QStringLiteral("Recriando a visão V_TAGS da instalação..."),
                                 QStringLiteral("Recriando o índice IDX_VARIAVEIS_DESCRICAO da instalação..."),
                                 QStringLiteral("Recriando o gatilho TRG_EQUIP_HISTORICO da instalação..."),
                                 QStringLiteral("Recriando o procedimento P_INTERFACE da instalação..."),
                                 QStringLiteral("Concedendo de novo o direito SELECT de role R_TAGS em V_TAGS..."),
                                 QStringLiteral("Concedendo de novo o direito UPDATE (DESCRICAO) de user COMMSVC em CANAIS...")}) {
        const qsizetype i = r.linhas.indexOf(linha);
        EXPECT_TRUE(retomada >= 0 && i > retomada && i < cabecalho8) << linha.toStdString() << "\n" << texto(r.linhas);
    }
    const Esperado esperado = esperadoCom(todas);
    EXPECT_EQ(diferencas(descreverEsquema(*banco), esperado.esquema), QString());
    EXPECT_EQ(diferencas(definicoes(*banco), esperado.definicoes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
}

// What could not be made again stops the run before its first change, named
// with what to do; the database is left as it was.
struct Impedimento {
    const char* nome;
    QStringList comandos;
    const char* nomeado;  // in the error
};

const Impedimento impedimentos[] = {
    {"IndiceEmColunaRemovida", {QStringLiteral("create index IDX_PERIODOS_INICIO on PERIODOS (STARTTIME)")},
     "o índice IDX_PERIODOS_INICIO usa uma das colunas PERIODOS.STARTTIME"},
    {"VisaoEmColunaRemovida", {QStringLiteral("create view V_PERIODOS as select PERIODO_ID, ENDTIME from PERIODOS")},
     "a visão V_PERIODOS usa uma das colunas"},
    {"RestricaoUnicaEmColunaConvertida", {QStringLiteral("alter table CLIENTES add constraint UQ_CLIENTES_NOME unique (NOME)")},
     "a restrição UQ_CLIENTES_NOME (UNIQUE) usa a coluna CLIENTES.NOME"},
    {"CheckEmColunaConvertida", {QStringLiteral("alter table CANAIS add constraint CK_CANAIS_DESCRICAO check (DESCRICAO <> '')")},
     "a restrição CHECK CK_CANAIS_DESCRICAO de CANAIS (check (DESCRICAO <> '')) usa CANAIS.DESCRICAO"},
};

class ObjetoQueNaoSeRecria : public testing::TestWithParam<Impedimento> {};

TEST_P(ObjetoQueNaoSeRecria, ParaAExecucaoAntesDeQualquerMudanca)
{
    const Impedimento& caso = GetParam();
    BancoDeTeste banco;
    criar(banco, caso.comandos);
    const QStringList antes = descreverEsquema(banco);
    const QStringList linhasAntes = descreverLinhas(banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco.caminho());
    EXPECT_FALSE(r.fim.has_value()) << texto(r.linhas);
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(caso.nomeado))) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Nada foi alterado"))) << r.erro.toStdString();
    EXPECT_EQ(diferencas(descreverEsquema(banco), antes), QString());
    EXPECT_EQ(diferencas(descreverLinhas(banco), linhasAntes), QString());
}

INSTANTIATE_TEST_SUITE_P(Casos, ObjetoQueNaoSeRecria, testing::ValuesIn(impedimentos),
                         [](const testing::TestParamInfo<Impedimento>& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// A run killed between version 7's transaction that recreates the nine
// columns and the one that copies their texts back; meanwhile the
// installation's services update one description and insert a row. The
// resumed run copies back only where nothing newer was written.
TEST(EscritasDepoisDaRecriacao, ARetomadaMantemOQueFoiGravadoDepoisESabeQuantas)
{
    const auto banco = bancoNaVersao(6);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:4")));
    const QString equipamento = banco->valor(QStringLiteral("select min(EQUIP_ID) from EQUIPAMENTOS"));
    const QString driver = banco->valor(QStringLiteral("select min(DRIVER_ID) from DRIVERS"));
    const QStringList escritas{
        QStringLiteral("update EQUIPAMENTOS set DESCRICAO = 'Medidor trocado' where EQUIP_ID = %1").arg(equipamento),
        QStringLiteral("insert into EQUIPAMENTOS (EQUIP_ID, DRIVER_ID, DESCRICAO) values (9001, %1, 'Medidor novo')").arg(driver),
    };
    criar(*banco, escritas);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_TRUE(r.linhas.contains(QStringLiteral("Linhas que mantêm o valor gravado depois da recriação das colunas: 2.")))
        << texto(r.linhas);
    EXPECT_EQ(banco->valor(QStringLiteral("select DESCRICAO from EQUIPAMENTOS where EQUIP_ID = %1").arg(equipamento)),
              QStringLiteral("Medidor trocado"));
    EXPECT_EQ(banco->valor(QStringLiteral("select DESCRICAO from EQUIPAMENTOS where EQUIP_ID = 9001")),
              QStringLiteral("Medidor novo"));

    // Every other value as a run that met no such write leaves it.
    const auto final = bancoNaVersao(Atualizador::versaoMaisAlta);
    criar(*final, escritas);
    EXPECT_EQ(diferencas(descreverLinhas(*banco), descreverLinhas(*final)), QString());
}

// Resumed with nothing written meanwhile, every text comes back.
TEST(EscritasDepoisDaRecriacao, SemEscritasARetomadaDevolveTodosOsTextos)
{
    const auto banco = bancoNaVersao(6);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:4")));
    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    EXPECT_EQ(r.linhas.mid(7, 3), QStringList({QStringLiteral("Retomando a versão 7: transações 1 a 4 já aplicadas."),
                                                QStringLiteral("Atualizando novos campos de strings..."),
                                                QStringLiteral("Linhas que mantêm o valor gravado depois da recriação das colunas: 0.")}));
    EXPECT_EQ(diferencas(descreverLinhas(*banco), referenciaDaVersaoFinal().linhas), QString());
}

}  // namespace
