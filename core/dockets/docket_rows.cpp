/*
 * Reads and writes delivery dockets in XQ_SHIP_DOCK and their additions in XQ_SHD_ADDITION. Two
 * shapes tie columns to struct members; the row readers take their column list from a shape and
 * turn each result row into a struct with a RowBuilder over the same shape, so a new field needs
 * one more entry there. The writers bypass the shapes and name the few columns they change,
 * reporting through the number of rows hit whether the docket was there and still in the expected
 * state. Existence tests and sums share small helpers that take a condition and its parameters.
 */
#include "core/dockets/docket_rows.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"

// The shape is built on the first call and shared by later ones, so callers may keep the reference
// for the life of the program.
const RowShape<DocketRow>& Docket_Row_Shape() {
    using R = DocketRow;
    // The second argument is the key. Its order, plant then number, is the order in which
    // Read_Docket passes its key values, so the two have to change together.
    static const RowShape<R> shape(QStringLiteral("XQ_SHIP_DOCK"),
                                   {QStringLiteral("SHD_PLANT"), QStringLiteral("SHD_NUMBER")},
                                   {
                                       {"SHD_PLANT", &R::plant},
                                       {"SHD_NUMBER", &R::number},
                                       {"SHD_PHIS_PLANT", &R::physPlant},
                                       {"SHD_DATE", &R::date},
                                       {"SHD_WALKIN_CUST_BR", &R::walkinBranch},
                                       {"SHD_CUST_CODE", &R::customer},
                                       {"SHD_CONTRACT", &R::contract},
                                       {"SHD_SITE", &R::site},
                                       {"SHD_DEST_NUM", &R::destination},
                                       {"SHD_ORDER_PLANT", &R::orderPlant},
                                       {"SHD_ORDER_NO", &R::orderNumber},
                                       {"SHD_ITEM", &R::item},
                                       {"SHD_ITEM_PROD", &R::itemProd},
                                       {"SHD_QNT", &R::qnt},
                                       {"SHD_QNT_PROD", &R::qntProd},
                                       {"SHD_STATUS", &R::status},
                                       {"SHD_ITEM_PRICE", &R::itemPrice},
                                       {"SHD_ITEM_PRICE_BASE", &R::itemPriceBase},
                                       {"SHD_TRANS_PRICE", &R::transPrice},
                                       {"SHD_TRANS_PRICE_BASE", &R::transPriceBase},
                                       {"SHD_WAIT_PRICE", &R::waitPrice},
                                       {"SHD_WAIT_PRICE_BASE", &R::waitPriceBase},
                                       {"SHD_EXTRA_PRICE", &R::extraPrice},
                                       {"SHD_EXTRA_PRICE_BASE", &R::extraPriceBase},
                                       {"SHD_ADDITIONALS_PRICE", &R::additionalsPrice},
                                       {"SHD_PARTIAL_TRAN_CUST", &R::partialTranCust},
                                       {"SHD_CUST_WAIT_TIME", &R::custWaitTime},
                                       {"SHD_CUST_DIST", &R::custDist},
                                       {"SHD_EXTRA_FACTOR", &R::extraFactor},
                                       {"SHD_RAW_MAT_COST", &R::rawMatCost},
                                       {"SHD_TRANS_COST", &R::transCost},
                                       {"SHD_WAIT_COST", &R::waitCost},
                                       {"SHD_ADDITIONALS_COST", &R::additionalsCost},
                                       {"SHD_TRAN_DIST", &R::tranDist},
                                       {"SHD_ACTUAL_DIST", &R::actualDist},
                                       {"SHD_INVOICE_BRANCH", &R::invoiceBranch},
                                       {"SHD_INVOICE_NO", &R::invoiceNumber},
                                       {"SHD_REQ_TIME", &R::reqTime},
                                       {"SHD_START_PROD", &R::startProd},
                                       {"SHD_END_PROD", &R::endProd},
                                       {"SHD_LEAVE_PLANT", &R::leavePlant},
                                       {"SHD_ARRIVE", &R::arrive},
                                       {"SHD_START_PLACING", &R::startPlacing},
                                       {"SHD_LEAVE_SITE", &R::leaveSite},
                                       {"SHD_RET_TO_PLANT", &R::retToPlant},
                                       {"SHD_TRUCK_NO", &R::truckNo},
                                       {"SHD_TRAILER_NO", &R::trailerNo},
                                       {"SHD_DRIVER_CODE", &R::driverCode},
                                       {"SHD_TRANSPORTER", &R::transporter},
                                       {"SHD_DISPATCHER", &R::dispatcher},
                                       {"SHD_RET_PLANT_NUM", &R::retPlantNum},
                                       {"SHD_CANCEL_REF", &R::cancelRef},
                                       {"SHD_PROD_UNIT", &R::prodUnit},
                                       {"SHD_TRANSPORT", &R::transport},
                                       {"SHD_BATCH_BOOK", &R::batchBook},
                                       {"SHD_FIXED_PRICE", &R::fixedPrice},
                                       {"SHD_FIXED_TRANS_PRICE", &R::fixedTransPrice},
                                       {"SHD_FIXED_TRANS_COST", &R::fixedTransCost},
                                       {"SHD_ELEMENT", &R::element},
                                       {"SHD_LOAD_NUM", &R::loadNum},
                                       {"SHD_FICTIVE", &R::fictive},
                                       {"SHD_PAID", &R::paid},
                                       {"SHD_AMOUNT_PAID", &R::amountPaid},
                                       {"SHD_TARA_WGT", &R::taraWgt},
                                       {"SHD_TOTAL_WGT", &R::totalWgt},
                                       {"SHD_BATCHER", &R::batcher},
                                       {"SHD_EXTERNAL_SUPP", &R::externalSupp},
                                       {"SHD_RET_SHD_PLANT", &R::retShdPlant},
                                       {"SHD_RET_SHD_NO", &R::retShdNo},
                                       {"SHD_RET_QNT", &R::retQnt},
                                       {"SHD_ADD_WATER_ON_SITE", &R::addWaterOnSite},
                                       {"SHD_CHANGED_DEST", &R::changedDest},
                                       {"SHD_PHYSICAL_NUM", &R::physicalNum},
                                       {"SHD_ORDER_SUPP_QNT", &R::orderSuppQnt},
                                       {"SHD_TOTAL_QTY_SUPP", &R::totalQtySupp},
                                       {"SHD_TRIM_WATER", &R::trimWater},
                                       {"SHD_PROD_TRIM_WATER", &R::prodTrimWater},
                                       {"SHD_WATER_ADDED_ON_SITE", &R::waterAddedOnSite},
                                       {"SHD_DISP_EMP_CODE", &R::dispEmpCode},
                                       {"SHD_PARTIAL_TRAN_TRNS", &R::partialTranTrns},
                                       {"SHD_TRAN_WAIT_TIME", &R::tranWaitTime},
                                       {"SHD_SCHDLD_LEAVE_PLANT", &R::schdLeavePlant},
                                       {"SHD_SCHDLD_ON_SITE", &R::schdOnSite},
                                       {"SHD_SCHDLD_START_POUR", &R::schdStartPour},
                                       {"SHD_SCHDLD_END_POUR", &R::schdEndPour},
                                       {"SHD_SCHDLD_LEAVE_SITE", &R::schdLeaveSite},
                                       {"SHD_SCHDLD_RETURN", &R::schdReturn},
                                       {"SHD_EXPCTD_RETURN", &R::expctdReturn},
                                       {"SHD_TRANSPORT", &R::transportFlag},
                                   });
    return shape;
}

// The values in braces follow the key columns of the shape: plant first, then number. Swapped,
// they would look up a different docket without any type error.
std::optional<DocketRow> Read_Docket(int plant, int number, int dbNumber) {
    return Docket_Row_Shape().read({plant, number}, dbNumber);
}

QHash<DocketKey, DocketRow> Read_Dockets(const QList<DocketKey>& keys, int dbNumber) {
    // The two members tell the shape which fields of a row make up its DocketKey, in the same
    // order as the key columns.
    return Docket_Row_Shape().readPairKeyed(keys, &DocketRow::plant, &DocketRow::number, dbNumber);
}

// The dates are half-open and the plants inclusive: from 45000 before 45001 covers one day, and
// plantFrom equal to plantTo covers one plant. Both invoice fields must be 0, so a docket given
// back by Release_Invoice_Dockets, which holds minus the company and minus the account, is not
// found here unless both of those are 0.
bool Unpriced_Docket_Exists(DateTime from, DateTime before, int plantFrom, int plantTo) {
    return !Open_Sql(QStringLiteral("select SHD_NUMBER from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH = 0 and "
                                    "SHD_INVOICE_NO = 0 and SHD_DATE >= :D1 and SHD_DATE < :D2 and "
                                    "SHD_PLANT >= :P1 and SHD_PLANT <= :P2"),
                     {{"D1", from.days()}, {"D2", before.days()}, {"P1", plantFrom}, {"P2", plantTo}})
                ->IsEmpty();
}

bool Item_Has_Dockets(const QString& item) {
    TQZRZQQuery q;
    // The database is set before the query is opened, so the answer concerns database 0 whichever
    // one the caller works with.
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select count(SHD_NUMBER) as ccc from XQ_SHIP_DOCK where SHD_ITEM = :CODE"));
    // Bound as text, right-trimmed as codes are stored.
    q.ParamByName(QStringLiteral("CODE")).setAsString(item);
    q.Open();
    // A count without grouping gives one row even when nothing matches, so the field can be read
    // without testing for the end first.
    return q.Fields(0).AsInteger() != 0;
}

// Writes the status whatever it was before; a caller for whom the old status matters must check it
// first. False means that no docket has this plant and number.
bool Write_Docket_Status(int plant, int number, int status) {
    return Update_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), {{QStringLiteral("SHD_STATUS"), status}},
                          {{QStringLiteral("SHD_PLANT"), plant}, {QStringLiteral("SHD_NUMBER"), number}}) > 0;
}

// The condition on the old branch keeps a docket from being invoiced twice. A fresh docket has
// branch 0 and a released one minus its company, say -3, and both pass; one already on branch 2
// does not, so nothing is written and the result is false. The payment marks are reset in the same
// statement, so a docket does not carry an earlier payment into the new invoice.
bool Write_Docket_Invoiced(int plant, int number, int status, int invoiceBranch, int invoiceNo) {
    return Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = :S, SHD_INVOICE_NO = :N, "
                                   "SHD_INVOICE_BRANCH = :B, SHD_PAID = 'F', SHD_AMOUNT_PAID = 0 "
                                   "where SHD_PLANT = :P and SHD_NUMBER = :D and SHD_INVOICE_BRANCH <= 0"),
                    {{"S", status}, {"N", invoiceNo}, {"B", invoiceBranch}, {"P", plant}, {"D", number}}) > 0;
}

bool Write_Docket_Invoiced_From(int plant, int number, int status, int invoiceBranch, int invoiceNo,
                                int readBranch, int readNo) {
    // Stricter than Write_Docket_Invoiced: the docket must still hold the very branch and number
    // the caller read. If it was read as 0 and 0 and has since been put on branch 2, number 500,
    // no row matches and the result is false. The caller should then read the docket again, since
    // its copy is out of date.
    return Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = :S, SHD_INVOICE_NO = :N, "
                                   "SHD_INVOICE_BRANCH = :B, SHD_PAID = 'F', SHD_AMOUNT_PAID = 0 "
                                   "where SHD_PLANT = :P and SHD_NUMBER = :D and SHD_INVOICE_BRANCH = :RB "
                                   "and SHD_INVOICE_NO = :RN"),
                    {{"S", status},
                     {"N", invoiceNo},
                     {"B", invoiceBranch},
                     {"P", plant},
                     {"D", number},
                     {"RB", readBranch},
                     {"RN", readNo}}) > 0;
}

// All seven columns are overwritten in one statement, so the caller must fill every value,
// including the ones it wants to keep. Times are stored as day numbers with a fraction for the
// time of day.
bool Write_Docket_Close(int plant, int number, const DocketCloseValues& v) {
    return Update_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"),
                          {{QStringLiteral("SHD_ARRIVE"), v.arrive.days()},
                           {QStringLiteral("SHD_START_PLACING"), v.startPlacing.days()},
                           {QStringLiteral("SHD_LEAVE_SITE"), v.leaveSite.days()},
                           {QStringLiteral("SHD_RET_TO_PLANT"), v.retToPlant.days()},
                           {QStringLiteral("SHD_RET_PLANT_NUM"), v.retPlantNum},
                           {QStringLiteral("SHD_WATER_ADDED_ON_SITE"), v.waterAddedOnSite},
                           {QStringLiteral("SHD_STATUS"), v.status}},
                          {{QStringLiteral("SHD_PLANT"), plant}, {QStringLiteral("SHD_NUMBER"), number}}) > 0;
}

// Replaces the additions of one type and leaves the docket's other types as they are; an empty
// list just clears the type. The delete and each insert are separate statements, so a caller that
// needs all or nothing must hold a transaction around the call.
void Replace_Docket_Additions(int plant, int number, QChar type, const QList<DocketAdditionLine>& lines) {
    Exec_Sql(QStringLiteral(
                 "delete from XQ_SHD_ADDITION where SDA_PLANT = :P and SDA_NUMBER = :N and SDA_TYPE = :T"),
             {{"P", plant}, {"N", number}, {"T", QString(type)}});
    // Codes must differ within the list, because plant, number, type and code together form the
    // key of an addition. The amount starts at 0, and an explanation longer than 50 characters is
    // cut.
    for (const DocketAdditionLine& l : lines)
        Insert_Sql_Row(QStringLiteral("XQ_SHD_ADDITION"),
                       {{QStringLiteral("SDA_PLANT"), plant},
                        {QStringLiteral("SDA_NUMBER"), number},
                        {QStringLiteral("SDA_TYPE"), QString(type)},
                        {QStringLiteral("SDA_CODE"), l.code},
                        {QStringLiteral("SDA_ITEM"), l.item},
                        {QStringLiteral("SDA_QNT"), l.qnt},
                        {QStringLiteral("SDA_AMMOUNT"), 0},
                        {QStringLiteral("SDA_EXPLAIN"), l.explain.left(50)}});
}

// --- reads by a filter, for callers outside the owner

namespace {

// The condition is SQL text placed after "where", so it may end in an "order by"; values belong in
// the parameters and not in the text. Without an ordering in the condition the rows come in no
// fixed order.
std::vector<DocketRow> readDocketsWhere(const QString& condition, SqlParams params) {
    // The three texts are filled in by one arg call, which does not look for place marks inside
    // the inserted text, so a percent sign in the condition stays as it is.
    const auto q = Open_Sql(QStringLiteral("select %1 from %2 where %3")
                                .arg(Docket_Row_Shape().columnList(), Docket_Row_Shape().table(), condition),
                            params);
    // One builder serves the whole result: each build() takes the row the cursor stands on, so it
    // has to come before the Next() of the loop.
    const RowBuilder<DocketRow> builder(Docket_Row_Shape(), *q);
    std::vector<DocketRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(builder.build());
    return rows;
}

} // namespace

// The upper limit is excluded: 10 and 20 give statuses 10 to 19. Stored signs count, so a docket
// whose status carries a minus sign is missed by a range that starts at 0 or above.
std::vector<DocketRow> Read_Dockets_Of_Status(int fromStatus, int belowStatus) {
    return readDocketsWhere(
        QStringLiteral("SHD_STATUS >= :F and SHD_STATUS < :B order by SHD_PLANT, SHD_NUMBER"),
        {{"F", fromStatus}, {"B", belowStatus}});
}

bool Docket_Exists(int plant, int number) {
    return !Open_Sql(QStringLiteral("select SHD_NUMBER from %1 where SHD_PLANT = :P and SHD_NUMBER = :N")
                         .arg(Docket_Row_Shape().table()),
                     {{"P", plant}, {"N", number}})
                ->IsEmpty();
}

// The end of production decides, with the upper limit excluded, so a docket finished exactly at
// the border of two adjoining periods falls in the later one and is not counted twice. Dockets
// with a zero or negative quantity are left out. Status 1999 is excluded beside 999 because it is
// the same status with the thousands digit set. The rows are not sorted.
std::vector<DocketRow> Read_Plant_Dockets_Produced_Between(int plant, DateTime from, DateTime to) {
    return readDocketsWhere(
        QStringLiteral("SHD_PLANT = :P and SHD_QNT > 0 and SHD_STATUS <> 999 and SHD_STATUS "
                       "<> 1999 and SHD_END_PROD >= :F and SHD_END_PROD < :T"),
        {{"P", plant}, {"F", from.days()}, {"T", to.days()}});
}

// Dockets with status 0 or below are not considered, so a higher number may already exist in the
// table. The result plus one is therefore not proof of a free number; Docket_Exists looks at the
// key whatever the status.
int Last_Docket_Number(int plant) {
    const auto q =
        Open_Sql(QStringLiteral("select max(SHD_NUMBER) from %1 where SHD_PLANT = :P and SHD_STATUS > 0")
                     .arg(Docket_Row_Shape().table()),
                 {{"P", plant}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

// Gives the same fields as Read_Docket, but through a kept statement and without a choice of
// database.
std::optional<DocketRow> Read_Docket_Kept(int plant, int number) {
    const RowShape<DocketRow>& shape = Docket_Row_Shape();
    // The text is put together once and stays the same for each call; plant and number travel as
    // parameters. Writing them into the text would give a different statement for each docket.
    static const QString sql = QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") +
                               shape.table() + QStringLiteral(" where SHD_PLANT = :P and SHD_NUMBER = :N");
    const auto q = Open_Kept_Sql(sql, {{"P", plant}, {"N", number}});
    if (q->Eof())
        return std::nullopt;
    // No First() or Next() is needed: the key names one docket, and the test above has shown that
    // the cursor stands on it.
    return RowBuilder<DocketRow>(shape, *q).build();
}

// An addition needs four key columns, since one docket can have several types and several codes
// within a type. The column names must match the table letter for letter, including SDA_AMMOUNT.
const RowShape<DocketAdditionRow>& Docket_Addition_Row_Shape() {
    using R = DocketAdditionRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SHD_ADDITION"),
                                   {QStringLiteral("SDA_PLANT"), QStringLiteral("SDA_NUMBER"),
                                    QStringLiteral("SDA_TYPE"), QStringLiteral("SDA_CODE")},
                                   {
                                       {"SDA_PLANT", &R::plant},
                                       {"SDA_NUMBER", &R::number},
                                       {"SDA_TYPE", &R::type},
                                       {"SDA_CODE", &R::code},
                                       {"SDA_ITEM", &R::item},
                                       {"SDA_QNT", &R::qnt},
                                       {"SDA_CALC_QNT", &R::calcQnt},
                                       {"SDA_AMMOUNT", &R::amount},
                                       {"SDA_AMMOUNT_BASE", &R::amountBase},
                                       {"SDA_EXPLAIN", &R::explain},
                                   });
    return shape;
}

// An empty type means all types. Both forms sort by type and code, so the additions of one type
// stay together and the order is the same on each read.
QList<DocketAdditionRow> Read_Docket_Additions(int plant, int number, const QString& type) {
    const RowShape<DocketAdditionRow>& shape = Docket_Addition_Row_Shape();
    // The shared beginning is built first because the two texts below are made from it; all three
    // are built on the first call and then reused.
    static const QString head = QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") +
                                shape.table() + QStringLiteral(" where SDA_PLANT = :P and SDA_NUMBER = :N");
    static const QString all = head + QStringLiteral(" order by SDA_TYPE, SDA_CODE");
    static const QString ofType = head + QStringLiteral(" and SDA_TYPE = :T order by SDA_TYPE, SDA_CODE");
    // The type is bound just in the second form, since the first text has no :T to take it.
    const auto q = type.isEmpty() ? Open_Kept_Sql(all, {{"P", plant}, {"N", number}})
                                  : Open_Kept_Sql(ofType, {{"P", plant}, {"N", number}, {"T", type}});
    QList<DocketAdditionRow> rows;
    const RowBuilder<DocketAdditionRow> builder(shape, *q);
    // There is no First() here: the loop relies on the cursor standing on the first row after
    // opening.
    for (; !q->Eof(); q->Next())
        rows << builder.build();
    return rows;
}

// Branch 0 and negative branches both count as not invoiced, so dockets released from a cancelled
// invoice are included along with fresh ones. Credits and dockets of any status are returned too;
// the caller has to sort them out.
std::vector<DocketRow> Read_Order_Dockets_Not_Invoiced(int orderPlant, int orderNumber, int dbNumber) {
    const RowShape<DocketRow>& shape = Docket_Row_Shape();
    TQZRZQQuery q;
    // The query object is set up by hand so that the caller's database can be chosen, which
    // readDocketsWhere does not offer.
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(QStringLiteral("select %1 from %2 where SHD_ORDER_PLANT = :P and SHD_ORDER_NO = :N and "
                                "SHD_INVOICE_BRANCH <= 0 order by SHD_PLANT, SHD_NUMBER")
                     .arg(shape.columnList(), shape.table()));
    q.ParamByName(QStringLiteral("P")).setAsInteger(orderPlant);
    q.ParamByName(QStringLiteral("N")).setAsInteger(orderNumber);
    q.Open();
    // Made after Open(), because the builder works on the columns of the opened result.
    const RowBuilder<DocketRow> builder(shape, q);
    std::vector<DocketRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(builder.build());
    return rows;
}

namespace {

// The condition is appended after arg has run, so a percent sign in it is not taken for a place
// mark. As in readDocketsWhere, values go in the parameters.
double docketSum(const QString& where, const SqlParams& params) {
    const auto q = Open_Sql(
        QStringLiteral("select sum(SHD_QNT) from %1 where ").arg(Docket_Row_Shape().table()) + where, params);
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

// Opens the query and tests whether it stands at the end at once; no row is built, which makes it
// cheaper for the caller than reading the dockets.
bool docketExists(const QString& where, const SqlParams& params) {
    return !Open_Sql(QStringLiteral("select SHD_NUMBER from %1 where ").arg(Docket_Row_Shape().table()) +
                         where,
                     params)
                ->Eof();
}

} // namespace

// Adds up all dockets of the order, without a condition on status, invoice or cancel reference.
// Rows that refer to another docket therefore enter with the sign their quantity is stored with.
double Sum_Order_Dockets_Qnt(int orderPlant, int orderNumber) {
    return docketSum(QStringLiteral("SHD_ORDER_PLANT = :P and SHD_ORDER_NO = :N"),
                     {{"P", orderPlant}, {"N", orderNumber}});
}

// Restricted to rows whose SHD_CANCEL_REF is the given docket number. With 0 it would add up the
// dockets that refer to no other docket, so the caller should pass a real number.
double Sum_Docket_Credits_Qnt(int orderPlant, int orderNumber, int cancelRef) {
    return docketSum(QStringLiteral("SHD_ORDER_PLANT = :P and SHD_ORDER_NO = :N and SHD_CANCEL_REF = :C"),
                     {{"P", orderPlant}, {"N", orderNumber}, {"C", cancelRef}});
}

// Both quantity limits are strict: with belowQnt 6 a docket of 5.5 counts, while 6.0 and 0 do not.
// The date is strict as well, so a docket dated exactly at the given moment is not its own
// predecessor. A docket with a nonzero SHD_PARTIAL_TRAN_CUST does not count.
bool Order_Has_Partial_Docket_Before(int orderPlant, int orderNumber, double belowQnt, DateTime before) {
    return docketExists(QStringLiteral("SHD_ORDER_PLANT = :P and SHD_ORDER_NO = :N and SHD_QNT < :M and "
                                       "SHD_QNT > 0 and SHD_DATE < :D and SHD_PARTIAL_TRAN_CUST = 0 and "
                                       "SHD_INVOICE_BRANCH < 999999999"),
                        {{"P", orderPlant}, {"N", orderNumber}, {"M", belowQnt}, {"D", before.days()}});
}

// The lower limit is excluded and the upper one included, the reverse of
// Read_Plant_Dockets_Produced_Between. A caller can pass the date of a known docket as the start
// without finding that docket again. Rows with a cancel reference are ignored.
bool Truck_Has_Docket_Between(const QString& truckNo, DateTime after, DateTime upTo) {
    return docketExists(
        QStringLiteral("SHD_CANCEL_REF = 0 and SHD_DATE <= :R and SHD_DATE > :D and SHD_TRUCK_NO = :T"),
        {{"R", upTo.days()}, {"D", after.days()}, {"T", truckNo}});
}

std::optional<DateTime> Truck_Next_Docket_Date(const QString& truckNo, DateTime after) {
    const auto q =
        Open_Sql(QStringLiteral("select min(SHD_DATE) from %1 where SHD_CANCEL_REF = 0 and SHD_DATE > :D and "
                                "SHD_TRUCK_NO = :T")
                     .arg(Docket_Row_Shape().table()),
                 {{"D", after.days()}, {"T", truckNo}});
    // The minimum over no rows still comes back as one row holding null, so the null test is what
    // catches a truck without a later docket. Testing for the end alone would let an empty value
    // through as a date.
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    // The minimum arrives as a day number with a fraction, the same form in which the dates above
    // are bound: 45000.5 is noon of day 45000.
    return DateTime(q->Fields(0).AsFloat());
}
