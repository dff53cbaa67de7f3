/*
 * Turns a plant's order and message figures into short texts and builds button captions from such
 * texts. The count functions return a total and its news as a pair, which a caller can pass to the
 * caption functions; nothing is kept between calls. The caption code compares these texts with
 * "0", so a zero must stay formatted as exactly that.
 */
#include "dispatch/board/board_buttons.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"

#include <cmath>

namespace {

// Null stays empty, so a sum over no rows differs from a sum of 0. Going through a double lets a
// sum delivered as 3.0 read "3".
QString countText(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(qint64(std::llround(v.toDouble())));
}

// Fields are read by position: the statement must select the total first and the news second, and
// take the plant as :P.
ButtonCounts counts(const QString& sql, int plant) {
    const auto q = Open_Sql(sql, {{"P", plant}});
    if (q->Eof())
        return {};
    return {countText(q->Fields(0).Value()), countText(q->Fields(1).Value())};
}

} // namespace

ButtonCounts Count_App_Orders(int plant, DateTime now, int lastDays) {
    // Dropping the time of day starts the window at midnight: day 45000.6 with lastDays 2 gives
    // 44998.
    const double from = std::floor(now.days()) - lastDays;
    const auto q =
        Open_Sql(QStringLiteral(
                     "select sum(case when (CORT_STATUS = 0) or (CORT_STATUS = 4) then 1 else 0 end) Waiting,"
                     " sum(case when (CORT_STATUS = 0) then 1 else 0 end) NewWeb from XQ_ORDERS_APP"
                     " where CORT_PLANT = :P and CORT_CREATE_DATE >= :FROM"),
                 {{"P", plant}, {"FROM", from}});
    if (q->Eof())
        return {};
    return {countText(q->Fields(0).Value()), countText(q->Fields(1).Value())};
}

ButtonCounts Count_Waiting_Orders(int plant) {
    const WaitingOrderCounts c = Count_Plant_Waiting_Orders(plant);
    const auto text = [](const std::optional<qint64>& n) { return n ? QString::number(*n) : QString(); };
    return {text(c.waiting), text(c.status3)};
}

ButtonCounts Count_Incoming_Messages(int plant) {
    return counts(
        QStringLiteral("select sum(case when (SendStatus = 1) or (SendStatus = 2) then 1 else 0 end),"
                       " sum(case when (SendStatus = 1) then 1 else 0 end) from XQ_CUS_ORDER_REMARKS"
                       " where CORR_PLANT_NUM = :P"),
        plant);
}

// News is a subset of the total: statuses 11, 12 and 12 give "3" and "1".
ButtonCounts Count_Outgoing_Messages(int plant) {
    return counts(
        QStringLiteral("select sum(case when (SendStatus >= 11) then 1 else 0 end),"
                       " sum(case when (SendStatus = 11) then 1 else 0 end) from XQ_CUS_ORDER_REMARKS"
                       " where CORR_PLANT_NUM = :P"),
        plant);
}

DailyQuantities Daily_Order_Quantities(int plant, DateTime now) {
    const double today = std::floor(now.days());
    const OrderQntTotals totals = Sum_Orders_Required_Qnt(plant, DateTime(today), DateTime(today + 1));
    // Whole units, cut as the floor of the sum.
    const auto whole = [](const std::optional<double>& v) {
        // The small addition keeps floating-point error from losing a unit: 6.9999999999 gives 7,
        // while 6.99 still gives 6.
        return v ? QString::number(qint64(std::floor(*v + 1e-9))) : QString();
    };
    return {whole(totals.ordered), whole(totals.supplied)};
}

QString Counter_Caption(const QString& word, const ButtonCounts& counts, const QString& newsWord) {
    QString text = word + QStringLiteral(": ") + counts.total;
    if (counts.news != QLatin1String("0"))
        text += QStringLiteral(" (") + counts.news + QLatin1Char(' ') + newsWord + QLatin1Char(')');
    return text;
}

bool App_Orders_Waiting(const ButtonCounts& counts) {
    // Empty and "0" both mean that nothing waits.
    return !counts.total.isEmpty() && counts.total != QLatin1String("0");
}

QString App_Orders_Caption(const QString& word, const ButtonCounts& counts, const QString& newsWord) {
    if (App_Orders_Waiting(counts))
        return Counter_Caption(word, counts, newsWord);
    return word + QStringLiteral(": ") + counts.total;
}

QString Stock_Import_Caption(const QString& word, int waiting) {
    return waiting > 0 ? word + QStringLiteral(" (") + QString::number(waiting) + QLatin1Char(')') : word;
}
