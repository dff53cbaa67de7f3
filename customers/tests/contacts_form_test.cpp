// The contact log driven offscreen on the shipped view: a new contact entered and shown back locked,
// the follow-up filled from the operation type, the checks of the person field, the log of a walk-in
// customer's complaint, the screen closing without its view, and a quote's log closing itself when a
// contact wins the quote.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "customers/forms/quotes/contacts_form.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace contacts_form_test {

// Functions, not constants: the date type's epoch is set up at start-up like any other static.
DateTime kNow() {
    // The clock stands still at this moment. The first test moves its contact to 8 March, two days
    // earlier, so that a date counted from now can be told from one counted from the contact.
    return DateTime::encode(2026, 3, 10, 9, 30);
}

class ContactsForm : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        // The translation file is written first because the definition has to carry its path.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(kNow().toQDateTime());
        // The log stays open when either this entry or the form's own View_tbl is non-zero.
        // WithoutAViewTheLogSaysSoAndCloses overwrites the entry to try both against each other.
        Put_INI("CRM", "Contacts_View_TBL", "4161");
        // One table of operation types per contact type: type 0 reads 171, type 1 reads 172 and
        // type 2 reads 173.
        for (const int table : {171, 172, 173}) {
            Put_Value_Line(table, 30, "Call", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 0}});
            Put_Value_Line(table, 31, "Reminder", {{"FOLLOW_UP", 3}, {"NEXT_STATUS", 0}});
            Put_Value_Line(table, 34, "Accepted", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 42}});
        }
        // Operation type 34 leads to status 42, and this line marks 42 as active; the two together
        // are what wins a quote.
        Put_Value_Line(180, 42, "Won", {{"ACTIVE", true}});
        Insert_Row("XQ_QUOTES", {"QT_ID", "QT_STATUS"}, {55, 1});
        // Person 1 belongs to customer 15 and person 2 to customer -7, so code 2 typed in customer
        // 15's log must find nobody.
        Insert_Row("XQ_CONTACT_PERSONS",
                   {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME", "CNP_LNAME"},
                   {15, 0, 0, 1, "Dana", "Levi"});
        Insert_Row("XQ_CONTACT_PERSONS",
                   {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME", "CNP_LNAME"},
                   {-7, 0, 0, 2, "Walker", "Senior"});
    }
    // The four scope fields are set before show(), since opening the form already picks the
    // operation type table from them and fills the entry fields.
    static void open(TFrm_Contacts& f, int customer, int site, int reference, int type) {
        f.CUST_CODE = customer;
        f.SITE_CODE = site;
        f.REFERENCE_ID = reference;
        f.CONTACT_TYPE = type;
        f.show();
    }
    // setText() does not move the focus, so each exit handler is called by hand after its field is
    // filled; the name and the follow-up days come from those handlers.
    static void enter(TFrm_Contacts& f, const QString& person, const QString& operation) {
        f.Select_Contact_Person->setText(person);
        f.Select_Contact_PersonExit();
        f.Select_Operation_Type->setText(operation);
        f.Select_Operation_TypeExit();
    }
    // Reads a single value as an integer; the tests use it for plain columns such as CCNT_CUSTOMER
    // as well as for counts.
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(ContactsForm);

TEST_P(ContactsForm, ANewContactIsAddedAndShownBackLocked) {
    TFrm_Contacts f;
    open(f, 15, 0, 0, 0);
    EXPECT_TRUE(f.Btn_ADD->isEnabled()) << "an empty log starts a new contact";
    EXPECT_FALSE(f.pnl_type->isEnabled());
    EXPECT_EQ(f.Select_Type->text(), "0");
    EXPECT_EQ(f.Oper_Type_Table_Id, 171);
    EXPECT_EQ(f.Dtp_Date->date(), kNow().toDate());
    EXPECT_EQ(f.Select_Employee->text(), "1") << "the logged-in user";
    enter(f, "1", "31");
    EXPECT_EQ(f.Edt_Contact_Person_Name->text(), "Dana Levi");
    EXPECT_TRUE(f.Edt_Contact_Person_Name->isReadOnly());
    EXPECT_EQ(f.edt_follow_up_days->text(), "3") << "the operation type's follow-up";
    f.Dtp_Date->setDate(QDate(2026, 3, 8));
    f.Dtp_Time->setTime(QTime(14, 15));
    f.Mem_Remark->setPlainText("price of C30");
    f.Btn_ADD->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(f.Qry_Contacts->RecordCount(), 1);
    // The follow-up falls on a whole day counted from the contact: 8 March 14:15 plus 3 days gives
    // 11 March at midnight. Counted from the clock it would be 13 March.
    EXPECT_EQ(scalar("select CCNT_FOLLOW_UP_DATE from XQ_CUST_CONTACTS").toDouble(),
              DateTime::encode(2026, 3, 11).days());
    EXPECT_EQ(scalar("select CCNT_DATETIME from XQ_CUST_CONTACTS").toDouble(),
              DateTime::encode(2026, 3, 8, 14, 15).days());
    EXPECT_EQ(scalar("select CCNT_REMARK from XQ_CUST_CONTACTS").toString(), "price of C30");
    EXPECT_FALSE(f.Btn_ADD->isEnabled()) << "the row is shown, not entered";
    EXPECT_FALSE(f.pnl_person->isEnabled());
    EXPECT_EQ(f.Edt_Contact_Person_Name->text(), "Dana Levi");
    // New unlocks the entry again and empties the person left from the row on show.
    f.Btn_New->click();
    EXPECT_TRUE(f.Btn_ADD->isEnabled());
    EXPECT_EQ(f.Select_Contact_Person->text(), "");
}

TEST_P(ContactsForm, ThePersonField) {
    TFrm_Contacts f;
    open(f, 15, 0, 0, 0);
    // Code 0 is accepted and leaves the name open for typing. Text that is no number and a
    // negative code are refused with a message, while a well-formed code the log does not offer is
    // emptied silently.
    const struct {
        const char* typed;
        const char* picker;
        const char* name;
        bool locked;
        QStringList messages;
    } cases[] = {
        {"1", "1", "Dana Levi", true, {}},
        {"0", "0", "", false, {}},
        {"x", "", "", false, {"Invalid Value!"}},
        {"-1", "", "", false, {"Invalid Value!"}},
        {"2", "", "", false, {}}, // another customer's person
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        // Each case starts from Dana Levi with her name locked, so a name or a lock left over from
        // the earlier choice would be noticed.
        f.Select_Contact_Person->setText("1");
        f.Select_Contact_PersonExit();
        f.Select_Contact_Person->setText(c.typed);
        f.Select_Contact_PersonExit();
        EXPECT_EQ(f.Select_Contact_Person->text(), c.picker) << c.typed;
        EXPECT_EQ(f.Edt_Contact_Person_Name->text(), c.name) << c.typed;
        EXPECT_EQ(f.Edt_Contact_Person_Name->isReadOnly(), c.locked) << c.typed;
        EXPECT_EQ(sink->messages, c.messages) << c.typed;
    }
}

TEST_P(ContactsForm, AWalkInComplaintNeedsAPersonOfItsCustomer) {
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_STATUS", "CMP_ACTIVE"}, {12, 1, "T"});
    TFrm_Contacts f;
    open(f, -7, 2, 12, 2);
    EXPECT_EQ(f.Oper_Type_Table_Id, 173);
    // The operation type is valid here, which leaves the person as the one reason for the refusal.
    enter(f, "", "30");
    f.Btn_ADD->click();
    EXPECT_EQ(sink->messages, QStringList{"Contact Person is Missing or Mistaken!"});
    EXPECT_EQ(count("select count(*) from XQ_CUST_CONTACTS"), 0);
    sink->messages.clear();
    enter(f, "2", "30");
    EXPECT_EQ(f.Edt_Contact_Person_Name->text(), "Walker Senior") << "a person of site 0 is offered";
    f.Btn_ADD->click();
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(count("select CCNT_CUSTOMER from XQ_CUST_CONTACTS"), -7);
    EXPECT_EQ(count("select CCNT_TYPE from XQ_CUST_CONTACTS"), 2);
}

TEST_P(ContactsForm, WithoutAViewTheLogSaysSoAndCloses) {
    const struct {
        const char* ini;
        int viewTbl;
        bool closes;
    } cases[] = {{"0", 0, true}, {"0", 4161, false}, {"4161", 0, false}};
    for (const auto& c : cases) {
        Put_INI("CRM", "Contacts_View_TBL", c.ini);
        sink->messages.clear();
        TFrm_Contacts f;
        // View_tbl is set before open(), because the form settles whether it has a view while it
        // is being shown.
        f.View_tbl = c.viewTbl;
        open(f, 15, 0, 0, 0);
        // The screen closes itself after it has shown; a busy machine may take a while to get there.
        if (c.closes)
            QTest::qWaitFor([&f] { return !f.isVisible(); }, 5000);
        else
            QTest::qWait(30);
        // The cases that stay open have been given 30 ms of event loop by now, so a close put off
        // until after showing had a chance to run.
        EXPECT_EQ(f.isVisible(), !c.closes) << c.ini << c.viewTbl;
        EXPECT_EQ(sink->messages,
                  c.closes ? QStringList{"Customer Contacrs Management Module Not Installed"} : QStringList())
            << c.ini << c.viewTbl;
    }
}

TEST_P(ContactsForm, AQuotesLogClosesItselfWhenAContactWinsTheQuote) {
    TFrm_Contacts f;
    open(f, 15, 0, 55, 1);
    enter(f, "1", "34");
    f.Btn_ADD->click();
    EXPECT_TRUE(f.Active_value);
    EXPECT_EQ(f.Next_Status, 42);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    // The form writes the log row but leaves the quote at status 1. The opener learns of the win
    // from result(), Active_value and Next_Status, here 42.
    EXPECT_EQ(count("select QT_STATUS from XQ_QUOTES"), 1);
    EXPECT_EQ(count("select count(*) from XQ_CUST_CONTACTS where CCNT_TYPE = 1 and CCNT_REFERENCE_ID = 55"),
              1);
}

} // namespace contacts_form_test
