// The gradation optimiser: the search from the equal split, its loop limit and stop, the cap of a
// move, the water and cement look-ups, both proportionings and the cases that leave the card alone.

#include "core/db/db_query.h"
#include "production/design/gradation_optimiser.h"
#include "production/tests/mix_design_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

class GradationOptimiserTest : public MixDesignTest {
protected:
    // How many aggregate shares of the best card differ from the equal split.
    static int movedShares(CardModel& best) {
        int moved = 0;
        const double equal = 1000.0 / best.No_Of_Aggregates;
        for (int i = 0; i < best.lineCount(); ++i)
            if (best.line(i).RM_TYPE == QLatin1Char('A') && std::abs(best.line(i).Total_qnt - equal) > 1e-9)
                ++moved;
        return moved;
    }
    void waterRow(double fm, double water) {
        Insert_Row(QStringLiteral("XQ_WATER_FINES_MOD"),
                   {"WFM_BATCH_BOOK", "WFM_FINENESS_MODULUS", "WFM_WATER_QNT"}, {1, fm, water});
    }
    void ratioRow(const QString& mask, double mul, double div) {
        Insert_Row(QStringLiteral("XQ_WTR_CMNT_RATIO"),
                   {"WCR_BATCH_BOOK", "WCR_ITEM_CODE", "WCR_RATIO_MUL", "WCR_RATIO_DIV"},
                   {1, mask, mul, div});
    }
};

TEST(GradationOptimiser, LoopLimitAndMoves) {
    const struct {
        const char* text;
        int limit;
    } limits[] = {{"100", 100}, {" 7 ", 7}, {"0", 0}, {"-3", -3}, {"", 100}, {"12a", 100}, {"2.5", 100}};
    for (const auto& l : limits)
        EXPECT_EQ(Loop_Limit(QString::fromLatin1(l.text)), l.limit) << l.text;

    // A move takes at most what the giver holds; a place outside the aggregates moves nothing.
    const struct {
        double give, take, step;
        int from, to;
        double gaveLeft, taken, moved;
    } moves[] = {
        {500, 500, 120, 0, 1, 380, 620, 120},  {200, 800, 300, 0, 1, 0, 1000, 200},
        {0, 1000, 50, 0, 1, 0, 1000, 0},       {500, 500, 100, 0, 2, 500, 500, 100},
        {500, 500, 100, -1, 0, 500, 500, 100},
    };
    for (const auto& m : moves) {
        BatchCard card;
        for (int rm : {1, 2}) {
            auto line = std::make_unique<TBatch_card_item>();
            line->Raw_mat_code = rm;
            line->RM_TYPE = QLatin1Char('A');
            card.addLine(std::move(line));
        }
        card.line(0).Total_qnt = m.give;
        card.line(1).Total_qnt = m.take;
        EXPECT_DOUBLE_EQ(Move_Share(card, {0, 1}, m.from, m.to, m.step), m.moved) << m.step;
        EXPECT_DOUBLE_EQ(card.line(0).Total_qnt, m.gaveLeft) << m.step;
        EXPECT_DOUBLE_EQ(card.line(1).Total_qnt, m.taken) << m.step;
    }
}

TEST_P(GradationOptimiserTest, SearchImprovesOnTheEqualSplitWithoutReadingTheDatabase) {
    // Shown quantities far from the optimum; the aggregates are listed finest first.
    auto screen = graded({{kSand, 100}, {kFine, 300}, {kGravel, 900}, {kCementRm, 300}, {kWaterRm, 150}});
    const std::vector<int> places = Aggregate_Places(*screen);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(screen->Card_List[size_t(places[0])].item->Raw_mat_code, kGravel);
    EXPECT_EQ(screen->Card_List[size_t(places[2])].item->Raw_mat_code, kSand);

    BatchCard onePass;
    ASSERT_EQ(Optimise_Search(*screen, onePass, 0), 1);
    BatchCard best;
    const qint64 before = TQZRZQQuery::statementCount();
    const int passes = Optimise_Search(*screen, best, 100);
    EXPECT_EQ(TQZRZQQuery::statementCount(), before);
    EXPECT_GT(passes, 1);
    EXPECT_LT(best.Total_Diff_From_Opt, onePass.Total_Diff_From_Opt);
    EXPECT_NEAR(aggregateSum(best), 1000, 1e-6);
    for (int i : places)
        EXPECT_GE(best.line(i).Total_qnt, 0);
    // Finer than the equal split: the sand took quantity.
    EXPECT_GT(qnt(best, kSand), 1000.0 / 3);
    // The screen's card is not touched by the search.
    EXPECT_DOUBLE_EQ(qnt(*screen, kGravel), 900);
}

TEST_P(GradationOptimiserTest, LoopLimitBelowTwoRunsOnePassWithAtMostOneMove) {
    auto screen = graded({{kSand, 100}, {kFine, 300}, {kGravel, 900}});
    for (int limit : {1, 0, -4}) {
        BatchCard best;
        EXPECT_EQ(Optimise_Search(*screen, best, limit), 1) << limit;
        EXPECT_EQ(movedShares(best), 2) << limit;
        EXPECT_NEAR(aggregateSum(best), 1000, 1e-6);
    }
    BatchCard two;
    EXPECT_EQ(Optimise_Search(*screen, two, 2), 2);
}

TEST_P(GradationOptimiserTest, EverySieveNearTheOptimumEndsTheSearchAtOnce) {
    // The equal split passes 21.67, 46.67 and 73.33; an optimum within 0.4 points gives a step of 0.
    limits({21.3, 46.9, 73.0});
    auto screen = graded({{kSand, 100}, {kFine, 300}, {kGravel, 900}});
    BatchCard best;
    EXPECT_EQ(Optimise_Search(*screen, best, 100), 1);
    EXPECT_EQ(movedShares(best), 0);
}

TEST_P(GradationOptimiserTest, CardsTheSearchCannotWorkOnStayUnchanged) {
    waterRow(2.0, 180);
    ratioRow(QStringLiteral("C??-??"), 2, 1);
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, double>> lines;
        double cementDensity, gravelFactor;
    } cases[] = {
        {"one aggregate", {{kSand, 700}, {kCementRm, 300}, {kWaterRm, 150}}, 3.1, 1},
        {"cement of density 0", {{kSand, 100}, {kFine, 300}, {kGravel, 900}, {kCementRm, 300}}, 0, 1},
        {"aggregate volume factor 0", {{kSand, 100}, {kFine, 300}, {kGravel, 900}, {kCementRm, 300}}, 3.1, 0},
    };
    for (const Case& k : cases) {
        auto screen = graded(k.lines);
        line(*screen, kCementRm).Density = k.cementDensity;
        if (screen->get_index_of_RM_code(kGravel) >= 0)
            line(*screen, kGravel).Rm_Volume_Factor = k.gravelFactor;
        const double shown = screen->Total_Diff_From_Opt;
        EXPECT_FALSE(Optimize_Mix(*screen, QStringLiteral("100"), QStringLiteral("C"))) << k.what;
        EXPECT_DOUBLE_EQ(qnt(*screen, kSand), k.lines.begin()->second) << k.what;
        EXPECT_DOUBLE_EQ(screen->Total_Diff_From_Opt, shown) << k.what;
    }
}

TEST_P(GradationOptimiserTest, AMixAlreadyBetterThanTheSearchStaysUnchanged) {
    // 500/300/200 meets the optimum exactly: the search starts from the equal split and cannot beat 0.
    limits({31.5, 60.5, 83});
    auto screen = graded({{kSand, 500}, {kFine, 300}, {kGravel, 200}});
    ASSERT_DOUBLE_EQ(screen->Total_Diff_From_Opt, 0);
    EXPECT_FALSE(Optimize_Mix(*screen, QStringLiteral("100"), QStringLiteral("X")));
    EXPECT_DOUBLE_EQ(qnt(*screen, kSand), 500);
    EXPECT_DOUBLE_EQ(qnt(*screen, kGravel), 200);
}

TEST_P(GradationOptimiserTest, WaterRowClosestToTheFinenessModulus) {
    waterRow(4.0, 170);
    waterRow(5.0, 160);
    waterRow(6.5, 150);
    const struct {
        double fm, water;
    } cases[] = {{4.5, 170}, {4.6, 160}, {3.0, 170}, {9.0, 150}, {5.75, 160}, {5.8, 150}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Water_For_Fineness(1, c.fm), c.water) << c.fm;
    EXPECT_DOUBLE_EQ(Water_For_Fineness(2, 4.5), 0);
}

TEST_P(GradationOptimiserTest, CementRatioOfTheLowestMatchingScore) {
    const struct {
        const char* what;
        QList<std::tuple<QString, double, double>> rows;
        bool found;
        double mul, div;
    } cases[] = {
        {"exact code loses to a wildcard of fewer fixed positions",
         {{QStringLiteral("C30-20"), 9, 5},
          {QStringLiteral("C3?-2?"), 7, 4},
          {QStringLiteral("C??-??"), 2, 1}},
         true,
         2,
         1},
        {"the exact code alone", {{QStringLiteral("C30-20"), 9, 5}}, true, 9, 5},
        {"a divider of 0 does not count",
         {{QStringLiteral("C30-20"), 9, 5}, {QStringLiteral("C??-??"), 2, 0}},
         true,
         9,
         5},
        {"masks that do not fit, or hold no wildcard",
         {{QStringLiteral("C40-??"), 3, 1}, {QStringLiteral("C30"), 4, 1}},
         false,
         0,
         0},
        {"first row on equal scores",
         {{QStringLiteral("C3?-???"), 5, 2}, {QStringLiteral("C3?-2??"), 6, 2}},
         true,
         5,
         2},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from XQ_WTR_CMNT_RATIO"));
        for (const auto& [mask, mul, div] : c.rows)
            ratioRow(mask, mul, div);
        const CementRatio r = Cement_Ratio_For(1, kItem);
        EXPECT_EQ(r.found, c.found) << c.what;
        EXPECT_DOUBLE_EQ(r.mul, c.mul) << c.what;
        EXPECT_DOUBLE_EQ(r.div, c.div) << c.what;
    }
}

TEST_P(GradationOptimiserTest, ConcreteDesignTakesWaterCementAndTheVolumeLeft) {
    auto screen =
        graded({{kSand, 100}, {kFine, 300}, {kGravel, 900}, {kCementRm, 300}, {kWaterRm, 150}, {kFibre, 4}});
    // Cement of density 3 and water of 1 in a product of 1000 volume units: 0.1 and 0.2 of it.
    for (int i = 0; i < screen->lineCount(); ++i)
        screen->line(i).Rm_Volume_Factor = 0.001;
    line(*screen, kCementRm).Density = 3;
    line(*screen, kWaterRm).Density = 1;
    waterRow(0, 200);
    ratioRow(QStringLiteral("C??-??"), 3, 2);
    const double shown = screen->Total_Diff_From_Opt;
    BatchCard best;
    Optimise_Search(*screen, best, 100);
    double density = 0;
    for (int rm : {kSand, kFine, kGravel})
        density += line(best, rm).Density * qnt(best, rm);

    ASSERT_TRUE(Optimize_Mix(*screen, QStringLiteral("100"), QStringLiteral("C")));
    EXPECT_LT(screen->Total_Diff_From_Opt, shown);
    EXPECT_DOUBLE_EQ(qnt(*screen, kWaterRm), 200);
    EXPECT_DOUBLE_EQ(qnt(*screen, kCementRm), 300);
    // Va = 1 - 0.2 - 0.1; M = (D / 1000) x Va / F.
    const double mass = density / 1000 * 0.7 / 0.001;
    EXPECT_NEAR(qnt(*screen, kSand) + qnt(*screen, kFine) + qnt(*screen, kGravel), mass, 1e-6);
    EXPECT_NEAR(qnt(*screen, kSand), qnt(best, kSand) * mass / 1000, 1e-6);
    EXPECT_DOUBLE_EQ(qnt(*screen, kFibre), 4);
    for (int i = 0; i < screen->lineCount(); ++i)
        EXPECT_DOUBLE_EQ(screen->line(i).Base_Qnt, screen->line(i).Total_qnt);
}

TEST_P(GradationOptimiserTest, OtherDesignGivesTheAggregatesWhatTheTypeTLinesLeave) {
    const struct {
        const char* what;
        std::initializer_list<std::pair<int, double>> lines;
        double aggregates;
    } cases[] = {
        {"without type-T lines the aggregates share the whole unit",
         {{kSand, 100}, {kFine, 300}, {kGravel, 900}},
         1},
        {"a type-T line takes its part", {{kSand, 100}, {kFine, 300}, {kGravel, 900}, {kFibre, 0.2}}, 0.8},
    };
    for (const auto& c : cases) {
        auto screen = graded(c.lines);
        BatchCard best;
        Optimise_Search(*screen, best, 100);
        ASSERT_TRUE(Optimize_Mix(*screen, QStringLiteral("100"), QStringLiteral("A"))) << c.what;
        EXPECT_NEAR(aggregateSum(*screen), c.aggregates, 1e-9) << c.what;
        EXPECT_NEAR(qnt(*screen, kSand), qnt(best, kSand) / 1000 * c.aggregates, 1e-9) << c.what;
    }
}

SOVRANE_DB_TEST(GradationOptimiserTest);
