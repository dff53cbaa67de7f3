/*
 * Counts the steps of a long run, works out percent, elapsed and remaining seconds, and opens the
 * window the run reports to. Steps arrive through add, or are copied from a shared state by
 * follow, and both lead to refreshIfDue, which works out the figures. The window comes from a
 * replaceable factory, with a silent one as the fallback.
 */
#include "engines/runs/progress.h"

#include "core/runtime/app_context.h"

#include <cmath>

namespace {

constexpr qint64 kRefreshMSecs = 4320; // 0.00005 day

qint64 msBetween(DateTime from, DateTime to) {
    return qint64(std::llround((to.days() - from.days()) * 86400000.0));
}

class SilentProgressWindow final : public ProgressWindow {
public:
    void Prg_Start(int, const QString&) override {}
    void Prg_Add(int) override {}
    void start_global_progress(const QString&, ProgressState&) override {}
};

std::function<std::unique_ptr<ProgressWindow>()>& factory() {
    static std::function<std::unique_ptr<ProgressWindow>()> f;
    static const ResetStep reset([] { Set_Progress_Window_Factory(nullptr); });
    return f;
}

} // namespace

void ProgressCounter::start(qint64 total) {
    m_timeStart = Now();
    Total_Operations = total;
    Executed_Operations = 0;
    m_figures = ProgressFigures();
}

bool ProgressCounter::add(qint64 counter) {
    if (Total_Operations <= 0)
        return false;
    Executed_Operations = std::min(Executed_Operations + (counter == 0 ? 1 : counter), Total_Operations);
    return refreshIfDue();
}

void ProgressCounter::startFollowing() {
    m_prevGlobalId = 0;
    m_lastTime = Now();
    m_timeStart = m_lastTime;
}

ProgressCounter::Tick ProgressCounter::follow(const ProgressState& state) {
    if (state.jobId != m_prevGlobalId) {
        m_prevGlobalId = state.jobId;
        m_lastTime = Now();
        m_timeStart = m_lastTime;
    }
    if (state.total < 1)
        return Tick::NoCount;
    Total_Operations = state.total;
    Executed_Operations = std::min(state.done, state.total);
    return refreshIfDue() ? Tick::Refreshed : Tick::Unchanged;
}

// Divides by the total, so callers must have ruled out a total below 1, as add and follow do. The
// wait restarts at a refresh, not at a step, so quick steps in between cost little more than a
// clock reading.
bool ProgressCounter::refreshIfDue() {
    const DateTime now = Now();
    if (msBetween(m_lastTime, now) <= kRefreshMSecs)
        return false;
    m_lastTime = now;
    const qint64 done = Executed_Operations;
    const qint64 total = Total_Operations;
    // Whole numbers throughout, so 29 of 100 shows 29 and not 28.999...
    m_figures.percent = int(done * 100 / total);
    m_figures.elapsed = std::max<qint64>(0, msBetween(m_timeStart, now) / 1000);
    // The pace so far is carried forward: 25 of 100 steps in 50 seconds leave 75 * 50 / 25 = 150
    // seconds. The conditions also keep a done of 0 out of the division.
    m_figures.remaining =
        done == total || done <= 0 || m_figures.elapsed == 0 ? 0 : (total - done) * m_figures.elapsed / done;
    return true;
}

void Set_Progress_Window_Factory(std::function<std::unique_ptr<ProgressWindow>()> f) {
    factory() = std::move(f);
}

std::unique_ptr<ProgressWindow> Open_Progress_Window() {
    if (factory() && !appContext().serviceMode)
        return factory()();
    return std::make_unique<SilentProgressWindow>();
}
