#pragma once
// What the tests share: a private copy of the sample database in a folder of
// its own, queries on it through the real client, and an update run whose
// log lines are collected.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>

#include "motor/execucao/Atualizador.h"

// A folder with a copy of the sample database (version 0) and the update
// script files read from the working directory; removed with the object.
class BancoDeTeste {
public:
    BancoDeTeste();
    // A copy of the database `modelo` instead of the sample.
    explicit BancoDeTeste(const QString& modelo);
    const QString& caminho() const { return caminho_; }
    QString pasta() const { return pasta_.path(); }

    // Runs statements on a connection of its own, committing at the end.
    void executar(const QStringList& comandos) const;
    void executar(const QString& comando) const { executar(QStringList{comando}); }
    // The rows of a select (or of a procedure), each row's columns joined by
    // "|", on a connection of its own committed at the end. As another user
    // than SYSDBA the embedded engine asks no password but checks every right
    // of that user, as it would for the application.
    QStringList consultar(const QString& select, const QString& usuario = QStringLiteral("SYSDBA")) const;
    QString valor(const QString& select) const;
    // The stored version text, or nothing when INFO or its row is missing.
    std::optional<QString> versao() const;

private:
    QTemporaryDir pasta_;
    QString caminho_;
};

// The rows of a select on the database `caminho`, as BancoDeTeste::consultar
// gives them, as SYSDBA.
QStringList consultarBanco(const QString& caminho, const QString& select);

// The update script files read from the working directory, copied into `pasta`.
void copiarArquivosDeAtualizacao(const QString& pasta);

// A version-0 database built by scripts/large-db at `escala` (a decimal
// such as "0.2"), once per test program; copy it with BancoDeTeste(modelo).
const QString& bancoGrande(const QString& escala);

// A new, empty database file.
QString criarBancoVazio(const QString& caminho);

struct ResultadoDaExecucao {
    QStringList linhas;
    std::optional<Atualizador::Fim> fim;
    QString erro;  // the error box's text when an error ended the run
};

// One update run on `caminho` with the working directory at its folder, as
// after a choice in the file dialog; without a backup unless asked, so that
// the log is the steps' own.
ResultadoDaExecucao executarAtualizacao(const QString& caminho, bool fazerCopia = false);
ResultadoDaExecucao executarAtualizacao(Atualizador& atualizador, QStringList& linhas, const QString& caminho,
                                        bool fazerCopia = false);

// Applies the steps after the stored version (0 without INFO) up to `ate`,
// one after the other as a run does, without the run's final stamp; stops at
// the first step that fails. The working directory is the database's folder.
// Errors that escape a step are in `erro`; `fim` is set only when every step
// succeeded (atualizado) or one failed (passoFalhou).
ResultadoDaExecucao aplicarPassosAte(const BancoDeTeste& banco, int ate);

// A text digest of the schema: relations with their columns (type, length,
// character set, collation, nullability, default), constraints with their
// columns and update and delete rules, indexes, generators, triggers,
// procedures with their parameters, and rights. One line per fact, sorted,
// so that two databases can be compared and a difference read.
QStringList descreverEsquema(const QString& caminho);
inline QStringList descreverEsquema(const BancoDeTeste& banco) { return descreverEsquema(banco.caminho()); }
// Every row of every user table, "TABELA|col=val|...", sorted.
QStringList descreverLinhas(const QString& caminho);
inline QStringList descreverLinhas(const BancoDeTeste& banco) { return descreverLinhas(banco.caminho()); }

// The seven lines of a run on an up-to-date database that reads `versao`.
QStringList linhasSemPassos(int versao);

QString caminhoExe();

// The lines only in `a` ("- ") and only in `b` ("+ "), empty when both hold
// the same lines: a failure shows what differs, not two long lists.
QString diferencas(const QStringList& a, const QStringList& b);

// Readable failure messages for Qt strings in assertions.
void PrintTo(const QString& texto, std::ostream* saida);
