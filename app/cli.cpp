// atualizador-cli CAMINHO: the same update run as the window's button, on the
// file CAMINHO, with the same working-directory rule as a file chosen in the
// dialog. Log lines go to standard output as they are written, the error
// box's text to standard error.
// Exit codes: 0 the run ended with the version updated, 1 a step failed,
// 2 an error ended the run (or no connection, or bad arguments).
//
// atualizador-cli --sql CAMINHO: changes nothing; prints, as a script for
// isql, what a run on CAMINHO would send from its stored version to the last.
//
// atualizador-cli --tempos CAMINHO: the run, then on standard error the
// slowest action (the longest stretch between two log lines, during which
// the window shows no new line) and the peak memory of the process.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "motor/Atualizador.h"
#include "motor/TextoDoErro.h"

namespace {

void escrever(std::FILE* saida, const QString& texto)
{
    const QByteArray bytes = texto.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
    std::fputc('\n', saida);
    std::fflush(saida);
}

// The time between one log line and the next is the time of the action the
// first one announced.
class MedidorDeAcoes {
public:
    MedidorDeAcoes() { relogio_.start(); }
    void linha(const QString& texto)
    {
        const qint64 agora = relogio_.nsecsElapsed();
        if (!anterior_.isNull() && agora - inicio_ > maisLenta_) {
            maisLenta_ = agora - inicio_;
            acaoMaisLenta_ = anterior_;
        }
        anterior_ = texto.isEmpty() ? QStringLiteral("(linha vazia)") : texto;
        inicio_ = agora;
    }
    void relatar()
    {
        linha(QStringLiteral("(fim)"));
        escrever(stderr, QStringLiteral("Ação mais lenta: %1 ms depois de \"%2\"")
                             .arg(static_cast<double>(maisLenta_) / 1e6, 0, 'f', 1)
                             .arg(acaoMaisLenta_.left(120)));
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& l : status.readAll().split('\n'))
                if (l.startsWith("VmHWM:"))
                    escrever(stderr, QStringLiteral("Pico de memória: %1").arg(QString::fromLatin1(l.mid(6).trimmed())));
    }

private:
    QElapsedTimer relogio_;
    qint64 inicio_ = 0;
    qint64 maisLenta_ = -1;
    QString anterior_;
    QString acaoMaisLenta_;
};

}  // namespace

int main(int argc, char** argv)
{
    // A path is always given, so the data module works in file mode and
    // never needs the server mode's dialog: no display is needed.
    QCoreApplication aplicacao(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    const QString opcao = argumentos.isEmpty() ? QString() : argumentos.first();
    const bool previa = opcao == u"--sql";
    const bool tempos = opcao == u"--tempos";
    if (previa || tempos)
        argumentos.removeFirst();
    if (argumentos.size() != 1 || argumentos.first().isEmpty() || argumentos.first().startsWith(u"--")) {
        escrever(stderr, QStringLiteral("Uso: atualizador-cli [--sql | --tempos] CAMINHO_DO_BANCO.fdb"));
        return 2;
    }
    const QString caminho = QFileInfo(argumentos.first()).absoluteFilePath();
    QDir::setCurrent(QFileInfo(caminho).absolutePath());

    MedidorDeAcoes medidor;
    LinhasPara saidaPadrao([&medidor](const QString& linha) {
        medidor.linha(linha);
        escrever(stdout, linha);
    });
    Atualizador atualizador(saidaPadrao, QCoreApplication::applicationDirPath() + u'/');
    struct AoSair {
        bool ativo;
        MedidorDeAcoes& medidor;
        ~AoSair()
        {
            if (ativo)
                medidor.relatar();
        }
    } aoSair{tempos, medidor};
    if (previa) {
        try {
            // Printed only whole: a script cut by an error must not be run.
            QString texto;
            QTextStream saida(&texto);
            atualizador.gerarPrevia(QDir::toNativeSeparators(caminho), saida);
            const QByteArray bytes = texto.toUtf8();
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
            return 0;
        } catch (...) {
            escrever(stderr, textoDoErro(std::current_exception()));
            return 2;
        }
    }
    try {
        switch (atualizador.executar(QDir::toNativeSeparators(caminho))) {
        case Atualizador::Fim::atualizado:
            return 0;
        case Atualizador::Fim::passoFalhou:
            return 1;
        case Atualizador::Fim::semConexao:
        case Atualizador::Fim::interrompido:  // this command never asks a run to stop
            return 2;
        }
    } catch (...) {
        escrever(stderr, textoDoErro(std::current_exception()));
    }
    return 2;
}
