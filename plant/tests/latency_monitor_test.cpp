// The latency monitor of the head-office line: its figures and states from given samples, the text and
// colour of its box, and one real echo where this process may open an ICMP socket.

#include "plant/forms/head_office_view.h"
#include "plant/latency_monitor.h"
#include "platform/icmp_echo.h"

#include <QLineEdit>
#include <deque>
#include <gtest/gtest.h>

namespace latency_monitor_test {
// A monitor whose echoes answer with the given samples in turn.
struct Scripted {
    // The echo lambda captures this and takes one sample from the front of the queue per call, so
    // the object must stay where it was built.
    explicit Scripted(std::initializer_list<int> samples, int window = 10)
        : queue(samples), monitor("10.0.0.1", window, [this](const QString& host, int timeoutMs) {
              hosts << host;
              timeouts << timeoutMs;
              const int s = queue.front();
              queue.pop_front();
              return s;
          }) {
        // Sampling waits for the constructor body because hosts and timeouts are declared after
        // monitor and do not exist while it is being built. The loop ends only because each
        // AddSample asks for one echo.
        while (!queue.empty())
            monitor.AddSample();
    }
    std::deque<int> queue;
    TLatencyMonitor monitor;
    QStringList hosts;
    QList<int> timeouts;
};

TEST(LatencyMonitor, WindowIsClampedAndKeepsTheNewestSamples) {
    // The window is held within 3 to 100: 2 and -5 become 3, 500 becomes 100, and 10 stays.
    for (auto [asked, kept] : {std::pair{2, 3}, {500, 100}, {10, 10}, {-5, 3}})
        EXPECT_EQ(TLatencyMonitor("10.0.0.1", asked).MaxSamples(), kept) << asked;
    // Five echoes go through a window of three, so both losses drop out and LostCount falls to 0,
    // though all five calls were made.
    Scripted s({-1, -1, 10, 20, 30}, 3);
    EXPECT_EQ(s.monitor.Samples(), (QList<int>{10, 20, 30}));
    EXPECT_EQ(s.monitor.LostCount(), 0);
    EXPECT_EQ(s.hosts, QStringList(5, "10.0.0.1"));
    EXPECT_EQ(s.timeouts, QList<int>(5, 500));
}

TEST(LatencyMonitor, FiguresAndStatusFromSamples) {
    struct Case {
        std::initializer_list<int> samples;
        int avg, jitter, loss;
        TNetStatus status;
        bool lost;
        int events, streak;
    };
    // Averages and jitter skip lost samples and are cut to whole numbers, while loss is rounded:
    // 10, 30, 10 averages 50/3 = 16, and 6 lost of 7 is 86. Jitter is the mean step between
    // neighbouring answers: 10, 12, 11 has steps 2 and 1, giving 1. Three losses in a row make one
    // event, and an answer ends the lost state but keeps the event. The worst figure sets the
    // status: 10, 60, 10 is red by its jitter of 50 alone.
    const Case cases[] = {
        {{10, -1, 30}, 20, 20, 33, nsRed, false, 0, 0},
        {{-1, -1, -1, 12}, 12, 0, 75, nsRed, false, 1, 0},
        {{-1, -1, -1}, -1, 0, 100, nsRed, true, 1, 3},
        {{-1, -1, -1, 5, -1, -1, -1}, 5, 0, 86, nsRed, true, 2, 3},
        {{10, 12, 11}, 11, 1, 0, nsGreen, false, 0, 0},
        {{35, 35, 35}, 35, 0, 0, nsYellow, false, 0, 0},
        {{10, 30, 10}, 16, 20, 0, nsYellow, false, 0, 0},
        {{90, 90, 90}, 90, 0, 0, nsRed, false, 0, 0},
        {{10, 60, 10}, 26, 50, 0, nsRed, false, 0, 0},
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, -1}, 10, 0, 10, nsYellow, false, 0, 1},
    };
    for (const Case& c : cases) {
        // The default window of 10 holds even the longest case whole.
        Scripted s(c.samples);
        int avg = 0, jitter = 0, loss = 0;
        const TNetStatus status = s.monitor.Status(avg, jitter, loss);
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.samples)));
        EXPECT_EQ(avg, c.avg);
        EXPECT_EQ(jitter, c.jitter);
        EXPECT_EQ(loss, c.loss);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(s.monitor.IsLostState(), c.lost);
        EXPECT_EQ(s.monitor.LostEvents(), c.events);
        EXPECT_EQ(s.monitor.LostStreak(), c.streak);
    }
}

TEST(LatencyMonitor, EmptyAndClearedReportFullLoss) {
    // Three losses leave an event and a lost state behind, so the checks below show that Clear
    // removes both.
    Scripted s({-1, -1, -1});
    s.monitor.Clear();
    for (const TLatencyMonitor* m : {&s.monitor, new TLatencyMonitor("10.0.0.1", 10)}) {
        int avg = 0, jitter = 0, loss = 0;
        EXPECT_EQ(m->Status(avg, jitter, loss), nsRed);
        EXPECT_EQ(avg, -1);
        EXPECT_EQ(loss, 100);
        EXPECT_EQ(m->LostEvents(), 0);
        // Without samples the loss reads 100, yet no streak has run, so this is not a lost state.
        EXPECT_FALSE(m->IsLostState());
        // Only the second monitor is on the heap; the first is a member of s.
        if (m != &s.monitor)
            delete m;
    }
}

TEST(LatencyMonitor, BoxTextAndColour) {
    const QString cap = QStringLiteral("תקשורת לשרת מרכזי");
    Scripted good({10, 12, 11});
    EXPECT_EQ(good.monitor.Text(cap), cap + ": יציב | זמן תגובה=11ms | סטייה=1ms | אובדן=0% | ניתוקים=0");
    EXPECT_EQ(good.monitor.Text(QString()), "יציב | זמן תגובה=11ms | סטייה=1ms | אובדן=0% | ניתוקים=0");
    // Four losses in a row are still one event, with a streak of 4.
    Scripted lost({-1, -1, -1, -1});
    EXPECT_EQ(lost.monitor.Text(cap), cap + ": החיבור נותק | ניתוקים=1 | רצף=4");

    QLineEdit box;
    UpdateTextBox(good.monitor, &box, cap);
    EXPECT_EQ(box.text(), good.monitor.Text(cap));
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(198, 239, 206));
    // The temporary lives until the end of this statement, so its monitor is valid throughout the
    // call.
    UpdateTextBox(Scripted({35, 35, 35}).monitor, &box, cap);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(255, 235, 156));
    UpdateTextBox(lost.monitor, &box, cap);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(255, 199, 206));
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(Qt::black));
    UpdateTextBox(lost.monitor, nullptr, cap); // no box: nothing to do
}

// The real echo: a host name is not resolved, so every sample is lost.
TEST(LatencyMonitor, HostNameIsNotResolved) {
    TLatencyMonitor m("head-office.example", 10);
    for (int i = 0; i < 3; ++i)
        m.AddSample();
    EXPECT_EQ(m.Samples(), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(m.Text("x"), "x: החיבור נותק | ניתוקים=1 | רצף=3");
    EXPECT_EQ(Icmp_Echo("", 500), -1);
    EXPECT_EQ(Icmp_Echo("255.255.255.255", 500), -1);
}

TEST(LatencyMonitor, RealEchoToLoopback) {
    if (!Icmp_Echo_Available())
        GTEST_SKIP() << "this process may open no ICMP socket (net.ipv4.ping_group_range, or no privilege)";
    // A loopback answer may take less than a millisecond, so 0 counts as a reply; a lost echo is
    // -1.
    EXPECT_GE(Icmp_Echo("127.0.0.1", 500), 0);
    TLatencyMonitor m("127.0.0.1", 10);
    m.AddSample();
    EXPECT_EQ(m.LostCount(), 0);
}

} // namespace latency_monitor_test
