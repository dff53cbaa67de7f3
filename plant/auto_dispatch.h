#pragma once
// Automatic dispatch: once a cycle the plant program writes load requests itself for the due orders of
// its dispatcher that ask for it ("A": any suitable free truck; "S": the truck of the order's next
// planned load, else a free truck linked to the order; anything else: never). An order gets a load
// only while its plant has room for a quarter hour's work and the order's waiting loads stay below its
// current quantity.
//
// Each load is one transaction: the request, its additions and, for an order supplied at a frequency,
// the move of its supply queue commit together. A database error ends the pass; the requests written
// before it stay, and the next pass starts over with fresh sums, so an order is never given more than
// its current quantity in waiting loads.

#include "core/types/datetime.h"

#include <QString>

// One row of the due orders: the supply queue row and its order.
struct DueOrder {
    int acoPlant = 0, acoNumber = 0;
    DateTime nextSuppReq; // when the next load must start loading
    DateTime reqDate;     // when it must arrive at the site
    int acoReqPlant = 0;  // the plant that supplies it
    int orderPlant = 0, orderNumber = 0;
    QString autoDispatchMode;
    double currQnt = 0;
    double qnt = 0;
    double prodQty = 0;
    double qntSupp = 0;
    QString item, prodItem;
    int reqPlant = 0; // COR_REQ_PLANT
    int customer = 0, walkinBranch = 0, site = 0, destination = 0;
    int extraFactor = 0;
    int element = 0;
    double addWaterOnSite = 0, trimWater = 0, prodTrimWaterRatio = 0;
    int freq = 0;
    int priority = 0;
};

// One pass over the dispatcher's due orders.
void Auto_Dispatch(int dispatcher);

// The truck and quantity chosen for one load.
struct AutoLoadTruck {
    int truckId = 0;
    int driverCode = 0;
    QString driverName;
    QString truckNo;
    int transporter = 0;
};

// Writes one load of the order (request number 0: a number reserved from the time stamp) for the request
// plant given.
void Insert_Auto_Load_Request(int dispatcher, const AutoLoadTruck& truck, const DueOrder& order, double qnt,
                              int requestNumber, int reqPlant);

// The sale and production quantities of a load of q produced: the same when the order is sold in the
// unit it is produced in, else the sale quantity down to a quarter and the production quantity that
// matches it, to hundredths.
struct LoadQuantities {
    double sale = 0;
    double prod = 0;
};
LoadQuantities Auto_Load_Quantities(const DueOrder& order, double q);
