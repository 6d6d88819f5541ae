// The check before a stamp reads the catalog only as far as the step's
// objects: within that scope each of them has the description the whole read
// gives it, present or absent, on the sample at several versions with objects
// of the installation's own whose descriptions draw on the steps' tables and
// the other way round; a scope of one object reads little beside it; and
// scopes of every size read their objects as the whole read does.

#include <QSet>
#include <gtest/gtest.h>

#include "apoio/Apoio.h"
#include "apoio/Versoes.h"
#include "db/DatabaseModule.h"
#include "motor/execucao/Atualizador.h"
#include "motor/catalogo/Conferencia.h"
#include "motor/catalogo/EstadosEsperados.h"

namespace {

// Keys, checks, indexes, a view, a trigger, rights, a generator and an
// exception of the installation, named and unnamed, on its own table and on
// the steps' tables, referencing the steps' keys.
const QStringList objetosDaInstalacao = {
    QStringLiteral("create table PROPRIA (ID integer not null primary key, LOCAL_ID integer, NOME varchar(20),"
                   " constraint UQ_PROPRIA unique (NOME), check (ID > 0))"),
    QStringLiteral("alter table PROPRIA add constraint FK_PROPRIA_LOCAIS foreign key (LOCAL_ID)"
                   " references LOCAIS (LOCAL_ID) on delete cascade"),
    QStringLiteral("alter table PROPRIA add foreign key (ID) references CLIENTES (CLIENTE_ID)"),
    QStringLiteral("alter table PROPRIA add constraint CK_PROPRIA check (NOME <> '')"),
    QStringLiteral("create descending index IDX_PROPRIA_NOME on PROPRIA (NOME)"),
    QStringLiteral("create index IDX_PROPRIA_LOCAIS on LOCAIS computed by (LOCAL_ID * 2)"),
    QStringLiteral("create view VISAO_PROPRIA as select LOCAL_ID from LOCAIS"),
    QStringLiteral("create trigger TRIG_PROPRIA for LOCAIS active after insert position 7 as begin end"),
    QStringLiteral("create generator GEN_PROPRIO"),
    QStringLiteral("create exception ERRO_PROPRIO 'própria'"),
    QStringLiteral("grant select on LOCAIS to user LEITOR_PROPRIO"),
    QStringLiteral("grant select, update (NOME) on PROPRIA to user LEITOR_PROPRIO with grant option"),
    QStringLiteral("grant select on VISAO_PROPRIA to user LEITOR_PROPRIO"),
};

QString textoDe(const QSet<QString>& nomes)
{
    QStringList l(nomes.cbegin(), nomes.cend());
    l.sort();
    return l.join(u'\n');
}

// Each of `nomes` that `parcial` describes otherwise than `inteira`:
// "NAME<tab>partial<tab>whole".
QSet<QString> diferentesDaInteira(const Forma& parcial, const Forma& inteira, const QSet<QString>& nomes)
{
    QSet<QString> diferentes;
    for (const QString& nome : nomes)
        if (parcial.objetos.value(nome) != inteira.objetos.value(nome))
            diferentes << nome + u'\t' + parcial.objetos.value(nome) + u'\t' + inteira.objetos.value(nome);
    return diferentes;
}

class AlcanceDoPasso : public testing::TestWithParam<int> {};

TEST_P(AlcanceDoPasso, CadaObjetoDoPassoTemADescricaoDaLeituraInteira)
{
    auto banco = bancoNaVersao(GetParam());
    banco->executar(objetosDaInstalacao);
    DonoDoModulo dono;
    TmodDatabase modulo(dono, banco->caminho(), QStringLiteral("sysdba"));
    const Forma inteira = lerFormaDoBanco(modulo);
    const EstadosEsperados& estados = EstadosEsperados::daFerramenta();

    for (int versao = 1; versao <= Atualizador::versaoMaisAlta; ++versao) {
        const Forma parcial = lerFormaDoBanco(modulo, alcanceDoPasso(versao));
        EXPECT_EQ(textoDe(diferentesDaInteira(parcial, inteira, estados.tocadosPor(versao))), QString())
            << "versão " << versao;
        // The scope narrows the read: at 28 most objects are no step's.
        EXPECT_LT(parcial.objetos.size(), inteira.objetos.size()) << "versão " << versao;
    }

    // A scope of any one object of the database, its dependencies read for it alone.
    QSet<QString> diferentes;
    for (auto it = inteira.objetos.cbegin(); it != inteira.objetos.cend(); ++it) {
        const Forma parcial = lerFormaDoBanco(modulo, AlcanceDaLeitura({it.key()}));
        diferentes += diferentesDaInteira(parcial, inteira, {it.key()});
        if (parcial.objetos.size() * 4 > inteira.objetos.size())
            diferentes << it.key() + QStringLiteral("\tleu %1 objetos").arg(parcial.objetos.size());
    }
    EXPECT_EQ(textoDe(diferentes), QString());

    // Scopes of the first n objects in name order, small and large, one
    // after another on the same connection.
    const QStringList todos = inteira.objetos.keys();
    for (const qsizetype n : {3, 17, 65, 257, 600, 1100}) {
        const QSet<QString> nomes(todos.cbegin(), todos.cbegin() + std::min(n, todos.size()));
        const Forma parcial = lerFormaDoBanco(modulo, AlcanceDaLeitura(nomes));
        EXPECT_EQ(textoDe(diferentesDaInteira(parcial, inteira, nomes)), QString()) << n << " objetos";
    }
}

INSTANTIATE_TEST_SUITE_P(Versoes, AlcanceDoPasso, testing::Values(0, 14, 28),
                         [](const testing::TestParamInfo<int>& i) { return "Versao" + std::to_string(i.param); });

}  // namespace
