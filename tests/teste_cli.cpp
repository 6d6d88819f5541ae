// atualizador-cli: its output and exit codes.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>

#include "apoio/Apoio.h"
#include "apoio/LinhaDeComando.h"
#include "apoio/ProcessoComSaidaPequena.h"
#include "apoio/Versoes.h"
#include "db/SenhaBanco.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

TEST(Cli, BancoAtualizadoSaiComZero)
{
    BancoDeTeste banco;
    banco.executar(QStringLiteral("CREATE TABLE INFO (PARAM VARCHAR(32) NOT NULL PRIMARY KEY, VALOR VARCHAR(64) NOT NULL)"));
    banco.executar(QStringLiteral("insert into INFO values ('VERSAO', '28')"));
    const Saida s = rodarCli({banco.caminho()});
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.linhas, linhasSemPassos(28));
    EXPECT_TRUE(s.erro.startsWith(QStringLiteral("Registro desta execução: ") + banco.pasta())) << s.erro.toStdString();
}

TEST(Cli, ArquivoAusenteSaiComDoisEOTextoDaCaixa)
{
    QTemporaryDir pasta;
    const Saida s = rodarCli({pasta.filePath(QStringLiteral("nao-existe.fdb"))});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_EQ(s.linhas.last(), QStringLiteral("Conectando ao banco de dados..."));
    EXPECT_TRUE(s.erro.contains(QStringLiteral("nao-existe.fdb"))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.endsWith(u'.'));
}

TEST(Cli, PassoQueFalhaSaiComUm)
{
    BancoDeTeste banco;
    // Version 4 seeds the demand variable 201; one already there stops the step.
    banco.executar(QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')"));
    const Saida s = rodarCli({banco.caminho()});
    EXPECT_EQ(s.codigo, 1);
    // The error line holds the server's lines, joined by CR LF.
    const qsizetype antes = s.linhas.indexOf(QStringLiteral("Adicionando variável padrão de demanda..."));
    ASSERT_GE(antes, 0) << s.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(s.linhas.value(antes + 1).startsWith(QStringLiteral("  Erro: violation of PRIMARY or UNIQUE KEY")))
        << s.linhas.join(u'\n').toStdString();
    EXPECT_EQ(banco.versao(), QStringLiteral("3"));
}

struct CasoConfiguracao {
    const char* nome;
    std::optional<QByteArray> conteudo;  // none: no settings file at all
    const char* mensagem;
};

// The program copied to a folder of its own, beside a settings file of the
// case: the password setting is read from beside the executable.
TEST(Cli, ArquivoDeSenhaAusenteVazioOuMalFormadoEUmErroClaroENadaMuda)
{
    const std::vector<CasoConfiguracao> casos = {
        {"ausente", std::nullopt, "Arquivo de configuração não encontrado"},
        {"vazio", QByteArray(), "não define a senha"},
        {"sem-chave", QByteArray("[BANCO]\nUSUARIO=x\n"), "não define a senha"},
        {"senha-vazia", QByteArray("[BANCO]\nSENHA=\n"), "não define a senha"},
    };
    for (const auto& caso : casos) {
        BancoDeTeste banco;
        const QStringList antes = descreverLinhas(banco);
        QTemporaryDir pasta;
        ASSERT_TRUE(QFile::copy(caminhoExe() + QStringLiteral("atualizador-cli"),
                                pasta.filePath(QStringLiteral("atualizador-cli"))));
        if (caso.conteudo) {
            QFile ini(pasta.filePath(QStringLiteral("atualizador.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(*caso.conteudo);
        }
        const Saida s = rodarCli({banco.caminho()}, {.pastaDoPrograma = pasta.path()});
        EXPECT_EQ(s.codigo, 2) << caso.nome;
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(caso.mensagem))) << caso.nome << ": " << s.erro.toStdString();
        EXPECT_FALSE(s.erro.contains(QStringLiteral("tolvan")));
        EXPECT_EQ(descreverLinhas(banco), antes) << caso.nome;
    }
}

TEST(Cli, TemposDizAAcaoMaisLentaEOPicoDeMemoria)
{
    BancoDeTeste banco;
    const Saida s = rodarCli({QStringLiteral("--tempos"), banco.caminho()});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Ação mais lenta: "))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Pico de memória: "))) << s.erro.toStdString();
}

// The options and their exit codes.
TEST(Cli, OpcoesECodigosDeSaida)
{
    const auto v0 = bancoNaVersao(0);
    const auto v28 = bancoNaVersao(28);
    QStringList passos;
    for (int v = 1; v <= 28; ++v)
        passos << QStringLiteral("Aplicando atualizações para a versão %1...").arg(v);
    struct Caso {
        QStringList argumentos;
        int codigo;
        std::optional<QStringList> linhas;  // the whole standard output
        const char* naSaida;                // in standard output
        const char* noErro;                 // in standard error
    };
    const Caso casos[] = {
        {{QStringLiteral("--help")}, 0, std::nullopt, "Códigos de saída", nullptr},
        {{QStringLiteral("-h")}, 0, std::nullopt, "--sem-copia", nullptr},
        {{QStringLiteral("--version")}, 0, QStringList{QStringLiteral("atualizador-cli " ATUALIZADOR_VERSAO
                                                                       " (leva o banco de dados à versão 28)")}, nullptr, nullptr},
        {{QStringLiteral("-v")}, 0, std::nullopt, ATUALIZADOR_VERSAO, nullptr},
        {{}, 64, QStringList{}, nullptr, "Informe um único CAMINHO"},
        {{QStringLiteral("a.fdb"), QStringLiteral("b.fdb")}, 64, QStringList{}, nullptr, "Informe um único CAMINHO"},
        {{QStringLiteral("--nao-existe"), QStringLiteral("a.fdb")}, 64, QStringList{}, nullptr, "nao-existe"},
        {{QStringLiteral("--sql"), QStringLiteral("--status"), v0->caminho()}, 64, QStringList{}, nullptr, "no máximo uma"},
        {{QStringLiteral("--status"), v0->caminho()}, 5, QStringList{QStringLiteral("Versão do banco de dados: 0")} + passos,
         nullptr, nullptr},
        {{QStringLiteral("--status"), v28->caminho()}, 0, QStringList{QStringLiteral("Versão do banco de dados: 28")}, nullptr,
         nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(u' ').toStdString());
        const Saida s = rodarCli(caso.argumentos);
        EXPECT_EQ(s.codigo, caso.codigo) << s.erro.toStdString();
        if (caso.linhas) {
            EXPECT_EQ(s.linhas, *caso.linhas);
        }
        if (caso.naSaida) {
            EXPECT_TRUE(s.linhas.join(u'\n').contains(QString::fromUtf8(caso.naSaida))) << s.linhas.join(u'\n').toStdString();
        }
        if (caso.noErro) {
            EXPECT_TRUE(s.erro.contains(QString::fromUtf8(caso.noErro))) << s.erro.toStdString();
        }
    }
    // Nothing of --status changed the database.
    EXPECT_FALSE(v0->versao().has_value());
}

// A whole run from version 0 with standard output in a file and standard
// error on a terminal (a pseudo-terminal the test reads) or in a file.
struct SaidaComTerminal {
    int codigo = -1;
    QByteArray saida;
    QByteArray erro;
};
SaidaComTerminal rodarComErroNoTerminal(const BancoDeTeste& banco, bool terminal)
{
    SaidaComTerminal r;
    char modeloSaida[] = "/tmp/atualizador-saida-XXXXXX";
    char modeloErro[] = "/tmp/atualizador-erro-XXXXXX";
    const int saida = ::mkstemp(modeloSaida);
    const int arquivoDeErro = ::mkstemp(modeloErro);
    ::unlink(modeloSaida);
    ::unlink(modeloErro);
    int mestre = -1, escravo = arquivoDeErro;
    if (terminal) {
        mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre < 0 || ::grantpt(mestre) != 0 || ::unlockpt(mestre) != 0)
            throw std::runtime_error("posix_openpt");
        escravo = ::open(::ptsname(mestre), O_RDWR | O_NOCTTY);
    }
    const QByteArray programa = (caminhoExe() + QStringLiteral("atualizador-cli")).toUtf8();
    QByteArray caminho = banco.caminho().toUtf8(), semCopia("--sem-copia");
    char* argv[] = {const_cast<char*>(programa.constData()), semCopia.data(), caminho.data(), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, escravo, STDERR_FILENO);
    if (mestre >= 0)
        posix_spawn_file_actions_addclose(&acoes, mestre);
    pid_t pid = -1;
    if (::posix_spawn(&pid, programa.constData(), &acoes, nullptr, argv, environ) != 0)
        throw std::runtime_error("posix_spawn");
    posix_spawn_file_actions_destroy(&acoes);
    if (terminal) {
        // The terminal is read as the program writes, so that it never waits
        // on a full terminal; it ends when the program's side is closed.
        ::close(escravo);
        char bloco[4096];
        for (ssize_t n; (n = ::read(mestre, bloco, sizeof bloco)) > 0;)
            r.erro.append(bloco, n);
        ::close(mestre);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    r.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    for (const auto& [fd, destino] : {std::pair{saida, &r.saida}, std::pair{arquivoDeErro, &r.erro}}) {
        ::lseek(fd, 0, SEEK_SET);
        char bloco[4096];
        for (ssize_t n; (n = ::read(fd, bloco, sizeof bloco)) > 0;)
            destino->append(bloco, n);
        ::close(fd);
    }
    return r;
}

// On a terminal, standard error gets one line that tells where the run is,
// rewritten in place at each step; standard output stays the log, byte for
// byte. With standard error elsewhere nothing more is written there.
TEST(Cli, LinhaDeProgressoSoComErroNoTerminal)
{
    QFile arquivo(QStringLiteral(RAIZ_DO_PROJETO "/tests/esperado/log-0-a-28.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray log = arquivo.readAll();
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "no terminal" : "em arquivo");
        const auto banco = bancoNaVersao(0);
        const SaidaComTerminal r = rodarComErroNoTerminal(*banco, terminal);
        EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
        EXPECT_EQ(r.saida, log);
        const QString erro = QString::fromUtf8(r.erro);
        for (const int v : {1, 9, 28}) {
            const QString passo = QStringLiteral("\rVersão %1 — passo %1 de 28 · ").arg(v);
            EXPECT_EQ(erro.contains(passo), terminal) << v << ": " << erro.toStdString();
        }
        EXPECT_EQ(erro.contains(QStringLiteral("decorridos")), terminal);
        // What else goes there starts on a clean line.
        EXPECT_TRUE(erro.contains(QStringLiteral("\r\x1b[KRegistro desta execução: ")) || !terminal)
            << erro.toStdString();
        if (!terminal) {
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Registro desta execução: "))) << erro.toStdString();
        }
    }
}

// --status with nobody to read it: the lost output is noted, and nothing
// is said of an update, since --status updates nothing.
TEST(Cli, StatusSemLeitorNaoFalaDeAtualizacao)
{
    const auto banco = bancoNaVersao(0);
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    ::close(tubo[0]);  // every write fails
    char modeloErro[] = "/tmp/atualizador-erro-XXXXXX";
    const int arquivoDeErro = ::mkstemp(modeloErro);
    ::unlink(modeloErro);
    const QByteArray programa = (caminhoExe() + QStringLiteral("atualizador-cli")).toUtf8();
    QByteArray caminho = banco->caminho().toUtf8(), status("--status");
    char* argv[] = {const_cast<char*>(programa.constData()), status.data(), caminho.data(), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, arquivoDeErro, STDERR_FILENO);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, programa.constData(), &acoes, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(tubo[1]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    QByteArray erro(4096, '\0');
    erro.truncate(::pread(arquivoDeErro, erro.data(), static_cast<size_t>(erro.size()), 0));
    ::close(arquivoDeErro);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 5);
    EXPECT_EQ(QString::fromUtf8(erro), QStringLiteral("A saída padrão não aceita mais linhas.\n"));
}

// A step interrupted in its middle shows in --status, and --verificar says
// where the next run goes on instead of listing the step's own work as
// differences; both exit 5, as for steps still to apply.
TEST(Cli, StatusEVerificacaoDeUmPassoInterrompido)
{
    const auto banco = bancoNaVersao(6);
    ASSERT_TRUE(interromperNaFronteira(*banco, QStringLiteral("7:2")));
    const Saida s = rodarCli({QStringLiteral("--status"), banco->caminho()});
    EXPECT_EQ(s.codigo, 5);
    EXPECT_EQ(s.linhas.mid(0, 3), QStringList({QStringLiteral("Versão do banco de dados: 6"),
                                              QStringLiteral("Aplicando atualizações para a versão 7..."),
                                              QStringLiteral("  (a retomar: 2 de 6 transações já aplicadas)")}));
    const Saida v = rodarCli({QStringLiteral("--verificar"), banco->caminho()});
    EXPECT_EQ(v.codigo, 5) << v.linhas.join(u'\n').toStdString();
    EXPECT_EQ(v.linhas, QStringList({QStringLiteral("Versão do banco de dados: 6"),
                                     QStringLiteral("A versão 7 está aplicada em parte por uma execução interrompida: 2 "
                                                    "de 6 transações; a próxima execução continua da transação 3.")}));
}

// A run whose reader goes away keeps going to the end.
TEST(Cli, SaidaQueSomeNaoParaAExecucao)
{
    const auto banco = bancoNaVersao(0);
    ProcessoComSaidaPequena p({banco->caminho()}, banco->pasta());
    EXPECT_EQ(p.lerLinha(), QStringLiteral("Atualização do banco de dados iniciada."));
    p.fecharSaida();
    EXPECT_EQ(p.esperar(), 0);
    EXPECT_TRUE(p.erro().contains(QStringLiteral("A saída padrão não aceita mais linhas"))) << p.erro().toStdString();
    EXPECT_EQ(banco->versao(), QStringLiteral("28"));
}

// SIGTERM (or Ctrl-C) ends the run at the end of the step under way: the
// database is at the version before a step or after it, never between two of
// its commits. The output's pipe holds little, so the run cannot pass the
// first steps before the signal arrives. The signal comes inside the first
// step, with the database attached: the client library, which would close
// the connection on it, must leave it to the run.
TEST(Cli, SigtermTerminaAoFimDoPassoEmAndamento)
{
    const auto banco = bancoNaVersao(0);
    ProcessoComSaidaPequena p({banco->caminho()}, banco->pasta());
    EXPECT_EQ(p.lerLinha(), QStringLiteral("Atualização do banco de dados iniciada."));
    for (QString linha; linha != QStringLiteral("Criando tabela INFO...");) {
        linha = p.lerLinha();
        ASSERT_FALSE(linha.isNull()) << "a execução terminou antes do primeiro passo";
    }
    p.sinal(SIGTERM);
    const QStringList linhas = p.lerTudo();
    EXPECT_EQ(p.esperar(), 4);
    EXPECT_TRUE(p.erro().contains(QStringLiteral("Interrupção pedida"))) << p.erro().toStdString();
    ASSERT_FALSE(linhas.isEmpty());
    const QRegularExpression ultima(QStringLiteral("^Atualização interrompida a pedido, com o banco de dados na versão (\\d+)\\.$"));
    const auto m = ultima.match(linhas.last());
    ASSERT_TRUE(m.hasMatch()) << linhas.last().toStdString();
    EXPECT_EQ(banco->versao(), m.captured(1));
    EXPECT_LT(m.captured(1).toInt(), 28);
    // No step half-way: nothing to resume.
    const Saida status = rodarCli({QStringLiteral("--status"), banco->caminho()});
    EXPECT_FALSE(status.linhas.join(u'\n').contains(QStringLiteral("a retomar"))) << status.linhas.join(u'\n').toStdString();
    const Saida depois = rodarCli({QStringLiteral("--sem-copia"), banco->caminho()});
    EXPECT_EQ(depois.codigo, 0) << depois.erro.toStdString();
    EXPECT_EQ(banco->versao(), QStringLiteral("28"));
}

TEST(Cli, PreviaQueNaoPodeSerEscritaSaiComErro)
{
    const auto banco = bancoNaVersao(0);
    const Saida s = rodarCli({QStringLiteral("--sql"), banco->caminho()}, {.saidaEm = QStringLiteral("/dev/full")});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.erro.contains(QStringLiteral("Não foi possível escrever a prévia")));
}

// A path with accents and blanks works whatever the locale says.
TEST(Cli, CaminhoComAcentosEmQualquerLocale)
{
    const auto banco = bancoNaVersao(27);
    const QString pasta = banco->pasta() + QStringLiteral("/Medições São João nº 1");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = pasta + QStringLiteral("/cópia ação.fdb");
    ASSERT_TRUE(QFile::rename(banco->caminho(), caminho));
    for (const QString& n : QDir(banco->pasta()).entryList({QStringLiteral("update*.sql")}, QDir::Files))
        QFile::copy(QDir(banco->pasta()).filePath(n), pasta + u'/' + n);
    const Saida s = rodarCli({QStringLiteral("--sem-copia"), caminho},
                             {.ambiente = {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG")}});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.linhas.value(s.linhas.size() - 1), QStringLiteral("--- Versão atualizada! ---"));
}

}  // namespace

namespace {

// The record file that a run names on standard error.
QString lerRegistro(const QString& erro)
{
    const QRegularExpression nome(QStringLiteral("Registro desta execução: (.*)$"), QRegularExpression::MultilineOption);
    const auto m = nome.match(erro);
    if (!m.hasMatch())
        return QString();
    QFile f(m.captured(1).trimmed());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A run's record: its header, then the lines of standard output, each with
// its time; a failed run's ends with the statement and the server's codes.
TEST(Cli, RegistroDaExecucaoEDeUmaFalha)
{
    struct Caso {
        const char* nome;
        int versao;
        QStringList preparo;
        int codigo;
        QStringList falha;  // the record's last lines, after "Falha:"
    };
    const Caso casos[] = {
        {"atualizada", 26, {}, 0, {}},
        {"com falha", 3, {QStringLiteral("insert into VARIAVEIS values (201, 'Demanda', 'D', 'kW')")}, 1,
         {QStringLiteral("  Comando: insert into VARIAVEIS values(201, 'Demanda Ativa', 'D', 'kW')"),
          QStringLiteral("  SQLSTATE: 23000"), QStringLiteral("  Códigos: 335544665, 335545072")}},
        // Without a variable 0 the server refuses version 21's new key on
        // the readings only when its transaction commits.
        {"com falha na confirmação", 20,
         {QStringLiteral("insert into TOTALIZADORES (EQUIP_ID, STATUS, DATA, VALOR) values (1, 0, '2024-03-15 10:00:00', 1200)"),
          QStringLiteral("update CANAIS set VAR_ID = 1 where VAR_ID = 0"), QStringLiteral("delete from VARIAVEIS where VAR_ID = 0")},
         1, {QStringLiteral("  Comando: COMMIT"), QStringLiteral("  SQLSTATE: 23000"), QStringLiteral("  Códigos: 335544466, 335544838, 335545072")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto banco = bancoNaVersao(caso.versao);
        if (!caso.preparo.isEmpty())
            banco->executar(caso.preparo);
        const Saida s = rodarCli({QStringLiteral("--sem-copia"), banco->caminho()});
        EXPECT_EQ(s.codigo, caso.codigo);
        if (caso.codigo == 1) {
            // The error line is the last: after it come only its own lines, joined by CR LF.
            const QString saida = s.linhas.join(u'\n');
            const qsizetype erro = saida.lastIndexOf(QStringLiteral("\n  Erro: "));
            ASSERT_GE(erro, 0) << saida.toStdString();
            EXPECT_FALSE(saida.mid(erro + 1).remove(QStringLiteral("\r\n")).contains(u'\n')) << saida.toStdString();
        }
        const QString registro = lerRegistro(s.erro);
        ASSERT_FALSE(registro.isEmpty()) << s.erro.toStdString();
        const QStringList linhas = registro.split(u'\n');
        EXPECT_EQ(linhas.value(0), QStringLiteral("Atualizador do banco de dados " ATUALIZADOR_VERSAO " (leva o banco à versão 28)"));
        EXPECT_EQ(linhas.value(1), QStringLiteral("Banco de dados: ") + banco->caminho());
        EXPECT_TRUE(QRegularExpression(
            QStringLiteral(
                "^Servidor: Firebird \\d+\\.\\d+\\.\\d+, cliente \\d+\\.\\d+, motor embutido neste processo$"))
                        .match(linhas.value(2))
                        .hasMatch())
            << linhas.value(2).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Início: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                        .match(linhas.value(3))
                        .hasMatch())
            << linhas.value(3).toStdString();
        EXPECT_EQ(linhas.value(4), QString());
        // The body: the lines of standard output, each after its time.
        const qsizetype inicio = registro.indexOf(u"\n\n") + 2;
        const qsizetype fim = registro.indexOf(QStringLiteral("\n\nFalha:\n"));
        QString corpo = registro.mid(inicio, fim < 0 ? -1 : fim + 1 - inicio);
        const QRegularExpression hora(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "), QRegularExpression::MultilineOption);
        // An error line holds the server's lines joined by CR LF: one log line, one time.
        EXPECT_EQ(corpo.count(hora), s.linhas.size() - s.linhas.join(u'\n').count(QStringLiteral("\r\n")));
        corpo.remove(hora);
        EXPECT_EQ(corpo, s.linhas.join(u'\n') + u'\n');
        if (!caso.falha.isEmpty()) {
            ASSERT_GE(fim, 0) << registro.toStdString();
            const QStringList ultimas = registro.mid(fim + 2).split(u'\n', Qt::SkipEmptyParts);
            EXPECT_EQ(ultimas.value(0), QStringLiteral("Falha:"));
            EXPECT_EQ(ultimas.value(1), caso.falha[0]);
            EXPECT_TRUE(ultimas.contains(caso.falha[1])) << registro.toStdString();
            EXPECT_TRUE(ultimas.contains(caso.falha[2])) << registro.toStdString();
        }
        EXPECT_FALSE(registro.contains(senhaDoBanco()));
    }
}

// Beside a database in a folder that cannot be written, the record goes to
// the user's data folder.
TEST(Cli, RegistroNaPastaDoUsuarioQuandoAoLadoNaoDa)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "travar uma pasta para o próprio root pede root";
    const auto banco = bancoNaVersao(28);
    QTemporaryDir dados;
    ASSERT_EQ(std::system(QStringLiteral("chattr +i '%1'").arg(banco->pasta()).toUtf8().constData()), 0);
    const Saida s = rodarCli({banco->caminho()}, {.dados = dados.path()});
    std::system(QStringLiteral("chattr -i '%1'").arg(banco->pasta()).toUtf8().constData());
    EXPECT_EQ(s.codigo, 0);
    const QString& erro = s.erro;
    EXPECT_TRUE(erro.contains(QStringLiteral("Registro desta execução: ") + dados.path() + QStringLiteral("/atualizador/registros/amostra-atualizacao-")))
        << erro.toStdString();
    EXPECT_FALSE(lerRegistro(erro).isEmpty());
}

}  // namespace
