#include "app/DialogoDeArquivo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QMessageBox>

DialogoDeArquivo::DialogoDeArquivo(QWidget* parent, const QString& titulo, AcceptMode modo)
    : QFileDialog(parent, titulo)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(modo);
    setFileMode(QFileDialog::AnyFile);  // the file itself need not exist
}

void DialogoDeArquivo::accept()
{
    const QStringList escolhidos = selectedFiles();
    if (!escolhidos.isEmpty()) {
        const QFileInfo arquivo(escolhidos.constFirst());
        if (!arquivo.isDir() && !arquivo.absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("A pasta \"%1\" não existe.\n\nEscolha um arquivo em uma pasta que exista.")
                                     .arg(QDir::toNativeSeparators(arquivo.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}

// A name typed and confirmed by Enter leaves the completion list open in
// Qt's dialog, over whatever comes next: it closes with the dialog.
void DialogoDeArquivo::done(int resultado)
{
    for (QCompleter* completador : findChildren<QCompleter*>())
        if (completador->popup())
            completador->popup()->hide();
    QFileDialog::done(resultado);
}
