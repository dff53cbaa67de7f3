#pragma once
// The watch on the line to the head office: one ICMP echo per main cycle to the FTP host, the last
// samples kept in a window, and from them the average answer time, the jitter, the loss and the number
// of disconnections (three lost echoes in a row), shown as stable, unstable or critical.
//
// The echo goes through a prober, so tests give the samples themselves; the real one is Icmp_Echo.

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

enum TNetStatus { nsGreen = 0, nsYellow = 1, nsRed = 2 };

// One echo to the address with the time-out in milliseconds: the round trip, or -1 when lost.
using Echo_Prober = std::function<int(const QString& address, int timeoutMs)>;

class TLatencyMonitor {
public:
    // The window is clamped to 3..100 samples. No prober: the real echo.
    TLatencyMonitor(const QString& AHost, int AMaxSamples, Echo_Prober prober = {});

    void Clear();
    // One echo of 500 ms to the host, appended to the window.
    void AddSample();
    TNetStatus Status(int& AAvgMs, int& AJitterMs, int& ALossPct) const;
    // What the text box shows, with "caption: " in front when a caption is given.
    QString Text(const QString& ACaption) const;
    // The background of the box for the status.
    static QColor Status_Colour(TNetStatus status);
    static QString StatusText(TNetStatus status);

    const QString& Host() const { return FHost; }
    const QList<int>& Samples() const { return FSamples; }
    int MaxSamples() const { return FMaxSamples; }
    int LostCount() const { return FLostCount; }
    int LostStreak() const { return FLostStreak; }
    int LostEvents() const { return FLostEvents; }
    bool IsLostState() const { return FIsLostState; }

    static constexpr int kEchoTimeoutMs = 500;

private:
    int PingOnce(const QString& address, int timeoutMs) const;
    void RecalcLoss();
    bool IsLostTriggered() const;
    int AverageMs() const;
    int JitterMs() const;
    int LossPercent() const;

    QString FHost;
    QList<int> FSamples;
    int FMaxSamples;
    int FLostCount = 0;
    int FLostStreak = 0;
    int FLostEvents = 0;
    bool FIsLostState = false;
    int FLostTriggerStreak = 3;
    Echo_Prober m_prober;
};
