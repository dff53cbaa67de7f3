// Transport pricing: the distance formulas, the short load, the waiting, transport items priced
// under a contract, the index, and the once-per-order waiver of the short-load charge.

#include "core/db/db_connection.h"
#include "core/runtime/app_context.h"
#include "engines/pricing/item_price.h"
#include "engines/pricing/trans_price.h"
#include "engines/services/engines_services.h"
#include "engines/tests/price_rows.h"

namespace trans_price_test {

// Stores transport contracts, their lines, range rows and index values, prices a load against them
// and compares the amounts, quantities and waiting minutes with sums worked out by hand. trip()
// builds a request whose plant, group and truck type match the stored line, and pricing writes its
// results back into that same request. Contracts have to be stored before the first pricing, and
// tests that rewrite them between cases take a new cache. PartialLoadTest stores dockets instead
// and checks the waiver of an order's short-load charge, which is remembered in the OrderList
// passed from call to call.
class TransPriceTest : public PriceRowsTest {
protected:
    // The row repeats the key that trip() asks for (plant 3, group 2, truck type 5) under version
    // 1; with another key it would not belong to the line being priced.
    void range(int distance, double unitCost, double fixedCost) {
        insertRow("XQ_TRANS_CONT_RNG",
                  {"TRCR_NUMBER", "TRCR_VER", "TRCR_PLANT", "TRCR_ITEM_GRP", "TRCR_TRUCK_TYPE", "TRCR_RANGE",
                   "TRCR_UNIT_COST", "TRCR_FIXED_COST"},
                  {kTrans, 1, 3, "2", 5, distance, unitCost, fixedCost});
    }
    // The group's transport, waiting and short-load items of value table 311.
    static void groupItems(int group, const QString& trans, const QString& wait, const QString& part) {
        Put_Value_Line(311, group, "Group", {{"ITEM_CODE", trans}, {"ITEM_WAIT", wait}, {"ITEM_PART", part}});
    }

    // A request for the line's plant, group and truck type, at noon of the pricing day.
    TransPricing trip(double quantity, int distance = 25) const {
        TransPricing t;
        t.distance = distance;
        t.transContract = kTrans;
        t.plant = 3;
        t.date = when();
        t.itemGroup = 2;
        t.truckType = 5;
        t.quantity = quantity;
        // TheWaiting overwrites this: -1 has the minutes worked out from arrival and leaveSite,
        // while 30 is taken as given.
        t.waitMinutes = 0;
        return t;
    }
    // Header, lines and ranges go together, so the next case can store the same contract number
    // again with other terms.
    void noTransportContracts() {
        for (const char* table : {"XQ_TRANS_CONT", "XQ_TRANS_CONT_LNS", "XQ_TRANS_CONT_RNG"})
            exec(QStringLiteral("delete from %1").arg(table));
    }
    bool price(TransPricing& t) { return Calc_Trans_Price_Cost(t, contracts, transContracts); }
    // Group 2's short-load item at 20.00 and waiting item at 90.00 an hour under contract 12.
    void groupItemsUnder12() {
        groupItems(2, "TRANS", "WAIT", "PART");
        contract(12);
        line(12, "PART", 3, 20);
        line(12, "WAIT", 3, 90);
    }

    // Both caches last for one test, so price() may answer from rows read earlier in it. Cases
    // that change the stored contracts pass a local cache instead.
    ContractCache contracts;
    TransContractCache transContracts;
};

TEST_P(TransPriceTest, TheDistanceFormulas) {
    struct Case {
        const char* name;
        int mode;
        int distance;
        double amount;
    };
    // Base band D 5, U 1; band 1 D 1, U 0.5; band 2 D 5, U 0.5, F 2; band 3 D 9, F 1.
    Rates r;
    r.D[0] = 5, r.U[0] = 1;
    r.D[1] = 1, r.U[1] = 0.5;
    r.D[2] = 5, r.U[2] = 0.5, r.F[2] = 2;
    r.D[3] = 9, r.F[3] = 1;
    // A band charges D * quantity + U * distance * quantity + F * distance: 8 units over 25 in
    // band 2 give 5 * 8 = 40, 0.5 * 25 * 8 = 100 and 2 * 25 = 50. Mode 1 applies one band to the
    // whole distance. Mode 0 adds up the bands, each for the distance inside it: 15 gives 40 + 80
    // for the first 10 and 8 + 20 for the other 5. The amounts imply bounds at 10, 20 and 30, with
    // 10 itself still in the base band.
    for (const Case& c : {Case{"one band, the whole distance in band 2", 1, 25, 40 + 100 + 50},
                          Case{"one band, at the first bound still the base band", 1, 10, 40 + 80},
                          Case{"one band, past the last bound", 1, 31, 72 + 31},
                          Case{"progressive, into band 1", 0, 15, 40 + 8 + 80 + 20},
                          Case{"progressive, within the base band", 0, 5, 40 + 40},
                          Case{"progressive, into band 3", 0, 32, 40 + 80 + 8 + 40 + 40 + 40 + 20 + 72 + 2},
                          Case{"range table", 2, 17, 8 * 5 + 10}}) {
        SCOPED_TRACE(c.name);
        noTransportContracts();
        transContract(c.mode);
        TLine l;
        l.rates = r;
        transLine(l);
        // Only the mode 2 case draws on this row: 8 * 5 plus the fixed 10 makes 50, with nothing
        // from the bands.
        range(17, 5, 10);
        TransContractCache fresh;
        TransPricing t = trip(8, c.distance);
        ASSERT_TRUE(Calc_Trans_Price_Cost(t, contracts, fresh));
        EXPECT_DOUBLE_EQ(t.transAmount, c.amount);
        EXPECT_DOUBLE_EQ(t.transBase, c.amount);
    }
}

TEST_P(TransPriceTest, TheIndexRaisesTheAmountNotTheBase) {
    indexValue(1, at(2026, 1, 1), 100);
    // The index stood at 100 in January and at 110 from May, a factor of 1.1. The base stays 40 +
    // 100 + 50 = 190 and the amount becomes 190 * 1.1 = 209.
    indexValue(1, at(2026, 5, 1), 110);
    transContract(1, 0, 1);
    TLine l;
    l.rates.D[2] = 5, l.rates.U[2] = 0.5, l.rates.F[2] = 2;
    transLine(l);
    TransPricing t = trip(8);
    ASSERT_TRUE(price(t));
    EXPECT_DOUBLE_EQ(t.transBase, 190);
    EXPECT_DOUBLE_EQ(t.transAmount, 209);
}

TEST_P(TransPriceTest, TheShortLoad) {
    groupItemsUnder12();
    struct Case {
        const char* name;
        double rate;
        bool minimumFlag;
        double quantity;
        double givenShort;
        bool shortLoad;
        double quantityAfter;
        double shortQuantity;
        double shortAmount;
    };
    // A givenShort of -1 leaves the short load to be worked out; 0 says its charge is already
    // waived. For 5.5 against a minimum of 6 the line's rate picks the way: 30 charges 0.5 * 30 =
    // 15.00, -1 raises the quantity to 6 without a separate amount, and 0 falls back on the PART
    // item, 0.5 * 20 = 10.00.
    for (const Case& c : {
             Case{"charged per missing unit", 30, true, 5.5, -1, true, 5.5, 0.5, 15.00},
             Case{"billed as the minimum", -1, true, 5.5, -1, true, 6, 0.5, 0},
             Case{"billed as the minimum only with the flag", -1, false, 5.5, -1, false, 5.5, -1, 0},
             Case{"6.0 is no short load", 30, true, 6.0, -1, false, 6, 0, 0},
             Case{"5.99 is", 30, true, 5.99, -1, true, 5.99, 0.01, 0.30},
             Case{"6.0 is not billed as the minimum", -1, true, 6.0, -1, false, 6, 0, 0},
             Case{"5.99 is billed as the minimum", -1, true, 5.99, -1, true, 6, 0.01, 0},
             Case{"a waived short load stays waived", 30, true, 5.5, 0, false, 5.5, 0, 0},
             Case{"priced through the group's short-load item", 0, true, 5.5, -1, true, 5.5, 0.5, 10.00},
         }) {
        SCOPED_TRACE(c.name);
        noTransportContracts();
        transContract(1, 12);
        TLine l;
        // Distance 5 lies in the base band and only D is set, so the transport is 10 times the
        // quantity: 60 when 5.5 is billed as 6, otherwise 55.
        l.rates.D[0] = 10;
        l.minQnt = 6;
        l.partial = c.rate;
        transLine(l);
        TransContractCache fresh;
        TransPricing t = trip(c.quantity, 5);
        t.minimumFlag = c.minimumFlag;
        t.shortQuantity = c.givenShort;
        ASSERT_TRUE(Calc_Trans_Price_Cost(t, contracts, fresh));
        EXPECT_EQ(t.shortLoad, c.shortLoad);
        EXPECT_DOUBLE_EQ(t.quantity, c.quantityAfter);
        // The tolerance is needed because 6 - 5.99 is not exactly 0.01 in binary floating point.
        EXPECT_NEAR(t.shortQuantity, c.shortQuantity, 1e-9);
        EXPECT_NEAR(t.shortAmount, c.shortAmount, 1e-9);
        // The transport is priced for the quantity after the minimum.
        EXPECT_NEAR(t.transAmount, 10 * c.quantityAfter, 1e-9);
        // The case without the flag makes no claim about minQuantity.
        if (c.minimumFlag) {
            EXPECT_DOUBLE_EQ(t.minQuantity, 6);
        }
    }
}

TEST_P(TransPriceTest, TheWaiting) {
    groupItemsUnder12();
    struct Case {
        const char* name;
        DateTime arrival;
        DateTime leave;
        int givenMinutes;
        double rate;
        int minutes;
        double amount;
    };
    const DateTime ten = at(2026, 6, 1, 10), halfPastEleven = at(2026, 6, 1, 11, 30);
    // The free time is waitBase + waitUnit * quantity = 30 + 2 * 8 = 46 minutes. From 10:00 to
    // 11:30 is 90 minutes, which leaves 44, and 44 / 60 * 120 = 88.00. Leaving at 10:46 uses up
    // exactly the free time and costs nothing. Given minutes are charged in full, without taking
    // off the free time: 30 minutes make 60.00.
    for (const Case& c :
         {Case{"beyond the free minutes", ten, halfPastEleven, -1, 120, 44, 88.00},
          Case{"no leave time", ten, DateTime(), -1, 120, 0, 0},
          Case{"left before arriving", halfPastEleven, ten, -1, 120, 0, 0},
          Case{"within the free minutes", ten, at(2026, 6, 1, 10, 46), -1, 120, 0, 0},
          Case{"given minutes", ten, ten, 30, 120, 30, 60.00},
          Case{"through the group's waiting item", ten, halfPastEleven, -1, 0, 44, 44 / 60.0 * 90}}) {
        SCOPED_TRACE(c.name);
        noTransportContracts();
        transContract(1, 12);
        TLine l;
        l.waitBase = 30;
        l.waitUnit = 2;
        // A rate of 0 sends the waiting to the group's WAIT item, 90.00 an hour under contract 12.
        l.waitCost = c.rate;
        transLine(l);
        TransContractCache fresh;
        TransPricing t = trip(8);
        t.arrival = c.arrival;
        t.leaveSite = c.leave;
        t.waitMinutes = c.givenMinutes;
        // With rounding of item prices off, the WAIT case can be compared with the plain product
        // 44 / 60.0 * 90.
        appContext().Round_Item_Price = false;
        Calc_Trans_Price_Cost(t, contracts, fresh);
        EXPECT_EQ(t.waitMinutes, c.minutes);
        EXPECT_NEAR(t.waitAmount, c.amount, 1e-9);
    }
}

TEST_P(TransPriceTest, ModesFromTenPriceTheFormulaAsTheGroupsTransportItem) {
    groupItems(2, "TRANS", "WAIT", "PART");
    contract(33);
    line(33, "TRANS", 3, 3.00);
    line(33, "WAIT", 3, 90);
    // Mode 12 is the range formula of mode 2 with its result used as the quantity of the TRANS
    // item: 8 * 5 + 0 = 40, times 3.00 is 120.00. transBase then holds the item's price, not the
    // formula's result.
    transContract(12, 33);
    transLine(TLine{});
    range(17, 5, 0);
    TransPricing t = trip(8, 17);
    t.contract = 12;
    ASSERT_TRUE(price(t));
    EXPECT_DOUBLE_EQ(t.transAmount, 120.00);
    EXPECT_DOUBLE_EQ(t.transBase, 3.00);
    EXPECT_EQ(t.contract, 33) << "the transport contract's own contract";

    // Without a price for the item, nothing.
    exec("delete from XQ_PRICE_LIST where PRC_ITEM = 'TRANS'");
    // The fixture's contract cache has already priced TRANS, so the deleted row needs a new one;
    // the transport contract is unchanged and its cache can stay.
    ContractCache freshContracts;
    TransPricing none = trip(8, 17);
    Calc_Trans_Price_Cost(none, freshContracts, transContracts);
    EXPECT_DOUBLE_EQ(none.transAmount, 0);
}

TEST_P(TransPriceTest, NothingIsPricedWithoutALineOrQuantity) {
    transContract(1);
    TLine l;
    l.rates.D[2] = 5;
    l.waitCost = 60;
    transLine(l);
    TransPricing noLine = trip(8);
    noLine.transContract = 8;
    // The amount left from before must be cleared even though contract 8 has no line, so that a
    // failed call doesn't hand back an old price.
    noLine.transAmount = 5;
    EXPECT_FALSE(price(noLine));
    EXPECT_EQ(noLine.transAmount, 0);
    EXPECT_EQ(noLine.waitMinutes, -1);

    // A quantity of 0 fails the transport price, yet 30 given minutes at 60 an hour still come to
    // 30.00; callers can't take false to mean that no amount was set.
    TransPricing empty = trip(0);
    empty.waitMinutes = 30;
    EXPECT_FALSE(price(empty));
    EXPECT_EQ(empty.transAmount, 0);
    EXPECT_EQ(empty.shortQuantity, -1);
    EXPECT_DOUBLE_EQ(empty.waitAmount, 30.00) << "the waiting is still priced";
}

TEST_P(TransPriceTest, AnUnknownModeIsReportedOnceTheDocumentsTransactionEnds) {
    transContract(3);
    TLine l;
    l.rates.D[0] = 5;
    transLine(l);
    TransPricing t = trip(8);
    {
        // The message is held back while the transaction is open and reaches the sink after the
        // commit, which is why the sink is checked on both sides of it.
        DbTransaction tx;
        EXPECT_FALSE(price(t));
        EXPECT_TRUE(sink->messages.isEmpty());
        tx.commit();
    }
    EXPECT_EQ(t.transAmount, 0);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages[0],
              "Wrong Calc. type for transportation , [Contract/Plant/Item Group/Truck Type] : [7/3/2/5]");
}

TEST_P(TransPriceTest, TheEngineServicesPriceOneLoad) {
    transContract(1);
    TLine l;
    l.rates.D[2] = 5, l.rates.U[2] = 0.5, l.rates.F[2] = 2;
    transLine(l);
    Install_Engines_Services();
    // The cases below keep raw pointers, so these shared pointers have to outlive the loop.
    std::shared_ptr<ContractCache> shared = Engine_Services().Create_Contract_Cache();
    std::shared_ptr<TransContractCache> sharedTrans = Engine_Services().Create_Trans_Contract_Cache();
    struct Case {
        const char* name;
        ContractCache* contracts;
        TransContractCache* transContracts;
    };
    for (const Case& c : {Case{"caches of the caller", shared.get(), sharedTrans.get()},
                          Case{"no caches", nullptr, nullptr}}) {
        SCOPED_TRACE(c.name);
        TransPriceRequest r;
        r.distance = 25;
        r.transContract = kTrans;
        r.plant = 3;
        r.date = when();
        // The average truck size serves as the quantity here: 8 units over 25 give the same 190 as
        // in TheDistanceFormulas.
        r.averageTruckSize = 8;
        r.truckType = 5;
        r.itemTransGroup = 2;
        QList<double> prices, costs;
        EXPECT_TRUE(Engine_Services().Calc_Trans_Price_Cost(r, c.contracts, c.transContracts, prices, costs));
        ASSERT_FALSE(prices.isEmpty());
        EXPECT_DOUBLE_EQ(prices[0], 190);
        r.transContract = 8;
        EXPECT_FALSE(
            Engine_Services().Calc_Trans_Price_Cost(r, c.contracts, c.transContracts, prices, costs));
        // The lists still come from the successful call, so this also checks that the 190 is gone;
        // value(0) gives 0 for an empty list as well.
        EXPECT_DOUBLE_EQ(prices.value(0), 0);
    }
}

class PartialLoadTest : public PricingTest {
protected:
    // A partial of -1 leaves the short-load charge undecided, and 0 marks the docket as free of
    // it.
    void docket(int number, double quantity, DateTime date, double partial = -1) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_QNT", "SHD_DATE",
                   "SHD_PARTIAL_TRAN_CUST", "SHD_INVOICE_BRANCH"},
                  {1, number, 1, 500, quantity, date.days(), partial, 0});
    }
};

TEST_P(PartialLoadTest, TheShortLoadOfAnOrderIsWaivedOncePerRun) {
    // An order of 30 units: three full loads and a short one on 2 June.
    docket(1, 8, at(2026, 6, 1, 8));
    docket(2, 8, at(2026, 6, 1, 9));
    docket(3, 8, at(2026, 6, 2, 9));
    docket(4, 6, at(2026, 6, 2, 10));
    const DateTime late = at(2026, 6, 2, 11);
    struct Case {
        const char* name;
        double minDaily;
        bool firstWaived;
    };
    // The order's 30 units are measured against minDaily: 40 is not reached, 20 is. Neither day
    // reaches 20 alone (16 and 14 units), so it is not a single day's quantity that counts.
    for (const Case& c : {Case{"the order stays below the daily minimum", 40, false},
                          Case{"the order reaches it", 20, true}}) {
        SCOPED_TRACE(c.name);
        OrderList orders;
        EXPECT_EQ(Is_First_Partial_Load(1, 500, 7, c.minDaily, orders, late), c.firstWaived);
        // The same OrderList is passed again, so the waiver granted by the first call is already
        // used up.
        EXPECT_FALSE(Is_First_Partial_Load(1, 500, 7, c.minDaily, orders, late)) << "the next short docket";
        EXPECT_DOUBLE_EQ(orders.value("1-500").Order_Total_qnt, 30);
    }
    // An earlier short docket already free of the charge keeps the waiver for itself.
    exec("update XQ_SHIP_DOCK set SHD_PARTIAL_TRAN_CUST = 0 where SHD_NUMBER = 4");
    // A new list forgets the waivers of earlier runs, so a refusal here can only come from the
    // stored docket.
    OrderList orders;
    EXPECT_FALSE(Is_First_Partial_Load(1, 500, 7, 20, orders, late));
    // ... but not a later one.
    OrderList again;
    // At 9:30 docket 4, dated 10:00, is still to come and doesn't count as an earlier waiver.
    EXPECT_TRUE(Is_First_Partial_Load(1, 500, 7, 20, again, at(2026, 6, 2, 9, 30)));
    EXPECT_FALSE(Is_First_Partial_Load(0, 500, 7, 20, again, late)) << "no order";
}

SOVRANE_DB_TEST(TransPriceTest);
SOVRANE_DB_TEST(PartialLoadTest);

} // namespace trans_price_test
