// The price screens driven offscreen: the recalculation screen's default period, order check and
// status label; the entry of a set line whose typed number is refused but saved; the modification
// screen running the index update over every contract from the current row under "Select All", and its
// query-by-form and print buttons; the code fields of every screen with their descriptions and lists;
// and a complex index typed through its screen.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "core/services/report_service.h"
#include "customers/forms/contracts/version_date_form.h"
#include "customers/forms/prices/calc_ship_dock_form.h"
#include "customers/forms/prices/price_index_form.h"
#include "customers/forms/prices/price_modif_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/pick_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

namespace price_forms_test {

// Fixes the year at 2026, so dates built here differ only by month, day and hour; day(3, 10, 15)
// is 10 March at 15:00. The rows below store the result through days(), where the hour becomes a
// fraction of a day.
DateTime day(int month, int d, int hour = 0) {
    return DateTime::encode(2026, month, d, hour);
}

// Stands in for the engine so that a test can tell whether a screen got as far as the calculation.
// The count is kept outside the object because Set_Engine_Services takes the engine over, and the
// test has no handle on it afterwards.
class CountingEngine final : public UnavailableEngineServices {
public:
    explicit CountingEngine(int* calls) : m_calls(calls) {}
    int Calc_Ship_Dock_Prices(const QStringList&, bool, bool, bool, bool, bool) override {
        ++*m_calls;
        // The fixed result comes back to the user in the status text "4 Records Processed", which
        // is how a test sees that the screen reports the engine's own number.
        return 4;
    }

private:
    // Not owned: it points at the fixture's counter, which has to outlive the installed engine.
    int* m_calls;
};

// Prepares the screens for each test. The order in SetUp matters: the definition file is written
// before the settings are read from it, and the forms are registered before a test opens one by
// its name.
class PriceForms : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        // ENG.txt is written empty and its path goes into the definition under tranfile, the name
        // handed to Load_General_Settings next.
        writeDefinition(definitionLines(), "tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Customers_Forms();
        // The engine receives the address of engineCalls, so each calculation a screen starts
        // shows up in the fixture at once.
        Set_Engine_Services(std::make_unique<CountingEngine>(&engineCalls));
    }
    void TearDown() override {
        // Uninstalls the engine while the fixture, and with it the counter the engine points to,
        // still exists.
        Set_Engine_Services(nullptr);
        ScreenEngine::TearDown();
    }
    // Calculations that reached the engine. GoogleTest builds a new fixture for each test, so the
    // count starts at 0 every time.
    int engineCalls = 0;

    // The codes the pick lists offer besides the installed plant 0 and group 1: plants 3 and 5 (5 a
    // company), customer 123 and supplier 300 and transporter 400 (both with their distance row),
    // contract 7, base index 4 and complex index 9, group 2, set 5 with a line for item 1234.
    void codes() {
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {3, "South plant", "F"});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {5, "North company", "T"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {123, "Harbour Ltd", "T"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {300, "Sand Supply", "F"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {400, "Road Haulage", "F"});
        // The supplier has a distance from two plants; it is listed once.
        for (const auto& [account, branch, plant] : {std::tuple{300, -1, 3}, {300, -1, 5}, {400, -2, 3}})
            Insert_Row("XQ_SITE_DISTANCE",
                       {"SID_CUST", "SID_CUST_BRANCH", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
                       {account, branch, 0, 0, plant});
        // The active version dates from 1 January, before set 5 of 1 April, so a price run with
        // that set may give the contract a new version. The test of a run that changes nothing
        // moves this date past the set's.
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE"},
                   {7, "Harbour list", 0, day(1, 1).days()});
        Insert_Row("XQ_INDEX", {"INX_CODE", "INX_DESCRIPTION", "INX_TYPE"}, {4, "Cement", "B"});
        // Index 9 takes 100 percent from base index 4, so the complex index screen shows a filled
        // first source and empty ones after it.
        Insert_Row("XQ_INDEX", {"INX_CODE", "INX_DESCRIPTION", "INX_TYPE", "INX_SRC1", "INX_PERCENT1"},
                   {9, "Building mix", "C", 4, 100});
        Insert_Row("XQGROUPS", {"GROUPID", "GROUPDESCRIPTION"}, {2, "Sales"});
        Insert_Row("XQ_PRICE_MODIF", {"MDF_ID", "MDF_DESCRIPTION", "MDF_GROUP", "MDF_DATETIME"},
                   {5, "Spring", 2, day(4, 1).days()});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"1234", "Concrete"});
        Insert_Row("XQ_PRICE_MODIF_DTL",
                   {"PMD_ID", "PMD_ITEM_CODE", "PMD_PLANT", "PMD_MODIF_TYPE", "PMD_ROUND_TO", "PMD_MODIF"},
                   {5, "1234", 3, "F", 0, 1});
    }

    // Answers the next pick list by choosing `code` in it; records the codes it offered.
    void pickFromList(const QString& code) {
        // Emptied here and not in the handler, so if no list opens at all the comparison with the
        // expected codes fails instead of seeing the previous list.
        offered.clear();
        // The handler runs later, when a screen opens its dialog, hence `code` is captured by
        // value. It stays installed until another handler replaces it.
        appContext().modalHandler = [this, code](QDialog* d) {
            auto* list = qobject_cast<TFrmSelectFormADO*>(d);
            // A dialog other than a pick list is turned down and `offered` stays empty, so a test
            // expecting codes fails instead of hanging in a modal dialog.
            if (!list)
                return int(QDialog::Rejected);
            list->show();
            if (!list->QrySelect || !list->QrySelect->Active())
                return int(QDialog::Rejected);
            // Codes are recorded in the order of the query, so the lists the tests expect are
            // compared by order as well as by content.
            for (list->QrySelect->First(); !list->QrySelect->Eof(); list->QrySelect->Next())
                offered << list->QrySelect->FieldByName(list->Sel_Code_FNAME).AsString();
            // The walk above left the cursor at the end; Locate moves it back to the wanted row so
            // that Return picks that one. A code the list lacks is answered as a cancel.
            if (!list->QrySelect->Locate(list->Sel_Code_FNAME, {code}))
                return int(QDialog::Rejected);
            // The choice is made through the grid's own key handling, and the result is read back
            // from the list instead of being assumed, so a Return that does not accept is noticed.
            QTest::keyClick(list->DbQrySelect, Qt::Key_Return);
            return list->result();
        };
    }
    QStringList offered;
};
SOVRANE_DB_TEST(PriceForms);

// The label of a field without a code.
const char* const kNone = "*";

// The value of a label beside a code field.
QString described(TSlctAdo* code) {
    // The substitute text equals no expected description, so a field without a label fails its
    // comparison instead of crashing the test on a null pointer.
    return code->DLabel ? code->DLabel->text() : QStringLiteral("<no label>");
}

// The default period turns on the day of the month. On 15 March it is the whole previous month, 1
// to 28 February; on 16 March it runs from 1 March up to that day. The two cases sit on either
// side of that border.
TEST_P(PriceForms, RecalculationPeriodAndOrderCheck) {
    const struct {
        int dayOfMonth;
        DateTime from, lastDay;
    } cases[] = {{15, day(2, 1), day(2, 28)}, {16, day(3, 1), day(3, 16)}};
    for (const auto& c : cases) {
        // The clock is set before the form is created, so the default period is worked out from
        // this day whether construction or show does it.
        clock->set(QDateTime(QDate(2026, 3, c.dayOfMonth), QTime(11, 30)));
        TFrm_Calc_Ship_dock f;
        f.show();
        EXPECT_DOUBLE_EQ(f.periodFrom(), c.from.days()) << c.dayOfMonth;
        // The period ends within its last day: 0.999999 of a day is 86399.9 seconds, just short of
        // midnight, so shipments late on that day still count. The start is compared as a whole
        // date.
        EXPECT_NEAR(f.periodTo(), c.lastDay.days() + 0.999999, 1e-6) << c.dayOfMonth;
    }

    // An opener that chose the period keeps it.
    const OpenedForm kept = Open_Form("TFrm_Calc_Ship_dock",
                                      {{"Period_From", day(1, 5).days()},
                                       {"Period_To", day(1, 9).days()},
                                       {"Hashav", true},
                                       {"edt_cust", "123"}},
                                      false);
    ASSERT_TRUE(kept.available);
    auto* shown = qobject_cast<TFrm_Calc_Ship_dock*>(kept.form);
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(shown->periodFrom(), day(1, 5).days());
    // The opener passes the customer as "edt_cust", yet it has to arrive in the field
    // edt_cust_from; the two names differ and both are relied on here.
    EXPECT_EQ(shown->edt_cust_from->text(), "123");
    shown->close();

    TFrm_Calc_Ship_dock f;
    f.show();
    // From 5 to 3 runs backwards, which is what the order check refuses.
    f.From_Station->setText("5");
    f.To_Station->setText("3");
    f.Go();
    // The trailing blank belongs to the message text, and the comparison is exact.
    EXPECT_EQ(sink->messages, QStringList{"Wrong Order "});
    // The label changes to "Processing..." before the order is checked and is not put back after a
    // refusal, so the engine count below is what shows that nothing ran.
    EXPECT_EQ(f.lbl_status->text(), "Processing...");
    EXPECT_EQ(engineCalls, 0);

    // 5 to 9 is in order. This test adds no row for either plant, so the run depends on the order
    // of the numbers and not on the plants being listed.
    f.To_Station->setText("9");
    f.Go();
    EXPECT_EQ(engineCalls, 1);
    EXPECT_EQ(f.lbl_status->text(), "Process Ended. 4 Records Processed");
}

// Leaving the number field and saving the line are separate steps: NumberExit reports the -1 but
// keeps the text, and LineSave stores what the field holds. The message is therefore a warning and
// does not block the save.
TEST_P(PriceForms, AModificationOfMinusOneIsRefusedButSaved) {
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"1234", "Concrete"});
    Insert_Row("XQ_PRICE_MODIF", {"MDF_ID", "MDF_DESCRIPTION", "MDF_DATETIME"},
               {5, "Spring", day(4, 1).days()});
    TFrm_Price_Modif_Entry f;
    f.show();
    EXPECT_EQ(f.Edt_Id->text(), "5");
    f.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(f.New_Det) << "an empty set's lines open as a new line";
    f.Edt_Item_Id->setText("1234");
    // The exit handlers are called directly, so the test needs neither an active window nor real
    // focus changes. This one looks up the item and fills in its description.
    f.ItemExit();
    EXPECT_EQ(f.Edt_Item->text(), "Concrete");
    f.Select_Plant->setText("0");
    f.Edt_Modif->setText("-1");
    f.NumberExit(f.Edt_Modif);
    EXPECT_EQ(sink->messages, QStringList{"Invalid Float Number"});
    EXPECT_EQ(f.Edt_Modif->text(), "-1");
    f.LineSave();
    // Read back from the table, since the text on the screen would be -1 even if the save had been
    // dropped.
    EXPECT_DOUBLE_EQ(
        Open_Sql("select PMD_MODIF from XQ_PRICE_MODIF_DTL where PMD_ID = 5")->Fields(0).AsFloat(), -1);
    EXPECT_FALSE(f.New_Det);
}

// Index 4 rises from 100 on 1 January to 110 on 1 March. A new version dated 20 March takes the
// later value, so a price of 100 becomes 100 * 110 / 100 = 110.
TEST_P(PriceForms, IndexUnderSelectAllVisitsEachContractFromTheCurrentRowOnce) {
    Insert_Row("XQ_INDEX", {"INX_CODE", "INX_TYPE"}, {4, "B"});
    Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(1, 1).days(), 100});
    Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(3, 1).days(), 110});
    // Four contracts with the same index and price, so after the run they differ only by whether,
    // and how often, they were visited.
    for (int n = 1; n <= 4; ++n) {
        Insert_Row(
            "XQ_CONTRACTS",
            {"CTR_NUMBER", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE", "CTR_INDEX_TYPE", "CTR_INDEX_PERCENT"},
            {n, 0, day(1, 1).days(), 4, 10000});
        Insert_Row("XQ_PRICE_LIST",
                   {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE"},
                   {n, 0, day(1, 1).days(), "1234", 0, 100.0});
    }
    Tfrm_Price_Modif f;
    f.show();
    ASSERT_EQ(f.Qry_Contracts.RecordCount(), 4);
    // The second row is made current before SelectAll, which picks from the current row downwards:
    // contracts 2, 3 and 4, with contract 1 above it left out.
    f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(1, 0));
    f.SelectAll();
    EXPECT_EQ(f.picked(), (QList<int>{2, 3, 4}));

    // The answer and the dialog handler must be in place before Index(), because the question and
    // the date dialog both come up inside that call.
    sink->willAnswer(MessageSink::Yes);
    appContext().modalHandler = [](QDialog* d) {
        auto* date = qobject_cast<TFrm_Select_Version_Date*>(d);
        // The date is written straight into the dialog's field and Accepted is returned, so the
        // screen reads it as if the user had typed and confirmed it.
        date->New_Version_Date = DateTime::encode(2026, 3, 20).days();
        return int(QDialog::Accepted);
    };
    f.Index();
    const auto versions = Open_Sql("select CTR_NUMBER, CTR_ACTIVE_VER from XQ_CONTRACTS order by CTR_NUMBER");
    QList<int> active;
    for (versions->First(); !versions->Eof(); versions->Next())
        active << int(versions->Fields(1).AsInteger());
    // Each visit adds one version, so the list shows both errors a loop could make: a skipped
    // contract would still be at 0 and one visited twice would be at 2.
    EXPECT_EQ(active, (QList<int>{0, 1, 1, 1}));
    // Contract 3 lies in the middle of the picked range, so its price shows that the update goes
    // beyond the current row.
    EXPECT_DOUBLE_EQ(Open_Sql("select PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = 3 and PRC_VER = 1")
                         ->Fields(0)
                         .AsFloat(),
                     110);
}

// Prices are built as 10 * contract + version, so each value tells where it came from: 11 is
// contract 1 in version 1, 10 would be its older version, and 20 is contract 2 in version 0. Two
// items per version give two lines.
TEST_P(PriceForms, ThePricesTabShowsTheCurrentContractsActiveLines) {
    for (const char* item : {"1234", "5678"})
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {item, "Concrete"});
    // Contract 1 on version 1 with an older version 0; contract 2 on version 0.
    for (const auto& [contract, active] : {std::pair{1, 1}, std::pair{2, 0}}) {
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE"},
                   {contract, active, day(1, 1).days()});
        for (int v = 0; v <= active; ++v)
            for (const char* item : {"1234", "5678"})
                Insert_Row("XQ_PRICE_LIST",
                           {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE"},
                           {contract, v, day(1, 1).days(), item, 0, 10.0 * contract + v});
    }
    Tfrm_Price_Modif f;
    f.show();
    const struct {
        int row;
        QList<double> prices;
    } cases[] = {{0, {11, 11}}, {1, {20, 20}}};
    for (const auto& c : cases) {
        // Changing the current contract is the only action here; the price query has to follow it
        // without a further call.
        f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(c.row, 0));
        QList<double> shown;
        for (f.Qry_Price_List.First(); !f.Qry_Price_List.Eof(); f.Qry_Price_List.Next())
            shown << f.Qry_Price_List.FieldByName("PRC_ITEM_PRICE").AsFloat();
        EXPECT_EQ(shown, c.prices) << "row " << c.row;
        // The walk above checks the query; this checks that the grid's model shows the same number
        // of lines and kept none from the previous contract.
        EXPECT_EQ(f.Dbg_Price_List->model()->rowCount(), c.prices.size()) << "row " << c.row;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(PriceForms, BaseIndexValuesAreJustifiedAndClosingOffersTheRecalculation) {
    // Set before the form is created, so the form finds the end-of-month rule from the start.
    setIni("[GENERAL]\nINDEX_JUSTIFICATION=eom\n");
    TFrm_Index_B f;
    f.show();
    EXPECT_EQ(f.Btt_Add->text(), "Add");
    f.Edt_Code->setText("4");
    f.Edt_Desc->setText("Cement");
    f.IndexAddUpdate();
    // The button's text tells the mode: after a successful add the same index is open for change,
    // and a second click would update it.
    EXPECT_EQ(f.Btt_Add->text(), "Update");
    ASSERT_EQ(f.Qry_Index.RecordCount(), 1);

    // Both days are moved to the end of March, so the second value meets the first at the same
    // moment and is refused although 102 is a valid number. That is why a single row is left
    // afterwards.
    const struct {
        const char* value;
        int dayOfMonth;
        QStringList messages;
    } cases[] = {{"101.5", 12, {}}, {"102", 20, {"Illegal values"}}};
    for (const auto& c : cases) {
        sink->messages.clear();
        f.ValueNew();
        f.Edt_Value->setText(c.value);
        f.Dtp_Date->setDate(QDate(2026, 3, c.dayOfMonth));
        f.Dtp_Time->setTime(QTime(10, 0));
        f.ValueAddUpdate();
        EXPECT_EQ(sink->messages, c.messages) << c.value;
    }
    ASSERT_EQ(f.Qry_Values.RecordCount(), 1);
    // The last of March plus 0.99999 day: 23:59:59 and a fraction.
    EXPECT_EQ(
        f.Qry_Values.FieldByName("INXV_DATE").AsDateTime().toQDateTime().toString("dd/MM/yyyy hh:mm:ss"),
        "31/03/2026 23:59:59");

    // With a complex index, closing asks whether to recalculate it.
    Insert_Row("XQ_INDEX", {"INX_CODE", "INX_TYPE", "INX_SRC1", "INX_PERCENT1"}, {9, "C", 4, 100});
    // Index 9 was added behind the open form, so the question depends on what the table holds at
    // closing. The answer is queued first because close() asks while it runs.
    sink->willAnswer(MessageSink::Yes);
    f.close();
    EXPECT_EQ(sink->questions, QStringList{"Recalculate the Complex Index ?"});
    // The one row for index 9 can only come from the recalculation, as the test inserts no value
    // for it.
    EXPECT_EQ(Open_Sql("select count(*) from XQ_INDEX_VALUES where INXV_CODE = 9")->Fields(0).AsInteger(), 1);
}

// Walks through the code fields of six screens in two ways: a typed code gets its description when
// the field is left, and a double click opens a list whose choice comes back with its description.
TEST_P(PriceForms, CodeFieldsShowTheirDescriptionsAndOfferTheirLists) {
    codes();
    TFrm_Price_Modif_Entry entry;
    Tfrm_Price_Modif apply;
    TFrm_Index_C complex;
    TFrm_Contract_Index_Upd update;
    TFrm_Calc_Ship_dock ship;
    TFrm_Calc_Supp_Ship_dock supp;
    for (QWidget* w : std::initializer_list<QWidget*>{&entry, &apply, &complex, &update, &ship, &supp})
        w->show();
    entry.PageControl1->setCurrentIndex(1);
    entry.LineNew(); // a saved line's plant is not changed
    // The field pointers belong to the forms above, which stay open for the whole loop.
    struct Case {
        TSlctAdo* field;
        const char* code;
        const char* description;
        QStringList list; // the codes the field's pick list offers
    };
    // The lists differ by what each field accepts. The sources of a complex index offer base index
    // 4 but not complex index 9, while the update screen offers both; the company fields leave out
    // plant 3, which is no company; supplier 300 appears once despite its two distance rows.
    const Case cases[] = {
        {entry.Select_Group, "2", "Sales", {"1", "2"}},
        {entry.Select_Plant, "3", "South plant", {"0", "3", "5"}},
        {apply.Select_Batch_Modif, "5", "Spring", {"5"}},
        {complex.Sl_Src[0], "4", "Cement", {"4"}},
        {complex.Sl_Src[2], "4", "Cement", {"4"}},
        {update.Sl_Index, "9", "Building mix", {"4", "9"}},
        {update.Sl_From_Contract, "7", "Harbour list", {"7"}},
        {update.Sl_To_Contract, "7", "Harbour list", {"7"}},
        {update.Sl_From_Cust, "300", "Sand Supply", {"123", "300", "400"}},
        {update.Sl_To_Cust, "123", "Harbour Ltd", {"123", "300", "400"}},
        {ship.From_Station, "3", "South plant", {"0", "3", "5"}},
        {ship.To_Station, "5", "North company", {"0", "3", "5"}},
        {ship.edt_cust_from, "123", "Harbour Ltd", {"123"}},
        {ship.edt_company, "5", "North company", {"5"}},
        {supp.Select_Supplier, "300", "Sand Supply", {"300"}},
        {supp.Select_Transporter, "400", "Road Haulage", {"400"}},
        {supp.edt_company, "5", "North company", {"5"}},
    };
    for (const Case& c : cases) {
        const QString name = c.field->objectName();
        // Typed and left: the description beside the code.
        c.field->setText(c.code);
        c.field->OnExit(c.field);
        EXPECT_EQ(described(c.field), c.description) << name.toStdString();
        // A double click opens the field's list; the choice comes back with its description.
        c.field->setText("0");
        c.field->DLabel->clear();
        // Installed before the double click, because the list opens and closes inside that event.
        pickFromList(c.code);
        QTest::mouseDClick(c.field, Qt::LeftButton);
        EXPECT_EQ(offered, c.list) << name.toStdString();
        EXPECT_EQ(c.field->text(), c.code) << name.toStdString();
        EXPECT_EQ(described(c.field), c.description) << name.toStdString();
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

// Descriptions must also appear when no user leaves a field: when a row is shown, when New empties
// it, and when an opener fills it.
TEST_P(PriceForms, CodesShownFromRowsAndOpenersAreDescribed) {
    codes();
    // A set and its line scrolled to.
    TFrm_Price_Modif_Entry entry;
    entry.show();
    EXPECT_EQ(entry.Select_Group->text(), "2");
    EXPECT_EQ(described(entry.Select_Group), "Sales");
    entry.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(entry.Edt_Item_Id->text(), "1234");
    EXPECT_EQ(entry.Edt_Item->text(), "Concrete");
    EXPECT_EQ(described(entry.Select_Plant), "South plant");
    // "New" empties the descriptions with the codes.
    entry.LineNew();
    EXPECT_EQ(described(entry.Select_Plant), kNone);
    entry.SetNew();
    // A new set holds group code 0, yet its label shows the mark for no code, so 0 counts as empty
    // here.
    EXPECT_EQ(entry.Select_Group->text(), "0");
    EXPECT_EQ(described(entry.Select_Group), kNone);

    // A complex index's sources.
    TFrm_Index_C complex;
    complex.show();
    EXPECT_EQ(complex.Sl_Src[0]->text(), "4");
    EXPECT_EQ(described(complex.Sl_Src[0]), "Cement");
    EXPECT_EQ(described(complex.Sl_Src[1]), kNone);

    // The customer an opener puts in, and the default plants, which are in no list.
    const OpenedForm opened = Open_Form("TFrm_Calc_Ship_dock", {{"edt_cust", "123"}}, false);
    auto* ship = qobject_cast<TFrm_Calc_Ship_dock*>(opened.form);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(described(ship->edt_cust_from), "Harbour Ltd");
    // The default upper plant is a number found in no list. Its description is an empty text,
    // unlike the "*" of a field without a code, and no message may complain about it.
    EXPECT_EQ(ship->To_Station->text(), "999999999");
    EXPECT_EQ(described(ship->To_Station), "");
    ship->close();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(PriceForms, TheItemPickerFillsASetLinesItem) {
    codes();
    // The item picker of the master data, as a stand-in that answers with the given item code.
    QList<QVariantMap> presets;
    // Declared outside the handler, which captures it by reference; each case changes the picker's
    // answer without installing a new handler.
    const char* answer = nullptr;
    // The dialog is registered under the name the screen opens, and its object name is the same.
    Register_Form("TFRM_SELECT_ITEM", [](QWidget* owner) {
        auto* d = new QDialog(owner);
        d->setObjectName("TFRM_SELECT_ITEM");
        return d;
    });
    appContext().modalHandler = [&](QDialog* d) {
        QVariantMap shown;
        for (const QByteArray& name : d->dynamicPropertyNames())
            shown.insert(QString::fromLatin1(name), d->property(name));
        presets << shown;
        // The chosen item travels back as a property of the dialog; leaving it unset while
        // accepting is how the picker returns no item.
        if (answer)
            d->setProperty("ITEM_CODE", answer);
        d->accept();
        return d->result();
    };
    // Code 9999 has no row in the item table, so the line stays empty in both fields instead of
    // keeping a code without a description.
    const struct {
        const char* answer; // nullptr: the picker returns no item
        const char* item;
        const char* description;
    } cases[] = {{"1234", "1234", "Concrete"}, {nullptr, "", ""}, {"9999", "", ""}};
    TFrm_Price_Modif_Entry f;
    f.show();
    f.PageControl1->setCurrentIndex(1);
    for (const auto& c : cases) {
        // Each case starts on a new line, because the item of a saved line cannot be picked again,
        // as the end of this test shows.
        f.LineNew();
        presets.clear();
        answer = c.answer;
        QTest::mouseDClick(f.Edt_Item_Id, Qt::LeftButton);
        ASSERT_EQ(presets.size(), 1) << c.item;
        EXPECT_EQ(presets[0].value("Unit_Code").toInt(), 0);
        EXPECT_EQ(f.Edt_Item_Id->text(), c.item) << (c.answer ? c.answer : "none");
        EXPECT_EQ(f.Edt_Item->text(), c.description) << (c.answer ? c.answer : "none");
    }
    // Undo shows the saved line again, whose item is not picked anew.
    f.LineDeleteOrUndo();
    // The double click below means something only when a saved line is shown, so the test stops
    // here if the undo did not bring it back.
    ASSERT_EQ(f.Edt_Item_Id->text(), "1234");
    presets.clear();
    QTest::mouseDClick(f.Edt_Item_Id, Qt::LeftButton);
    EXPECT_TRUE(presets.isEmpty());
}

// On leaving, blanks around a number and leading zeros go (" 3 " becomes 3, "0123" becomes 123),
// while text that is no whole number, such as "12.5" or "300a", becomes 0. A well-formed number
// that is not listed, such as 777, is kept with an empty description, so it can still serve as a
// range limit.
TEST_P(PriceForms, RangeCodesBecomeWholeNumbersWhenLeft) {
    codes();
    TFrm_Calc_Ship_dock ship;
    TFrm_Calc_Supp_Ship_dock supp;
    ship.show();
    supp.show();
    const struct {
        TSlctAdo* field;
        const char* typed;
        const char* kept;
        const char* description;
    } cases[] = {
        {ship.From_Station, "x3", "0", ""},          {ship.From_Station, " 3 ", "3", "South plant"},
        {ship.To_Station, "12.5", "0", ""},          {ship.edt_cust_from, "0123", "123", "Harbour Ltd"},
        {ship.edt_cust_from, "777", "777", ""},      {ship.edt_company, "abc", "0", kNone},
        {supp.Select_Supplier, "300a", "0", kNone},  {supp.Select_Transporter, "400", "400", "Road Haulage"},
        {supp.Select_Transporter, "300", "300", ""}, // a supplier is no transporter
    };
    for (const auto& c : cases) {
        c.field->setText(c.typed);
        c.field->OnExit(c.field);
        EXPECT_EQ(c.field->text(), c.kept) << c.typed;
        EXPECT_EQ(described(c.field), c.description) << c.typed;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

// Set 5 of 1 April is newer than the contract's active version of 1 January, so Go raises contract
// 7 from version 0 to 1. Afterwards the set's code and description are both empty, so a second Go
// does not repeat the same set by accident.
TEST_P(PriceForms, TheChosenSetIsClearedWithItsDescriptionAfterGo) {
    codes();
    Tfrm_Price_Modif f;
    f.show();
    pickFromList("5");
    QTest::mouseDClick(f.Select_Batch_Modif, Qt::LeftButton);
    ASSERT_EQ(described(f.Select_Batch_Modif), "Spring");
    sink->willAnswer(MessageSink::Yes);
    // SelectAll works from the current row on, so the first row is made current to include the
    // contract.
    f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(0, 0));
    f.SelectAll();
    f.Go();
    EXPECT_EQ(sink->questions, QStringList{"Do You Want To Update Selected Contracts Prices ?"});
    EXPECT_EQ(f.Select_Batch_Modif->text(), "");
    EXPECT_EQ(described(f.Select_Batch_Modif), "");
    EXPECT_EQ(Open_Sql("select CTR_ACTIVE_VER from XQ_CONTRACTS where CTR_NUMBER = 7")->Fields(0).AsInteger(),
              1);
}

// A run over contracts whose active version is newer than the set leaves them as they were and says
// why, instead of only the progress count.
TEST_P(PriceForms, APriceRunThatChangesNothingSaysWhy) {
    codes();
    // With the active version on 1 May and the set on 1 April, the change is older than the prices
    // in force, so the contract must be passed over.
    exec(QStringLiteral("update XQ_CONTRACTS set CTR_ACTIVE_VER_DATE = %1 where CTR_NUMBER = 7")
             .arg(day(5, 1).days()));
    Tfrm_Price_Modif f;
    f.show();
    pickFromList("5");
    QTest::mouseDClick(f.Select_Batch_Modif, Qt::LeftButton);
    sink->willAnswer(MessageSink::Yes);
    f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(0, 0));
    f.SelectAll();
    // Drops what was reported up to here, so the explanation found below can only come from Go.
    sink->messages.clear();
    f.Go();
    // Looks for the text among the messages instead of comparing the whole list, as the run also
    // reports its progress count.
    EXPECT_TRUE(sink->messages.contains("No contract was changed: no selected contract's active version is "
                                        "older than the date of the change"))
        << sink->messages.join('\n').toStdString();
    EXPECT_EQ(Open_Sql("select CTR_ACTIVE_VER from XQ_CONTRACTS where CTR_NUMBER = 7")->Fields(0).AsInteger(),
              0);
}

// Report management as the print button reaches it.
class RecordingReports final : public UnavailableReportService {
public:
    // Nothing is printed: the type and number are kept as one text such as "T/75000", and the
    // query pointers are stored only to compare which queries the button passed.
    void Report_Manage(const QString& type, int objNo, TQZRZQQuery* qry, TQZRZQQuery* det) override {
        calls << QStringLiteral("%1/%2").arg(type).arg(objNo);
        queries << qry;
        details << det;
    }
    QStringList calls;
    QList<TQZRZQQuery*> queries, details;
};

TEST_P(PriceForms, TheContractsListHasQueryByFormAndPrint) {
    codes();
    auto installed = std::make_unique<RecordingReports>();
    // Ownership moves to the report service on the next line, so this plain pointer is the way to
    // read the records; it is valid until the service is replaced.
    RecordingReports* reports = installed.get();
    Set_Report_Service(std::move(installed));
    Tfrm_Price_Modif f;
    f.show();

    QTest::mouseClick(f.xqprint1, Qt::LeftButton);
    EXPECT_EQ(reports->calls, QStringList{"T/75000"});
    ASSERT_EQ(reports->queries.size(), 1);
    // The button must hand over the form's own contracts query, not a copy, so the report works on
    // the query behind the list on screen.
    EXPECT_EQ(reports->queries[0], &f.Qry_Contracts);
    EXPECT_EQ(reports->details[0], nullptr);

    QStringList editors;
    // Replaces the handler for the range editor: it notes the type, number and query the editor
    // was given, then cancels, so no filter is applied.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* range = qobject_cast<TFrm_Define_Range*>(d))
            editors << QStringLiteral("%1/%2/%3")
                           .arg(range->QBF_TYPE)
                           .arg(range->QBF_OBJ_NO)
                           .arg(range->QBF_QRY.data() == &f.Qry_Contracts ? "contracts" : "other");
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(f.XQQBF1, Qt::LeftButton);
    EXPECT_EQ(editors, QStringList{"T/75000/contracts"});
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    // The fixture's TearDown resets the engine only, so this test removes its own report service.
    Set_Report_Service(nullptr);
}

// A complex index typed through its screen: code, three sources from the base indices and their
// percentages, then Add.
TEST_P(PriceForms, AComplexIndexTypedThroughTheScreen) {
    // The base indices all have the value 100 on 1 February. Only index 6 gets a later one, so the
    // newest source date depends on whether a mix uses it.
    for (const auto& [code, name] : {std::pair{4, "Cement"}, std::pair{6, "Steel"}, std::pair{8, "Fuel"}}) {
        Insert_Row("XQ_INDEX", {"INX_CODE", "INX_DESCRIPTION", "INX_TYPE"}, {code, name, "B"});
        Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"},
                   {code, day(2, 1).days(), 100});
    }
    Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {6, day(3, 10, 15).days(), 104});
    // The percentages must add up to 100: 50 + 30 + 10 = 90 is refused, while 50.5 + 29.25 + 20.25
    // = 100 is stored. An empty percentage means that its source is not filled in, so one source
    // at 100 is enough.
    const struct {
        const char* code;
        const char* percents[3];
        QStringList messages;
        bool stored;
    } cases[] = {
        {"20", {"50", "30", "10"}, {"Illegal Percentage entred"}, false},
        {"21", {"50", "30", "20"}, {}, true},
        {"22", {"50.5", "29.25", "20.25"}, {}, true},
        {"23", {"100", "", ""}, {}, true},
        {"24", {"60", "30", ""}, {"Illegal Percentage entred"}, false},
    };
    TFrm_Index_C f;
    f.show();
    f.activateWindow();
    // The steps below rely on focus leaving a field, which Qt reports only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (const auto& c : cases) {
        sink->messages.clear();
        // New empties the fields between cases. keyClicks adds to the text already there, so
        // without it the second code would be typed behind the first.
        QTest::mouseClick(f.Btt_New, Qt::LeftButton);
        ASSERT_EQ(f.Btt_Add_Upd->text(), "Add");
        QTest::keyClicks(f.Edt_Code, c.code);
        QTest::keyClicks(f.Edt_Desc, "Mix");
        const char* sources[3] = {"4", "6", "8"};
        for (int i = 0; i < 3; ++i) {
            if (!*c.percents[i])
                continue;
            f.Sl_Src[i]->setFocus();
            QTest::keyClicks(f.Sl_Src[i], sources[i]);
            f.Edt_Perc[i]->setFocus(); // leaves the source: its description shows
            QTest::keyClicks(f.Edt_Perc[i], c.percents[i]);
            EXPECT_FALSE(described(f.Sl_Src[i]).isEmpty()) << c.code << " source " << i + 1;
        }
        // Takes the focus out of the last percentage first, so the check made on leaving it has
        // run before the button is clicked.
        f.Edt_Desc->setFocus();
        QTest::mouseClick(f.Btt_Add_Upd, Qt::LeftButton);
        EXPECT_EQ(sink->messages, c.messages) << c.code;
        const auto row =
            Open_Sql(QString("select INX_TYPE, INX_SRC1, INX_SRC2, INX_SRC3, INX_PERCENT3 from XQ_INDEX "
                             "where INX_CODE = %1")
                         .arg(c.code));
        // A refused mix must leave no row at all, so the check covers presence and absence alike.
        ASSERT_EQ(!row->IsEmpty(), c.stored) << c.code;
        if (!c.stored)
            continue;
        EXPECT_EQ(row->Fields(0).AsString(), "C");
        EXPECT_EQ(f.Btt_Add_Upd->text(), "Update") << c.code;
        // A new complex index starts at 100 on its sources' newest date, a whole date.
        const auto value = Open_Sql(
            QString("select INXV_DATE, INXV_VALUE from XQ_INDEX_VALUES where INXV_CODE = %1").arg(c.code));
        ASSERT_FALSE(value->IsEmpty()) << c.code;
        // Mix 23 uses index 4 alone and starts on 1 February. The others stored include index 6,
        // whose newest value is from 10 March at 15:00; the hour is cut off and the mix starts on
        // 10 March.
        EXPECT_DOUBLE_EQ(value->Fields(0).AsFloat(),
                         (QString(c.code) == "23" ? day(2, 1) : day(3, 10)).days())
            << c.code;
        EXPECT_DOUBLE_EQ(value->Fields(1).AsFloat(), 100) << c.code;
    }

    // A percentage with three decimals is refused when left, and the user stays in it.
    sink->messages.clear();
    f.Edt_Perc[0]->setFocus();
    // The text is set in one go and not typed, so the check on leaving the field is what has to
    // catch the third decimal.
    f.Edt_Perc[0]->setText("12.345");
    f.Edt_Desc->setFocus();
    EXPECT_EQ(sink->messages, QStringList{"Illegal Values"});
    EXPECT_TRUE(f.Edt_Perc[0]->hasFocus());
}

// A click that does nothing leaves the user guessing: each empty entry says what is missing, and the
// index screens close by Exit or Escape.
TEST_P(PriceForms, EmptyEntriesSayWhatIsMissingAndIndexScreensClose) {
    {
        TFrm_Index_B f;
        f.show();
        // The order of the cases matters. The first two need an empty index list; the third adds
        // index 4, and the fourth works with that same index.
        const struct {
            const char* code; // "" : no index added first
            const char* value;
            bool addIndex;
            const char* message;
        } cases[] = {
            {"", "", true, "Enter the index code first"},
            {"", "5", false, "Choose or add an index first"},
            {"4", "", false, "Enter the index value (not 0)"},
            {"4", "0", false, "Enter the index value (not 0)"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.code) + "/" + c.value);
            sink->messages.clear();
            if (c.addIndex) {
                f.IndexNew();
                f.Edt_Code->setText(c.code);
                f.IndexAddUpdate();
            } else {
                // True only once: as soon as index 4 exists the later case goes straight to the
                // value. Messages from adding it are cleared so that just the value's own message
                // is compared.
                if (*c.code && f.Qry_Index.IsEmpty()) {
                    f.Edt_Code->setText(c.code);
                    f.Edt_Desc->setText("Cement");
                    f.IndexAddUpdate();
                    sink->messages.clear();
                }
                f.ValueNew();
                f.Edt_Value->setText(c.value);
                f.ValueAddUpdate();
            }
            EXPECT_EQ(sink->messages, QStringList{c.message});
        }
    }
    {
        TFrm_Contract_Index_Upd update;
        update.show();
        sink->messages.clear();
        // Confirmed with nothing entered; the missing index is the only thing reported, so one
        // message appears and not one for each empty field.
        update.Ok();
        EXPECT_EQ(sink->messages, QStringList{"Index Must be Defined"});
    }
    // A new form for each way of closing, since the first round ends with the window gone.
    for (const bool escape : {false, true}) {
        TFrm_Index_C f;
        f.show();
        f.activateWindow();
        // The window must be active before the key is sent, so that Escape reaches the form as it
        // would from a user.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        if (escape)
            QTest::keyClick(f.Edt_Desc, Qt::Key_Escape);
        else
            QTest::mouseClick(f.Btt_Exit, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << (escape ? "Escape" : "Exit");
    }
}

} // namespace price_forms_test
