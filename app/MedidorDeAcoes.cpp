/*
 * Measures the gaps between successive calls to linha() and keeps the longest with the text that
 * opened it; relatar() must come last, since it closes the final gap.
 */
#include "app/MedidorDeAcoes.h"

#include <QFile>

#include <cstdio>

namespace {

void escrever(const QString& texto)
{
    std::fputs((texto + u'\n').toUtf8().constData(), stderr);
}

}  // namespace

void MedidorDeAcoes::linha(const QString& texto)
{
    const qint64 agora = relogio_.nsecsElapsed();
    // Lines at 0, 40 and 100 ms give gaps of 40 and 60, so the second line is kept.
    if (!anterior_.isNull() && agora - inicio_ > maisLenta_) {
        maisLenta_ = agora - inicio_;
        acaoMaisLenta_ = anterior_;
    }
    // The placeholder keeps anterior_ non-null, so the time after a blank line counts too.
    anterior_ = texto.isEmpty() ? QStringLiteral("(linha vazia)") : texto;
    inicio_ = agora;
}

void MedidorDeAcoes::relatar()
{
    linha(QStringLiteral("(fim)"));
    escrever(QStringLiteral("Ação mais lenta: %1 ms depois de \"%2\"")
                 .arg(static_cast<double>(maisLenta_) / 1e6, 0, 'f', 1)
                 .arg(acaoMaisLenta_.left(120)));
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& l : status.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                escrever(QStringLiteral("Pico de memória: %1").arg(QString::fromLatin1(l.mid(6).trimmed())));
}
