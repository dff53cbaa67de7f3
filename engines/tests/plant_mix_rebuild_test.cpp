// The plant mix rebuild: size bands from the combined grading, bands handed to hot bins by screen
// size, and the new version of a batch unit with its components and hot-material sources, written
// together or not at all.

#include "engines/batch/plant_mix_rebuild.h"
#include "engines/tests/card_fixture.h"
#include "testsupport/refused_writes.h"

#include <gtest/gtest.h>

namespace plant_mix_rebuild_test {

// Tests how a batch unit's mix version is rebuilt around its hot bins, first the arithmetic and
// then the stored rows. Size_Bands turns the combined grading of a card into quantities per size
// band, and Allocate_Bands hands these to the bins, which the helper here calls on plain lines
// without a database. The fixture further down writes a graded mix, hot bins and earlier versions,
// runs Rebuild_Plant_mix on a card and reads versions, components and sources back. Several tests
// plant rows of another unit or item as well, to show that the rebuild leaves them alone.
std::vector<double> allocate(std::vector<double> bands, const std::vector<int>& screens,
                             std::vector<double>* left = nullptr) {
    // Sized once and never grown, because hot keeps pointers into this vector and a reallocation
    // would leave them dangling.
    std::vector<TBatch_card_item> lines(screens.size());
    std::vector<TBatch_card_item*> hot;
    for (size_t i = 0; i < screens.size(); ++i) {
        lines[i].Screen_Size = screens[i];
        hot.push_back(&lines[i]);
    }
    // The bins must come with the largest screen first. Each quantity taken is deducted from
    // bands, so a smaller screen placed earlier would also take what belongs to the larger ones.
    Allocate_Bands(bands, {5, 10, 20}, hot);
    if (left)
        *left = bands;
    std::vector<double> taken;
    for (const TBatch_card_item& l : lines)
        taken.push_back(l.Real_qnt);
    return taken;
}

TEST(PlantMixBands, BandsLieBetweenTheSievesOfTheCombinedPass) {
    const struct {
        std::vector<double> passes;
        std::vector<double> bands;
    } cases[] = {
        {{40, 70, 100}, {0, 300, 300, 0}},
        {{40, 70, 90}, {0, 300, 200, 100}},
        {{0, 0, 0}, {0, 0, 0, 1000}},
        {{100}, {0, 0}},
    };
    // There is one band more than there are sieves. With passes of 40, 70 and 90 on 1000, the
    // bands are (70 - 40) % = 300, (90 - 70) % = 200 and the 100 that stay above the last sieve.
    // The first band remains 0, although 40 % pass the smallest sieve.
    for (const auto& c : cases) {
        BatchCard card;
        card.Count_Of_Grades = int(c.passes.size());
        for (size_t k = 0; k < c.passes.size(); ++k)
            card.GRD_PASS_card[k] = c.passes[k];
        card.Total_Agregate_qnt = 1000;
        const std::vector<double> bands = Size_Bands(card);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (size_t k = 0; k < bands.size(); ++k)
            EXPECT_NEAR(bands[k], c.bands[k], 1e-9) << k;
    }
}

TEST(PlantMixBands, EachHotBinTakesWhatLargerScreensLeft) {
    // Sieves of 5, 10 and 20; bands 5-10, 10-20 and above 20.
    const struct {
        const char* what;
        std::vector<double> bands;
        std::vector<int> screens; // largest first
        std::vector<double> taken;
        std::vector<double> left;
    } cases[] = {
        {"screens on the sieves", {400, 300, 300, 0}, {10, 5}, {300, 300}, {400, 0, 0, 0}},
        {"a screen between two sieves: the linear share",
         {400, 300, 300, 0},
         {15},
         {150},
         {400, 300, 150, 0}},
        {"the next screen takes the rest", {400, 300, 300, 0}, {15, 5}, {150, 450}, {400, 0, 0, 0}},
        {"a screen on the largest sieve takes all above",
         {0, 300, 300, 100},
         {20, 10},
         {100, 300},
         {0, 300, 0, 0}},
        {"a screen above the largest sieve", {0, 0, 0, 98}, {510}, {49}, {0, 0, 0, 49}},
        {"a screen below the smallest sieve", {400, 300, 300, 100}, {3}, {700}, {400, 0, 0, 0}},
        {"two bins of one screen", {0, 300, 300, 0}, {10, 10}, {300, 0}, {0, 300, 0, 0}},
    };
    // A screen of 15 lies halfway between 10 and 20 and takes (20 - 15) / (20 - 10) of the 300,
    // which is 150; a following screen of 5 gets the other 150 and the 300 below. For the screen
    // of 510, the half taken agrees with a top band that reaches to 1000: 490 / 980 of 98 is 49.
    // The first band is never handed out, not even to a screen of 3, and of two equal screens the
    // first takes everything.
    for (const auto& c : cases) {
        std::vector<double> left;
        const std::vector<double> taken = allocate(c.bands, c.screens, &left);
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_NEAR(taken[i], c.taken[i], 1e-9) << c.what << " line " << i;
        for (size_t k = 0; k < left.size(); ++k)
            EXPECT_NEAR(left[k], c.left[k], 1e-9) << c.what << " band " << k;
    }
}

// Gives each test the same graded mix C30 for plant 3 and unit 2; hot bins, earlier versions and
// sources are added by the test itself.
class PlantMixRebuildTest : public CardTest {
protected:
    static constexpr int kPlant = 3, kUnit = 2, kSieves = 5001;
    static constexpr int kSand = 10, kGravel = 11, kCementRm = 50, kWaterRm = 40;
    static constexpr int kHotCoarse = 60, kHotFine = 61, kHotMid = 62;

    struct Comp {
        int rm;
        double qnt, up, down;
        // Equality is exact, which works for the doubles because the rebuild stores whole numbers.
        friend bool operator==(const Comp&, const Comp&) = default;
    };
    struct Source {
        int rm, supplier, unit;
        friend bool operator==(const Source&, const Source&) = default;
    };

    void SetUp() override {
        CardTest::SetUp();
        rawMats({{kSand},
                 {kGravel},
                 {kCementRm, kCement},
                 {kWaterRm, kWater},
                 {kHotCoarse},
                 {kHotFine},
                 {kHotMid}});
        // Book 1 grades by sieves of 5, 10 and 20.
        Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 1});
        // This line leads to the table of sieve sizes through SCREENS_TBL, so kSieves must be the
        // table filled below.
        Put_Value_Line(3100, 1, QStringLiteral("Sieves"),
                       {{"SCREENS_TBL", kSieves}, {"DESIGN", QStringLiteral("A")}});
        const double sizes[] = {5, 10, 20};
        for (int k = 0; k < 3; ++k)
            Put_Value_Line(kSieves, k, QStringLiteral("Sieve %1").arg(k),
                           {{"SIZE", sizes[k]}, {"OPT_DIFF", 0.5}, {"CALC_FACTOR", 0.01}});
        // 600 of sand and 400 of gravel pass 40, 70 and 100 together.
        sieveTest(kSand, {60, 100, 100});
        // Through the sieve of 5 pass 60 % of 600 and 10 % of 400, which is 360 + 40 = 400 of
        // 1000. Through 10 pass 600 + 100 = 700, and through 20 everything. The bands are
        // therefore 300 from 5 to 10 and 300 from 10 to 20.
        sieveTest(kGravel, {10, 25, 100});
        mix("C30", {{kSand, 600}, {kGravel, 400}, {kCementRm, 152.6}, {kWaterRm, 150}});
    }

    void sieveTest(int rm, const QList<double>& passes) {
        QStringList cols{"RTR_TYPE", "RTR_SUPP_CODE", "RTR_SUPP_PLANT_CODE", "RTR_RAW_MAT_CODE", "RTR_DATE"};
        QVariantList vals{1, 0, 0, rm, day(-5).days()};
        // The passes are given in the order of the sieves, smallest first, and the column number
        // is the sieve's index.
        for (int q = 0; q < passes.size(); ++q) {
            cols << QStringLiteral("RTR_PASS_%1").arg(q);
            vals << passes[q];
        }
        Insert_Row(QStringLiteral("XQ_RAW_TEST_RES"), cols, vals);
    }
    void hotBin(int silo, int rm, double screen, int unit = kUnit) {
        Insert_Row(QStringLiteral("XQ_BU_SILOS"),
                   {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT",
                    "BUS_SCREEN_SIZE"},
                   {kPlant, unit, silo, rm, 100, screen});
    }
    // A version of the unit's key with one component.
    void unitVersion(int ver, int rm, double qnt, int unit = kUnit) {
        Insert_Row(QStringLiteral("XQ_BBK_MIX_TICKETS"),
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE"},
                   {1, 0, 0, "C30", kPlant, unit, ver, day(-3).days()});
        // No deviations are written, so comps reads them back as 0. That tells these rows from
        // rebuilt ones, which carry a tenth of the quantity.
        Insert_Row(QStringLiteral("XQ_BBK_MIX_COMP"),
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {1, 0, 0, "C30", kPlant, unit, ver, rm, 0, qnt});
    }
    // For a hot material the tests pass the negative plant number as supplier and the batch unit
    // as plant code.
    void source(int rm, int supplier, int unit) {
        Insert_Row(
            QStringLiteral("XQ_BBK_RAW_SRC"),
            {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_DEFAULT_PRICE"},
            {1, rm, supplier, unit, 0});
    }

    // Each call works on a new card. The result is 0 on success, also when no version was written,
    // and 99 when the mix can't be computed.
    int rebuild(int nextVer, const QString& item = QStringLiteral("C30")) {
        auto c = card(item);
        return Rebuild_Plant_mix(*c, kPlant, kUnit, nextVer);
    }

    // Reads all components of a unit's version, whatever the item, sorted by raw material;
    // expected lists must therefore be in ascending order of code.
    QList<Comp> comps(int ver, int unit = kUnit) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select * from XQ_BBK_MIX_COMP where BBC_PLANT = %1 and BBC_BATCH_UNIT = %2"
                           " and BBC_VER_NO = %3 order by BBC_RM_CODE")
                .arg(kPlant)
                .arg(unit)
                .arg(ver));
        q.Open();
        QList<Comp> out;
        for (; !q.Eof(); q.Next()) {
            EXPECT_EQ(q.FieldByName("BBC_MOD_BOOK").AsInteger(), 0);
            out << Comp{int(q.FieldByName("BBC_RM_CODE").AsInteger()), q.FieldByName("BBC_QNT").AsFloat(),
                        q.FieldByName("BBC_MAX_DIFF_UP").AsFloat(),
                        q.FieldByName("BBC_MAX_DIFF_DOWN").AsFloat()};
        }
        return out;
    }
    QList<int> versions(int unit = kUnit) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select BBM_VER_NO from XQ_BBK_MIX_TICKETS where BBM_PLANT = %1"
                                    " and BBM_BATCH_UNIT = %2 order by BBM_VER_NO")
                         .arg(kPlant)
                         .arg(unit));
        q.Open();
        QList<int> out;
        for (; !q.Eof(); q.Next())
            out << int(q.Fields(0).AsInteger());
        return out;
    }
    // Sorting by unit first puts the rows of kUnit + 1 after those of kUnit.
    QList<Source> sources() {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select * from XQ_BBK_RAW_SRC where BBS_BOOK_NO = 1"
                                    " order by BBS_PLANT_CODE, BBS_RAW_MAT_CODE"));
        q.Open();
        QList<Source> out;
        for (; !q.Eof(); q.Next()) {
            EXPECT_EQ(q.FieldByName("BBS_DEFAULT_PRICE").AsFloat(), 0);
            out << Source{int(q.FieldByName("BBS_RAW_MAT_CODE").AsInteger()),
                          int(q.FieldByName("BBS_SUPP_CODE").AsInteger()),
                          int(q.FieldByName("BBS_PLANT_CODE").AsInteger())};
        }
        return out;
    }

    // Inserting a component fails from now on.
    void injectComponentFault() {
        // To be called after unitVersion, which inserts a component itself and would be refused as
        // well.
        Refuse_Writes(kind(), sqliteFile, QStringLiteral("comp_fault"), QStringLiteral("insert"),
                      QStringLiteral("XQ_BBK_MIX_COMP"));
    }
};
SOVRANE_DB_TEST(PlantMixRebuildTest);

TEST_P(PlantMixRebuildTest, HotBinsTakeTheBandsAboveTheirScreens) {
    // The finer screen has the lower silo number, so the expected quantities come out only if bins
    // are served by screen size and not by silo.
    hotBin(1, kHotFine, 5);
    hotBin(2, kHotCoarse, 10);
    hotBin(3, kCementRm, 0);        // not an aggregate: neither a source nor a line
    hotBin(4, kSand, 0);            // a line of the mix already: a source, but no band
    source(99, -kPlant, kUnit);     // the unit's earlier hot source goes
    source(98, -kPlant, kUnit + 1); // another unit's stays
    // Nothing is stored for the unit yet; the version number is taken as given, without starting
    // at 1.
    ASSERT_EQ(rebuild(4), 0);
    EXPECT_EQ(versions(), QList<int>{4});
    EXPECT_EQ(scalar("select BBM_EMPLOYEE from XQ_BBK_MIX_TICKETS where BBM_PLANT = 3").toInt(), 0);
    EXPECT_EQ(scalar("select BBM_WEIGH_ORDER + BBM_GRD_SPEC + BBM_DISCHARGE_TYPE from XQ_BBK_MIX_TICKETS"
                     " where BBM_PLANT = 3")
                  .toInt(),
              0);
    // The 400 below the smallest sieve are left over; 152.6 is stored whole, with a tenth as deviation.
    EXPECT_EQ(comps(4), (QList<Comp>{{kWaterRm, 150, 15, 15},
                                     {kCementRm, 153, 15, 15},
                                     {kHotCoarse, 300, 30, 30},
                                     {kHotFine, 300, 30, 30}}));
    EXPECT_EQ(sources(), (QList<Source>{{kSand, -kPlant, kUnit},
                                        {kHotCoarse, -kPlant, kUnit},
                                        {kHotFine, -kPlant, kUnit},
                                        {98, -kPlant, kUnit + 1}}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

TEST_P(PlantMixRebuildTest, AScreenBetweenTwoSievesTakesTheLinearShare) {
    hotBin(1, kHotFine, 5);
    hotBin(2, kHotMid, 15);
    ASSERT_EQ(rebuild(1), 0);
    // The screen of 15 takes half of the band from 10 to 20, which is 150. The bin at 5 gets the
    // remaining 150 and the 300 of its own band.
    EXPECT_EQ(comps(1), (QList<Comp>{{kWaterRm, 150, 15, 15},
                                     {kCementRm, 153, 15, 15},
                                     {kHotFine, 450, 45, 45},
                                     {kHotMid, 150, 15, 15}}));
}

TEST_P(PlantMixRebuildTest, TheNewVersionReplacesItsNumberAndEveryLaterOne) {
    hotBin(1, kHotCoarse, 10);
    unitVersion(2, kHotCoarse, 11);
    unitVersion(3, kHotCoarse, 12);
    unitVersion(5, kHotCoarse, 13);
    unitVersion(7, kHotCoarse, 14, kUnit + 1); // another unit
    // Versions 3 and 5 go and a new 3 is written. Version 7 has a higher number too but belongs to
    // the other unit.
    ASSERT_EQ(rebuild(3), 0);
    EXPECT_EQ(versions(), (QList<int>{2, 3}));
    EXPECT_EQ(versions(kUnit + 1), QList<int>{7});
    EXPECT_EQ(comps(2), (QList<Comp>{{kHotCoarse, 11, 0, 0}}));
    // Water, cement and the single hot bin; sand and gravel are not carried over.
    EXPECT_EQ(comps(3).size(), 3);
    EXPECT_TRUE(comps(5).isEmpty());
    EXPECT_EQ(comps(7, kUnit + 1).size(), 1);
}

TEST_P(PlantMixRebuildTest, WithoutHotBinsTheVersionHasNoAggregatesAndTheUserIsTold) {
    hotBin(1, kHotCoarse, 10, kUnit + 1); // another unit's
    source(99, -kPlant, kUnit);
    ASSERT_EQ(rebuild(1), 0);
    EXPECT_EQ(sink->messages, QStringList{"No Hot Materials Found"});
    EXPECT_EQ(versions(), QList<int>{1});
    EXPECT_EQ(comps(1), (QList<Comp>{{kWaterRm, 150, 15, 15}, {kCementRm, 153, 15, 15}}));
    // The unit's old source is deleted even though no new one takes its place.
    EXPECT_TRUE(sources().isEmpty());
}

TEST_P(PlantMixRebuildTest, FewerThanTwoLinesWriteNoVersion) {
    mix("W1", {{kSand, 600}, {kWaterRm, 150}});
    unitVersion(1, kHotCoarse, 11);
    // Without hot bins the sand drops out and water is the only line left, one short of the two a
    // version needs. The call still returns 0.
    ASSERT_EQ(rebuild(1, QStringLiteral("W1")), 0);
    EXPECT_EQ(sink->messages, QStringList{"No Hot Materials Found"});
    // The C30 version of the unit is another item's, and stays.
    EXPECT_EQ(versions(), QList<int>{1});
    EXPECT_EQ(
        scalar("select count(*) from XQ_BBK_MIX_COMP where BBC_ITEM_CODE = 'W1' and BBC_PLANT = 3").toInt(),
        0);
}

TEST_P(PlantMixRebuildTest, AMixThatDoesNotComputeWritesNothing) {
    hotBin(1, kHotCoarse, 10);
    source(99, -kPlant, kUnit);
    unitVersion(1, kHotCoarse, 11);
    // No mix exists for this item, so the rebuild ends before its first delete: version 1 and
    // source 99 stay, and no message is sent.
    EXPECT_EQ(rebuild(1, QStringLiteral("NONE")), 99);
    EXPECT_EQ(versions(), QList<int>{1});
    EXPECT_EQ(comps(1), (QList<Comp>{{kHotCoarse, 11, 0, 0}}));
    EXPECT_EQ(sources(), (QList<Source>{{99, -kPlant, kUnit}}));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(PlantMixRebuildTest, AFailureAfterTheDeletesLeavesTheOldRows) {
    hotBin(1, kHotCoarse, 10);
    source(99, -kPlant, kUnit);
    unitVersion(1, kHotCoarse, 11);
    injectComponentFault();
    // The refused insert comes when the old version and source have already been deleted, so they
    // can be there afterwards only if the whole rebuild is rolled back.
    EXPECT_THROW(rebuild(1), DbError);
    EXPECT_EQ(versions(), QList<int>{1});
    // The failed version had the same number 1, so the number alone proves nothing; the old
    // activation date shows that this is the original ticket.
    EXPECT_EQ(scalar("select BBM_ACTIVE_DATE from XQ_BBK_MIX_TICKETS where BBM_PLANT = 3").toDouble(),
              day(-3).days());
    EXPECT_EQ(comps(1), (QList<Comp>{{kHotCoarse, 11, 0, 0}}));
    EXPECT_EQ(sources(), (QList<Source>{{99, -kPlant, kUnit}}));
}

} // namespace plant_mix_rebuild_test
