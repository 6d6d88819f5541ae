#pragma once
// The update engine: one update run from the connection to the final stamp,
// and the protocol every migration step follows. It owns the script runner
// `is` and the transactions the steps make; the window and the headless
// command both drive it through an Interlocutor, so a run behaves the same
// from either.

#include <QString>
#include <QTextStream>
#include <memory>
#include <vector>

#include "db/DatabaseModule.h"
#include "db/firebird/ScriptRunner.h"
#include "motor/Interlocutor.h"

class Transaction;
class TmodDatabase;
struct Passo;

// The data module of the run in progress, none between runs.
extern TmodDatabase* modDatabase;

class Previa;

class Atualizador {
public:
    // caminhoExe: the folder of the files read beside the executable, with its
    // trailing separator (instalacao::caminhoExe()).
    Atualizador(Interlocutor& interlocutor, QString caminhoExe);
    ~Atualizador();
    Atualizador(const Atualizador&) = delete;
    Atualizador& operator=(const Atualizador&) = delete;

    enum class Fim { atualizado, passoFalhou, semConexao, interrompido };
    // The update run on the database file `caminho`. Errors that end the run
    // without an "  Erro: " line pass out of it as exceptions.
    Fim executar(const QString& caminho);

    // Writes to `saida`, as an isql script, what a run on `caminho` would
    // send from its stored version to the last one; changes nothing.
    void gerarPrevia(const QString& caminho, QTextStream& saida);

    bool ExecutarScript(const QString& texto, QString& erro);
    // The step of `versao` (1 to versaoMaisAlta), AtualizarVersao1 to 28.
    bool AtualizarVersao(int versao);
    // One step under the protocol: heading, rows, commit, stamp. Needs the
    // data module of a run in `modDatabase`.
    bool aplicar(const Passo& passo);

    const QString& caminhoExe() const { return caminhoExe_; }
    ScriptRunner& is() { return is_; }
    DonoDoModulo& dono() { return dono_; }

    bool AtualizarVersao1();
    bool AtualizarVersao2();
    bool AtualizarVersao3();
    bool AtualizarVersao4();
    bool AtualizarVersao5();
    bool AtualizarVersao6();
    bool AtualizarVersao7();
    bool AtualizarVersao8();
    bool AtualizarVersao9();
    bool AtualizarVersao10();
    bool AtualizarVersao11();
    bool AtualizarVersao12();
    bool AtualizarVersao13();
    bool AtualizarVersao14();
    bool AtualizarVersao15();
    bool AtualizarVersao16();
    bool AtualizarVersao17();
    bool AtualizarVersao18();
    bool AtualizarVersao19();
    bool AtualizarVersao20();
    bool AtualizarVersao21();
    bool AtualizarVersao22();
    bool AtualizarVersao23();
    bool AtualizarVersao24();
    bool AtualizarVersao25();
    bool AtualizarVersao26();
    bool AtualizarVersao27();
    bool AtualizarVersao28();

    static constexpr int versaoMaisAlta = 28;

private:
    friend class ExecucaoPasso;
    void log(const QString& linha);
    // Everything sent so far is committed: the interlocutor may end the run here.
    void fronteira(const Fronteira& f);
    Previa* previa() const { return previa_; }

    Interlocutor& interlocutor_;
    QString caminhoExe_;
    ScriptRunner is_;
    // Owner of every transaction a run made (they outlive the run, inactive),
    // asking the interlocutor when the server mode needs another address.
    DonoDoModulo dono_;
    Previa* previa_ = nullptr;  // set while a preview is written
};
