#pragma once
// The main window: the log, the chosen path, the file choice and the button
// that starts an update run.

#include <QWidget>
#include <memory>

#include "app/Atualizador.h"

class QFileDialog;
class QLabel;
class QListWidget;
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
    QListWidget* lbLog;
    QFileDialog* odBD;

    void btProcurarClick();
    void btAtualizarClick();

    Atualizador& atualizador() { return *atualizador_; }
    ScriptRunner& is() { return atualizador_->is(); }
    const QString& caminhoExe() const { return caminhoExe_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QString caminhoExe_;
    std::unique_ptr<Atualizador> atualizador_;
};

extern TJanelaMain* JanelaMain;
