/*
 * Holds the single PlantContext and the helpers that prefer a function installed in it over the Qt
 * default.
 */
#include "plant/plant_context.h"

#include "core/runtime/app_context.h"

#include <QCoreApplication>
#include <QThread>

// The atomic members rule out assigning a fresh PlantContext, so each field is reset by hand: a
// new field needs a line here with its default from the header.
void PlantContext::reset() {
    Restart_after_destroy = false;
    Mail_Sent = false;
    Mail_Done = false;
    Calc_Launched_This_Hour = false;
    Calc_Hour = 16;
    Ftp_Active = false;
    ftp_wdog_counter = 0;
    Can_export_invoices = true;
    file_xmt_counter = 0;
    file_xmt_counter_silo = 0;
    settings = PlantSettings();
    steps = PlantCycleSteps();
    Kelvane_list.clear();
    startService = nullptr;
    endProcess = nullptr;
    arguments.clear();
    sleep = nullptr;
    docketPausePoint = nullptr;
    claimRenewalMs = 10000;
}

PlantContext& Plant() {
    static PlantContext ctx;
    static const ResetStep reset([] { ctx.reset(); });
    return ctx;
}

bool Is_Local_BU(int unitNumber) {
    return Plant().Kelvane_list.contains(unitNumber);
}

// QCoreApplication::exit only asks the event loop to end, so the caller's following code still
// runs.
void End_Process(int code) {
    if (Plant().endProcess)
        Plant().endProcess(code);
    else
        QCoreApplication::exit(code);
}

void Plant_Sleep(int ms) {
    if (Plant().sleep)
        Plant().sleep(ms);
    else
        QThread::msleep(ulong(ms));
}
