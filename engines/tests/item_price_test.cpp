// Item prices: the contract that applies, the line through base contracts, discounts, base items and
// included items, the index, the slot a contract takes in the cache, and the unit cost of a raw
// material.

#include "core/runtime/app_context.h"
#include "engines/card/raw_mat_cost.h"
#include "engines/pricing/item_price.h"
#include "engines/services/engines_services.h"
#include "engines/tests/price_rows.h"

namespace item_price_test {

// Prices items through contracts, base contracts, discounts, base items and included items, over
// rows each test inserts first. Most tests go through priceOf, which fills a request, runs
// Get_Contract_Item_Price on the fixture's cache and returns the result code with the contract,
// term and price that came out. The cache keeps contracts and their lines for the whole test, so
// rows changed after a pricing are seen only through a new cache. The second fixture does the same
// for the unit cost of raw materials, whose cache keeps its values by day.
class ItemPriceTest : public PriceRowsTest {
protected:
    // The amount in price is for the whole quantity, its base for one unit. The contract goes in
    // as the one asked for and comes out as the one that applied.
    struct Priced {
        int result = 0;
        int contract = 0;
        int paymentTerm = 0;
        ItemPrice price;
    };
    // No account, site or walk-in branch is set, so only the contract passed in can lead to a
    // price.
    Priced priceOf(int contract, const QString& itemCode, double quantity, int plant = 3,
                   bool allComponents = false, bool withIndex = true, TMyItemList* details = nullptr) {
        ItemPriceRequest r;
        r.details = details;
        r.allComponents = allComponents;
        r.withIndex = withIndex;
        r.quantity = quantity;
        r.date = when();
        r.itemCode = itemCode;
        r.plant = plant;
        Priced p;
        p.contract = contract;
        p.result = Get_Contract_Item_Price(r, *cache, p.contract, p.paymentTerm, p.price);
        return p;
    }
    // Index 1 stands at 100 on 1 January and at 110 in June.
    void indexRises() {
        indexValue(1, at(2026, 1, 1), 100);
        indexValue(1, at(2026, 5, 1), 110);
    }

    // Modules keep the price lines they read: a case that changes the lines starts a fresh cache.
    void freshCache() { cache = std::make_unique<ContractCache>(); }

    std::unique_ptr<ContractCache> cache = std::make_unique<ContractCache>();
};

TEST_P(ItemPriceTest, APlainLineIsPricedForTheWholeQuantity) {
    indexRises();
    // Index mode "F" keeps the price fixed whatever the index does.
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_AUTO_INDEX", "CTR_INDEX_TYPE", "CTR_INDEX_PERCENT"},
              {12, "F", 1, 10000});
    line(12, "C30", 3, 250);
    const Priced p = priceOf(12, "C30", 8);
    EXPECT_EQ(p.result, 0);
    // 8 x 250. Had the index been followed, the price would be 8 x 275 = 2200.
    EXPECT_DOUBLE_EQ(p.price.amount, 2000.00);
    EXPECT_DOUBLE_EQ(p.price.base, 250.00);
    EXPECT_EQ(p.contract, 12);
}

TEST_P(ItemPriceTest, APlainLineKeepsTheCodeOfTheSearchThatFoundIt) {
    struct Case {
        const char* name;
        const char* item;
        int plant;
        int result;
    };
    // All three searches find the same 250, so only the result code tells them apart: 0 for the
    // exact plant, 2 for plant 0, 10 for a pattern.
    for (const Case& c : {Case{"the exact plant", "C30", 3, 0}, Case{"plant 0", "C30", 0, 2},
                          Case{"a pattern line and no base contract", "C??", 3, 10}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_CONTRACTS");
        exec("delete from XQ_PRICE_LIST");
        // Contract 12 comes back with other lines in each case, and the old cache would still hold
        // the lines of the case before.
        freshCache();
        contract(12);
        line(12, c.item, c.plant, 250);
        const Priced p = priceOf(12, "C30", 2);
        EXPECT_EQ(p.result, c.result);
        EXPECT_DOUBLE_EQ(p.price.amount, 500.00);
    }
}

TEST_P(ItemPriceTest, APatternLineWithoutDiscountLeavesTheItemToTheBaseContract) {
    struct Case {
        const char* name;
        bool baseHasLine;
        int result;
        double amount;
    };
    for (const Case& c : {Case{"the base contract has an exact line", true, 0, 400.00},
                          Case{"the base contract has none either", false, 99, 0}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_CONTRACTS");
        exec("delete from XQ_PRICE_LIST");
        contract(12, 5);
        contract(5);
        // The pattern line has a price of 999 that must not show up: with a base contract to ask,
        // only the 200 of the exact line counts, and without that line there is no price at all.
        line(12, "C??", 0, 999);
        if (c.baseHasLine)
            line(5, "C30", 3, 200);
        const Priced p = priceOf(12, "C30", 2);
        EXPECT_EQ(p.result, c.result);
        EXPECT_DOUBLE_EQ(p.price.amount, c.amount);
    }
}

TEST_P(ItemPriceTest, DiscountLinesPriceFromTheirBaseContract) {
    struct Case {
        const char* name;
        int type;
        double discount;
        bool baseOnLine; // the line names the base contract, else the contract does
        double basePrice;
        double amount;
        double base;
    };
    // 10 percent off 300 is 270 a unit, and 15 off is 285. In the last case 0.25 less 10 percent
    // is 0.225: the base shows 0.23, but the amount is 2 x 0.225 = 0.45, so it is worked out
    // before the base is rounded.
    for (const Case& c :
         {Case{"10 percent, base on the line", 1, 10, true, 300, 540.00, 270.00},
          Case{"10 percent, the contract's base", 1, 10, false, 300, 540.00, 270.00},
          Case{"15 off each unit", 2, 15, true, 300, 570.00, 285.00},
          Case{"a percent base of 0.225 rounds half away from zero", 1, 10, true, 0.25, 0.45, 0.23}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_CONTRACTS");
        exec("delete from XQ_PRICE_LIST");
        // The base contract is named in one place only, on the contract or on the line, so each
        // case proves its own way to contract 5.
        contract(12, c.baseOnLine ? 0 : 5);
        contract(5);
        line({12, "C30", 3, 0, c.type, c.discount, c.baseOnLine ? 5 : 0});
        line(5, "C30", 3, c.basePrice);
        // The cases rewrite contracts 12 and 5, so each one starts with an empty cache.
        ContractCache fresh;
        ItemPriceRequest r;
        r.quantity = 2;
        r.date = when();
        r.itemCode = "C30";
        r.plant = 3;
        int contractNo = 12, term = 0;
        ItemPrice price;
        EXPECT_EQ(Get_Contract_Item_Price(r, fresh, contractNo, term, price), 0);
        EXPECT_NEAR(price.amount, c.amount, 1e-9);
        EXPECT_NEAR(price.base, c.base, 1e-9);
    }
}

TEST_P(ItemPriceTest, ADiscountLineKeepsItsOwnIndexWhenItsBaseContractTakesItsSlot) {
    indexRises();
    contract(12, 0, "T");
    contract(5);
    // The index belongs to this line and has to be kept before contract 5 is opened, because that
    // takes over the slot the line was read from. Contract 5 has no index, so reading it
    // afterwards would give 600 - 30 = 570.
    line({12, "C30", 3, 0, 2, 15, 5, 0, 1, 10000});
    line(5, "C30", 3, 300);
    const Priced p = priceOf(12, "C30", 2);
    EXPECT_EQ(p.result, 0);
    // 600 less 2 x 15 x 1.1 of the discount line's own index.
    EXPECT_DOUBLE_EQ(p.price.amount, 567.00);
    // The base leaves the index out: 300 - 15.
    EXPECT_DOUBLE_EQ(p.price.base, 285.00);
    // The base contract was opened in the slot the discount line's contract held.
    EXPECT_EQ(cache->slot(1).Contract_No, 5);
}

TEST_P(ItemPriceTest, AnUnknownDiscountTypeIsNotPriced) {
    Put_INI("GENERAL", "LOG_PCALC", path("pcalc.log"));
    contract(12);
    contract(5);
    // Both this line and the base contract have a price, yet discount type 3 stops the
    // calculation: the amount stays 0 and neither price is used in its place.
    line({12, "C30", 3, 100, 3, 10, 5});
    line(5, "C30", 3, 300);
    const Priced p = priceOf(12, "C30", 2);
    EXPECT_EQ(p.result, 99);
    EXPECT_DOUBLE_EQ(p.price.amount, 0);
    const QString log = readLines(path("pcalc.log")).join("\n");
    EXPECT_TRUE(log.contains("PCALC->Price_calc_r_start 12,C30,No")) << log.toStdString();
    EXPECT_TRUE(log.contains("PCALC->Price_calc_r-unknown discount type 3 12,C30")) << log.toStdString();
}

TEST_P(ItemPriceTest, TheIndexFollowsTheRequestAndTheRoundingSwitch) {
    indexRises();
    contract(12, 0, "T");
    // 10.125 x 1.1 = 11.1375 a unit.
    line({12, "C30", 3, 10.125, 0, 0, 0, 0, 1, 10000});
    struct Case {
        const char* name;
        bool withIndex;
        bool rounding;
        double amount;
    };
    // The unit price is rounded before it is multiplied. With index 11.1375 becomes 11.14, and 4 x
    // 11.14 = 44.56 against 44.55 unrounded. Without index 10.125 becomes 10.12, and 4 x 10.12 =
    // 40.48 against 40.50.
    for (const Case& c :
         {Case{"index, rounded", true, true, 44.56}, Case{"index, not rounded", true, false, 44.55},
          Case{"no index, rounded half to even", false, true, 40.48},
          Case{"no index, not rounded", false, false, 40.50}}) {
        SCOPED_TRACE(c.name);
        // The switch belongs to the application context and not to the request, so it is set anew
        // for each case.
        appContext().Round_Item_Price = c.rounding;
        const Priced p = priceOf(12, "C30", 4, 3, false, c.withIndex);
        EXPECT_NEAR(p.price.amount, c.amount, 1e-9);
        // The base is the line's own price, neither indexed nor rounded.
        EXPECT_DOUBLE_EQ(p.price.base, 10.125);
    }
}

TEST_P(ItemPriceTest, ItemsPricedThroughABaseItem) {
    contract(12);
    line(12, "C25", 3, 200);
    // The last argument is how much of the base item one unit takes. At 0 the base item is priced
    // once whatever the quantity, so 8 PUMP cost 200; at 0.5 HALF costs 8 x 0.5 x 200 = 800.
    item("PUMP", 1, "C25", 0);
    item("HALF", 1, "C25", 0.5);
    // An item that names itself as base is priced from its own line, 3 x 7 = 21, and the factor 2
    // is not applied.
    item("SELF", 1, "SELF", 2);
    line(12, "SELF", 3, 7);
    struct Case {
        const char* item;
        double quantity;
        double amount;
    };
    for (const Case& c : {Case{"PUMP", 8, 200.00}, Case{"HALF", 8, 800.00}, Case{"SELF", 3, 21.00}}) {
        SCOPED_TRACE(c.item);
        const Priced p = priceOf(12, c.item, c.quantity);
        EXPECT_EQ(p.result, 0);
        EXPECT_DOUBLE_EQ(p.price.amount, c.amount);
    }
}

TEST_P(ItemPriceTest, ABaseItemThatComesBackToItselfStops) {
    contract(12);
    item("A", 1, "B", 1);
    item("B", 1, "A", 1);
    // A leads to B and B back to A. The search has to end with a code of its own, 100, instead of
    // going round for ever.
    EXPECT_EQ(priceOf(12, "A", 1).result, 100);
}

TEST_P(ItemPriceTest, ItemsPricedThroughTheirIncludedItems) {
    contract(12);
    item("MIX", 2);
    // CEM goes in twice per unit of MIX. WATER never gets a price line, so it decides whether the
    // mix counts as priced.
    included("MIX", "CEM", 2);
    included("MIX", "SAND", 0);
    included("MIX", "WATER", 1);
    line(12, "CEM", 3, 50);
    line(12, "SAND", 3, 20);
    struct Case {
        const char* name;
        bool ownLine;
        bool allComponents;
        int result;
        double amount;
        double base;
    };
    // WATER has no line; SAND's quantity 0 prices one unit.
    for (const Case& c : {Case{"its own line wins", true, false, 0, 400.00, 100.00},
                          Case{"one component unpriced", false, false, 99, 420.00, 70.00},
                          Case{"all components flag", false, true, 0, 420.00, 70.00}}) {
        SCOPED_TRACE(c.name);
        // Only the line of MIX itself is removed; the lines of its components serve all cases.
        exec("delete from XQ_PRICE_LIST where PRC_ITEM = 'MIX'");
        freshCache();
        if (c.ownLine)
            line(12, "MIX", 3, 100);
        const Priced p = priceOf(12, "MIX", 4, 3, c.allComponents);
        // One unpriced component turns the result to 99, though the others are still summed. With
        // the all components flag the same sum is reported as 0.
        EXPECT_EQ(p.result, c.result);
        // Through the components this is 4 x 2 x 50 = 400 for CEM plus a single 20 for SAND, which
        // is not multiplied by the 4 ordered.
        EXPECT_DOUBLE_EQ(p.price.amount, c.amount);
        // The base adds one unit price per component, 50 + 20, without the quantities inside the
        // mix.
        EXPECT_DOUBLE_EQ(p.price.base, c.base);
    }
}

TEST_P(ItemPriceTest, DetailsHoldOneLinePerPricedComponentWithItsContract) {
    contract(12, 5);
    contract(5);
    item("MIX", 2);
    included("MIX", "CEM", 2);
    included("MIX", "SAND", 1);
    line(12, "CEM", 3, 50);
    // SAND stands only in contract 5, so within one mix the components come from different
    // contracts.
    line(5, "SAND", 3, 20.5);
    TMyItemList details;
    const Priced p = priceOf(12, "MIX", 4, 3, false, true, &details);
    EXPECT_EQ(p.result, 0);
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0].ITEM_CODE_I, "CEM");
    // Each detail names the contract its price was found in: 12 for CEM, 5 for SAND, which
    // contract 12 does not list.
    EXPECT_EQ(details[0].ref_code_2, 12);
    // 4 units of MIX with 2 CEM each. Amounts here are in hundredths, so 8 x 50.00 is 40000.
    EXPECT_DOUBLE_EQ(details[0].Quantity, 8);
    EXPECT_EQ(details[0].Amount_Net, 40000);
    EXPECT_EQ(details[0].Unit_price_base, 5000);
    EXPECT_EQ(details[1].ITEM_CODE_I, "SAND");
    EXPECT_EQ(details[1].ref_code_2, 5);
    EXPECT_EQ(details[1].Amount_Net, 8200);
    // A second pricing adds to the lines.
    priceOf(12, "MIX", 1, 3, false, true, &details);
    ASSERT_EQ(details.size(), 2);
    // The second call orders 1 MIX, which adds 2 CEM to the 8 already there; its 100.00 brings the
    // amount to 500.00.
    EXPECT_DOUBLE_EQ(details[0].Quantity, 10);
    EXPECT_EQ(details[0].Amount_Net, 50000);
}

TEST_P(ItemPriceTest, TheBaseContractChainStopsAfterTwentySearches) {
    // Contracts 1 to 25, each the base of the one before.
    for (int n = 1; n <= 25; ++n)
        contract(n, n < 25 ? n + 1 : 0);
    struct Case {
        int lineOn;
        int result;
    };
    // Starting at contract 1, contract n is reached by search n. A price on contract 20 is still
    // found, one on 21 is not, although the chain goes on to 25: the limit ends the search, not
    // the end of the chain.
    for (const Case& c : {Case{20, 0}, Case{21, 99}}) {
        SCOPED_TRACE(c.lineOn);
        exec("delete from XQ_PRICE_LIST");
        line(c.lineOn, "C30", 3, 100);
        ContractCache fresh;
        ItemPriceRequest r;
        r.date = when();
        r.itemCode = "C30";
        r.plant = 3;
        int contractNo = 1, term = 0;
        ItemPrice price;
        EXPECT_EQ(Get_Contract_Item_Price(r, fresh, contractNo, term, price), c.result);
    }
}

TEST_P(ItemPriceTest, TheContractThatApplies) {
    contract(12);
    contract(40);
    contract(50);
    contract(60);
    // Each contract prices the item at its own number, so the amount tells which contract was
    // really used.
    for (int n : {12, 40, 50, 60})
        line(n, "C30", 3, n);
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_PRICE_LIST"}, {3, 40});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {0, 700, 1, 50});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {0, 700, 2, 0});
    // The site of a walk-in customer, stored under branch 9 with account 0 and without a contract.
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {9, 0, 3, 0});
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "BA_CONTRACT_NUMBER"}, {700, 60});
    struct Case {
        const char* name;
        int walkin, account, site, contract;
        int chosen;
    };
    // A contract that exists wins. Otherwise the site's contract is tried, then the account's, or
    // for a walk-in the walk-in list of the plant. An unknown number such as 99 is treated like no
    // contract.
    for (const Case& c : {Case{"the given contract", 0, 700, 1, 12, 12},
                          Case{"a contract that does not exist: the site's", 0, 700, 1, 99, 50},
                          Case{"no contract: the site's", 0, 700, 1, 0, 50},
                          Case{"a site without contract: the account's", 0, 700, 2, 0, 60},
                          Case{"a walk-in without site contract: the plant's walk-in list", 9, 0, 3, 0, 40},
                          Case{"nothing applies", 0, 800, 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        ItemPriceRequest r;
        r.walkinBranch = c.walkin;
        r.account = c.account;
        r.site = c.site;
        r.date = when();
        r.itemCode = "C30";
        r.plant = 3;
        // The number goes in as the wish, 0 for none, and is overwritten with the contract chosen.
        int contractNo = c.contract, term = 0;
        ItemPrice price;
        const int result = Get_Contract_Item_Price(r, *cache, contractNo, term, price);
        EXPECT_EQ(contractNo, c.chosen);
        // No contract at all gives 100, as opposed to 99 for a contract that has no price for the
        // item.
        EXPECT_EQ(result, c.chosen ? 0 : 100);
        EXPECT_DOUBLE_EQ(price.amount, c.chosen);
    }
}

TEST_P(ItemPriceTest, ThePaymentTermOfTheLineElseOfItsContract) {
    // The contract's term is 30. The line for C30 has its own 45, which goes first; the line for
    // C25 has none and falls back to 30.
    contract(12, 0, {}, 30);
    line({12, "C30", 3, 10, 0, 0, 0, 45});
    line(12, "C25", 3, 10);
    // A start value neither the lines nor the contract use, so both expected terms must have been
    // written by the call.
    int term = 7;
    ItemPriceRequest r;
    r.date = when();
    r.plant = 3;
    for (const auto& [code, expected] : {std::pair{"C30", 45}, std::pair{"C25", 30}}) {
        r.itemCode = code;
        int contractNo = 12;
        ItemPrice price;
        Get_Contract_Item_Price(r, *cache, contractNo, term, price);
        EXPECT_EQ(term, expected) << code;
    }
    // An item without a price leaves the caller's term.
    r.itemCode = "NONE";
    int contractNo = 12;
    ItemPrice price;
    Get_Contract_Item_Price(r, *cache, contractNo, term, price);
    EXPECT_EQ(term, 30);
}

TEST_P(ItemPriceTest, SlotsGoToTheContractHeldElseTheLeastHit) {
    contract(1);
    contract(2);
    line(1, "C30", 3, 10);
    // Slot 1 found a line (counter 0), so it is the first to be reused; a contract held stays put.
    EXPECT_EQ(Open_Contract_Slot(*cache, 1, when()), 1);
    ASSERT_EQ(cache->slot(1).Find("C30", 3), 0);
    EXPECT_EQ(Find_Contract_Slot(*cache, 1), 1);
    EXPECT_EQ(Find_Contract_Slot(*cache, 2), 1);
    // Slots not used yet must not count lower than 5, or contract 2 would be sent to one of them.
    cache->slot(1).Hit_Counter = 5;
    EXPECT_EQ(Find_Contract_Slot(*cache, 2), 1) << "still the lowest";
    cache->slot(1).Hit_Counter = 999999999;
    EXPECT_EQ(Find_Contract_Slot(*cache, 2), 2) << "a slot at the limit is never taken";
    // Slots are numbered from 1, which leaves 0 free to mean that nothing was opened.
    EXPECT_EQ(Open_Contract_Slot(*cache, 77, when()), 0) << "a contract that does not exist";

    TransContractCache trans;
    EXPECT_EQ(Find_Trn_Contract_Slot(trans, 4), 1);
    // A slot that already holds the contract goes before the first free one, in this cache too.
    trans.slot(3).Contract_No = 4;
    EXPECT_EQ(Find_Trn_Contract_Slot(trans, 4), 3);
}

TEST_P(ItemPriceTest, ThePriceOfOneUnitThroughACacheOfItsOwn) {
    contract(12);
    line(12, "C30", 3, 250);
    int result = 0;
    EXPECT_DOUBLE_EQ(Get_item_price(12, 3, "C30", false, true, when(), result), 250);
    EXPECT_EQ(result, 0);
    // An item without a price gives 0, the same as a free one would; only the result code tells
    // the two apart.
    EXPECT_DOUBLE_EQ(Get_item_price(12, 3, "D40", false, true, when(), result), 0);
    EXPECT_EQ(result, 99);
    // An item code with an apostrophe is only a value.
    line(12, "C'30", 3, 260);
    // Contract 12 has been priced twice by now, yet the line just added is found, since no call
    // leaves its cache to the next.
    EXPECT_DOUBLE_EQ(Get_item_price(12, 3, "C'30", false, true, when(), result), 260);
}

TEST_P(ItemPriceTest, TheEngineServicesPriceThroughTheRoutines) {
    contract(12);
    line(12, "C30", 3, 250);
    // The services price nothing until the engines are installed, so this has to come before the
    // first call through them.
    Install_Engines_Services();
    std::shared_ptr<ContractCache> shared = Engine_Services().Create_Contract_Cache();
    ASSERT_TRUE(shared);
    // The services must give the same price with the caller's cache and with a null pointer.
    for (ContractCache* given : {shared.get(), static_cast<ContractCache*>(nullptr)}) {
        SCOPED_TRACE(given ? "a cache of the caller" : "no cache");
        const ContractPriceRequest r{0, 0, 0, true, when(), "C30", 3};
        int contractNo = 12;
        double unitPrice = 0;
        EXPECT_EQ(Engine_Services().Get_Contract_Item_Price(r, given, contractNo, unitPrice), 0);
        EXPECT_DOUBLE_EQ(unitPrice, 250);
        EXPECT_EQ(contractNo, 12);
        if (given) {
            EXPECT_EQ(given->slot(1).Contract_No, 12) << "the caller's cache keeps what was opened";
        }
        EXPECT_EQ(Engine_Services().Open_Contract_Slot(given, 12, when()), 1);
        // An unknown contract gives 0 here as well, whether or not a cache is given.
        EXPECT_EQ(Engine_Services().Open_Contract_Slot(given, 77, when()), 0);
    }
}

// Checks the unit cost of a raw material, from its source in the batch book and its dated prices.
// Sources and prices share supplier 70 and supplier plant 2, since a price counts only for the
// source it belongs to.
class RawMatCostTest : public PricingTest {
protected:
    // The price is divided by factorD, so 1000 turns a price per tonne into a cost per kilogram.
    // The tests leave factorM at 1.
    void rawMat(int code, double factorM, double factorD) {
        insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_USAGE_FACTOR_M", "RM_USAGE_FACTOR_D"},
                  {code, factorM, factorD});
    }
    void source(int book, int rm, double defaultPrice) {
        insertRow("XQ_BBK_RAW_SRC",
                  {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_DEFAULT_PRICE"},
                  {book, rm, 70, 2, defaultPrice});
    }
    // Plant 0 holds the general price, which replaces the source's default; a price under a real
    // plant is added on top.
    void rawPrice(int rm, int plant, DateTime date, double price) {
        insertRow(
            "XQ_RAW_PRICE",
            {"RMP_SUPP_CODE", "RMP_SUPP_PLANT", "RMP_RAW_MAT_CODE", "RMP_PLANT", "RMP_DATE", "RMP_PRICE"},
            {70, 2, rm, plant, date.days(), price});
    }
};

TEST_P(RawMatCostTest, TheUnitCostOfARawMaterial) {
    rawMat(5, 1, 1000);
    source(1, 5, 10);
    rawMat(6, 1, 1000);
    source(1, 6, 10);
    rawPrice(6, 0, at(2026, 1, 1), 11);
    rawPrice(6, 0, at(2026, 3, 1), 12);
    rawPrice(6, 0, at(2026, 9, 1), 99); // later than the date asked
    rawPrice(6, 3, at(2026, 2, 1), 1.5);
    rawMat(7, 1, 1000);
    struct Case {
        const char* name;
        int rm;
        int result;
        double cost;
    };
    // Of the general prices the latest one not after the date counts, here 12 of March and not 11
    // or 99. With the plant's 1.5 that makes 13.5 / 1000 = 0.0135; the default alone gives 10 /
    // 1000.
    for (const Case& c :
         {Case{"the default price", 5, 0, 0.010}, Case{"general and plant price", 6, 0, 0.0135},
          Case{"no source in the book", 7, 999, 0}}) {
        SCOPED_TRACE(c.name);
        CostCache cache;
        // Starting below zero shows that the call sets the cost to 0 itself when it finds no
        // source.
        double cost = -5;
        EXPECT_EQ(Get_Raw_Mat_Unit_Cost(c.rm, 1, 3, cache, at(2026, 6, 1, 10), cost), c.result);
        EXPECT_NEAR(cost, c.cost, 1e-12);
    }
}

TEST_P(RawMatCostTest, CostsAreKeptForTheRunPerDay) {
    // Both factors are 1, so the cost is the price itself.
    rawMat(6, 1, 1);
    source(1, 6, 10);
    CostCache cache;
    double cost = 0;
    EXPECT_EQ(Get_Raw_Mat_Unit_Cost(6, 1, 3, cache, at(2026, 6, 1, 8), cost), 0);
    exec("update XQ_BBK_RAW_SRC set BBS_DEFAULT_PRICE = 20");
    // 8 and 17 o'clock share one entry, so the changed price is not seen until the date moves on.
    EXPECT_EQ(Get_Raw_Mat_Unit_Cost(6, 1, 3, cache, at(2026, 6, 1, 17), cost), 0);
    EXPECT_DOUBLE_EQ(cost, 10) << "the same day comes from the cache";
    Get_Raw_Mat_Unit_Cost(6, 1, 3, cache, at(2026, 6, 2, 8), cost);
    EXPECT_DOUBLE_EQ(cost, 20) << "another day reads again";
    // An unknown cost is kept too.
    EXPECT_EQ(Get_Raw_Mat_Unit_Cost(8, 1, 3, cache, at(2026, 6, 1), cost), 999);
    source(1, 8, 10);
    EXPECT_EQ(Get_Raw_Mat_Unit_Cost(8, 1, 3, cache, at(2026, 6, 1), cost), 999);
}

// A TEST_P body runs only once its suite is instantiated, so each of the two fixtures needs its
// own line.
SOVRANE_DB_TEST(ItemPriceTest);
SOVRANE_DB_TEST(RawMatCostTest);

} // namespace item_price_test
