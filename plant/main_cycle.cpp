/*
 * Drives the plant program from two timers. A main tick passes the stop, overlap, database and
 * memory checks, and one that gets through calls the functions installed in Plant().steps; the
 * truck tick looks only at the stop flag before it serves the tracking link. A failed database or
 * memory check closes nothing itself: it raises Kill_Server and Restart_after_destroy, and the
 * next main tick closes the form. Display, timer interval and database test go through the
 * CycleHost, which must outlive this object because only a reference is kept.
 */
#include "plant/main_cycle.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "core/types/format_settings.h"
#include "plant/plant_context.h"
#include "plant/zolt_log.h"
#include "platform/process_info.h"

#include <QLocale>
#include <stdexcept>

namespace {
// Ends the tick after the memory check asked for a restart.
struct MemoryStop {};
} // namespace

MainCycle::MainCycle(CycleHost& host) : memory(Get_Process_Working_Set), m_host(host) {}

// The integer division drops the last three digits first: 123456789 bytes become 123456 and show
// as "123.456 K".
QString MainCycle::Memory_Text(qint64 bytes) {
    return QString::number(double(bytes / 1000) / 1000.0, 'g', 15) + QStringLiteral(" K");
}

void MainCycle::Timer_GeneralTimer() {
    PlantContext& p = Plant();
    if (Service_Flags().Kill_Server) {
        // A stop is no error: whatever asked for it logged its own cause.
        Log_Zolt(QStringLiteral("kill_server,Local_Plant=") + QString::number(p.settings.Local_Plant), 0);
        if (p.Ftp_Active && p.ftp_wdog_counter <= 2)
            ++p.ftp_wdog_counter; // the FTP thread gets up to three more ticks to finish
        else
            m_host.closeMain();
        return;
    }
    // A tick that arrives while another is inside its steps does no work. It also lowers the flag,
    // so the tick after it is not refused as well.
    if (In_timer) {
        In_timer = false;
        return;
    }
    if (!m_host.checkDb()) {
        Service_Flags().Kill_Server = true;
        p.Restart_after_destroy = true;
        In_timer = false;
        return;
    }
    // Declared outside the try so that the handler can read the last name runSteps wrote.
    // MemoryStop needs no handling: it is thrown before In_timer is raised, with the stop flags
    // already set.
    QString stepName;
    try {
        runSteps(stepName);
    } catch (const MemoryStop&) {
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Main Cycle Exception (") + stepName + QStringLiteral("):") +
                             QString::fromLocal8Bit(e.what());
        Log_Err(text, 10001);
        m_host.console(text);
        In_timer = false;
    }
}

void MainCycle::runSteps(QString& stepName) {
    PlantContext& p = Plant();
    PlantCycleSteps& s = p.steps;
    const QDateTime now = appContext().clock().now();
    // With no reader installed the usage counts as 0 bytes.
    const qint64 bytes = memory ? memory() : 0;
    const QString memoryText = Memory_Text(bytes);
    m_host.showStatus(Format_Short_Date(now.date()), now.time().toString(QStringLiteral("HH:mm:ss")),
                      memoryText);

    const int maxMemory = ini::general::maxMemory();
    // Whole megabytes are compared: with a maximum of 500, 500999999 bytes still pass and
    // 501000000 stop the program.
    if (bytes / 1000000 > maxMemory) {
        Log_Zolt(QStringLiteral("Memory leaked up to ") + memoryText + QStringLiteral(", Max = ") +
                     QString::number(maxMemory) + QStringLiteral(" M"),
                 1100);
        Service_Flags().Kill_Server = true;
        p.Restart_after_destroy = true;
        throw MemoryStop();
    }
    m_host.heartbeat();
    In_timer = true;

    // Asked once, so both groups of server steps follow the same answer within a tick.
    const bool serverSteps = m_host.serverStepsHere();
    if (serverSteps && s.Do_Comm_Status)
        s.Do_Comm_Status();
    for (const QString& text : m_host.unitInterfaces())
        if (text.size() > 1)
            m_host.console(text);
    const DateTime today = DateTime::fromQDateTime(now);
    if (serverSteps)
        runServerSteps(stepName, today);
    // A server that runs the steps later, on this day, finds the day's step done by the one that ran them.
    p.settings.P_Last_Cycle = today;

    stepName = QStringLiteral("Put F ini");
    // The shortest text that reads back as the same double; Read_Plant_Settings loads it at the
    // next start, so a day change across a restart is still noticed.
    ini::concrete::pLastCycle.store(QString::number(today.days(), 'g', QLocale::FloatingPointShortest));

    if (s.Latency_Sample)
        m_host.showLatency(s.Latency_Sample());
    In_timer = false;
}

void MainCycle::runServerSteps(QString& stepName, DateTime today) {
    PlantContext& p = Plant();
    PlantCycleSteps& s = p.steps;
    if (s.Do_Shd)
        m_host.showShdStatus(s.Do_Shd(p.settings.Online));

    stepName = QStringLiteral("Dispatcher timer_oper");
    if (s.Dispatcher_Step)
        s.Dispatcher_Step(p.settings.Local_Dispatcher);

    stepName = QStringLiteral("Import Export");
    importExport();

    stepName = QStringLiteral("Process work plan");
    if (s.Move_Work_Plan_To_History)
        s.Move_Work_Plan_To_History();

    stepName = QStringLiteral("Exec Batch oper");
    if (p.settings.ZOLT_BATCH_OPERATION > 0 && s.Start_Exec_Batch_Operation)
        s.Start_Exec_Batch_Operation(p.settings.ZOLT_BATCH_OPERATION);
    // P_Last_Cycle still holds the previous completed cycle here, as runSteps moves it on only
    // afterwards. If a step throws, it stays unchanged and the daily step remains due.
    if (today.dayNumber() > p.settings.P_Last_Cycle.dayNumber() && s.Daily_Step)
        s.Daily_Step(p.settings.Local_Dispatcher);
}

void MainCycle::importExport() {
    if (IsDoing_Import_Export)
        return;
    IsDoing_Import_Export = true;
    appContext().Xml_Imported_Count = 0;
    // The flag is cleared on every way out, so a failed pass never blocks the next.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{IsDoing_Import_Export};
    const bool worked = Plant().steps.Do_Import_Export ? Plant().steps.Do_Import_Export() : false;
    // After a pass that did work the next tick comes in 100 ms; an idle pass returns to the
    // configured P_Timer.
    m_host.setInterval(worked ? 100 : Plant().settings.P_Timer);
}

void MainCycle::Truck_tracking_timerTimer() {
    if (Service_Flags().Kill_Server)
        return;
    PlantCycleSteps& s = Plant().steps;
    // A refreshed link jumps the counter past the limit, so the server step runs in this same
    // tick. Otherwise it runs on every eleventh tick, when the count from 0 reaches 11.
    if (s.Do_refresh_link && s.Do_refresh_link())
        Truck_client_counter = 99;
    else
        ++Truck_client_counter;
    if (Truck_client_counter > 10) {
        if (s.Truck_Server_Step)
            s.Truck_Server_Step(Plant().settings.Local_Dispatcher);
        Truck_client_counter = 0;
    }
    if (s.Truck_Server_Commands)
        s.Truck_Server_Commands();
    if (!s.Read_from_trace)
        return;
    for (QString line = s.Read_from_trace(); !line.isEmpty(); line = s.Read_from_trace())
        m_host.console(line);
}
