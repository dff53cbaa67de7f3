// The split of a batch card over a batch unit's silos and its hand-over: shares, silos that miss 100,
// lines with nothing to weigh, silo adjustments, weighing orders and their scale readings, the
// returned material over split lines, and a hand-over that is written whole or not at all.

#include "core/db/db.h"
#include "engines/batch/batch_card.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

// Builds batch cards in memory, splits their lines over the silos of one batch unit and reads back
// what the hand-over leaves in the database. The helpers set up silo shares first, because
// build_for_bu splits by the shares it finds. It writes a silo number and a share of the
// quantities onto each line, and send_to_bu then uses that number to reach the matching
// XQ_BU_SILOS row before it stamps the unit in XQ_BATCH_UNITS. A test that changes shares must
// therefore do so before build_for_bu, and must build before it sends if it expects quantities in
// the silos.
class SiloSplitTest : public PlantTest {
protected:
    static constexpr int kUnit = 5;
    static constexpr int kCement = 1, kSand = 2, kGravel = 3, kWater = 4;

    // One more physical silo of the raw material and the unit's silo over it.
    void addSilo(int silo, int rawMat, int percent, int channel = 1, int modifGroup = 0) {
        // The physical silo gets the same number as the unit's silo, so tests can expect
        // Phis_Silo_num and Bu_Silo_num to be equal.
        Insert_Row("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE", "PHS_MODIF_GROUP"},
                   {kPlant, silo, rawMat, modifGroup});
        Insert_Row("XQ_BU_SILOS",
                   {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_WGH_CHN_NUM",
                    "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT"},
                   {kPlant, kUnit, silo, silo, channel, rawMat, percent});
    }
    void setShare(int silo, int percent) {
        // Filters on the silo number alone, so a silo with that number in another unit changes
        // too.
        exec(QStringLiteral("update XQ_BU_SILOS set BUS_RAW_MAT_PERCENT = %1 where BUS_NUM = %2")
                 .arg(percent)
                 .arg(silo));
    }
    // Sand in silo 2 (60 %) and silo 5 (40 %, no weighing channel, modification group 8).
    void splitSand() {
        // Silo 2 has to give up 40 % first, or the shares of sand would not add up to 100 and the
        // line would be reported.
        setShare(2, 60);
        addSilo(5, kSand, 40, 0, 8);
    }

    std::unique_ptr<BatchCard> card() {
        auto c = std::make_unique<BatchCard>();
        c->Plant_no = kPlant;
        c->Item_Code = QString::fromLatin1(kItem);
        // add() divides by this quantity, so it must be set before the first line is added.
        c->Prod_qnt = 8;
        c->Date_time = 4711;
        return c;
    }
    // Hands the line over to the card and returns a reference, so that a test can still set
    // modifiers, returned material or a relation before the split.
    static TBatch_card_item& add(BatchCard& c, int rm, double total, const QString& desc = QString(),
                                 QChar type = QLatin1Char('A')) {
        auto it = std::make_unique<TBatch_card_item>();
        it->Raw_mat_code = rm;
        it->Raw_Mat_Batched_RM_code = rm;
        it->Raw_Mat_desc = desc.isEmpty() ? QStringLiteral("RM %1").arg(rm) : desc;
        it->Total_qnt = total;
        // The quantity per produced unit: a total of 1000 over 8 gives 125, which a 60/40 split
        // turns into 75 and 50.
        it->Real_qnt = total / c.Prod_qnt;
        it->Base_Qnt = it->Real_qnt;
        it->Base_qnt_total = total;
        it->RM_TYPE = type;
        return c.addLine(std::move(it));
    }
    static TBatch_card_item& line(BatchCard& c, int rm) { return c.line(c.get_index_of_RM_code(rm)); }
    double silo(const char* column, int bus, int unit = kUnit) {
        return scalar(QStringLiteral("select %1 from XQ_BU_SILOS where BUS_PLANT = %2 and BUS_BU_NUMBER = %3"
                                     " and BUS_NUM = %4")
                          .arg(QString::fromLatin1(column))
                          .arg(kPlant)
                          .arg(unit)
                          .arg(bus))
            .toDouble();
    }
    // Has no condition on purpose: silos of other units are filled as well, which lets a test see
    // that a hand-over clears only its own unit.
    void fillSilos(double value) {
        exec(QStringLiteral(
                 "update XQ_BU_SILOS set BUS_REQ_QNT = %1, BUS_REQ_QNT_TOTAL = %1, BUS_RET_QTY = %1,"
                 " BUS_BASE_REQ_QNT = %1, BUS_PERM_MODIF_QTY = %1, BUS_ACTUAL_QNT = %1,"
                 " BUS_ACTUAL_QNT_TOTAL = %1, BUS_RET_QTY_REAL = %1")
                 .arg(value));
    }
    QVariant stamp(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_BATCH_UNITS where BTU_PLANT = %2 and BTU_NUMBER = %3")
                          .arg(QString::fromLatin1(column))
                          .arg(kPlant)
                          .arg(kUnit));
    }
};

TEST_P(SiloSplitTest, LineSplitSixtyFortyKeepsItsTotalsAndReturnedMaterialOnce) {
    splitSand();
    auto c = card();
    TBatch_card_item& sand = add(*c, kSand, 1000);
    // On this plain line the modification stays out of the split base: 125 * 0.6 is 75, and both
    // parts end with Modif 0.
    sand.Modif = 5;
    sand.returned_qnt = 2;
    sand.returned_qnt_real = 1;
    QString reply;
    EXPECT_EQ(c->build_for_bu(kPlant, kUnit, reply), 0);
    EXPECT_TRUE(reply.isEmpty());
    ASSERT_EQ(c->lineCount(), 2);
    // The first part stays in the line's own place and the second is appended, with a key that
    // matches material 2 and silo 5.
    EXPECT_EQ(c->Card_List[1].key, QStringLiteral("2_5"));
    const TBatch_card_item& a = c->line(0);
    const TBatch_card_item& b = c->line(1);
    EXPECT_DOUBLE_EQ(a.Total_qnt, 600);
    EXPECT_DOUBLE_EQ(b.Total_qnt, 400);
    EXPECT_DOUBLE_EQ(a.Total_qnt + b.Total_qnt, 1000);
    EXPECT_DOUBLE_EQ(a.Base_Qnt, 75);
    EXPECT_DOUBLE_EQ(b.Real_qnt, 50);
    EXPECT_DOUBLE_EQ(a.Modif, 0);
    EXPECT_DOUBLE_EQ(b.Modif, 0);
    EXPECT_DOUBLE_EQ(a.returned_qnt, 1.2);
    EXPECT_DOUBLE_EQ(b.returned_qnt, 0.8);
    EXPECT_DOUBLE_EQ(a.returned_qnt_real, 0.6);
    EXPECT_DOUBLE_EQ(b.returned_qnt_real, 0.4);
    EXPECT_EQ(a.Bu_Silo_num, 2);
    EXPECT_EQ(a.Bu_Silo_percent, 60);
    EXPECT_FALSE(a.Raw_Mat_added_Manualy);
    EXPECT_EQ(a.bus_adjustment_method, QLatin1Char('Q'));
    EXPECT_EQ(b.Bu_Silo_num, 5);
    EXPECT_EQ(b.Phis_Silo_num, 5);
    EXPECT_EQ(b.Bu_Silo_percent, 40);
    EXPECT_EQ(b.Phis_Silo_modif_grp, 8);
    // Silo 5 has no weighing channel (0), so its part is flagged as added by hand, while the part
    // in silo 2 is not.
    EXPECT_TRUE(b.Raw_Mat_added_Manualy);

    c->send_to_bu(kPlant, kUnit);
    EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT", 2), 600);
    EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT_TOTAL", 5), 400);
    // 0.6 and 0.4 add up to the line's 1, so splitting does not count the returned material twice.
    EXPECT_DOUBLE_EQ(silo("BUS_RET_QTY_REAL", 2) + silo("BUS_RET_QTY_REAL", 5), 1);
    // Each part carries the whole line's base total.
    EXPECT_DOUBLE_EQ(silo("BUS_BASE_REQ_QNT", 5), 1000);

    c->save_Returned_qnt(kPlant, 900);
    EXPECT_DOUBLE_EQ(scalar("select sum(SDQ_REAL_QNT) from XQ_SHD_PQNT where SDQ_NUMBER = 900").toDouble(),
                     1);
    // The silo code is stored negated, and the requested quantity holds the real returned share,
    // 0.4, not the 0.8 of returned_qnt.
    EXPECT_DOUBLE_EQ(scalar("select SDQ_REQ_QNT from XQ_SHD_PQNT where SDQ_SILO_CODE = -5").toDouble(), 0.4);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_PQNT").toInt(), 2);
}

TEST_P(SiloSplitTest, RelativeLineSplitsItsDosedQuantity) {
    splitSand();
    auto c = card();
    TBatch_card_item& sand = add(*c, kSand, 1000);
    // The related group makes the line relative. Its modification is then added to the base before
    // the split: 0.5 + 0.25 is 0.75, which gives 0.45 and 0.3.
    sand.Related_Rm_Grp = 3;
    sand.Base_Qnt = 0.5;
    sand.Modif = 0.25;
    QString reply;
    c->build_for_bu(kPlant, kUnit, reply);
    EXPECT_DOUBLE_EQ(c->line(0).Base_Qnt, 0.45);
    EXPECT_DOUBLE_EQ(c->line(1).Base_Qnt, 0.3);
}

TEST_P(SiloSplitTest, SharesThatMissAHundredAreCountedAndReported) {
    setShare(3, 50);
    addSilo(6, kGravel, 40);
    splitSand();
    auto c = card();
    add(*c, 0, 10);                                  // no raw material: skipped
    add(*c, kSand, 0);                               // nothing to weigh: largest share, not counted
    add(*c, kGravel, 900, QStringLiteral("Gravel")); // 50 + 40
    add(*c, 9, 20, QStringLiteral("Fibre"));         // no silo at all
    add(*c, kCement, 300, QStringLiteral("Cement")); // 100
    QString reply;
    // Counts the lines that miss 100, here Gravel with 90 and Fibre with 0. The line without
    // material and the one with nothing to weigh stay in the card uncounted.
    EXPECT_EQ(c->build_for_bu(kPlant, kUnit, reply), 2);
    EXPECT_EQ(reply, QStringLiteral("Gravel,Fibre"));
    EXPECT_EQ(sink->messages, (QStringList{QStringLiteral("The Total percentage is not 100%, for Gravel"),
                                           QStringLiteral("The Total percentage is not 100%, for Fibre")}));
    EXPECT_EQ(c->line(1).Bu_Silo_num, 2);
    EXPECT_EQ(c->line(1).Bu_Silo_percent, 60);
    EXPECT_DOUBLE_EQ(c->line(1).Total_qnt, 0);
    // Shares are not scaled up to 100: 900 gives 450 and 360, so 90 remains unassigned. The second
    // gravel part comes after the five original lines, at index 5.
    EXPECT_DOUBLE_EQ(c->line(2).Total_qnt + c->line(5).Total_qnt, 810);
    EXPECT_EQ(c->line(3).Bu_Silo_num, 0);
    EXPECT_DOUBLE_EQ(c->line(3).Total_qnt, 20);
    EXPECT_EQ(c->lineCount(), 6);

    // A unit without silos: every line to weigh is reported, nothing breaks.
    auto bare = card();
    add(*bare, kCement, 300, QStringLiteral("Cement"));
    add(*bare, kSand, 0);
    // The reply still holds the names from the first card, so this also shows that build_for_bu
    // replaces the text instead of appending to it.
    EXPECT_EQ(bare->build_for_bu(kPlant, 99, reply), 1);
    EXPECT_EQ(reply, QStringLiteral("Cement"));
    EXPECT_EQ(bare->line(1).Bu_Silo_num, 0);
    EXPECT_EQ(bare->send_to_bu(kPlant, 99), 0);
}

// Each line takes its own material's silos of the unit with a share, in silo order; a line with
// nothing to weigh names the silo of the largest share, the lowest number among equal shares.
TEST_P(SiloSplitTest, EachLineTakesItsOwnMaterialsSilosOfTheUnit) {
    addSilo(7, kSand, 50);
    // Silos 2 and 7 now tie at 50, and the line with nothing to weigh must settle on silo 2.
    setShare(2, 50);
    addSilo(6, kGravel, 0); // no share: never a part
    auto c = card();
    add(*c, kSand, 0);
    add(*c, kGravel, 900);
    add(*c, kCement, 300);
    QString reply;
    EXPECT_EQ(c->build_for_bu(kPlant, kUnit, reply), 0);
    ASSERT_EQ(c->lineCount(), 3);
    const struct {
        int line, silo, percent;
        double total;
    } cases[] = {{0, 2, 50, 0}, {1, 3, 100, 900}, {2, 1, 100, 300}};
    for (const auto& k : cases) {
        EXPECT_EQ(c->line(k.line).Bu_Silo_num, k.silo) << k.line;
        EXPECT_EQ(c->line(k.line).Phis_Silo_num, k.silo) << k.line;
        EXPECT_EQ(c->line(k.line).Bu_Silo_percent, k.percent) << k.line;
        EXPECT_DOUBLE_EQ(c->line(k.line).Total_qnt, k.total) << k.line;
    }
}

TEST_P(SiloSplitTest, SiloAdjustmentAndRounding) {
    // At 100 a factor of 5 gives 105 both as a percentage and as a quantity; only P with -10 on 50
    // tells them apart, as 45 is a tenth less where a plain subtraction would give 40. The unknown
    // method X leaves the total alone. Requests are rounded to two decimals with halves away from
    // zero, so -12.345 becomes -12.35.
    struct Case {
        const char* method;
        double factor, total, request;
    } cases[] = {{"P", 5, 100, 105}, {"Q", 5, 100, 105},      {"percent", 5, 100, 105},
                 {"", 5, 100, 105},  {"P", 0, 100, 100},      {"X", 5, 100, 100},
                 {"P", -10, 50, 45}, {"Q", 0, 12.345, 12.35}, {"Q", 0, -12.345, -12.35}};
    for (const Case& k : cases) {
        exec(QStringLiteral("update XQ_BU_SILOS set BUS_ADJUSTMENT_METHOD = '%1', BUS_ADJUSTMENT_FACTOR = %2"
                            " where BUS_NUM = 1")
                 .arg(QString::fromLatin1(k.method))
                 .arg(k.factor));
        // Each case needs a fresh card, because the split writes the silo's data onto the lines.
        auto c = card();
        add(*c, kCement, k.total);
        QString reply;
        c->build_for_bu(kPlant, kUnit, reply);
        c->send_to_bu(kPlant, kUnit);
        EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT", 1), k.request) << k.method << " " << k.factor;
        EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT_TOTAL", 1), k.request) << k.method << " " << k.factor;
    }
}

TEST_P(SiloSplitTest, WeighingOrdersAccumulateAlongTheirScale) {
    auto order = [](int code, int plant, int unit, int rm, int w, int d) {
        Insert_Row(
            "XQ_WGH_ORDER",
            {"WGHO_CODE", "WGHO_PLANT", "WGHO_BATCH_UNIT", "WGHO_RAW_MAT", "WGHO_W_ORDER", "WGHO_D_METHOD"},
            {code, plant, unit, rm, w, d});
    };
    order(3, kPlant, kUnit, kGravel, 21, 0);
    order(3, kPlant, kUnit, kSand, 12, 0);
    order(3, kPlant, kUnit, kCement, 11, 6);
    order(3, kPlant, kUnit, kWater, 30, 4);
    order(3, kPlant, 0, 9, 1, 1); // another unit's order never applies
    order(4, kPlant, kUnit, 9, 2, 2);
    auto c = card();
    // Selects the orders with code 3, so the code 4 order for material 9 is ignored and that line
    // keeps order 0.
    c->W_order_code = 3;
    add(*c, kGravel, 30);
    add(*c, kSand, 50);
    add(*c, kCement, 100);
    add(*c, kWater, 70, QString(), QLatin1Char('D'));
    add(*c, 9, 5);
    QString reply;
    c->build_for_bu(kPlant, kUnit, reply);
    c->send_to_bu(kPlant, kUnit);
    EXPECT_DOUBLE_EQ(line(*c, kCement).Accumulated_qnt, 100);
    // Orders 11 and 12 share one running total, 100 + 50, whatever order the lines were added in.
    // Gravel with order 21 starts again at its own 30.
    EXPECT_DOUBLE_EQ(line(*c, kSand).Accumulated_qnt, 150);
    EXPECT_DOUBLE_EQ(line(*c, kGravel).Accumulated_qnt, 30);
    EXPECT_EQ(line(*c, 9).W_Order, 0);
    EXPECT_DOUBLE_EQ(line(*c, 9).Accumulated_qnt, 5);
    ASSERT_TRUE(c->Card_List_By_Grading);
    QList<int> sequence;
    for (const GradingEntry& g : *c->Card_List_By_Grading)
        sequence << g.item->Raw_mat_code;
    // Sorted by weighing order: 0, 11, 12, 21, 30. The line without an order comes first.
    EXPECT_EQ(sequence, (QList<int>{9, kCement, kSand, kGravel, kWater}));
    EXPECT_EQ(silo("BUS_WGH_ORDER", kCement), 11);
    EXPECT_EQ(silo("BUS_WGH_ORDER", kWater), 4); // a discharged material sends its method
    EXPECT_EQ(stamp("BTU_TMP_DISPATCHER").toInt(), kPlant);
    EXPECT_EQ(stamp("BTU_TMP_DATETIME").toInt(), 4711);
}

TEST_P(SiloSplitTest, CardWithoutLinesClearsTheSilosAndLeavesTheUnit) {
    fillSilos(9);
    // 77 differs from the card's 4711, so an unwanted stamp would show.
    exec("update XQ_BATCH_UNITS set BTU_TMP_DISPATCHER = 1, BTU_TMP_DATETIME = 77");
    auto c = card();
    EXPECT_EQ(c->send_to_bu(kPlant, kUnit), 0);
    for (const char* column :
         {"BUS_REQ_QNT", "BUS_REQ_QNT_TOTAL", "BUS_RET_QTY", "BUS_BASE_REQ_QNT", "BUS_PERM_MODIF_QTY",
          "BUS_ACTUAL_QNT", "BUS_ACTUAL_QNT_TOTAL", "BUS_RET_QTY_REAL"})
        EXPECT_DOUBLE_EQ(silo(column, 3), 0) << column;
    EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT", 3, 4), 9); // another unit's silos stay
    EXPECT_EQ(stamp("BTU_TMP_DATETIME").toInt(), 77);

    // A line that was never split names no silo: its update finds none.
    add(*c, kCement, 300);
    fillSilos(9);
    c->send_to_bu(kPlant, kUnit);
    // The silos were cleared before the line's update missed, so the 9 is gone and the 300 is not
    // there. The stamp is still written, because the card now has a line.
    EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT", kCement), 0);
    EXPECT_EQ(stamp("BTU_TMP_DATETIME").toInt(), 4711);
}

TEST_P(SiloSplitTest, FailedHandOverLeavesTheSilosAsTheyWere) {
    fillSilos(9);
    auto c = card();
    add(*c, kCement, 300);
    QString reply;
    c->build_for_bu(kPlant, kUnit, reply);
    // The unit's stamp, written after the silos, fails.
    exec("drop table XQ_BATCH_UNITS");
    EXPECT_THROW(c->send_to_bu(kPlant, kUnit), DbError);
    // Without the rollback cement would hold the new 300 here and gravel's actual quantity would
    // be cleared to 0.
    EXPECT_DOUBLE_EQ(silo("BUS_REQ_QNT", kCement), 9);
    EXPECT_DOUBLE_EQ(silo("BUS_ACTUAL_QNT", kGravel), 9);
}

SOVRANE_DB_TEST(SiloSplitTest);
