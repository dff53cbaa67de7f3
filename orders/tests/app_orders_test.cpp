// Orders from the ordering app: the lists' conditions, the additions' codes, and what an acceptance
// or a rejection leaves in the database, including a failure part-way.

#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "orders/entry/app_orders.h"
#include "orders/tests/orders_fixture.h"

#include <QSet>

namespace app_orders_test {

// Customer 41 (Granite Works) with site 2; items B30 (the mix), C1 and C10 (additions). Item
// additions: line 4 stands for C10, lines 7 and 9 for C1. App order 3/500 asks 12 m3 of B30 at
// 14:00 with one of each addition.
class AppOrdersTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // The user id and the dispatcher setting differ (5 and 7), so an accepted order that mixed
        // up its creator and its dispatcher would show it.
        Put_INI("Concrete", "Dispatcher", "7");
        appContext().login.userId = 5;
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {41, "Granite Works", "T"});
        exec("update XQ_ITEMS set DESCRIPTION = 'Concrete B30'");
        insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C1", "Fibres"});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C10", "Retarder"});
        putValueLine(3203, 4, "Retarder", {{"ITEM_CODE", "C10"}});
        putValueLine(3203, 7, "Fibres", {{"ITEM_CODE", "C1"}});
        putValueLine(3203, 9, "Fibres again", {{"ITEM_CODE", "C1"}});
        appOrder(500, 0, ten(-30));
        addition(500, "C1", 2);
        addition(500, "C10", 0.5);
    }
    // The defaults name an item, a customer and a site that exist, so a case can spoil one of them
    // and leave the rest valid. Times are minutes from ten o'clock: ten(240) is 14:00.
    void appOrder(int number, int status, DateTime created, const char* item = "B30", int customer = 41,
                  int site = 2) {
        insertRow("XQ_ORDERS_APP",
                  {"CORT_PLANT", "CORT_ORDER_NUM", "CORT_PLACED_BY", "CORT_REQ_DATE", "CORT_ITEM",
                   "CORT_INCLUDE_TRANS", "CORT_ELEMENT", "CORT_QNT", "CORT_ADD_WATER_ON_SITE",
                   "CORT_CREATE_DATE", "CORT_STATUS", "CORT_FREQ", "CORT_CUST_CODE", "CORT_CONTRACT",
                   "CORT_SITE", "CORT_DESTINATION", "CORT_POURING_METHOD", "CORT_REMARK"},
                  {kPlant, number, "Dana", ten(240).days(), item, "T", 3, 12.0, 0.2, created.days(), status,
                   20, customer, 40, site, 0, 2, "Gate 'B'"});
    }
    // The addition is tied to its order by plant and number alone. The item is written unchecked,
    // which lets a case store an unknown one.
    void addition(int number, const char* item, double qnt) {
        insertRow("XQ_ORD_ADDITION_APP", {"CORTA_PLANT", "CORTA_ORDER_NUM", "CORTA_ITEM", "CORTA_QNT"},
                  {kPlant, number, item, qnt});
    }
    // Looking up by number alone is enough because the app orders stored here all belong to
    // kPlant, so a test must not use a number twice.
    int appStatus(int number) {
        return scalar(QStringLiteral("select CORT_STATUS from XQ_ORDERS_APP where CORT_ORDER_NUM = %1")
                          .arg(number))
            .toInt();
    }
    int count(const char* table) {
        return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
};

TEST_P(AppOrdersTest, UnresolvedOrderIsRefusedWithoutTakingANumber) {
    struct Case {
        const char* item;
        int customer, site;
        const char* badAddition;
        const char* message;
    };
    // Each row breaks one reference and keeps the others good, so exactly one message is expected
    // for it.
    const Case cases[] = {
        {"B99", 41, 2, nullptr, "Unknown Item"},
        {"B30", 77, 2, nullptr, "Unknown Customer"},
        {"B30", 41, 8, nullptr, "Unknown Site"},
        {"B30", 41, 2, "X9", "Unknown addition item : X9"},
    };
    int number = 600;
    for (const Case& c : cases) {
        // Status 4 is an open status other than 0. Finding 4 again afterwards shows that a refusal
        // leaves the app order open and does not reset it.
        appOrder(number, 4, ten(), c.item, c.customer, c.site);
        if (c.badAddition)
            addition(number, c.badAddition, 1);
        const AppAcceptResult r = Accept_App_Order(kPlant, number);
        EXPECT_TRUE(r.refused) << c.message;
        EXPECT_EQ(r.messages, QStringList{c.message});
        EXPECT_EQ(appStatus(number), 4) << c.message;
        ++number;
    }
    EXPECT_EQ(count("XQ_ORDERS"), 0);
    EXPECT_EQ(count("XQ_ORD_ADDITION"), 0);
    // -1 is the counter before its first draw; one draw would have left 1. The checks therefore
    // have to come before a number is taken, or refused orders would leave gaps.
    EXPECT_EQ(Get_Counter(kPlant, CounterType::Orders), -1);
}

TEST_P(AppOrdersTest, AcceptedOrderIsACustomerOrderWithItsAdditionsAndWaitingQueueRow) {
    const AppAcceptResult r = Accept_App_Order(kPlant, 500);
    ASSERT_FALSE(r.refused);
    EXPECT_EQ(r.status, AppOrderStatus::Accepted);
    EXPECT_EQ(r.messages, QStringList{"The order was been successfully inserted."});
    EXPECT_EQ(r.orderNumber, 1);
    EXPECT_EQ(appStatus(500), AppOrderStatus::Accepted);

    const auto o = Open_Sql(QStringLiteral(
        "select COR_NUMBER_APP, COR_STATUS, COR_ACTIVE, COR_DISPATCHER, COR_QNT, COR_CUST_CODE, COR_SITE,"
        " COR_ITEM, COR_PROD_ITEM, COR_REMARK, COR_TERMINATE_DATETIME, COR_CREATED_BY, COR_REQ_PLANT,"
        " COR_AUTO_DISPATCH_MODE, COR_TERMINATION, COR_INCLUDE_TRANS, COR_REFERENCE"
        " from XQ_ORDERS where COR_PLANT = 3 and COR_NUMBER = 1"));
    ASSERT_FALSE(o->Eof());
    // The fields are read by their position in the select list above, so a column added in the
    // middle shifts the index of those after it.
    EXPECT_EQ(o->Fields(0).AsInteger(), 500);
    EXPECT_EQ(o->Fields(1).AsInteger(), 10);
    EXPECT_EQ(o->Fields(2).AsString(), "T");
    EXPECT_EQ(o->Fields(3).AsInteger(), 7);
    EXPECT_DOUBLE_EQ(o->Fields(4).AsFloat(), 12.0);
    EXPECT_EQ(o->Fields(5).AsInteger(), 41);
    EXPECT_EQ(o->Fields(6).AsInteger(), 2);
    EXPECT_EQ(o->Fields(7).AsString(), "B30");
    EXPECT_EQ(o->Fields(8).AsString(), "B30");
    EXPECT_EQ(o->Fields(9).AsString(), "Gate 'B'");
    // The order ends with its day: floor drops the time, + 1 gives the next midnight, and 0.00001
    // of a day (about 0.9 s) steps back before it. A day value of 45000.4167 becomes 45000.99999.
    EXPECT_NEAR(o->Fields(10).AsFloat(), std::floor(ten().days()) + 1 - 0.00001, 1e-8);
    EXPECT_EQ(o->Fields(11).AsInteger(), 5);
    EXPECT_EQ(o->Fields(12).AsInteger(), kPlant);
    EXPECT_EQ(o->Fields(13).AsString(), "N");
    EXPECT_EQ(o->Fields(14).AsString(), "+");
    EXPECT_EQ(o->Fields(15).AsString(), "T");
    EXPECT_TRUE(o->Fields(16).IsNull());

    // C1 takes its own lowest line, not the line of C10 that begins with the same text.
    const auto a = Open_Sql(
        QStringLiteral("select CORA_ITEM, CORA_CODE, CORA_QNT, CORA_ADDITION_TYPE from"
                       " XQ_ORD_ADDITION where CORA_PLANT = 3 and CORA_NUMBER = 1 order by CORA_ITEM"));
    QStringList additions;
    for (a->First(); !a->Eof(); a->Next())
        additions << QStringLiteral("%1 %2 %3 %4")
                         .arg(a->Fields(0).AsString())
                         .arg(a->Fields(1).AsInteger())
                         .arg(a->Fields(2).AsFloat())
                         .arg(a->Fields(3).AsString());
    // Sorted as text, C1 comes before C10. The type C is not in the app's row; acceptance adds it.
    EXPECT_EQ(additions, (QStringList{"C1 7 2 C", "C10 4 0.5 C"}));

    // The queue row starts inactive even though the order itself is stored with COR_ACTIVE T. Its
    // next supply is the requested time, 14:00.
    EXPECT_EQ(queueValue("ACO_ACTIVE", kPlant, 1).toString(), "F");
    EXPECT_EQ(queueValue("ACO_DISPATCHER", kPlant, 1).toInt(), 7);
    EXPECT_NEAR(queueValue("ACO_NEXT_SUPP_REQ", kPlant, 1).toDouble(), ten(240).days(), 1e-8);

    // Decided orders are not accepted again.
    EXPECT_TRUE(Accept_App_Order(kPlant, 500).refused);
    // A second order here would mean the repeated call had inserted before looking at the status.
    EXPECT_EQ(count("XQ_ORDERS"), 1);
}

// A missing additions table counts as no additions and does not stop the acceptance, unlike an
// addition whose item is unknown, which refuses the order.
TEST_P(AppOrdersTest, WithoutAdditionsTableOrdersComeWithoutAdditions) {
    exec("drop table XQ_ORD_ADDITION_APP");
    EXPECT_TRUE(Load_App_Additions(kPlant, 500).isEmpty());
    const AppAcceptResult r = Accept_App_Order(kPlant, 500);
    EXPECT_EQ(r.status, AppOrderStatus::Accepted);
    EXPECT_EQ(count("XQ_ORDERS"), 1);
    EXPECT_EQ(count("XQ_ORD_ADDITION"), 0);
}

TEST_P(AppOrdersTest, FailurePartWayLeavesNoOrderAndMarksTheAppOrderFailed) {
    // Each case's order draws the next number; the refusal hits only that number's rows.
    struct Case {
        const char* table;
        const char* condition;
        const char* message;
    };
    // The numbers in the conditions follow the order of the rows: the first case draws 1, the
    // second 2, the third 3. Moving or adding a case means renumbering them. The messages are
    // compared as beginnings because more text may follow.
    const Case cases[] = {
        {"XQ_ORD_ADDITION", "NEW.CORA_NUMBER = 1", "Failed to save XML order addition item : C1 : "},
        {"XQ_ORDERS", "NEW.COR_NUMBER = 2", "Failed to save XML order : "},
        {"XQ_ACTIVE_ORDER", "NEW.ACO_NUMBER = 3", "Failed to activate XML order : "},
    };
    exec("delete from XQ_ORDERS_APP");
    int number = 700;
    for (const Case& c : cases) {
        appOrder(number, 0, ten());
        addition(number, "C1", 1);
        refuseWrites("insert", c.table, c.condition);
        const AppAcceptResult r = Accept_App_Order(kPlant, number);
        EXPECT_EQ(r.status, AppOrderStatus::Failed) << c.table;
        // This must stop the test, since front() below needs a message to read.
        ASSERT_EQ(r.messages.size(), 1) << c.table;
        EXPECT_TRUE(r.messages.front().startsWith(c.message)) << r.messages.front().toStdString();
        EXPECT_EQ(appStatus(number), AppOrderStatus::Failed) << c.table;
        // Whichever of the three inserts fails, the rows written before it are undone too. The
        // Failed status just read survives that, so it must not be part of the work rolled back.
        EXPECT_EQ(count("XQ_ORDERS"), 0) << c.table;
        EXPECT_EQ(count("XQ_ORD_ADDITION"), 0) << c.table;
        EXPECT_EQ(count("XQ_ACTIVE_ORDER"), 0) << c.table;
        // Status 2 is not accepted again.
        EXPECT_TRUE(Accept_App_Order(kPlant, number).refused) << c.table;
        ++number;
    }
    // The numbers drawn stay used.
    EXPECT_EQ(Get_Counter(kPlant, CounterType::Orders), 3);
}

TEST_P(AppOrdersTest, NumberAlreadyStoredIsPassedOver) {
    order(kPlant, 1, "F", ten());
    const AppAcceptResult r = Accept_App_Order(kPlant, 500);
    // The counter's first number would be 1, which the stored order already holds, so the next is
    // tried. The counter ends at 2 with it, and a later order does not meet the same number again.
    EXPECT_EQ(r.orderNumber, 2);
    EXPECT_EQ(Get_Counter(kPlant, CounterType::Orders), 2);
    EXPECT_EQ(scalar("select COR_NUMBER_APP from XQ_ORDERS where COR_NUMBER = 2").toInt(), 500);
}

TEST_P(AppOrdersTest, ListsCoverTheirDays) {
    exec("delete from XQ_ORDERS_APP");
    const int day = 24 * 60;
    appOrder(1, 0, ten(-2.9 * day)); // pending, within three days
    appOrder(2, 4, ten(-3.1 * day)); // pending, too old
    appOrder(3, 3, ten(-10));        // accepted today
    appOrder(4, 1, ten(-9 * 60));    // rejected today
    appOrder(5, 4, ten(-11 * 60));   // yesterday
    // The condition is placed directly after "where", so it has to be complete on its own. A set
    // is compared because the query asks for no order.
    auto listed = [&](const QString& condition) {
        const auto q =
            Open_Sql(QStringLiteral("select CORT_ORDER_NUM from XQ_ORDERS_APP where ") + condition);
        QSet<int> out;
        for (q->First(); !q->Eof(); q->Next())
            out << int(q->Fields(0).AsInteger());
        return out;
    };
    // A limit of 3 falls between 2.9 and 3.1 days, so order 2 stays out; 72 brings it in. Statuses
    // 0 and 4 count as pending, 1 and 3 as decided.
    EXPECT_EQ(listed(App_Orders_Condition(false, kPlant, ten(), 3)), (QSet<int>{1, 5}));
    EXPECT_EQ(listed(App_Orders_Condition(false, kPlant, ten(), 72)), (QSet<int>{1, 2, 5}));
    EXPECT_EQ(listed(App_Orders_Condition(true, kPlant, ten(), 3)), (QSet<int>{3, 4}));
    EXPECT_TRUE(listed(App_Orders_Condition(true, kPlant + 1, ten(), 3)).isEmpty());
}

TEST_P(AppOrdersTest, RejectMarksOnlyOpenOrders) {
    // Order 500 from SetUp is still open at status 0, while 501 is already accepted. The false
    // result goes with an unchanged status.
    appOrder(501, 3, ten());
    EXPECT_TRUE(Reject_App_Order(kPlant, 500));
    EXPECT_EQ(appStatus(500), AppOrderStatus::Rejected);
    EXPECT_FALSE(Reject_App_Order(kPlant, 501));
    EXPECT_EQ(appStatus(501), AppOrderStatus::Accepted);
}

TEST_P(AppOrdersTest, AdditionCodeIsTheItemsOwnLowestLine) {
    const QList<AppOrderAddition> a = Load_App_Additions(kPlant, 500);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].item, "C1");
    EXPECT_EQ(a[0].code, 7);
    EXPECT_EQ(a[0].description, "Fibres");
    EXPECT_EQ(a[1].code, 4);
    // Case and a trailing blank do not matter, but the whole code must match: "C" begins both C1
    // and C10 and still gives 0, the answer for no line.
    EXPECT_EQ(App_Addition_Code("c1 "), 7);
    EXPECT_EQ(App_Addition_Code("C"), 0);
    EXPECT_EQ(App_Addition_Code(""), 0);
}

SOVRANE_DB_TEST(AppOrdersTest);

} // namespace app_orders_test
