/*
 * Reads orders, load requests, order additions and truck features from the database into typed
 * rows, key lists and totals, and finds free numbers for new orders and load requests. The row
 * shapes tie each column to a struct field, so the column lists of the statements and the filling
 * of the rows come from one table of pairs. Filtered reads of whole rows go through readRowsWhere,
 * plain sums through sumOrZero, and hand-written statements for a chosen database through
 * openBound. The statements here only select; stored state moves only through the counter calls of
 * Reserve_Load_Request_Number, which loops with Free_Load_Request_Number until both agree on a
 * number. Times are bound as the day numbers of DateTime::days().
 */
#include "core/orders/order_rows.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/orders/load_request_codes.h"
#include "core/records/counters.h"

#include <cmath>

// The shape is a function-local static: it is built on the first call and the returned reference
// stays valid for later callers. A new column needs a field in OrderRow and a pair here; a field
// without a pair keeps its default in rows built through this shape.
const RowShape<OrderRow>& Order_Row_Shape() {
    using R = OrderRow;
    // The second argument names the key columns. Their order, plant then number, is the order in
    // which Read_Order passes its key values and Read_Orders its key members, so the three must
    // change together.
    static const RowShape<R> shape(QStringLiteral("XQ_ORDERS"),
                                   {QStringLiteral("COR_PLANT"), QStringLiteral("COR_NUMBER")},
                                   {
                                       {"COR_PLANT", &R::plant},
                                       {"COR_NUMBER", &R::number},
                                       {"COR_CREATE_DATE", &R::createDate},
                                       {"COR_PLACED_BY", &R::placedBy},
                                       {"COR_REFERENCE", &R::reference},
                                       {"COR_DISPATCHER", &R::dispatcher},
                                       {"COR_REQ_DATE", &R::reqDate},
                                       {"COR_PRIORITY", &R::priority},
                                       {"COR_CUST_CODE", &R::customer},
                                       {"COR_CONTRACT", &R::contract},
                                       {"COR_ITEM_PRICE", &R::itemPrice},
                                       {"COR_SITE", &R::site},
                                       {"COR_DESTINATION", &R::destination},
                                       {"COR_ITEM", &R::item},
                                       {"COR_PROD_ITEM", &R::prodItem},
                                       {"COR_EXTRA_FACTOR", &R::extraFactor},
                                       {"COR_SCHEDULED_QTY", &R::scheduledQty},
                                       {"COR_PROD_QTY", &R::prodQty},
                                       {"COR_RECOMMENDED_PLANT", &R::recommendedPlant},
                                       {"COR_POURING_METHOD", &R::pouringMethod},
                                       {"COR_MAX_LOAD_SIZE", &R::maxLoadSize},
                                       {"COR_AUTO_DISPATCH_MODE", &R::autoDispatchMode},
                                       {"COR_LOAD_NUM", &R::loadNum},
                                       {"COR_FREQ", &R::freq},
                                       {"COR_TERMINATION", &R::termination},
                                       {"COR_QNT", &R::qnt},
                                       {"COR_QNT_SUPP", &R::qntSupp},
                                       {"COR_CURR_QNT", &R::currQnt},
                                       {"COR_WALKIN_BRANCH", &R::walkinBranch},
                                       {"COR_STATUS", &R::status},
                                       {"COR_ACTIVE", &R::active},
                                       {"COR_INCLUDE_TRANS", &R::includeTransport},
                                       {"COR_REQ_PLANT", &R::reqPlant},
                                       {"COR_CALC_PLANT", &R::calcPlant},
                                       {"COR_AGENT", &R::agent},
                                       {"COR_ELEMENT", &R::element},
                                       {"COR_NOTES", &R::notes},
                                       {"COR_REMARK", &R::remark},
                                       {"COR_TRIM_WATER", &R::trimWater},
                                       {"COR_PROD_TRIM_WATER_RATIO", &R::prodTrimWaterRatio},
                                       {"COR_EXPOSURE_LEVEL", &R::exposureLevel},
                                       {"COR_ADD_WATER_ON_SITE", &R::addWaterOnSite},
                                       {"COR_CREATED_BY", &R::createdBy},
                                       {"COR_UPDATE_CENTER", &R::updateCenter},
                                       {"COR_SHIP_PLAN", &R::shipPlan},
                                       {"COR_PROD_QTY_SUPP", &R::prodQtySupp},
                                       {"COR_TERMINATE_DATETIME", &R::terminateDateTime},
                                   });
    return shape;
}

// The braces hold the key values in the order of the shape's key columns; swapping them would look
// up another order without any error, as both are plain integers.
std::optional<OrderRow> Read_Order(int plant, int number, int dbNumber) {
    return Order_Row_Shape().read({plant, number}, dbNumber);
}

// The two member pointers tell which fields of a row make up its key, so that each row can be
// filed under the pair it was asked for.
QHash<OrderKey, OrderRow> Read_Orders(const QList<OrderKey>& keys, int dbNumber) {
    return Order_Row_Shape().readPairKeyed(keys, &OrderRow::plant, &OrderRow::number, dbNumber);
}

// SDT_TRANSPORT is paired twice, once with the bool transport and once with the text
// transportFlag, so one column fills both fields. SDT_DATE fills the integer number and is the
// second half of the key.
const RowShape<LoadRequestRow>& Load_Request_Row_Shape() {
    using R = LoadRequestRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SHD_TEMP"),
                                   {QStringLiteral("SDT_DISPATCHER"), QStringLiteral("SDT_DATE")},
                                   {
                                       {"SDT_DISPATCHER", &R::dispatcher},
                                       {"SDT_DATE", &R::number},
                                       {"SDT_REQ_PLANT", &R::reqPlant},
                                       {"SDT_PHYSICAL_NUM", &R::physicalNum},
                                       {"SDT_REQ_BATCH_TERMINAL", &R::reqBatchTerminal},
                                       {"SDT_REQ_DATE", &R::reqDate},
                                       {"SDT_SCHDLD_LEAVE_PLANT", &R::schdLeavePlant},
                                       {"SDT_SCHDLD_ON_SITE", &R::schdOnSite},
                                       {"SDT_SCHDLD_START_POUR", &R::schdStartPour},
                                       {"SDT_SCHDLD_END_POUR", &R::schdEndPour},
                                       {"SDT_SCHDLD_LEAVE_SITE", &R::schdLeaveSite},
                                       {"SDT_SCHDLD_RETURN", &R::schdReturn},
                                       {"SDT_WALKIN_CUST_BR", &R::walkinBranch},
                                       {"SDT_CUST_CODE", &R::customer},
                                       {"SDT_CONTRACT", &R::contract},
                                       {"SDT_SITE", &R::site},
                                       {"SDT_DEST_NUM", &R::destination},
                                       {"SDT_ORDER_PLANT", &R::orderPlant},
                                       {"SDT_ORDER_NO", &R::orderNumber},
                                       {"SDT_ORDER_SUPP_QNT", &R::orderSuppQnt},
                                       {"SDT_ITEM", &R::item},
                                       {"SDT_ITEM_PROD", &R::itemProd},
                                       {"SDT_QNT", &R::qnt},
                                       {"SDT_QNT_PROD", &R::qntProd},
                                       {"SDT_EXTRA_FACTOR", &R::extraFactor},
                                       {"SDT_START_PROD", &R::startProd},
                                       {"SDT_END_PROD", &R::endProd},
                                       {"SDT_TRUCK_NO", &R::truckNo},
                                       {"SDT_TRUCK_ID", &R::truckId},
                                       {"SDT_DRIVER_CODE", &R::driverCode},
                                       {"SDT_DRIVER_NAME", &R::driverName},
                                       {"SDT_TRANSPORTER", &R::transporter},
                                       {"SDT_TRANSPORT", &R::transport},
                                       {"SDT_STATUS", &R::status},
                                       {"SDT_BATCH_BOOK", &R::batchBook},
                                       {"SDT_SHD_CREATED", &R::docketCreated},
                                       {"SDT_SHD_PLANT", &R::docketPlant},
                                       {"SDT_SHD_NUM", &R::docketNumber},
                                       {"SDT_ELEMENT", &R::element},
                                       {"SDT_REMARK", &R::remark},
                                       {"SDT_PROD_UNIT", &R::prodUnit},
                                       {"SDT_FICTIVE", &R::fictive},
                                       {"SDT_TRAILER_NO", &R::trailerNo},
                                       {"SDT_FIXED_PRICE", &R::fixedPrice},
                                       {"SDT_FIXED_TRANS_PRICE", &R::fixedTransPrice},
                                       {"SDT_TARA_WGT", &R::tareWeight},
                                       {"SDT_TOTAL_WGT", &R::totalWeight},
                                       {"SDT_DISP_EMP_CODE", &R::dispEmpCode},
                                       {"SDT_BATCHER", &R::batcher},
                                       {"SDT_EXTERNAL_SUPP", &R::externalSupp},
                                       {"SDT_RET_SHD_PLANT", &R::retDocketPlant},
                                       {"SDT_RET_SHD_NO", &R::retDocketNumber},
                                       {"SDT_RET_QNT", &R::retQnt},
                                       {"SDT_TRIM_WATER", &R::trimWater},
                                       {"SDT_PROD_TRIM_WATER_RATIO", &R::prodTrimWaterRatio},
                                       {"SDT_ADD_WATER_ON_SITE", &R::addWaterOnSite},
                                       {"SDT_RET_PLANT_NUM", &R::returnPlant},
                                       {"SDT_ERR_CODE", &R::errCode},
                                       {"SDT_TRANSPORT", &R::transportFlag},
                                   });
    return shape;
}

// The request number counts only within its dispatcher, so both halves are needed: (5, 100) and
// (6, 100) are different requests.
std::optional<LoadRequestRow> Read_Load_Request(int dispatcher, int number, int dbNumber) {
    return Load_Request_Row_Shape().read({dispatcher, number}, dbNumber);
}

// Works as Read_Orders does, with dispatcher and number as the key members, in the order of the
// shape's key columns.
QHash<LoadRequestKey, LoadRequestRow> Read_Load_Requests(const QList<LoadRequestKey>& keys, int dbNumber) {
    return Load_Request_Row_Shape().readPairKeyed(keys, &LoadRequestRow::dispatcher, &LoadRequestRow::number,
                                                  dbNumber);
}

// --- reads by a filter and totals, for callers outside the owner

namespace {

// The rows of a statement that selects the shape's columns from its table with the condition.
template <class Row>
std::vector<Row> readRowsWhere(const RowShape<Row>& shape, const QString& condition, SqlParams params,
                               bool kept = false) {
    // The condition becomes part of the statement text, so callers pass fixed text with named
    // placeholders and hand the values over in params. It stands last, which lets a caller end it
    // with an order by. The three texts are put in by one arg call, so a percent sign inside one
    // of them is not taken for a placeholder.
    const QString sql =
        QStringLiteral("select %1 from %2 where %3").arg(shape.columnList(), shape.table(), condition);
    // A kept statement suits reads that come back again and again with the same text and other
    // values; the default opens an ordinary one.
    const auto q = kept ? Open_Kept_Sql(sql, params) : Open_Sql(sql, params);
    // One builder serves the whole result: it is tied to the open query and build() reads the row
    // the cursor stands on, so q has to outlive it.
    const RowBuilder<Row> builder(shape, *q);
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(builder.build());
    return rows;
}

// A sum without group by gives one row even when nothing matches, and its value is then null. The
// Eof test therefore covers only a result without a row; for no matches the zero comes from
// AsFloat on the null. Callers that must tell "no rows" from a sum of 0 use optionalReal instead.
double sumOrZero(const QString& sql, SqlParams params) {
    const auto q = Open_Sql(sql, params);
    return q->Eof() ? 0.0 : q->Fields(0).AsFloat();
}

// Keeps null apart from 0: a null field gives an empty optional, a stored 0 gives 0.0.
std::optional<double> optionalReal(const TField& f) {
    const QVariant v = f.Value();
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

} // namespace

namespace {

// Opens the statement on the database of that number with the values bound.
void openBound(TQZRZQQuery& q, const QString& sql, const QList<QPair<QString, QVariant>>& params,
               int dbNumber) {
    // The order of the steps matters: the database is chosen and the text set before the
    // parameters are looked up by name, and the values must be in place before Open runs the
    // statement.
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(sql);
    // Each name is given without its colon and has to occur in the text as a placeholder.
    for (const auto& [name, value] : params)
        q.ParamByName(name).setValue(value);
    q.Open();
}

} // namespace

// Both ends count, unlike in the sums below: an order required exactly at `to` is returned, so two
// ranges that share an end both contain it. An order whose status is null fails the <> test and is
// left out.
std::vector<OrderRow> Read_Plant_Orders_Required_Between(int plant, DateTime from, DateTime to) {
    return readRowsWhere(Order_Row_Shape(),
                         QStringLiteral("COR_PLANT = :P and COR_STATUS <> 100 and COR_REQ_DATE >= :F and "
                                        "COR_REQ_DATE <= :T order by COR_PLANT, COR_NUMBER"),
                         {{"P", plant}, {"F", from.days()}, {"T", to.days()}});
}

// The update centre is compared as text: "G" sorts before "T" and is selected, "T" itself is not.
// Only the keys are read; the list has the form Read_Orders takes when the rows are needed too.
QList<OrderKey> Read_Order_Keys_To_Send() {
    const auto q =
        Open_Sql(QStringLiteral("select COR_PLANT, COR_NUMBER from %1 where COR_UPDATE_CENTER < 'T' "
                                "order by COR_PLANT, COR_NUMBER")
                     .arg(Order_Row_Shape().table()));
    QList<OrderKey> keys;
    // There is no call of First here: the loop begins at the row where the opened query stands.
    for (; !q->Eof(); q->Next())
        keys.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())});
    return keys;
}

// The two statements differ only in the order condition. With an order, its pair is bound as plant
// (first) and number (second); without one, requests of different orders that share the physical
// number come back together.
QList<int> Load_Request_Numbers_With_Physical_Num(int dispatcher, int physicalNum,
                                                  std::optional<OrderKey> order) {
    const QString table = Load_Request_Row_Shape().table();
    const auto q =
        order ? Open_Sql(
                    QStringLiteral("select SDT_DATE from %1 where SDT_DISPATCHER = :D and SDT_PHYSICAL_NUM = "
                                   ":X and SDT_ORDER_PLANT = :OP and SDT_ORDER_NO = :ON order by SDT_DATE")
                        .arg(table),
                    {{"D", dispatcher}, {"X", physicalNum}, {"OP", order->first}, {"ON", order->second}})
              : Open_Sql(
                    QStringLiteral("select SDT_DATE from %1 where SDT_DISPATCHER = :D and SDT_PHYSICAL_NUM = "
                                   ":X order by SDT_DATE")
                        .arg(table),
                    {{"D", dispatcher}, {"X", physicalNum}});
    QList<int> numbers;
    for (; !q->Eof(); q->Next())
        numbers << int(q->Fields(0).AsInteger());
    return numbers;
}

// The sign of SDT_REQ_PLANT makes the choice: a request with plant -12 is listed, one with plant 0
// or 12 is not.
QList<LoadRequestKey> Load_Requests_For_Dispatchers() {
    const auto q = Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from %1 where SDT_REQ_PLANT < 0 "
                                           "order by SDT_DISPATCHER, SDT_DATE")
                                .arg(Load_Request_Row_Shape().table()));
    QList<LoadRequestKey> keys;
    for (; !q->Eof(); q->Next())
        keys.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())});
    return keys;
}

// The range is half open, so sums over adjoining periods add up: an order created exactly at
// midnight counts in the day that begins there and not in the one that ends.
double Sum_Orders_Created_Qnt(int plant, DateTime from, DateTime to) {
    return sumOrZero(
        QStringLiteral("select sum(COR_QNT) from %1 where COR_PLANT = :P and COR_CREATE_DATE >= :F "
                       "and COR_CREATE_DATE < :T")
            .arg(Order_Row_Shape().table()),
        {{"P", plant}, {"F", from.days()}, {"T", to.days()}});
}

// Filters on the required date, where Sum_Orders_Created_Qnt takes the creation date, so the two
// can differ for the same period. Both sums come from one statement and so cover the same set of
// orders.
OrderQntTotals Sum_Orders_Required_Qnt(int plant, DateTime from, DateTime to) {
    const auto q =
        Open_Sql(QStringLiteral("select sum(COR_QNT), sum(COR_QNT_SUPP) from %1 where COR_PLANT = :P "
                                "and COR_REQ_DATE >= :F and COR_REQ_DATE < :T")
                     .arg(Order_Row_Shape().table()),
                 {{"P", plant}, {"F", from.days()}, {"T", to.days()}});
    // Guards the field reads below; the usual case of no matching order is a row of two nulls,
    // which optionalReal turns into empty values.
    if (q->Eof())
        return {};
    return {optionalReal(q->Fields(0)), optionalReal(q->Fields(1))};
}

// Each case expression gives 1 or 0 per order, so the sums are counts. Statuses 2, 3, 3 and 5 give
// waiting 3 and status3 2: the second count is part of the first, and the orders of status 2 alone
// are the difference. With orders but none waiting both are 0, not empty.
WaitingOrderCounts Count_Plant_Waiting_Orders(int plant) {
    const auto q =
        Open_Sql(QStringLiteral("select sum(case when (COR_STATUS = 2) or (COR_STATUS = 3) then 1 else "
                                "0 end), sum(case when (COR_STATUS = 3) then 1 else 0 end) from %1 "
                                "where COR_PLANT = :P")
                     .arg(Order_Row_Shape().table()),
                 {{"P", plant}});
    if (q->Eof())
        return {};
    // The sum is read as a floating-point value, so it is rounded to the nearest whole number
    // rather than cut off; a null stays empty.
    const auto count = [](const TField& f) {
        const std::optional<double> v = optionalReal(f);
        return v ? std::optional<qint64>(std::llround(*v)) : std::nullopt;
    };
    return {count(q->Fields(0)), count(q->Fields(1))};
}

// The limit itself is included, and there is no lower bound: requests from long before upTo still
// count as long as they have the status.
double Sum_Plant_Request_Prod_Qnt(int reqPlant, int status, DateTime upTo) {
    return sumOrZero(
        QStringLiteral("select sum(SDT_QNT_PROD) from %1 where SDT_REQ_PLANT = :P and SDT_STATUS = :S "
                       "and SDT_REQ_DATE <= :LIMIT")
            .arg(Load_Request_Row_Shape().table()),
        {{"P", reqPlant}, {"S", status}, {"LIMIT", upTo.days()}});
}

// Adds up SDT_QNT_PROD in one exact status. The two order totals further down add up SDT_QNT and
// choose by deletion or docket state instead, so the figures are not interchangeable.
double Sum_Order_Request_Prod_Qnt(int orderPlant, int orderNumber, int status) {
    return sumOrZero(QStringLiteral("select sum(SDT_QNT_PROD) from %1 where SDT_ORDER_PLANT = :P and "
                                    "SDT_ORDER_NO = :N and SDT_STATUS = :S")
                         .arg(Load_Request_Row_Shape().table()),
                     {{"P", orderPlant}, {"N", orderNumber}, {"S", status}});
}

// "Other" means any plant number but the local one, negative ones included. With a local plant of
// 3, a request that Load_Requests_For_Dispatchers lists under plant -12 is returned here too if it
// meets the other two conditions.
std::vector<LoadRequestRow> Read_Requests_For_Other_Plants(int localPlant) {
    return readRowsWhere(Load_Request_Row_Shape(),
                         QStringLiteral("SDT_REQ_PLANT <> :P and SDT_PHYSICAL_NUM >= 0 and SDT_DISPATCHER > "
                                        "-9999999 order by SDT_DISPATCHER, SDT_DATE"),
                         {{"P", localPlant}});
}

// The statement has no order by, so callers must not count on any order of the rows. A request
// required exactly at `before` is not included.
std::vector<LoadRequestRow> Read_Requests_Required_Before(DateTime before) {
    return readRowsWhere(Load_Request_Row_Shape(),
                         QStringLiteral("SDT_REQ_DATE < :T and SDT_PHYSICAL_NUM >= 0"),
                         {{"T", before.days()}}, true);
}

// Fetches no data and only asks whether a row exists. The request itself is excluded by its whole
// key, so for (5, 100) a request (6, 100) with the same truck still counts. A docket number of 0
// marks a request without a docket, and one required exactly at `before` does not count.
bool Is_Truck_On_Other_Request(const QString& truckNo, int dispatcher, int number, DateTime before) {
    return !Open_Sql(
                QStringLiteral("select SDT_DATE from %1 where not (SDT_DISPATCHER = :D and SDT_DATE = :N) "
                               "and SDT_TRUCK_NO = :T and SDT_SHD_NUM = 0 and SDT_REQ_DATE < :NOW")
                    .arg(Load_Request_Row_Shape().table()),
                {{"D", dispatcher}, {"N", number}, {"T", truckNo}, {"NOW", before.days()}})
                ->Eof();
}

// Works in two steps: first whether `from` itself is free, then, if it is held, where the run of
// held numbers that begins there ends. The number is looked up and not reserved, so it stays free
// only until someone writes an order with it.
int First_Free_Order_Number(int plant, int from, int dbNumber) {
    const QString& table = Order_Row_Shape().table();
    TQZRZQQuery taken;
    openBound(taken,
              QStringLiteral("select COR_NUMBER from %1 where COR_PLANT = :P and COR_NUMBER = :N").arg(table),
              {{QStringLiteral("P"), plant}, {QStringLiteral("N"), from}}, dbNumber);
    // This early return is needed because the second statement only considers numbers that follow
    // a held one. With `from` 5 free and order 7 held, it would answer 8 instead of 5.
    if (taken.IsEmpty())
        return from;
    // The first number past a held one whose next number no order holds.
    TQZRZQQuery free;
    // With `from` 5 and orders 5, 6 and 8 held, the orders without a successor are 6 and 8; the
    // smaller one plus 1 gives 7. The arg call fills both places of %1, so the outer and the inner
    // select read the same table.
    openBound(
        free,
        QStringLiteral("select min(O.COR_NUMBER) + 1 from %1 O where O.COR_PLANT = :P and O.COR_NUMBER >= :N "
                       "and not exists (select 1 from %1 X where X.COR_PLANT = O.COR_PLANT and X.COR_NUMBER "
                       "= O.COR_NUMBER + 1)")
            .arg(table),
        {{QStringLiteral("P"), plant}, {QStringLiteral("N"), from}}, dbNumber);
    // The minimum has a row to work on because `from` is held: the highest order number of the
    // plant from there on has no successor. If no gap lies between, the answer is that number plus
    // 1.
    return int(free.Fields(0).AsInteger());
}

// The order by decides which request is the first when several carry the same docket; only that
// row is read. Pass a real docket number: 0 is the value by which other reads here pick requests
// without a docket.
std::optional<LoadRequestKey> First_Load_Request_Of_Docket(int docketPlant, int docketNumber) {
    const auto q = Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from %1 where SDT_SHD_PLANT = :P "
                                           "and SDT_SHD_NUM = :N order by SDT_DISPATCHER, SDT_DATE")
                                .arg(Load_Request_Row_Shape().table()),
                            {{"P", docketPlant}, {"N", docketNumber}});
    if (q->Eof())
        return std::nullopt;
    return LoadRequestKey{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())};
}

// The coalesce calls keep requests with null columns in the sum, since a comparison with null is
// not true and would drop the row. A request counts as docketed only when the flag is 'T' and the
// number is above 0: number 12 with flag 'F' is still added, as is flag 'T' with number 0.
double Order_Load_Requests_Qnt(int orderPlant, int orderNumber) {
    // A deleted request delivers nothing; one whose docket was built is in the order's supplied
    // quantity already.
    const auto q =
        Open_Sql(QStringLiteral("select sum(SDT_QNT) from %1 where SDT_ORDER_PLANT = :P and "
                                "SDT_ORDER_NO = :N and coalesce(SDT_REQ_BATCH_TERMINAL, 0) <> :DT "
                                "and coalesce(SDT_REQ_PLANT, 0) not in (:DP, :RP) and not "
                                "(coalesce(SDT_SHD_CREATED, 'F') = 'T' and coalesce(SDT_SHD_NUM, 0) > 0)")
                     .arg(Load_Request_Row_Shape().table()),
                 {{"P", orderPlant},
                  {"N", orderNumber},
                  {"DT", RequestTerminal::Deleted},
                  {"DP", RequestPlant::DeletedByOwner},
                  {"RP", RequestPlant::RemovedFromWaitingList}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

// Stricter about dockets than Order_Load_Requests_Qnt: a request leaves the sum as soon as it has
// a docket number above 0 or the flag 'T'. One with number 12 and flag 'F' is left out here but
// can still be counted there.
double Order_Open_Load_Requests_Qnt(int orderPlant, int orderNumber) {
    const auto q = Open_Sql(QStringLiteral("select sum(SDT_QNT) from %1 where SDT_ORDER_PLANT = :P and "
                                           "SDT_ORDER_NO = :N and SDT_SHD_NUM <= 0 and SDT_SHD_CREATED < 'T'")
                                .arg(Load_Request_Row_Shape().table()),
                            {{"P", orderPlant}, {"N", orderNumber}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

// Walks the held numbers upwards from `from` and stops at the first gap. With `from` 100 and 100,
// 101 and 103 held, number goes to 101 and 102, then meets 103 and 102 is returned. If `from` is
// not held, the loop does not run and `from` is the answer. Nothing is reserved;
// Reserve_Load_Request_Number adds that.
int Free_Load_Request_Number(int dispatcher, int from) {
    int number = from;
    const auto q =
        Open_Kept_Sql(QStringLiteral("select SDT_DATE from %1 where SDT_DISPATCHER = :D and SDT_DATE >= "
                                     ":N order by SDT_DATE")
                          .arg(Load_Request_Row_Shape().table()),
                      {{"D", dispatcher}, {"N", from}});
    // Comparing row by row works only because the statement sorts by number; in another order the
    // loop could stop before the end of the run.
    for (; !q->Eof() && int(q->Fields(0).AsInteger()) == number; q->Next())
        ++number;
    return number;
}

// The counter settles who gets a number, and the table shows whether a request already holds it; a
// number is returned only when both allow it.
int Reserve_Load_Request_Number(int dispatcher, int stamp) {
    // The stamps start over every hundred days; a counter half a round ahead is from the last round.
    constexpr qint64 kHalfRound = 50 * 1000000LL;
    // The loop goes on until a reserved number is also free in the table. Each failed turn first
    // moves the counter past the run of held numbers it met, so the same run is not tried one
    // number at a time.
    for (;;) {
        // The number is taken from the counter before the table is looked at, so that the check is
        // made on a number already set aside for this caller.
        const int number = int(Next_Counter_From(dispatcher, CounterType::LoadRequests, stamp, kHalfRound));
        const int free = Free_Load_Request_Number(dispatcher, number);
        // When they differ, free is not returned directly, because it was only looked up and
        // another caller could be given it. With 100 reserved but 100 and 101 held, free is 102;
        // the counter is raised to 101 and the next turn reserves a number after that.
        if (free == number)
            return number;
        // Requests written without a reservation hold a run from here: the next reservation starts
        // after it.
        Raise_Counter(dispatcher, CounterType::LoadRequests, free - 1);
    }
}

// The key has three columns here, as an order can have several additions told apart by their code.
const RowShape<OrderAdditionRow>& Order_Addition_Row_Shape() {
    using R = OrderAdditionRow;
    static const RowShape<R> shape(
        QStringLiteral("XQ_ORD_ADDITION"),
        {QStringLiteral("CORA_PLANT"), QStringLiteral("CORA_NUMBER"), QStringLiteral("CORA_CODE")},
        {
            {"CORA_PLANT", &R::plant},
            {"CORA_NUMBER", &R::number},
            {"CORA_CODE", &R::code},
            {"CORA_ITEM", &R::item},
            {"CORA_QNT", &R::qnt},
            {"CORA_EXPLAIN", &R::explain},
            {"CORA_ADDITION_TYPE", &R::additionType},
        });
    return shape;
}

// Sorting by code puts negative codes first: a carrier's addition -7 comes before a customer
// addition 3. An order without additions gives an empty list.
QList<OrderAdditionRow> Read_Order_Additions(int plant, int number) {
    const RowShape<OrderAdditionRow>& shape = Order_Addition_Row_Shape();
    // The text is put together on the first call and reused, which is sound because the shape does
    // not change afterwards and the order comes in through :P and :N.
    static const QString sql =
        QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") + shape.table() +
        QStringLiteral(" where CORA_PLANT = :P and CORA_NUMBER = :N order by CORA_CODE");
    const auto q = Open_Kept_Sql(sql, {{"P", plant}, {"N", number}});
    QList<OrderAdditionRow> rows;
    const RowBuilder<OrderAdditionRow> builder(shape, *q);
    for (; !q->Eof(); q->Next())
        rows << builder.build();
    return rows;
}

// There is no row shape for this table: the one column is read by position. It goes through
// openBound because the caller may choose the database.
QList<int> Read_Order_Truck_Features(int plant, int number, int dbNumber) {
    TQZRZQQuery q;
    openBound(
        q,
        QStringLiteral("select OTF_TRUCK_FEATURE from XQ_ORDER_TRUCK_FEATURES where OTF_PLANT_NUM = :P and "
                       "OTF_ORDER_NUM = :N order by OTF_TRUCK_FEATURE"),
        {{QStringLiteral("P"), plant}, {QStringLiteral("N"), number}}, dbNumber);
    QList<int> features;
    for (q.First(); !q.Eof(); q.Next())
        features << int(q.Fields(0).AsInteger());
    return features;
}

// Any matching row is enough, so no order by or count is needed. A null terminal fails the >= 0
// test just as a negative one does.
bool Order_Has_Terminal_Load_Request(int orderPlant, int orderNumber, int dbNumber) {
    TQZRZQQuery q;
    openBound(
        q,
        QStringLiteral("select SDT_ORDER_NO from %1 where SDT_ORDER_PLANT = :P and SDT_ORDER_NO = :N and "
                       "SDT_REQ_BATCH_TERMINAL >= 0")
            .arg(Load_Request_Row_Shape().table()),
        {{QStringLiteral("P"), orderPlant}, {QStringLiteral("N"), orderNumber}}, dbNumber);
    return !q.IsEmpty();
}

// --- reads of load requests for the plant's batch units and docket pass

std::vector<LoadRequestRow> Read_Unit_Load_Requests(int reqPlant, int prodUnit) {
    // The status is not tested, so the unit's requests come back in whatever state they are,
    // docketed ones included.
    return readRowsWhere(Load_Request_Row_Shape(),
                         QStringLiteral("SDT_REQ_PLANT = :P and SDT_PROD_UNIT = :U order by SDT_DISPATCHER, "
                                        "SDT_DATE"),
                         {{"P", reqPlant}, {"U", prodUnit}});
}

// A null production unit or docket number is read as 0 and so means "none"; without the coalesce
// calls such requests would be missing from the list.
std::vector<LoadRequestRow> Read_Unheld_Terminal_Requests(int reqPlant, int terminal) {
    return readRowsWhere(
        Load_Request_Row_Shape(),
        QStringLiteral("SDT_REQ_PLANT = :P and SDT_REQ_BATCH_TERMINAL = :T and SDT_STATUS = :S "
                       "and coalesce(SDT_PROD_UNIT, 0) = 0 and coalesce(SDT_SHD_NUM, 0) = 0 "
                       "order by SDT_DISPATCHER, SDT_DATE"),
        {{"P", reqPlant}, {"T", terminal}, {"S", RequestStatus::Returned}});
}

// Neither dispatcher nor plant is part of the condition, so requests of several dispatchers can
// come back for one number; Load_Request_Numbers_With_Physical_Num is the read limited to one
// dispatcher.
std::vector<LoadRequestRow> Read_Undocketed_Requests_With_Physical_Num(int physicalNum) {
    return readRowsWhere(Load_Request_Row_Shape(),
                         QStringLiteral("SDT_SHD_NUM = 0 and SDT_PHYSICAL_NUM = :T order by SDT_DISPATCHER, "
                                        "SDT_DATE"),
                         {{"T", physicalNum}});
}

// Catches the state between two steps: the docket number is assigned and the flag is still 'F'.
// Once the flag becomes 'T' the request no longer appears, so a repeated pass does not pick it up
// again.
std::vector<LoadRequestRow> Read_Requests_Awaiting_Docket(int reqPlant) {
    return readRowsWhere(
        Load_Request_Row_Shape(),
        QStringLiteral("SDT_REQ_PLANT = :P and SDT_SHD_CREATED = :C and SDT_SHD_NUM > :N order "
                       "by SDT_DISPATCHER, SDT_DATE"),
        {{"P", reqPlant}, {"C", QStringLiteral("F")}, {"N", 0}}, true);
}
