// Bank deposits and the deposits view: the lines offered for deposit, the picking, the save's checks
// and writes, the range of the view, the cancel of a deposit and the storno of a deposit line, and a
// cheque never deposited twice nor offered again once stornoed at its receipt.

#include "billing/cash/deposit_view.h"
#include "billing/cash/deposits.h"
#include "billing/rows/receipt_rows.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

namespace deposits_test {

// The moment the clock stands at in the database tests. A line due at 14:30 on this day is due
// exactly now, and the expected dates of deposit lines are measured against it.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 0));

// A moment of 2026 to the minute, midnight by default.
DateTime at(int month, int day, int hour = 0, int minute = 0) {
    return DateTime::fromDateAndTime(QDate(2026, month, day), QTime(hour, minute));
}

// Checks the picking without a database: what leaves the cell must arrive in the deposit, in rows
// and in money.
TEST(DepositPicking, PickingMovesTheMarkedLinesAndTheirSums) {
    QList<WaitingLine> cell;
    // Three lines that add up to 400. Marking just the second takes 250.5 and leaves 100 + 49.5 =
    // 149.5.
    for (auto [no, amount] : {std::pair{1, 100.0}, {2, 250.5}, {3, 49.5}})
        cell << WaitingLine{11, no, 1, 0, {}, {}, 0, amount, {}, {}};
    DepositPaymentType cheque;
    cheque.line = 2;
    cheque.description = QStringLiteral("Cheque");
    struct Case {
        QList<bool> marks;
        double picked, left;
        int rowsLeft;
    } cases[] = {
        {{false, true, false}, 250.5, 149.5, 2},
        {{true, true, true}, 400, 0, 0}, // every line: the cell shows 0 and opens nothing more
        {{}, 0, 400, 3},
    };
    // The last case passes no marks at all for three lines. Marks may therefore be fewer than the
    // lines, and a line without one stays.
    for (const Case& c : cases) {
        // The lines, both sums and the deposit are changed by the call, so each case starts with
        // fresh copies.
        QList<WaitingLine> lines = cell;
        // The picked sum starts at 10, not 0, to tell adding from overwriting: after 250.5 is
        // picked it must read 260.5.
        double sum = 400, pickedSum = 10;
        QList<DepositLine> deposit;
        EXPECT_DOUBLE_EQ(Pick_Lines(lines, sum, pickedSum, c.marks, cheque, deposit), c.picked);
        EXPECT_DOUBLE_EQ(sum, c.left);
        EXPECT_DOUBLE_EQ(pickedSum, 10 + c.picked);
        EXPECT_EQ(lines.size(), c.rowsLeft);
        // A line is in one list or the other: of three, those not left in the cell are in the
        // deposit.
        EXPECT_EQ(deposit.size(), 3 - c.rowsLeft);
        for (const DepositLine& d : deposit)
            EXPECT_EQ(d.paymentType, 2);
    }
}

TEST(DepositPicking, ADepositLineIsDueNoEarlierThanTheDeposit) {
    // A due date before the deposit is raised to the deposit's moment, time included, while a
    // later day is kept.
    const DateTime deposit = at(3, 10, 14, 30);
    EXPECT_EQ(Deposit_Line_Due_Date(at(3, 1), deposit), deposit);
    EXPECT_EQ(Deposit_Line_Due_Date(at(3, 10, 8), deposit), deposit); // the same day
    EXPECT_EQ(Deposit_Line_Due_Date(at(4, 2), deposit), at(4, 2));
}

// Branches 11 and 12 of company 1, 21 of company 2; account 15 and walk-in collecting account 900.
// Table 131: cash (pooled), a cheque waiting at 1 and deposited at 2, a transfer whose two statuses are
// equal. Table 32: bank account 5 of company 1, 6 of company 2, 7 without company.
class Deposits : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(kNow);
        // The station running the tests is branch 11. Requests to recalculate are expected for
        // other branches' receipts and not for its own.
        Put_INI("GENERAL", "BRANCH", "11");
        for (const auto& [branch, company, isCompany] :
             {std::tuple{1, 1, "T"}, {11, 1, "F"}, {12, 1, "F"}, {2, 2, "T"}, {21, 2, "F"}})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"},
                       {branch, company, isCompany});
        // 12345 is a marker that matches no document in these tests. A balance that still shows it
        // was not recalculated, and one that shows anything else was rebuilt.
        for (int account : {15, 900})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "DEBIT_INVOICE_RECEIPT",
                        "DEBIT_DELAYED_CHEQUE", "CST_XMT_STATUS"},
                       {account, "T", "Builder", 12345.0, 0.0, 0});
        Put_Value_Line(131, 1, "Cash", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"ACCUMULATED", true}});
        Put_Value_Line(
            131, 2, "Cheque",
            {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 2}, {"ACCUMULATED", false}, {"STORNO_ITEM", "CHQ"}});
        Put_Value_Line(131, 3, "Transfer",
                       {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"ACCUMULATED", false}});
        Put_Value_Line(32, 5, "Bank A", {{"COMPANY_CODE", 1}, {"STORNO_ITEM", "BNK"}});
        Put_Value_Line(32, 6, "Bank B", {{"COMPANY_CODE", 2}});
        Put_Value_Line(32, 7, "Bank C", {{"COMPANY_CODE", 0}});
    }

    // Adds a receipt header of type 1. A walk-in receipt is put on account 900 and any other on
    // account 15. The amount is taken as given and is not compared with the lines added later.
    void receipt(int branch, int number, double amount, bool walkin = false) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
                    "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN",
                    "RCT_REFERENCE_TYPE_1"},
                   {1, branch, number, at(3, 1).days(), walkin ? "T" : "F", walkin ? 4 : 0, walkin ? 900 : 15,
                    amount, 0.0, 1, 0, 1});
    }
    // Adds a waiting receipt line. The branch belongs to the receipt, and rcvBranch says where the
    // money lies. With the default, a line of branch 12's receipt is offered at 11. Passing 12
    // there takes it out of branch 11's offer, and a status other than 1 marks it as no longer
    // waiting.
    void line(int branch, int number, int lineNo, int payType, double amount, DateTime due, int status = 1,
              int rcvBranch = 11) {
        Insert_Row("XQ_RCT_LINE_CASHTRN",
                   {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                    "RCTL_SEC_PAYMENT_TYPE", "RCTL_MAIN_NUMBER", "RCTL_SEC_NUMBER", "RCTL_CURR",
                    "RCTL_AMOUNT", "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_ACTUAL_DATE", "RCTL_STATUS",
                    "RCTL_BR_CONNECTION", "RCTL_NO_CONNECTION", "RCTL_LINE_CONNECTION", "RCTL_RCV_BRANCH",
                    "RCTL_COLLECTED"},
                   {1, branch, number, lineNo, payType, 12, "4455", QString::number(100 + lineNo), 0, amount,
                    at(3, 1).days(), due.days(), 0.0, status, 0, 0, 0, rcvBranch, "F"});
    }
    // Finds a line the way the screen would, among those offered to branch 11 now, due or delayed.
    // The result is a copy of that moment: a save made afterwards does not change it, which the
    // test of two stations uses. If the line is not waiting, the test is marked failed and goes on
    // with an empty line.
    DepositLine picked(int branch, int number, int lineNo) {
        for (const WaitingType& t : Load_Totals(11, Now()))
            for (const auto* list : {&t.cashableLines, &t.delayedLines})
                for (const WaitingLine& w : *list)
                    if (w.branch == branch && w.number == number && w.lineNo == lineNo)
                        return DepositLine{t.type.line, t.type.description, w};
        ADD_FAILURE() << "line not waiting: " << branch << "/" << number << "/" << lineNo;
        return {};
    }
    // A deposit that passes every check unless a test changes it: branch 11, the clock's moment,
    // and bank account 5 of the same company.
    DepositEntry entry(QList<DepositLine> lines, int bank = 5) {
        DepositEntry e;
        e.branch = 11;
        e.employee = 3;
        e.date = Now();
        e.bankAccount = bank;
        e.lines = std::move(lines);
        return e;
    }
    // For saves that should succeed: any refusal text fails the test. A test that expects a
    // refusal calls Save_Deposit itself.
    int save(const DepositEntry& e) {
        QString refusal;
        const int no = Save_Deposit(e, refusal);
        EXPECT_EQ(refusal, QString());
        return no;
    }
    // Reads one column of one line by its full key. Type 1 reads the receipt's side and type 11
    // the deposit's, so both ends of a link can be compared.
    QVariant lineField(int type, int branch, int number, int lineNo, const char* field) {
        return scalar(
            QString("select %1 from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = %2 and RCTL_BRANCH_NO = %3 "
                    "and RCTL_NO = %4 and RCTL_LINE_NO = %5")
                .arg(field)
                .arg(type)
                .arg(branch)
                .arg(number)
                .arg(lineNo));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Counts the queued requests of code 201 for one station, the means by which a branch is asked
    // to recalculate its receipt.
    int requests201(int station) {
        return count(QString("select count(*) from XQ_COMM_REQ where CRQ_OP_CODE = 201 and CRQ_STATION = %1")
                         .arg(station));
    }
    double debit(const char* column, int account = 15) {
        return scalar(QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(column)
                          .arg(account))
            .toDouble();
    }
    // Receipt 11/1 with a cheque due today at noon and one due tomorrow; receipt 12/5 (another branch,
    // collected here) with a cheque; cash and a transfer that are never offered.
    void waitingLines() {
        // At 14:30 the 400 due at noon is ready and the 600 due tomorrow is delayed. The 300 of
        // branch 12 has been due since 1 March. The three together make the 1300 of the save test.
        receipt(11, 1, 1000);
        line(11, 1, 1, 2, 400, at(3, 10, 12));
        line(11, 1, 2, 2, 600, at(3, 11));
        line(11, 1, 3, 1, 50, at(3, 1));
        line(11, 1, 4, 3, 70, at(3, 1));
        receipt(12, 5, 300);
        line(12, 5, 1, 2, 300, at(3, 1));
    }
};
SOVRANE_DB_TEST(Deposits);

TEST_P(Deposits, TheTotalsOfferOnlyTypesDepositedLineByLine) {
    waitingLines();
    // Each of these four lines tests one condition of the offer while the others are met, so a sum
    // that is off by 80 or 90 points to the condition that failed.
    line(11, 1, 5, 2, 0, at(3, 1));           // no amount
    line(11, 1, 6, 2, 80, at(3, 1), 2);       // already deposited
    line(11, 1, 7, 2, 90, at(3, 1), 1, 12);   // waiting at another branch
    line(11, 1, 8, 2, 35, at(3, 10, 14, 30)); // due exactly now
    const QList<WaitingType> totals = Load_Totals(11, Now());
    // Cash and transfer lines wait as well, but just the cheque type is listed. The size is
    // asserted first because the checks below index into the list.
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].type.line, 2);
    // 400 + 300 + 35. The last one is due at 14:30 sharp, so a line due at this very moment
    // already counts as ready.
    EXPECT_DOUBLE_EQ(totals[0].cashable, 735);
    EXPECT_DOUBLE_EQ(totals[0].delayed, 600);
    ASSERT_EQ(totals[0].cashableLines.size(), 3);
    // by due date
    EXPECT_EQ(totals[0].cashableLines[0].number, 5);
    // Within the same day the time decides: 14:30 comes after the cheque due at noon.
    EXPECT_EQ(totals[0].cashableLines[2].lineNo, 8);
    ASSERT_EQ(totals[0].delayedLines.size(), 1);
    EXPECT_EQ(totals[0].delayedLines[0].lineNo, 2);
}

TEST_P(Deposits, TheSaveIsCheckedBeforeAnythingIsWritten) {
    waitingLines();
    // One real waiting line serves all cases, so each refused case is wrong in a single respect
    // and its message can be matched to it.
    const DepositLine l = picked(11, 1, 1);
    struct Case {
        int bank, branch;
        bool lines;
        const char* message;
    } cases[] = {
        {0, 11, true, "Please Fill Bank Account"},
        {5, 0, true, "UnDefined Branch"},
        {7, 11, true, "Company not defined for the bank account"},
        {8, 11, true, "Company not defined for the bank account"}, // no such account
        {6, 11, true, "The Bank Account does not belong to this company"},
        {5, 11, false, "Please Fill DATA"},
        {5, 11, true, ""},
    };
    // An empty answer means the deposit may be saved, as the last case shows. Checking alone
    // writes nothing, and the count after the loop confirms it.
    for (const Case& c : cases) {
        DepositEntry e = entry(c.lines ? QList<DepositLine>{l} : QList<DepositLine>{}, c.bank);
        e.branch = c.branch;
        EXPECT_EQ(Check_Deposit(e), QString::fromLatin1(c.message)) << c.bank << " " << c.branch;
    }
    EXPECT_EQ(count("select count(*) from XQ_CASH_OPER"), 0);
}

TEST_P(Deposits, ASaveWritesTheDepositItsLinesAndTheLinks) {
    waitingLines();
    const int no = save(entry({picked(11, 1, 1), picked(11, 1, 2), picked(12, 5, 1)}));
    ASSERT_GT(no, 0);
    // 400 + 600 + 300.
    EXPECT_DOUBLE_EQ(
        scalar(
            QString("select CSH_TOTAL from XQ_CASH_OPER where CSH_OPER_BR = 11 and CSH_OPER_NO = %1").arg(no))
            .toDouble(),
        1300);
    EXPECT_EQ(
        scalar(QString("select CSH_OPER_STATUS from XQ_CASH_OPER where CSH_OPER_NO = %1").arg(no)).toInt(),
        0);
    // Each case pairs a receipt's line with its line p in the deposit, together with the due date
    // expected on the deposit's side.
    struct Case {
        int branch, number, lineNo, p;
        DateTime due;
    } cases[] = {
        {11, 1, 1, 1, Now()},     // due earlier the same day: the deposit date
        {11, 1, 2, 2, at(3, 11)}, // due later: stays
        {12, 5, 1, 3, Now()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        // The link is written on both sides: the deposit's line names the receipt and its line,
        // and the receipt's line names the deposit and p. Both sides go to status 2. Cancel and
        // storno later undo the receipt's side.
        EXPECT_EQ(lineField(11, 11, no, c.p, "RCTL_STATUS").toInt(), 2);
        EXPECT_EQ(lineField(11, 11, no, c.p, "RCTL_NO_CONNECTION").toInt(), c.number);
        EXPECT_EQ(lineField(11, 11, no, c.p, "RCTL_LINE_CONNECTION").toInt(), c.lineNo);
        // Dates are stored as a number of days, so they are compared with a tolerance. 1e-6 of a
        // day is about a tenth of a second.
        EXPECT_NEAR(lineField(11, 11, no, c.p, "RCTL_DUE_DATE").toDouble(), c.due.days(), 1e-6);
        EXPECT_EQ(lineField(1, c.branch, c.number, c.lineNo, "RCTL_STATUS").toInt(), 2);
        EXPECT_EQ(lineField(1, c.branch, c.number, c.lineNo, "RCTL_NO_CONNECTION").toInt(), no);
        EXPECT_EQ(lineField(1, c.branch, c.number, c.lineNo, "RCTL_LINE_CONNECTION").toInt(), c.p);
    }
    // the line of branch 12's receipt asks that branch to recalculate it; branch 11's own lines ask none
    EXPECT_EQ(requests201(12), 1);
    EXPECT_EQ(requests201(11), 0);
    // the deposited lines are offered no more
    const QList<WaitingType> totals = Load_Totals(11, Now());
    // The delayed cheque was picked too, so nothing is left, and a type without waiting lines is
    // not listed at all.
    EXPECT_TRUE(totals.isEmpty());
    // the customer's balances were rebuilt from the documents
    EXPECT_NE(debit("DEBIT_INVOICE_RECEIPT"), 12345);
}

// The lines come from two different receipts of branch 12, so each receipt gets its own request
// even though both go to the same station.
TEST_P(Deposits, TwoLinesOfAnotherBranchQueueOneRequestEach) {
    receipt(12, 5, 300);
    line(12, 5, 1, 2, 300, at(3, 1));
    receipt(12, 6, 200);
    line(12, 6, 1, 2, 200, at(3, 1));
    save(entry({picked(12, 5, 1), picked(12, 6, 1)}));
    EXPECT_EQ(requests201(12), 2);
}

TEST_P(Deposits, AWalkinReceiptRecalculatesNoBalance) {
    receipt(11, 1, 300, true);
    line(11, 1, 1, 2, 300, at(3, 1));
    save(entry({picked(11, 1, 1)}));
    // The collecting account still shows the marker 12345, so the save left its balance alone.
    EXPECT_DOUBLE_EQ(debit("DEBIT_INVOICE_RECEIPT", 900), 12345);
}

TEST_P(Deposits, AChequePickedTwiceIsDepositedOnce) {
    waitingLines();
    // two stations read the waiting lines before either saves
    const DepositEntry first = entry({picked(11, 1, 1)});
    // The good line stands before the one already taken, so a save that wrote line by line and
    // then stopped would leave traces of the first. The checks below look for them.
    const DepositEntry second = entry({picked(11, 1, 2), picked(11, 1, 1)});
    save(first);
    QString refusal;
    // The second save is refused as a whole: it returns 0, and the text names the receipt and line
    // that are no longer free.
    EXPECT_EQ(Save_Deposit(second, refusal), 0);
    EXPECT_TRUE(refusal.contains("11/1 line 1")) << refusal.toStdString();
    EXPECT_EQ(count("select count(*) from XQ_CASH_OPER"), 1);
    EXPECT_EQ(count("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 11"), 1);
    // the second station's other line still waits
    EXPECT_EQ(lineField(1, 11, 1, 2, "RCTL_STATUS").toInt(), 1);
    EXPECT_EQ(lineField(1, 11, 1, 2, "RCTL_NO_CONNECTION").toInt(), 0);
}

TEST_P(Deposits, TheRangeBoundsOnlyWhatIsGiven) {
    // The dates sit at the edges of the range from 1 to 10 March. With the 58 seconds added,
    // number 1 is at 23:59:58 on the last day and is inside, number 2 at 00:00:58 on the 11th is
    // just past it, and number 4 at 23:59:58 on 28 February is just before it. Number 3 is inside
    // and cancelled, and is the one of branch 30.
    for (auto [branch, no, when] : {std::tuple{11, 1, at(3, 10, 23, 59)},
                                    {11, 2, at(3, 11)},
                                    {30, 3, at(3, 5)},
                                    {11, 4, at(2, 28, 23, 59)}})
        Insert_Row("XQ_CASH_OPER",
                   {"CSH_OPER_BR", "CSH_OPER_NO", "CSH_OPER_DATE", "CSH_BANK_ACC", "CSH_EMPLOYEE",
                    "CSH_TOTAL", "CSH_ACCOUNT_TRN", "CSH_OPER_STATUS"},
                   {branch, no, when.addMSecs(58000).days(), 5, 1, 10.0, 0, no == 3 ? -1 : 0});
    // Empty texts set no bound. Status 0 takes deposits of either kind, 1 those not cancelled and
    // 2 the cancelled ones, so the same dates find 1 and 3, then 1, then 3.
    struct Case {
        const char *fromBranch, *toBranch, *fromNo, *toNo;
        int status;
        const char* refusal;
        QList<int> found;
    } cases[] = {
        {"", "0", "", "", 0, "", {1, 3}}, // upper branch 0 bounds nothing; the upper date's whole day
        {"12", "", "", "", 0, "", {3}},
        {"", "11", "2", "", 0, "", {}},
        {"", "", "1", "", 2, "", {3}},
        {"", "", "", "", 1, "", {1}},
        {"12", "11", "", "", 0, "Illegal Range", {}},
        {"", "", "5", "4", 0, "Illegal Range", {}},
    };
    for (const Case& c : cases) {
        DepositRangeInput r;
        r.fromBranch = c.fromBranch;
        r.toBranch = c.toBranch;
        r.fromNumber = c.fromNo;
        r.toNumber = c.toNo;
        r.fromDate = at(3, 1);
        // The upper date is given as midnight, yet number 1, late on that day, must be found: the
        // condition has to reach to the end of the day.
        r.toDate = at(3, 10);
        r.status = c.status;
        const DepositRangeCondition cond = Deposit_Range_Condition(r);
        EXPECT_EQ(cond.refusal, QString::fromLatin1(c.refusal));
        // A refused range has no condition to run, so the query is skipped.
        if (!cond.refusal.isEmpty())
            continue;
        // Sorted by number, so that the list found can be compared with the expected one as it
        // stands.
        auto q = Open_Sql("select CSH_OPER_NO from XQ_CASH_OPER where " + cond.sql + " order by CSH_OPER_NO");
        QList<int> found;
        for (q->First(); !q->Eof(); q->Next())
            found << int(q->Fields(0).AsInteger());
        EXPECT_EQ(found, c.found) << cond.sql.toStdString();
    }
    // The other fields keep their defaults, so the refusal is caused by the dates alone.
    DepositRangeInput backwards;
    backwards.fromDate = at(3, 10);
    backwards.toDate = at(3, 9);
    EXPECT_EQ(Deposit_Range_Condition(backwards).refusal, "Illegal Range");
}

TEST_P(Deposits, CancellingGivesTheLinesBackUnderTheCancellingStation) {
    waitingLines();
    // 400 of branch 11's receipt and 300 of branch 12's, saved at 11 and cancelled from 12. The
    // different station shows whose number the cancelling record takes.
    const int no = save(entry({picked(11, 1, 1), picked(12, 5, 1)}));
    // Read after the save, so the difference checked further down comes from the cancel alone.
    const double chequesBefore = debit("DEBIT_DELAYED_CHEQUE");
    ASSERT_EQ(Cancel_Deposit({11, no}, 12), QString());
    // the cancelling record and its lines are the cancelling station's
    EXPECT_EQ(count("select count(*) from XQ_CASH_OPER where CSH_OPER_BR = 12 and CSH_OPER_STATUS = -1 and "
                    "CSH_TOTAL = -700 and CSH_BANK_ACC = 5"),
              1);
    // The original deposit is marked as well and stays under its own branch and number, so the
    // cancel leaves two records with status -1.
    EXPECT_EQ(
        count(QString("select count(*) from XQ_CASH_OPER where CSH_OPER_BR = 11 and CSH_OPER_NO = %1 and "
                      "CSH_OPER_STATUS = -1")
                  .arg(no)),
        1);
    // The cancelling record has a line with a negative amount for each line it gives back, which
    // offsets the deposit's own.
    EXPECT_EQ(
        count("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 11 and RCTL_BRANCH_NO = 12 and "
              "RCTL_AMOUNT < 0 and RCTL_STATUS = -1"),
        2);
    // The receipts' side is as it was before the save: waiting at status 1 and linked to no
    // deposit.
    for (auto [branch, number] : {std::pair{11, 1}, {12, 5}}) {
        EXPECT_EQ(lineField(1, branch, number, 1, "RCTL_STATUS").toInt(), 1);
        EXPECT_EQ(lineField(1, branch, number, 1, "RCTL_NO_CONNECTION").toInt(), 0);
    }
    // one request for the line of branch 11's receipt, its deposit line being of branch 11: none; the
    // line of branch 12's receipt: one (made by the save) stays one, already waiting
    EXPECT_EQ(requests201(11), 0);
    EXPECT_EQ(requests201(12), 1);
    // Waiting again, each cheque counts as the account's recount counts it: the one due before the
    // bank's days (300) counts again, the one not yet due (400) counted at the bank all along.
    EXPECT_DOUBLE_EQ(debit("DEBIT_DELAYED_CHEQUE"), chequesBefore + 300);
    // value(0) gives an empty type if nothing is offered, so the check would fail with a size of
    // 0. The two are the cheques of 400 and 300.
    EXPECT_EQ(Load_Totals(11, Now()).value(0).cashableLines.size(), 2);
    // The second cancel comes from the deposit's own branch and is refused all the same, as the
    // state of the deposit decides and not the station asking.
    EXPECT_EQ(Cancel_Deposit({11, no}, 11), "Deposit Allready Canceled !");
    // a line voided by the cancel refuses a storno
    EXPECT_EQ(Storno_Deposit_Line({11, no}, 1, 11), "This Deposit Line Is allready Voided");
}

TEST_P(Deposits, AStornoGivesOneLineBack) {
    waitingLines();
    const int no = save(entry({picked(11, 1, 1), picked(12, 5, 1)}));
    // The save has already queued a request for branch 12. It is removed so that the count below
    // is the storno's own.
    exec("delete from XQ_COMM_REQ");
    ASSERT_EQ(Storno_Deposit_Line({11, no}, 2, 11), QString());
    EXPECT_EQ(lineField(11, 11, no, 2, "RCTL_STATUS").toInt(), -1);
    EXPECT_EQ(lineField(11, 11, no, 1, "RCTL_STATUS").toInt(), 2);
    EXPECT_EQ(lineField(1, 12, 5, 1, "RCTL_STATUS").toInt(), 1);
    EXPECT_EQ(lineField(1, 12, 5, 1, "RCTL_NO_CONNECTION").toInt(), 0);
    // The storno writes a counter record of -300 with status 0, where the cancel of a whole
    // deposit writes one with -1. The deposit keeps its other line, which stays at status 2.
    EXPECT_EQ(count("select count(*) from XQ_CASH_OPER where CSH_TOTAL = -300 and CSH_OPER_STATUS = 0 and "
                    "CSH_BANK_ACC = 5"),
              1);
    EXPECT_EQ(requests201(12), 1);
    EXPECT_EQ(Storno_Deposit_Line({11, no}, 2, 11), "This Deposit Line Is allready Voided");
    // the cancel leaves the stornoed line alone: the cheque waits once, not twice
    ASSERT_EQ(Cancel_Deposit({11, no}, 11), QString());
    EXPECT_EQ(count("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 11 and RCTL_AMOUNT = 300"),
              1);
}

TEST_P(Deposits, AChequeStornoedAtItsReceiptIsNotOfferedAgain) {
    waitingLines();
    const int no = save(entry({picked(11, 1, 1)}));
    // the receipt's storno made the cheque owed again by a debit invoice
    exec("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = -1 where RCTL_TYPE = 1 and RCTL_BRANCH_NO = 11 and "
         "RCTL_NO = 1 and RCTL_LINE_NO = 1");
    // The storno goes through on the deposit's side, but the receipt's line keeps its -1 and is
    // not set back to 1. Setting it back would offer the cheque again although the customer
    // already owes the amount.
    ASSERT_EQ(Storno_Deposit_Line({11, no}, 1, 11), QString());
    EXPECT_EQ(lineField(1, 11, 1, 1, "RCTL_STATUS").toInt(), -1);
    for (const WaitingType& t : Load_Totals(11, Now()))
        for (const WaitingLine& w : t.cashableLines)
            EXPECT_FALSE(w.branch == 11 && w.number == 1 && w.lineNo == 1);
}

TEST_P(Deposits, OnlyUnlinkedDepositsGoToTheAccountingLink) {
    Trecordlist list;
    // Each entry is a deposit's key with its accounting number. A number other than 0 means
    // already linked, so neither is taken and the list stays empty.
    EXPECT_EQ(Deposits_To_Link({{{11, 1}, 7}, {{11, 2}, 9}}, list), 0);
    EXPECT_EQ(list.Count(), 0);
    // The same list is passed again, still empty. Just 11/2 has no accounting number, so one
    // record is added and carries the deposit's number, 2.
    EXPECT_EQ(Deposits_To_Link({{{11, 1}, 7}, {{11, 2}, 0}}, list), 1);
    EXPECT_EQ(list.record(0).Rec_No, 2);
}

} // namespace deposits_test
