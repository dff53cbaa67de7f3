// The post-dated cheques of an account (DEBIT_DELAYED_CHEQUE) as each step that writes them leaves
// them: a receipt's creation, a deposit, its cancel and the storno of its line, a void of the receipt
// or of its line, a storno, and the recount that opening the statement runs. Whichever step ran last,
// the figure is the same: only lines of a post-dated payment type (two statuses above 0 that differ)
// count, while not deposited or not yet due; cash never does.

#include "billing/cash/deposit_view.h"
#include "billing/cash/deposits.h"
#include "billing/invoices/settlement.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/receipts/receipt_void.h"
#include "billing/rows/payment_types.h"
#include "billing/rows/receipt_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

namespace post_dated_balance_test {

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 0));

// Branch 11 of company 1, whose documents count in balances; account 15 owing nothing. The payment
// types a new installation ships (cash 1, cheque 2), and a type 3 whose waiting status is 0. Bank
// account 5 of company 1.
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
        Put_Value_Line(131, 3, "Transfer", {{"RCTL_PAY_STAT", 0}, {"RCTL_DEP_STAT", 2}});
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
    int deposit(int receipt) {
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
        EXPECT_EQ(e.lines.size(), 1);
        QString refusal;
        const int number = Save_Deposit(e, refusal);
        EXPECT_GT(number, 0);
        EXPECT_EQ(refusal, QString());
        return number;
    }
    void voidReceipt(int receipt, bool lineMode) {
        ReceiptVoidRequest q;
        q.receipt = {1, 11, receipt};
        q.lineMode = lineMode;
        q.lines = {1};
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

// The rows a new installation ships: the cheque is post-dated by its statuses alone, cash is not.
TEST_P(PostDatedBalance, TheShippedChequeIsPostDatedAndCashIsNot) {
    const PaymentType cash = Read_Payment_Type(131, 1), cheque = Read_Payment_Type(131, 2);
    EXPECT_EQ(std::tuple(cash.payStat, cash.depStat), std::tuple(1, 1));
    EXPECT_EQ(std::tuple(cheque.payStat, cheque.depStat, cheque.dueDateDefType), std::tuple(1, 2, 0));
    EXPECT_FALSE(cash.postDated());
    EXPECT_TRUE(cheque.postDated());
    EXPECT_FALSE(Read_Payment_Type(131, 3).postDated()); // a waiting status of 0
    EXPECT_EQ(Post_Dated_Payment_Types(), QList<int>{2});
}

TEST_P(PostDatedBalance, TheFigureIsTheSameWhicheverStepWroteItLast) {
    enum Step { Create, Deposit, CancelDeposit, StornoDepositLine, Void, VoidLine, Storno };
    struct Case {
        const char* name;
        const char* payType;
        int dueInDays;
        QList<Step> steps;
        double cheques;           // DEBIT_DELAYED_CHEQUE after the last step
        bool depositsKept = true; // GENERAL/DEPOSIT_ACTIVE
    } cases[] = {
        {"cash", "1", 0, {Create}, 0},
        {"cash voided", "1", 0, {Create, Void}, 0},
        {"cash stornoed", "1", 0, {Create, Storno}, 0},
        {"a type waiting at status 0", "3", 30, {Create}, 0},
        {"cheque due a month ahead", "2", 31, {Create}, 423.68},
        {"cheque due today", "2", 0, {Create}, 423.68},
        {"cheque at the bank, not yet due", "2", 31, {Create, Deposit}, 423.68},
        {"cheque at the bank, deposit cancelled", "2", 31, {Create, Deposit, CancelDeposit}, 423.68},
        {"cheque at the bank, its deposit line stornoed",
         "2",
         31,
         {Create, Deposit, StornoDepositLine},
         423.68},
        {"cheque voided", "2", 31, {Create, Void}, 0},
        {"cheque line voided", "2", 31, {Create, VoidLine}, 0},
        {"cheque stornoed", "2", 31, {Create, Storno}, 0},
        // Keyed late: it counts until it is deposited, then its due date lies behind the cut-off.
        {"cheque keyed after its due date", "2", -10, {Create}, 423.68},
        {"cheque keyed late, deposited", "2", -10, {Create, Deposit}, 0},
        {"cheque keyed late, deposit cancelled", "2", -10, {Create, Deposit, CancelDeposit}, 423.68},
        {"cheque keyed late, its deposit line stornoed",
         "2",
         -10,
         {Create, Deposit, StornoDepositLine},
         423.68},
        {"cheque keyed late, deposited and bounced", "2", -10, {Create, Deposit, Storno}, 0},
        // Deposits not kept line by line: a cheque counts only until its due date and the bank's days.
        {"deposits not kept, cheque due a month ahead", "2", 31, {Create}, 423.68, false},
        {"deposits not kept, cheque keyed late", "2", -10, {Create}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put_INI("GENERAL", "DEPOSIT_ACTIVE", c.depositsKept ? "T" : "F");
        for (const char* table : {"XQ_RECEIPTS", "XQ_RCT_LINE_CASHTRN", "XQ_INV_RCT_LINK", "XQ_CASH_OPER",
                                  "XQ_INVOICES", "XQ_INVOICES_LINES"})
            exec(QString("delete from %1").arg(table));
        exec("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = 0, DEBIT_DELAYED_CHEQUE = 0");
        int receipt = 0, deposited = 0;
        for (Step step : c.steps) {
            switch (step) {
            case Create:
                receipt = create(c.payType, 423.68, c.dueInDays);
                ASSERT_GT(receipt, 0);
                break;
            case Deposit:
                deposited = deposit(receipt);
                break;
            case CancelDeposit:
                EXPECT_EQ(Cancel_Deposit({11, deposited}, 11), QString());
                break;
            case StornoDepositLine:
                EXPECT_EQ(Storno_Deposit_Line({11, deposited}, 1, 11), QString());
                break;
            case Void:
            case VoidLine:
                voidReceipt(receipt, step == VoidLine);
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
