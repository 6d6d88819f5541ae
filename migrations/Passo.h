#pragma once
// A migration step is data: the rows below are written in the order the step
// runs them, so that each step can be read side by side with its table of
// actions. Every departure from the plain protocol (a commit in the middle, the
// script runner bound to a transaction, a file read beside the executable, a
// query or a loop) is one visible word in a row, never a branch in a helper.

#include <vector>

class ExecucaoPasso;
struct Acao;

// A routine for the two actions that are not a single text: the query that
// drives inserts (returns normally or throws; it is not caught by the step)
// and the loop that builds its statements (returns false after a logged failure).
using Rotina = bool (*)(ExecucaoPasso&, const Acao&);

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

struct Passo {
    int versao;
    std::vector<Acao> acoes;
    // Written after the last commit and before the stamp, or none.
    const char* linhaAntesDoCarimbo = nullptr;
};

// How many transactions the step commits one after the other.
int transacoesDe(const Passo& passo);
