// Receipt entry: the lines as the clerk keys them, the allocation limit, the open invoices a receipt
// may pay and how they are chosen, and the creation of a receipt: one transaction (a failure leaves no
// row of it), the balances a post-dated cheque and a walk-in move, the date, the cents of its
// allocations, the requests owed to other branches, the print after the commit and the settlement.

#include "billing/receipts/open_invoices.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/rows/receipt_rows.h"
#include "billing/tests/receipt_fixture.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

namespace receipt_entry_test {

// The time of day is deliberately neither midnight nor a round hour, so a stored date shows
// whether it took the clock's time or only the day.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 15));

// The due date is the last day of a 31-day month, which lets the series test see how a month is
// added when the next one is shorter.
ReceiptLineEntry entry(const char* payType, double amount, const char* main = "", const char* sec = "",
                       const char* secType = "") {
    ReceiptLineEntry e;
    e.payType = QString::fromLatin1(payType);
    e.amount = amount;
    e.mainNumber = QString::fromLatin1(main);
    e.secNumber = QString::fromLatin1(sec);
    e.secType = QString::fromLatin1(secType);
    e.dueDate = DateTime::fromDate(QDate(2026, 1, 31));
    return e;
}

// In effect the selection may run up to, but not reach, the receipt's whole units plus 2. For
// 100.40 the cents are dropped: 101.99 passes and 102.00 is refused, just as for 100.00.
TEST(ReceiptLines, AllocationLimitIsTheReceiptsWholeUnitsPlusOne) {
    struct Case {
        double receipt, selected;
        bool refused;
    } cases[] = {{100.00, 101.99, false}, {100.00, 102.00, true}, {100.00, 100.00, false},
                 {100.40, 101.99, false}, {100.40, 102.00, true}, {0.50, 1.99, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Allocation_Exceeds_Receipt(c.selected, c.receipt), c.refused)
            << c.receipt << " " << c.selected;
}

// One accepted line of 100 stands throughout, so a refused entry would show at once as a second
// row or a changed total. The duplicate is refused although its amount differs, 40 against 100:
// the amount is not part of a cheque's identity.
TEST(ReceiptLines, RefusedLinesAddNothing) {
    ReceiptLinesEditor lines;
    ASSERT_EQ(lines.addOrUpdate(entry("2", 100, "12345", "000099", "12"), false), QString());
    struct Case {
        ReceiptLineEntry e;
        const char* refusal;
    } cases[] = {{entry("", 10), "Payment Type not Selected"},
                 {entry("x", 10), "Payment Type not Selected"},
                 {entry("1", 0), "Wrong Amount"},
                 // the same cheque: type, bank, account and cheque number
                 {entry("2", 40, "12345", "000099", "12"), "This line already Exists"}};
    for (const Case& c : cases) {
        // Puts the editor on a new line, so the entry is judged as an addition and not as a change
        // to the line entered before.
        lines.startNewLine();
        EXPECT_EQ(lines.addOrUpdate(c.e, false), QString::fromLatin1(c.refusal));
        EXPECT_EQ(lines.rows.size(), 1);
        EXPECT_DOUBLE_EQ(lines.total, 100);
    }
}

TEST(ReceiptLines, NextIsTheFollowingChequeOfTheSeries) {
    ReceiptLinesEditor lines;
    const ReceiptLineEntry first = entry("2", 250, "12345", "000099", "12");
    ASSERT_EQ(lines.addOrUpdate(first, false), QString());
    // next() is static and changes no editor; its result still has to be added. The number goes up
    // by one and keeps its width, 000099 to 000100, and a month after January 31 is cut to
    // February 28. The amount is carried over, hence the total of 500 from two lines of 250.
    const ReceiptLineEntry second = ReceiptLinesEditor::next(first);
    EXPECT_EQ(second.secNumber, "000100");
    EXPECT_EQ(second.dueDate, DateTime::fromDate(QDate(2026, 2, 28)));
    EXPECT_EQ(second.mainNumber, "12345");
    lines.startNewLine();
    EXPECT_EQ(lines.addOrUpdate(second, false), QString());
    EXPECT_EQ(lines.rows.size(), 2);
    EXPECT_DOUBLE_EQ(lines.total, 500);
    EXPECT_EQ(ReceiptLinesEditor::next(entry("1", 5)).secNumber, QString()); // no reference, none made
}

TEST(ReceiptLines, UpdateAndDeleteKeepTheTotalEqualToTheLines) {
    ReceiptLinesEditor lines;
    // The line counts in cents: 100.004 enters the total as 100.00, so the three lines make
    // exactly 175.5.
    ASSERT_EQ(lines.addOrUpdate(entry("1", 100.004), false), QString());
    lines.startNewLine();
    ASSERT_EQ(lines.addOrUpdate(entry("2", 50, "9", "1"), false), QString());
    lines.startNewLine();
    ASSERT_EQ(lines.addOrUpdate(entry("2", 25.5, "9", "2"), false), QString());
    EXPECT_DOUBLE_EQ(lines.total, 175.5);

    // Updating the second line replaces its amount in the total; the line may keep its own values.
    ReceiptLineEntry loaded = lines.select(1);
    // select() returned a copy of the line and made it the current one, so addOrUpdate() replaces
    // it: 175.5 - 50 + 60 = 185.5.
    loaded.amount = 60;
    EXPECT_EQ(lines.addOrUpdate(loaded, false), QString());
    EXPECT_DOUBLE_EQ(lines.total, 185.5);

    // An amount typed into the field but never taken does not count when the line is deleted.
    lines.select(0);
    // The deletion takes off the amount stored in the row: 185.5 - 100 = 85.5.
    lines.remove(0);
    EXPECT_DOUBLE_EQ(lines.total, 85.5);
    ASSERT_EQ(lines.rows.size(), 2);
    // The remaining lines are numbered from 1 again, without the gap the deletion made.
    EXPECT_EQ(lines.rows[0].lineNo, 1);
    EXPECT_EQ(lines.rows[1].lineNo, 2);
    // Deleting from the end keeps index 0 valid. With no row left the editor must be back on a new
    // line, as there is none to update.
    lines.remove(1);
    lines.remove(0);
    EXPECT_DOUBLE_EQ(lines.total, 0);
    EXPECT_TRUE(lines.newLine);
}

// With the second argument true, type and part share one field, joined by a hyphen: 12 and 345 are
// stored as 12-345, and select() takes them apart again. A type without a part is accepted too.
// The two lines differ in cheque number, or the second would be refused as a duplicate.
TEST(ReceiptLines, SplitSecondaryTypeIsKeptAsTypeAndPart) {
    ReceiptLinesEditor lines;
    ASSERT_EQ(lines.addOrUpdate(entry("2", 10, "1", "1", " 12 "), true), QString());
    ReceiptLineEntry e = entry("2", 10, "1", "2", "12");
    e.secPart = QStringLiteral("345");
    lines.startNewLine();
    ASSERT_EQ(lines.addOrUpdate(e, true), QString());
    EXPECT_EQ(lines.rows[1].secondary, "12-345");
    const ReceiptLineEntry back = lines.select(1);
    EXPECT_EQ(back.secType, "12");
    EXPECT_EQ(back.secPart, "345");
}

// The customers, branches and payment types of a receipt: company 1 with branches 11 and 12,
// company 2 with branch 21; account 15; cash (1) and a post-dated cheque (2) in table 131.
class ReceiptCreation : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(kNow);
        Put_INI("GENERAL", "BRANCH", "11");
        for (const auto& [branch, company, isCompany, walkinAccount] :
             {std::tuple{1, 1, "T", 0}, {11, 1, "F", 900}, {12, 1, "F", 0}, {2, 2, "T", 0}, {21, 2, "F", 0}})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY", "B_P_WALK_IN_CUST_NO"},
                       {branch, company, isCompany, walkinAccount});
        // Both accounts start from figures other than 0, so a movement and the lack of one can
        // both be read off: a receipt on account 15 moves them, a walk-in's on 900 must not.
        for (int account : {15, 900})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "DEBIT_INVOICE_RECEIPT",
                        "DEBIT_DELAYED_CHEQUE", "CST_XMT_STATUS"},
                       {account, "T", "Builder", 1000.0, 40.0, 0});
        Put_Receipt_Payment_Types(1);
        // A bank cheque, whose due date is not entered.
        Put_Value_Line(131, 3, "Bank cheque", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 2}});
    }

    // Invoice dates are all February 1, so only dueDay, a day of March 2026, sets invoices apart
    // in time. The paid amount is written straight into the row, with no link or receipt behind
    // it.
    void invoice(int type, int branch, int number, double total, int status = 10, int account = 15,
                 int walkin = 0, int dueDay = 1, double paid = 0) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH",
                    "INVOICE_TOTAL", "INV_TOTAL_PAID", "INV_STATUS", "INVOICE_DATE", "INVOICE_DUE_DATE"},
                   {type, branch, number, account, walkin, total, paid, status,
                    DateTime::fromDate(QDate(2026, 2, 1)).days(),
                    DateTime::fromDate(QDate(2026, 3, dueDay)).days()});
    }

    // The due date is a month after the fixed clock, which makes a row of the cheque type
    // post-dated.
    static ReceiptGridRow row(const char* payType, double amount, const char* sec = "") {
        ReceiptGridRow r;
        r.payType = QString::fromLatin1(payType);
        r.amount = amount;
        r.secNumber = QString::fromLatin1(sec);
        r.currency = QStringLiteral("0");
        r.dueDate = DateTime::fromDate(QDate(2026, 4, 10));
        return r;
    }

    // A receipt of today on account 15, not a walk-in's. Its date carries no time; creation puts
    // in the clock's.
    ReceiptEntry receipt(QList<ReceiptGridRow> rows) {
        ReceiptEntry e;
        e.branch = 11;
        e.account = 15;
        e.dateOf = DateTime::fromDate(kNow.date());
        e.rows = std::move(rows);
        return e;
    }

    static void allocate(Trecordlist& list, int type, int branch, int number, double amount) {
        list.AddRecord(QString(), type, branch, number, 0, amount, 0, 10);
    }

    double account(const char* column, int code = 15) {
        return scalar(QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(column)
                          .arg(code))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(ReceiptCreation);

TEST_P(ReceiptCreation, CashAndPostDatedChequePayAnInvoice) {
    invoice(2, 11, 501, 300);
    Trecordlist list;
    allocate(list, 2, 11, 501, 300);
    // What the print (and a "No printer is installed" box over it) finds: receipt and invoice settled.
    QList<int> printedStatus;
    // The callback runs inside Create_Receipt(), so its checks see the state at the moment of
    // printing. No transaction held means that the receipt is committed, and a box waiting for the
    // clerk can't keep rows locked.
    Set_Receipt_Printer([&](int type, int branch, int number, int mode, bool firstPrint) {
        EXPECT_TRUE(firstPrint);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(branch, 11);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(Transactions_Held(), 0);
        printedStatus << Read_Receipt({1, branch, number}).value_or(ReceiptRow{}).status
                      << count("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 501");
    });
    int number = 0;
    // 100 + 250 makes 350, of which 300 goes to the invoice and 50 is left. The third row, of 0,
    // must add no line.
    Create_Receipt(receipt({row("1", 100), row("2", 250, "000100"), row("3", 0)}), list, number);
    ASSERT_GT(number, 0);
    // Receipt status first, then invoice status. Comparing the whole list also proves that the
    // receipt was printed exactly once.
    EXPECT_EQ(printedStatus, (QList<int>{1, 20}));

    const ReceiptRow r = *Read_Receipt({1, 11, number});
    EXPECT_DOUBLE_EQ(r.amount, 350);
    EXPECT_EQ(r.refType, 1);
    EXPECT_EQ(r.status, 1); // 50 left over
    EXPECT_DOUBLE_EQ(r.covered, 300);
    const QList<ReceiptLineRow> lines = Read_Receipt_Lines({1, 11, number});
    ASSERT_EQ(lines.size(), 2); // the line of 0 is not written
    EXPECT_EQ(lines[1].lineNo, 2);
    EXPECT_EQ(lines[1].secNumber, "000100");
    EXPECT_EQ(lines[1].status, 1);
    EXPECT_EQ(lines[1].receivingBranch, 11); // no cash-closing branch anywhere: the receipt's
    EXPECT_EQ(lines[1].collected, "F");

    EXPECT_EQ(count("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 501"), 20);
    EXPECT_DOUBLE_EQ(scalar("select INV_TOTAL_PAID from XQ_INVOICES where INVOICE_NO = 501").toDouble(), 300);
    // What is left over is not lost: it gets a link row of its own with invoice type 0, here 350 -
    // 300 = 50.
    EXPECT_DOUBLE_EQ(scalar("select LNK_AMOUNT from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0").toDouble(), 50);

    // The account is credited with the whole receipt, not just the allocated part: 1000 - 350 =
    // 650. The cheque figure rises by the cheque alone, 40 + 250 = 290.
    EXPECT_DOUBLE_EQ(account("DEBIT_INVOICE_RECEIPT"), 650);
    EXPECT_DOUBLE_EQ(account("DEBIT_DELAYED_CHEQUE"), 290); // only the cheque dated on
    EXPECT_EQ(int(account("CST_XMT_STATUS")), 11);
    // The callback refers to a local list of this test, so it must not stay registered after the
    // test ends.
    Set_Receipt_Printer({});
}

TEST_P(ReceiptCreation, AFailureAnywhereLeavesNoRowOfTheReceipt) {
    // The invoice is in branch 12, not in the receipt's branch 11, so that creation has a request
    // to write and the refusal on XQ_COMM_REQ can strike.
    invoice(2, 12, 502, 300);
    // Refusals pile up, latest write first, so each pass fails at the one it adds: the settlement of
    // receipt and invoice last.
    const char* refused[][3] = {{"update", "XQ_RECEIPTS", ""},
                                {"update", "XQ_INVOICES", ""},
                                {"insert", "XQ_COMM_REQ", ""},
                                {"update", "XQ_SUP_CUS", ""},
                                {"insert", "XQ_INVOICE_LINE_DESC", ""},
                                {"insert", "XQ_INV_RCT_LINK", ""},
                                {"insert", "XQ_RCT_LINE_CASHTRN", "new.RCTL_LINE_NO = 2"},
                                {"insert", "XQ_RECEIPTS", ""}};
    // Refusals are not lifted between passes; this works only because the table runs from the last
    // write back to the first. In the pass for XQ_RCT_LINE_CASHTRN the first line goes in and the
    // second fails, so a line already written has to disappear as well.
    for (const auto& [action, table, condition] : refused) {
        refuseWrites(action, table, condition);
        Trecordlist list;
        allocate(list, 2, 12, 502, 300);
        ReceiptEntry e = receipt({row("1", 100), row("2", 250, "1")});
        // Without a remark there would be no text to store, and the refusal on
        // XQ_INVOICE_LINE_DESC would have nothing to stop.
        e.remark = QStringLiteral("paid at the counter");
        // Starts at -1 so that the 0 checked below must come from Create_Receipt(): a failed
        // creation may not hand back a number.
        int number = -1;
        EXPECT_ANY_THROW(Create_Receipt(e, list, number)) << table;
        EXPECT_EQ(number, 0) << table;
        // Counts can't be negative, so a sum of 0 means that each of the five tables is empty.
        EXPECT_EQ(
            count("select count(*) from XQ_RECEIPTS") + count("select count(*) from XQ_RCT_LINE_CASHTRN") +
                count("select count(*) from XQ_INV_RCT_LINK") + count("select count(*) from XQ_COMM_REQ") +
                count("select count(*) from XQ_INVOICE_LINE_DESC"),
            0)
            << table;
        EXPECT_DOUBLE_EQ(account("DEBIT_INVOICE_RECEIPT"), 1000) << table;
        EXPECT_DOUBLE_EQ(account("DEBIT_DELAYED_CHEQUE"), 40) << table;
        EXPECT_EQ(count("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 502"), 10) << table;
    }
}

// Each allocation of 33.3349 is stored as 33.33, and five of them stay within the 200 received.
// The receipt's own branch 11 and branch 1, the company row of its own company, get no request.
// Branch 12 of the same company does, and so do both branches of company 2, including its company
// row.
TEST_P(ReceiptCreation, AllocationsAreInCentsAndRequestsGoToOtherBranches) {
    struct Invoice {
        int branch, number;
        bool request;
    } invoices[] = {{11, 601, false}, {1, 602, false}, {12, 603, true}, {21, 604, true}, {2, 605, true}};
    Trecordlist list;
    for (const Invoice& i : invoices) {
        invoice(2, i.branch, i.number, 100);
        allocate(list, 2, i.branch, i.number, 33.3349);
    }
    int number = 0;
    Create_Receipt(receipt({row("1", 200)}), list, number);
    for (const Invoice& i : invoices) {
        EXPECT_DOUBLE_EQ(
            scalar(QString("select LNK_AMOUNT from XQ_INV_RCT_LINK where LNK_INVOICE_NO = %1").arg(i.number))
                .toDouble(),
            33.33)
            << i.number;
        EXPECT_EQ(
            count(QString("select count(*) from XQ_COMM_REQ where CRQ_STATION = %1 and CRQ_OP_CODE = 203 "
                          "and CRQ_PARAM3 = '%2'")
                      .arg(i.branch)
                      .arg(i.number)),
            i.request ? 1 : 0)
            << i.number;
    }
}

// The cheque is post-dated and would raise the cheque figure of an ordinary customer; for a
// walk-in the collecting account 900 keeps all its figures. The unallocated 80 becomes a link row
// of invoice type 0 whose branch and number are the walk-in and the account made negative, -57 and
// -900.
TEST_P(ReceiptCreation, WalkinReceiptLeavesTheAccountsAlone) {
    ReceiptEntry e = receipt({row("2", 80, "7")});
    e.walkin = true;
    e.walkinCustomer = 57;
    e.account = 900;
    int number = 0;
    Create_Receipt(e, Trecordlist(), number);
    const ReceiptRow r = *Read_Receipt({1, 11, number});
    EXPECT_TRUE(r.walkin);
    EXPECT_EQ(r.walkinCustomer, 57);
    EXPECT_EQ(r.account, 900);
    EXPECT_DOUBLE_EQ(account("DEBIT_INVOICE_RECEIPT", 900), 1000);
    EXPECT_DOUBLE_EQ(account("DEBIT_DELAYED_CHEQUE", 900), 40);
    EXPECT_EQ(int(account("CST_XMT_STATUS", 900)), 0);
    // Nothing allocated: the whole receipt is the walk-in's credit.
    EXPECT_EQ(count("select count(*) from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 and LNK_INV_BRANCH_NO = -57 "
                    "and LNK_INVOICE_NO = -900"),
              1);
}

TEST_P(ReceiptCreation, TodayCarriesTheTimeAnotherDayMidnight) {
    struct Case {
        QDate day;
        QDateTime stored;
    } cases[] = {{kNow.date(), kNow},
                 {kNow.date().addDays(-1), QDateTime(kNow.date().addDays(-1), QTime(0, 0))}};
    for (const Case& c : cases) {
        ReceiptEntry e = receipt({row("1", 10)});
        // 9:00 turns up in neither expected value, so the time keyed in is dropped: today takes
        // the clock's 14:30:15, the day before is stored as midnight. Receipt and line must carry
        // the same moment.
        e.dateOf = DateTime::fromDateAndTime(c.day, QTime(9, 0));
        int number = 0;
        Create_Receipt(e, Trecordlist(), number);
        EXPECT_EQ(Read_Receipt({1, 11, number})->date.toQDateTime(), c.stored);
        EXPECT_EQ(Read_Receipt_Lines({1, 11, number}).at(0).date.toQDateTime(), c.stored);
    }
}

// The caller's branch wins even with 21 in the ini; without one the ini decides, and an ini value
// of 0 counts as not set, which leaves the receipt's own branch 11.
TEST_P(ReceiptCreation, CashClosingBranchFromTheCallerTheIniOrTheReceipt) {
    struct Case {
        int given;
        const char* ini;
        int expected;
    } cases[] = {{12, "21", 12}, {0, "21", 21}, {0, "0", 11}};
    for (const Case& c : cases) {
        Put_INI("general", "Cash_Closing_BRANCH", c.ini);
        ReceiptEntry e = receipt({row("1", 10)});
        e.cashCloseBranch = c.given;
        int number = 0;
        Create_Receipt(e, Trecordlist(), number);
        EXPECT_EQ(Read_Receipt_Lines({1, 11, number}).at(0).receivingBranch, c.expected);
    }
}

// The limit is inclusive: with 5 days allowed, 5 back passes and 6 is refused. Types 1 and 0 are
// not refused even at 400 days. The day to count from is passed in, not read from the clock.
TEST_P(ReceiptCreation, DueDateMayNotLieFurtherBackThanTheTypeAllows) {
    Put_Value_Line(131, 4, "Transfer", {{"RCTL_PAY_STAT", 1}, {"MAX_DAYS_BACK", 5}});
    const DateTime today = DateTime::fromDate(kNow.date());
    struct Case {
        int type, daysBack;
        bool refused;
    } cases[] = {{4, 5, false}, {4, 6, true}, {1, 400, false}, {0, 400, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Due_Date_Too_Far_Back(c.type, today.addDays(-c.daysBack), today), c.refused) << c.type;
}

// The choice is worked out in memory: the tests change list, while open stays as SetUp() read it.
// They rely on its order and open amounts, 600, 300 and 250, together 1150.
class OpenInvoiceChoice : public ReceiptCreation {
protected:
    void SetUp() override {
        ReceiptCreation::SetUp();
        invoice(2, 11, 701, 600, 10, 15, 0, 1);
        invoice(2, 11, 702, 500, 10, 15, 0, 2, 200); // 300 open
        invoice(2, 12, 703, 250, 10, 15, 0, 3);
        invoice(2, 11, 704, 100, 11, 15, 0, 4);  // automatic collection
        invoice(2, 11, 705, 100, 20, 15, 0, 5);  // paid
        invoice(2, 11, 706, 100, 30, 15, 0, 6);  // cancelled
        invoice(22, 11, 707, 100, 10, 15, 0, 7); // a supplier's
        invoice(2, 11, 708, 100, 10, 16, 0, 8);  // another customer's
        // Has to come after the inserts, since it is read once and not refreshed.
        open = Read_Open_Invoices(0, 15, 0);
    }
    // Amounts in the order of the list, including rows chosen with 0, so a test sees both what was
    // chosen and when.
    QList<double> amounts() const {
        QList<double> a;
        for (int i = 0; i < list.Count(); ++i)
            a << list.record(i).Ammount;
        return a;
    }
    QList<OpenInvoice> open;
    Trecordlist list;
};
SOVRANE_DB_TEST(OpenInvoiceChoice);

// Five of the eight invoices are left out: three by status, one by type, one by account. Invoice
// 703 stays although it belongs to branch 12, so the branch does not restrict the choice. 702 is
// offered at 500 - 200 = 300.
TEST_P(OpenInvoiceChoice, OnlyStatusTenByDueDateWithTheirOpenAmount) {
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(open[0].key.number, 701);
    EXPECT_EQ(open[1].key.number, 702);
    EXPECT_DOUBLE_EQ(open[1].open(), 300);
    EXPECT_EQ(open[2].key.number, 703);
}

// Invoices are filled in due order until the limit is spent: at 1000 the first two take 900 and
// the third gets the last 100 of its 250. At 600 the list ends after the first, with no rows of 0.
// A limit of 0 chooses nothing here, whereas Toggle_Invoice() takes 0 as no limit.
TEST_P(OpenInvoiceChoice, SelectAllFillsUpToTheLimit) {
    struct Case {
        double limit;
        QList<double> chosen;
    } cases[] = {{1000, {600, 300, 100}}, {0, {}}, {5000, {600, 300, 250}}, {600, {600}}};
    for (const Case& c : cases) {
        allocate(list, 2, 11, 999, 5); // an earlier choice is dropped
        Select_All_Invoices(list, open, c.limit);
        EXPECT_EQ(amounts(), c.chosen) << c.limit;
    }
}

TEST_P(OpenInvoiceChoice, SelectTogglesWithinTheLimit) {
    // No limit: full open amounts; a second click removes.
    Toggle_Invoice(list, open[0], 0, 0);
    // The third argument is the amount typed, 0 meaning none, and the fourth the limit.
    Toggle_Invoice(list, open[1], 0, 0);
    EXPECT_EQ(amounts(), (QList<double>{600, 300}));
    Toggle_Invoice(list, open[0], 0, 0);
    EXPECT_EQ(amounts(), QList<double>{300});
    list.Clearrecs();

    // A limit of 700: the second takes what is left, the third nothing; a typed amount is taken.
    Toggle_Invoice(list, open[0], 0, 700);
    // 700 - 600 leaves 100 for this one. The third is still put on the list, with 0, which
    // Select_All_Invoices() would not do.
    Toggle_Invoice(list, open[1], 0, 700);
    Toggle_Invoice(list, open[2], 0, 700);
    EXPECT_EQ(amounts(), (QList<double>{600, 100, 0}));
    list.Clearrecs();
    // A typed amount is rounded to cents, 120.456 to 120.46, and replaces the open amount of 250.
    Toggle_Invoice(list, open[2], 120.456, 700);
    EXPECT_EQ(amounts(), QList<double>{120.46});
    EXPECT_DOUBLE_EQ(Selected_Total(list), 120.46);
}

TEST_P(OpenInvoiceChoice, PayNowNotAboveTheOpenAmount) {
    Toggle_Invoice(list, open[0], 0, 0);
    // An empty string means accepted. 700 is above the 600 open, so it is refused and the earlier
    // amount stays; 450.5 then replaces it.
    EXPECT_EQ(Change_Pay_Now(list, open[0], 700), "Ammount too large");
    EXPECT_DOUBLE_EQ(Pay_Now(list, open[0].key), 600);
    EXPECT_EQ(Change_Pay_Now(list, open[0], 450.5), QString());
    EXPECT_DOUBLE_EQ(Pay_Now(list, open[0].key), 450.5);
    // An invoice not chosen keeps out of the list.
    EXPECT_EQ(Change_Pay_Now(list, open[1], 10), QString());
    // The change was accepted without a message, yet it must not choose the invoice: only a toggle
    // or selecting all puts one on the list.
    EXPECT_FALSE(Is_Selected(list, open[1].key));
}

} // namespace receipt_entry_test
