#pragma once
// One step in progress: the step's current transaction, its error text and
// the way its actions reach the database. The routines of a query or a loop
// action (migrations/) work through it, as a PassoEmAndamento; it reaches its
// run through an AmbienteDoPasso.

#include <QString>

#include "migrations/Passo.h"
#include "migrations/PassoEmAndamento.h"

class AmbienteDoPasso;
struct CanalDaExecucao;
class Previa;
class Transaction;
class TmodDatabase;

class ExecucaoPasso final : public PassoEmAndamento {
public:
    // `aplicadas`: the step's transactions already in the database, whose
    // rows are passed over.
    ExecucaoPasso(AmbienteDoPasso& ambiente, const Passo& passo, int aplicadas = 0);

    // Runs the step's rows in order; false after a logged failure.
    bool executar();

    // Commits the step's current transaction (the last one of the step);
    // false after a logged failure, the transaction rolled back.
    bool confirmar();

    Transaction& transacao() override { return *transacao_; }
    TmodDatabase& modulo() override;
    void log(const QString& linha) override;
    // ExecutarSQL on the current transaction; on failure logs "  Erro: "
    // with the step's error text and returns false.
    bool executarSql(const QString& texto) override;

private:
    bool executarAcao(const Acao& acao);
    // The rows that look at what the installation did around the step.
    bool contar(const Acao& acao);
    bool removerDependentesDaInstalacao(const QString& colunas);
    bool retomandoAqui() const;
    CanalDaExecucao canal();
    bool executarArquivo(const Acao& acao);
    bool executarScript(const QString& texto);
    bool trocarTransacao();
    bool falhou();

    AmbienteDoPasso& ambiente_;
    const Passo& passo_;
    Previa* previa_;  // writing a preview: nothing reaches the server
    Transaction* transacao_ = nullptr;
    int aplicadas_;
    int numeroDaTransacao_;
    bool recriarAoConfirmar_ = false;
    QString erro_;
};
