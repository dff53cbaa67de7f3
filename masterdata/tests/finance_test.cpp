// An account's statement: the running balance before and after each line, held at hundredths and taken
// over hidden lines too; the filters of external and internal accounts; the sums not yet connected;
// the header without lines; what View opens; and the recalculation of the shown documents' links.

#include "billing/invoices/settlement.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "masterdata/balances/finance.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace finance_test {

constexpr int kAccount = 5001;
// Documents are dated as offsets from this day, so offset 0 falls on the start date itself and -1
// on the day before it.
const DateTime kStart(46000);

class FinanceTest : public DbTest {
public:
    // Balances and the account deletion check are billing's, installed as in the programs.
    void installTestProcess() override {
        DbTest::installTestProcess();
        Install_Settlement_Service();
    }
    void SetUp() override {
        DbTest::SetUp();
        // The account opens with a debit balance of 1000, so the first line of a statement starts
        // from 1000.00 unless a test changes it. The expected texts below build on that amount.
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "DEBIT_OPENING_BALANCE",
                    "OPENING_BALANCE_DATE", "DEBIT_INVOICE_RECEIPT", "DEBIT_DUE_BALANCE"},
                   {kAccount, "Granite Works", "T", 1000.0, kStart.days(), 0.0, 0.0});
    }
    // Public because the table of cases calls it through a FinanceTest reference, which protected
    // access would not allow. The paid sum is written without a link row, so the caller must pass
    // a status that agrees with it, such as 20 with 500 paid of 500.
    void invoice(int type, int number, double day, double total, int status, double paid = 0) {
        Insert_Row(
            "XQ_INVOICES",
            {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH",
             "INVOICE_TOTAL", "INV_STATUS", "INV_TOTAL_PAID", "INVOICE_DUE_DATE"},
            {type, 1, number, kStart.days() + day, kAccount, 0, total, status, paid, kStart.days() + day});
    }
    void receipt(int type, int number, double day, double amount, int status, double covered = 0) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_ACCOUNT_NO", "RCT_WALKIN_BRANCH",
                    "RCT_AMOUNT", "RCT_STATUS", "RCT_COVERED"},
                   {type, 1, number, kStart.days() + day, kAccount, 0, amount, status, covered});
    }

protected:
    FinanceStatement build(bool internal = false) {
        // A new FinanceBalances for each call makes the running balance begin again at the
        // account's opening balance. A shared one would hand back the lines it had met in an
        // earlier build.
        FinanceBalances balances;
        return Build_Finance_Statement(kAccount, kStart, internal, balances);
    }
    // "type/number before->after" of the shown lines.
    static QStringList shown(const FinanceStatement& s) {
        // Hidden lines are skipped here, yet they show as a gap between one line's balance after
        // and the next line's balance before. Type 1 invoices read as 10100 and type 1 receipts as
        // 30100, so equal numbers of the two kinds stay apart.
        QStringList out;
        for (const FinanceLine& l : s.lines)
            if (l.shown)
                out << QString("%1/%2 %3->%4")
                           .arg(l.type)
                           .arg(l.number)
                           .arg(l.balance.Trn_Bal_B, 0, 'f', 2)
                           .arg(l.balance.Trn_Bal, 0, 'f', 2);
        return out;
    }
};
SOVRANE_DB_TEST(FinanceTest);

TEST_P(FinanceTest, TheRunningBalanceFollowsTheLinesInDateOrderOverHiddenOnesToo) {
    const struct {
        const char* what;
        std::function<void(FinanceTest&)> documents;
        bool internal;
        QStringList expected;
        double openDebit, openCredit;
    } cases[] = {
        {"an invoice, then a receipt",
         [](FinanceTest& t) {
             // The later receipt is inserted first, so the expected order can only come from the
             // dates: 1000 + 500 = 1500 on day 2, then 1500 - 300 = 1200 on day 3.
             t.receipt(1, 7, 3, 300, 1);
             t.invoice(1, 4, 2, 500, 10);
         },
         false,
         {"10100/4 1000.00->1500.00", "30100/7 1500.00->1200.00"},
         500,
         300},
        {"a paid invoice is hidden but counted",
         [](FinanceTest& t) {
             // Status 20 hides this invoice but its 500 still lifts the balance, so the next line
             // starts at 1500. The open debit takes the unpaid part of the shown invoice alone:
             // 200 - 50 = 150.
             t.invoice(1, 1, 1, 500, 20, 500);
             t.invoice(2, 2, 2, 200, 11, 50);
             t.receipt(1, 3, 3, 500, 2, 500);
         },
         false,
         {"10200/2 1500.00->1700.00"},
         150,
         0},
        {"each step is held at hundredths, half away from zero",
         [](FinanceTest& t) {
             // Rounding happens at each step: 1100.005 becomes 1100.01, each 0.004 is then lost,
             // and 1100.01 - 0.006 = 1100.004 gives 1100.00. Rounding only at the end would give
             // 1100.01 from 1100.007. The open sums stay unrounded, hence 100.013.
             t.invoice(1, 1, 1, 100.005, 10);
             t.invoice(1, 2, 2, 0.004, 10);
             t.invoice(1, 3, 3, 0.004, 10);
             t.receipt(1, 4, 4, 0.006, 1);
         },
         false,
         {"10100/1 1000.00->1100.01", "10100/2 1100.01->1100.01", "10100/3 1100.01->1100.01",
          "30100/4 1100.01->1100.00"},
         100.013,
         0.006},
        {"an external account sees open external documents only",
         [](FinanceTest& t) {
             // The hidden internal pair moves the balance to 1080 and back to 1050. The type 21
             // invoice is hidden as well and lowers it by 1, from 1055 to 1054, without entering
             // the open debit. The refund then adds 2, and the open credit is 5 - 2 = 3.
             t.invoice(10, 1, 1, 80, 10);
             t.receipt(10, 2, 2, 30, 1);
             t.invoice(3, 3, 3, 10, 10);
             t.receipt(1, 4, 4, 5, 1);
             t.invoice(21, 5, 5, 1, 10);
             t.receipt(2, 6, 6, 2, 1);
         },
         false,
         // An open refund (receipt type 2) is an external receipt too; it pays out, so it lowers the credit.
         {"10300/3 1050.00->1060.00", "30100/4 1060.00->1055.00", "30200/6 1054.00->1056.00"},
         10,
         3},
        {"an internal account sees internal documents only",
         [](FinanceTest& t) {
             // The same kinds of documents as for the external account, with the choice reversed:
             // the type 10 pair is shown and makes up the open sums, while the external 10 and 5
             // stay out of both.
             t.invoice(10, 1, 1, 80, 10);
             t.receipt(10, 2, 2, 30, 1);
             t.invoice(3, 3, 3, 10, 10);
             t.receipt(1, 4, 4, 5, 1);
         },
         true,
         {"11000/1 1000.00->1080.00", "31000/2 1080.00->1050.00"},
         80,
         30},
        {"documents before the start date are left out",
         [](FinanceTest& t) {
             // The 999 is neither shown nor counted, unlike a hidden line, so the balance still
             // starts at 1000.00. The invoice dated on the start date itself is included.
             t.invoice(1, 1, -1, 999, 10);
             t.invoice(1, 2, 0, 10, 10);
         },
         false,
         {"10100/2 1000.00->1010.00"},
         10,
         0},
    };
    for (const auto& c : cases) {
        // The cases share one database and reuse document numbers, so both tables are emptied
        // before each case; rows left over would also move the next running balance.
        exec("delete from XQ_INVOICES");
        exec("delete from XQ_RECEIPTS");
        c.documents(*this);
        const FinanceStatement s = build(c.internal);
        EXPECT_EQ(shown(s), c.expected) << c.what;
        // The tolerance only absorbs floating point noise. One as wide as a hundredth would let a
        // rounded 100.01 pass for 100.013.
        EXPECT_NEAR(s.openDebit, c.openDebit, 1e-9) << c.what;
        EXPECT_NEAR(s.openCredit, c.openCredit, 1e-9) << c.what;
        EXPECT_EQ(s.openingBalance, 1000) << c.what;
    }
}

TEST_P(FinanceTest, WithoutLinesTheHeaderComesFromTheAccount) {
    exec(QString("update XQ_SUP_CUS set DEBIT_OPENING_BALANCE = 250 where SUPPLIER_CUSTOMER_CODE = %1")
             .arg(kAccount));
    const FinanceStatement s = build();
    EXPECT_TRUE(s.lines.empty());
    EXPECT_EQ(s.openingBalance, 250);
    EXPECT_EQ(s.openDebit, 0);
    EXPECT_EQ(s.openCredit, 0);
}

TEST_P(FinanceTest, ALineMetLaterContinuesTheRunningBalance) {
    FinanceBalances b;
    b.start(100);
    const TTrn_Rec first = b.line(FinanceBalances::key(10100, 1, 1), 50, 0);
    // A key met before returns its stored line instead of posting the amount again; a second
    // posting would give 200 rather than 150.
    EXPECT_EQ(b.line(FinanceBalances::key(10100, 1, 1), 50, 0).Trn_Bal, first.Trn_Bal) << "met before";
    const TTrn_Rec later = b.line(FinanceBalances::key(30100, 1, 2), 0, 20);
    EXPECT_EQ(later.Trn_Bal_B, 150);
    EXPECT_EQ(later.Trn_Bal, 130);
    // Only the running amount is set back: the next new line gives 100 + 1 = 101, not 131. The
    // keys already met are kept, and they are listed in the order they were first met, not sorted.
    b.restartBalance(100);
    EXPECT_EQ(b.line(FinanceBalances::key(10100, 2, 3), 1, 0).Trn_Bal, 101) << "after QBF";
    EXPECT_EQ(b.keys(), (QStringList{"10100$1$1", "30100$1$2", "10100$2$3"}));
}

// The line's type carries the document's own type in its hundreds: 10900 opens invoice type 9 and
// 12100 opens type 21. Receipts open for 30100, while 30200 and 31000 give no target and an empty
// type.
TEST(FinanceView, ViewOpensInvoicesAndReceiptsOfTypeOneOnly) {
    const struct {
        qint64 type;
        FinanceViewTarget::Kind kind;
        const char* viewType;
    } cases[] = {
        {10100, FinanceViewTarget::Invoice, "1"},  {10900, FinanceViewTarget::Invoice, "9"},
        {11000, FinanceViewTarget::Invoice, "10"}, {12100, FinanceViewTarget::Invoice, "21"},
        {30100, FinanceViewTarget::Receipt, "1"},  {30200, FinanceViewTarget::None, ""},
        {31000, FinanceViewTarget::None, ""},      {20100, FinanceViewTarget::None, ""},
    };
    for (const auto& c : cases) {
        FinanceLine l;
        l.type = c.type;
        l.branch = 3;
        l.number = 44;
        l.date = DateTime(46001);
        const FinanceViewTarget v = Finance_View_Target(l);
        EXPECT_EQ(v.kind, c.kind) << c.type;
        EXPECT_EQ(v.type, c.viewType) << c.type;
        if (v.kind != FinanceViewTarget::None) {
            EXPECT_EQ(v.branch, 3) << c.type;
            EXPECT_EQ(v.number, 44) << c.type;
            EXPECT_EQ(v.date.days(), 46001) << c.type;
        }
    }
}

TEST_P(FinanceTest, RecalcRecomputesTheShownDocumentsAndTheAccount) {
    // Receipt 7 pays invoice 4 in full, but neither says so yet.
    invoice(1, 4, 2, 500, 10);
    receipt(1, 7, 3, 500, 1);
    Insert_Row("XQ_INV_RCT_LINK",
               {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE", "LNK_RCT_BRANCH_NO",
                "LNK_RCT_NO", "LNK_AMOUNT"},
               {1, 1, 4, 1, 1, 7, 500.0});
    const FinanceStatement s = build();
    // Both documents are shown because their stored statuses still say open. The check must hold
    // before the recalculation, which is given these very lines to work from.
    ASSERT_EQ(shown(s).size(), 2);
    Finance_Recalc(kAccount, s.lines);
    EXPECT_EQ(scalar("select INV_TOTAL_PAID from XQ_INVOICES where INVOICE_NO = 4").toDouble(), 500);
    // The tens digit of the status is what says paid: 20 / 10 % 10 = 2. The units digit is left
    // free, so 21 would pass too.
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 4").toInt() / 10 % 10, 2);
    EXPECT_EQ(scalar("select RCT_STATUS from XQ_RECEIPTS where RCT_NO = 7").toInt(), 2);
    const FinanceStatement after = build();
    EXPECT_EQ(shown(after), QStringList()) << "paid and covered: both hidden now";
    // The hidden lines remain in the list and still count: 1000 + 500 - 500 brings the last
    // balance back to 1000.
    EXPECT_EQ(after.lines.back().balance.Trn_Bal, 1000);
}

TEST_P(FinanceTest, TheFilterTextSelectsWhatTheLinesShow) {
    // Numbers run on across invoices and receipts and rise with the dates, so the statement's
    // order equals the query's order by number. The external account should show 1 and 4, the
    // internal one 3 and 6.
    invoice(1, 1, 1, 10, 10);
    invoice(1, 2, 2, 10, 20);
    invoice(10, 3, 3, 10, 10);
    receipt(1, 4, 4, 5, 1);
    receipt(1, 5, 5, 5, 2);
    receipt(10, 6, 6, 5, 1);
    for (bool internal : {false, true}) {
        const FinanceStatement s = build(internal);
        QList<qint64> expected;
        for (const FinanceLine& l : s.lines)
            if (l.shown)
                expected << l.number;
        // The statement's own query becomes a derived table, so the filter can only name columns
        // which that query returns. This ties the filter text to the shown flags: a change to one
        // without the other makes the two lists differ.
        const auto q = Open_Sql("select TRN_NUMBER from (" + s.sql + ") S where " + Finance_Filter(internal) +
                                " order by TRN_NUMBER");
        QList<qint64> filtered;
        for (q->First(); !q->Eof(); q->Next())
            filtered << q->Fields(0).AsInteger();
        EXPECT_EQ(filtered, expected) << internal;
    }
}

} // namespace finance_test
