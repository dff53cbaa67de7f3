// One-row lookups, the GenInfo settings readers, the existence tests and the settled-files scan.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/records/lookups.h"
#include "core/runtime/clock.h"
#include "testsupport/db_test.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace lookups_test {

// Runs the lookup functions against a few inserted rows and compares what they hand back, found or
// not. SetUp lets the base fixture prepare the database first and then adds two branches and two
// customer accounts; tests insert whatever else they need. Lookups that fill an output variable
// are given one already holding a wrong value, so a call that leaves it untouched fails. The last
// fixture needs no database: it sets file times against a clock the test controls.
class LookupsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec("INSERT INTO XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_COMPANY_CODE) VALUES (10, 'North "
             "Co', 'T', 0)");
        exec("INSERT INTO XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_COMPANY_CODE) VALUES (3, 'Plant "
             "3', 'F', 10)");
        exec("INSERT INTO XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, FACTORY_BRANCH_RELATION) VALUES (700, "
             "'Acme Builders', 3)");
        exec("INSERT INTO XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, FACTORY_BRANCH_RELATION) VALUES (701, "
             "'No Plant Ltd', 0)");
    }
};
SOVRANE_DB_TEST(LookupsTest);

TEST_P(LookupsTest, BranchAccountAndItemLookups) {
    const struct {
        int branch, company;
        // Branch 3 gets company 10 from its company code. Branch 10 is flagged as a company and
        // has code 0, yet answers with its own number. Branch 99 has no row and gives 0 and an
        // empty name.
        const char* name;
    } branches[] = {{3, 10, "Plant 3"}, {10, 10, "North Co"}, {99, 0, ""}};
    for (const auto& b : branches) {
        EXPECT_EQ(Get_Branch_Company(b.branch), b.company) << b.branch;
        QString name = "stale";
        Get_Branch_Name(b.branch, name);
        EXPECT_EQ(name, b.name) << b.branch;
    }

    // Found means that the account has a row, not that it has a plant: 701 is found with branch 0
    // and company 0. Account 700 names plant 3, and its company 10 comes from that plant's row.
    const struct {
        int account;
        bool found;
        int branch, company;
        const char* name;
    } accounts[] = {
        {700, true, 3, 10, "Acme Builders"}, {701, true, 0, 0, "No Plant Ltd"}, {702, false, 0, 0, ""}};
    for (const auto& a : accounts) {
        // -5 is no expected result, so the zeros for 701 and 702 must have been written by the
        // call.
        int branch = -5, company = -5;
        EXPECT_EQ(Get_Factory_Branch(a.account, branch, company), a.found) << a.account;
        EXPECT_EQ(branch, a.branch) << a.account;
        EXPECT_EQ(company, a.company) << a.account;
        QString name = "stale";
        Get_Customer_Name(a.account, name);
        EXPECT_EQ(name, a.name) << a.account;
    }

    exec("INSERT INTO XQ_ITEMS (ITEM_CODE, DESCRIPTION) VALUES ('C30', '  Concrete C30  ')");
    QString desc;
    Get_Item_Desc("C30", desc);
    EXPECT_EQ(desc, "Concrete C30");
    Get_Item_Desc("it's", desc); // a code with a quote is only a value
    // desc still held the text of C30 before this call, so a missing item must clear it.
    EXPECT_EQ(desc, "");
}

TEST_P(LookupsTest, InvoiceLineDescription) {
    exec("INSERT INTO XQ_INVOICE_LINE_DESC (INVLD_TYPE, INVLD_BRANCH, INVLD_INVOICE_NO, INVLD_LINE_NO,"
         " INVLD_DESCRIPTION, INVLD_LINE_REMARK) VALUES (1, 3, 900, 1, 'Pump hire', '')");
    exec("INSERT INTO XQ_INVOICE_LINE_DESC (INVLD_TYPE, INVLD_BRANCH, INVLD_INVOICE_NO, INVLD_LINE_NO,"
         " INVLD_DESCRIPTION, INVLD_LINE_REMARK) VALUES (1, 3, 900, 2, 'Waiting', '40 min')");
    const struct {
        int line;
        const char* want;
    } cases[] = {{1, "Pump hire,"}, {2, "Waiting,40 min"}, {3, ""}};
    for (const auto& c : cases) {
        QString text = "stale";
        Get_Invoice_Line_Desc(1, 3, 900, c.line, text);
        EXPECT_EQ(text, c.want) << c.line;
    }
}

TEST_P(LookupsTest, ExistenceTests) {
    // Both tables are emptied first, so the answers rest on the single row inserted next.
    exec("DELETE FROM XQVALUES WHERE TABLEID IN (3230, 3231)");
    exec("INSERT INTO XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA) VALUES (3230, 1, 'Loading', '')");
    EXPECT_TRUE(Table_Has_Values(3230));
    EXPECT_FALSE(Table_Has_Values(3231));

    const struct {
        const char* table;
        const char* fields;
        // The table name matches in either case, and one unknown field makes the whole list false.
        // Text that is more than plain names, a star or an empty list is false too.
        bool want;
    } cases[] = {
        {"XQ_BR_PL", "B_P_NUM", true},
        {"xq_br_pl", "B_P_NUM, B_P_NAME", true},
        {"XQ_BR_PL", "B_P_NUM,NO_SUCH_FIELD", false},
        {"XQ_NO_SUCH_TABLE", "B_P_NUM", false},
        {"XQ_BR_PL", "B_P_NUM FROM XQ_BR_PL; DELETE FROM XQ_BR_PL --", false},
        {"XQ_BR_PL; DELETE FROM XQ_BR_PL", "B_P_NUM", false},
        {"XQ_BR_PL", "*", false},
        {"XQ_BR_PL", "", false},
    };
    // Counted before the probes and again after them: a probe that ran part of its argument as a
    // statement would change the number.
    const int plants = scalar("SELECT COUNT(*) FROM XQ_BR_PL").toInt();
    for (const auto& c : cases)
        EXPECT_EQ(Fields_Exist(c.table, c.fields), c.want) << c.table << " / " << c.fields;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_BR_PL").toInt(), plants);

    // A failed probe inside a document's transaction leaves the transaction usable.
    DbTransaction tx;
    EXPECT_FALSE(Fields_Exist("XQ_NO_SUCH_TABLE", "A"));
    // This insert is the proof: it would throw or be lost if the failed probe had spoiled the
    // transaction, and the lookup after the commit would not find plant 4.
    exec("INSERT INTO XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_COMPANY_CODE) VALUES (4, 'Plant 4', "
         "'F', 10)");
    tx.commit();
    EXPECT_EQ(Get_Branch_Company(4), 10);
}

TEST_P(LookupsTest, GenInfoSettings) {
    const struct {
        const char* value;
        bool boolDefault;
        // Where a value can be read, the default is its opposite, so returning the default cannot
        // pass. "yes" is neither true nor false and therefore appears with both defaults; an empty
        // value gives the default as well.
        bool boolWant;
    } rows[] = {
        {"1", false, true},     {"0", true, false},  {"2.5", false, true},  {"TRUE", false, true},
        {"false", true, false}, {"yes", true, true}, {"yes", false, false}, {"", true, true},
    };
    int i = 0;
    for (const auto& r : rows) {
        const QString ident = QStringLiteral("K%1").arg(++i);
        exec(QStringLiteral("INSERT INTO GenInfo (Section, Ident, Value) VALUES ('StockImport', '%1', '%2')")
                 .arg(ident, r.value));
        EXPECT_EQ(Get_GenInfo_Bool("StockImport", ident, r.boolDefault), r.boolWant) << r.value;
        QString text;
        Get_GenInfo("StockImport", ident, "dflt", text);
        // A stored empty value comes back empty, not as "dflt": the text default is for a missing
        // row.
        EXPECT_EQ(text, r.value);
    }
    QString text;
    Get_GenInfo("StockImport", "Missing", "dflt", text);
    EXPECT_EQ(text, "dflt");
    Get_GenInfo("Stock'Import", "K1", "dflt", text); // a quote is only part of the value compared
    EXPECT_EQ(text, "dflt");
    EXPECT_TRUE(Get_GenInfo_Bool("StockImport", "Missing", true));

    // Without the settings table every read gives its default, also inside a transaction.
    exec("DROP TABLE GenInfo");
    DbTransaction tx;
    Get_GenInfo("StockImport", "K1", "dflt", text);
    EXPECT_EQ(text, "dflt");
    // K1 held "1", which reads as true, so false here can only be the default.
    EXPECT_FALSE(Get_GenInfo_Bool("StockImport", "K1", false));
    exec("INSERT INTO XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_COMPANY_CODE) VALUES (5, 'Plant 5', "
         "'F', 10)");
    tx.commit();
}

class SettledFilesTest : public TestEnv {};

TEST_F(SettledFilesTest, SkipsShortNamesAndFilesStillBeingWritten) {
    const QString folder = path("in/");
    QDir().mkpath(folder + "subfolder");
    // The program's clock runs 10 seconds ahead of the files' times, so the folder just made is settled.
    const QDateTime now = QDateTime::currentDateTime();
    clock->set(now.addSecs(10));
    auto make = [&](const QString& name, QDateTime written) {
        // The assertions leave this lambda, not the test, and compile because it returns nothing.
        // A file that could not be made shows up again in the lists below.
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush(); // or closing would write it, and stamp the time anew
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    };
    make("order1.xml", now.addSecs(-60));
    make("order2.XML", now.addSecs(-60));
    make("fresh.xml", now.addSecs(9)); // a second before the clock: maybe still being written
    // Old enough to be settled, so its four-character name is what keeps it out of the unmasked
    // list.
    make("a.tx", now.addSecs(-60));
    make("notes.txt", now.addSecs(-60));
    make(".hidden.xml", now.addSecs(-60));

    const struct {
        const char* mask;
        // Written in sorted order, since the result is sorted before comparing. The mask ignores
        // case, hidden files count, and an empty mask lets the subfolder in too.
        QStringList want;
    } cases[] = {
        {"*.xml", {".hidden.xml", "order1.xml", "order2.XML"}},
        {"", {".hidden.xml", "notes.txt", "order1.xml", "order2.XML", "subfolder"}},
        {"*.csv", {}},
    };
    for (const auto& c : cases) {
        QString names = "stale";
        Get_Settled_Files(folder, c.mask, names);
        // Splitting an empty text would give one empty name, not an empty list, and the "*.csv"
        // case would fail.
        QStringList got = names.isEmpty() ? QStringList() : names.split(u',');
        got.sort();
        EXPECT_EQ(got, c.want) << c.mask;
    }
}

} // namespace lookups_test
