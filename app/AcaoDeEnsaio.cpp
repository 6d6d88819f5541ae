/*
 * Mirrors the enabled state of the button it is given: the constructor copies it once, then an
 * event filter on the button copies it again at each EnabledChange event.
 */
#include "app/AcaoDeEnsaio.h"

#include <QAbstractButton>
#include <QEvent>

AcaoDeEnsaio::AcaoDeEnsaio(QAbstractButton* atualizar, QObject* parent)
    : QAction(QStringLiteral("Ensaiar a atualização numa cópia (nada é alterado)"), parent), atualizar_(atualizar)
{
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    setEnabled(atualizar_->isEnabled());
    atualizar_->installEventFilter(this);
}

bool AcaoDeEnsaio::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == atualizar_ && evento->type() == QEvent::EnabledChange)
        setEnabled(atualizar_->isEnabled());
    return QAction::eventFilter(objeto, evento);
}
