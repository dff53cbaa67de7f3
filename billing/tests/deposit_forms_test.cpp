// The deposit screen and the deposits view as the clerk uses them: picking a cell's lines into the
// deposit, the saved deposit printed with its copies, and the view's range, cancel and link.

#include "billing/forms/cash/deposit_view_form.h"
#include "billing/forms/cash/deposits_form.h"
#include "billing/forms/receipts/receipt_cancel_tab.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/ini.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace deposit_forms_test {

// A moment of 2026 on a full hour, or midnight when no hour is given.
DateTime at(int month, int day, int hour = 0) {
    return DateTime::fromDateAndTime(QDate(2026, month, day), QTime(hour, 0));
}

// One receipt of 1000 with three cheque lines, seen at 14:00 on 10 March. The lines of 400 and 250
// are due by then and make 650 that can be deposited, while the 350 due on 1 April is delayed. The
// sums expected in the tests come from this split.
class DepositForms : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
        // Number 1 is the company's own row, and 11 and 12 are its branches. Bank account 5 below
        // belongs to the same company, so a deposit of branch 11 to it is accepted.
        for (const auto& [branch, company, isCompany] : {std::tuple{1, 1, "T"}, {11, 1, "F"}, {12, 1, "F"}})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"},
                       {branch, QString("Branch %1").arg(branch), company, isCompany});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {15, "T", "Builder"});
        Put_Value_Line(131, 1, "Cash", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"ACCUMULATED", true}});
        Put_Value_Line(131, 2, "Cheque",
                       {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 2}, {"ACCUMULATED", false}});
        Put_Value_Line(32, 5, "Bank A", {{"COMPANY_CODE", 1}});
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_CUS_WALKIN", "RCT_ACCOUNT_NO", "RCT_AMOUNT",
                    "RCT_STATUS"},
                   {1, 11, 1, "F", 15, 1000.0, 1});
        int n = 0;
        for (auto [amount, due] : {std::pair{400.0, at(3, 1)}, {250.0, at(3, 5)}, {350.0, at(4, 1)}})
            Insert_Row("XQ_RCT_LINE_CASHTRN",
                       {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                        "RCTL_AMOUNT", "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_STATUS", "RCTL_BR_CONNECTION",
                        "RCTL_NO_CONNECTION", "RCTL_LINE_CONNECTION", "RCTL_RCV_BRANCH"},
                       {1, 11, 1, ++n, 2, amount, at(3, 1).days(), due.days(), 1, 0, 0, 0, 11});
        // Printing is replaced by a recorder of branch, number and copies, so a test can check the
        // call without a printer. The recorder captures the fixture, and each SetUp installs its
        // own.
        Set_Deposit_Printer([this](int branch, int number, int copies) {
            printed << QList<int>{branch, number, copies};
        });
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // Both pointers are null when a test has not made the form or when the form is already
        // destroyed, and deleting null does nothing. Hence a test that opens just one of the
        // screens needs no clean-up of its own. The forms go before the modules.
        delete deposits;
        delete view;
        modules.reset();
        BillingFormTest::TearDown();
    }
    std::unique_ptr<ScreenModules> modules;
    QList<QList<int>> printed;
    QPointer<TFRM_DEPOSITS> deposits;
    QPointer<TDeposit_View> view;
};
SOVRANE_DB_TEST(DepositForms);

// Follows the 650 from the cell of due lines into the deposit and on to the database, while the
// delayed 350 must stay where it is from start to end.
TEST_P(DepositForms, PickingACellAndSavingTheDeposit) {
    QWidget* made = Create_Form(kDepositsForm, {});
    ASSERT_NE(made, nullptr);
    deposits = qobject_cast<TFRM_DEPOSITS*>(made);
    ASSERT_TRUE(deposits);
    deposits->show();
    // All three lines are cheques, so the totals have a single row although cash has a value line
    // too. Column 4 is 400 + 250, and column 5 is the delayed 350.
    ASSERT_EQ(deposits->Sgrd_Totals->rowCount(), 1);
    EXPECT_EQ(deposits->Sgrd_Totals->item(0, 4)->text(), "650.00");
    EXPECT_EQ(deposits->Sgrd_Totals->item(0, 5)->text(), "350.00");

    int opened = 0;
    // The handler runs in place of the dialog's modal loop. It counts its calls, which is how the
    // test later knows that a click opened nothing.
    appContext().modalHandler = [&](QDialog* d) {
        ++opened;
        auto* dialog = static_cast<TFRM_SELECT_RECEIPT_LINE*>(d);
        EXPECT_TRUE(d->windowTitle().startsWith("Select for Deposit From Cheque"));
        // The dialog lists the two due lines behind the clicked cell, without the delayed one.
        EXPECT_EQ(dialog->Sgrd_Select_Receipt->rowCount(), 2);
        dialog->Btn_Select_All->click();
        dialog->Btn_Close->click();
        return d->result();
    };
    deposits->Totals_Clicked(0, 4);
    EXPECT_EQ(opened, 1);
    // The emptied cell reads "0", not "0.00". The sum has moved to column 2, and the two lines are
    // in the deposit's list.
    EXPECT_EQ(deposits->Sgrd_Totals->item(0, 4)->text(), "0");
    EXPECT_EQ(deposits->Sgrd_Totals->item(0, 2)->text(), "650.00");
    EXPECT_EQ(deposits->Sgrd_Deposits->rowCount(), 2);
    EXPECT_EQ(deposits->Edt_Total_Sum->text(), "650.00");
    // the emptied cell opens nothing
    deposits->Totals_Clicked(0, 4);
    EXPECT_EQ(opened, 1);

    deposits->btn_ok->click();
    // The refusal leaves the picked lines in place: after the bank account is filled in, the
    // second click saves the same two without picking again.
    EXPECT_EQ(sink->messages, QStringList{"Please Fill Bank Account"});
    deposits->Edt_Deposit_Bank->setText("5");
    deposits->btn_ok->click();
    ASSERT_EQ(printed.size(), 1);
    // The record is branch, number and copies in that order. The number is given out by the save,
    // so it is not compared here.
    EXPECT_EQ(printed[0][0], 11);
    EXPECT_EQ(printed[0][2], 2); // one copy set by default, plus one
    // The deposit has lines of its own, of type 11, beside the receipt's lines of type 1: two
    // deposited lines give two new rows.
    EXPECT_EQ(scalar("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 11").toInt(), 2);
    // the screen starts over: the deposited lines are gone, the delayed one waits
    EXPECT_EQ(deposits->Sgrd_Deposits->rowCount(), 0);
    ASSERT_EQ(deposits->Sgrd_Totals->rowCount(), 1);
    EXPECT_EQ(deposits->Sgrd_Totals->item(0, 5)->text(), "350.00");
}

// The texts of a list's shown columns that do not fit their column, title or cell, as "column: text".
QStringList cutTexts(QTableWidget* grid) {
    QStringList cut;
    // An item's text is drawn with the style's focus margin plus one pixel on each side, and that
    // room is added to the text's width. With a margin of 2, for example, a text needs 6 pixels
    // more than its own length.
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 2;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int width = grid->columnWidth(c);
        const QString title =
            grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString();
        // Titles are measured with the header's font and cells with the grid's, since the two can
        // differ. A column without a header item counts as having an empty title.
        if (QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(title) + margin > width)
            cut << QString("%1: %2").arg(c).arg(title);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                if (grid->fontMetrics().horizontalAdvance(item->text()) + margin > width)
                    cut << QString("%1: %2").arg(c).arg(item->text());
    }
    return cut;
}

// The picking list of twelve columns and the deposit's list show every title and value whole, at the
// size they open with: the shares of the width give way to what a column must show.
TEST_P(DepositForms, TheListsShowEveryTitleAndValueWhole) {
    exec("update XQ_RCT_LINE_CASHTRN set RCTL_MAIN_NUMBER = '123456789', RCTL_SEC_NUMBER = '1000234', "
         "RCTL_SEC_PAYMENT_TYPE = 12, RCTL_AMOUNT = 1234567.5 where RCTL_LINE_NO = 1");
    deposits = qobject_cast<TFRM_DEPOSITS*>(Create_Form(kDepositsForm, {}));
    ASSERT_TRUE(deposits);
    deposits->show();
    // Widths mean something once the window has its real size, so the test waits for it to be on
    // screen. The dialog is awaited in the same way.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(deposits));
    QStringList cut;
    appContext().modalHandler = [&](QDialog* d) {
        auto* dialog = static_cast<TFRM_SELECT_RECEIPT_LINE*>(d);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        dialog->Btn_Select_All->click();
        // Measured while the dialog is still open and its rows are marked. An empty result would
        // also come from a handler that did not run. The two rows expected in the deposit's list
        // below rule that out, since they get there through this dialog.
        cut = cutTexts(dialog->Sgrd_Select_Receipt);
        dialog->Btn_Close->click();
        return int(QDialog::Accepted);
    };
    deposits->Totals_Clicked(0, 4);
    EXPECT_EQ(cut, QStringList{});
    // The deposit's list is on the second page, which has to be current and laid out before its
    // columns are measured.
    deposits->Pc_Deposit->setCurrentIndex(1);
    ASSERT_EQ(deposits->Sgrd_Deposits->rowCount(), 2);
    QTest::qWait(50);
    EXPECT_EQ(cutTexts(deposits->Sgrd_Deposits), QStringList{});
}

// The deposit is saved directly, without the deposit screen, and then listed, refused for linking,
// cancelled, and listed again with a bad range.
TEST_P(DepositForms, TheViewListsCancelsAndLinks) {
    QString refusal;
    DepositEntry e;
    e.branch = 11;
    e.date = Now();
    e.bankAccount = 5;
    for (const WaitingType& t : Load_Totals(11, Now()))
        for (const WaitingLine& w : t.cashableLines)
            e.lines << DepositLine{t.type.line, t.type.description, w};
    // A number above 0 means saved. On a refusal the result is 0 and the text is in the second
    // argument.
    const int no = Save_Deposit(e, refusal);
    ASSERT_GT(no, 0);

    view = static_cast<TDeposit_View*>(Create_Form(kDepositViewForm, {}));
    ASSERT_TRUE(view);
    view->show();
    // The range opens on the first and last day of the clock's month, so a deposit made now falls
    // inside it without typing any dates.
    EXPECT_EQ(view->Dtp_From->date(), QDate(2026, 3, 1));
    EXPECT_EQ(view->Dtp_To->date(), QDate(2026, 3, 31));
    view->BitBtn2->click();
    ASSERT_TRUE(view->Qry_Deposit->Active());
    EXPECT_EQ(view->Qry_Deposit->RecordCount(), 1);
    EXPECT_EQ(view->PageControl1->currentWidget(), view->Ts_Deposit);

    // Turning to this page opens the lines of the current deposit, here the cheques of 400 and
    // 250.
    view->PageControl1->setCurrentWidget(view->Ts_Deposit_Lines);
    ASSERT_TRUE(view->Qry_Dep_Line->Active());
    EXPECT_EQ(view->Qry_Dep_Line->RecordCount(), 2);

    // linked to accounting already: the link form does not open
    exec("update XQ_CASH_OPER set CSH_ACCOUNT_TRN = 4");
    // The range is run again so that the view reads the accounting number just written to the
    // table.
    view->BitBtn2->click();
    int opened = 0;
    // Counts the call and returns 0, a rejected dialog. The count must stay at 0.
    appContext().modalHandler = [&](QDialog*) { return ++opened, 0; };
    view->Btn_Link_To_Acc->click();
    EXPECT_EQ(opened, 0);

    sink->willAnswer(MessageSink::Ok);
    view->Btn_Cancel_Deposit->click();
    // This is the first message of the whole test, so the refused link before it has left none.
    // Reading with value gives an empty text if the list is too short, which fails the check
    // without reading past the end.
    EXPECT_EQ(sink->messages.value(0), "Deposit Deleted");
    // Two rows carry -1: the deposit itself and the record that cancels it.
    EXPECT_EQ(scalar("select count(*) from XQ_CASH_OPER where CSH_OPER_STATUS = -1").toInt(), 2);

    view->Edt_From_No->setText("5");
    view->Edt_To_No->setText("4");
    view->BitBtn2->click();
    EXPECT_EQ(sink->messages.value(1), "Illegal Range");
}

// The row picked in the deposits' grid, and in a deposit's lines, is the record the buttons and the
// lines work on.
TEST_P(DepositForms, ThePickedRowIsTheDepositAndTheLineWorkedOn) {
    QString refusal;
    QList<DepositLine> lines;
    for (const WaitingType& t : Load_Totals(11, Now()))
        for (const WaitingLine& w : t.cashableLines)
            lines << DepositLine{t.type.line, t.type.description, w};
    ASSERT_EQ(lines.size(), 2);
    // Each line goes into a deposit of its own, which gives the grid two rows to choose between.
    for (const QList<DepositLine>& part : {lines.mid(0, 1), lines.mid(1)}) {
        DepositEntry e;
        e.branch = 11;
        e.date = Now();
        e.bankAccount = 5;
        e.lines = part;
        ASSERT_GT(Save_Deposit(e, refusal), 0) << refusal.toStdString();
    }
    view = static_cast<TDeposit_View*>(Create_Form(kDepositViewForm, {}));
    view->show();
    view->BitBtn2->click();
    ASSERT_EQ(view->Qry_Deposit->RecordCount(), 2);
    QSet<int> shown;
    // The visit goes down, up and down again, so a record that merely stayed where the query
    // opened would be caught. Three visits must yield two numbers: the rows differ, and row 1
    // gives the same deposit both times.
    for (int row : {1, 0, 1}) {
        view->DBG_Deposit->setCurrentIndex(view->DBG_Deposit->model()->index(row, 0));
        // Grid rows count from 0 and records from 1.
        EXPECT_EQ(view->Qry_Deposit->RecNo(), row + 1);
        shown << int(view->Qry_Deposit->FieldByName("CSH_OPER_NO").AsInteger());
    }
    EXPECT_EQ(shown.size(), 2);
    // Rebuilt by the range again, the grid still leads.
    view->BitBtn2->click();
    view->DBG_Deposit->setCurrentIndex(view->DBG_Deposit->model()->index(1, 0));
    EXPECT_EQ(view->Qry_Deposit->RecNo(), 2);
}

// Pictures of the deposit screen with picked lines and of the deposits view's list, for a person to look
// at; written only when SOVRANE_SHOT_DIR names a folder.
TEST_P(DepositForms, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    deposits = static_cast<TFRM_DEPOSITS*>(Create_Form(kDepositsForm, {}));
    deposits->show();
    // Marks just the first line, so that the picture shows the dialog with one row picked and one
    // left. The wait lets it paint before the grab.
    appContext().modalHandler = [&](QDialog* d) {
        auto* dialog = static_cast<TFRM_SELECT_RECEIPT_LINE*>(d);
        d->show();
        dialog->Sgrd_Select_Receipt->setCurrentCell(0, 0);
        dialog->Btn_Select->click();
        QTest::qWait(100);
        EXPECT_TRUE(d->grab().save(QDir(dir).filePath(QStringLiteral("select_receipt_line.png"))));
        return int(QDialog::Accepted);
    };
    deposits->Totals_Clicked(0, 4);
    QTest::qWait(100);
    EXPECT_TRUE(deposits->grab().save(QDir(dir).filePath(QStringLiteral("deposits_totals.png"))));
    deposits->Pc_Deposit->setCurrentIndex(1);
    deposits->Deposit_Clicked(0);
    QTest::qWait(100);
    EXPECT_TRUE(deposits->grab().save(QDir(dir).filePath(QStringLiteral("deposits_lines.png"))));
    deposits->Edt_Deposit_Bank->setText("5");
    // The deposit is saved so that the view opened next has a row to show.
    deposits->btn_ok->click();
    view = static_cast<TDeposit_View*>(Create_Form(kDepositViewForm, {}));
    view->show();
    view->BitBtn2->click();
    QTest::qWait(100);
    EXPECT_TRUE(view->grab().save(QDir(dir).filePath(QStringLiteral("deposit_view.png"))));
}

// The page is used by itself, without a host form. It first stornoes two lines, then tries the
// whole receipt twice: once stopped by those stornoed lines, once voided after they are reset.
TEST_P(DepositForms, TheCancelPageVoidsAndStornos) {
    TReceipt_Cancel_Page page;
    QSignalSpy finished(&page, &TReceipt_Cancel_Page::Finished);
    ASSERT_TRUE(page.Start_Lines({1, 11, 1}, {1, 2}));
    EXPECT_EQ(page.Edt_Amount->text(), "650.00");
    EXPECT_TRUE(page.Btn_Do_Exec_Storno->isEnabled());
    EXPECT_FALSE(page.Cbx_Due_date->isVisibleTo(&page));
    page.Edt_Remark->setText("bounced");
    page.Btn_Do_Exec_Storno->click();
    // The signal must come exactly once, and its first argument tells whether the operation went
    // through.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    // The storno charges the 650 to the customer again through an invoice of type 3.
    EXPECT_DOUBLE_EQ(scalar("select INVOICE_TOTAL from XQ_INVOICES where INV_TYPE = 3").toDouble(), 650);
    // the stornoed lines cannot be chosen again
    EXPECT_FALSE(page.Start_Lines({1, 11, 1}, {1}));
    EXPECT_EQ(sink->messages, QStringList{"Can Not Perform the Operation !"});

    // the whole receipt: its stornoed lines stop the void before the question
    ASSERT_TRUE(page.Start_Whole({1, 11, 1}));
    EXPECT_FALSE(page.Btn_Do_Exec_Storno->isEnabled());
    page.bbtn_Cancel_Rct->click();
    EXPECT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->questions.isEmpty());
    // Puts the receipt's lines back to status 1, which removes the obstacle. The page is then
    // started again, so the void works on the changed rows.
    exec("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = 1");
    ASSERT_TRUE(page.Start_Whole({1, 11, 1}));
    sink->willAnswer(MessageSink::Ok);
    page.bbtn_Cancel_Rct->click();
    EXPECT_EQ(sink->questions.size(), 1);
    EXPECT_EQ(scalar("select RCT_STATUS from XQ_RECEIPTS where RCT_NO = 1").toInt(), 3);
    EXPECT_FALSE(page.Start_Whole({1, 11, 1}));
    EXPECT_EQ(sink->messages.last(), "The receipt is already canceled");
}

} // namespace deposit_forms_test
