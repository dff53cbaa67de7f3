// Installments: spreading a total over monthly payments, the checks of "Ok", the selection list, and
// the documents the run writes (a negative invoice, one invoice per payment, a clearing receipt whose
// links add up to 0).

#include "billing/collection/installments.h"
#include "billing/invoices/invoice_build.h"
#include "billing/rows/receipt_rows.h"
#include "billing/tests/billing_form_test.h"
#include "core/types/rounding.h"
#include "testsupport/value_lines.h"

namespace installments_test {

// Checks installments from the plain functions up to a run against the database. The entry builder
// takes its payment rows from Spread_Installments itself, so the checks and the run start from
// rows the spread really produces, and each case then changes only what it is about. The fixture
// stores two partly open invoices and installs a printer callback before the run, because the
// callback records what was printed and whether the invoice could already be read. The run's test
// passes the entry through Check_Installment, hands it to Run_Installment and reads the written
// rows back by the keys in the result.
DateTime day(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

// Each payment is the total divided by the count, rounded to cents: 100 in 3 gives 33.33 three
// times, and the missing cent is not put on any row. The dates count months from the first date,
// not from the previous row, so 31 January is followed by 28 February and then 31 March again. A
// count of 0 is no refusal but yields no rows, while negative, fractional and non-numeric counts
// are refused.
TEST(InstallmentSpread, EqualPaymentsMonthByMonth) {
    struct Case {
        const char* total;
        const char* payments;
        QDate first;
        const char* refusal;
        QString amount;
        QList<QDate> dates;
    } cases[] = {
        {"100",
         "3",
         QDate(2026, 1, 31),
         "",
         "33.33",
         {QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31)}},
        {"1,000.00", "2", QDate(2028, 1, 31), "", "500.00", {QDate(2028, 1, 31), QDate(2028, 2, 29)}},
        {"10", "0", QDate(2026, 1, 1), "", "", {}},
        {"0", "3", QDate(2026, 1, 1), "Ammount Total Is Missing", "", {}},
        {"", "3", QDate(2026, 1, 1), "Ammount Total Is Missing", "", {}},
        {"100", "x", QDate(2026, 1, 1), "Number Of Payments Is Incorrect", "", {}},
        {"100", "-1", QDate(2026, 1, 1), "Number Of Payments Is Incorrect", "", {}},
        {"100", "2.5", QDate(2026, 1, 1), "Number Of Payments Is Incorrect", "", {}},
    };
    for (const Case& c : cases) {
        // The start is given at 15:00 so that the zero time fraction expected below shows the time
        // of day being dropped.
        const InstallmentSpread s =
            Spread_Installments(c.total, c.payments, DateTime::fromDateAndTime(c.first, QTime(15, 0)));
        EXPECT_EQ(s.refusal, c.refusal) << c.total << "/" << c.payments;
        QList<QDate> dates;
        for (const InstallmentPayment& p : s.rows) {
            EXPECT_EQ(p.amount, c.amount);
            dates << p.date.toQDateTime().date();
            EXPECT_EQ(p.date.timeFraction(), 0);
        }
        // This also pins the number of rows: the loop above checks nothing when the spread is
        // empty, so a refused case is held to an empty list here.
        EXPECT_EQ(dates, c.dates) << c.total << "/" << c.payments;
    }
}

// The count text and the payment rows come from the same argument, so a case that changes only one
// of them makes the two disagree.
InstallmentEntry entry(const char* total, const char* payments) {
    InstallmentEntry e;
    e.creditAccount = "15";
    e.debitAccount = "16";
    e.totalText = total;
    e.paymentsText = payments;
    e.chargeMethod = "1";
    e.documentDate = day(2026, 3, 10);
    e.firstCharge = day(2026, 4, 1);
    e.payments = Spread_Installments(total, payments, e.firstCharge).rows;
    return e;
}

TEST(InstallmentChecks, InTheirOrder) {
    // 100 in 3: 99.99 and 100 both round to 100.0. 1000 in 60: 1000.20 against 1000.0 until one payment
    // is edited down.
    EXPECT_EQ(Check_Installment(entry("100", "3")), "");
    InstallmentEntry many = entry("1000", "60");
    EXPECT_EQ(many.payments[0].amount, "16.67");
    EXPECT_EQ(Check_Installment(many), "Payments Ammounts Are Not Equel To Total Ammount");
    // 59 payments of 16.67 make 983.53, and 16.47 brings the sum to exactly 1000.00.
    many.payments[59].amount = "16.47";
    EXPECT_EQ(Check_Installment(many), "");

    struct Case {
        std::function<void(InstallmentEntry&)> change;
        const char* refusal;
    } cases[] = {
        {[](InstallmentEntry& e) {
             // Both accounts are blank, and the one refusal returned shows that the credit account
             // is checked first.
             e.creditAccount.clear();
             e.debitAccount.clear();
         },
         "Credit Account Is Missing"},
        {[](InstallmentEntry& e) { e.debitAccount = " "; }, "Debit Account Is Missing"},
        {[](InstallmentEntry& e) {
             // The charge method is blank too, so the count of payments must be checked before it.
             e.paymentsText.clear();
             e.chargeMethod.clear();
         },
         "No Of Payments Is Missing"},
        {[](InstallmentEntry& e) { e.payments.clear(); }, "Payments Are Not Specified"},
        {[](InstallmentEntry& e) { e.paymentsText = "4"; }, "Payments Are Not Specified"},
        {[](InstallmentEntry& e) { e.chargeMethod.clear(); }, "Charge Method Is Missing"},
        {[](InstallmentEntry& e) { e.payments[1].amount = "3x"; },
         "'3x' is not a valid floating point value"},
        {[](InstallmentEntry& e) { e.payments[1].amount = "33,33"; }, ""},
        {[](InstallmentEntry& e) { e.payments[1].amount = "34"; },
         "Payments Ammounts Are Not Equel To Total Ammount"},
    };
    for (const Case& c : cases) {
        // A fresh entry for each case keeps the changes from adding up. "33,33" passes because it
        // counts as 33.33; read as 3333 it would miss the total by far. With 34 the sum is 100.66,
        // which rounds to 100.7 against 100.0.
        InstallmentEntry e = entry("100", "3");
        c.change(e);
        EXPECT_EQ(Check_Installment(e), c.refusal);
    }
}

TEST(InstallmentSelection, AnInvoiceIsListedOnce) {
    InstallmentSelection s;
    EXPECT_TRUE(s.add({1, 11, 5, 60}));
    // A refused duplicate must leave the total alone too: 60 and 40.5 make the 100.5 below.
    EXPECT_FALSE(s.add({1, 11, 5, 60}));
    EXPECT_TRUE(s.add({1, 12, 5, 40.5}));
    EXPECT_EQ(s.items().size(), 2);
    EXPECT_DOUBLE_EQ(s.total(), 100.5);
    EXPECT_EQ(s.items()[1].key(), "1_12_5");
    // The argument is a position in the list, not an invoice number; removing the first item
    // leaves 40.5.
    s.remove(0);
    EXPECT_DOUBLE_EQ(s.total(), 40.5);
    s.clear();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_DOUBLE_EQ(s.total(), 0);
}

class InstallmentRun : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        // The new keys are appended to the ini the base class wrote, so its settings stay. The 7
        // in INSTALLMENT_BRANCH_7 is the COMPANY value, and its 12 comes back as the branch of the
        // invoice line.
        setIni(readBytes(iniPath()) + "INSTALLMENT_ITEM=INST\nCOMPANY=7\nINSTALLMENT_BRANCH_7=12\n");
        Load_General_Settings("tranfile");
        // Of 100, 40 is paid, which leaves 60 open; invoice 501 below is open for its full 40.
        // Together they make the 100 that the run spreads.
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INVOICE_TOTAL",
                    "INV_TOTAL_PAID", "INV_STATUS"},
                   {1, 11, 500, 15, 100.0, 40.0, 10});
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INVOICE_TOTAL",
                    "INV_TOTAL_PAID", "INV_STATUS"},
                   {1, 11, 501, 15, 40.0, 0.0, 11});
        Set_Invoice_Printer([this](int type, int branch, int number, int copies, int mode) {
            // Each invoice is committed before it is printed.
            printed << QList<int>{type, branch, number, copies, mode};
            committed << (Read_Invoice({type, branch, number}).has_value());
        });
    }
    QList<QList<int>> printed;
    // Filled in step with printed, one entry for each call of the printer.
    QList<bool> committed;
};

TEST_P(InstallmentRun, WritesTheNegativeInvoiceThePaymentsAndAClearingReceipt) {
    InstallmentEntry e = entry("100", "3");
    // The fourth value is the open amount of the invoice, not its total.
    e.invoices = {{1, 11, 500, 60}, {1, 11, 501, 40}};
    ASSERT_EQ(Check_Installment(e), "");
    const InstallmentResult r = Run_Installment(e);

    const std::optional<InvoiceRow> negative = Read_Invoice(r.negative);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->type, 3);
    EXPECT_EQ(negative->branch, 11);
    EXPECT_EQ(negative->account, 15);
    EXPECT_DOUBLE_EQ(negative->invoiceTotal, -100);
    // The negative invoice is stored as fully settled, with the paid amount equal to its total.
    EXPECT_DOUBLE_EQ(negative->totalPaid, -100);
    EXPECT_EQ(negative->status, 29);
    EXPECT_EQ(negative->ref2Type, 9);
    EXPECT_EQ(negative->periodStart.toDate(), QDate(2026, 4, 1));
    // Its period runs from the first charge to the last one, not to the end of the last month.
    EXPECT_EQ(negative->periodEnd.toDate(), QDate(2026, 6, 1));
    const QList<InvoiceLineRow> negLines = Read_Invoice_Lines(r.negative);
    ASSERT_EQ(negLines.size(), 1);
    EXPECT_EQ(negLines[0].item, "INST");
    EXPECT_EQ(negLines[0].lineBranch, 12);
    EXPECT_DOUBLE_EQ(negLines[0].quantity, -1);
    EXPECT_DOUBLE_EQ(negLines[0].price, 100);
    EXPECT_DOUBLE_EQ(negLines[0].totalPrice, -100);
    EXPECT_FALSE(negLines[0].taxed);

    ASSERT_EQ(r.payments.size(), 3);
    const QDate dues[] = {QDate(2026, 4, 1), QDate(2026, 5, 1), QDate(2026, 6, 1)};
    for (int i = 0; i < 3; ++i) {
        const std::optional<InvoiceRow> p = Read_Invoice(r.payments[i]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->type, 3);
        EXPECT_EQ(p->number, r.negative.number + 1 + i); // counter 103 of the branch
        EXPECT_EQ(p->account, 16);
        EXPECT_DOUBLE_EQ(p->invoiceTotal, 33.33);
        EXPECT_DOUBLE_EQ(p->totalPaid, 0);
        EXPECT_EQ(p->status, 1); // the charge method
        EXPECT_EQ(p->dueDate.toDate(), dues[i]);
        // Each payment covers the month from its due date: due 1 April, it ends on 30 April.
        EXPECT_EQ(p->periodEnd.toDate(), dues[i].addMonths(1).addDays(-1));
        EXPECT_EQ(Read_Invoice_Lines(r.payments[i]).value(0).quantity, 1);
    }
    // One print for the negative invoice and three for the payments.
    EXPECT_EQ(printed.size(), 4);
    for (const QList<int>& p : printed)
        EXPECT_EQ(p.mid(3), (QList<int>{1, 1}));
    EXPECT_EQ(committed, QList<bool>(4, true));

    const ReceiptKey rk{1, 11, r.receipt};
    const std::optional<ReceiptRow> receipt = Read_Receipt(rk);
    ASSERT_TRUE(receipt);
    EXPECT_DOUBLE_EQ(receipt->amount, 0);
    EXPECT_EQ(receipt->account, 15);
    EXPECT_EQ(receipt->status, 2);
    const QList<ReceiptLineRow> lines = Read_Receipt_Lines(rk);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].status, 99);
    EXPECT_EQ(lines[0].mainNumber, "0");
    double sum = 0;
    const QList<AllocationRow> links = Read_Receipt_Allocations(rk);
    // One link for each of the two old invoices and one for the negative invoice: 60 + 40 - 100 =
    // 0.
    EXPECT_EQ(links.size(), 3);
    for (const AllocationRow& a : links)
        sum += a.amount;
    EXPECT_DOUBLE_EQ(Round_By("R", sum, 0.01), 0);
    for (int number : {500, 501}) {
        const std::optional<InvoiceRow> settled = Read_Invoice({1, 11, number});
        EXPECT_EQ(settled->status, 29);
        // 40 + 60 settles invoice 500 and 0 + 40 settles 501; both end in status 29, whether they
        // began as 10 or 11.
        EXPECT_DOUBLE_EQ(settled->totalPaid, settled->invoiceTotal);
    }
}

SOVRANE_DB_TEST(InstallmentRun);

} // namespace installments_test
