// Liens: the range's selection condition, the modify group of a lien's status, saving a lien and
// recording a status operation.

#include "billing/collection/liens.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "testsupport/value_lines.h"

namespace liens_test {

// Checks the lien rules below the screen: the SQL condition made from a range, the right to change
// a lien by its status, and the two writes, saving and recording an operation. SetUp gives status
// 1 to group 3 and leaves status 2 open, and loggedIn() puts a user with chosen groups into the
// application state. Dates are stored as day numbers with the time as fraction, so a plain day is
// midnight. Writes are judged by the refusal text and by reading the rows back.
DateTime day(int m, int d) {
    return DateTime::fromDate(QDate(2026, m, d));
}

class Liens : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        // Status 1 is open to group 3, status 2 to everybody and does not count.
        // The packed data begins with the active flag.
        Put_Value_Line(161, 1, "Given", {{"ACTIVE", true}, {"MODIFY_GROUP", 3}});
        Put_Value_Line(161, 2, "Returned", {{"ACTIVE", false}, {"MODIFY_GROUP", 0}});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {15, "T", "Builder"});
    }
    // Replaces the groups of the current user, so one case can try the same operation first
    // without and then with the right group.
    void loggedIn(const QStringList& groups) {
        LoginState& s = appContext().login;
        s.userId = 7;
        s.userName = QStringLiteral("dan");
        s.groups = groups;
    }
    // Runs the condition instead of comparing its text, so a case states which liens are selected
    // and not how the SQL is worded. The fixed order makes the lists comparable.
    QList<int> select(const LienRange& r) {
        const LienCondition c = Build_Lien_Condition(r);
        EXPECT_TRUE(c.refusal.isEmpty()) << c.refusal.toStdString();
        auto q = Open_Sql("select LN_ID from XQ_LIENS where " + c.sql + " order by LN_ID");
        QList<int> ids;
        for (q->First(); !q->Eof(); q->Next())
            ids << int(q->Fields(0).AsInteger());
        return ids;
    }
    void putLien(int id, int customer, int status, const char* active, DateTime expiry) {
        Insert_Row("XQ_LIENS", {"LN_ID", "LN_CUST_CODE", "LN_STATUS", "LN_ACTIVE", "LN_ACTIVE_DATE"},
                   {id, customer, status, active, expiry.days()});
    }
};

TEST_P(Liens, TheRangeTakesTheDayAfterItsEnd) {
    putLien(1, 15, 1, "T", day(3, 11));
    putLien(2, 15, 1, "T", day(3, 12));
    putLien(3, 16, 2, "F", day(3, 5));
    putLien(4, 15, 1, "T", day(2, 28));
    LienRange r;
    r.from = day(3, 1);
    // The range ends on 10 March at 17:00. Lien 1, expiring on the 11th, is still taken and lien 2
    // on the 12th is not; lien 4 of 28 February lies before the start.
    r.to = DateTime::fromDateAndTime(QDate(2026, 3, 10), QTime(17, 0));
    EXPECT_EQ(select(r), (QList<int>{1}));
    r.active = LienActiveChoice::All;
    // Lien 3 appears only now, because the default choice takes active liens only.
    EXPECT_EQ(select(r), (QList<int>{1, 3}));
    r.active = LienActiveChoice::NotActive;
    EXPECT_EQ(select(r), (QList<int>{3}));
    r.active = LienActiveChoice::All;
    r.customer = "16";
    EXPECT_EQ(select(r), (QList<int>{3}));
    r.customer.clear();
    r.statusFrom = "2";
    r.statusTo = "2";
    EXPECT_EQ(select(r), (QList<int>{3}));

    struct Case {
        const char* customer;
        const char* status;
        const char* refusal;
    } cases[] = {{"x", "", "The Customer Code have to be numeric!"},
                 {"-1", "", "The Customer Code have to be numeric!"},
                 {"15 or 1=1", "", "The Customer Code have to be numeric!"},
                 {"", "1)", "The Status have to be numeric!"}};
    for (const Case& c : cases) {
        LienRange bad = r;
        bad.customer = c.customer;
        bad.statusFrom = c.status;
        // The condition is SQL text, so a value that is not made of digits alone, even -1, is
        // refused before it can become part of it.
        EXPECT_EQ(Build_Lien_Condition(bad).refusal, c.refusal) << c.customer;
    }
}

TEST_P(Liens, SavingANewLienAndItsUpdate) {
    LienEntry e;
    e.customer = "15";
    e.type = "2";
    e.realAmount = "1000";
    e.calcAmount = "800";
    e.expiry = DateTime::fromDateAndTime(QDate(2026, 6, 30), QTime(15, 0));
    e.reference = "BG-1";
    struct Case {
        std::function<void(LienEntry&)> change;
        const char* refusal;
    } cases[] = {{[](LienEntry& x) { x.customer.clear(); }, "Customer Code Is Missing"},
                 {[](LienEntry& x) { x.type = " "; }, "Lien Type Is Missing"},
                 {[](LienEntry& x) { x.realAmount.clear(); }, "Real Amount Value Is Missing"}};
    for (const Case& c : cases) {
        LienEntry bad = e;
        c.change(bad);
        // A type of one blank counts as missing, just like an empty field.
        EXPECT_EQ(Save_Lien(bad, 0).refusal, c.refusal);
    }
    // None of the three refused saves left a row behind, so the next one gets number 1.
    EXPECT_EQ(scalar("select count(*) from XQ_LIENS").toInt(), 0);

    // Code table 161 has no line 0: a new lien does not count.
    const LienSave saved = Save_Lien(e, 0);
    ASSERT_TRUE(saved.refusal.isEmpty());
    EXPECT_EQ(saved.id, 1);
    EXPECT_EQ(scalar("select LN_ACTIVE from XQ_LIENS where LN_ID = 1").toString(), "F");
    EXPECT_EQ(scalar("select LN_STATUS from XQ_LIENS where LN_ID = 1").toInt(), 0);
    // The expiry was entered as 30 June at 15:00; only the day is stored.
    EXPECT_DOUBLE_EQ(scalar("select LN_ACTIVE_DATE from XQ_LIENS where LN_ID = 1").toDouble(),
                     day(6, 30).days());
    EXPECT_DOUBLE_EQ(scalar("select LN_CALC_AMOUNT from XQ_LIENS where LN_ID = 1").toDouble(), 800);

    // With its number set, the entry updates lien 1 instead of adding another.
    e.id = 1;
    e.customer = "99"; // the customer of a lien stays
    e.calcAmount = "750";
    ASSERT_TRUE(Save_Lien(e, 0).refusal.isEmpty());
    EXPECT_EQ(scalar("select LN_CUST_CODE from XQ_LIENS where LN_ID = 1").toInt(), 15);
    EXPECT_DOUBLE_EQ(scalar("select LN_CALC_AMOUNT from XQ_LIENS where LN_ID = 1").toDouble(), 750);
}

TEST_P(Liens, OperationsAndTheModifyGroup) {
    putLien(5, 15, 1, "T", day(6, 30));
    loggedIn({"4"});
    // Group 4 is not the 3 that status 1 asks for, while the 0 of status 2 asks for no group.
    EXPECT_FALSE(Can_Modify_Lien(1));
    EXPECT_TRUE(Can_Modify_Lien(2));
    LienEntry e;
    e.id = 5;
    e.customer = "15";
    e.type = "1";
    e.realAmount = "10";
    // The save is given status 1, so the group of that status decides, and the entry is refused
    // although its fields are filled.
    EXPECT_EQ(Save_Lien(e, 1).refusal, "Not Memebr of the Modify Group");
    LienOperation op;
    op.lien = 5;
    op.currentStatus = 1;
    op.newStatus = "2";
    op.activeDay = day(3, 4);
    // Day and time come from two fields. The date part of this value, 1 January, is ignored: 4
    // March and 12:00 are stored as the day number plus 0.5.
    op.activeTime = DateTime::fromDateAndTime(QDate(2026, 1, 1), QTime(12, 0));
    EXPECT_EQ(Confirm_Lien_Operation(op), "Not Memebr of the Modify Group");
    EXPECT_EQ(scalar("select count(*) from XQ_LIENS_OPER").toInt(), 0);

    loggedIn({"3"});
    // The same operation as above; only the login has changed.
    EXPECT_EQ(Confirm_Lien_Operation(op), "");
    EXPECT_EQ(scalar("select LN_STATUS from XQ_LIENS where LN_ID = 5").toInt(), 2);
    // Status 2 has ACTIVE false, so the flag changes together with the status.
    EXPECT_EQ(scalar("select LN_ACTIVE from XQ_LIENS where LN_ID = 5").toString(), "F");
    EXPECT_DOUBLE_EQ(scalar("select LNO_ACTIVE_DATETIME from XQ_LIENS_OPER").toDouble(),
                     day(3, 4).days() + 0.5);

    // A status the table does not list is recorded, and the lien stays.
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    op.currentStatus = 2;
    op.newStatus = "7";
    EXPECT_EQ(Confirm_Lien_Operation(op), "");
    EXPECT_EQ(scalar("select count(*) from XQ_LIENS_OPER").toInt(), 2);
    EXPECT_EQ(scalar("select LN_STATUS from XQ_LIENS where LN_ID = 5").toInt(), 2);
    // The operation row keeps the status it started from, 2, which is also the one the lien still
    // has.
    EXPECT_EQ(scalar("select LNO_PREV_STAT from XQ_LIENS_OPER where LNO_NEW_STAT = 7").toInt(), 2);
}

SOVRANE_DB_TEST(Liens);

} // namespace liens_test
