#pragma once
// The shape of the database at every point a run can stop: at version 0,
// after each committed transaction of each step, and so at each version.
// Recorded from a clean run on the sample (tests/gerar_estados; a test fails
// when the steps and the record part), and compiled into the tool, so that a
// run compares what it finds with what each step leaves, object by object.
//
// The text: "= 0" and the whole shape at version 0, one "name<TAB>description"
// per line; then, for each transaction, "= V.T" and what it changes:
// "+ name<TAB>description" for an object it adds or changes, "- name" for one
// it removes. Lines starting with "#" are comments.

#include <QSet>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "motor/catalogo/Forma.h"

class EstadosEsperados {
public:
    // The record compiled into the tool.
    static const EstadosEsperados& daFerramenta();
    // Throws Erro when the text is not such a record.
    static EstadosEsperados deTexto(const QString& texto);

    // After `transacoes` of version `versao`'s transactions, on top of
    // version `versao` - 1; 0 transactions is version `versao` - 1 itself.
    Forma depois(int versao, int transacoes) const;
    // At version `versao`: all of its transactions committed.
    Forma naVersao(int versao) const;
    // How many transactions of `versao` the record holds.
    int transacoes(int versao) const;
    // The objects that version `versao` adds, changes or removes in any of
    // its transactions.
    QSet<QString> mudadosPor(int versao) const;
    // Those, with the objects that hold them (the table of a changed column,
    // the procedure of a granted right...).
    QSet<QString> tocadosPor(int versao) const;

private:
    using Mudanca = std::pair<QString, std::optional<QString>>;  // absent: removed
    Forma inicial_;
    std::map<std::pair<int, int>, std::vector<Mudanca>> mudancas_;  // by (version, transaction)
};

// The shape of the attached database, with the rows the steps write: of the
// whole catalog, or within `alcance`.
Forma lerFormaDoBanco(TmodDatabase& modulo);
Forma lerFormaDoBanco(TmodDatabase& modulo, const AlcanceDaLeitura& alcance);

// The own names (the part after the kind: a table, index, key, trigger,
// procedure...) of every object that any step adds, changes or removes: those
// are the steps', any other is the installation's.
const QSet<QString>& nomesDosObjetosDosPassos();
