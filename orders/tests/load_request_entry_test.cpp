// What the load request form proposes and checks without its window: the new load of an order
// (times, quantity, produced item, first status), a stored request read back, the plants' distance
// keys, the load size a truck leaves, returned concrete against the truck's last docket, and the
// addition lines with the checks of their entry row.

#include "orders/requests/load_request_entry.h"
#include "orders/tests/load_request_fixture.h"

#include "core/dispatch/dispatch_settings.h"

// Each TEST_P case writes its own rows with the fixture's helpers, calls one function of the load
// request entry and compares what comes back; the two plain TEST cases call functions that work
// from their arguments alone. Where a case loops over a table of inputs, its rows share one
// database, so loops that insert rows first delete what the previous round left. Every check in a
// loop streams the round's name or input, so that a failure tells which round broke.
class LoadRequestEntryTest : public LoadRequestTest {};
SOVRANE_DB_TEST(LoadRequestEntryTest);

// The start moves from ten(-30) up to ten(), and the arrival is counted again from there: 15 -
// (-30) = 45 minutes of lead, so ten(45). Keeping the stored arrival of ten(15) would leave the
// truck only 15 minutes.
TEST_P(LoadRequestEntryTest, ALateOrderStartsNowAndKeepsItsLeadTimeToTheSite) {
    // Next start 30 minutes past, arrival 45 minutes after that start.
    activeOrder(ten(-30), ten(15));
    const auto o = Propose_Load_Request(kPlant, kOrder, 0, {}, {}, {});
    // ASSERT stops the test here when no proposal came back; an EXPECT would go on and dereference
    // an empty optional in the lines below.
    ASSERT_TRUE(o);
    expectSameMoment(o->values.SDT_REQ_DATETIME, ten(), "start");
    expectSameMoment(o->values.SDT_REQ_ARRIVE_ON_JOB, ten(45), "arrival");
    EXPECT_TRUE(o->values.SDT_REQ_LEAVE_DATETIME.isNull());
}

// The third argument from the end decides whose times count. When it is a null DateTime, the
// queue's pair ten(20) and ten(50) is used and the caller's ten(70) is ignored. When it is set,
// the arrival is the caller's ten(70) as given. A requested start in the past is raised to ten(),
// but unlike a late queue start it does not shift the arrival.
TEST_P(LoadRequestEntryTest, TimesComeFromTheQueueOrFromTheCaller) {
    const struct {
        const char* what;
        DateTime requested, expectedStart, expectedArrival;
    } cases[] = {
        {"queue due later", DateTime(), ten(20), ten(50)},
        {"requested in the past", ten(-5), ten(), ten(70)},
        {"requested later", ten(40), ten(40), ten(70)},
    };
    activeOrder(ten(20), ten(50));
    for (const auto& c : cases) {
        const auto o = Propose_Load_Request(kPlant, kOrder, 0, c.requested, ten(60), ten(70));
        ASSERT_TRUE(o) << c.what;
        expectSameMoment(o->values.SDT_REQ_DATETIME, c.expectedStart, c.what);
        expectSameMoment(o->values.SDT_REQ_ARRIVE_ON_JOB, c.expectedArrival, c.what);
    }
}

// The remainder is the ordered quantity less what was supplied and less the open requests. The
// expected 15 rests on the fixture ordering 30: 30 - 10 - 5 = 15. In the last case 30 - 28 - 6 =
// -4, which is raised to 0. A current quantity on the order replaces this sum altogether.
TEST_P(LoadRequestEntryTest, TheProposedQuantityIsWhatRemainsUnlessTheOrderNamesOne) {
    const struct {
        const char* what;
        double current, supplied, open;
        double expected;
    } cases[] = {
        {"current quantity wins", 8, 0, 0, 8},
        {"remainder less open requests", 0, 10, 5, 15},
        {"never below 0", 0, 28, 6, 0},
    };
    for (const auto& c : cases) {
        // All three tables are emptied each round, because an open request left from the round
        // before would be subtracted again and a second order row would make the proposal
        // ambiguous.
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        exec("delete from XQ_SHD_TEMP");
        activeOrder(ten(20), ten(50), {"COR_CURR_QNT", "COR_QNT_SUPP"}, {c.current, c.supplied});
        // An open request counts; one whose docket was built does not.
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT", "SDT_SHD_NUM",
                   "SDT_SHD_CREATED"},
                  {kDispatcher, 1, kPlant, kOrder, c.open, 0, "F"});
        // This row differs from the one above in SDT_SHD_CREATED, its quantity and its SDT_DATE,
        // which together with the dispatcher identifies a request. Were its 4.0 counted too, the
        // second case would give 11 instead of 15.
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT", "SDT_SHD_NUM",
                   "SDT_SHD_CREATED"},
                  {kDispatcher, 2, kPlant, kOrder, 4.0, 0, "T"});
        const auto o = Propose_Load_Request(kPlant, kOrder, 0, {}, {}, {});
        ASSERT_TRUE(o) << c.what;
        EXPECT_DOUBLE_EQ(o->Qty_not_supp_from_order, c.expected) << c.what;
    }
}

TEST_P(LoadRequestEntryTest, AnOrderThatDoesNotSupplyOpensNothing) {
    activeOrder(ten(20), ten(50), {"COR_STATUS"}, {20});
    EXPECT_FALSE(Propose_Load_Request(kPlant, kOrder, 0, {}, {}, {}));
    // The status is put back to 10 before the queue row is deleted, so that the second refusal can
    // only come from the missing row and not from the status again.
    exec("update XQ_ORDERS set COR_STATUS = 10");
    exec("delete from XQ_ACTIVE_ORDER");
    EXPECT_FALSE(Propose_Load_Request(kPlant, kOrder, 0, {}, {}, {})) << "no queue row";
}

// Several values change on their way from the order to the request. The maximum load is stored in
// hundredths, so 750 becomes 7.5, and the trim water is cut to two decimals, 1.234 to 1.23. The
// transport flag is reversed: an order that includes transport gives a request with SDT_TRANSPORT
// "F". The order's extra factor 6 arrives in SDT_BATCH_BOOK.
TEST_P(LoadRequestEntryTest, TheOrderTruckAndItemFillTheProposal) {
    activeOrder(
        ten(20), ten(50),
        {"COR_INCLUDE_TRANS", "COR_EXTRA_FACTOR", "COR_MAX_LOAD_SIZE", "COR_TRIM_WATER", "COR_ELEMENT"},
        {"T", 6, 750, 1.234, 9});
    // The owner and tare are set on the truck's row because the proposal takes them from there:
    // the owner becomes the request's transporter, and the truck id 7 also yields the number T-7.
    exec("update XQ_TRUCKS set TRU_OWNER = 77, TRU_TARA_WEIGHT = 9000 where TRU_ID = 7");
    const auto o = Propose_Load_Request(kPlant, kOrder, kTruck, {}, {}, {});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->bCOR_INCLUDE_TRANS);
    EXPECT_EQ(o->values.SDT_TRANSPORT, "F");
    EXPECT_EQ(o->values.SDT_BATCH_BOOK, 6);
    EXPECT_DOUBLE_EQ(o->Max_load_size_from_order, 7.5);
    EXPECT_DOUBLE_EQ(o->values.SDT_TRIM_WATER, 1.23);
    EXPECT_EQ(o->values.SDT_ELEMENT, 9);
    EXPECT_EQ(o->values.SDT_TRUCK_NO, "T-7");
    EXPECT_EQ(o->values.SDT_TRANSPORTER, 77);
    EXPECT_DOUBLE_EQ(o->values.SDT_TARA_WGT, 9000);
    EXPECT_EQ(o->values.SDT_CUST_CODE, 41);
    EXPECT_EQ(o->values.SDT_SITE, 2);
    EXPECT_EQ(o->values.SDT_STATUS, 5) << "the item's production code";
}

// The base item and its ratio apply only when ITM_INV_CALC is set. B30N names the same base and
// the same 1.2 but has the flag at 0, so it is produced as itself at ratio 1. An item without a
// row, NONE, falls back in the same way.
TEST_P(LoadRequestEntryTest, AnInventoryItemIsProducedAsItsBaseAtItsRatio) {
    insertRow("XQ_ITEMS",
              {"ITEM_CODE", "ITM_UNIT_CODE", "ITM_INV_CALC", "ITM_BASE_ITEM_INV", "ITM_BASE_ITEM_QNT_INV"},
              {"B30T", 1, 1, "B30", 1.2});
    insertRow("XQ_ITEMS",
              {"ITEM_CODE", "ITM_UNIT_CODE", "ITM_INV_CALC", "ITM_BASE_ITEM_INV", "ITM_BASE_ITEM_QNT_INV"},
              {"B30N", 1, 0, "B30", 1.2});
    const struct {
        const char* item;
        const char* produced;
        double ratio;
    } cases[] = {{"B30T", "B30", 1.2}, {"B30N", "B30N", 1}, {"NONE", "NONE", 1}};
    for (const auto& c : cases) {
        QString produced;
        // The ratio starts at 0, so the expected 1 proves that the function writes its output
        // arguments in the fallback cases too and does not leave them as the caller had them.
        double ratio = 0;
        Produced_Item_Of(c.item, produced, ratio);
        EXPECT_EQ(produced, c.produced) << c.item;
        EXPECT_DOUBLE_EQ(ratio, c.ratio) << c.item;
    }
}

// The entry flag is looked at first: with "T" the status is 0 even though the item has code 7.
// With only the exit flag set, the status is the item's production code, or 9999 when that code is
// 0. With neither flag it is 10000.
TEST(LoadRequestStatus, ANewRequestStartsByHowItsItemIsWeighed) {
    const struct {
        const char* entry;
        const char* exit;
        int code;
        int status;
    } cases[] = {
        {"T", "T", 7, 0}, {"F", "T", 7, 7}, {"F", "T", 0, 9999}, {"F", "F", 0, 10000}, {"", "", 0, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(Initial_Request_Status(c.entry, c.exit, c.code), c.status) << c.entry << c.exit << c.code;
}

// The stored values are nearly all different from each other, so that a column read into the wrong
// member shows up. Some members have other names than their columns, such as SDT_DEST_NUM, which
// is read into SDT_DESTINATION, and SDT_RET_PLANT_NUM, which is read into SDT_RETURN_TO_PLANT.
TEST_P(LoadRequestEntryTest, AStoredRequestGivesBackEveryValue) {
    const QStringList columns = {"SDT_DISPATCHER",
                                 "SDT_DATE",
                                 "SDT_REQ_PLANT",
                                 "SDT_REQ_BATCH_TERMINAL",
                                 "SDT_REQ_DATE",
                                 "SDT_SCHDLD_LEAVE_PLANT",
                                 "SDT_SCHDLD_ON_SITE",
                                 "SDT_WALKIN_CUST_BR",
                                 "SDT_CUST_CODE",
                                 "SDT_CONTRACT",
                                 "SDT_SITE",
                                 "SDT_DEST_NUM",
                                 "SDT_ORDER_PLANT",
                                 "SDT_ORDER_NO",
                                 "SDT_ORDER_SUPP_QNT",
                                 "SDT_ITEM",
                                 "SDT_ITEM_PROD",
                                 "SDT_QNT",
                                 "SDT_QNT_PROD",
                                 "SDT_EXTRA_FACTOR",
                                 "SDT_TRUCK_NO",
                                 "SDT_TRUCK_ID",
                                 "SDT_DRIVER_CODE",
                                 "SDT_DRIVER_NAME",
                                 "SDT_TRANSPORTER",
                                 "SDT_TRANSPORT",
                                 "SDT_DISP_EMP_CODE",
                                 "SDT_STATUS",
                                 "SDT_BATCH_BOOK",
                                 "SDT_EXTERNAL_SUPP",
                                 "SDT_RET_SHD_PLANT",
                                 "SDT_RET_SHD_NO",
                                 "SDT_RET_QNT",
                                 "SDT_TRIM_WATER",
                                 "SDT_PROD_TRIM_WATER_RATIO",
                                 "SDT_ADD_WATER_ON_SITE",
                                 "SDT_RET_PLANT_NUM",
                                 "SDT_ELEMENT",
                                 "SDT_REMARK"};
    // Values are matched to the column list above by position, so a column added or moved there
    // needs the same change here. The three times are stored as day numbers, hence days(). The
    // apostrophes in truck, driver and remark must come back unchanged.
    insertRow("XQ_SHD_TEMP", columns,
              {kDispatcher,
               4711,
               3,
               2,
               ten(5).days(),
               ten(20).days(),
               ten(50).days(),
               0,
               41,
               12,
               2,
               1,
               3,
               50,
               7.5,
               "B30",
               "B30P",
               10.0,
               12.0,
               6,
               "T'7",
               7,
               15,
               "Dan O'Neil",
               77,
               "F",
               99,
               5,
               4,
               0,
               3,
               880,
               1.5,
               1.234,
               2.0,
               0.5,
               3,
               9,
               "Ring the gate's bell"});
    const auto r = Read_Load_Request_Values(kDispatcher, 4711);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SDT_REQ_PLANT, 3);
    EXPECT_EQ(r->SDT_REQ_Batch_TERMINAL, 2);
    expectSameMoment(r->SDT_REQ_DATETIME, ten(5), "start");
    expectSameMoment(r->SDT_REQ_LEAVE_DATETIME, ten(20), "leave");
    expectSameMoment(r->SDT_REQ_ARRIVE_ON_JOB, ten(50), "arrival");
    EXPECT_EQ(r->SDT_CUST_CODE, 41);
    EXPECT_EQ(r->SDT_CONTRACT, 12);
    EXPECT_EQ(r->SDT_SITE, 2);
    EXPECT_EQ(r->SDT_DESTINATION, 1);
    EXPECT_EQ(r->SDT_ORDER_NO, 50);
    EXPECT_DOUBLE_EQ(r->SDT_SUPP_ORDER_QNT, 7.5);
    EXPECT_EQ(r->SDT_ITEM, "B30");
    EXPECT_EQ(r->SDT_PROD_ITEM, "B30P");
    EXPECT_DOUBLE_EQ(r->SDT_QNT, 10);
    EXPECT_DOUBLE_EQ(r->SDT_PROD_QNT, 12);
    // No column holds the ratio; it is worked out from the two stored quantities, 12 / 10 = 1.2.
    EXPECT_DOUBLE_EQ(r->SDT_PROD_RATIO, 1.2);
    EXPECT_EQ(r->SDT_EXTRA_FACTOR, 6);
    EXPECT_EQ(r->SDT_TRUCK_NO, "T'7");
    EXPECT_EQ(r->SDT_TRUCK_ID, 7);
    EXPECT_EQ(r->SDT_DRIVER_CODE, 15);
    EXPECT_EQ(r->SDT_DRIVER_NAME, "Dan O'Neil");
    EXPECT_EQ(r->SDT_TRANSPORTER, 77);
    EXPECT_EQ(r->SDT_TRANSPORT, "F");
    EXPECT_EQ(r->SDT_DISP_EMP_CODE, 99);
    EXPECT_EQ(r->SDT_STATUS, 5);
    EXPECT_EQ(r->SDT_BATCH_BOOK, 4);
    EXPECT_EQ(r->SDT_RET_SHD_PLANT, 3);
    EXPECT_EQ(r->SDT_RET_SHD_NO, 880);
    EXPECT_DOUBLE_EQ(r->SDT_RET_QNT, 1.5);
    EXPECT_DOUBLE_EQ(r->SDT_TRIM_WATER, 1.23);
    EXPECT_DOUBLE_EQ(r->SDT_PROD_Water_RATIO, 2);
    // The produced water is taken from the trim water after its rounding: 1.23 * 2 = 2.46, whereas
    // the stored 1.234 would give 2.468. The water added on site goes through the same ratio, 0.5
    // * 2 = 1.
    EXPECT_DOUBLE_EQ(r->Prod_Trim_Water, 2.46);
    EXPECT_DOUBLE_EQ(r->SDT_ADD_WATER_ON_SITE, 0.5);
    EXPECT_DOUBLE_EQ(r->Prod_Add_Water, 1);
    EXPECT_EQ(r->SDT_RETURN_TO_PLANT, 3);
    EXPECT_EQ(r->SDT_ELEMENT, 9);
    EXPECT_EQ(r->SDT_REMARK, "Ring the gate's bell");
    EXPECT_FALSE(Read_Load_Request_Values(kDispatcher, 4712)) << "a row that is gone";
}

// The keys are sorted as text, so the distance is padded with zeros to seven digits; without that,
// "105" would come before "12". A site without a distance gets 999999, which is one digit shorter
// but still sorts behind every key that begins with 0. The plant's name follows the number and so
// orders plants at equal distance.
TEST_P(LoadRequestEntryTest, PlantsSortByDistanceAndAnUnknownSiteComesLast) {
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_DIST_CUST"},
        {0, 41, 2, 0, 3, 12.0});
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_DIST_CUST"},
        {0, 41, 2, 0, 4, 105.0});
    const QString near = Plant_Distance_Key(3, kSite, "North");
    const QString far = Plant_Distance_Key(4, kSite, "East");
    const QString unknown = Plant_Distance_Key(3, TripKey{0, 41, 99, 0}, "North");
    EXPECT_EQ(near, "0000012North");
    EXPECT_EQ(far, "0000105East");
    EXPECT_EQ(unknown, "999999North");
    // The keys go in with the expected order reversed, so the comparison can only hold if the sort
    // really moves them.
    QStringList keys = {unknown, far, near};
    keys.sort();
    EXPECT_EQ(keys, (QStringList{near, far, unknown}));
}

// The cap is the smaller of the order's and the truck's maximum, and a maximum of 0 does not
// limit. The default load is cut to the cap first, then the quantity: a proposal of 6 under a
// default of 9 stays 6, while 9.5 is cut to 9. With no proposal and no current quantity, the
// default load itself is used. LoadSize lists ordered quantity, produced quantity and default
// load, in that order.
TEST(LoadRequestLoadSize, TheTruckAndTheOrderCapTheProposal) {
    const struct {
        const char* what;
        double orderMax, truckMax, ratio, proposed;
        LoadSize current, expected;
    } cases[] = {
        {"order max 8 under truck max 10", 8, 10, 1, 0, {0, 0, 10}, {8, 8, 8}},
        {"truck max under order max", 12, 10, 1, 0, {0, 0, 11}, {10, 10, 10}},
        {"proposal fits the default load", 0, 10, 1, 6, {0, 0, 9}, {6, 6, 9}},
        {"proposal above the default load", 0, 10, 1, 9.5, {0, 0, 9}, {9, 9, 9}},
        {"produced above the cap is cut", 8, 10, 1, 0, {9, 9, 8}, {8, 8, 8}},
        {"ratio: ordered from produced", 0, 10, 1.2, 0, {0, 0, 7}, {5.85, 7, 7}},
        {"unknown truck maximum caps nothing", 0, 0, 1, 0, {4, 4, 0}, {4, 4, 0}},
    };
    for (const auto& c : cases) {
        const LoadSize got = Cap_Load_Size(c.orderMax, c.truckMax, c.ratio, c.proposed, c.current);
        EXPECT_DOUBLE_EQ(got.qnt, c.expected.qnt) << c.what;
        EXPECT_DOUBLE_EQ(got.prodQnt, c.expected.prodQnt) << c.what;
        EXPECT_DOUBLE_EQ(got.defLoad, c.expected.defLoad) << c.what;
    }
}

// The age limit is the mix's own return time when that is above 0, otherwise the ini's value. So
// 100 minutes pass under a mix limit of 120 although the ini says 90, and 61 fail under a mix
// limit of 60. A mix without a version row has no limit, and even 600 minutes are accepted. The
// limit that was applied appears in brackets in the message.
TEST_P(LoadRequestEntryTest, ReturnedConcreteIsCheckedAgainstTheTrucksLastDocket) {
    const struct {
        const char* what;
        std::optional<int> mixMinutes; // none: the mix has no version row
        double minutesAgo, docketRet, qnt;
        int ini;
        bool accepted;
        const char* message;
    } cases[] = {
        {"mix age 0 takes the ini's 90", 0, 91, 0, 2, 90, false,
         "The Concrete on Board Can't be Reused (90)"},
        {"within the ini's age", 0, 89, 0, 2, 90, true, ""},
        {"the mix's own age", 120, 100, 0, 2, 90, true, ""},
        {"the mix's own age passed", 60, 61, 0, 2, 90, false, "The Concrete on Board Can't be Reused (60)"},
        {"a mix without version accepts", std::nullopt, 600, 0, 2, 90, true, ""},
        {"returned twice", 0, 10, 1, 2, 90, false, "Returned concrete can not be returned twice"},
        {"more than the ticket", 0, 10, 0, 9, 90, false,
         "The Qty On Board Can't Be More Then The Qty On The Original Ticket"},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_SHIP_DOCK");
        exec("delete from XQ_BATCH_BOOK_ITEMS");
        exec("delete from XQ_BBK_MIX_TICKETS");
        // This sets up the mix's return time anew for each round; the tables cleared above would
        // otherwise still hold the previous round's limit and dockets.
        mixReturnTime(c.mixMinutes);
        docket(880, "T'7", 60 * 30, 8); // older than a day: never the source
        docket(881, "T'7", c.minutesAgo, 8, c.docketRet);
        // This docket is the newest of the three, so a search that forgot to compare the truck
        // would pick 882 and not 881.
        docket(882, "T-8", 1, 8); // another truck
        const ReturnedConcrete r = Check_Returned_Concrete("T'7", c.qnt, c.ini);
        EXPECT_EQ(r.accepted, c.accepted) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        // The source docket's number is given only on acceptance; after a refusal it is 0, even
        // where docket 881 was found and then turned down.
        EXPECT_EQ(r.sourceNumber, c.accepted ? 881 : 0) << c.what;
    }
}

// The only docket is 25 hours old and so outside the last day. The ini's age then decides alone:
// 999 refuses, 1000 accepts. The message is filled in both cases, so a caller must go by accepted
// and not by whether there is a message.
TEST_P(LoadRequestEntryTest, WithoutADocketOfTheLastDayOnlyAVeryLongAgeAccepts) {
    docket(880, "T-7", 60 * 25, 8);
    for (const auto& [ini, accepted] : {std::pair{90, false}, {999, false}, {1000, true}}) {
        const ReturnedConcrete r = Check_Returned_Concrete("T-7", 2, ini);
        EXPECT_EQ(r.accepted, accepted) << ini;
        EXPECT_EQ(r.message, "No Previous Delivery in Last 24 Hours") << ini;
        EXPECT_EQ(r.sourceNumber, 0) << ini;
    }
}

// On an order the kind of an addition is carried by its signed code. A positive code is a customer
// addition, a small negative one a transporter addition (-7 is code 7), and one beyond -100000000
// a technical addition (-100000005 is code 5). The lines come back in ascending order of the
// signed code, not in the order they were inserted, so the technical line is first.
TEST_P(LoadRequestEntryTest, OrderAdditionsSplitIntoTheirThreeKinds) {
    putValueLine(3203, 3, "Pump", {{"ITEM_CODE", "PUMP"}, {"DO_CONFIRM", true}});
    putValueLine(3203, 4, "Delay", {{"ITEM_CODE", "DELAY"}, {"DO_CONFIRM", false}});
    activeOrder(ten(20), ten(50));
    orderAddition(3, "PUMP", 1, "boom 36");
    orderAddition(4, "DELAY", 2, "");
    orderAddition(-(100000000 + 5), "", 1.5, "retarder");
    orderAddition(-7, "FUEL", 1, "");
    const QList<AdditionLine> lines = Order_Addition_Lines(kPlant, kOrder);
    // The loop below indexes four lines, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 4);
    const struct {
        AdditionGrid grid;
        int code;
        const char* item;
        bool toConfirm;
    } expected[] = {{AdditionGrid::Technical, 5, "", false},
                    {AdditionGrid::Transporter, 7, "FUEL", false},
                    {AdditionGrid::Customer, 3, "PUMP", true},
                    {AdditionGrid::Customer, 4, "DELAY", false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].grid, expected[i].grid) << i;
        EXPECT_EQ(lines[i].code, expected[i].code) << i;
        EXPECT_EQ(lines[i].item, expected[i].item) << i;
        EXPECT_EQ(lines[i].toConfirm, expected[i].toConfirm) << i;
    }
}

// On a stored request a letter gives the kind: C is customer, P is transporter and T is technical,
// not transporter. The lines come back in the order C, P, T although T was inserted before P. The
// key is the dispatcher together with SDAT_DATETIME, so the row under 4712 stays out.
TEST_P(LoadRequestEntryTest, AStoredRequestLoadsOnlyItsOwnAdditions) {
    const QStringList columns = {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE",    "SDAT_CODE",
                                 "SDAT_ITEM",       "SDAT_QNT",      "SDAT_EXPLAIN", "SDAT_MANUAL"};
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4711, "C", 3, "PUMP", 1.0, "boom", 0});
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4711, "T", 5, "", 1.5, "", 0});
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4711, "P", 7, "FUEL", 1.0, "", 0});
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4711, "C", 8, "WASH", 1.0, "", 1}); // manual
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4711, "X", 9, "", 1.0, "", 0});     // no grid
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 4712, "C", 3, "PUMP", 1.0, "", 0}); // another
    const QList<AdditionLine> lines = Request_Addition_Lines(kDispatcher, 4711);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].grid, AdditionGrid::Customer);
    EXPECT_EQ(lines[0].explain, "boom");
    EXPECT_EQ(lines[1].grid, AdditionGrid::Transporter);
    EXPECT_EQ(lines[2].grid, AdditionGrid::Technical);
    for (const AdditionLine& l : lines)
        EXPECT_FALSE(l.toConfirm);
}

// An empty result means the line may be added. The current index says which entry of the existing
// codes is being edited, and -1 means a new line. An edited line may keep its own code: code 4 at
// index 1 passes, but as a new line it is a duplicate. A customer quantity only has to differ from
// 0, so -1 passes, while a technical one must be above 0.
TEST_P(LoadRequestEntryTest, AnAdditionLineIsCheckedBeforeItIsAdded) {
    putValueLine(3203, 3, "Pump", {{"ITEM_CODE", "PUMP"}, {"MAX_QTY", 2.0}});
    putValueLine(3203, 4, "Delay", {{"ITEM_CODE", "DELAY"}});
    putValueLine(3205, 5, "Retarder", {{"MAX_QTY", 3.0}});
    putValueLine(3604, 7, "Fuel", {{"ITEM_CODE", "FUEL"}});
    // The cases for the maximum use code 3 with index 0, its own place in this list; with another
    // index they could be refused as duplicates instead.
    const QList<int> lines = {3, 4};
    const struct {
        const char* what;
        AdditionGrid grid;
        const char* code;
        double qnt;
        int current;
        const char* refusal;
    } cases[] = {
        {"no code", AdditionGrid::Customer, "", 1, -1, "Addition Code Is Missing"},
        {"letters for a code", AdditionGrid::Technical, "x5", 1, -1, "Tech Additional Code Is Missing"},
        {"customer 0", AdditionGrid::Customer, "9", 0, -1, "Qty Must be different then 0"},
        {"customer -1", AdditionGrid::Customer, "9", -1, -1, ""},
        {"technical -1", AdditionGrid::Technical, "5", -1, -1, "Qty Must be Higher then 0"},
        {"above the maximum", AdditionGrid::Customer, "3", 2.5, 0, "Qty too high !"},
        {"at the maximum", AdditionGrid::Customer, "3", 2, 0, ""},
        {"no maximum", AdditionGrid::Customer, "4", 500, 1, ""},
        {"a code on another line", AdditionGrid::Customer, "3", 1, 1, "Same addition not allowed twice"},
        {"on any line while new", AdditionGrid::Customer, "4", 1, -1, "Same addition not allowed twice"},
        {"the line's own code", AdditionGrid::Customer, "4", 1, 1, ""},
        {"transporter twice", AdditionGrid::Transporter, "3", 1, 1,
         "Same transporter addition not allowed twice"},
        {"technical maximum", AdditionGrid::Technical, "5", 3.5, -1, "Qty too high !"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Addition_Refusal(c.grid, c.code, c.qnt, lines, c.current), c.refusal) << c.what;
}

// Only the replacement of type S is expected, not the one of type A. The item code goes into the
// text of the query, where a bare apostrophe would end the string literal early and break the
// statement.
TEST_P(LoadRequestEntryTest, TheProducedItemsReplacementsAreOfferedEvenWithAnApostrophe) {
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B30'X", "odd code"});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B35", "stronger"});
    insertRow("XQ_ITEMS_REPLACE", {"ITMR_MAIN_ITEM_CODE", "ITMR_REPLACED", "ITMR_TYPE"},
              {"B30'X", "B35", "S"});
    insertRow("XQ_ITEMS_REPLACE", {"ITMR_MAIN_ITEM_CODE", "ITMR_REPLACED", "ITMR_TYPE"},
              {"B30'X", "B30", "A"});
    auto q = Open_Sql(Replacement_Items_Sql("B30'X"));
    QStringList codes;
    for (; !q->Eof(); q->Next())
        codes << q->Fields(0).AsString();
    // Comparing the whole list, and not just looking for B35 in it, also catches a replacement
    // that should not have been offered.
    EXPECT_EQ(codes, QStringList{"B35"});
}
