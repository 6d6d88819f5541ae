#pragma once
// The main window: the log, the chosen path, the file choice and the button
// that starts an update run.

#include <QWidget>
#include <memory>

#include "motor/Atualizador.h"
#include "motor/Interlocutor.h"

class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;

class TJanelaMain : public QWidget, public Interlocutor {
    Q_OBJECT
public:
    explicit TJanelaMain(QWidget* parent = nullptr);
    ~TJanelaMain() override;

    QLabel* lbCaminhoLabel;
    QLabel* lbCaminho;
    QPushButton* btProcurar;
    QPushButton* btAtualizar;
    QListWidget* lbLog;
    QFileDialog* odBD;

    void btProcurarClick();
    void btAtualizarClick();

    Atualizador& atualizador() { return *atualizador_; }
    ScriptRunner& is() { return atualizador_->is(); }
    const QString& caminhoExe() const { return caminhoExe_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

public:
    // The window's answers to the engine: each log line goes to the list;
    // another server address comes from the connection-failure dialog.
    void linha(const QString& texto) override;
    std::optional<QString> outroEndereco() override;

private:
    QString caminhoExe_;
    std::unique_ptr<Atualizador> atualizador_;
};

extern TJanelaMain* JanelaMain;
