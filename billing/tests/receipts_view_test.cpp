// The receipts view through its controls: the range and where a caller's preset range lands, the
// hand-over to the accounting link, and the allocation tab connecting, changing and removing a
// receipt's allocations; and the walk-in payment after an invoice passing through the view.

#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/forms/receipts/receipt_cancel_tab.h"
#include "billing/forms/receipts/receipt_lines_form.h"
#include "billing/forms/receipts/receipts_view_form.h"
#include "billing/invoices/settlement.h"
#include "billing/receipts/receipt_allocation.h"
#include "billing/receipts/receipts_view.h"
#include "billing/rows/receipt_header.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"
#include "testsupport/value_lines.h"
#include "testsupport/window_click.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace receipts_view_test {

// Three tests call the range and landing rules directly; the others create the form, work its
// controls and compare tabs, queries and tables. open() keeps the form in the fixture, so a test
// that opens it repeatedly deletes it and clears the pointer before the next round, and TearDown
// deletes the last one. Messages collect in sink and modal dialogs go to
// appContext().modalHandler, which has to be set before the click that raises a dialog. The
// allocation tests build on the same fixture and enter through a one-receipt preset that lands on
// the connected invoices.
TEST(ReceiptsViewRules, APresetRangeLandsByWhatItFinds) {
    struct Case {
        int found;
        const char* fromNumber;
        ReceiptsViewLanding landing;
    } cases[] = {
        {0, "17", ReceiptsViewLanding::Range},   {1, "17", ReceiptsViewLanding::Lines},
        {1, "", ReceiptsViewLanding::Connected}, {1, "0", ReceiptsViewLanding::Connected},
        {3, "17", ReceiptsViewLanding::List},    {2, "", ReceiptsViewLanding::List},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Receipts_View_Landing(c.found, c.fromNumber), c.landing) << c.found << " " << c.fromNumber;
}

TEST(ReceiptsViewRules, PresetFieldsAsTheCallersSetThem) {
    // The finance statement's one receipt: type, its day, branch and number at both ends.
    ReceiptRangeInput r = Receipts_View_Preset_Range({{"Do_Range", true},
                                                      {"receipt_TYPE", 1},
                                                      {"receipt_frmDate", 46001.0},
                                                      {"receipt_toDate", 46001.0},
                                                      {"receipt_frmBRANCH", 5},
                                                      {"receipt_toBRANCH", 5},
                                                      {"receipt_frmNumber", 11},
                                                      {"receipt_toNumber", 11}});
    EXPECT_EQ(r.type, 1);
    // The preset names no status, and -1 stands for no restriction.
    EXPECT_EQ(r.status, -1);
    // Branches and numbers become text because the range holds them as the user would type them.
    EXPECT_EQ(r.fromBranch, "5");
    EXPECT_EQ(r.toNumber, "11");
    EXPECT_EQ(r.fromDate.days(), 46001);
    EXPECT_FALSE(r.byCustomer);
    // The walk-in payment: no branch or number bound (0), by walk-in customer.
    const DocumentRange walkin = Walkin_Receipts_Range(5, 12, DateTime(46010.5));
    FormFields fields{{"receipt_TYPE", walkin.type},         {"receipt_frmDate", walkin.fromDate},
                      {"receipt_toDate", walkin.toDate},     {"receipt_frmBRANCH", walkin.fromBranch},
                      {"receipt_toBRANCH", walkin.toBranch}, {"receipt_frmNumber", walkin.fromNumber},
                      {"receipt_toNumber", walkin.toNumber}, {"receipt_walkinBr", walkin.walkinBranch},
                      {"receipt_cust", walkin.customer},     {"receipt_status", "2"}};
    // No preset field says "by customer" or "walk-in"; both flags follow from the walk-in branch
    // and customer being given. The status arrives as the text "2" and is still read as a number.
    r = Receipts_View_Preset_Range(fields);
    EXPECT_EQ(r.fromBranch, "");
    EXPECT_EQ(r.toNumber, "");
    EXPECT_TRUE(r.byCustomer);
    EXPECT_TRUE(r.walkin);
    EXPECT_EQ(r.walkinBranch, 5);
    EXPECT_EQ(r.customer, 12);
    EXPECT_EQ(r.status, 2);
}

TEST(ReceiptsViewRules, InvoiceRangesOfTheAllocationTab) {
    // The window reaches 730 days to each side of the receipt's day. Back from 1 March 2024 that
    // crosses 29 February 2024 and gives 2 March 2022; forward it gives 1 March 2026, less one
    // second.
    const DocumentRange v = Connected_Invoice_Range({2, 4, 17}, DateTime::encode(2024, 3, 1, 15, 30));
    EXPECT_TRUE(v.doRange);
    EXPECT_EQ(v.type, 2);
    EXPECT_EQ(v.fromBranch, 4);
    EXPECT_EQ(v.toBranch, 4);
    EXPECT_EQ(v.fromNumber, 17);
    EXPECT_EQ(v.toNumber, 17);
    EXPECT_EQ(DateTime(v.fromDate).toQDateTime(), QDateTime(QDate(2022, 3, 2), QTime(0, 0)));
    EXPECT_EQ(DateTime(v.toDate).toQDateTime(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
    // Open invoices get a one-day range: the 9 o'clock time is cut off and both ends are the same
    // midnight.
    const DocumentRange o = Open_Invoice_Range({1, 3, 8}, DateTime::encode(2024, 3, 1, 9));
    EXPECT_EQ(o.fromDate, DateTime::encode(2024, 3, 1).days());
    EXPECT_EQ(o.toDate, o.fromDate);
    // A cleared range runs from 1 January to the end of the current month, so 10 February 2024
    // gives 29 February in that leap year.
    const DateSpan cleared = Receipts_View_Cleared_Dates(DateTime::encode(2024, 2, 10, 8));
    EXPECT_EQ(cleared.from.toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(cleared.to.toDate(), QDate(2024, 2, 29));
}

// Adds the view's settings and screen modules to the billing fixture. Its helpers write rows as
// the program would leave them, with the paid amounts and remainder rows brought up to date after
// each insert.
class ReceiptsView : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        // The date decides the range the view opens with and the date of a receipt voided in it.
        clock->set(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        // The lines are added to the ini text the base fixture wrote, and the write comes before
        // the settings are loaded. 12200 is the view type the range tab is expected to show.
        setIni(readBytes(iniPath()) +
               "Receipts_view_TBL=12200\nReceipts_view_TBL_To=12200\nReceiptsLines_view_TBL=12201\n");
        Load_General_Settings("tranfile");
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // The form goes first, while the modules and the database behind its queries still exist.
        // Deleting a null pointer does nothing, so a test that has already deleted its form only
        // has to clear the pointer.
        delete form;
        modules.reset();
        BillingFormTest::TearDown();
    }
    // A nonzero walkin does two things: it sets the walk-in flag and is stored as the customer's
    // number in RCT_WALKIN_BRANCH. A nonzero accTran marks the receipt as already linked to
    // accounting.
    void receipt(const ReceiptKey& k, double amount, double date, int walkin = 0, int account = 900,
                 int accTran = 0) {
        Insert_Row(
            "XQ_RECEIPTS",
            {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
             "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN"},
            {k.type, k.branch, k.number, date, walkin ? "T" : "F", walkin, account, amount, 0.0, 1, accTran});
        // Has to follow the insert, as it works on the stored receipt. It also leaves the
        // remainder row of type 0 that a later test changes by hand.
        Update_Receipt_Links(k.type, k.branch, k.number, false, false, true);
    }
    // Creates an unpaid invoice, status 10 with 0 paid, of type 2 at branch 1. The number also
    // shifts the date, so invoice 4 is dated 46004.
    InvoiceKey invoice(int no, double total, int walkin = 0, int account = 900) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "INVOICE_TOTAL", "INV_STATUS",
                    "INV_TOTAL_PAID", "INV_ACC_TRAN", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO",
                    "INV_CUS_WALKIN"},
                   {2, 1, no, 46000.0 + no, total, 10, 0.0, 0, walkin, account, walkin ? "T" : "F"});
        return {2, 1, no};
    }
    void link(const InvoiceKey& i, const ReceiptKey& r, double amount) {
        Insert_Row("XQ_INV_RCT_LINK",
                   {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                    "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                   {i.type, i.branch, i.number, r.type, r.branch, r.number, amount});
        // A bare link row would leave the invoice unpaid and the receipt's remainder whole. The
        // two updates carry the amount over: 400 linked to a receipt of 1,000 gives 400 paid and
        // 600 remaining.
        Update_Invoice_Paid(i.type, i.branch, i.number, true);
        Update_Receipt_Links(r.type, r.branch, r.number, false, false, true);
    }
    // The presets go in at creation because the form applies them while it opens. The pointer is
    // overwritten, so an earlier form must have been deleted by then.
    TFrmReceiptsView* open(const FormFields& presets = {}) {
        form = static_cast<TFrmReceiptsView*>(Create_Form(kReceiptsViewForm, presets));
        form->show();
        return form;
    }
    bool tabVisible(QWidget* page) { return form->PgCtrl->isTabVisible(form->PgCtrl->indexOf(page)); }
    // The receipt numbers the list shows, in order.
    QString listed() {
        QStringList nos;
        // "closed" tells a list that was not opened from one that is open but empty, which gives
        // an empty string. The walk leaves the query's cursor at the end, so a test that needs a
        // current receipt locates it afterwards.
        TQZRZQQuery* q = form->List.query.get();
        if (!q || !q->Active())
            return "closed";
        for (q->First(); !q->Eof(); q->Next())
            nos << QString::number(q->FieldByName("RCT_NO").AsInteger());
        return nos.join(',');
    }
    // Fixes type, day and branch at both ends. The from number is separate because 0 there means
    // none and makes a single receipt land on its connected invoices instead of its lines.
    FormFields oneReceipt(int branch, int no, double day, int from) {
        return {{"Do_Range", true},          {"receipt_TYPE", 1},           {"receipt_frmDate", day},
                {"receipt_toDate", day},     {"receipt_frmBRANCH", branch}, {"receipt_toBRANCH", branch},
                {"receipt_frmNumber", from}, {"receipt_toNumber", no}};
    }
    QVariant invoiceField(const InvoiceKey& i, const char* field) {
        return scalar(QString("select %1 from XQ_INVOICES where INV_TYPE = %2 and INV_BRANCH_NO = %3 and "
                              "INVOICE_NO = %4")
                          .arg(field)
                          .arg(i.type)
                          .arg(i.branch)
                          .arg(i.number));
    }
    std::unique_ptr<ScreenModules> modules;
    TFrmReceiptsView* form = nullptr;
};
SOVRANE_DB_TEST(ReceiptsView);

TEST_P(ReceiptsView, OpensOnTheRangeClearedToTheYearSoFar) {
    open();
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Ts_Range);
    // Tab 0 is the range; the others stay hidden until a range has been applied.
    for (int i = 1; i < form->PgCtrl->count(); ++i)
        EXPECT_FALSE(form->PgCtrl->isTabVisible(i)) << i;
    EXPECT_EQ(form->Dtp_From->date(), QDate(2025, 1, 1));
    // The clock stands in December, so the end of the current month is also the end of the year.
    EXPECT_EQ(form->Dtp_To->date(), QDate(2025, 12, 31));
    EXPECT_EQ(form->Rg_Type->currentText(), "All");
    EXPECT_EQ(form->Rg_Status->currentText(), "All");
    EXPECT_EQ(form->Slct_View_Type->text(), "12200");
}

TEST_P(ReceiptsView, ApplyRangeListsTheBranchesAndRefusesWhatIsNotANumber) {
    // Gives receipts 13, 15 and 16 for branches 3, 5 and 6, so a number in the list shows its
    // branch.
    for (int branch : {3, 5, 6})
        receipt({1, branch, 10 + branch}, 100, 46001);
    struct Case {
        const char* from;
        const char* to;
        const char* listed;  // "" when the range is refused
        const char* message; // the refusal
    } cases[] = {
        {"5", "", "15,16", ""},
        {"3", "5", "13,15", ""},
        {"5a", "", "", "The Branch Number have to be numeric"},
        {"5", "3", "", "Illegal Range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        // A new form for each case, so that a refused range can be seen to have created no list
        // query at all. Messages are cleared after opening, which leaves just those of the click.
        open();
        sink->messages.clear();
        form->Dtp_From->setDate(QDate(2025, 1, 1));
        form->Slct_From_Branch->setText(c.from);
        form->Slct_To_Branch->setText(c.to);
        form->Btn_Apply_Range->click();
        if (*c.message) {
            EXPECT_EQ(sink->messages, QStringList{c.message});
            EXPECT_FALSE(tabVisible(form->List.page));
            EXPECT_TRUE(form->List.query == nullptr);
        } else {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
            EXPECT_EQ(listed(), c.listed);
            EXPECT_EQ(form->PgCtrl->currentWidget(), form->List.page);
            EXPECT_TRUE(tabVisible(form->Lines.page));
            EXPECT_TRUE(tabVisible(form->Ts_Connected));
        }
        // The pointer is cleared as well, or TearDown would delete the same form again after the
        // last case.
        delete form;
        form = nullptr;
    }
}

TEST_P(ReceiptsView, AChequeNumberMatchingNoLineFallsBackToTheOtherConditions) {
    // The payment type brings the captions of the two search fields. Without them the panel would
    // have nothing to ask for.
    Put_Value_Line(131, 1, "Cheque", {{"MAIN_DESC", "Account"}, {"SEC_DESC", "Cheque no"}});
    receipt({1, 5, 11}, 100, 46001);
    receipt({1, 5, 12}, 100, 46002);
    // Receipt 12 alone gets a cheque line, which separates a real match from the fallback that
    // lists both.
    Insert_Row("XQ_RCT_LINE_CASHTRN",
               {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                "RCTL_MAIN_NUMBER", "RCTL_SEC_NUMBER", "RCTL_AMOUNT"},
               {1, 5, 12, 1, 1, "4411", "000123", 100.0});
    open();
    form->Dtp_From->setDate(QDate(2025, 1, 1));
    form->Slct_Payment->setText("1");
    ASSERT_TRUE(form->Pn_Search->isVisibleTo(form));
    EXPECT_EQ(form->Lbl_Main->text(), "Account");
    EXPECT_EQ(form->Lbl_Sec->text(), "Cheque no");
    // The main number stays empty: the cheque number alone is enough to search by.
    form->Edt_Sec->setText("000123");
    form->Btn_Apply_Range->click();
    EXPECT_EQ(listed(), "12");
    // No line has 999, so the cheque condition drops out and the date range alone decides.
    form->Edt_Sec->setText("999");
    form->Btn_Apply_Range->click();
    EXPECT_EQ(listed(), "11,12");
    // This test gives payment type 2 no captions, and the panel disappears as soon as the type
    // changes.
    form->Slct_Payment->setText("2");
    EXPECT_FALSE(form->Pn_Search->isVisibleTo(form));
}

TEST_P(ReceiptsView, APresetRangeLandsOnWhatItFound) {
    // Two receipts at different hours of one day. The presets name the bare day 46001 at both
    // ends, so finding them depends on the last day counting in full.
    receipt({1, 5, 11}, 100, 46001.4);
    receipt({1, 5, 12}, 100, 46001.6);
    struct Case {
        const char* what;
        FormFields presets;
        const char* page;
        const char* message;
    } cases[] = {
        {"the finance statement's receipt", oneReceipt(5, 11, 46001, 11), "Ts_Lines", ""},
        {"one receipt without a from number", oneReceipt(5, 11, 46001, 0), "Ts_Connected", ""},
        {"several", oneReceipt(5, 12, 46001, 11), "Ts_List", ""},
        {"nothing", oneReceipt(5, 13, 46001, 13), "Ts_Range", "No documents in range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preset runs during open(), so the messages are cleared before it; clearing
        // afterwards would lose "No documents in range".
        sink->messages.clear();
        open(c.presets);
        EXPECT_EQ(form->PgCtrl->currentWidget()->objectName(), c.page);
        EXPECT_EQ(sink->messages.join('|'), c.message);
        // The preset is spent once it has been applied; the flag must not stay set for a later
        // showing.
        EXPECT_FALSE(form->Do_Range);
        if (QString(c.page) == "Ts_Lines") {
            EXPECT_EQ(listed(), "11");
            // Landing on the lines means their query is already open for receipt 11, without the
            // user passing through the list.
            ASSERT_TRUE(form->Lines.query && form->Lines.query->Active());
        }
        delete form;
        form = nullptr;
    }
}

TEST_P(ReceiptsView, LinkToAccountingTakesTheUnlinkedReceipts) {
    receipt({1, 5, 11}, 100, 46001);
    receipt({1, 5, 12}, 100, 46001, 0, 900, 77); // linked already
    receipt({1, 5, 13}, 100, 46001);
    // One entry for each time the accounting dialog opens, so a click that opens nothing leaves no
    // trace here.
    QList<QList<int>> handed;
    // Takes the place of the dialog's modal run. The record list is copied out inside the handler,
    // while the dialog holding it is open, and Rejected ends the dialog as if the user had
    // cancelled.
    appContext().modalHandler = [&](QDialog* d) {
        EXPECT_EQ(d->property("Perform_on_list").toInt(), 2);
        QList<int> nos;
        if (auto* list = d->property("record_list").value<Trecordlist*>())
            for (int i = 0; i < list->Count(); ++i)
                nos << list->record(i).Rec_No;
        handed << nos;
        return int(QDialog::Rejected);
    };
    open();
    form->Dtp_From->setDate(QDate(2025, 1, 1));
    form->Btn_Apply_Range->click();
    ASSERT_EQ(listed(), "11,12,13");
    form->List.grid->selectionModel()->clearSelection();
    form->Btn_Link_Acc->click(); // nothing selected: the whole list
    form->List.grid->selectionModel()->clearSelection();
    // Row 1 is receipt 12, the one already carrying accounting number 77.
    form->List.grid->selectRow(1);
    form->Btn_Link_Acc->click(); // the linked one alone: nothing to hand on
    // One entry proves both clicks: the first handed on 11 and 13 without the linked 12, and the
    // second opened no dialog.
    EXPECT_EQ(handed, (QList<QList<int>>{{11, 13}}));
}

// The buttons under the receipts' and the lines' grids take the user's first mouse click at the size
// the view opens at: the grid's sub-table panel never lies over them.
TEST_P(ReceiptsView, TheButtonsUnderTheGridsTakeTheFirstClick) {
    receipt({1, 5, 11}, 300, 46001);
    Insert_Row("XQ_RCT_LINE_CASHTRN",
               {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE", "RCTL_AMOUNT",
                "RCTL_STATUS"},
               {1, 5, 11, 1, 2, 300.0, 1});
    // The buttons clicked below may open dialogs; the handler closes each one at once so that the
    // loop can go on.
    appContext().modalHandler = [](QDialog*) { return int(QDialog::Rejected); };
    open();
    form->Dtp_From->setDate(QDate(2025, 1, 1));
    // The helper sends a real click and does not merely look at the geometry, so the list is
    // filled by it.
    ASSERT_TRUE(Mouse_Click_Reaches(form->Btn_Apply_Range));
    ASSERT_EQ(listed(), "11");
    // Cancel Receipt last: it leaves the list for the cancel page.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{form->List.print, form->List.qbf, form->Btn_Print_Receipt,
                                                 form->Btn_Link_Acc, form->Btn_Cancel_Receipt})
        EXPECT_TRUE(Mouse_Click_Reaches(b)) << b->objectName().toStdString();
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Ts_Cancel);
    form->PgCtrl->setCurrentWidget(form->Lines.page);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{form->Lines.print, form->Lines.qbf, form->Btn_Storno})
        EXPECT_TRUE(Mouse_Click_Reaches(b)) << b->objectName().toStdString();
    // Storno is the last of the three, so the cancel page in front shows that its click had an
    // effect and was not just delivered.
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Ts_Cancel);
}

// The "Cancel/Storno Receipt" tab opened by its tab shows the receipt under the list's cursor, the
// cancel type 10 and today's dates, and "Cancel Receipt" there voids it by a receipt dated today at
// 00:00.
TEST_P(ReceiptsView, TheCancelTabOpenedByItsTabIsFilledAndVoidsOnToday) {
    Put_Value_Line(31, 1, "Cash", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}});
    receipt({1, 11, 21}, 400, 46001);
    receipt({1, 11, 22}, 150, 46002);
    Insert_Row("XQ_RCT_LINE_CASHTRN",
               {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE", "RCTL_AMOUNT",
                "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_STATUS"},
               {1, 11, 21, 1, 1, 400.0, 46001.0, 46001.0, 1});
    appContext().modalHandler = [](QDialog*) { return int(QDialog::Rejected); };
    open();
    form->Dtp_From->setDate(QDate(2025, 1, 1));
    form->Btn_Apply_Range->click();
    ASSERT_EQ(listed(), "21,22");
    // listed() has run the cursor to the end, so it is put on 21 here. Being the first of the two
    // receipts, 21 also shows that the tab follows the cursor and not the last row.
    ASSERT_TRUE(form->List.query->Locate("RCT_NO", {21}));
    QTabBar* tabs = form->PgCtrl->tabBar();
    // Clicks the tab itself and not Btn_Cancel_Receipt, because filling the page must not depend
    // on the button's own code.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(form->PgCtrl->indexOf(form->Ts_Cancel)).center());
    ASSERT_EQ(form->PgCtrl->currentWidget(), form->Ts_Cancel);
    TReceipt_Cancel_Page* page = form->Ts_Cancel;
    EXPECT_EQ(page->Edt_Branch->text(), "11");
    EXPECT_EQ(page->Edt_Rct_No->text(), "21");
    EXPECT_EQ(page->Edt_Amount->text(), "400.00");
    EXPECT_EQ(page->Select_Canceling_Type->text(), "10");
    EXPECT_EQ(page->Dtp_Rct_Date->date(), QDate(2025, 12, 10));
    EXPECT_EQ(page->Dtp_due_date->date(), QDate(2025, 12, 10));
    EXPECT_FALSE(page->LineMode);
    EXPECT_TRUE(page->Cbx_Due_date->isVisibleTo(page));
    // Executing a storno needs chosen lines, and the page was opened for the whole receipt.
    EXPECT_FALSE(page->Btn_Do_Exec_Storno->isEnabled());
    sink->messages.clear();
    // The answer has to be waiting before the click, since the page asks during it.
    sink->willAnswer(MessageSink::Ok);
    page->bbtn_Cancel_Rct->click();
    EXPECT_FALSE(sink->messages.contains("Canceling Type Is Missing"));
    EXPECT_EQ(scalar("select RCT_STATUS from XQ_RECEIPTS where RCT_NO = 21").toInt(), 3);
    // The clock stands at 10:00, so an equal whole day number shows that the time was dropped from
    // the stored dates.
    const double today = DateTime::fromDate(QDate(2025, 12, 10)).days();
    // The voiding receipt's number is not known here; it is found by its reference to 21 and its
    // negative amount.
    EXPECT_EQ(scalar("select RCT_DATE from XQ_RECEIPTS where RCT_REFERENCE_NO_1 = 21 and RCT_AMOUNT < 0")
                  .toDouble(),
              today);
    EXPECT_EQ(scalar("select RCTL_DATE from XQ_RCT_LINE_CASHTRN where RCTL_AMOUNT < 0").toDouble(), today);
    EXPECT_EQ(
        scalar(
            "select RCT_REFERENCE_TYPE_1 from XQ_RECEIPTS where RCT_REFERENCE_NO_1 = 21 and RCT_AMOUNT < 0")
            .toInt(),
        10);
}

// "Cancel Receipt" on the list and "Storno" on the lines open the cancel page for the current
// receipt, whole or for the chosen lines; the page hands back to the list, reopened when it wrote.
TEST_P(ReceiptsView, TheCancelPageOpensFromTheListAndTheLines) {
    receipt({1, 5, 11}, 300, 46001);
    receipt({1, 5, 12}, 100, 46001);
    // Receipt 12 is voided before the view opens, so the list already holds status 3 when its
    // cancel is tried at the end.
    exec("update XQ_RECEIPTS set RCT_STATUS = 3 where RCT_NO = 12");
    // The lines are 100 and 200, which lets the amount on the page tell which line was chosen.
    for (int line = 1; line <= 2; ++line)
        Insert_Row("XQ_RCT_LINE_CASHTRN",
                   {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                    "RCTL_AMOUNT", "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_STATUS"},
                   {1, 5, 11, line, 2, 100.0 * line, 46001.0, 46001.0, 1});
    open();
    EXPECT_FALSE(tabVisible(form->Ts_Cancel));
    form->Dtp_From->setDate(QDate(2025, 1, 1));
    form->Btn_Apply_Range->click();
    ASSERT_EQ(listed(), "11,12");
    EXPECT_TRUE(tabVisible(form->Ts_Cancel));

    // The whole receipt.
    ASSERT_TRUE(form->List.query->Locate("RCT_NO", {11}));
    form->Btn_Cancel_Receipt->click();
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Ts_Cancel);
    EXPECT_EQ(form->Ts_Cancel->Edt_Rct_No->text(), "11");
    EXPECT_FALSE(form->Ts_Cancel->LineMode);
    // Emitting the signal by hand plays a page that ends without having written anything; no void
    // takes place in this test.
    emit form->Ts_Cancel->Finished(false);
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->List.page);

    // Chosen lines: the second alone.
    form->PgCtrl->setCurrentWidget(form->Lines.page);
    ASSERT_EQ(form->Lines.query->RecordCount(), 2);
    form->Lines.grid->selectionModel()->clearSelection();
    // Grid rows count from 0, so row 1 is the second line, of 200. Clearing the selection first
    // keeps the line under the cursor from being chosen along with it.
    form->Lines.grid->selectRow(1);
    form->Btn_Storno->click();
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Ts_Cancel);
    EXPECT_TRUE(form->Ts_Cancel->LineMode);
    EXPECT_EQ(form->Ts_Cancel->Edt_Amount->text(), "200.00");
    emit form->Ts_Cancel->Finished(true);
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->List.page);
    // The list was reopened because the page reported a write, and it must come back to the same
    // receipt rather than to its first or last row.
    EXPECT_EQ(form->List.query->FieldByName("RCT_NO").AsInteger(), 11);

    // A receipt voided before stays on the list with its message.
    ASSERT_TRUE(form->List.query->Locate("RCT_NO", {12}));
    form->Btn_Cancel_Receipt->click();
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->List.page);
    // value() gives an empty string when there are no messages, so a missing one fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(sink->messages.value(sink->messages.size() - 1), "The receipt is already canceled");
}

// Opens the view on receipt 1/1/7 and its allocations. The upper grid shows the invoices connected
// to it, the lower one the open invoices it could still pay, and the tests move amounts between
// the two.
class ReceiptsViewAllocation : public ReceiptsView {
protected:
    const ReceiptKey rct{1, 1, 7};
    // The receipt of 1,000.00 with 400.00 on a paid invoice of 400.00, 600.00 left, opened on its
    // allocations.
    InvoiceKey partlyAllocated() {
        // The receipt has to exist before link(), which recalculates its remainder row.
        receipt(rct, 1000, 46001);
        const InvoiceKey paid = invoice(1, 400);
        link(paid, rct, 400);
        return paid;
    }
    void openOnReceipt() {
        // The from number 0 is what brings the single receipt to the allocations instead of its
        // lines.
        open(oneReceipt(1, 7, 46001, 0));
        ASSERT_EQ(form->PgCtrl->currentWidget(), form->Ts_Connected);
    }
    // Puts the lower grid's cursor on the invoice.
    void pickOpen(const InvoiceKey& i) {
        // A failed ASSERT leaves this helper but not the test that called it, so the lines after
        // pickOpen() still run.
        ASSERT_TRUE(
            form->Qry_Unconnected->Locate("INV_TYPE;INV_BRANCH_NO;INVOICE_NO", {i.type, i.branch, i.number}));
    }
    // Visibility is asked relative to the tab page, so the answer concerns the panel alone and not
    // whether the page or window is showing.
    bool lowerShown() { return form->Pn_Unconnected->isVisibleTo(form->Ts_Connected); }
};
SOVRANE_DB_TEST(ReceiptsViewAllocation);

TEST_P(ReceiptsViewAllocation, ConnectingSpendsTheRemainder) {
    struct Case {
        double open;
        // The amount connected is the smaller of the invoice's open amount and the receipt's
        // remainder. Of the 600 left, an invoice of 250 takes 250 and leaves 350; one of 900 takes
        // 600 and leaves 0, and the lower grid then goes away.
        double row;
        const char* remain;
        bool lower;
    } cases[] = {{250, 250, "350.00", true}, {900, 600, "0.00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // Both cases use the same receipt and invoice numbers, so the tables are emptied first.
        for (const char* table : {"XQ_RECEIPTS", "XQ_INVOICES", "XQ_INV_RCT_LINK"})
            exec(QString("delete from %1").arg(table));
        partlyAllocated();
        const InvoiceKey open = invoice(2, c.open);
        openOnReceipt();
        EXPECT_EQ(form->Edt_Receipt_No->text(), "7");
        EXPECT_EQ(form->Edt_Total->text(), "1000.00");
        EXPECT_EQ(form->Edt_Total_Remain->text(), "600.00");
        EXPECT_EQ(form->Qry_Connected->RecordCount(), 1);
        ASSERT_TRUE(lowerShown());
        EXPECT_FALSE(form->Pn_Walkin->isVisibleTo(form->Ts_Connected));
        pickOpen(open);
        form->Btn_Connect->click();
        EXPECT_EQ(form->Edt_Total_Remain->text(), c.remain);
        EXPECT_EQ(form->Qry_Connected->RecordCount(), 2);
        ASSERT_TRUE(form->Qry_Connected->Locate("LNK_INVOICE_NO", {2}));
        EXPECT_DOUBLE_EQ(form->Qry_Connected->FieldByName("LNK_AMOUNT").AsFloat(), c.row);
        // The invoice must be credited with exactly what the link holds: the one of 900 ends with
        // 600 paid.
        EXPECT_DOUBLE_EQ(invoiceField(open, "INV_TOTAL_PAID").toDouble(), c.row);
        EXPECT_EQ(lowerShown(), c.lower);
        delete form;
        form = nullptr;
    }
}

TEST_P(ReceiptsViewAllocation, UpdateIsCheckedAndUnConnectGivesTheAmountBack) {
    const InvoiceKey paid = partlyAllocated();
    openOnReceipt();
    // 450 would fit into the receipt, which has 600 left besides its 400, but the invoice total is
    // 400 and that is the limit that refuses it.
    form->Edt_Amount->setText("450");
    form->Btn_Update->click();
    EXPECT_EQ(sink->messages, QStringList{"Invoice Paid Can Not Be Higher Then Invoice Total"});
    EXPECT_DOUBLE_EQ(invoiceField(paid, "INV_TOTAL_PAID").toDouble(), 400);

    form->Edt_Amount->setText("300");
    form->Btn_Update->click();
    // Lowering the link from 400 to 300 returns 100 to the remainder, 600 + 100 = 700. The amount
    // field is emptied once the change is accepted.
    EXPECT_EQ(form->Edt_Total_Remain->text(), "700.00");
    EXPECT_EQ(form->Edt_Amount->text(), "");
    EXPECT_DOUBLE_EQ(invoiceField(paid, "INV_TOTAL_PAID").toDouble(), 300);

    // Returns the last 300, so the whole 1,000 is free again.
    form->Btn_UnConnect->click();
    EXPECT_EQ(form->Edt_Total_Remain->text(), "1000.00");
    EXPECT_TRUE(form->Qry_Connected->IsEmpty());
    // The tens digit tells how far an invoice is paid: 1 for the unpaid 10, 2 for the paid 20. The
    // units digit may differ without harm to the check.
    EXPECT_EQ(invoiceField(paid, "INV_STATUS").toInt() / 10 % 10, 1);
    // The list is read again, on the same receipt, when shown after the change.
    form->PgCtrl->setCurrentWidget(form->List.page);
    ReceiptKey current;
    ASSERT_TRUE(form->Current(current));
    EXPECT_EQ(current, rct);
}

TEST_P(ReceiptsViewAllocation, ARemainderOfCentsHidesTheOpenInvoices) {
    receipt(rct, 1000, 46001);
    link(invoice(1, 400), rct, 400);
    invoice(2, 100);
    // Sets the remainder row directly, as a way to get a few cents left over without building the
    // allocations that would lead there.
    exec("update XQ_INV_RCT_LINK set LNK_AMOUNT = 0.08 where LNK_INV_TYPE = 0");
    openOnReceipt();
    EXPECT_EQ(form->Edt_Total_Remain->text(), "0.08");
    // Invoice 2 is still open with 100, so it is the size of the remainder that hides the grid and
    // not a lack of invoices.
    EXPECT_FALSE(lowerShown());
}

TEST_P(ReceiptsViewAllocation, AWalkinReceiptPaysAnotherWalkinsInvoiceChosenWithAccept) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {5, 950});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME", "BRANCH_NO"}, {12, "Dana Levi", 5});
    // The receipt belongs to walk-in 11. Invoice 4 is of walk-in 12 and invoice 5 of walk-in 11,
    // all on the collecting account 950, so the account alone cannot tell them apart.
    receipt(rct, 300, 46001, 11, 950);
    const InvoiceKey other = invoice(4, 120, 12, 950);
    invoice(5, 80, 11, 950);
    openOnReceipt();
    ASSERT_TRUE(form->Pn_Walkin->isVisibleTo(form->Ts_Connected));
    EXPECT_EQ(form->Slct_Alloc_Branch->text(), "1");
    EXPECT_EQ(form->Qry_Unconnected->RecordCount(), 1); // the receipt's own walk-in
    // Accept reads the lower grid again for the typed walk-in. The count is 1 before and after, so
    // it is pickOpen() that shows the row is now invoice 4.
    form->Slct_Alloc_Walkin->setText("12");
    form->Btn_Accept->click();
    ASSERT_EQ(form->Qry_Unconnected->RecordCount(), 1);
    pickOpen(other);
    form->Btn_Connect->click();
    // 300 - 120 = 180 remains, and invoice 4 is paid in full, which gives it status 20.
    EXPECT_EQ(form->Edt_Total_Remain->text(), "180.00");
    EXPECT_DOUBLE_EQ(invoiceField(other, "INV_TOTAL_PAID").toDouble(), 120);
    EXPECT_EQ(invoiceField(other, "INV_STATUS").toInt(), 20);
}

// The counter's walk-in with money paid in advance: the view comes first, and once the advance is
// connected to the new invoice receipt entry asks only for the rest.
TEST_P(ReceiptsViewAllocation, TheWalkinPaymentPassesThroughTheView) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {5, 950});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME", "BRANCH_NO"}, {12, "Dana Levi", 5});
    struct Case {
        const char* what;
        double advance;      // 0: none
        bool connect;        // connected in the view
        QStringList opened;  // the forms opened, in order
        double leftForEntry; // the open amount receipt entry gets
    } cases[] = {
        {"nothing paid in advance", 0, false, {kReceiptLinesForm}, 500},
        {"an advance connected in the view", 200, true, {kReceiptsViewForm, kReceiptLinesForm}, 300},
        {"an advance covering it all", 500, true, {kReceiptsViewForm}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the receipt, invoice and links of the one before; a left-over
        // advance would bring the view up where none is expected.
        for (const char* table : {"XQ_RECEIPTS", "XQ_INVOICES", "XQ_INV_RCT_LINK"})
            exec(QString("delete from %1").arg(table));
        const InvoiceKey inv = invoice(1, 500, 12, 950);
        if (c.advance > 0)
            receipt(rct, c.advance, 46001, 12, 950);
        QStringList opened;
        // Stays 0 when receipt entry does not open, which is the expected outcome of the advance
        // that covers everything.
        double left = 0;
        // Plays both dialogs in the order they come up. The view's branch connects the advance to
        // the invoice, and the entry's branch records the open amount it was given.
        appContext().modalHandler = [&](QDialog* d) {
            if (auto* view = qobject_cast<TFrmReceiptsView*>(d)) {
                opened << kReceiptsViewForm;
                // The handler runs instead of the modal loop that would have shown the view, and
                // its page is meant to be checked as the user sees it.
                view->setVisible(true);
                EXPECT_EQ(view->PgCtrl->currentWidget(), view->Ts_Connected);
                if (c.connect && view->Qry_Unconnected->Active() &&
                    view->Qry_Unconnected->Locate("INVOICE_NO", {inv.number}))
                    view->Btn_Connect->click();
                return int(QDialog::Accepted);
            }
            opened << d->metaObject()->className();
            // The total is read while the entry form is open, after any connecting has been done
            // in the view.
            if (auto* list = d->property("Invoice_List").value<Trecordlist*>())
                left = list->Get_Total();
            return int(QDialog::Rejected);
        };
        TInvoice_lines_F lines;
        // Cust_BRANCH takes the walk-in's number 12, while the branch itself, 5, goes into
        // BRANCH_prm.
        lines.setProperty("Cust_BRANCH", 12);
        lines.setProperty("Account_Code", 950);
        lines.setProperty("BRANCH_prm", 5);
        lines.Enter_To_Receipt_Lines();
        EXPECT_EQ(opened, c.opened);
        // The entry is asked for the invoice less the advance: 500 - 200 = 300, and 500 without an
        // advance.
        EXPECT_DOUBLE_EQ(left, c.leftForEntry);
    }
}

// A picture of the allocation tab for a person to look at; written only when SOVRANE_SHOT_DIR names a
// folder.
TEST_P(ReceiptsViewAllocation, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    partlyAllocated();
    invoice(2, 250);
    invoice(3, 900);
    openOnReceipt();
    // A fixed size keeps pictures from different runs comparable.
    form->resize(1000, 650);
    // Lets the event loop handle the resize and repaint before the picture is grabbed; the same is
    // needed after the change of tab below.
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QStringLiteral("receipts_view_allocation.png"))));
    form->PgCtrl->setCurrentWidget(form->Ts_Range);
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QStringLiteral("receipts_view_range.png"))));
}

} // namespace receipts_view_test
