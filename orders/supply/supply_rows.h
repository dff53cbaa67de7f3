#pragma once
// The typed row of the supply queue (XQ_ACTIVE_ORDER) and the reads that planning makes of it: the
// queue rows a plant supplies in a period, each with its order and the supplying plant's time-frame
// definition, and the first waiting supply of a day.
//
// ACO_ACTIVE is compared as text against 'F': waiting ('F') and due ('T') rows pass, closed ('C')
// rows do not, on every database kind.

#include "core/db/typed_rows.h"
#include "core/orders/order_rows.h"

#include <optional>
#include <vector>

struct ActiveOrderRow {
    int plant = 0, number = 0;
    int dispatcher = 0;
    DateTime reqDate;
    int reqPlant = 0;
    DateTime lastSupp;
    DateTime nextSuppReq;
    int calcPriority = 0;
    QString active;
};

const RowShape<ActiveOrderRow>& Active_Order_Row_Shape();

// The columns of a queue row and of its order that a plan takes (its orders, their spacing, loads and
// trips); a row read with only these leaves the other members at their defaults.
const RowShape<ActiveOrderRow>& Plan_Queue_Row_Shape();
const RowShape<OrderRow>& Plan_Order_Row_Shape();

// One queue row with its order and the time-frame definition of the plant that supplies it.
struct SupplyRow {
    ActiveOrderRow queue;
    OrderRow order;
    int periodDefId = 0; // B_P_PERIOD_DEF_ID of the supplying plant
};

// Which queue rows a plan reads for one supplying plant.
struct SupplyFilter {
    int reqPlant = 0;
    // A given order (number not 0): its row at the plant, whatever the order's status.
    int orderPlant = 0, orderNumber = 0;
    // Otherwise the open orders (status below 100) whose next load starts by `to`, and, unless
    // fromStart is false, not before `from`.
    bool fromStart = true;
    DateTime from, to;
    // Only the columns a plan takes (Plan_Queue_Row_Shape, Plan_Order_Row_Shape), not whole rows.
    bool planColumns = false;
};

// The rows in the order of their next load (then by key). Within a TripReadCache the orders' trip
// keys, pouring methods, sites and destinations are kept for the trips asked next.
std::vector<SupplyRow> Read_Supply_Rows(const SupplyFilter& filter);

// The earliest next load of a waiting or due queue row within [dayStart, dayEnd]; nothing when there
// is none.
std::optional<DateTime> First_Supply_Of_Day(DateTime dayStart, DateTime dayEnd);
