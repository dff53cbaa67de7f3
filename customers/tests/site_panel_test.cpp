// The site panel the job-site and project screens share, driven offscreen on both screens: the
// captions of its rows, the order Tab walks its fields and buttons, and a stored row shown in it.

#include "customers/forms/sites/projects_form.h"
#include "customers/forms/sites/sites_form.h"
#include "customers/tests/site_screens_fixture.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace site_panel_test {

// Opens the job-site or the project form and turns what it shows into string lists, which are
// compared with expected lists in one step. One helper walks the form layout of a page, another
// follows Qt's focus chain, and a third stores a site row under the branch that the chosen screen
// reads. This enum selects the form, the stored branch and the expected texts. A row has to be
// stored before the form is opened, as the tests that show one do.
enum class Screen { Sites, Projects };

class SitePanelTest : public SiteScreensTest {
protected:
    // Account 15 gets a customer record here, since the job-site form is opened for that account
    // and the stored rows carry it.
    void SetUp() override {
        SiteScreensTest::SetUp();
        appContext().login.rights = QStringList{"NEW_PROJECT"};
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {15, "Granite Works", "T"});
    }
    // The caller owns the returned form, and Free_On_Close is turned off on both forms so that the
    // unique_ptr alone decides when it is deleted. The account is set through the concrete type
    // before the pointer is moved to the base type, and before show.
    std::unique_ptr<TListRecordForm> open(Screen screen) {
        std::unique_ptr<TListRecordForm> form;
        if (screen == Screen::Sites) {
            auto sites = std::make_unique<TFRM_SITES>();
            sites->Site_Acc = 15;
            sites->Site_Acc_NAME = "Granite Works";
            sites->Free_On_Close = false;
            form = std::move(sites);
        } else {
            auto projects = std::make_unique<TFRM_Projects>();
            projects->Free_On_Close = false;
            form = std::move(projects);
        }
        form->show();
        return form;
    }
    // Every column the two screens show alike, each with a value of its own.
    void storeRow(Screen screen, int mirror = 0) {
        // Job sites are stored under branch 0 and projects under branch -1; account 15 and number
        // 4 are the same for both. Most values differ from one another, so a column that lands in
        // the wrong editor shows up in the comparison.
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH",
                   "SITE_ACCOUNT_NO",
                   "SITE_NUMBER",
                   "SITE_DESCRIPTION",
                   "SITE_ADDRESS",
                   "SITE_ZONE",
                   "SITE_VAT_CODE",
                   "SITE_AGENT",
                   "SITE_CITY_CODE",
                   "SITE_TYPE",
                   "SITE_STATUS",
                   "SITE_CSTATE_CODE",
                   "SITE_CITY_NAME",
                   "SITE_DEFAULT_DIST_CUST",
                   "SITE_DEFAULT_DIST_CARR",
                   "SITE_DEFAULT_TRIP_TIME",
                   "SITE_LOCATION_CODE",
                   "SITE_GPS_N",
                   "SITE_GPS_W",
                   "SITE_ZIP",
                   "SITE_POB",
                   "SITE_PHONE1",
                   "SITE_PHONE2",
                   "SITE_FAX",
                   "SITE_MIRROR",
                   "SITE_MAX_LOAD_SIZE",
                   "SITE_XMT_STATUS"},
                  {screen == Screen::Sites ? 0 : -1,
                   15,
                   4,
                   "North tower",
                   "1 Quay Road",
                   2,
                   1,
                   3,
                   0,
                   5,
                   6,
                   2,
                   "Haifa",
                   12,
                   13,
                   45,
                   71,
                   3212,
                   3534,
                   "31000",
                   "77",
                   "04-111",
                   "04-222",
                   "04-333",
                   mirror,
                   925,
                   0});
    }
    // The focus chain from the screen round to it again: the names of the fields and buttons.
    static QStringList tabOrder(QWidget* form) {
        // The focus chain is a ring, so the walk ends when it comes back to the form. It also
        // passes widgets that Tab would skip, such as labels; the filter keeps line edits, combo
        // boxes and buttons, and leaves out those without a name.
        QStringList names;
        for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                 qobject_cast<QAbstractButton*>(w)) &&
                !w->objectName().isEmpty())
                names << w->objectName();
        return names;
    }
    // A page's rows: the caption, then the names of the row's field widgets.
    static QStringList rows(QWidget* page) {
        // The page must not be null. A page whose layout is not a form layout gives an empty list,
        // which then fails against the expected rows.
        QStringList out;
        auto* form = qobject_cast<QFormLayout*>(page->layout());
        if (!form)
            return out;
        for (int r = 0; r < form->rowCount(); ++r) {
            QString row;
            // A row without a label keeps an empty caption, so its text starts with the bar, as in
            // "|gb_contract,gb_contract".
            if (QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole))
                if (auto* l = qobject_cast<QLabel*>(label->widget()))
                    row = l->text();
            QStringList fields;
            // A field can be a single widget or a nested layout, such as an editor with its name
            // label beside it, so the walk descends into layouts. It does not enter widgets: a
            // group box is listed by its own name and its contents are not. The std::function
            // gives the lambda a name by which it can call itself, and the null check covers roles
            // that a row does not fill.
            std::function<void(QLayoutItem*)> walk = [&](QLayoutItem* item) {
                if (!item)
                    return;
                if (item->widget())
                    fields << item->widget()->objectName();
                if (QLayout* inner = item->layout())
                    for (int i = 0; i < inner->count(); ++i)
                        walk(inner->itemAt(i));
            };
            walk(form->itemAt(r, QFormLayout::FieldRole));
            // A widget that spans the whole row is returned for the field role as well as for the
            // spanning role, so its name appears twice in the expected rows. For an ordinary row
            // the spanning role yields null and adds nothing.
            walk(form->itemAt(r, QFormLayout::SpanningRole));
            out << row + "|" + fields.join(",");
        }
        return out;
    }
};
SOVRANE_DB_TEST(SitePanelTest);

// What a person sees and walks with Tab: the rows of both pages under their captions, and the fields
// and buttons in the order Tab reaches them.
TEST_P(SitePanelTest, EachScreenKeepsItsCaptionsAndTabOrder) {
    // The %1 stands for the caption of the mirror site, which differs between the screens. Labels
    // such as Lbl_city belong to the rows but are missing from the tab list below, because the
    // focus walk filters them out.
    const QStringList address = {"State|CBSLCT_STATE",
                                 "City|Sel_CITY_CODE,Lbl_city",
                                 "City Name|Edt_city_name",
                                 "Address|Edt_address",
                                 "Zip|Edt_zip",
                                 "P.O.B.|Edt_pob",
                                 "%1|Slct_Miror_site,Lbl_mirror",
                                 "Customer Distance|Sel_dist_cust,Lbl_dist_cust",
                                 "Carrier Distance|Sel_dist_carr,Lbl_dist_carr",
                                 "Trip Time|Edt_trip_time",
                                 "Location Code|Edt_location_code",
                                 "North|Edt_gps_n",
                                 "East|Edt_gps_w"};
    const QStringList addressTabs = {"CBSLCT_STATE",  "Sel_CITY_CODE", "Edt_city_name",     "Edt_address",
                                     "Edt_zip",       "Edt_pob",       "Slct_Miror_site",   "Sel_dist_cust",
                                     "Sel_dist_carr", "Edt_trip_time", "Edt_location_code", "Edt_gps_n",
                                     "Edt_gps_w"};
    // Here %1 takes the word Site or Project, so "%1 Zone" becomes "Site Zone" or "Project Zone".
    // The tax code and agent captions have no placeholder and are the same on both screens.
    const QStringList codeRows = {"%1 Zone|Sel_zone,Lbl_zone", "Tax Code|Sel_vat_code,Lbl_vat_code",
                                  "Agent|Sel_agent,Lbl_agent", "%1 Type|Sel_type,Lbl_type",
                                  "%1 Status|Sel_status,Lbl_status"};
    const QStringList codeTabs = {"Sel_zone", "Sel_vat_code", "Sel_agent", "Sel_type", "Sel_status"};
    // The list is taken by value, so filling in the word for one screen leaves the shared template
    // intact for the other. Lines without %1 come back unchanged.
    auto with = [](QStringList lines, const QString& word) {
        for (QString& line : lines)
            line = line.arg(word);
        return lines;
    };
    // Phones and load are kept apart because the job-site screen puts the customer's code between
    // them and the project row before the load, while the project screen shows them one after the
    // other.
    const QStringList phones = {"Phone 1|Edt_phone1", "Phone 2|Edt_phone2", "Fax|Edt_fax"};
    const QStringList load = {"Max. Load|Edt_max_load", "Wash Out (sec)|Edt_wash_out"};
    // This part belongs to the job-site screen alone. It starts with a second pair of scroll
    // buttons, which Qt's tab bar creates itself, so the same two names occur twice in that
    // screen's list.
    const QStringList destinationTabs = {
        "ScrollLeftButton",    "ScrollRightButton",   "slct_dest_zone",     "slct_dest_mirror_site",
        "slct_dest_cust_dist", "slct_dest_carr_dist", "edt_dest_trip_time", "edt_dest_address",
        "edt_dest_loc_code",   "sel_city_code_dest",  "edt_city_name_dest", "edt_dest_id",
        "edt_dest_desc",       "edt_dest_phone_1",    "edt_dest_phone_2",   "edt_dest_fax",
        "edt_dest_max_load",   "edt_dest_wash_out",   "slct_dest_status",   "btn_dest_new",
        "btn_dest_add",        "btn_dest_delete",     "btn_dest_distances", "btn_dest_hot_spots"};
    // The expected lists are joined in screen order, so moving a row or a button means moving it
    // here too. Captions are compared exactly, including the trailing space of "Miror Site ".
    // Sel_contract appears in the tab list only, since the rows name just the group box around it.
    const struct {
        Screen screen;
        QStringList details, address, tabs;
    } cases[] = {
        {Screen::Sites,
         QStringList{"Site Number|Edt_site_number", "Site Description|Edt_description",
                     "|gb_contract,gb_contract"} +
             with(codeRows, "Site") + QStringList{"Project|slct_project,Lbl_project"} + load +
             QStringList{"Customer's Code|Edt_customer_id"} + phones +
             QStringList{"|Cbx_allow_destinations,Cbx_allow_destinations",
                         "|Cbx_split_trip_time,Cbx_split_trip_time"},
         with(address, "Mirror Site"),
         QStringList{"ScrollLeftButton", "ScrollRightButton", "Edt_site_number", "Edt_description",
                     "Sel_contract"} +
             codeTabs +
             QStringList{"slct_project", "Edt_max_load", "Edt_wash_out", "Edt_customer_id", "Edt_phone1",
                         "Edt_phone2", "Edt_fax", "Cbx_allow_destinations", "Cbx_split_trip_time"} +
             addressTabs + destinationTabs +
             QStringList{"btn_new", "btn_add", "btn_delete", "btn_distances", "btn_hot_spots",
                         "btn_contact_persons", "btn_contacts", "btn_tax_exemptions", "btn_create",
                         "btn_truck_features", "btn_select", "btn_close", "btn_qbf", "btn_print"}},
        {Screen::Projects, QStringList{"|gb_project,gb_project"} + with(codeRows, "Project") + load + phones,
         with(address, "Miror Site "),
         QStringList{"Edt_cust_code", "ScrollLeftButton", "ScrollRightButton", "Edt_site_number",
                     "Edt_description"} +
             codeTabs + QStringList{"Edt_max_load", "Edt_wash_out", "Edt_phone1", "Edt_phone2", "Edt_fax"} +
             addressTabs +
             QStringList{"btn_new", "btn_add", "btn_delete", "btn_contact_persons", "btn_contacts",
                         "btn_truck_features", "btn_tax_exemptions", "btn_select", "btn_close", "btn_qbf",
                         "btn_print"}},
    };
    // The form is destroyed at the end of each pass, so the two screens are never open together.
    for (const auto& c : cases) {
        auto form = open(c.screen);
        const char* which = c.screen == Screen::Sites ? "sites" : "projects";
        EXPECT_EQ(rows(form->findChild<QWidget*>("Tsh_details")), c.details) << which;
        EXPECT_EQ(rows(form->findChild<QWidget*>("Tsh_address")), c.address) << which;
        EXPECT_EQ(tabOrder(form.get()), c.tabs) << which;
    }
}

// A stored row reaches the same editors on both screens, each column in its own; a mirror site names
// itself and locks the distances and the trip time, without one they are open to entry.
TEST_P(SitePanelTest, AStoredRowFillsTheSameEditorsOnBothScreens) {
    // The mirror site is a row of its own under branch 0 and account 0. The stored row refers to
    // it by its number 9, and its description is what the mirror label has to show.
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
              {0, 0, 9, "Harbour mirror"});
    // These are templates: %1 is the read-only mark, %2 the mirror number and %3 the mirror name.
    // The load is stored in hundredths, so 925 must be shown as 9.25. With a mirror, the distances
    // and the trip time still show the row's own 12, 13 and 45.
    const QStringList shared = {"Edt_site_number=4",
                                "Edt_description=North tower",
                                "Edt_address=1 Quay Road",
                                "Sel_zone=2",
                                "Sel_vat_code=1",
                                "Sel_agent=3",
                                "Sel_CITY_CODE=0",
                                "Sel_type=5",
                                "Sel_status=6",
                                "Edt_city_name=Haifa",
                                "Sel_dist_cust=12%1",
                                "Sel_dist_carr=13%1",
                                "Edt_trip_time=45%1",
                                "Edt_location_code=71",
                                "Edt_gps_n=3212",
                                "Edt_gps_w=3534",
                                "Edt_zip=31000",
                                "Edt_pob=77",
                                "Edt_phone1=04-111",
                                "Edt_phone2=04-222",
                                "Edt_fax=04-333",
                                "Slct_Miror_site=%2",
                                "Edt_max_load=9.25",
                                "Lbl_zone=Not Selected",
                                "Lbl_dist_cust=Distance Units",
                                "Lbl_mirror=%3",
                                "Lbl_city=Not Selected"};
    const struct {
        Screen screen;
        int mirror;
        const char *locked, *mirrorName;
    } cases[] = {{Screen::Sites, 0, "", "Not Selected"},
                 {Screen::Projects, 0, "", "Not Selected"},
                 {Screen::Sites, 9, "(ro)", "Harbour mirror"},
                 {Screen::Projects, 9, "(ro)", "Harbour mirror"}};
    for (const auto& c : cases) {
        // Number 4 alone is deleted, so the mirror row 9 survives all four cases. Without this,
        // the row stored for the other screen or with another mirror would still be there.
        exec("delete from XQ_SITES where SITE_NUMBER = 4");
        storeRow(c.screen, c.mirror);
        auto form = open(c.screen);
        QStringList shown;
        // The part before the equals sign is the object name to look up. Every read-only line edit
        // gets "(ro)", so an editor that is locked unexpectedly fails the comparison too. A name
        // that is not found, or that belongs to another kind of widget, adds no line and makes the
        // lists differ.
        for (const QString& line : shared) {
            const QString name = line.section('=', 0, 0);
            QWidget* w = form->findChild<QWidget*>(name);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                shown << name + "=" + e->text() + (e->isReadOnly() ? "(ro)" : "");
            else if (auto* l = qobject_cast<QLabel*>(w))
                shown << name + "=" + l->text();
        }
        QStringList expected;
        // Each template is copied before its marks are replaced, because replace changes the
        // string in place and the list is used again. With mirror 9, "Sel_dist_cust=12%1" becomes
        // "Sel_dist_cust=12(ro)"; with mirror 0 it becomes "Sel_dist_cust=12".
        for (const QString& line : shared)
            expected << QString(line)
                            .replace("%1", c.locked)
                            .replace("%2", QString::number(c.mirror))
                            .replace("%3", c.mirrorName);
        EXPECT_EQ(shown, expected) << int(c.screen) << " " << c.mirror;
    }
}

// Pictures of both pages of both screens with a stored row shown, for a person to look at; written
// only when SOVRANE_SHOT_DIR names a folder.
TEST_P(SitePanelTest, Picture) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    for (Screen s : {Screen::Sites, Screen::Projects}) {
        // All sites are cleared, so the picture shows the one row stored for this screen.
        exec("delete from XQ_SITES");
        storeRow(s);
        auto form = open(s);
        form->resize(900, 760);
        auto* tabs = form->findChild<QTabWidget*>("Pgc_details");
        const QString name = s == Screen::Sites ? "sites" : "projects";
        for (int page : {0, 1}) {
            tabs->setCurrentIndex(page);
            // The wait lets the event loop run, so that the newly chosen page is laid out and
            // painted before it is grabbed.
            QTest::qWait(100);
            // Four files result, from sites_page0.png to projects_page1.png. The folder must
            // already exist: saving does not create it, and a failed save fails the test.
            EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QString("%1_page%2.png").arg(name).arg(page))));
        }
    }
}

} // namespace site_panel_test
