// The post-dated cheques of an account (DEBIT_DELAYED_CHEQUE) as each step that writes them leaves
// them: a receipt's creation, a deposit, a void, a storno, and the recount that opening the statement
// runs. Whichever step ran last, the figure is the same: only lines of a post-dated payment type
// count, while not deposited or not yet due.

#include "billing/cash/deposits.h"
#include "billing/invoices/settlement.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/receipts/receipt_void.h"
#include "billing/rows/receipt_rows.h"
#include "billing/tests/receipt_fixture.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

namespace post_dated_balance_test {

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 0));

// Branch 11 of company 1, whose documents count in balances; account 15 owing nothing. Table 131:
// cash (1), a post-dated cheque (2, due by payment terms) and a cheque paid at once (3, deposited
// line by line but without a due date of its own). Bank account 5 of company 1.
class PostDatedBalance : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(kNow);
        Put_INI("GENERAL", "BRANCH", "11");
        for (const auto& [branch, company, isCompany] : {std::tuple{1, 1, "T"}, {11, 1, "F"}})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY", "B_P_AUTHORIZED_DEALED"},
                       {branch, company, isCompany, 1});
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "OPENING_BALANCE_DATE",
                    "DEBIT_OPENING_BALANCE", "DEBIT_INVOICE_RECEIPT", "DEBIT_DELAYED_CHEQUE",
                    "DEBIT_DUE_BALANCE", "MAXIMUM_CREDIT"},
                   {15, "T", "Builder", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        Put_Receipt_Payment_Types(1);
        Put_Value_Line(131, 3, "Bank cheque",
                       {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 2}, {"INPUT_DUE_DATE", true}});
        Put_Value_Line(32, 5, "Bank A", {{"COMPANY_CODE", 1}, {"STORNO_ITEM", "BNK"}});
    }

    // A receipt of one line today, due the days given from now.
    int create(const char* payType, double amount, int dueInDays) {
        ReceiptGridRow row;
        row.payType = QString::fromLatin1(payType);
        row.amount = amount;
        row.mainNumber = QStringLiteral("4410");
        row.secNumber = QStringLiteral("100");
        row.currency = QStringLiteral("0");
        row.dueDate = Now().addDays(dueInDays);
        ReceiptEntry e;
        e.branch = 11;
        e.account = 15;
        e.dateOf = Now();
        e.rows = {row};
        int number = 0;
        Create_Receipt(e, Trecordlist(), number);
        return number;
    }
    void deposit(int receipt) {
        DepositEntry e;
        e.branch = 11;
        e.employee = 1;
        e.date = Now();
        e.bankAccount = 5;
        for (const WaitingType& t : Load_Totals(11, Now()))
            for (const auto* lines : {&t.cashableLines, &t.delayedLines})
                for (const WaitingLine& w : *lines)
                    if (w.number == receipt)
                        e.lines << DepositLine{t.type.line, t.type.description, w};
        ASSERT_EQ(e.lines.size(), 1);
        QString refusal;
        EXPECT_GT(Save_Deposit(e, refusal), 0);
        EXPECT_EQ(refusal, QString());
    }
    void voidWhole(int receipt) {
        ReceiptVoidRequest q;
        q.receipt = {1, 11, receipt};
        q.cancelingType = QStringLiteral("10");
        q.date = Now();
        q.station = 11;
        const ReceiptVoidPlan plan = Plan_Receipt_Void(q);
        ASSERT_EQ(plan.refusal, QString());
        QString refusal;
        EXPECT_GT(Void_Receipt(q, plan, refusal), 0);
        EXPECT_EQ(refusal, QString());
    }
    void storno(int receipt) {
        QString refusal;
        EXPECT_GT(Storno_Receipt_Lines({{1, 11, receipt}, {1}, QString(), 11}, refusal).number, 0);
        EXPECT_EQ(refusal, QString());
    }

    double account(const char* column) {
        return scalar(QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 15").arg(column))
            .toDouble();
    }
};
SOVRANE_DB_TEST(PostDatedBalance);

TEST_P(PostDatedBalance, TheFigureIsTheSameWhicheverStepWroteItLast) {
    enum Step { Create, Deposit, Void, Storno };
    struct Case {
        const char* name;
        const char* payType;
        int dueInDays;
        QList<Step> steps;
        double cheques; // DEBIT_DELAYED_CHEQUE after the last step
    } cases[] = {
        {"cash", "1", 0, {Create}, 0},
        {"cash voided", "1", 0, {Create, Void}, 0},
        {"cheque paid at once", "3", 0, {Create}, 0},
        {"cheque paid at once, deposited", "3", 0, {Create, Deposit}, 0},
        {"post-dated cheque", "2", 30, {Create}, 1117.35},
        {"post-dated cheque at the bank, not yet due", "2", 30, {Create, Deposit}, 1117.35},
        {"post-dated cheque voided", "2", 30, {Create, Void}, 0},
        {"post-dated cheque stornoed", "2", 30, {Create, Storno}, 0},
        // Keyed late: it counts until it is deposited, then its due date lies behind the cut-off.
        {"post-dated cheque keyed after its due date", "2", -10, {Create}, 1117.35},
        {"post-dated cheque keyed late, deposited", "2", -10, {Create, Deposit}, 0},
        {"post-dated cheque keyed late, deposited and bounced", "2", -10, {Create, Deposit, Storno}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"XQ_RECEIPTS", "XQ_RCT_LINE_CASHTRN", "XQ_INV_RCT_LINK", "XQ_CASH_OPER",
                                  "XQ_INVOICES", "XQ_INVOICES_LINES"})
            exec(QString("delete from %1").arg(table));
        exec("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = 0, DEBIT_DELAYED_CHEQUE = 0");
        int receipt = 0;
        for (Step step : c.steps) {
            switch (step) {
            case Create:
                receipt = create(c.payType, 1117.35, c.dueInDays);
                ASSERT_GT(receipt, 0);
                break;
            case Deposit:
                deposit(receipt);
                break;
            case Void:
                voidWhole(receipt);
                break;
            case Storno:
                storno(receipt);
                break;
            }
            // Opening the statement recounts: what the step stored stays.
            const double cheques = account("DEBIT_DELAYED_CHEQUE");
            const double debit = account("DEBIT_INVOICE_RECEIPT");
            ReCalc_Inv_Rct_Debit(15);
            EXPECT_NEAR(account("DEBIT_DELAYED_CHEQUE"), cheques, 0.001) << "after step " << int(step);
            EXPECT_NEAR(account("DEBIT_INVOICE_RECEIPT"), debit, 0.001) << "after step " << int(step);
        }
        EXPECT_NEAR(account("DEBIT_DELAYED_CHEQUE"), c.cheques, 0.001);
    }
}

} // namespace post_dated_balance_test
