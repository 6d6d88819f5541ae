#pragma once
// The row under the buttons that tells where a run is and how it ended: a
// short status text, a small bar that shows activity while a run goes on,
// and a bar of the run's steps. During a run the text gives the step under
// way out of the run's steps, the time since the run began and, when earlier
// runs of the database measured the steps, the time left; a timer redraws it,
// so the time keeps counting and the activity bar keeps moving during one
// long statement. At the end the text says how the run ended, in a colour
// that tells success from failure.

#include <QWidget>
#include <QTimer>
#include <optional>

#include "motor/Andamento.h"
#include "motor/Atualizador.h"

class QLabel;
class QProgressBar;

class BarraDeAndamento : public QWidget {
    Q_OBJECT
public:
    explicit BarraDeAndamento(QWidget* parent = nullptr);

    // A run on `banco` begins; with `ensaio`, a rehearsal on a copy of it.
    void iniciar(const QString& banco, bool ensaio = false);
    void progresso(const Progresso& p);
    // The window closes once the step under way is done.
    void fecharAoFimDoPasso();
    // The run ended: `fim` as the engine gave it, none when an error ended it;
    // `ultimaLinha` the log's last line.
    void terminar(std::optional<Atualizador::Fim> fim, const QString& ultimaLinha);

    // The timer's work: the text again, with the time now.
    void tique();

    enum class Desfecho { nenhum, sucesso, falha, interrompido };
    Desfecho desfecho() const { return desfecho_; }
    const Andamento& andamento() const { return andamento_; }
    const QTimer& relogio() const { return relogio_; }

    QLabel* lbSituacao;
    QProgressBar* pbAtividade;
    QProgressBar* pbProgresso;

    static constexpr int intervaloDoRelogio = 500;  // ms

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void mostrarAndamento();
    void mostrarDesfecho(Desfecho desfecho, const QString& texto);

    Andamento andamento_;
    QTimer relogio_;
    bool fecharAoFimDoPasso_ = false;
    bool ensaio_ = false;
    Desfecho desfecho_ = Desfecho::nenhum;
};
