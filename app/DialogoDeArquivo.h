#pragma once
// The file dialogs of the window (Qt's own, in Portuguese). A file in a
// folder that does not exist is refused with a message, and the dialog
// stays open; the name-completion list closes with the dialog.

#include <QFileDialog>

class DialogoDeArquivo : public QFileDialog {
    Q_OBJECT
public:
    DialogoDeArquivo(QWidget* parent, const QString& titulo, AcceptMode modo);

    void accept() override;
    void done(int resultado) override;
};
