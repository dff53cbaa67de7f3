#pragma once
// The dispatch settings of ini section CONCRETE, loaded once while a program's main window is created
// and read by the truck routines, the order screens and docket printing afterwards.

#include <QString>

struct DispatchSettings {
    int orderPopupAheadTime = 30;   // ORDER_POPUP_AHEAD_TIME, minutes
    double avarageTruckSize = 9;    // AVARAGE_TRUCK_SIZE; 0 in the ini also means 9
    int truckStatusOnNewTicket = 0; // TRUCK_STATUS_ON_NEW_TICKET
    bool printShdByCompany = false; // PRINT_SHD_BY_COMPANY
};

const DispatchSettings& Dispatch_Settings();

// Loads the settings, builds the version text and drops the truck status schedule cache, so a
// changed status table reaches the schedule.
void Load_Concrete_Settings();

// Back to the defaults of a program that has not loaded them; for tests.
void Reset_Dispatch_Settings();
