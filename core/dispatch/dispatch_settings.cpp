/*
 * Holds one process-wide settings object, filled from the ini readers and put back to the defaults
 * on reset. Both paths raise a counter after the assignment, so a cache that stored the earlier
 * number can tell that its data is stale.
 */
#include "core/dispatch/dispatch_settings.h"

#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/version.h"

#include <atomic>

namespace {

DispatchSettings& settings() {
    static DispatchSettings s;
    static const ResetStep reset(Reset_Dispatch_Settings);
    return s;
}

std::atomic<quint64> g_generation{1};

} // namespace

const DispatchSettings& Dispatch_Settings() {
    return settings();
}

void Load_Concrete_Settings() {
    DispatchSettings s;
    s.orderPopupAheadTime = ini::concrete::orderPopupAheadTime();
    // A truck size may be fractional (7.5); "*" (not set), text that is no number and 0 all mean 9.
    s.avarageTruckSize = ini::concrete::avarageTruckSize();
    if (s.avarageTruckSize == 0)

        s.avarageTruckSize = 9;
    s.truckStatusOnNewTicket = ini::concrete::truckStatusOnNewTicket();
    s.printShdByCompany = ini::concrete::printShdByCompany();
    // Filled in a local first, so the shared object changes only once every value has been read.
    settings() = s;
    Set_Version_Text(Build_Version_Text());
    ++g_generation;
}

void Reset_Dispatch_Settings() {
    settings() = DispatchSettings();
    ++g_generation;
}

quint64 Dispatch_Settings_Generation() {
    return g_generation;
}
