/*
 * Converts a stored column or parameter value to an integer, a date-time or text by visiting the
 * variant that holds it. Each accessor has a branch for null and for the types it accepts. In the
 * integer and date-time accessors a catch-all branch refuses the rest with an Erro that quotes the
 * value through asString(), which therefore has to handle every alternative itself.
 */
#include "db/firebird/Valor.h"

#include <cmath>
#include <limits>

#include "db/firebird/Erro.h"

namespace {

Erro conversaoInvalida(const QString& texto, const char* tipo)
{
    return Erro(QStringLiteral("Conversão de dados inválida: \"%1\" não é %2").arg(texto, QString::fromUtf8(tipo)));
}

// Merges several lambdas into one overload set for std::visit. An exact non-template lambda wins
// over the generic `const auto&` one, so the latter receives only the types not listed.
template <class... F>
struct Visitante : F... {
    using F::operator()...;
};

}  // namespace

QDateTime Valor::dataHoraZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

int Valor::asInteger() const
{
    return std::visit(
        Visitante{
            [](std::monostate) { return 0; },
            [](const Numero& n) {
                qint64 v = n.valor;
                // Integer division drops the decimals without rounding: valor 1999 with escala -2
                // goes 199, then 19.
                for (int i = n.escala; i < 0; ++i)
                    v /= 10;
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    throw conversaoInvalida(QString::number(v), "um inteiro de 32 bits");
                return static_cast<int>(v);
            },
            [](double d) {
                // Checked before rounding, because a NaN or an out-of-range double has no valid
                // int result.
                if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                    throw conversaoInvalida(QString::number(d), "um inteiro de 32 bits");
                // Rounds halves away from zero, so 19.99 gives 20 where the scaled number above
                // gives 19.
                return static_cast<int>(std::lround(d));
            },
            [](bool b) { return b ? 1 : 0; },
            [](const QString& s) {
                bool ok = false;
                const int v = s.trimmed().toInt(&ok, 10);
                if (!ok)
                    throw conversaoInvalida(s, "um número inteiro");
                return v;
            },
            [this](const auto&) -> int { throw conversaoInvalida(asString(), "um número inteiro"); },
        },
        dado_);
}

QDateTime Valor::asDateTime() const
{
    return std::visit(
        Visitante{
            [](std::monostate) { return dataHoraZero(); },
            [](const QDateTime& d) { return d; },
            [](const QDate& d) { return QDateTime(d, QTime(0, 0)); },
            [](const QTime& t) { return QDateTime(QDate(1899, 12, 30), t); },
            [this](const auto&) -> QDateTime { throw conversaoInvalida(asString(), "uma data e hora"); },
        },
        dado_);
}

QString Valor::asString() const
{
    return std::visit(
        Visitante{
            [](std::monostate) { return QString(); },
            [](const Numero& n) {
                if (n.escala == 0)
                    return QString::number(n.valor);
                // With valor -5 and escala -2 the divisor is 100, the whole part 0 and the
                // fraction 5, padded to "05". The sign comes from valor itself, since the whole
                // part 0 would lose it: the result is "-0.05".
                const qint64 divisor = static_cast<qint64>(std::pow(10, -n.escala));
                const QString inteira = QString::number(std::abs(n.valor / divisor));
                const QString fracao = QString::number(std::abs(n.valor % divisor)).rightJustified(-n.escala, u'0');
                return (n.valor < 0 ? QStringLiteral("-") : QString()) + inteira + u'.' + fracao;
            },
            [](double d) { return QString::number(d, 'g', 17); },
            [](bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); },
            [](const QString& s) { return s; },
            [](const QDate& d) { return d.toString(Qt::ISODate); },
            [](const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); },
            [](const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); },
            [](const QByteArray& b) { return QString::fromLatin1(b.toHex()); },
        },
        dado_);
}
