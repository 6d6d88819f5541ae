#pragma once
// The window's side of an update run: the run's thread and its worker. A
// run is started here and reported back on the window's thread, line by
// line and once at its end.

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>

#include "motor/execucao/Atualizador.h"

class Trabalhador;

class ExecucaoAtualizacao : public QObject {
    Q_OBJECT
public:
    // `perguntarEndereco` is called on this object's thread when the server
    // mode cannot attach.
    ExecucaoAtualizacao(const QString& caminhoExe, std::function<std::optional<QString>()> perguntarEndereco);
    // Waits for a run in progress, which ends after its current step.
    ~ExecucaoAtualizacao() override;

    // With `ensaio`, a rehearsal on a scratch copy of the database.
    void iniciar(const QString& caminho, bool ensaio = false);
    bool emAndamento() const { return emAndamento_; }
    // The run in progress ends after the version stamp of its current step.
    void pararAposOPasso();
    // With the window gone: nothing more reaches it, the run in progress
    // ends after its current step (a question for the server address is
    // answered with none), and this returns once it has ended.
    void encerrar();

    // How the last run ended (none yet: no end and no error).
    std::optional<Atualizador::Fim> ultimoFim() const { return ultimoFim_; }
    std::exception_ptr ultimaFalha() const { return ultimaFalha_; }

signals:
    void linha(const QString& texto);
    void progresso(const Progresso& p);
    void registro(const QString& caminho);
    void terminou(std::optional<Atualizador::Fim> fim, std::exception_ptr erro);

private:
    std::optional<QString> perguntar();

    std::function<std::optional<QString>()> perguntarEndereco_;
    QThread thread_;
    Trabalhador* trabalhador_;
    bool emAndamento_ = false;
    std::optional<Atualizador::Fim> ultimoFim_;
    std::exception_ptr ultimaFalha_;
    std::atomic<bool> encerrando_{false};
};
