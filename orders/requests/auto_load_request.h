#pragma once
// The writes of a load request the plant program makes by itself for a due order: the request row,
// waiting (status 0) for no batch terminal, with the order's additions copied as customer additions;
// and the supply-queue move of an order supplied at a frequency. The plant's dispatch step decides
// the values and runs the writes of one load in one transaction; database errors reach it.

#include "core/types/datetime.h"
#include "orders/supply/active_orders.h"

#include <QString>

// One automatic load request as it is written to XQ_SHD_TEMP.
struct AutoLoadRequest {
    int dispatcher = 0;
    int number = 0; // SDT_DATE
    int reqPlant = 0;
    DateTime reqDate; // when loading starts
    int walkinBranch = 0;
    int customer = 0;
    int site = 0;
    int destination = 0;
    int orderPlant = 0;
    int orderNumber = 0;
    double orderSuppQnt = 0;
    QString item;
    QString itemProd;
    double qnt = 0;     // in the order's sale unit
    double qntProd = 0; // produced
    int extraFactor = 0;
    QString truckNo;
    int truckId = 0;
    int driverCode = 0;
    QString driverName;
    int transporter = 0;
    double addWaterOnSite = 0;
    double trimWater = 0;
    double prodTrimWaterRatio = 0;
    int returnPlant = 0;
    int element = 0;
    DateTime leavePlant, onSite, startPour, endPour, leaveSite, back;
};

// Inserts the request and one customer addition line (SDAT_MANUAL 0) per addition of its order, in the
// order's key order. The entering employee is minus the dispatcher: no person entered it.
void Insert_Auto_Load_Request_Row(const AutoLoadRequest& r);

// The order's queue row after a load was requested: the next load starts and arrives as given, comes
// from the given plant, and the last supply is now.
void Set_Next_Supply(int plant, int number, DateTime start, DateTime arrival, int reqPlant, int priority);
