#pragma once
// Tells when the window system destroys a window's native window behind the
// program's back (a window manager's "destroy" or `xdotool windowclose`):
// the widget is then gone from the screen although nothing closed it.

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

class VigiaDaJanelaNativa : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit VigiaDaJanelaNativa(QWidget* janela);
    ~VigiaDaJanelaNativa() override;

    bool nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr* resultado) override;

signals:
    void destruida();

private:
    QWidget* janela_;
};
