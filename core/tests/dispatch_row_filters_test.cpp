// The order, load request, docket and truck readers beyond key reads: by a filter, a range, a total or
// a highest number, on both kinds. Rows start from distinct values in every column, so a reader that
// builds a row from the wrong column shows.

#include "core/dockets/docket_rows.h"
#include "core/orders/order_rows.h"
#include "core/trucks/truck_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

#include <algorithm>
#include <limits>

// Adds nothing to DbTest; a type of its own gives these cases their own suite name.
class DispatchRowFiltersTest : public DbTest {};
SOVRANE_DB_TEST(DispatchRowFiltersTest);

namespace dispatch_row_filters_test {

// Inserts a row of distinct values for the seed with the given columns set, and returns it.
SqlRow put(const QString& table, int seed, const SqlRow& set) {
    // Within a test every row has its own seed, so that the columns a case does not set differ
    // between rows as well.
    SqlRow row = Distinct_Row_Values(table, seed);
    for (const auto& [column, value] : set) {
        const auto at = std::find_if(row.begin(), row.end(), [&](const auto& cell) {
            return cell.first.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (at == row.end())
            ADD_FAILURE() << "no column " << column.toStdString();
        else
            at->second = value;
    }
    Insert_Sql_Row(table, row);
    return row;
}

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The key columns come first and the extra ones after them. Since put applies them in turn, an
// extra entry for the same column would win.
SqlRow order(int seed, int plant, int number, const SqlRow& more = {}) {
    SqlRow set{{s("COR_PLANT"), plant}, {s("COR_NUMBER"), number}};
    set += more;
    return put(Order_Row_Shape().table(), seed, set);
}

// The second half of a request's key is stored in SDT_DATE; the tests treat it as the request's
// number.
SqlRow request(int seed, int dispatcher, int number, const SqlRow& more = {}) {
    SqlRow set{{s("SDT_DISPATCHER"), dispatcher}, {s("SDT_DATE"), number}};
    set += more;
    return put(Load_Request_Row_Shape().table(), seed, set);
}

SqlRow docket(int seed, int plant, int number, const SqlRow& more = {}) {
    SqlRow set{{s("SHD_PLANT"), plant}, {s("SHD_NUMBER"), number}};
    set += more;
    return put(Docket_Row_Shape().table(), seed, set);
}

// Reduces rows to their two key fields in the order read, so one comparison checks both which rows
// came back and how they are sorted.
template <class Row>
QList<std::pair<int, int>> keysOf(const std::vector<Row>& rows, int Row::*a, int Row::*b) {
    QList<std::pair<int, int>> keys;
    for (const Row& r : rows)
        keys.append({r.*a, r.*b});
    return keys;
}

// The period is closed at both ends: 46100.0 and 46102.0 are read, while 46099.99 and 46102.01 are
// not. The order with status 100 lies inside the period, so only its status can keep it out.
TEST_P(DispatchRowFiltersTest, PlantOrdersOfAPeriodIncludeBothEndsAndLeaveOutClosedOnes) {
    const SqlRow first = order(3, 5, 12, {{s("COR_REQ_DATE"), 46100.0}, {s("COR_STATUS"), 2}});
    order(4, 5, 13, {{s("COR_REQ_DATE"), 46101.5}, {s("COR_STATUS"), 100}}); // closed
    const SqlRow last = order(5, 5, 14, {{s("COR_REQ_DATE"), 46102.0}, {s("COR_STATUS"), 0}});
    order(6, 5, 15, {{s("COR_REQ_DATE"), 46102.01}, {s("COR_STATUS"), 0}}); // after the period
    order(7, 5, 11, {{s("COR_REQ_DATE"), 46099.99}, {s("COR_STATUS"), 0}}); // before it
    order(8, 6, 16, {{s("COR_REQ_DATE"), 46101.0}, {s("COR_STATUS"), 0}});  // another plant

    const std::vector<OrderRow> rows =
        Read_Plant_Orders_Required_Between(5, DateTime(46100.0), DateTime(46102.0));
    // The size is asserted before the rows are indexed, because a short result would otherwise be
    // read past its end.
    ASSERT_EQ(rows.size(), 2u);
    Expect_Row_Columns(Order_Row_Shape(), rows[0], first);
    Expect_Row_Columns(Order_Row_Shape(), rows[1], last);
    EXPECT_TRUE(Read_Plant_Orders_Required_Between(7, DateTime(46100.0), DateTime(46102.0)).empty());
}

// The mark is compared as a letter against T: A and G lie below it and are sent, T and X are not,
// and neither is a null mark. The order of plant 2 is inserted first but expected last, which
// shows the keys come back sorted.
TEST_P(DispatchRowFiltersTest, OrdersToSendAreThoseUpdatedBelowTheSentMark) {
    order(3, 2, 9, {{s("COR_UPDATE_CENTER"), s("G")}});
    order(4, 1, 7, {{s("COR_UPDATE_CENTER"), s("A")}});
    order(5, 1, 8, {{s("COR_UPDATE_CENTER"), s("T")}}); // sent
    order(6, 1, 6, {{s("COR_UPDATE_CENTER"), s("X")}});
    order(7, 1, 5, {{s("COR_UPDATE_CENTER"), QVariant()}}); // never marked

    const QList<OrderKey> expected{{1, 7}, {2, 9}};
    EXPECT_EQ(Read_Order_Keys_To_Send(), expected);
}

// Two orders of plant 5 fall in the day, one lies exactly on its end, and one belongs to plant 6.
// The large quantities of the last two would show at once if either slipped into a total.
TEST_P(DispatchRowFiltersTest, OrderTotalsOfAPlantAndWindow) {
    order(3, 5, 1,
          {{s("COR_CREATE_DATE"), 46100.0},
           {s("COR_REQ_DATE"), 46100.5},
           {s("COR_QNT"), 10.5},
           {s("COR_QNT_SUPP"), 4.0},
           {s("COR_STATUS"), 2}});
    order(4, 5, 2,
          {{s("COR_CREATE_DATE"), 46100.9},
           {s("COR_REQ_DATE"), 46100.0},
           {s("COR_QNT"), 6.0},
           {s("COR_QNT_SUPP"), QVariant()},
           {s("COR_STATUS"), 3}});
    order(5, 5, 3,
          {{s("COR_CREATE_DATE"), 46101.0},
           {s("COR_REQ_DATE"), 46101.0},
           {s("COR_QNT"), 100.0},
           {s("COR_QNT_SUPP"), 100.0},
           {s("COR_STATUS"), 3}}); // the next day
    order(6, 6, 4,
          {{s("COR_CREATE_DATE"), 46100.2},
           {s("COR_REQ_DATE"), 46100.2},
           {s("COR_QNT"), 1000.0},
           {s("COR_QNT_SUPP"), 1000.0},
           {s("COR_STATUS"), 2}}); // another plant

    // Created quantities go by COR_CREATE_DATE in a window that leaves out its end: 10.5 + 6.0 =
    // 16.5, without the 100.0 created at 46101.0. A plant without orders sums to plain 0.
    EXPECT_DOUBLE_EQ(Sum_Orders_Created_Qnt(5, DateTime(46100.0), DateTime(46101.0)), 16.5);
    EXPECT_DOUBLE_EQ(Sum_Orders_Created_Qnt(7, DateTime(46100.0), DateTime(46101.0)), 0);

    // The required totals go by COR_REQ_DATE instead. Here an empty window gives no value at all,
    // unlike the created sum, so a caller must test the optionals before reading them.
    const OrderQntTotals day = Sum_Orders_Required_Qnt(5, DateTime(46100.0), DateTime(46101.0));
    ASSERT_TRUE(day.ordered && day.supplied);
    EXPECT_DOUBLE_EQ(*day.ordered, 16.5);
    EXPECT_DOUBLE_EQ(*day.supplied, 4.0); // a supplied quantity never set adds nothing
    const OrderQntTotals none = Sum_Orders_Required_Qnt(5, DateTime(46090.0), DateTime(46091.0));
    EXPECT_FALSE(none.ordered);
    EXPECT_FALSE(none.supplied);

    // The counts have no date window, so the order of the next day is included: statuses 2, 3 and
    // 3 make three waiting, two of them with status 3. A plant without orders yields empty
    // optionals, not zeros.
    const WaitingOrderCounts counts = Count_Plant_Waiting_Orders(5);
    EXPECT_EQ(counts.waiting, std::optional<qint64>(3));
    EXPECT_EQ(counts.status3, std::optional<qint64>(2));
    const WaitingOrderCounts noOrders = Count_Plant_Waiting_Orders(7);
    EXPECT_FALSE(noOrders.waiting);
    EXPECT_FALSE(noOrders.status3);
}

// The first two requests add up, the third differs only by status in what the totals filter on,
// and the fourth is required at plant 6 for an order of plant 5. That last one tells the plant
// total, which goes by SDT_REQ_PLANT, from the order total, which goes by SDT_ORDER_PLANT.
TEST_P(DispatchRowFiltersTest, RequestProductionTotalsCountOnlyTheirStatusPlantAndOrder) {
    request(3, 1, 1,
            {{s("SDT_REQ_PLANT"), 5},
             {s("SDT_ORDER_PLANT"), 5},
             {s("SDT_ORDER_NO"), 40},
             {s("SDT_STATUS"), 0},
             {s("SDT_REQ_DATE"), 46100.0},
             {s("SDT_QNT_PROD"), 7.5}});
    request(4, 1, 2,
            {{s("SDT_REQ_PLANT"), 5},
             {s("SDT_ORDER_PLANT"), 5},
             {s("SDT_ORDER_NO"), 40},
             {s("SDT_STATUS"), 0},
             {s("SDT_REQ_DATE"), 46100.5},
             {s("SDT_QNT_PROD"), 2.0}});
    request(5, 1, 3,
            {{s("SDT_REQ_PLANT"), 5},
             {s("SDT_ORDER_PLANT"), 5},
             {s("SDT_ORDER_NO"), 40},
             {s("SDT_STATUS"), 1},
             {s("SDT_REQ_DATE"), 46100.0},
             {s("SDT_QNT_PROD"), 50.0}});
    request(6, 1, 4,
            {{s("SDT_REQ_PLANT"), 6},
             {s("SDT_ORDER_PLANT"), 5},
             {s("SDT_ORDER_NO"), 41},
             {s("SDT_STATUS"), 0},
             {s("SDT_REQ_DATE"), 46100.0},
             {s("SDT_QNT_PROD"), 300.0}});

    // For plant 5 the limit 46100.5 takes in both requests, 7.5 + 2.0 = 9.5, and 46100.4 only the
    // first. A limit before every request, or a plant without any, gives 0.
    const struct {
        int plant;
        double upTo, expected;
    } plantCases[] = {
        {5, 46100.5, 9.5}, // the limit itself counts
        {5, 46100.4, 7.5}, {5, 46099.0, 0}, {6, 46100.0, 300.0}, {7, 46200.0, 0},
    };
    for (const auto& c : plantCases)
        EXPECT_DOUBLE_EQ(Sum_Plant_Request_Prod_Qnt(c.plant, 0, DateTime(c.upTo)), c.expected)
            << c.plant << " " << c.upTo;
    // The limit lies far past all the dates, so status alone picks the 50.0.
    EXPECT_DOUBLE_EQ(Sum_Plant_Request_Prod_Qnt(5, 1, DateTime(46200.0)), 50.0);

    // The order total takes no date. Order 41 counts its 300.0 although another plant makes the
    // load, and order 42, which has no request, gives 0.
    EXPECT_DOUBLE_EQ(Sum_Order_Request_Prod_Qnt(5, 40, 0), 9.5);
    EXPECT_DOUBLE_EQ(Sum_Order_Request_Prod_Qnt(5, 40, 1), 50.0);
    EXPECT_DOUBLE_EQ(Sum_Order_Request_Prod_Qnt(5, 41, 0), 300.0);
    EXPECT_DOUBLE_EQ(Sum_Order_Request_Prod_Qnt(5, 42, 0), 0);
}

// Any plant but the given one counts as another, a negative number such as -3 included. A physical
// number of 0 is enough to be read; -1 is not. The request under dispatcher -9999999 meets both
// conditions and is still left out.
TEST_P(DispatchRowFiltersTest, RequestsForOtherPlantsCarryAPhysicalNumber) {
    const SqlRow later = request(3, 2, 8, {{s("SDT_REQ_PLANT"), 6}, {s("SDT_PHYSICAL_NUM"), 0}});
    const SqlRow first = request(4, 2, 7, {{s("SDT_REQ_PLANT"), -3}, {s("SDT_PHYSICAL_NUM"), 12}});
    request(5, 2, 9, {{s("SDT_REQ_PLANT"), 5}, {s("SDT_PHYSICAL_NUM"), 0}});        // the local plant
    request(6, 2, 10, {{s("SDT_REQ_PLANT"), 6}, {s("SDT_PHYSICAL_NUM"), -1}});      // no physical number
    request(7, -9999999, 1, {{s("SDT_REQ_PLANT"), 6}, {s("SDT_PHYSICAL_NUM"), 0}}); // placeholder

    const std::vector<LoadRequestRow> rows = Read_Requests_For_Other_Plants(5);
    ASSERT_EQ(rows.size(), 2u);
    // Request 2/7 was inserted after 2/8 but comes first, so the order is that of the key and not
    // of insertion.
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[0], first);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[1], later);
}

// The limit itself is left out: a request required at exactly 46100.0 is not before it. Here too a
// physical number of 0 passes and a negative one does not.
TEST_P(DispatchRowFiltersTest, RequestsRequiredBeforeATimeCarryAPhysicalNumber) {
    const SqlRow old = request(3, 1, 1, {{s("SDT_REQ_DATE"), 46099.5}, {s("SDT_PHYSICAL_NUM"), 0}});
    request(4, 1, 2, {{s("SDT_REQ_DATE"), 46100.0}, {s("SDT_PHYSICAL_NUM"), 0}});  // at the time
    request(5, 1, 3, {{s("SDT_REQ_DATE"), 46099.0}, {s("SDT_PHYSICAL_NUM"), -2}}); // no physical number

    const std::vector<LoadRequestRow> rows = Read_Requests_Required_Before(DateTime(46100.0));
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[0], old);
    EXPECT_TRUE(Read_Requests_Required_Before(DateTime(46000.0)).empty());
}

// A truck counts as taken when a different request names it, that request has docket number 0, and
// its required time is not after the given one. Each of the three requests varies one of these
// conditions, with 46101.0 as the time asked about.
TEST_P(DispatchRowFiltersTest, TruckIsOnAnotherRequestOnlyWithoutADocketAndDue) {
    request(3, 1, 1, {{s("SDT_TRUCK_NO"), s("T-1")}, {s("SDT_SHD_NUM"), 0}, {s("SDT_REQ_DATE"), 46100.0}});
    request(4, 1, 2, {{s("SDT_TRUCK_NO"), s("T-2")}, {s("SDT_SHD_NUM"), 77}, {s("SDT_REQ_DATE"), 46100.0}});
    request(5, 1, 3, {{s("SDT_TRUCK_NO"), s("T-3")}, {s("SDT_SHD_NUM"), 0}, {s("SDT_REQ_DATE"), 46102.0}});

    const struct {
        const char* truck;
        int dispatcher, number;
        bool expected;
    } cases[] = {
        {"T-1", 1, 9, true},             // held by request 1/1
        {"T-1", 1, 1, false},            // the request asking is the one holding it
        {"T-1", 2, 1, true},             // the same number of another dispatcher is another request
        {"T-2", 1, 9, false},            // the request has its docket
        {"T-3", 1, 9, false},            // required later
        {"T-9", 1, 9, false},            // no request has it
        {"T-1' or '1'='1", 1, 9, false}, // a value, never SQL
    };
    // The asking request is identified by dispatcher and number together, so 1/1 is excluded as
    // itself while 2/1 still finds the truck held by 1/1.
    for (const auto& c : cases)
        EXPECT_EQ(
            Is_Truck_On_Other_Request(QLatin1String(c.truck), c.dispatcher, c.number, DateTime(46101.0)),
            c.expected)
            << c.truck << " " << c.dispatcher << "/" << c.number;
}

// The range includes its lower bound and leaves out its upper one: for 0 to 1000, statuses 0 and
// 999 are read and 1000 is not. A null status falls in neither range.
TEST_P(DispatchRowFiltersTest, DocketsOfAStatusRangeInKeyOrder) {
    const SqlRow open = docket(3, 2, 5, {{s("SHD_STATUS"), 0}});
    const SqlRow sent = docket(4, 1, 9, {{s("SHD_STATUS"), 999}});
    docket(5, 1, 3, {{s("SHD_STATUS"), 1000}});
    const SqlRow resend = docket(6, 1, 4, {{s("SHD_STATUS"), -5}});
    docket(7, 1, 6, {{s("SHD_STATUS"), QVariant()}});

    const std::vector<DocketRow> toSend = Read_Dockets_Of_Status(0, 1000);
    ASSERT_EQ(toSend.size(), 2u);
    // Key order puts docket 1/9 before 2/5, the reverse of how they were inserted.
    Expect_Row_Columns(Docket_Row_Shape(), toSend[0], sent);
    Expect_Row_Columns(Docket_Row_Shape(), toSend[1], open);
    // The smallest int as lower bound leaves the range open downwards, and the excluded 0 keeps it
    // to negative statuses, so only -5 is read.
    const std::vector<DocketRow> negative = Read_Dockets_Of_Status(std::numeric_limits<int>::min(), 0);
    ASSERT_EQ(negative.size(), 1u);
    Expect_Row_Columns(Docket_Row_Shape(), negative[0], resend);
}

// Existence ignores the status, while the last number takes it into account. Docket 1/9 with
// status 0 therefore exists but does not count as the last one.
TEST_P(DispatchRowFiltersTest, DocketExistenceAndLastNumberOfAPlant) {
    docket(3, 1, 4, {{s("SHD_STATUS"), 1}});
    docket(4, 1, 9, {{s("SHD_STATUS"), 0}}); // not yet issued
    docket(5, 1, 11, {{s("SHD_STATUS"), -1}});
    docket(6, 2, 50, {{s("SHD_STATUS"), 3}});

    EXPECT_TRUE(Docket_Exists(1, 9));
    EXPECT_FALSE(Docket_Exists(1, 10));
    EXPECT_FALSE(Docket_Exists(2, 9));

    // For plant 1 the numbers 9 and 11 have statuses 0 and -1 and are passed over, leaving 4.
    // Plant 3 has no dockets and gives 0.
    const struct { int plant, expected; } cases[] = {{1, 4}, {2, 50}, {3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Last_Docket_Number(c.plant), c.expected) << c.plant;
}

// The window takes in its start, where the one expected docket lies, and leaves out its end at
// 46101.0. Every other row breaks just one condition: quantity 0, status 999, status 1999, the end
// time or the plant.
TEST_P(DispatchRowFiltersTest, DocketsProducedInAWindowHaveAQuantityAndAreNotCancelled) {
    const SqlRow produced =
        docket(3, 1, 1, {{s("SHD_END_PROD"), 46100.0}, {s("SHD_QNT"), 8.0}, {s("SHD_STATUS"), 1}});
    docket(4, 1, 2, {{s("SHD_END_PROD"), 46100.5}, {s("SHD_QNT"), 0.0}, {s("SHD_STATUS"), 1}});   // empty
    docket(5, 1, 3, {{s("SHD_END_PROD"), 46100.5}, {s("SHD_QNT"), 4.0}, {s("SHD_STATUS"), 999}}); // cancelled
    docket(6, 1, 4, {{s("SHD_END_PROD"), 46100.5}, {s("SHD_QNT"), 4.0}, {s("SHD_STATUS"), 1999}});
    docket(7, 1, 5, {{s("SHD_END_PROD"), 46101.0}, {s("SHD_QNT"), 4.0}, {s("SHD_STATUS"), 1}}); // next day
    docket(8, 2, 6, {{s("SHD_END_PROD"), 46100.5}, {s("SHD_QNT"), 4.0}, {s("SHD_STATUS"), 1}}); // other plant

    const std::vector<DocketRow> rows =
        Read_Plant_Dockets_Produced_Between(1, DateTime(46100.0), DateTime(46101.0));
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Docket_Row_Shape(), rows[0], produced);
    EXPECT_TRUE(Read_Plant_Dockets_Produced_Between(3, DateTime(46100.0), DateTime(46101.0)).empty());
}

// Both trucks carry badge B7, and the one with the higher id is inserted first. A reader that
// simply took the first row stored could return id 20 instead of 10.
TEST_P(DispatchRowFiltersTest, TruckByNumberAndByBadge) {
    const QString table = Truck_Row_Shape().table();
    const SqlRow second =
        put(table, 3, {{s("TRU_ID"), 20}, {s("TRU_NO"), s("MX-2")}, {s("TRU_BADGE_ID"), s("B7")}});
    const SqlRow first =
        put(table, 4, {{s("TRU_ID"), 10}, {s("TRU_NO"), s("MX-1")}, {s("TRU_BADGE_ID"), s("B7")}});

    const std::optional<TruckRow> byNumber = Read_Truck_By_Number(s("MX-2"));
    ASSERT_TRUE(byNumber.has_value());
    // Dereferencing an empty optional is undefined, so has_value is asserted before each row
    // comparison.
    Expect_Row_Columns(Truck_Row_Shape(), *byNumber, second);
    const std::optional<TruckRow> byBadge = Read_Truck_By_Badge(s("B7")); // the lowest id of two
    ASSERT_TRUE(byBadge.has_value());
    Expect_Row_Columns(Truck_Row_Shape(), *byBadge, first);
    EXPECT_FALSE(Read_Truck_By_Number(s("MX-3")).has_value());
    EXPECT_FALSE(Read_Truck_By_Badge(s("B8")).has_value());
    // The quote belongs to the badge text being looked up. If it ended the SQL literal, the
    // condition would match every truck.
    EXPECT_FALSE(Read_Truck_By_Badge(s("B7' or '1'='1")).has_value());
}

// Unit numbers repeat from plant to plant, so both columns must match: unit 2 of plant 6 is a
// different unit from unit 2 of plant 5. The two matching requests are inserted against key order,
// so the sorting shows as well.
TEST_P(DispatchRowFiltersTest, UnitRequestsAreThoseOfThePlantAndUnitInKeyOrder) {
    const SqlRow later = request(3, 2, 4, {{s("SDT_REQ_PLANT"), 5}, {s("SDT_PROD_UNIT"), 2}});
    const SqlRow first = request(4, 1, 9, {{s("SDT_REQ_PLANT"), 5}, {s("SDT_PROD_UNIT"), 2}});
    request(5, 1, 1, {{s("SDT_REQ_PLANT"), 5}, {s("SDT_PROD_UNIT"), 3}}); // another unit
    request(6, 1, 2, {{s("SDT_REQ_PLANT"), 6}, {s("SDT_PROD_UNIT"), 2}}); // another plant's unit 2

    const std::vector<LoadRequestRow> rows = Read_Unit_Load_Requests(5, 2);
    ASSERT_EQ(rows.size(), 2u);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[0], first);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[1], later);
    // The same unit number under plant 6 finds its own single request, and a unit without requests
    // gives an empty list.
    EXPECT_EQ(Read_Unit_Load_Requests(6, 2).size(), 1u);
    EXPECT_TRUE(Read_Unit_Load_Requests(5, 4).empty());
}

// A request is undocketed while SDT_SHD_NUM is 0. Of the two requests with physical number 77, the
// one that already has docket 12 is left out.
TEST_P(DispatchRowFiltersTest, UndocketedRequestsWithAPhysicalNumber) {
    const SqlRow open = request(3, 1, 1, {{s("SDT_PHYSICAL_NUM"), 77}, {s("SDT_SHD_NUM"), 0}});
    request(4, 1, 2, {{s("SDT_PHYSICAL_NUM"), 77}, {s("SDT_SHD_NUM"), 12}}); // has its docket number
    request(5, 1, 3, {{s("SDT_PHYSICAL_NUM"), 78}, {s("SDT_SHD_NUM"), 0}});
    request(6, 2, 3, {{s("SDT_PHYSICAL_NUM"), 78}, {s("SDT_SHD_NUM"), 0}});

    const std::vector<LoadRequestRow> rows = Read_Undocketed_Requests_With_Physical_Num(77);
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[0], open);
    // Two requests with one ticket are both read: the caller tells that from one.
    const std::vector<LoadRequestRow> twice = Read_Undocketed_Requests_With_Physical_Num(78);
    // Requests 1/3 and 2/3 share their number, so the keys must be compared with the dispatcher to
    // tell them apart.
    EXPECT_EQ(keysOf(twice, &LoadRequestRow::dispatcher, &LoadRequestRow::number),
              (QList<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_TRUE(Read_Undocketed_Requests_With_Physical_Num(79).empty());
}

// A request waits for its docket when it has a docket number but SDT_SHD_CREATED is still F. Each
// of the other rows fails one condition: already built, number 0, or plant 8.
TEST_P(DispatchRowFiltersTest, RequestsAwaitingDocketAreThePlantsNumberedAndNotBuilt) {
    // Bundles the three columns the reader filters on, so each row below shows only what sets it
    // apart.
    const auto at = [](int plant, const char* built, int docket) {
        return SqlRow{
            {s("SDT_REQ_PLANT"), plant}, {s("SDT_SHD_CREATED"), s(built)}, {s("SDT_SHD_NUM"), docket}};
    };
    const SqlRow later = request(3, 2, 1, at(7, "F", 40));
    const SqlRow first = request(4, 1, 8, at(7, "F", 41));
    request(5, 1, 9, at(7, "T", 42));  // built
    request(6, 1, 10, at(7, "F", 0));  // not numbered
    request(8, 1, 12, at(8, "F", 44)); // another plant's load

    const std::vector<LoadRequestRow> rows = Read_Requests_Awaiting_Docket(7);
    ASSERT_EQ(rows.size(), 2u);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[0], first);
    Expect_Row_Columns(Load_Request_Row_Shape(), rows[1], later);
    EXPECT_EQ(keysOf(Read_Requests_Awaiting_Docket(8), &LoadRequestRow::dispatcher, &LoadRequestRow::number),
              (QList<std::pair<int, int>>{{1, 12}}));

    // The statement stays prepared between passes: a later pass sees the rows as they are then.
    request(7, 1, 11, at(7, "F", 43));
    // The new request 1/11 must appear between 1/8 and 2/1, so a second run both picks up new rows
    // and keeps the key order.
    EXPECT_EQ(keysOf(Read_Requests_Awaiting_Docket(7), &LoadRequestRow::dispatcher, &LoadRequestRow::number),
              (QList<std::pair<int, int>>{{1, 8}, {1, 11}, {2, 1}}));
}

} // namespace dispatch_row_filters_test
