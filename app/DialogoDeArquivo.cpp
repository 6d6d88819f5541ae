#include "app/DialogoDeArquivo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The "Tipo" column: Qt's translations leave it in English ("Folder", and
// the MIME comment of a file, "unknown" for a database).
class TiposEmPortugues : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidade");
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QString sufixo = info.suffix().toLower();
        if (sufixo == u"fdb")
            return QStringLiteral("Banco de dados Firebird");
        if (sufixo == u"txt")
            return QStringLiteral("Texto");
        return sufixo.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo %1").arg(sufixo.toUpper());
    }
};

}  // namespace

DialogoDeArquivo::DialogoDeArquivo(QWidget* parent, const QString& titulo, AcceptMode modo)
    : QFileDialog(parent, titulo)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(modo);
    setFileMode(QFileDialog::AnyFile);  // the file itself need not exist
    static TiposEmPortugues tipos;  // outlives every dialog
    setIconProvider(&tipos);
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
