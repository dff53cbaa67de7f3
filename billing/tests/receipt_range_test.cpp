// The range of the receipts view: which receipts "Apply Range" lists, and what it refuses.

#include "billing/receipts/receipt_range.h"
#include "core/db/db_statements.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QStringList>

namespace receipt_range_test {

// Judges Receipt_Range_Condition by the rows its SQL selects from five seeded receipts, not by the
// SQL text. A case starts from all(), whose dates span every seeded receipt, changes a few fields,
// and then either has selected() run the condition or compares the refusal. The cases of one test
// share the seeded rows, which works because they read and write nothing. A receipt added to SetUp
// shows up in many of the expected lists.
class ReceiptRange : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Branch 4 collects its walk-ins on account 950, the account of receipts 12 and 14. Branch
        // 9 has no row here, and that makes its walk-in case select nothing.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {4, 950});
        // The fractions of the dates matter: 46001.9 is late on its day, while 46002 is exactly
        // the next midnight. walkinCustomer is stored in RCT_WALKIN_BRANCH and is matched by the
        // input's customer, not by its walkinBranch.
        struct {
            int type, branch, no;
            double date;
            int status;
            bool walkin;
            int walkinCustomer, account;
        } receipts[] = {
            {1, 3, 10, 46000.4, 1, false, 0, 700}, {1, 5, 11, 46001.9, 2, false, 0, 701},
            {1, 6, 12, 46002, 1, true, 12, 950},   {2, 7, 13, 46003, 0, false, 0, 700},
            {1, 5, 14, 46010, 3, true, 13, 950},
        };
        for (const auto& r : receipts)
            Insert_Row("XQ_RECEIPTS",
                       {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_STATUS", "RCT_CUS_WALKIN",
                        "RCT_WALKIN_BRANCH", "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_ACC_TRAN"},
                       {r.type, r.branch, r.no, r.date, r.status, r.walkin ? "T" : "F", r.walkinCustomer,
                        r.account, 100.0, 0.0, 0});
        // The one payment line belongs to receipt 11, so a matching cheque search can yield 11
        // alone.
        Insert_Row("XQ_RCT_LINE_CASHTRN",
                   {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                    "RCTL_SEC_PAYMENT_TYPE", "RCTL_MAIN_NUMBER", "RCTL_SEC_NUMBER", "RCTL_AMOUNT"},
                   {1, 5, 11, 1, 2, 31, "4411", "000123", 100.0});
    }
    // Type, status, branches and numbers keep their defaults, which must restrict nothing for the
    // first case to list all five.
    ReceiptRangeInput all() const {
        ReceiptRangeInput r;
        r.fromDate = DateTime(45990);
        r.toDate = DateTime(46020);
        return r;
    }
    // The receipt numbers the condition selects, in order.
    QString selected(const QString& sql) {
        // The condition is pasted straight after "where", so it has to be a complete expression
        // even for an unrestricted range. The ordering makes the joined numbers comparable as one
        // string.
        auto q = Open_Sql("select RCT_NO from XQ_RECEIPTS where " + sql + " order by RCT_NO");
        QStringList nos;
        for (q->First(); !q->Eof(); q->Next())
            nos << QString::number(q->Fields(0).AsInteger());
        return nos.join(',');
    }
};
SOVRANE_DB_TEST(ReceiptRange);

TEST_P(ReceiptRange, SelectsTheReceiptsOfTheRange) {
    struct Case {
        const char* what;
        std::function<void(ReceiptRangeInput&)> set;
        const char* receipts;
    } cases[] = {
        {"everything", [](ReceiptRangeInput&) {}, "10,11,12,13,14"},
        {"from branch 5 up", [](ReceiptRangeInput& r) { r.fromBranch = "5"; }, "11,12,13,14"},
        {"numbers",
         [](ReceiptRangeInput& r) {
             // The blanks around 12 check that a bound is trimmed before it is tested for being
             // numeric.
             r.fromNumber = "11";
             r.toNumber = " 12 ";
         },
         "11,12"},
        {"regular", [](ReceiptRangeInput& r) { r.type = 1; }, "10,11,12,14"},
        {"supplier", [](ReceiptRangeInput& r) { r.type = 2; }, "13"},
        {"payed", [](ReceiptRangeInput& r) { r.status = 2; }, "11"},
        {"dates take the whole last day",
         [](ReceiptRangeInput& r) {
             // Both ends widen to whole days: receipt 10 at 46000.4 is before the typed 46000.7
             // and receipt 11 at 46001.9 is after 46001.2, yet both are listed. Receipt 12 at
             // 46002 stays out.
             r.fromDate = DateTime(46000.7);
             r.toDate = DateTime(46001.2);
         },
         "10,11"},
        {"walk-ins", [](ReceiptRangeInput& r) { r.byCustomer = r.walkin = true; }, "12,14"},
        {"a walk-in of a branch",
         [](ReceiptRangeInput& r) {
             r.byCustomer = r.walkin = true;
             r.walkinBranch = 4;
             r.customer = 13;
         },
         "14"},
        {"a branch without its collecting account",
         [](ReceiptRangeInput& r) {
             r.byCustomer = r.walkin = true;
             r.walkinBranch = 9;
         },
         ""},
        {"a regular customer",
         [](ReceiptRangeInput& r) {
             r.byCustomer = true;
             r.customer = 700;
         },
         "10,13"},
        {"the cheque found",
         [](ReceiptRangeInput& r) {
             r.paymentFilter = "1";
             r.mainNumber = "4411";
             r.secNumber = "000123";
         },
         "11"},
        {"no line matches: the other conditions",
         [](ReceiptRangeInput& r) {
             // No line carries 9999, so the cheque search drops out. Type 1 still excludes 13, but
             // the lower branch bound has no effect here: receipts 10 and 11, of branches 3 and 5,
             // are listed.
             r.paymentFilter = "1";
             r.mainNumber = "9999";
             r.type = 1;
             r.fromBranch = "6";
         },
         "10,11,12,14"},
        {"nothing typed names no line", [](ReceiptRangeInput& r) { r.paymentFilter = "1"; },
         "10,11,12,13,14"},
        {"a reference quoted is only a value",
         [](ReceiptRangeInput& r) {
             // The whole text, quotes included, is compared as one main number. It equals no
             // line's number, so the list is the same as for a cheque that is not found.
             r.paymentFilter = "1";
             r.mainNumber = "4411' or '1'='1";
         },
         "10,11,12,13,14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiptRangeInput r = all();
        c.set(r);
        const ReceiptRangeCondition cond = Receipt_Range_Condition(r);
        // Stops here on a refusal, because the sql is then empty and selected() would run a broken
        // statement.
        ASSERT_EQ(cond.refusal, "");
        EXPECT_EQ(selected(cond.sql), QString::fromLatin1(c.receipts)) << cond.sql.toStdString();
    }
}

TEST_P(ReceiptRange, RefusesABadRange) {
    struct Case {
        std::function<void(ReceiptRangeInput&)> set;
        const char* refusal;
    } cases[] = {
        {[](ReceiptRangeInput& r) { r.fromBranch = "5a"; }, "The Branch Number have to be numeric"},
        {[](ReceiptRangeInput& r) { r.toBranch = "5; drop table X"; },
         "The Branch Number have to be numeric"},
        {[](ReceiptRangeInput& r) { r.fromNumber = "-3"; }, "The receipt Number have to be numeric"},
        {[](ReceiptRangeInput& r) { r.toNumber = "12345678901"; }, "The receipt Number have to be numeric"},
        {[](ReceiptRangeInput& r) {
             r.fromNumber = "20";
             r.toNumber = "10";
         },
         "Illegal Range"},
        {[](ReceiptRangeInput& r) {
             r.fromBranch = "6";
             r.toBranch = "5";
         },
         "Illegal Range"},
        {[](ReceiptRangeInput& r) { r.toDate = DateTime(45989.9); }, "Illegal Range"},
    };
    for (const Case& c : cases) {
        ReceiptRangeInput r = all();
        c.set(r);
        const ReceiptRangeCondition cond = Receipt_Range_Condition(r);
        EXPECT_EQ(cond.refusal, c.refusal);
        EXPECT_TRUE(cond.sql.isEmpty());
    }
}

} // namespace receipt_range_test
