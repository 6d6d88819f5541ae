#pragma once
// For atualizador-cli on a terminal: one line on standard error that tells
// where the run is (the step, the time since the run began, the time left
// when earlier runs measured the steps), rewritten in place and redrawn every
// second, so that a long statement does not look like a hang. When standard
// error is not a terminal it writes nothing at all.
//
// Log lines go to standard output: when that is a terminal too, the line is
// cleared before each log line and drawn again under it.

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "motor/execucao/Andamento.h"

class LinhaDeProgresso {
public:
    explicit LinhaDeProgresso(const QString& banco);
    // The line is cleared: what comes next on standard error starts clean.
    ~LinhaDeProgresso();
    LinhaDeProgresso(const LinhaDeProgresso&) = delete;
    LinhaDeProgresso& operator=(const LinhaDeProgresso&) = delete;

    bool ativa() const { return ativa_; }
    void progresso(const Progresso& p);

    // Held while a log line is written to standard output.
    class Pausa {
    public:
        explicit Pausa(LinhaDeProgresso& linha);
        ~Pausa();
        Pausa(const Pausa&) = delete;
        Pausa& operator=(const Pausa&) = delete;

    private:
        LinhaDeProgresso& linha_;
        std::unique_lock<std::mutex> trava_;
        bool limpou_;
    };

private:
    void desenhar();  // with the lock held
    void limpar();    // with the lock held
    void escrever(const QByteArray& bytes);

    bool ativa_;
    bool saidaNoTerminal_;
    std::mutex trava_;
    std::condition_variable acordar_;
    bool terminar_ = false;
    bool mostrada_ = false;
    Andamento andamento_;
    std::thread relogio_;
};
