#include "plant/auto_dispatch.h"

#include "core/app/app_load.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/trucks.h"
#include "core/money/customer_debt.h"
#include "core/runtime/app_context.h"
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
    auto q = Open_Sql(QStringLiteral("select TWP_TRUCK_ID, TWP_PLANT, TWP_ORDER_PLANT, TWP_ORDER_NUMBER,"
                                     " TWP_DRIVER_CODE, TWP_DRIVER_NAME, TWP_TRANSPORTER, TRU_NO, TRU_NET_QNT"
                                     " from XQ_TRC_WORK_PLAN, XQ_TRUCKS where TRU_ID = TWP_TRUCK_ID"
                                     " and TWP_DISPATCHER = :D and TWP_STATUS = 0 and TWP_SERIAL = 0"
                                     " order by TWP_LAST_RETURN, TWP_TRUCK_ID"),
                      {{"D", dispatcher}});
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    std::vector<FreeTruck> out;
    for (q->First(); !q->Eof(); q->Next()) {
        FreeTruck t;
        t.truck.truckId = i("TWP_TRUCK_ID");
        t.truck.driverCode = i("TWP_DRIVER_CODE");
        t.truck.driverName = q->FieldByName(QStringLiteral("TWP_DRIVER_NAME")).AsString();
        t.truck.truckNo = q->FieldByName(QStringLiteral("TRU_NO")).AsString();
        t.truck.transporter = i("TWP_TRANSPORTER");
        t.plant = i("TWP_PLANT");
        t.orderPlant = i("TWP_ORDER_PLANT");
        t.orderNumber = i("TWP_ORDER_NUMBER");
        t.netQnt = q->FieldByName(QStringLiteral("TRU_NET_QNT")).AsFloat();
        out.push_back(t);
    }
    return out;
}

// The dispatcher's queue rows whose next load must start within five minutes, most urgent first.
// Closed rows are left out: their order is finished, and a load for it would go to nobody.
std::vector<DueOrder> dueOrders(int dispatcher, DateTime now) {
    auto q = Open_Sql(
        QStringLiteral(
            "select ACO_PLANT, ACO_NUMBER, ACO_NEXT_SUPP_REQ, ACO_REQ_DATE, ACO_REQ_PLANT,"
            " COR_PLANT, COR_NUMBER, COR_AUTO_DISPATCH_MODE, COR_CURR_QNT, COR_QNT, COR_PROD_QTY,"
            " COR_QNT_SUPP, COR_ITEM, COR_PROD_ITEM, COR_REQ_PLANT, COR_CUST_CODE, COR_WALKIN_BRANCH,"
            " COR_SITE, COR_DESTINATION, COR_EXTRA_FACTOR, COR_ELEMENT, COR_ADD_WATER_ON_SITE,"
            " COR_TRIM_WATER, COR_PROD_TRIM_WATER_RATIO, COR_FREQ, COR_PRIORITY"
            " from XQ_ACTIVE_ORDER, XQ_ORDERS where COR_PLANT = ACO_PLANT and COR_NUMBER = ACO_NUMBER"
            " and ACO_DISPATCHER = :D and ACO_NEXT_SUPP_REQ < :LIMIT and coalesce(ACO_ACTIVE, 'F') <> 'C'"
            " order by ACO_CALC_PRIORITY, ACO_PLANT, ACO_NUMBER"),
        {{"D", dispatcher}, {"LIMIT", now.days() + kDueAhead}});
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    auto f = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsFloat(); };
    auto s = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsString(); };
    std::vector<DueOrder> out;
    for (q->First(); !q->Eof(); q->Next()) {
        DueOrder o;
        o.acoPlant = i("ACO_PLANT");
        o.acoNumber = i("ACO_NUMBER");
        o.nextSuppReq = q->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ")).AsDateTime();
        o.reqDate = q->FieldByName(QStringLiteral("ACO_REQ_DATE")).AsDateTime();
        o.acoReqPlant = i("ACO_REQ_PLANT");
        o.orderPlant = i("COR_PLANT");
        o.orderNumber = i("COR_NUMBER");
        o.autoDispatchMode = s("COR_AUTO_DISPATCH_MODE");
        o.currQnt = f("COR_CURR_QNT");
        o.qnt = f("COR_QNT");
        o.prodQty = f("COR_PROD_QTY");
        o.qntSupp = f("COR_QNT_SUPP");
        o.item = s("COR_ITEM");
        o.prodItem = s("COR_PROD_ITEM");
        o.reqPlant = i("COR_REQ_PLANT");
        o.customer = i("COR_CUST_CODE");
        o.walkinBranch = i("COR_WALKIN_BRANCH");
        o.site = i("COR_SITE");
        o.destination = i("COR_DESTINATION");
        o.extraFactor = i("COR_EXTRA_FACTOR");
        o.element = i("COR_ELEMENT");
        o.addWaterOnSite = f("COR_ADD_WATER_ON_SITE");
        o.trimWater = f("COR_TRIM_WATER");
        o.prodTrimWaterRatio = f("COR_PROD_TRIM_WATER_RATIO");
        o.freq = i("COR_FREQ");
        o.priority = i("COR_PRIORITY");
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

double sumOf(const QString& sql, SqlParams params) {
    auto q = Open_Sql(sql, params);
    return q->Eof() ? 0.0 : q->Fields(0).AsFloat();
}

// The plant has room for the load: its quarter hour's capacity is above the waiting work due soon.
bool plantHasRoom(int plant, DateTime now) {
    const double pending =
        sumOf(QStringLiteral("select sum(SDT_QNT_PROD) from XQ_SHD_TEMP where SDT_REQ_PLANT = :P"
                             " and SDT_STATUS = :S and SDT_REQ_DATE <= :LIMIT"),
              {{"P", plant}, {"S", RequestStatus::New}, {"LIMIT", now.days() + kPlantWorkAhead}});
    auto q =
        Open_Sql(QStringLiteral("select sum(BTU_PROD_QNT_PER_HOUR) from XQ_BATCH_UNITS where BTU_PLANT = :P"),
                 {{"P", plant}});
    const double perHour = q->Eof() ? 0.0 : std::trunc(q->Fields(0).AsFloat());
    return perHour / 4 > pending;
}

// The order's waiting loads stay below its current quantity.
bool orderHasRoom(const DueOrder& o) {
    const double pending =
        sumOf(QStringLiteral("select sum(SDT_QNT_PROD) from XQ_SHD_TEMP where SDT_ORDER_PLANT = :P"
                             " and SDT_ORDER_NO = :N and SDT_STATUS = :S"),
              {{"P", o.orderPlant}, {"N", o.orderNumber}, {"S", RequestStatus::New}});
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
bool dispatchOrder(int dispatcher, const std::vector<FreeTruck>& trucks, const DueOrder& o, int number,
                   DateTime now) {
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
    Insert_Auto_Load_Request(dispatcher, choice.truck->truck, o, choice.qnt, number, reqPlant);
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
    r.number = requestNumber != 0 ? requestNumber : int(Date_Time_Stamp_Number(kStampFactor, Now().days()));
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
    int number = int(Date_Time_Stamp_Number(kStampFactor, now.days()));
    const std::vector<FreeTruck> trucks = freeTrucks(dispatcher);
    if (trucks.empty())
        return;
    for (const DueOrder& o : dueOrders(dispatcher, now))
        if (dispatchOrder(dispatcher, trucks, o, number, now))
            ++number;
}
