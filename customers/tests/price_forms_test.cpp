// The price screens driven offscreen: the recalculation screen's default period, order check and
// status label; the entry of a set line whose typed number is refused but saved; and the modification
// screen running the index update over every contract from the current row under "Select All".

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "customers/forms/calc_ship_dock_form.h"
#include "customers/forms/customers_forms.h"
#include "customers/forms/price_index_form.h"
#include "customers/forms/price_modif_form.h"
#include "customers/forms/version_date_form.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

namespace {

DateTime day(int month, int d) {
    return DateTime::encode(2026, month, d);
}

class CountingEngine final : public UnavailableEngineServices {
public:
    explicit CountingEngine(int* calls) : m_calls(calls) {}
    int Calc_Ship_Dock_Prices(const QStringList&, bool, bool, bool, bool, bool) override {
        ++*m_calls;
        return 4;
    }

private:
    int* m_calls;
};

class PriceForms : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        writeDefinition(definitionLines(), "tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Customers_Forms();
        Set_Engine_Services(std::make_unique<CountingEngine>(&engineCalls));
    }
    void TearDown() override {
        Set_Engine_Services(nullptr);
        ScreenEngine::TearDown();
    }
    int engineCalls = 0;
};
SOVRANE_DB_TEST(PriceForms);

TEST_P(PriceForms, RecalculationPeriodAndOrderCheck) {
    const struct {
        int dayOfMonth;
        DateTime from, lastDay;
    } cases[] = {{15, day(2, 1), day(2, 28)}, {16, day(3, 1), day(3, 16)}};
    for (const auto& c : cases) {
        clock->set(QDateTime(QDate(2026, 3, c.dayOfMonth), QTime(11, 30)));
        TFrm_Calc_Ship_dock f;
        f.show();
        EXPECT_DOUBLE_EQ(f.periodFrom(), c.from.days()) << c.dayOfMonth;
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
    EXPECT_EQ(shown->edt_cust_from->text(), "123");
    shown->close();

    TFrm_Calc_Ship_dock f;
    f.show();
    f.From_Station->setText("5");
    f.To_Station->setText("3");
    f.Go();
    EXPECT_EQ(sink->messages, QStringList{"Wrong Order "});
    EXPECT_EQ(f.lbl_status->text(), "Processing...");
    EXPECT_EQ(engineCalls, 0);

    f.To_Station->setText("9");
    f.Go();
    EXPECT_EQ(engineCalls, 1);
    EXPECT_EQ(f.lbl_status->text(), "Process Ended. 4 Records Processed");
}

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
    f.ItemExit();
    EXPECT_EQ(f.Edt_Item->text(), "Concrete");
    f.Select_Plant->setText("0");
    f.Edt_Modif->setText("-1");
    f.NumberExit(f.Edt_Modif);
    EXPECT_EQ(sink->messages, QStringList{"Invalid Float Number"});
    EXPECT_EQ(f.Edt_Modif->text(), "-1");
    f.LineSave();
    EXPECT_DOUBLE_EQ(
        Open_Sql("select PMD_MODIF from XQ_PRICE_MODIF_DTL where PMD_ID = 5")->Fields(0).AsFloat(), -1);
    EXPECT_FALSE(f.New_Det);
}

TEST_P(PriceForms, IndexUnderSelectAllVisitsEachContractFromTheCurrentRowOnce) {
    Insert_Row("XQ_INDEX", {"INX_CODE", "INX_TYPE"}, {4, "B"});
    Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(1, 1).days(), 100});
    Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(3, 1).days(), 110});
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
    f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(1, 0));
    f.SelectAll();
    EXPECT_EQ(f.picked(), (QList<int>{2, 3, 4}));

    sink->willAnswer(MessageSink::Yes);
    appContext().modalHandler = [](QDialog* d) {
        auto* date = qobject_cast<TFrm_Select_Version_Date*>(d);
        date->New_Version_Date = DateTime::encode(2026, 3, 20).days();
        return int(QDialog::Accepted);
    };
    f.Index();
    const auto versions = Open_Sql("select CTR_NUMBER, CTR_ACTIVE_VER from XQ_CONTRACTS order by CTR_NUMBER");
    QList<int> active;
    for (versions->First(); !versions->Eof(); versions->Next())
        active << int(versions->Fields(1).AsInteger());
    EXPECT_EQ(active, (QList<int>{0, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(Open_Sql("select PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = 3 and PRC_VER = 1")
                         ->Fields(0)
                         .AsFloat(),
                     110);
}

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
        f.Dbg_Cont_List->setCurrentIndex(f.Dbg_Cont_List->model()->index(c.row, 0));
        QList<double> shown;
        for (f.Qry_Price_List.First(); !f.Qry_Price_List.Eof(); f.Qry_Price_List.Next())
            shown << f.Qry_Price_List.FieldByName("PRC_ITEM_PRICE").AsFloat();
        EXPECT_EQ(shown, c.prices) << "row " << c.row;
        EXPECT_EQ(f.Dbg_Price_List->model()->rowCount(), c.prices.size()) << "row " << c.row;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(PriceForms, BaseIndexValuesAreJustifiedAndClosingOffersTheRecalculation) {
    setIni("[GENERAL]\nINDEX_JUSTIFICATION=eom\n");
    TFrm_Index_B f;
    f.show();
    EXPECT_EQ(f.Btt_Add->text(), "Add");
    f.Edt_Code->setText("4");
    f.Edt_Desc->setText("Cement");
    f.IndexAddUpdate();
    EXPECT_EQ(f.Btt_Add->text(), "Update");
    ASSERT_EQ(f.Qry_Index.RecordCount(), 1);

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
    sink->willAnswer(MessageSink::Yes);
    f.close();
    EXPECT_EQ(sink->questions, QStringList{"Recalculate the Complex Index ?"});
    EXPECT_EQ(Open_Sql("select count(*) from XQ_INDEX_VALUES where INXV_CODE = 9")->Fields(0).AsInteger(), 1);
}

} // namespace
