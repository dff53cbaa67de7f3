// Returned concrete in a new load: the age band's book, the docket's quantity that counts, what the
// returned part holds and how much the new load takes less, raw materials the new mix lacks, dockets
// without quantity, the returned-card book operations, and the material-use rows of the new docket.

#include "engines/tests/card_fixture.h"

#include <gtest/gtest.h>

class ReturnedConcreteTest : public CardTest {
protected:
    static constexpr int kReturnedPlant = 3;
    static constexpr int kReturnedNo = 800;
    static constexpr int kCementRm = 20, kWaterRm = 30, kAdmixRm = 40;

    void docket(double qnt, int book = 0, int number = kReturnedNo) {
        Insert_Row(QStringLiteral("XQ_SHIP_DOCK"),
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_QNT", "SHD_ITEM", "SHD_BATCH_BOOK", "SHD_DATE"},
                   {kReturnedPlant, number, qnt, QStringLiteral("C30"), book, day().days()});
    }
    void used(int rm, double real, double req, int number = kReturnedNo) {
        Insert_Row(QStringLiteral("XQ_SHD_PQNT"),
                   {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REAL_QNT", "SDQ_REQ_QNT"},
                   {kReturnedPlant, number, rm, 1, real, req});
    }
    // A raw-material book with one version in force and one quantity operation on cement.
    void cementBook(int no, double qnt) {
        Insert_Row(QStringLiteral("XQ_MODIF_BOOKS"), {"MBK_NO", "MBK_OPER_TYPE"}, {no, QStringLiteral("F")});
        Insert_Row(QStringLiteral("XQ_MODIF_TICKETS"), {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
                   {no, 1, day(-10).days()});
        Insert_Row(QStringLiteral("XQ_MODIF_OPERATIONS"),
                   {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
                   {no, 1, QStringLiteral("C3?"), kCementRm, QStringLiteral("F"), qnt});
    }
    // A new load of 8 units with cement 300 and water 150 per unit, taking `taken` of the docket.
    std::unique_ptr<BatchCard> load(double taken = 2) {
        auto c = cardOf({{kCementRm, 300}, {kWaterRm, 150}}, 8);
        c->Returned_From_shd_Plant = kReturnedPlant;
        c->Returned_From_shd_No = kReturnedNo;
        c->Returned_Shd_Qnt = taken;
        return c;
    }
    void SetUp() override {
        CardTest::SetUp();
        rawMats({{kCementRm, kCement}, {kWaterRm, kWater}, {kAdmixRm, kAdmixture}, {10}, {11}, {12}, {13}});
    }
};

TEST_P(ReturnedConcreteTest, AgeBandChoosesTheBook) {
    // Book 100 + 10 × band adds band + 1 of cement per unit: the returned part of 2 units holds
    // 2 × (300 + q), so the new load takes 600 - 2q less.
    Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"),
               {"BBK_NO", "BBK_RET_MODIF_0", "BBK_RET_MODIF_10", "BBK_RET_MODIF_20", "BBK_RET_MODIF_30",
                "BBK_RET_MODIF_45", "BBK_RET_MODIF_60"},
               {5, 100, 110, 120, 130, 145, 160});
    Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO"}, {6}); // no age-band books
    for (const auto& [book, qnt] : {std::pair{100, 1}, {110, 2}, {120, 3}, {130, 4}, {145, 5}, {160, 6}})
        cementBook(book, qnt);
    struct Case {
        int book;
        int minutes;
        double returned;
    } cases[] = {{5, 9, 598},  {5, 0, 598},  {5, 10, 596}, {5, 12, 596},  {5, 20, 594}, {5, 44, 592},
                 {5, 45, 590}, {5, 59, 590}, {5, 60, 588}, {5, 600, 588}, {6, 12, 600}, {0, 12, 600}};
    for (const Case& k : cases) {
        exec(QStringLiteral("delete from XQ_SHIP_DOCK"));
        exec(QStringLiteral("delete from XQ_SHD_PQNT"));
        docket(8, k.book);
        used(kCementRm, 2400, 2400);
        clock->set(day().addMSecs(qint64(k.minutes) * 60000).toQDateTime());
        auto c = load();
        c->Calc_Returned_Qnt();
        EXPECT_DOUBLE_EQ(line(*c, kCementRm).returned_qnt, k.returned) << k.book << "/" << k.minutes;
        EXPECT_DOUBLE_EQ(line(*c, kCementRm).returned_qnt_real, 600) << k.book << "/" << k.minutes;
    }
}

TEST_P(ReturnedConcreteTest, WeighingFarBelowTheRequestCountsTheRequest) {
    docket(10);
    used(10, 40, 100);
    used(11, 60, 100);
    used(12, 0, 30);
    used(13, 20, 50); // two silos of one raw material: 40 of 100
    used(13, 20, 50);
    auto c = cardOf({{10, 1}, {11, 1}, {12, 1}, {13, 1}}, 8);
    c->Returned_From_shd_Plant = kReturnedPlant;
    c->Returned_From_shd_No = kReturnedNo;
    c->Returned_Shd_Qnt = 10;
    c->Calc_Returned_Qnt();
    EXPECT_DOUBLE_EQ(c->Returned_shd_total_qnt, 10);
    struct Case {
        int rm;
        double counted;
    } cases[] = {{10, 100}, {11, 60}, {12, 30}, {13, 100}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(line(*c, k.rm).returned_qnt_real, k.counted) << k.rm;
}

TEST_P(ReturnedConcreteTest, ReturnedPartIsDeductedFromTheNewLoad) {
    docket(8);
    used(kCementRm, 2400, 2400);
    used(kAdmixRm, 16, 16); // not in the new mix
    auto c = load();
    c->Calc_Returned_Qnt();
    EXPECT_DOUBLE_EQ(line(*c, kCementRm).returned_qnt, 600);
    EXPECT_DOUBLE_EQ(line(*c, kCementRm).returned_qnt_base, 300);
    EXPECT_DOUBLE_EQ(line(*c, kAdmixRm).returned_qnt, 4);
    EXPECT_DOUBLE_EQ(line(*c, kAdmixRm).Total_qnt, -4);
    EXPECT_DOUBLE_EQ(line(*c, kWaterRm).returned_qnt, 0);
    c->calc_total_qnt(false, false);
    EXPECT_DOUBLE_EQ(line(*c, kCementRm).Total_qnt, 1800);
    EXPECT_DOUBLE_EQ(line(*c, kWaterRm).Total_qnt, 1200);
    EXPECT_DOUBLE_EQ(line(*c, kAdmixRm).Total_qnt, -4);

    c->save_Returned_qnt(1, 901);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_PQNT where SDQ_NUMBER = 901").toInt(), 2);
    EXPECT_DOUBLE_EQ(
        scalar("select SDQ_REQ_QNT from XQ_SHD_PQNT where SDQ_NUMBER = 901 and SDQ_RAW_MAT = 20").toDouble(),
        600);
    EXPECT_EQ(
        scalar("select SDQ_SILO_CODE from XQ_SHD_PQNT where SDQ_NUMBER = 901 and SDQ_RAW_MAT = 40").toInt(),
        0);
}

TEST_P(ReturnedConcreteTest, DocketWithoutQuantityDeductsNothing) {
    struct Case {
        const char* what;
        bool docketRow;
        double qnt;
        bool materials;
    } cases[] = {{"missing docket", false, 0, true},
                 {"zero quantity", true, 0, true},
                 {"no materials", true, 8, false}};
    for (const Case& k : cases) {
        exec(QStringLiteral("delete from XQ_SHIP_DOCK"));
        exec(QStringLiteral("delete from XQ_SHD_PQNT"));
        if (k.docketRow)
            docket(k.qnt);
        if (k.materials)
            used(kCementRm, 2400, 2400);
        auto c = load();
        c->Calc_Returned_Qnt();
        c->calc_total_qnt(false, false);
        EXPECT_EQ(c->lineCount(), 2) << k.what;
        EXPECT_DOUBLE_EQ(line(*c, kCementRm).returned_qnt, 0) << k.what;
        EXPECT_DOUBLE_EQ(line(*c, kCementRm).Total_qnt, 2400) << k.what;
        EXPECT_DOUBLE_EQ(c->Returned_shd_total_qnt, k.qnt) << k.what;
    }
}

TEST_P(ReturnedConcreteTest, ReturnedCardOperations) {
    BatchCard ret;
    ret.Item_Code = QStringLiteral("C30");
    ret.Prod_qnt = 2;
    ret.Add_RM_2_mix(10, 100, ret.Item_Code);
    ret.Add_RM_2_mix(11, 300, ret.Item_Code);
    for (int i = 0; i < 2; ++i)
        ret.line(i).Active_modif_grp = 7;
    // Group quantity shared by real quantity, to 0.1; group percent to 0.01.
    EXPECT_DOUBLE_EQ(ret.Do_Modif_oper_on_ret(false, false, false, 9, 1, 7, 10, 1, "C30"), 10);
    EXPECT_DOUBLE_EQ(line(ret, 10).Modif, 2.5);
    EXPECT_DOUBLE_EQ(line(ret, 11).Real_qnt, 307.5);
    EXPECT_DOUBLE_EQ(ret.Do_Modif_oper_on_ret(false, true, false, 9, 1, 7, 3.333, 1, "C30"), 3.33 + 10);
    EXPECT_DOUBLE_EQ(line(ret, 10).Real_qnt, 103.33);
    // A raw-material quantity replaces the line's modification without clipping or a silo share.
    line(ret, 10).Bu_Silo_percent = 50;
    EXPECT_DOUBLE_EQ(ret.Do_Modif_oper_on_ret(true, false, false, 9, 1, 10, -150, 1, "C30"), -150);
    EXPECT_DOUBLE_EQ(line(ret, 10).Real_qnt, -50);
    EXPECT_FALSE(line(ret, 10).Modif_Type);
    ret.calc_total_qnt_on_ret(false);
    EXPECT_DOUBLE_EQ(line(ret, 10).Total_qnt, -100);
    // A book without a version in force: totals only, 99.
    EXPECT_EQ(ret.Modify_book_on_ret(55, 1, true), 99);
}

SOVRANE_DB_TEST(ReturnedConcreteTest);
