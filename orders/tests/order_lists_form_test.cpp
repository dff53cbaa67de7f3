// The screens around the orders as a dispatcher drives them: the customer orders view, the app orders
// list and the order messages mailbox, on the installation's own views.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "orders/details/order_remarks.h"
#include "orders/entry/app_orders.h"
#include "orders/forms/cus_order_form.h"
#include "orders/forms/orders_app_form.h"
#include "orders/forms/orders_forms.h"
#include "orders/forms/orders_msg_form.h"
#include "orders/forms/orders_view_form.h"
#include "orders/tests/orders_fixture.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace order_lists_form_test {

class OrderListsFormTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // The same number as the XQUSERS row below, whose identification the mailbox writes as the
        // sender of a reply.
        appContext().login.userId = 5;
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The definition names the translation file, so that file is written first and the
        // settings are loaded after both.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        Put_INI("Concrete", "Dispatcher", "7");
        // Numbers of the views the lists are built from. Printing hands on 6201 as well, and one
        // test replaces this setting to make the view fail.
        Put_INI("Concrete", "C_ORDER_VIEW_TBL", "6201");
        Put_INI("Concrete", "DISP_CORDER_VIEW_TBL", "6201");
        Put_INI("Concrete", "APP_ORDER_VIEW_TBL", "6202");
        Put_INI("Concrete", "Plant", "3");
        insertRow("XQUSERS", {"USERID", "IDENTIFICATION"}, {5, "dana"});
        putValueLine(3208, 7, "North", {{"ZONE", 2}});
        // Counts openings instead of building the real order form, so a test can tell that a
        // button opened nothing.
        Register_Form(kCusOrderForm, [this](QWidget* owner) {
            ++orderFormsOpened;
            return new QDialog(owner);
        });
        // Any modal dialog is turned down at once, so no test hangs waiting for a user. Tests that
        // need an answer put their own handler here.
        appContext().modalHandler = [](QDialog*) { return int(QDialog::Rejected); };
        appContext().program = ProgramKind::Dravik;
        modules = std::make_unique<ScreenModules>();
    }
    // The modules go before the base fixture is taken down. Left to the destructor, they would
    // outlive what the base removes.
    void TearDown() override {
        modules.reset();
        OrdersTest::TearDown();
    }
    int orderFormsOpened = 0;
    std::unique_ptr<ScreenModules> modules;
};

// Opened from the menu, the view lists both orders whatever their second flag, and its New button
// opens no order form. The same view is then printed into a recording report service.
TEST_P(OrderListsFormTest, MenuViewListsOrdersAndNewOrderDoesNothing) {
    order(kPlant, 1, "T", ten());
    order(kPlant, 2, "F", ten(60));
    TFrm_Cus_Orders_View view;
    view.Called_From_Menu = true;
    view.Is_Local = true;
    view.show();
    ASSERT_FALSE(view.mainQueryFailed());
    EXPECT_EQ(view.query()->RecordCount(), 2);
    view.Btn_New->click();
    EXPECT_EQ(orderFormsOpened, 0);

    // Printing hands the view's own query and table to report management.
    class Reports final : public UnavailableReportService {
    public:
        // Records the call instead of printing; the last query is left unnamed because the test
        // does not look at it.
        void Report_Manage(const QString& type, int objNo, TQZRZQQuery* query, TQZRZQQuery*) override {
            calls.append({type, objNo, query});
        }
        struct Call {
            QString type;
            int objNo;
            // Not owned: it is kept just to compare its address with the view's query.
            TQZRZQQuery* query;
        };
        QList<Call> calls;
    };
    auto reports = std::make_unique<Reports>();
    // Ownership moves to the service registry on the next line, so this plain pointer is the way
    // back to the recorded calls. It must not be used once the service is replaced at the end.
    Reports* seen = reports.get();
    Set_Report_Service(std::move(reports));
    view.OMPrint1->click();
    ASSERT_EQ(seen->calls.size(), 1);
    EXPECT_EQ(seen->calls[0].type, "T");
    EXPECT_EQ(seen->calls[0].objNo, 6201);
    // The same object and not a copy, so the report works on what the view has in hand.
    EXPECT_EQ(seen->calls[0].query, view.query());
    Set_Report_Service(nullptr);
}

// The local dispatcher is 7. Order 1 is his and order 2 belongs to 9: both are listed, but the
// buttons that change an order must work on the first alone.
TEST_P(OrderListsFormTest, SubordinateSeesOtherDispatchersOrdersButCannotChangeThem) {
    order(kPlant, 1, "T", ten(), 4, 7);
    order(kPlant, 2, "T", ten(60), 4, 9);
    TFrm_Cus_Orders_View view;
    view.Is_Local = true;
    view.local_Dispatcher = 7;
    view.show();
    ASSERT_EQ(view.query()->RecordCount(), 2);
    for (int number : {1, 2}) {
        // Moving the query's current row is what makes the buttons change state; no button is
        // touched in this test.
        ASSERT_TRUE(view.query()->Locate("COR_NUMBER", {number}));
        const bool own = number == 1;
        for (QPushButton* b :
             {view.Btn_Change_Stat, view.Btn_Close_Ord, view.Btn_replace, view.Btn_Shd, view.Btn_Create_Like})
            EXPECT_EQ(b->isEnabled(), own) << number << " " << b->objectName().toStdString();
    }
}

TEST_P(OrderListsFormTest, ReducedModeOnlyViews) {
    order(kPlant, 1, "T", ten());
    TFrm_Cus_Orders_View view;
    view.Called_From_Menu = true;
    view.from_cus_order = true;
    view.customer_prm = 41;
    view.Walkin_prm = 0;
    view.show();
    EXPECT_EQ(view.Btn_Update->text(), "View");
    // The element type is spelled out because the list mixes buttons with a panel. isHidden() asks
    // about the widget itself, so a hidden parent cannot make the check pass.
    for (QWidget* w : std::initializer_list<QWidget*>{view.Btn_New, view.Btn_Create_Like, view.Btn_replace,
                                                      view.Btn_Transphere, view.Btn_Shd, view.Btn_Change_Stat,
                                                      view.Btn_Close_Ord, view.Pn_Dispatcher})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(view.query()->RecordCount(), 1);
}

// Order 1 is closed by its status of 100 and has no queue row; order 2 is active and queued.
// Transfer must refuse the first and take the second, and reopening must bring the first back into
// the queue.
TEST_P(OrderListsFormTest, TransferAndReopenFromTheView) {
    order(kPlant, 1, "F", ten());
    order(kPlant, 2, "T", ten(60));
    queueRow(kPlant, 2, 7, ten(60), "T");
    exec("update XQ_ORDERS set COR_STATUS = 100 where COR_NUMBER = 1");
    TFrm_Cus_Orders_View view;
    view.local_Dispatcher = 7;
    view.show();

    ASSERT_TRUE(view.query()->Locate("COR_NUMBER", {1}));
    // Refused with a message before the dispatcher panel opens, so nothing has to be undone.
    view.Btn_Transphere->click();
    EXPECT_EQ(sink->messages, QStringList{"The Order is not Active!"});
    EXPECT_FALSE(view.Pn_Dispatcher->isEnabled());

    // A closed order reopens: requested now, back in the supply queue.
    EXPECT_EQ(view.Btn_Close_Ord->text(), "Reopen Order");
    view.Btn_Close_Ord->click();
    EXPECT_EQ(scalar("select COR_STATUS from XQ_ORDERS where COR_NUMBER = 1").toInt(), 10);
    EXPECT_EQ(queueValue("ACO_NUMBER", kPlant, 1).toInt(), 1);
    // The list was read again after the change and still stands on order 1; the button's text has
    // turned round with the status.
    EXPECT_EQ(view.query()->FieldByName("COR_NUMBER").AsInteger(), 1);
    EXPECT_EQ(view.Btn_Close_Ord->text(), "Close Order");

    ASSERT_TRUE(view.query()->Locate("COR_NUMBER", {2}));
    // The dispatcher panel and the ordinary buttons exclude each other, so the current order
    // cannot be changed in another way while a dispatcher is being chosen.
    view.Btn_Transphere->click();
    EXPECT_TRUE(view.Pn_Dispatcher->isEnabled());
    EXPECT_FALSE(view.Pn_Buttons->isEnabled());
    sink->messages.clear();
    view.Select_Dispatcher->setText("nine");
    // "nine" is no number: the panel stays open for another try.
    view.Bt_Ok->click();
    EXPECT_EQ(sink->messages, QStringList{"Invalid Dispatcher No"});
    EXPECT_TRUE(view.Pn_Dispatcher->isEnabled());
    view.Select_Dispatcher->setText("9");
    view.Bt_Ok->click();
    // The dispatcher is held both in the order and in its queue row, and the transfer has to
    // change the two together.
    EXPECT_EQ(scalar("select COR_DISPATCHER from XQ_ORDERS where COR_NUMBER = 2").toInt(), 9);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", kPlant, 2).toInt(), 9);
    EXPECT_FALSE(view.Pn_Dispatcher->isEnabled());
    EXPECT_TRUE(view.Pn_Buttons->isEnabled());
}

TEST_P(OrderListsFormTest, ExitHandsBackTheCurrentOrder) {
    order(kPlant, 1, "T", ten());
    order(kPlant, 2, "T", ten(60));
    Register_Orders_Forms();
    OpenedForm f;
    // Runs in place of the modal loop, so it shows the view, moves to order 2 and leaves by the
    // exit button. The cast holds because the view is the only form opened in this test.
    appContext().modalHandler = [](QDialog* d) {
        auto* view = static_cast<TFrm_Cus_Orders_View*>(d);
        view->show();
        view->query()->Locate("COR_NUMBER", {2});
        view->Btn_exit->click();
        return d->result();
    };
    f = Open_Form(kCusOrdersViewForm,
                  {{"Called_From_Menu", true},
                   {"from_cus_order", true},
                   {"plant_prm", 0},
                   {"order_num_prm", 0},
                   {"Order_Item_Prm", "B30"}},
                  true);
    ASSERT_TRUE(f.available);
    // Both fields went in as 0 and come back with the plant and number of the row the view stood
    // on when it was left.
    EXPECT_EQ(f.fields.value("plant_prm").toInt(), kPlant);
    EXPECT_EQ(f.fields.value("order_num_prm").toInt(), 2);
}

// One setting names a view that is not there and the other is not a number. Both must end in a
// failed query, a message and a closed window.
TEST_P(OrderListsFormTest, ViewThatCannotBeBuiltClosesItself) {
    // A view the installation lacks, and a view number that is not a number.
    for (const char* viewNumber : {"9999", "x"}) {
        Put_INI("Concrete", "C_ORDER_VIEW_TBL", viewNumber);
        sink->messages.clear();
        TFrm_Cus_Orders_View view;
        view.Called_From_Menu = true;
        view.show();
        EXPECT_TRUE(view.mainQueryFailed()) << viewNumber;
        EXPECT_FALSE(sink->messages.isEmpty()) << viewNumber;
        // The window may close only after show() has returned, so the event loop is run for up to
        // 2000 ms until it is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isVisible(); }, 2000)) << viewNumber;
    }
}

// ---- The app orders list

TEST_P(OrderListsFormTest, AcceptFromTheAppOrdersList) {
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {41, "Granite Works", "T"});
    exec("update XQ_ITEMS set DESCRIPTION = 'Concrete B30'");
    // Order 500 has status 4 and order 501 status 1. The pending list shows one row, 500, which
    // accepting then turns to status 3.
    insertRow("XQ_ORDERS_APP",
              {"CORT_PLANT", "CORT_ORDER_NUM", "CORT_REQ_DATE", "CORT_ITEM", "CORT_QNT", "CORT_CREATE_DATE",
               "CORT_STATUS", "CORT_CUST_CODE", "CORT_SITE"},
              {kPlant, 500, ten(240).days(), "B30", 12.0, ten(-30).days(), 4, 41, 2});
    insertRow("XQ_ORDERS_APP",
              {"CORT_PLANT", "CORT_ORDER_NUM", "CORT_REQ_DATE", "CORT_ITEM", "CORT_QNT", "CORT_CREATE_DATE",
               "CORT_STATUS", "CORT_CUST_CODE", "CORT_SITE"},
              {kPlant, 501, ten(240).days(), "B30", 8.0, ten(-20).days(), 1, 41, 2});
    TFrm_Orders_App pending;
    pending.show();
    ASSERT_EQ(pending.query()->RecordCount(), 1);
    // An empty site description does not keep the order off the list.
    EXPECT_EQ(pending.query()->FieldByName("Site_Description").AsString(), "");
    EXPECT_TRUE(pending.Btn_Accept->isEnabled());
    pending.Btn_Accept->click();
    EXPECT_EQ(sink->messages, QStringList{"The order was been successfully inserted."});
    EXPECT_EQ(scalar("select CORT_STATUS from XQ_ORDERS_APP where CORT_ORDER_NUM = 500").toInt(), 3);
    // The list is read again after accepting. With no row left to act on, the button goes off.
    EXPECT_EQ(pending.query()->RecordCount(), 0);
    EXPECT_FALSE(pending.Btn_Accept->isEnabled());

    // Today's list still shows both, decided, with the buttons off.
    TFrm_Orders_App daily;
    // Set before show(), which builds the list. Both orders were created within half an hour
    // before ten, so they fall on the same day.
    daily.bDaily = true;
    daily.show();
    ASSERT_EQ(daily.query()->RecordCount(), 2);
    for (int number : {500, 501}) {
        ASSERT_TRUE(daily.query()->Locate("CORT_ORDER_NUM", {number}));
        EXPECT_FALSE(daily.Btn_Accept->isEnabled()) << number;
        EXPECT_FALSE(daily.Btn_Reject->isEnabled()) << number;
    }
}

// ---- The mailbox

class OrdersMsgFormTest : public OrderListsFormTest {
protected:
    // An incoming message about an order, created the given minutes before ten.
    void incoming(int plant, int order, double minutes, const QString& text, int status = 1) {
        // Created and last changed at the same moment. Direction 3 is the sender and 1 the
        // receiver, which a reply has to turn round.
        const DateTime at = ten(-minutes);
        insertRow("XQ_CUS_ORDER_REMARKS",
                  {"CORR_PLANT_NUM", "CORR_ORDER_NUM", "CORR_DATETIME", "CORR_LAST_MODIF", "CORR_ACTIVE",
                   "CORR_TYPE", "CORR_REMARK", "SenderDirection", "RecieverDirection", "SendStatus",
                   "SenderName"},
                  {plant, order, at.days(), at.days(), "T", 4, text, 3, 1, status, "app"});
    }
    // Finds a message by its text, so texts must be unique within a test and free of apostrophes,
    // which would end the SQL literal. An unknown text reads as 0.
    int status(const QString& text) {
        return scalar(
                   QString("select SendStatus from XQ_CUS_ORDER_REMARKS where CORR_REMARK = '%1'").arg(text))
            .toInt();
    }
};

// The newest message is at row 1 and is current on opening. Moving to row 2 gives the first status
// 2, while the second keeps 1 even when the box is closed on it.
TEST_P(OrdersMsgFormTest, LeavingAMessageMarksItReadAndTheLastStaysUnread) {
    incoming(0, 900, 5, "newest");
    incoming(0, 901, 10, "older");
    TFrm_Orders_Msg box;
    // This field carries the mailbox mode here and not the number of an order.
    box.order_num = RemarkMode::Incoming;
    box.show();
    ASSERT_EQ(box.manager().Count(), 2);
    EXPECT_EQ(box.STG_ORDER_REMARKS->currentRow(), 1);
    box.STG_ORDER_REMARKS->setCurrentCell(2, 11);
    EXPECT_EQ(status("newest"), 2);
    EXPECT_EQ(status("older"), 1);
    box.close();
    EXPECT_EQ(status("older"), 1);
}

TEST_P(OrdersMsgFormTest, ReplyGoesToTheMessagesPlantAndSender) {
    // The mailbox is the branch's (0) while this office's own plant is 3: the reply answers the order
    // the message is about. No destinations are installed.
    exec("delete from XQVALUES where TABLEID = 3224");
    incoming(0, 900, 5, "Pump at 7?");
    TFrm_Orders_Msg box;
    box.order_num = RemarkMode::Incoming;
    box.show();
    // Reply opens the editors with the receiver already filled in: 3, the direction the message
    // came from. As no destinations are installed, their group stays hidden.
    box.BtnReply->click();
    EXPECT_TRUE(box.grp_remark->isVisibleTo(&box));
    EXPECT_FALSE(box.grp_dest->isVisibleTo(&box));
    EXPECT_TRUE(box.BtnSave->isEnabled());
    EXPECT_EQ(box.edt_dir_order_rem->text(), "3");
    // The apostrophe is deliberate: the text has to reach the table whole, and the query below
    // doubles it to find it.
    box.edt_order_remark->setText("Yes, at 7 o'clock");
    box.BtnSave->click();
    EXPECT_EQ(sink->messages, QStringList{"The message was successfully inserted."});
    const auto q =
        Open_Sql("select CORR_PLANT_NUM, CORR_ORDER_NUM, RecieverDirection, SenderDirection, SendStatus,"
                 " SenderName, CORR_TYPE from XQ_CUS_ORDER_REMARKS where CORR_REMARK = 'Yes, at 7 o''clock'");
    ASSERT_FALSE(q->Eof());
    // Plant 0 and order 900 come from the message answered, not from the office's setting of 3.
    // The directions are swapped, from 3 to 1 into 1 to 3.
    EXPECT_EQ(q->Fields(0).AsInteger(), 0);
    EXPECT_EQ(q->Fields(1).AsInteger(), 900);
    EXPECT_EQ(q->Fields(2).AsInteger(), 3);
    EXPECT_EQ(q->Fields(3).AsInteger(), 1);
    EXPECT_EQ(q->Fields(4).AsInteger(), 11);
    EXPECT_EQ(q->Fields(5).AsString(), "dana");
    // The reply has type 0 although the message it answers has type 4, so the type is not copied.
    EXPECT_EQ(q->Fields(6).AsInteger(), 0);
    EXPECT_TRUE(box.BtnReply->isEnabled());
    EXPECT_FALSE(box.BtnSave->isEnabled());

    // A type that is not a number writes nothing.
    box.BtnReply->click();
    box.edt_type_order_rem->setText("x");
    box.edt_order_remark->setText("again");
    sink->messages.clear();
    box.BtnSave->click();
    // One message and no row; Save stays on so that the type can be corrected without starting the
    // reply again.
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_CUS_ORDER_REMARKS where CORR_REMARK = 'again'").toInt(), 0);
    EXPECT_TRUE(box.BtnSave->isEnabled());
}

// To googletest the derived fixture is a suite of its own, so both are named. The tests of the
// first are not run again under the second.
SOVRANE_DB_TEST(OrderListsFormTest);
SOVRANE_DB_TEST(OrdersMsgFormTest);

} // namespace order_lists_form_test
