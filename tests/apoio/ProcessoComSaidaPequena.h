#pragma once
// atualizador-cli with its standard output on a pipe that holds a single page:
// once the test stops reading, the program waits on its next line, so what it
// does after a signal or after the reader goes away does not depend on how
// fast either side runs.

#include <QString>
#include <QStringList>
#include <sys/types.h>

class ProcessoComSaidaPequena {
public:
    ProcessoComSaidaPequena(const QStringList& argumentos, const QString& pasta);
    ~ProcessoComSaidaPequena();
    ProcessoComSaidaPequena(const ProcessoComSaidaPequena&) = delete;
    ProcessoComSaidaPequena& operator=(const ProcessoComSaidaPequena&) = delete;

    QString lerLinha();
    QStringList lerTudo();
    void fecharSaida();
    void sinal(int numero);
    // The exit code (-1 when a signal ended the program).
    int esperar();
    const QString& erro() const { return erro_; }

private:
    pid_t pid_ = -1;
    int saida_ = -1;
    int arquivoDeErro_ = -1;
    QString erro_;
    QByteArray lido_;
};
