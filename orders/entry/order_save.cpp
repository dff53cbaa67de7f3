/*
 * Writes a customer order and what hangs on it, step by step inside one transaction. Newly typed
 * masters come first because their keys are stored in the order row, then the order row with its
 * supply queue, then the satellite rows that refer to the order by plant and number. The same
 * struct travels through these steps, so a key filled in by an early step is what the later ones
 * use. An edited order has its truck features and contact row deleted before the satellite step
 * inserts them again. Drawing a number and reading back the contact are separate calls.
 */
#include "orders/entry/order_save.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/orders/order_writes.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "masterdata/items/item_update.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/details/order_remarks.h"
#include "orders/rows/order_record.h"
#include "orders/supply/active_orders.h"

namespace {

// The walk-in is created first, and its result is put into the same input that the site and
// destination creation then receive.
void createMasters(CustomerOrderSave& s) {
    OrderNewMasters& m = s.masters;
    NewMastersInput& in = m.input;
    if (m.walkin) {
        in.walkin = Create_Walkin_Customer(in, m.walkinNumber);
        s.order.walkinBranch = in.walkin;
    }
    if (m.site) {
        s.order.site = Create_New_Site(in);
        // A result of 0 or below leaves the contract as it was entered.
        if (s.order.site > 0)
            s.order.contract = 0;
    }
    if (m.destination)
        s.order.destination = Create_New_Destination(in);
    // Runs after both creations. An order with neither a new site nor a new destination, or
    // without a requested plant, gets no distance row here.
    if ((m.site || m.destination) && in.requestedPlant > 0)
        Insert_Site_Distance(in);
}

void writeTruckFeatures(const OrderRow& o, const QList<int>& features) {
    if (features.isEmpty())
        return;
    // Extras the order survives without: the first failure ends the step.
    Run_Tolerated([&] { Insert_Order_Truck_Features(o.plant, o.number, features); });
}

// A plain insert: for an edited order it relies on updateOrder having deleted the previous 'C'
// row. An empty remark on an edit therefore removes the contact.
void writeContact(const OrderRow& o, const OrderSatellites& s) {
    if (s.contactRemark.isEmpty())
        return;
    const int user = Current_User_Id();
    // The contact row's key time is the fixed day 1: one contact row per order.
    Insert_Sql_Row(QStringLiteral("XQ_CUS_ORDER_REMARKS"),
                   {{QStringLiteral("CORR_PLANT_NUM"), o.plant},
                    {QStringLiteral("CORR_ORDER_NUM"), o.number},
                    {QStringLiteral("CORR_DATETIME"), 1.0},
                    {QStringLiteral("CORR_ENTERED_BY"), user},
                    {QStringLiteral("CORR_LAST_MODIF"), Now().days()},
                    {QStringLiteral("CORR_LAST_MODIF_USER"), user},
                    {QStringLiteral("CORR_ACTIVE"), QStringLiteral("C")},
                    {QStringLiteral("CORR_TYPE"), s.contactType},
                    {QStringLiteral("CORR_REMARK"), s.contactRemark}});
}

// The queue step compares the active flag now with the one loaded: active before and after updates
// the queue row, newly active builds it, no longer active closes it, and inactive both times
// touches nothing.
void updateOrder(CustomerOrderSave& s) {
    const OrderRow& o = s.order;
    Write_Order_Edit(o);
    Run_Tolerated([&] { Delete_Order_Truck_Features(o.plant, o.number); });
    // Limited to 'C' rows, so other remarks of the order in this table stay.
    Exec_Sql(
        QStringLiteral("delete from XQ_CUS_ORDER_REMARKS where CORR_PLANT_NUM = :P and CORR_ORDER_NUM = :N "
                       "and CORR_ACTIVE = 'C'"),
        {{"P", o.plant}, {"N", o.number}});
    const bool active = o.active == QLatin1String("T");
    if (active && s.wasActive)
        Update_Active_Order(o.plant, o.number, s.dispatcherChanged);
    else if (active)
        Build_Active_Order(o.plant, o.number);
    else if (s.wasActive)
        Close_Active_Order(o.plant, o.number);
}

void writeSatellites(const CustomerOrderSave& s) {
    const OrderRow& o = s.order;
    const OrderSatellites& sat = s.satellites;
    if (sat.remarks)
        sat.remarks->SaveToDB(o.plant, o.number);
    writeTruckFeatures(o, sat.truckFeatures);
    writeContact(o, sat);
    // A null list means operations are not written at all, whereas the additions are always handed
    // on, even when their list is empty.
    if (sat.operations)
        Write_Order_Operations(o.plant, o.number, *sat.operations, s.isNew);
    Write_Order_Additions(o.plant, o.number, sat.additions, s.isNew);
    // createMasters has already run, so the site here is the new one's number when a site was
    // created with the order.
    if (sat.writeAlias)
        Save_Order_Item_Alias(o.item, o.customer, o.site, sat.aliasDescription, sat.aliasFound);
}

} // namespace

// If the counter yields 120 while 120 and 121 are taken, 122 is returned and the counter raised to
// 122. A free 120 is returned with no second counter write.
int Draw_Order_Number(int plant) {
    const qint64 drawn = Next_Counter(plant, CounterType::Orders);
    const int number = First_Free_Order_Number(plant, int(drawn));
    if (number != drawn)
        Raise_Counter(plant, CounterType::Orders, number);
    return number;
}

void Write_Customer_Order(CustomerOrderSave& s) {
    DbTransaction tx;
    // Done for edits as well as new orders, since an existing order can also be given a new site.
    createMasters(s);
    if (s.isNew) {
        Insert_Order(s.order);
        if (s.order.active == QLatin1String("T"))
            Queue_New_Order(s.order);
    } else {
        updateOrder(s);
    }
    writeSatellites(s);
    tx.commit();
}

std::optional<StoredOrderContact> Read_Order_Contact(int plant, int number) {
    const auto q =
        Open_Sql(QStringLiteral("select CORR_TYPE, CORR_REMARK from XQ_CUS_ORDER_REMARKS where "
                                "CORR_PLANT_NUM = :P and CORR_ORDER_NUM = :N and CORR_ACTIVE = 'C' "
                                "order by CORR_DATETIME"),
                 {{"P", plant}, {"N", number}});
    if (q->IsEmpty())
        return std::nullopt;
    const OrderContact c = Parse_Contact_Remark(q->Fields(1).AsString());
    return StoredOrderContact{c.firstName + QLatin1Char(',') + c.lastName, c.phone1, c.phone2,
                              int(q->Fields(0).AsInteger())};
}
