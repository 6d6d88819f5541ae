#pragma once
// The log list: one item per log line, in order. A line that holds several
// (a server error, whose lines are joined by CR LF) stays one item: the
// list shows its lines one after another with a visible mark between them,
// and its tooltip shows it as written. What is copied or saved is every
// line's text exactly as written.

#include <QListWidget>

class QAction;

class ListaDoLog : public QListWidget {
    Q_OBJECT
public:
    explicit ListaDoLog(QWidget* parent = nullptr);

    void adicionar(const QString& linha);
    // A line of the window's own (not the run's log): it stands out, and
    // `daJanela` tells it from the run's lines.
    void adicionarDaJanela(const QString& linha);
    bool daJanela(int i) const;
    // The text of line `i` as written.
    QString linha(int i) const;
    QStringList linhas() const;
    // The selected lines as written, in the list's order.
    QStringList linhasSelecionadas() const;

    // The selected lines to the clipboard, one per line.
    void copiar();
    // Asks for a file and writes the whole log to it.
    void salvar();
    // The whole log to `caminho` in UTF-8, each line followed by a line
    // feed; an error when the file cannot be written.
    void salvarEm(const QString& caminho) const;

    // The end of a run in view: the last line shown and, with
    // `selecionarErro`, the last error line ("  Erro: ") from line `desde`
    // on selected and in view.
    void mostrarOFim(int desde = 0, bool selecionarErro = true);

    // The record file of the last run: its path can then be copied from
    // the context menu.
    void mostrarRegistro(const QString& caminho);

    // How a line reads in the list: the lines it holds, one after another.
    static QString paraExibir(const QString& linha);

    QAction* acCopiar;
    QAction* acSelecionarTudo;
    QAction* acSalvar;
    QAction* acCopiarRegistro;

protected:
    // The item view would copy the current item's shown text: Ctrl+C copies
    // the selected lines as written instead.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString registro_;
    // The last line was in view: it stays so when the list is resized or
    // grows.
    bool seguindoOFim_ = true;
};
