#pragma once
// Recalculation of docket prices: the ranges a user chooses become the condition lines the pricing
// engine appends to its docket selection; the plants' last daily process date is marked around the run.
// Uninvoiced dockets carry the negated customer (supplier, transporter) and company in their invoice
// columns, so those conditions reach only dockets not yet invoiced.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>

struct DockPeriod {
    DateTime from; // midnight of the first day
    DateTime to;   // 0.999999 day after midnight of the last day
};

// The period a screen opens with on `today`: with currentMonth the first of the month to today;
// otherwise on days 1 to 15 the whole previous month, from the 16th on the first of the month to today.
DockPeriod Default_Dock_Period(DateTime today, bool currentMonth);

// A typed code as a whole number, 0 when it is not one.
int Whole_Number(const QString& text);

struct ShipDockRequest {
    int fromPlant = 0, toPlant = 999999999;
    DockPeriod period;
    bool customerRange = false;
    int customer = 0, customerTo = 0, company = 0;
    bool price = true, cost = false, custDistance = false, carrierDistance = false;
};

struct SuppDockRequest {
    int fromPlant = 0, toPlant = 99999999;
    DockPeriod period;
    int supplier = 0, transporter = 0, company = 0;
    bool cost = true, transportCost = false;
};

// The engine's condition lines, in the order the engine expects them.
QStringList Ship_Dock_Conditions(const ShipDockRequest& r);
QStringList Supp_Dock_Conditions(const SuppDockRequest& r);

struct DockRunResult {
    QString message; // shown to the user before the status; empty when none
    bool ran = false;
    int count = 0;
    QString status; // the status label after the run; empty: left as it was
};

// Checks the order of plants and dates, marks the plants' B_P_LAST_DAILY_PROC with the from date,
// runs the engine and marks the midnight after the to date. An engine failure reaches the caller
// and leaves the plants at the from date.
DockRunResult Run_Ship_Dock_Calc(const ShipDockRequest& r);
// The same for entry dockets; the plants keep the from date after the run.
DockRunResult Run_Supp_Dock_Calc(const SuppDockRequest& r);
