// The order's writers and the readers of its additions, truck features, free numbers, terminal
// requests and open dockets, on both kinds: rows read back column by column, each write touching only
// the order it names, a missing key changing nothing.

#include "core/dockets/docket_rows.h"
#include "core/orders/order_rows.h"
#include "core/orders/order_writes.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"
#include "testsupport/value_lines.h"

#include <functional>

#include <gtest/gtest.h>

namespace order_writes_test {

// Writes orders, additions, truck features, load requests and dockets, then reads them back
// through the readers and through plain SQL. Whole rows are filled from a seed with distinct
// values, and the fixture keeps what it inserted under that seed, so a column that is lost,
// swapped or changed by accident shows. Most writes are aimed at one order while a second one lies
// beside it and must stay as it was. insertOrders has to run before the helpers that take a seed,
// as they look up its row.
class OrderWritesTest : public DbTest {
protected:
    // Orders of seeds 3 and 4 as the distinct values give them.
    void insertOrders() {
        for (int seed : {3, 4}) {
            // Kept before the insert, so later comparisons use the values sent and not ones read
            // back.
            values[seed] = Distinct_Row_Values(QStringLiteral("XQ_ORDERS"), seed);
            Insert_Sql_Row(QStringLiteral("XQ_ORDERS"), values[seed]);
        }
    }
    // The key of the seed's order.
    static int plantOf(int seed) { return seed * 10; }
    // Seed 3 means plant 30 and number 31, seed 4 plant 40 and number 41. Both formulas must agree
    // with what Distinct_Row_Values puts into the key columns, or the orders are not found.
    static int numberOf(int seed) { return seed * 10 + 1; }

    // Reads the raw column, so a null stays visible where an OrderRow member might not show it.
    // The column name goes into the statement as it stands.
    QVariant orderColumn(int seed, const QString& column) {
        return scalar(QStringLiteral("select %1 from XQ_ORDERS where COR_PLANT = %2 and COR_NUMBER = %3")
                          .arg(column)
                          .arg(plantOf(seed))
                          .arg(numberOf(seed)));
    }
    void expectOrderAsInserted(int seed) {
        const std::optional<OrderRow> row = Read_Order(plantOf(seed), numberOf(seed));
        // Ends this helper, not the calling test, and keeps the next line from using a missing
        // row.
        ASSERT_TRUE(row.has_value());
        Expect_Row_Columns(Order_Row_Shape(), *row, values[seed]);
    }
    // Takes a table name, with a where clause after it if wanted.
    int count(const QString& sql) { return scalar(QStringLiteral("select count(*) from ") + sql).toInt(); }

    QHash<int, SqlRow> values;
};
SOVRANE_DB_TEST(OrderWritesTest);

TEST_P(OrderWritesTest, AnInsertedOrderReadsBackColumnByColumn) {
    insertOrders();
    const std::optional<OrderRow> read = Read_Order(plantOf(3), numberOf(3));
    ASSERT_TRUE(read.has_value());
    // The row is read first and then removed, so what is compared below was written by
    // Insert_Order alone.
    exec(QStringLiteral("delete from XQ_ORDERS where COR_PLANT = 30"));
    Insert_Order(*read);
    expectOrderAsInserted(3);
    // The key is the order's: the same one twice is refused.
    EXPECT_THROW(Insert_Order(*read), DbError);
}

TEST_P(OrderWritesTest, AnEditKeepsWhatCreationAndSuppliesSet) {
    insertOrders();
    OrderRow edited = *Read_Order(plantOf(3), numberOf(3));
    // Every member changed: those an edit keeps must read as before, the others as edited.
    const OrderRow other = *Read_Order(plantOf(4), numberOf(4));
    // Goes through the shape's columns instead of naming members, so a column added to the shape
    // is covered too. The members differ in type, hence the visit. The key stays, or the edit
    // would be aimed at order 41 of plant 40.
    for (const auto& c : Order_Row_Shape().columns())
        if (!Order_Row_Shape().keyColumns().contains(QLatin1String(c.name)))
            std::visit([&](auto member) { edited.*member = other.*member; }, c.member);
    EXPECT_TRUE(Write_Order_Edit(edited));

    // These columns must still hold the values of seed 3. A new column that an edit should leave
    // alone belongs in this list, otherwise the value of seed 4 is expected for it.
    const QStringList kept{"COR_CREATE_DATE", "COR_CREATED_BY", "COR_QNT_SUPP",         "COR_PROD_QTY_SUPP",
                           "COR_SHIP_PLAN",   "COR_LOAD_NUM",   "COR_RECOMMENDED_PLANT"};
    SqlRow expected = values[3];
    // Starts from seed 3 and takes the value of seed 4 for every column that is neither kept nor
    // part of the key.
    for (auto& [name, value] : expected)
        if (!kept.contains(name) && !Order_Row_Shape().keyColumns().contains(name))
            value = Row_Value(values[4], name);
    Expect_Row_Columns(Order_Row_Shape(), *Read_Order(plantOf(3), numberOf(3)), expected);
    expectOrderAsInserted(4);

    edited.number = 999;
    // Plant 30 has no order 999: the edit reports false, and the count of 2 shows that it did not
    // insert one instead.
    EXPECT_FALSE(Write_Order_Edit(edited));
    EXPECT_EQ(count(QStringLiteral("XQ_ORDERS")), 2);
}

TEST_P(OrderWritesTest, StateWritesSetTheirColumnsOnTheirOrderOnly) {
    const DateTime at(46123.5);
    // With both flags true a status change stores 'T' and 'G', with both false 'F' and 'F'.
    // Reopening sets status 10 whatever it was before, and taking over differs from transferring
    // by 'G' and the new request date.
    const struct {
        const char* name;
        // Takes the key as arguments, so the same write can be run on order 31 and again on a
        // number that does not exist.
        std::function<bool(int plant, int number)> write;
        SqlRow columns;
    } cases[] = {
        {"status change to the head office",
         [](int p, int n) { return Write_Order_Status_Change(p, n, 40, true, true); },
         {{"COR_STATUS", 40}, {"COR_ACTIVE", "T"}, {"COR_UPDATE_CENTER", "G"}}},
        {"status change kept here",
         [](int p, int n) { return Write_Order_Status_Change(p, n, 100, false, false); },
         {{"COR_STATUS", 100}, {"COR_ACTIVE", "F"}, {"COR_UPDATE_CENTER", "F"}}},
        {"reopened",
         [&](int p, int n) { return Write_Order_Reopened(p, n, at); },
         {{"COR_STATUS", 10}, {"COR_ACTIVE", "T"}, {"COR_REQ_DATE", at.days()}, {"COR_UPDATE_CENTER", "F"}}},
        {"transferred",
         [](int p, int n) { return Write_Order_Transferred(p, n, 77); },
         {{"COR_DISPATCHER", 77}, {"COR_UPDATE_CENTER", "F"}}},
        {"taken over",
         [&](int p, int n) { return Write_Order_Taken_Over(p, n, 78, at); },
         {{"COR_DISPATCHER", 78}, {"COR_UPDATE_CENTER", "G"}, {"COR_REQ_DATE", at.days()}}},
        {"from an app",
         [](int p, int n) { return Set_Order_App_Number(p, n, 555); },
         {{"COR_NUMBER_APP", 555}, {"COR_REFERENCE", QVariant()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from freshly inserted rows, so no column can be right because an
        // earlier case set it.
        exec(QStringLiteral("delete from XQ_ORDERS"));
        insertOrders();
        EXPECT_TRUE(c.write(plantOf(3), numberOf(3)));
        for (const auto& [column, value] : c.columns) {
            SCOPED_TRACE(column.toStdString());
            const QVariant stored = orderColumn(3, column);
            // An expected null must be tested for first: as text it would equal an empty string.
            // It is the reference, which the app number write clears.
            if (value.isNull()) {
                EXPECT_TRUE(stored.isNull());
            } else if (value.typeId() == QMetaType::Double) {
                // Request dates are stored as days with a fraction, so they are compared as
                // numbers and not by how they print.
                EXPECT_DOUBLE_EQ(stored.toDouble(), value.toDouble());
            } else {
                EXPECT_EQ(stored.toString().trimmed(), value.toString());
            }
        }
        expectOrderAsInserted(4);
        EXPECT_FALSE(c.write(plantOf(3), 999));
    }
}

TEST_P(OrderWritesTest, NewOrdersOfThePlantBecomeWaiting) {
    // Each order and its status after the undated and the dated write.
    const struct {
        int plant, number, status;
        double reqDate;
        // The dated write takes request dates from 46000 up to but not including 46001: 46000.99
        // changes, 46001.0 and 45999.99 do not. Status 4 and plant 2 stay as they are in both
        // runs.
        int undated, dated; // the status after each kind of write
    } orders[] = {
        {1, 1, 3, 46000.0, 2, 2},  {1, 2, 3, 46000.99, 2, 2}, {1, 3, 3, 46001.0, 2, 3},
        {1, 4, 3, 45999.99, 2, 3}, {1, 5, 4, 46000.5, 4, 4},  {2, 1, 3, 46000.5, 3, 3},
    };
    for (bool dated : {false, true}) {
        SCOPED_TRACE(dated ? "dated" : "undated");
        exec(QStringLiteral("delete from XQ_ORDERS"));
        for (const auto& o : orders)
            Insert_Row(QStringLiteral("XQ_ORDERS"), {"COR_PLANT", "COR_NUMBER", "COR_STATUS", "COR_REQ_DATE"},
                       {o.plant, o.number, o.status, o.reqDate});
        // The same dates are passed in both runs, but the undated one ignores them and changes all
        // four orders of plant 1 with status 3.
        EXPECT_EQ(Write_New_Orders_Waiting(1, dated, DateTime(46000.0), DateTime(46001.0)), dated ? 2 : 4);
        for (const auto& o : orders)
            EXPECT_EQ(scalar(QStringLiteral("select COR_STATUS from XQ_ORDERS where COR_PLANT = %1 and "
                                            "COR_NUMBER = %2")
                                 .arg(o.plant)
                                 .arg(o.number))
                          .toInt(),
                      dated ? o.dated : o.undated)
                << o.plant << "/" << o.number;
    }
}

TEST_P(OrderWritesTest, LoadsMoveTheOrdersQuantities) {
    struct Quantities {
        double supp, prodSupp, curr;
        int loads;
    };
    // A load of 8 with 7 produced raises supplied from 10 to 18 and produced from 9 to 16, and
    // lowers the remaining quantity by the second figure: 20 - 7 = 13. With 5 remaining it stops
    // at 0 instead of -2.
    const struct {
        const char* name;
        Quantities before;
        std::function<void(int plant, int number)> write;
        // Posting lowers the remaining quantity by its first figure, unlike a load: 6, 5 and 1
        // give 16, 14, 20 - 6 = 14 and 3 loads. Negative figures take it back, so -6 raises 20 to
        // 26 and one load is removed.
        Quantities after;
    } cases[] = {
        {"a load", {10, 9, 20, 2}, [](int p, int n) { Add_Load_To_Order(p, n, 8, 7); }, {18, 16, 13, 3}},
        {"a load past what is left",
         {10, 9, 5, 2},
         [](int p, int n) { Add_Load_To_Order(p, n, 8, 7); },
         {18, 16, 0, 3}},
        {"posted",
         {10, 9, 20, 2},
         [](int p, int n) { Post_Quantities_To_Order(p, n, 6, 5, 1); },
         {16, 14, 14, 3}},
        {"taken back",
         {10, 9, 20, 2},
         [](int p, int n) { Post_Quantities_To_Order(p, n, -6, -5, -1); },
         {4, 4, 26, 1}},
        {"posted with nothing left",
         {10, 9, 0, 2},
         [](int p, int n) { Post_Quantities_To_Order(p, n, 6, 5, 1); },
         {16, 14, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from XQ_ORDERS"));
        // Order 2 gets the same figures in the same plant, so a write that missed the number in
        // its condition would move it too.
        for (int number : {1, 2})
            Insert_Row(QStringLiteral("XQ_ORDERS"),
                       {"COR_PLANT", "COR_NUMBER", "COR_QNT_SUPP", "COR_PROD_QTY_SUPP", "COR_CURR_QNT",
                        "COR_LOAD_NUM"},
                       {5, number, c.before.supp, c.before.prodSupp, c.before.curr, c.before.loads});
        c.write(5, 1);
        for (int number : {1, 2}) {
            const OrderRow o = *Read_Order(5, number);
            const Quantities& want = number == 1 ? c.after : c.before;
            EXPECT_DOUBLE_EQ(o.qntSupp, want.supp) << number;
            EXPECT_DOUBLE_EQ(o.prodQtySupp, want.prodSupp) << number;
            EXPECT_DOUBLE_EQ(o.currQnt, want.curr) << number;
            EXPECT_EQ(o.loadNum, want.loads) << number;
        }
    }
}

TEST_P(OrderWritesTest, ASuppliedOrderIsClosedAndToBeSent) {
    insertOrders();
    // Sets status 100, inactive and 'G' in one call, without the flags that a status change takes.
    Mark_Order_Supplied(plantOf(3), numberOf(3));
    const OrderRow o = *Read_Order(plantOf(3), numberOf(3));
    EXPECT_EQ(o.status, 100);
    EXPECT_EQ(o.active, QStringLiteral("F"));
    EXPECT_EQ(o.updateCenter, QStringLiteral("G"));
    expectOrderAsInserted(4);
}

TEST_P(OrderWritesTest, AdditionsReadBackByCodeAndGoWithTheirOrder) {
    // Given in the order 5, -100000003, -7 and read back by ascending code, so the result does not
    // depend on the order of inserting.
    Insert_Order_Additions(1, 1,
                           {{5, QStringLiteral("ADD5"), 2.5, QStringLiteral("by pump"), QStringLiteral("D")},
                            {-100000003, QStringLiteral("TECH"), 1, QVariant(), QVariant()},
                            {-7, QStringLiteral("TRN"), 3.25, QStringLiteral(""), QVariant()}});
    // Order 2 may use code 5 as well; a code has to be unique within its order only.
    Insert_Order_Addition(1, 2, {5, QStringLiteral("OTHER"), 1, QVariant(), QStringLiteral("C")});
    Insert_Order_Additions(1, 3, {});

    const QList<OrderAdditionRow> rows = Read_Order_Additions(1, 1);
    // Must stop the test on a wrong size, since the loop below indexes the expected list by the
    // rows read.
    ASSERT_EQ(rows.size(), 3);
    const struct {
        int code;
        const char* item;
        double qnt;
        const char* explain;
        const char* type;
    } expected[] = {
        {-100000003, "TECH", 1, "", ""}, {-7, "TRN", 3.25, "", ""}, {5, "ADD5", 2.5, "by pump", "D"}};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(rows[i].plant, 1);
        EXPECT_EQ(rows[i].number, 1);
        EXPECT_EQ(rows[i].code, expected[i].code);
        EXPECT_EQ(rows[i].item, QLatin1String(expected[i].item));
        EXPECT_DOUBLE_EQ(rows[i].qnt, expected[i].qnt);
        EXPECT_EQ(rows[i].explain, QLatin1String(expected[i].explain));
        EXPECT_EQ(rows[i].additionType, QLatin1String(expected[i].type));
    }
    // A missing explanation or type stays null.
    EXPECT_TRUE(scalar(QStringLiteral("select CORA_ADDITION_TYPE from XQ_ORD_ADDITION where CORA_CODE = -7"))
                    .isNull());
    // The row read above shows an empty text for a null, so the column itself has to be asked.
    EXPECT_TRUE(
        scalar(QStringLiteral("select CORA_EXPLAIN from XQ_ORD_ADDITION where CORA_NUMBER = 2")).isNull());
    EXPECT_TRUE(Read_Order_Additions(1, 3).empty());

    // One code once per order.
    EXPECT_THROW(Insert_Order_Addition(1, 2, {5, QStringLiteral("AGAIN"), 1, QVariant(), QVariant()}),
                 DbError);

    Delete_Order_Additions(1, 1);
    EXPECT_TRUE(Read_Order_Additions(1, 1).empty());
    // Order 2 keeps its addition. The size is asserted first because front() needs a row.
    ASSERT_EQ(Read_Order_Additions(1, 2).size(), 1);
    EXPECT_EQ(Read_Order_Additions(1, 2).front().item, QStringLiteral("OTHER"));
}

TEST_P(OrderWritesTest, AdditionsReadBackColumnByColumn) {
    const SqlRow v = Distinct_Row_Values(QStringLiteral("XQ_ORD_ADDITION"), 3);
    Insert_Sql_Row(QStringLiteral("XQ_ORD_ADDITION"), v);
    // The key is taken from the generated row, so this test does not rely on how a seed forms
    // plant and number.
    const QList<OrderAdditionRow> rows =
        Read_Order_Additions(Row_Value(v, QStringLiteral("CORA_PLANT")).toInt(),
                             Row_Value(v, QStringLiteral("CORA_NUMBER")).toInt());
    ASSERT_EQ(rows.size(), 1);
    Expect_Row_Columns(Order_Addition_Row_Shape(), rows.front(), v);
}

TEST_P(OrderWritesTest, TruckFeaturesAreTheOrdersOwn) {
    Insert_Order_Truck_Features(1, 1, {7, 3, 5});
    Insert_Order_Truck_Features(1, 2, {3});
    Insert_Order_Truck_Features(2, 1, {});
    // Inserted as 7, 3, 5 and read back ascending. The extra parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(Read_Order_Truck_Features(1, 1), (QList<int>{3, 5, 7}));
    EXPECT_EQ(Read_Order_Truck_Features(2, 1), QList<int>());
    // Three features of one order, one of the next and none of the third make 4, all stored with
    // status 0.
    EXPECT_EQ(count(QStringLiteral("XQ_ORDER_TRUCK_FEATURES where OTF_FEATURE_STATUS = 0")), 4);
    Delete_Order_Truck_Features(1, 1);
    EXPECT_EQ(Read_Order_Truck_Features(1, 1), QList<int>());
    EXPECT_EQ(Read_Order_Truck_Features(1, 2), QList<int>{3});
}

TEST_P(OrderWritesTest, TheFirstFreeNumberSkipsThoseHeld) {
    for (int number : {5, 6, 7, 9, 20})
        Insert_Row(QStringLiteral("XQ_ORDERS"), {"COR_PLANT", "COR_NUMBER"}, {1, number});
    for (int number : {8, 10})
        Insert_Row(QStringLiteral("XQ_ORDERS"), {"COR_PLANT", "COR_NUMBER"}, {2, number});
    const struct {
        // The starting number itself is returned if it is free, as for 4. From 5 the held 5, 6 and
        // 7 are passed, giving 8, although plant 2 holds 8. Past the last order the next number is
        // used, 21 after 20, and plant 3 without orders gives 9.
        int plant, from, expected;
    } cases[] = {{1, 4, 4}, {1, 5, 8}, {1, 7, 8}, {1, 8, 8}, {1, 9, 10}, {1, 20, 21}, {2, 5, 5}, {3, 9, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(First_Free_Order_Number(c.plant, c.from), c.expected) << c.plant << " from " << c.from;
}

TEST_P(OrderWritesTest, OnlyARequestOnATerminalCounts) {
    // Requests of dispatcher 1 with their order and terminal (null: none).
    const struct {
        int request, orderPlant, orderNumber;
        // Terminal 0 is a real one: order 2 of plant 1 counts by it. Order 1 has two requests,
        // with -1 and null, and neither counts.
        QVariant terminal;
    } requests[] = {
        {1, 1, 1, -1}, {2, 1, 1, QVariant()}, {3, 1, 2, 0}, {4, 1, 3, 4}, {5, 2, 4, 0},
    };
    // The request's number goes in as the date, so that all five rows of dispatcher 1 differ in
    // it.
    for (const auto& r : requests)
        Insert_Row(
            QStringLiteral("XQ_SHD_TEMP"),
            {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_REQ_BATCH_TERMINAL"},
            {1, r.request, r.orderPlant, r.orderNumber, r.terminal});
    const struct {
        int plant, number;
        // Number 4 is true for plant 2 and false for plant 1, so the plant must be part of the
        // match.
        bool expected;
    } cases[] = {{1, 1, false}, {1, 2, true}, {1, 3, true}, {1, 4, false}, {2, 4, true}, {9, 9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Order_Has_Terminal_Load_Request(c.plant, c.number), c.expected)
            << c.plant << "/" << c.number;
}

TEST_P(OrderWritesTest, AnOrdersDocketsNotInvoicedReadBackColumnByColumn) {
    // (seed, order plant, order number, invoice branch): the seed's distinct values otherwise.
    const struct {
        // Invoice branches 0 and -1 both mean not invoiced, while 7 leaves seed 4 out. Seeds 6 and
        // 7 belong to another order number and another plant.
        int seed, orderPlant, orderNumber, invoiceBranch;
    } dockets[] = {{3, 1, 1, 0}, {4, 1, 1, 7}, {5, 1, 1, -1}, {6, 1, 2, 0}, {7, 2, 1, -1}};
    QHash<int, SqlRow> rows;
    for (const auto& d : dockets) {
        SqlRow v = Distinct_Row_Values(QStringLiteral("XQ_SHIP_DOCK"), d.seed);
        // Three columns are overwritten in place and the rest stay distinct. The changed row is
        // what gets stored under its seed, so the comparison expects the replaced values too.
        for (auto& [name, value] : v) {
            if (name == QLatin1String("SHD_ORDER_PLANT"))
                value = d.orderPlant;
            else if (name == QLatin1String("SHD_ORDER_NO"))
                value = d.orderNumber;
            else if (name == QLatin1String("SHD_INVOICE_BRANCH"))
                value = d.invoiceBranch;
        }
        Insert_Sql_Row(QStringLiteral("XQ_SHIP_DOCK"), v);
        rows[d.seed] = v;
    }
    const std::vector<DocketRow> read = Read_Order_Dockets_Not_Invoiced(1, 1);
    // Stops the test before the two reads by index. Their order counts as well: seed 3 comes
    // before seed 5.
    ASSERT_EQ(read.size(), 2u);
    Expect_Row_Columns(Docket_Row_Shape(), read[0], rows[3]);
    Expect_Row_Columns(Docket_Row_Shape(), read[1], rows[5]);
    EXPECT_TRUE(Read_Order_Dockets_Not_Invoiced(9, 9).empty());
}

} // namespace order_writes_test
