// The account writers on both kinds: each moves only its own columns of the one account it names, and
// a code no account has changes nothing.

#include "core/accounts/account_writes.h"

#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <cmath>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace account_writes_test {

// The balance columns and the transfer marker of an account.
struct Balances {
    // The fields stand in the order in which the case table and the fixture's balances() fill them
    // by position, so a field moved here silently swaps amounts there.
    double invoiceReceipt, dockets, cheques;
    int marker;
    // The comparison is exact, without a tolerance. It works because the case table uses amounts
    // such as 25.5 and 12.25, which a double holds exactly.
    bool operator==(const Balances&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Balances.
// Without it a failed comparison prints the raw bytes of the struct.
void PrintTo(const Balances& b, std::ostream* os) {
    *os << "{" << b.invoiceReceipt << ", " << b.dockets << ", " << b.cheques << ", " << b.marker << "}";
}

class AccountWritesTest : public DbTest {
protected:
    // Two accounts with balances and a transfer marker; the writers aim at the first.
    void addAccounts() {
        // The rows differ only in code and name. The second is the control: a writer that forgot
        // its account condition would move it too.
        for (int code : {1, 2})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "DEBIT_INVOICE_RECEIPT",
                        "DEBIT_SHIPING_DOCUMENTS", "DEBIT_DELAYED_CHEQUE", "CST_XMT_STATUS"},
                       {code, QStringLiteral("Account %1").arg(code), "T", 100.0, 50.0, 10.0, 7});
    }
    // A column name cannot be bound as a parameter, so it is pasted into the statement; callers
    // pass only literals written in this file.
    QVariant column(int code, const char* name) {
        return scalar(QStringLiteral("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(QLatin1String(name))
                          .arg(code));
    }
    Balances balances(int code) {
        return {column(code, "DEBIT_INVOICE_RECEIPT").toDouble(),
                column(code, "DEBIT_SHIPING_DOCUMENTS").toDouble(),
                column(code, "DEBIT_DELAYED_CHEQUE").toDouble(), column(code, "CST_XMT_STATUS").toInt()};
    }
};

struct BalanceCase {
    const char* name;
    // The count must be 1 for an account that exists and 0 for a code no account has.
    std::function<int(int code)> write; // the rows changed
    Balances after;                     // of the account written; it started at {100, 50, 10, 7}
};

// A receipt of 70 with 20 in cheques takes 100 to 30, raises the cheques from 10 to 30 and sets
// the marker to 4. A cancelled invoice gives 100 - 40 = 60 and 50 + 30 = 80 and leaves the marker
// at 7. Among the settled balances the 20 is the due balance, which Balances does not read, so the
// dockets stay at 50. The column name with blanks and small letters must still be accepted.
const BalanceCase kBalanceCases[] = {
    {"invoice raises its debit",
     [](int c) { return int(Raise_Account_Invoice_Debit(c, 25.5, 3)); },
     {125.5, 50, 10, 3}},
    {"cancelled invoice gives its dockets back",
     [](int c) { return Return_Cancelled_Invoice_Debit(c, 40, 30); },
     {60, 80, 10, 7}},
    {"new docket adds its value", [](int c) { return Add_Docket_Debit(c, 12.25); }, {100, 62.25, 10, 7}},
    {"receipt with post-dated cheques",
     [](int c) { return Apply_Receipt_Debit(c, 70, 20, 4); },
     {30, 50, 30, 4}},
    {"marked for the office's export", [](int c) { return Mark_Account_For_Export(c); }, {100, 50, 10, 0}},
    {"security column",
     [](int c) { return Set_Account_Column(c, QStringLiteral(" cst_xmt_status "), 9); },
     {100, 50, 10, 9}},
    {"settled balances of a changed account",
     [](int c) { return Set_Account_Settled_Balances(c, 80, 20, 15, 500, true); },
     {80, 50, 15, 0}},
    {"settled balances, marker kept",
     [](int c) { return Set_Account_Settled_Balances(c, 80, 20, 15, 500, false); },
     {80, 50, 15, 7}},
};

TEST_P(AccountWritesTest, BalanceWritersMoveTheirColumnsOfOneAccount) {
    addAccounts();
    const Balances untouched{100, 50, 10, 7};
    for (const BalanceCase& c : kBalanceCases) {
        SCOPED_TRACE(c.name);
        // Both rows go back to the starting values before each case, so no case depends on the one
        // before it.
        exec("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = 100, DEBIT_SHIPING_DOCUMENTS = 50, "
             "DEBIT_DELAYED_CHEQUE = 10, CST_XMT_STATUS = 7");
        EXPECT_EQ(c.write(1), 1);
        EXPECT_EQ(balances(1), c.after);
        EXPECT_EQ(balances(2), untouched);
        // A code no account has: nothing changes and no row appears.
        EXPECT_EQ(c.write(999), 0);
        // Catches a writer that would insert a row when its update finds none.
        EXPECT_EQ(scalar("select count(*) from XQ_SUP_CUS").toInt(), 2);
        EXPECT_EQ(balances(1), c.after);
    }
}

// Amounts in cents whose binary sums leave a residue (835.52 - 19.95 - 815.57 is -1.1e-13 in doubles):
// each writer stores the balance it moves in cents, so an account settled to the cent reads 0, not
// -1.1e-13, in the list and in the order's credit check.
TEST_P(AccountWritesTest, ABalanceSettledToTheCentIsStoredAsZero) {
    addAccounts();
    // Each raise brings the column to 835.52 and each settle takes the same sum off again. One of
    // the two sides is split into 19.95 and 815.57, so the rounding has to hold over several
    // steps, not just one.
    const struct {
        const char* name;
        const char* column;
        std::function<void(int code)> raise, settle;
    } cases[] = {
        {"invoice paid by two receipts", "DEBIT_INVOICE_RECEIPT",
         [](int c) { Raise_Account_Invoice_Debit(c, 835.52, 3); },
         [](int c) {
             Apply_Receipt_Debit(c, 19.95, 0, 3);
             Apply_Receipt_Debit(c, 815.57, 0, 3);
         }},
        {"invoice paid, then cancelled", "DEBIT_INVOICE_RECEIPT",
         [](int c) {
             Raise_Account_Invoice_Debit(c, 19.95, 3);
             Raise_Account_Invoice_Debit(c, 815.57, 3);
         },
         [](int c) { Return_Cancelled_Invoice_Debit(c, 835.52, 0); }},
        {"post-dated cheques voided", "DEBIT_DELAYED_CHEQUE",
         [](int c) { Apply_Receipt_Debit(c, 0, 835.52, 3); },
         [](int c) {
             // A negative cheque amount takes cheques back through the same writer: 835.52 - 19.95
             // - 815.57 must end at 0. The docket case below uses a negative amount in the same
             // way.
             Apply_Receipt_Debit(c, 0, -19.95, 3);
             Apply_Receipt_Debit(c, 0, -815.57, 3);
         }},
        {"dockets added, then invoiced away", "DEBIT_SHIPING_DOCUMENTS",
         [](int c) {
             Add_Docket_Debit(c, 19.95);
             Add_Docket_Debit(c, 815.57);
         },
         [](int c) { Return_Cancelled_Invoice_Debit(c, 0, -835.52); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These cases start from 0, not from the 100, 50 and 10 of addAccounts(), so the balance
        // after the raise is the raised sum alone.
        exec("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = 0, DEBIT_SHIPING_DOCUMENTS = 0, "
             "DEBIT_DELAYED_CHEQUE = 0");
        c.raise(1);
        // Exact on purpose: the stored value must be the very double that the literal 835.52
        // gives.
        EXPECT_EQ(column(1, c.column).toDouble(), 835.52);
        c.settle(1);
        EXPECT_EQ(column(1, c.column).toDouble(), 0.0);
        EXPECT_EQ(QString::number(column(1, c.column).toDouble()), QStringLiteral("0"));
    }
    // The recount's writer keeps cents too.
    Set_Account_Settled_Balances(1, 835.52 - 19.95 - 815.57, 0.1 + 0.2, 0, 0, false);
    // The first argument is the residue of -1.1e-13 and must be stored as 0. The second, 0.1 +
    // 0.2, is 0.30000000000000004 in doubles and must be stored as 0.3.
    EXPECT_EQ(column(1, "DEBIT_INVOICE_RECEIPT").toDouble(), 0.0);
    EXPECT_EQ(column(1, "DEBIT_DUE_BALANCE").toDouble(), 0.3);
}

TEST_P(AccountWritesTest, ABalanceLeftEmptyCountsAsZeroWhereTheWriterSaysSo) {
    // Only code and name are given. In SQL a null plus 8 is null again, which would read back here
    // as 0, so reading 8 shows that the writer counted the empty balance as zero.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {5, "Bare"});
    EXPECT_TRUE(Raise_Account_Invoice_Debit(5, 8, 1));
    EXPECT_DOUBLE_EQ(column(5, "DEBIT_INVOICE_RECEIPT").toDouble(), 8);
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {6, "Bare too"});
    // From an empty balance the receipt gives 0 - 8 = -8 and the cheques 0 + 3 = 3; a balance may
    // go below zero.
    EXPECT_EQ(Apply_Receipt_Debit(6, 8, 3, 1), 1);
    EXPECT_DOUBLE_EQ(column(6, "DEBIT_INVOICE_RECEIPT").toDouble(), -8);
    EXPECT_DOUBLE_EQ(column(6, "DEBIT_DELAYED_CHEQUE").toDouble(), 3);
}

TEST_P(AccountWritesTest, AColumnNameThatIsNoPlainColumnWritesNothing) {
    addAccounts();
    for (const char* name :
         {"NO_SUCH_COLUMN", "NAME = 'x', CST_XMT_STATUS", "CST_XMT_STATUS,NAME", "", "NAME;"}) {
        SCOPED_TRACE(name);
        // -1 means the column name was refused, as distinct from 0, which means that no account
        // has the code.
        EXPECT_EQ(Set_Account_Column(1, QString::fromLatin1(name), 9), -1);
        // One of the names carries an assignment to NAME, so the name has to be checked as well as
        // the marker.
        EXPECT_EQ(column(1, "NAME").toString(), QStringLiteral("Account 1"));
        EXPECT_EQ(column(1, "CST_XMT_STATUS").toInt(), 7);
    }
}

TEST_P(AccountWritesTest, SentAccountsAreMarkedOnlyWhileTheirMarkerHoldsTheBranch) {
    addAccounts();
    // Account 2 now holds 3 while account 1 still holds 7, so only account 1 matches the branch
    // passed below.
    exec("update XQ_SUP_CUS set CST_XMT_STATUS = 3 where SUPPLIER_CUSTOMER_CODE = 2");
    // Account 1 goes from 7 to -1. Account 2 is in the list but keeps its 3, and 999, which no
    // account has, is passed over without an error.
    Mark_Customers_Sent({1, 2, 999}, 7);
    EXPECT_EQ(column(1, "CST_XMT_STATUS").toInt(), -1);
    EXPECT_EQ(column(2, "CST_XMT_STATUS").toInt(), 3);
}

TEST_P(AccountWritesTest, NewAccountReadsBackColumnByColumn) {
    // The apostrophe in the name would break a statement that pasted the text in unescaped. The
    // values after it are customer, supplier, internal, copies and printout code, as the expected
    // columns below show.
    Insert_New_Account({42, QStringLiteral("O'Brien Ready Mix"), true, false, true, 3, 12});
    const struct {
        const char* column;
        QVariant value;
    } expected[] = {
        {"NAME", QStringLiteral("O'Brien Ready Mix")},
        {"CUSTOMER", QStringLiteral("T")},
        {"SUPPLIER", QStringLiteral("F")},
        {"INTERNAL_EXTERNAL", QStringLiteral("T")},
        {"NUMBER_OF_COPIES", 3},
        {"INVOICE_PRINTOUT_CODE", 12},
        {"CUSTOMER_CURRENCY", 0},
        {"CST_CSTATE_CODE", 0},
        {"VAT_TYPE_CODE", 0},
        {"CUSTOMERS_STATUS", 0},
        {"SUPPLIERS_STATUS", 0},
        {"DEBIT_DELAYED_CHEQUE", 0.0},
        {"DEBIT_SHIPING_DOCUMENTS", 0.0},
        {"DEBIT_INVOICE_RECEIPT", 0.0},
        {"DEBIT_OPENING_BALANCE", 0.0},
        {"ADDITIONAL_CREDIT", 0.0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        const QVariant v = column(42, e.column);
        // Text is trimmed so that a column padded with blanks still matches. Numbers are compared
        // as doubles, so whole and fractional columns share one path.
        if (e.value.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString().trimmed(), e.value.toString());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), e.value.toDouble());
    }
    // Created today, its additional credit dated now.
    const double created = column(42, "CREATION_DATE").toDouble();
    // Dates are day numbers whose fraction is the time of day, so a whole number is a date without
    // a time. The credit date carries the time and must lie within that same day.
    EXPECT_EQ(created, std::floor(created));
    EXPECT_EQ(column(42, "LAST_MODIFICATION_DATE").toDouble(), created);
    EXPECT_GE(column(42, "ADDITIONAL_CREDIT_DATE").toDouble(), created);
    EXPECT_LT(column(42, "ADDITIONAL_CREDIT_DATE").toDouble(), created + 1);
    EXPECT_GT(created, 40000);
    // The code is the key: a second account of it fails and leaves the first.
    EXPECT_THROW(Insert_New_Account({42, QStringLiteral("Other"), false, true, false, 1, 1}), DbError);
    // The failed insert must not have overwritten the name that was there.
    EXPECT_EQ(column(42, "NAME").toString(), QStringLiteral("O'Brien Ready Mix"));
}

// TEST_P bodies run only for a suite that is instantiated; in this file that is left to this
// macro.
SOVRANE_DB_TEST(AccountWritesTest);

} // namespace account_writes_test
