#pragma once
// The main window: the log, the chosen path, the file choice and the button
// that starts an update run. The run goes on a thread of its own: the window
// keeps answering, shows each log line as it is written, and takes no
// command until the run ends.

#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

#include "app/DialogoDeArquivo.h"
#include "app/ListaDoLog.h"
#include "motor/execucao/Atualizador.h"

class AcaoDeEnsaio;
class BarraDeAndamento;
class ExecucaoAtualizacao;
class QLabel;
class QMessageBox;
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
    // directory becomes its folder and the update can start; what the last
    // run showed under the buttons is cleared.
    void usarBanco(const QString& caminho);
    // The chosen database's path, whole (the label may show it shortened).
    const QString& caminho() const { return caminho_; }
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
    // The program's exit code: the headless command's for the last run
    // (0 before any).
    int codigoDeSaida() const { return codigoDeSaida_; }
    // The display went away: a run in progress ends after its step, with
    // nothing shown, and this returns once it has ended.
    void encerrarSemTela();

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
    void iniciarExecucao(bool ensaio);
    void aoTerminar(std::optional<Atualizador::Fim> fim, std::exception_ptr erro);
    bool confirmarFechamento();
    // Places the controls for the window's size; the row under the buttons
    // takes the height its text needs, out of the log's.
    void dispor();
    void mostrarCaminho();

    QString caminho_;
    QString caminhoExe_;
    int codigoDeSaida_ = 0;
    // The log's line where the last run's part begins.
    int inicioDaExecucao_ = 0;
    // The close question, while it is open.
    QPointer<QMessageBox> pergunta_;
    bool perguntaVencida_ = false;
    std::unique_ptr<ExecucaoAtualizacao> execucao_;
    bool fecharAoTerminar_ = false;
    bool encerrarAoTerminar_ = false;
};

extern TJanelaMain* JanelaMain;
