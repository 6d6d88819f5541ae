#pragma once
// SIGINT and SIGTERM for a program with an event loop: the signal handler
// only writes a byte to a pipe, and a socket notifier on the object's thread
// turns it into the signal `pedido`. The Firebird client's own handling of
// those signals (closing every attachment at once) is refused, so that a run
// ends only where the program decides.

#include <QObject>

class QSocketNotifier;

class PedidoDeEncerramento : public QObject {
    Q_OBJECT
public:
    // One per process.
    explicit PedidoDeEncerramento(QObject* parent = nullptr);
    ~PedidoDeEncerramento() override;

signals:
    void pedido();

private:
    QSocketNotifier* notificador_;
};
