#include "app/VigiaDaJanelaNativa.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

VigiaDaJanelaNativa::VigiaDaJanelaNativa(QWidget* janela) : janela_(janela)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

VigiaDaJanelaNativa::~VigiaDaJanelaNativa()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool VigiaDaJanelaNativa::nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr*)
{
    if (tipo != "xcb_generic_event_t")
        return false;
    const auto* evento = static_cast<const xcb_generic_event_t*>(mensagem);
    if ((evento->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destruicao = static_cast<const xcb_destroy_notify_event_t*>(mensagem);
    // Only a window that Qt itself still counts as created: Qt destroys its
    // own native windows after the widget has let go of them.
    if (janela_->testAttribute(Qt::WA_WState_Created) && destruicao->window == janela_->internalWinId())
        emit destruida();
    return false;
}
