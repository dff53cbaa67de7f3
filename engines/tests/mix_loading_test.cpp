// The mix loading and the totals of a batch card: which version is taken, base items, trim water,
// relative dosing, zero lines and the set-off of negative quantities.

#include "core/db/db_statements.h"
#include "core/services/engine_services.h"
#include "engines/services/engines_services.h"
#include "engines/tests/card_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

// Runs Calc_qnt on cards whose raw materials, versions and recipe lines are first written to the
// database, then checks its return code, the lines left on the card and the rows stored. A result
// of 0 means the card was computed; 99 means no version was found and 98 that the base item could
// not be resolved, and in the cases here neither of these stores rows. Settings on the card, such
// as its date, customer or trim water, must be made before Calc_qnt, which reads them while it
// loads and totals the lines.
class MixLoadingTest : public CardTest {};

TEST_P(MixLoadingTest, VersionInForceIsTheLastActiveStrictlyBeforeTheCardDate) {
    rawMats({{10}});
    version("C30", 1, day(-10));
    comp("C30", 1, 10, 100);
    version("C30", 2, day());
    comp("C30", 2, 10, 200);
    // Version 1 starts at day -10 and version 2 at day 0. A card dated exactly day 0 still gets
    // version 1, and 0.001 later it gets version 2. At exactly -10 not even version 1 has begun,
    // hence 99.
    struct Case {
        double offset;
        int ver;
        double base;
    } cases[] = {{0, 1, 100}, {0.001, 2, 200}, {-10, 99, 0}};
    for (const Case& k : cases) {
        auto c = card("C30");
        c->Calc_datetime = day(k.offset);
        const int result = c->Calc_qnt();
        if (k.ver == 99) {
            EXPECT_EQ(result, 99) << k.offset;
            EXPECT_EQ(c->lineCount(), 0);
            // The card has no lines here, so there is no version or quantity to look at.
            continue;
        }
        EXPECT_EQ(result, 0) << k.offset;
        EXPECT_EQ(c->C_Ver, k.ver) << k.offset;
        EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, k.base) << k.offset;
    }
}

TEST_P(MixLoadingTest, WithNoVersionInForceTheCardTakesVersionZero) {
    rawMats({{10}});
    // Version 0 is dated five days after the card and is taken all the same: it is the fallback
    // whose date does not count. The test above gets 99 at day -10 because it has no version 0.
    version("C30", 0, day(5));
    comp("C30", 0, 10, 150);
    auto c = card("C30");
    EXPECT_EQ(c->Calc_qnt(), 0);
    EXPECT_EQ(c->C_Ver, 0);
    EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 150);
}

TEST_P(MixLoadingTest, OnlyTheCardsOwnKeysFindAVersion) {
    rawMats({{10}});
    mix("C30", {{10, 100}});
    auto c = card("C30");
    c->Cust_code = 5;
    EXPECT_EQ(c->Calc_qnt(), 99);
    EXPECT_EQ(c->lineCount(), 0);
    // This has to come before the last call, since a successful Calc_qnt stores its rows.
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(card("C30")->Calc_qnt(), 0);
}

TEST_P(MixLoadingTest, BaseItemAddsWhatTheItemLacksAndItsQuantityWins) {
    rawMats({{10}, {20}, {30}});
    version("C30", 1, day(-1), 0, QStringLiteral("B1"));
    comp("C30", 1, 10, 100);
    comp("C30", 1, 20, 50);
    // Raw material 10 is in both recipes and takes the base item's 120 over the item's own 100.
    // Raw material 30 comes from B1 alone, and 5 a unit for 2 units gives a total of 10.
    mix("B1", {{10, 120}, {30, 5}});
    auto c = card("C30", 2);
    ASSERT_EQ(c->Calc_qnt(), 0);
    ASSERT_EQ(c->lineCount(), 3);
    EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 120);
    EXPECT_DOUBLE_EQ(line(*c, 20).Base_Qnt, 50);
    EXPECT_DOUBLE_EQ(line(*c, 30).Total_qnt, 10);
    // Mdo_modif_Mask holds the code of the item whose recipe supplied the line.
    EXPECT_EQ(line(*c, 20).Mdo_modif_Mask, QStringLiteral("C30"));
    EXPECT_EQ(line(*c, 30).Mdo_modif_Mask, QStringLiteral("B1"));
    EXPECT_EQ(c->C_Ver, 1);
    EXPECT_EQ(storedRows(), 3);
}

TEST_P(MixLoadingTest, MissingOrCircularBaseItemGives98WithoutTotals) {
    rawMats({{10}, {20}});
    version("C30", 1, day(-1), 0, QStringLiteral("NOPE"));
    comp("C30", 1, 10, 100);
    auto c = card("C30");
    EXPECT_EQ(c->Calc_qnt(), 98);
    // The item's own line was loaded before the base item failed and stays on the card, so a
    // caller must go by the return code and not by the presence of lines.
    EXPECT_EQ(c->lineCount(), 1);
    EXPECT_EQ(storedRows(), 0);

    // R1 names R2 as its base and R2 names R1. Loading must notice the circle and return 98
    // instead of following it for ever.
    version("R1", 1, day(-1), 0, QStringLiteral("R2"));
    comp("R1", 1, 10, 1);
    version("R2", 1, day(-1), 0, QStringLiteral("R1"));
    comp("R2", 1, 20, 2);
    EXPECT_EQ(card("R1")->Calc_qnt(), 98);
}

TEST_P(MixLoadingTest, TrimWaterIsSharedOverTheWaterLinesByTheirQuantity) {
    rawMats({{10}, {40, kWater}, {41, kWater}, {42, kWater}});
    mix("C30", {{10, 300}, {40, 100}, {41, 50}});
    mix("DRY", {{10, 300}});
    mix("ZERO", {{10, 300}, {42, 0}});
    // Trim water is taken off in proportion to each water line. With 30 on lines of 100 and 50,
    // the first loses 30 x 100 / 150 = 20 and the second 10, leaving 80 and 40. A negative trim
    // adds: -15 brings 100 to 110. Without water lines, or with a water total of 0, there is
    // nothing to share over and the quantities stay as they are.
    struct Case {
        const char* item;
        double trim;
        int rm;
        double base;
    } cases[] = {{"C30", 30, 40, 80},  {"C30", 30, 41, 40},   {"C30", -15, 40, 110}, {"C30", 0, 41, 50},
                 {"DRY", 30, 10, 300}, {"ZERO", 30, 42, 0.0}, {"ZERO", 30, 10, 300}};
    for (const Case& k : cases) {
        auto c = card(QString::fromLatin1(k.item));
        c->Trim_water_per_unit = k.trim;
        ASSERT_EQ(c->Calc_qnt(), 0) << k.item;
        EXPECT_DOUBLE_EQ(line(*c, k.rm).Base_Qnt, k.base) << k.item << " trim " << k.trim << " rm " << k.rm;
        EXPECT_DOUBLE_EQ(line(*c, k.rm).Real_qnt, k.base) << k.item;
    }
}

TEST_P(MixLoadingTest, RelativeLinesAreDosedOnTheirGroup) {
    // Two ways to name the materials a line is dosed on: group 7 has no list, and its members are
    // the raw materials that carry the 7 themselves, while group 8 lists its members by code.
    Put_Value_Line(3411, 7, QStringLiteral("Cements"), {});
    Put_Value_Line(3411, 8, QStringLiteral("Listed"), {{"RM_1", 12}, {"RM_2", 15}});
    rawMats({{50, kCement, 7},
             {51, kCement, 7},
             {60, kAdmixture, 0, 7, 1, 100},
             {1},
             {12},
             {15},
             {61, kAdmixture, 0, 8, 1, 1},
             {62, kAdmixture, 0, 8, 3, 0}});
    mix("C30", {{50, 200}, {51, 100}, {60, 0.5}});
    mix("L", {{1, 300}, {12, 100}, {15, 50}, {61, 0.01}, {62, 0.01}});
    auto c = card("C30", 2);
    ASSERT_EQ(c->Calc_qnt(), 0);
    // The two cements give 200 + 100 = 300. The dose is 0.5 x 300 / 100 = 1.5 a unit, and 3 for
    // the 2 units of the card.
    EXPECT_DOUBLE_EQ(line(*c, 60).Relative_qnt, 300);
    EXPECT_DOUBLE_EQ(line(*c, 60).Real_qnt, 1.5);
    EXPECT_DOUBLE_EQ(line(*c, 60).Total_qnt, 3);
    EXPECT_DOUBLE_EQ(line(*c, 60).Base_qnt_total, 3);

    auto l = card("L");
    ASSERT_EQ(l->Calc_qnt(), 0);
    EXPECT_EQ(line(*l, 61).Related_rm_codes_list, QStringLiteral("#12#15#0#0#0#0#0#0#0#"));
    // Raw material 1 is no member: "#1#" is not in the list.
    EXPECT_DOUBLE_EQ(line(*l, 61).Real_qnt, 1.5);
    // A divider of 0 counts as 1.
    EXPECT_DOUBLE_EQ(line(*l, 62).Real_qnt, 4.5);
}

TEST_P(MixLoadingTest, RelativeLinesInARingEnd) {
    // Raw material 70 is dosed on 71 and 71 on 70, so neither can wait for the other to be
    // finished. The checks ask just for an end with finite numbers and for an untouched ordinary
    // line, and fix no value for the ring itself.
    Put_Value_Line(3411, 1, QStringLiteral("A"), {{"RM_1", 71}});
    Put_Value_Line(3411, 2, QStringLiteral("B"), {{"RM_1", 70}});
    rawMats({{70, kAdmixture, 0, 1, 1, 1}, {71, kAdmixture, 0, 2, 1, 1}, {10}});
    mix("RING", {{10, 100}, {70, 1}, {71, 1}});
    auto c = card("RING");
    ASSERT_EQ(c->Calc_qnt(), 0);
    EXPECT_TRUE(std::isfinite(line(*c, 70).Total_qnt));
    EXPECT_TRUE(std::isfinite(line(*c, 71).Total_qnt));
    EXPECT_DOUBLE_EQ(line(*c, 10).Total_qnt, 100);
}

TEST_P(MixLoadingTest, ZeroLinesGoAfterStoringOnlyWhenAsked) {
    rawMats({{10}, {20}});
    mix("C30", {{10, 100}, {20, 0}});
    for (bool keep : {true, false}) {
        auto c = card("C30");
        c->Keep_Zero_qty = keep;
        ASSERT_EQ(c->Calc_qnt(), 0);
        EXPECT_EQ(c->lineCount(), keep ? 2 : 1);
        EXPECT_EQ(c->get_index_of_RM_code(20) >= 0, keep);
        EXPECT_EQ(storedRows(), 2) << "the card is stored before zero lines go";
    }
}

TEST_P(MixLoadingTest, NegativeLineIsSetOffByVolumeAgainstItsReplacement) {
    // The last value names the replacement that a negative quantity is set off against: 90 for raw
    // material 80, and 99 for 81.
    rawMats({{80, kAggregate, 0, 0, 0, 0, 90}, {81, kAggregate, 0, 0, 0, 0, 99}, {90}, {10}});
    mix("SET", {{80, -10}, {90, 30}});
    mix("BIG", {{80, -40}, {90, 30}});
    mix("NONE", {{81, -5}, {10, 30}});
    struct Case {
        const char* item;
        int neg, other;
        double negTotal, otherTotal;
    } cases[] = {{"SET", 80, 90, 0, 20}, {"BIG", 80, 90, -10, 0}, {"NONE", 81, 10, -5, 30}};
    // In SET the -10 is taken from the 30, leaving 0 and 20. In BIG the 30 covers only part of the
    // -40, so the replacement ends at 0 and -10 remains. In NONE raw material 99 is not on the
    // card, and both lines keep their totals.
    for (const Case& k : cases) {
        auto c = card(QString::fromLatin1(k.item));
        ASSERT_EQ(c->Calc_qnt(), 0);
        EXPECT_DOUBLE_EQ(line(*c, k.neg).Total_qnt, k.negTotal) << k.item;
        EXPECT_DOUBLE_EQ(line(*c, k.other).Total_qnt, k.otherTotal) << k.item;
    }
}

TEST_P(MixLoadingTest, AddRawMaterialAndCopies) {
    rawMats({{10}, {20, kWater}});
    auto c = cardOf({{10, 123.456789}});
    EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 123.456789) << "a new raw material keeps its quantity";
    // False means the raw material already had a line. Its quantity is replaced, not added to, and
    // this path rounds to two decimals: 123.456789 becomes 123.46.
    EXPECT_FALSE(c->Add_RM_2_mix(10, 123.456789, QStringLiteral("C30")));
    EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 123.46);
    // True is no proof of a new line: the unknown raw material 999 also gives true but is not on
    // the card. Look up the index before using the line.
    EXPECT_TRUE(c->Add_RM_2_mix(999, 5, QStringLiteral("C30")));
    EXPECT_EQ(c->get_index_of_RM_code(999), -1);
    EXPECT_TRUE(c->Add_RM_2_mix(20, 5, QStringLiteral("X")));
    line(*c, 20).Modif = 2;
    EXPECT_EQ(c->get_index_of_batched_RM(20), 1);
    EXPECT_EQ(c->get_index_of_batched_RM(30), -1);

    BatchCard copy;
    // With both flags true the modification is merged into the base, 5 + 2 = 7, and Modif starts
    // again at 0. With both false the two values are carried over separately. The second call
    // replaces the lines of the first, and the source card keeps its own.
    c->Assign_to_Card(copy, true, true);
    ASSERT_EQ(copy.lineCount(), 2);
    EXPECT_DOUBLE_EQ(line(copy, 20).Base_Qnt, 7);
    EXPECT_DOUBLE_EQ(line(copy, 20).Modif, 0);
    // A copied line must point to its new card, not to the one it came from.
    EXPECT_EQ(line(copy, 20).Owner, &copy);
    c->Assign_to_Card(copy, false, false);
    EXPECT_DOUBLE_EQ(line(copy, 20).Base_Qnt, 5);
    EXPECT_DOUBLE_EQ(line(copy, 20).Modif, 2);
    EXPECT_EQ(c->Get_modif(), 0);
}

TEST_P(MixLoadingTest, GroupWithoutTypeIsAClearError) {
    // Group 9 exists but its TYPE has no value. The error has to name the raw material that uses
    // the group, so that the faulty entry can be found.
    Put_Value_Line(3401, 9, QStringLiteral("No type"), {{"TYPE", QString()}});
    rawMats({{10}, {11, 9}});
    mix("C30", {{10, 100}, {11, 5}});
    auto c = card("C30");
    try {
        c->Calc_qnt();
        // Reached only if Calc_qnt returns normally, which would otherwise let the test pass
        // without any error raised.
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Raw material 11"))) << e.what();
    }
}

TEST_P(MixLoadingTest, TheInstalledServiceCardComputesAndStoresTheSameRows) {
    rawMats({{10}, {40, kWater}});
    mix("C30", {{10, 300}, {40, 150}});
    Install_Engines_Services();
    std::unique_ptr<TBatch_card> viaService = Engine_Services().Create_Batch_card();
    ASSERT_NE(dynamic_cast<BatchCard*>(viaService.get()), nullptr);
    viaService->Item_Code = QStringLiteral("C30");
    viaService->Batch_book = 1;
    viaService->Prod_qnt = 3;
    viaService->Plant_no = 1;
    // Date_time is the key the stored rows are read back by. The two cards use 1 and 2 so that
    // neither reads the other's rows.
    viaService->Date_time = 1;
    viaService->Calc_datetime = day();
    ASSERT_EQ(viaService->Calc_qnt(), 0);
    auto direct = card("C30", 3);
    direct->Date_time = 2;
    ASSERT_EQ(direct->Calc_qnt(), 0);
    const QString rows = QStringLiteral("select MCT_RM_CODE, MCT_BASE_QNT, MCT_QNT, MCT_REAL_QNT from "
                                        "XQ_TEMP_MIX_COMP where MCT_DATETIME = %1"
                                        " order by MCT_RM_CODE");
    auto read = [&](int key) {
        QStringList out;
        auto q = Open_Sql(rows.arg(key));
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q->Fields(0).AsInteger())
                       .arg(q->Fields(1).AsFloat())
                       .arg(q->Fields(2).AsFloat())
                       .arg(q->Fields(3).AsFloat());
        return out;
    };
    EXPECT_EQ(read(1), read(2));
    // Comparing the cards with each other would also pass if both stored nothing, so the rows are
    // spelled out too: 300 a unit for 3 units is 900, and 150 is 450.
    EXPECT_EQ(read(1), QStringList({"10 300 300 900", "40 150 150 450"}));
    Set_Engine_Services(nullptr);
}

SOVRANE_DB_TEST(MixLoadingTest);
