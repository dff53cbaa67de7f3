// Transport cost of a unit of an item: the item's transport group, the default truck type and the
// configured plant, a quantity of 0, transport that cannot be priced, and the engine services with
// and without the caller's caches.

#include "core/runtime/ini.h"
#include "core/services/engine_services.h"
#include "engines/pricing/item_cost.h"
#include "engines/pricing/item_price.h"
#include "engines/services/engines_services.h"
#include "engines/tests/price_rows.h"

namespace item_trans_cost_test {

// Prices the transport of one unit of an item from a contract, one rate line and two items of
// different transport groups, all written by SetUp before each test. request() builds a call that
// finds the rate, and the tests then change a field of it or a setting. The caches belong to the
// fixture, so the calls within one test share them while another test starts with new ones.
class ItemTransCostTest : public PriceRowsTest {
protected:
    void SetUp() override {
        PriceRowsTest::SetUp();
        // 12.00 a unit for the plant's group-2 items on truck type 2, the default type.
        transContract(1);
        TLine l;
        l.truckType = 2;
        l.rates.D[0] = 12;
        transLine(l);
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TRNS_GRP_C"}, {"B30", 2});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TRNS_GRP_C"}, {"B40", 3});
        Put_INI(QStringLiteral("CONCRETE"), QStringLiteral("PLANT"), QStringLiteral("3"));
    }
    ItemTransCostRequest request(double quantity, const QString& item = QStringLiteral("B30")) const {
        ItemTransCostRequest r;
        r.itemCode = item;
        r.plant = 0;
        r.transContract = kTrans;
        r.averageTruckSize = quantity;
        r.date = when();
        r.localDistance = 5.4;
        return r;
    }
    ContractCache contracts;
    TransContractCache transContracts;
};

// The result is the cost of the whole load divided by its quantity: 8 units at 12.00 make 96.00,
// and 96.00 / 8 gives 12 again. Quantity 0 must give 0 and not the outcome of a division by zero.
TEST_P(ItemTransCostTest, CostPerUnit) {
    struct Case {
        const char* name;
        ItemTransCostRequest r;
        double cost;
    } cases[] = {
        {"96.00 for 8 units", request(8), 12},
        {"quantity 0", request(0), 0},
        {"item of another transport group", request(8, QStringLiteral("B40")), 0},
        {"unknown item", request(8, QStringLiteral("X1")), 0},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(Get_Item_Trans_Cost(k.r, contracts, transContracts), k.cost) << k.name;
    // The caches already hold what the priced calls above loaded. A result of 0 here shows that
    // another contract number does not pick up the cached contract's rate.
    ItemTransCostRequest otherContract = request(8);
    otherContract.transContract = kTrans + 1;
    EXPECT_DOUBLE_EQ(Get_Item_Trans_Cost(otherContract, contracts, transContracts), 0);
    // The rate line is for truck type 2, so a default of 5 finds no rate. This stays the last
    // check because the changed setting would turn the 12 expected above into 0.
    Put_INI(QStringLiteral("GENERAL"), QStringLiteral("DEF_TRUCK_TYPE"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Get_Item_Trans_Cost(request(8), contracts, transContracts), 0);
}

TEST_P(ItemTransCostTest, TheEngineServicesAnswerTheSame) {
    Install_Engines_Services();
    std::shared_ptr<ContractCache> shared = Engine_Services().Create_Contract_Cache();
    std::shared_ptr<TransContractCache> sharedTrans = Engine_Services().Create_Trans_Contract_Cache();
    EXPECT_DOUBLE_EQ(Engine_Services().Get_Item_Trans_Cost(request(8), shared.get(), sharedTrans.get()), 12);
    // Null caches are allowed and must not change the price.
    EXPECT_DOUBLE_EQ(Engine_Services().Get_Item_Trans_Cost(request(8), nullptr, nullptr), 12);
    EXPECT_DOUBLE_EQ(Engine_Services().Get_Item_Trans_Cost(request(0), nullptr, nullptr), 0);
    Set_Engine_Services(nullptr);
}

SOVRANE_DB_TEST(ItemTransCostTest);

} // namespace item_trans_cost_test
