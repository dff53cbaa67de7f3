#pragma once
// The dispatch settings of ini section CONCRETE, loaded once while a program's main window is created
// and read by the truck routines, the order screens and docket printing afterwards.

#include <QString>
#include <QtGlobal>

struct DispatchSettings {
    int orderPopupAheadTime = 30;   // ORDER_POPUP_AHEAD_TIME, minutes
    double avarageTruckSize = 9;    // AVARAGE_TRUCK_SIZE; 0 in the ini also means 9
    int truckStatusOnNewTicket = 0; // TRUCK_STATUS_ON_NEW_TICKET
    bool printShdByCompany = false; // PRINT_SHD_BY_COMPANY
};

const DispatchSettings& Dispatch_Settings();

// Loads the settings and builds the version text. Each load starts a new generation, so caches built
// from the settings' moment (the truck status schedule) read their tables again.
void Load_Concrete_Settings();

// Back to the defaults of a program that has not loaded them (the application context's reset).
void Reset_Dispatch_Settings();

// Grows with every load or reset of the settings.
quint64 Dispatch_Settings_Generation();
