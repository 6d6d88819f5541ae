// Firebird 3 refuses a few of the migration texts on a database that holds
// rows (a NOT NULL column added to a filled table, a write to a system table).
// Each entry here names the action of its step and lists what is sent in its
// place: the smallest standard form that reaches the same schema, the same
// values in existing rows and the same rights. The log lines stay the step's;
// `original` stands for the step's own text, which stays in its table.
// docs/firebird3.md lists the same entries with their reasons.

#include "migrations/Passo.h"

namespace {

using enum Tipo;

struct Adaptacao {
    int versao;
    int numero;
    std::vector<Acao> enviar;
};

constexpr Acao daTabela{foraDaTabela, semLinha, original};

Acao enviar(const char* texto)
{
    return {foraDaTabela, semLinha, sql, texto};
}

// A trigger that numbers rows from a generator needs the right to use it, or
// every insert by an application user is refused ("no permission for USAGE
// access to GENERATOR"): the rights the step grants on the table would not
// let anyone but the administrator insert.
Adaptacao comUsoDoGerador(int versao, int numero, const char* concessao)
{
    return {versao, numero, {daTabela, enviar(concessao)}};
}

const std::vector<Adaptacao> adaptacoes = {
    // --- versions 1 to 7 ---

    comUsoDoGerador(2, 7, "GRANT USAGE ON GENERATOR GEN_TAGID TO TRIGGER TRIG_TAGS_1"),
    comUsoDoGerador(6, 18, "GRANT USAGE ON GENERATOR GEN_CONSTANTEID TO TRIGGER TRIG_CONSTANTES_1"),
    comUsoDoGerador(6, 19, "GRANT USAGE ON GENERATOR GEN_INDICEID TO TRIGGER TRIG_INDICES_1"),
    comUsoDoGerador(7, 23, "GRANT USAGE ON GENERATOR GEN_LOCALID TO TRIGGER TRIG_LOCAIS_1"),
    comUsoDoGerador(7, 24, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOID TO TRIGGER TRIG_RATEIOGRUPOS_1"),
    comUsoDoGerador(7, 25, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOITEMID TO TRIGGER TRIG_RATEIOGRUPOITENS_1"),
    comUsoDoGerador(7, 26, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOEXECID TO TRIGGER TRIG_RATEIOGRUPOEXECS_1"),
    comUsoDoGerador(7, 27, "GRANT USAGE ON GENERATOR GEN_RATEIOGRUPOEXECITEMID TO TRIGGER TRIG_RATEIOGRUPOEXECITENS_1"),
    comUsoDoGerador(7, 28, "GRANT USAGE ON GENERATOR GEN_TARIFAID TO TRIGGER TRIG_TARIFAS_1"),

    // RATEIOS already holds rows when the column arrives and no group exists
    // for them to point at, so NOT NULL would only be refused at the commit.
    {7, 45, {enviar("alter table RATEIOS add GRUPO_ID integer references RATEIO_GRUPOS (GRUPO_ID) on update cascade on delete cascade")}},

    // --- versions 8 to 28 ---

    comUsoDoGerador(8, 5, "GRANT USAGE ON GENERATOR GEN_SEGMENTOID TO TRIGGER TRIG_PERIODOS_SEGMENTOS_1"),

    // The NOT NULL that version 7 could not give GRUPO_ID: with every
    // apportionment just deleted, the check at the commit finds no null.
    {8, 1, {
        daTabela,
        enviar("alter table RATEIOS alter GRUPO_ID set not null"),
    }},

    // A NOT NULL column added to a table with rows needs a value for them.
    // The default is dropped on a later transaction: dropped on the one that
    // adds the column, the commit still finds the rows null and refuses.
    {12, 1, {
        enviar("ALTER TABLE ONLINE_EQUIPS ADD VALIDADE Timestamp DEFAULT CURRENT_TIMESTAMP NOT NULL;"),
        {foraDaTabela, semLinha, novaTransacao},
        enviar("ALTER TABLE ONLINE_EQUIPS ALTER VALIDADE DROP DEFAULT"),
    }},

    // The default gives every user present the 1 that the update would.
    {13, 3, {
        enviar("ALTER TABLE USUARIOS ADD ATIVO smallint DEFAULT 1 NOT NULL;"),
    }},
    {13, 4, {
        enviar("ALTER TABLE USUARIOS ALTER ATIVO DROP DEFAULT"),
        daTabela,
    }},

    // The defaults are the values the last action writes into the tags present.
    {14, 1, {
        enviar("ALTER TABLE TAGS ADD TIPO Integer DEFAULT 1 NOT NULL;"),
    }},
    {14, 2, {
        enviar("ALTER TABLE TAGS ADD PARENT_ID Integer DEFAULT -1 NOT NULL;"),
    }},
    {14, 8, {
        enviar("ALTER TABLE TAGS ALTER TIPO DROP DEFAULT"),
        enviar("ALTER TABLE TAGS ALTER PARENT_ID DROP DEFAULT"),
        daTabela,
    }},

    // System tables are read-only; the same flag is cleared through DDL.
    {16, 11, {
        enviar("ALTER TABLE RATEIO_PARTICIPANTES ALTER RATEIO_ID DROP NOT NULL"),
    }},
    {16, 12, {
        enviar("ALTER TABLE RATEIO_PARTICIPANTES ALTER LOCAL_ID DROP NOT NULL"),
    }},

    // Every totaliser row present gets the 0 that the update would give it.
    {21, 1, {
        enviar("ALTER TABLE TOTALIZADORES ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    }},
    {21, 2, {
        enviar("ALTER TABLE TOTALIZADORES ALTER VAR_ID DROP DEFAULT"),
        daTabela,
    }},
    {21, 6, {
        enviar("ALTER TABLE TOTALIZADORES_ANTERIORES ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    }},
    {21, 7, {
        enviar("ALTER TABLE TOTALIZADORES_ANTERIORES ALTER VAR_ID DROP DEFAULT"),
        daTabela,
    }},
    {22, 1, {
        enviar("ALTER TABLE PARAMSEXPORTACAO ADD VAR_ID Integer DEFAULT 0 NOT NULL"),
    }},
    {22, 2, {
        enviar("ALTER TABLE PARAMSEXPORTACAO ALTER VAR_ID DROP DEFAULT"),
        daTabela,
    }},
};

}  // namespace

const std::vector<Acao>* adaptacaoFirebird3(int versao, int numero)
{
    for (const auto& a : adaptacoes)
        if (a.versao == versao && a.numero == numero)
            return &a.enviar;
    return nullptr;
}
