#pragma once
// Where a run stands, for a front end to show: the step under way out of the
// run's steps, the time since the run began and, when earlier records of the
// database measured the steps still to come, the time left.

#include <QElapsedTimer>
#include <QString>
#include <optional>

#include "motor/execucao/Interlocutor.h"
#include "motor/registro/TemposDosPassos.h"

class Andamento {
public:
    // A run begins now, with the measures of earlier runs of its database.
    void iniciar(TemposDosPassos tempos);
    void progresso(const Progresso& p);

    // The last step begun or stamped; none before the first step.
    const std::optional<Progresso>& ultimo() const { return ultimo_; }
    // Steps stamped so far, of `passos()` (0 of 0 before the first step).
    int concluidos() const;
    int passos() const { return ultimo_ ? ultimo_->passos : 0; }
    // The version the database holds as far as the run has told: the one
    // before the step under way, or the last stamped; none before the first
    // step.
    std::optional<int> versaoGravada() const;

    // Since `iniciar`, from a monotonic clock.
    qint64 decorridoNs() const { return relogio_.isValid() ? relogio_.nsecsElapsed() : 0; }
    std::optional<qint64> restanteMs() const;

    // One line: "Versão 7 — passo 7 de 28 · 0:42 decorridos · cerca de 1:10
    // restantes" (the time left only when known).
    QString texto() const;

    // Whole seconds: "0:42", "12:05", "1:02:09".
    static QString duracaoLegivel(qint64 ms);

private:
    TemposDosPassos tempos_;
    QElapsedTimer relogio_;
    QElapsedTimer relogioDoPasso_;
    std::optional<Progresso> ultimo_;
};
