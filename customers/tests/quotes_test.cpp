// A quote's header written by OK: the defaults of a new quote, the counter each numbering setting
// draws from, a reserved number taken as the quote's, the OKs that write nothing, a revision with
// its forward link and the prospect rows that follow it, a revision refused part-way, the update,
// the revision chain, the reserved number's persons, and the status change.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "customers/quotes/quotes.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace quotes_test {

// Exercises saving, revising, updating and looking up quotes against a real test database, then
// reads the tables back with plain SQL. The fixture seeds the branch, the default state and three
// numbering counters before each test, and the expected numbers are worked out from those seeds.
// Its helpers wrap Save_Quote for a new quote and for a revision, plant the rows that hang on a
// quote, and set the login. Cases inside one test share the database, so counters and rows left by
// an earlier case are still there for the next.
class QuotesTest : public DbTest {
protected:
    // The base set-up has to come first, since the statements below already write to the test
    // database.
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        // Branch 4 differs from plant 7 in header() and from branch 0, so a drawn number shows
        // which of the three was used.
        Put_INI("GENERAL", "BRANCH", "4");
        Put_INI("GENERAL", "DEF_CSTATE_CODE", "2");
        // Cleared first so that each branch has exactly one counter row and counter() reads the
        // value seeded here.
        exec("delete from XQ_COUNTERS");
        // The start values lie far apart, so the number alone tells its source: 501 comes from
        // branch 0, 4001 from branch 4 and 7001 from branch 7.
        for (const auto& [branch, value] : {std::pair{0, 500}, {4, 4000}, {7, 7000}})
            counterAt(branch, value);
    }
    // The stored value is the last number given out, not the next one: a counter at 500 yields
    // quote 501. Type 91 must match the type that counter() reads.
    void counterAt(int branch, int value) {
        Insert_Row("XQ_COUNTERS", {"BRANCH", "COUNTER_TYPE", "COUNTER_VALUE"}, {branch, 91, value});
    }
    int counter(int branch) {
        return scalar(QString("select COUNTER_VALUE from XQ_COUNTERS where BRANCH = %1 and COUNTER_TYPE = 91")
                          .arg(branch))
            .toInt();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The column name goes into the SQL as it stands. The raw variant is returned, so each caller
    // converts it to a number or to text.
    QVariant quoteValue(int id, const QString& column) {
        return scalar(QString("select %1 from XQ_QUOTES where QT_ID = %2").arg(column).arg(id));
    }
    // Builds on Quote_Defaults, so the state and currency come from the settings made in SetUp,
    // while the branch default of 4 is replaced by the plant passed in.
    static QuoteHeader header(const QString& site = "Harbour pier", const QString& plant = "7") {
        QuoteHeader h = Quote_Defaults(DateTime::encode(2026, 1, 31));
        h.branch = plant;
        h.siteName = site;
        h.custName = "Prospect Ltd";
        return h;
    }
    // A counterPlantDef of -1 stands for no numbering setting and a reserved number of 0 for none.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value,
    // so after a failed save the test carries on with whatever number came back.
    int create(const QuoteHeader& h, int counterPlantDef = -1, int reserved = 0) {
        QuoteOk ok;
        ok.mode = QuoteMode::New;
        ok.header = h;
        ok.counterPlantDef = counterPlantDef;
        ok.reserved = reserved;
        const QuoteOkResult r = Save_Quote(ok);
        EXPECT_TRUE(r.saved) << r.error.toStdString();
        return r.number;
    }
    // Hands back the whole result and checks nothing, because some callers expect a refusal or an
    // exception. The numbering fields stay at their QuoteOk defaults, with which the number is
    // drawn from branch 0.
    QuoteOkResult revise(int old, const QuoteHeader& h) {
        QuoteOk ok;
        ok.mode = QuoteMode::Revise;
        ok.header = h;
        ok.selectedId = old;
        return Save_Quote(ok);
    }
    // A prospect's person, contact-log row and competitor held under the quote.
    void prospectRows(int quote) {
        // Customer 0 and site 0 mark the person as a prospect's, so the quote number is all that
        // ties the row to its owner.
        Insert_Row("XQ_CONTACT_PERSONS",
                   {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME"},
                   {0, 0, quote, 1, "Dana"});
        Insert_Row("XQ_CUST_CONTACTS",
                   {"CCNT_CUSTOMER", "CCNT_SITE_CODE", "CCNT_REFERENCE_ID", "CCNT_REMARK"},
                   {0, 0, quote, "called"});
        Insert_Row("XQ_QUOTE_CUSTOMERS", {"QTC_ID", "QTC_CUST_NUM", "QTC_CUST_NAME"}, {quote, 1, "Rival"});
    }
    // Counts come in the order persons, contact log, competitors. {1, 1, 1} means that one full
    // set from prospectRows() hangs on the quote.
    QList<int> prospectRowsOf(int quote) {
        return {
            count(QString("select count(*) from XQ_CONTACT_PERSONS where CNP_QUOTE_ID = %1").arg(quote)),
            count(QString("select count(*) from XQ_CUST_CONTACTS where CCNT_REFERENCE_ID = %1").arg(quote)),
            count(QString("select count(*) from XQ_QUOTE_CUSTOMERS where QTC_ID = %1").arg(quote))};
    }
    // Replaces the whole login, user id included, so a test that needs another user must set it
    // afterwards. The group is text here, while a status line holds its MODIFY_GROUP as a number.
    void loginInGroup(const QString& group) {
        LoginState state;
        state.userId = 12;
        state.rights = QStringList{};
        state.groups = QStringList{group};
        appContext().login = state;
    }
};
SOVRANE_DB_TEST(QuotesTest);

TEST_P(QuotesTest, ANewQuoteStartsFromTheInstallationsDefaults) {
    // August plus six months is February of the next year, which has no 31st, so the end falls on
    // 28 February 2027. The 15:20 is there to show that the dates are stored without a time of
    // day.
    const QuoteHeader h = Quote_Defaults(DateTime::encode(2026, 8, 31, 15, 20));
    EXPECT_EQ(h.branch, "4");
    EXPECT_EQ(h.siteState, 2);
    EXPECT_EQ(h.mailState, 2);
    EXPECT_EQ(h.currency, "0");
    EXPECT_EQ(h.date, DateTime::encode(2026, 8, 31));
    EXPECT_EQ(h.startDate, DateTime::encode(2026, 8, 31));
    EXPECT_EQ(h.validUntil, DateTime::encode(2027, 2, 28)) << "six months on, at the month's end";
    EXPECT_EQ(h.endDate, DateTime::encode(2027, 2, 28));
}

// The expected numbers hold only because each counter is drawn from once: a second case on branch
// 0 would get 502. The last case keeps setting 2 to show that a reserved number wins over the
// plant's counter.
TEST_P(QuotesTest, TheNumberComesFromTheCounterTheSettingNames) {
    const struct {
        const char* what;
        int counterPlantDef;
        int reserved;
        int expected;
        int drawnBranch; // -1: no counter moves
    } cases[] = {
        {"no setting: branch 0", -1, 0, 501, 0},
        {"setting 1: the installation's branch", 1, 0, 4001, 4},
        {"setting 2: the chosen plant", 2, 0, 7001, 7},
        {"a reserved number is the quote's", 2, 345, 345, -1},
    };
    for (const auto& c : cases) {
        const int before[] = {counter(0), counter(4), counter(7)};
        const int number = create(header(), c.counterPlantDef, c.reserved);
        EXPECT_EQ(number, c.expected) << c.what;
        EXPECT_EQ(quoteValue(number, "QT_SITE_NAME").toString(), "Harbour pier") << c.what;
        const int after[] = {counter(0), counter(4), counter(7)};
        const int branches[] = {0, 4, 7};
        // For setting 1 the differences must be 0, 1, 0. A drawnBranch of -1 matches no branch, so
        // with a reserved number all three must be 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i] - before[i], branches[i] == c.drawnBranch ? 1 : 0) << c.what << branches[i];
    }
}

TEST_P(QuotesTest, ANewRowIsOpenAndKeepsWhatWasTyped) {
    appContext().login.userId = 12;
    QuoteHeader h = header();
    // An empty city code with a typed city name, an empty customer code and the salesman "x" cover
    // text that is no number: the codes are stored as 0, while the typed name is kept.
    h.siteCity = "";
    h.siteCityName = "Old Port";
    h.custCode = "";
    h.salesman = "x";
    const int number = create(h);
    const struct {
        const char* column;
        QVariant expected;
    } cases[] = {{"QT_SITE_CITY", 0},
                 {"QT_SITE_CITY_NAME", "Old Port"},
                 {"QT_CUST_CODE", 0},
                 {"QT_SALESMAN", 0},
                 {"QT_BRANCH", 7},
                 {"QT_STATUS", 0},
                 {"QT_FORWARD_ID", 0},
                 {"QT_CONTRACT_NUMBER", 0},
                 {"QT_CUST_NUM_WIN", 0},
                 {"QT_ENTERED_BY", 12},
                 {"QT_SITE_CSTATE_CODE", 2},
                 {"QT_CURR", 0},
                 {"QT_DATE", DateTime::encode(2026, 1, 31).days()}};
    // Both sides are compared as text, so the numeric type a column comes back with does not
    // matter. The date is compared as its day count.
    for (const auto& c : cases)
        EXPECT_EQ(quoteValue(number, c.column).toString(), c.expected.toString()) << c.column;
}

TEST_P(QuotesTest, OksThatWriteNothing) {
    const struct {
        const char* what;
        char mode;
        const char* site;
        const char* plant;
        const char* project;
        bool said;
    } cases[] = {
        {"a blank site name", QuoteMode::New, "   ", "7", "0", true},
        {"a plant that is not a number", QuoteMode::New, "Pier", "", "0", true},
        {"an update with a project that is not a number", QuoteMode::Update, "Pier", "7", "", true},
    };
    // This quote is the target of the refused update and must come through unchanged. The counter
    // is read after it is made, so its own number does not count as drawn.
    const int existing = create(header());
    const int drawn = counter(0);
    for (const auto& c : cases) {
        // The selected id is filled in for the new-quote cases as well, so those also show that
        // the existing row is left alone.
        QuoteOk ok;
        ok.mode = c.mode;
        ok.header = header(c.site, c.plant);
        ok.header.project = c.project;
        ok.selectedId = existing;
        const QuoteOkResult r = Save_Quote(ok);
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(!r.error.isEmpty(), c.said) << c.what;
    }
    EXPECT_EQ(counter(0), drawn) << "no number was drawn";
    EXPECT_EQ(count("select count(*) from XQ_QUOTES"), 1);
    EXPECT_EQ(quoteValue(existing, "QT_SITE_NAME").toString(), "Harbour pier");
}

TEST_P(QuotesTest, ARevisionStartsEmptyAndLinksTheOldQuote) {
    const int old = create(header());
    // A line and a trailer are put on the old quote so that the zero counts for the revision mean
    // something: they are neither copied nor moved.
    Insert_Row("XQ_QUOTE_LINES", {"QTL_ID", "QTL_BRANCH", "QTL_ITEM_CODE"}, {old, 7, "C30"});
    Insert_Row("XQ_QUOTE_TRAILERS", {"QTR_QT_ID", "QTR_TR_TYPE"}, {old, 1});
    const QuoteOkResult r = revise(old, header("Harbour pier, phase 2"));
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.report, "Revised ");
    // The forward link is what closes the old quote: once it holds the new number, open() is false
    // for the old one and true for the revision.
    EXPECT_EQ(quoteValue(old, "QT_FORWARD_ID").toInt(), r.number);
    EXPECT_FALSE(Load_Quote_State(old)->open());
    EXPECT_TRUE(Load_Quote_State(r.number)->open());
    // Looks the link up backwards, from the revision to the quote pointing at it. The first quote
    // in a chain has none before it and gives 0.
    EXPECT_EQ(Get_Prev_Quote(r.number), old);
    EXPECT_EQ(Get_Prev_Quote(old), 0);
    EXPECT_EQ(count(QString("select count(*) from XQ_QUOTE_LINES where QTL_ID = %1").arg(r.number)), 0);
    EXPECT_EQ(count(QString("select count(*) from XQ_QUOTE_TRAILERS where QTR_QT_ID = %1").arg(r.number)), 0);
    EXPECT_EQ(count(QString("select count(*) from XQ_QUOTE_LINES where QTL_ID = %1").arg(old)), 1);
}

TEST_P(QuotesTest, AProspectsRowsFollowTheRevisionARegisteredCustomersStay) {
    const struct {
        const char* what;
        const char* customer;
        bool move;
    } cases[] = {
        {"prospect, empty code", "", true}, {"prospect, code 0", "0", true}, {"registered", "15", false}};
    // Each case makes its own quote, so the counts per quote number do not mix. Checking both ends
    // tells a move from a copy: a copy would leave {1, 1, 1} on the old quote too.
    for (const auto& c : cases) {
        QuoteHeader h = header();
        h.custCode = c.customer;
        const int old = create(h);
        prospectRows(old);
        const QuoteOkResult r = revise(old, h);
        ASSERT_TRUE(r.saved) << c.what;
        EXPECT_EQ(prospectRowsOf(r.number), c.move ? QList<int>({1, 1, 1}) : QList<int>({0, 0, 0})) << c.what;
        EXPECT_EQ(prospectRowsOf(old), c.move ? QList<int>({0, 0, 0}) : QList<int>({1, 1, 1})) << c.what;
    }
}

TEST_P(QuotesTest, ARevisionRefusedPartWayLeavesTheOldQuoteOpenAndItsRowsInPlace) {
    const int old = create(header());
    prospectRows(old);
    // Only updates are refused, so planting the rows still works, and the revision fails when it
    // moves the competitor to the new number.
    refuseWrites("update", "XQ_QUOTE_CUSTOMERS");
    const int drawnBefore = counter(0);
    // A database failure comes out as an exception, unlike a refusal by rule, which returns saved
    // as false with a message.
    EXPECT_THROW(revise(old, header()), DbError);
    EXPECT_TRUE(Load_Quote_State(old)->open());
    EXPECT_EQ(prospectRowsOf(old), QList<int>({1, 1, 1}));
    EXPECT_EQ(count("select count(*) from XQ_QUOTES"), 1);
    // The quote rows are rolled back but the counter is not: the old quote is 501, the failed
    // revision uses up 502 and the retry gets 503.
    EXPECT_EQ(counter(0), drawnBefore + 1) << "the number is spent, not handed out again";
    // With no competitor row left to move, the retry goes through, although the refusal itself is
    // not lifted in this test.
    exec("delete from XQ_QUOTE_CUSTOMERS");
    const QuoteOkResult again = revise(old, header());
    ASSERT_TRUE(again.saved);
    EXPECT_EQ(again.number, drawnBefore + 2);
}

TEST_P(QuotesTest, ARevisionNeedsTheModifyGroupOfTheQuotesStatus) {
    Put_Value_Line(180, 1, "Sent", {{"MODIFY_GROUP", 5}});
    const int old = create(header());
    // A new quote starts at status 0, so the status is written directly to bring group 5 into
    // play.
    exec(QString("update XQ_QUOTES set QT_STATUS = 1 where QT_ID = %1").arg(old));
    const struct {
        const char* group;
        bool saved;
    } cases[] = {{"3", false}, {"5", true}};
    // The refused group has to come first: once the revision by group 5 is saved, the old quote
    // carries a forward link and is no longer open.
    for (const auto& c : cases) {
        loginInGroup(c.group);
        const QuoteOkResult r = revise(old, header());
        EXPECT_EQ(r.saved, c.saved) << c.group;
        EXPECT_EQ(r.error, c.saved ? "" : "Not Memebr of the Modify Group") << c.group;
    }
}

TEST_P(QuotesTest, AnUpdateWritesTheHeaderButNotTheQuotesLife) {
    QuoteHeader h = header();
    // State 9 differs from the default of 2, so a load that fell back on the default would show.
    h.siteState = 9;
    const int number = create(h);
    // A status other than 0 is needed here, since an update that reset it to a new quote's value
    // would otherwise go unnoticed.
    exec(QString("update XQ_QUOTES set QT_STATUS = 2, QT_FORWARD_ID = 0 where QT_ID = %1").arg(number));
    const QuoteHeader stored = *Load_Quote_Header(number);
    EXPECT_EQ(stored.siteState, 9) << "the stored state is read back";
    QuoteOk ok;
    ok.mode = QuoteMode::Update;
    // The loaded header is saved whole with one field changed, so the check on state 9 also covers
    // the round trip of an untouched field.
    ok.header = stored;
    ok.header.siteName = "Renamed pier";
    ok.selectedId = number;
    const QuoteOkResult r = Save_Quote(ok);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.report, "Updated ");
    EXPECT_EQ(quoteValue(number, "QT_SITE_NAME").toString(), "Renamed pier");
    EXPECT_EQ(quoteValue(number, "QT_SITE_CSTATE_CODE").toInt(), 9);
    EXPECT_EQ(quoteValue(number, "QT_STATUS").toInt(), 2);
}

// Each kept row differs from the deleted one in a single key: quote 78, customer 15 or site 3. All
// three must match for a person to be deleted.
TEST_P(QuotesTest, OnlyTheProspectPersonsOfTheReservedNumberAreDeleted) {
    const struct {
        int customer, site, quote;
        bool kept;
    } rows[] = {{0, 0, 77, false}, {0, 0, 78, true}, {15, 0, 77, true}, {0, 3, 77, true}};
    int code = 0;
    for (const auto& r : rows)
        Insert_Row("XQ_CONTACT_PERSONS", {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE"},
                   {r.customer, r.site, r.quote, ++code});
    Delete_From_Contact_Persons(77);
    // Codes run from 1 to 4 in row order, so the count starts again at 0 to pair each row with the
    // code it was inserted under.
    code = 0;
    for (const auto& r : rows)
        EXPECT_EQ(count(QString("select count(*) from XQ_CONTACT_PERSONS where CNP_CODE = %1").arg(++code)),
                  r.kept ? 1 : 0)
            << code;
    const int before = counter(0);
    EXPECT_EQ(Reserve_Quote_Number(), before + 1) << "reserved from branch 0";
}

TEST_P(QuotesTest, CustomerAndProjectLookUps) {
    Insert_Row("XQ_SUP_CUS",
               {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CST_CSTATE_CODE", "CST_STREET_NO", "CST_CITY",
                "CST_ZIP"},
               {15, "Granite Works", "T", 3, "Quay 4", 31, "12345"});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {16, "Sand Supplier", "F"});
    const auto granite = Find_Quote_Customer(15);
    ASSERT_TRUE(granite);
    EXPECT_EQ(granite->name, "Granite Works");
    EXPECT_EQ(granite->state, 3);
    EXPECT_EQ(granite->city, 31);
    EXPECT_EQ(granite->street, "Quay 4");
    EXPECT_FALSE(Find_Quote_Customer(16)) << "a supplier is no customer";
    EXPECT_FALSE(Find_Quote_Customer(99));

    // Site 6, with account branch -1 and account 0, is found as a project. Site 8 belongs to
    // account 15 and is not.
    Insert_Row("XQ_SITES",
               {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CSTATE_CODE",
                "SITE_MIRROR", "SITE_CITY_CODE", "SITE_CITY_NAME", "SITE_ADDRESS", "SITE_ZIP"},
               {-1, 0, 6, "Bridge", 3, 2, 31, "Harbour", "Pier 1", "555"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {0, 15, 8, "A customer's site"});
    const auto bridge = Get_Site_Address(6);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->mirror, 2);
    EXPECT_EQ(bridge->city, 31);
    EXPECT_EQ(bridge->cityName, "Harbour");
    EXPECT_EQ(bridge->address, "Pier 1");
    EXPECT_EQ(bridge->zip, "555");
    EXPECT_FALSE(Get_Site_Address(8)) << "only projects";
}

// State 1 covers cities 10 to 19 and so lists 12. State 2 starts at 20 with a last code of 0,
// which means no upper end, so it lists 25. City 5 lies in neither range and appears only for
// states 0 and -1, which do not filter.
TEST_P(QuotesTest, TheCitiesOfAStatesRange) {
    Put_Value_Line(3, 1, "North", {{"FIRST_CITY_CODE", 10}, {"LAST_CITY_CODE", 19}});
    Put_Value_Line(3, 2, "South", {{"FIRST_CITY_CODE", 20}, {"LAST_CITY_CODE", 0}});
    for (const int city : {5, 12, 25})
        Put_Value_Line(4, city, QString("City %1").arg(city), {});
    const struct {
        int state;
        QList<int> cities;
    } cases[] = {{1, {12}}, {2, {25}}, {0, {5, 12, 25}}, {-1, {5, 12, 25}}};
    for (const auto& c : cases) {
        QList<int> listed;
        // The order is appended to the returned statement, so that statement must not end in an
        // order clause of its own. Without the order the list comparison would depend on how the
        // database returns rows.
        const auto q = Open_Sql(Quote_City_Sql(c.state) + " order by LINEID");
        for (q->First(); !q->Eof(); q->Next())
            listed << int(q->Fields(0).AsInteger());
        EXPECT_EQ(listed, c.cities) << c.state;
    }
}

TEST_P(QuotesTest, ChangeStatus) {
    Put_Value_Line(180, 1, "Sent", {{"MODIFY_GROUP", 5}, {"ACTIVE", false}});
    Put_Value_Line(180, 2, "Negotiating", {{"MODIFY_GROUP", 0}, {"ACTIVE", false}});
    Put_Value_Line(180, 3, "Won", {{"MODIFY_GROUP", 0}, {"ACTIVE", true}});
    // Group 3 is not the group of status 1, yet it may change status 2, whose MODIFY_GROUP of 0
    // asks for no membership.
    loginInGroup("3");
    const struct {
        const char* what;
        QuoteState quote;
        const char* refusal;
    } refusals[] = {
        {"status of another group", {1, 1, 0, 0}, "Not Memebr of the Modify Group"},
        {"won", {1, 2, 0, 40}, "Quote was Activated!"},
        {"open", {1, 2, 0, 0}, ""},
    };
    // The second value of each state is the status. The "won" and "open" cases differ only in the
    // last value, 40 against 0, so that alone brings the activated message.
    for (const auto& c : refusals)
        EXPECT_EQ(Quote_Status_Refusal(c.quote), c.refusal) << c.what;

    const int number = create(header());
    // False means the status was written at once. True, for a status line marked ACTIVE, means the
    // caller still has to pick the winner, so the quote stays at 2.
    EXPECT_FALSE(Apply_Quote_Status(number, 2));
    EXPECT_EQ(quoteValue(number, "QT_STATUS").toInt(), 2);
    EXPECT_TRUE(Apply_Quote_Status(number, 3)) << "a won status goes to the winner selection";
    EXPECT_EQ(quoteValue(number, "QT_STATUS").toInt(), 2) << "not written here";
}

} // namespace quotes_test
