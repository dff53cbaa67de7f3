#pragma once
// The plant cycle's docket step: every produced load request (docket number set, docket not built)
// becomes its delivery docket. One request is one transaction: the request is claimed first, so a
// docket is built once even with two plant programs on one database; the docket row, its production
// rows, driver, additions and remark, the truck's trip, the price, the order, its supply queue and
// the customer's debit commit together or not at all. A failed request is reported after its
// rollback and waits for the next pass; the requests after it still get their dockets.
//
// Also the small work-plan routines of the dispatcher and daily steps.

#include <QString>
#include <functional>

struct ShipDockLinks {
    // The truck-tracking link's trip start (docket plant, number, 1); empty when there is no link.
    std::function<void(int plant, int number, int flag)> startTrip;
    // Prints the docket on the printer (empty: the terminal has none); empty when printing is off.
    std::function<void(int plant, int number, const QString& printer)> print;
};

// The plant program's links: the truck-tracking link's trip start and the report service's docket print.
ShipDockLinks Plant_Ship_Dock_Links();

// Removes the requests older than one day (but not a load a unit has; one prepared a day ago and never
// started goes back to wait first, to go on the next pass), then builds the dockets of the loads released to
// the plant (each plant's server builds, prints and announces its own). Returns "Building Ship Doc. #"
// plant/number of the last docket built, empty when none was.
QString Do_Shd(int plant, bool online, const ShipDockLinks& links = {});

// Copies the request's additions that were not entered by hand to the docket; an addition that
// cannot be stored is skipped.
void Insert_Additions(int dispatcher, int requestNumber, int docketPlant, int docketNumber);

// Moves on the dispatcher's trucks whose next status is due (tracking modes above 0; under mode 2 a
// truck with a tracking unit is left to the tracking server).
void Advance_Due_Trucks(int dispatcher);

// Closes the planned work-plan rows of days before today.
void Close_Old_Work_Plan_Rows();
