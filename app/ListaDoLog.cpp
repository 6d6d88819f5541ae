/*
 * Keeps two forms of each log line: the item's text, with line breaks replaced by a mark, is for
 * display, and the original sits under a data role of its own. Copying, saving and the search for
 * an error read the original through linha(). The vertical scroll bar's signals drive
 * seguindoOFim_, which decides whether new lines pull the view down. A failed save leaves salvarEm
 * as an exception, which salvar lets through to its caller.
 */
#include "app/ListaDoLog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSaveFile>
#include <stdexcept>

#include "app/DialogoDeArquivo.h"
#include "app/TratadorErros.h"

namespace {

// Stands where a line break is inside one log line.
const QString separador = QStringLiteral("  \u21B5  ");
const QString nomeSugerido = QStringLiteral("log-da-atualizacao.txt");

constexpr int papelDoTexto = Qt::UserRole;
// Set only on the items that adicionarDaJanela makes.
constexpr int papelDaJanela = Qt::UserRole + 1;
const QString marcaDeErro = QStringLiteral("  Erro: ");

}  // namespace

ListaDoLog::ListaDoLog(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Each item is as wide as its text, so a long line gets a horizontal
    // scroll bar instead of being cut.
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);

    acCopiar = new QAction(QStringLiteral("Copiar"), this);
    acCopiar->setShortcut(QKeySequence::Copy);
    acSelecionarTudo = new QAction(QStringLiteral("Selecionar tudo"), this);
    acSelecionarTudo->setShortcut(QKeySequence::SelectAll);
    acSalvar = new QAction(QStringLiteral("Salvar..."), this);
    acSalvar->setShortcut(QKeySequence::Save);
    acCopiarRegistro = new QAction(QStringLiteral("Copiar o caminho do registro desta execução"), this);
    // Nothing to copy until mostrarRegistro gives a path.
    acCopiarRegistro->setEnabled(false);
    for (QAction* acao : {acCopiar, acSelecionarTudo, acSalvar, acCopiarRegistro}) {
        // The shortcuts work only while the list or a child of it has the focus, so Ctrl+A in
        // another control is not taken from it.
        acao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(acao);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    acCopiar->setEnabled(false);

    connect(acCopiar, &QAction::triggered, this, &ListaDoLog::copiar);
    connect(acSelecionarTudo, &QAction::triggered, this, &QListWidget::selectAll);
    connect(acSalvar, &QAction::triggered, this, [this] { protegido(this, [this] { salvar(); }); });
    connect(acCopiarRegistro, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(registro_); });
    connect(this, &QListWidget::itemSelectionChanged, this,
            [this] { acCopiar->setEnabled(!selectedItems().isEmpty()); });
    // A resize or a new line changes the range first: the end stays in view
    // when it was; a scroll by the operator decides anew.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximo) {
        // With the view at 100 of 100, a new line that raises the maximum to 120 arrives here
        // while the flag is still true, and the value moves to 120. After a scroll up to 80 the
        // flag is false, and the view stays put until the value reaches the maximum again.
        if (seguindoOFim_)
            verticalScrollBar()->setValue(maximo);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int valor) { seguindoOFim_ = valor == verticalScrollBar()->maximum(); });
}

QString ListaDoLog::paraExibir(const QString& linha)
{
    // CR LF comes first in the alternatives, so the pair counts as one break and gives one mark,
    // not two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    return linha.split(quebra).join(separador);
}

void ListaDoLog::adicionar(const QString& linha)
{
    auto* item = new QListWidgetItem(paraExibir(linha));
    // The original cannot be rebuilt from the shown text, which no longer tells which kind of
    // break stood there.
    item->setData(papelDoTexto, linha);
    if (item->text() != linha)
        item->setToolTip(linha);
    addItem(item);
}

void ListaDoLog::adicionarDaJanela(const QString& linha)
{
    adicionar(linha);
    // addItem appends, so the last row is the item just made.
    QListWidgetItem* novo = item(count() - 1);
    novo->setData(papelDaJanela, true);
    QFont negrito = font();
    negrito.setBold(true);
    novo->setFont(negrito);
}

bool ListaDoLog::daJanela(int i) const
{
    // An item without this role yields an invalid QVariant, which reads as false.
    return item(i)->data(papelDaJanela).toBool();
}

void ListaDoLog::mostrarOFim(int desde, bool selecionarErro)
{
    // An empty list has no last item to scroll to.
    if (count() == 0)
        return;
    scrollToItem(item(count() - 1), QAbstractItemView::PositionAtBottom);
    if (!selecionarErro)
        return;
    // Going backwards finds the latest error first. With 10 lines and `desde` 6, rows 9 to 6 are
    // tried, so an error of an earlier run in row 3 is not selected; a negative `desde` counts as
    // 0.
    for (int i = count() - 1; i >= std::max(desde, 0); --i) {
        if (linha(i).startsWith(marcaDeErro)) {
            setCurrentItem(item(i), QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(i), QAbstractItemView::EnsureVisible);
            // Bringing a wide item into view may scroll sideways; this shows the line from its
            // beginning.
            horizontalScrollBar()->setValue(0);
            return;
        }
    }
}

QString ListaDoLog::linha(int i) const
{
    return item(i)->data(papelDoTexto).toString();
}

QStringList ListaDoLog::linhas() const
{
    QStringList todas;
    for (int i = 0; i < count(); ++i)
        todas << linha(i);
    return todas;
}

QStringList ListaDoLog::linhasSelecionadas() const
{
    QStringList selecionadas;
    // Walks the rows because selectedItems() does not promise the list's order.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            selecionadas << linha(i);
    return selecionadas;
}

void ListaDoLog::mostrarRegistro(const QString& caminho)
{
    registro_ = caminho;
    acCopiarRegistro->setEnabled(true);
    acCopiarRegistro->setToolTip(caminho);
}

void ListaDoLog::copiar()
{
    const QStringList selecionadas = linhasSelecionadas();
    // With nothing selected, the clipboard keeps what it had.
    if (!selecionadas.isEmpty())
        QApplication::clipboard()->setText(selecionadas.join(u'\n'));
}

void ListaDoLog::keyPressEvent(QKeyEvent* evento)
{
    if (evento->matches(QKeySequence::Copy)) {
        copiar();
        evento->accept();
        return;
    }
    QListWidget::keyPressEvent(evento);
}

void ListaDoLog::salvar()
{
    DialogoDeArquivo dialogo(this, QStringLiteral("Salvar o log"), QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("txt"));
    dialogo.setNameFilters({QStringLiteral("Texto (*.txt)"), QStringLiteral("Todos os arquivos (*)")});
    dialogo.setDirectory(QDir::current());
    dialogo.selectFile(nomeSugerido);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    salvarEm(dialogo.selectedFiles().constFirst());
}

void ListaDoLog::salvarEm(const QString& caminho) const
{
    QByteArray texto;
    for (const QString& l : linhas())
        texto += l.toUtf8() + '\n';
    QSaveFile arquivo(caminho);
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failure in
    // any of the three steps leaves an existing file as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o log em \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(caminho), arquivo.errorString())
                                     .toLocal8Bit()
                                     .toStdString());
}
