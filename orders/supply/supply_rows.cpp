#include "orders/supply/supply_rows.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"

const RowShape<ActiveOrderRow>& Active_Order_Row_Shape() {
    using R = ActiveOrderRow;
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

std::vector<SupplyRow> Read_Supply_Rows(const SupplyFilter& filter) {
    QString sql =
        QStringLiteral("select %1, %2, B_P_PERIOD_DEF_ID from XQ_ACTIVE_ORDER A, XQ_ORDERS C, "
                       "XQ_BR_PL where ACO_REQ_PLANT = :REQ_PLANT and ACO_ACTIVE >= 'F' and "
                       "ACO_PLANT = COR_PLANT and ACO_NUMBER = COR_NUMBER and B_P_NUM = ACO_REQ_PLANT")
            .arg(Active_Order_Row_Shape().columnList(QStringLiteral("A")),
                 Order_Row_Shape().columnList(QStringLiteral("C")));
    const bool oneOrder = filter.orderNumber != 0;
    if (oneOrder) {
        sql += QStringLiteral(" and ACO_PLANT = :PLANT and ACO_NUMBER = :NUMBER");
    } else {
        sql += QStringLiteral(" and COR_STATUS < 100 and ACO_NEXT_SUPP_REQ <= :TO");
        if (filter.fromStart)
            sql += QStringLiteral(" and ACO_NEXT_SUPP_REQ >= :FROM");
    }
    sql += QStringLiteral(" order by ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER");

    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("REQ_PLANT")).setAsInteger(filter.reqPlant);
    if (oneOrder) {
        q.ParamByName(QStringLiteral("PLANT")).setAsInteger(filter.orderPlant);
        q.ParamByName(QStringLiteral("NUMBER")).setAsInteger(filter.orderNumber);
    } else {
        q.ParamByName(QStringLiteral("TO")).setAsDateTime(filter.to);
        if (filter.fromStart)
            q.ParamByName(QStringLiteral("FROM")).setAsDateTime(filter.from);
    }
    q.Open();
    const RowBuilder<ActiveOrderRow> queue(Active_Order_Row_Shape(), q, QStringLiteral("A"));
    const RowBuilder<OrderRow> order(Order_Row_Shape(), q, QStringLiteral("C"));
    const int period = q.FieldByName(QStringLiteral("B_P_PERIOD_DEF_ID")).index();
    std::vector<SupplyRow> rows;
    std::vector<TripKey> trips;
    for (q.First(); !q.Eof(); q.Next()) {
        rows.push_back({queue.build(), order.build(), int(q.Fields(period).AsInteger())});
        const OrderRow& o = rows.back().order;
        trips.push_back({o.walkinBranch, o.customer, o.site, o.destination});
        Keep_Order_Trip_Rows(o.plant, o.number, o.pouringMethod, trips.back());
    }
    // The orders' trips ask for these next, one by one.
    Keep_Trip_Site_Rows(trips);
    return rows;
}

std::optional<DateTime> First_Supply_Of_Day(DateTime dayStart, DateTime dayEnd) {
    const auto q = Open_Sql(QStringLiteral("select min(ACO_NEXT_SUPP_REQ) as FIRST_SUPP from XQ_ACTIVE_ORDER "
                                           "where ACO_NEXT_SUPP_REQ >= :F and ACO_NEXT_SUPP_REQ <= :T and "
                                           "ACO_ACTIVE >= 'F'"),
                            {{"F", dayStart.days()}, {"T", dayEnd.days()}});
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsDateTime();
}
