// The job-site screen, its Destinations page, the site-distance and plant-relation screens and the
// truck-features dialog, driven offscreen: how they open for each owner, what a save through their
// fields stores and shows, and the messages they give.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "customers/forms/accounts/plant_relation_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/forms/sites/site_destinations_page.h"
#include "customers/forms/sites/site_distance_form.h"
#include "customers/forms/sites/sites_features_form.h"
#include "customers/forms/sites/sites_form.h"
#include "customers/tests/site_screens_fixture.h"
#include "customers/tests/view_button_clicks.h"
#include "screens/data/data_modules.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/dispatch_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace sites_form_test {

// Each test writes its settings and rows first, then creates a form, sets its owner fields and
// shows it, because the state after opening is part of what is checked. Actions go through the
// widgets themselves. Results are read from three places: the widgets, the tables through scalar()
// or count(), and the shared sink, which gathers messages and questions over a whole test. The
// sink's exact lists therefore also prove that earlier steps stayed silent.
class SitesFormTest : public SiteScreensTest {
protected:
    void SetUp() override {
        SiteScreensTest::SetUp();
        // Contract 40 is the account's default: the tests expect it in a new site's contract field
        // and in the saved row without ever typing it.
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "BA_CONTRACT_NUMBER"},
                  {15, "Granite Works", 40});
    }
    // A site screen of account 15 (0: the mirror sites), shown.
    std::unique_ptr<TFRM_SITES> sites(int account = 15, int addSite = 1) {
        // The returned unique_ptr owns the form, so Free_On_Close is switched off below; a form
        // that also freed itself on closing would be deleted twice.
        auto form = std::make_unique<TFRM_SITES>();
        form->Site_Acc = account;
        form->Site_Acc_NAME = "Granite Works";
        form->Site_CST_ADD_SITE = addSite;
        form->Free_On_Close = false;
        form->show();
        return form;
    }
    // Writes a stored site of account 15 directly, without the screen. maxLoad is in hundredths,
    // so 850 appears in the form as 8.5, and allows is the "T" or "F" text of the column.
    void site(int number, const QString& description, int maxLoad = 0, const char* allows = "F") {
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION",
                   "SITE_MAX_LOAD_SIZE", "SITE_XMT_STATUS", "SITE_ALLOWS_DESTINATIONS", "SITE_CITY_NAME",
                   "SITE_CONTRACT", "SITE_ZONE"},
                  {0, 15, number, description, maxLoad, 0, allows, "Haifa", 40, 1});
        // Each site gets its destination 0, as a save would give it. The Destinations page test
        // relies on this row for its clash on number 0 and for its final count of 1.
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"},
                  {0, 15, number, 0});
    }
};
SOVRANE_DB_TEST(SitesFormTest);

TEST_P(SitesFormTest, AnAccountWithoutSitesOpensNewOnlyWhenItMayAddSites) {
    // With no sites stored, permission to add puts the form straight into new mode with number 1,
    // and New is disabled because a new site is already started. Without permission New is
    // disabled too, but the number stays empty.
    const struct {
        int addSite;
        bool newMode, newEnabled;
        const char* number;
    } cases[] = {{1, true, false, "1"}, {0, false, false, ""}};
    for (const auto& c : cases) {
        auto form = sites(15, c.addSite);
        EXPECT_EQ(form->New_Mode, c.newMode) << c.addSite;
        EXPECT_EQ(form->btn_new->isEnabled(), c.newEnabled) << c.addSite;
        EXPECT_EQ(form->Edt_site_number->text(), c.number) << c.addSite;
        if (c.newMode) {
            EXPECT_EQ(form->btn_add->text(), "Add");
            EXPECT_EQ(form->btn_delete->text(), "Undo");
            EXPECT_EQ(form->Sel_contract->text(), "40"); // the account's default contract
        }
    }
}

TEST_P(SitesFormTest, MirrorSitesShowNoOwnerContractProjectMirrorOrDestinationControls) {
    auto form = sites(0);
    EXPECT_EQ(form->windowTitle(), "Mirror Sites");
    // isHidden() is true only for a widget that was hidden itself. isVisible() would also be false
    // for controls on an unselected tab page, so it could not prove that the form hid them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             form->gb_account, form->gb_contract, form->Slct_Miror_site, form->slct_project,
             form->btn_truck_features, form->btn_hot_spots, form->btn_contact_persons, form->btn_contacts,
             form->Cbx_allow_destinations})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // A tab widget hides the pages that are not current, so the page's own state says nothing
    // here; the tab has to be asked.
    EXPECT_FALSE(form->Pgc_details->isTabVisible(form->Pgc_details->indexOf(form->Tsh_destinations)));
    EXPECT_EQ(form->Edt_site_number->text(), "1");

    // The same form class with an account shows the contract group, so the hiding depends on the
    // owner.
    auto account = sites(15);
    EXPECT_EQ(account->windowTitle(), "Job Sites");
    EXPECT_FALSE(account->gb_contract->isHidden());
}

TEST_P(SitesFormTest, ASaveFromTheFieldsStoresTheSiteAndShowsItAgain) {
    auto form = sites();
    ASSERT_TRUE(form->New_Mode);
    form->Edt_description->setText("North tower");
    form->Edt_max_load->setText("8.5");
    // The address edit lies on a tab page, which must be current before the edit can take the
    // focus.
    form->Pgc_details->setCurrentWidget(form->Tsh_address);
    form->Edt_address->setFocus();
    // Sixty characters are typed and fifty are expected in the row. A direct Save_Site call with
    // sixty also stores fifty, as sites_test.cpp checks.
    QTest::keyClicks(form->Edt_address, QString(60, QChar('a')));
    // click() on a button does not move the focus, so the address edit is left explicitly before
    // the save; its leaving would otherwise not take place first.
    form->Edt_description->setFocus();
    form->btn_add->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    EXPECT_EQ(scalar("select SITE_MAX_LOAD_SIZE from XQ_SITES where SITE_NUMBER = 1").toInt(), 850);
    EXPECT_EQ(scalar("select SITE_ADDRESS from XQ_SITES where SITE_NUMBER = 1").toString(),
              QString(50, QChar('a')));
    EXPECT_EQ(scalar("select SITE_CONTRACT from XQ_SITES where SITE_NUMBER = 1").toInt(), 40);
    // User 7 is the fixture's login. Finding it on destination 0 shows that the one click wrote
    // that row along with the site.
    EXPECT_EQ(scalar("select DEST_LAST_MODIF_USERID from XQ_SITE_DESTINATIONS where DEST_NUMBER = 0").toInt(),
              7);
    EXPECT_FALSE(form->New_Mode);
    EXPECT_EQ(form->btn_add->text(), "Update");
    EXPECT_EQ(form->btn_delete->text(), "Delete");
    EXPECT_TRUE(form->Edt_site_number->isReadOnly());
    EXPECT_EQ(form->Edt_max_load->text(), "8.5");

    // After site 1 the next number offered is 2. Number 0 is then refused, and the sink holds that
    // single message because the first save gave none.
    form->btn_new->click();
    EXPECT_EQ(form->Edt_site_number->text(), "2");
    form->Edt_site_number->setText("0");
    form->btn_add->click();
    EXPECT_EQ(sink->messages, QStringList{"Please Enter Site No"});
}

TEST_P(SitesFormTest, DeleteIsRefusedForASiteWithDocketsAndAskedOtherwise) {
    site(1, "North tower");
    site(2, "South tower");
    // The docket matches site 1 by walk-in branch 0, customer 15 and site 1, so site 2 remains
    // deletable.
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE", "SHD_SITE"},
              {1, 1, 0, 15, 1});
    auto form = sites();
    ASSERT_EQ(form->Current_Site(), 1);
    form->btn_delete->click();
    EXPECT_EQ(sink->messages, QStringList{"Site can not be deleted"});
    // The refusal comes before the question: the user is not asked to confirm a deletion that
    // cannot happen.
    EXPECT_TRUE(sink->questions.isEmpty());

    // Model rows count from 0, so row 1 is the second site; the assert below makes sure the form
    // followed the selection before anything is deleted.
    form->DBGrid_sites->setCurrentIndex(form->DBGrid_sites->model()->index(1, 0));
    ASSERT_EQ(form->Current_Site(), 2);
    // The answer must be set before the click, because the question is put while the click is
    // handled. Cancel leaves both sites, Yes removes one, and the sink keeps both questions.
    sink->willAnswer(MessageSink::Cancel);
    form->btn_delete->click();
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 2);
    sink->willAnswer(MessageSink::Yes);
    form->btn_delete->click();
    EXPECT_EQ(sink->questions, QStringList({"Delete The Record ?!", "Delete The Record ?!"}));
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 1);
}

TEST_P(SitesFormTest, TheDestinationsPageStartsANewDestinationFromTheSite) {
    Put_INI("CONCRETE", "SYSTEM_ALLOWS_DESTINATIONS", "T");
    site(1, "North tower", 850, "T");
    auto form = sites();
    const int tab = form->Pgc_details->indexOf(form->Tsh_destinations);
    ASSERT_TRUE(form->Pgc_details->isTabVisible(tab));
    form->Pgc_details->setCurrentIndex(tab);
    TSiteDestinationsPage* page = form->Tsh_destinations;
    EXPECT_EQ(page->QRY_DEST->RecordCount(), 0); // destination 0 is not listed
    // With destination 0 left out the list is empty, so the page starts a new destination 1 and
    // prefills it from the site: 850 becomes 8.5 and the city is Haifa.
    EXPECT_TRUE(page->New_Mode_destination);
    EXPECT_EQ(page->edt_dest_id->text(), "1");
    EXPECT_EQ(page->edt_dest_max_load->text(), "8.5");
    EXPECT_EQ(page->edt_city_name_dest->text(), "Haifa");

    // Number 0 clashes with the site's own destination, which exists although the list does not
    // show it. The refusal also empties the number field.
    page->edt_dest_id->setText("0");
    page->btn_dest_add->click();
    EXPECT_EQ(sink->messages, QStringList{"This Destination already exists"});
    EXPECT_TRUE(page->edt_dest_id->text().isEmpty());

    page->edt_dest_id->setText("1");
    page->edt_dest_desc->setText("Gate B");
    // The load was not touched after the prefill, so this save turns the shown 8.5 back into 850.
    page->btn_dest_add->click();
    EXPECT_EQ(page->QRY_DEST->RecordCount(), 1);
    EXPECT_EQ(scalar("select DEST_MAX_LOAD_SIZE from XQ_SITE_DESTINATIONS where DEST_NUMBER = 1").toInt(),
              850);
    EXPECT_FALSE(page->New_Mode_destination);

    // The one row left afterwards is destination 0, so only the listed destination was deleted.
    page->btn_dest_delete->click(); // no question
    EXPECT_TRUE(sink->questions.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 1);
}

TEST_P(SitesFormTest, OneClickOnTheQueryOrPrintButtonOpensItOnce) {
    Put_INI("CONCRETE", "JOB_SITES_VIEW_TBL", "5130");
    site(1, "North yard");
    auto form = sites();
    ASSERT_FALSE(form->btn_qbf->isHidden());
    // The counts must be exactly 1: a handler connected twice to the same button would open its
    // window twice.
    const ViewButtonClicks clicks = Click_View_Buttons(form->btn_qbf, form->btn_print);
    EXPECT_EQ(clicks.rangeEditors, 1);
    EXPECT_EQ(clicks.reports, 1);
}

TEST_P(SitesFormTest, GridScreensNeedTheirViewTableKey) {
    // An empty key and one that is not a number are treated alike: both screens report the setting
    // by its name and do not stay open.
    const struct { const char* value; } cases[] = {{""}, {"abc"}};
    for (const auto& c : cases) {
        // The sink lives through the whole test, so without clearing it the second case would
        // compare four messages with two.
        sink->messages.clear();
        Put_INI("CONCRETE", "SITE_DISTANCE_VIEW_TBL", c.value);
        Put_INI("CONCRETE", "PLANT_RELATION_VIEW_TBL", c.value);
        // A QPointer turns null if the form is destroyed elsewhere, which keeps the deletes below
        // from hitting a freed object. The isVisible() checks still need the form alive.
        QPointer<Tfrm_Site_Distance> distance = new Tfrm_Site_Distance;
        distance->show();
        QPointer<Tfrm_cust_plant_relation> relation = new Tfrm_cust_plant_relation;
        relation->show();
        // Lets the event loop run, so a close that was only queued during show() has taken effect
        // before visibility is checked.
        QTest::qWait(20);
        EXPECT_EQ(sink->messages,
                  QStringList({"The view table is not set (CONCRETE/SITE_DISTANCE_VIEW_TBL)",
                               "The view table is not set (CONCRETE/PLANT_RELATION_VIEW_TBL)"}))
            << c.value;
        EXPECT_FALSE(distance->isVisible());
        EXPECT_FALSE(relation->isVisible());
        delete distance;
        delete relation;
    }
}

TEST_P(SitesFormTest, SiteDistancesOpenNewAndNameAPlainDistanceActualDistance) {
    Put_INI("CONCRETE", "SITE_DISTANCE_VIEW_TBL", "5132");
    putValueLine(3211, 7, "Up to 10 km", {});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
              {0, 0, 4, "Harbour"});
    // SITE_ACCOUNT_NO is left alone and the stored site belongs to account 0, so the form calls
    // the owner "Mirror Site" and hides the directions.
    Tfrm_Site_Distance form;
    form.SITE_NUMBER = 4;
    form.show();
    EXPECT_TRUE(form.New_Plant);
    // A braced list in a range-for needs one element type, so the two selector fields are cast to
    // the QLineEdit pointer the others already have.
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(form.slct_cust_dist), static_cast<QLineEdit*>(form.slct_carr_dist),
          form.edt_trip_time, form.edt_return_time, form.edt_actual_dist})
        EXPECT_EQ(e->text(), "0") << e->objectName().toStdString();
    EXPECT_EQ(form.lbl_cust_name->text(), "Mirror Site");
    EXPECT_TRUE(form.gb_directions->isHidden());

    form.slct_plant->setText("2");
    form.slct_cust_dist->setText("12");
    form.btn_add->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    EXPECT_EQ(scalar("select SID_DIST_CUST from XQ_SITE_DISTANCE where SID_PLANT_NUM = 2").toInt(), 12);
    EXPECT_FALSE(form.New_Plant);
    EXPECT_EQ(form.lbl_cust_dist->text(), "Actual Distance");

    // Starting a new row and choosing plant 2 again meets the row saved above, so it is refused.
    form.btn_new->click();
    form.slct_plant->setText("2");
    form.btn_add->click();
    EXPECT_EQ(sink->messages, QStringList{"Plant Exist"});
}

TEST_P(SitesFormTest, DirectionsWarnButTheSaveWritesFourLines) {
    Put_INI("CONCRETE", "SITE_DISTANCE_VIEW_TBL", "5132");
    site(3, "North tower");
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_ZONE"}, {1, "North plant", 1});
    Tfrm_Site_Distance form;
    form.SITE_ACCOUNT_NO = 15;
    form.SITE_NUMBER = 3;
    form.show();
    // Qt delivers focus changes only within an active window. Without this wait, leaving the
    // directions field might go unnoticed and no warning would come.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_FALSE(form.gb_directions->isHidden());
    form.slct_plant->setText("1");
    form.mem_directions->setFocus();
    form.mem_directions->setPlainText("one\ntwo\nthree\nfour\nfive");
    // Moving the focus away is what brings the warning; Add has not been clicked yet.
    form.edt_trip_time->setFocus();
    EXPECT_EQ(sink->messages, QStringList{"Driving directions cannot exceed 4 lines"});
    // The warning does not block the save. The fourth column holds just "four", so the fifth line
    // was not run into it.
    form.btn_add->click();
    EXPECT_EQ(scalar("select SID_DRV_DIRECTIONS_4 from XQ_SITE_DISTANCE").toString(), "four");
}

TEST_P(SitesFormTest, PlantRelationsShowTheAllowedPlantsAndRefuseARepeatedPlant) {
    Put_INI("CONCRETE", "PLANT_RELATION_VIEW_TBL", "5133");
    // Site -1 marks a relation of the account as a whole. It corresponds to Relation_type_number
    // -1 below, as customer 15 does to Relation_number.
    insertRow("XQ_SITE_DISTANCE",
              {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
              {0, 15, -1, 0, 0});
    Tfrm_cust_plant_relation form;
    form.Relation_type_Desc = "Customer";
    form.Relation_Desc = "Granite Works";
    form.Relation_number = 15;
    form.Relation_type_number = -1;
    form.show();
    EXPECT_EQ(form.gb_relation->title(), "Customer");
    EXPECT_EQ(form.lbl_relation->text(), "15  Granite Works");
    EXPECT_EQ(form.lbl_summary->text(), "*");
    EXPECT_TRUE(form.lbl_summary->styleSheet().contains("red"));
    EXPECT_FALSE(form.New_Plant);

    form.btn_new->click();
    // Plant 0 is already in the inserted row. The refused add leaves Modified at 0, which turns 1
    // only after the deletion below.
    form.slct_plant->setText("0");
    form.btn_add->click();
    EXPECT_EQ(sink->messages, QStringList{"Plant Exist"});
    EXPECT_EQ(form.Modified, 0);

    // The first Delete click only leaves new mode; the second one deletes the row. The answer is
    // set ahead of both.
    sink->willAnswer(MessageSink::Ok);
    form.btn_delete->click(); // undo
    form.btn_delete->click();
    EXPECT_EQ(form.Modified, 1);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 0);
    EXPECT_TRUE(form.New_Plant); // the last row gone: a new one is started
    EXPECT_TRUE(form.lbl_summary->text().isEmpty());
    EXPECT_TRUE(form.lbl_summary->styleSheet().contains("green"));
}

TEST_P(SitesFormTest, TruckFeaturesAreCheckedFromTheListAndOkReplacesIt) {
    putValueLine(3605, 1, "Pump", {});
    putValueLine(3605, 2, "Long chute", {});
    putValueLine(3605, 3, "Conveyor", {});
    // The handler plays the user, as a modal dialog would otherwise wait for input. It uses EXPECT
    // checks because the ASSERT macros return void and would not compile in a lambda that returns
    // a result.
    appContext().modalHandler = [](QDialog* d) {
        auto* dialog = qobject_cast<Tfrm_get_features*>(d);
        dialog->show();
        EXPECT_EQ(dialog->chklst_features->item(1)->text(), "2->Long chute");
        EXPECT_EQ(dialog->chklst_features->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog->chklst_features->item(0)->checkState(), Qt::Unchecked);
        dialog->chklst_features->item(2)->setCheckState(Qt::Checked);
        dialog->Ok();
        return dialog->result();
    };
    // Feature 2 goes in checked, the handler adds 3 and leaves 1 unchecked, so the field comes
    // back as 2 and 3.
    const OpenedForm f = Open_Form("Tfrm_get_features", {{"Active_features", QStringList{"2"}}}, true);
    EXPECT_EQ(f.fields.value("Active_features").toStringList(), QStringList({"2", "3"}));
}

} // namespace sites_form_test
