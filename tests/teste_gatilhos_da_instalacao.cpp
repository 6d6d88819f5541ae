// The installation's own triggers on the tables whose rows versions 6 and 7
// copy and convert: a "last changed" stamp, an audit row per update and a
// refusal of other users' updates do not answer the steps' copies, and each
// is active again, as it was, once the run is over, also after a kill in
// between.

#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"
#include "motor/instalacao/Dependentes.h"

namespace {

const QString carimbo = QStringLiteral("2020-01-02 03:04:05.0000");

const QStringList gatilhos{
    // Last changed, on the places (version 6) and the clients (version 6).
    QStringLiteral("alter table LOCAIS add ALTERADO_EM timestamp"),
    QStringLiteral("update LOCAIS set ALTERADO_EM = '%1'").arg(carimbo),
    QStringLiteral("create trigger TRG_LOCAIS_ALTERADO for LOCAIS active before update as "
                   "begin new.ALTERADO_EM = current_timestamp; end"),
    QStringLiteral("alter table CLIENTES add ALTERADO_EM timestamp"),
    QStringLiteral("update CLIENTES set ALTERADO_EM = '%1'").arg(carimbo),
    QStringLiteral("create trigger TRG_CLIENTES_ALTERADO for CLIENTES active before insert or update as "
                   "begin new.ALTERADO_EM = current_timestamp; end"),
    // Audit of the channels (version 7): one row per update.
    QStringLiteral("create table AUDITORIA_CANAIS (CANAL_ID integer, QUANDO timestamp)"),
    QStringLiteral("create trigger TRG_CANAIS_AUDITORIA for CANAIS active after update as "
                   "begin insert into AUDITORIA_CANAIS values (new.CANAL_ID, current_timestamp); end"),
    QStringLiteral("grant insert on AUDITORIA_CANAIS to trigger TRG_CANAIS_AUDITORIA"),
    // Only the configuration program changes the equipment (version 7).
    QStringLiteral("create exception E_SO_CONFIGAPP 'Somente o programa de configuração altera equipamentos'"),
    QStringLiteral("create trigger TRG_EQUIPAMENTOS_DONO for EQUIPAMENTOS active before update as "
                   "begin if (current_user <> 'CONFIGAPP') then exception E_SO_CONFIGAPP; end"),
    // Inactive before the run: it stays so.
    QStringLiteral("create trigger TRG_TAGS_DESLIGADO for TAGS inactive before update as begin end"),
};

void criar(const BancoDeTeste& banco)
{
    // One transaction each: a trigger needs its table committed.
    for (const QString& c : gatilhos)
        banco.executar(c);
}

QString inativos(const BancoDeTeste& banco)
{
    return banco.consultar(QStringLiteral(
                               "select trim(RDB$TRIGGER_NAME) || '=' || coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS"
                               " where RDB$TRIGGER_NAME starting with 'TRG_' order by 1"))
        .join(u' ');
}

const QString comoAntes = QStringLiteral(
    "TRG_CANAIS_AUDITORIA=0 TRG_CLIENTES_ALTERADO=0 TRG_EQUIPAMENTOS_DONO=0 TRG_LOCAIS_ALTERADO=0 TRG_TAGS_DESLIGADO=1");

// The rows the triggers would have touched are as they were, and each
// trigger acts again once the run is over.
void conferirDepoisDaExecucao(const BancoDeTeste& banco)
{
    EXPECT_EQ(inativos(banco), comoAntes);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOCAIS where ALTERADO_EM is distinct from '%1'").arg(carimbo)),
              QStringLiteral("0"));
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from CLIENTES where ALTERADO_EM is distinct from '%1'").arg(carimbo)),
              QStringLiteral("0"));
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from AUDITORIA_CANAIS")), QStringLiteral("0"));
    // The texts converted as a run without the triggers converts them.
    const auto final = bancoNaVersao(Atualizador::versaoMaisAlta);
    for (const char* consulta : {"select LOCAL_ID, DESCRICAO from LOCAIS order by 1", "select CLIENTE_ID, NOME from CLIENTES order by 1",
                                 "select CANAL_ID, DESCRICAO from CANAIS order by 1",
                                 "select EQUIP_ID, DESCRICAO from EQUIPAMENTOS order by 1"})
        EXPECT_EQ(diferencas(banco.consultar(QString::fromLatin1(consulta)), final->consultar(QString::fromLatin1(consulta))),
                  QString());

    banco.executar(QStringLiteral("update LOCAIS set DESCRICAO = DESCRICAO"));
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from LOCAIS where ALTERADO_EM = '%1'").arg(carimbo)), QStringLiteral("0"));
    banco.executar(QStringLiteral("update CANAIS set DESCRICAO = DESCRICAO"));
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from AUDITORIA_CANAIS")),
              banco.valor(QStringLiteral("select count(*) from CANAIS")));
    EXPECT_ANY_THROW(banco.executar(QStringLiteral("update EQUIPAMENTOS set DESCRICAO = DESCRICAO")));
}

TEST(GatilhosDaInstalacao, NaoRespondemAsConversoesDasVersoes6E7EVoltamAtivos)
{
    const auto banco = bancoNaVersao(5);
    criar(*banco);

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    for (const char* nome : {"TRG_LOCAIS_ALTERADO", "TRG_CLIENTES_ALTERADO", "TRG_CANAIS_AUDITORIA", "TRG_EQUIPAMENTOS_DONO"}) {
        const QString desativando = QStringLiteral("Desativando o gatilho %1 da instalação enquanto as linhas são convertidas...")
                                        .arg(QLatin1String(nome));
        const QString reativando = QStringLiteral("Reativando o gatilho %1 da instalação...").arg(QLatin1String(nome));
        EXPECT_TRUE(r.linhas.contains(desativando) && r.linhas.indexOf(reativando) > r.linhas.indexOf(desativando))
            << nome << "\n" << texto(r.linhas);
    }
    EXPECT_FALSE(r.linhas.join(u'\n').contains(QStringLiteral("TRG_TAGS_DESLIGADO"))) << texto(r.linhas);
    conferirDepoisDaExecucao(*banco);
}

// Killed after version 7 made them inactive and before it made them active
// again: the next run makes them active, and the rows are still untouched.
TEST(GatilhosDaInstalacao, MortaComElesInativosAProximaExecucaoOsReativa)
{
    const auto banco = bancoNaVersao(5);
    criar(*banco);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:4")));
    ASSERT_EQ(inativos(*banco), QStringLiteral("TRG_CANAIS_AUDITORIA=1 TRG_CLIENTES_ALTERADO=0 TRG_EQUIPAMENTOS_DONO=1 "
                                               "TRG_LOCAIS_ALTERADO=0 TRG_TAGS_DESLIGADO=1"));

    const ResultadoDaExecucao r = executarAtualizacao(banco->caminho());
    ASSERT_EQ(r.fim, Atualizador::Fim::atualizado) << texto(r.linhas) << "\n" << r.erro.toStdString();
    conferirDepoisDaExecucao(*banco);
}

}  // namespace
