// Creating an account from the new-account dialog: the code proposed and the one used, the counter
// after it, the entry check, the row written, the automatic sort groups and the all-plants relation,
// and a refused code that leaves nothing behind.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "customers/accounts/new_account.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <cmath>

namespace new_account_test {

// Exercises account creation without the dialog and reads the result back from the tables.
// Create_New_Account() gets the entry together with the code that was proposed: if the typed
// number equals the proposal, the code is drawn from the counter, otherwise the typed number is
// used as it stands. It returns the code really used, which can differ from both. The counter, the
// account row, the sort groups and the relation are each checked after the call.
class NewAccountTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
    }
    // Clears the table first, so repeated calls leave a single row, the one Get_Counter() reads
    // for branch 0 and the accounts.
    void counterAt(qint64 value) {
        exec("delete from XQ_COUNTERS");
        exec(QString("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 1, %1)")
                 .arg(value));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The defaults describe a plain customer, so a test about codes needs to give only the number.
    static NewAccountEntry entry(const QString& number, bool customer = true, bool supplier = false,
                                 bool internal = false) {
        return NewAccountEntry{number, "Granite Works", customer, supplier, internal};
    }
};
SOVRANE_DB_TEST(NewAccountTest);

TEST_P(NewAccountTest, ProposedCodeIsDrawnFromTheCounterAndATypedOneLeavesItAlone) {
    // In the second case the proposal 1201 is shown, 5000 is typed, and the counter stays at 1200.
    const struct {
        const char* what;
        qint64 counter; // -1: no counter row
        const char* typed;
        qint64 proposed, created, counterAfter;
    } cases[] = {
        {"the proposal", 1200, "1201", 1201, 1201, 1201},
        {"a typed code", 1200, "5000", 1201, 5000, 1200},
        {"no counter: the typed code, no counter made", -1, "77", -1, 77, -1},
    };
    for (const auto& c : cases) {
        // Codes from the case before must be gone, or a later creation could meet a taken code.
        exec("delete from XQ_SUP_CUS");
        // Needed for the case with -1, which skips counterAt() and must find no counter row.
        exec("delete from XQ_COUNTERS");
        if (c.counter >= 0)
            counterAt(c.counter);
        // Looking at the proposal does not move the counter; it is counter + 1, or -1 when there
        // is no counter row.
        const qint64 proposed = Proposed_Account_Code();
        EXPECT_EQ(proposed, c.proposed) << c.what;
        // Without a counter the proposal -1 cannot equal the typed 77, so 77 is used and no
        // counter row is created.
        EXPECT_EQ(Create_New_Account(entry(c.typed), proposed), c.created) << c.what;
        EXPECT_EQ(Get_Counter(0, CounterType::Accounts), c.counterAfter) << c.what;
        EXPECT_EQ(
            count(
                QString("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(c.created)),
            1)
            << c.what;
    }
}

TEST_P(NewAccountTest, AnotherUserTookTheProposedCode) {
    counterAt(1200);
    const qint64 proposed = Proposed_Account_Code();
    // Moves the counter from 1200 to 1201 after the proposal was made, as a second user's creation
    // would.
    Next_Counter(0, CounterType::Accounts); // someone else's account 1201
    // The typed 1201 still equals the proposal, so a fresh code is drawn and the account becomes
    // 1202. A caller must go on with the returned code, not the typed one.
    EXPECT_EQ(Create_New_Account(entry("1201"), proposed), 1202);
    EXPECT_EQ(Get_Counter(0, CounterType::Accounts), 1202);
}

TEST(NewAccountEntry, NumberNameAndAKindAreNeeded) {
    // Blanks around a number are accepted and a name of blanks counts as empty. The last case
    // shows that the missing parts are reported together, in the order number, name, kind.
    const struct {
        NewAccountEntry e;
        QStringList missing;
    } cases[] = {
        {{"1201", "Granite", true, false, false}, {}},
        {{" 1201 ", "Granite", false, false, true}, {}}, // internal only
        // Codes are positive: an uninvoiced docket carries its billed account negated.
        {{"-5", "Granite", false, true, false}, {"Account number"}},
        {{"0", "Granite", true, false, false}, {"Account number"}},
        {{"abc", "Granite", true, false, false}, {"Account number"}},
        {{"", "Granite", true, false, false}, {"Account number"}},
        {{"12.5", "Granite", true, false, false}, {"Account number"}},
        {{"1201", "", true, false, false}, {"Account name"}},
        {{"1201", "   ", true, false, false}, {"Account name"}},
        {{"1201", "Granite", false, false, false}, {"Customer, Supplier or Internal"}},
        {{"", "", false, false, false}, {"Account number", "Account name", "Customer, Supplier or Internal"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(New_Account_Entry_Missing(c.e), c.missing) << qPrintable(c.e.number + "/" + c.e.name);
}

TEST_P(NewAccountTest, RowHoldsTheEntryTheDefaultsAndTodayWithoutTime) {
    // Has to be written before the account is created, since the number of copies in the new row
    // is taken from this key.
    writeDefinition(definitionLines(), "[CONCRETE]\nDEF_INV_COPIES=3\n");
    // A proposal of -1 never matches a typed account number, so 9 is used without touching a
    // counter.
    Create_New_Account({"9", "Quarry & Sons", false, true, true}, -1);
    TQZRZQQuery q;
    q.setSqlText("select * from XQ_SUP_CUS");
    q.Open();
    // The field checks below read the current row, so they mean something only if there is exactly
    // one.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "Quarry & Sons");
    EXPECT_EQ(q.FieldByName("CUSTOMER").AsString(), "F");
    EXPECT_EQ(q.FieldByName("SUPPLIER").AsString(), "T");
    EXPECT_EQ(q.FieldByName("INTERNAL_EXTERNAL").AsString(), "T");
    EXPECT_EQ(q.FieldByName("NUMBER_OF_COPIES").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("INVOICE_PRINTOUT_CODE").AsInteger(), 0);
    // The day count's fraction is the time of day. Rounding down drops it, so 100.75 would be
    // stored as 100.
    EXPECT_EQ(q.FieldByName("CREATION_DATE").AsFloat(), std::floor(Now().days()));
    EXPECT_EQ(q.FieldByName("LAST_MODIFICATION_DATE").AsFloat(), std::floor(Now().days()));
    // Unlike the two dates above, the opening balance date starts at 0 and not at today.
    EXPECT_EQ(q.FieldByName("OPENING_BALANCE_DATE").AsFloat(), 0);
    EXPECT_EQ(q.FieldByName("CUSTOMERS_STATUS").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("DEBIT_INVOICE_RECEIPT").AsFloat(), 0);
}

TEST_P(NewAccountTest, SortGroupsAndTheAllPlantsRelationFollowTheKind) {
    Insert_Row("XQ_SORTING_GROUPS", {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_AUTO_ENTRY"}, {2, 1, "T"});
    // Group 2 has the same object type as group 1 but no automatic entry, so it must not show up
    // for a customer.
    Insert_Row("XQ_SORTING_GROUPS", {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_AUTO_ENTRY"}, {2, 2, "F"});
    Insert_Row("XQ_SORTING_GROUPS", {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_AUTO_ENTRY"}, {3, 5, "T"});
    // Groups are written as type/code, with type 2 for customers and 3 for suppliers. The relation
    // lists branch, site, destination and plant, so "0,-1,0,0" is a row with site -1. It needs
    // both the setting and the customer kind.
    const struct {
        const char* what;
        const char* ini;
        bool customer, supplier;
        const char *groups, *relation;
    } cases[] = {
        {"customer with the relation", "ADD_ALL_SITES_RELATION_FOR_MAIN=T\n", true, false, "2/1", "0,-1,0,0"},
        {"customer without", "", true, false, "2/1", ""},
        {"supplier gets no relation", "ADD_ALL_SITES_RELATION_FOR_MAIN=T\n", false, true, "3/5", ""},
        {"both", "ADD_ALL_SITES_RELATION_FOR_MAIN=T\n", true, true, "2/1 3/5", "0,-1,0,0"},
        {"internal only", "ADD_ALL_SITES_RELATION_FOR_MAIN=T\n", false, false, "", ""},
    };
    // Each case gets a new code and the queries filter by it, so nothing has to be cleared between
    // cases.
    int code = 0;
    for (const auto& c : cases) {
        // Written anew for each case, otherwise "customer without" would still see the setting of
        // the case before.
        writeDefinition(definitionLines(), c.ini);
        Create_New_Account(
            {QString::number(++code), "Kind", c.customer, c.supplier, !c.customer && !c.supplier}, -1);
        QStringList groups, relation;
        TQZRZQQuery g;
        g.setSqlText(
            QString("select OBJECT_TYPE, SORT_GROUP_CODE from XQ_SORT_GROUP_RELATION where OBJECT_BRANCH "
                    "= 0 and OBJECT_NO = %1 order by OBJECT_TYPE, SORT_GROUP_CODE")
                .arg(code));
        // The query's sort order fixes the text to "2/1 3/5" when an account is both customer and
        // supplier.
        for (g.Open(); !g.Eof(); g.Next())
            groups << g.Fields(0).AsString() + "/" + g.Fields(1).AsString();
        TQZRZQQuery r;
        r.setSqlText(QString("select SID_CUST_BRANCH, SID_SITE_NUM, SID_DEST_NUM, SID_PLANT_NUM from "
                             "XQ_SITE_DISTANCE where SID_CUST = %1")
                         .arg(code));
        for (r.Open(); !r.Eof(); r.Next())
            relation << QString("%1,%2,%3,%4")
                            .arg(r.Fields(0).AsInteger())
                            .arg(r.Fields(1).AsInteger())
                            .arg(r.Fields(2).AsInteger())
                            .arg(r.Fields(3).AsInteger());
        EXPECT_EQ(groups.join(" "), c.groups) << c.what;
        // No rows join to an empty text, so the same comparison covers the cases without a
        // relation, and an extra row would fail it.
        EXPECT_EQ(relation.join(" "), c.relation) << c.what;
    }
}

TEST_P(NewAccountTest, ATakenCodeIsPassedOverWhenDrawnAndRefusedWhenTyped) {
    // An automatic group and, below, the relation setting give a creation something more to write,
    // so the zero counts after the refusal prove that those rows were not left behind.
    Insert_Row("XQ_SORTING_GROUPS", {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_AUTO_ENTRY"}, {2, 1, "T"});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1201, "Typed earlier"});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1202, "Typed earlier too"});
    writeDefinition(definitionLines(), "ADD_ALL_SITES_RELATION_FOR_MAIN=T\n");
    EXPECT_TRUE(Account_Exists(1201));
    EXPECT_FALSE(Account_Exists(1203));

    // The code typed by hand while another was proposed: refused, nothing written, counter as it was.
    counterAt(1200);
    // The proposal was 1300, so 1201 counts as typed by hand. A taken code is then an error and is
    // not replaced by another.
    EXPECT_THROW(Create_New_Account(entry("1201"), 1300), DbError);
    EXPECT_EQ(Get_Counter(0, CounterType::Accounts), 1200);
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), 2);
    EXPECT_EQ(scalar("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1201").toString(),
              "Typed earlier");
    EXPECT_EQ(count("select count(*) from XQ_SORT_GROUP_RELATION"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 0);

    // The proposal, drawn from the counter onto codes typed earlier: the first free code after them,
    // and the counter stands there so the next proposal does not meet them again.
    EXPECT_EQ(Create_New_Account(entry("1201"), 1201), 1203);
    // Starting at 1200, the draw passes 1201 and 1202, both taken, and stops at 1203.
    EXPECT_EQ(Get_Counter(0, CounterType::Accounts), 1203);
    EXPECT_EQ(scalar("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1203").toString(),
              "Granite Works");
    // The next proposal is again counter + 1, here 1203 + 1.
    EXPECT_EQ(Proposed_Account_Code(), 1204);
}

} // namespace new_account_test
