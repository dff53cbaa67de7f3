#include "orders/supply/active_orders.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/orders/order_state_writes.h"
#include "core/runtime/app_context.h"
#include "orders/rows/planned_load_writes.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr double kSecondsPerDay = 86400.0;

// The order columns the supply queue is built from.
struct OrderForQueue {
    int plant = 0;
    int number = 0;
    int dispatcher = 0;
    int reqPlant = 0;
    int priority = 0;
    DateTime reqDate;
    TripKey key;
};

// The order when it exists (and, with onlyActive, is active).
bool readOrder(int plant, int number, OrderForQueue& o, bool onlyActive) {
    const auto order = Read_Order(plant, number);
    if (!order || (onlyActive && order->active != QLatin1String("T")))
        return false;
    o.plant = plant;
    o.number = number;
    o.dispatcher = order->dispatcher;
    o.reqPlant = order->reqPlant;
    o.priority = order->priority;
    o.reqDate = order->reqDate;
    o.key = TripKey{order->walkinBranch, order->customer, order->site, order->destination};
    return true;
}

bool activeOrder(int plant, int number, OrderForQueue& o) {
    return readOrder(plant, number, o, true);
}

// A new waiting row of the queue: the first load must start so that it reaches the site when asked.
void insertQueueRow(const OrderForQueue& o, int rowPlant, int dispatcher, int reqPlant) {
    int trip = 0;
    const DateTime start = Calc_Load_Start_Time(0, o.reqPlant, o.key, o.reqDate, trip).roundedToMSec();
    Insert_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                   {{QStringLiteral("ACO_PLANT"), rowPlant},
                    {QStringLiteral("ACO_NUMBER"), o.number},
                    {QStringLiteral("ACO_DISPATCHER"), dispatcher},
                    {QStringLiteral("ACO_REQ_DATE"), o.reqDate.days()},
                    {QStringLiteral("ACO_REQ_PLANT"), reqPlant},
                    {QStringLiteral("ACO_LAST_SUPP"), 0.0},
                    {QStringLiteral("ACO_NEXT_SUPP_REQ"), start.days()},
                    {QStringLiteral("ACO_CALC_PRIORITY"), Calc_Order_Priority(o.priority, start)},
                    {QStringLiteral("ACO_ACTIVE"), QStringLiteral("F")}});
}

struct PlannedLoad {
    int recId = 0;
    int spacing = 0;
    int plant = 0;
    DateTime start;
    DateTime arrival;
};

// The rows of the planned loads in a read beside a load's times: a load's start with its record id,
// spacing and plant, and its arrival under the same record id.
enum PlannedRowKind { kPlannedStart = 100, kPlannedArrival = 101 };

// The order's next two planned loads not yet consumed (all the next load needs of them), as a read
// beside the load's times; the rows land in `planned` by record id.
ReadBesideLoadTimes plannedLoadsBeside(int orderPlant, int orderNumber, std::map<int, PlannedLoad>& planned) {
    const QString next =
        QStringLiteral("(select SLR_REC_ID, SLR_SPACING_TO_NEXT, SLR_SCHDLD_PLANT, SLR_SCHDLD_START_LOAD,"
                       " SLR_SCHDLD_ARRIVE_ON_SITE from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_PLANT = :LP and"
                       " SLR_ORDER_NUM = :LN and SLR_REC_ID > 0 order by SLR_REC_ID limit 2)");
    ReadBesideLoadTimes r;
    r.select = QStringLiteral("select %1, SLR_REC_ID, SLR_SPACING_TO_NEXT, SLR_SCHDLD_PLANT, "
                              "SLR_SCHDLD_START_LOAD from %3 PS union all select %2, SLR_REC_ID, 0, 0, "
                              "SLR_SCHDLD_ARRIVE_ON_SITE from %3 PA")
                   .arg(kPlannedStart)
                   .arg(kPlannedArrival)
                   .arg(next);
    r.params = {{QStringLiteral("LP"), orderPlant}, {QStringLiteral("LN"), orderNumber}};
    r.row = [&planned](int kind, int recId, int spacing, int plant, double moment) {
        PlannedLoad& p = planned[recId];
        p.recId = recId;
        if (kind == kPlannedStart) {
            p.spacing = spacing;
            p.plant = plant;
            p.start = DateTime(moment);
        } else if (kind == kPlannedArrival) {
            p.arrival = DateTime(moment);
        }
    };
    return r;
}

// The spacing (minutes) after the load being saved: its planned load's, else the order's.
int spacingAfter(const std::vector<PlannedLoad>& planned, int spacingMinutes) {
    return planned.empty() || planned.front().spacing == 0 ? spacingMinutes : planned.front().spacing;
}

// What the next load's times are worked out from, at its plant: an external supply's load is worked
// back from its arrival as a load of the average size cleaned at that plant; any other from the
// reference time as a load of the saved quantity cleaned at the producing plant.
struct NextLoadRead {
    int plant = 0;
    int cleanPlant = 0;
    double quantity = 0;
};

NextLoadRead nextLoadRead(int plant, int producingPlant, double loadQnt, int mode) {
    if (mode == FromArrival)
        return {plant, plant, Dispatch_Settings().avarageTruckSize};
    return {plant, producingPlant, loadQnt};
}

DateTime nextLoadDate(int mode, DateTime reference, int spacing) {
    return mode == FromArrival ? reference.addDays(spacing / kMinutesPerDay) : reference;
}

// The next load's times from its load times, the reference time and the spacing (minutes).
void computeNextLoad(const LoadTimes& times, int spacing, int mode, DateTime reference, NextLoad& next) {
    if (mode == FromArrival) {
        // As Calc_Load_Start_Time works the start back from the arrival.
        next.arrival = nextLoadDate(mode, reference, spacing);
        const int production = times.batchSeconds + times.loadSeconds;
        const int trip = times.tripResult == -1 ? 0 : times.tripMinutes;
        next.start = DateTime(next.arrival.days() - double(production + times.cleanSeconds) / 86400.0 -
                              double(trip) / 1440.0);
        return;
    }
    const int trip = times.tripResult < 0 ? 0 : times.tripMinutes;
    const int clean = times.cleanSeconds;
    const int batch = times.batchSeconds, load = times.loadSeconds;
    double arrival = reference.days() + (trip + spacing) / kMinutesPerDay;
    if (mode < FromLeave)
        arrival += (clean + load) / kSecondsPerDay;
    if (mode < FromBatched)
        arrival += batch / kSecondsPerDay;
    next.arrival = DateTime(arrival);
    next.start = DateTime(arrival - trip / kMinutesPerDay - (clean + load + batch) / kSecondsPerDay);
}

} // namespace

void Reactivate_Orders(int dispatcher) {
    // Bound here, not in SQL: the comparison is strict and must follow the application's clock.
    const DateTime limit =
        Now().addMSecs(qint64(Dispatch_Settings().orderPopupAheadTime) * 60000).roundedToMSec();
    const SqlParams params{{"D", dispatcher}, {"LIMIT", limit.days()}};
    // Most runs find nothing due: a plain read settles that without taking the write lock, which on
    // SQLite would hold off the plant's writers for the length of the transaction. The board's refresh
    // and the plant's cycle ask it every few seconds on a connection they keep, so both statements stay
    // prepared there.
    const auto due =
        Open_Kept_Sql(QStringLiteral("select count(*) as N from XQ_ACTIVE_ORDER where ACO_DISPATCHER = :D"
                                     " and ACO_ACTIVE = 'F' and ACO_NEXT_SUPP_REQ < :LIMIT"),
                      params);
    if (due->FieldByName(QStringLiteral("N")).AsInteger() == 0)
        return;
    Retry_On_Busy([&] {
        DbTransaction tx;
        Exec_Kept_Sql(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'T' where ACO_DISPATCHER = :D"
                                     " and ACO_ACTIVE = 'F' and ACO_NEXT_SUPP_REQ < :LIMIT"),
                      params);
        tx.commit();
    });
}

void Build_Active_Order(int plant, int number) {
    DbTransaction tx;
    OrderForQueue o;
    if (!activeOrder(plant, number, o))
        return;
    Exec_Sql(QStringLiteral("delete from XQ_ACTIVE_ORDER where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"P", plant}, {"N", number}});
    insertQueueRow(o, o.plant, o.dispatcher, o.reqPlant);
    tx.commit();
}

void Queue_New_Order(const OrderRow& order) {
    OrderForQueue o;
    o.plant = order.plant;
    o.number = order.number;
    o.dispatcher = order.dispatcher;
    o.reqPlant = order.reqPlant;
    o.priority = order.priority;
    // As the order row holds it, so the queue row equals one rebuilt from the stored order.
    o.reqDate = order.reqDate.roundedToMSec();
    o.key = TripKey{order.walkinBranch, order.customer, order.site, order.destination};
    insertQueueRow(o, o.plant, o.dispatcher, o.reqPlant);
}

void Update_Active_Order(int plant, int number, bool dispatcherChanged) {
    OrderForQueue o;
    if (!activeOrder(plant, number, o))
        return;
    const int reqPlant = o.reqPlant != 0 ? o.reqPlant : plant;
    int trip = 0;
    const DateTime start = Calc_Load_Start_Time(0, reqPlant, o.key, o.reqDate, trip).roundedToMSec();
    const DateTime ahead = Now().addMSecs(qint64(Dispatch_Settings().orderPopupAheadTime) * 60000);
    const bool waiting = dispatcherChanged || !(start < ahead);
    SqlRow values{{QStringLiteral("ACO_REQ_DATE"), o.reqDate.days()},
                  {QStringLiteral("ACO_NEXT_SUPP_REQ"), start.days()},
                  {QStringLiteral("ACO_ACTIVE"), waiting ? QStringLiteral("F") : QStringLiteral("T")},
                  {QStringLiteral("ACO_REQ_PLANT"), reqPlant},
                  {QStringLiteral("ACO_CALC_PRIORITY"), Calc_Order_Priority(o.priority, start)}};
    if (dispatcherChanged)
        values << QPair<QString, QVariant>(QStringLiteral("ACO_DISPATCHER"), o.dispatcher);
    Update_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"), values,
                   {{QStringLiteral("ACO_PLANT"), plant}, {QStringLiteral("ACO_NUMBER"), number}});
}

void Set_Planned_Next_Supply(int plant, int number, DateTime start, DateTime arrival) {
    const auto order = Read_Order(plant, number);
    const int priority = order ? order->priority : 0;
    Update_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                   {{QStringLiteral("ACO_NEXT_SUPP_REQ"), start.days()},
                    {QStringLiteral("ACO_REQ_DATE"), arrival.days()},
                    {QStringLiteral("ACO_CALC_PRIORITY"), Calc_Order_Priority(priority, start)}},
                   {{QStringLiteral("ACO_PLANT"), plant}, {QStringLiteral("ACO_NUMBER"), number}});
}

void Set_Planned_Order_Timing(int plant, int number, int reqPlant, bool timingChanged, DateTime nextSupp,
                              DateTime nextArrive, int priority, int freqMins, const QString& updateCenter) {
    if (timingChanged)
        Update_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                       {{QStringLiteral("ACO_REQ_PLANT"), reqPlant},
                        {QStringLiteral("ACO_REQ_DATE"), nextArrive.days()},
                        {QStringLiteral("ACO_NEXT_SUPP_REQ"), nextSupp.days()},
                        {QStringLiteral("ACO_CALC_PRIORITY"), Calc_Order_Priority(priority, nextSupp)}},
                       {{QStringLiteral("ACO_PLANT"), plant}, {QStringLiteral("ACO_NUMBER"), number}});
    Write_Order_Planned_Timing(plant, number, freqMins, reqPlant, updateCenter);
}

void Build_Active_Order_By_Number(int plant, int number, int orderPlant) {
    DbTransaction tx;
    OrderForQueue o;
    if (!activeOrder(orderPlant, number, o))
        return;
    // A dispatcher is known here by the number of its plant.
    insertQueueRow(o, plant, plant, plant);
    tx.commit();
}

void Close_Active_Order(int plant, int number) {
    DbTransaction tx;
    Exec_Sql(QStringLiteral(
                 "update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'C' where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"P", plant}, {"N", number}});
    Release_Work_Plan_Order(plant, number);
    Delete_Planned_Loads(plant, number);
    tx.commit();
}

int Take_Next_Scheduled_Load(int orderPlant, int orderNumber, int defaultPlant, int producingPlant,
                             const TripKey& key, int truckId, double loadQnt, int spacingMinutes, int mode,
                             DateTime reference, NextLoad& next) {
    DbTransaction tx;
    const int result =
        Take_Next_Scheduled_Load_In_Transaction(orderPlant, orderNumber, defaultPlant, producingPlant, key,
                                                truckId, loadQnt, spacingMinutes, mode, reference, next);
    tx.commit();
    return result;
}

int Take_Next_Scheduled_Load_In_Transaction(int orderPlant, int orderNumber, int defaultPlant,
                                            int producingPlant, const TripKey& key, int truckId,
                                            double loadQnt, int spacingMinutes, int mode, DateTime reference,
                                            NextLoad& next) {
    next = NextLoad();
    next.plant = defaultPlant;
    truckId = std::max(truckId, 0);
    // The planned loads are read beside the times of a next load at the order's supplying plant, which
    // is where it loads unless a following planned load names another plant.
    std::map<int, PlannedLoad> rows;
    const auto inOrder = [&rows] {
        std::vector<PlannedLoad> loads;
        for (const auto& [recId, load] : rows)
            loads.push_back(load);
        return loads;
    };
    NextLoadRead read = nextLoadRead(defaultPlant, producingPlant, loadQnt, mode);
    LoadTimes times = Get_Load_Times_Beside(
        read.plant, key,
        [&] { return nextLoadDate(mode, reference, spacingAfter(inOrder(), spacingMinutes)); }, truckId,
        read.cleanPlant, read.plant, read.quantity, plannedLoadsBeside(orderPlant, orderNumber, rows));
    const std::vector<PlannedLoad> planned = inOrder();
    int result = 0;
    const int spacing = spacingAfter(planned, spacingMinutes);
    if (!planned.empty()) {
        const PlannedLoad& first = planned.front();
        if (planned.size() == 1) {
            result = first.spacing == 0 ? 0 : 1;
        } else {
            const PlannedLoad& following = planned[1];
            next.plant = following.plant;
            if (first.spacing == 0) {
                next.start = following.start;
                next.arrival = following.arrival;
                result = 2;
            } else {
                result = 1;
            }
        }
    }
    if (result != 2 && next.plant != read.plant) {
        read = nextLoadRead(next.plant, producingPlant, loadQnt, mode);
        times = Get_Load_Times(read.plant, key, nextLoadDate(mode, reference, spacing), truckId,
                               read.cleanPlant, read.plant, read.quantity);
    }
    if (!planned.empty())
        Take_Planned_Load(orderPlant, orderNumber, planned.front().recId);
    if (result != 2)
        computeNextLoad(times, spacing, mode, reference, next);
    return result;
}

bool Update_Order_Supply(int plant, int number, double quantity, DateTime reqDate) {
    OrderForQueue o;
    if (!readOrder(plant, number, o, false))
        return false;
    int trip = 0;
    const DateTime start = Calc_Load_Start_Time(0, o.reqPlant, o.key, reqDate, trip).roundedToMSec();
    DbTransaction transaction;
    Write_Order_Supply(plant, number, quantity, reqDate.roundedToMSec());
    Exec_Sql(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = :S, ACO_REQ_DATE = :R, "
                            "ACO_CALC_PRIORITY = :C where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"S", start.days()},
              {"R", reqDate.roundedToMSec().days()},
              {"C", Calc_Order_Priority(o.priority, start)},
              {"P", plant},
              {"N", number}});
    transaction.commit();
    return true;
}

void Share_Order_With_Plant(int plant, int orderPlant, int number) {
    DbTransaction transaction;
    const auto order = Read_Order(orderPlant, number);
    if (!order)
        return;
    const double reqDate = std::max(order->reqDate.days(), Now().roundedToMSec().days());
    Mark_Order_Shared(orderPlant, number, DateTime(reqDate));
    Build_Active_Order_By_Number(plant, number, orderPlant);
    transaction.commit();
}

std::optional<PlannedLoadTruck> First_Planned_Load(int orderPlant, int orderNumber) {
    // Used loads are moved below 0; live ones are numbered from 1.
    auto q = Open_Sql(QStringLiteral("select SLR_SCHDLD_TRUCK_ID, SLR_SCHDLD_PLANT from XQ_SCHDLD_LOAD_REQ"
                                     " where SLR_ORDER_PLANT = :P and SLR_ORDER_NUM = :N and SLR_REC_ID > 0"
                                     " order by SLR_REC_ID"),
                      {{"P", orderPlant}, {"N", orderNumber}});
    if (q->Eof())
        return std::nullopt;
    return PlannedLoadTruck{int(q->FieldByName(QStringLiteral("SLR_SCHDLD_TRUCK_ID")).AsInteger()),
                            int(q->FieldByName(QStringLiteral("SLR_SCHDLD_PLANT")).AsInteger())};
}

void Set_Active_Order_Closed(int plant, int number) {
    Exec_Sql(QStringLiteral(
                 "update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'C' where ACO_PLANT = :P and ACO_NUMBER = :N"),
             {{"P", plant}, {"N", number}});
}

void Mark_Order_For_Head_Office(int plant, int number, bool ownCentre) {
    Set_Order_Update_Centre(
        plant, number,
        QLatin1Char(ownCentre ? OrderUpdateCentre::ChangedHere : OrderUpdateCentre::ChangedElsewhere));
}
