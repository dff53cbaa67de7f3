// The customer order form driven offscreen: the customer check with its contract, status and credit,
// the small field handlers, the priority choice, the timing notes written at once, and the remarks
// tab with its destinations, colours and unsaved changes.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "orders/entry/order_customer.h"
#include "orders/forms/cus_order_form.h"
#include "orders/forms/orders_forms.h"
#include "orders/forms/remarks_grid.h"
#include "orders/tests/cus_order_fixture.h"
#include "orders/tests/orders_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace cus_order_form_test {

SOVRANE_DB_TEST(CusOrderFormTest);

// The start-up translates the captions of the whole form: those its parts hold (the tab pages and the
// main page's groups) as well as those the form holds itself.
TEST_P(CusOrderFormTest, TheStartUpTranslatesTheCaptionsOfEveryPart) {
    // The file replaces the one the fixture wrote under the same name. The settings are then reset
    // and loaded again before the form is made, so that its start-up meets the new texts.
    writeFile("ENG.txt", "OK==OK\nOperation==Operacion\nCode==Kod\nClient Name==Nombre\nType==Tipo\n"
                         "Dispatcher==Despachador\nItem==Articulo\nNotes==Notas\n");
    Reset_General_Settings();
    Load_General_Settings("tranfile");
    auto f = form();
    f->show();
    // Several labels share the word Code but sit in different parts, so a part left out of the
    // translation is reported by its own label's name.
    const struct {
        const char* label;
        const char* text;
    } cases[] = {
        {"Select_Order_Oper_Type_lbl", "Operacion"}, // operations tab
        {"Select_Order_Add_Code_lbl", "Kod"},        // the addition tabs
        {"Select_Order_trans_Add_Code_lbl", "Kod"},
        {"Select_Tech_add_code_lbl", "Kod"},
        {"edt_timing_client_name_lbl", "Nombre"}, // timing notes tab
        {"edt_type_order_rem_lbl", "Tipo"},       // remarks tab
        {"Edt_Cus_Code_lbl", "Kod"},              // customer group
        {"Select_Dispatcher_lbl", "Despachador"}, // dispatcher panel
        {"Edt_Item_Id_lbl", "Articulo"},          // item group
        {"Memo_Notes_lbl", "Notas"},              // the form's own information group
    };
    // findChild searches nested widgets too, so a label is found whichever part holds it.
    for (const auto& c : cases)
        EXPECT_EQ(ctl<QLabel>(f, c.label)->text(), QString::fromUtf8(c.text)) << c.label;
}

TEST_P(CusOrderFormTest, TheCustomerCheckFindsTheCustomerAndJudgesItsStandingAndCredit) {
    // Status 2 is the fixture's line with OK false. Customer 43 owes 1000.5 against 1000, while 41
    // owes exactly 1000 and passes: the limit itself is still allowed.
    account(42, "Blocked Ltd", 2, 0, 0);
    account(43, "Over Limit", 1, 1000.5, 1000);
    // A null message means that none may appear. A customer refused for status or credit still
    // gets its name shown, and the result alone tells the reason. After a failed search a regular
    // code stays as typed, while a walk-in code is emptied.
    const struct {
        const char* what;
        bool walkin;
        const char* code;
        int result;
        const char* name;
        const char* codeAfter;
        const char* message;
    } cases[] = {
        {"a customer exactly at its limit", false, "41", CustCheck::Ok, "Granite Works", "41", nullptr},
        {"over its limit", false, "43", CustCheck::CreditExceeded, "Over Limit", "43", nullptr},
        {"a status that allows no orders", false, "42", CustCheck::StatusNotOk, "Blocked Ltd", "42", nullptr},
        {"no such customer", false, "44", CustCheck::NotFound, "", "44", "Customer Not Found in DataBase"},
        {"an apostrophe", false, "41'", CustCheck::NotFound, "", "41'", "Customer Not Found in DataBase"},
        {"a letter", false, "4a", CustCheck::NotFound, "", "4a", "Customer Not Found in DataBase"},
        {"a stored walk-in customer", true, "12", CustCheck::Ok, "Dana Levi", "12", nullptr},
        {"a walk-in number not stored", true, "13", CustCheck::NotFound, "", "", "Walkin Customer Not Found"},
        {"a walk-in number with a letter", true, "1x", CustCheck::NotFound, "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink collects messages across cases, so it is emptied for each, and a new form keeps
        // the name and code of the previous case out of this one.
        sink->messages.clear();
        auto f = form();
        (c.walkin ? ctl<QRadioButton>(f, "Rad_Wi") : ctl<QRadioButton>(f, "Rad_Reg"))->setChecked(true);
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText(c.code);
        EXPECT_EQ(f->customer()->check_cust_data(), c.result);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_NAME")->text(), c.name);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), c.codeAfter);
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
    }
    // The four are 41 and 99 from the fixture and the two added above.
    EXPECT_EQ(scalar("select count(*) from XQ_SUP_CUS").toInt(), 4); // the odd codes changed nothing
}

TEST_P(CusOrderFormTest, AFoundCustomerSetsTheOrdersDefaults) {
    auto f = form();
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
    ASSERT_EQ(f->customer()->check_cust_data(), CustCheck::Ok);
    EXPECT_EQ(f->customer()->account(), 41);
    EXPECT_EQ(f->customer()->defaultOrderStatus(), 2);
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_ID_PC")->text(), "30041");
    EXPECT_TRUE(ctl<QLineEdit>(f, "Edt_Cus_NAME")->isReadOnly());

    // A walk-in customer is ordered under the branch's walk-in account and price list.
    auto w = form();
    // The form's Local_Plant is 5, and that branch's row gives account 99 and price list 77. The
    // form keeps both numbers: 12 for the person and 99 for the account ordered under.
    ctl<QRadioButton>(w, "Rad_Wi")->setChecked(true);
    ctl<QLineEdit>(w, "Edt_Cus_Code")->setText("12");
    ASSERT_EQ(w->customer()->check_cust_data(), CustCheck::Ok);
    EXPECT_EQ(w->customer()->walkinCustomer(), 12);
    EXPECT_EQ(w->customer()->account(), 99);
    EXPECT_EQ(w->site()->pricedContract(), 77);

    // By identity number: the code follows the number found, and none for a number nobody has.
    auto byId = form();
    // The search mode decides which field is read: here the identity number is the input and the
    // code is filled in from the customer found.
    ctl<QRadioButton>(byId, "rg_searchmode_id")->setChecked(true);
    ctl<QLineEdit>(byId, "Edt_Cus_ID_PC")->setText("30041");
    EXPECT_EQ(byId->customer()->check_cust_data(), CustCheck::Ok);
    EXPECT_EQ(ctl<QLineEdit>(byId, "Edt_Cus_Code")->text(), "41");
    sink->messages.clear();
    // Pasted into a condition as it stands, this text would hold for all rows. Read as a value it
    // matches no customer, and the code left from the search before must go, or the order would
    // keep customer 41.
    ctl<QLineEdit>(byId, "Edt_Cus_ID_PC")->setText("300' or '1'='1");
    EXPECT_EQ(byId->customer()->check_cust_data(), CustCheck::NotFound);
    EXPECT_EQ(ctl<QLineEdit>(byId, "Edt_Cus_Code")->text(), "");
}

TEST_P(CusOrderFormTest, TheCustomersStatusShowsInItsStoredColour) {
    // Colours are stored numbers, red in the low byte; none leaves the label as designed.
    const struct {
        int account, colour;
        const char* style;
    } cases[] = {{51, 255, "color: #ff0000"}, {52, 0x00ff00, "color: #00ff00"}, {53, 0, ""}};
    for (const auto& c : cases) {
        putValueLine(102, c.account, "Good", {{"OK", true}, {"COLOR", c.colour}});
        // The account number doubles as the status number, which gives each customer a status line
        // and colour of its own.
        account(c.account, "Coloured", c.account, 0, 1000);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        auto f = form();
        f->show();
        sink->messages.clear();
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText(QString::number(c.account));
        EXPECT_EQ(f->customer()->check_cust_data(), CustCheck::Ok);
        EXPECT_EQ(sink->messages, QStringList{});
        // The beginning is compared, so text after the status name does not matter. An empty style
        // proves little unless the status was really shown.
        EXPECT_TRUE(ctl<QLabel>(f, "lbl_cust_status")->text().startsWith("Good")) << "shown at all";
        EXPECT_EQ(ctl<QLabel>(f, "lbl_cust_status")->styleSheet(), c.style);
    }
}

TEST_P(CusOrderFormTest, ACustomerWithoutAContractGetsItsOnlyContractValidToday) {
    // Of these three, 500 alone both belongs to customer 41 and covers today; the other two each
    // fail one of the conditions.
    contract(500, 41, -10, 10);
    contract(501, 41, -30, -1); // expired yesterday
    contract(502, 40, -10, 10); // another customer's
    const struct {
        const char* what;
        bool second;
        int accountContract;
        // With two valid contracts none is picked and 0 is expected. A number on the account wins
        // over the search: 700 is used although this test stores no such contract.
        int expected;
    } cases[] = {
        {"one contract valid today", false, 0, 500},
        {"two valid today", true, 0, 0},
        {"the account names its own", false, 700, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Contract 503 is removed first, so the third case does not inherit it from the second.
        exec("delete from XQ_CONTRACTS where CTR_NUMBER = 503");
        if (c.second)
            contract(503, 41, 0, 1);
        exec(QString("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = %1 where SUPPLIER_CUSTOMER_CODE = 41")
                 .arg(c.accountContract));
        auto f = form();
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
        f->customer()->check_cust_data();
        EXPECT_EQ(f->customer()->defaultContract(), c.expected);
        // Without a site the customer's contract is the default one shown and priced.
        EXPECT_EQ(f->site()->pricedContract(), c.expected);
        EXPECT_EQ(ctl<QLineEdit>(f, "Select_Contract")->text(), QString::number(c.expected));
        // The label stands even when the default is 0, since no site has supplied a contract of
        // its own.
        EXPECT_EQ(ctl<QLabel>(f, "lbl_default_contract")->text(), "(Default)");
    }
}

// A new order taken on the board fits the smallest screen the program is made for: its Ok and Exit are
// reached without a scroll bar. Pictures of its tabs are written when SOVRANE_SHOT_DIR names a folder.
TEST_P(CusOrderFormTest, ANewOrderFitsTheSmallestScreen) {
    auto f = form();
    // These are set before show(), so the size measured is that of the form as the board uses it.
    f->is_local = true;
    f->Local_Dispatcher = 7;
    f->show();
    const QSize needed = neededSize(f.get());
    EXPECT_LE(needed.width(), kSmallestScreen.width());
    EXPECT_LE(needed.height(), kSmallestScreen.height());
    EXPECT_FALSE(scrolls(f.get()));

    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    // Without the folder the test ends here, with the size already checked.
    if (dir.isEmpty())
        return;
    // expandedTo takes the larger width and the larger height, so a form that outgrew the screen
    // is still pictured whole.
    f->resize(kSmallestScreen.expandedTo(needed));
    auto* tabs = ctl<QTabWidget>(f, "Pg_Orders");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // The page just chosen gets its pending layout and paint events handled before it is
        // grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->grab().save(dir + QString("/new_order_%1.png").arg(i)));
    }
}

TEST_P(CusOrderFormTest, QuantityAndSpacingRefuseWhatIsNotANumber) {
    // The label shows quantity times ratio as a whole number: 10 x 2.4 is 24, and 7.5 x 1.333 =
    // 9.9975 is shown as 10. A ratio of 1 leaves it empty, as the amount would only be repeated.
    // Zero is refused like text.
    const struct {
        const char* quantity;
        double ratio;
        const char* message;
        const char* label;
    } cases[] = {
        {"0", 1, "Qty must be a numeric value", ""},
        {"ten", 1, "Qty must be a numeric value", ""},
        {"10", 2.4, nullptr, "(24 m3)"},
        {"7.5", 1.333, nullptr, "(10 m3)"},
        {"10", 1, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        sink->messages.clear();
        auto f = form();
        f->item()->setProductionUnit(c.ratio, "m3");
        // The old text makes the last case meaningful: the handler has to clear the label, not
        // just leave it alone.
        ctl<QLabel>(f, "lbl_prod_qnt")->setText("old");
        ctl<QLineEdit>(f, "Edt_Quantity")->setText(c.quantity);
        // The handler is called directly, so the test does not depend on the focus moving between
        // fields offscreen.
        f->item()->Edt_QuantityExit();
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
        if (!c.message) {
            EXPECT_EQ(ctl<QLabel>(f, "lbl_prod_qnt")->text(), c.label);
        }
    }
    // Spacing may be left empty, but what is entered must be a whole number, so 1.5 is refused
    // here although 7.5 is a good quantity.
    for (const char* spacing : {"", "15", "x", "1.5"}) {
        sink->messages.clear();
        auto f = form();
        ctl<QLineEdit>(f, "Edt_Frequency")->setText(spacing);
        f->item()->Edt_FrequencyExit();
        const bool bad = QString(spacing) == "x" || QString(spacing) == "1.5";
        EXPECT_EQ(sink->messages, bad ? QStringList{"Invalid Number"} : QStringList{}) << spacing;
    }
}

TEST_P(CusOrderFormTest, ThePriorityChoiceMapsToTheStoredPriority) {
    // Three stored values have an entry of their own: 0, 4 and 9. Others, such as 5, are shown as
    // No Priority, and index 0 maps back to 0, not to 5.
    const struct {
        int stored, index;
        const char* shown;
    } cases[] = {
        {0, 0, "No Priority"}, {4, 1, "Regular Priority"}, {9, 2, "High Priority"}, {5, 0, "No Priority"}};
    auto f = form();
    for (const auto& c : cases) {
        ctl<QComboBox>(f, "cmb_priority")->setCurrentIndex(Preiority_to_Itemindex(c.stored));
        EXPECT_EQ(ctl<QComboBox>(f, "cmb_priority")->currentText(), c.shown) << c.stored;
        EXPECT_EQ(ctl<QComboBox>(f, "cmb_priority")->currentIndex(), c.index) << c.stored;
    }
    EXPECT_EQ(Itemindex_to_Preiority(2), 9);
    EXPECT_EQ(Itemindex_to_Preiority(1), 4);
    EXPECT_EQ(Itemindex_to_Preiority(0), 0);
}

TEST_P(CusOrderFormTest, TheFormHoldsTheBoardsRefreshWhileOpen) {
    Register_Orders_Forms();
    const int before = appContext().Board_Refresh_Suspend_Count;
    // Cleared first, so that finding it true at the end shows that closing the form asked for the
    // refresh.
    appContext().Force_Board_Refresh = false;
    // The -1 remains if the handler is never called, and the comparison below then fails.
    int whileOpen = -1;
    // The handler stands in for the modal loop: it runs while the form is open, which is when the
    // count must be one higher. It has to be set before Open_Form, and the result it returns is
    // what the caller gets.
    appContext().modalHandler = [&](QDialog* d) {
        whileOpen = appContext().Board_Refresh_Suspend_Count;
        EXPECT_EQ(d->property("COR_NUMBER").toInt(), 900);
        ctl<QPushButton>(d, "Btn_Cancel")->click();
        return d->result();
    };
    const OpenedForm o = Open_Form(kCusOrderForm, {{"COR_PLANT", 3}, {"COR_NUMBER", 900}}, true);
    ASSERT_TRUE(o.available);
    EXPECT_EQ(o.result, int(QDialog::Rejected));
    EXPECT_EQ(whileOpen, before + 1);
    EXPECT_EQ(appContext().Board_Refresh_Suspend_Count, before);
    EXPECT_TRUE(appContext().Force_Board_Refresh);
}

// ------------------------------------------------------------------------------------------------
// Timing notes

// Order 900 of plant 3 is stored: the form shows its notes.
class TimingNotesTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        order(kPlant, 900, "F", ten());
    }
    // Each note becomes one line of text, in the order of insertion. A request time equal to ten()
    // reads "now", which tells the notes the form writes from those put in by note(), dated an
    // hour earlier.
    QStringList notes() {
        auto q = Open_Sql("select COR_REQ_DATE, COR_QNT, COR_CLIENT_NAME, COR_NOTES from XQ_ORDER_TIMING "
                          "where COR_PLANT = 3 and COR_ORDER_NUM = 900 order by ID");
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << QString("%1 %2 %3 %4")
                       .arg(q->Fields(0).AsDateTime() == ten() ? "now" : "earlier")
                       .arg(q->Fields(1).AsFloat())
                       .arg(q->Fields(2).AsString(), q->Fields(3).AsString());
        return out;
    }
    void note(const char* name, double qnt) {
        insertRow("XQ_ORDER_TIMING",
                  {"COR_PLANT", "COR_ORDER_NUM", "COR_REQ_DATE", "COR_CLIENT_REQ_DATE", "COR_QNT",
                   "COR_CLIENT_NAME", "COR_CLIENT_NUMBER", "COR_NOTES"},
                  {3, 900, ten(-60).days(), ten(60).days(), qnt, name, "050", "first call"});
    }
};
// GoogleTest treats a derived fixture as a suite of its own, so the line for CusOrderFormTest does
// not cover this one.
SOVRANE_DB_TEST(TimingNotesTest);

TEST_P(TimingNotesTest, CreateNewOnASelectedNoteInsertsAnEmptyNoteThatUpdateFills) {
    note("Avi", 30);
    auto f = form(900);
    f->show();
    ctl<QTabWidget>(f, "Pg_Orders")->setCurrentWidget(ctl<QWidget>(f, "ts_order_timing"));
    QTableWidget* grid = ctl<QTableWidget>(f, "StringGrid1");
    // Row 0 holds the captions, so one note makes two rows, and the note in row 1 is selected when
    // the tab opens.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_timing_client_name")->text(), "Avi");
    EXPECT_EQ(ctl<QPushButton>(f, "btn_timing_Save")->text(), "Update");

    ctl<QPushButton>(f, "btn_timing_new")->click();
    // The empty note is in the database at once, before anything is typed: quantity 0, then a
    // blank name and blank notes, which leaves the two spaces at the end.
    EXPECT_EQ(notes(), QStringList({"earlier 30 Avi first call", "now 0  "}));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(ctl<QPushButton>(f, "btn_timing_Save")->text(), "Save");
    // New stays disabled until the empty note is filled, so a second click cannot add another one.
    EXPECT_FALSE(ctl<QPushButton>(f, "btn_timing_new")->isEnabled());

    type(ctl<QLineEdit>(f, "edt_timing_qnt"), "12.5");
    type(ctl<QLineEdit>(f, "edt_timing_client_name"), "Dana");
    type(ctl<QLineEdit>(f, "edt_timing_notes"), "after lunch");
    ctl<QPushButton>(f, "btn_timing_Save")->click();
    // Still two notes: the button reads Save, yet it fills the row already inserted and adds none.
    EXPECT_EQ(notes(), QStringList({"earlier 30 Avi first call", "now 12.5 Dana after lunch"}));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_TRUE(ctl<QPushButton>(f, "btn_timing_new")->isEnabled());
    EXPECT_EQ(grid->item(2, 4)->text(), "12.5");
}

TEST_P(TimingNotesTest, DeletingANoteAsksFirst) {
    note("Avi", 30);
    auto f = form(900);
    f->show();
    // The answer is set before the click because the question is asked during it. No must leave
    // the note stored; the same click with Yes removes it, and only the caption row stays in the
    // grid.
    sink->willAnswer(MessageSink::No);
    ctl<QPushButton>(f, "btn_timing_delete")->click();
    EXPECT_EQ(sink->questions, QStringList{"Delete this row?"});
    EXPECT_EQ(notes().size(), 1);
    sink->willAnswer(MessageSink::Yes);
    ctl<QPushButton>(f, "btn_timing_delete")->click();
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_EQ(ctl<QTableWidget>(f, "StringGrid1")->rowCount(), 1);
}

TEST_P(TimingNotesTest, ANewOrderKeepsNoNotes) {
    auto f = form(0);
    f->show();
    EXPECT_FALSE(ctl<QPushButton>(f, "btn_timing_new")->isEnabled());
    // Calling the handler directly gets past the disabled button. It has to refuse by itself,
    // since an order with number 0 gives a note nothing to belong to.
    f->timing()->btn_timing_newClick();
    EXPECT_EQ(scalar("select count(*) from XQ_ORDER_TIMING").toInt(), 0);
}

// ------------------------------------------------------------------------------------------------
// Remarks tab

class RemarksTabTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        insertRow("XQUSERS", {"USERID", "IDENTIFICATION"}, {5, "dana"});
        // Type 3 is the one remark() stores, and this line gives it its name. No line of table
        // 3224 is added here, so the destinations are off unless a test adds one.
        putValueLine(3221, 3, "Delivery", {});
        order(kPlant, 900, "F", ten());
    }
    // More minutes means an older remark. The receiver is 1, the number a remark written in the
    // form carries as its sender, so these rows are incoming ones.
    void remark(double minutes, const char* text, int status = 1) {
        insertRow("XQ_CUS_ORDER_REMARKS",
                  {"CORR_PLANT_NUM", "CORR_ORDER_NUM", "CORR_DATETIME", "CORR_LAST_MODIF", "CORR_ACTIVE",
                   "CORR_TYPE", "CORR_REMARK", "SenderDirection", "RecieverDirection", "SendStatus"},
                  {3, 900, ten(-minutes).days(), ten(-minutes).days(), "T", 3, text, 3, 1, status});
    }
    void openTab(Tfrm_Cus_Order& f) {
        f.show();
        ctl<QTabWidget>(&f, "Pg_Orders")->setCurrentWidget(ctl<QWidget>(&f, "ts_order_remarks"));
    }
    // The caller owns the transaction around the save. The commit comes last, so that the queries
    // after this call find the rows.
    void saveRemarks(Tfrm_Cus_Order& f) {
        DbTransaction t;
        f.remarks()->Save_Order_Remarks();
        t.commit();
    }
};
SOVRANE_DB_TEST(RemarksTabTest);

TEST_P(RemarksTabTest, DestinationsShowOnlyWhenTheirTableHasRows) {
    remark(10, "pump at 8", RemarkStatus::IncomingUnread);
    // The order matters: the destination line added in the second pass stays, so the pass without
    // destinations must come first.
    for (bool destinations : {false, true}) {
        SCOPED_TRACE(destinations);
        if (destinations)
            putValueLine(3224, 2, "Customer app", {});
        auto f = form(900);
        openTab(*f);
        EXPECT_EQ(ctl<QGroupBox>(f, "grp_dest_order_remarks")->isVisible(), destinations);
        // Without destinations these columns are still in the grid but have no width, so the
        // column numbers used elsewhere do not shift.
        for (int column : {4, 6, 8})
            EXPECT_EQ(ctl<QTableWidget>(f, "STG_ORDER_REMARKS")->columnWidth(column) > 0, destinations)
                << column;
        EXPECT_EQ(f->remarks()->delegate()->coloured, destinations);
        // The editors show the first remark.
        EXPECT_EQ(ctl<QLineEdit>(f, "edt_order_remark")->text(), "pump at 8");
        EXPECT_EQ(ctl<QLabel>(f, "lbl_type_order_rem")->text(), "Delivery");
    }
    EXPECT_EQ(Remark_Cell_Style(RemarkStatus::IncomingUnread).fill, QColor(Qt::yellow));
    EXPECT_TRUE(Remark_Cell_Style(RemarkStatus::OutgoingNew).bold);
    // An invalid colour means no fill at all, so a remark already read looks like a plain cell.
    EXPECT_FALSE(Remark_Cell_Style(RemarkStatus::IncomingRead).fill.isValid());
}

TEST_P(RemarksTabTest, ANewRemarkWithoutDestinationsGoesToTheDefaultOne) {
    auto f = form(900);
    openTab(*f);
    ctl<QPushButton>(f, "btn_new_ord_remark")->click();
    EXPECT_EQ(ctl<QPushButton>(f, "btn_add_order_remark")->text(), "Add");
    type(ctl<QLineEdit>(f, "edt_order_remark"), "  gate code 1234  ");
    // Typed keys do not move the focus, so the exit handler is called by hand. The blanks at both
    // ends are gone in the stored text below.
    f->remarks()->edt_order_remarkExit();
    ctl<QPushButton>(f, "btn_add_order_remark")->click();
    // The added remark is now the selected row, row 1 under the captions, so the next click would
    // change it and not add another.
    EXPECT_EQ(ctl<QPushButton>(f, "btn_add_order_remark")->text(), "Update");
    EXPECT_EQ(ctl<QTableWidget>(f, "STG_ORDER_REMARKS")->currentRow(), 1);
    saveRemarks(*f);
    auto q = Open_Sql("select CORR_TYPE, RecieverDirection, CORR_REMARK, SenderDirection, SendStatus from "
                      "XQ_CUS_ORDER_REMARKS");
    ASSERT_FALSE(q->Eof());
    // No type was chosen, so 0 is stored, and the receiver 2 is the default destination used when
    // table 3224 has no rows.
    EXPECT_EQ(q->Fields(0).AsInteger(), 0);
    EXPECT_EQ(q->Fields(1).AsInteger(), 2);
    EXPECT_EQ(q->Fields(2).AsString(), "gate code 1234");
    EXPECT_EQ(q->Fields(3).AsInteger(), 1);
    EXPECT_EQ(q->Fields(4).AsInteger(), 11);
}

TEST_P(RemarksTabTest, UpdatingARowHidesItAndSelectsItsNewVersion) {
    remark(30, "third");
    remark(20, "second");
    remark(10, "first");
    auto f = form(900);
    openTab(*f);
    QTableWidget* grid = ctl<QTableWidget>(f, "STG_ORDER_REMARKS");
    // The newest remark comes first, so the one from 30 minutes ago is in row 3. Column 11 holds
    // the text.
    grid->setCurrentCell(3, 11);
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_order_remark")->text(), "third");
    type(ctl<QLineEdit>(f, "edt_order_remark"), "third, corrected");
    ctl<QPushButton>(f, "btn_add_order_remark")->click();
    // The old version is hidden, not removed, and the new one is appended as row 4, so the numbers
    // of the other rows stay as they were.
    EXPECT_TRUE(grid->isRowHidden(3));
    EXPECT_FALSE(grid->isRowHidden(4));
    EXPECT_EQ(Grid_Cell(grid, 4, 11), "third, corrected");
    EXPECT_EQ(grid->currentRow(), 4);

    // The caption row can be neither changed nor deleted.
    sink->messages.clear();
    grid->setCurrentCell(0, 11);
    ctl<QPushButton>(f, "btn_add_order_remark")->click();
    // The row is selected again so that the second click does not depend on where the first one
    // left the selection.
    grid->setCurrentCell(0, 11);
    ctl<QPushButton>(f, "btn_del_ord_remark")->click();
    EXPECT_EQ(sink->messages, QStringList({"Captions may not be modified", "Captions may not be deleted"}));

    // Showing the tab again keeps the change that is not saved yet.
    ctl<QTabWidget>(f, "Pg_Orders")->setCurrentWidget(ctl<QWidget>(f, "ts_order"));
    ctl<QTabWidget>(f, "Pg_Orders")->setCurrentWidget(ctl<QWidget>(f, "ts_order_remarks"));
    // Five rows are the captions, the three stored remarks and the new version. Reading the table
    // again would give four and lose the edit.
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(Grid_Cell(grid, 4, 11), "third, corrected");
    ctl<QTableWidget>(f, "STG_ORDER_REMARKS")->setCurrentCell(1, 11);
    ctl<QPushButton>(f, "btn_del_ord_remark")->click();
    // Deleting hides the row in the same way, so it is still in the grid until the remarks are
    // saved.
    EXPECT_TRUE(grid->isRowHidden(1));
}

} // namespace cus_order_form_test
