#pragma once
// The record of one run, in a file that an installer can keep or send to
// support: a header (the tool's version, the database, the server or engine
// and how it was reached, the start), then the same lines as the window, each
// with its time, and, when the run fails, the failing statement with the
// server's SQLSTATE and error codes. It never holds the password.
//
// The file goes beside the database when that is a file of this machine in a
// folder that can be written, else into the user's data folder
// (~/.local/share/atualizador/registros), named after the database and the
// start of the run.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

class Erro;

class RegistroDaExecucao {
public:
    // `tipo` names the file after what the run was: "atualizacao", or
    // "ensaio" for a rehearsal on a scratch copy of `banco`.
    RegistroDaExecucao(const QString& banco, const QDateTime& inicio, const QString& tipo = QStringLiteral("atualizacao"));
    // A run that never connected still leaves its lines, under a header.
    ~RegistroDaExecucao();
    RegistroDaExecucao(const RegistroDaExecucao&) = delete;
    RegistroDaExecucao& operator=(const RegistroDaExecucao&) = delete;

    // Where the records of `banco` go: the name each starts with, the folder
    // beside the database (empty when it is not a file of this machine) and
    // the user's data folder.
    struct Lugar {
        QString base;
        QString aoLado;
        QString doUsuario;
    };
    static Lugar lugar(const QString& banco);

    // The file's path; empty when no folder could take it (see problema()).
    const QString& caminho() const { return caminho_; }
    const QString& problema() const { return problema_; }

    void linha(const QString& texto);
    // The header's last piece: lines wait for it, so that they come after it.
    void conectado(const QString& servidor, const QString& cliente, bool embutido);
    // Written at the end of the record, after the run's last line.
    void falha(const QString& comando, const Erro& erro);

private:
    void escrever(const QString& texto);
    void escreverCabecalho(const QString& servidor);

    QFile arquivo_;
    QString caminho_;
    QString problema_;
    QString banco_;
    QDateTime inicio_;
    bool cabecalhoEscrito_ = false;
    QStringList esperando_;
    QStringList falha_;
};
