#include "app/TratadorErros.h"

#include <QMessageBox>

void mostrarErro(QWidget* pai, std::exception_ptr erro)
{
    QMessageBox caixa(QMessageBox::Critical, tituloDaAplicacao(), textoDoErro(erro), QMessageBox::Ok, pai);
    caixa.exec();
}
