#pragma once
// The window's entry for a rehearsal of the update run (in the log's context
// menu, and Ctrl+E): offered exactly when the update button is, so that it
// needs no state of its own and the window's two buttons stay as they are.

#include <QAction>

class QAbstractButton;

class AcaoDeEnsaio : public QAction {
    Q_OBJECT
public:
    AcaoDeEnsaio(QAbstractButton* atualizar, QObject* parent);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QAbstractButton* atualizar_;
};
