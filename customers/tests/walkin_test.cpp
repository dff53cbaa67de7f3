// Walk-in customers: the list's search, numbering from the one counter of all branches, the edit that
// keeps its number and, on a refused insert, its old row, the duplicate warning, the card expiry (also on
// a database made with the old text column) and the sealed PIN.

#include "core/access/crypto.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/records/counters.h"
#include "core/types/date_routines.h"
#include "customers/accounts/walkin.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <algorithm>

namespace walkin_test {

// This is a whole line of the definition file with its line end. The part after the equals sign
// must stay the same as the key the PIN test opens the sealed text with.
const QByteArray kPinKey = "WALKIN_PIN_SECRET=s3cret-outside-the-db\n";

class WalkinTest : public DbTest {
protected:
    // Every test starts with the PIN key in place; the PIN test later writes the definition again
    // without it.
    void SetUp() override {
        DbTest::SetUp();
        writeDefinition(definitionLines(), kPinKey);
    }
    static WalkinRecord record(const QString& name, int branch = 2) {
        WalkinRecord r;
        r.branch = branch;
        r.name = name;
        // The ID follows from the first five characters of the name, so two records named "Twin"
        // both get "ID-Twin" and count as duplicates.
        r.idPassport = "ID-" + name.left(5);
        r.state = 1;
        r.cityName = "Harbour";
        r.address = "1 Quay Road";
        r.expiry = DateTime(46000);
        return r;
    }
    // The row goes straight into the table past Save_Walkin, so the counter does not move and the
    // columns not named here are not set.
    void add(int number, int branch, const QString& name) {
        Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {branch, number, name});
    }
    // The numbers the list shows under a search's condition, in number order.
    QList<int> listed(const QString& condition) {
        const auto q =
            Open_Sql("select CUSTOMER_NO from XQ_WALKIN_CUST where " + condition + " order by CUSTOMER_NO");
        QList<int> out;
        for (q->First(); !q->Eof(); q->Next())
            out << int(q->Fields(0).AsInteger());
        return out;
    }
    // A null column also comes back as an empty string, so this cannot tell null from empty text.
    QString stored(int number, const QString& column) {
        return scalar(QString("select %1 from XQ_WALKIN_CUST where CUSTOMER_NO = %2").arg(column).arg(number))
            .toString();
    }
};
SOVRANE_DB_TEST(WalkinTest);

TEST_P(WalkinTest, SearchListsTheBranchAllBranchesOrNamesByBeginningOrContent) {
    add(1, 1, "Cohen Builders");
    add(2, 1, "Acme Concrete");
    add(3, 2, "Costa Paving");
    add(4, 2, "Nicola's Yard");
    add(5, 3, "RICO");
    // The local branch matters only for the blank text; the other searches reach every branch.
    // "*co" fits all five names, RICO and Nicola's Yard included, while "*ret" fits only Acme
    // Concrete. With the case-sensitive flag "*ric" still has to find RICO.
    const struct {
        const char* what;
        const char* text;
        bool caseSensitive;
        QList<int> expected;
    } cases[] = {
        {"empty: the local branch", "  ", false, {1, 2}},
        {"*: every branch", "*", false, {1, 2, 3, 4, 5}},
        {"names beginning with it, every branch", "Co", false, {1, 3}},
        {"beginning, whatever the case", "co", false, {1, 3}},
        {"names containing it", "*co", false, {1, 2, 3, 4, 5}},
        {"containing, narrower", "*ret", false, {2}},
        {"case-sensitive search upper-cases both sides", "*ric", true, {5}},
        {"an apostrophe is quoted, not SQL", "Nicola's", false, {4}},
        {"an injection attempt is only text", "x' or '1'='1", false, {}},
    };
    // The shipped list's SQL takes the condition as its first parameter.
    const QString shipped =
        scalar("select DATA from XQVALUES where TABLEID = 4151 and LINEID = 1").toString();
    // Without the placeholder the replace below would change nothing, and every search would run
    // the same SQL.
    ASSERT_TRUE(shipped.contains("[&0]"));
    for (const auto& c : cases) {
        const QString condition = Walkin_Search_Condition(c.text, 1, c.caseSensitive);
        EXPECT_EQ(listed(condition), c.expected) << c.what;
        // QString::replace changes the string in place, so each case works on a copy and the
        // placeholder is still there for the next one.
        const auto q = Open_Sql(QString(shipped).replace("[&0]", condition));
        QList<int> viaList;
        for (q->First(); !q->Eof(); q->Next())
            viaList << int(q->FieldByName("CUSTOMER_NO").AsInteger());
        // The shipped SQL sets its own order, so the numbers are sorted before they are compared.
        std::sort(viaList.begin(), viaList.end());
        EXPECT_EQ(viaList, c.expected) << c.what << " (the shipped list)";
    }
}

TEST_P(WalkinTest, NewCustomersTakeTheNextNumberOfTheOneCounterWhateverTheBranch) {
    exec("delete from XQ_COUNTERS");
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 10, 7)");
    // Branch 3 has a counter of its own at 50 to show that it is not used: drawing from it would
    // give the first customer 51 instead of 8.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (3, 10, 50)");
    EXPECT_EQ(Save_Walkin(-1, record("First", 3)), 8);
    EXPECT_EQ(Save_Walkin(-1, record("Second", 1)), 9);
    EXPECT_EQ(Get_Counter(3, CounterType::WalkInCustomers), 50);
    EXPECT_EQ(stored(8, "BRANCH_NO"), "3");
    EXPECT_EQ(stored(8, "CUSTOMER_NAME"), "First");
}

TEST_P(WalkinTest, AnEditKeepsTheNumberAndARefusedInsertKeepsTheOldRow) {
    WalkinRecord r = record("  Original Name  ");
    const int number = Save_Walkin(-1, r);
    EXPECT_EQ(stored(number, "CUSTOMER_NAME"), "Original Name") << "trimmed on entry";

    // The edit also changes the branch, and the count of 1 below shows that the old row was
    // replaced and no second one added.
    r.name = "Renamed";
    r.branch = 5;
    r.expiry = Walkin_Expiry(9, 1, 2026, DateTime(46000));
    EXPECT_EQ(Save_Walkin(number, r), number);
    EXPECT_EQ(stored(number, "CUSTOMER_NAME"), "Renamed");
    EXPECT_EQ(stored(number, "BRANCH_NO"), "5");
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST").toInt(), 1);

    // Another customer holds the name "Refused", which a unique index keeps to one row.
    add(99, 1, "Refused");
    // The index can be made at this point because the two stored names, "Renamed" and "Refused",
    // still differ.
    exec("create unique index WALKIN_TRAP on XQ_WALKIN_CUST (CUSTOMER_NAME)");
    r.name = "Refused";
    // An edit deletes the old row and inserts the new one in one transaction. The index refuses
    // the insert, and the rollback brings "Renamed" back.
    EXPECT_THROW(Save_Walkin(number, r), DbError);
    EXPECT_EQ(stored(number, "CUSTOMER_NAME"), "Renamed") << "the delete went back with the insert";

    // The number is drawn outside the transaction of the save, so the failed insert does not
    // return it. Numbering can therefore have gaps, and the counter stands one higher after the
    // error.
    const qint64 counter = Get_Counter(0, CounterType::WalkInCustomers);
    EXPECT_THROW(Save_Walkin(-1, r), DbError);
    EXPECT_EQ(Get_Counter(0, CounterType::WalkInCustomers), counter + 1)
        << "a number drawn before the save stays used";
}

TEST_P(WalkinTest, ANumberAlreadyStoredIsPassedOverAndItsCustomerKept) {
    const struct {
        const char* what;
        QList<int> stored; // customers written past the counter
        int counter, number;
    } cases[] = {
        {"the counter's next number free", {}, 7, 8},
        {"the next number taken", {8}, 7, 9},
        {"a run of taken numbers", {8, 9, 10, 12}, 7, 11},
    };
    // In the last case the counter stands at 7 and 8, 9 and 10 are taken, so the newcomer gets 11,
    // and 12 further on is left alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_WALKIN_CUST");
        exec("delete from XQ_COUNTERS");
        exec(QString("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 10, %1)")
                 .arg(c.counter));
        for (int n : c.stored)
            add(n, 1, QString("Earlier %1").arg(n));
        EXPECT_EQ(Save_Walkin(-1, record("Newcomer")), c.number);
        // The counter ends on the number given out, not one step past its start, so the next save
        // does not try the taken numbers again.
        EXPECT_EQ(Get_Counter(0, CounterType::WalkInCustomers), c.number);
        for (int n : c.stored)
            EXPECT_EQ(stored(n, "CUSTOMER_NAME"), QString("Earlier %1").arg(n));
    }
}

// Name and ID must both match for a duplicate. The check only informs: Save_Walkin does not refuse
// the second "Twin", and two rows remain.
TEST_P(WalkinTest, ARepeatedNameAndIdIsReportedAndStillSaved) {
    Save_Walkin(-1, record("Twin"));
    const struct {
        const char* what;
        const char* name;
        const char* id;
        bool found;
    } cases[] = {
        {"same name and ID", "Twin", "ID-Twin", true},
        {"same name, other ID", "Twin", "ID-Other", false},
        {"other name, same ID", "Twine", "ID-Twin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walkin_Duplicate_Exists(c.name, c.id), c.found) << c.what;
    EXPECT_EQ(Walkin_Duplicate_Message("Twin"), "The CUSTOMER Twin Is In Customers List");
    Save_Walkin(-1, record("Twin"));
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST where CUSTOMER_NAME = 'Twin'").toInt(), 2);
}

TEST_P(WalkinTest, TheExpiryIsTheEndOfTheChosenMonthOrTenThousandDaysAhead) {
    const DateTime now = DateTime::encode(2026, 12, 13, 10, 30);
    // Month and year are list positions counted from 0, the year from the base 2026, so (9, 1)
    // means October 2027 and (1, 2) February 2028, which ends on the 29th. A position of -1 means
    // nothing was chosen and gives now plus 10000 days. January 2026 is already past at this "now"
    // and is still returned as chosen.
    const struct {
        const char* what;
        int month, year;
        DateTime expected;
    } cases[] = {
        {"October of the second year", 9, 1, End_Of_Month(DateTime::encode(2027, 10, 1))},
        {"January of this year", 0, 0, End_Of_Month(DateTime::encode(2026, 1, 1))},
        {"February of a leap year", 1, 2, End_Of_Month(DateTime::encode(2028, 2, 1))},
        {"no month", -1, 0, now.addDays(10000)},
        {"no year", 3, -1, now.addDays(10000)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Walkin_Expiry(c.month, c.year, 2026, now).days(), c.expected.days()) << c.what;
    EXPECT_EQ(Walkin_Expiry(9, 1, 2026, now).toDate(), QDate(2027, 10, 31));

    WalkinRecord r = record("Expiring");
    r.expiry = Walkin_Expiry(9, 1, 2026, now);
    const int number = Save_Walkin(-1, r);
    // The full day value is compared, time of day included, so the column must give back the
    // expiry without rounding it to a date.
    EXPECT_DOUBLE_EQ(Load_Walkin(number)->expiry.days(), r.expiry.days());
}

TEST_P(WalkinTest, TheExpirySavesOnADatabaseMadeWithTheOldTextColumn) {
    exec("drop table XQ_WALKIN_CUST");
    // The definition is copied before it is changed, so the shared one keeps the current column
    // types that the schema step works towards.
    TableDef older = *Find_Table_Def("XQ_WALKIN_CUST");
    for (ColumnDef& col : older.columns)
        if (col.name == QLatin1String("COD_CREDIT_CARD_EXP")) {
            // The older table kept the expiry as text of 10 characters and the PIN in 16.
            col.type = ColType::Varchar;
            col.length = 10;
        } else if (col.name == QLatin1String("COD_CREDIT_CARD_PIN")) {
            col.length = 16;
        }
    for (const QString& statement : Dialect::createTableSql(kind(), older))
        exec(statement);
    // The schema step runs on the existing table and has to bring these columns up to date before
    // the save.
    Run_Schema_Step(0, {"XQ_WALKIN_CUST"});

    WalkinRecord r = record("Old Table");
    // A PIN is set too, so the save also writes its sealed text into the column that was made with
    // 16 characters.
    r.pin = "9876";
    r.expiry = Walkin_Expiry(9, 1, 2026, DateTime(46000));
    const int number = Save_Walkin(-1, r);
    EXPECT_EQ(Load_Walkin(number)->expiry.toDate(), QDate(2027, 10, 31));
}

TEST_P(WalkinTest, ThePinIsStoredSealedAndAnEmptyOneStaysEmpty) {
    WalkinRecord r = record("Card Holder");
    r.pin = "4321";
    const int number = Save_Walkin(-1, r);
    const QString sealed = stored(number, "COD_CREDIT_CARD_PIN");
    EXPECT_FALSE(sealed.contains("4321"));
    EXPECT_EQ(Open_Sealed_Text(sealed, "s3cret-outside-the-db"), std::optional<QString>("4321"));

    // An edit that does not retype the PIN keeps the sealed text as it is.
    WalkinRecord loaded = *Load_Walkin(number);
    // Loading a customer sets keepStoredPin, which tells the save to carry the sealed text over.
    // Code that wants to change the PIN of a loaded record has to deal with this flag as well.
    EXPECT_TRUE(loaded.keepStoredPin);
    loaded.address = "2 Quay Road";
    Save_Walkin(number, loaded);
    EXPECT_EQ(stored(number, "COD_CREDIT_CARD_PIN"), sealed);

    WalkinRecord noPin = record("No Card");
    // No PIN means no sealed text at all, so an empty column shows that the customer has none.
    EXPECT_EQ(stored(Save_Walkin(-1, noPin), "COD_CREDIT_CARD_PIN"), "");

    // Without a key a PIN is refused before anything is written; a customer without one still saves.
    writeDefinition(definitionLines());
    const int rows = scalar("select count(*) from XQ_WALKIN_CUST").toInt();
    // The record r still carries its PIN, so the save stops with WalkinError, and the unchanged
    // row count shows that nothing was inserted.
    EXPECT_THROW(Save_Walkin(-1, r), WalkinError);
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST").toInt(), rows);
    EXPECT_NO_THROW(Save_Walkin(-1, noPin));
}

TEST_P(WalkinTest, TheCityListIsLimitedToTheStatesRange) {
    // The state's range runs from 10 to 19 with both ends included. Cities 10 and 19 sit on the
    // ends, and 5 and 20 lie outside.
    Put_Value_Line(3, 1, "North", {{"FIRST_CITY_CODE", 10}, {"LAST_CITY_CODE", 19}});
    for (int city : {5, 10, 15, 19, 20})
        Put_Value_Line(4, city, QString("City %1").arg(city), {});
    const struct {
        const char* what;
        int state;
        QList<int> expected;
    } cases[] = {
        {"the state's cities", 1, {10, 15, 19}},
        {"no state: every city", -1, {5, 10, 15, 19, 20}},
    };
    for (const auto& c : cases) {
        // The city SQL is used as a subquery, so it has to be a complete select with a CODE
        // column; the outer query sets the order.
        const auto q = Open_Sql("select CODE from (" + Walkin_City_Sql(c.state) + ") C order by CODE");
        QList<int> got;
        for (q->First(); !q->Eof(); q->Next())
            got << int(q->Fields(0).AsInteger());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// These checks work on records in memory alone, so this is a plain TEST without a database.
TEST(WalkinEntry, TheRecordIsCompleteWithNameIdStateAddressAndACity) {
    WalkinRecord full;
    full.name = "A";
    full.idPassport = "1";
    full.address = "Street";
    full.cityName = "Town";
    // Each case gets its own copy of the full record with one change, so a reported field can come
    // only from that change.
    const auto with = [&](auto change) {
        WalkinRecord r = full;
        change(r);
        return r;
    };
    // A city code or a city name is enough, and text of blanks counts as missing. Whether a state
    // was chosen is passed separately from the record. The fields are reported in a fixed order,
    // which the "nothing" case spells out.
    const struct {
        const char* what;
        WalkinRecord r;
        bool stateChosen;
        QStringList missing;
    } cases[] = {
        {"all filled", full, true, {}},
        {"a city code instead of a name",
         with([](WalkinRecord& r) { r.cityName.clear(), r.cityCode = 4; }),
         true,
         {}},
        {"no city at all", with([](WalkinRecord& r) { r.cityName = " "; }), true, {"City"}},
        {"no state", full, false, {"State/Country"}},
        {"blank name", with([](WalkinRecord& r) { r.name = "  "; }), true, {"Name"}},
        {"no ID", with([](WalkinRecord& r) { r.idPassport.clear(); }), true, {"ID / Passport"}},
        {"no address", with([](WalkinRecord& r) { r.address.clear(); }), true, {"Address"}},
        {"nothing", WalkinRecord{}, false, {"Name", "ID / Passport", "State/Country", "City", "Address"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walkin_Missing(c.r, c.stateChosen), c.missing) << c.what;
    // Blanks are trimmed before the cut, so the leading two do not use up room: 60 letters give
    // the first 50, and the 19-digit ID below keeps its first 15.
    EXPECT_EQ(Walkin_Clean_Name("  " + QString(60, 'n') + " "), QString(50, 'n'));
    EXPECT_EQ(Walkin_Clean_Id(" 1234567890123456789 "), "123456789012345");
}

} // namespace walkin_test
