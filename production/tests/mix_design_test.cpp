// The design screen's computations: its temporary rows per session, a calculation without a version
// in force, typed quantities in grading order, a missing modification book, the two gradation views
// and the colours of the blend's grid.

#include "production/design/mix_design.h"
#include "production/tests/mix_design_fixture.h"

#include <gtest/gtest.h>

// Adds one stored recipe of four lines to the graded mix, so each session calculates from the same
// quantities.
class MixDesignSessionTest : public MixDesignTest {
protected:
    void SetUp() override {
        MixDesignTest::SetUp();
        mix(kItem, {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}, {kWaterRm, 170}});
    }
    // The item code is read when the mix is calculated, not by Start, so a test may still replace
    // it between the two, as the mortar test does.
    std::unique_ptr<MixDesignSession> session(int randomNo) {
        auto s = std::make_unique<MixDesignSession>();
        s->item_code = kItem;
        s->batch_book = 1;
        s->Grade_type = kGradeType;
        s->Start(randomNo);
        return s;
    }
    static bool calc(MixDesignSession& s) {
        return s.Calc_Mix(QStringLiteral("1"), day(), day(), QStringLiteral("0"));
    }
    // A session's temporary rows carry its random number negated in MCT_DATETIME, so session 17
    // owns the rows marked -17.
    int rowsOf(int randomNo) { return storedRows(QStringLiteral("MCT_DATETIME = %1").arg(-randomNo)); }
};

TEST(MixDesignCells, TypedNumbersAndShownGrades) {
    const struct {
        const char* text;
        // Units and thousands commas are dropped and the sign is kept; a text without digits gives
        // 0.
        double value;
    } cells[] = {{"1,234.50 kg", 1234.5}, {"320 kg", 320}, {"-12.5", -12.5}, {"kg", 0}, {"", 0}, {"7", 7}};
    for (const auto& c : cells)
        EXPECT_DOUBLE_EQ(Number_From_Cell(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_DOUBLE_EQ(Shown_Grade(31.25, false), 31.25);
    // With the flag set, the share retained is shown instead of the pass: 100 - 31.25 = 68.75.
    EXPECT_DOUBLE_EQ(Shown_Grade(31.25, true), 68.75);
}

TEST(MixDesignCells, ColoursAreJudgedOnThePass) {
    BatchCard card;
    // No calculation runs here, so the card's grading fields are filled by hand.
    card.Count_Of_Grades = 3;
    const double pass[] = {80, 20, 50};
    for (int s = 0; s < 3; ++s) {
        card.GRD_PASS_card[s] = pass[s];
        card.Max_Grd[s] = 70;
        card.Min_Grd[s] = 30;
        card.Opt_Grd[s] = 50.5;
        card.OPT_diff_Accept[s] = 1;
    }
    // Row 1 turns red above the maximum (80 > 70) and row 4 below the minimum (20 < 30). Row 2
    // turns yellow when the pass is further from the optimum than the accepted difference: 80 is
    // 29.5 away from 50.5, while 50 is only 0.5 away and stays plain.
    const struct {
        int row, sieve;
        GradeMark mark;
    } cases[] = {
        {1, 0, GradeMark::Red},    {1, 1, GradeMark::Plain}, {1, 2, GradeMark::Plain},
        {2, 0, GradeMark::Yellow}, {2, 2, GradeMark::Plain}, {3, 0, GradeMark::Plain},
        {4, 1, GradeMark::Red},    {4, 0, GradeMark::Plain}, {4, 2, GradeMark::Plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grade_Cell_Mark(card, c.row, c.sieve), c.mark) << c.row << "/" << c.sieve;
}

TEST_P(MixDesignSessionTest, EachSessionKeepsAndDeletesOnlyItsOwnRows) {
    auto first = session(17);
    auto second = session(4242);
    ASSERT_TRUE(calc(*first));
    ASSERT_TRUE(calc(*second));
    const int rows = rowsOf(17);
    EXPECT_EQ(rows, 5); // four lines and the raw-material-0 row
    EXPECT_EQ(rowsOf(4242), rows);
    // A second calculation replaces the session's rows.
    ASSERT_TRUE(calc(*first));
    EXPECT_EQ(rowsOf(17), rows);
    first->Close();
    EXPECT_EQ(rowsOf(17), 0);
    EXPECT_EQ(rowsOf(4242), rows);
    // The second parameter is the session's negated number, the same key its stored rows carry. It
    // is checked after the first session closed, so that closing must not disturb it.
    EXPECT_EQ(second->Data_Base_Params(), (QStringList{"1", "-4242", "1", "0", kItem}));
    second->Close();
    EXPECT_EQ(storedRows(), 0);
}

TEST_P(MixDesignSessionTest, NoVersionInForceKeepsWhatTheScreenShowed) {
    auto s = session(5);
    ASSERT_TRUE(calc(*s));
    // The figures are copied first because the refused calculation works on the same card and
    // could overwrite them.
    const double kg = s->card.Total_Kg;
    const int grades = s->card.Count_Of_Grades;
    // Before the version's active date.
    EXPECT_FALSE(s->Calc_Mix(QStringLiteral("1"), day(-3), day(), QStringLiteral("0")));
    EXPECT_EQ(s->card.lineCount(), 4);
    EXPECT_DOUBLE_EQ(s->card.Total_Kg, kg);
    EXPECT_EQ(s->card.Count_Of_Grades, grades);
    EXPECT_DOUBLE_EQ(qnt(s->card, kSand), 700);
    s->Close();
}

TEST_P(MixDesignSessionTest, TypedRowsFollowTheGradingOrder) {
    auto s = session(6);
    ASSERT_TRUE(calc(*s));
    const std::vector<TBatch_card_item*> order = s->Lines_In_Grading_Order();
    ASSERT_EQ(order.size(), 4u);
    // The gravel, coarsest, comes first although the recipe lists the sand first.
    EXPECT_EQ(order[0]->Raw_mat_code, kGravel);
    EXPECT_EQ(order[1]->Raw_mat_code, kSand);
    // The texts are matched to the lines by position in grading order, not recipe order: the first
    // belongs to the gravel, the second to the sand. A unit after the number is allowed.
    s->Typed_Quantities(
        {QStringLiteral("900 kg"), QStringLiteral("900"), QStringLiteral("320 kg"), QStringLiteral("170")});
    EXPECT_DOUBLE_EQ(qnt(s->card, kGravel), 900);
    EXPECT_DOUBLE_EQ(qnt(s->card, kSand), 900);
    // The pointers taken before typing are still used here, so typing must change the lines in
    // place. The share is a percentage of the aggregates alone: 900 of 1800 is 50.
    EXPECT_DOUBLE_EQ(s->Aggregate_Share(*order[0]), 50);
    // The blend is recomputed: (5 x 900 + 95 x 900) / 1800 at the middle sieve.
    EXPECT_DOUBLE_EQ(s->card.GRD_PASS_card[1], 50);
    s->Close();
}

TEST_P(MixDesignSessionTest, AModificationBookWithoutARowSavesNothing) {
    auto s = session(7);
    ASSERT_TRUE(calc(*s));
    // Removing the rows left by the calculation lets the counts below show whether Do_Modif itself
    // saved anything.
    exec(QStringLiteral("delete from XQ_TEMP_MIX_COMP"));
    EXPECT_FALSE(s->Do_Modif(QStringLiteral("1"), QStringLiteral("77")));
    EXPECT_EQ(rowsOf(7), 0);
    // Without a book the card is totalled and saved again.
    EXPECT_TRUE(s->Do_Modif(QStringLiteral("1"), QString()));
    EXPECT_EQ(rowsOf(7), 5);
    s->Close();
}

TEST_P(MixDesignSessionTest, AMixWithoutAggregatesHasTotalsButNoGradation) {
    // Cement and water only, so the aggregate total is zero. Shares and passes are divided by that
    // total and must come out as 0, not as the result of a division by zero.
    version(QStringLiteral("MORTAR"), 1, day(-1));
    comp(QStringLiteral("MORTAR"), 1, kCementRm, 400);
    comp(QStringLiteral("MORTAR"), 1, kWaterRm, 200);
    auto s = session(8);
    s->item_code = QStringLiteral("MORTAR");
    ASSERT_TRUE(calc(*s));
    EXPECT_EQ(s->Lines_In_Grading_Order().size(), 2u);
    EXPECT_GT(s->card.Total_Kg, 0);
    EXPECT_DOUBLE_EQ(s->card.Total_Agregate_qnt, 0);
    for (TBatch_card_item* line : s->Lines_In_Grading_Order())
        EXPECT_DOUBLE_EQ(s->Aggregate_Share(*line), 0);
    for (int g = 0; g < s->card.Count_Of_Grades; ++g)
        EXPECT_DOUBLE_EQ(s->card.GRD_PASS_card[g], 0);
    // Nothing to optimise.
    EXPECT_FALSE(s->Optimize(QStringLiteral("100")));
    s->Close();
}

TEST_P(MixDesignSessionTest, OptimizeSavesTheBetterMix) {
    // This row supplies the water the optimised mix must take: 180 in place of the recipe's 170.
    Insert_Row(QStringLiteral("XQ_WATER_FINES_MOD"),
               {"WFM_BATCH_BOOK", "WFM_FINENESS_MODULUS", "WFM_WATER_QNT"}, {1, 1.5, 180});
    auto s = session(9);
    ASSERT_TRUE(calc(*s));
    EXPECT_EQ(s->Mix_Calc_Type, QStringLiteral("C"));
    // Optimize rewrites the card, so the earlier distance from the optimum has to be kept for the
    // comparison.
    const double shown = s->card.Total_Diff_From_Opt;
    ASSERT_TRUE(s->Optimize(QStringLiteral("100")));
    EXPECT_LT(s->card.Total_Diff_From_Opt, shown);
    EXPECT_DOUBLE_EQ(qnt(s->card, kWaterRm), 180);
    EXPECT_DOUBLE_EQ(qnt(s->card, kCementRm), 0); // no ratio row
    // The water is read back from the table under key -9, which shows that the optimised mix was
    // saved and not merely left in the card.
    const double stored =
        scalar(QStringLiteral("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_DATETIME = -9"
                              " and MCT_RM_CODE = %1")
                   .arg(kWaterRm))
            .toDouble();
    EXPECT_DOUBLE_EQ(stored, 180);
    s->Close();
}

SOVRANE_DB_TEST(MixDesignSessionTest);
