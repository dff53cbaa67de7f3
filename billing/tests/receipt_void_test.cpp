// Voiding a receipt (whole or chosen lines) and the storno of bounced cheques: the checks before any
// write, the voiding receipt and its lines, the customer's balances, the invoices the receipt paid, the
// debit invoice of a storno, and a line never voided or stornoed twice.

#include "billing/receipts/receipt_void.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDateTime>

namespace receipt_void_test {

// Voids go through two steps, Plan_Receipt_Void and then Void_Receipt, while a storno is the
// single call Storno_Receipt_Lines; the results are read back from the tables. SetUp seeds one
// receipt with two lines, its links and the customer's balances, and the expected sums follow from
// those amounts. Helpers add rows or move a line to another state before the call. The clock is
// fixed at this moment, so the request's Now() is known. The closing test checks the storno
// selection rule on plain row objects, without a database.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 0));

// Uses the year of kNow, so the receipts of 1 March come before the void on 10 March and a cheque
// due on 1 April is still ahead.
DateTime day(int month, int d) {
    return DateTime::fromDate(QDate(2026, month, d));
}

// Branches 11 and 12 of company 1, 21 of company 2; account 15 with debits 5,000.00 and 600.00 of
// post-dated cheques. Table 131: cash (1, statuses equal), a post-dated cheque (2, waiting 1, deposited
// 2). Receipt 11/7 of 1,000.00: cash 400.00 and a cheque 600.00 not yet deposited, paying invoice
// 2/11/50 with 700.00 and 300.00 left on its remainder row. The balances are moved here only: the
// station is a local database, so no recalculation rebuilds them.
class ReceiptVoid : public DbTest {
protected:
    // The numbers of this key are also written out in the SQL of deposited() and lineStatus(), so
    // changing it means changing them too.
    const ReceiptKey rct{1, 11, 7};

    void SetUp() override {
        DbTest::SetUp();
        clock->set(kNow);
        Put_INI("GENERAL", "BRANCH", "11");
        Put_INI("GENERAL", "LOCAL_DB", "T");
        // A company is itself a branch row flagged T. Branch 12 shares company 1 with the
        // receipt's branch 11, so it may storno the receipt but not void it; branch 21, of company
        // 2, may not storno it.
        for (const auto& [branch, company, isCompany] :
             {std::tuple{1, 1, "T"}, {11, 1, "F"}, {12, 1, "F"}, {2, 2, "T"}, {21, 2, "F"}})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"},
                       {branch, company, isCompany});
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "DEBIT_INVOICE_RECEIPT",
                    "DEBIT_DELAYED_CHEQUE", "CST_XMT_STATUS"},
                   {15, "T", "Builder", 5000.0, 600.0, 0});
        Put_Value_Line(131, 1, "Cash", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"STORNO_ITEM", "CSH"}});
        Put_Value_Line(131, 2, "Cheque",
                       {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 2}, {"STORNO_ITEM", "CHQ"}});
        // STORNO_ITEM names the item of a storno invoice line. A cheque in hand takes CHQ from its
        // payment type, and one tied to a deposit takes BNK from the bank account of that deposit,
        // here account 5.
        Put_Value_Line(32, 5, "Bank A", {{"COMPANY_CODE", 1}, {"STORNO_ITEM", "BNK"}});
        receipt(rct, 1000);
        line(rct, 1, 1, 400);
        line(rct, 2, 2, 600);
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_TOTAL_PAID",
                    "INV_STATUS", "INV_ACCOUNT_NO"},
                   {2, 11, 50, 700.0, 700.0, 20, 15});
        link(2, 11, 50, 700);
        // The remainder row has invoice type 0, branch 0 and the account number negated as its
        // invoice number. Its 300 and the 700 of the invoice add up to the receipt's 1,000.
        link(0, 0, -15, 300);
    }

    void receipt(const ReceiptKey& k, double amount, int refType = 1) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
                    "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN",
                    "RCT_REFERENCE_TYPE_1"},
                   {k.type, k.branch, k.number, day(3, 1).days(), "F", 0, 15, amount, 700.0, 1, 0, refType});
    }
    // A line starts with connection fields of 0, meaning it is tied to no deposit and no voiding
    // receipt. Status 1 is the live state that a void turns into -1.
    void line(const ReceiptKey& k, int lineNo, int payType, double amount, int status = 1) {
        Insert_Row("XQ_RCT_LINE_CASHTRN",
                   {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                    "RCTL_AMOUNT", "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_STATUS", "RCTL_BR_CONNECTION",
                    "RCTL_NO_CONNECTION", "RCTL_LINE_CONNECTION", "RCTL_RCV_BRANCH", "RCTL_COLLECTED"},
                   {k.type, k.branch, k.number, lineNo, payType, amount, day(3, 1).days(), day(4, 1).days(),
                    status, 0, 0, 0, 11, "F"});
    }
    void link(int invType, int invBranch, int invNo, double amount) {
        Insert_Row("XQ_INV_RCT_LINK",
                   {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                    "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                   {invType, invBranch, invNo, rct.type, rct.branch, rct.number, amount});
    }
    void deposited(int lineNo) {
        exec(QString(
                 "update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = 2, RCTL_BR_CONNECTION = 11, "
                 "RCTL_NO_CONNECTION = 3, RCTL_LINE_CONNECTION = 1 where RCTL_TYPE = 1 and RCTL_NO = 7 and "
                 "RCTL_LINE_NO = %1")
                 .arg(lineNo));
        Insert_Row("XQ_CASH_OPER",
                   {"CSH_OPER_BR", "CSH_OPER_NO", "CSH_OPER_DATE", "CSH_BANK_ACC", "CSH_EMPLOYEE",
                    "CSH_TOTAL", "CSH_ACCOUNT_TRN", "CSH_OPER_STATUS"},
                   {11, 3, day(3, 5).days(), 5, 1, 600.0, 0, 0});
    }

    // The defaults describe a void that should pass: canceling type 10, the receipt's own branch
    // and no chosen lines. Cases then spoil one thing at a time.
    ReceiptVoidRequest request(bool lineMode, QList<int> lines = {}, int station = 11) {
        ReceiptVoidRequest q;
        q.receipt = rct;
        q.lineMode = lineMode;
        q.lines = std::move(lines);
        q.cancelingType = QStringLiteral("10");
        q.date = Now();
        q.station = station;
        q.remark = QStringLiteral("bounced");
        return q;
    }
    // Plans and writes; the refusal of either, empty when the void was written.
    QString voidReceipt(const ReceiptVoidRequest& q, int* number = nullptr) {
        const ReceiptVoidPlan plan = Plan_Receipt_Void(q);
        // A refused plan is not handed to Void_Receipt, and number then keeps the value the caller
        // gave it.
        if (!plan.refusal.isEmpty())
            return plan.refusal;
        QString refusal;
        const int no = Void_Receipt(q, plan, refusal);
        if (number)
            *number = no;
        return refusal;
    }
    double debit(const char* column) {
        return scalar(QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 15").arg(column))
            .toDouble();
    }
    QVariant receiptField(int branch, int number, const char* field) {
        return scalar(
            QString("select %1 from XQ_RECEIPTS where RCT_TYPE = 1 and RCT_BRANCH_NO = %2 and RCT_NO = %3")
                .arg(field)
                .arg(branch)
                .arg(number));
    }
    // Reads the first value of a query as an integer, so the tests also use it for a single status
    // or connection field, not just for row counts.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int lineStatus(int lineNo) {
        return scalar(QString("select RCTL_STATUS from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 1 and "
                              "RCTL_BRANCH_NO = 11 "
                              "and RCTL_NO = 7 and RCTL_LINE_NO = %1")
                          .arg(lineNo))
            .toInt();
    }
};
SOVRANE_DB_TEST(ReceiptVoid);

TEST_P(ReceiptVoid, VoidingTheWholeReceiptUndoesItsMoneyAndAllocations) {
    int no = 0;
    ASSERT_EQ(voidReceipt(request(false), &no), QString());
    EXPECT_DOUBLE_EQ(receiptField(11, no, "RCT_AMOUNT").toDouble(), -1000);
    EXPECT_EQ(receiptField(11, no, "RCT_STATUS").toInt(), 3);
    // The two receipts point at each other: the voiding one carries the canceling type 10 and the
    // number 7, and receipt 7 gets the voiding receipt's number.
    EXPECT_EQ(receiptField(11, no, "RCT_REFERENCE_TYPE_1").toInt(), 10);
    EXPECT_EQ(receiptField(11, no, "RCT_REFERENCE_NO_1").toInt(), 7);
    EXPECT_EQ(
        count(QString("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 1 and RCTL_BRANCH_NO = 11 "
                      "and RCTL_NO = %1 and RCTL_STATUS = -1 and RCTL_AMOUNT < 0 and RCTL_COLLECTED = 'S'")
                  .arg(no)),
        2);
    EXPECT_EQ(receiptField(11, 7, "RCT_STATUS").toInt(), 3);
    EXPECT_EQ(receiptField(11, 7, "RCT_REFERENCE_NO_1").toInt(), no);
    // Covered rises from 700 to the full 1,000, so a voided receipt has nothing left to allocate.
    EXPECT_DOUBLE_EQ(receiptField(11, 7, "RCT_COVERED").toDouble(), 1000);
    EXPECT_EQ(lineStatus(1), -1);
    EXPECT_EQ(lineStatus(2), -1);
    // Both lines go back on the debt, 5,000 + 400 + 600 = 6,000, and the cheque leaves the
    // post-dated balance, 600 - 600 = 0.
    EXPECT_DOUBLE_EQ(debit("DEBIT_INVOICE_RECEIPT"), 6000);
    EXPECT_DOUBLE_EQ(debit("DEBIT_DELAYED_CHEQUE"), 0);
    // Both link rows must go, the invoice's and the remainder's. The invoice then falls from
    // status 20 with 700 paid to status 10 with 0 paid.
    EXPECT_EQ(count("select count(*) from XQ_INV_RCT_LINK"), 0);
    EXPECT_EQ(count("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 50"), 10);
    EXPECT_DOUBLE_EQ(scalar("select INV_TOTAL_PAID from XQ_INVOICES where INVOICE_NO = 50").toDouble(), 0);
    // The remark is kept as a description row of type -1 under the voiding receipt's number.
    EXPECT_EQ(scalar(QString("select INVLD_DESCRIPTION from XQ_INVOICE_LINE_DESC where INVLD_TYPE = -1 and "
                             "INVLD_INVOICE_NO = %1")
                         .arg(no))
                  .toString(),
              "bounced");
    // a second void is refused (its lines are voided already) and writes nothing
    EXPECT_NE(voidReceipt(request(false)), QString());
    EXPECT_EQ(count("select count(*) from XQ_RECEIPTS"), 2);
}

TEST_P(ReceiptVoid, VoidingTheChequeLineAloneVoidsItsAmount) {
    int no = 0;
    ASSERT_EQ(voidReceipt(request(true, {2}), &no), QString());
    EXPECT_DOUBLE_EQ(receiptField(11, no, "RCT_AMOUNT").toDouble(), -600);
    EXPECT_EQ(receiptField(11, 7, "RCT_STATUS").toInt(), 1);
    EXPECT_EQ(lineStatus(1), 1);
    EXPECT_EQ(lineStatus(2), -1);
    EXPECT_EQ(
        scalar("select RCTL_NO_CONNECTION from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 1 and RCTL_NO = 7 and "
               "RCTL_LINE_NO = 2")
            .toInt(),
        no);
    EXPECT_EQ(count(QString("select RCTL_LINE_CONNECTION from XQ_RCT_LINE_CASHTRN where RCTL_NO = %1 and "
                            "RCTL_LINE_NO = 1 and RCTL_COLLECTED = 'C'")
                        .arg(no)),
              2);
    // Only the cheque returns to the debt: 5,000 + 600 = 5,600.
    EXPECT_DOUBLE_EQ(debit("DEBIT_INVOICE_RECEIPT"), 5600);
    EXPECT_DOUBLE_EQ(debit("DEBIT_DELAYED_CHEQUE"), 0);
    // the line void removes the receipt's allocations too
    EXPECT_EQ(count("select count(*) from XQ_INV_RCT_LINK"), 0);
    EXPECT_EQ(voidReceipt(request(true, {2})), "Line # 2 Can not be Voided");
}

// An invoice another receipt paid too keeps what that receipt paid, in cents: 835.52 less the 19.95
// voided is 815.57, not the 815.5699999999999 of their binary difference.
TEST_P(ReceiptVoid, AnInvoicePaidByAnotherReceiptKeepsItsPaidAmountInCents) {
    exec("update XQ_INVOICES set INVOICE_TOTAL = 835.52, INV_TOTAL_PAID = 835.52 where INVOICE_NO = 50");
    // The link now accounts for 19.95 of the 835.52 paid, and the other 815.57 stands for the
    // other receipt's money.
    exec("update XQ_INV_RCT_LINK set LNK_AMOUNT = 19.95 where LNK_INVOICE_NO = 50");
    ASSERT_EQ(voidReceipt(request(false)), QString());
    // The comparison is exact on purpose. EXPECT_DOUBLE_EQ accepts values a few binary steps apart
    // and would let the unrounded difference through.
    EXPECT_EQ(scalar("select INV_TOTAL_PAID from XQ_INVOICES where INVOICE_NO = 50").toDouble(), 815.57);
}

TEST_P(ReceiptVoid, RefusalsComeBeforeAnyWrite) {
    struct Case {
        const char* name;
        // Spoils either the request or the stored rows, depending on which check the case is
        // after.
        std::function<void(ReceiptVoidRequest&)> prepare;
        const char* refusal;
    } cases[] = {
        {"no canceling type", [](ReceiptVoidRequest& q) { q.cancelingType = "x"; },
         "Canceling Type Is Missing"},
        {"deposited cheque", [this](ReceiptVoidRequest&) { deposited(2); }, "Receipt Can not be Voided"},
        {"deposited cheque line",
         [this](ReceiptVoidRequest& q) {
             deposited(2);
             q.lineMode = true;
             q.lines = {1, 2};
         },
         "Line # 2 Can not be Voided"},
        {"voided line",
         [this](ReceiptVoidRequest&) {
             exec("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = -1 where "
                  "RCTL_LINE_NO = 1");
         },
         "סטאטוס הקבלה אינו תקין יש לפנות לטבלה XQ_RCT_LINE_CASHTRN ולבדוק את השדה של RCTL_STATUS שהוא גדול "
         "יותר "
         "מ-0."},
        {"another branch", [](ReceiptVoidRequest& q) { q.station = 12; }, "Wrong Branch !"},
        {"already voided", [this](ReceiptVoidRequest&) { exec("update XQ_RECEIPTS set RCT_STATUS = 3"); },
         "The Receipt is Already Voided"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts by undoing what an earlier one did. A line
        // left deposited or voided would bring its own refusal into the next case, and a deposit
        // left behind would collide with the next deposited(2).
        exec("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = 1, RCTL_NO_CONNECTION = 0");
        exec("update XQ_RECEIPTS set RCT_STATUS = 1");
        exec("delete from XQ_CASH_OPER");
        ReceiptVoidRequest q = request(false);
        c.prepare(q);
        // One of the expected messages is Hebrew, so the text has to be decoded as UTF-8 and not
        // as Latin-1.
        EXPECT_EQ(voidReceipt(q), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count("select count(*) from XQ_RECEIPTS"), 1);
        EXPECT_DOUBLE_EQ(debit("DEBIT_INVOICE_RECEIPT"), 5000);
    }
}

TEST_P(ReceiptVoid, ADirectDebitReceiptReturnsItsInvoicesToTheStandingOrderStatus) {
    // Reference type 9 marks the receipt as a direct debit; its invoice then returns to status 19
    // instead of the usual 10.
    exec("update XQ_RECEIPTS set RCT_REFERENCE_TYPE_1 = 9");
    ASSERT_EQ(voidReceipt(request(false)), QString());
    EXPECT_EQ(count("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 50"), 19);
    EXPECT_EQ(Status_After_Receipt_Void(1), 10);
    // The ini value replaces the built-in 19 for type 9 and is read at the call, so no reload is
    // needed.
    Put_INI("GENERAL", "DELETE_STANDING_ORDER_STATUS", "17");
    EXPECT_EQ(Status_After_Receipt_Void(9), 17);
}

TEST_P(ReceiptVoid, AStornoOfTwoChequesMakesOneDebitInvoice) {
    const ReceiptKey two{1, 11, 8};
    receipt(two, 500);
    line(two, 1, 2, 300);
    line(two, 2, 2, 200);
    deposited(0); // the bank account of deposit 11/3 names the item of a deposited cheque
    exec("update XQ_RCT_LINE_CASHTRN set RCTL_BR_CONNECTION = 11, RCTL_NO_CONNECTION = 3 where RCTL_NO = 8 "
         "and "
         "RCTL_LINE_NO = 2");
    QString refusal;
    // at branch 12, of the receipt's company
    const InvoiceKey inv = Storno_Receipt_Lines({two, {1, 2}, QStringLiteral("returned"), 12}, refusal);
    ASSERT_EQ(refusal, QString());
    // The debit invoice has type 3 and is numbered at the station's branch 12, not at the
    // receipt's branch 11.
    EXPECT_EQ(inv.type, 3);
    EXPECT_EQ(inv.branch, 12);
    const QString where =
        QString(" where INV_TYPE = 3 and INV_BRANCH_NO = 12 and INVOICE_NO = %1").arg(inv.number);
    // One invoice gathers both cheques, 300 + 200 = 500, with one invoice line for each and the
    // receipt's number as its reference.
    EXPECT_DOUBLE_EQ(scalar("select INVOICE_TOTAL from XQ_INVOICES" + where).toDouble(), 500);
    EXPECT_EQ(scalar("select REFERENCE_NO_1 from XQ_INVOICES" + where).toInt(), 8);
    EXPECT_EQ(
        count(QString("select count(*) from XQ_INVOICES_LINES where INVL_TYPE = 3 and INVL_INVOICE_NO = %1")
                  .arg(inv.number)),
        2);
    EXPECT_EQ(scalar(QString("select INVL_ITEM_CODE from XQ_INVOICES_LINES where INVL_INVOICE_NO = %1 and "
                             "INVL_LINE_NO = 1")
                         .arg(inv.number))
                  .toString(),
              "CHQ");
    EXPECT_EQ(scalar(QString("select INVL_ITEM_CODE from XQ_INVOICES_LINES where INVL_INVOICE_NO = %1 and "
                             "INVL_LINE_NO = 2")
                         .arg(inv.number))
                  .toString(),
              "BNK");
    // The stornoed lines carry the same -1 as voided ones, which is what blocks a second storno.
    // Their connection names the branch of the debit invoice, 12.
    EXPECT_EQ(count("select count(*) from XQ_RCT_LINE_CASHTRN where RCTL_NO = 8 and RCTL_STATUS = -1 and "
                    "RCTL_COLLECTED = 'S' and RCTL_BR_CONNECTION = 12"),
              2);
    // The debt grows by the invoice, 5,000 + 500, and the post-dated balance falls by both
    // cheques, 600 - 300 - 200 = 100.
    EXPECT_DOUBLE_EQ(debit("DEBIT_INVOICE_RECEIPT"), 5500);
    EXPECT_DOUBLE_EQ(debit("DEBIT_DELAYED_CHEQUE"), 100);
    // the receipt itself stays as it was
    EXPECT_EQ(receiptField(11, 8, "RCT_STATUS").toInt(), 1);
    // The lines are at -1 by now, so the call is refused even at the receipt's own branch, and the
    // invoice count stays at 1.
    Storno_Receipt_Lines({two, {1, 2}, {}, 11}, refusal);
    EXPECT_EQ(refusal, "Can Not Perform the Operation !");
    EXPECT_EQ(count("select count(*) from XQ_INVOICES where INV_TYPE = 3"), 1);
}

TEST_P(ReceiptVoid, AStornoIsCheckedBeforeAnyWrite) {
    struct Case {
        QList<int> lines;
        int station;
        const char* refusal;
    } cases[] = {
        {{2}, 21, "Wrong Company !"},
        {{}, 11, "Can Not Perform the Operation !"},
    };
    for (const Case& c : cases) {
        QString refusal;
        Storno_Receipt_Lines({rct, c.lines, {}, c.station}, refusal);
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal));
    }
    exec("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = -1 where RCTL_LINE_NO = 1");
    QString refusal;
    Storno_Receipt_Lines({rct, {1, 2}, {}, 11}, refusal);
    EXPECT_EQ(refusal, "Can Not Perform the Operation !");
    EXPECT_EQ(count("select count(*) from XQ_INVOICES where INV_TYPE = 3"), 0);
    EXPECT_EQ(lineStatus(2), 1);
}

TEST(ReceiptStornoSelection, TheStornoButtonNeedsLiveLinesWithAnAmount) {
    ReceiptRow open;
    open.status = 1;
    ReceiptRow voided;
    voided.status = 3;
    // The rule looks at amount and status, so a row needs no other field.
    auto lineOf = [](double amount, int status) {
        ReceiptLineRow l;
        l.amount = amount;
        l.status = status;
        return l;
    };
    struct Case {
        ReceiptRow receipt;
        QList<ReceiptLineRow> lines;
        const char* refusal;
        double amount;
    } cases[] = {
        {voided, {lineOf(10, 1)}, "The receipt is already canceled", 0},
        {open, {lineOf(10, 1), lineOf(5, -1)}, "Can Not Perform the Operation !", 10},
        {open, {lineOf(10, 1), lineOf(-10, 1)}, "Can Not Perform the Operation !", 0},
        {open, {lineOf(300, 1), lineOf(200, 2)}, "", 500},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that an amount the check did not set cannot pass for the expected sum.
        // The amount is compared for the accepted selection alone, 300 + 200 = 500, where a line
        // of status 2 counts as live too.
        double amount = -1;
        EXPECT_EQ(Check_Storno_Selection(c.receipt, c.lines, amount), QString::fromLatin1(c.refusal));
        if (!*c.refusal)
            EXPECT_DOUBLE_EQ(amount, c.amount);
    }
}

} // namespace receipt_void_test
