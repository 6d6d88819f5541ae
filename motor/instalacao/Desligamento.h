#pragma once
// While a run changes the database nobody else may write to it: a row that a
// service inserts or edits while a step moves its column comes out empty or
// old. Having found nobody else attached, the run shuts the database down to
// its own attachment (Firebird's single-attachment shutdown: whoever tries to
// attach meanwhile is refused by the engine, "database ... shutdown") and
// brings it back to normal use however the run ends. A run killed meanwhile
// leaves the database shut down; the next run finds it so, notes it in its
// record, and brings it back when it ends.

#include <QString>
#include <functional>

class Erro;
class TmodDatabase;

class Desligamento {
public:
    // Reads whether the database was left shut down, so that the run brings
    // it back at its end, and notes it in the run's record (`nota`): the log
    // of a resumed run stays the steps' own. `log` gets the line that says
    // when the database could not be brought back.
    Desligamento(TmodDatabase& modulo, std::function<void(const QString&)> log,
                 std::function<void(const QString&)> nota);
    // Brings the database back when the run did not: on a failed step, an
    // interruption or an error; when it cannot, a line says how to by hand.
    ~Desligamento();
    Desligamento(const Desligamento&) = delete;
    Desligamento& operator=(const Desligamento&) = delete;

    // Attaches again as the one attachment the database accepts. An
    // OutrasConexoes naming them when others attached since the last look,
    // with nothing changed.
    void desligar();
    // Closes the run's attachment and brings the database back to normal
    // use; an Erro saying how to by hand when it cannot.
    void religar();

private:
    TmodDatabase& modulo_;
    std::function<void(const QString&)> log_;
    bool religarAoFim_ = false;
};

// Whether the database is shut down as a run does it (single), read on the
// module's attachment.
bool estaDesligado(TmodDatabase& modulo);

// What the operator reads about a database left shut down, and how to bring
// it back by hand.
QString textoDoBancoDesligado(const QString& banco);

// An attach refused because the database is shut down and its one allowed
// attachment is taken: rethrown as OutrasConexoes with what to do. Returns
// when `erro` is another error.
void conferirRecusaPorDesligamento(const Erro& erro, const QString& banco);
