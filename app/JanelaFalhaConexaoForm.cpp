/*
 * Builds a fixed-size dialog whose result is the answer: it is accepted only through btOkClick
 * with a valid address, which the caller then reads from edIP. An incomplete address keeps the
 * dialog open and reveals a message that was laid out hidden from the start.
 */
#include "app/JanelaFalhaConexaoForm.h"

#include "app/Fonte.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TJanelaFalhaConexao::TJanelaFalhaConexao(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Falha na conexão"));
    setFont(fonteDasJanelas());
    setFixedSize(244, 150);

    lbFalha = new QLabel(QStringLiteral("Falha na conexão com o banco de dados!"), this);
    lbFalha->setGeometry(23, 24, 199, 13);
    lbFalha->setStyleSheet(QStringLiteral("color: red"));

    lbIP = new QLabel(QStringLiteral("Digite o IP do servidor:"), this);
    lbIP->setGeometry(67, 61, 110, 13);

    edIP = new EditorIP(this);
    edIP->setGeometry(47, 80, 150, 21);

    lbEnderecoInvalido = new QLabel(QStringLiteral("Digite um endereço IP completo."), this);
    // The message fits between the address field, which ends at 80 + 21 = 101, and the buttons,
    // which begin at 117.
    lbEnderecoInvalido->setGeometry(23, 102, 199, 13);
    lbEnderecoInvalido->setAlignment(Qt::AlignCenter);
    lbEnderecoInvalido->setStyleSheet(QStringLiteral("color: red"));
    lbEnderecoInvalido->hide();

    btOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Conectar"), this);
    btOk->setGeometry(23, 117, 82, 25);
    btCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), this);
    btCancelar->setGeometry(140, 117, 82, 25);

    // The chain names the four inner fields, since they, not edIP itself, take the keyboard focus.
    setTabOrder(edIP->campo(0), edIP->campo(1));
    setTabOrder(edIP->campo(1), edIP->campo(2));
    setTabOrder(edIP->campo(2), edIP->campo(3));
    setTabOrder(edIP->campo(3), btOk);
    setTabOrder(btOk, btCancelar);
    edIP->setFocus();

    connect(btOk, &QPushButton::clicked, this, &TJanelaFalhaConexao::btOkClick);
    connect(btCancelar, &QPushButton::clicked, this, &TJanelaFalhaConexao::btCancelarClick);

    // Subtracting the dialog's own centre gives its top left corner: on a 1920 by 1080 screen at
    // the origin, (959, 539) - (121, 74) = (838, 465). Without a screen it is not moved.
    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

void TJanelaFalhaConexao::btOkClick()
{
    if (!edIP->enderecoValido()) {
        lbEnderecoInvalido->show();
        // The focus proxy sends this to the first field, whichever one is incomplete.
        edIP->setFocus();
        return;
    }
    accept();
}

void TJanelaFalhaConexao::btCancelarClick()
{
    reject();
}
