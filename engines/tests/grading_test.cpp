// Grading and cost of a batch card: averaging of sieve tests, the combined curve against its
// limits row, weights and water-cement ratio, a sieve table too long, and prices.

#include "engines/card/grading.h"
#include "engines/tests/card_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

// Runs the grading and cost routines of a batch card against rows the tests insert themselves. The
// helpers write sieve tables, sieve tests, book sources and prices, and agree on supplier 5,
// supplier plant 1 and book 1, so a row written by one is found through another. A test inserts
// its rows first, builds a card from material and quantity pairs, totals it where shares or costs
// matter, and only then calls Get_GRD, calc_grading or Calc_Cost. Results are read from the card
// and from its lines.
class GradingTest : public CardTest {
protected:
    static constexpr int kSieves = 5001;
    // Rows are numbered from 0, like the sieve index of the card's arrays. The two values come
    // back later: CALC_FACTOR in the fineness modulus, OPT_DIFF in OPT_diff_Accept.
    void sieves(int table, int count) {
        for (int q = 0; q < count; ++q)
            Put_Value_Line(table, q, QStringLiteral("Sieve %1").arg(q),
                           {{"OPT_DIFF", 0.5}, {"CALC_FACTOR", 0.01}});
    }
    // One RTR_PASS_n column is added for each pass given, in step with its value, so both lists
    // stay equally long; sieves beyond the list are left out of the insert.
    void test(int rm, DateTime date, QList<double> passes, double density) {
        QStringList cols{"RTR_TYPE",         "RTR_SUPP_CODE", "RTR_SUPP_PLANT_CODE",
                         "RTR_RAW_MAT_CODE", "RTR_DATE",      "RTR_DENSITY"};
        QVariantList vals{1, 5, 1, rm, date.days(), density};
        for (int q = 0; q < passes.size(); ++q) {
            cols << QStringLiteral("RTR_PASS_%1").arg(q);
            vals << passes[q];
        }
        Insert_Row(QStringLiteral("XQ_RAW_TEST_RES"), cols, vals);
    }
    void source(int rm, double defaultPrice) {
        Insert_Row(
            QStringLiteral("XQ_BBK_RAW_SRC"),
            {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_DEFAULT_PRICE"},
            {1, rm, 5, 1, defaultPrice});
    }
    // Plant 0 makes this a general price; any other plant makes it a surcharge for that plant.
    void price(int rm, int plant, DateTime date, double value) {
        Insert_Row(
            QStringLiteral("XQ_RAW_PRICE"),
            {"RMP_SUPP_CODE", "RMP_SUPP_PLANT", "RMP_RAW_MAT_CODE", "RMP_PLANT", "RMP_DATE", "RMP_PRICE"},
            {5, 1, rm, plant, date.days(), value});
    }
};

TEST_P(GradingTest, TestsInTheWindowAreAveraged) {
    rawMats({{10}, {11}});
    sieves(kSieves, 1);
    test(10, day(-1), {90}, 2.6);
    test(10, day(-2), {80}, 2.8);
    test(10, day(-3), {70}, 2.4);
    test(10, day(1), {10}, 9); // after the date
    // With 5 days all three past tests count: (90 + 80 + 70) / 3 = 80 and (2.6 + 2.8 + 2.4) / 3 =
    // 2.6. With 2 days the 70 drops out, giving 85 and 2.7. Zero or a negative number takes the
    // latest test alone.
    struct Case {
        int days;
        double pass, density;
    } cases[] = {{5, 80, 2.6}, {0, 90, 2.6}, {2, 85, 2.7}, {-1, 90, 2.6}};
    for (const Case& k : cases) {
        auto c = cardOf({{10, 100}, {11, 100}});
        TBatch_card_item& it = line(*c, 10);
        // Get_GRD is called directly here, so the line gets its sieve count, table and supplier by
        // hand; the supplier must be the one test() writes.
        it.Count_Of_Grades = 1;
        it.itm_Screens_tbl = kSieves;
        it.itm_gradation_type = 1;
        it.SUPP = 5;
        it.SUPP_PLANT = 1;
        Get_GRD(it, day(), k.days);
        EXPECT_DOUBLE_EQ(it.GRD_PASS[0], k.pass) << k.days;
        EXPECT_DOUBLE_EQ(it.Density, k.density) << k.days;
        EXPECT_DOUBLE_EQ(it.Itm_Fineness_modulus, k.pass * 0.01) << k.days;
        // No test: density 1.
        Get_GRD(line(*c, 11), day(), k.days);
        EXPECT_DOUBLE_EQ(line(*c, 11).Density, 1);
    }
}

TEST_P(GradingTest, CombinedCurveAgainstItsLimits) {
    rawMats({{10}, {11}, {50, kCement}, {40, kWater}});
    sieves(kSieves, 2);
    source(10, 0);
    source(11, 0);
    test(10, day(-1), {100, 50}, 2.65);
    test(11, day(-1), {80, 0}, 2.7);
    // The limits are reached in two steps: this row gives item C30 of book 1 the spec code 3, and
    // the next one holds the limits under that code.
    Insert_Row(QStringLiteral("XQ_ITEM_SPECS"), {"ITS_BBK_NO", "ITS_ITEM_CODE", "ITS_DATE", "ITS_SPEC_CODE"},
               {1, QStringLiteral("C30"), day(-10).days(), 3});
    Insert_Row(QStringLiteral("XQ_GRD_SPEC"),
               {"GRS_CODE", "GRS_MIN_G0", "GRS_MAX_G0", "GRS_OPT_G0", "GRS_WGT_0", "GRS_MIN_G1", "GRS_MAX_G1",
                "GRS_OPT_G1", "GRS_WGT_1"},
               {3, 90.0, 95.0, 91.0, 2, 40.0, 60.0, 45.0, 3});
    auto c = cardOf({{10, 600}, {11, 400}, {50, 300}, {40, 150}});
    c->calc_total_qnt(false, true);
    c->Screens_tbl = kSieves;
    c->Count_Of_Grades = 2;
    c->gradation_type = 1;
    // The second round must give the same figures, which shows that the totals are built anew and
    // not added to the first round's.
    for (int round = 0; round < 2; ++round) {
        c->calc_grading(true);
        // Passes are weighted by share of the aggregates: 0.6 x 100 + 0.4 x 80 = 92, and on the
        // next sieve 0.6 x 50 + 0.4 x 0 = 30.
        EXPECT_DOUBLE_EQ(c->GRD_PASS_card[0], 92);
        EXPECT_DOUBLE_EQ(c->GRD_PASS_card[1], 30);
        // Within the limits 90 to 95 the row's own weight 2 applies: (92 - 91) x 2.
        EXPECT_DOUBLE_EQ(c->OPT_diff[0], 2);
        // Outside its limits a sieve weighs 1000000.
        EXPECT_DOUBLE_EQ(c->OPT_diff[1], -15000000);
        // The differences are summed without their sign, 2 + 15000000, so an excess on one sieve
        // cannot cancel a shortage on another.
        EXPECT_DOUBLE_EQ(c->Total_Diff_From_Opt, 15000002);
        EXPECT_DOUBLE_EQ(c->Total_Pass, 122);
        // Cement and water stay out of the aggregate total and count; their own ratio is 150 /
        // 300.
        EXPECT_DOUBLE_EQ(c->Total_Agregate_qnt, 1000);
        EXPECT_EQ(c->No_Of_Aggregates, 2);
        EXPECT_DOUBLE_EQ(c->water_cement_ratio, 0.5);
    }
    ASSERT_TRUE(c->Card_List_By_Grading.has_value());
    EXPECT_LT(line(*c, 11).Grd_Pos, line(*c, 10).Grd_Pos);
    EXPECT_DOUBLE_EQ(line(*c, 10).Density, 2.65);
    EXPECT_EQ(line(*c, 10).Active_Screen, 0);
    EXPECT_DOUBLE_EQ(line(*c, 10).GRD_REMAIN[1], 50);
}

TEST_P(GradingTest, ASieveTableOfFourteenRowsIsAClearError) {
    sieves(5002, 14);
    sieves(5003, 13);
    // Book 1 leads through grade type 4 to the table of 14 sieves, book 2 through grade type 5 to
    // the one of 13.
    Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 4});
    Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO", "BBK_GRADE_TYPE"}, {2, 5});
    Put_Value_Line(3100, 4, QStringLiteral("Long"), {{"SCREENS_TBL", 5002}, {"DESIGN", QStringLiteral("A")}});
    Put_Value_Line(3100, 5, QStringLiteral("Full"), {{"SCREENS_TBL", 5003}, {"DESIGN", QStringLiteral("A")}});
    rawMats({{10}});
    auto c = cardOf({{10, 100}});
    c->SilentMode = true;
    EXPECT_THROW(c->calc_grading(false), std::out_of_range);
    c->Batch_book = 2;
    // Back at 0, the table number has to come from book 2's grade type and not from the earlier
    // call.
    c->Screens_tbl = 0;
    c->calc_grading(false);
    EXPECT_EQ(c->Count_Of_Grades, 13);
    EXPECT_EQ(c->Design_type, QLatin1Char('A'));
    EXPECT_EQ(c->Grd_Desc[12], QStringLiteral("Sieve 12"));
    EXPECT_DOUBLE_EQ(c->OPT_diff_Accept[12], 0.5);
}

TEST_P(GradingTest, PlantPriceIsASurchargeOnTheGeneralOrDefaultPrice) {
    rawMats({{10}, {11}});
    source(10, 0);
    source(11, 38);
    price(10, 0, day(-5), 40);
    price(10, 0, day(1), 100); // not yet
    price(10, 2, day(-5), 5);
    price(11, 2, day(-5), 5);
    auto c = cardOf({{10, 1000}, {11, 2000}});
    c->calc_total_qnt(false, true);
    auto part = std::make_unique<TBatch_card_item>();
    line(*c, 10).Assign_To_Item(*part, false);
    part->COST = 999;
    c->addLine(std::move(part), QStringLiteral("10_2"));
    c->Plant_no = 2;
    c->Calc_Cost(true);
    EXPECT_DOUBLE_EQ(line(*c, 10).Unit_price, 45);
    EXPECT_DOUBLE_EQ(line(*c, 11).Unit_price, 43);
    // Used in kilograms, stocked in tonnes.
    EXPECT_DOUBLE_EQ(line(*c, 10).COST, 45);
    // 2000 kg are 2 tonnes at 38 + 5 = 43.
    EXPECT_DOUBLE_EQ(line(*c, 11).COST, 86);
    EXPECT_DOUBLE_EQ(c->Total_Cost, 131);
    EXPECT_DOUBLE_EQ(c->line(2).COST, 999);
}

SOVRANE_DB_TEST(GradingTest);
