#pragma once
// The small window long runs show while they work: a bar, the percentage, the seconds gone and
// expected, and a status line. A run that counts its steps drives it with Prg_Start and Prg_Add; a
// run that does not hold the window publishes its progress in the shared state, which the window's
// timer follows after start_global_progress. Refreshes repaint at once; nothing here runs the event
// loop, so a run never re-enters itself through the window.

#include "engines/runs/progress.h"

#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class Tfrm_Progress;
}

class Tfrm_Progress : public QWidget {
    Q_OBJECT
public:
    // Created with the application as owner, it shows itself at once and is released on close.
    explicit Tfrm_Progress(QWidget* owner = nullptr);
    ~Tfrm_Progress() override;

    void Prg_Start(int No_Of_Operations, const QString& Operation);
    void Prg_Add(int Counter);
    // Follows `state` on each timer tick; closing the window marks it no longer running.
    void start_global_progress(const QString& frm_text_prm, ProgressState& state);

    // One tick of the timer; tests call it with the clock moved.
    void Timer1Timer();

    DateTime Time_Open;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showFigures();

    std::unique_ptr<Ui::Tfrm_Progress> ui;
    ProgressCounter m_counter;
    ProgressState* m_state = nullptr;
};

// Makes Open_Progress_Window open this window; Dravik calls it at start.
void Install_Progress_Window();
