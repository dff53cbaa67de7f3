// An order's status change and the close of a walk-in order: the dockets-to-close form while
// dockets are open, the invoice form on the priced dockets, and what a refusal leaves as it was.
// The docket and invoicing forms are stand-ins registered under their class names.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "orders/lifecycle/order_close.h"
#include "orders/tests/orders_fixture.h"

#include <QDialog>

namespace {

// Lets an order be closed without a user: the order code opens a form by its registered name, and
// modalHandler answers in its place, noting in shown what the form was given. For this form the
// handler copies closeAll into All_Closed, the flag that says whether the open dockets were
// closed. The tests then compare shown with the order's columns, the queue row and the messages.
// Values pass by property name, which is why All_Closed is a Q_PROPERTY and not just a member.
class FakeDocketsToClose : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool All_Closed MEMBER All_Closed)

public:
    using QDialog::QDialog;
    bool All_Closed = false;
};

// Declares no properties of its own: what is set on it by name, such as Item_List and ship_record,
// is kept by Qt as dynamic properties, and the handler reads it back from there.
class FakeInvoice : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
};

// Walk-in order 3/900 of walk-in customer 9 (Dana) in active status 2, on the supply queue; its
// dockets are priced and not invoiced.
class OrderCloseTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        putValueLine(3220, 2, "Active", {{"ACTIVE", true}});
        putValueLine(3220, 100, "Closed", {{"ACTIVE", false}});
        order(3, 900, "T", ten());
        // COR_WALKIN_BRANCH holds the number of the walk-in customer, 9 for Dana, and 0 makes the
        // order an account order. Contract 40, on the order and its dockets alike, comes back as
        // list 40 in the invoice texts.
        exec("update XQ_ORDERS set COR_WALKIN_BRANCH = 9, COR_STATUS = 2, COR_CONTRACT = 40, COR_AGENT = 6");
        insertRow("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {9, "Dana"});
        queueRow(3, 900, kDispatcher, ten(), "T");
        Register_Form(kDocketsToCloseForm, [](QWidget* owner) { return new FakeDocketsToClose(owner); });
        Register_Form(kInvoiceLinesForm, [](QWidget* owner) { return new FakeInvoice(owner); });
        appContext().modalHandler = [this](QDialog* d) {
            // The cast tells the two forms apart, so a dialog that is not the dockets form is read
            // as the invoice and must carry both lists as live pointers when it is run.
            if (auto* f = qobject_cast<FakeDocketsToClose*>(d)) {
                shown << QStringLiteral("dockets of %1").arg(f->property("Order_number").toInt());
                f->All_Closed = closeAll;
            } else {
                const auto* lines = d->property("Item_List").value<TMyItemLines*>();
                const auto* dockets = d->property("ship_record").value<Trecordlist*>();
                invoicedAccount = d->property("CUSTOMER_NO").toInt();
                shown << QStringLiteral("invoice for %1: %2 lines, %3 dockets, list %4")
                             .arg(d->property("CUSTOMER_NAME").toString())
                             .arg(lines->Count())
                             .arg(dockets->Count())
                             .arg(d->property("Price_List_No").toInt());
            }
            return int(QDialog::Accepted);
        };
    }

    // Dockets differ only in number, status and price. As they share contract 40 and item B30, two
    // of them come to one invoice line, even at prices 80000 and 40000.
    void docket(int number, int status, qint64 itemPrice) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_CUST_CODE",
                   "SHD_CONTRACT", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE",
                   "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
                  {3, number, 3, 900, 41, 40, "B30", 8, status, itemPrice, -2, -41});
    }
    QString orderColumn(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ORDERS where COR_NUMBER = 900").arg(column))
            .toString();
    }

    QStringList shown;
    bool closeAll = false;
    int invoicedAccount = 0;
};

TEST_P(OrderCloseTest, ClosingAWalkInOrder) {
    struct Case {
        const char* name;
        bool invoicing;
        int openStatus; // a docket still open, 0 for none
        bool closeAll;
        QStringList shown;
        const char* status;
        const char* active;
    };
    for (const Case& c : {
             Case{"a docket in status 12 stays open", true, 12, false, {"dockets of 900"}, "2", "T"},
             Case{"the open docket gets closed",
                  true,
                  12,
                  true,
                  {"dockets of 900", "invoice for Dana: 1 lines, 2 dockets, list 40"},
                  "100",
                  "F"},
             Case{
                 "all closed", true, 0, false, {"invoice for Dana: 1 lines, 1 dockets, list 40"}, "100", "F"},
             Case{"walk-in invoicing off", false, 12, false, {}, "100", "F"},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        // Puts back what a closing case changed; an order left at 100 and F would break the first
        // check that expects 2 and T.
        exec("update XQ_ORDERS set COR_STATUS = 2, COR_ACTIVE = 'T'");
        Put_INI("CONCRETE", "WALKIN_INVOICE_ACTIVE", c.invoicing ? "T" : "F");
        docket(1, 9, 80000);
        if (c.openStatus)
            docket(2, c.openStatus, 40000);
        shown.clear();
        sink->messages.clear();
        closeAll = c.closeAll;
        Change_Order_Status(3, 900, 100, false, true);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(orderColumn("COR_STATUS"), c.status);
        EXPECT_EQ(orderColumn("COR_ACTIVE"), c.active);
        EXPECT_EQ(sink->messages.filter("Not All Shiping Dockets Are Closed").size(),
                  c.closeAll || !c.openStatus || !c.invoicing ? 0 : 1);
    }
    // The walk-in runs, with the last argument true, leave G here; the account order further down,
    // with false, leaves F.
    EXPECT_EQ(orderColumn("COR_UPDATE_CENTER"), "G");
}

// A walk-in order's invoice bills the collecting account of the walk-in customer's branch; the
// order's customer only when the branch has none or the walk-in customer no branch.
TEST_P(OrderCloseTest, AWalkInOrderIsInvoicedToItsBranchCollectingAccount) {
    Put_INI("CONCRETE", "WALKIN_INVOICE_ACTIVE", "T");
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {51, 700});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {52, 0});
    // Branch 51 has account 700, branch 52 has 0, and no row is added for 58, so the last two fall
    // back to the order's customer 41.
    const struct { int branch, account; } cases[] = {{51, 700}, {52, 41}, {58, 41}};
    for (const auto& c : cases) {
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_ORDERS set COR_STATUS = 2, COR_ACTIVE = 'T', COR_CUST_CODE = 41");
        exec(QStringLiteral("update XQ_WALKIN_CUST set BRANCH_NO = %1").arg(c.branch));
        docket(1, 9, 80000);
        invoicedAccount = 0;
        Change_Order_Status(3, 900, 100, false, true);
        EXPECT_EQ(invoicedAccount, c.account) << "walk-in branch " << c.branch;
    }
}

TEST_P(OrderCloseTest, AZeroPricedDocketNeedsAcceptance) {
    struct Case {
        const char* name;
        bool priced;
        int answer;
        QStringList shown;
    };
    for (const Case& c : {
             Case{"not accepted: left out",
                  true,
                  MessageSink::No,
                  {"invoice for Dana: 1 lines, 1 dockets, list 40"}},
             Case{"accepted", true, MessageSink::Yes, {"invoice for Dana: 1 lines, 2 dockets, list 40"}},
             Case{"nothing left to invoice", false, MessageSink::No, {}},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        if (c.priced)
            docket(1, 9, 80000);
        docket(2, 9, 0);
        shown.clear();
        sink->questions.clear();
        sink->willAnswer(c.answer);
        // Declining leaves docket 2 out of the invoice. If nothing is left, no invoice form opens,
        // but the close still counts as done: the result is true in all three cases.
        EXPECT_TRUE(Close_Order(3, 900));
        EXPECT_EQ(sink->questions, QStringList{"Zero price on 3/2 Accept?"});
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_P(OrderCloseTest, OnlyAWalkInOrderCloses) {
    EXPECT_FALSE(Close_Order(3, 901)) << "missing";
    exec("update XQ_ORDERS set COR_WALKIN_BRANCH = 0");
    EXPECT_FALSE(Close_Order(3, 900));
    // An account order changes status without any form.
    Change_Order_Status(3, 900, 100, false, false);
    EXPECT_EQ(orderColumn("COR_STATUS"), "100");
    EXPECT_EQ(orderColumn("COR_UPDATE_CENTER"), "F");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 900).toString(), "C") << "the queue row is closed";
    EXPECT_TRUE(shown.isEmpty());
    // Builds on the close just made: the queue row stands at C, so finding another value
    // afterwards proves that the return to an active status changed it.
    Change_Order_Status(3, 900, 2, true, false);
    EXPECT_EQ(orderColumn("COR_ACTIVE"), "T");
    EXPECT_NE(queueValue("ACO_ACTIVE", 3, 900).toString(), "C") << "the queue row is built again";
}

SOVRANE_DB_TEST(OrderCloseTest);

} // namespace

#include "order_close_test.moc"
