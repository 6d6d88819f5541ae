#pragma once
// An IPv4 address editor: four decimal fields of 0 to 255 separated by dots.
// Typing a dot or the third digit moves to the next field.

#include <QWidget>
#include <array>

class QLineEdit;

class EditorIP : public QWidget {
    Q_OBJECT
public:
    explicit EditorIP(QWidget* parent = nullptr);

    // The address in dotted form; an empty field reads as empty text.
    QString text() const;
    void setText(const QString& endereco);
    // True when all four fields hold a number from 0 to 255.
    bool enderecoValido() const;
    QLineEdit* campo(int i) const { return campos_.at(static_cast<size_t>(i)); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::array<QLineEdit*, 4> campos_{};
};
