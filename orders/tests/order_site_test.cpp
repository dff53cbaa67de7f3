// Who an order is for and where it goes, driven offscreen: the regular and walk-in choice, the search
// mode and select key, the contact, the job-site search, the site, destination and contract choice,
// the city, mirror site and distance fields, and the masters an order creates.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/records/counters.h"
#include "customers/accounts/walkin.h"
#include "customers/rows/site_rows.h"
#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"
#include "orders/entry/site_search.h"
#include "orders/forms/select_site_form.h"
#include "orders/tests/cus_order_fixture.h"

#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <iostream>

namespace order_site_test {

// The dialogs the order form opens, standing in for their screens: they record their presets and
// return what the test gives them.
class StandIn : public QDialog {
public:
    using QDialog::QDialog;
};

class OrderSiteTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        for (const char* name : {"TFRM_SELECT_ACCOUNT", "TWalkin_I_S_F", "TFrm_Contact_Persons",
                                 "Tfrm_Site_Distance", "TFRM_SITES"})
            Register_Form(name, [name](QWidget* owner) {
                // The object name repeats the registered name, because the handler below uses it
                // to say which dialog was opened.
                auto* d = new StandIn(owner);
                d->setObjectName(QString::fromLatin1(name));
                return d;
            });
        // Replaces running a dialog. The presets must be read before the answers are set, since
        // both are dynamic properties of the same dialog and the answers would overwrite or join
        // what the form had passed.
        appContext().modalHandler = [this](QDialog* d) {
            QStringList presets;
            for (const QByteArray& p : d->dynamicPropertyNames())
                presets << QString("%1=%2").arg(QString::fromLatin1(p), d->property(p).toString());
            // Sorted so that the recorded text does not depend on the order in which the form set
            // the properties.
            presets.sort();
            opened << d->objectName() + ": " + presets.join(' ');
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                d->setProperty(it.key().toLatin1(), it.value());
            return int(QDialog::Accepted);
        };
        // Site statuses: 1 takes orders, 2 does not. Site type 1 may be changed by group 0 (anybody),
        // type 2 only by group 77.
        putValueLine(3210, 1, "Active", {{"ACTIVE", true}});
        putValueLine(3210, 2, "Stopped", {{"ACTIVE", false}});
        putValueLine(3209, 1, "Open", {{"CHANGE_GROUP", 0}});
        putValueLine(3209, 2, "Guarded", {{"CHANGE_GROUP", 77}, {"MUST_REF_ON_ORDER", true}});
    }
    // The walkin number goes into SITE_ACC_BRANCH, with 0 for a regular customer's site. maxLoad
    // is in hundredths: 1200 is shown as 12 in the form.
    void site(int walkin, int account, int number, const char* description, int status = 1, int type = 1,
              const char* allowsDestinations = "F", int maxLoad = 0, int contract = 0, int mirror = 0,
              int city = 0) {
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_STATUS",
                   "SITE_TYPE", "SITE_ALLOWS_DESTINATIONS", "SITE_MAX_LOAD_SIZE", "SITE_CONTRACT",
                   "SITE_MIRROR", "SITE_CITY_CODE"},
                  {walkin, account, number, description, status, type, allowsDestinations, maxLoad, contract,
                   mirror, city});
    }
    void destination(int account, int site, int number, const char* description, int maxLoad) {
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_ACCOUNT_NUM", "DEST_WALKIN_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_DESCRIPTION",
                   "DEST_MAX_LOAD_SIZE"},
                  {account, 0, site, number, description, maxLoad});
    }
    // A new order form, shown (the handlers act as for a user) with a regular customer chosen.
    std::unique_ptr<Tfrm_Cus_Order> shown(const char* customer = nullptr) {
        // The form must count as shown before the customer is entered, or the handlers would not
        // act as for a user. The exit handler is called directly because setText moves no focus.
        auto f = form();
        f->In_Show = true;
        if (customer) {
            ctl<QLineEdit>(f, "Edt_Cus_Code")->setText(customer);
            f->customer()->Edt_Cus_CodeExit();
        }
        return f;
    }
    // Enters a site code and leaves the field, which is what loads the site. Tests that call
    // setText alone leave the code typed but the exit handler not run.
    void chooseSite(Tfrm_Cus_Order* f, const char* code) {
        ctl<TSlctAdo>(f, "Select_Site")->setText(code);
        f->site()->Select_SiteExit();
    }
    QStringList opened;
    QVariantMap answers;
};
SOVRANE_DB_TEST(OrderSiteTest);

// ------------------------------------------------------------------------------------------------
// The customer

TEST_P(OrderSiteTest, SwitchingBetweenRegularAndWalkInEmptiesOnlyANewOrdersCustomer) {
    // Order 0 is a new one and 900 a stored one. The same steps run on both: a new order loses the
    // customer at each switch, while a stored order keeps 41 and later 12.
    for (const int number : {0, 900}) {
        SCOPED_TRACE(number == 0 ? "new order" : "stored order");
        auto f = form(number);
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
        ctl<QLineEdit>(f, "Edt_Cus_NAME")->setText("Granite Works");
        ctl<QLineEdit>(f, "Edt_Cus_ID_PC")->setText("30041");
        // Checking the button is the step under test: it empties the edits of a new order, shows
        // the walk-in branch panel and hides the customer status.
        ctl<QRadioButton>(f, "Rad_Wi")->setChecked(true);
        const QString kept = number == 0 ? QString() : QString("41");
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), kept);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_NAME")->text().isEmpty(), number == 0);
        EXPECT_TRUE(ctl<QWidget>(f, "pnl_walkin_branch")->isVisibleTo(f.get()));
        EXPECT_FALSE(ctl<QLabel>(f, "lbl_cust_status")->isVisibleTo(f.get()));
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("12");
        ctl<QRadioButton>(f, "Rad_Reg")->setChecked(true);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), number == 0 ? QString() : QString("12"));
        EXPECT_FALSE(ctl<QWidget>(f, "pnl_walkin_branch")->isVisibleTo(f.get()));
    }
}

TEST_P(OrderSiteTest, SearchByIdentityNumberIsRememberedAndChecksByThatNumber) {
    auto f = shown();
    ctl<QRadioButton>(f, "rg_searchmode_id")->setChecked(true);
    EXPECT_EQ(Get_INI("GENERAL", "CUSTOMER_SEARCH"), "1");
    EXPECT_TRUE(ctl<QLineEdit>(f, "Edt_Cus_ID_PC")->isVisibleTo(f.get()));
    EXPECT_FALSE(ctl<QLineEdit>(f, "Edt_Cus_Code")->isVisibleTo(f.get()));
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("43"); // left over: the identity number decides
    ctl<QLineEdit>(f, "Edt_Cus_ID_PC")->setText("30041");
    // In this mode the lookup goes by 30041. It finds customer 41 and overwrites the 43 in the
    // hidden code field.
    f->customer()->Edt_Cus_CodeExit();
    EXPECT_EQ(f->customer()->account(), 41);
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), "41");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_NAME")->text(), "Granite Works");

    ctl<QRadioButton>(f, "rg_searchmode_code")->setChecked(true);
    EXPECT_EQ(Get_INI("GENERAL", "CUSTOMER_SEARCH"), "0");
}

TEST_P(OrderSiteTest, TheConfiguredSelectKeyOpensThePickerOfTheCustomerKind) {
    // Stored before any form of this test is created, so each case's form finds F2 as its select
    // key.
    Put_INI("General", "Select_Key", "F2");
    const struct {
        const char* what;
        bool walkin;
        Qt::Key key;
        const char* opened; // nullptr: nothing opens
    } cases[] = {
        {"F2 on a regular customer", false, Qt::Key_F2, "TFRM_SELECT_ACCOUNT: "},
        {"F3 is not the select key", false, Qt::Key_F3, nullptr},
        {"F2 on a walk-in customer", true, Qt::Key_F2, "TWalkin_I_S_F: "},
        {"a letter", false, Qt::Key_A, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        // The form is built with no customer, and the radio button alone decides which picker the
        // key opens.
        auto f = form();
        (c.walkin ? ctl<QRadioButton>(f, "Rad_Wi") : ctl<QRadioButton>(f, "Rad_Reg"))->setChecked(true);
        // Sends a real key press to the edit, so the form's own key handling decides whether a
        // dialog opens.
        QTest::keyClick(ctl<QLineEdit>(f, "Edt_Cus_Code"), c.key);
        ASSERT_EQ(opened.size(), c.opened ? 1 : 0);
        if (c.opened)
            EXPECT_TRUE(opened.first().startsWith(c.opened)) << opened.first().toStdString();
    }
}

TEST_P(OrderSiteTest, ThePickersResultsFillTheCustomerEdits) {
    answers = {{"Locate_Account", 41}, {"Locate_Account_ID_PC", 30041}};
    auto f = form();
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("x");
    f->customer()->Sbtn_SearchClick();
    // The locate values are still 0 here because the presets are recorded before the answers are
    // put on the dialog. The "x" in the code field is not passed on as a number.
    EXPECT_EQ(opened, QStringList{"TFRM_SELECT_ACCOUNT: Locate_Account=0 Locate_Account_ID_PC=0 Obj_TYPE=1"});
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), "41");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_ID_PC")->text(), "30041");

    opened.clear();
    // The walk-in picker answers under other property names than the account picker, and its
    // branch goes into the branch selector.
    answers = {{"BRANCH_NO", 5}, {"CUSTOMER_NO", 12}, {"CUSTOMER_NAME", "Dana Levi"}};
    ctl<QRadioButton>(f, "Rad_Wi")->setChecked(true);
    f->customer()->Sbtn_SearchClick();
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_Code")->text(), "12");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_NAME")->text(), "Dana Levi");
    EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Walkin_Branch")->text(), "5");
}

TEST_P(OrderSiteTest, AChosenContactKeepsItsCodeOnlyWithASiteAndTypingMakesItTyped) {
    site(0, 41, 5, "North yard");
    // Person_Code is 3 in both cases, so a resulting 0 comes from the form's rule about the site
    // and not from the dialog.
    answers = {{"Is_Button_Ok", true},
               {"Person_Code", 3},
               {"Person_Name", "Avi Cohen"},
               {"Person_phone1", "050"},
               {"Person_phone2", "051"}};
    const struct {
        const char* what;
        const char* site;
        int code;
    } cases[] = {
        {"no site chosen", "", 0},
        {"a site chosen", "5", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        auto f = shown("41");
        // The code is only placed in the field, without running Select_SiteExit; the text in the
        // field is enough for the contact's code to be kept.
        ctl<TSlctAdo>(f, "Select_Site")->setText(c.site);
        f->site()->edt_contact_personDblClick();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.first().contains("CUST_CODE=41")) << opened.first().toStdString();
        EXPECT_EQ(ctl<QLineEdit>(f, "edt_contact_person")->text(), "Avi Cohen");
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_phone_no_2")->text(), "051");
        EXPECT_EQ(f->site()->contactPersonCode(), c.code);
        // Typed through key events, because in Qt setText does not count as an edit by the user.
        // The name and phones stay, but the contact is no longer the stored person, so its code
        // goes back to 0.
        QTest::keyClicks(ctl<QLineEdit>(f, "edt_phone_no_1"), "9");
        EXPECT_EQ(f->site()->contactPersonCode(), 0) << "typed into after the choice";
    }
}

// ------------------------------------------------------------------------------------------------
// The job-site search

class SiteSearchTest : public OrderSiteTest {
protected:
    // Adds customer 50 and its sites to the fixture's customer 41, so that both customers have a
    // site starting with "Quay" and only one has a name containing "Concrete".
    void SetUp() override {
        OrderSiteTest::SetUp();
        account(50, "Harbour Concrete Works", 1, 0, 100);
        site(0, 41, 7, "Quay Tower");
        site(0, 50, 1, "Quay Road");
        site(0, 50, 2, "Old Mill");
        site(3, 50, 9, "Walk-in yard"); // a walk-in's site: never listed
        // Gives the fixture's site 2 a known name, as results are sorted by site name within a
        // customer: Depot before Quay Tower gives 41/2, 41/7, and Old Mill before Quay Road gives
        // 50/2, 50/1.
        exec("update XQ_SITES set SITE_DESCRIPTION = 'Depot' where SITE_ACCOUNT_NO = 41 and SITE_NUMBER = 2");
    }
    // Runs the search and returns each row as "account/site" in the order the query delivers, so
    // the sorting is tested along with the matching.
    QStringList found(const SiteSearchTerms& t) {
        TQZRZQQuery q;
        EXPECT_TRUE(Open_Site_Search(q, 0, t));
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QString("%1/%2")
                       .arg(q.FieldByName("SUPPLIER_CUSTOMER_CODE").AsInteger())
                       .arg(q.FieldByName("SITE_NUMBER").AsInteger());
        return out;
    }
};
SOVRANE_DB_TEST(SiteSearchTest);

TEST_P(SiteSearchTest, NamesAreFoundByTheirBeginningOrAnywhereWithMiddleWord) {
    // The terms are listed as customer name, Case Sensitive, Middle Word, then the same three for
    // the site's name. Values left out take their defaults, so {"Concrete", false, true} searches
    // customers anywhere in the name and puts no condition on the site.
    const struct {
        const char* what;
        SiteSearchTerms terms;
        QStringList expected; // by customer name, then site name
    } cases[] = {
        {"no name lists every regular customer's sites", {}, {"41/2", "41/7", "50/2", "50/1"}},
        {"a star lists them too", {"*", false, false, "*"}, {"41/2", "41/7", "50/2", "50/1"}},
        {"the beginning of a name, any case", {"granite"}, {"41/2", "41/7"}},
        {"the second word without Middle Word", {"Concrete"}, {}},
        {"the second word with Middle Word", {"Concrete", false, true}, {"50/2", "50/1"}},
        {"Case Sensitive takes the case as typed", {"harbour", true}, {}},
        {"Case Sensitive with the name's own case", {"Harbour", true}, {"50/2", "50/1"}},
        {"Case Sensitive in the middle of a name", {"concrete", true, true}, {}},
        {"Case Sensitive on the site's name", {"", false, false, "Quay", true}, {"41/7", "50/1"}},
        {"Case Sensitive on the site's name, other case", {"", false, false, "quay", true}, {}},
        {"a site's name", {"", false, false, "Quay"}, {"41/7", "50/1"}},
        {"customer and site together", {"Harbour", false, false, "quay"}, {"50/1"}},
        {"a quote in the text finds nothing", {"x' or '1'='1", false, true}, {}},
        {"in the site's name too", {"", false, false, "x' or '1'='1", false, true}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.terms), c.expected);
    }
    EXPECT_EQ(scalar("select count(*) from XQ_SITES").toInt(), 5) << "the odd texts changed nothing";
}

TEST_P(SiteSearchTest, OkWritesTheChosenRowAndNothingBeforeASearch) {
    TFRM_SELECT_SITE picker;
    // -5 is no account or site number in the data, so it shows whether OK wrote anything. Without
    // a search there is no row to take, and the dialog must stay open.
    picker.Locate_Account = -5;
    picker.Locate_Site_num = -5;
    picker.bbtn_okClick();
    EXPECT_EQ(picker.Locate_Account, -5);
    EXPECT_EQ(picker.Locate_Site_num, -5);
    EXPECT_EQ(picker.result(), 0) << "still open";

    // "Mill" is the second word of "Old Mill", so the row is found only with the middle-word box
    // checked. It is the single match, which leaves no doubt about the row OK takes.
    picker.edt_site_name->setText("Mill");
    picker.cbx_site_middle->setChecked(true);
    picker.Btn_searchClick();
    picker.bbtn_okClick();
    EXPECT_EQ(picker.Locate_Account, 50);
    EXPECT_EQ(picker.Locate_Site_num, 2);
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));
}

TEST_P(SiteSearchTest, TheSiteCodeOpensTheSearchWhenNoCustomerIsChosen) {
    Register_Form("TFRM_SELECT_SITE", [](QWidget* owner) { return new TFRM_SELECT_SITE(owner); });
    // Takes the place of the recording handler and works the picker as a user would. It returns
    // the dialog's own result, so the order form sees an acceptance only if OK really accepted a
    // row.
    appContext().modalHandler = [](QDialog* d) {
        auto* picker = qobject_cast<TFRM_SELECT_SITE*>(d);
        picker->edt_cust_name->setText("Harbour");
        picker->edt_site_name->setText("Old");
        picker->Btn_searchClick();
        picker->bbtn_okClick();
        return d->result();
    };
    auto f = shown();
    // With no customer chosen the double-click has to bring back both parts: customer 50 with its
    // name, and site 2.
    f->site()->Select_SiteDblClick();
    EXPECT_EQ(f->customer()->account(), 50);
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Cus_NAME")->text(), "Harbour Concrete Works");
    EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Site")->text(), "2");
}

// ------------------------------------------------------------------------------------------------
// Site, destination and contract

TEST_P(OrderSiteTest, LeavingTheSiteCodeLoadsTheSiteAndSaysWhatIsWrongWithIt) {
    site(0, 41, 5, "North yard", 1);
    site(0, 41, 6, "South yard", 2);
    // A corSite of 0 means the code led to no stored site. The site's fields then stay open for
    // typing in a new one, while a stored site makes them read-only. "5'" must not be taken for
    // site 5, although it begins with that number.
    const struct {
        const char* what;
        const char* code;
        int corSite;
        const char* description;
        QStringList messages;
    } cases[] = {
        {"an active site", "5", 5, "North yard", {}},
        {"an inactive site is accepted", "6", 6, "South yard", {"Job Site not Active"}},
        {"no such site: a new one", "8", 0, "", {}},
        {"a code that is not a number: a new one", "5'", 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = shown("41");
        // Drops what choosing the customer may have reported, so that only messages about the site
        // are compared.
        sink->messages.clear();
        chooseSite(f.get(), c.code);
        EXPECT_EQ(f->site()->siteNumber(), c.corSite);
        EXPECT_EQ(ctl<QLineEdit>(f, "edt_site_desc")->text(), c.description);
        EXPECT_EQ(ctl<QLineEdit>(f, "edt_site_desc")->isReadOnly(), c.corSite != 0);
        EXPECT_EQ(ctl<QLineEdit>(f, "ed_address")->isReadOnly(), c.corSite != 0) << "the site fields";
        EXPECT_EQ(sink->messages, c.messages);
    }
}

TEST_P(OrderSiteTest, DestinationsAreOfferedOnlyWhereTheSiteAllowsThem) {
    site(0, 41, 5, "North yard", 1, 1, "T");
    site(0, 41, 6, "South yard", 1, 1, "F");
    // A site of walk-in customer 12, stored under account 99. It allows destinations like site 5,
    // so its read-only fields come from the walk-in rule and not from the site's flag.
    site(12, 99, 1, "Dana's plot", 1, 1, "T");
    const struct {
        const char* what;
        bool walkin;
        const char* customer;
        const char* code;
        bool editable;
    } cases[] = {
        {"a regular customer's site that allows them", false, "41", "5", true},
        {"one that does not", false, "41", "6", false},
        {"a walk-in's site never", true, "12", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = form();
        f->In_Show = true;
        (c.walkin ? ctl<QRadioButton>(f, "Rad_Wi") : ctl<QRadioButton>(f, "Rad_Reg"))->setChecked(true);
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText(c.customer);
        f->customer()->Edt_Cus_CodeExit();
        chooseSite(f.get(), c.code);
        // Stops here if no stored site was loaded, since the checks below would then say nothing
        // about the site's own setting.
        ASSERT_NE(f->site()->siteNumber(), 0);
        EXPECT_EQ(ctl<TSlctAdo>(f, "select_dest")->isReadOnly(), !c.editable);
        EXPECT_EQ(ctl<QLineEdit>(f, "edt_dest_desc")->isReadOnly(), !c.editable);
    }
}

TEST_P(OrderSiteTest, TheDestinationsLoadSizeReplacesTheSitesUnlessTheUserTypedOne) {
    // Load sizes are stored in hundredths: the site's 1200 is shown as 12 and the destination's
    // 1000 as 10. A stored 0 means that the destination has no size of its own.
    site(0, 41, 5, "North yard", 1, 1, "T", 1200);
    destination(41, 5, 1, "Gate B", 1000);
    destination(41, 5, 2, "Gate C", 0);
    const struct {
        const char* what;
        const char* typed; // nullptr: left as the site gave it
        const char* dest;
        const char* shown;
    } cases[] = {
        {"the site's size then the destination's", nullptr, "1", "10"},
        {"a typed size stays", "9", "1", "9"},
        {"an emptied size takes the destination's", "", "1", "10"},
        {"a destination without a size keeps the site's", nullptr, "2", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = shown("41");
        chooseSite(f.get(), "5");
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Max_load_size")->text(), "12");
        // A null leaves the 12 that the site supplied, which the destination may replace. An empty
        // text is different: it clears the field, and a cleared field is filled from the
        // destination again.
        if (c.typed)
            ctl<QLineEdit>(f, "Edt_Max_load_size")->setText(c.typed);
        ctl<TSlctAdo>(f, "select_dest")->setText(c.dest);
        f->site()->select_destExit();
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Max_load_size")->text(), c.shown);
        EXPECT_EQ(f->site()->destinationNumber(), std::atoi(c.dest));
    }
}

TEST_P(OrderSiteTest, ContractAndPriceFollowTheSiteTypesChangeGroup) {
    // Site 5 is of type 1, open to everybody, and site 6 of type 2, open to group 77. Their
    // contracts 300 and 301 differ, so the default contract shows which site was loaded.
    site(0, 41, 5, "Open yard", 1, 1, "F", 0, 300);
    site(0, 41, 6, "Guarded yard", 1, 2, "F", 0, 301);
    const struct {
        const char* what;
        const char* code;
        int block, customerModify;
        bool readOnly, emptied;
    } cases[] = {
        {"anybody may change an open site's contract", "5", 0, 0, false, false},
        {"a user outside the group may not", "6", 0, 0, true, true},
        {"changes blocked for the customer leave the fields alone", "5", 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = shown("41");
        // The block and the customer's permission are set before the site is loaded, because the
        // load is what locks or empties the contract and price.
        f->site()->setContractChangeBlock(c.block);
        f->customer()->setContractModify(c.customerModify);
        // Filled in beforehand, so that the check can tell fields left alone from fields the load
        // emptied.
        ctl<TSlctAdo>(f, "Select_Contract")->setText("300");
        ctl<QLineEdit>(f, "Edt_price")->setText("410");
        f->site()->Load_Site_Data(0, 41, std::atoi(c.code));
        EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Contract")->isReadOnly(), c.readOnly);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_price")->isReadOnly(), c.readOnly);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_price")->text().isEmpty(), c.emptied);
        EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Contract")->text().isEmpty(), c.emptied);
        EXPECT_EQ(ctl<QWidget>(f, "Pn_Contract")->isEnabled(), !c.readOnly);
        // The site's contract is remembered even where the visible field was emptied: the guarded
        // site still gives 301.
        EXPECT_EQ(f->site()->defaultContract(), c.code == QString("5") ? 300 : 301);
    }
    // The cases above keep customerModify at 0. This adds the remaining combination, where changes
    // are blocked but the customer's own permission is set, and the fields stay editable.
    EXPECT_EQ(Contract_Rights(true, 1, 1), ContractRights::Editable) << "the customer's own permission";
}

TEST_P(OrderSiteTest, ASitesDefaultContactIsShownAndMarkedAsTheSites) {
    site(0, 41, 5, "North yard");
    // The person with code 1 at the site is the one shown by default. The first and last name are
    // joined with a blank, and the code is kept, as nobody has typed over the contact.
    insertRow("XQ_CONTACT_PERSONS",
              {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME", "CNP_LNAME",
               "CNP_PHONE_1"},
              {41, 5, 0, 1, "Rina", "Bar", "052"});
    auto f = shown("41");
    chooseSite(f.get(), "5");
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_contact_person")->text(), "Rina Bar");
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_phone_no_1")->text(), "052");
    EXPECT_EQ(f->site()->contactPersonCode(), 1);
}

// ------------------------------------------------------------------------------------------------
// City, mirror site and distances

TEST_P(OrderSiteTest, AStateOffersOnlyItsCitiesAndNoStateEveryCity) {
    // A state holds the range of its city codes: North covers 100 to 199 and so offers city 150,
    // and South covers 200 to 299 and offers 250.
    putValueLine(3, 1, "North", {{"FIRST_CITY_CODE", 100}, {"LAST_CITY_CODE", 199}});
    putValueLine(3, 2, "South", {{"FIRST_CITY_CODE", 200}, {"LAST_CITY_CODE", 299}});
    putValueLine(4, 150, "Hill Town", {});
    putValueLine(4, 250, "Sea Town", {});
    auto f = shown();
    ctl<TCMBX_Select>(f, "CBSLCT_STATE")->Prepare_for_selection(ctl<TCMBX_Select>(f, "CBSLCT_STATE"));
    const struct {
        const char* what;
        int state;
        QList<int> cities;
    } cases[] = {
        {"no state", -1, {150, 250}},
        {"North", 1, {150}},
        {"South", 2, {250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl<TCMBX_Select>(f, "CBSLCT_STATE")->set_int_val(c.state);
        // Entering the city field builds its selection statement from the state. The test runs
        // that statement itself, so no picker has to open.
        f->site()->Sel_CITY_CODEEnter();
        const auto q =
            Open_Sql(ctl<TSlctAdo>(f, "Sel_CITY_CODE")->Sel_Sql.join(QString()) + " order by CODE");
        QList<int> cities;
        for (; !q->Eof(); q->Next())
            cities << int(q->Fields(0).AsInteger());
        EXPECT_EQ(cities, c.cities);
    }
}

TEST_P(OrderSiteTest, ACitysMirrorSiteAndTaxCodeAreTakenAndItsTripTimeGivenToANewSite) {
    // City 150 names a tax code and a mirror site of its own, while city 160 has mirror site 0,
    // which means none.
    putValueLine(4, 150, "Hill Town", {{"VAT_CODE", 3}, {"MIRROR_SITE", 90}});
    putValueLine(4, 160, "Plain Town", {{"MIRROR_SITE", 0}});
    putValueLine(2, 3, "Standard", {});
    site(0, 0, 90, "Hill mirror", 1, 1, "F", 0, 0, 0, 150);
    // The trip time is kept per site and plant. This row is for mirror site 90 under branch 0 and
    // customer 0, and its 42 minutes are what a new site in Hill Town should receive.
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_TRIP_TIME"},
        {0, 0, 90, 0, kPlant, 42});
    auto f = shown("41");
    chooseSite(f.get(), ""); // a new site
    // The plant has to be chosen before the mirror site is left, because the distance row is
    // looked up for that plant.
    ctl<TSlctAdo>(f, "Select_Req_Plant")->setText(QString::number(kPlant));
    ctl<TSlctAdo>(f, "Sel_CITY_CODE")->setText("150");
    f->site()->Sel_CITY_CODEExit();
    EXPECT_EQ(ctl<QLineEdit>(f, "Ed_city_Name")->text(), "Hill Town");
    EXPECT_TRUE(ctl<QLineEdit>(f, "Ed_city_Name")->isReadOnly());
    EXPECT_EQ(ctl<TSlctAdo>(f, "Slct_Vat_code")->text(), "3");
    EXPECT_EQ(ctl<TSlctAdo>(f, "Slct_Miror_site")->text(), "90");
    EXPECT_EQ(f->site()->cityMirrorSite(), 90);
    f->site()->Slct_Miror_siteEnter();
    EXPECT_EQ(ctl<TSlctAdo>(f, "Slct_Miror_site")->Sel_Sql.size(), 1)
        << "a city's own mirror site: the list is not narrowed";
    // Leaving the mirror field fetches the trip time; the default trip time field then shows the
    // mirror's 42.
    f->site()->Slct_Miror_siteExit();
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->text(), "42");
    EXPECT_TRUE(ctl<QPushButton>(f, "btn_distances")->isVisibleTo(f.get()));

    ctl<TSlctAdo>(f, "Sel_CITY_CODE")->setText("160");
    f->site()->Sel_CITY_CODEExit();
    EXPECT_EQ(f->site()->cityMirrorSite(), 0);
    // City 160 has no mirror site, so this time entering the field narrows the list to the sites
    // in that city.
    f->site()->Slct_Miror_siteEnter();
    EXPECT_TRUE(ctl<TSlctAdo>(f, "Slct_Miror_site")->Sel_Sql.join(QString()).contains("SITE_CITY_CODE=160"));
}

TEST_P(OrderSiteTest, AChosenSitesDistanceRowFillsTheDrivingDirections) {
    site(0, 41, 5, "North yard");
    // Only the first and third direction lines are filled. The memo shows them on two consecutive
    // lines, so the empty second one leaves no blank line between them.
    insertRow("XQ_SITE_DISTANCE",
              {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
               "SID_TRIP_TIME", "SID_DIST_CUST", "SID_DRV_DIRECTIONS_1", "SID_DRV_DIRECTIONS_3"},
              {0, 41, 5, 0, kPlant, 25, 0, "Left at the mill", "Gate B"});
    auto f = shown("41");
    ctl<TSlctAdo>(f, "Select_Req_Plant")->setText(QString::number(kPlant));
    // Old text in the memo shows that a stored distance row replaces the directions rather than
    // adding to them.
    ctl<QPlainTextEdit>(f, "memo_dirving_directions")->setPlainText("old");
    chooseSite(f.get(), "5");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->text(), "25");
    EXPECT_TRUE(f->site()->siteDistanceExists());
    EXPECT_EQ(ctl<QPlainTextEdit>(f, "memo_dirving_directions")->toPlainText(), "Left at the mill\nGate B");

    // Site 2 has no distance row for the plant: the directions stay as they were.
    auto g = shown("41");
    ctl<TSlctAdo>(g, "Select_Req_Plant")->setText(QString::number(kPlant));
    ctl<QPlainTextEdit>(g, "memo_dirving_directions")->setPlainText("as typed");
    chooseSite(g.get(), "2");
    EXPECT_FALSE(g->site()->siteDistanceExists());
    EXPECT_EQ(ctl<QPlainTextEdit>(g, "memo_dirving_directions")->toPlainText(), "as typed");
    EXPECT_EQ(ctl<QLineEdit>(g, "Edt_Default_Trip_Time")->text(), "30") << "the site's own trip time";
}

TEST_P(OrderSiteTest, TheDistanceButtonsNeedAMirrorOrAStoredSite) {
    site(0, 41, 5, "North yard");
    // The first button is tied to the mirror site and the second to the order's own site. In the
    // two refused cases the other button's code is filled in, so a mix-up between them would open
    // a dialog instead of giving the message.
    const struct {
        const char* what;
        const char* mirror;
        const char* site;
        bool directions; // which button
        const char* result;
    } cases[] = {
        {"Distances without a mirror site", "", "5", false, "Only for Mirror Sites"},
        {"Distances of a mirror site", "90", "", false,
         "Tfrm_Site_Distance: SITE_ACCOUNT_NO=0 SITE_ACC_BRANCH=0 SITE_DEST_NUM=0 SITE_NUMBER=90"},
        {"directions without a site", "90", "", true, "Only for Actual Sites"},
        {"directions of a site", "", "5", true,
         "Tfrm_Site_Distance: SITE_ACCOUNT_NO=41 SITE_ACC_BRANCH=0 SITE_DEST_NUM=0 SITE_NUMBER=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        sink->messages.clear();
        auto f = shown("41");
        ctl<TSlctAdo>(f, "Select_Site")->setText(c.site);
        ctl<TSlctAdo>(f, "Slct_Miror_site")->setText(c.mirror);
        c.directions ? f->site()->btn_dist_directionsClick() : f->site()->btn_distancesClick();
        // Messages and opened dialogs are joined into one list, so each case must give exactly one
        // of them: a refusal opens nothing, and an opened dialog comes without a message.
        EXPECT_EQ(sink->messages + opened, QStringList{c.result});
    }
}

// ------------------------------------------------------------------------------------------------
// Masters created from the order

TEST_P(OrderSiteTest, ANewSitesTypedContactIsStoredAsFirstAndLastName) {
    // The name is split at the first blank, or at a comma if there is no blank, and each part is
    // cut to 25 characters: the 30 letters of the long names end at "y".
    const struct {
        const char* typed;
        const char* first;
        const char* last;
    } cases[] = {
        {"Avi Cohen", "Avi", "Cohen"},
        {"Cohen,Avi", "Cohen", "Avi"},
        {"Cohen, Avi Ben", "Cohen,", "Avi Ben"}, // the blank is the separator before any comma
        {"Avi C", "Avi", ""},                    // one character after the blank is no last name
        {"  Avi  ", "Avi", ""},
        {"Abcdefghijklmnopqrstuvwxyzabcd", "Abcdefghijklmnopqrstuvwxy", ""},
        {"Avi Abcdefghijklmnopqrstuvwxyzabcd", "Avi", "Abcdefghijklmnopqrstuvwxy"},
    };
    int site = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NewMastersInput in;
        in.account = 41;
        // The number is raised before it is used, so the cases create sites 11 to 17. Each has its
        // own site, and contact code 1 is free each time.
        in.siteCode = QString::number(++site);
        in.contactName = c.typed;
        DbTransaction tx;
        EXPECT_EQ(Create_New_Site(in), site);
        tx.commit();
        const auto q =
            Open_Sql("select CNP_FNAME, CNP_LNAME from XQ_CONTACT_PERSONS where CNP_CUST_CODE = 41 and "
                     "CNP_CODE = 1 and CNP_SITE_CODE = " +
                     QString::number(site));
        ASSERT_FALSE(q->IsEmpty());
        EXPECT_EQ(q->Fields(0).AsString(), c.first);
        EXPECT_EQ(q->Fields(1).AsString(), c.last);
    }
    // Without a typed name no contact row is made.
    NewMastersInput none;
    none.account = 41;
    DbTransaction tx;
    // No site code is typed either, so the number returned by the creation is needed to look for
    // the contact.
    const int bare = Create_New_Site(none);
    tx.commit();
    EXPECT_EQ(
        scalar(QString("select count(*) from XQ_CONTACT_PERSONS where CNP_SITE_CODE = %1").arg(bare)).toInt(),
        0);
}

TEST_P(OrderSiteTest, ANewWalkInWithANewSiteIsCreatedAsTheCustomerScreensMakeThem) {
    // With this setting off, the new site gets no named distance of its own, and its default
    // distance is expected to be 0.
    Put_INI("GENERAL", "CREATE_SITE_DISTANCE", "F");
    // The counter stands at 12, so the next number would be 13. That one already belongs to a
    // customer, and the draw must go on to 14 without touching the existing row.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 10, 12)");
    insertRow("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {13, "Someone Earlier"});
    auto f = form();
    f->In_Show = true;
    ctl<QRadioButton>(f, "Rad_Wi")->setChecked(true);
    // The branch decides the account and price list used later: the site ends up under account 99
    // with contract 77.
    ctl<TSlctAdo>(f, "Select_Walkin_Branch")->setText("5");
    f->customer()->Edt_Cus_CodeExit(); // code 0: a new walk-in customer is typed
    ctl<QLineEdit>(f, "Edt_Cus_NAME")->setText("Yael Mor");
    ctl<QLineEdit>(f, "ed_address")->setText("4 Orchard Lane");
    ctl<QLineEdit>(f, "edt_site_desc")->setText("Orchard house");
    ctl<QLineEdit>(f, "edt_contact_person")->setText("Yael Mor");
    ctl<QLineEdit>(f, "edt_phone_no_1")->setText("053");
    ctl<QLineEdit>(f, "Edt_Max_load_size")->setText("7.5");
    ctl<TSlctAdo>(f, "Select_Req_Plant")->setText(QString::number(kPlant));
    ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->setText("35");

    const int number = Draw_Walkin_Number();
    EXPECT_EQ(number, 14) << "13 is taken";
    {
        // The order of these steps matters. The site's key contains the walk-in's number, and the
        // distance row contains the site's number, so each result is set on the form before the
        // next step reads it. All three share one transaction.
        DbTransaction tx;
        f->customer()->setWalkinCustomer(f->site()->Create_Walkin_Customer(number));
        f->site()->setSiteNumber(f->site()->Create_New_Site());
        f->site()->Insert_Site_Distance();
        tx.commit();
    }
    EXPECT_EQ(f->site()->siteNumber(), 1) << "a new walk-in's first site";
    EXPECT_EQ(scalar("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = 13").toString(),
              "Someone Earlier");
    const auto walkin = Load_Walkin(14);
    ASSERT_TRUE(walkin);
    EXPECT_EQ(walkin->name, "Yael Mor");
    EXPECT_EQ(walkin->branch, 5);
    EXPECT_EQ(walkin->address, "4 Orchard Lane");
    // The key starts with the walk-in's number 14, followed by the account 99 and the site.
    // Read_Destination below takes the account first and the walk-in second, so the two keys must
    // not be copied from one another.
    const auto site = Read_Site({14, 99, 1});
    ASSERT_TRUE(site) << "under the branch's walk-in account";
    EXPECT_EQ(site->description, "Orchard house");
    // The 7.5 typed in the form is stored as 750 hundredths.
    EXPECT_EQ(site->maxLoadSize, 750);
    EXPECT_EQ(site->defaultDistCust, 0);
    EXPECT_EQ(site->contract, 77) << "the branch's walk-in price list";
    EXPECT_EQ(scalar("select SITE_XMT_STATUS from XQ_SITES where SITE_ACC_BRANCH = 14").toInt(), 5);
    // A walk-in's contact is stored under the negative of its number, here -14, which keeps it
    // apart from a regular customer 14. "Yael Mor" was split at the blank.
    EXPECT_EQ(
        scalar("select CNP_FNAME from XQ_CONTACT_PERSONS where CNP_CUST_CODE = -14 and CNP_SITE_CODE = 1 "
               "and CNP_CODE = 1")
            .toString(),
        "Yael");
    EXPECT_EQ(f->site()->contactPersonCode(), 1);
    EXPECT_TRUE(Read_Destination({99, 14, 1, 0})) << "destination 0";
    EXPECT_EQ(
        scalar("select SID_TRIP_TIME from XQ_SITE_DISTANCE where SID_CUST_BRANCH = 14 and SID_SITE_NUM = 1 "
               "and SID_PLANT_NUM = 3")
            .toInt(),
        35);
}

TEST_P(OrderSiteTest, ATypedSiteCodeNumbersTheNewSiteAndNewDestinationsFollowTheHighest) {
    site(0, 41, 5, "North yard", 1, 1, "T");
    destination(41, 5, 1, "Gate B", 0);
    // With this setting on, creating the site also creates a named distance, a line in value table
    // 3211 whose text is the customer's name, a hyphen and the site's description.
    Put_INI("GENERAL", "CREATE_SITE_DISTANCE", "T");
    auto f = shown("41");
    // Customer 41 has no site 20, so the typed code becomes the new site's number instead of the
    // next one after 5.
    ctl<TSlctAdo>(f, "Select_Site")->setText("20");
    ctl<QLineEdit>(f, "edt_site_desc")->setText("Typed yard");
    DbTransaction tx;
    EXPECT_EQ(f->site()->Create_New_Site(), 20);
    EXPECT_GT(f->site()->distanceCode(), 0) << "a named distance of its own";
    EXPECT_EQ(scalar(QString("select DESCRIPTION from XQVALUES where TABLEID = 3211 and LINEID = %1")
                         .arg(f->site()->distanceCode()))
                  .toString(),
              "Granite Works-Typed yard");
    // Destinations are numbered within their site, so the form is set back to site 5. Its highest
    // destination is 1, and the new one becomes 2.
    f->site()->setSiteNumber(5);
    ctl<QLineEdit>(f, "edt_dest_desc")->setText("Gate C");
    EXPECT_EQ(f->site()->Create_New_Destination(), 2);
    tx.commit();
    EXPECT_EQ(Read_Destination({41, 0, 5, 2})->description, "Gate C");
}

TEST_P(OrderSiteTest, TwoOrdersCreatingSitesForOneAccountTakeTwoNumbers) {
    constexpr int kPerWriter = 8;
    // Each worker appends to its own list, so the lists need no lock; the error counter is shared
    // by both and is therefore atomic.
    QList<int> got[2];
    std::atomic<int> errors{0};
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int t) {
        for (int i = 0; i < kPerWriter; ++i) {
            NewMastersInput in;
            in.account = 41;
            in.siteDescription = QString("writer %1 site %2").arg(t).arg(i);
            // A failed creation is counted and its text printed, and the worker goes on with its
            // next site. The count is checked before the numbers, as a number is noted before its
            // transaction commits.
            try {
                DbTransaction tx;
                got[t] << Create_New_Site(in);
                tx.commit();
            } catch (const DbError& e) {
                ++errors;
                std::cerr << e.text().toStdString() << "\n";
            }
        }
    }));
    EXPECT_EQ(errors, 0);
    QList<int> all = got[0] + got[1];
    // How the two writers interleave differs from run to run, so the numbers are sorted before
    // comparing. Two writers with 8 sites each must together have taken 3 to 18, with no number
    // used twice or skipped.
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int n = 3; n < 3 + 2 * kPerWriter; ++n) // site 2 is the fixture's
        expected << n;
    EXPECT_EQ(all, expected);
}

} // namespace order_site_test
