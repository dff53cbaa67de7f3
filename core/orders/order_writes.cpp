/*
 * Creates and edits orders, moves their status and supplied quantities, and keeps the rows of
 * their additions and truck features. Whole-row writes take their columns from Order_Row_Shape
 * through orderValues, so insert and edit convert values alike; narrower changes are updates of a
 * few columns. Supplied quantities move by amounts added inside the database, which is why an edit
 * leaves them out. No function here opens a transaction, so a caller that needs several statements
 * to stand or fall together must hold one.
 */
#include "core/orders/order_writes.h"

#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"

#include <QSet>

namespace {

const QString& ordersTable() {
    return Order_Row_Shape().table();
}

SqlRow orderKey(int plant, int number) {
    return {{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}};
}

// Columns an edit leaves as the order's creation and its supplies set them.
const QSet<QString>& keptOnEdit() {
    // The key serves Write_Order_Edit as its condition, not as a value to set. Add_Load_To_Order
    // and Post_Quantities_To_Order raise the supplied quantities and the load count in place, so
    // writing them back from an edited copy would undo loads posted since that copy was read.
    // COR_CURR_QNT is not in the set, so an edit does overwrite it. The lookup is case-sensitive:
    // names must be spelled as in the row shape.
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
SqlRow orderValues(const OrderRow& o, bool forEdit) {
    SqlRow row;
    for (const auto& column : Order_Row_Shape().columns()) {
        const QString name = QString::fromLatin1(column.name);
        if (forEdit && keptOnEdit().contains(name))
            continue;
        // Each column carries a pointer to a member of OrderRow in a variant; the visit resolves
        // its type, and the branch for that type is chosen at compile time.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(o.*member)>;
                // Flags are stored as the text T or F, and times as a day number rounded to the
                // millisecond. Other types go through QVariant unchanged, so a member of a new
                // type needs a branch here if the database expects another form.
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

const QStringList& additionColumns() {
    static const QStringList columns{QStringLiteral("CORA_PLANT"),        QStringLiteral("CORA_NUMBER"),
                                     QStringLiteral("CORA_CODE"),         QStringLiteral("CORA_ITEM"),
                                     QStringLiteral("CORA_QNT"),          QStringLiteral("CORA_EXPLAIN"),
                                     QStringLiteral("CORA_ADDITION_TYPE")};
    return columns;
}

QVariantList additionValues(int plant, int number, const OrderAdditionValues& a) {
    // The values stand in the order of additionColumns, and both insert paths match them by
    // position. A column added to one list must be added to the other at the same place.
    return {plant, number, a.code, a.item, a.qnt, a.explain, a.type};
}

} // namespace

void Insert_Order(const OrderRow& order) {
    QStringList columns;
    QVariantList values;
    // Passing false keeps the key, creation and supply columns in the row. Names and values are
    // appended in the same pass, so equal positions in the two lists belong together.
    for (const auto& [column, value] : orderValues(order, false)) {
        columns << column;
        values << value;
    }
    // A wide row: its columns are looked up once rather than one by one.
    Sql_Row_Inserter(ordersTable(), columns).insert(values);
}

bool Write_Order_Edit(const OrderRow& order) {
    // The key is read from the same row but is not among the values set, so an edit cannot
    // renumber an order or move it to another plant.
    return Update_Sql_Row(ordersTable(), orderValues(order, true), orderKey(order.plant, order.number)) > 0;
}

bool Set_Order_App_Number(int plant, int number, int appNumber) {
    return Exec_Sql(QStringLiteral("update %1 set COR_NUMBER_APP = :A, COR_REFERENCE = NULL where COR_PLANT "
                                   "= :P and COR_NUMBER = :N")
                        .arg(ordersTable()),
                    {{"A", appNumber}, {"P", plant}, {"N", number}}) > 0;
}

bool Write_Order_Status_Change(int plant, int number, int status, bool active, bool toHeadOffice) {
    // The transfer mark is written in both cases: with toHeadOffice false, a stored 'G' or 'T'
    // becomes 'F'.
    return Exec_Sql(QStringLiteral("update %1 set COR_STATUS = :S, COR_ACTIVE = :A, COR_UPDATE_CENTER = :U "
                                   "where COR_PLANT = :P and COR_NUMBER = :N")
                        .arg(ordersTable()),
                    {{"S", status},
                     {"A", QString::fromLatin1(active ? "T" : "F")},
                     {"U", QString::fromLatin1(toHeadOffice ? "G" : "F")},
                     {"P", plant},
                     {"N", number}}) > 0;
}

bool Write_Order_Reopened(int plant, int number, DateTime at) {
    // The time is rounded as orderValues rounds it, so a due time has the same precision whether
    // it comes from here or from a whole-row write.
    return Exec_Sql(QStringLiteral("update %1 set COR_STATUS = 10, COR_ACTIVE = 'T', COR_REQ_DATE = :NOW,"
                                   " COR_UPDATE_CENTER = 'F' where COR_PLANT = :P and COR_NUMBER = :N")
                        .arg(ordersTable()),
                    {{"NOW", at.roundedToMSec().days()}, {"P", plant}, {"N", number}}) > 0;
}

bool Write_Order_Transferred(int plant, int number, int dispatcher) {
    return Exec_Sql(QStringLiteral("update %1 set COR_DISPATCHER = :D, COR_UPDATE_CENTER = 'F'"
                                   " where COR_PLANT = :P and COR_NUMBER = :N")
                        .arg(ordersTable()),
                    {{"D", dispatcher}, {"P", plant}, {"N", number}}) > 0;
}

bool Write_Order_Taken_Over(int plant, int number, int dispatcher, DateTime reqDate) {
    // The mark 'G' sorts before 'T', so Mark_Order_Sent can still turn it into 'T' afterwards.
    return Exec_Sql(QStringLiteral("update %1 set COR_DISPATCHER = :D, COR_UPDATE_CENTER = 'G', COR_REQ_DATE "
                                   "= :R where COR_PLANT = :P and COR_NUMBER = :N")
                        .arg(ordersTable()),
                    {{"D", dispatcher}, {"R", reqDate.roundedToMSec().days()}, {"P", plant}, {"N", number}}) >
           0;
}

int Write_New_Orders_Waiting(int plant, bool dated, DateTime from, DateTime to) {
    const QString sql = QStringLiteral("update %1 set COR_STATUS = 2 where COR_STATUS = 3 and COR_PLANT = :P")
                            .arg(ordersTable());
    // Without dates, from and to are ignored and the plant's orders at status 3 all change.
    // Changed orders no longer match, so repeating the call counts only those that reached status
    // 3 since.
    if (!dated)
        return Exec_Sql(sql, {{"P", plant}});
    // The half-open range lets periods adjoin without overlap: with 10.0 to 11.0, an order due at
    // 10.0 is taken and one due at 11.0 falls to the next period.
    return Exec_Sql(sql + QStringLiteral(" and COR_REQ_DATE >= :FROM and COR_REQ_DATE < :TO"),
                    {{"P", plant}, {"FROM", from.days()}, {"TO", to.days()}});
}

void Add_Load_To_Order(int plant, int number, double docketQnt, double suppliedQnt) {
    // The sums are computed from the stored values, so two loads posted one after the other both
    // count. With 10 current, a docket quantity of 6 and 7 supplied, COR_QNT_SUPP rises by 6,
    // COR_PROD_QTY_SUPP by 7, and the current quantity falls to 3.
    Exec_Sql(
        QStringLiteral("update %1 set COR_QNT_SUPP = COR_QNT_SUPP + :Q, COR_LOAD_NUM = COR_LOAD_NUM + 1, "
                       "COR_PROD_QTY_SUPP = COR_PROD_QTY_SUPP + :S, COR_CURR_QNT = COR_CURR_QNT - :S "
                       "where COR_PLANT = :P and COR_NUMBER = :N")
            .arg(ordersTable()),
        {{"Q", docketQnt}, {"S", suppliedQnt}, {"P", plant}, {"N", number}});
    // This must follow the subtraction: 5 current less 8 supplied leaves -3, which is set to 0
    // here.
    Exec_Sql(QStringLiteral("update %1 set COR_CURR_QNT = 0 where COR_PLANT = :P and COR_NUMBER = :N "
                            "and COR_CURR_QNT < 0")
                 .arg(ordersTable()),
             {{"P", plant}, {"N", number}});
}

void Post_Quantities_To_Order(int plant, int number, double qnt, double prodQnt, int loads) {
    Exec_Sql(QStringLiteral("update %1 set COR_QNT_SUPP = COR_QNT_SUPP + :Q, "
                            "COR_PROD_QTY_SUPP = COR_PROD_QTY_SUPP + :S, COR_LOAD_NUM = COR_LOAD_NUM + :L "
                            "where COR_PLANT = :P and COR_NUMBER = :N")
                 .arg(ordersTable()),
             {{"Q", qnt}, {"S", prodQnt}, {"L", loads}, {"P", plant}, {"N", number}});
    // The condition sees the quantity before the change: 10 less 4 becomes 6, while an order at 0
    // stays at 0 even when a negative qnt takes a docket back. The amount is qnt, whereas
    // Add_Load_To_Order subtracts the supplied quantity.
    Exec_Sql(QStringLiteral("update %1 set COR_CURR_QNT = COR_CURR_QNT - :Q "
                            "where COR_PLANT = :P and COR_NUMBER = :N and COR_CURR_QNT > 0")
                 .arg(ordersTable()),
             {{"Q", qnt}, {"P", plant}, {"N", number}});
}

void Mark_Order_Supplied(int plant, int number) {
    // Only the status, the active flag and the mark change; the quantities stay as the loads left
    // them.
    Exec_Sql(QStringLiteral("update %1 set COR_STATUS = 100, COR_ACTIVE = 'F', COR_UPDATE_CENTER = 'G' "
                            "where COR_PLANT = :P and COR_NUMBER = :N")
                 .arg(ordersTable()),
             {{"P", plant}, {"N", number}});
}

void Insert_Order_Addition(int plant, int number, const OrderAdditionValues& addition) {
    const QVariantList values = additionValues(plant, number, addition);
    SqlRow row;
    for (qsizetype i = 0; i < values.size(); ++i)
        row.append({additionColumns().at(i), values.at(i)});
    Insert_Sql_Row(QStringLiteral("XQ_ORD_ADDITION"), row);
}

void Insert_Order_Additions(int plant, int number, const QList<OrderAdditionValues>& additions) {
    if (additions.isEmpty())
        return;
    // One inserter serves the whole list, so the columns are prepared once and only the values
    // differ from row to row.
    Sql_Row_Inserter insert(QStringLiteral("XQ_ORD_ADDITION"), additionColumns());
    for (const OrderAdditionValues& a : additions)
        insert.insert(additionValues(plant, number, a));
}

void Delete_Order_Additions(int plant, int number) {
    // The insert functions add rows without removing earlier ones, so replacing an order's
    // additions takes this delete first.
    Exec_Sql(QStringLiteral("delete from XQ_ORD_ADDITION where CORA_PLANT = :P AND CORA_NUMBER = :N"),
             {{"P", plant}, {"N", number}});
}

void Insert_Order_Truck_Features(int plant, int number, const QList<int>& features) {
    // Each feature is a statement of its own: an empty list writes nothing, and an error midway
    // leaves the earlier rows in place unless the caller's transaction rolls them back.
    for (int feature : features)
        Insert_Sql_Row(QStringLiteral("XQ_ORDER_TRUCK_FEATURES"),
                       {{QStringLiteral("OTF_PLANT_NUM"), plant},
                        {QStringLiteral("OTF_ORDER_NUM"), number},
                        {QStringLiteral("OTF_TRUCK_FEATURE"), feature},
                        {QStringLiteral("OTF_FEATURE_STATUS"), 0}});
}

void Delete_Order_Truck_Features(int plant, int number) {
    Exec_Sql(
        QStringLiteral("delete from XQ_ORDER_TRUCK_FEATURES where OTF_PLANT_NUM = :P and OTF_ORDER_NUM = :N"),
        {{"P", plant}, {"N", number}});
}
