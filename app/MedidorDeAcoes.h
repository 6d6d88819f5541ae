#pragma once
// For `atualizador-cli --tempos`: the time between one log line and the next
// is the time of the action the first one announced; the slowest of them is
// the longest a window would wait on one action. With the peak memory of the
// process, written on standard error at the end.

#include <QElapsedTimer>
#include <QString>

class MedidorDeAcoes {
public:
    MedidorDeAcoes() { relogio_.start(); }
    void linha(const QString& texto);
    void relatar();

private:
    QElapsedTimer relogio_;
    qint64 inicio_ = 0;
    qint64 maisLenta_ = -1;
    QString anterior_;
    QString acaoMaisLenta_;
};
