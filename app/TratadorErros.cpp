/*
 * Turns an exception into text and holds the caller in a modal box until the user dismisses it.
 */
#include "app/TratadorErros.h"

#include <QMessageBox>

#include "motor/execucao/Atualizador.h"

QString tituloDaJanela()
{
    return QStringLiteral("Atualizador do banco de dados v%1").arg(Atualizador::versaoMaisAlta);
}

void mostrarErro(QWidget* pai, std::exception_ptr erro)
{
    QMessageBox caixa(QMessageBox::Critical, tituloDaJanela(), textoDoErro(erro), QMessageBox::Ok, pai);
    caixa.exec();
}
