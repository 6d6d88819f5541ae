#pragma once
// What the update engine needs from the front end that drives it. The window
// and the headless command each give one; the engine knows neither.

#include <QString>
#include <functional>
#include <optional>

// A point of a run where everything sent so far is committed: right after a
// step's transaction (`transacao` of `transacoes`) or right after a version
// stamp (`carimbo`).
struct Fronteira {
    int versao = 0;
    int transacao = 0;
    int transacoes = 0;
    bool carimbo = false;
};

// Where a run is among its steps: step `passo` of the `passos` it applies,
// which brings the database to `versao`; `concluido` once that step is
// stamped, false when it begins.
struct Progresso {
    int versao = 0;
    int passo = 0;
    int passos = 0;
    bool concluido = false;
};

class Interlocutor {
public:
    virtual ~Interlocutor() = default;

    // A log line, as it is written, in order.
    virtual void linha(const QString& texto) = 0;
    // The server mode could not attach: another server address typed by the
    // operator, or none when the operator gives up.
    virtual std::optional<QString> outroEndereco() { return std::nullopt; }
    // Asked at every commit boundary of a run; false ends the run there.
    virtual bool continuar(const Fronteira&) { return true; }
    // Told when each step of a run begins and when it is stamped.
    virtual void progresso(const Progresso&) {}
};

// An Interlocutor that hands each line to a function and asks nothing else.
class LinhasPara : public Interlocutor {
public:
    explicit LinhasPara(std::function<void(const QString&)> f) : f_(std::move(f)) {}
    void linha(const QString& texto) override { f_(texto); }

private:
    std::function<void(const QString&)> f_;
};
