/*
 * Four line edits in a row act as one address field, and focus given to the widget lands in the
 * first. Focus moves on by two routes: the textEdited signal after a third character, and an event
 * filter that takes the separator keys before the field sees them.
 */
#include "app/EditorIP.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

EditorIP::EditorIP(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < campos_.size(); ++i) {
        auto* campo = new QLineEdit(this);
        // A number from 0 to 255: a key that would go beyond is refused.
        campo->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9]")), campo));
        campo->setMaxLength(3);
        campo->setAlignment(Qt::AlignCenter);
        campo->setObjectName(QStringLiteral("campo%1").arg(i));
        campo->installEventFilter(this);
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        layout->addWidget(campo);
        campos_[i] = campo;
        // textEdited reports the user's edits but not setText, so filling the fields from code
        // leaves the focus alone.
        connect(campo, &QLineEdit::textEdited, this, [this, i](const QString& texto) {
            if (texto.size() == 3 && i + 1 < campos_.size())
                campos_[i + 1]->setFocus();
        });
    }
    setFocusProxy(campos_[0]);
}

bool EditorIP::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // The loop leaves out the last field, which has no next one; there the key goes on to the
        // line edit. A comma counts as a dot.
        for (size_t i = 0; i + 1 < campos_.size(); ++i)
            if (objeto == campos_[i] && (tecla->key() == Qt::Key_Period || tecla->key() == Qt::Key_Comma)) {
                campos_[i + 1]->setFocus();
                campos_[i + 1]->selectAll();
                return true;
            }
    }
    return QWidget::eventFilter(objeto, evento);
}

QString EditorIP::text() const
{
    QStringList partes;
    for (const QLineEdit* campo : campos_)
        partes << campo->text();
    return partes.join(u'.');
}

void EditorIP::setText(const QString& endereco)
{
    const QStringList partes = endereco.split(u'.');
    // Missing parts clear their fields and extra ones are ignored: "10.0.0" leaves the fourth
    // field empty.
    for (size_t i = 0; i < campos_.size(); ++i)
        campos_[i]->setText(static_cast<qsizetype>(i) < partes.size() ? partes.at(static_cast<qsizetype>(i)) : QString());
}

bool EditorIP::enderecoValido() const
{
    for (const QLineEdit* campo : campos_) {
        bool ok = false;
        // Empty text fails the conversion, so an incomplete address is not valid.
        const int n = campo->text().toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}
