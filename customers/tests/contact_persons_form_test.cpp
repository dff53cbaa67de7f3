// The contact persons screen driven offscreen on the shipped view: the picker's OK and what it hands
// back, a new person numbered in the screen's scope, an update of the chosen row, the delete refused
// while the log holds the person's rows, the screen closing without its view, and the contact log
// opened for the chosen person, whose won quote closes both screens.

#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "customers/forms/quotes/contacts_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/forms/sites/contact_persons_form.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace contact_persons_form_test {

// Runs the real screens against the test database. Setting up follows an order: the translation
// file is written before the definition that names it, the settings are loaded from that
// definition, and the forms are registered before a test opens one by its class name.
class ContactPersonsForm : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        Put_INI("CRM", "Contact_Persons_View_TBL", "4160");
        Put_INI("CRM", "Contacts_View_TBL", "4161");
        Register_Customers_Forms();
        // Customer 15 and quote 55 supply the names in the captions. Quote 55 starts at status 1,
        // so a later change of its status would be noticed.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {15, "Granite Works", "T"});
        Insert_Row("XQ_QUOTES", {"QT_ID", "QT_CUST_NAME", "QT_STATUS"}, {55, "Prospect Ltd", 1});
    }
    // Writes the row directly, without the screen's numbering, so a test can choose codes freely,
    // even the same code at two sites.
    void person(int customer, int site, int quote, int code, const QString& first, const QString& last = "",
                const QString& phone = "") {
        Insert_Row("XQ_CONTACT_PERSONS",
                   {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME", "CNP_LNAME",
                    "CNP_PHONE_1", "CNP_POSITION", "CNP_STATUS"},
                   {customer, site, quote, code, first, last, phone, 0, 0});
    }
    // A failed ASSERT leaves only this helper. The calling test runs on with whatever row was
    // current, so later failures may follow from this one.
    static void locate(TFrm_Contact_Persons& f, int code) {
        ASSERT_TRUE(f.Qry_Contact_Persons->Locate("CNP_CODE", {code})) << code;
    }
    // The scope is set before show, so the list is already the right one when the screen appears.
    static void open(TFrm_Contact_Persons& f, int customer, int site, int quote) {
        f.CUST_CODE = customer;
        f.SITE_CODE = site;
        f.QUOTE_ID = quote;
        f.show();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(ContactPersonsForm);

// The picker is opened for customer 15 with site 0, which lists the customer's persons at all
// sites; that is why Dana of site 3 can be chosen. Customer 17 has no persons, so its OK has
// nothing to hand back.
TEST_P(ContactPersonsForm, ThePickerHandsBackTheChosenPerson) {
    person(15, 0, 0, 1, "Avi", "Cohen", "03-1111111");
    person(15, 3, 0, 2, "Dana", "Levi", "04-2222222");
    person(16, 0, 0, 1, "Other");
    const struct {
        const char* what;
        int customer, pick;
        bool chosen;
        int code;
        const char* name;
        const char* phone;
    } cases[] = {
        {"a site's person of the customer", 15, 2, true, 2, "Dana Levi", "04-2222222"},
        {"an empty list", 17, 0, false, 0, "", ""},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        bool okShown = false;
        // Takes the place of the modal loop, which would otherwise wait for a user. It shows the
        // dialog, presses OK and returns the dialog's own result, which Open_Form passes on.
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = qobject_cast<TFrm_Contact_Persons*>(d);
            f->show();
            // Visibility has to be read while the dialog is showing, because the click on OK may
            // close it.
            okShown = f->Btn_Ok_Grid->isVisible();
            // A pick of 0 means there is no row to choose, and OK is pressed on the empty list.
            if (c.pick)
                locate(*f, c.pick);
            f->Btn_Ok_Grid->click();
            return f->result();
        };
        const OpenedForm o =
            Open_Form("TFrm_Contact_Persons",
                      {{"From_Select", true}, {"CUST_CODE", c.customer}, {"SITE_CODE", 0}}, true);
        ASSERT_TRUE(o.available) << c.what;
        EXPECT_TRUE(okShown) << c.what;
        // With nothing to choose, OK gives a message, the result is Rejected and the returned
        // fields stay empty. With Dana chosen, the name comes back as first and last name joined
        // by a blank.
        EXPECT_EQ(o.result, c.chosen ? QDialog::Accepted : QDialog::Rejected) << c.what;
        EXPECT_EQ(o.fields.value("Is_Button_Ok").toBool(), c.chosen) << c.what;
        EXPECT_EQ(o.fields.value("Person_Code").toInt(), c.code) << c.what;
        EXPECT_EQ(o.fields.value("Person_Name").toString(), c.name) << c.what;
        EXPECT_EQ(o.fields.value("Person_phone1").toString(), c.phone) << c.what;
        EXPECT_EQ(sink->messages,
                  c.chosen ? QStringList() : QStringList{"There is no Contact Person To Choose!"})
            << c.what;
    }
}

TEST_P(ContactPersonsForm, BrowsingHidesTheGridsOkAndShowsTheCaption) {
    TFrm_Contact_Persons f;
    // The caption is handed over as a property before the screen is shown, as an opening screen
    // would do it, and must then appear in the label.
    f.setProperty("Pn_Top", "Customer: 15,Granite Works");
    open(f, 15, 0, 0);
    EXPECT_FALSE(f.Btn_Ok_Grid->isVisible());
    EXPECT_EQ(f.Pn_Top_Label->text(), "Customer: 15,Granite Works");
    EXPECT_EQ(f.Pg_Contact_Persons->currentWidget(), f.Ts_List);
    EXPECT_FALSE(f.Pg_Contact_Persons->isTabVisible(f.Pg_Contact_Persons->indexOf(f.Ts_Details)));
}

TEST_P(ContactPersonsForm, NewPersonsOfAProspectAreNumberedWithinItsQuote) {
    // This person has code 1 in quote 56. If numbering looked beyond the quote, Dana would not get
    // 1 and Avi would not get 2 in quote 55.
    person(0, 0, 56, 1, "Of another quote");
    TFrm_Contact_Persons f;
    open(f, 0, 0, 55);
    // Each round goes from the list to the details tab and, with OK, back to the list, so the
    // second round also shows that the screen is ready for another person.
    for (const char* name : {"Dana", "Avi"}) {
        f.Bt_New->click();
        EXPECT_EQ(f.Pg_Contact_Persons->currentWidget(), f.Ts_Details);
        f.Edt_First_Name->setText(name);
        f.Edt_Phone_1->setText("03-5551234");
        f.Bt_OK->click();
    }
    // The helper returns the first value of the select, here Avi's code and not a number of rows.
    EXPECT_EQ(count("select CNP_CODE from XQ_CONTACT_PERSONS where CNP_QUOTE_ID = 55 and CNP_FNAME = 'Avi'"),
              2);
    EXPECT_EQ(f.Qry_Contact_Persons->RecordCount(), 2) << "only the quote's persons";
    EXPECT_EQ(f.Qry_Contact_Persons->FieldByName("CNP_FNAME").AsString(), "Avi") << "on the new person";
    EXPECT_EQ(f.Pg_Contact_Persons->currentWidget(), f.Ts_List);

    // OK without a name stores nothing: the table still holds three persons, the one of quote 56
    // and the two just added. Cancel then returns to the list.
    f.Bt_New->click();
    f.Bt_OK->click();
    EXPECT_EQ(sink->messages, QStringList{"Contact Person is Missing!"});
    EXPECT_EQ(count("select count(*) from XQ_CONTACT_PERSONS"), 3);
    f.Bt_Cancel->click();
    EXPECT_EQ(f.Pg_Contact_Persons->currentWidget(), f.Ts_List);
}

TEST_P(ContactPersonsForm, AnUpdateReachesTheChosenSitesPerson) {
    person(15, 0, 0, 1, "Avi");
    person(15, 3, 0, 1, "Dana");
    TFrm_Contact_Persons f;
    open(f, 15, 0, 0);
    // Both persons have code 1, so the site must be part of the search; the code alone could stop
    // at Avi.
    ASSERT_TRUE(f.Qry_Contact_Persons->Locate("CNP_SITE_CODE;CNP_CODE", {3, 1}));
    f.Bt_Update->click();
    EXPECT_EQ(f.Edt_First_Name->text(), "Dana");
    f.Edt_Last_Name->setText("Levi");
    f.Select_Position->setText("50");
    f.Bt_OK->click();
    EXPECT_EQ(scalar("select CNP_LNAME from XQ_CONTACT_PERSONS where CNP_SITE_CODE = 3").toString(), "Levi");
    EXPECT_EQ(count("select CNP_POSITION from XQ_CONTACT_PERSONS where CNP_SITE_CODE = 3"), 50);
    // Avi's last name must still be empty. An update keyed by customer and code alone would have
    // written "Levi" to both rows.
    EXPECT_EQ(scalar("select CNP_LNAME from XQ_CONTACT_PERSONS where CNP_SITE_CODE = 0").toString(), "");
}

TEST_P(ContactPersonsForm, DeleteAsksAndRefusesAPersonWithLogRows) {
    person(15, 0, 0, 1, "Avi");
    person(15, 0, 0, 2, "Dana");
    // Person 1 has a log row with reference 0, the same scope as his own. Person 2's log row has
    // reference 55, while she belongs to no quote, so it does not hold her back.
    Insert_Row("XQ_CUST_CONTACTS",
               {"CCNT_CUSTOMER", "CCNT_SITE_CODE", "CCNT_REFERENCE_ID", "CCNT_CONTACT_PERSON"},
               {15, 0, 0, 1});
    Insert_Row("XQ_CUST_CONTACTS",
               {"CCNT_CUSTOMER", "CCNT_SITE_CODE", "CCNT_REFERENCE_ID", "CCNT_CONTACT_PERSON"},
               {15, 0, 55, 2});
    // The cases share one screen and one set of rows, so their order matters: two persons remain
    // after the cancelled and the refused delete, and one after the last. The question itself is
    // not among the recorded messages, which is why a cancelled delete expects none.
    const struct {
        const char* what;
        int code;
        int answer;
        QStringList messages;
        int left;
    } cases[] = {
        {"cancelled", 2, MessageSink::Cancel, {}, 2},
        {"a row of his own scope",
         1,
         MessageSink::Ok,
         {"It is not Allowed to Delete This Contact Person!"},
         2},
        {"rows of another reference only", 2, MessageSink::Ok, {}, 1},
    };
    TFrm_Contact_Persons f;
    open(f, 15, 0, 0);
    for (const auto& c : cases) {
        sink->messages.clear();
        locate(f, c.code);
        // The answer must be set before the click, because the question is asked and answered
        // inside it.
        sink->willAnswer(c.answer);
        f.Btn_Delete->click();
        EXPECT_EQ(sink->messages, c.messages) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_CONTACT_PERSONS"), c.left) << c.what;
        EXPECT_EQ(f.Qry_Contact_Persons->RecordCount(), c.left) << c.what;
    }
    // On an empty list the screen reports that there is nothing to delete, so no answer is
    // prepared.
    TFrm_Contact_Persons empty;
    open(empty, 17, 0, 0);
    sink->messages.clear();
    empty.Btn_Delete->click();
    EXPECT_EQ(sink->messages, QStringList{"Nothing To Delete"});
}

TEST_P(ContactPersonsForm, WithoutItsViewTheScreenClosesSilently) {
    Put_INI("CRM", "Contact_Persons_View_TBL", "0");
    TFrm_Contact_Persons f;
    open(f, 15, 0, 0);
    // Waiting lets the event loop run, so the test also holds if the screen closes itself only
    // after show has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ContactPersonsForm, AContactThatWinsTheQuoteClosesTheLogAndThePersons) {
    // Operation type 34 leads to status 42, whose own line is marked ACTIVE. Choosing 34 in the
    // log is therefore what makes the quote count as won, and the checks at the end expect that 42
    // in N_Status.
    Put_Value_Line(172, 34, "Accepted", {{"FOLLOW_UP", 0}, {"NEXT_STATUS", 42}});
    Put_Value_Line(180, 42, "Won", {{"ACTIVE", true}});
    person(0, 0, 55, 1, "Dana", "Levi");
    QVariantMap logFields;
    bool lockedToPerson = false;
    appContext().modalHandler = [&](QDialog* d) {
        auto* log = qobject_cast<TFrm_Contacts*>(d);
        EXPECT_TRUE(log);
        // The cast to int keeps both returns of the lambda the same type, as result() returns an
        // int.
        if (!log)
            return int(QDialog::Rejected);
        // The properties are copied before show, so they are what the persons screen handed over
        // and not values the log has changed since.
        for (const char* name : {"CUST_CODE", "SITE_CODE", "REFERENCE_ID", "CONTACT_TYPE", "Person_Code",
                                 "From_Contact_Persons", "Pn_Top"})
            logFields[name] = log->property(name);
        log->show();
        lockedToPerson =
            !log->Select_Contact_Person->isEnabled() && log->Edt_Contact_Person_Name->text() == "Dana Levi";
        log->Select_Operation_Type->setText("34");
        // Setting the text from code does not move the focus, so the step that normally follows
        // leaving the field is called by hand.
        log->Select_Operation_TypeExit();
        log->Btn_ADD->click();
        return log->result();
    };
    TFrm_Contact_Persons f;
    // This flag is what makes the log open with contact type 1.
    f.From_Quotes = true;
    open(f, 0, 0, 55);
    locate(f, 1);
    f.Bt_Contacts->click();
    EXPECT_EQ(logFields["CUST_CODE"].toInt(), 0);
    EXPECT_EQ(logFields["REFERENCE_ID"].toInt(), 55);
    EXPECT_EQ(logFields["CONTACT_TYPE"].toInt(), 1);
    EXPECT_EQ(logFields["Person_Code"].toInt(), 1);
    EXPECT_TRUE(logFields["From_Contact_Persons"].toBool());
    EXPECT_EQ(logFields["Pn_Top"].toString(),
              "Quote: 55; Customer: Prospect Ltd; Contact Person: 1,Dana Levi");
    EXPECT_TRUE(lockedToPerson) << "the log names only the chosen person";
    EXPECT_EQ(count("select count(*) from XQ_CUST_CONTACTS where CCNT_REFERENCE_ID = 55"), 1);
    // Only the outcome is handed back, in A_Value and N_Status. The quote's row must still have
    // its starting status 1.
    EXPECT_EQ(count("select QT_STATUS from XQ_QUOTES"), 1) << "the quote is left to the quotes screen";
    EXPECT_TRUE(f.A_Value);
    EXPECT_EQ(f.N_Status, 42);
    EXPECT_EQ(f.result(), QDialog::Accepted) << "the persons screen closed too";
}

} // namespace contact_persons_form_test
