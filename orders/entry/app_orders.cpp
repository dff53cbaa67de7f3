/*
 * Takes in orders received from the app, lists and marks them, and turns an accepted one into a
 * customer order. Insert_Received_App_Order stores the order and its additions. Accept_App_Order
 * reads them back, checks them, draws an order number and writes the additions, the order, its
 * queue row and the app order's new status in one transaction. The status column steers the flow:
 * only an order that is New or Waiting can be accepted. A refused check leaves the status alone,
 * while a failed write sets it to Failed.
 */
#include "orders/entry/app_orders.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/db/table_checks.h"
#include "core/items/item_rows.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "orders/entry/order_save.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kErrCode = 9888;
constexpr int kItemAdditions = 3203;

struct AppOrder {
    int plant = 0, number = 0, status = 0;
    QString placedBy, item, includeTrans, remark;
    DateTime reqDate;
    int element = 0, freq = 0, customer = 0, contract = 0, site = 0, destination = 0, pouring = 0;
    double qnt = 0, addWater = 0;
};

// No value means there is no such app order. The item code is trimmed here, so the item check and
// the new order both work with the code without padding.
std::optional<AppOrder> readAppOrder(int plant, int number) {
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_ORDERS_APP where CORT_PLANT = :P and CORT_ORDER_NUM = :N"),
                 {{"P", plant}, {"N", number}});
    if (q->Eof())
        return std::nullopt;
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    auto s = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsString(); };
    auto r = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsFloat(); };
    AppOrder o;
    o.plant = plant;
    o.number = number;
    o.status = i("CORT_STATUS");
    o.placedBy = s("CORT_PLACED_BY");
    o.item = s("CORT_ITEM").trimmed();
    o.includeTrans = s("CORT_INCLUDE_TRANS");
    o.remark = s("CORT_REMARK");
    o.reqDate = q->FieldByName(QStringLiteral("CORT_REQ_DATE")).AsDateTime();
    o.element = i("CORT_ELEMENT");
    o.freq = i("CORT_FREQ");
    o.customer = i("CORT_CUST_CODE");
    o.contract = i("CORT_CONTRACT");
    o.site = i("CORT_SITE");
    o.destination = i("CORT_DESTINATION");
    o.pouring = i("CORT_POURING_METHOD");
    o.qnt = r("CORT_QNT");
    o.addWater = r("CORT_ADD_WATER_ON_SITE");
    return o;
}

bool additionsTable() {
    return Table_Exists(QStringLiteral("XQ_ORD_ADDITION_APP"));
}

void setAppStatus(int plant, int number, int status) {
    Exec_Sql(QStringLiteral(
                 "update XQ_ORDERS_APP set CORT_STATUS = :S where CORT_PLANT = :P and CORT_ORDER_NUM = :N"),
             {{"S", status}, {"P", plant}, {"N", number}});
}

// A refused check: logged, told, nothing written.
AppAcceptResult refusal(const QString& logText, const QString& shown) {
    Log_Err(logText, kErrCode);
    AppAcceptResult r;
    r.refused = true;
    r.messages << shown;
    return r;
}

// No value means that all checks passed; otherwise the result describes the first one that failed.
// The log gets the plain text and the user the translated one.
std::optional<AppAcceptResult> checkAppOrder(const AppOrder& o, const QList<AppOrderAddition>& additions) {
    if (!Lookup_Item_Code(o.item))
        return refusal(QStringLiteral("Unknown Item"), Translate_Word(QStringLiteral("Unknown Item")));
    if (!Read_Account(o.customer))
        return refusal(QStringLiteral("Unknown Customer"),
                       Translate_Word(QStringLiteral("Unknown Customer")));
    // The customer is part of the site's key, so the site is looked up together with the order's
    // customer and not by its number alone.
    if (!Read_Site(SiteKey{0, o.customer, o.site}))
        return refusal(QStringLiteral("Unknown Site"), Translate_Word(QStringLiteral("Unknown Site")));
    // A code of 0 is what App_Addition_Code gives for an item that no line of the additions table
    // names.
    for (const AppOrderAddition& a : additions)
        if (a.code <= 0)
            return refusal(QStringLiteral("Unknown addition item : ") + a.item,
                           Translate_Word(QStringLiteral("Unknown addition item")) + QStringLiteral(" : ") +
                               a.item);
    return std::nullopt;
}

// The number is the newly drawn one, not the app's own, which writeAcceptance links to it
// separately. The app order has one quantity and one plant, and these fill all the quantity and
// plant fields set here.
OrderRow customerOrder(const AppOrder& o, int number, DateTime now) {
    OrderRow r;
    r.plant = o.plant;
    r.number = number;
    r.createDate = now;
    r.placedBy = o.placedBy;
    r.dispatcher = ini::concrete::dispatcher.reported();
    r.reqDate = o.reqDate;
    r.freq = o.freq;
    r.customer = o.customer;
    r.contract = o.contract;
    r.site = o.site;
    r.destination = o.destination;
    r.item = r.prodItem = o.item;
    r.prodTrimWaterRatio = 1.0;
    r.scheduledQty = r.prodQty = r.qnt = o.qnt;
    r.recommendedPlant = r.reqPlant = o.plant;
    r.pouringMethod = o.pouring;
    r.autoDispatchMode = QStringLiteral("N");
    r.termination = QStringLiteral("+");
    r.createdBy = Current_User_Id();
    r.remark = o.remark;
    r.status = 10;
    r.active = QStringLiteral("T");
    r.updateCenter = QStringLiteral("F");
    r.includeTransport = o.includeTrans == QLatin1String("T");
    r.shipPlan = QStringLiteral("F");
    // The last moment of the day of acceptance: 0.00001 day is 0.864 seconds, so a now of 45000.6
    // gives 45000.99999, shortly after 23:59:59.
    r.terminateDateTime = DateTime(std::floor(now.days()) + 1 - 0.00001);
    r.element = o.element;
    r.addWaterOnSite = o.addWater;
    return r;
}

// How far writeAcceptance got; Accept_App_Order picks its error text by it.
enum class Step { Additions, Order, Queue };

// Step and failedItem are references because an exception leaves no return value; each is set
// before the statement it describes, so the caller's catch block sees the one that failed. A
// failing commit still counts as Queue.
void writeAcceptance(const AppOrder& o, const QList<AppOrderAddition>& additions, int number, Step& step,
                     QString& failedItem) {
    DbTransaction tx;
    step = Step::Additions;
    for (const AppOrderAddition& a : additions) {
        failedItem = a.item;
        Insert_Order_Addition(o.plant, number, {a.code, a.item, a.quantity, QVariant(), QStringLiteral("C")});
    }
    step = Step::Order;
    const OrderRow row = customerOrder(o, number, Now());
    Insert_Order(row);
    Set_Order_App_Number(o.plant, number, o.number);
    step = Step::Queue;
    // The queue row takes the dispatcher from the order row just built, so both carry the same
    // one. The next supply starts out as the requested time.
    Insert_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                   {{QStringLiteral("ACO_PLANT"), o.plant},
                    {QStringLiteral("ACO_NUMBER"), number},
                    {QStringLiteral("ACO_DISPATCHER"), row.dispatcher},
                    {QStringLiteral("ACO_REQ_PLANT"), o.plant},
                    {QStringLiteral("ACO_REQ_DATE"), o.reqDate.days()},
                    {QStringLiteral("ACO_LAST_SUPP"), 0.0},
                    {QStringLiteral("ACO_NEXT_SUPP_REQ"), o.reqDate.days()},
                    {QStringLiteral("ACO_CALC_PRIORITY"), Calc_Order_Priority(0, o.reqDate)},
                    {QStringLiteral("ACO_ACTIVE"), QStringLiteral("F")}});
    // Inside the transaction, so the app order becomes Accepted only together with the order made
    // from it.
    setAppStatus(o.plant, o.number, AppOrderStatus::Accepted);
    tx.commit();
}

} // namespace

bool App_Order_Open(int status) {
    return status == AppOrderStatus::New || status == AppOrderStatus::Waiting;
}

// The daily list takes every status created from midnight to the next midnight, the end excluded.
// The other list takes only statuses 0 and 4 and counts back from the present moment: a now of
// 45000.5 with 7 days passes 44993.5 as the start. Reject_App_Order has the same two numbers in
// its SQL and App_Order_Open tests named constants, so a change to what counts as open concerns
// all three.
QString App_Orders_Condition(bool daily, int plant, DateTime now, int lastDays) {
    const QString plantText = QStringLiteral("CORT_PLANT = ") + QString::number(plant);
    if (daily) {
        const double today = std::floor(now.days());
        return plantText + QStringLiteral("  and CORT_CREATE_DATE>=") + Sql_Date(0, DateTime(today)) +
               QStringLiteral(" AND CORT_CREATE_DATE<") + Sql_Date(0, DateTime(today + 1));
    }
    return plantText + QStringLiteral(" and (CORT_STATUS = 0 or CORT_STATUS = 4)") +
           QStringLiteral(" AND CORT_CREATE_DATE>=") + Sql_Date(0, DateTime(now.days() - lastDays));
}

// Turns New into Waiting and leaves other statuses alone. Without daily there is no limit by date,
// so New orders of any age in the plant are marked.
int Mark_App_Orders_Seen(bool daily, int plant, DateTime now) {
    const QString sql = QStringLiteral("update XQ_ORDERS_APP set CORT_STATUS = :SEEN where CORT_STATUS = :NEW"
                                       " and CORT_PLANT = :P");
    if (!daily)
        return Exec_Sql(sql, {{"SEEN", AppOrderStatus::Waiting}, {"NEW", AppOrderStatus::New}, {"P", plant}});
    // Whole days as numbers: a now of 45000.6 gives the range from 45000 up to, but not including,
    // 45001.
    const double today = std::floor(now.days());
    return Exec_Sql(sql + QStringLiteral(" and CORT_CREATE_DATE >= :FROM and CORT_CREATE_DATE < :TO"),
                    {{"SEEN", AppOrderStatus::Waiting},
                     {"NEW", AppOrderStatus::New},
                     {"P", plant},
                     {"FROM", today},
                     {"TO", today + 1}});
}

// Finds the line of the additions table whose ITEM_CODE is this item, ignoring case and outer
// spaces; the first match wins, and 0 means none.
int App_Addition_Code(const QString& item) {
    const QString wanted = item.trimmed();
    // Without this, an empty item would match a line whose ITEM_CODE is blank.
    if (wanted.isEmpty())
        return 0;
    QStringList lines;
    Fill_Values_List(kItemAdditions, lines);
    for (const QString& line : lines) {
        // The number before the equals sign is the code, so "12=text" gives 12; a line that does
        // not start with a number gives 0 and is passed over.
        const int code = line.section(u'=', 0, 0).toInt();
        QString lineItem;
        if (code > 0 && Get_Val_Fld_Str(kItemAdditions, code, QStringLiteral("ITEM_CODE"), lineItem) &&
            lineItem.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return code;
    }
    return 0;
}

QList<AppOrderAddition> Load_App_Additions(int plant, int appNumber) {
    QList<AppOrderAddition> out;
    // A database without the additions table counts as an order without additions, not as an
    // error.
    if (!additionsTable())
        return out;
    // An addition whose item is missing keeps an empty description.
    const auto q =
        Open_Sql(QStringLiteral("select A.CORTA_ITEM, A.CORTA_QNT, ") +
                     Item_Row_Shape().columnList(QStringLiteral("I")) +
                     QStringLiteral(" from XQ_ORD_ADDITION_APP A left join ") + Item_Row_Shape().table() +
                     QStringLiteral(" I on I.ITEM_CODE = A.CORTA_ITEM where A.CORTA_PLANT = :P and "
                                    "A.CORTA_ORDER_NUM = :N order by A.CORTA_ITEM"),
                 {{"P", plant}, {"N", appNumber}});
    // The builder is tied to the query, not to one row: each build() in the loop reads the row the
    // query stands on. Fields 0 and 1 are the addition's own, ahead of the item columns.
    const RowBuilder<ItemRow> item(Item_Row_Shape(), *q, QStringLiteral("I"));
    for (q->First(); !q->Eof(); q->Next()) {
        AppOrderAddition a;
        a.item = q->Fields(0).AsString().trimmed();
        a.quantity = q->Fields(1).AsFloat();
        a.description = item.build().description;
        a.code = App_Addition_Code(a.item);
        out << a;
    }
    return out;
}

// Ends in one of three ways: refused with nothing written, accepted with the new order number, or
// failed with the app order marked so. Errors from reading and checking are not caught here and
// reach the caller.
AppAcceptResult Accept_App_Order(int plant, int appNumber) {
    const std::optional<AppOrder> o = readAppOrder(plant, appNumber);
    // A missing order, or one that is no longer open, is refused without any message; the caller
    // has only the refused flag to go by.
    if (!o || !App_Order_Open(o->status)) {
        AppAcceptResult r;
        r.refused = true;
        return r;
    }
    // Loading and checking come before the number is drawn, so a refused order uses up none.
    const QList<AppOrderAddition> additions = Load_App_Additions(plant, appNumber);
    if (auto refused = checkAppOrder(*o, additions))
        return *refused;

    AppAcceptResult r;
    Step step = Step::Additions;
    QString failedItem;
    try {
        // Drawn outside the transaction of writeAcceptance. If drawing itself throws, orderNumber
        // is still 0, which is how the handler below tells this case from a failed write.
        r.orderNumber = Draw_Order_Number(plant);
        writeAcceptance(*o, additions, r.orderNumber, step, failedItem);
        r.status = AppOrderStatus::Accepted;
        r.messages << Translate_Word(QStringLiteral("The order was been successfully inserted."));
        return r;
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        QString what;
        QString subject;
        if (r.orderNumber == 0) {
            what = QStringLiteral("Failed to copy XML order");
        } else if (step == Step::Additions) {
            what = QStringLiteral("Failed to save XML order addition item");
            subject = failedItem + QStringLiteral(" : ");
        } else if (step == Step::Order) {
            what = QStringLiteral("Failed to save XML order");
        } else {
            what = QStringLiteral("Failed to activate XML order");
        }
        // The log keeps the untranslated text, the message shown is translated; both carry the
        // database's error, and for an addition also its item.
        Log_Err(what + QStringLiteral(" : ") + subject + error, kErrCode);
        r.messages << Translate_Word(what) + QStringLiteral(" : ") + subject + error;
    }
    // The transaction is gone: only the app order's mark is left to write.
    setAppStatus(plant, appNumber, AppOrderStatus::Failed);
    r.status = AppOrderStatus::Failed;
    // A number may have been drawn, but no order exists under it, so it must not reach the caller.
    r.orderNumber = 0;
    return r;
}

// The status is tested in the update itself: if someone else accepted the order a moment earlier,
// no row matches, nothing is overwritten and the answer is false.
bool Reject_App_Order(int plant, int appNumber) {
    return Exec_Sql(QStringLiteral("update XQ_ORDERS_APP set CORT_STATUS = :S where CORT_PLANT = :P and"
                                   " CORT_ORDER_NUM = :N and (CORT_STATUS = 0 or CORT_STATUS = 4)"),
                    {{"S", AppOrderStatus::Rejected}, {"P", plant}, {"N", appNumber}}) > 0;
}

// The additions are tolerated one by one, the order row is not: if its insert throws, the function
// is left before the commit. The caller must look at the returned list, because an order with
// failed additions is committed all the same.
QList<ReceivedAppAdditionFailure> Insert_Received_App_Order(const QList<QPair<QString, QVariant>>& order,
                                                            const QList<ReceivedAppAddition>& additions) {
    QList<ReceivedAppAdditionFailure> failures;
    DbTransaction tx;
    Insert_Sql_Row(QStringLiteral("XQ_ORDERS_APP"), order);
    for (const ReceivedAppAddition& a : additions) {
        QString error;
        // A tolerated failure is noted with its error text, and the loop goes on with the next
        // addition.
        const bool ok = Run_Tolerated_If_Answered(
            [&] {
                Insert_Sql_Row(QStringLiteral("XQ_ORD_ADDITION_APP"),
                               {{QStringLiteral("CORTA_PLANT"), a.plant},
                                {QStringLiteral("CORTA_ORDER_NUM"), a.orderNumber},
                                {QStringLiteral("CORTA_ITEM"), a.item},
                                {QStringLiteral("CORTA_QNT"), a.quantity}});
            },
            &error);
        if (!ok)
            failures.append({a, error});
    }
    tx.commit();
    return failures;
}
