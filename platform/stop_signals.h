#pragma once
// SIGTERM and SIGINT as a Qt signal on the main thread, so a server stops as its own close would:
// orderly, with its last log line, instead of being cut off.

#include <QObject>

class QSocketNotifier;

// Output to a console that nobody reads any more (a pipe whose reader has gone) fails instead of
// ending the process: a server outlives the program or terminal that started it, and a restarted
// instance inherits that console. Programs it starts get the default again.
void Survive_Closed_Console();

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
