// The competitors of a quote and its win: competitor numbering and the entry's refusals, the account a
// competitor wins as, the writes of a win on a new or an existing site, a win refused part-way (nothing
// of it stays), the answer of a revised quote and the quote form's printing.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "customers/quotes/quote_winner.h"
#include "customers/tests/recording_reports.h"
#include "testsupport/db_test.h"
#include "testsupport/refused_writes.h"
#include "testsupport/value_lines.h"

namespace quote_winner_test {

// Calls the quote functions directly, without a screen, and judges them by the rows they leave.
// The tests start from one account, 310, and one sent quote of a prospect, 40, and add the
// competitors, sites or further quotes they need. The helpers write rows straight to the tables,
// so a test can set up states that the functions under test would not produce themselves, such as
// a gap in the competitor numbers.
class QuoteWinnerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        Put_INI("GENERAL", "BRANCH", "4");
        // The fixture's quotes have status 1, so group 5 decides who may edit their competitors.
        // Status 3 is the active one that the wins below write.
        Put_Value_Line(180, 1, "Sent", {{"MODIFY_GROUP", 5}, {"ACTIVE", false}});
        Put_Value_Line(180, 3, "Won", {{"MODIFY_GROUP", 0}, {"ACTIVE", true}});
        account(310, "Stone Works");
        quote(40, "Bridge deck");
    }
    static void account(int code, const QString& name) {
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER"},
                   {code, name, "T", "F"});
    }
    // A sent quote of a prospect whose site has an address, a project and a mirror site.
    static void quote(int id, const QString& site, int forward = 0) {
        // The customer code 0 makes the quote a prospect's: it has a name but no account. State 2,
        // city 31, the address, the zip, mirror site 5 and project 12 are read back from the site
        // after a win, and type 6 comes back in the print call, so changing a value here means
        // changing those expectations too.
        Insert_Row("XQ_QUOTES",
                   {"QT_ID", "QT_BRANCH", "QT_CUST_CODE", "QT_CUST_NAME", "QT_PROJECT_NUM", "QT_SITE_NAME",
                    "QT_SITE_CSTATE_CODE", "QT_SITE_CITY", "QT_SITE_CITY_NAME", "QT_SITE_ADDRESS",
                    "QT_SITE_ZIP", "QT_SITE_MIRROR_SITE", "QT_TYPE", "QT_STATUS", "QT_FORWARD_ID",
                    "QT_CONTRACT_NUMBER", "QT_SITE_CODE", "QT_CUST_NUM_WIN"},
                   {id, 7, 0, "Prospect Ltd", 12, site, 2, 31, "Old Port", "1 Quay Road", "99120", 5, 6, 1,
                    forward, 0, 0, 0});
    }
    static void competitor(int quote, int number, int code, const QString& name) {
        // The number is the caller's choice and skips the numbering of Save_Quote_Competitor,
        // which lets a test store 1 and 3 without a 2.
        Insert_Row("XQ_QUOTE_CUSTOMERS", {"QTC_ID", "QTC_CUST_NUM", "QTC_CUST_CODE", "QTC_CUST_NAME"},
                   {quote, number, code, name});
    }
    static void site(int account, int number, const QString& description, int contract) {
        // The address and project differ from those of the quote, so a win that fails to copy them
        // to an existing site shows up.
        Insert_Row("XQ_SITES",
                   {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_CONTRACT",
                    "SITE_ADDRESS", "SITE_PROJECT_NUM"},
                   {0, account, number, description, contract, "old address", 0});
    }
    // Replaces the whole login, so the user belongs to this one group and to no group of an
    // earlier call.
    static void loginInGroup(const QString& group) {
        LoginState state;
        state.userId = 12;
        state.groups = QStringList{group};
        appContext().login = state;
    }
    // A null or non-numeric result also becomes 0, because QVariant::toInt gives 0 when it cannot
    // convert.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    QVariant quoteValue(const QString& column) {
        return scalar(QString("select %1 from XQ_QUOTES where QT_ID = 40").arg(column));
    }
    // Every site and destination row as text, to see that a refused win changed none.
    static QStringList rows(const QString& sql) {
        QStringList out;
        const auto q = Open_Sql(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList fields;
            for (int i = 0; i < q->FieldCount(); ++i)
                fields << q->Fields(i).AsString();
            out << fields.join('|');
        }
        return out;
    }
    // Both queries are ordered by the rows' numbers, so two snapshots of the same data are equal
    // as lists. Without the order, equal tables could compare as different.
    static QStringList sitesAndDestinations() {
        return rows("select SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DESCRIPTION, SITE_CONTRACT, "
                    "SITE_ADDRESS, SITE_PROJECT_NUM from XQ_SITES order by SITE_ACC_BRANCH, SITE_ACCOUNT_NO, "
                    "SITE_NUMBER") +
               rows("select DEST_WALKIN_NUM, DEST_ACCOUNT_NUM, DEST_SITE_NUM, DEST_NUMBER, DEST_ADDRESS from "
                    "XQ_SITE_DESTINATIONS order by DEST_WALKIN_NUM, DEST_ACCOUNT_NUM, DEST_SITE_NUM, "
                    "DEST_NUMBER");
    }
};
SOVRANE_DB_TEST(QuoteWinnerTest);

TEST_P(QuoteWinnerTest, ACompetitorIsNumberedOnePastTheQuotesHighest) {
    // A decoy: the 9 on quote 41 would turn the expected 1, 2 and 4 into 10 if the highest number
    // were looked up across quotes.
    quote(41, "Tunnel");
    competitor(41, 9, 0, "Elsewhere");
    // The last case tells three rules apart: with 1 and 3 stored, counting rows would give 3 and
    // filling the gap would give 2, while one past the highest gives 4.
    const struct {
        const char* what;
        QList<int> existing;
        int next;
    } cases[] = {{"the first", {}, 1}, {"after one", {1}, 2}, {"after 1 and 3", {1, 3}, 4}};
    for (const auto& c : cases) {
        // Clears quote 40 alone, so that each case starts from its own list and the decoy on quote
        // 41 stays in place.
        exec("delete from XQ_QUOTE_CUSTOMERS where QTC_ID = 40");
        for (int n : c.existing)
            competitor(40, n, 0, QString("Rival %1").arg(n));
        QuoteCompetitor entered;
        entered.name = "Newcomer";
        // Competitor number 0 asks for a new competitor, and the result carries the number it was
        // given. A number other than 0, as in the next test, rewrites that competitor.
        const CompetitorSave r = Save_Quote_Competitor(40, 0, entered);
        EXPECT_EQ(r.number, c.next) << c.what;
        EXPECT_EQ(scalar(QString("select QTC_CUST_NAME from XQ_QUOTE_CUSTOMERS where QTC_ID = 40 and "
                                 "QTC_CUST_NUM = %1")
                             .arg(c.next))
                      .toString(),
                  "Newcomer")
            << c.what;
    }
}

TEST_P(QuoteWinnerTest, AnUpdateRewritesTheSelectedCompetitorOnly) {
    competitor(40, 1, 0, "Rival 1");
    competitor(40, 2, 0, "Rival 2");
    QuoteCompetitor changed;
    changed.code = 310;
    changed.name = "Stone Works";
    changed.active = false;
    changed.mailZip = "12345";
    EXPECT_EQ(Save_Quote_Competitor(40, 2, changed).number, 2);
    // Reads the row back through the loader and then, below, the active flag from the column
    // itself: false has to be stored as the text F and come back as false.
    const auto stored = Load_Quote_Competitor(40, 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->code, 310);
    EXPECT_FALSE(stored->active);
    EXPECT_EQ(scalar("select QTC_CUST_ACTIVE from XQ_QUOTE_CUSTOMERS where QTC_CUST_NUM = 2").toString(),
              "F");
    EXPECT_EQ(stored->mailZip, "12345");
    EXPECT_EQ(Load_Quote_Competitor(40, 1)->name, "Rival 1");
    // Still two rows: the save changed competitor 2 in place and added none.
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_CUSTOMERS"), 2);
}

TEST_P(QuoteWinnerTest, ACompetitorIsRefusedWithoutDataOrOutsideTheModifyGroup) {
    // Each case breaks one rule and keeps the other. The first user is in group 5 but gives a name
    // of blanks and no code; the second gives full data but is in group 3, while status 1 asks for
    // group 5. The refusal texts are compared letter for letter, so their spelling here has to be
    // exactly what the function returns.
    const struct {
        const char* what;
        const char* group;
        int code;
        const char* name;
        const char* refusal;
    } cases[] = {
        {"no name, no code", "5", 0, "  ", "Customer data is Missing"},
        {"not in the status's group", "3", 310, "Stone Works", "Not Memebr of the Modify Group"},
    };
    for (const auto& c : cases) {
        loginInGroup(c.group);
        QuoteCompetitor entered;
        entered.code = c.code;
        entered.name = c.name;
        const CompetitorSave r = Save_Quote_Competitor(40, 0, entered);
        EXPECT_EQ(r.number, 0) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
    }
    // A refusal returns number 0 with its text and must also leave the table untouched.
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_CUSTOMERS"), 0);
    loginInGroup("5");
    QuoteCompetitor codeOnly;
    codeOnly.code = 310;
    EXPECT_EQ(Save_Quote_Competitor(40, 0, codeOnly).number, 1) << "a code alone is enough";
}

TEST_P(QuoteWinnerTest, AProspectWinsAsTheAccountOfItsNameOrANewOne) {
    const int accounts = count("select count(*) from XQ_SUP_CUS");
    // The three ways to an account: a code is taken as it is, even when the name beside it
    // differs; code 0 with a known name finds that account; code 0 with an unknown name makes one.
    const struct {
        const char* what;
        int code;
        const char* name;
        bool created;
    } cases[] = {
        {"a registered competitor", 310, "Whatever", false},
        {"a prospect named like an account", 0, "Stone Works", false},
        {"a prospect with a new name", 0, "Fresh Builders", true},
    };
    for (const auto& c : cases) {
        // Counted afresh in each case, so an account made by one case does not disturb the check
        // of the next.
        const int before = count("select count(*) from XQ_SUP_CUS");
        const int customer = Quote_Winner_Account(c.code, c.name);
        EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), before + (c.created ? 1 : 0)) << c.what;
        if (!c.created)
            EXPECT_EQ(customer, 310) << c.what;
        else
            EXPECT_EQ(
                scalar(QString("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(customer))
                    .toString(),
                c.name)
                << c.what;
    }
    // The third case above has already made this account, so both calls must find it. The total
    // below therefore grows by one over the whole test, not by three.
    EXPECT_EQ(Quote_Winner_Account(0, "Fresh Builders"), Quote_Winner_Account(0, "Fresh Builders"))
        << "two wins of one prospect name end on one account";
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), accounts + 1);
}

TEST_P(QuoteWinnerTest, AWinGivesTheCustomersSiteTheContractAndTheQuoteItsWinner) {
    // The customer already has a site of the quote's site name and another one.
    const struct {
        const char* what;
        bool existing;
        int site;
    } cases[] = {{"a new site", false, 1}, {"the site of that name", true, 2}};
    for (const auto& c : cases) {
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_DESTINATIONS");
        // The first case leaves the quote won with contract 900. Without this reset the second
        // case could pass on the values written by the first.
        exec("update XQ_QUOTES set QT_STATUS = 1, QT_CONTRACT_NUMBER = 0, QT_CUST_CODE = 0 where QT_ID = 40");
        if (c.existing) {
            site(310, 1, "Yard", 0);
            // Contract 77 gives the win an old value to replace: the site must show 900
            // afterwards.
            site(310, 2, "Bridge deck", 77);
        }
        // The fields are the quote, the customer's account, the status to write, the winning
        // competitor's number and the contract. The result is the number of the customer's site
        // that got the contract.
        const int won = Record_Quote_Win({40, 310, 3, 2, 900});
        EXPECT_EQ(won, c.site) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACCOUNT_NO = 310"), c.existing ? 2 : 1)
            << c.what;
        // The site is looked up under branch 0, although the quote itself belongs to branch 7.
        const QString where =
            QString(" from XQ_SITES where SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = 310 and "
                    "SITE_NUMBER = %1")
                .arg(c.site);
        EXPECT_EQ(scalar("select SITE_CONTRACT" + where).toInt(), 900) << c.what;
        EXPECT_EQ(scalar("select SITE_ADDRESS" + where).toString(), "1 Quay Road") << c.what;
        EXPECT_EQ(scalar("select SITE_CITY_CODE" + where).toInt(), 31) << c.what;
        EXPECT_EQ(scalar("select SITE_CITY_NAME" + where).toString(), "Old Port") << c.what;
        EXPECT_EQ(scalar("select SITE_ZIP" + where).toString(), "99120") << c.what;
        EXPECT_EQ(scalar("select SITE_CSTATE_CODE" + where).toInt(), 2) << c.what;
        EXPECT_EQ(scalar("select SITE_MIRROR" + where).toInt(), 5) << c.what;
        EXPECT_EQ(scalar("select SITE_PROJECT_NUM" + where).toInt(), 12) << c.what;
        // "Yard" belongs to the same customer but has another name, so its contract has to stay 0.
        if (c.existing)
            EXPECT_EQ(scalar("select SITE_CONTRACT from XQ_SITES where SITE_NUMBER = 1").toInt(), 0)
                << c.what;
        // Destination 0 is made again from the site row as it now stands.
        EXPECT_EQ(
            scalar(QString("select DEST_ADDRESS from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = 0 and "
                           "DEST_ACCOUNT_NUM = 310 and DEST_SITE_NUM = %1 and DEST_NUMBER = 0")
                       .arg(c.site))
                .toString(),
            "1 Quay Road")
            << c.what;
        EXPECT_EQ(quoteValue("QT_STATUS").toInt(), 3) << c.what;
        EXPECT_EQ(quoteValue("QT_CUST_CODE").toInt(), 310) << c.what;
        // The quote was stored for "Prospect Ltd"; the win is given code 310 alone and replaces
        // the name with that account's.
        EXPECT_EQ(quoteValue("QT_CUST_NAME").toString(), "Stone Works") << c.what;
        EXPECT_EQ(quoteValue("QT_SITE_CODE").toInt(), c.site) << c.what;
        EXPECT_EQ(quoteValue("QT_CUST_NUM_WIN").toInt(), 2) << c.what;
        EXPECT_EQ(quoteValue("QT_CONTRACT_NUMBER").toInt(), 900) << c.what;
    }
}

TEST_P(QuoteWinnerTest, AWinRefusedPartWayLeavesTheQuoteOpenAndTheSitesAsTheyWere) {
    // Each case refuses the writes of its own quote or customer only, so the refusals do not meet.
    const struct {
        const char* what;
        const char* event;
        const char* table;
        const char* condition;
        bool existing;
    } cases[] = {
        {"the site's update, new site", "update", "XQ_SITES", "OLD.SITE_ACCOUNT_NO = {customer}", false},
        {"the site's update, existing site", "update", "XQ_SITES", "OLD.SITE_ACCOUNT_NO = {customer}", true},
        {"the quote's update, new site", "update", "XQ_QUOTES", "OLD.QT_ID = {quote}", false},
        {"the quote's update, existing site", "update", "XQ_QUOTES", "OLD.QT_ID = {quote}", true},
        {"the default destination, existing site", "insert", "XQ_SITE_DESTINATIONS",
         "NEW.DEST_ACCOUNT_NUM = {customer}", true},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++i;
        // The first case gets customer 401 and quote 51, the last 405 and 55. A refusal stays in
        // force after its case, so numbers shared between cases would let one refusal stop another
        // case's win.
        const int customer = 400 + i, id = 50 + i;
        account(customer, QString("Customer %1").arg(i));
        quote(id, "Bridge deck");
        if (c.existing) {
            site(customer, 1, "Bridge deck", 77);
            Insert_Row(
                "XQ_SITE_DESTINATIONS",
                {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_ADDRESS"},
                {0, customer, 1, 0, "old address"});
        }
        // Taken after the case's own rows are stored and before the refusal is set. The last case
        // refuses inserts of destinations for its customer, which would also stop the row inserted
        // just above.
        const QStringList before = sitesAndDestinations();
        Refuse_Writes(kind(), sqliteFile, QString("refuse_win_%1").arg(i), c.event, c.table,
                      QString(c.condition)
                          .replace("{customer}", QString::number(customer))
                          .replace("{quote}", QString::number(id)));
        // The failure must reach the caller as a DbError; the checks below then show that the
        // steps before it were undone as well.
        EXPECT_THROW(Record_Quote_Win({id, customer, 3, 1, 900}), DbError);
        const QString quoteRow = QString(" from XQ_QUOTES where QT_ID = %1").arg(id);
        EXPECT_EQ(scalar("select QT_STATUS" + quoteRow).toInt(), 1);
        EXPECT_EQ(scalar("select QT_CONTRACT_NUMBER" + quoteRow).toInt(), 0);
        EXPECT_EQ(scalar("select QT_SITE_CODE" + quoteRow).toInt(), 0);
        EXPECT_EQ(sitesAndDestinations(), before);
    }
}

TEST_P(QuoteWinnerTest, ARevisedQuoteAnswersWithItsNewerNumberAndNoBlank) {
    // No quote 57 exists here, so the answer has to come from the number stored in quote 41. Quote
    // 40 has 0 there and gets an empty text, which means no refusal.
    quote(41, "Tunnel", 57);
    const auto revised = Load_Quote_Party(41);
    ASSERT_TRUE(revised);
    EXPECT_EQ(Revised_Quote_Refusal(*revised), "The Quote Revised Quote Number57");
    EXPECT_EQ(Revised_Quote_Refusal(*Load_Quote_Party(40)), "");
}

TEST_P(QuoteWinnerTest, TheQuoteFormIsPrintedForAChosenCompetitorOnly) {
    QList<PrintCall> printed;
    Set_Report_Service(std::make_unique<RecordingReports>(&printed));
    // In the expected call, 6 is the quote's type, 40 the quote and the last 2 the chosen
    // competitor. A 0 for either the quote or the competitor must print nothing.
    const struct {
        const char* what;
        int quote, competitor;
        QList<PrintCall> expected;
    } cases[] = {
        {"quote and competitor", 40, 2, {{181, 6, 40, 2, 2}}},
        {"no competitor", 40, 0, {}},
        {"no quote", 0, 2, {}},
    };
    for (const auto& c : cases) {
        printed.clear();
        Print_Quote_Form(c.quote, c.competitor);
        EXPECT_EQ(printed, c.expected) << c.what;
    }
}

} // namespace quote_winner_test
