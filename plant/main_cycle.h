#pragma once
// The plant program's main cycle: one tick of the main timer runs the stop check, the overlap guard,
// the database check, the memory check and then the plant's steps in a fixed order (see
// PlantCycleSteps). An exception in a step is logged with the step's name (code 10001) and ends the
// tick; the next tick starts over. The host is the main form, or a test's stand-in.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <functional>

class CycleHost {
public:
    virtual ~CycleHost() = default;
    virtual bool checkDb() = 0;
    // Closes the main form (its destruction restarts the program when asked).
    virtual void closeMain() = 0;
    virtual void setInterval(int ms) = 0;
    // Status bar: the date, the time and the memory text.
    virtual void showStatus(const QString& date, const QString& time, const QString& memory) = 0;
    virtual void heartbeat() = 0;
    // A line on the console (and in the ZOLT log).
    virtual void console(const QString& text) = 0;
    virtual void showShdStatus(const QString& text) = 0;
    virtual void showLatency(const QString& text) = 0;
    // Runs the database interface of every built batch unit and returns their texts.
    virtual QStringList unitInterfaces() = 0;
    // Whether this program runs the plant's server-wide steps in this tick: another plant server of the
    // same plant may hold them, and this one then serves only its units.
    virtual bool serverStepsHere() { return true; }
};

// Resident memory in bytes; the platform's reader unless a test installs another.
using MemoryReader = std::function<qint64()>;

class MainCycle {
public:
    explicit MainCycle(CycleHost& host);

    void Timer_GeneralTimer();
    void Truck_tracking_timerTimer();

    bool In_timer = false;
    bool IsDoing_Import_Export = false;
    int Truck_client_counter = 0;
    MemoryReader memory;

    // "<megabytes with decimals> K", as the status bar shows it.
    static QString Memory_Text(qint64 bytes);

private:
    // Steps 5 to 17; the step name follows the named steps for the exception line.
    void runSteps(QString& stepName);
    // The plant's server-wide steps, from the docket step to the daily step.
    void runServerSteps(QString& stepName, DateTime today);
    void importExport();
    CycleHost& m_host;
};
