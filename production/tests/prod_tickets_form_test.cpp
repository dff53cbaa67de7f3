// The production tickets screen: an item without plant rows starts "New" at once; "New" rebuilds
// version 0 for the chosen plant and unit and lists the row the editor's save made; "Rebuild" and
// "Update" without the right say so and write nothing; the history tab follows the row.

#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "customers/tests/form_stand_ins.h"
#include "production/forms/design/prod_tickets_form.h"
#include "production/forms/recipes/frm_batch_ticket.h"
#include "production/recipes/recipe_store.h"
#include "production/tests/mix_design_fixture.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

// Runs TFrm_Prod_Tickets against a seeded database and checks both what its grids show and what
// its buttons write. SetUp lays down one plant, one unit with a single silo and a general recipe.
// A test then adds item rows and dialog answers, and only after that calls open(), because showing
// the form can already open dialogs and write. Dialogs are answered by code that sets their
// properties, opened and openedWith record them, and sink collects the messages. Results are read
// from the form's grids and again from the tables.
class ProdTicketsForm : public MixDesignTest, public FormStandIns {
protected:
    static constexpr int kPlant = 3, kUnit = 2, kHot = 70;

    void SetUp() override {
        MixDesignTest::SetUp();
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 1;
        // The fixture owns both data modules and hands out raw pointers, so they must outlive
        // every form a test opens.
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        // The order matters: the definition text contains the path of the translation file, so
        // that file is written first, and the settings are loaded once the definition exists.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(day().toQDateTime());
        rawMats({{kHot}});
        Insert_Row(QStringLiteral("XQ_ITEMS"), {"ITEM_CODE", "DESCRIPTION"},
                   {kItem, QStringLiteral("Concrete 30")});
        Insert_Row(QStringLiteral("XQ_BR_PL"), {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"},
                   {kPlant, QStringLiteral("North"), QStringLiteral("F")});
        Insert_Row(QStringLiteral("XQ_BATCH_UNITS"), {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"},
                   {kPlant, kUnit, QStringLiteral("Unit 2")});
        // The unit's only silo holds kHot at 100 percent, so a rebuild for this unit has one
        // material to put in place of the recipe's sand and gravel.
        Insert_Row(QStringLiteral("XQ_BU_SILOS"),
                   {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT",
                    "BUS_SCREEN_SIZE"},
                   {kPlant, kUnit, 1, kHot, 100, 0});
        mix(kItem, {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}, {kWaterRm, 170}});
    }
    // The shared pointers are cleared before their owners are reset, so nothing can reach a
    // destroyed module, and the base fixture is taken down last.
    void TearDown() override {
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        MixDesignTest::TearDown();
    }
    std::unique_ptr<TFrm_Prod_Tickets> open() {
        auto f = std::make_unique<TFrm_Prod_Tickets>();
        // The unique_ptr owns the form. With delete-on-close left on, closing it would free it a
        // second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        // The book, item, grade and sieve fields are filled before show(), since showing can start
        // New, which already works with them.
        f->Prod_Batch_Book_No = 1;
        f->Prod_Batch_Book_desc = QStringLiteral("Summer");
        f->Prod_Item_Code = kItem;
        f->Prod_Grade_Type = kGradeType;
        f->Prod_Screen_Tbl = kSieves;
        f->enable_modif = true;
        f->show();
        return f;
    }
    // Adds the row for plant 3 and unit 2 with customer 0 and site 0. Called before open(), it
    // gives the screen a row to list, so no dialog opens by itself.
    void itemRow(int lastVer, int status = 0) {
        Insert_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
                   {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
                    "BBI_BATCH_UNIT", "BBI_LAST_VER", "BBI_STATUS"},
                   {1, 0, 0, kItem, kPlant, kUnit, lastVer, status});
    }
    // The table name goes into the SQL text as it stands, so pass only literal names.
    int count(const char* table) {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};

TEST_P(ProdTicketsForm, AnItemWithoutPlantRowsStartsNewAndListsTheSavedRecipe) {
    // Plays the user's choice of plant and unit. It must be registered before open(), because the
    // dialog comes up while the form is being shown.
    standIn(QStringLiteral("TFrm_New_Batch_Book_Item"), [](QDialog* d) {
        d->setProperty("New_Prod_Plant", kPlant);
        d->setProperty("New_Prod_Batch_Unit", kUnit);
        d->setProperty("Do_Duplicate", false);
        d->accept();
    });
    // This editor stores nothing itself. It only reports a save as version 1, and the screen makes
    // its row from that report.
    standIn(QStringLiteral("TFrm_Batch_Ticket"), [](QDialog* d) {
        d->setProperty("Saved", true);
        d->setProperty("BBM_VER_NO", 1);
        d->accept();
    });
    auto f = open();
    // An assertion that stops the test, because the checks below index both recorded openings.
    ASSERT_EQ(opened, (QStringList{"TFrm_New_Batch_Book_Item", "TFrm_Batch_Ticket"}));
    EXPECT_EQ(openedWith[0].value("Get_Prod_Plant").toBool(), true);
    EXPECT_EQ(openedWith[0].value("New_Item_Code").toString(), kItem);
    EXPECT_EQ(openedWith[1].value("BBM_MIX_PLANT").toInt(), kPlant);
    EXPECT_EQ(openedWith[1].value("BBM_VER_NO").toInt(), 0);
    EXPECT_EQ(openedWith[1].value("New_Mix").toBool(), true);
    // The rebuild wrote version 0 before the editor opened; the editor's version made the row.
    EXPECT_EQ(scalar(QStringLiteral(
                         "select count(*) from XQ_BBK_MIX_TICKETS where BBM_PLANT = 3 and BBM_VER_NO = 0"))
                  .toInt(),
              1);
    ASSERT_EQ(f->Dbg_Items->rowCount(), 1);
    EXPECT_EQ(f->Dbg_Items->item(0, 0)->text(), QStringLiteral("North"));
    EXPECT_EQ(f->Dbg_Items->item(0, 3)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Dbg_Items->item(0, 4)->text(), QStringLiteral("X"));
    EXPECT_FALSE(f->New_Batch_book_Item);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(ProdTicketsForm, WithoutTheRightRebuildAndUpdateAreRefused) {
    itemRow(3, 1);
    // The book now belongs to group 6 while user 7 is only in group 5, so the right to change it
    // fails.
    exec(QStringLiteral("update XQ_BATCH_BOOKS set BBK_RESPONSIBLE_GRP = 6"));
    appContext().login.userId = 7;
    appContext().login.groups = QStringList{QStringLiteral("5")};
    auto f = open();
    ASSERT_EQ(f->Dbg_Items->rowCount(), 1);
    EXPECT_TRUE(opened.isEmpty());
    f->Btn_Rebuild->click();
    f->Btn_Update->click();
    EXPECT_EQ(sink->messages,
              (QStringList{"No Right To Update Or Delete!", "No Right To Update Or Delete!"}));
    EXPECT_EQ(count("XQ_BBK_MIX_TICKETS"), 1); // the general recipe only
    EXPECT_EQ(scalar(QStringLiteral("select BBI_LAST_VER from XQ_BATCH_BOOK_ITEMS")).toInt(), 3);
}

// The row starts at version 0 with no stored recipe for the unit. The first click writes version 1
// and the second version 2, so the row shows 2 and the history, which stops below the last
// version, holds just version 1.
TEST_P(ProdTicketsForm, RebuildRaisesTheRowAndShowsTheHistory) {
    itemRow(0, 1);
    auto f = open();
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->Tbs_History)));
    f->Btn_Rebuild->click();
    f->Btn_Rebuild->click();
    EXPECT_EQ(f->Dbg_Items->item(0, 3)->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->Tbs_History)));
    ASSERT_EQ(f->Dbg_History->rowCount(), 1);
    EXPECT_EQ(f->Dbg_History->item(0, 0)->text(), QStringLiteral("1"));
    // The hot material is listed as the unit's source.
    f->PageControl1->setCurrentWidget(f->Tbs_Grading);
    ASSERT_EQ(f->Dbg_Sources->rowCount(), 1);
    EXPECT_EQ(f->Dbg_Sources->item(0, 0)->text(), QString::number(kHot));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(ProdTicketsForm, NewWithDuplicateStartsFromTheSourcePlantsLatestRecipe) {
    // The source row: plant 3, unit 2 at version 2, whose recipe differs from the general one.
    constexpr int kOtherUnit = 4;
    // The target unit gets its own silo with the same hot material, so that the case without a
    // duplicate can be rebuilt there.
    Insert_Row(QStringLiteral("XQ_BATCH_UNITS"), {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"},
               {kPlant, kOtherUnit, QStringLiteral("Unit 4")});
    Insert_Row(
        QStringLiteral("XQ_BU_SILOS"),
        {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT", "BUS_SCREEN_SIZE"},
        {kPlant, kOtherUnit, 1, kHot, 100, 0});
    itemRow(2);
    // Version 1 becomes active at day(-1) and version 2 at day(0), so both have started by the
    // test clock and version 2 is the latest.
    for (int ver : {1, 2})
        Insert_Row(QStringLiteral("XQ_BBK_MIX_TICKETS"),
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE"},
                   {1, 0, 0, kItem, kPlant, kUnit, ver, day(-2 + ver).days()});
    // The quantities tell the sources apart: version 1 would show a single 1000, version 2 shows
    // 410 and 1750, and neither matches the general recipe.
    for (const auto& [ver, rm, qnt] : {std::tuple{1, kHot, 1000.0}, {2, kHot, 1750.0}, {2, kCementRm, 410.0}})
        Insert_Row(QStringLiteral("XQ_BBK_MIX_COMP"),
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {1, 0, 0, kItem, kPlant, kUnit, ver, rm, 0, qnt});
    // The real editor is registered here, so its grid and its save are tested too.
    Register_Form(QStringLiteral("TFrm_Batch_Ticket"),
                  [](QWidget* owner) { return new TFrm_Batch_Ticket(owner); });

    // In the second case 170 and 320 are the general recipe's water and cement, and 1380 is the
    // one line that replaces sand and gravel, so four lines become three.
    const struct {
        const char* what;
        bool duplicate;
        QStringList shown; // the editor's quantities, in grid order
    } cases[] = {
        {"duplicate: the source's latest version", true, {"410", "1750"}},
        {"no duplicate: the rebuilt general recipe", false, {"170", "320", "1380"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pass leaves a row for unit 4. Without this delete the second pass would not
        // begin with the source row alone.
        exec(QStringLiteral("delete from XQ_BATCH_BOOK_ITEMS where BBI_BATCH_UNIT = %1").arg(kOtherUnit));
        standIn(QStringLiteral("TFrm_New_Batch_Book_Item"), [&c](QDialog* d) {
            d->setProperty("New_Prod_Plant", kPlant);
            d->setProperty("New_Prod_Batch_Unit", kOtherUnit);
            d->setProperty("Do_Duplicate", c.duplicate);
            d->accept();
        });
        QStringList shown;
        // The answer runs inside the click on Btn_New and fills shown through a reference, so it
        // is set anew for each pass.
        answers[QStringLiteral("Frm_Batch_Ticket")] = [&](QDialog* d) {
            auto* e = static_cast<TFrm_Batch_Ticket*>(d);
            e->show(); // the editor loads its grid as it is shown
            for (int row = 0; row < e->Stg_Mix->rowCount(); ++row)
                shown << e->Stg_Mix->item(row, 3)->text().trimmed();
            EXPECT_EQ(e->BBM_MIX_BATCH_UNIT, kOtherUnit);
            e->Select_Discharge->setText(QStringLiteral("1"));
            e->Select_Grd_Spec->setText(QStringLiteral("1"));
            // The answer is queued before the save, because the question is asked during
            // Btn_SaveClick.
            sink->willAnswer(MessageSink::Ok); // "Save New Ticket ?!"
            e->Btn_SaveClick();
            e->accept();
        };
        auto f = open();
        f->Btn_New->click();
        EXPECT_EQ(shown, c.shown);
        // What was saved for the new unit is what the editor showed; the source stays as it was.
        const auto saved = Load_Mix_Version({1, 0, 0, kItem, kPlant, kOtherUnit}, 0);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->lines.size(), c.shown.size());
        EXPECT_EQ(Newest_Mix_Version({1, 0, 0, kItem, kPlant, kUnit}), 2);
        EXPECT_EQ(f->Dbg_Items->rowCount(), 2);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    }
}

// TEST_P bodies run only when their suite is given parameters, so the suite has to be named here.
SOVRANE_DB_TEST(ProdTicketsForm);
