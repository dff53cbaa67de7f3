// The operator's modifications dialog of a load's start: its steps, limits and totals on a card held in
// memory, and the dialog itself driven offscreen by its controls' names.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "plant/batchunit/base/modifications.h"
#include "plant/forms/frm_modifications.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/plant_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace modifications_test {

// Checks the operator's changes to a load's material quantities, first on the model alone and then
// through the dialog's own buttons. A test builds a card in memory, writes the settings and, where
// needed, a modification book, and only then creates the model or shows the dialog. Steps act on
// the model's working copy, and the load's card receives them only through Continue. Expected
// cells are read by row, which is not the same as the card's line index when a line has no raw
// material.
struct Line {
    int rawMat;
    double base;
};

class Modifications : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        // The dialog shown loads the general settings, which need a translation file.
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
    }
    // A load's card of the lines, for one unit of product; nothing of it is stored.
    void makeCard(std::initializer_list<Line> lines, double prodQnt = 1) {
        // A fresh card replaces the previous one, so a test may call this in a loop. A model made
        // from the old card must be gone by then, since it was built on that object.
        card = std::make_unique<BatchCard>();
        card->SilentMode = true;
        card->Item_Code = kItem;
        card->item_desc = "Concrete B30";
        card->Prod_qnt = prodQnt;
        for (const Line& l : lines) {
            auto it = std::make_unique<TBatch_card_item>();
            it->Raw_mat_code = l.rawMat;
            it->Raw_Mat_Batched_RM_code = l.rawMat;
            it->Base_Qnt = l.base;
            card->addLine(std::move(it));
        }
    }
    // The unit's modification book, by raw material, holding a percentage operation of 0 on each
    // given raw material: the dialog shows and steps those lines as percentages.
    static constexpr int kBook = 5;
    void percentBook(std::initializer_list<int> rawMats) {
        // The three tables are tied together by the book number, and the operations also by
        // version 1. The item mask is the same item that makeCard puts on the card.
        Insert_Row("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_OPER_TYPE"}, {kBook, "F"});
        // Dated 30 days before the plant's clock, so the version is already in force when a test
        // runs.
        Insert_Row("XQ_MODIF_TICKETS", {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
                   {kBook, 1, plantNow().days() - 30});
        for (int rm : rawMats)
            Insert_Row(
                "XQ_MODIF_OPERATIONS",
                {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
                {kBook, 1, kItem, rm, "T", 0});
    }
    // Needs makeCard first, because the card is dereferenced here. Settings and book rows a test
    // depends on are also written before this call.
    std::unique_ptr<ModificationsModel> model(int modifType = 0, int book = 0) {
        auto m = std::make_unique<ModificationsModel>(*card, book, modifType);
        m->Prepare();
        m->Temp_Ticket().SilentMode = true;
        return m;
    }
    // Rows are asked for again on each call, so the text reflects the latest step. The row must
    // exist; the tests use column 1 for the material's name, 4 for the unit sign and 5 for the
    // change.
    static QString cell(ModificationsModel& m, int row, int column) {
        return m.Rows()[size_t(row)].cells[column];
    }
    static void withoutRights() {
        appContext().login.userId = 1;
        appContext().login.rights = QStringList();
    }

    std::unique_ptr<BatchCard> card;
};

TEST_P(Modifications, OnlyTheAllowedRawMaterialsChange) {
    // The three materials separate the rules: under "*" limits only 999999 may change without the
    // right, under limits 1 to 3 only material 1, and with the right all three.
    makeCard({{1, 300}, {4, 150}, {999999, 5}});
    const struct {
        const char* what;
        QString min, max;
        bool right;
        QList<bool> allowed; // per row
    } cases[] = {
        {"defaults, no right", "*", "*", false, {false, false, true}},
        {"limits 1 to 3, no right", "1", "3", false, {true, false, false}},
        {"the right", "*", "*", true, {true, true, true}},
    };
    for (const auto& c : cases) {
        Put_INI("CONCRETE", "MIN_RAW_MAT_2_MODIF", c.min);
        Put_INI("CONCRETE", "MAX_RAW_MAT_2_MODIF", c.max);
        appContext().login.userId = 1; // a logged-in user, whose rights are asked
        appContext().login.rights = c.right ? QStringList{"CAN_MODIF_ALL"} : QStringList();
        // A new model for each case starts from an unchanged copy, so an accepted step shows 1 and
        // does not add to the case before.
        auto m = model();
        for (int row = 0; row < 3; ++row) {
            const QString refusal = m->Add_Value(row, 1);
            EXPECT_EQ(refusal.isEmpty(), c.allowed[row]) << c.what << " row " << row;
            if (!refusal.isEmpty()) {
                EXPECT_EQ(refusal, "Not Allowed to Modify Material");
            }
            EXPECT_EQ(cell(*m, row, 5), c.allowed[row] ? "1" : "0") << c.what << " row " << row;
        }
    }
}

// A line's type comes from the unit's modification book: the cement is stepped in percent of its base.
TEST_P(Modifications, StepsOnPercentAndQuantityItems) {
    // Only material 1 is put in the book, so the second line is stepped by quantity.
    makeCard({{1, 200}, {2, 4}});
    percentBook({1});
    auto m = model(0, kBook);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m->Add_Value(0, 5).isEmpty());
    const TBatch_card_item& pct = m->Temp_Ticket().line(0);
    // Percent steps add up before they are applied: 3 x 5 = 15 %, which is 30 of the base 200 and
    // gives 230.
    EXPECT_EQ(pct.Modif_Percent, 15);
    EXPECT_EQ(pct.Modif, 30);
    EXPECT_EQ(pct.Real_qnt, 230);
    EXPECT_EQ(cell(*m, 0, 4), "%");
    EXPECT_EQ(cell(*m, 0, 5), "15");
    EXPECT_EQ(cell(*m, 0, kModifTotalColumn), "230");

    const TBatch_card_item& qty = m->Temp_Ticket().line(1);
    // The change cannot take a line below zero. From base 4, a step of -5 stops at -4 and a
    // further -1 leaves it there. The cut-off part is not remembered, so +3 then gives -1 and a
    // total of 3.
    const struct { double step, modif, real; } steps[] = {{-5, -4, 0}, {-1, -4, 0}, {3, -1, 3}};
    for (const auto& s : steps) {
        m->Add_Value(1, s.step);
        EXPECT_EQ(qty.Modif, s.modif) << s.step;
        EXPECT_EQ(qty.Real_qnt, s.real) << s.step;
    }
    m->Clear_Modif(1);
    EXPECT_EQ(qty.Modif, 0);
    EXPECT_EQ(cell(*m, 1, kModifTotalColumn), "4");
    // Nothing reached the load's card.
    EXPECT_EQ(card->line(0).Modif, 0);
}

TEST_P(Modifications, TotalsAreRoundedByTheirSize) {
    const struct {
        double base;
        const char* shown;
    } cases[] = {{150.4, "150"}, {99.456, "99.46"}, {100, "100"}, {100.6, "101"}};
    // The bases lie on both sides of 100: 99.456 keeps two decimals, while 150.4 and 100.6 are
    // shown whole.
    for (const auto& c : cases) {
        makeCard({{1, c.base}});
        auto m = model();
        EXPECT_EQ(cell(*m, 0, kModifTotalColumn), c.shown) << c.base;
    }
}

TEST_P(Modifications, RowsSkipLinesWithoutARawMaterial) {
    makeCard({{1, 300}, {0, 7}, {2, 800}, {3, 1000}});
    auto m = model();
    ASSERT_EQ(m->Rows().size(), 3u);
    EXPECT_EQ(cell(*m, 0, 1), "Cement");
    EXPECT_EQ(cell(*m, 1, 1), "Sand");
    EXPECT_EQ(cell(*m, 2, 1), "Gravel");
    // Takes a row, not a line index. Used directly as a line index, 1 would change the skipped
    // line and the sand would still show 0.
    m->Add_Value(1, 10);
    // Each row still shows its own material after the change.
    EXPECT_EQ(cell(*m, 1, 1), "Sand");
    EXPECT_EQ(cell(*m, 1, 5), "10");
    EXPECT_EQ(cell(*m, 2, 1), "Gravel");
    EXPECT_EQ(cell(*m, 2, 5), "0");
}

TEST_P(Modifications, SaveIsOfferedForTypeOneOnly) {
    makeCard({{1, 300}});
    // Prepare is not called here: the type passed to the constructor is enough to decide this.
    for (const auto& [type, visible] : {std::pair{0, false}, {1, true}, {2, false}})
        EXPECT_EQ(ModificationsModel(*card, 0, type).Save_Visible(), visible) << type;
}

TEST_P(Modifications, ContinueWritesTheCopyBackExitDoesNot) {
    makeCard({{1, 300}, {4, 150}});
    {
        auto m = model();
        m->Add_Value(1, 10);
        // Leaving without Continue.
    }
    // The sum is compared, so it does not matter whether a change would land in the base or in the
    // modification.
    EXPECT_EQ(card->line(1).Base_Qnt + card->line(1).Modif, 150);
    auto m = model();
    m->Add_Value(1, 10);
    EXPECT_TRUE(m->Continue().isEmpty());
    EXPECT_TRUE(m->Continue_Mode);
    ASSERT_EQ(card->lineCount(), 2);
    EXPECT_EQ(card->line(1).Base_Qnt + card->line(1).Modif, 160);
}

TEST_P(Modifications, ExcessiveMaterialsMayBeRefused) {
    makeCard({{1, 300}, {4, 150}});
    card->line(1).returned_qnt = 200; // more water on board than the load needs
    for (const bool allowed : {true, false}) {
        Put_INI("CONCRETE", "CAN_BATCH_EXCESSIVE_MATERIALS", allowed ? "T" : "F");
        auto m = model();
        EXPECT_TRUE(m->Accessive_material_exist);
        // 150 needed less 200 on board is below zero. The row is flagged under both settings; the
        // setting decides only whether Continue goes through.
        EXPECT_TRUE(m->Rows()[1].negativeTotal);
        const QString refusal = m->Continue();
        EXPECT_EQ(refusal, allowed ? "" : "You Can not Batch Excessive Materials");
        EXPECT_EQ(m->Continue_Mode, allowed);
    }
}

TEST_P(Modifications, DialogDrivenByItsControls) {
    makeCard({{1, 200}, {2, 800}, {4, 150}}, 8);
    percentBook({1});
    card->Returned_Shd_Qnt = 0.5;
    withoutRights();
    // With limits 1 to 2 and no rights, cement and sand may be changed but water, material 4, may
    // not.
    Put_INI("CONCRETE", "MIN_RAW_MAT_2_MODIF", "1");
    Put_INI("CONCRETE", "MAX_RAW_MAT_2_MODIF", "2");
    Tfrm_Modifications dialog;
    // The card, type and book are handed over before show, and the model is asked for only
    // afterwards.
    dialog.Ticket_To_Modif = card.get();
    dialog.Btt_BB_MODIF_TYPE = 0;
    dialog.BU_MODIF_BOOK = kBook;
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    dialog.show();
    ASSERT_NE(dialog.Model(), nullptr);
    dialog.Model()->Temp_Ticket().SilentMode = true;
    auto* grid = dialog.findChild<QTableWidget*>("Stg_Modifications");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->columnCount(), kModifColumns);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Raw Material");
    EXPECT_EQ(dialog.findChild<QLabel*>("pnl_info")->text(), "B30: Concrete B30  Qty 8,Qty OnBoard:0.5");
    EXPECT_FALSE(dialog.findChild<TXQ_PIC_BTN*>("Btn_Save_Raw")->isVisible());

    // The assertion leaves only this lambda: a missing button fails the test, but the steps after
    // it still run.
    const auto click = [&](const char* name) {
        auto* b = dialog.findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // Three "+5" on the percentage row: 15 % of 200, 230 a unit, 1840 for the load.
    for (int i = 0; i < 3; ++i)
        click("Inc_5");
    EXPECT_EQ(grid->item(0, 5)->text(), "15");
    EXPECT_EQ(grid->item(0, kModifTotalColumn)->text(), "1840");
    // Down to the sand, "-10"; further down past the last row stays on water, which is not allowed.
    click("btn_down");
    click("sub_10");
    EXPECT_EQ(grid->item(1, 5)->text(), "-10");
    click("btn_down");
    click("btn_down");
    EXPECT_EQ(grid->currentRow(), 2);
    click("Inc_1");
    // The whole list is compared, so this also proves that the earlier clicks gave no message.
    EXPECT_EQ(sink->messages, QStringList{"Not Allowed to Modify Material"});
    // Back from water to the sand, whose -10 is then cleared.
    click("btn_up");
    click("Btn_Clear_Modif");
    EXPECT_EQ(grid->item(1, 5)->text(), "0");

    click("Btn_Continue");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialog.Continue_Mode());
    EXPECT_FALSE(dialog.isVisible());
    // The card keeps quantities for one unit of product, so it holds 230 and not the 1840 shown
    // for the load of 8.
    EXPECT_EQ(card->line(0).Base_Qnt + card->line(0).Modif, 230);
}

TEST_P(Modifications, ExitLeavesTheCard) {
    makeCard({{1, 300}});
    Tfrm_Modifications dialog;
    dialog.Ticket_To_Modif = card.get();
    dialog.Btt_BB_MODIF_TYPE = 1;
    dialog.show();
    dialog.Model()->Temp_Ticket().SilentMode = true;
    EXPECT_TRUE(dialog.findChild<TXQ_PIC_BTN*>("Btn_Save_Raw")->isVisible());
    // A step is clicked before leaving, so the unchanged card below shows that exit does not write
    // the copy back.
    QTest::mouseClick(dialog.findChild<TXQ_PIC_BTN*>("Inc_10"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<TXQ_PIC_BTN*>("BTN_EXIT"), Qt::LeftButton);
    EXPECT_FALSE(dialog.Continue_Mode());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(card->line(0).Modif, 0);
    EXPECT_EQ(card->line(0).Base_Qnt, 300);
}

SOVRANE_DB_TEST(Modifications);

} // namespace modifications_test
