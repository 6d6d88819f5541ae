#pragma once
// How long each step took on this database, as measured by earlier runs and
// rehearsals: read from their record files, where every line has its time.
// A step is measured from its heading to the heading of the next step (or
// the run's closing line); a step that failed, was resumed, or whose end the
// record does not show has no measure. Only measures are used, never a guess.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class TemposDosPassos {
public:
    // The newest records of `banco` (runs "<banco>-atualizacao-...log" and
    // rehearsals "<banco>-ensaio-...log") in the folders where runs leave them.
    static TemposDosPassos doBanco(const QString& banco);
    // The record files given, the newest first: each step's measure comes from
    // the newest record that has it.
    static TemposDosPassos deRegistros(const QStringList& arquivos);

    // Milliseconds; none when no record measured the step.
    std::optional<qint64> duracao(int versao) const;
    // What is left of a run `noPasso` milliseconds into the step of `versao`,
    // up to the step of `ultima`: the rest of that step's measure (none when
    // it already took longer) and the measures of the steps after it; none
    // when any of them was never measured.
    std::optional<qint64> restante(int versao, qint64 noPasso, int ultima) const;

    // How many records are read at most.
    static constexpr int registrosLidos = 10;

private:
    void ler(const QString& arquivo);

    std::map<int, qint64> duracoes_;
};
