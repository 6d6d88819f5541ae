#pragma once
// The preview of a run: what the steps would send, written as a script that
// Firebird's isql runs. The steps produce it through the very same rows and
// protocol as a run; only the end of each road differs (a line of text in
// place of a call to the server).

#include <QString>
#include <QTextStream>
#include <cstddef>
#include <map>
#include <utility>

class Previa {
public:
    explicit Previa(QTextStream& saida) : saida_(saida) {}

    void inicio(const QString& caminho, int versao);
    void fim();
    void comentario(const QString& texto);
    void comando(const QString& sql);
    // Every statement of a script text, in order; a text the runner would
    // refuse is an error here too.
    void script(const QString& texto);
    void confirmar();

    // The texts a run would send in the installation's own character set
    // (motor/instalacao/ConjuntosDosTextos.h), by version and row, read while attached.
    std::map<std::pair<int, std::size_t>, QString> textosNoConjunto;

private:
    // The script's settings come with its first statement, so that a
    // database with nothing to do gets comments only.
    void abrir();

    QTextStream& saida_;
    bool aberta_ = false;
};
