/*
 * Proposes a truck for an order and links a work-plan row to an order. The choice first estimates
 * how long one trip would keep a truck, then walks the available trucks, longest back first, and
 * stops at the first that is free for that time and can carry a load. It writes nothing; linking
 * is a separate call that repeats only the load check.
 */
#include "orders/supply/truck_choice.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"

namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr double kSecondsPerDay = 86400.0;

} // namespace

int Choose_Next_Truck(int orderPlant, int orderNumber, int plant, int dispatcher) {
    const DateTime now = Now();
    // The pouring time of an average load; -1 says the order is missing.
    const int pouring = Get_Pouring_Time(0, orderPlant, orderNumber, Dispatch_Settings().avarageTruckSize);
    if (pouring < 0)
        return 0;
    const int trip =
        Get_Truck_Trip_Time(0, plant, 0, orderPlant, orderNumber, TripKey(), now.addMSecs(10 * 60000), false);
    const int washout = Get_Washout_Time(0, orderPlant, orderNumber, TripKey());
    // Out and back, washing and pouring: how long one trip of the order keeps a truck.
    const DateTime busyUntil = now.addDays(2 * trip / kMinutesPerDay + (washout + pouring) / kSecondsPerDay);

    auto q =
        Open_Sql(QStringLiteral("select TWP_TRUCK_ID, %1 from XQ_TRC_WORK_PLAN join %2 T on T.TRU_ID = "
                                "TWP_TRUCK_ID where TWP_STATUS = 0 and TWP_SERIAL = 0 and TWP_DISPATCHER = :D"
                                " and TWP_PLANT = :P order by TWP_LAST_RETURN, TWP_TRUCK_ID")
                     .arg(Truck_Row_Shape().columnList(QStringLiteral("T")), Truck_Row_Shape().table()),
                 {{"D", dispatcher}, {"P", plant}});
    const RowBuilder<TruckRow> truck(Truck_Row_Shape(), *q, QStringLiteral("T"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int truckId = int(q->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger());
        // The free check takes the truck's number, the load check its id.
        if (Is_Truck_Free(truck.build().number, dispatcher, 0, now, busyUntil) &&
            Get_Truck_Load_Qnt(orderPlant, orderNumber, truckId) > 0)
            return truckId;
    }
    return 0;
}

bool Link_Truck_To_Order(int truckId, int serial, int orderPlant, int orderNumber) {
    // Unlinking passes plant 0 and so skips the load check, which needs an order.
    if (orderPlant > 0 && Get_Truck_Load_Qnt(orderPlant, orderNumber, truckId) <= 0) {
        Show_Msg(Translate_Word(QStringLiteral("The Truck can not supply to this order")));
        return false;
    }
    DbTransaction tx;
    Set_Work_Plan_Order(truckId, serial, orderPlant, orderNumber);
    tx.commit();
    return true;
}
