// The complaints screen driven offscreen: a module without its view does not open, a new complaint is
// stored under the number it showed, its type gives its status, a user outside the status's group is
// refused, and a lower-case active mark ticks the box.

#include "dockets/forms/cust_complaints_form.h"
#include "dockets/tests/docket_fixture.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/services/report_service.h"
#include "customers/tests/form_stand_ins.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

// Overrides only the document print; the other report calls keep the behaviour of the base class.
// Each request becomes one line of text, so a test can compare a whole print call with a single
// string.
class DocumentRecorder final : public UnavailableReportService {
public:
    explicit DocumentRecorder(QStringList& out) : m_out(out) {}
    void Print_Obj_Document(int table, int line, int key1, int mode, int key2) override {
        m_out << QStringLiteral("%1/%2 %3 mode %4 %5").arg(table).arg(line).arg(key1).arg(mode).arg(key2);
    }

private:
    // A reference to the test's own list, so the list must live at least as long as the installed
    // service.
    QStringList& m_out;
};

// The contact persons' picker hands its choice back in fields of its own, not in the presets.
class ContactPersonsStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Is_Button_Ok MEMBER Is_Button_Ok)
    Q_PROPERTY(int Person_Code MEMBER Person_Code)
    Q_PROPERTY(QString Person_Name MEMBER Person_Name)
public:
    using QDialog::QDialog;
    // setProperty and property reach these members through the Q_PROPERTY lines above, so the
    // names must stay the same in both places and in the handler that fills them.
    bool Is_Button_Ok = false;
    int Person_Code = 0;
    QString Person_Name;
};

class CustComplaintsFormTest : public DocketFormTest, public FormStandIns {
protected:
    // The base set-up runs first, because the settings and rows below are added to what it
    // prepares. User 5 and branch 3 are the values the tests later meet in refusals and in stored
    // rows.
    void SetUp() override {
        DocketFormTest::SetUp();
        appContext().login.userId = 5;
        Put_INI("GENERAL", "BRANCH", "3");
        Put_INI("CRM", "Complaints_View_TBL", "10750");
        Put_INI("CRM", "Complaints_Contacts_View_TBL", "10760");
        Put_INI("CRM", "Complaints_status_View_TBL", "10770");
        // Type 3 points to status 5 through INITIAL_STATUS. Table 191 then holds the two statuses
        // the tests move between: 5 is active with modify group 0, which user 5 may change, while
        // 6 is inactive and reserved for group 77, to which user 5 does not belong.
        putValueLine(190, 3, "Pump", {{"INITIAL_STATUS", 5}});
        putValueLine(191, 5, "Waiting", {{"ACTIVE", true}, {"MODIFY_GROUP", 0}});
        putValueLine(191, 6, "Locked", {{"ACTIVE", false}, {"MODIFY_GROUP", 77}});
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {500, "Customer 500", "T"});
    }
    // Returns the form already shown, because the tests look at visibility and listed rows right
    // after it. The caller owns the form and must check Created_Ok before working on it.
    std::unique_ptr<TFrm_cust_complaints> open() {
        auto f = std::make_unique<TFrm_cust_complaints>();
        f->show();
        return f;
    }
    // Text set from code moves no focus, so the exit handlers are called by hand, each after its
    // own field. TypeExit is what brings in the initial status.
    static void type(TFrm_cust_complaints& f) {
        f.Edt_Cust_Code->setText("500");
        f.CustomerExit();
        f.Select_Type->setText("3");
        f.TypeExit();
    }
};

TEST_P(CustComplaintsFormTest, AModuleWithoutItsViewDoesNotOpen) {
    // An empty value, an asterisk and a zero each count as no view. Every pass overwrites the
    // number from SetUp and clears the messages, so the comparison below also proves that the
    // refusal is reported exactly once.
    for (const char* value : {"", "*", "0"}) {
        SCOPED_TRACE(value);
        sink->messages.clear();
        Put_INI("CRM", "Complaints_View_TBL", value);
        auto f = open();
        EXPECT_FALSE(f->Created_Ok());
        // open() has called show(), so this proves that the form does not stay on screen after the
        // refusal.
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(sink->messages, QStringList{"Customer Complaints Management Module Not Installed"});
    }
}

TEST_P(CustComplaintsFormTest, ANewComplaintIsStoredUnderTheNumberItShowed) {
    auto f = open();
    ASSERT_TRUE(f->Created_Ok());
    f->NewClick();
    // Read before anything is saved, since it is the number promised to the user. The message and
    // the stored row are both compared with it.
    const QString shown = f->Edt_Id->text();
    type(*f);
    EXPECT_EQ(f->Edt_Status->text(), "5") << "the type's initial status";
    EXPECT_TRUE(f->Cb_Active->isChecked());
    ASSERT_TRUE(f->OKClick()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(sink->messages.last(), "Created Successfully Complaint # " + shown);
    EXPECT_EQ(scalar("select CMP_ID from XQ_CUST_COMPLAINTS").toString(), shown);
    // Two columns checked in one query: branch 3 from the settings and status 5 from the type give
    // 3 * 10 + 5 = 35.
    EXPECT_EQ(scalar("select CMP_BRANCH * 10 + CMP_STATUS from XQ_CUST_COMPLAINTS").toInt(), 35);
    EXPECT_EQ(scalar("select CMP_SITE_CODE from XQ_CUST_COMPLAINTS").toInt(), 0) << "an empty site is 0";
    // A successful save refreshes the list and moves on to the contacts page, without a further
    // click.
    EXPECT_EQ(f->listedRows(), 1);
    EXPECT_EQ(f->Pc_Complaints->currentWidget(), f->Ts_Contacts);
}

// "Contacts" opens the contacts screen on the complaint, a walk-in's as minus its number; "Print
// Document" prints the complaint's type document; the searches fill their fields from the pickers, and
// a contact person needs a customer first.
TEST_P(CustComplaintsFormTest, ContactsPrintAndSearchesWorkOnTheComplaint) {
    // The one stored complaint: number 9 of customer 500, with no walk-in customer, of type 3 and
    // at site 4. These numbers come back in the presets and the print request below.
    insertRow("XQ_CUST_COMPLAINTS",
              {"CMP_ID", "CMP_BRANCH", "CMP_ACCOUNT", "CMP_WI_CUST_CODE", "CMP_TYPE", "CMP_STATUS",
               "CMP_ACTIVE", "CMP_SITE_CODE"},
              {9, 3, 500, 0, 3, 5, "T", 4});
    QStringList documents;
    Set_Report_Service(std::make_unique<DocumentRecorder>(documents));
    standIn("TFrm_Contacts", [](QDialog* d) { d->reject(); });
    standIn("TFrm_Contact_Persons", [](QDialog* d) {
        d->setProperty("Is_Button_Ok", true);
        d->setProperty("Person_Code", 12);
        d->setProperty("Person_Name", "Dana");
        d->accept();
    });
    // Supplies the dialog that the handler above fills. Its fields are declared properties with
    // types of their own, so the choice travels as it would from a picker with such members.
    Register_Form("TFrm_Contact_Persons", [](QWidget* owner) {
        auto* d = new ContactPersonsStandIn(owner);
        d->setObjectName("TFrm_Contact_Persons");
        return d;
    });
    // This picker answers in the same fields that carried its presets: 5 goes in as the typed
    // order and 70 comes out as the chosen one. openedWith keeps the value that went in.
    standIn("TFrm_Cus_Orders_View", [](QDialog* d) {
        d->setProperty("order_num_prm", 70);
        d->setProperty("plant_prm", 3);
        d->accept();
    });
    standIn("Tfrm_tickets_chooser", [](QDialog* d) {
        d->setProperty("ticket_num", 0);
        d->setProperty("ticket_plant", 3);
        d->accept();
    });
    auto f = open();
    ASSERT_EQ(f->listedRows(), 1);

    f->ContactsClick();
    // An assertion that stops the test, because the next lines index the first entry of
    // openedWith.
    ASSERT_EQ(opened, QStringList{"TFrm_Contacts"});
    EXPECT_EQ(openedWith[0].value("REFERENCE_ID").toInt(), 9);
    EXPECT_EQ(openedWith[0].value("CUST_CODE").toInt(), 500);
    EXPECT_EQ(openedWith[0].value("SITE_CODE").toInt(), 4);
    EXPECT_EQ(openedWith[0].value("CONTACT_TYPE").toInt(), 2);

    f->PrintDocumentClick();
    EXPECT_EQ(documents, QStringList{"190/3 9 mode 1 0"});

    f->UpdateClick();
    f->ContactSearch();
    EXPECT_EQ(f->Edt_Contact_Code->text(), "12");
    EXPECT_EQ(f->Edt_Contact_Name->text(), "Dana");
    f->Edt_Order->setText("5");
    f->OrderSearch();
    EXPECT_EQ(f->Edt_Order->text(), "70");
    EXPECT_EQ(f->Select_Order_Plant->text(), "3");
    EXPECT_EQ(openedWith.last().value("order_num_prm").toInt(), 5) << "it starts at the typed order";
    f->Edt_Ticket->setText("44");
    f->TicketSearch();
    EXPECT_EQ(f->Edt_Ticket->text(), "") << "0 returned clears the number";
    // The ticket picker receives order 70, which OrderSearch has just put in the field, and not
    // the 5 typed before it.
    EXPECT_EQ(openedWith.last().value("order").toInt(), 70) << "the tickets of the order";

    // No customer, no contact person.
    opened.clear();
    f->Edt_Cust_Code->clear();
    f->Edt_Cust_Name->clear();
    sink->messages.clear();
    f->ContactSearch();
    EXPECT_EQ(sink->messages, QStringList{"Customer is Missing!"});
    // opened was emptied above, so this shows that the refusal comes before the picker is opened,
    // not after it.
    EXPECT_TRUE(opened.isEmpty());
    // Takes the recorder out of service before the local list it writes to goes out of scope.
    Set_Report_Service(nullptr);
}

// The complaint stands in status 6, whose group 77 does not include user 5. Saving and changing
// the status are tried one after the other, with the messages cleared in between, so that each has
// to refuse on its own.
TEST_P(CustComplaintsFormTest, AUserOutsideTheStatussGroupIsRefused) {
    insertRow(
        "XQ_CUST_COMPLAINTS",
        {"CMP_ID", "CMP_BRANCH", "CMP_ACCOUNT", "CMP_WI_CUST_CODE", "CMP_TYPE", "CMP_STATUS", "CMP_ACTIVE"},
        {9, 3, 500, 0, 3, 6, "t"});
    auto f = open();
    ASSERT_EQ(f->listedRows(), 1);
    EXPECT_TRUE(f->Cb_Active->isChecked()) << "a lower-case mark is active";
    EXPECT_EQ(f->Edt_Cust_Name->text(), "Customer 500");
    f->UpdateClick();
    sink->messages.clear();
    EXPECT_FALSE(f->OKClick());
    EXPECT_EQ(sink->messages, QStringList{"User does not belong to modify group"});
    sink->messages.clear();
    f->ChangeStatusClick();
    EXPECT_EQ(sink->messages, QStringList{"User does not belong to modify group"});
    EXPECT_EQ(scalar("select count(*) from XQ_COMPLAINT_STAT_CHANGE").toInt(), 0);
}

// The complaint starts in status 5, which user 5 may modify. Moving it to 6 succeeds although 6
// belongs to group 77, so the group that counts is that of the status being left, not of the one
// chosen.
TEST_P(CustComplaintsFormTest, ChangeStatusWritesHistoryOnlyForAChosenStatus) {
    insertRow(
        "XQ_CUST_COMPLAINTS",
        {"CMP_ID", "CMP_BRANCH", "CMP_ACCOUNT", "CMP_WI_CUST_CODE", "CMP_TYPE", "CMP_STATUS", "CMP_ACTIVE"},
        {9, 3, 500, 0, 3, 5, "T"});
    auto f = open();
    ASSERT_EQ(f->listedRows(), 1);
    // Answers the dialog without showing it, as a user who cancels would.
    appContext().modalHandler = [](QDialog*) { return int(QDialog::Rejected); };
    f->ChangeStatusClick();
    EXPECT_EQ(scalar("select count(*) from XQ_COMPLAINT_STAT_CHANGE").toInt(), 0)
        << "a cancelled dialog writes nothing";
    EXPECT_EQ(scalar("select CMP_STATUS from XQ_CUST_COMPLAINTS").toInt(), 5);

    // The choice is made by writing Next_Status into the dialog before it is accepted. A dialog of
    // another class would be accepted unchanged.
    appContext().modalHandler = [](QDialog* d) {
        if (auto* s = qobject_cast<TFrm_Change_Status*>(d))
            s->Next_Status = 6;
        return int(QDialog::Accepted);
    };
    f->Edt_Remark->setText("closed by phone");
    f->ChangeStatusClick();
    // Previous status 5 and new status 6 in one number: 5 * 10 + 6 = 56.
    EXPECT_EQ(scalar("select CSC_PREV_STATUS * 10 + CSC_NEW_STATUS from XQ_COMPLAINT_STAT_CHANGE").toInt(),
              56);
    EXPECT_EQ(scalar("select CSC_REMARK from XQ_COMPLAINT_STAT_CHANGE").toString(), "closed by phone");
    // Status 6 has ACTIVE false, so the change also takes the active mark off the complaint, both
    // in the row and in the tick box.
    EXPECT_EQ(scalar("select CMP_ACTIVE from XQ_CUST_COMPLAINTS").toString(), "F");
    EXPECT_TRUE(f->Edt_Remark->text().isEmpty());
    EXPECT_FALSE(f->Cb_Active->isChecked());
}

// TEST_P bodies run only when their suite is instantiated, so without this line none of the tests
// above would run.
SOVRANE_DB_TEST(CustComplaintsFormTest);

} // namespace

#include "cust_complaints_form_test.moc"
