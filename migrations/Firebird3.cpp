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

};

}  // namespace

const std::vector<Acao>* adaptacaoFirebird3(int versao, int numero)
{
    for (const auto& a : adaptacoes)
        if (a.versao == versao && a.numero == numero)
            return &a.enviar;
    return nullptr;
}
