/*
 * Maps supply-queue rows to structs and reads them for planning. The plan shapes are cut by column
 * name from the whole-row shapes, so the link from column to member is stated in one place.
 * Read_Supply_Rows chooses a pair of shapes, builds one condition with its parameters, and uses it
 * both for its own query and for keeping the trip rows of the same orders. First_Supply_Of_Day is
 * a separate read that shares only the table and the 'F' test.
 */
#include "orders/supply/supply_rows.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/plants/plant_rows.h"

#include <optional>

const RowShape<ActiveOrderRow>& Active_Order_Row_Shape() {
    using R = ActiveOrderRow;
    // Built once, at the first call, and shared by reference afterwards. A column added here joins
    // the whole-row reads at once, but a plan read gets it only when Plan_Queue_Row_Shape names it
    // too.
    static const RowShape<R> shape(QStringLiteral("XQ_ACTIVE_ORDER"),
                                   {QStringLiteral("ACO_PLANT"), QStringLiteral("ACO_NUMBER")},
                                   {
                                       {"ACO_PLANT", &R::plant},
                                       {"ACO_NUMBER", &R::number},
                                       {"ACO_DISPATCHER", &R::dispatcher},
                                       {"ACO_REQ_DATE", &R::reqDate},
                                       {"ACO_REQ_PLANT", &R::reqPlant},
                                       {"ACO_LAST_SUPP", &R::lastSupp},
                                       {"ACO_NEXT_SUPP_REQ", &R::nextSuppReq},
                                       {"ACO_CALC_PRIORITY", &R::calcPriority},
                                       {"ACO_ACTIVE", &R::active},
                                   });
    return shape;
}

namespace {

// The columns of a shape that carry the names, in the shape's order; a name the shape lacks is a
// mistake of this file.
template <class R> RowShape<R> subShape(const RowShape<R>& whole, const QStringList& names) {
    std::vector<RowColumn<R>> columns;
    for (const RowColumn<R>& c : whole.columns())
        if (names.contains(QLatin1String(c.name)))
            columns.push_back(c);
    // A misspelt or repeated name leaves fewer columns than names and stops a debug build here. In
    // a release build the assertion is compiled out, and the member would just stay at its
    // default.
    Q_ASSERT(columns.size() == size_t(names.size()));
    return RowShape<R>(whole.table(), whole.keyColumns(), std::move(columns));
}

} // namespace

const RowShape<ActiveOrderRow>& Plan_Queue_Row_Shape() {
    static const RowShape<ActiveOrderRow> shape =
        subShape(Active_Order_Row_Shape(), {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE",
                                            "ACO_REQ_PLANT", "ACO_NEXT_SUPP_REQ"});
    return shape;
}

const RowShape<OrderRow>& Plan_Order_Row_Shape() {
    // Read_Supply_Rows passes the order's pouring method, branch, customer, site and destination
    // on to the trip code from rows of this shape. Dropping one of those columns would hand over a
    // default value instead of the order's own.
    static const RowShape<OrderRow> shape = subShape(Order_Row_Shape(), {"COR_PLANT",
                                                                         "COR_NUMBER",
                                                                         "COR_DISPATCHER",
                                                                         "COR_REQ_DATE",
                                                                         "COR_PRIORITY",
                                                                         "COR_CUST_CODE",
                                                                         "COR_SITE",
                                                                         "COR_DESTINATION",
                                                                         "COR_SCHEDULED_QTY",
                                                                         "COR_PROD_QTY",
                                                                         "COR_POURING_METHOD",
                                                                         "COR_MAX_LOAD_SIZE",
                                                                         "COR_LOAD_NUM",
                                                                         "COR_FREQ",
                                                                         "COR_TERMINATION",
                                                                         "COR_QNT",
                                                                         "COR_QNT_SUPP",
                                                                         "COR_CURR_QNT",
                                                                         "COR_WALKIN_BRANCH",
                                                                         "COR_STATUS",
                                                                         "COR_REQ_PLANT",
                                                                         "COR_PROD_QTY_SUPP",
                                                                         "COR_TERMINATE_DATETIME"});
    return shape;
}

std::vector<SupplyRow> Read_Supply_Rows(const SupplyFilter& filter) {
    const RowShape<ActiveOrderRow>& queueShape =
        filter.planColumns ? Plan_Queue_Row_Shape() : Active_Order_Row_Shape();
    const RowShape<OrderRow>& orderShape = filter.planColumns ? Plan_Order_Row_Shape() : Order_Row_Shape();
    // The rows read, and the keys of their trips read by the same condition.
    TripKeyRows trips;
    // These four columns stand in the same order as the four trip key values given to
    // Keep_Order_Trip_Rows below. Their prefix C is the alias that the condition gives the order
    // table, so the two must change together.
    trips.columns = {QStringLiteral("C.COR_WALKIN_BRANCH"), QStringLiteral("C.COR_CUST_CODE"),
                     QStringLiteral("C.COR_SITE"), QStringLiteral("C.COR_DESTINATION")};
    // The text starts at "from" because two reads use it, each with its own column list. The joins
    // are inner ones: a queue row whose order or supplying plant has no row is left out of the
    // result.
    trips.fromWhere =
        QStringLiteral("from XQ_ACTIVE_ORDER A, ") + Order_Row_Shape().table() + QStringLiteral(" C, ") +
        Plant_Row_Shape().table() +
        QStringLiteral(" where ACO_REQ_PLANT = :REQ_PLANT and ACO_ACTIVE >= 'F' and ACO_PLANT = "
                       "COR_PLANT and ACO_NUMBER = COR_NUMBER and B_P_NUM = ACO_REQ_PLANT");
    // Each value is added beside the text that names it. A condition added without its parameter,
    // or the reverse, would upset both reads that take them.
    trips.params.emplace_back(QStringLiteral("REQ_PLANT"), filter.reqPlant);
    const bool oneOrder = filter.orderNumber != 0;
    if (oneOrder) {
        // The key is added to the conditions above and does not replace them, so a given order
        // still yields nothing when its row is closed or another plant supplies it.
        trips.fromWhere += QStringLiteral(" and ACO_PLANT = :PLANT and ACO_NUMBER = :NUMBER");
        trips.params.emplace_back(QStringLiteral("PLANT"), filter.orderPlant);
        trips.params.emplace_back(QStringLiteral("NUMBER"), filter.orderNumber);
    } else {
        // Both ends of the period count. With 06:00 to 18:00, a load starting at exactly 18:00 is
        // read and one at 05:40 is not; with fromStart false the 05:40 load comes too, which
        // brings in overdue rows.
        trips.fromWhere += QStringLiteral(" and COR_STATUS < 100 and ACO_NEXT_SUPP_REQ <= :TO");
        trips.params.emplace_back(QStringLiteral("TO"), filter.to.days());
        if (filter.fromStart) {
            trips.fromWhere += QStringLiteral(" and ACO_NEXT_SUPP_REQ >= :FROM");
            trips.params.emplace_back(QStringLiteral("FROM"), filter.from.days());
        }
    }

    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select %1, %2, B_P_PERIOD_DEF_ID %3 order by ACO_NEXT_SUPP_REQ, ACO_PLANT, "
                                "ACO_NUMBER")
                     .arg(queueShape.columnList(QStringLiteral("A")),
                          orderShape.columnList(QStringLiteral("C")), trips.fromWhere));
    Keep_On_Server(q); // each value is compared with a column
    for (const auto& [name, value] : trips.params)
        q.ParamByName(name).setValue(value);
    // One pass: each row goes straight into its struct, none is kept by the dataset.
    std::optional<RowBuilder<ActiveOrderRow>> queue;
    std::optional<RowBuilder<OrderRow>> order;
    int period = -1;
    std::vector<SupplyRow> rows;
    q.OpenEach([&](TQZRZQQuery&) {
        // The builders and the field index are set up at the first row and reused for the rest,
        // which saves finding the columns by name for every row. With no rows they are never made,
        // and the period index keeps its unused -1.
        if (!queue) {
            queue.emplace(queueShape, q, QStringLiteral("A"));
            order.emplace(orderShape, q, QStringLiteral("C"));
            period = q.FieldByName(QStringLiteral("B_P_PERIOD_DEF_ID")).index();
        }
        // This reference holds only until the next row is added, since the vector may then move
        // its elements. Nothing may keep it, or the order reference taken from it, beyond this
        // callback.
        SupplyRow& row = rows.emplace_back();
        queue->fill(row.queue);
        order->fill(row.order);
        row.periodDefId = int(q.Fields(period).AsInteger());
        const OrderRow& o = row.order;
        // The order's keys are at hand here, so they are passed on row by row while the result is
        // being read.
        Keep_Order_Trip_Rows(o.plant, o.number, o.pouringMethod,
                             {o.walkinBranch, o.customer, o.site, o.destination});
    });
    // The orders' trips ask for these next, one by one.
    if (!rows.empty())
        Keep_Trip_Site_Rows_Of(trips);
    return rows;
}

std::optional<DateTime> First_Supply_Of_Day(DateTime dayStart, DateTime dayEnd) {
    // The minimum is taken over the queue alone, across all plants and dispatchers and without
    // looking at the order's status. With loads at 05:50, 07:10 and 09:00 and a day from 06:00,
    // the result is 07:10.
    const auto q = Open_Sql(QStringLiteral("select min(ACO_NEXT_SUPP_REQ) as FIRST_SUPP from XQ_ACTIVE_ORDER "
                                           "where ACO_NEXT_SUPP_REQ >= :F and ACO_NEXT_SUPP_REQ <= :T and "
                                           "ACO_ACTIVE >= 'F'"),
                            {{"F", dayStart.days()}, {"T", dayEnd.days()}});
    // A minimum over no rows still returns one row, holding null, so the null test is what catches
    // an empty day.
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsDateTime();
}
