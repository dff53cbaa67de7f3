#pragma once
// SIGTERM and SIGINT as a Qt signal on the main thread, so a server stops as its own close would:
// orderly, with its last log line, instead of being cut off.

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Catches SIGTERM and SIGINT from now on; one instance per process.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
