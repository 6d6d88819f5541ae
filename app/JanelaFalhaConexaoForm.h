#pragma once
// Asks the operator for another server address when the server mode cannot
// attach. OK ("Conectar") only with a complete IPv4 address.

#include <QDialog>

#include "app/EditorIP.h"

class QLabel;
class QPushButton;

class TJanelaFalhaConexao : public QDialog {
    Q_OBJECT
public:
    explicit TJanelaFalhaConexao(QWidget* owner = nullptr);

    QLabel* lbFalha;
    QLabel* lbIP;
    EditorIP* edIP;
    QLabel* lbEnderecoInvalido;
    QPushButton* btOk;
    QPushButton* btCancelar;

    void btOkClick();
    void btCancelarClick();
};
