#pragma once
// A migration step is data: the rows below are written in the order the step
// runs them, so that each step can be read side by side with its table of
// actions. Every departure from the plain protocol (a commit in the middle, the
// script runner bound to a transaction, a file read beside the executable, a
// query or a loop) is one visible word in a row, never a branch in a helper.

#include <cstddef>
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

// Rows a step writes that tell its work is in, which the catalog cannot show:
// every shape of the database (motor/Forma) reads them. What each transaction
// leaves, rows included, is the record of shapes (motor/EstadosEsperados).
struct LinhasVigiadas {
    enum Quais {
        queSatisfazem,  // a row of `tabela` where `detalhe` holds
        copiadas,       // `tabela` holds rows, when the table `detalhe` holds any
    };
    Quais quais;
    const char* tabela;
    const char* detalhe;
};

constexpr LinhasVigiadas linha(const char* tabela, const char* condicao)
{
    return {LinhasVigiadas::queSatisfazem, tabela, condicao};
}
constexpr LinhasVigiadas linhasCopiadas(const char* destino, const char* fonte)
{
    return {LinhasVigiadas::copiadas, destino, fonte};
}

struct Passo {
    int versao;
    std::vector<Acao> acoes;
    // The rows it writes that a shape looks for, or none.
    std::vector<LinhasVigiadas> linhas = {};
    // Written after the last commit and before the stamp, or none.
    const char* linhaAntesDoCarimbo = nullptr;
};

// How many transactions the step commits one after the other.
int transacoesDe(const Passo& passo);
// The transaction each row of the step runs on, 1 for the first, one number
// per row of `acoes`; a novaTransacao row is of the transaction it commits.
std::vector<int> transacoesDasAcoes(const Passo& passo);

// Whether the row counts only when a run resumes the step at its transaction.
bool soAoRetomar(const Acao& acao);
// Whether a resumed run sends, in place of row `i`, a scriptAoRetomar row
// that follows it.
bool substituidaAoRetomar(const Passo& passo, std::size_t i);
