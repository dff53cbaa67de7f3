#pragma once
// The progress of long runs (price runs, transfers, imports): how many steps of how many are done,
// the seconds gone and the seconds still expected. A run reports through a ProgressWindow; Dravik
// installs the window that shows it, while service mode, Pellux and tests get one that shows
// nothing (tests install one that records). The figures are worked out at most every 4.32 seconds,
// so advancing by one step per docket costs next to nothing; nothing here pumps the event loop.

#include "core/services/engine_services.h"
#include "core/types/datetime.h"

#include <QString>
#include <functional>
#include <memory>

struct ProgressFigures {
    int percent = 0;
    qint64 elapsed = 0;   // seconds since the count started
    qint64 remaining = 0; // seconds expected at the pace so far; 0 when nothing or everything is done
};

// The counting behind the window, on the application's clock.
class ProgressCounter {
public:
    enum class Tick { Unchanged, Refreshed, NoCount };

    // A count of `total` steps from now (below 1: no count, adding changes nothing).
    void start(qint64 total);
    // Adds steps (0 counts as 1), never past the total; true when the figures were refreshed.
    bool add(qint64 counter);
    // Following a shared state from now on, from job 0.
    void startFollowing();
    // One look at the shared state: a new job restarts the clock; NoCount while it has no total.
    Tick follow(const ProgressState& state);

    const ProgressFigures& figures() const { return m_figures; }
    qint64 Total_Operations = 0;
    qint64 Executed_Operations = 0;

private:
    bool refreshIfDue();

    ProgressFigures m_figures;
    DateTime m_timeStart;
    DateTime m_lastTime;
    int m_prevGlobalId = 0;
};

// What a run reports to. Destroying it closes the window.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void Prg_Start(int No_Of_Operations, const QString& Operation) = 0;
    virtual void Prg_Add(int Counter) = 0;
    // Follows the shared state (which must outlive the window) under the caption.
    virtual void start_global_progress(const QString& frm_text_prm, ProgressState& state) = 0;
};

// Installs what opens a window (nullptr: none); a program that shows progress does so at start.
void Set_Progress_Window_Factory(std::function<std::unique_ptr<ProgressWindow>()> factory);
// A new window, or in service mode or without a factory one that shows nothing.
std::unique_ptr<ProgressWindow> Open_Progress_Window();
