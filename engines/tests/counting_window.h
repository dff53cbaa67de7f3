#pragma once
// A progress window for tests: records what a run reports to it, one line a call.

#include "engines/runs/progress.h"

#include <QStringList>

class CountingWindow : public ProgressWindow {
public:
    explicit CountingWindow(QStringList& log) : m_log(log) {}
    void Prg_Start(int n, const QString& operation) override {
        m_log << QStringLiteral("%1 %2").arg(operation).arg(n);
    }
    void Prg_Add(int counter) override { m_log << QString::number(counter); }
    void start_global_progress(const QString&, ProgressState&) override {}

private:
    QStringList& m_log;
};

// Installs a factory of counting windows for the scope's life.
class CountingWindows {
public:
    CountingWindows() {
        Set_Progress_Window_Factory([this] { return std::make_unique<CountingWindow>(log); });
    }
    ~CountingWindows() { Set_Progress_Window_Factory(nullptr); }
    QStringList log;
};
