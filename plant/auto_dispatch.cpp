#include "plant/auto_dispatch.h"

#include "core/app/app_load.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "orders/requests/auto_load_request.h"
#include "orders/requests/load_request.h"
#include "orders/supply/active_orders.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr qint64 kMinute = 60000;
// An order is due when its next load must start within five minutes.
constexpr double kDueAhead = 0.003472;
// Waiting plant work counts when it is due within 14.4 minutes.
constexpr double kPlantWorkAhead = 0.01;
constexpr double kStampFactor = 1000000;

struct FreeTruck {
    AutoLoadTruck truck;
    int plant = 0;
    int orderPlant = 0, orderNumber = 0;
    double netQnt = 0;
};

// The dispatcher's trucks standing free at a plant, the one back first at the head. Only current rows
// (serial 0) count: a shift row planned for a day says nothing of where the truck is now.
std::vector<FreeTruck> freeTrucks(int dispatcher) {
    const RowShape<TruckRow>& trucks = Truck_Row_Shape();
    auto q = Open_Sql(QStringLiteral("select TWP_TRUCK_ID, TWP_PLANT, TWP_ORDER_PLANT, TWP_ORDER_NUMBER,"
                                     " TWP_DRIVER_CODE, TWP_DRIVER_NAME, TWP_TRANSPORTER, %1"
                                     " from XQ_TRC_WORK_PLAN, %2 T where T.TRU_ID = TWP_TRUCK_ID"
                                     " and TWP_DISPATCHER = :D and TWP_STATUS = 0 and TWP_SERIAL = 0"
                                     " order by TWP_LAST_RETURN, TWP_TRUCK_ID")
                          .arg(trucks.columnList(QStringLiteral("T")), trucks.table()),
                      {{"D", dispatcher}});
    const RowBuilder<TruckRow> truckRow(trucks, *q, QStringLiteral("T"));
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    std::vector<FreeTruck> out;
    TruckRow truck;
    for (q->First(); !q->Eof(); q->Next()) {
        truckRow.fill(truck);
        FreeTruck t;
        t.truck.truckId = i("TWP_TRUCK_ID");
        t.truck.driverCode = i("TWP_DRIVER_CODE");
        t.truck.driverName = q->FieldByName(QStringLiteral("TWP_DRIVER_NAME")).AsString();
        t.truck.truckNo = truck.number;
        t.truck.transporter = i("TWP_TRANSPORTER");
        t.plant = i("TWP_PLANT");
        t.orderPlant = i("TWP_ORDER_PLANT");
        t.orderNumber = i("TWP_ORDER_NUMBER");
        t.netQnt = truck.netQnt;
        out.push_back(t);
    }
    return out;
}

// The dispatcher's queue rows whose next load must start within five minutes, most urgent first.
// Closed rows are left out: their order is finished, and a load for it would go to nobody.
std::vector<DueOrder> dueOrders(int dispatcher, DateTime now) {
    const RowShape<OrderRow>& orders = Order_Row_Shape();
    auto q = Open_Sql(
        QStringLiteral(
            "select ACO_PLANT, ACO_NUMBER, ACO_NEXT_SUPP_REQ, ACO_REQ_DATE, ACO_REQ_PLANT, %1"
            " from XQ_ACTIVE_ORDER, %2 C where C.COR_PLANT = ACO_PLANT and C.COR_NUMBER = ACO_NUMBER"
            " and ACO_DISPATCHER = :D and ACO_NEXT_SUPP_REQ < :LIMIT and coalesce(ACO_ACTIVE, 'F') <> 'C'"
            " order by ACO_CALC_PRIORITY, ACO_PLANT, ACO_NUMBER")
            .arg(orders.columnList(QStringLiteral("C")), orders.table()),
        {{"D", dispatcher}, {"LIMIT", now.days() + kDueAhead}});
    const RowBuilder<OrderRow> orderRow(orders, *q, QStringLiteral("C"));
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    std::vector<DueOrder> out;
    OrderRow c;
    for (q->First(); !q->Eof(); q->Next()) {
        orderRow.fill(c);
        DueOrder o;
        o.acoPlant = i("ACO_PLANT");
        o.acoNumber = i("ACO_NUMBER");
        o.nextSuppReq = q->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ")).AsDateTime();
        o.reqDate = q->FieldByName(QStringLiteral("ACO_REQ_DATE")).AsDateTime();
        o.acoReqPlant = i("ACO_REQ_PLANT");
        o.orderPlant = c.plant;
        o.orderNumber = c.number;
        o.autoDispatchMode = c.autoDispatchMode;
        o.currQnt = c.currQnt;
        o.qnt = c.qnt;
        o.prodQty = c.prodQty;
        o.qntSupp = c.qntSupp;
        o.item = c.item;
        o.prodItem = c.prodItem;
        o.reqPlant = c.reqPlant;
        o.customer = c.customer;
        o.walkinBranch = c.walkinBranch;
        o.site = c.site;
        o.destination = c.destination;
        o.extraFactor = c.extraFactor;
        o.element = c.element;
        o.addWaterOnSite = c.addWaterOnSite;
        o.trimWater = c.trimWater;
        o.prodTrimWaterRatio = c.prodTrimWaterRatio;
        o.freq = c.freq;
        o.priority = c.priority;
        out.push_back(o);
    }
    return out;
}

// 'A' or 'S'; anything else (empty, 'N', another letter) is never dispatched automatically.
QChar dispatchMode(const DueOrder& o) {
    const QString mode = o.autoDispatchMode.trimmed().toUpper();
    if (mode == QLatin1String("A") || mode == QLatin1String("S"))
        return mode.at(0);
    return QChar();
}

// The plant has room for the load: its quarter hour's capacity is above the waiting work due soon.
bool plantHasRoom(int plant, DateTime now) {
    const double pending =
        Sum_Plant_Request_Prod_Qnt(plant, RequestStatus::New, DateTime(now.days() + kPlantWorkAhead));
    auto q =
        Open_Sql(QStringLiteral("select sum(BTU_PROD_QNT_PER_HOUR) from XQ_BATCH_UNITS where BTU_PLANT = :P"),
                 {{"P", plant}});
    const double perHour = q->Eof() ? 0.0 : std::trunc(q->Fields(0).AsFloat());
    return perHour / 4 > pending;
}

// The order's waiting loads stay below its current quantity.
bool orderHasRoom(const DueOrder& o) {
    const double pending = Sum_Order_Request_Prod_Qnt(o.orderPlant, o.orderNumber, RequestStatus::New);
    return o.currQnt > pending;
}

bool linkedTo(const FreeTruck& t, const DueOrder& o) {
    return t.orderPlant == o.orderPlant && t.orderNumber == o.orderNumber;
}

// No waiting load keeps the truck busy in the next ten minutes.
bool truckIsFree(const FreeTruck& t, DateTime now) {
    return Is_Truck_Free(t.truck.truckNo, 0, 0, now, now.addMSecs(10 * kMinute));
}

struct Choice {
    const FreeTruck* truck = nullptr;
    double qnt = 0;
};

// Mode 'A': the first free truck at the plant, free of waiting loads, unlinked or linked to this
// order, no bigger than the order's current quantity, that can carry some of it.
Choice anyTruck(const std::vector<FreeTruck>& trucks, const DueOrder& o, int plant, DateTime now) {
    for (const FreeTruck& t : trucks) {
        if (t.plant != plant || (t.orderPlant != 0 && !linkedTo(t, o)))
            continue;
        if (!(t.netQnt < std::trunc(o.currQnt) + 1) || !truckIsFree(t, now))
            continue;
        const double qnt = Get_Truck_Load_Qnt(o.orderPlant, o.orderNumber, t.truck.truckId);
        if (qnt > 0)
            return {&t, qnt};
    }
    return {};
}

// Mode 'S': the planned truck when it stands free at the plant, else the first free truck at the plant
// linked to the order. A truck that can carry nothing of the order is not sent.
Choice plannedTruck(const std::vector<FreeTruck>& trucks, const DueOrder& o, int plant, DateTime now,
                    const std::optional<PlannedLoadTruck>& planned) {
    if (planned) {
        for (const FreeTruck& t : trucks) {
            if (t.truck.truckId != planned->truckId || t.plant != plant)
                continue;
            const double qnt = Get_Truck_Load_Qnt(o.orderPlant, o.orderNumber, t.truck.truckId);
            if (qnt > 0)
                return {&t, qnt};
            break;
        }
    }
    for (const FreeTruck& t : trucks) {
        if (t.plant != plant || !linkedTo(t, o) || !truckIsFree(t, now))
            continue;
        const double qnt = Get_Truck_Load_Qnt(o.orderPlant, o.orderNumber, t.truck.truckId);
        if (qnt > 0)
            return {&t, qnt};
    }
    return {};
}

// Steps of one order; true when a load was written.
bool dispatchOrder(int dispatcher, const std::vector<FreeTruck>& trucks, const DueOrder& o, DateTime now) {
    const QChar mode = dispatchMode(o);
    if (mode.isNull() || o.currQnt <= 0)
        return false;
    const int plant = o.acoReqPlant;
    if (!plantHasRoom(plant, now) || !orderHasRoom(o))
        return false;
    std::optional<PlannedLoadTruck> planned;
    Choice choice;
    if (mode == QLatin1Char('A')) {
        choice = anyTruck(trucks, o, plant, now);
    } else {
        planned = First_Planned_Load(o.orderPlant, o.orderNumber);
        choice = plannedTruck(trucks, o, plant, now, planned);
    }
    if (!choice.truck)
        return false;
    const int reqPlant = planned && planned->plant != 0 ? planned->plant : o.acoReqPlant;
    Insert_Auto_Load_Request(dispatcher, choice.truck->truck, o, choice.qnt, 0, reqPlant);
    return true;
}

TripKey tripKey(const DueOrder& o) {
    return TripKey{o.walkinBranch, o.customer, o.site, o.destination};
}

bool sameItem(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The order supplied at a frequency moves on to its next load.
void moveSupplyQueue(const AutoLoadTruck& truck, const DueOrder& o, double q) {
    NextLoad next;
    Take_Next_Scheduled_Load(o.orderPlant, o.orderNumber, o.acoReqPlant, o.reqPlant, tripKey(o),
                             truck.truckId, q, o.freq, FromRequest, o.nextSuppReq, next);
    const int plant = next.plant != 0 ? next.plant : o.acoReqPlant;
    Set_Next_Supply(o.acoPlant, o.acoNumber, next.start, next.arrival, plant,
                    Calc_Order_Priority(o.priority, next.start));
}

} // namespace

LoadQuantities Auto_Load_Quantities(const DueOrder& order, double q) {
    q = std::min(q, order.currQnt);
    // An order without its two quantities cannot be converted: it is taken as sold as produced.
    if (sameItem(order.item, order.prodItem) || order.qnt <= 0 || order.prodQty <= 0)
        return {q, q};
    const double sale = Round_By(QStringLiteral("D"), order.qnt * q / order.prodQty, 0.25);
    return {sale, Round_By(QStringLiteral("R"), order.prodQty * sale / order.qnt, 0.01)};
}

void Insert_Auto_Load_Request(int dispatcher, const AutoLoadTruck& truck, const DueOrder& o, double qnt,
                              int requestNumber, int reqPlant) {
    const LoadQuantities quantities = Auto_Load_Quantities(o, qnt);
    const double q = quantities.prod;
    AutoLoadRequest r;
    r.dispatcher = dispatcher;
    r.number = requestNumber != 0 ? requestNumber
                                  : Reserve_Load_Request_Number(
                                        dispatcher, int(Date_Time_Stamp_Number(kStampFactor, Now().days())));
    r.reqPlant = reqPlant;
    r.reqDate = o.nextSuppReq;
    r.walkinBranch = o.walkinBranch;
    r.customer = o.customer;
    r.site = o.site;
    r.destination = o.destination;
    r.orderPlant = o.orderPlant;
    r.orderNumber = o.orderNumber;
    r.orderSuppQnt = o.qntSupp;
    r.item = o.item;
    r.itemProd = o.prodItem;
    r.qnt = quantities.sale;
    r.qntProd = q;
    r.extraFactor = o.extraFactor;
    r.truckNo = truck.truckNo;
    r.truckId = truck.truckId;
    r.driverCode = truck.driverCode;
    r.driverName = truck.driverName;
    r.transporter = truck.transporter;
    r.addWaterOnSite = o.addWaterOnSite;
    r.trimWater = o.trimWater;
    r.prodTrimWaterRatio = o.prodTrimWaterRatio;
    r.returnPlant = o.reqPlant;
    r.element = o.element;

    const TripKey key = tripKey(o);
    const int production = Get_Production_Time(0, o.reqPlant, 0, q);
    const int clean = Get_Clean_Time(truck.truckId, o.reqPlant);
    r.leavePlant = o.nextSuppReq.addDays((production + clean) / kSecondsPerDay);
    // The time at the site, as the office's form writes it; the docket step plans the next load from it.
    r.onSite = o.reqDate;
    r.startPour = o.reqDate;
    r.endPour =
        r.startPour.addDays(Get_Pouring_Time(truck.truckId, o.orderPlant, o.orderNumber, q) / kSecondsPerDay);
    r.leaveSite =
        r.endPour.addDays(Get_Washout_Time(truck.truckId, o.orderPlant, o.orderNumber, key) / kSecondsPerDay);
    r.back = r.leaveSite.addDays(Get_Truck_Trip_Time(truck.truckId, o.reqPlant, 0, o.orderPlant,
                                                     o.orderNumber, key, r.leaveSite, true) /
                                 kMinutesPerDay);

    Retry_On_Busy([&] {
        DbTransaction transaction;
        Insert_Auto_Load_Request_Row(r);
        if (o.freq > 0)
            moveSupplyQueue(truck, o, q);
        transaction.commit();
    });
}

void Auto_Dispatch(int dispatcher) {
    const DateTime now = Now();
    const std::vector<FreeTruck> trucks = freeTrucks(dispatcher);
    if (trucks.empty())
        return;
    // Each load reserves its number, after the pass's earlier loads and clear of the offices' requests
    // and of the next pass's.
    for (const DueOrder& o : dueOrders(dispatcher, now))
        dispatchOrder(dispatcher, trucks, o, now);
}
