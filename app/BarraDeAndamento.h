#pragma once
// The row under the buttons that tells where a run is and how it ended: a
// status text, a small bar that shows activity while a run goes on, and a
// bar of the run's steps. During a run the text gives the step under way out
// of the run's steps (of a rehearsal, saying so), the time since the run
// began and, when earlier runs of the database measured the steps, the time
// left; a timer redraws it, so the time keeps counting and the activity bar
// keeps moving during one long statement. The bar of steps counts each step
// done as one and the step under way as half, so that it moves when the text
// names the next step. At the end the text says how the run ended, in a
// colour that tells success from failure. The text wraps: the row grows to
// show the whole of it at any width (`alturaPara`).

#include <QWidget>
#include <QTimer>
#include <exception>
#include <optional>

#include "motor/execucao/Andamento.h"
#include "motor/execucao/Atualizador.h"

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
    // The run ended: `fim` as the engine gave it, none when the error `falha`
    // ended it; `ultimaLinha` the log's last line.
    void terminar(std::optional<Atualizador::Fim> fim, std::exception_ptr falha, const QString& ultimaLinha);
    // Nothing shown: another database was chosen.
    void limpar();

    // The timer's work: the text again, with the time now.
    void tique();

    // The row's height at `largura`: one line's, or as many as the text needs.
    int alturaPara(int largura) const;

    enum class Desfecho { nenhum, sucesso, falha, interrompido };
    Desfecho desfecho() const { return desfecho_; }
    const Andamento& andamento() const { return andamento_; }
    const QTimer& relogio() const { return relogio_; }

    QLabel* lbSituacao;
    QProgressBar* pbAtividade;
    QProgressBar* pbProgresso;

    static constexpr int intervaloDoRelogio = 500;  // ms
    static constexpr int alturaDeUmaLinha = 16;

signals:
    // The text changed the height the row needs.
    void alturaMudou();

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void mostrarAndamento();
    void mostrarDesfecho(Desfecho desfecho, const QString& texto);
    void mostrarTexto(const QString& texto);
    QString desfechoDoEnsaio(std::optional<Atualizador::Fim> fim, std::exception_ptr falha) const;
    QString desfechoDaAtualizacao(std::optional<Atualizador::Fim> fim, std::exception_ptr falha,
                                  const QString& ultimaLinha) const;
    void marcarPassos(int feitos, bool umEmAndamento);

    Andamento andamento_;
    QTimer relogio_;
    bool fecharAoFimDoPasso_ = false;
    bool ensaio_ = false;
    Desfecho desfecho_ = Desfecho::nenhum;
};
