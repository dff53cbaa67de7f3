// The quotes screen driven offscreen on the shipped view tables: the tabs of an empty list, New from
// the defaults and from a selected quote, the OK that does nothing, the states kept by Update and reset
// by Revise, the plant of a plant installation, a freely typed city, a revision and the previous-quote
// view, the number reserved for a prospect's persons, the lines tab, and the additional information.
// A recording stand-in plays the contact persons dialog.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "customers/forms/contracts/contract_editor_form.h"
#include "customers/forms/quotes/quotes_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/tests/recording_reports.h"
#include "customers/tests/view_button_clicks.h"
#include "screens/data/data_modules.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/dispatch_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

// The contact persons dialog as the quotes screen sees it: it records what it was given, enters a
// person under the prospect's quote number and hands the person back.
class ContactPersonsStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool From_Select MEMBER From_Select)
    Q_PROPERTY(int CUST_CODE MEMBER CUST_CODE)
    Q_PROPERTY(int SITE_CODE MEMBER SITE_CODE)
    Q_PROPERTY(int QUOTE_ID MEMBER QUOTE_ID)
    Q_PROPERTY(bool Is_Button_Ok MEMBER Is_Button_Ok)
    Q_PROPERTY(int Person_Code MEMBER Person_Code)
    Q_PROPERTY(QString Person_Name MEMBER Person_Name)
    Q_PROPERTY(bool From_Quotes MEMBER From_Quotes)
    Q_PROPERTY(bool A_Value MEMBER A_Value)
    Q_PROPERTY(int N_Status MEMBER N_Status)
public:
    using QDialog::QDialog;
    // The screen creates this dialog by its registered name and does not know the class, so values
    // pass through the Qt properties above. A property's name and type must therefore match what
    // the screen uses, or the value does not arrive here.
    bool From_Select = false;
    int CUST_CODE = 0, SITE_CODE = 0, QUOTE_ID = 0;
    // The dialog's answer: the test's handler sets the flag, the code and the name before it
    // returns, and the screen then shows the name on the Details tab.
    bool Is_Button_Ok = false;
    int Person_Code = 0;
    QString Person_Name;
    bool From_Quotes = false;
    // Also an answer: true together with a status in N_Status tells the screen that a contact won
    // the quote, which starts the same win as on the Customers tab.
    bool A_Value = false;
    int N_Status = 0;
};

// The contact log as the quotes screen sees it: what it was opened for, and whether a contact
// entered in it moved the quote to a won status.
class ContactsStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int REFERENCE_ID MEMBER REFERENCE_ID)
    Q_PROPERTY(int CONTACT_TYPE MEMBER CONTACT_TYPE)
    Q_PROPERTY(int CUST_CODE MEMBER CUST_CODE)
    Q_PROPERTY(int SITE_CODE MEMBER SITE_CODE)
    Q_PROPERTY(bool Active_value MEMBER Active_value)
    Q_PROPERTY(int Next_Status MEMBER Next_Status)
public:
    using QDialog::QDialog;
    // Filled by the screen before the dialog opens; the win tests compare the reference, the
    // contact type and the customer.
    int REFERENCE_ID = 0, CONTACT_TYPE = 0, CUST_CODE = 0, SITE_CODE = 0;
    // Filled by the handler: with true, the screen goes on to win the quote with Next_Status; with
    // false, the quote keeps its status.
    bool Active_value = false;
    int Next_Status = 0;
};

// The contract editor as the quotes screen drives it: the mode and quote it was given, and the
// number of the contract "saved" in it (0: closed without saving).
class ContractEditorStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int Qt_Id MEMBER Qt_Id)
    Q_PROPERTY(int Last_New_Contract MEMBER Last_New_Contract)
public:
    using QDialog::QDialog;
    // The screen also hands over a customer and a currency. They are not declared here, so Qt
    // keeps them as dynamic properties, and the handler reads them with property().
    int Tag = 0, Qt_Id = 0, Last_New_Contract = 0;
};

namespace {

// The last day of a month with 31 days, chosen so that the validity of six months meets a short
// month: 31 August 2026 leads to February 2027, which ends on the 28th.
const QDate kToday(2026, 8, 31);

// Drives the real quotes screen on a test database. The modal handler answers the dialogs the
// screen opens, the message sink collects its messages, and the tests click its buttons and read
// the tables back. The value lines, counters and settings in SetUp are the numbers that the
// expectations rest on.
class QuotesFormTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The definition has to name the translation file before the settings are loaded from it
        // below.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 7;
        // A fixed clock makes the dates of a new quote the same on each run.
        appContext().setClock(std::make_shared<FixedClock>(QDateTime(kToday, QTime(10, 0))));
        Register_Customers_Forms();
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        // The fixture owns both data modules, and the setters hand out plain pointers to them.
        // They have to be in place before a test creates the screen.
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        // All four view tables must be set: a 0 in one of them is enough for the screen to report
        // that the module is not installed.
        for (const auto& [key, table] : {std::pair{"Quotes_View_TBL", "4140"},
                                         {"Quote_Lines_View_TBL", "4141"},
                                         {"Quote_Cust_View_TBL", "4142"},
                                         {"Quote_Trailer_View_TBL", "4143"}})
            Put_INI("CRM", key, table);
        Put_INI("GENERAL", "BRANCH", "4");
        // State 2 is the default for new and revised quotes. Tests that need to tell a stored
        // state from the default store 9.
        Put_INI("GENERAL", "DEF_CSTATE_CODE", "2");
        // The counters are far apart, so a quote's number shows where it came from: 501 is the
        // next one of branch 0, 4001 of branch 4 and 7001 of branch 7. The delete makes sure that
        // no other counter row takes part.
        exec("delete from XQ_COUNTERS");
        for (const auto& [branch, value] : {std::pair{0, 500}, {4, 4000}, {7, 7000}})
            insertRow("XQ_COUNTERS", {"BRANCH", "COUNTER_TYPE", "COUNTER_VALUE"}, {branch, 91, value});
        for (const auto& [plant, name] : {std::pair{4, "North"}, {7, "Harbour"}})
            insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {plant, name});
        for (const auto& [state, name] : {std::pair{2, "Home"}, {9, "Abroad"}})
            putValueLine(3, state, name, {{"FIRST_CITY_CODE", 0}, {"LAST_CITY_CODE", 0}});
        // City 31 is the one known city here; the test of a freely typed city uses 999 because it
        // has no such line.
        putValueLine(4, 31, "Old Port", {});
        // Comes after Register_Customers_Forms, because the tests rely on the last registration of
        // a name being the one that opens.
        Register_Form("TFrm_Contact_Persons",
                      [](QWidget* owner) { return new ContactPersonsStandIn(owner); });
        // Takes the place of the user at modal dialogs: it gets the dialog, may fill it in, and
        // its return value is the dialog's result. Tests that need other answers put their own
        // handler in its place.
        appContext().modalHandler = [this](QDialog* d) {
            if (auto* c = qobject_cast<ContactPersonsStandIn*>(d)) {
                contactPresets << c->QUOTE_ID;
                // Stores the person under the number the screen reserved, before any quote has
                // that number. This is what the reserved-number test follows through OK and
                // Cancel.
                insertRow("XQ_CONTACT_PERSONS",
                          {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_FNAME"},
                          {c->CUST_CODE, 0, c->QUOTE_ID, 1, "Dana"});
                c->Is_Button_Ok = true;
                c->Person_Code = 1;
                c->Person_Name = "Dana";
                return int(QDialog::Accepted);
            }
            // The previous-quote view is a second quotes screen opened from the first. It is shown
            // before its state is noted, and it closes again as soon as the handler returns.
            if (auto* q = qobject_cast<TFrm_Quotes*>(d)) {
                q->show();
                previousShown << q->Prev_Quote_Public;
                previousOkEnabled << q->Ts_Detailes->Bt_OK->isEnabled();
            }
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override {
        // The global pointers are cleared before the modules are destroyed, so nothing can reach a
        // destroyed module through them. The base fixture goes last.
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        DispatchTest::TearDown();
    }
    std::unique_ptr<TFrm_Quotes> screen() {
        auto f = std::make_unique<TFrm_Quotes>();
        f->show();
        return f;
    }
    // A stored quote; status, states and type as given.
    void quote(int id, const QString& site, int siteState = 2, int type = 0, int forward = 0) {
        // The status is 0, the open one; tests that need a sent quote update the row afterwards.
        // The site and the mail address get the same state, customer code 0 makes it a prospect's
        // quote, and branch 7 and currency 1 are expected again by the win tests.
        insertRow("XQ_QUOTES",
                  {"QT_ID", "QT_BRANCH", "QT_CUST_CODE", "QT_CUST_NAME", "QT_PROJECT_NUM", "QT_SITE_NAME",
                   "QT_SITE_CSTATE_CODE", "QT_MAIL_CSTATE_CODE", "QT_SITE_CITY", "QT_TYPE", "QT_STATUS",
                   "QT_FORWARD_ID", "QT_CONTRACT_NUMBER", "QT_CURR", "QT_SALESMAN", "QT_DATE"},
                  {id, 7, 0, "Prospect Ltd", 0, site, siteState, siteState, 0, type, 0, forward, 0, 1, 0,
                   DateTime::encode(2026, 5, 1).days()});
    }
    // Moves to the row and then calls the scroll handler itself, so the screen has taken over the
    // quote before the test goes on. A failed ASSERT leaves this helper only, not the calling
    // test.
    static void selectQuote(TFrm_Quotes& f, int id) {
        ASSERT_TRUE(f.Qry_Quotes->Locate("QT_ID", {id}));
        f.Qry_QuotesAfterScroll();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    QVariant quoteValue(int id, const QString& column) {
        return scalar(QString("select %1 from XQ_QUOTES where QT_ID = %2").arg(column).arg(id));
    }
    static bool shown(TFrm_Quotes& f, QWidget* tab) { return f.tabShown(tab); }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
    // The quote number that the contact persons dialog was given, one entry per opening.
    QList<int> contactPresets;
    // These two lists get one entry per opening of the previous-quote view: the quote it shows and
    // whether its OK could be clicked.
    QList<int> previousShown;
    QList<bool> previousOkEnabled;
};
SOVRANE_DB_TEST(QuotesFormTest);

TEST_P(QuotesFormTest, OneClickOnAQueryOrPrintButtonOpensItOnce) {
    quote(9001, "Harbour site");
    auto f = screen();
    // Exactly one of each is expected: a button whose click is connected twice would open its
    // editor or report two times.
    const ViewButtonClicks clicks = Click_View_Buttons(f->XQQBF_Quotes, f->xqprint_qoutes);
    EXPECT_EQ(clicks.rangeEditors, 1);
    EXPECT_EQ(clicks.reports, 1);
}

TEST_P(QuotesFormTest, WithoutTheViewTablesTheModuleIsNotInstalled) {
    // Set before the screen is made, since the check takes place while it opens. The other three
    // tables stay set, which shows that one is enough to stop the module.
    Put_INI("CRM", "Quote_Cust_View_TBL", "0");
    auto f = screen();
    EXPECT_EQ(sink->messages, QStringList{"Quotes Management Module Not Installed"});
    EXPECT_FALSE(f->isVisible());
}

TEST_P(QuotesFormTest, AnEmptyListHidesTheDetailsAndNewStartsFromTheDefaults) {
    auto f = screen();
    // With no quote to show, the details and the lines have nothing to work on, while the
    // additional information tab stays visible.
    EXPECT_FALSE(shown(*f, f->Ts_Detailes));
    EXPECT_FALSE(shown(*f, f->Ts_Quote_Lines));
    EXPECT_TRUE(shown(*f, f->Ts_Quote_trailers));
    f->Bt_New->click();
    EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Detailes);
    EXPECT_FALSE(shown(*f, f->Ts_Quotes)) << "only the Details tab during New";
    // The mode decides what OK will do: N makes a new quote, U updates the selected one and R,
    // used further below, revises it.
    EXPECT_EQ(f->state().Update_Mode, "N");
    EXPECT_EQ(f->Ts_Detailes->Select_Branch->text(), "4");
    EXPECT_EQ(f->Ts_Detailes->select_curr->text(), "0");
    EXPECT_EQ(f->Ts_Detailes->Dt_Date->date(), kToday);
    EXPECT_EQ(f->Ts_Detailes->dtp_start_date->date(), kToday);
    // Six months after 31 August would be 31 February, so the date falls back to the last day of
    // that month, 28 February 2027.
    EXPECT_EQ(f->Ts_Detailes->Dt_Valid_Until->date(), QDate(2027, 2, 28));
    EXPECT_EQ(f->Ts_Detailes->Dtp_end_date->date(), QDate(2027, 2, 28));
    EXPECT_EQ(f->Ts_Detailes->CBSLCT_STATE_Site->read_int_val(), 2);
    EXPECT_EQ(f->Ts_Detailes->Pn_Top_Detailes->text(), "New Quote");
}

TEST_P(QuotesFormTest, NewFromASelectedQuoteCopiesItsHeaderWithDefaultStates) {
    // Stored with state 9, which must not reach the copy: the new quote starts from the default
    // state 2 for both addresses, while the site name and branch 7 are copied.
    quote(40, "Bridge deck", 9);
    auto f = screen();
    f->Bt_New->click();
    EXPECT_EQ(f->Ts_Detailes->Edt_Site_Name->text(), "Bridge deck");
    EXPECT_EQ(f->Ts_Detailes->Select_Branch->text(), "7");
    EXPECT_EQ(f->Ts_Detailes->CBSLCT_STATE_Site->read_int_val(), 2);
    EXPECT_EQ(f->Ts_Detailes->CBSLCT_STATE_mail->read_int_val(), 2);
    f->Ts_Detailes->Bt_OK->click();
    // The counter of branch 0 stands at 500, so the next number is 501, even though the quote
    // belongs to branch 7.
    EXPECT_EQ(sink->messages, QStringList{"Created Successfully Quote No 501"});
    EXPECT_EQ(quoteValue(501, "QT_SITE_NAME").toString(), "Bridge deck");
    EXPECT_EQ(quoteValue(501, "QT_SITE_CSTATE_CODE").toInt(), 2);
    EXPECT_EQ(quoteValue(40, "QT_SITE_CSTATE_CODE").toInt(), 9) << "the selected quote is unchanged";
    // After a successful New the screen goes on to the lines of the new quote, which has become
    // the current one.
    EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Quote_Lines);
    EXPECT_EQ(f->state().Current_Quote(), 501);
}

TEST_P(QuotesFormTest, OkWithABlankSiteNameSaysWhatIsMissingAndWritesNothing) {
    auto f = screen();
    f->Bt_New->click();
    // Four blanks instead of an empty field: a name made of blanks has to count as missing.
    f->Ts_Detailes->Edt_Site_Name->setText("    ");
    f->Ts_Detailes->Bt_OK->click();
    EXPECT_EQ(sink->messages, QStringList{"Enter the site name: every quote is for a site"});
    EXPECT_EQ(count("select count(*) from XQ_QUOTES"), 0);
    EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Detailes);
}

TEST_P(QuotesFormTest, UpdateKeepsTheStoredStateAndReviseStartsFromTheDefault) {
    quote(40, "Bridge deck", 9);
    auto f = screen();
    // Update loads the stored state 9 into the field, and OK writes it back. Taking the default 2
    // here would silently move the site to another state.
    f->Bt_Update->click();
    EXPECT_EQ(f->state().Update_Mode, "U");
    EXPECT_EQ(f->Ts_Detailes->CBSLCT_STATE_Site->read_int_val(), 9);
    f->Ts_Detailes->Bt_OK->click();
    EXPECT_EQ(quoteValue(40, "QT_SITE_CSTATE_CODE").toInt(), 9);
    EXPECT_EQ(sink->messages, QStringList{"Updated Successfully Quote No 40"});

    // Back to the list, where the revision starts. The same quote, still stored with 9, now shows
    // 2, while its site name is taken over.
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    f->Bt_Revise->click();
    EXPECT_EQ(f->state().Update_Mode, "R");
    EXPECT_EQ(f->Ts_Detailes->CBSLCT_STATE_Site->read_int_val(), 2);
    EXPECT_EQ(f->Ts_Detailes->Edt_Site_Name->text(), "Bridge deck");
}

TEST_P(QuotesFormTest, APlantInstallationCannotChooseThePlant) {
    // Plant 0 stands for an installation without a fixed plant, where the branch may be chosen;
    // with plant 3 the field is disabled. The setting is written before the screen is made.
    const struct {
        const char* plant;
        bool choosable;
    } cases[] = {{"0", true}, {"3", false}};
    for (const auto& c : cases) {
        Put_INI("CONCRETE", "PLANT", c.plant);
        auto f = screen();
        f->Bt_New->click();
        EXPECT_EQ(f->Ts_Detailes->Select_Branch->isEnabled(), c.choosable) << c.plant;
    }
}

TEST_P(QuotesFormTest, ACityTypedFreelyIsSavedWithCodeZero) {
    auto f = screen();
    QuoteDetailsTab* d = f->Ts_Detailes;
    f->Bt_New->click();
    d->Edt_Site_Name->setText("Pier");
    // Code 31 is known, so its name is filled in and both are stored. Code 999 is unknown: the
    // typed name is kept and the code stored as 0, so no quote points to a city that is not in the
    // table.
    const struct {
        const char* code;
        const char* typedName;
        int stored;
        const char* storedName;
    } cases[] = {{"31", "", 31, "Old Port"}, {"999", "Fishing Village", 0, "Fishing Village"}};
    // Each OK uses up one number, so the two cases are stored as quotes 501 and 502.
    int number = 501;
    for (const auto& c : cases) {
        f->Bt_New->click();
        d->Edt_Site_Name->setText("Pier");
        d->Select_Site_City->setText(c.code);
        d->edt_site_city_name->setText(c.typedName);
        // The exit handler is called by hand, as setting the text does not move the focus out of
        // the field.
        d->Select_Site_City->OnExit(d->Select_Site_City);
        // A known code locks the name field, and its filled-in text stays. Otherwise the field is
        // open and the name is entered again, as a user would do after leaving the code.
        d->edt_site_city_name->setText(d->edt_site_city_name->isReadOnly() ? d->edt_site_city_name->text()
                                                                           : QString(c.typedName));
        d->Bt_OK->click();
        EXPECT_EQ(quoteValue(number, "QT_SITE_CITY").toInt(), c.stored) << c.code;
        EXPECT_EQ(quoteValue(number, "QT_SITE_CITY_NAME").toString(), c.storedName) << c.code;
        ++number;
    }
}

TEST_P(QuotesFormTest, ARevisionLinksTheOldQuoteWhichThePreviousQuoteViewShowsReadOnly) {
    quote(40, "Bridge deck");
    // Gives the old quote a line, so the check further down can show that a revision starts
    // without the lines of the quote it replaces.
    insertRow("XQ_QUOTE_LINES", {"QTL_ID", "QTL_BRANCH", "QTL_ITEM_CODE"}, {40, 7, "C30"});
    auto f = screen();
    f->Bt_Revise->click();
    f->Ts_Detailes->Bt_OK->click();
    EXPECT_EQ(sink->messages, QStringList{"Revised Successfully Quote No 501"});
    // The link is stored in the old quote and points forward to its revision. It is also what
    // makes the old quote read-only.
    EXPECT_EQ(quoteValue(40, "QT_FORWARD_ID").toInt(), 501);
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_LINES where QTL_ID = 501"), 0);

    // Quote 40 now has a successor: its details cannot be saved, it cannot be revised a second
    // time, and its lines are closed to changes.
    selectQuote(*f, 40);
    f->PageControl->setCurrentWidget(f->Ts_Detailes);
    EXPECT_FALSE(f->Ts_Detailes->Bt_OK->isEnabled()) << "a revised quote is read-only";
    EXPECT_FALSE(f->Bt_Revise->isEnabled());
    f->PageControl->setCurrentWidget(f->Ts_Quote_Lines);
    EXPECT_FALSE(f->Ts_Quote_Lines->Grp_Buttons->isEnabled()) << "its lines cannot be changed";

    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    selectQuote(*f, 501);
    f->PageControl->setCurrentWidget(f->Ts_Detailes);
    ASSERT_TRUE(f->Ts_Detailes->Bt_Prev_Quote->isEnabled());
    // From 501 the button has to find the quote that points to it, 40. The handler in SetUp notes
    // what the second screen shows and that its OK is disabled.
    f->Ts_Detailes->Bt_Prev_Quote->click();
    EXPECT_EQ(previousShown, QList<int>{40});
    EXPECT_EQ(previousOkEnabled, QList<bool>{false});
}

TEST_P(QuotesFormTest, ANumberReservedForAProspectsPersonsBecomesTheQuotesOrIsCancelled) {
    const struct {
        const char* what;
        bool ok;
        int personsLeft;
    } cases[] = {{"OK", true, 1}, {"Cancel", false, 0}};
    // The counter of branch 0 starts at 500. Each pass reserves one number as soon as the persons
    // dialog opens, so the passes get 501 and 502, and a cancelled quote uses up its number as
    // well.
    int reserved = 500;
    for (const auto& c : cases) {
        auto f = screen();
        f->Bt_New->click();
        f->Ts_Detailes->Edt_Cus_Name->setText("Prospect Ltd");
        f->Ts_Detailes->Edt_Site_Name->setText("Pier");
        f->Ts_Detailes->Edt_Contact_Person_CodeDblClick();
        ++reserved;
        EXPECT_EQ(contactPresets.last(), reserved) << c.what << ": from branch 0";
        EXPECT_EQ(f->Ts_Detailes->Edt_Contact_Person->text(), "Dana") << c.what;
        // On OK the quote is stored under the reserved number, so the person entered earlier
        // already belongs to it. On Cancel no quote will carry that number, so its persons have to
        // be deleted.
        if (c.ok) {
            f->Ts_Detailes->Bt_OK->click();
            EXPECT_EQ(quoteValue(reserved, "QT_CONTACT_PERSON_CODE").toInt(), 1) << c.what;
            f->Bt_Exit->click();
        } else {
            f->Ts_Detailes->Bt_Cancel->click();
        }
        EXPECT_EQ(
            count(QString("select count(*) from XQ_CONTACT_PERSONS where CNP_QUOTE_ID = %1").arg(reserved)),
            c.personsLeft)
            << c.what;
    }
}

TEST_P(QuotesFormTest, NumbersFromTheChosenPlantsCounterWhoseChoiceIsThenFixed) {
    // With this setting the number comes from the counter of the chosen plant: plant 7 stands at
    // 7000 and gives 7001, where the tests without it get 501 from branch 0.
    Put_INI("GENERAL", "COUNTER_PLANT_DEF", "2");
    auto f = screen();
    f->Bt_New->click();
    f->Ts_Detailes->Edt_Site_Name->setText("Pier");
    f->Ts_Detailes->Select_Branch->setText("7");
    f->Ts_Detailes->Bt_OK->click();
    EXPECT_EQ(quoteValue(7001, "QT_BRANCH").toInt(), 7);
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    f->Bt_Update->click();
    // The number was drawn from plant 7's counter, so an update may no longer move the quote to
    // another plant.
    EXPECT_TRUE(f->Ts_Detailes->Select_Branch->isReadOnly());
}

TEST_P(QuotesFormTest, TheLinesOfAQuote) {
    quote(40, "Bridge deck");
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"C30", "Concrete C30", 1});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"B20", "Concrete B20", 1});
    auto f = screen();
    f->PageControl->setCurrentWidget(f->Ts_Quote_Lines);
    // Add and Undo are the button texts while a new line is being entered; opening the tab on a
    // quote without lines starts that entry at once.
    EXPECT_EQ(f->Ts_Quote_Lines->Btn_ADD->text(), "Add") << "a quote without lines opens on a new line";
    EXPECT_EQ(f->Ts_Quote_Lines->Btn_Delete->text(), "Undo");
    EXPECT_TRUE(f->Ts_Quote_Lines->Pn_Branch_Item->isEnabled());
    EXPECT_TRUE(f->Ts_Quote_Lines->grp_levels->isHidden());

    // A line is a duplicate when both plant and item are already on the quote: C30 may be added
    // for plants 7 and 4, but not for 7 a second time. An empty plant is allowed and is stored as
    // 0.
    const struct {
        const char* plant;
        const char* item;
        const char* message;
    } adds[] = {{"7", "C30", ""}, {"4", "C30", ""}, {"7", "C30", "Duplicate Item!"}, {"", "B20", ""}};
    for (const auto& a : adds) {
        sink->messages.clear();
        f->Ts_Quote_Lines->Btn_New->click();
        f->Ts_Quote_Lines->Select_Branch_Lines->setText(a.plant);
        f->Ts_Quote_Lines->Edt_Item_Id->setText(a.item);
        f->Ts_Quote_Lines->Btn_ADD->click();
        EXPECT_EQ(sink->messages.join("|"), a.message) << a.plant << a.item;
        // After a refusal the item field is emptied, ready for another item.
        if (*a.message)
            EXPECT_TRUE(f->Ts_Quote_Lines->Edt_Item_Id->text().isEmpty());
    }
    // Four attempts less the refused duplicate.
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_LINES where QTL_ID = 40"), 3);
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_LINES where QTL_BRANCH = 0 and QTL_BASE_CONTRACT = 0"), 1);

    // The grid lists by plant then item: (0, B20), (4, C30), (7, C30). Deleting the first line leaves
    // the grid on the first remaining one.
    f->Ts_Quote_Lines->Qry_Quote_Lines->First();
    // Called by hand after moving to the first row, so that the fields, and with them the line to
    // be deleted, are those of B20.
    f->Ts_Quote_Lines->Qry_Quote_LinesAfterScroll();
    ASSERT_EQ(f->Ts_Quote_Lines->Edt_Item_Id->text(), "B20");
    // The answer to the delete question has to be ready before the click, because the question is
    // asked while the click is being handled.
    sink->willAnswer(MessageSink::Ok);
    f->Ts_Quote_Lines->Btn_Delete->click();
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_LINES where QTL_ID = 40"), 2);
    EXPECT_EQ(f->Ts_Quote_Lines->Qry_Quote_Lines->RecNo(), 1);
    EXPECT_EQ(f->Ts_Quote_Lines->Qry_Quote_Lines->FieldByName("QTL_BRANCH").AsInteger(), 4);
}

TEST_P(QuotesFormTest, AdditionalInformationByInputType) {
    // The quote's type, 5, leads to its value line, and TRAILER_TBL there names the table that
    // holds the definitions, 6182. The TRAILER_TYPE of a definition decides the input: 7 gives a
    // selection field and 8 a check box.
    putValueLine(181, 5, "Site offer", {{"TRAILER_TBL", 6182}});
    putValueLine(6182, 1, "Currency", {{"TRAILER_TYPE", 7}, {"TRAILER_SELECT", 1}});
    putValueLine(6182, 2, "Pumping", {{"TRAILER_TYPE", 8}, {"TRAILER_SELECT", 0}});
    quote(40, "Bridge deck", 2, 5);
    auto f = screen();
    f->PageControl->setCurrentWidget(f->Ts_Quote_trailers);
    // Opening the tab has made one row for each of the two definitions. The check box starts with
    // a stored F, not with an empty value.
    ASSERT_EQ(count("select count(*) from XQ_QUOTE_TRAILERS where QTR_QT_ID = 40"), 2);
    EXPECT_EQ(scalar("select QTR_STR_VALUE from XQ_QUOTE_TRAILERS where QTR_TR_TYPE = 2").toString(), "F");

    ASSERT_TRUE(f->Ts_Quote_trailers->qry_quote_trailer->Locate("QTR_TR_TYPE", {1}));
    f->Ts_Quote_trailers->qry_quote_trailerAfterScroll();
    EXPECT_TRUE(f->Ts_Quote_trailers->slct_trailer_value->isVisibleTo(f.get()));
    f->Ts_Quote_trailers->slct_trailer_value->setText("12");
    f->Ts_Quote_trailers->btn_update_trailer->click();
    // A selection is stored twice, as the text 12 and as the number 12. The check box further down
    // does the same with T and 1.
    EXPECT_EQ(scalar("select QTR_STR_VALUE from XQ_QUOTE_TRAILERS where QTR_TR_TYPE = 1").toString(), "12");
    EXPECT_EQ(scalar("select QTR_VALUE from XQ_QUOTE_TRAILERS where QTR_TR_TYPE = 1").toDouble(), 12);

    ASSERT_TRUE(f->Ts_Quote_trailers->qry_quote_trailer->Locate("QTR_TR_TYPE", {2}));
    f->Ts_Quote_trailers->qry_quote_trailerAfterScroll();
    EXPECT_FALSE(f->Ts_Quote_trailers->cbx_trailer_value->isChecked());
    f->Ts_Quote_trailers->cbx_trailer_value->setChecked(true);
    f->Ts_Quote_trailers->btn_update_trailer->click();
    EXPECT_EQ(scalar("select QTR_STR_VALUE from XQ_QUOTE_TRAILERS where QTR_TR_TYPE = 2").toString(), "T");
    EXPECT_EQ(scalar("select QTR_VALUE from XQ_QUOTE_TRAILERS where QTR_TR_TYPE = 2").toDouble(), 1);
}

TEST_P(QuotesFormTest, TheCustomersTabListsTheQuotesCompetitors) {
    quote(40, "Bridge deck");
    quote(41, "Tunnel");
    // Quote 41 has a competitor too, so a list that ignored the quote would show three rows
    // instead of two.
    for (const auto& [id, num] : {std::pair{40, 1}, {40, 2}, {41, 1}})
        insertRow("XQ_QUOTE_CUSTOMERS", {"QTC_ID", "QTC_CUST_NUM", "QTC_CUST_NAME", "QTC_CUST_ACTIVE"},
                  {id, num, QString("Rival %1").arg(num), "T"});
    auto f = screen();
    selectQuote(*f, 40);
    f->PageControl->setCurrentWidget(f->Ts_Quote_customers);
    EXPECT_EQ(f->Ts_Quote_customers->Qry_quote_cust->RecordCount(), 2);
}

TEST_P(QuotesFormTest, ChangeStatusWritesTheChosenStatusOrHandsAWonOneToTheWinnerSelection) {
    // The shipped statuses: open (0) may become sent (1); sent may become won (3, an active status).
    quote(40, "Bridge deck");
    auto f = screen();
    // The cases build on each other: the first stores status 1, from which the second starts.
    // Choosing a won status does not write it, so the stored value stays 1, and the screen turns
    // to the Customers tab to have a winner picked first.
    const struct {
        const char* what;
        int option;
        int stored;
        bool winnerSelection;
    } cases[] = {{"open to sent", 1, 1, false}, {"sent to won", 2, 1, true}};
    for (const auto& c : cases) {
        // Replaces the fixture's handler, which would reject the dialog. It picks the wanted
        // choice and clicks the dialog's own OK, so the result is the one the dialog sets itself.
        appContext().modalHandler = [&c](QDialog* d) {
            auto* s = qobject_cast<TFrm_Change_Status*>(d);
            s->show();
            (c.option == 1 ? s->btn_next1 : s->btn_next2)->setChecked(true);
            s->Btn_Ok->click();
            return s->result();
        };
        f->Bt_Status->click();
        EXPECT_EQ(quoteValue(40, "QT_STATUS").toInt(), c.stored) << c.what;
        EXPECT_EQ(f->Ts_Quote_customers->Set_quote_to_active, c.winnerSelection) << c.what;
        EXPECT_EQ(f->PageControl->currentWidget() == f->Ts_Quote_customers, c.winnerSelection) << c.what;
    }
    // The contract number is what marks the quote as won here; its status is still 1. Returning to
    // the list makes the screen look at the quote again.
    exec("update XQ_QUOTES set QT_CONTRACT_NUMBER = 12 where QT_ID = 40");
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    EXPECT_FALSE(f->pnl_status->isEnabled()) << "a won quote keeps its status";
}

TEST_P(QuotesFormTest, AQuoteTypeWithoutDefinitionTableHasNoAdditionalInformation) {
    // The type exists, but its table number is 0. The screen says so, returns to the list of
    // quotes and stores no rows.
    putValueLine(181, 6, "No extras", {{"TRAILER_TBL", 0}});
    quote(40, "Bridge deck", 2, 6);
    auto f = screen();
    f->PageControl->setCurrentWidget(f->Ts_Quote_trailers);
    EXPECT_EQ(sink->messages, QStringList{"No Trailer Definition Found"});
    EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Quotes);
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_TRAILERS"), 0);
}

// The Customers tab and the win: stand-ins play the contract editor and the contact screens, and the
// status dialog picks its second choice (a sent quote's won status).
class QuoteWinFormTest : public QuotesFormTest {
protected:
    // Runs the base set-up first and then replaces its modal handler. In these tests the contact
    // persons dialog therefore enters no person and answers with a won status instead.
    void SetUp() override {
        QuotesFormTest::SetUp();
        Register_Form("TFrm_Contacts", [](QWidget* owner) { return new ContactsStandIn(owner); });
        Register_Form("TFrm_Xq_Contracts_Update",
                      [](QWidget* owner) { return new ContractEditorStandIn(owner); });
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER"},
                  {310, "Stone Works", "T", "F"});
        appContext().modalHandler = [this](QDialog* d) {
            // Notes the dialogs in the order they open, so a test can show that the contract
            // editor follows a won contact and that nothing opens for a revised quote.
            opened << d->metaObject()->className();
            if (auto* s = qobject_cast<TFrm_Change_Status*>(d)) {
                s->show();
                // The second choice is the won status as long as the quote is a sent one, which is
                // why customersTab stores status 1.
                s->btn_next2->setChecked(true);
                s->Btn_Ok->click();
                return s->result();
            }
            if (auto* e = qobject_cast<ContractEditorStandIn*>(d)) {
                editorTag = e->Tag;
                editorQuote = e->Qt_Id;
                editorCustomer = e->property("Customer").toInt();
                editorCurrency = e->property("Currency").toInt();
                // Plays the saving of a contract: a number tells the screen to go on with the win,
                // 0 means the editor was closed without saving. The dialog's result is Accepted
                // either way, so the number has to decide.
                e->Last_New_Contract = contractSaved;
                return int(QDialog::Accepted);
            }
            if (auto* c = qobject_cast<ContactsStandIn*>(d)) {
                contactsGiven = {c->REFERENCE_ID, c->CONTACT_TYPE, c->CUST_CODE};
                c->Active_value = contactWins;
                c->Next_Status = 3;
                return int(QDialog::Accepted);
            }
            if (auto* p = qobject_cast<ContactPersonsStandIn*>(d)) {
                // The flag From_Quotes is noted as 1 or 0, so one list type serves both contact
                // dialogs.
                contactsGiven = {p->QUOTE_ID, p->From_Quotes ? 1 : 0, p->CUST_CODE};
                p->A_Value = contactWins;
                p->N_Status = 3;
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
    }
    // A sent quote of a prospect with its competitors, the screen on its Customers tab.
    std::unique_ptr<TFrm_Quotes> customersTab(int id, const QList<std::pair<int, QString>>& competitors) {
        // The base helper stores an open quote, so the status is raised to sent before the screen
        // loads it. The competitors get the numbers 1, 2 and so on in the order of the list, and a
        // code of 0 makes one a prospect.
        quote(id, "Bridge deck");
        exec(QString("update XQ_QUOTES set QT_STATUS = 1 where QT_ID = %1").arg(id));
        int number = 0;
        for (const auto& [code, name] : competitors)
            insertRow("XQ_QUOTE_CUSTOMERS", {"QTC_ID", "QTC_CUST_NUM", "QTC_CUST_CODE", "QTC_CUST_NAME"},
                      {id, ++number, code, name});
        auto f = screen();
        selectQuote(*f, id);
        f->PageControl->setCurrentWidget(f->Ts_Quote_customers);
        return f;
    }
    // Selects the competitor the buttons will act on, and calls the scroll handler by hand as
    // selectQuote does.
    static void selectCompetitor(TFrm_Quotes& f, int number) {
        ASSERT_TRUE(f.Ts_Quote_customers->Qry_quote_cust->Locate("QTC_CUST_NUM", {number}));
        f.Ts_Quote_customers->Qry_quote_custAfterScroll();
    }
    int sitesOf(int account) {
        return count(QString("select count(*) from XQ_SITES where SITE_ACCOUNT_NO = %1").arg(account));
    }

    QStringList opened;
    int contractSaved = 900;
    bool contactWins = true;
    // The -1 values cannot come from the screen's normal hand-over, so an editor that was not
    // opened differs from one that was given 0.
    int editorTag = -1, editorQuote = 0, editorCustomer = 0, editorCurrency = -1;
    QList<int> contactsGiven;
};
SOVRANE_DB_TEST(QuoteWinFormTest);

TEST_P(QuoteWinFormTest, NewCompetitorsAreNumberedOnePastTheHighestAndUpdatedInPlace) {
    auto f = customersTab(40, {{0, "Rival"}, {0, "Other"}});
    // Makes a gap: the numbers are now 1 and 3, so the next one has to be 4 and not 2 or 3.
    exec("update XQ_QUOTE_CUSTOMERS set QTC_CUST_NUM = 3 where QTC_CUST_NAME = 'Other'");
    // Leaving the tab and returning makes it load the numbers just changed in the table.
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    f->PageControl->setCurrentWidget(f->Ts_Quote_customers);
    f->Ts_Quote_customers->btn_new_quote_cust->click();
    EXPECT_EQ(f->Ts_Quote_customers->Btn_add_quote_cust->text(), "Add");
    // Nothing has been entered yet, so the first click must be refused. The entry stays open, and
    // the same click works once a name is given.
    f->Ts_Quote_customers->Btn_add_quote_cust->click();
    EXPECT_EQ(sink->messages, QStringList{"Customer data is Missing"});
    f->Ts_Quote_customers->edt_cust_name_quote_cust->setText("Newcomer");
    f->Ts_Quote_customers->cbx_quote_cust_active->setChecked(false);
    f->Ts_Quote_customers->Btn_add_quote_cust->click();
    EXPECT_EQ(f->Ts_Quote_customers->Quote_cust_num_public, 4);
    EXPECT_EQ(f->Ts_Quote_customers->lbl_quote_cust_num->text(), "(4)");
    EXPECT_EQ(f->Ts_Quote_customers->Btn_add_quote_cust->text(), "Update");
    EXPECT_EQ(scalar("select QTC_CUST_ACTIVE from XQ_QUOTE_CUSTOMERS where QTC_CUST_NUM = 4").toString(),
              "F");
    // After the add, the same button updates competitor 4. The three rows counted below show that
    // the second click added none.
    f->Ts_Quote_customers->edt_cust_name_quote_cust->setText("Newcomer Ltd");
    f->Ts_Quote_customers->Btn_add_quote_cust->click();
    EXPECT_EQ(count("select count(*) from XQ_QUOTE_CUSTOMERS where QTC_ID = 40"), 3);
    EXPECT_EQ(scalar("select QTC_CUST_NAME from XQ_QUOTE_CUSTOMERS where QTC_CUST_NUM = 4").toString(),
              "Newcomer Ltd");
}

TEST_P(QuoteWinFormTest, ACompetitorsCodeFillsItsAccountOrIsRefused) {
    auto f = customersTab(40, {{0, "Rival"}});
    // A known code fills in the name and locks it, so the name cannot drift from the account. An
    // unknown code leaves the name empty and open and says so. Code 0 is a prospect, whose name is
    // typed, and gives no message.
    const struct {
        const char* what;
        const char* code;
        const char* name;
        bool nameLocked;
        QStringList messages;
    } cases[] = {
        {"an account", "310", "Stone Works", true, {}},
        {"no account", "311", "", false, {"Customer not Found!"}},
        {"a prospect", "0", "", false, {}},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        f->Ts_Quote_customers->btn_new_quote_cust->click();
        // The enter and exit handlers are called by hand around the new text, because setText
        // alone moves no focus.
        f->Ts_Quote_customers->Edt_cust_code_quote_custEnter();
        f->Ts_Quote_customers->Edt_cust_code_quote_cust->setText(c.code);
        f->Ts_Quote_customers->Edt_cust_code_quote_custExit();
        EXPECT_EQ(f->Ts_Quote_customers->edt_cust_name_quote_cust->text(), c.name) << c.what;
        EXPECT_EQ(f->Ts_Quote_customers->edt_cust_name_quote_cust->isReadOnly(), c.nameLocked) << c.what;
        EXPECT_EQ(sink->messages, c.messages) << c.what;
    }
}

TEST_P(QuoteWinFormTest, SelectAsWinnerMakesTheContractAndWinsTheQuoteForTheSelectedCompetitor) {
    // A prospect named like an account wins as that account; no account is made.
    auto f = customersTab(40, {{0, "Rival"}, {0, "Stone Works"}});
    const int accounts = count("select count(*) from XQ_SUP_CUS");
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    // The handler picks the won status, and the screen turns to the Customers tab with the winner
    // button in place of the regular ones.
    f->Bt_Status->click();
    ASSERT_EQ(f->PageControl->currentWidget(), f->Ts_Quote_customers);
    EXPECT_FALSE(f->Ts_Quote_customers->pnl_set_winner_btn->isHidden());
    EXPECT_TRUE(f->Ts_Quote_customers->pnl_quote_cust_Reg_btns->isHidden());
    // Competitor 2 has code 0 but the name of account 310, so the editor must be given 310 and the
    // number of accounts must not change.
    selectCompetitor(*f, 2);
    f->Ts_Quote_customers->Btn_Set_winner->click();
    // Mode 2 is how the screen opens the editor for a quote's contract; the quote, the customer
    // and the currency are handed over with it.
    EXPECT_EQ(editorTag, 2);
    EXPECT_EQ(editorQuote, 40);
    EXPECT_EQ(editorCustomer, 310);
    EXPECT_EQ(editorCurrency, 1) << "the quote's currency";
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), accounts);
    EXPECT_EQ(quoteValue(40, "QT_STATUS").toInt(), 3);
    EXPECT_EQ(quoteValue(40, "QT_CUST_CODE").toInt(), 310);
    EXPECT_EQ(quoteValue(40, "QT_CUST_NUM_WIN").toInt(), 2);
    EXPECT_EQ(quoteValue(40, "QT_CONTRACT_NUMBER").toInt(), 900);
    EXPECT_EQ(sitesOf(310), 1);
    EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Quotes);
    EXPECT_FALSE(f->pnl_status->isEnabled()) << "a won quote keeps its status";
    // The winner selection lasts for one choice: opened in the ordinary way, the tab must not
    // offer to pick a winner again.
    f->PageControl->setCurrentWidget(f->Ts_Quote_customers);
    EXPECT_TRUE(f->Ts_Quote_customers->pnl_set_winner_btn->isHidden())
        << "shown again, the tab has its regular buttons";
}

TEST_P(QuoteWinFormTest, AnEditorClosedWithoutSavingOrARefusedWinLeavesTheQuoteOpen) {
    const struct {
        const char* what;
        int saved;
        bool refused;
        int messages;
    } cases[] = {
        {"closed without saving", 0, false, 0},
        // Refused in the quote's update: last, as the refusal stays in force.
        {"the quote's update refused", 900, true, 1},
    };
    // One screen serves both cases, so the second also shows that a win can be started again after
    // the editor was closed without saving.
    auto f = customersTab(40, {{310, "Stone Works"}});
    for (const auto& c : cases) {
        sink->messages.clear();
        contractSaved = c.saved;
        if (c.refused)
            refuseWrites("update", "XQ_QUOTES");
        f->PageControl->setCurrentWidget(f->Ts_Quotes);
        f->Bt_Status->click();
        selectCompetitor(*f, 1);
        f->Ts_Quote_customers->Btn_Set_winner->click();
        EXPECT_EQ(editorCustomer, 310) << c.what;
        EXPECT_EQ(quoteValue(40, "QT_STATUS").toInt(), 1) << c.what;
        EXPECT_EQ(quoteValue(40, "QT_CONTRACT_NUMBER").toInt(), 0) << c.what;
        // The win writes the site and its destination as well as the quote, so a refusal in the
        // quote's update must leave none of them behind.
        EXPECT_EQ(sitesOf(310), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 0) << c.what;
        EXPECT_EQ(sink->messages.size(), c.messages) << c.what;
        // The screen stays on the Customers tab, where another attempt can be made; a win that
        // succeeds returns to the list.
        EXPECT_EQ(f->PageControl->currentWidget(), f->Ts_Quote_customers) << c.what;
    }
}

TEST_P(QuoteWinFormTest, AWonContactWinsTheQuoteForItsOwnCustomer) {
    // The quote is a prospect's: its name becomes an account, which the contract is made for.
    const struct {
        const char* what;
        const char* button;
        int quote;
        bool wins;
        QList<int> given; // reference or quote, contact type or From_Quotes, customer
        QStringList opened;
    } cases[] = {
        {"Contacts, a won status",
         "Bt_Contacts",
         40,
         true,
         {40, 1, 0},
         {"ContactsStandIn", "ContractEditorStandIn"}},
        {"Contact Persons, a won status",
         "Bt_Contact_Persons",
         41,
         true,
         {41, 1, 0},
         {"ContactPersonsStandIn", "ContractEditorStandIn"}},
        {"Contacts, no won status", "Bt_Contacts", 42, false, {42, 1, 0}, {"ContactsStandIn"}},
    };
    for (const auto& c : cases) {
        opened.clear();
        editorCustomer = 0;
        contactWins = c.wins;
        auto f = customersTab(c.quote, {{0, "Rival"}});
        // The buttons are found by object name, so renaming one on the screen breaks this lookup
        // at run time and not in the build.
        f->findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(contactsGiven, c.given) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(quoteValue(c.quote, "QT_STATUS").toInt(), c.wins ? 3 : 1) << c.what;
        if (c.wins) {
            // The account must carry the name of the quote's own customer, "Prospect Ltd", and not
            // that of the competitor "Rival", who is listed on the tab but was not chosen.
            EXPECT_EQ(scalar(QString("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1")
                                 .arg(editorCustomer))
                          .toString(),
                      "Prospect Ltd")
                << c.what;
            EXPECT_EQ(quoteValue(c.quote, "QT_CUST_CODE").toInt(), editorCustomer) << c.what;
        }
    }
}

TEST_P(QuoteWinFormTest, ARevisedQuoteAnswersInsteadOfOpeningTheContactScreens) {
    auto f = customersTab(40, {{0, "Rival"}});
    // Changed after the screen has loaded the quote, so the refusal has to rest on what is stored
    // when the button is clicked.
    exec("update XQ_QUOTES set QT_FORWARD_ID = 57 where QT_ID = 40");
    for (const char* button : {"Bt_Contacts", "Bt_Contact_Persons"}) {
        sink->messages.clear();
        opened.clear();
        f->findChild<QPushButton*>(button)->click();
        EXPECT_EQ(sink->messages, QStringList{"The Quote Revised Quote Number57"}) << button;
        EXPECT_TRUE(opened.isEmpty()) << button;
    }
}

TEST_P(QuoteWinFormTest, PrintQuoteFormPrintsForTheSelectedCompetitorOnly) {
    QList<PrintCall> printed;
    Set_Report_Service(std::make_unique<RecordingReports>(&printed));
    auto f = customersTab(40, {});
    // A quote without competitors leaves none selected, and the click must print nothing.
    f->Ts_Quote_customers->Btn_Print->click();
    EXPECT_TRUE(printed.isEmpty()) << "no competitor";
    insertRow("XQ_QUOTE_CUSTOMERS", {"QTC_ID", "QTC_CUST_NUM", "QTC_CUST_NAME"}, {40, 1, "Rival"});
    // The new competitor was written straight to the table, so the test leaves the tab, selects
    // the quote and returns to have it listed and selected.
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    selectQuote(*f, 40);
    f->PageControl->setCurrentWidget(f->Ts_Quote_customers);
    f->Ts_Quote_customers->Btn_Print->click();
    // The 0 is the type of this quote, 40 its number and the last 1 the selected competitor.
    // Elsewhere, a quote of type 6 with competitor 2 gives 6 and 2 in those places.
    EXPECT_EQ(printed, (QList<PrintCall>{{181, 0, 40, 2, 1}}));
}

TEST_P(QuoteWinFormTest, TheContractEditorOpensOnTheQuotesTermsForTheWinner) {
    // The screen's own editor: what the quotes screen hands it must land in its header.
    Register_Form("TFrm_Xq_Contracts_Update",
                  [](QWidget* owner) { return new TFrm_Xq_Contracts_Update(owner); });
    auto f = customersTab(40, {{310, "Stone Works"}});
    exec("update XQ_QUOTES set QT_PAY_TERMS = 4 where QT_ID = 40");
    // Filled by the handler while the winner button's click is being handled, and compared once
    // the editor has closed.
    QStringList header;
    bool customerFixed = false;
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* s = qobject_cast<TFrm_Change_Status*>(d)) {
            s->show();
            s->btn_next2->setChecked(true);
            s->Btn_Ok->click();
            return s->result();
        }
        auto* e = qobject_cast<TFrm_Xq_Contracts_Update*>(d);
        if (!e)
            return int(QDialog::Rejected);
        // The editor is shown before its fields are read, so they are seen as a user would find
        // them.
        e->show();
        header = {e->windowTitle(),        e->edt_customer->text(),      e->edt_branch->text(),
                  e->edt_currency->text(), e->edt_payment_terms->text(), e->edt_version->text(),
                  e->edt_number->text()};
        customerFixed = !e->edt_customer->isEnabled();
        // Closing without saving gives the screen no contract number, so the quote must keep
        // status 1.
        return int(QDialog::Rejected);
    };
    f->PageControl->setCurrentWidget(f->Ts_Quotes);
    f->Bt_Status->click();
    selectCompetitor(*f, 1);
    f->Ts_Quote_customers->Btn_Set_winner->click();
    // In the order read above: title, customer, branch, currency, payment terms, version and
    // number. Branch 7, currency 1 and terms 4 come from the quote; the version is 0 and the
    // number empty, as nothing has been saved yet.
    EXPECT_EQ(header, (QStringList{"New Contract", "310", "7", "1", "4", "0", ""}));
    // The winner is settled by now, so the contract may not be moved to another customer in the
    // editor.
    EXPECT_TRUE(customerFixed);
    EXPECT_EQ(quoteValue(40, "QT_STATUS").toInt(), 1);
}

} // namespace

#include "quotes_form_test.moc"
