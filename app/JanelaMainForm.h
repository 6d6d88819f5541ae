#pragma once
// The main window: the log, the chosen path, the file choice and the button
// that starts an update run. The run goes on a thread of its own: the window
// keeps answering, shows each log line as it is written, and takes no
// command until the run ends.

#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

#include "app/DialogoDeArquivo.h"
#include "app/ListaDoLog.h"
#include "motor/Atualizador.h"

class AcaoDeEnsaio;
class BarraDeAndamento;
class ExecucaoAtualizacao;
class QLabel;
class QPushButton;

class TJanelaMain : public QWidget {
    Q_OBJECT
public:
    explicit TJanelaMain(QWidget* parent = nullptr);
    ~TJanelaMain() override;

    QLabel* lbCaminhoLabel;
    QLabel* lbCaminho;
    QPushButton* btProcurar;
    QPushButton* btAtualizar;
    ListaDoLog* lbLog;
    AcaoDeEnsaio* acEnsaiar;
    DialogoDeArquivo* odBD;
    // Under the buttons: where a run is, and how it ended.
    BarraDeAndamento* barraDeAndamento;

    void btProcurarClick();
    // What a choice in the file dialog does: the path is shown, the working
    // directory becomes its folder and the update can start.
    void usarBanco(const QString& caminho);
    // Starts an update run on the chosen path; nothing while one is in progress.
    void btAtualizarClick();
    // Starts a rehearsal of the update on a scratch copy of the chosen
    // database, which is not changed; nothing while a run is in progress.
    void ensaiar();

    bool emExecucao() const;
    // SIGINT, SIGTERM or the window destroyed by the window system: the
    // program ends, during a run once its step is done, with no question
    // and no box.
    void encerrarAPedido();
    const QString& caminhoExe() const { return caminhoExe_; }

    // The server mode could not attach: the operator may type another
    // address in the connection-failure dialog.
    std::optional<QString> outroEndereco();

signals:
    // A run ended and the window takes commands again (after the error box,
    // when an error ended it).
    void atualizacaoTerminada();
    // The program was asked to end (encerrarAPedido) during a run: it ends
    // once the run's step is done.
    void encerramentoPedido();

protected:
    void resizeEvent(QResizeEvent* evento) override;
    // During a run the window asks, and closes only after the current step.
    void closeEvent(QCloseEvent* evento) override;

private:
    void aoTerminar(std::optional<Atualizador::Fim> fim, std::exception_ptr erro);
    bool confirmarFechamento();

    QString caminhoExe_;
    std::unique_ptr<ExecucaoAtualizacao> execucao_;
    bool fecharAoTerminar_ = false;
    bool encerrarAoTerminar_ = false;
};

extern TJanelaMain* JanelaMain;
