#pragma once
// One way to test what goes wrong in a step: a cause put in the database (or
// in an update script file), the run that fails on it, what that run leaves
// committed, then the cause removed and a run that goes on from there to the
// last version, losing nothing.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "apoio/Apoio.h"

// A select whose rows (columns joined by "|", rows by ";") read `esperado`.
struct Fato {
    QString nome;
    QString consulta;
    QString esperado = QStringLiteral("1");
};

Fato tabela(const QString& t);
Fato coluna(const QString& t, const QString& c);
Fato semPadrao(const QString& t, const QString& c);  // the column exists, without a default of its own
Fato naoNula(const QString& t, const QString& c);
Fato noConjunto(const QString& t, const QString& c, const QString& conjunto);  // of that character set
Fato restricao(const QString& t, const QString& nome);
Fato regras(const QString& fk, const QString& atualizarExcluir);  // "CASCADE/CASCADE"
Fato indice(const QString& i);
Fato gerador(const QString& g);
Fato gatilho(const QString& g);
Fato procedimento(const QString& p);
Fato procedimentoCom(const QString& p, const QString& trecho);  // its stored text holds `trecho`
Fato colacao(const QString& c);
Fato direito(const QString& usuario, const QString& privilegio, const QString& objeto);
Fato vazia(const QString& t);
Fato linha(const QString& t, const QString& condicao);
Fato preenchidos(const QString& t, const QString& c, int quantos);  // rows where the column is not null
Fato valor(const QString& nome, const QString& consulta, const QString& esperado);
Fato nao(const Fato& f);

QString ler(const BancoDeTeste& banco, const QString& consulta);

inline QString q(const char* s)
{
    return QString::fromUtf8(s);
}
inline std::vector<Fato> operator+(std::vector<Fato> a, const std::vector<Fato>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Whether the fact holds in the database.
bool vale(const BancoDeTeste& banco, const Fato& f);

// A select whose rows after the failed run are those that `antes` (the same
// select unless given) read before it.
struct Mantido {
    QString depois;
    QString antes;
};
// The values of a column in the order of a key.
QString textos(const QString& t, const QString& c, const QString& chave);

// Causes. An exception raised before every DDL statement on `objeto` whose
// text holds `trecho`: the statement is refused as the server refuses any
// other. Another raised before every update (or delete) of a table where a
// condition holds.
QStringList recusarDdl(const QString& objeto, const QString& trecho = QString());
extern const QStringList semRecusaDeDdl;
QStringList recusarAtualizacao(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"));
QStringList recusarExclusao(const QString& tabela, const QString& condicao);
extern const QStringList semRecusaDeLinhas;
extern const char* const falhaProvocada;  // in the error text of both

// An update script file of the working directory with one text replaced.
void trocarNoArquivo(const QString& pasta, const char* nome, const QByteArray& de, const QByteArray& para);

struct CasoDeFalha {
    std::string nome;
    int versao;              // the step that fails; the database starts one below it
    QStringList preparo = {};   // what the case needs in the database, kept
    QStringList causa = {};     // the cause of the failure
    QStringList semCausa = {};  // what takes the cause away again
    std::function<void(const QString& pasta)> arquivos = {};  // a cause in the update script files
    const char* ultimaLinha = nullptr;  // the step's line under which the failing action runs
    int ocorrencia = 1;      // which of the step's lines with that text
    const char* trecho = nullptr;  // in the error text
    bool caixaDeErro = false;      // the failure escapes the step: no "  Erro: " line
    std::vector<Fato> confirmados = {};  // what the failed run leaves
    std::vector<Fato> desfeitos = {};    // what it does not leave
    std::vector<Mantido> mantidos = {};
    const char* retomada = nullptr;      // the line after the step's heading in the next run, or none
};

// Runs the case as told above; the failures name the case.
void conferirFalhaERetomada(const CasoDeFalha& caso);

// A database changed by hand into a state the step cannot leave: the run
// refuses it before the step, naming what differs, and changes nothing;
// with the change taken away, the run goes to the last version.
struct CasoDeRecusa {
    std::string nome;
    int versao;
    QStringList mudanca;
    QStringList semMudanca;
    const char* trecho;  // in the error text
};
void conferirRecusa(const CasoDeRecusa& caso);
