// atualizador-cli CAMINHO: the same update run as the window's button, on the
// file CAMINHO, with the same working-directory rule as a file chosen in the
// dialog. Log lines go to standard output as they are written, the error
// box's text to standard error.
// Exit codes: 0 the run ended with the version updated, 1 a step failed,
// 2 an error ended the run (or no connection, or bad arguments).
//
// atualizador-cli --sql CAMINHO: changes nothing; prints, as a script for
// isql, what a run on CAMINHO would send from its stored version to the last.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "app/Atualizador.h"
#include "app/TratadorErros.h"

namespace {

void escrever(std::FILE* saida, const QString& texto)
{
    const QByteArray bytes = texto.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
    std::fputc('\n', saida);
    std::fflush(saida);
}

}  // namespace

int main(int argc, char** argv)
{
    // A path is always given, so the data module works in file mode and
    // never needs the server mode's dialog: no display is needed.
    QCoreApplication aplicacao(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    const bool previa = !argumentos.isEmpty() && argumentos.first() == u"--sql";
    if (previa)
        argumentos.removeFirst();
    if (argumentos.size() != 1 || argumentos.first().isEmpty()) {
        escrever(stderr, QStringLiteral("Uso: atualizador-cli [--sql] CAMINHO_DO_BANCO.fdb"));
        return 2;
    }
    const QString caminho = QFileInfo(argumentos.first()).absoluteFilePath();
    QDir::setCurrent(QFileInfo(caminho).absolutePath());

    Atualizador atualizador([](const QString& linha) { escrever(stdout, linha); },
                            QCoreApplication::applicationDirPath() + u'/');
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
            return 2;
        }
    } catch (...) {
        escrever(stderr, textoDoErro(std::current_exception()));
    }
    return 2;
}
