#pragma once
// A column value or a parameter value, with the typed accessors the tool
// uses and their rules: null reads as 0 or as the zero date-time
// (1899-12-30 00:00), a text read as an integer must be a decimal integer.

#include <QDateTime>
#include <QString>
#include <variant>

struct Numero {
    qint64 valor;
    int escala;  // value × 10^escala, escala <= 0
};

class Valor {
public:
    using Dado = std::variant<std::monostate, Numero, double, bool, QString, QDate, QTime, QDateTime, QByteArray>;

    Valor() = default;
    explicit Valor(Dado d) : dado_(std::move(d)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(dado_); }
    int asInteger() const;
    QDateTime asDateTime() const;
    QString asString() const;

    const Dado& dado() const { return dado_; }

    static QDateTime dataHoraZero();

private:
    Dado dado_;
};
