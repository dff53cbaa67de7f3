// The mix designs report: the moment of the cards, the code mask, the refusals before anything is
// built, the item range and base mixtures, and the technical additions of a book taken from the plant
// books against a book chosen explicitly.

#include "core/runtime/app_context.h"
#include "production/design/mix_reports.h"
#include "production/tests/mix_design_fixture.h"

#include <gtest/gtest.h>

class MixReportsTest : public MixDesignTest {
protected:
    static constexpr int kKey = 777;

    void SetUp() override {
        MixDesignTest::SetUp();
        clock->set(day().toQDateTime());
        for (const char* item : {"C30-20", "C30-40", "C40-20", "P20"}) {
            const QString code = QString::fromLatin1(item);
            mix(code, {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}, {kWaterRm, 170}});
            Insert_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
                       {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
                        "BBI_BATCH_UNIT", "BBI_LAST_VER"},
                       {1, 0, 0, code, 0, 0, 1});
        }
        // C30-40 is made from C30-20.
        exec(QStringLiteral(
            "update XQ_BBK_MIX_TICKETS set BBM_BASE_ITEM = 'C30-20' where BBM_ITEM_CODE = 'C30-40'"));
    }
    MixReportSelections selections() {
        MixReportSelections s;
        s.bookText = QStringLiteral("1");
        s.effectiveOn = day().toDate();
        return s;
    }
    QStringList storedItems() {
        auto q = Open_Sql(
            QStringLiteral("select distinct MCT_ITEM_CODE from XQ_TEMP_MIX_COMP where MCT_DATETIME = :K"
                           " order by MCT_ITEM_CODE"),
            {{"K", -kKey}});
        QStringList items;
        for (; !q->Eof(); q->Next())
            items << q->Fields(0).AsString().trimmed();
        return items;
    }
    double storedCement() {
        return scalar(QStringLiteral("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_DATETIME = %1"
                                     " and MCT_RM_CODE = %2 and MCT_ITEM_CODE = 'C30-20'")
                          .arg(-kKey)
                          .arg(kCementRm))
            .toDouble();
    }
};

TEST(MixReports, MaskFitsTheFirstCharacters) {
    const struct {
        const char* code;
        const char* mask;
        bool fits;
    } cases[] = {{"C30-20", "C30", true},    {"C30-20", "C?0", true},     {"C30-20", "c30-2?", true},
                 {"C30-20", "C40", false},   {"C3", "C30", false},        {"C30-20", "", true},
                 {"C30-20", "??????", true}, {"C30-20", "???????", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Mix_Report_Mask_Fits(QString::fromLatin1(c.code), QString::fromLatin1(c.mask)), c.fits)
            << c.code << " " << c.mask;
}

TEST_P(MixReportsTest, EffectiveTodayIsNowAnotherDayItsEnd) {
    EXPECT_DOUBLE_EQ(Mix_Report_Moment(day().toDate()).days(), day().days());
    const DateTime other = Mix_Report_Moment(day(-3).toDate());
    EXPECT_DOUBLE_EQ(other.days(), std::floor(day(-3).days()) + 0.999999);
    // A version activated late on that day is in force for it.
    version(QStringLiteral("LATE"), 1, DateTime(std::floor(day(-3).days()) + 0.9));
    comp(QStringLiteral("LATE"), 1, kCementRm, 300);
    Insert_Row(
        QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
        {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT", "BBI_BATCH_UNIT"},
        {1, 0, 0, QStringLiteral("LATE"), 0, 0});
    MixReportSelections s = selections();
    s.effectiveOn = day(-3).toDate();
    s.mask = QStringLiteral("LATE");
    EXPECT_EQ(Build_Mix_Report(s, kKey).items, 1);
}

TEST_P(MixReportsTest, RefusalsBuildNothing) {
    const struct {
        const char* book;
        const char* plant;
        bool price;
        MixReportOutcome outcome;
    } cases[] = {
        {"x", "1", false, MixReportOutcome::InvalidBook},
        {"1", "", true, MixReportOutcome::PlantMissing},
        {"1", "p", true, MixReportOutcome::InvalidPlant},
    };
    for (const auto& c : cases) {
        MixReportSelections s = selections();
        s.bookText = QString::fromLatin1(c.book);
        s.plantText = QString::fromLatin1(c.plant);
        s.calcPrice = c.price;
        EXPECT_EQ(Build_Mix_Report(s, kKey).outcome, c.outcome) << c.book << "/" << c.plant;
    }
    EXPECT_EQ(storedRows(), 0);
}

TEST_P(MixReportsTest, RangeMaskAndBaseMixtures) {
    const struct {
        const char* from;
        const char* to;
        const char* mask;
        bool baseOnly;
        QStringList items;
    } cases[] = {
        {"", "", "", false, {"C30-20", "C30-40", "C40-20", "P20"}},
        {"C30-40", "C40-20", "", false, {"C30-40", "C40-20"}},
        {"", "C30-40", "", false, {"C30-20", "C30-40"}},
        {"C4' or '1'='1", "", "", false, {"C40-20", "P20"}},
        {"", "", "C?0-2", false, {"C30-20", "C40-20"}},
        {"", "", "C30", true, {"C30-20"}},
    };
    for (const auto& c : cases) {
        Clear_Mix_Report(kKey);
        MixReportSelections s = selections();
        s.fromItem = QString::fromLatin1(c.from);
        s.toItem = QString::fromLatin1(c.to);
        s.mask = QString::fromLatin1(c.mask);
        s.onlyBaseMixtures = c.baseOnly;
        const MixReportResult r = Build_Mix_Report(s, kKey);
        EXPECT_EQ(r.outcome, MixReportOutcome::Built);
        EXPECT_EQ(storedItems(), c.items) << c.from << "|" << c.to << "|" << c.mask;
    }
    // An item without a version up to the day is still a base mixture: it is kept and, having no
    // version in force, skipped by the card without stopping the build.
    Insert_Row(
        QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
        {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT", "BBI_BATCH_UNIT"},
        {1, 0, 0, QStringLiteral("C30-99"), 0, 0});
    version(QStringLiteral("C30-99"), 1, day(5));
    comp(QStringLiteral("C30-99"), 1, kCementRm, 300);
    Clear_Mix_Report(kKey);
    MixReportSelections s = selections();
    s.mask = QStringLiteral("C30");
    s.onlyBaseMixtures = true;
    s.effectiveOn = day(6).toDate();
    EXPECT_EQ(Build_Mix_Report(s, kKey).items, 2);
    EXPECT_EQ(storedItems(), (QStringList{"C30-20", "C30-99"}));
    Clear_Mix_Report(kKey);
    EXPECT_EQ(storedRows(), 0);
}

TEST_P(MixReportsTest, PlantBooksBringTheirTechnicalAdditionsAnExplicitBookNone) {
    Insert_Row(QStringLiteral("XQ_PLANT_BOOKS"), {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
               {1, day(-30).days(), 1});
    Insert_Row(QStringLiteral("XQ_TECH_ADD"),
               {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO"},
               {1, day(-30).days(), 0, 7, 0, 0, 0, 0});
    Put_Value_Line(3205, 7, QStringLiteral("Extra cement"), {{"OPERATION_BOOK_NUMBER", 40}});
    Insert_Row(QStringLiteral("XQ_MODIF_BOOKS"), {"MBK_NO", "MBK_OPER_TYPE"}, {40, QStringLiteral("F")});
    Insert_Row(QStringLiteral("XQ_MODIF_TICKETS"), {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
               {40, 1, day(-40).days()});
    Insert_Row(QStringLiteral("XQ_MODIF_OPERATIONS"),
               {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
               {40, 1, QStringLiteral("C??-??"), kCementRm, QStringLiteral("F"), 10.0});
    MixReportSelections s = selections();
    s.mask = QStringLiteral("C30-20");
    s.calcPrice = true;
    s.plantText = QStringLiteral("1");
    ASSERT_EQ(Build_Mix_Report(s, kKey).items, 1);
    const double explicitBook = storedCement();
    EXPECT_DOUBLE_EQ(explicitBook, 320);
    Clear_Mix_Report(kKey);
    s.bookText.clear();
    ASSERT_EQ(Build_Mix_Report(s, kKey).items, 1);
    EXPECT_DOUBLE_EQ(storedCement(), 330);
}

SOVRANE_DB_TEST(MixReportsTest);
