// The order's addition lists: the checks of Add and Update, deleting, and the rows a save writes and
// a load reads back for each of the three kinds.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "orders/details/order_additions.h"
#include "orders/tests/orders_fixture.h"

namespace order_additions_test {

// Checks an order's addition lists in two stages: OrderAdditionList in memory, where put() adds or
// updates a row and answers with its refusals, and then the table behind Write_Order_Additions and
// Load_Order_Additions. What put() does depends on the call before it: after startNew() it adds,
// after select() it overwrites the chosen row. SetUp stores the limits that put() compares
// quantities with, in a separate code table for each of the three kinds, as code 7 exists both as
// a transport and as a technical addition.
class OrderAdditionsTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // Item addition 4 (a pump) at most 5 a load; 6 without a limit on record.
        putValueLine(3203, 4, "Pump", {{"ITEM_CODE", "PUMP"}, {"MAX_QTY", 5.0}});
        putValueLine(3203, 6, "Fibre", {{"ITEM_CODE", "FIB"}, {"MAX_QTY", 1000.0}});
        putValueLine(3604, 7, "Long haul", {{"ITEM_CODE", "HAUL"}, {"MAX_QTY", 100.0}});
        putValueLine(3205, 7, "Retarder", {{"MAX_QTY", 100.0}});
        // Addition 8's limit was left empty: no quantity passes it.
        putValueLine(3203, 8, "Unset", {{"ITEM_CODE", "X"}, {"MAX_QTY", QString()}});
    }
    static OrderAdditionLine line(int code, double qty, const char* item = "", bool dispatcher = false) {
        return {code, item, qty, QStringLiteral("as asked"), dispatcher};
    }
    // Gives the rows as text in ascending stored code. An empty item or type still leaves its
    // blank, hence the double and trailing spaces in the expected lines.
    QStringList stored() {
        auto q =
            Open_Sql("select CORA_CODE, CORA_ITEM, CORA_QNT, CORA_ADDITION_TYPE from XQ_ORD_ADDITION where "
                     "CORA_PLANT = 3 and CORA_NUMBER = 900 order by CORA_CODE");
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << QString("%1 %2 %3 %4")
                       .arg(q->Fields(0).AsInteger())
                       .arg(q->Fields(1).AsString())
                       .arg(q->Fields(2).AsFloat())
                       .arg(q->Fields(3).AsString());
        return out;
    }
};
SOVRANE_DB_TEST(OrderAdditionsTest);

TEST_P(OrderAdditionsTest, AddRefusesWhatTheOrderMayNotCarry) {
    const struct {
        const char* what;
        OrderAdditionLine line;
        QStringList refused;
    } cases[] = {
        {"at the limit", line(4, 5), {}},
        {"above the limit", line(4, 5.5), {"Qty too high !"}},
        {"an empty limit", line(8, 0.1), {"Qty too high !"}},
        {"no code", line(-1, 1), {"Addition Code Is Missing"}},
        {"code 0", line(0, 1), {"Addition Code Is Missing"}},
        {"no quantity", line(4, 0), {"Qty Must be Higher then 0"}},
        {"neither", line(-1, -2), {"Addition Code Is Missing", "Qty Must be Higher then 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderAdditionList list(OrderAdditionKind::Item);
        list.startNew();
        // put() collects its refusals instead of stopping at the first, so code -1 with quantity
        // -2 returns two texts, the code's first. An empty list means the line was taken. The
        // limit itself passes: 5 does for code 4, 5.5 does not.
        EXPECT_EQ(list.put(c.line), c.refused);
        EXPECT_EQ(list.rows().size(), c.refused.isEmpty() ? 1 : 0);
        EXPECT_EQ(list.newRow(), !c.refused.isEmpty()) << "a refusal keeps the mode";
    }
}

TEST_P(OrderAdditionsTest, ACodeIsListedOnceButItsOwnRowMayBeUpdated) {
    OrderAdditionList list(OrderAdditionKind::Item);
    list.startNew();
    ASSERT_TRUE(list.put(line(4, 2, "PUMP")).isEmpty());
    list.startNew();
    ASSERT_TRUE(list.put(line(6, 3, "FIB")).isEmpty());
    list.startNew();
    EXPECT_EQ(list.put(line(4, 1, "PUMP")), QStringList{"Same addition not allowed twice"});
    // Gives up the refused new row; select(0) then turns put() into an update of the row that
    // holds code 4, which is not compared with itself.
    list.undoNew();
    list.select(0);
    EXPECT_TRUE(list.put(line(4, 4, "PUMP")).isEmpty()) << "its own row";
    EXPECT_EQ(list.rows()[0].quantity, 4);
    list.select(1);
    EXPECT_EQ(list.put(line(4, 1, "PUMP")), QStringList{"Same addition not allowed twice"}) << "another row";
    EXPECT_EQ(list.rows()[1].code, 6);
}

TEST_P(OrderAdditionsTest, DeletingTheOnlyRowStartsANewOne) {
    OrderAdditionList list(OrderAdditionKind::Transport);
    list.setRows({line(7, 1, "HAUL"), line(8, 1, "HAUL")});
    list.remove(1);
    EXPECT_EQ(list.current(), 0);
    EXPECT_FALSE(list.newRow());
    list.remove(0);
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_TRUE(list.newRow());
}

TEST_P(OrderAdditionsTest, EachKindIsStoredUnderItsOwnCodesAndLoadsBackOnItsOwnList) {
    OrderAdditionList items(OrderAdditionKind::Item), transport(OrderAdditionKind::Transport),
        technical(OrderAdditionKind::Technical);
    items.setRows({line(4, 2, "PUMP", true), line(6, 1.5, "FIB", false)});
    transport.setRows({line(7, 3, "HAUL")});
    technical.setRows({line(7, 0.5)});
    // A stale row of the order, and a code that belongs to no kind.
    insertRow("XQ_ORD_ADDITION", {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_QNT"}, {3, 900, 9, 1.0});
    {
        DbTransaction tx;
        // Stored codes tell the kinds apart: an item keeps its code, a transport code is negated,
        // and a technical one is negated after adding 100000000, so technical 7 becomes -100000007
        // beside transport -7. Item rows also carry D or C for the dispatcher flag. The old row
        // with code 9 disappears because the write replaces the order's rows, inside the caller's
        // transaction.
        Write_Order_Additions(3, 900, {&items, &transport, &technical});
        tx.commit();
    }
    EXPECT_EQ(stored(), (QStringList{"-100000007  0.5 ", "-7 HAUL 3 ", "4 PUMP 2 D", "6 FIB 1.5 C"}));
    // This code sits on the border between the transport and the technical range, where it would
    // mean technical code 0.
    insertRow("XQ_ORD_ADDITION", {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_QNT"},
              {3, 900, -100000000, 1.0});
    EXPECT_EQ(Load_Order_Additions(3, 900, OrderAdditionKind::Item), items.rows());
    EXPECT_EQ(Load_Order_Additions(3, 900, OrderAdditionKind::Transport), transport.rows());
    EXPECT_EQ(Load_Order_Additions(3, 900, OrderAdditionKind::Technical), technical.rows())
        << "the code that belongs to no kind shows nowhere";

    // Removing every addition leaves no row.
    const OrderAdditionList none(OrderAdditionKind::Item);
    DbTransaction tx;
    // Only an empty item list is passed, yet the transport, technical and border rows go too: the
    // write clears the order whatever kinds it is given, so a caller has to pass the lists it
    // wants kept.
    Write_Order_Additions(3, 900, {&none});
    tx.commit();
    EXPECT_EQ(scalar("select count(*) from XQ_ORD_ADDITION").toInt(), 0);
}

} // namespace order_additions_test
