#pragma once
// The update engine: one update run from the connection to the final stamp,
// and the protocol every migration step follows. It owns the script runner
// `is` and the transactions the steps make; the window and the headless
// command both drive it through an Interlocutor, so a run behaves the same
// from either.

#include <QString>
#include <QTextStream>
#include <memory>
#include <optional>
#include <vector>

#include "db/DatabaseModule.h"
#include "db/firebird/ScriptRunner.h"
#include "migrations/Passos.h"
#include "motor/catalogo/Forma.h"
#include "motor/execucao/AmbienteDoPasso.h"
#include "motor/execucao/Interlocutor.h"

class Erro;
class RegistroDaExecucao;
class Transaction;
class TmodDatabase;
struct Passo;

// The data module of the run in progress, none between runs.
extern TmodDatabase* modDatabase;

class Previa;
struct Verificacao;

class Atualizador : private AmbienteDoPasso {
public:
    // caminhoExe: the folder of the files read beside the executable, with its
    // trailing separator (instalacao::caminhoExe()).
    Atualizador(Interlocutor& interlocutor, QString caminhoExe);
    ~Atualizador();
    Atualizador(const Atualizador&) = delete;
    Atualizador& operator=(const Atualizador&) = delete;

    enum class Fim { atualizado, passoFalhou, semConexao, interrompido };
    // The update run on the database `caminho` (a file, or a database on a
    // server as the client names it). Before its first step it makes sure
    // nobody else uses the database and, with `fazerCopia`, makes a backup
    // beside it. Errors that end the run without an "  Erro: " line pass out
    // of it as exceptions (OutrasConexoes when others use the database).
    Fim executar(const QString& caminho, bool fazerCopia = true);

    // Writes to `saida`, as an isql script, what a run on `caminho` would
    // send from its stored version to the last one; changes nothing.
    void gerarPrevia(const QString& caminho, QTextStream& saida);

    // Where the database stands, changing nothing: its stored version and,
    // when a step is pending, how many of its transactions are already in it.
    struct Situacao {
        int versao = 0;
        int aplicadasDoPrimeiroPasso = 0;
        bool desligado = false;  // left shut down by a run (see motor/instalacao/Desligamento.h)
        // States the database is left in that a run would not change: a
        // backup lock of another program, read-only... (motor/instalacao/EstadoDeixado.h),
        // and the tool's own backup lock that the next run ends.
        QStringList avisos;
        bool temPassosPendentes() const { return versao >= 0 && versao < versaoMaisAlta; }
    };
    // An Erro, as the run's refusal, when steps are pending on a database in
    // a state no step can run through.
    Situacao lerSituacao(const QString& caminho);

    // The stored version read on an attachment (0 before the version table);
    // an Erro when it is missing or outside 0 to versaoMaisAlta.
    static int lerVersao(TmodDatabase& modulo);

    // The database `caminho` against the whole shape its stored version
    // leaves, changing nothing.
    Verificacao verificar(const QString& caminho);

    // Off only to record the shapes a run leaves (tests/gerar_estados): the
    // run then compares nothing with that record.
    bool conferirEstados = true;

    bool ExecutarScript(const QString& texto, QString& erro) override;
    // One step under the protocol: heading, rows, commit, stamp. Needs the
    // data module of a run in `modDatabase`. A run applies
    // passoDaVersao(v) (migrations/Passos.h) for each version v it passes.
    bool aplicar(const Passo& passo);

    // The next runs go on a scratch copy of `banco`: their record is a
    // rehearsal's, named after `banco` and beside it.
    void ensaiarNoLugarDe(const QString& banco) { ensaioDe_ = banco; }

    const QString& caminhoExe() const override { return caminhoExe_; }
    // The record file of the last run (empty when none could be written), and
    // why there is none.
    const QString& ultimoRegistro() const { return ultimoRegistro_; }
    const QString& problemaDoRegistro() const { return problemaDoRegistro_; }
    ScriptRunner& is() override { return is_; }
    DonoDoModulo& dono() { return dono_; }

    static constexpr int versaoMaisAlta = ::versaoMaisAlta;

private:
    // What a run does before its first step, decided from the database before
    // anything in it changes.
    struct Plano {
        int versao = 0;     // the first step
        int aplicadas = 0;  // of its transactions, already in the database
        bool sobrouDescartavel = false;
        int orfaos = 0;     // relation numbers to move past
        Forma forma;        // of the database, before anything changed
    };
    Plano planejar(TmodDatabase& modulo, int versao);
    // Who asks for the checks before the first step: a run, or --status
    // (lerSituacao), which makes those of them that change nothing and need
    // nobody else away. A rehearsal's run on its copy makes the run's.
    enum class Checando { execucao, situacao };
    // The checks before the first step, in their order; each refuses the run
    // with an Erro, nothing changed. The plan of the run, once all passed.
    Plano checarAntesDoPrimeiroPasso(TmodDatabase& modulo, const QString& caminho, int versao, Checando quem);
    // What a run does before its first step, with its own lines; true when
    // it wrote any.
    bool copiar(TmodDatabase& modulo, int versao);
    bool limparRestos(const Plano& plano);
    bool carimboConferido(int versao);
    void enviarAParte(const QString& texto) override;
    Fim executarRegistrando(const QString& caminho, bool fazerCopia);
    void log(const QString& linha) override;
    // A statement the database refused, for the run's record.
    void registrarFalha(const QString& comando, const Erro& erro) override;
    // Everything sent so far is committed: the interlocutor may end the run here.
    void fronteira(const Fronteira& f) override;
    Previa* previa() const override { return previa_; }
    TmodDatabase& moduloDaExecucao() override { return *modDatabase; }

    Interlocutor& interlocutor_;
    QString caminhoExe_;
    ScriptRunner is_;
    // Owner of every transaction a run made (they outlive the run, inactive),
    // asking the interlocutor when the server mode needs another address.
    DonoDoModulo dono_;
    Previa* previa_ = nullptr;  // set while a preview is written
    std::optional<Plano> plano_;  // of the run in progress
    std::unique_ptr<RegistroDaExecucao> registro_;  // of the run in progress
    QString ultimoRegistro_;
    QString problemaDoRegistro_;
    bool falhaRegistrada_ = false;
    QString ensaioDe_;
};
