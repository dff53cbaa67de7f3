/*
 * Keeps a sliding window of echo times, where a negative value marks a lost echo, and derives the
 * state of the line from it. AddSample is the step that drives it: it probes, trims the window and
 * recounts the losses, so the state stays current for Status and Text. Average, jitter and loss
 * percentage are worked out afresh from the window on each Status call. The count of
 * disconnections outlives the samples that caused it and returns to zero only through Clear.
 */
#include "plant/latency_monitor.h"

#include "core/types/rounding.h"
#include "platform/icmp_echo.h"

#include <algorithm>
#include <cstdlib>

// The lower bound of 3 matches FLostTriggerStreak: the streak is counted inside the window, so a
// shorter one could never reach the trigger.
TLatencyMonitor::TLatencyMonitor(const QString& AHost, int AMaxSamples, Echo_Prober prober)
    : FHost(AHost), FMaxSamples(std::clamp(AMaxSamples, 3, 100)), m_prober(std::move(prober)) {}

void TLatencyMonitor::Clear() {
    FSamples.clear();
    FLostCount = 0;
    FLostStreak = 0;
    FLostEvents = 0;
    FIsLostState = false;
}

int TLatencyMonitor::PingOnce(const QString& address, int timeoutMs) const {
    return m_prober ? m_prober(address, timeoutMs) : Icmp_Echo(address, timeoutMs);
}

void TLatencyMonitor::AddSample() {
    FSamples.append(PingOnce(FHost, kEchoTimeoutMs));
    while (FSamples.size() > FMaxSamples)
        FSamples.removeFirst();
    RecalcLoss();
}

void TLatencyMonitor::RecalcLoss() {
    FLostCount = int(std::count_if(FSamples.begin(), FSamples.end(), [](int s) { return s < 0; }));
    FLostStreak = 0;
    // Walks back from the newest sample and stops at the first answer: 20, -1, -1 gives a streak
    // of 2.
    for (auto it = FSamples.crbegin(); it != FSamples.crend() && *it < 0; ++it)
        ++FLostStreak;
    const bool lost = IsLostTriggered();
    // Counts only the change into the lost state, so five losses in a row are one disconnection;
    // an answer must come before another can count.
    if (lost && !FIsLostState)
        ++FLostEvents;
    FIsLostState = lost && FLostStreak > 0;
}

bool TLatencyMonitor::IsLostTriggered() const {
    return FLostTriggerStreak >= 1 && FLostStreak >= FLostTriggerStreak;
}

int TLatencyMonitor::AverageMs() const {
    int sum = 0, n = 0;
    for (int s : FSamples)
        if (s >= 0) {
            sum += s;
            ++n;
        }
    return n == 0 ? -1 : sum / n;
}

int TLatencyMonitor::JitterMs() const {
    int previous = -1, sum = 0, n = 0;
    for (int s : FSamples) {
        // Lost echoes are skipped, not treated as a break: 10, -1, 30 gives one difference of 20.
        if (s < 0)
            continue;
        if (previous >= 0) {
            sum += std::abs(s - previous);
            ++n;
        }
        previous = s;
    }
    return n == 0 ? 0 : sum / n;
}

int TLatencyMonitor::LossPercent() const {
    // With no samples the loss is total, so Status gives red until the first echo is answered.
    if (FSamples.isEmpty())
        return 100;
    return int(Delphi_Round(double(FLostCount) / double(FSamples.size()) * 100.0));
}

TNetStatus TLatencyMonitor::Status(int& AAvgMs, int& AJitterMs, int& ALossPct) const {
    AAvgMs = AverageMs();
    AJitterMs = JitterMs();
    ALossPct = LossPercent();
    // In a full window of 10, one loss (10%) gives yellow at best and two (20%) give red. An
    // average of -1 passes the time limits, but the loss is then 100%.
    if (FIsLostState || ALossPct >= 20 || AAvgMs > 80 || AJitterMs > 40)
        return nsRed;
    if (ALossPct > 5 || AAvgMs > 30 || AJitterMs > 15)
        return nsYellow;
    return nsGreen;
}

QString TLatencyMonitor::StatusText(TNetStatus status) {
    switch (status) {
    case nsGreen:
        return QStringLiteral("יציב");
    case nsYellow:
        return QStringLiteral("לא יציב");
    case nsRed:
        return QStringLiteral("קריטי");
    }
    return QStringLiteral("לא ידוע");
}

QColor TLatencyMonitor::Status_Colour(TNetStatus status) {
    switch (status) {
    case nsGreen:
        return QColor(198, 239, 206);
    case nsYellow:
        return QColor(255, 235, 156);
    case nsRed:
        return QColor(255, 199, 206);
    }
    return QColor(255, 199, 206);
}

QString TLatencyMonitor::Text(const QString& ACaption) const {
    int avg = 0, jitter = 0, loss = 0;
    const TNetStatus status = Status(avg, jitter, loss);
    const QString prefix = ACaption.isEmpty() ? QString() : ACaption + QStringLiteral(": ");
    if (FIsLostState)
        return QStringLiteral("%1החיבור נותק | ניתוקים=%2 | רצף=%3")
            .arg(prefix)
            .arg(FLostEvents)
            .arg(FLostStreak);
    return QStringLiteral("%1%2 | זמן תגובה=%3ms | סטייה=%4ms | אובדן=%5% | ניתוקים=%6")
        .arg(prefix, StatusText(status))
        .arg(avg)
        .arg(jitter)
        .arg(loss)
        .arg(FLostEvents);
}
