// Contact persons: numbering per scope (a prospect within its quote, a registered customer within
// customer and site whatever quote the person came from), the grid's condition, an update of the row
// chosen, a delete refused while the log holds a row of the person's own scope, and what the contact
// log is opened with for a chosen person.

#include "core/db/db_statements.h"
#include "customers/sites/contact_persons.h"
#include "customers/tests/contact_persons_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace contact_persons_test {

// Works on the functions behind the screen without opening it. The helpers write persons and log
// rows directly, so a test can set up codes and scopes that the normal numbering would not give.
class ContactPersonsTest : public DbTest {
protected:
    static PersonDetails named(const QString& first, const QString& last = QString()) {
        PersonDetails p;
        p.firstName = first;
        p.lastName = last;
        return p;
    }
    void person(int customer, int site, int quote, int code, const QString& first = "Dana") {
        Insert_Row("XQ_CONTACT_PERSONS",
                   {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME"},
                   {customer, site, quote, code, first});
    }
    // The reference takes the place that the quote has in a person's scope: a log row is a
    // person's own when customer, site, reference and code all agree.
    void logRow(int customer, int site, int reference, int person) {
        Insert_Row("XQ_CUST_CONTACTS",
                   {"CCNT_CUSTOMER", "CCNT_SITE_CODE", "CCNT_REFERENCE_ID", "CCNT_CONTACT_PERSON"},
                   {customer, site, reference, person});
    }
    // All four parts of the key are compared, so the result is 1 only when the person was stored
    // under exactly this scope.
    int persons(const PersonKey& k) {
        return scalar(QString("select count(*) from XQ_CONTACT_PERSONS where CNP_CUST_CODE = %1 and "
                              "CNP_SITE_CODE = %2 and CNP_QUOTE_ID = %3 and CNP_CODE = %4")
                          .arg(k.scope.customer)
                          .arg(k.scope.site)
                          .arg(k.scope.quote)
                          .arg(k.code))
            .toInt();
    }
    // The filter's text is appended directly to " where". The keys come back sorted as text, so
    // expected lists must be in that order too.
    static QStringList listed(const ContactScope& scope) {
        return Listed_Person_Keys(" where" + Contact_Persons_Filter(scope));
    }
};
SOVRANE_DB_TEST(ContactPersonsTest);

TEST_P(ContactPersonsTest, PersonsAreNumberedWithinTheirScope) {
    // The steps build on one another, as each leaves its person in the table. A prospect (customer
    // 0) counts within site and quote, so quotes 55 and 56 both start at 1. Customer 15 counts
    // within site 0 whatever the quote: two persons from quote 55 get 1 and 2, the one on the
    // account 3, the one from quote 56 gets 4. Site 3 has its own numbers and starts at 1.
    const struct {
        const char* what;
        ContactScope scope;
        int expected;
    } steps[] = {
        {"a prospect's first person", {0, 0, 55}, 1},
        {"its second", {0, 0, 55}, 2},
        {"another quote's prospect starts at 1", {0, 0, 56}, 1},
        {"a competing prospect of the quote (its number as site)", {0, 2, 55}, 1},
        {"a registered customer's person added from a quote", {15, 0, 55}, 1},
        {"a second one added from the same quote", {15, 0, 55}, 2},
        {"one added on the account counts those from quotes", {15, 0, 0}, 3},
        {"one added from another quote", {15, 0, 56}, 4},
        {"a site of the customer has its own numbers", {15, 3, 0}, 1},
        {"a walk-in customer's site", {-7, 3, 0}, 1},
        {"a project", {-1, 3, 0}, 1},
    };
    for (const auto& s : steps) {
        const int code = Insert_Contact_Person(s.scope, named("Dana"));
        EXPECT_EQ(code, s.expected) << s.what;
        // The quote is still stored with a registered customer's person, although the numbering
        // ignores it.
        EXPECT_EQ(persons({s.scope, code}), 1) << s.what << ": stored under the screen's scope";
    }
    // The next code is the highest so far plus one: quote 55 holds 1 and 2, so it gives 3. A
    // customer without persons starts at 1.
    EXPECT_EQ(Get_Person_Code(0, 0, 55), 3);
    EXPECT_EQ(Get_Person_Code(16, 0, 0), 1);
}

TEST_P(ContactPersonsTest, TheInsertWritesTheDetails) {
    PersonDetails p = named("Dana", "Levi");
    p.phone1 = "03-5551234";
    p.phone2 = "03-5559999";
    p.mobile = "050-1234567";
    p.email = "dana@example.com";
    p.position = 50;
    p.status = 1;
    p.remark = "invoices by mail";
    const int code = Insert_Contact_Person({15, 3, 0}, p);
    // The code alone is enough to find the row, because this is the only person in the table.
    const auto q = Open_Sql(QString("select * from XQ_CONTACT_PERSONS where CNP_CODE = %1").arg(code));
    const struct {
        const char* column;
        QVariant expected;
    } cases[] = {{"CNP_FNAME", "Dana"},
                 {"CNP_LNAME", "Levi"},
                 {"CNP_PHONE_1", "03-5551234"},
                 {"CNP_PHONE_2", "03-5559999"},
                 {"CNP_MOBILE_PHONE", "050-1234567"},
                 {"CNP_EMAIL", "dana@example.com"},
                 {"CNP_POSITION", 50},
                 {"CNP_STATUS", 1},
                 {"CNP_REMARK", "invoices by mail"},
                 {"CNP_CUST_CODE", 15},
                 {"CNP_SITE_CODE", 3},
                 {"CNP_QUOTE_ID", 0}};
    // Numbers and strings are compared as text, so one loop covers both.
    for (const auto& c : cases)
        EXPECT_EQ(q->FieldByName(c.column).AsString(), c.expected.toString()) << c.column;
}

TEST_P(ContactPersonsTest, TheGridListsTheScopesPersons) {
    person(15, 0, 0, 1);
    person(15, 3, 0, 1);
    person(15, 0, 55, 2);
    person(16, 0, 0, 1);
    person(0, 0, 55, 1);
    person(0, 0, 56, 1);
    person(0, 2, 55, 1);
    person(-7, 3, 0, 1);
    // For an account, site 0 means the whole customer, and a quote in the scope does not narrow
    // the list: 15 with quote 55 gives the same three persons as without it. A site narrows it to
    // that site. For a prospect both site and quote count, so 0/0/55 and 0/2/55 do not see each
    // other's persons.
    const struct {
        const char* what;
        ContactScope scope;
        QStringList expected;
    } cases[] = {
        {"an account: every site and quote", {15, 0, 0}, {"15/0/0/1", "15/0/55/2", "15/3/0/1"}},
        {"an account's site", {15, 3, 0}, {"15/3/0/1"}},
        {"an account opened from a quote", {15, 0, 55}, {"15/0/0/1", "15/0/55/2", "15/3/0/1"}},
        {"a prospect", {0, 0, 55}, {"0/0/55/1"}},
        {"a competing prospect", {0, 2, 55}, {"0/2/55/1"}},
        {"a walk-in customer's site", {-7, 3, 0}, {"-7/3/0/1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.scope), c.expected) << c.what;
}

TEST_P(ContactPersonsTest, AnUpdateWritesTheChosenRow) {
    // The whole customer's list shows a site's person; the update must reach that row.
    person(15, 3, 0, 1, "Dana");
    // Avi has the same code 1 at site 0, so only the site in the key keeps the update away from
    // his row.
    person(15, 0, 0, 1, "Avi");
    Update_Contact_Person({{15, 3, 0}, 1}, named("Dana", "Levi"));
    EXPECT_EQ(scalar("select CNP_LNAME from XQ_CONTACT_PERSONS where CNP_SITE_CODE = 3").toString(), "Levi");
    EXPECT_EQ(scalar("select CNP_FNAME from XQ_CONTACT_PERSONS where CNP_SITE_CODE = 0").toString(), "Avi");
}

TEST_P(ContactPersonsTest, ADeleteIsRefusedWhileTheLogHoldsARowOfThePersonsOwnScope) {
    // A delete is refused only when the log row agrees in customer, site, reference and person.
    // Each case that is allowed differs in one of these: reference 55 against 0, person 4 against
    // 3, site 4 against 3, customer 7 against -7. The last shows that the sign is part of the
    // customer's number.
    const struct {
        const char* what;
        PersonKey person;
        PersonKey log; // a log row: customer, site, reference and person
        bool deleted;
    } cases[] = {
        {"a row of his own scope", {{15, 0, 0}, 1}, {{15, 0, 0}, 1}, false},
        {"a prospect's row of his quote", {{0, 0, 55}, 1}, {{0, 0, 55}, 1}, false},
        {"a row carrying another reference", {{15, 0, 0}, 2}, {{15, 0, 55}, 2}, true},
        {"a row of another person", {{15, 0, 0}, 3}, {{15, 0, 0}, 4}, true},
        {"a row of another site", {{15, 3, 0}, 1}, {{15, 4, 0}, 1}, true},
        {"a row of another customer", {{-7, 3, 0}, 1}, {{7, 3, 0}, 1}, true},
    };
    for (const auto& c : cases) {
        person(c.person.scope.customer, c.person.scope.site, c.person.scope.quote, c.person.code);
        logRow(c.log.scope.customer, c.log.scope.site, c.log.scope.quote, c.log.code);
        EXPECT_EQ(Delete_Contact_Person(c.person), c.deleted) << c.what;
        // The return value must agree with the table: a refused person is still there and a
        // deleted one is gone.
        EXPECT_EQ(persons(c.person), c.deleted ? 0 : 1) << c.what;
        // Both tables are emptied because the cases use the same keys again, and a log row left
        // behind could block a later delete.
        exec("delete from XQ_CUST_CONTACTS");
        exec("delete from XQ_CONTACT_PERSONS");
    }
}

TEST_P(ContactPersonsTest, TheContactLogOfAChosenPerson) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {15, "Granite Works", "T"});
    Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {1, 7, "Walker"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {0, 15, 3, "North pier"});
    // A walk-in customer's site has the customer's number in SITE_ACC_BRANCH, here 7 for customer
    // -7, while the account's site above has 0 there and its account in SITE_ACCOUNT_NO.
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {7, 900, 2, "Back yard"});
    Insert_Row("XQ_QUOTES", {"QT_ID", "QT_CUST_NAME"}, {55, "Prospect Ltd"});
    // Walk-in customer 1 and its site 5 must not be taken for the projects' owner and project 5.
    Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {1, 1, "First walker"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {1, 900, 5, "Walker's yard"});
    // Project 5 is stored under branch -1, with the sign, so it differs from site 5 of walk-in
    // customer 1 by that column alone.
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {-1, 15, 5, "Bridge"});
    // The site comes from the chosen row: a screen on the whole account (site 0) with a person of
    // site 3 opens the log for site 3. The reference comes from the screen: with quote 55 open, a
    // person stored under quote 0 still gets reference 55. The contact type is 1 only when the
    // screen was opened from quotes; the same prospect reached from a complaint gets 0. Customer
    // -1 appears in the caption without a name.
    const struct {
        const char* what;
        ContactScope screen;
        bool fromQuotes;
        PersonKey row;
        PersonContactsLog expected;
    } cases[] = {
        {"an account's site person",
         {15, 0, 0},
         false,
         {{15, 3, 0}, 2},
         {15, 3, 0, 0, 2, "Customer:15,Granite Works Site: 3,North pier; Contact Person: 2,Dana Levi"}},
        {"a walk-in customer's site person",
         {-7, 2, 0},
         false,
         {{-7, 2, 0}, 1},
         {-7, 2, 0, 0, 1, "COD Customer:-7,Walker Site: 2,Back yard; Contact Person: 1,Dana Levi"}},
        {"an account's person from a quote",
         {15, 0, 55},
         true,
         {{15, 0, 0}, 1},
         {15, 0, 55, 1, 1, "Customer:15,Granite Works; Contact Person: 1,Dana Levi"}},
        {"a prospect's person from a quote",
         {0, 0, 55},
         true,
         {{0, 0, 55}, 1},
         {0, 0, 55, 1, 1, "Quote: 55; Customer: Prospect Ltd; Contact Person: 1,Dana Levi"}},
        {"a project's person",
         {-1, 5, 0},
         false,
         {{-1, 5, 0}, 1},
         {-1, 5, 0, 0, 1, "COD Customer:-1, Site: 5,Bridge; Contact Person: 1,Dana Levi"}},
        {"a prospect's person from a complaint",
         {0, 0, 55},
         false,
         {{0, 0, 55}, 2},
         {0, 0, 55, 0, 2, "Quote: 55; Customer: Prospect Ltd; Contact Person: 2,Dana Levi"}},
    };
    for (const auto& c : cases) {
        // The first name is passed with a blank at its end, and the captions expect a single blank
        // between the names, so the parts must be trimmed before they are joined.
        const PersonContactsLog log = Contacts_For_Person(c.screen, c.fromQuotes, c.row, "Dana ", "Levi");
        EXPECT_EQ(log.customer, c.expected.customer) << c.what;
        EXPECT_EQ(log.site, c.expected.site) << c.what;
        EXPECT_EQ(log.reference, c.expected.reference) << c.what;
        EXPECT_EQ(log.contactType, c.expected.contactType) << c.what;
        EXPECT_EQ(log.personCode, c.expected.personCode) << c.what;
        EXPECT_EQ(log.caption, c.expected.caption) << c.what;
    }
}

TEST_P(ContactPersonsTest, CustomerNameOfAnAccountAWalkinCustomerOrNone) {
    // The stored names end in blanks, which the result must not have.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {15, "Granite Works  "});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {7, "Dana Levi "});
    // A positive number is looked up among the accounts. A negative one is looked up among the
    // walk-in customers without its sign, so -7 finds number 7. A number nobody has gives an empty
    // name, not an error.
    const struct {
        int customer;
        const char* expected;
    } cases[] = {
        {15, "Granite Works"}, {16, ""}, {-7, "Dana Levi"}, {-8, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get_Cust_Name(c.customer), QString::fromUtf8(c.expected)) << c.customer;
}

} // namespace contact_persons_test
