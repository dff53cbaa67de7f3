#pragma once
// The save of the load request form ("Ok"): the checks of what the dispatcher entered, then the
// request row, its additions and the order's supply queue, written together. The plant program may
// take the row at any moment, so what lands is exactly what the dispatcher confirmed, or nothing:
//  - every check runs before anything is written; a refused save writes nothing and says why;
//  - the request number is taken before the transaction, a docket number (counter 11) inside it, so a
//    failed save gives the docket number back;
//  - an update writes nothing when the row is gone or the plant already built its docket;
//  - messages and the truck question come before the transaction or after it ends, never inside.
// Values from the form's boxes are parsed as numbers and bound.

#include "orders/requests/load_request_entry.h"

struct OrderRow;

#include <QList>
#include <QString>

// What the form holds when "Ok" is pressed: the request's values (destination already taken from the
// radio groups) and the state of the boxes the checks read.
struct LoadRequestSave {
    LoadRequestValues v;
    bool updateMode = false;
    bool timeChanged = false; // the dispatcher changed a date or time picker
    DateTime pickedStart;     // the "Start Batch" pickers' date and time
    double qntBegin = 0;      // SDT_QNT as stored when an existing request was opened
    double truckQnt = 0;      // the truck's maximum load, 0 when unknown
    bool external = false;    // "External" checked
    bool walkIn = false;      // "Walk In" chosen rather than "Regular"
    bool checkIn = true;      // "Check In" checked
    bool batchNowEnabled = false;
    bool includeTransport = false; // the order's price includes transport
    QString prodItemText;          // the produced-item box
    QString siteText;              // the site box
    QString customerText;          // the customer code box (the walk-in number for a walk-in)
    QString walkinBranchText;      // the walk-in branch box
    int localPlant = 0;
    int localDispatcher = 0;
    int regionalDispatcher = 0;
    QList<AdditionLine> additions; // the three grids' lines
};

// Where the form puts the focus after a refusal.
enum class SaveFocus { None, Quantity, ProducedQuantity };

struct LoadRequestSaveResult {
    bool saved = false;
    SaveFocus focus = SaveFocus::None;
    bool firstTab = false; // bring the first tab to front
    QString customerName;  // the account's name, for the customer name box, once found
    int number = 0;        // the request number written
    int docketNumber = 0;  // a docket number taken for the request, else 0
    int batcher = 0;       // raw materials of the load no weighed silo holds
};

// The effective plant of a requested plant: itself, or for minus a dispatcher that dispatcher's plant (0,
// with no report, when the dispatcher has none).
int Effective_Request_Plant(int requestedPlant);

// Checks and writes. Refusals and the washing reminder are shown through the message sink; a
// database failure while writing rolls everything back and reaches the caller as DbError.
LoadRequestSaveResult Save_Load_Request(LoadRequestSave& s);

// When the truck pours (from its planned arrival), leaves the site and is back at the plant.
struct LoadRequestTimes {
    DateTime startPour, endPour, leaveSite, back;
};
LoadRequestTimes Load_Request_Times(const LoadRequestValues& v);

// The writes of a checked request alone, in one transaction: the row (a new one under s.v.SDT_Date, or
// the update of the stored one), its additions and the order's queue row. False, with nothing written,
// when an update found no row it may change. r.batcher is written as given.
bool Write_Load_Request(LoadRequestSave& s, const OrderRow& order, const LoadRequestTimes& times,
                        LoadRequestSaveResult& r);

// The number a new request of the dispatcher takes now, reserved for it: the time stamp, or the next
// one no other save of the dispatcher took and no request holds.
int Next_Load_Request_Number(int dispatcher);
