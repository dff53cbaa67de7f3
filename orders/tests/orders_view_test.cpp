// The customer orders view's decisions: which orders its condition lists, which rows a viewer may
// handle, the grid's view number, and the writes of reopening and transferring an order.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "orders/lifecycle/orders_view.h"
#include "orders/tests/orders_fixture.h"

#include <QSet>

namespace orders_view_test {

// Runs the view's functions against rows written to the test database and compares what they
// return or leave in the tables. The condition's test writes six orders and lets the database
// evaluate the generated text, so malformed SQL fails as surely as a wrong choice of rows. The
// tests of reopening and transferring write one order of their own and read it back together with
// its queue row. Moments come from ten(), so "today" does not depend on the day the tests run.
class OrdersViewTest : public OrdersTest {
protected:
    // Orders of plant 3: 1 waiting today, 2 waiting yesterday, 3 active today, 4 active tomorrow,
    // 5 closed today for customer 42, 6 active today of item O'Neil at site 5.
    void orders() {
        order(kPlant, 1, "F", ten());
        order(kPlant, 2, "F", ten(-24 * 60));
        order(kPlant, 3, "T", ten(60));
        order(kPlant, 4, "T", ten(24 * 60));
        order(kPlant, 5, "F", ten(-60));
        order(kPlant, 6, "T", ten(120));
        // order() takes no status, so the statuses are set afterwards. The number alone is enough
        // as a key here, because the six orders share plant 3 and have different numbers.
        exec("update XQ_ORDERS set COR_STATUS = 2 where COR_NUMBER = 1");
        exec("update XQ_ORDERS set COR_STATUS = 3 where COR_NUMBER = 2");
        exec("update XQ_ORDERS set COR_STATUS = 100, COR_CUST_CODE = 42 where COR_NUMBER = 5");
        // The doubled apostrophe is SQL's escape: the stored item is O'Neil with one apostrophe,
        // which the item filter has to match.
        exec("update XQ_ORDERS set COR_ITEM = 'O''Neil', COR_SITE = 5 where COR_NUMBER = 6");
    }
    // The condition is put straight after "where", so it must be a complete expression even when
    // no filter applies; an empty text would not parse. The set leaves the order of the rows out
    // of the comparison.
    QSet<int> listed(const QString& condition) {
        const auto q = Open_Sql(QStringLiteral("select COR_NUMBER from XQ_ORDERS where ") + condition);
        QSet<int> out;
        for (q->First(); !q->Eof(); q->Next())
            out << int(q->Fields(0).AsInteger());
        return out;
    }
};

TEST_P(OrdersViewTest, ConditionListsTheFilteredOrders) {
    orders();
    using namespace BoardOrdersFilter;
    struct Case {
        bool newKey;
        int board;
        int customer, walkin, site;
        QString item;
        QSet<int> expected;
        int client = 0;
    };
    // A customer, walk-in or site of -1 sets no filter. Waiting finds statuses 2 and 3 whatever
    // the date, so yesterday's order 2 is listed; Actives leaves out order 4, which is active but
    // requested tomorrow; Plant takes the four orders of today, the closed one included.
    const QList<Case> cases{
        // Without the new view key the board's filter is not applied.
        {false, Waiting, -1, -1, -1, "", {1, 2, 3, 4, 5, 6}},
        {true, None, -1, -1, -1, "", {1, 2, 3, 4, 5, 6}},
        {true, Waiting, -1, -1, -1, "", {1, 2}},
        {true, Actives, -1, -1, -1, "", {3, 6}},
        {true, Plant, -1, -1, -1, "", {1, 3, 5, 6}},
        // A customer filter replaces the board's filter.
        {true, Waiting, 41, 0, -1, "", {1, 2, 3, 4, 6}},
        {true, Waiting, 41, 0, 5, "", {6}},
        {true, Waiting, 41, 7, -1, "", {}},
        // An item filter adds to either, matched as typed.
        {true, Waiting, -1, -1, -1, "B30", {1, 2}},
        {true, Actives, -1, -1, -1, "O'Neil", {6}},
        {false, None, -1, -1, -1, "O'Neil", {6}},
        {true, None, 41, 0, -1, "B30", {1, 2, 3, 4}},
        // The board's customer-orders item keeps the listed rows of one customer.
        {true, Plant, -1, -1, -1, "", {1, 3, 6}, 41},
        {false, None, -1, -1, -1, "", {5}, 42},
    };
    for (const Case& c : cases) {
        OrdersViewFilter f;
        f.newViewKey = c.newKey;
        f.boardFilter = c.board;
        f.customer = c.customer;
        f.walkin = c.walkin;
        f.site = c.site;
        f.item = c.item;
        f.now = ten();
        f.client = c.client;
        const QString condition = Orders_View_Condition(f);
        EXPECT_EQ(listed(condition), c.expected) << condition.toStdString();
    }
}

TEST_P(OrdersViewTest, SubordinateViewerHandlesOnlyItsOwnOrders) {
    struct Case {
        bool local;
        int viewer, row, status;
        bool newKey, handled;
    };
    // Being local limits viewer 7 to its own rows: status 10 of dispatcher 9 is handled with local
    // false and not with local true. With the new key, statuses 2 and 3 are not handled even on
    // the viewer's own row, while status 4 still is.
    const Case cases[] = {
        {false, 7, 9, 10, false, true}, {true, 7, 7, 10, false, true}, {true, 7, 9, 10, false, false},
        {false, 7, 9, 2, false, true},  {false, 7, 9, 2, true, false}, {false, 7, 9, 3, true, false},
        {true, 7, 7, 3, true, false},   {false, 7, 9, 4, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Orders_View_Row_Handled(c.local, c.viewer, c.row, c.status, c.newKey), c.handled)
            << c.local << " " << c.viewer << " " << c.row << " " << c.status << " " << c.newKey;
}

TEST_P(OrdersViewTest, ViewNumberFollowsOpenerAndSettings) {
    struct Case {
        const char *prev, *newKey;
        bool menu;
        int customer, expected;
    };
    // From the menu with a customer the PREV number 60 counts; with an unreadable "x" or without a
    // customer the result falls back to 50. Opened otherwise, the NEW key's 72 wins, and "*" there
    // leaves the plain key's 71.
    const Case cases[] = {
        {"60", "*", true, 41, 60},   {"x", "*", true, 41, 50},   {"60", "*", true, -1, 50},
        {"60", "72", false, 41, 72}, {"60", "*", false, 41, 71},
    };
    for (const Case& c : cases) {
        // The four keys are written anew for every case, so no value is left over from the case
        // before.
        Put_INI("Concrete", "C_ORDER_VIEW_TBL", "50");
        Put_INI("Concrete", "PREV_ORDER_VIEW_TBL", c.prev);
        Put_INI("Concrete", "DISP_CORDER_VIEW_TBL", "71");
        Put_INI("Concrete", "DISP_CORDER_VIEW_TBL_NEW", c.newKey);
        EXPECT_EQ(Orders_View_Table(c.menu, c.customer), c.expected) << c.prev << " " << c.newKey;
    }
    // The NEW key still holds "*" from the last case, so this text is the one read. Unlike the "x"
    // above it has no fallback, and the call throws.
    Put_INI("Concrete", "DISP_CORDER_VIEW_TBL", "seventy");
    EXPECT_ANY_THROW(Orders_View_Table(false, -1));
}

TEST_P(OrdersViewTest, StatusActiveFlagComesFromItsLine) {
    putValueLine(3220, 2, "Waiting", {{"ACTIVE", false}});
    putValueLine(3220, 10, "Active", {{"ACTIVE", true}});
    // A line without the ACTIVE flag counts as inactive, and so does status 55, which has no line
    // at all.
    putValueLine(3220, 20, "No flag", {{"COLOR", 5}});
    EXPECT_FALSE(Order_Status_Is_Active(2));
    EXPECT_TRUE(Order_Status_Is_Active(10));
    EXPECT_FALSE(Order_Status_Is_Active(20));
    EXPECT_FALSE(Order_Status_Is_Active(55));
}

TEST_P(OrdersViewTest, ReopenedOrderIsRequestedNowWithItsQueueRow) {
    order(kPlant, 900, "F", ten(-3 * 24 * 60));
    exec("update XQ_ORDERS set COR_STATUS = 100, COR_UPDATE_CENTER = 'G'");
    // The clock is moved to the same 10:30 that is passed in, so the stored request time is the
    // same whether it is taken from the argument or from the clock.
    clock->set(ten(30).toQDateTime());
    Reopen_Order(kPlant, 900, ten(30));
    const auto o = Open_Sql(QStringLiteral("select COR_STATUS, COR_ACTIVE, COR_REQ_DATE, COR_UPDATE_CENTER"
                                           " from XQ_ORDERS where COR_NUMBER = 900"));
    EXPECT_EQ(o->Fields(0).AsInteger(), 10);
    EXPECT_EQ(o->Fields(1).AsString(), "T");
    expectSameMoment(o->Fields(2).AsDateTime(), ten(30), "requested");
    EXPECT_EQ(o->Fields(3).AsString(), "F");
    EXPECT_EQ(queueValue("ACO_DISPATCHER", kPlant, 900).toInt(), kDispatcher);
    // The tolerance is in days: 1e-8 of a day is just under a millisecond.
    EXPECT_NEAR(queueValue("ACO_REQ_DATE", kPlant, 900).toDouble(), ten(30).days(), 1e-8);
}

TEST_P(OrdersViewTest, TransferMovesOrderAndQueueRowTogether) {
    order(kPlant, 900, "T", ten());
    queueRow(kPlant, 900, kDispatcher, ten(), "T");
    Transfer_Order(kPlant, 900, 9);
    EXPECT_EQ(scalar("select COR_DISPATCHER from XQ_ORDERS where COR_NUMBER = 900").toInt(), 9);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", kPlant, 900).toInt(), 9);

    // A queue row that cannot be moved leaves the order with its dispatcher too.
    refuseWrites("update", "XQ_ACTIVE_ORDER");
    // The order and its queue row must change together or not at all. With the queue's update
    // refused, dispatcher 11 may appear in neither table, and both keep the 9 of the transfer
    // before.
    EXPECT_ANY_THROW(Transfer_Order(kPlant, 900, 11));
    EXPECT_EQ(scalar("select COR_DISPATCHER from XQ_ORDERS where COR_NUMBER = 900").toInt(), 9);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", kPlant, 900).toInt(), 9);
}

TEST_P(OrdersViewTest, TransferDispatcherMustBeANumber) {
    // Blanks around the number are dropped; an empty text or trailing letters give no dispatcher
    // instead of 0 or 12.
    EXPECT_EQ(Transfer_Dispatcher(" 12 "), 12);
    EXPECT_EQ(Transfer_Dispatcher(""), std::nullopt);
    EXPECT_EQ(Transfer_Dispatcher("12a"), std::nullopt);
}

SOVRANE_DB_TEST(OrdersViewTest);

} // namespace orders_view_test
