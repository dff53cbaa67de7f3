// Material cost of a unit of a mix at a plant: a card of 8 units, the plant's book of the period and
// its technical additions (quantity window, factor, batch unit, period start), a given book that is
// not the plant's, the configured plant, and the same answer through the engine services.

#include "core/runtime/ini.h"
#include "core/services/engine_services.h"
#include "engines/pricing/item_cost.h"
#include "engines/services/engines_services.h"
#include "engines/tests/card_fixture.h"

#include <gtest/gtest.h>

class ItemMatCostTest : public CardTest {
protected:
    static constexpr int kPlant = 1;

    void SetUp() override {
        CardTest::SetUp();
        // 1000 kg a unit at 60.00 a tonne: 480.00 for 8 units.
        rawMats({{10}});
        mix(QStringLiteral("C30"), {{10, 1000}});
        Insert_Row(
            QStringLiteral("XQ_BBK_RAW_SRC"),
            {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_DEFAULT_PRICE"},
            {1, 10, 5, 1, 0});
        Insert_Row(
            QStringLiteral("XQ_RAW_PRICE"),
            {"RMP_SUPP_CODE", "RMP_SUPP_PLANT", "RMP_RAW_MAT_CODE", "RMP_PLANT", "RMP_DATE", "RMP_PRICE"},
            {5, 1, 10, 0, day(-5).days(), 60});
        // Technical addition 1 is book 50: 100 kg more a unit.
        Put_Value_Line(3205, 1, QStringLiteral("Winter"), {{QStringLiteral("OPERATION_BOOK_NUMBER"), 50}});
        Insert_Row(QStringLiteral("XQ_MODIF_BOOKS"), {"MBK_NO", "MBK_OPER_TYPE"}, {50, QStringLiteral("F")});
        Insert_Row(QStringLiteral("XQ_MODIF_TICKETS"), {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
                   {50, 1, day(-30).days()});
        Insert_Row(QStringLiteral("XQ_MODIF_OPERATIONS"),
                   {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
                   {50, 1, QStringLiteral("C"), 10, QStringLiteral("F"), 100});
    }
    void plantBook(int book) {
        Insert_Row(QStringLiteral("XQ_PLANT_BOOKS"), {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {kPlant, day(-20).days(), book});
    }
    void techAddition(double from, double to, double qnt = 0, int unit = 0, DateTime start = DateTime()) {
        Insert_Row(QStringLiteral("XQ_TECH_ADD"),
                   {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                    "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO"},
                   {kPlant, (start.isNull() ? day(-20) : start).days(), unit, 1, qnt, 0, from, to});
    }
};

TEST_P(ItemMatCostTest, TechnicalAdditionsOfThePlantsBookPeriod) {
    struct Case {
        const char* name;
        int plantBook;
        int givenBook;
        double from, to, qnt;
        int unit;
        int startOffset; // days from the period start
        double cost;
    } cases[] = {
        {"no addition applies: window 0 to 6", 1, 0, 0, 6, 0, 0, 0, 60},
        {"window 5 to 10", 1, 0, 5, 10, 0, 0, 0, 66},
        {"window bounds included", 1, 0, 8, 8, 0, 0, 0, 66},
        {"no window", 1, 0, 20, 0, 0, 0, 0, 66},
        {"factor 2", 1, 0, 5, 10, 2, 0, 0, 72},
        {"the plant's own book given", 1, 1, 5, 10, 0, 0, 0, 66},
        {"another book than the plant's", 2, 1, 5, 10, 0, 0, 0, 60},
        {"one batch unit's addition", 1, 0, 5, 10, 0, 3, 0, 60},
        {"another period's addition", 1, 0, 5, 10, 0, 0, 1, 60},
    };
    for (const Case& k : cases) {
        exec(QStringLiteral("delete from XQ_PLANT_BOOKS"));
        exec(QStringLiteral("delete from XQ_TECH_ADD"));
        plantBook(k.plantBook);
        techAddition(k.from, k.to, k.qnt, k.unit, day(-20 + k.startOffset));
        EXPECT_NEAR(Get_Item_Mat_Cost(QStringLiteral("C30"), kPlant, k.givenBook, day()), k.cost, 1e-9)
            << k.name;
    }
    // Nothing of the estimate is stored.
    EXPECT_EQ(storedRows(), 0);
}

TEST_P(ItemMatCostTest, ConfiguredPlantAndEngineServices) {
    plantBook(1);
    Put_INI(QStringLiteral("CONCRETE"), QStringLiteral("PLANT"), QString::number(kPlant));
    EXPECT_NEAR(Get_Item_Mat_Cost(QStringLiteral("C30"), 0, 0, day()), 60, 1e-9);
    EXPECT_EQ(Engine_Services().Get_Item_Mat_Cost(QStringLiteral("C30"), kPlant, 0, day()),
              0); // not installed
    Install_Engines_Services();
    EXPECT_NEAR(Engine_Services().Get_Item_Mat_Cost(QStringLiteral("C30"), kPlant, 0, day()), 60, 1e-9);
    // A plant without book: no mix, no cost.
    EXPECT_EQ(Engine_Services().Get_Item_Mat_Cost(QStringLiteral("C30"), 9, 0, day()), 0);
    Set_Engine_Services(nullptr);
}

SOVRANE_DB_TEST(ItemMatCostTest);
