#pragma once
// What a step in progress (ExecucaoPasso) needs from the run it belongs to:
// the run's data module, its log and record, its commit boundaries, its
// script runner and the folder of the files read beside the executable.
// The run (Atualizador) gives it; a step knows the run by nothing else.

#include <QString>

class Erro;
class Previa;
class ScriptRunner;
class TmodDatabase;
struct Fronteira;

class AmbienteDoPasso {
public:
    // The data module of the run in progress (none while a preview is written).
    virtual TmodDatabase& moduloDaExecucao() = 0;
    // Set while a preview is written: nothing then reaches the server.
    virtual Previa* previa() const = 0;
    virtual void log(const QString& linha) = 0;
    // A statement the database refused, for the run's record.
    virtual void registrarFalha(const QString& comando, const Erro& erro) = 0;
    // Everything sent so far is committed: the run may end here.
    virtual void fronteira(const Fronteira& f) = 0;
    // A statement on a transaction of its own, committed at once.
    virtual void enviarAParte(const QString& texto) = 0;
    virtual bool ExecutarScript(const QString& texto, QString& erro) = 0;
    virtual ScriptRunner& is() = 0;
    virtual const QString& caminhoExe() const = 0;

protected:
    ~AmbienteDoPasso() = default;
};
