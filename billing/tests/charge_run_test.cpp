// The direct-debit run: which invoices it collects, the receipts it makes per customer and currency,
// the order it records with its file, and the checks that stop it before anything is written.

#include "billing/collection/charge_orders.h"
#include "billing/invoices/settlement.h"
#include "billing/rows/receipt_rows.h"
#include "billing/tests/charge_fixture.h"

namespace charge_run_test {

class ChargeRun : public ChargeFixture {
protected:
    QString file() const { return path("MSV.TXT"); }
    // The type is passed as text, as it would be typed. The time of 16:30 is there to be dropped:
    // receipts and order must carry midnight of the 10th.
    ChargeRunResult run(const QString& type = "1") {
        return Process_Charge_Orders(11, type, DateTime::fromDateAndTime(QDate(2026, 3, 10), QTime(16, 30)),
                                     file());
    }
    // Status and paid amount as they stand in the database now, read anew at each call, so that
    // the result of a run is seen and not what the test put in.
    QPair<int, double> invoice(int branch, int number, int type = 1) {
        auto status =
            scalar(QString("select INV_STATUS from XQ_INVOICES where INV_TYPE = %1 and INV_BRANCH_NO = %2 "
                           "and INVOICE_NO = %3")
                       .arg(type)
                       .arg(branch)
                       .arg(number));
        auto paid =
            scalar(QString("select INV_TOTAL_PAID from XQ_INVOICES where INV_TYPE = %1 and INV_BRANCH_NO = "
                           "%2 and INVOICE_NO = %3")
                       .arg(type)
                       .arg(branch)
                       .arg(number));
        return {status.toInt(), paid.toDouble()};
    }
};

TEST_P(ChargeRun, CollectsWhatIsDueInTheTypesModePerCustomerAndCurrency) {
    const double due = day(2026, 3, 10);
    // Customer 15 owes 100 and the open 30 of invoice 2 in currency 0, which makes one receipt of
    // 130, and 40 in currency 2, which makes a second. Each of the other invoices fails one
    // condition, except the credit of customer 16, which is selected but adds up to less than 0.
    putInvoice(1, 11, 1, 15, 0, 100, 0, due, 11);             // due on the charge date
    putInvoice(1, 12, 2, 15, 0, 50, 20, day(2026, 3, 1), 11); // partly paid, of the company's plant
    putInvoice(1, 11, 3, 15, 0, 70, 0, day(2026, 3, 11), 11); // due the next day
    putInvoice(1, 11, 4, 15, 2, 40, 0, due, 11);              // another currency
    putInvoice(1, 11, 5, 16, 0, -10, 0, due, 11);             // a credit: sum below 0
    putInvoice(1, 21, 6, 15, 0, 30, 0, due, 11);              // another company's plant
    putInvoice(1, 11, 7, 15, 0, 30, 0, due, 21);              // collected already
    putInvoice(1, 11, 8, 15, 0, 30, 0, due, 12);              // another collection mode
    putInvoice(9, 11, 9, 15, 0, 30, 0, due, 11);              // a cancelling invoice

    const ChargeRunResult r = run();
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.chargeOrder, 1);
    ASSERT_EQ(r.receipts.size(), 2);
    EXPECT_TRUE(r.fileWritten);

    // In the order in which the receipts are returned, currency 0 before currency 2. Invoice 2 is
    // linked with the 30 still open, not with its total of 50.
    struct Expected {
        int currency;
        double amount;
        QList<QPair<int, double>> links; // invoice number, amount
    } expected[] = {{0, 130, {{1, 100}, {2, 30}}}, {2, 40, {{4, 40}}}};
    for (int i = 0; i < 2; ++i) {
        const ReceiptKey key{1, 11, r.receipts.at(i)};
        const std::optional<ReceiptRow> h = Read_Receipt(key);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->currency, expected[i].currency);
        EXPECT_DOUBLE_EQ(h->amount, expected[i].amount);
        EXPECT_DOUBLE_EQ(h->covered, expected[i].amount);
        // The time of the run's date is gone.
        EXPECT_EQ(h->date.toQDateTime(), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        EXPECT_EQ(h->status, 2);
        EXPECT_EQ(h->account, 15);
        // The reference that leads from the receipt back to its order: type 9, branch 11, order 1.
        EXPECT_EQ((QList<int>{h->refType, h->refBranch, h->refNumber}), (QList<int>{9, 11, 1}));
        const QList<ReceiptLineRow> lines = Read_Receipt_Lines(key);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].paymentType, 7);
        EXPECT_EQ(lines[0].status, 3);
        // Bank and bank branch in one number, the branch in the last five digits: bank 12 and
        // branch 345 give 1200345.
        EXPECT_EQ(lines[0].secPaymentType, 12 * 100000 + 345);
        EXPECT_EQ(lines[0].mainNumber, "12-3456/7");
        // Year and month of the charge date.
        EXPECT_EQ(lines[0].secNumber, "202603");
        EXPECT_EQ(lines[0].receivingBranch, 11);
        EXPECT_DOUBLE_EQ(lines[0].amount, expected[i].amount);
        EXPECT_EQ(lines[0].actualDate.toDate(), QDate(2026, 3, 10));
        QList<QPair<int, double>> links;
        for (const AllocationRow& a : Read_Receipt_Allocations(key))
            links << qMakePair(a.invNumber, a.amount);
        // Sorted by invoice number, so the comparison does not depend on the order in which the
        // links are read.
        std::sort(links.begin(), links.end());
        EXPECT_EQ(links, expected[i].links);
    }
    // Collected invoices are paid in full and move to collected; the others stay.
    struct Inv {
        int branch, number, type, status;
        double paid;
    } invoices[] = {{11, 1, 1, 21, 100}, {12, 2, 1, 21, 50}, {11, 3, 1, 11, 0}, {11, 4, 1, 21, 40},
                    {11, 5, 1, 11, 0},   {21, 6, 1, 11, 0},  {11, 8, 1, 12, 0}, {11, 9, 9, 11, 0}};
    // Invoice 2 ends at 50 paid: the 20 from before and the 30 collected now.
    for (const Inv& v : invoices)
        EXPECT_EQ(invoice(v.branch, v.number, v.type), qMakePair(v.status, v.paid)) << v.number;
    // The customer's debit of 1000 less the receipts of 130 and 40.
    EXPECT_DOUBLE_EQ(
        scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 15").toDouble(),
        830);
    // The run resets the transmit status, which the fixture had set to 11.
    EXPECT_EQ(scalar("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 15").toInt(), 0);
    EXPECT_EQ(scalar("select CO_TYPE from XQ_CHARGE_ORD where CO_COMPANY = 11 and CO_NUMBER = 1").toInt(), 1);
    EXPECT_EQ(
        DateTime(scalar("select CO_DATE from XQ_CHARGE_ORD where CO_NUMBER = 1").toDouble()).toQDateTime(),
        QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    // The file holds both receipts.
    EXPECT_EQ(readBytes(file()).count('\n'), 5);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();

    // A second run collects nothing again: only the credit is left, so its order has no receipts.
    const ChargeRunResult again = run();
    // The credit still has its open status and is selected, so this is not refused as a run
    // without invoices; it makes an order with nothing in it.
    EXPECT_TRUE(again.refusal.isEmpty());
    EXPECT_EQ(again.chargeOrder, 2);
    EXPECT_TRUE(again.receipts.isEmpty());

    // The list shows the orders with their company's name and their receipts' total.
    const QList<ChargeOrderRow> orders = Read_Charge_Orders();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].companyName, "North");
    // Both receipts of the first order, 130 and 40, added without regard to their currency.
    EXPECT_DOUBLE_EQ(orders[0].total, 170);
    EXPECT_DOUBLE_EQ(orders[1].total, 0);
}

// A charge whose payment type is deposited later (its two statuses differ) is money not yet at the
// bank: it counts among the customer's post-dated cheques as the account's recount counts it.
TEST_P(ChargeRun, AChargeOfAPostDatedTypeCountsAmongThePostDatedCheques) {
    // Payment type 7 is the one charge type 1 gives its lines. The statuses 3 and 4 differ, which
    // makes it a type deposited later.
    Put_Value_Line(131, 7, "Standing order", {{"RCTL_PAY_STAT", 3}, {"RCTL_DEP_STAT", 4}});
    putInvoice(1, 11, 1, 15, 0, 100, 0, day(2026, 3, 10), 11);
    ASSERT_EQ(run().receipts.size(), 1);
    // A lambda, because the column is read twice: once after the run and once after the recount.
    const auto cheques = [this] {
        return scalar("select DEBIT_DELAYED_CHEQUE from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 15")
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(cheques(), 100);
    // The recount works the sum out anew from the account's records. If it and the run counted by
    // different rules, the customer's figure would change here.
    ReCalc_Inv_Rct_Debit(15);
    EXPECT_DOUBLE_EQ(cheques(), 100);
}

// A sum of exactly 0 makes no receipt either: customer 16 comes to -10 and customer 15 to 0. The
// order and its file are made all the same.
TEST_P(ChargeRun, AnOrderWhoseSumsAreAllBelowZeroIsStillRecorded) {
    putInvoice(1, 11, 1, 16, 0, -10, 0, day(2026, 3, 1), 11);
    putInvoice(1, 11, 2, 15, 0, 0, 0, day(2026, 3, 1), 11);
    const ChargeRunResult r = run();
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_TRUE(r.receipts.isEmpty());
    EXPECT_EQ(scalar("select count(*) from XQ_CHARGE_ORD").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_RECEIPTS").toInt(), 0);
    // An invoice that went into no receipt keeps its status, so a later run can select it again.
    EXPECT_EQ(invoice(11, 1).first, 11);
    // The three records of an order without receipts.
    EXPECT_EQ(readBytes(file()).count('\n'), 3);
}

TEST_P(ChargeRun, AMissingCustomerIsToldAndChargedWithoutBankData) {
    // Customer 17 has no row at all, unlike customer 16, whose row only lacks the bank data.
    putInvoice(1, 11, 1, 17, 0, 25, 0, day(2026, 3, 1), 11);
    const ChargeRunResult r = run();
    ASSERT_EQ(r.receipts.size(), 1);
    // Once by the run, once by the file's record.
    EXPECT_EQ(sink->messages,
              QStringList({"Customer Bank Details Not Found", "Customer Bank Details Not Found"}));
    const QList<ReceiptLineRow> lines = Read_Receipt_Lines({1, 11, r.receipts[0]});
    ASSERT_EQ(lines.size(), 1);
    // Without a customer row the bank number is 0 and the account text empty, but the receipt is
    // still made.
    EXPECT_EQ(lines[0].secPaymentType, 0);
    EXPECT_EQ(lines[0].mainNumber, "");
}

TEST_P(ChargeRun, ChecksStopBeforeAnythingIsWritten) {
    // An invoice that type 1 could collect, so that the refusals below come from the checks and
    // not from an empty table.
    putInvoice(1, 11, 1, 15, 0, 25, 0, day(2026, 3, 1), 11);
    struct Case {
        const char* type;
        const char* refusal;
    } cases[] = {{"", "No Type selected"},     {"0", "No Type selected"},    {"x", "No Type selected"},
                 {"2", "Wrong Type selected"}, {"3", "Wrong Type selected"}, {"4", "No Invoices Found !"}};
    Put_Value_Line(kChargeTable, 4, "Cards", {{"Exp_Type", 5}, {"Payment_TYPE", 7}, {"Payment_Status", 3}});
    for (const Case& c : cases) {
        // Emptied for each case, so that messages do not pile up over the loop; the refusal itself
        // is returned, not read from here.
        sink->messages.clear();
        EXPECT_EQ(run(c.type).refusal, c.refusal) << c.type;
    }
    EXPECT_EQ(scalar("select count(*) from XQ_CHARGE_ORD").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_RECEIPTS").toInt(), 0);
    // A refused run leaves no counter row of this type behind, beside no order, receipt or file.
    EXPECT_EQ(scalar("select count(*) from XQ_COUNTERS where COUNTER_TYPE = 96").toInt(), 0);
    EXPECT_FALSE(QFile::exists(file()));
}

// The filter works on a row in memory, so nothing is stored here. An empty text and "0" both let
// every company or type through, and the dates include both ends: a range from the 10th to the
// 10th still takes an order of the 10th.
TEST_P(ChargeRun, TheListsClientFilter) {
    ChargeOrderRow row;
    row.company = 11;
    row.type = 1;
    row.date = DateTime::fromDateAndTime(QDate(2026, 3, 10), QTime(0, 0));
    const DateTime mar9(day(2026, 3, 9)), mar10(day(2026, 3, 10)), mar11(day(2026, 3, 11));
    struct Case {
        ChargeOrderFilter f;
        bool passes;
    } cases[] = {
        {{"", "", mar10, mar10}, true},  {{"11", "1", mar9, mar11}, true}, {{"12", "", mar9, mar11}, false},
        {{"", "2", mar9, mar11}, false}, {{"0", "0", mar9, mar11}, true},  {{"", "", mar11, mar11}, false},
        {{"", "", mar9, mar9}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Charge_Order_Passes(row, c.f), c.passes)
            << c.f.company.toStdString() << "/" << c.f.type.toStdString();
}

SOVRANE_DB_TEST(ChargeRun);

} // namespace charge_run_test
