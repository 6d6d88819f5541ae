/*
 * Writes a run's record while the run goes on. The constructor opens a new file, beside the
 * database if it can and in the user's folder otherwise. Lines that arrive before the connection
 * is known wait in memory until the header is written, and then follow it in order. The details of
 * a failure are held back for the destructor, which also writes a header when no connection
 * supplied one. With no file open, writing does nothing and the run is not stopped.
 */
#include "motor/registro/RegistroDaExecucao.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "db/firebird/Erro.h"
#include "motor/instalacao/ArquivoRestrito.h"
#include "migrations/Passos.h"
#include "motor/instalacao/NomeDoBanco.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A file of its own in `pasta`: "<base>-<tipo>-<AAAAMMDD-HHMMSS>.log",
// "-2", "-3" ... when a run of the same second already wrote one; `pasta`
// must exist. Nobody but its owner can open it until `banco`'s group is
// given the right to read it.
bool abrirNovo(QFile& arquivo, QString& caminho, const QString& pasta, const QString& base, const QString& tipo,
               const QDateTime& inicio, const std::optional<DonoEModo>& banco, QString& problema)
{
    if (!QDir(pasta).exists()) {
        problema = QStringLiteral("a pasta %1 não existe").arg(pasta);
        return false;
    }
    const QString nome = QStringLiteral("%1-%2-%3").arg(base, tipo, inicio.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // The creation itself tells whether a name is taken: EEXIST moves on to the next number, from
    // "...-093012.log" to "...-093012-2.log". Another failure ends the attempt in this folder.
    for (int n = 1; n < 100; ++n) {
        caminho = QDir(pasta).filePath(nome + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".log"));
        const int fd = criarSoParaODono(caminho);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0 || (banco && !darGrupoEModo(fd, *banco, modoDoRegistro(*banco)))) {
            // Read before the close and the removal, since either may set errno anew.
            problema = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) {
                ::close(fd);
                QFile::remove(caminho);
            }
            return false;
        }
        // Once open, the QFile owns the descriptor and closes it; after a failed open it is still
        // this function's to close.
        if (arquivo.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle))
            return true;
        problema = arquivo.errorString();
        ::close(fd);
        QFile::remove(caminho);
        return false;
    }
    return false;
}

}  // namespace

RegistroDaExecucao::Lugar RegistroDaExecucao::lugar(const QString& banco)
{
    const NomeDoBanco nome = NomeDoBanco::ler(banco);
    Lugar lugar;
    lugar.base = QFileInfo(nome.banco).completeBaseName().isEmpty() ? QStringLiteral("banco")
                                                                    : QFileInfo(nome.banco).completeBaseName();
    // No path at all: the server mode's database, named by the settings.
    if (!nome.noServidor() && !nome.banco.isEmpty())
        lugar.aoLado = QFileInfo(nome.banco).absolutePath();
    lugar.doUsuario =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/atualizador/registros");
    return lugar;
}

RegistroDaExecucao::RegistroDaExecucao(const QString& banco, const QDateTime& inicio, const QString& tipo)
    : banco_(banco), inicio_(inicio)
{
    const Lugar onde = lugar(banco);
    const NomeDoBanco nome = NomeDoBanco::ler(banco);
    const std::optional<DonoEModo> doBanco = onde.aoLado.isEmpty() ? std::nullopt : donoEModo(nome.banco);
    QString motivo;
    const auto em = [&](const QString& pasta) {
        return abrirNovo(arquivo_, caminho_, pasta, onde.base, tipo, inicio, doBanco, motivo);
    };
    // The user's folder is made and tried only when there is no folder beside the database or the
    // file could not be made there. When both attempts fail, `motivo` holds the reason of the
    // second.
    if (!(!onde.aoLado.isEmpty() && em(onde.aoLado)) && !(QDir().mkpath(onde.doUsuario) && em(onde.doUsuario))) {
        if (motivo.isEmpty())
            motivo = QStringLiteral("não foi possível criar a pasta %1").arg(onde.doUsuario);
        // The failed attempt left its path here.
        caminho_.clear();
        problema_ = QStringLiteral("Não foi possível criar o registro desta execução (%1)").arg(motivo);
    }
}

RegistroDaExecucao::~RegistroDaExecucao()
{
    if (!cabecalhoEscrito_)
        escreverCabecalho(QStringLiteral("não conectado"));
    for (const QString& l : std::as_const(falha_))
        escrever(l);
}

void RegistroDaExecucao::escrever(const QString& texto)
{
    if (!arquivo_.isOpen())
        return;
    arquivo_.write((texto + u'\n').toUtf8());
    // Flushed line by line, so that a process killed later still leaves the lines written so far.
    arquivo_.flush();
}

void RegistroDaExecucao::escreverCabecalho(const QString& servidor)
{
    cabecalhoEscrito_ = true;
    escrever(QStringLiteral("Atualizador do banco de dados %1 (leva o banco à versão %2)")
                 .arg(QStringLiteral(ATUALIZADOR_VERSAO))
                 .arg(versaoMaisAlta));
    // TemposDosPassos looks for exactly this text on the second line of a file, to tell databases
    // of the same name apart: a change of wording or place has to be made there too.
    escrever(QStringLiteral("Banco de dados: %1").arg(banco_));
    escrever(QStringLiteral("Servidor: %1").arg(servidor));
    escrever(QStringLiteral("Início: %1").arg(inicio_.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    escrever(QString());
    for (const QString& l : std::as_const(esperando_))
        escrever(l);
    esperando_.clear();
}

void RegistroDaExecucao::linha(const QString& texto)
{
    // The time is taken on arrival, so a line that waited for the header keeps its own time.
    const QString comHora = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' ' + texto;
    if (cabecalhoEscrito_)
        escrever(comHora);
    else
        esperando_ << comHora;
}

void RegistroDaExecucao::conectado(const QString& servidor, const QString& cliente, bool embutido)
{
    escreverCabecalho(QStringLiteral("Firebird %1, cliente %2, %3")
                          .arg(servidor, cliente,
                               embutido ? QStringLiteral("motor embutido neste processo") : QStringLiteral("pelo servidor")));
}

void RegistroDaExecucao::falha(const QString& comando, const Erro& erro)
{
    QStringList codigos;
    for (long c : erro.codigos())
        codigos << QString::number(c);
    // Replaces what an earlier call kept, so the last failure is the one written. The lines carry
    // no time, and a reader of step times passes over them.
    falha_ = {QString(), QStringLiteral("Falha:")};
    if (!comando.isEmpty())
        falha_ << QStringLiteral("  Comando: %1").arg(comando);
    falha_ << QStringLiteral("  Mensagem: %1").arg(erro.textoCompleto())
           << QStringLiteral("  SQLSTATE: %1").arg(erro.sqlState().isEmpty() ? QStringLiteral("-") : erro.sqlState())
           << QStringLiteral("  Códigos: %1").arg(codigos.isEmpty() ? QStringLiteral("-") : codigos.join(QStringLiteral(", ")));
}
