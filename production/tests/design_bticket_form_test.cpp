// The design screen as the user sees it: the lines in grading order with their shares, the blend's
// grid in both views with colours judged on the pass, typed quantities, the "Data Base" tab, and the
// temporary rows of two open screens.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "production/forms/design/design_bticket_form.h"
#include "production/tests/mix_design_fixture.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

class DesignBticketForm : public MixDesignTest {
protected:
    void SetUp() override {
        MixDesignTest::SetUp();
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 1;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(day().toQDateTime());
        mix(kItem, {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}, {kWaterRm, 170}});
        // The sand passes too much at the middle sieve for a tight maximum there.
        exec(QStringLiteral("update XQ_GRD_SPEC set GRS_MAX_G1 = 40, GRS_MIN_G0 = 25"));
    }
    void TearDown() override {
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        MixDesignTest::TearDown();
    }
    std::unique_ptr<Tfrm_design_bticket> open() {
        auto f = std::make_unique<Tfrm_design_bticket>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->item_code = kItem;
        f->item_desc = QStringLiteral("Concrete 30");
        f->batch_book = 1;
        f->batch_book_desc = QStringLiteral("Summer");
        f->Grade_type = kGradeType;
        f->Enable_Design = true;
        f->show();
        return f;
    }
    static QString cell(QTableWidget* g, int r, int c) {
        return g->item(r, c) ? g->item(r, c)->text() : QString();
    }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};

TEST_P(DesignBticketForm, ShowsTheLinesInGradingOrderAndTheBlendInBothViews) {
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Design Batch Ticket Summer: Concrete 30"));
    ASSERT_EQ(f->Stg_Mix_Desc->rowCount(), 5);
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 1, 0), QStringLiteral("RM 12"));
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 2, 0), QStringLiteral("RM 10"));
    // 1100 of 1800 aggregates.
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 1, 1), QStringLiteral("61.11"));
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 3, 1), QString());
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 1, 2).section(' ', 0, 0), QStringLiteral("1,100.00"));
    EXPECT_EQ(cell(f->stg_mix, 0, 1), QStringLiteral("Sieve 1"));
    EXPECT_EQ(cell(f->stg_mix, 2, 1), QStringLiteral("95.00"));
    // Blend at the smallest sieve: 60 x 700 / 1800.
    EXPECT_EQ(cell(f->Stg_Grd, 2, 0), QStringLiteral("23.33"));
    const QBrush before[] = {f->Stg_Grd->item(1, 1)->background(), f->Stg_Grd->item(2, 0)->background(),
                             f->Stg_Grd->item(4, 0)->background()};

    f->rdb_remain->click();
    EXPECT_EQ(cell(f->Stg_Grd, 2, 0), QStringLiteral("76.67"));
    EXPECT_EQ(cell(f->stg_mix, 2, 1), QStringLiteral("5.00"));
    EXPECT_EQ(cell(f->Stg_Grd, 1, 1), QStringLiteral("60.00"));
    EXPECT_EQ(f->Stg_Grd->item(1, 1)->background(), before[0]);
    EXPECT_EQ(f->Stg_Grd->item(2, 0)->background(), before[1]);
    EXPECT_EQ(f->Stg_Grd->item(4, 0)->background(), before[2]);
    f->close();
}

TEST_P(DesignBticketForm, ColoursMarkTheSievesOutOfLimits) {
    auto f = open();
    // Middle sieve: the blend's 40.00 is not above its maximum of 40; the smallest sieve's 23.33 is
    // below its minimum of 25 and 6.67 off its optimum of 30 (1 accepted).
    EXPECT_EQ(f->Stg_Grd->item(1, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(f->Stg_Grd->item(2, 0)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(f->Stg_Grd->item(4, 0)->background().color(), QColor(Qt::red));
    // More sand: the middle sieve passes above its maximum.
    f->Stg_Mix_Desc->item(2, 2)->setText(QStringLiteral("1,400 kg"));
    EXPECT_DOUBLE_EQ(qnt(f->session.card, kSand), 1400);
    EXPECT_EQ(f->Stg_Grd->item(1, 1)->background().color(), QColor(Qt::red));
    EXPECT_EQ(f->Stg_Grd->item(4, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(cell(f->Stg_Mix_Desc, 2, 2).section(' ', 0, 0), QStringLiteral("1,400.00"));
    f->close();
}

TEST_P(DesignBticketForm, TwoScreensKeepTheirOwnRowsAndTheDataBaseTabListsThem) {
    auto a = open();
    // The key is drawn from the clock.
    clock->set(day().addDays(0.00123).toQDateTime());
    auto b = open();
    ASSERT_NE(a->session.Random_No, b->session.Random_No);
    const int rowsA = storedRows(QStringLiteral("MCT_DATETIME = %1").arg(-a->session.Random_No));
    EXPECT_EQ(rowsA, 5);
    a->PageControl1->setCurrentWidget(a->Tbs_Temp_mix_comp);
    ASSERT_NE(a->Dbg_Temp_Mix->model(), nullptr);
    EXPECT_EQ(a->Dbg_Temp_Mix->model()->rowCount(), 4); // the raw-material-0 row is left out
    a->close();
    EXPECT_EQ(storedRows(QStringLiteral("MCT_DATETIME = %1").arg(-a->session.Random_No)), 0);
    EXPECT_EQ(storedRows(QStringLiteral("MCT_DATETIME = %1").arg(-b->session.Random_No)), 5);
    b->close();
    EXPECT_EQ(storedRows(), 0);
}

// A picture of the screen for a look by eye when SOVRANE_SHOT_DIR names a folder.
TEST_P(DesignBticketForm, Picture) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    auto f = open();
    f->grab().save(QDir(dir).filePath(QStringLiteral("design_bticket.png")));
    f->close();
}

SOVRANE_DB_TEST(DesignBticketForm);
