#pragma once
// A migration step is data: the rows below are written in the order the step
// runs them, so that each step can be read side by side with its table of
// actions. Every departure from the plain protocol (a commit in the middle, the
// script runner bound to a transaction, a file read beside the executable, a
// query or a loop) is one visible word in a row, never a branch in a helper.

#include <cstddef>
#include <initializer_list>
#include <vector>

class PassoEmAndamento;
struct Acao;

// A routine for the two actions that are not a single text: the query that
// drives inserts (returns normally or throws; it is not caught by the step)
// and the loop that builds its statements (returns false after a logged failure).
using Rotina = bool (*)(PassoEmAndamento&, const Acao&);

enum class Tipo {
    sql,            // statement through ExecutarSQL on the current transaction
    arquivoSql,     // update script file read whole, run as one statement
    script,         // script text held by the step, through ExecutarScript
    arquivoScript,  // update script file run through ExecutarScript
    consulta,       // select whose rows drive further statements (rotina)
    laco,           // statements built in a loop (rotina)
    novaTransacao,  // commit the current transaction, then make the next one
    vincularIs,     // give `is` the connection and the current transaction
    soLinha,        // a log line that announces no action of its own
    substituida,    // a text of the table that Firebird 3 refuses: its line is
                    // written, the text is not sent; the firebird3 rows after
                    // it are sent in its place
    aoRetomar,      // sent only when a run resumes the step at the
                    // transaction where the row stands
    // The two below count for nothing unless a run resumes the step at the
    // transaction where they stand.
    contagemAoRetomar,  // a select of one number, written into the row's
                        // line at %1 before the rows after it run
    scriptAoRetomar,    // a script text sent in place of the script row
                        // above it, whose line alone is then written
    // The installation's own objects (none of the steps makes them) that use
    // the columns in `texto` ("TABELA.COLUNA,...", or a bare "TABELA"), and
    // the triggers an update of those tables fires: their definitions are
    // kept in the database, then they are taken out of the way (the triggers
    // made inactive), each apart from the step's transaction, before the rows
    // below run.
    removerDependentes,
    recriarDependentes,  // what removerDependentes kept is made again, as it
                         // was, once the transaction of this row commits
    semDependentes,      // columns the step drops for good: an object of the
                         // installation that uses one stops the run before
                         // its first change, named with what to do
    // The text sent in place of the sql or script row above it when a column
    // it names as {TABELA.COLUNA} is not in ISO8859_1: each such name stands
    // for the column's own character set (for NONE, the one atualizador.ini
    // names, [BANCO] ConjuntoDosTextos). A database whose columns are all
    // ISO8859_1 gets the row above as written.
    emOutroConjunto,
};

enum class Pasta {
    trabalho,  // bare name: the process's working directory
    exe,       // caminhoExe followed by the name
};

// The "—" of a table: the action has no log line of its own.
inline constexpr const char* semLinha = nullptr;
// A row that is not an action of the table (a departure) has no number.
inline constexpr int foraDaTabela = 0;

struct Acao {
    int numero;           // the action's # in its table, or foraDaTabela
    const char* linha;    // logged before the action, or semLinha
    Tipo tipo;
    const char* texto = nullptr;  // statement, script or file name
    Pasta pasta = Pasta::trabalho;
    Rotina rotina = nullptr;      // consulta and laco only
    // consulta only: one statement with the same result, for the preview.
    const char* equivalente = nullptr;
    // Not in the table: sent because Firebird 3 refuses the table's text or
    // needs more than it (docs/firebird3.md says why, row by row).
    bool firebird3 = false;
};

// A row that Firebird 3 needs for action `numero`: in place of a row marked
// substituida, or after the table's own row.
constexpr Acao firebird3(int numero, Tipo tipo, const char* texto = nullptr)
{
    return {numero, nullptr, tipo, texto, Pasta::trabalho, nullptr, nullptr, true};
}
constexpr Acao firebird3(int numero, const char* linha, Tipo tipo, const char* texto)
{
    return {numero, linha, tipo, texto, Pasta::trabalho, nullptr, nullptr, true};
}

// The form of action `numero`'s text for texts in another character set
// (emOutroConjunto).
constexpr Acao noConjuntoDaInstalacao(int numero, const char* texto)
{
    return {numero, nullptr, Tipo::emOutroConjunto, texto};
}

// A row of action `numero` that counts only when a run resumes the step at
// its transaction (contagemAoRetomar, scriptAoRetomar).
constexpr Acao naRetomada(int numero, const char* linha, Tipo tipo, const char* texto)
{
    return {numero, linha, tipo, texto};
}

// What a committed transaction leaves in the database, as the catalog (or, for
// a transaction that only writes rows, those rows) shows it. A run reads these
// to tell where an interrupted or failed step stopped.
enum class Objeto {
    tabela,           // nome
    coluna,           // nome.detalhe
    colunaUtf8,       // nome.detalhe, of character set UTF8
    colunaNaoNula,    // nome.detalhe, NOT NULL
    colunaComPadrao,  // nome.detalhe, with a default
    gerador,
    gatilho,
    procedimento,
    indice,
    restricao,        // a key by its name
    emCascata,        // the foreign key `nome` cascades on delete
    colacao,
    direitoComOpcao,  // `nome` may execute `detalhe` and grant it
    linha,            // a row of the table `nome` where `detalhe` holds
    linhasCopiadas,   // the table `nome` holds rows, when `detalhe` holds any
};

struct Vestigio {
    Objeto objeto;
    const char* nome;
    const char* detalhe = nullptr;
    bool presente = true;  // false: the transaction removes it
};

// The traces of one transaction, in the database once it is committed; none
// when it leaves no trace, and then `porQueRepetir` says why running it again
// is safe.
struct Rastro {
    Rastro(std::initializer_list<Vestigio> v) : vestigios(v) {}
    std::vector<Vestigio> vestigios;
    const char* porQueRepetir = nullptr;
};

inline Rastro repetivel(const char* porQue)
{
    Rastro r{};
    r.porQueRepetir = porQue;
    return r;
}

constexpr Vestigio tabela(const char* t) { return {Objeto::tabela, t}; }
constexpr Vestigio coluna(const char* t, const char* c) { return {Objeto::coluna, t, c}; }
constexpr Vestigio colunaUtf8(const char* t, const char* c) { return {Objeto::colunaUtf8, t, c}; }
constexpr Vestigio colunaNaoNula(const char* t, const char* c) { return {Objeto::colunaNaoNula, t, c}; }
constexpr Vestigio colunaComPadrao(const char* t, const char* c) { return {Objeto::colunaComPadrao, t, c}; }
constexpr Vestigio gerador(const char* g) { return {Objeto::gerador, g}; }
constexpr Vestigio gatilho(const char* g) { return {Objeto::gatilho, g}; }
constexpr Vestigio procedimento(const char* p) { return {Objeto::procedimento, p}; }
constexpr Vestigio indice(const char* i) { return {Objeto::indice, i}; }
constexpr Vestigio restricao(const char* r) { return {Objeto::restricao, r}; }
constexpr Vestigio emCascata(const char* fk) { return {Objeto::emCascata, fk}; }
constexpr Vestigio colacao(const char* c) { return {Objeto::colacao, c}; }
constexpr Vestigio direitoComOpcao(const char* usuario, const char* procedimento)
{
    return {Objeto::direitoComOpcao, usuario, procedimento};
}
constexpr Vestigio linha(const char* t, const char* condicao) { return {Objeto::linha, t, condicao}; }
constexpr Vestigio linhasCopiadas(const char* destino, const char* fonte)
{
    return {Objeto::linhasCopiadas, destino, fonte};
}
// What the transaction removes.
constexpr Vestigio sem(Vestigio v)
{
    v.presente = !v.presente;
    return v;
}

struct Passo {
    int versao;
    std::vector<Acao> acoes;
    // One per transaction, in order.
    std::vector<Rastro> rastros;
    // Written after the last commit and before the stamp, or none.
    const char* linhaAntesDoCarimbo = nullptr;
};

// How many transactions the step commits one after the other.
int transacoesDe(const Passo& passo);

// Whether the row counts only when a run resumes the step at its transaction.
bool soAoRetomar(const Acao& acao);
// Whether a resumed run sends, in place of row `i`, a scriptAoRetomar row
// that follows it.
bool substituidaAoRetomar(const Passo& passo, std::size_t i);
