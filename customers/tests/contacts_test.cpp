// The contact log: the persons its picker offers per contact type, the rows its grid lists, the
// checks of Add, and what Add writes: the log row with its follow-up date, and the quote's or
// complaint's follow-up, status and activity flag (a won quote left to the opener), all in one
// transaction.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "customers/quotes/contacts.h"
#include "customers/tests/contact_persons_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace contacts_test {

// Functions, not constants: the date type's epoch is set up at start-up like any other static.
DateTime kNow() {
    // The moment of entry. It differs from kContact() in both day and time, so a column filled
    // from the wrong one of the two fails its check.
    return DateTime::encode(2026, 3, 10, 9, 30);
}
// The moment the contact took place, two days before it is entered.
DateTime kContact() {
    return DateTime::encode(2026, 3, 8, 14, 15);
}

class ContactsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(kNow().toQDateTime());
        // The user who enters the contact is 12 while entry() names employee 4, so CCNT_ENTERED_BY
        // and CCNT_EMPLOYEE cannot be mixed up unnoticed.
        appContext().login.userId = 12;
        // Operation types: a call, a follow-up only, a status only, both, a won or closing one.
        for (const int table : {171, 172, 173}) {
            Put_Value_Line(table, 30, "Call", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 0}});
            Put_Value_Line(table, 31, "Reminder", {{"FOLLOW_UP", 3}, {"NEXT_STATUS", 0}});
            Put_Value_Line(table, 32, "Sent", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 41}});
            Put_Value_Line(table, 33, "Sent, call back", {{"FOLLOW_UP", 3}, {"NEXT_STATUS", 41}});
            Put_Value_Line(table, 34, "Accepted", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 42}});
        }
        // Table 180 holds the quote statuses and 191 the complaint statuses. Both get the same two
        // lines, so a difference between the quote and complaint tests comes from Add_Contact and
        // not from the data.
        for (const int table : {180, 191}) {
            Put_Value_Line(table, 41, "Negotiating", {{"ACTIVE", false}});
            Put_Value_Line(table, 42, "Won", {{"ACTIVE", true}});
        }
        // One quote and one complaint, both at status 1 with follow-up 0. The helpers and the
        // resets below leave out a where clause and rely on there being a single row in each
        // table.
        Insert_Row("XQ_QUOTES", {"QT_ID", "QT_STATUS", "QT_FOLLOW_UP_DATE"}, {55, 1, 0.0});
        Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_STATUS", "CMP_ACTIVE", "CMP_FOLLOW_UP_DATE"},
                   {12, 1, "T", 0.0});
    }
    // An empty name also clears the person code, while a name of one space keeps code 1; the
    // refusal test uses the space to show that a code does not make up for a blank name. The
    // follow-up days are given separately from the operation type, as they are a field of their
    // own in the form.
    static ContactEntry entry(int type, int operation, int followUp = 0, const QString& name = "Dana Levi") {
        ContactEntry e;
        e.personCode = name.isEmpty() ? 0 : 1;
        e.personName = name;
        e.contactType = type;
        e.operationType = operation;
        e.when = kContact();
        e.employee = 4;
        e.remark = "asked for the price of C30";
        e.followUpDays = followUp;
        return e;
    }
    int logRows() { return scalar("select count(*) from XQ_CUST_CONTACTS").toInt(); }
    QVariant quote(const char* column) { return scalar(QString("select %1 from XQ_QUOTES").arg(column)); }
    QVariant complaint(const char* column) {
        return scalar(QString("select %1 from XQ_CUST_COMPLAINTS").arg(column));
    }
    // Runs the picker's condition against the table and returns the persons it finds as
    // "customer/site/reference/code" keys, for instance "-7/2/12/3".
    static QStringList offered(const ContactsScope& scope) {
        return Listed_Person_Keys(Contact_Person_Picker_Where(scope));
    }
};
SOVRANE_DB_TEST(ContactsTest);

TEST_P(ContactsTest, ThePickerOffersThePersonsOfTheScope) {
    // Customer, site, reference and person code. The rows are near misses of one another: customer
    // -7 has the same site with references 0, 12 and 13, and reference 0 at sites 0, 2 and 3.
    const int persons[][4] = {{-7, 2, 0, 1}, {-7, 0, 0, 2},  {-7, 2, 12, 3}, {-7, 3, 0, 4},  {-7, 2, 13, 5},
                              {15, 0, 0, 1}, {15, 0, 55, 2}, {15, 3, 0, 3},  {15, 0, 56, 4}, {0, 0, 55, 1},
                              {0, 0, 56, 1}, {0, 2, 55, 1},  {0, 0, 0, 9}};
    for (const auto& p : persons)
        Insert_Row("XQ_CONTACT_PERSONS", {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE"},
                   {p[0], p[1], p[2], p[3]});
    const struct {
        const char* what;
        // The scope is written as customer, site, reference, contact type, person and whether the
        // log is narrowed to that person. Reference comes before type, so {15, 0, 55, 1} is quote
        // 55 and not a contact of type 55.
        ContactsScope scope;
        QStringList expected;
    } cases[] = {
        {"a walk-in customer's complaint: site 0 and reference 0 too",
         {-7, 2, 12, 2, 0, false},
         {"-7/0/0/2", "-7/2/0/1", "-7/2/12/3"}},
        {"the same, for one person", {-7, 2, 12, 2, 3, true}, {"-7/2/12/3"}},
        {"a registered customer's quote", {15, 0, 55, 1, 0, false}, {"15/0/0/1", "15/0/55/2"}},
        {"a prospect's quote", {0, 0, 55, 1, 0, false}, {"0/0/55/1"}},
        {"a general contact of a site", {15, 3, 0, 0, 0, false}, {"15/3/0/3"}},
        {"a complaint without customer", {0, 0, 56, 2, 0, false}, {"0/0/0/9", "0/0/56/1"}},
    };
    // Reference 0 marks a person of the customer in general. Such persons are offered beside those
    // of the quote or complaint, but not for a prospect's quote: 0/0/0/9 is absent there, yet it
    // appears for the complaint without customer. Site 0 is added for the walk-in complaint, while
    // the general contact of site 3 gets 15/3/0/3 alone.
    for (const auto& c : cases)
        EXPECT_EQ(offered(c.scope), c.expected) << c.what;
}

TEST_P(ContactsTest, TheGridListsTheRowsOfTheScope) {
    const struct {
        // Here type stands before reference, the other way round from ContactsScope.
        int customer, site, person, type, reference;
    } rows[] = {{15, 0, 1, 0, 0},  {15, 0, 2, 0, 0},  {15, 3, 1, 0, 0},  {15, 0, 1, 1, 55},
                {15, 0, 1, 1, 56}, {15, 2, 1, 2, 12}, {15, 0, 1, 2, 12}, {-7, 2, 1, 2, 12}};
    // The employee column is given the running number 1 to 8, so the expected lists below name
    // rows by their position in the array.
    int id = 0;
    for (const auto& r : rows)
        Insert_Row("XQ_CUST_CONTACTS",
                   {"CCNT_CUSTOMER", "CCNT_SITE_CODE", "CCNT_CONTACT_PERSON", "CCNT_TYPE",
                    "CCNT_REFERENCE_ID", "CCNT_EMPLOYEE"},
                   {r.customer, r.site, r.person, r.type, r.reference, ++id});
    // The general log of site 0 takes rows 1, 2, 4, 5 and 7, quote and complaint contacts
    // included; row 3 is at site 3, row 6 at site 2 and row 8 belongs to another customer. The
    // complaint ignores the site, which brings in row 6 from site 2 along with row 7, but still
    // keeps to its own customer.
    const struct {
        const char* what;
        ContactsScope scope;
        QList<int> expected; // the rows, by their employee column
    } cases[] = {
        {"an account's general log: every type of its site 0", {15, 0, 0, 0, 0, false}, {1, 2, 4, 5, 7}},
        {"one person's general log", {15, 0, 0, 0, 2, true}, {2}},
        {"a quote", {15, 0, 55, 1, 0, false}, {4}},
        {"a complaint: any site of the customer", {15, 0, 12, 2, 0, false}, {6, 7}},
        {"a walk-in customer's complaint", {-7, 2, 12, 2, 0, false}, {8}},
    };
    for (const auto& c : cases) {
        QList<int> listed;
        // The filter is joined directly to "where", so it has to bring its own separator as well
        // as a complete condition.
        const auto q = Open_Sql("select CCNT_EMPLOYEE from XQ_CUST_CONTACTS where" +
                                Contacts_Grid_Filter(c.scope) + " order by CCNT_EMPLOYEE");
        for (q->First(); !q->Eof(); q->Next())
            listed << int(q->Fields(0).AsInteger());
        EXPECT_EQ(listed, c.expected) << c.what;
    }
}

TEST_P(ContactsTest, AddRefusesAnIncompleteContact) {
    // Each entry is sound apart from the fault named, and the focus tells the form which field to
    // go back to. An operation type of -1 and one without a line, 99, are refused in the same way.
    const struct {
        const char* what;
        ContactsScope scope;
        ContactEntry entry;
        const char* error;
        ContactField focus;
    } cases[] = {
        {"a walk-in customer's complaint needs a person",
         {-7, 2, 12, 2},
         entry(2, 30, 0, " "),
         "Contact Person is Missing or Mistaken!",
         ContactField::Person},
        {"a general contact needs a person",
         {0, 0, 0, 0},
         entry(0, 30, 0, ""),
         "Contact Person is Missing or Mistaken!",
         ContactField::Person},
        {"a type out of range",
         {15, 0, 0, 3},
         entry(3, 30),
         "Type is Missing or Mistaken!",
         ContactField::Type},
        {"no operation type",
         {15, 0, 55, 1},
         entry(1, -1),
         "Operation Type is Missing or Mistaken!",
         ContactField::OperationType},
        {"an operation type of no line",
         {15, 0, 55, 1},
         entry(1, 99),
         "Operation Type is Missing or Mistaken!",
         ContactField::OperationType},
    };
    for (const auto& c : cases) {
        const ContactAddResult r = Add_Contact(c.scope, c.entry);
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
    }
    // A refusal comes before the first write: after the five of them there is no log row and the
    // quote is still at status 1.
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(quote("QT_STATUS").toInt(), 1);

    // Customer 0 alone does not decide whether a person is needed: the general contact above was
    // refused without one, while a complaint is logged with person 0.
    const ContactAddResult anonymous = Add_Contact({0, 0, 12, 2}, entry(2, 30, 0, ""));
    EXPECT_TRUE(anonymous.saved) << "a complaint without customer needs no person";
    EXPECT_EQ(scalar("select CCNT_CONTACT_PERSON from XQ_CUST_CONTACTS").toInt(), 0);
}

TEST_P(ContactsTest, TheLogRowAndItsFollowUpDate) {
    // The arguments are the contact type and the operation type. A contact type without a table
    // gives 0 days instead of an error.
    EXPECT_EQ(Operation_Follow_Up_Days(1, 31), 3);
    EXPECT_EQ(Operation_Follow_Up_Days(0, 30), 0);
    EXPECT_EQ(Operation_Follow_Up_Days(5, 31), 0) << "no table for the type";
    // The days in the entry decide, not those of the operation type: type 31 proposes 3, yet an
    // entry with 0 gets no follow-up. That is stored as the last day of 2099 and not as an empty
    // date. With 3 days, 8 March 14:15 becomes 11 March at midnight.
    const struct {
        const char* what;
        int followUp;
        DateTime due;
    } cases[] = {{"3 days", 3, DateTime::encode(2026, 3, 11)}, {"none", 0, DateTime::encode(2099, 12, 31)}};
    for (const auto& c : cases) {
        // Emptied for each case, because the query below reads its first row without asking which
        // contact it belongs to.
        exec("delete from XQ_CUST_CONTACTS");
        ASSERT_TRUE(Add_Contact({15, 3, 0, 0}, entry(0, 31, c.followUp)).saved) << c.what;
        const auto q = Open_Sql("select * from XQ_CUST_CONTACTS");
        EXPECT_EQ(q->FieldByName("CCNT_FOLLOW_UP_DATE").AsFloat(), c.due.days()) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_DATETIME").AsFloat(), kContact().days()) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_ENTRY_DATETIME").AsFloat(), kNow().days()) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_ENTERED_BY").AsInteger(), 12) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_EMPLOYEE").AsInteger(), 4) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_CUSTOMER").AsInteger(), 15) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_SITE_CODE").AsInteger(), 3) << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_CONTACT_PERSON_NAME").AsString(), "Dana Levi") << c.what;
        EXPECT_EQ(q->FieldByName("CCNT_OPERATION_TYPE").AsInteger(), 31) << c.what;
    }
    EXPECT_EQ(quote("QT_FOLLOW_UP_DATE").toDouble(), 0.0) << "a general contact leaves the quote";
}

TEST_P(ContactsTest, AQuotesFollowUpAndStatus) {
    // The quote's follow-up is counted from the clock and keeps the time, 10 March 09:30 plus 3
    // days being 13 March 09:30, whereas the log row counts whole days from the contact.
    // DateTime() is day 0, the value the reset below writes, so it means the date was left alone.
    const struct {
        const char* what;
        int operation, followUp;
        int status;
        DateTime followUpDate;
        bool active;
        int nextStatus;
    } cases[] = {
        {"neither: only the log row", 30, 0, 1, DateTime(), false, 0},
        {"follow-up only: now + 3 days", 31, 3, 1, kNow().addDays(3), false, 0},
        {"status only", 32, 0, 41, DateTime(), false, 41},
        {"both", 33, 3, 41, kNow().addDays(3), false, 41},
        {"a won status: the quote is left to the opener", 34, 0, 1, DateTime(), true, 42},
    };
    for (const auto& c : cases) {
        // Back to the starting state, since the cases share one quote and would otherwise see the
        // status written by the one before.
        exec("update XQ_QUOTES set QT_STATUS = 1, QT_FOLLOW_UP_DATE = 0");
        exec("delete from XQ_CUST_CONTACTS");
        const ContactAddResult r = Add_Contact({15, 0, 55, 1}, entry(1, c.operation, c.followUp));
        ASSERT_TRUE(r.saved) << c.what;
        EXPECT_EQ(logRows(), 1) << c.what;
        EXPECT_EQ(quote("QT_STATUS").toInt(), c.status) << c.what;
        EXPECT_EQ(quote("QT_FOLLOW_UP_DATE").toDouble(), c.followUpDate.days()) << c.what;
        // Both values go back to the caller. For a won status they are its sole sign of what to
        // do, as the quote still shows status 1; for status 41 the quote has already been changed
        // and the flag is false.
        EXPECT_EQ(r.activeValue, c.active) << c.what;
        EXPECT_EQ(r.nextStatus, c.nextStatus) << c.what;
    }
}

TEST_P(ContactsTest, AComplaintsStatusAndActivityFlag) {
    // The flag follows the activity of the new status, T or F, and is written in lower case when
    // the export is on. Unlike a quote, a complaint that reaches an active status is updated here
    // and not left to the opener.
    const struct {
        const char* what;
        int operation, exportXml;
        int status;
        const char* active;
        double followUp;
    } cases[] = {
        {"a status, no export", 32, 0, 41, "F", 0.0},
        {"a status under the export: lower case", 32, 1, 41, "f", 0.0},
        {"an active status under the export", 34, 1, 42, "t", 0.0},
        {"an active status", 34, 0, 42, "T", 0.0},
        {"a follow-up only leaves the flag", 31, 1, 1, "X", kNow().addDays(3).days()},
    };
    for (const auto& c : cases) {
        // X is none of the letters a status change writes, so it shows whether the flag was
        // touched at all.
        exec("update XQ_CUST_COMPLAINTS set CMP_STATUS = 1, CMP_ACTIVE = 'X', CMP_FOLLOW_UP_DATE = 0");
        // Only operation type 31 is given follow-up days, so in the other cases the date has to
        // stay 0.
        ContactEntry e = entry(2, c.operation, c.operation == 31 ? 3 : 0);
        e.complaintExportXml = c.exportXml;
        const ContactAddResult r = Add_Contact({-7, 2, 12, 2}, e);
        ASSERT_TRUE(r.saved) << c.what;
        EXPECT_EQ(complaint("CMP_STATUS").toInt(), c.status) << c.what;
        EXPECT_EQ(complaint("CMP_ACTIVE").toString(), c.active) << c.what;
        EXPECT_EQ(complaint("CMP_FOLLOW_UP_DATE").toDouble(), c.followUp) << c.what;
    }
    // The log is not emptied between the cases, so the five contacts add up.
    EXPECT_EQ(scalar("select count(*) from XQ_CUST_CONTACTS where CCNT_CUSTOMER = -7").toInt(), 5);
}

TEST_P(ContactsTest, AFailedStatusWriteLeavesNoLogRow) {
    // The database is made to refuse updates of the quote. Operation type 33 with 3 days needs
    // such an update for both follow-up and status, so the failure is certain to be met.
    refuseWrites("update", "XQ_QUOTES");
    EXPECT_THROW(Add_Contact({15, 0, 55, 1}, entry(1, 33, 3)), DbError);
    // The error reaches the caller and the log row is gone with it: the row and the quote's update
    // stand or fall together.
    EXPECT_EQ(logRows(), 0);
}

// Against the installation's own value lines: the operation types' follow-up and next status, and
// whether the statuses they lead to are active, as the packed records are laid out.
class ShippedContactValues : public DbTest {};
// This fixture puts in no value lines of its own, so a change to the installed ones shows up here.
SOVRANE_DB_TEST(ShippedContactValues);

TEST_P(ShippedContactValues, OperationTypesAndTheStatusesTheyLeadTo) {
    const struct {
        int table, line;
        const char* field;
        int expected;
    } ints[] = {{171, 1, "FOLLOW_UP", 7},    {172, 1, "FOLLOW_UP", 3}, {172, 1, "NEXT_STATUS", 1},
                {172, 3, "NEXT_STATUS", 3},  {173, 1, "FOLLOW_UP", 3}, {173, 2, "NEXT_STATUS", 2},
                {191, 0, "Next_status_1", 1}};
    for (const auto& c : ints) {
        // Starts at -1, which is none of the expected values, so a read that reports success
        // without filling the variable still fails.
        int value = -1;
        EXPECT_TRUE(Get_Val_Fld_Int(c.table, c.line, c.field, value)) << c.table << "/" << c.line << c.field;
        EXPECT_EQ(value, c.expected) << c.table << "/" << c.line << c.field;
    }
    const struct {
        int table, line;
        bool active;
    } statuses[] = {{180, 1, false}, {180, 3, true}, {191, 1, true}, {191, 2, false}};
    for (const auto& c : statuses) {
        // Starts as the opposite of the expected flag for the same reason.
        bool active = !c.active;
        EXPECT_TRUE(Get_Val_Fld_Bool(c.table, c.line, "ACTIVE", active)) << c.table << "/" << c.line;
        EXPECT_EQ(active, c.active) << c.table << "/" << c.line;
    }
    for (const int table : {9, 170, 174}) {
        QString description, data;
        EXPECT_TRUE(Get_Val_Row(table, table == 9 ? 50 : 1, description, data)) << table;
    }
}

} // namespace contacts_test
