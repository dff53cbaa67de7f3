#pragma once
// The price of one trip under a transport contract: the transport by distance and quantity (bands,
// one band for the whole distance, or a distance table), the waiting at the site beyond its free
// minutes, and the short load below the contract line's minimum quantity. The same routine gives a
// customer's price and a carrier's cost; the caller picks the contract, distance, plant, item
// transport group and truck type. Modes of 10 and more price the formula's result as a quantity of
// the group's transport item (value table 311) under the contract of the transport contract.

#include "core/types/datetime.h"

#include <QHash>
#include <QString>

class ContractCache;
class TransContractCache;

struct TransPricing {
    // In.
    int distance = 0; // whole distance units
    int transContract = 0;
    int plant = 0;
    bool minimumFlag = false; // a short load may be billed as the minimum and is charged
    DateTime leaveSite;
    DateTime arrival;
    DateTime date;
    int itemGroup = 0;
    int truckType = 0;
    // In and out.
    double quantity = 0;       // raised to the minimum when the short load is billed as the minimum
    int waitMinutes = -1;      // -1: from the arrival and leave times
    double shortQuantity = -1; // -1: computed
    int contract = 0;          // replaced by the transport contract's own contract when it has one
    // Out.
    bool shortLoad = false;
    double minQuantity = 0;
    double waitBase = 0;
    double waitAmount = 0;
    double shortBase = 0;
    double shortAmount = 0;
    double transBase = 0;
    double transAmount = 0;
};

// True when the transport was priced.
bool Calc_Trans_Price_Cost(TransPricing& t, ContractCache& contracts, TransContractCache& transContracts);

// One order's short-load waiver in a docket run.
struct Torder_rec {
    int Order_plant = 0;
    int Order_number = 0;
    double Order_Total_qnt = 0; // all the order's docket quantities
    bool first_partial_removed = false;
};

// The orders of one run, keyed by order plant "-" number.
using OrderList = QHash<QString, Torder_rec>;

// True when the short-load charge of the docket (of the order, dated docketDate) is waived: the
// order reaches the contract's minimum daily quantity, no earlier short docket of the order is free
// of the charge, and no docket of the order was decided in this run before.
bool Is_First_Partial_Load(int orderPlant, int orderNumber, double minQuantity, double minDailyQuantity,
                           OrderList& orders, DateTime docketDate);
