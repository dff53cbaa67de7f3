// The item details, default prices, item accounts, generation and docket print screens driven
// offscreen on a real database of each kind. Screens of other subsystems are recording stand-ins.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "masterdata/forms/items/item_acc_form.h"
#include "masterdata/forms/items/item_def_price_form.h"
#include "masterdata/forms/items/item_generate_form.h"
#include "masterdata/forms/items/item_update_form.h"
#include "masterdata/forms/plants/ticket_print_form.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "masterdata/tests/item_tree_fixture.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Runs the item and docket print screens as a user would: a test presets a form's public fields,
// shows it, writes into its boxes, clicks its buttons, and then reads back the tables, the grid
// texts or the messages held by the sink. SetUp seeds group 01 and item 0101 before the test body
// runs, so a form can load that item at once. When a form opens a dialog registered through
// standIn, the modal handler notes it in opened and presets and runs the answer stored under its
// name. The form's reaction to that result is then checked like any other.
class ItemScreensTest : public ItemTreeTest {
protected:
    void SetUp() override {
        ItemTreeTest::SetUp();
        installScreens();
        Register_Masterdata_Forms();
        group("01", "", 2);
        item("0101", "01", "C20");
        // item() leaves these columns alone. The production code lets Ok pass its check for one,
        // flag 5 makes a later change to 100 visible, and the base quantity 0 is there to be shown
        // as 1.
        exec("update XQ_ITEMS set ITM_PRODUCTION_CODE = 1, ITM_MODIF_FLAG = 5, OBJECT_NO = 540, "
             "ITM_BASE_ITEM_QNT_PRC = 0 where ITEM_CODE = '0101'");
    }
    // A screen of another subsystem: records its presets and, shown modally, answers as told.
    void standIn(const QString& className, std::function<void(QDialog*)> answer = {}) {
        Register_Form(className, [this, className](QWidget* owner) {
            auto* d = new QDialog(owner);
            // The object name is the key by which the modal handler below recognises the dialog
            // and finds its answer, so it must equal the registered class name.
            d->setObjectName(className);
            return d;
        });
        answers[className] = std::move(answer);
        appContext().modalHandler = [this](QDialog* d) {
            opened << d->objectName();
            // The opener must set this property before showing the dialog; a dialog without it is
            // recorded as 0.
            presets << d->property("Tbl_Def_No").toInt();
            // With no answer the dialog keeps the result of a fresh QDialog, which is Rejected, so
            // standIn(name) alone plays a user who cancels.
            if (const auto answer = answers.value(d->objectName()))
                answer(d);
            return d->result();
        };
    }
    // Buttons on pages not in front are clicked all the same.
    static void click(QPushButton* b) { b->click(); }

    // opened and presets grow together, one entry per modal dialog in the order shown, so the same
    // index in both means the same opening.
    QStringList opened;
    QList<int> presets;
    QHash<QString, std::function<void(QDialog*)>> answers;
};
SOVRANE_DB_TEST(ItemScreensTest);

TEST_P(ItemScreensTest, TheDetailsOkChecksTheBaseQuantitiesAndKeepsPagesNotShown) {
    exec("insert into XQ_ITEM_SPECIFICATIONS values ('0101', 1, 5, 'kept')");
    exec("insert into XQ_ITEM_ALIAS (ITA_ITEM_CODE, ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX) values "
         "('0101', 200, 9, 'GONE')");
    TFRM_UPDATE_ITEM form;
    form.ITEM_CODE = "0101";
    form.called_from_main = true;
    form.show();
    // A quantity stored as 0 shows 1.
    EXPECT_EQ(form.Calc[0].baseQuantity->text(), "1");

    // The index into Calc also picks the wording: 0 is the sale price, 1 the sale inventory and 3
    // the purchase inventory. Both an empty box and an exact "0" are refused.
    const struct {
        int group;
        const char* typed;
        const char* message;
    } cases[] = {
        {0, "", "Sale Price calculation:  Base Item Quantity must be > 0 !"},
        {1, "0", "Sale Inventory calculation:  Base Item Quantity must be > 0 !"},
        {3, "", "Purchase Inventory calculation:  Base Item Quantity must be > 0 !"},
    };
    for (const auto& c : cases) {
        // The sink keeps adding messages, so it is emptied before each case; otherwise the
        // comparison with a one-entry list would fail from the second case on.
        sink->messages.clear();
        form.Calc[c.group].baseQuantity->setText(c.typed);
        click(form.Btn_Ok);
        EXPECT_EQ(sink->messages, QStringList({c.message}));
        EXPECT_TRUE(form.isVisible());
        // Only the first failing group is reported, so this box must pass before the next case.
        // "0.0" does pass, as the check refuses just an empty text or "0": in the second case
        // group 0 holds "0.0", group 1 holds "0", and the Sale Inventory message comes up.
        form.Calc[c.group].baseQuantity->setText("0.0");
    }
    sink->messages.clear();
    form.Edt_Description->setText("C20 pumpable");
    // Option 1 is the one that keeps a typed base item; under options 0 and 2 the "0102" below
    // would be saved as empty.
    form.Calc[0].options->button(1)->click();
    form.Calc[0].baseItem->setText("0102");
    click(form.Btn_Ok);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("; ").toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '0101'").toString(), "C20 pumpable");
    // The flag was 5. A plain code such as 0101 is marked 100 by the save, while a code with "?"
    // keeps its value, as the next test shows.
    EXPECT_EQ(scalar("select ITM_MODIF_FLAG from XQ_ITEMS where ITEM_CODE = '0101'").toInt(), 100);
    EXPECT_EQ(scalar("select ITM_BASE_ITEM_PRC from XQ_ITEMS where ITEM_CODE = '0101'").toString(), "0102");
    // Neither page was shown: their rows stay, even the alias of a site that is gone.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_SPECIFICATIONS").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_ALIAS").toInt(), 1);
}

TEST_P(ItemScreensTest, ShownPagesAreRewrittenAndAPatternCodeKeepsItsFlag) {
    exec("insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, ITM_PRODUCTION_CODE, ITM_MODIF_FLAG, "
         "OBJECT_NO) "
         "values ('01?1', '01', 'Any', 1, 5, 540)");
    exec("insert into XQ_ITEM_ALIAS (ITA_ITEM_CODE, ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX) values "
         "('01?1', 200, 9, 'GONE')");
    // Table 540 is the item's OBJECT_NO. Its single line gives the property grid the row that is
    // selected further down.
    Put_Value_Line(540, 1, "Strength", {});
    TFRM_UPDATE_ITEM form;
    form.ITEM_CODE = "01?1";
    form.show();
    // Bringing a page to the front is what makes Ok rewrite its rows, so both pages are visited
    // before the save.
    form.Pgc_Item->setCurrentWidget(form.Tbs_Specification);
    form.Pgc_Item->setCurrentWidget(form.Tbs_Alias);
    EXPECT_TRUE(form.SpecGridShown);
    EXPECT_EQ(form.Grd_Alias->rowCount(), 0);
    // The value goes to the current row through Update, and reaches the table with Ok; the row
    // therefore has to be chosen first.
    form.Grd_Spec->setCurrentCell(0, 0);
    form.Edt_Spec_Value->setText("30");
    click(form.Btn_Spec_Update);
    click(form.Btn_Ok);
    EXPECT_EQ(scalar("select ITM_MODIF_FLAG from XQ_ITEMS where ITEM_CODE = '01?1'").toInt(), 5);
    EXPECT_EQ(scalar("select ITS_VALUE from XQ_ITEM_SPECIFICATIONS where ITS_ITEM_CODE = '01?1'").toDouble(),
              30);
    // The alias of the gone site was not shown, so the save dropped it.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_ALIAS").toInt(), 0);
}

TEST_P(ItemScreensTest, ACancelledSatellitePickerWritesZero) {
    standIn("TFRM_SELECT_ITEM");
    TFRM_UPDATE_ITEM form;
    form.ITEM_CODE = "0101";
    form.called_from_main = true;
    form.show();
    auto& include = form.Satellites[0];
    // The new row has to exist before the picker is used, since the picked code is written into
    // its first cell.
    click(include.newRow);
    click(include.pick);
    EXPECT_EQ(opened, QStringList({"TFRM_SELECT_ITEM"}));
    EXPECT_EQ(include.grid->item(0, 0)->text(), "0");
    click(include.post);
    // Both columns are joined into one text so that a single scalar checks them. The posted row
    // carries the code 0 from the cancelled picker and the type S.
    EXPECT_EQ(scalar("select ITMI_INCLUDED_ITEM || '/' || ITMI_TYPE from XQ_ITEMS_INCLUDE where "
                     "ITMI_MAIN_ITEM_CODE = '0101'")
                  .toString(),
              "0/S");
    // No quantity was entered, so 1 is what a new row starts with.
    EXPECT_EQ(scalar("select ITMI_INCLUDED_QNT from XQ_ITEMS_INCLUDE").toDouble(), 1.0);

    // A second empty replacement row is refused with its message.
    auto& replace = form.Satellites[2];
    // The first click adds a row that stays empty; the second finds it still without an item code,
    // so the grid stays at one row.
    click(replace.newRow);
    click(replace.newRow);
    EXPECT_EQ(sink->messages,
              QStringList({"Attempt for Empty Record, click on the Item code cell in the new record Row"}));
    EXPECT_EQ(replace.grid->rowCount(), 1);
}

TEST_P(ItemScreensTest, DefaultPricesShowBothDatesAndRefuseAMinusOne) {
    // The fixed day lies between the date of the stored price, 1 March, and that of the contract's
    // active version, 1 August, and does not depend on the day of the run.
    appContext().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 6, 15), QTime(10, 0))));
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_ZONE) values (2, 'North', 'F', 1)");
    Insert_Row("XQ_CONTRACTS",
               {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_TYPE", "CTR_ACTIVE_VER",
                "CTR_ACTIVE_VER_DATE"},
               {11, "Retail", 0, 4, 3, DateTime::encode(2026, 8, 1).days()});
    Insert_Row("XQ_PRICE_LIST",
               {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE"},
               {11, 2, DateTime::encode(2026, 3, 1).days(), "0101", 0, 60});
    TFrm_item_def_price_f form;
    form.Contract_type = 4;
    form.item_code = "0101";
    form.item_desc = "C20";
    form.show();
    EXPECT_EQ(form.windowTitle(), "Default prices(0101:C20)");
    // Row 0 holds the dates, row 2 the price of branch 0 and row 3 that of branch 2, which is
    // North.
    EXPECT_EQ(form.Stg_def_prices->item(0, 2)->text(), "01/03/2026->01/08/2026");
    EXPECT_EQ(form.Stg_def_prices->item(2, 2)->text(), "60");
    form.Stg_def_prices->item(3, 2)->setText("-1");
    click(form.Btn_Save);
    EXPECT_EQ(sink->messages, QStringList({"Wrong data entry"}));
    // The refusal also moves the cursor to the row with the wrong entry.
    EXPECT_EQ(form.Stg_def_prices->currentRow(), 3);
    form.Stg_def_prices->item(3, 2)->setText("70");
    // An emptied price removes its row instead of storing 0. Branch 0 is gone after the save and
    // the row found is "2:2": branch 2, written to version 2 although the contract's active
    // version is 3.
    form.Stg_def_prices->item(2, 2)->setText("");
    click(form.Btn_Save);
    EXPECT_EQ(scalar("select PRC_BRANCH || ':' || PRC_VER from XQ_PRICE_LIST").toString(), "2:2");
}

TEST_P(ItemScreensTest, ItemAccountsStartNewAndRefuseARepeatedStation) {
    TFrm_Acc_Item_Def form;
    form.The_Item_Code = "0101";
    form.show();
    // The item has no account rows yet, so the form opens ready for a new one and its Delete
    // button serves as Undo.
    EXPECT_TRUE(form.New_Mode);
    EXPECT_EQ(form.Btn_Delete->text(), "Undo");
    // The cases share one form and run in this order: the two refusals must leave it in new mode,
    // or the third could not add the row.
    const struct {
        const char* station;
        const char* debit;
        const char* message;
    } cases[] = {
        {"-1", "4000", "Incorrect Plant/Branch"},
        {"3", "x", "Invalid Number"},
        {"3", "4000", ""},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        form.Slct_Station->setText(c.station);
        form.Slct_Accounts[0]->setText(c.debit);
        click(form.Btn_Add);
        // value(0) on an empty list gives an empty string, so the accepted case compares equal to
        // "" without a separate branch.
        EXPECT_EQ(sink->messages.value(0), c.message) << c.station << " " << c.debit;
    }
    EXPECT_FALSE(form.New_Mode);
    EXPECT_EQ(scalar("select IA_DEB_NRML from XQ_ITEMS_ACC where IA_BRANCH_STATION = 3").toInt(), 4000);
    click(form.Btn_New);
    form.Slct_Station->setText("3");
    click(form.Btn_Add);
    // The accepted case cleared the sink and added no message, so entry 0 belongs to this click.
    EXPECT_EQ(sink->messages.value(0), "Account Exist");
    EXPECT_EQ(scalar("select count(*) from XQ_ITEMS_ACC").toInt(), 1);
}

TEST_P(ItemScreensTest, ThePrintScreenMapsAPlantAndOpensTheValueTables) {
    standIn("TFrm_View_Tbl");
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_ZONE) values (1, 'Company', 'T', 0)");
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_ZONE) values (10, 'Quarry', 'F', 1)");
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_ZONE) values (20, 'Office', 'F', 0)");
    Put_Value_Line(3209, 0, "Regular site", {{"TICKET_PRINT_FORMAT", 0}});
    Tfrm_ticket_print_def form;
    form.show();
    EXPECT_EQ(form.stg_print_def->rowCount(), 1);
    // The click order matches the expected presets: print formats open table 121, item group types
    // 321 and site types 3209.
    for (QPushButton* b : {form.Btn_Print_Format_Types, form.Btn_Item_Group_Types, form.Btn_Site_Types})
        click(b);
    EXPECT_EQ(opened, QStringList({"TFrm_View_Tbl", "TFrm_View_Tbl", "TFrm_View_Tbl"}));
    EXPECT_EQ(presets, QList<int>({121, 321, 3209}));

    form.slct_phys_plant->setText("10");
    // setText moves no focus, so the handler for leaving the box is called directly to load the
    // plant.
    form.physicalPlantLeft();
    EXPECT_EQ(form.Plant_map_active_plant, 10);
    EXPECT_FALSE(form.Stg_Plant_map->isHidden());
    // Update writes into the current cell of the map, so the cell is chosen before the boxes are
    // filled.
    form.Stg_Plant_map->setCurrentCell(0, 1);
    form.slct_logical_plant->setText("20");
    form.slct_item_group_type->setText("3");
    form.edt_printer_num->setText("4");
    click(form.btn_update_mapping);
    // The box takes 3 and the cell shows Additions, yet the row counted below has item group type
    // 2: the typed number and the stored one differ.
    EXPECT_EQ(form.Stg_Plant_map->item(0, 1)->text(), "Office,Additions->4");
    click(form.Btn_save_plant_map);
    // The second save must replace the first one's rows; if it only inserted, the count below
    // would not be 1.
    click(form.Btn_save_plant_map);
    EXPECT_EQ(
        scalar("select count(*) from XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = 10 and PLM_COMPANY = 1 and "
               "PLM_ITEM_GROUP_TYPE = 2 and PLM_LOGICAL_PLANT = 20")
            .toInt(),
        1);

    // A code not found unloads the plant: Update and Save do nothing.
    form.slct_phys_plant->setText("99");
    form.physicalPlantLeft();
    EXPECT_EQ(form.Plant_map_active_plant, 0);
}
