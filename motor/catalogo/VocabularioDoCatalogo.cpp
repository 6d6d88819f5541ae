/*
 * Fixed tables turn the codes, letters and kind names used by the catalog and by Forma into SQL
 * words and Portuguese phrases. The functions at the end each search one table from the top. The
 * first four return a pointer to the matching row, or null when nothing matches, while the last
 * two always return text, falling back to a general phrase. The tables are constant, so no call
 * depends on an earlier one.
 */
#include "motor/catalogo/VocabularioDoCatalogo.h"

#include <algorithm>
#include <array>

namespace {

// Compares `chave` with the field that `campo` selects and stops at the first match, so a repeated
// key would hide the later row. The result points into `tabela` itself, which must therefore
// outlive it; the static tables here do.
template <class Tabela, class Chave, class Campo>
auto procurar(const Tabela& tabela, const Chave& chave, Campo campo) -> decltype(&*tabela.begin())
{
    const auto it = std::ranges::find_if(tabela, [&](const auto& linha) { return chave == linha.*campo; });
    return it == tabela.end() ? nullptr : &*it;
}

// Codes as in RDB$FIELD_TYPE. They are separate from the object codes below: 7 is SMALLINT here
// but an exception there. The first flag marks types that can hold a NUMERIC or DECIMAL, the
// second those declared with a length.
constexpr std::array tiposSql{
    TipoSql{7, "SMALLINT", true, false},
    TipoSql{8, "INTEGER", true, false},
    TipoSql{16, "BIGINT", true, false},
    TipoSql{10, "FLOAT", false, false},
    TipoSql{27, "DOUBLE PRECISION", true, false},
    TipoSql{12, "DATE", false, false},
    TipoSql{13, "TIME", false, false},
    TipoSql{35, "TIMESTAMP", false, false},
    TipoSql{23, "BOOLEAN", false, false},
    // Firebird 4's own.
    TipoSql{24, "DECFLOAT(16)", false, false},
    TipoSql{25, "DECFLOAT(34)", false, false},
    TipoSql{26, "INT128", true, false},
    TipoSql{28, "TIME WITH TIME ZONE", false, false},
    TipoSql{29, "TIMESTAMP WITH TIME ZONE", false, false},
    TipoSql{14, "CHAR", false, true},
    TipoSql{37, "VARCHAR", false, true},
    TipoSql{codigoDoBlob, "BLOB", false, false},
};

constexpr std::array privilegios{
    Privilegio{"S", "SELECT", true},      Privilegio{"I", "INSERT", true},  Privilegio{"U", "UPDATE", true},
    Privilegio{"D", "DELETE", true},      Privilegio{"R", "REFERENCES", true}, Privilegio{"X", "EXECUTE", true},
    Privilegio{"G", "USAGE", false},      Privilegio{"M", "MEMBERSHIP", false},
};

// Only the phrase with its article is filled in for every row; the texts on either side of it may
// be null, so test them before use.
constexpr std::array tiposDeObjeto{
    TipoDeObjeto{codigoDaTabela, "tabela", "a tabela", nullptr},
    TipoDeObjeto{codigoDaVisao, "visão", "a visão", "view"},
    TipoDeObjeto{codigoDoGatilho, "gatilho", "o gatilho", "trigger"},
    TipoDeObjeto{codigoDoProcedimento, "procedimento", "o procedimento", "procedure"},
    TipoDeObjeto{codigoDoIndiceDeExpressao, nullptr, "o índice", nullptr},
    TipoDeObjeto{7, "exceção", "a exceção", nullptr},
    TipoDeObjeto{codigoDoUsuario, "usuário", "o usuário", "user"},
    TipoDeObjeto{13, "papel", "o papel", "role"},
    TipoDeObjeto{14, "gerador", "o gerador", nullptr},
    TipoDeObjeto{15, nullptr, "a função", nullptr},
    TipoDeObjeto{18, nullptr, "o pacote", nullptr},
};

// The placeholders follow the order of the parts in the name, not of the sentence: "linhas|A|B"
// reads "as linhas de B copiadas para A". A "direito" has no fixed sentence, hence its null.
constexpr std::array especiesNaForma{
    EspecieNaForma{"tabela", "a tabela %1", false},
    EspecieNaForma{"coluna", "a coluna %1.%2", true},
    EspecieNaForma{"indice", "o índice %1", false},
    EspecieNaForma{"restricao", "a restrição %1", false},
    EspecieNaForma{"chave-primaria", "a chave primária de %1", true},
    EspecieNaForma{"chave-unica", "a chave única de %1 (%2)", true},
    EspecieNaForma{"chave-estrangeira", "a chave estrangeira de %1 (%2)", true},
    EspecieNaForma{"verificacao", "uma verificação (CHECK) de %1", true},
    EspecieNaForma{"gatilho", "o gatilho %1", false},
    EspecieNaForma{"procedimento", "o procedimento %1", false},
    EspecieNaForma{"gerador", "o gerador %1", false},
    EspecieNaForma{"excecao", "a exceção %1", false},
    EspecieNaForma{"dominio", "o domínio %1", false},
    EspecieNaForma{"papel", "o papel %1", false},
    EspecieNaForma{"colacao", "a colação %1", false},
    EspecieNaForma{"direito", nullptr, false},
    EspecieNaForma{"linha", "a linha de %1 com %2", true},
    EspecieNaForma{"linhas", "as linhas de %2 copiadas para %1", true},
};

constexpr std::array<std::array<const char*, 2>, 4> tiposDeRestricao{{
    {"FOREIGN KEY", "a chave estrangeira"},
    {"PRIMARY KEY", "a chave primária"},
    {"UNIQUE", "a restrição UNIQUE"},
    {"CHECK", "a restrição CHECK"},
}};

}  // namespace

const TipoSql* tipoSql(int codigo)
{
    return procurar(tiposSql, codigo, &TipoSql::codigo);
}

const Privilegio* privilegio(const QString& letra)
{
    return procurar(privilegios, letra, &Privilegio::letra);
}

const TipoDeObjeto* tipoDeObjeto(int codigo)
{
    return procurar(tiposDeObjeto, codigo, &TipoDeObjeto::codigo);
}

const EspecieNaForma* especieNaForma(const QString& tipo)
{
    return procurar(especiesNaForma, tipo, &EspecieNaForma::tipo);
}

// Code 7 gives "a exceção"; a code outside the table gives "o objeto".
QString especieDoObjeto(int codigo)
{
    const TipoDeObjeto* t = tipoDeObjeto(codigo);
    return t ? QString::fromUtf8(t->comArtigo) : QStringLiteral("o objeto");
}

// The match is exact, so padding or another case misses the table. An unlisted type is shown as it
// came: "NOT NULL" gives "a restrição NOT NULL".
QString especieDaRestricao(const QString& tipo)
{
    const auto it = std::ranges::find_if(tiposDeRestricao, [&](const auto& r) { return tipo == QLatin1StringView(r[0]); });
    // The phrases hold accented letters and are decoded as UTF-8; the keys are plain ASCII, so a
    // Latin-1 view is enough to compare them.
    return it == tiposDeRestricao.end() ? QStringLiteral("a restrição %1").arg(tipo) : QString::fromUtf8((*it)[1]);
}
