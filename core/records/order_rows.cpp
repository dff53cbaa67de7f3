/*
 * Reads orders, load requests and order additions, and answers questions about the load requests
 * of a dispatcher, an order or a docket. Three shapes name the tables, keys and columns; the
 * single and keyed reads go through them, and the hand-written statements take their table name
 * from them. In XQ_SHD_TEMP the column SDT_DATE holds the request's integer number and, with
 * SDT_DISPATCHER, forms the key, which is why the request queries select and sort by it. Functions
 * with a dbNumber let the caller choose the database. Nothing here writes to the tables.
 */
#include "core/records/order_rows.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"

const RowShape<OrderRow>& Order_Row_Shape() {
    using R = OrderRow;
    // COR_PLANT and COR_NUMBER are the key, in that order, and are mapped as data too, so that a
    // row that was read tells which order it is. A member without a line here is not connected to
    // a column by this shape, so a new field needs its line as well as its member.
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

std::optional<OrderRow> Read_Order(int plant, int number, int dbNumber) {
    // The key values go by position, plant before number; a swap would compile and ask for another
    // order.
    return Order_Row_Shape().read({plant, number}, dbNumber);
}

QHash<OrderKey, OrderRow> Read_Orders(const QList<OrderKey>& keys, int dbNumber) {
    // The member pointers rebuild the pair from each row, and their order must be that of
    // OrderKey: the row with plant 3 and number 120 belongs under {3, 120}. With the pointers
    // swapped, the caller's lookup would miss it.
    return Order_Row_Shape().readPairKeyed(keys, &OrderRow::plant, &OrderRow::number, dbNumber);
}

const RowShape<LoadRequestRow>& Load_Request_Row_Shape() {
    using R = LoadRequestRow;
    // Despite its name SDT_DATE fills number; SDT_REQ_DATE is a separate column with its own
    // member. The link to a docket is spread over SDT_SHD_CREATED, SDT_SHD_PLANT and SDT_SHD_NUM,
    // and queries below rely on these columns to find a docket's request or to leave out requests
    // that have one.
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
                                   });
    return shape;
}

std::optional<LoadRequestRow> Read_Load_Request(int dispatcher, int number, int dbNumber) {
    // The dispatcher leads this key, not a plant, and a number alone does not name a request: 15
    // can exist under dispatchers 1 and 2.
    return Load_Request_Row_Shape().read({dispatcher, number}, dbNumber);
}

QHash<LoadRequestKey, LoadRequestRow> Read_Load_Requests(const QList<LoadRequestKey>& keys, int dbNumber) {
    return Load_Request_Row_Shape().readPairKeyed(keys, &LoadRequestRow::dispatcher, &LoadRequestRow::number,
                                                  dbNumber);
}

QList<int> Load_Request_Numbers_With_Physical_Num(int dispatcher, int physicalNum,
                                                  std::optional<OrderKey> order) {
    const QString table = Load_Request_Row_Shape().table();
    // Several requests of a dispatcher may share a physical number, hence a list, sorted ascending
    // and empty when nothing matches. With an order given, only its requests count. Without one,
    // the two order conditions and their parameters are left out together, because the markers in
    // the text and the values bound must match.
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

QList<LoadRequestKey> Load_Requests_For_Dispatchers() {
    // A negative SDT_REQ_PLANT is what selects a request; 0 and positive plants are passed over,
    // and so is null, which no SQL comparison matches.
    const auto q = Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from %1 where SDT_REQ_PLANT < 0 "
                                           "order by SDT_DISPATCHER, SDT_DATE")
                                .arg(Load_Request_Row_Shape().table()));
    QList<LoadRequestKey> keys;
    // The pair follows the select list, dispatcher and then number, so the keys can be handed to
    // Read_Load_Requests as they are.
    for (; !q->Eof(); q->Next())
        keys.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())});
    return keys;
}

std::optional<LoadRequestKey> First_Load_Request_Of_Docket(int docketPlant, int docketNumber) {
    // More than one request may name the docket, so the sort decides: the lowest dispatcher wins,
    // then its lowest number. With requests {2, 5}, {1, 9} and {1, 4} the answer is {1, 4}.
    const auto q = Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from %1 where SDT_SHD_PLANT = :P "
                                           "and SDT_SHD_NUM = :N order by SDT_DISPATCHER, SDT_DATE")
                                .arg(Load_Request_Row_Shape().table()),
                            {{"P", docketPlant}, {"N", docketNumber}});
    if (q->Eof())
        return std::nullopt;
    return LoadRequestKey{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())};
}

double Order_Load_Requests_Qnt(int orderPlant, int orderNumber) {
    // The sum takes in the order's requests with and without a docket. A sum without grouping
    // yields one row even when no request matches, so the Eof test below covers only a result with
    // no row at all.
    const auto q = Open_Sql(QStringLiteral("select sum(SDT_QNT) from %1 where SDT_ORDER_PLANT = :P and "
                                           "SDT_ORDER_NO = :N")
                                .arg(Load_Request_Row_Shape().table()),
                            {{"P", orderPlant}, {"N", orderNumber}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

double Order_Open_Load_Requests_Qnt(int orderPlant, int orderNumber) {
    // Two tests leave out requests that already have a docket: the docket number must not be above
    // 0, and SDT_SHD_CREATED must sort before 'T', so 'F' counts and 'T' does not. A null in
    // either column fails its test and the request is not counted. A quantity of 8 with number 0
    // and 'F', and one of 6 with number 41 and 'T', give 8.
    const auto q = Open_Sql(QStringLiteral("select sum(SDT_QNT) from %1 where SDT_ORDER_PLANT = :P and "
                                           "SDT_ORDER_NO = :N and SDT_SHD_NUM <= 0 and SDT_SHD_CREATED < 'T'")
                                .arg(Load_Request_Row_Shape().table()),
                            {{"P", orderPlant}, {"N", orderNumber}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

int Free_Load_Request_Number(int dispatcher, int from) {
    int number = from;
    const auto q =
        Open_Kept_Sql(QStringLiteral("select SDT_DATE from %1 where SDT_DISPATCHER = :D and SDT_DATE >= "
                                     ":N order by SDT_DATE")
                          .arg(Load_Request_Row_Shape().table()),
                      {{"D", dispatcher}, {"N", from}});
    // The sorted numbers are followed as long as they run on without a gap. From 5, with 5, 6 and
    // 8 taken, number goes to 6 and then 7, and the 8 stops the loop, so 7 is free. If from itself
    // is free, the first record already differs and from is returned. Without the sort the walk
    // could stop at a taken number.
    for (; !q->Eof() && int(q->Fields(0).AsInteger()) == number; q->Next())
        ++number;
    // The number is found, not reserved: it is free as of this read, until a row with it is
    // inserted.
    return number;
}

const RowShape<OrderAdditionRow>& Order_Addition_Row_Shape() {
    using R = OrderAdditionRow;
    // The key has a third part, CORA_CODE, which tells the additions of one order apart. A full
    // key names a single addition, so the reader below selects by the first two columns with its
    // own statement.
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

QList<OrderAdditionRow> Read_Order_Additions(int plant, int number, int dbNumber) {
    const RowShape<OrderAdditionRow>& shape = Order_Addition_Row_Shape();
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // The column list comes from the same shape that the builder gets, so the columns selected and
    // the members filled stay in step. As the code is unique within an order by the shape's key,
    // sorting by it gives a fixed order.
    q.setSqlText(
        QStringLiteral("select %1 from %2 where CORA_PLANT = :P and CORA_NUMBER = :N order by CORA_CODE")
            .arg(shape.columnList(), shape.table()));
    q.ParamByName(QStringLiteral("P")).setValue(plant);
    q.ParamByName(QStringLiteral("N")).setValue(number);
    q.Open();
    QList<OrderAdditionRow> rows;
    // Made once, after Open, and used for all records: it is tied to q, so each build() takes the
    // record the loop stands on.
    const RowBuilder<OrderAdditionRow> builder(shape, q);
    for (q.First(); !q.Eof(); q.Next())
        rows << builder.build();
    return rows;
}
