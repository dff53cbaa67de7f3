// The cash closing view: the closings and balances of a branch, the lines behind a closing row with
// their "In" and "Out", and the screen that hides its results until "Apply".

#include "billing/cash/cash_closing.h"
#include "billing/forms/cash/cash_closing_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/forms/form_registry.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/value_lines.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace cash_closing_test {

// Day d of March 2026 as the fractional day count the date columns take; at(10, 20) is 20:00 on
// the 10th and at(10) its midnight.
double at(int d, int h = 0, int m = 0) {
    return DateTime::fromDateAndTime(QDate(2026, 3, d), QTime(h, m)).days();
}

// Type 1 counts as in, types 2 and 11 as out, and type 5 in neither sum. Halves go to the even
// whole number line by line: rounding them up would give 23 in and 7 out instead of 22 and 6.
TEST(CashClosing, InAndOutByLineType) {
    const QList<CashLine> lines = {{1, 1, 0, 11, 10.5, {}},
                                   {1, 1, 0, 11, 11.5, {}},
                                   {2, 1, 0, 11, 3.5, {}},
                                   {11, 1, 0, 11, 2.5, {}},
                                   {5, 1, 0, 11, 100, {}}};
    const CashInOut s = Cash_In_Out(lines);
    EXPECT_EQ(s.in, 22); // 10.5 and 11.5 to even: 10 and 12
    EXPECT_EQ(s.out, 6); // 3.5 to 4, 2.5 to 2
    QStringList names;
    for (const CashLine& l : lines)
        names << l.operation();
    // The names are compared as the program spells them; a type without a name gives an empty text
    // and still takes its place in the list.
    EXPECT_EQ(names, QStringList({"Receipt", "Receipt", "Payement", "Deposit", ""}));
}

class CashClosingView : public BillingFormTest {
protected:
    // The base set-up comes first, because the rows below need its database and the form tests its
    // registered forms. The clock stands on the 11th, so that the view's default start, the day
    // before, falls on the closing of the 10th.
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {11, "North", "T", 11});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {12, "Quarry", "F", 11});
        // The names looked up for payment type 1 and currency 2 when the balances are read; the
        // first test expects "Cash" and "Dollar" from them.
        Put_Value_Line(31, 1, "Cash", {});
        Put_Value_Line(1, 2, "Dollar", {});
        // The closing of the 10th and its balances; another branch's closing that day.
        putBalance(at(10, 20), at(10, 6), 11, -1, 0, 0);
        // Payment type -1 is the row of the closing itself. Branch 11 has three rows dated the
        // 10th at 20:00, and only the two with a real payment type are read back as balances.
        putBalance(at(10, 20), at(10, 6), 11, 1, 0, 500);
        putBalance(at(10, 20), at(10, 6), 11, 1, 2, 70);
        // This closing reaches back to the 5th, which gives the tests a period of several days
        // beside the one-day period of the 10th.
        putBalance(at(9, 20), at(5, 6), 11, -1, 0, 0);
        putBalance(at(9, 20), at(5, 6), 11, 1, 0, 300);
        putBalance(at(10, 20), at(10, 6), 12, -1, 0, 0);
        // Counts up the receipt number, since branch 11 and line number 1 are the same in all the
        // lines.
        int n = 0;
        // For currency 0 the first four lines belong to the 10th. The next four each miss that
        // day's selection by one value: the evening before, half an hour after midnight, receiving
        // branch 12, currency 2. The line of the 6th falls in the longer period. The branch given
        // here goes to RCTL_RCV_BRANCH while RCTL_BRANCH_NO stays 11, so a selection by the latter
        // would wrongly take the line of branch 12.
        for (auto [type, when, branch, currency, amount] : {std::tuple{1, at(10, 14), 11, 0, 100.4},
                                                            {2, at(10, 15), 11, 0, 20.5},
                                                            {11, at(10, 16), 11, 0, 30.0},
                                                            {5, at(10, 16), 11, 0, 7.0},
                                                            {1, at(9, 23), 11, 0, 1000.0},
                                                            {1, at(11, 0, 30), 11, 0, 1000.0},
                                                            {1, at(10, 12), 12, 0, 1000.0},
                                                            {1, at(10, 12), 11, 2, 1000.0},
                                                            {1, at(6, 12), 11, 0, 5.0}})
            Insert_Row("XQ_RCT_LINE_CASHTRN",
                       {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                        "RCTL_CURR", "RCTL_AMOUNT", "RCTL_DATE", "RCTL_RCV_BRANCH"},
                       {type, 11, ++n, 1, 1, currency, amount, when, branch});
    }
    // The form goes before the base class takes down what it was built on. In a test that made no
    // form the pointer is null and delete does nothing.
    void TearDown() override {
        delete form;
        BillingFormTest::TearDown();
    }
    // The closing amount is stored as the received amount too, with start, deposit and payment at
    // 0, so that each row adds up. The second date is where the period of the closing begins.
    void putBalance(double date, double last, int branch, int type, int currency, double close) {
        Insert_Row("XQ_CASH_BALANCE",
                   {"CSHC_DATE", "CSHC_BDATE", "CSHC_BRANCH", "CSHC_PAYMENT_TYPE", "CSHC_CURR",
                    "CSHC_START_AMMOUNT", "CSHC_RCVD_AMMOUNT", "CSHC_DEPOSIT_AMMOUNT", "CSHC_PAYED_AMMOUNT",
                    "CSHC_CLOSE_AMMOUNT"},
                   {date, last, branch, type, currency, 0.0, close, 0.0, 0.0, close});
    }
    // Created by the test that needs it and owned by the fixture, which deletes it in TearDown.
    TFrm_Cash_Closing_View* form = nullptr;
};

TEST_P(CashClosingView, ClosingsBalancesAndTheLinesOfAPeriod) {
    // The end is given as midnight of the 10th, yet the closing made at 20:00 that day must be
    // found: the end date counts as a whole day.
    const QList<CashClosing> closings =
        Read_Cash_Closings(11, DateTime(at(9)), DateTime::fromDateAndTime(QDate(2026, 3, 10), QTime(0, 0)));
    ASSERT_EQ(closings.size(), 2);
    // Closings come oldest first, so index 1 is the one of the 10th. Balances are matched to it by
    // its exact date and time.
    const QList<CashBalanceRow> balances = Balances_Of_Closing(Read_Cash_Balances(11), closings[1].date);
    ASSERT_EQ(balances.size(), 2);
    EXPECT_EQ(balances[0].paymentTypeName, "Cash");
    EXPECT_EQ(balances[1].currencyName, "Dollar");
    EXPECT_DOUBLE_EQ(balances[1].close, 70);

    // A one-day period counts that day's lines of its type, currency and branch.
    const QList<CashClosingRow> rows = Read_Cash_Closing_Rows(11, DateTime(at(5)), DateTime(at(10)), 0, 1);
    // The last two arguments are the currency, 0, and the payment type, 1. Each of the two
    // closings has one such balance, and the older comes first.
    ASSERT_EQ(rows.size(), 2);
    const QList<CashLine> oneDay = Read_Closing_Row_Lines(rows[1]);
    // Four lines though only three count in a sum: the 7 of type 5 is listed but is neither in nor
    // out.
    EXPECT_EQ(oneDay.size(), 4);
    const CashInOut sums = Cash_In_Out(oneDay);
    // The single receipt of 100.4, rounded to a whole number.
    EXPECT_EQ(sums.in, 100);
    EXPECT_EQ(sums.out, 50); // 20.5 to even is 20, and the deposit's 30
    // The 5th to the 9th: the line of the 6th and the one late on the 9th.
    EXPECT_EQ(Cash_In_Out(Read_Closing_Row_Lines(rows[0])).in, 1005);
}

TEST_P(CashClosingView, ResultsWaitForApply) {
    // Create_Form finds the class by the name registered in the base set-up; the cast holds only
    // while that name stands for this class.
    form = static_cast<TFrm_Cash_Closing_View*>(Create_Form(kCashClosingViewForm, {}));
    form->show();
    // The clock says the 11th, and the view starts from the day before.
    EXPECT_EQ(form->Dtp_from->date(), QDate(2026, 3, 10));
    EXPECT_FALSE(form->Pc_Results->isVisible());
    // Before any result the window keeps a readable size, and the branch and dates are labelled.
    EXPECT_GE(form->width(), 600);
    EXPECT_GE(form->height(), 400);
    QStringList labels;
    // Only visible labels are gathered, so a label that exists but is hidden fails the check as a
    // missing one does.
    for (const QLabel* l : form->findChildren<QLabel*>())
        if (l->isVisible())
            labels << l->text();
    for (const char* label : {"Branch", "From", "To"})
        EXPECT_TRUE(labels.contains(label)) << label << " in " << labels.join('|').toStdString();
    // Called directly, as when the user leaves the field. With the branch still empty it gives the
    // message.
    form->BranchExit();
    EXPECT_EQ(sink->messages, QStringList{"Please enter a branch number"});

    form->Select_BRANCH->setText("11");
    form->BranchExit();
    EXPECT_TRUE(form->Btn_Apply->isVisible());
    // The dates are left at their defaults, so the closing of the 9th stays out and one row is
    // expected. Its two balances appear without a row being chosen by the test.
    form->Btn_Apply->click();
    EXPECT_TRUE(form->Pc_Results->isVisible());
    EXPECT_FALSE(form->Btn_Apply->isVisible());
    ASSERT_EQ(form->Dbg_Closings->rowCount(), 1);
    EXPECT_EQ(form->Dbg_Balances->rowCount(), 2);

    form->Select_Payment_TYPE->setText("1");
    form->Select_Currency->setText("0");
    // Setting the texts is followed by an explicit rebuild here. Currency 0 is a real choice, not
    // an empty one: the lines found are those of currency 0.
    form->Rebuild_Closing_Rows();
    ASSERT_EQ(form->Dbg_Closing_Rows->rowCount(), 1);
    // The same four lines and the same sums as the reading functions gave in the test above, now
    // filled in without choosing a row.
    EXPECT_EQ(form->Dbg_Lines->rowCount(), 4);
    EXPECT_EQ(form->Edt_In->text(), "100");
    EXPECT_EQ(form->Edt_Out->text(), "50");

    // Another branch hides the results until "Apply" again.
    form->Select_BRANCH->setText("12");
    // The change of text is enough to hide the results, before BranchExit runs, so figures of one
    // branch never stand under the number of another.
    EXPECT_FALSE(form->Pc_Results->isVisible());
    form->BranchExit();
    EXPECT_TRUE(form->Btn_Apply->isVisible());
    form->Btn_Apply->click();
    EXPECT_TRUE(form->Pc_Results->isVisible());
    // Branch 12 has only its row of payment type -1, hence a closing with no balances; the two of
    // branch 11 must not remain in the grid.
    EXPECT_EQ(form->Dbg_Closings->rowCount(), 1);
    EXPECT_EQ(form->Dbg_Balances->rowCount(), 0);
}

SOVRANE_DB_TEST(CashClosingView);

} // namespace cash_closing_test
