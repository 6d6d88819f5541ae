// atualizador-cli: the update run of the window's button, from a terminal or a
// script. See `atualizador-cli --help` and the README for its options and
// exit codes.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <atomic>
#include <memory>
#include <optional>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "app/CodigoDeSaida.h"
#include "app/LinhaDeProgresso.h"
#include "app/MedidorDeAcoes.h"
#include "app/Traducoes.h"
#include "db/firebird/Cliente.h"
#include "migrations/Passos.h"
#include "motor/execucao/Atualizador.h"
#include "motor/catalogo/Conferencia.h"
#include "motor/ensaio/Ensaio.h"
#include "motor/instalacao/Desligamento.h"
#include "motor/execucao/ErroInterno.h"
#include "db/Instalacao.h"
#include "motor/instalacao/NomeDoBanco.h"
#include "motor/registro/TextoDoErro.h"

namespace {


// Set by the signal handler and not cleared again; `Terminal::continuar` reads it at each boundary
// of the run. It is atomic because the handler may interrupt the program anywhere.
std::atomic<bool> pararPedido{false};

// Runs in signal context, where only async-signal-safe work is allowed: an atomic exchange and a
// plain `write`, with no Qt, no stdio buffer and no allocation. The stop itself happens later,
// when the run next asks `continuar`.
void aoReceberSinal(int)
{
    // `exchange` gives back the old value, so the first signal prints the notice and a second
    // Ctrl-C changes nothing.
    if (!pararPedido.exchange(true)) {
        const char aviso[] = "Interrupção pedida: a atualização para ao fim do passo em andamento.\n";
        [[maybe_unused]] const auto escritos = ::write(STDERR_FILENO, aviso, sizeof aviso - 1);
    }
}

void instalarSinais()
{
    // A reader that goes away (a pipe to `head`) must not end the run in the
    // middle of a step: writes then fail and are noted, the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    // Ctrl-C and SIGTERM stop the run after a step, below: the client must
    // not close the connection under it first.
    if (!fb::recusarDesligamentoPorSinal())
        std::fputs("Aviso: o cliente do Firebird pode fechar a conexão ao receber Ctrl-C ou SIGTERM.\n", stderr);
    // Zeroed flags leave out SA_RESTART and SA_RESETHAND: a blocking system call may come back
    // with EINTR, and the handler stays in place after the first signal.
    struct sigaction acao = {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}

// Standard output, line by line; a failed write is noted once on standard
// error and the run goes on.
class Terminal : public Interlocutor {
public:
    // `medidor` may be null, meaning no measuring; it is borrowed and must outlive this object.
    explicit Terminal(MedidorDeAcoes* medidor) : medidor_(medidor) {}

    void linha(const QString& texto) override
    {
        if (medidor_)
            medidor_->linha(texto);
        // Destroyed when the function returns, after the write, so the text goes out while the
        // progress line is paused. It stays empty when no progress line is shown.
        std::optional<LinhaDeProgresso::Pausa> pausa;
        if (progresso_)
            pausa.emplace(*progresso_);
        escrever(texto);
    }
    // Both conditions are needed: with a stop pending, a boundary without `carimbo` still answers
    // true, and the run goes on to the next one that has it.
    bool continuar(const Fronteira& f) override { return !(pararPedido && f.carimbo); }
    void progresso(const Progresso& p) override
    {
        if (progresso_)
            progresso_->progresso(p);
    }

    // The progress line on standard error (on a terminal only), from here
    // to `encerrarProgresso`.
    void mostrarProgresso(const QString& banco) { progresso_ = std::make_unique<LinhaDeProgresso>(banco); }
    // Repeating it does nothing, which `main` relies on: it calls this after a run and its scope
    // guard calls it again.
    void encerrarProgresso() { progresso_.reset(); }
    // What a lost standard output is noted with; a command that changes
    // nothing says nothing of an update.
    void avisoDeSaidaPerdida(const QString& aviso) { avisoDeSaidaPerdida_ = aviso; }

    // Writes past the meter and the pause, unlike `linha`; the commands that only read the
    // database call it directly, as they show no progress line.
    void escrever(const QString& texto)
    {
        const QByteArray bytes = texto.toUtf8() + '\n';
        // The flush sends each line to a pipe's reader at once and makes a write error show here,
        // since `fwrite` alone may only fill the buffer.
        const bool ok = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
                            == static_cast<size_t>(bytes.size())
                        && std::fflush(stdout) == 0;
        if (!ok && !saidaPerdida_) {
            saidaPerdida_ = true;
            std::fputs((avisoDeSaidaPerdida_ + u'\n').toUtf8().constData(), stderr);
        }
    }

private:
    MedidorDeAcoes* medidor_;
    std::unique_ptr<LinhaDeProgresso> progresso_;
    bool saidaPerdida_ = false;
    QString avisoDeSaidaPerdida_ = QStringLiteral("A saída padrão não aceita mais linhas; a atualização continua.");
};

void escreverErro(const QString& texto)
{
    std::fputs((texto + u'\n').toUtf8().constData(), stderr);
}

int usoIncorretoCom(const QCommandLineParser& parser, const QString& motivo)
{
    escreverErro(motivo);
    escreverErro(parser.helpText());
    return usoIncorreto;
}

// A file is reached by its absolute path and its folder becomes the working
// directory, as a choice in the window's dialog does; a database on a server
// is named as given, and the working directory stays.
QString prepararCaminho(const QString& argumento)
{
    if (NomeDoBanco::ler(argumento).noServidor())
        return argumento;
    // The absolute path must be taken before the folder changes: `dados/banco.fdb` given in /srv
    // becomes /srv/dados/banco.fdb, but resolved after the change it would be
    // /srv/dados/dados/banco.fdb.
    const QString caminho = QFileInfo(argumento).absoluteFilePath();
    QDir::setCurrent(QFileInfo(caminho).absolutePath());
    return QDir::toNativeSeparators(caminho);
}

// Does not write through `Terminal`, which notes a lost output and goes on: here a script that did
// not get out whole makes the command fail. An exception from `gerarPrevia` passes to `main`
// before a single byte is printed.
int previa(Atualizador& atualizador, const QString& caminho)
{
    // Printed only whole: a script cut by an error must not be run.
    QString texto;
    QTextStream saida(&texto);
    atualizador.gerarPrevia(caminho, saida);
    const QByteArray bytes = texto.toUtf8();
    const bool ok = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
                        == static_cast<size_t>(bytes.size())
                    && std::fflush(stdout) == 0;
    if (!ok) {
        escreverErro(QStringLiteral("Não foi possível escrever a prévia na saída padrão."));
        return erro;
    }
    return atualizado;
}

int situacao(Atualizador& atualizador, Terminal& terminal, const QString& caminho)
{
    const Atualizador::Situacao s = atualizador.lerSituacao(caminho);
    terminal.escrever(QStringLiteral("Versão do banco de dados: %1").arg(s.versao));
    // With the database at 26 and `versaoMaisAlta` at 28 this lists 27 and 28; with nothing
    // pending the loop does not start.
    for (int v = s.versao + 1; s.temPassosPendentes() && v <= Atualizador::versaoMaisAlta; ++v) {
        terminal.escrever(QStringLiteral("Aplicando atualizações para a versão %1...").arg(v));
        // The count of applied transactions belongs to the first pending step alone, so later
        // versions never show it.
        if (v == s.versao + 1 && s.aplicadasDoPrimeiroPasso > 0)
            terminal.escrever(QStringLiteral("  (a retomar: %1 de %2 transações já aplicadas)")
                                  .arg(s.aplicadasDoPrimeiroPasso)
                                  .arg(transacoesDaVersao(v)));
    }
    if (s.desligado)
        terminal.escrever(textoDoBancoDesligado(caminho));
    for (const QString& aviso : s.avisos)
        terminal.escrever(aviso);
    return s.temPassosPendentes() ? passosPendentes : atualizado;
}

// A step applied in part is the first case tested: it hides the differences, both in the text and
// in the exit code.
int verificacao(Atualizador& atualizador, Terminal& terminal, const QString& caminho)
{
    const Verificacao v = atualizador.verificar(caminho);
    terminal.escrever(QStringLiteral("Versão do banco de dados: %1").arg(v.versao));
    // At version 11 with 3 of 7 transactions of the next step applied, this names version 12 and
    // says the next run continues from transaction 4.
    if (v.aplicadasDoProximoPasso > 0) {
        terminal.escrever(QStringLiteral("A versão %1 está aplicada em parte por uma execução interrompida: %2 de %3 "
                                         "transações; a próxima execução continua da transação %4.")
                              .arg(v.versao + 1)
                              .arg(v.aplicadasDoProximoPasso)
                              .arg(v.transacoesDoProximoPasso)
                              .arg(v.aplicadasDoProximoPasso + 1));
    } else if (v.diferencas.empty()) {
        terminal.escrever(QStringLiteral("O banco de dados está como a versão %1 o deixa.").arg(v.versao));
    } else {
        terminal.escrever(QStringLiteral("O banco de dados difere do que a versão %1 deixa em:").arg(v.versao));
        for (const Diferenca& d : v.diferencas)
            terminal.escrever(QStringLiteral("  ") + d.texto());
    }
    if (!v.acrescimos.isEmpty()) {
        terminal.escrever(QStringLiteral("Objetos da própria instalação, que nenhum passo usa (informativo):"));
        for (const QString& a : v.acrescimos)
            terminal.escrever(QStringLiteral("  ") + a);
    }
    for (const QString& aviso : v.avisos)
        terminal.escrever(aviso);
    if (v.aplicadasDoProximoPasso > 0)
        return passosPendentes;
    return v.diferencas.empty() ? atualizado : difere;
}

}  // namespace

// Answers help, version and wrong usage first, before the signal handlers and the working
// directory are touched; then runs one command and turns its result or its exception into the exit
// code.
int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    terminarComMensagemEmErroInterno();
    fb::nomesDeArquivoEmUtf8();
    QCoreApplication::setApplicationVersion(QStringLiteral(ATUALIZADOR_VERSAO " (leva o banco de dados à versão %1)")
                                                .arg(Atualizador::versaoMaisAlta));
    carregarTraducoesDoQt();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Atualiza o banco de dados CAMINHO até a versão %1, como o botão Atualizar da janela.\n"
                       "CAMINHO é um arquivo (banco.fdb) ou um banco num servidor (servidor:ALIAS,\n"
                       "servidor/3050:/dados/banco.fdb, inet://servidor/ALIAS).\n\n"
                       "Códigos de saída: 0 atualizado (com --status: nada a aplicar); 1 um passo falhou;\n"
                       "2 um erro terminou a execução; 3 outras conexões usam o banco, nada foi alterado;\n"
                       "4 interrompido (Ctrl-C ou SIGTERM) ao fim de um passo; 5 com --status: há passos a\n"
                       "aplicar; 6 com --verificar: o banco difere do que a sua versão deixa; 64 linha de\n"
                       "comando incorreta.")
            .arg(Atualizador::versaoMaisAlta));
    const QCommandLineOption ajuda = parser.addHelpOption();
    const QCommandLineOption versao = parser.addVersionOption();
    const QCommandLineOption sql(QStringLiteral("sql"),
                                 QStringLiteral("Não altera nada: escreve, como script do isql, o que a execução enviaria."));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("Não altera nada: escreve a versão do banco e os passos a aplicar."));
    const QCommandLineOption tempos(QStringLiteral("tempos"),
                                    QStringLiteral("Depois da execução, a ação mais lenta e o pico de memória."));
    const QCommandLineOption semCopia(QStringLiteral("sem-copia"),
                                      QStringLiteral("Não faz a cópia de segurança antes do primeiro passo."));
    const QCommandLineOption verificar(
        QStringLiteral("verificar"),
        QStringLiteral("Não altera nada: compara o banco com o que a sua versão deixa e escreve cada diferença."));
    const QCommandLineOption ensaio(QStringLiteral("ensaio"),
                                    QStringLiteral("Não altera nada: a atualização inteira numa cópia temporária do "
                                                   "banco, depois o resultado e o tempo de cada passo."));
    parser.addOptions({sql, status, tempos, semCopia, verificar, ensaio});
    parser.addPositionalArgument(QStringLiteral("CAMINHO"), QStringLiteral("O banco de dados."));

    // `parse`, unlike `process`, neither prints nor exits, so help, version and bad options get
    // their streams and exit codes from the lines below.
    if (!parser.parse(QCoreApplication::arguments()))
        return usoIncorretoCom(parser, parser.errorText());
    if (parser.isSet(ajuda)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        // A failed write may surface only when the buffer is flushed, so the flush decides the
        // exit code.
        return std::fflush(stdout) == 0 ? atualizado : erro;
    }
    if (parser.isSet(versao)) {
        std::fputs(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
                       .toUtf8()
                       .constData(),
                   stdout);
        return std::fflush(stdout) == 0 ? atualizado : erro;
    }
    const QStringList posicionais = parser.positionalArguments();
    if (posicionais.size() != 1 || posicionais.first().isEmpty())
        return usoIncorretoCom(parser, QStringLiteral("Informe um único CAMINHO de banco de dados."));
    // Each option given adds 1, so `--sql --status` makes 2 and is refused. `--sem-copia` is left
    // out of the sum: it may go with any of them and has effect only when `atualizador.executar`
    // is called.
    if (int(parser.isSet(sql)) + int(parser.isSet(status)) + int(parser.isSet(tempos)) + int(parser.isSet(verificar))
            + int(parser.isSet(ensaio))
        > 1)
        return usoIncorretoCom(
            parser, QStringLiteral("Use no máximo uma das opções --sql, --status, --tempos, --verificar e --ensaio."));

    // Up to here Ctrl-C ends the process at once; from here it only asks for a stop.
    instalarSinais();
    const QString caminho = prepararCaminho(posicionais.first());
    // Declared before `terminal`, which keeps a pointer to it, so that it is destroyed after it.
    MedidorDeAcoes medidor;
    Terminal terminal(parser.isSet(tempos) ? &medidor : nullptr);
    Atualizador atualizador(terminal, instalacao::caminhoExe());
    Ensaio ensaiador(terminal, instalacao::caminhoExe());
    // Where the run's record went, once the run is over, however it ended.
    const auto informarRegistro = [&] {
        // A rehearsal runs on an `Atualizador` of its own, so its record has to be asked of that
        // one.
        const Atualizador& executou = parser.isSet(ensaio) ? ensaiador.atualizador() : atualizador;
        if (!executou.ultimoRegistro().isEmpty())
            escreverErro(QStringLiteral("Registro desta execução: %1").arg(executou.ultimoRegistro()));
        else if (!executou.problemaDoRegistro().isEmpty())
            escreverErro(executou.problemaDoRegistro());
    };
    try {
        // The three commands that only read return before the guard below exists, so they tell of
        // no record.
        if (parser.isSet(sql))
            return previa(atualizador, caminho);
        if (parser.isSet(status)) {
            terminal.avisoDeSaidaPerdida(QStringLiteral("A saída padrão não aceita mais linhas."));
            return situacao(atualizador, terminal, caminho);
        }
        if (parser.isSet(verificar))
            return verificacao(atualizador, terminal, caminho);
        terminal.mostrarProgresso(caminho);
        // Runs on both ways out. After an exception it fires during unwinding, before the `catch`
        // body, so the progress line is gone and the record named before the error text appears.
        const auto aoTerminar = qScopeGuard([&] {
            terminal.encerrarProgresso();
            informarRegistro();
        });
        const Atualizador::Fim fim =
            parser.isSet(ensaio) ? ensaiador.executar(caminho) : atualizador.executar(caminho, !parser.isSet(semCopia));
        // Closed ahead of the guard so that the timing report does not meet a live progress line.
        terminal.encerrarProgresso();
        if (parser.isSet(tempos))
            medidor.relatar();
        return codigoDeSaida(fim, nullptr);
    } catch (...) {
        escreverErro(textoDoErro(std::current_exception()));
        return codigoDeSaida(std::nullopt, std::current_exception());
    }
}
