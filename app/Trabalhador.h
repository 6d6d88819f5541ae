#pragma once
// The update run off the window's thread. The object lives on the run's
// thread and makes the engine there for each run; it is the engine's
// Interlocutor: each log line leaves as a queued signal, the server
// address is asked of the window's thread by a blocking queued call, and a
// stop asked from the window ends the run after the next version stamp.

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>

#include "motor/execucao/Atualizador.h"
#include "motor/execucao/Interlocutor.h"

class Trabalhador : public QObject, public Interlocutor {
    Q_OBJECT
public:
    // `perguntarEndereco` runs on the thread of `contexto`.
    Trabalhador(QString caminhoExe, QObject* contexto, std::function<std::optional<QString>()> perguntarEndereco);

    // One update run on `caminho` (with `ensaio`, its rehearsal on a scratch
    // copy), on this object's thread; ends with `terminou`, whatever happened.
    void executar(const QString& caminho, bool ensaio = false);
    // From any thread: whether the run stops after the next version stamp.
    void pararAposOPasso(bool parar) { parar_ = parar; }

    void linha(const QString& texto) override;
    std::optional<QString> outroEndereco() override;
    bool continuar(const Fronteira& fronteira) override;
    void progresso(const Progresso& p) override;

signals:
    void linhaEscrita(const QString& texto);
    void progrediu(const Progresso& p);
    // The path of the run's record file, before `terminou`.
    void registroEscrito(const QString& caminho);
    // `fim` is empty when an error ended the run; the error is then in `erro`.
    void terminou(std::optional<Atualizador::Fim> fim, std::exception_ptr erro);

private:
    QString caminhoExe_;
    QObject* contexto_;
    std::function<std::optional<QString>()> perguntarEndereco_;
    std::atomic<bool> parar_{false};
};
