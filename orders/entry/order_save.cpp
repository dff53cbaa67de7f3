#include "orders/entry/order_save.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "masterdata/items/item_update.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/details/order_remarks.h"
#include "orders/rows/order_record.h"
#include "orders/supply/active_orders.h"

#include <QSet>

namespace {

// Columns an edit leaves as the order's creation and its supplies set them.
const QSet<QString>& keptOnUpdate() {
    static const QSet<QString> kept{QStringLiteral("COR_PLANT"),
                                    QStringLiteral("COR_NUMBER"),
                                    QStringLiteral("COR_CREATE_DATE"),
                                    QStringLiteral("COR_CREATED_BY"),
                                    QStringLiteral("COR_QNT_SUPP"),
                                    QStringLiteral("COR_PROD_QTY_SUPP"),
                                    QStringLiteral("COR_SHIP_PLAN"),
                                    QStringLiteral("COR_LOAD_NUM"),
                                    QStringLiteral("COR_RECOMMENDED_PLANT")};
    return kept;
}

// The order's columns and values, from the one description of its row.
SqlRow orderValues(const OrderRow& o, bool forUpdate) {
    SqlRow row;
    for (const auto& column : Order_Row_Shape().columns()) {
        const QString name = QString::fromLatin1(column.name);
        if (forUpdate && keptOnUpdate().contains(name))
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(o.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    row.append({name, o.*member ? QStringLiteral("T") : QStringLiteral("F")});
                else if constexpr (std::is_same_v<T, DateTime>)
                    row.append({name, (o.*member).roundedToMSec().days()});
                else
                    row.append({name, QVariant::fromValue(o.*member)});
            },
            column.member);
    }
    return row;
}

void createMasters(CustomerOrderSave& s) {
    OrderNewMasters& m = s.masters;
    NewMastersInput& in = m.input;
    if (m.walkin) {
        in.walkin = Create_Walkin_Customer(in, m.walkinNumber);
        s.order.walkinBranch = in.walkin;
    }
    if (m.site) {
        s.order.site = Create_New_Site(in);
        if (s.order.site > 0)
            s.order.contract = 0;
    }
    if (m.destination)
        s.order.destination = Create_New_Destination(in);
    if ((m.site || m.destination) && in.requestedPlant > 0)
        Insert_Site_Distance(in);
}

void writeTruckFeatures(const OrderRow& o, const QList<int>& features) {
    if (features.isEmpty())
        return;
    // Extras the order survives without: the first failure ends the step.
    Run_Tolerated([&] {
        for (int feature : features)
            Insert_Sql_Row(QStringLiteral("XQ_ORDER_TRUCK_FEATURES"),
                           {{QStringLiteral("OTF_PLANT_NUM"), o.plant},
                            {QStringLiteral("OTF_ORDER_NUM"), o.number},
                            {QStringLiteral("OTF_TRUCK_FEATURE"), feature},
                            {QStringLiteral("OTF_FEATURE_STATUS"), 0}});
    });
}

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

void updateOrder(CustomerOrderSave& s) {
    const OrderRow& o = s.order;
    Update_Sql_Row(QStringLiteral("XQ_ORDERS"), orderValues(o, true),
                   {{QStringLiteral("COR_PLANT"), o.plant}, {QStringLiteral("COR_NUMBER"), o.number}});
    Exec_Tolerated(QStringLiteral("delete from XQ_ORDER_TRUCK_FEATURES where OTF_PLANT_NUM = %1 and "
                                  "OTF_ORDER_NUM = %2")
                       .arg(o.plant)
                       .arg(o.number));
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
    if (sat.operations)
        Write_Order_Operations(o.plant, o.number, *sat.operations, s.isNew);
    Write_Order_Additions(o.plant, o.number, sat.additions, s.isNew);
    if (sat.writeAlias)
        Save_Order_Item_Alias(o.item, o.customer, o.site, sat.aliasDescription, sat.aliasFound);
}

} // namespace

int Draw_Order_Number(int plant) {
    const qint64 drawn = Next_Counter(plant, CounterType::Orders);
    const auto taken =
        Open_Sql(QStringLiteral("select COR_NUMBER from XQ_ORDERS where COR_PLANT = :P and COR_NUMBER = :N"),
                 {{"P", plant}, {"N", drawn}});
    if (taken->IsEmpty())
        return int(drawn);
    // The first number past the drawn one that no order of the plant holds.
    const auto free = Open_Sql(
        QStringLiteral("select min(O.COR_NUMBER) + 1 from XQ_ORDERS O where O.COR_PLANT = :P and "
                       "O.COR_NUMBER >= :N and not exists (select 1 from XQ_ORDERS X where X.COR_PLANT = "
                       "O.COR_PLANT and X.COR_NUMBER = O.COR_NUMBER + 1)"),
        {{"P", plant}, {"N", drawn}});
    const qint64 number = free->Fields(0).AsInteger();
    Raise_Counter(plant, CounterType::Orders, number);
    return int(number);
}

void Insert_Order_Row(const OrderRow& order) {
    const SqlRow row = orderValues(order, false);
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns << column;
        values << value;
    }
    // A wide row: its columns are looked up once rather than one by one.
    Sql_Row_Inserter(QStringLiteral("XQ_ORDERS"), columns).insert(values);
}

void Write_Customer_Order(CustomerOrderSave& s) {
    DbTransaction tx;
    createMasters(s);
    if (s.isNew) {
        Insert_Order_Row(s.order);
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

QList<int> Read_Order_Truck_Features(int plant, int number) {
    const auto q =
        Open_Sql(QStringLiteral("select OTF_TRUCK_FEATURE from XQ_ORDER_TRUCK_FEATURES where "
                                "OTF_PLANT_NUM = :P and OTF_ORDER_NUM = :N order by OTF_TRUCK_FEATURE"),
                 {{"P", plant}, {"N", number}});
    QList<int> out;
    for (q->First(); !q->Eof(); q->Next())
        out << int(q->Fields(0).AsInteger());
    return out;
}
