// The projects screen driven offscreen: how it opens, New / Add / Update / Delete through its buttons,
// the customer shown and picked, and the dialogs it opens for the current project.

#include "core/runtime/ini.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/projects_form.h"
#include "customers/sites/sites.h"
#include "customers/tests/form_stand_ins.h"
#include "customers/tests/site_screens_fixture.h"
#include "customers/tests/view_button_clicks.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace projects_form_test {

class ProjectsFormTest : public SiteScreensTest, protected FormStandIns {
protected:
    void SetUp() override {
        SiteScreensTest::SetUp();
        // Set before a test makes its form, because the screen reads the right once, when it is
        // made.
        appContext().login.rights = QStringList{"NEW_PROJECT"};
        // The two accounts differ in the CUSTOMER flag: 15 may be shown as a project's customer,
        // 16 exists but may not.
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {15, "Granite Works", "T"});
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {16, "Sand Supply", "F"});
    }
    std::unique_ptr<TFRM_Projects> projects() {
        auto form = std::make_unique<TFRM_Projects>();
        // The unique_ptr owns the form, so the form must not free itself on closing, or it would
        // be deleted twice.
        form->Free_On_Close = false;
        form->show();
        return form;
    }
    // Branch -1 is what makes a site row a project; customers' job sites carry another branch. The
    // load is stored in hundredths, so 950 shows as 9.5.
    void project(int account, int number, const QString& description) {
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_XMT_STATUS",
                   "SITE_ZONE", "SITE_MAX_LOAD_SIZE"},
                  {-1, account, number, description, 0, 1, 950});
    }
};
SOVRANE_DB_TEST(ProjectsFormTest);

// With no project to list, the screen goes straight to new mode. The job site numbered 6 must
// count neither as a project nor towards the numbering, so the first project is 1.
TEST_P(ProjectsFormTest, AnEmptyListOpensNewAndAddStoresProjectOneWithoutCustomer) {
    Put_INI("CONCRETE", "PLANT", "2");
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 15, 6}); // a job site
    auto form = projects();
    ASSERT_TRUE(form->New_Mode);
    EXPECT_EQ(form->windowTitle(), "Projects");
    EXPECT_EQ(form->Edt_site_number->text(), "1");
    EXPECT_EQ(form->btn_add->text(), "Add");
    EXPECT_EQ(form->btn_delete->text(), "Undo");
    // Undo and New are both off here: there is no project to go back to, and a new one is already
    // being entered.
    EXPECT_FALSE(form->btn_delete->isEnabled());
    EXPECT_FALSE(form->btn_new->isEnabled());
    EXPECT_EQ(form->Sel_status->text(), "0");
    EXPECT_EQ(form->Lbl_status->text(), "Active"); // the project statuses' line 0
    EXPECT_TRUE(form->btn_select->isHidden());

    form->Edt_description->setText("Harbour estate");
    form->Edt_max_load->setText("9.5");
    form->btn_add->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    // The stored row shows the conversions: 9.5 typed becomes 950, the export mark takes the plant
    // number 2 from the settings, and a project without a customer gets account 0.
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_ACCOUNT_NO = 0 and "
                    "SITE_NUMBER = 1 and SITE_XMT_STATUS = 2 and SITE_MAX_LOAD_SIZE = 950"),
              1);
    EXPECT_FALSE(form->New_Mode);
    EXPECT_EQ(form->btn_add->text(), "Update");
    EXPECT_EQ(form->btn_delete->text(), "Delete");
    EXPECT_TRUE(form->btn_new->isEnabled());
    // Once stored, the number identifies the project, so it can no longer be edited.
    EXPECT_TRUE(form->Edt_site_number->isReadOnly());
    EXPECT_EQ(form->Current_Project(), 1);
    EXPECT_EQ(form->Edt_cust_code->text(), "0");
    EXPECT_EQ(form->Lbl_cust_name->text(), "Empty");

    // The next new project is 2 whatever the customers' job sites are numbered.
    form->btn_new->click();
    EXPECT_EQ(form->Edt_site_number->text(), "2");
    // Now that project 1 exists, Undo has something to return to; it brings that project back and
    // writes nothing.
    EXPECT_TRUE(form->btn_delete->isEnabled());
    form->btn_delete->click(); // Undo
    EXPECT_FALSE(form->New_Mode);
    EXPECT_EQ(form->btn_add->text(), "Update");
    EXPECT_EQ(form->Edt_site_number->text(), "1");
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACC_BRANCH = -1"), 1);
}

// The click is refused silently: the form stays in new mode, no message appears and no row is
// written.
TEST_P(ProjectsFormTest, WithoutTheRightToAddAddStaysInNewModeAndWritesNothing) {
    appContext().login.rights = QStringList{};
    auto form = projects();
    ASSERT_TRUE(form->New_Mode);
    EXPECT_FALSE(form->can_create_new_project);
    form->Edt_description->setText("Harbour estate");
    form->btn_add->click();
    EXPECT_TRUE(form->New_Mode);
    EXPECT_EQ(form->btn_add->text(), "Add");
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);

    appContext().login.rights = QStringList{"NEW_PROJECT"}; // the screen reads it when it is made
    auto allowed = projects();
    allowed->Edt_description->setText("Harbour estate");
    allowed->btn_add->click();
    EXPECT_FALSE(allowed->New_Mode);
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 1);
}

// Account 16 exists but is no customer and 99 does not exist; both show the same 0 and "Empty" as
// a project without an account.
TEST_P(ProjectsFormTest, TheCustomerShownIsACustomerAccountOrZeroAndEmpty) {
    const struct {
        int account;
        const char* code;
        const char* name;
    } cases[] = {{15, "15", "Granite Works"}, {16, "0", "Empty"}, {99, "0", "Empty"}, {0, "0", "Empty"}};
    for (const auto& c : cases) {
        // Each pass leaves a single project and makes a new form, so the project that the form
        // opens on is the one under test.
        exec("delete from XQ_SITES");
        project(c.account, 3, "Harbour estate");
        auto form = projects();
        ASSERT_FALSE(form->New_Mode) << c.account;
        EXPECT_EQ(form->Edt_cust_code->text(), c.code) << c.account;
        EXPECT_EQ(form->Lbl_cust_name->text(), c.name) << c.account;
        EXPECT_EQ(form->Edt_max_load->text(), "9.5") << c.account;
    }
}

// The cases form a chain: the first stores 15, the second starts on 15 and picks 16, which is no
// customer and so ends as 0, and the third cancels. Reordering them would break the startsOn
// values.
TEST_P(ProjectsFormTest, TheSelectKeyOpensTheAccountPickerAndAnUpdateStoresTheChoice) {
    Put_INI("General", "Select_Key", "F4");
    project(0, 3, "Harbour estate");
    // Each case starts on what the one before it stored.
    const struct {
        int startsOn;
        int chosen; // 0: cancelled
        const char* code;
        const char* name;
        int stored;
    } cases[] = {{0, 15, "15", "Granite Works", 15}, {15, 16, "0", "Empty", 0}, {0, 0, "0", "Empty", 0}};
    for (const auto& c : cases) {
        // Cleared for each pass, because the checks read the first entry of both lists.
        opened.clear();
        openedWith.clear();
        standIn("TFRM_SELECT_ACCOUNT", [&](QDialog* d) {
            if (c.chosen) {
                d->setProperty("Locate_Account", c.chosen);
                d->accept();
            } else {
                d->reject();
            }
        });
        auto form = projects();
        // The key works on the customer field, so the field needs the focus before F4 is sent.
        form->Edt_cust_code->setFocus();
        QTest::keyClick(form->Edt_cust_code, Qt::Key_F4);
        ASSERT_EQ(opened, QStringList{"TFRM_SELECT_ACCOUNT"}) << c.chosen;
        EXPECT_EQ(openedWith[0].value("Obj_TYPE").toInt(), 1);
        // The picker is preset with the customer now on the screen, and its choice comes back
        // through the same property.
        EXPECT_EQ(openedWith[0].value("Locate_Account").toInt(), c.startsOn) << c.chosen;
        EXPECT_EQ(form->Edt_cust_code->text(), c.code) << c.chosen;
        EXPECT_EQ(form->Lbl_cust_name->text(), c.name) << c.chosen;
        // The pick alone changes the fields on the screen; it is this click on Update that the
        // stored account is checked after.
        form->btn_add->click();
        EXPECT_EQ(scalar("select SITE_ACCOUNT_NO from XQ_SITES where SITE_NUMBER = 3").toInt(), c.stored)
            << c.chosen;
    }
}

// Features of a project are kept under account -1, not under its customer. The project belongs to
// account 15, so a save under the wrong key would show up in the last check.
TEST_P(ProjectsFormTest, TruckFeaturesChosenForAProjectAreSavedUnderTheProjectKey) {
    project(15, 3, "Harbour estate");
    insertRow("XQ_SITE_TRUCK_FEATURES",
              {"STF_SITE_WALKIN_NUM", "STF_SITE_ACCOUNT", "STF_SITE_NUM", "STF_TRUCK_FEATURE"},
              {-1, -1, 3, 1});
    standIn("Tfrm_get_features", [](QDialog* d) {
        d->setProperty("Active_features", QStringList{"2", "5"});
        d->accept();
    });
    auto form = projects();
    form->btn_truck_features->click();
    ASSERT_EQ(opened, QStringList{"Tfrm_get_features"});
    EXPECT_EQ(openedWith[0].value("Active_features").toStringList(), QStringList{"1"});
    // The dialog's choice is written with the update and replaces the old set: feature 1 is gone
    // and 2 and 5 remain.
    form->btn_add->click();
    EXPECT_EQ(Site_Truck_Features(-1, -1, 3), QStringList({"2", "5"}));
    EXPECT_TRUE(Site_Truck_Features(-1, 15, 3).isEmpty());
}

// The dialogs get -1 as the customer code, the project key, while the heading names the real
// customer, 15.
TEST_P(ProjectsFormTest, TheContactDialogsOpenForTheListedProjectOnly) {
    project(15, 3, "Harbour estate");
    standIn("TFrm_Contact_Persons");
    standIn("TFrm_Contacts");
    auto form = projects();
    form->btn_contact_persons->click();
    form->btn_contacts->click();
    ASSERT_EQ(opened, QStringList({"TFrm_Contact_Persons", "TFrm_Contacts"}));
    for (const QVariantMap& presets : openedWith) {
        EXPECT_EQ(presets.value("CUST_CODE").toInt(), -1);
        EXPECT_EQ(presets.value("SITE_CODE").toInt(), 3);
        EXPECT_EQ(presets.value("Pn_Top").toString(), "Customer:15,Granite Works Project:3,Harbour estate");
    }
    opened.clear();
    // In new mode there is no listed project to attach contacts or features to, so the buttons
    // open nothing.
    form->btn_new->click();
    form->btn_contact_persons->click();
    form->btn_truck_features->click();
    EXPECT_TRUE(opened.isEmpty());
}

// The plant number decides about the queue: plant 0 deletes and queues a request, plant 3 deletes
// without one, and a cancelled question changes nothing. The COMM_REQ_XML setting is 1 throughout,
// so it cannot account for the difference.
TEST_P(ProjectsFormTest, DeleteAsksThenRemovesTheProjectItsFeaturesAndQueuesOnlyAtTheOffice) {
    const struct {
        const char* plant;
        int answer;
        bool deleted, queued;
    } cases[] = {
        {"0", MessageSink::Yes, true, true},
        {"3", MessageSink::Yes, true, false},
        {"0", MessageSink::Cancel, false, false},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_TRUCK_FEATURES");
        exec("delete from XQ_COMM_REQ");
        project(15, 3, "Harbour estate");
        insertRow("XQ_SITE_TRUCK_FEATURES",
                  {"STF_SITE_WALKIN_NUM", "STF_SITE_ACCOUNT", "STF_SITE_NUM", "STF_TRUCK_FEATURE"},
                  {-1, -1, 3, 1});
        Put_INI("CONCRETE", "COMM_REQ_XML", "1");
        Put_INI("CONCRETE", "PLANT", c.plant);
        auto form = projects();
        // The answer has to be in place before the click, since the question is asked while the
        // click is being handled.
        sink->willAnswer(c.answer);
        form->btn_delete->click();
        EXPECT_EQ(sink->questions, QStringList{"Delete The Record ?!"}) << c.plant;
        // Emptied so that the next pass again compares with exactly one question.
        sink->questions.clear();
        EXPECT_EQ(count("select count(*) from XQ_SITES"), c.deleted ? 0 : 1) << c.plant;
        EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES"), c.deleted ? 0 : 1) << c.plant;
        // The request carries the branch, the account and the number of the deleted project: -1,
        // 15 and 3.
        EXPECT_EQ(count("select count(*) from XQ_COMM_REQ where CRQ_OP_CODE = 2012 and CRQ_PARAM1 = '-1' and "
                        "CRQ_PARAM2 = '15' and CRQ_PARAM3 = '3'"),
                  c.queued ? 1 : 0)
            << c.plant;
        // Holds after deleting the only project as well: the screen does not fall into new mode
        // the way it does when it opens on an empty list.
        EXPECT_FALSE(form->New_Mode);
        EXPECT_EQ(form->btn_add->text(), "Update");
        EXPECT_TRUE(form->btn_new->isEnabled());
    }
}

// Status 5 asks for group 8 to delete and the user is in group 3. The refusal comes before the
// question, so the user is not asked to confirm something that cannot be done.
TEST_P(ProjectsFormTest, AProjectStatusThatForbidsDeletingSaysSoAndAsksNothing) {
    putValueLine(3215, 5, "Locked", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 8}});
    // Follows the write of the value line, so that the readers pick up the new status line.
    Reset_Value_Readers();
    appContext().login.groups = {QStringLiteral("3")};
    project(15, 3, "Harbour estate");
    exec("update XQ_SITES set SITE_STATUS = 5");
    auto form = projects();
    form->btn_delete->click();
    EXPECT_EQ(sink->messages, QStringList{"Project can not be deleted"});
    EXPECT_TRUE(sink->questions.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 1);
}

// A new entry must not turn into an overwrite of the project that holds the number. The screen
// stays in new mode with the number emptied, ready for another, and the old description is still
// in the table.
TEST_P(ProjectsFormTest, AnAddOfATakenNumberSaysSoAndClearsTheNumber) {
    project(15, 3, "Harbour estate");
    auto form = projects();
    form->btn_new->click();
    form->Edt_site_number->setText("3");
    form->btn_add->click();
    EXPECT_EQ(sink->messages, QStringList{"This Site already exist"});
    EXPECT_TRUE(form->New_Mode);
    EXPECT_TRUE(form->Edt_site_number->text().isEmpty());
    EXPECT_EQ(scalar("select SITE_DESCRIPTION from XQ_SITES where SITE_NUMBER = 3").toString(),
              "Harbour estate");
}

// The view table's number comes from the settings and is set before the form is made. With it the
// grid lists both projects and the first one fills the fields.
TEST_P(ProjectsFormTest, TheViewTableBuildsTheGridAndShowsItsQueryButtons) {
    Put_INI("CONCRETE", "PROJECTS_VIEW_TBL", "5134");
    project(15, 3, "Harbour estate");
    project(0, 5, "Ring road");
    auto form = projects();
    EXPECT_EQ(form->Projects_view_tbl, 5134);
    EXPECT_FALSE(form->btn_qbf->isHidden());
    EXPECT_FALSE(form->btn_print->isHidden());
    EXPECT_EQ(form->DBGrid_projects->model()->rowCount(), 2);
    EXPECT_EQ(form->Edt_description->text(), "Harbour estate");
    // Each of the two buttons has to lead to exactly one window, one range editor and one report,
    // without a message.
    const ViewButtonClicks clicks = Click_View_Buttons(form->btn_qbf, form->btn_print);
    EXPECT_EQ(clicks.rangeEditors, 1);
    EXPECT_EQ(clicks.reports, 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

} // namespace projects_form_test
