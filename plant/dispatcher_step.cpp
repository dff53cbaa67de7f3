/*
 * Runs a dispatcher's round over the order queue and the work plan. Close_Finished_Orders compares
 * the queue rows with their orders and one time limit, and changes each affected order in its own
 * transaction; Dispatcher_Step then goes on to waking orders, moving trucks and automatic
 * dispatch. Move_Work_Plan_To_History is a pass of its own over the ended work-plan rows. The
 * plant's cycle reaches these through function objects, so Install_Dispatcher_Steps has to run
 * before the cycle can call them.
 */
#include "plant/dispatcher_step.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/work_plan_rows.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_writes.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "orders/supply/active_orders.h"
#include "plant/auto_dispatch.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "plant/truck_client.h"

#include <vector>

namespace {

constexpr int kHistoryWriteFailed = 19;
// Milliseconds in a minute. The 64-bit type keeps the product with the minutes from overflowing,
// which in 32 bits would happen from 35792 minutes on.
constexpr qint64 kMinute = 60000;
// The not-yet-due test looks two hours past the ahead time.
constexpr int kNotDueMinutes = 120;

struct QueueRow {
    int plant = 0, number = 0;
    DateTime nextSuppReq;
};

// The rows are copied into a vector first, so the caller can change the queue without reading from
// an open query over it.
std::vector<QueueRow> dueQueueRows(int dispatcher) {
    auto q = Open_Sql(QStringLiteral("select ACO_PLANT, ACO_NUMBER, ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER"
                                     " where ACO_DISPATCHER = :D and ACO_ACTIVE = 'T'"
                                     " order by ACO_PLANT, ACO_NUMBER"),
                      {{"D", dispatcher}});
    std::vector<QueueRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({int(q->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()),
                        int(q->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger()),
                        q->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ")).AsDateTime()});
    return rows;
}

enum class QueueChange { None, Closed, BackToWaiting };

// At 08:00 with an ahead time of 60 minutes the limit is 11:00. An order for 12:00 whose next
// supply is at 11:30 goes back to waiting; with the next supply at 10:30 it stays. Both times must
// lie past the limit, and a time equal to it keeps the row. Closing is tested first, since a
// missing order has no date to compare.
QueueChange queueChange(const QueueRow& row, const OrderRow* order, DateTime limit) {
    if (!order || order->active == QLatin1String("F"))
        return QueueChange::Closed;
    const DateTime reqDate = order->reqDate;
    if (limit < reqDate && limit < row.nextSuppReq)
        return QueueChange::BackToWaiting;
    return QueueChange::None;
}

void insertHistory(const EndedWorkPlanRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_TRC_WORK_PLAN_HIST"),
                   {{"TWPH_DATE", r.date.days()},
                    {"TWPH_TRUCK_ID", r.truckId},
                    {"TWPH_DISPATCHER", r.dispatcher},
                    {"TWPH_CHECKIN_PLANT", r.checkinPlant},
                    {"TWPH_CHECKOUT_PLANT", r.plant},
                    {"TWPH_SERIAL", Get_Max_Hist_Serial(r.truckId, r.date)},
                    {"TWPH_TRANSPORTER", r.transporter},
                    {"TWPH_DRIVER_CODE", r.driverCode},
                    {"TWPH_DRIVER_NAME", r.driverName},
                    {"TWPH_SCHDLD_START_DATETIME", r.schdStart.days()},
                    {"TWPH_SCHDLD_END_DATETIME", r.schdEnd.days()},
                    {"TWPH_START_DATETIME", r.start.days()},
                    {"TWPH_END_DATETIME", r.end.days()},
                    {"TWPH_TRIPS", r.trips},
                    {"TWPH_TOTAL_QTY", r.totalQty}});
}

} // namespace

void Close_Finished_Orders(int dispatcher, bool updateMode) {
    // The limit is taken once, so every row of the pass is judged against the same moment.
    const DateTime limit =
        Now().addMSecs((Dispatch_Settings().orderPopupAheadTime + kNotDueMinutes) * kMinute);
    const std::vector<QueueRow> rows = dueQueueRows(dispatcher);
    // The queue's orders in one read: the pass changes the queue rows and head-office marks, not the
    // orders' activity or required dates it looks at.
    QList<OrderKey> keys;
    keys.reserve(qsizetype(rows.size()));
    for (const QueueRow& row : rows)
        keys << OrderKey{row.plant, row.number};
    const QHash<OrderKey, OrderRow> orders = Read_Orders(keys);
    for (const QueueRow& row : rows) {
        const auto found = orders.constFind(OrderKey{row.plant, row.number});
        // A key missing from the hash goes on as a null order, which queueChange answers with
        // Closed.
        const QueueChange change = queueChange(row, found == orders.constEnd() ? nullptr : &*found, limit);
        if (change == QueueChange::None)
            continue;
        // The queue row and the order's head-office mark change together.
        DbTransaction transaction;
        if (change == QueueChange::Closed)
            Set_Active_Order_Closed(row.plant, row.number);
        else
            Build_Active_Order(row.plant, row.number);
        Mark_Order_For_Head_Office(row.plant, row.number, updateMode);
        // The commit is per order, so a failure at a later order leaves the changes already
        // committed in place.
        transaction.commit();
    }
}

// The order of the steps matters: the queue is rid of finished and not-yet-due orders before due
// ones are woken, and automatic dispatch comes last, on the orders and trucks as the earlier steps
// left them.
void Dispatcher_Step(int dispatcher, bool updateMode) {
    Close_Finished_Orders(dispatcher, updateMode);
    Reactivate_Orders(dispatcher);
    Advance_Due_Trucks(dispatcher);
    Auto_Dispatch(dispatcher);
}

void Dispatcher_Step_Single(int) {}

// The day is a half-open range, from midnight up to but not including the next midnight, so a row
// with any time of day counts for exactly one day.
int Get_Max_Hist_Serial(int truckId, DateTime day) {
    const DateTime from = day.datePart();
    auto q =
        Open_Sql(QStringLiteral("select max(TWPH_SERIAL) from XQ_TRC_WORK_PLAN_HIST where TWPH_TRUCK_ID = :T"
                                " and TWPH_DATE >= :FROM and TWPH_DATE < :TO"),
                 {{"T", truckId}, {"FROM", from.days()}, {"TO", from.addDays(1).days()}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

void Move_Work_Plan_To_History(const std::function<void(int truckId)>& removeTruck) {
    const DateTime now = Now();
    // The close comes before the read, so that rows it ends can be picked up in the same pass.
    Close_Work_Plan_Rows_Before(now.datePart());
    const bool tracked = Plant().settings.Truck_Tracking_Mode == 2;
    for (const EndedWorkPlanRow& row : Read_Ended_Work_Plan_Rows()) {
        // Rows of earlier days are copied without a withdrawal. The last test skips an empty
        // removeTruck, since calling an empty std::function throws.
        if (tracked && row.gpsCode > 0 && row.date.dayNumber() == now.dayNumber() && removeTruck)
            removeTruck(row.truckId);
        QString error;
        DbTransaction transaction;
        if (!Run_Tolerated([&] { insertHistory(row); }, 0, &error))
            Log_Err(QStringLiteral("Failed to write to XQ_TRC_WORK_PLAN_HIST"), kHistoryWriteFailed);
        Delete_Ended_Work_Plan_Row(row.truckId, row.serial);
        transaction.commit();
    }
    Delete_Removed_Work_Plan_Rows();
}

void Daily_Step(int) {
    Close_Old_Work_Plan_Rows();
}

void Install_Dispatcher_Steps() {
    PlantCycleSteps& s = Plant().steps;
    // The cycle runs the step with updateMode false, so orders changed this way get the "F" mark.
    s.Dispatcher_Step = [](int dispatcher) { Dispatcher_Step(dispatcher, false); };
    s.Move_Work_Plan_To_History = [] { Move_Work_Plan_To_History(Truck_Link_Remove_Truck); };
    s.Daily_Step = Daily_Step;
}
