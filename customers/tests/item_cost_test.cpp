// The cost of one unit of an item: the plant a typed text names, the per-plant addition, which typed
// distances recalculate and with what distance, the average truck size and its fallbacks, and what
// the pricing engine is asked.

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/services/engine_services.h"
#include "customers/prices/item_cost.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace item_cost_test {

// Checks the cost figures with the pricing engine replaced by a recorder. RecordingCosts answers
// with two fixed costs and adds each request to the fixture's list as a CostCall, so a test can
// check both the sums and the arguments that led to them. Plants, additions, truck size and the
// default contract come from ini keys and tables that the tests fill in before asking.
struct CostCall {
    QString item;
    int plant = 0;
    int transContract = 0;
    double truckSize = 0;
    double distance = 0;
    bool transport = false;
};

// The engine keeps a bare pointer to a list it does not own; the fixture's member holds the calls.
class RecordingCosts final : public UnavailableEngineServices {
public:
    explicit RecordingCosts(QList<CostCall>* calls) : m_calls(calls) {}
    // Only the item and plant are recorded here, with zeros for the rest; the transport flag tells
    // the two kinds of call apart.
    double Get_Item_Mat_Cost(const QString& item, int plant, int, DateTime) override {
        *m_calls << CostCall{item, plant, 0, 0, 0, false};
        return 100.25;
    }
    double Get_Item_Trans_Cost(const ItemTransCostRequest& r, ContractCache*, TransContractCache*) override {
        *m_calls << CostCall{r.itemCode, r.plant, r.transContract, r.averageTruckSize, r.localDistance, true};
        return 20.5;
    }

private:
    QList<CostCall>* m_calls;
};

class ItemCostTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        Set_Engine_Services(std::make_unique<RecordingCosts>(&calls));
    }
    QList<CostCall> calls;
};
SOVRANE_DB_TEST(ItemCostTest);

TEST_P(ItemCostTest, PlantAndAddition) {
    Put_INI("GENERAL", "PLANT_DEFAULT", "2");
    Put_INI("PLANT1", "TKAROT", "4.5");
    Put_INI("PLANT2", "TKAROT", "3");
    Put_INI("PLANT3", "TKAROT", "lots");
    // Plant 4 has a readable 9 in its section and is still expected to add 0, unlike plants 1 and
    // 2.
    Put_INI("PLANT4", "TKAROT", "9");
    // A text that is no whole number, such as "1.5", falls back to default plant 2 and its
    // addition 3. "0" is a number and stays plant 0. Plant 3 adds 0 because "lots" cannot be read
    // as a number.
    const struct {
        const char* typed;
        int plant;
        double addition;
    } cases[] = {
        {"1", 1, 4.5}, {"", 2, 3}, {"north", 2, 3}, {"1.5", 2, 3}, {"3", 3, 0}, {"4", 4, 0}, {"0", 0, 0},
    };
    for (const auto& c : cases) {
        const int plant = Item_Cost_Plant(c.typed);
        EXPECT_EQ(plant, c.plant) << c.typed;
        EXPECT_DOUBLE_EQ(Plant_Addition(plant), c.addition) << c.typed;
    }
}

TEST(ItemCostRange, WhichTextsRecalculateAndTheirDistance) {
    // Up to two decimals trigger a recalculation, but only a whole number gives a distance: "12.5"
    // recalculates with 0, while "12.345" does nothing. A leading minus is kept, so "-3" gives -3.
    const struct {
        const char* typed;
        bool recalculates;
        int distance;
    } cases[] = {
        {"12", true, 12}, {"12.5", true, 0}, {"12.34", true, 0}, {"12.345", false, 0},
        {"-3", true, -3}, {"", false, 0},    {"1-2", false, 0},  {"12a", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Range_Text_Recalculates(c.typed), c.recalculates) << c.typed;
        if (c.recalculates) {
            EXPECT_EQ(Range_Distance(c.typed), c.distance) << c.typed;
        }
    }
}

TEST_P(ItemCostTest, AverageTruckSize) {
    const struct {
        const char* what;
        QVariant truckZero;  // null: no row
        const char* iniSize; // "": no key
        double size;
    } cases[] = {
        {"the row's size", 8.5, "12", 8.5},
        {"a zero row falls back to the ini", 0.0, "12", 12},
        {"no row falls back to the ini", QVariant(), "12", 12},
        {"no row and no key", QVariant(), "", 9},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty table, otherwise the row of the case before would answer
        // for "no row".
        exec("delete from XQ_TRUCKS");
        if (!c.truckZero.isNull())
            Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NET_QNT"}, {0, c.truckZero});
        // Truck 7 is a decoy: its 11 is never an expected result, so only the row with id 0 may
        // decide the size.
        Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NET_QNT"}, {7, 11});
        Put_INI("CONCRETE", "AVARAGE_TRUCK_SIZE", c.iniSize);
        EXPECT_DOUBLE_EQ(Average_Truck_Size(), c.size) << c.what;
    }
    // The key is set to 10 afterwards, a value different from the built-in 9, so the result shows
    // that the ini was used.
    exec("drop table XQ_TRUCKS");
    Put_INI("CONCRETE", "AVARAGE_TRUCK_SIZE", "10");
    EXPECT_DOUBLE_EQ(Average_Truck_Size(), 10) << "a table that cannot be read counts as no row";
}

TEST_P(ItemCostTest, TheEngineIsAskedForBothCosts) {
    Put_INI("PLANT1", "TKAROT", "4.5");
    Put_INI("GENERAL", "DEF_TRANS_CONTRACT", "7");
    const ItemCostCaches caches = Make_Item_Cost_Caches();
    // The total is 100.25 material + 20.5 transport + 4.5 addition = 125.25, with contract 7 taken
    // from the ini key.
    const ItemCostFigures f = Item_Cost("C30", 1, 12, Default_Trans_Contract(), 8, caches);
    EXPECT_DOUBLE_EQ(f.material, 100.25);
    EXPECT_DOUBLE_EQ(f.transport, 20.5);
    EXPECT_DOUBLE_EQ(f.addition, 4.5);
    EXPECT_DOUBLE_EQ(f.total, 125.25);
    // Material is asked first and transport second, which is why the checks below look at
    // calls[1].
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].item, "C30");
    EXPECT_EQ(calls[1].plant, 1);
    EXPECT_EQ(calls[1].transContract, 7);
    EXPECT_DOUBLE_EQ(calls[1].truckSize, 8);
    EXPECT_DOUBLE_EQ(calls[1].distance, 12);

    calls.clear();
    // With no item the addition is still reported, but the total stays 0 and is not the sum of the
    // parts.
    const ItemCostFigures empty = Item_Cost("", 1, 12, 7, 8, caches);
    EXPECT_TRUE(calls.isEmpty()) << "an empty item asks nothing";
    EXPECT_DOUBLE_EQ(empty.addition, 4.5);
    EXPECT_DOUBLE_EQ(empty.total, 0);

    // A truck size of 0 skips the transport request, leaving 100.25 + 4.5 = 104.75.
    const ItemCostFigures noTruck = Item_Cost("C30", 1, 12, 7, 0, caches);
    ASSERT_EQ(calls.size(), 1) << "without a truck size there is no load to cost";
    EXPECT_FALSE(calls[0].transport);
    EXPECT_DOUBLE_EQ(noTruck.transport, 0);
    EXPECT_DOUBLE_EQ(noTruck.total, 104.75);
}

TEST_P(ItemCostTest, DefaultTransContractAndItsDescription) {
    // No contract key is set in this test, so the default is 1. An unknown contract gives an empty
    // description and not an error.
    EXPECT_EQ(Default_Trans_Contract(), 1);
    Insert_Row("XQ_TRANS_CONT", {"TRC_NUMBER", "TRC_DESCRIPTION"}, {1, "Local hauls"});
    EXPECT_EQ(Trans_Contract_Description(1), "Local hauls");
    EXPECT_EQ(Trans_Contract_Description(2), "");
}

} // namespace item_cost_test
