// Trucks: the quantity a truck may carry for an order, whether it is free for a window, and the tare
// weighing schedule.

#include "core/db/statement_cache.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/trucks/known_work_plan.h"
#include "core/trucks/trucks.h"
#include "testsupport/dispatch_fixture.h"

#include <array>
#include <functional>
#include <tuple>

namespace trucks_test {

// Checks the truck functions against a test database: what a truck may load, how it is found,
// whether a time window is free, when a tare weighing is due, and which order and docket its
// work-plan rows carry. The tests insert the few rows a case needs, call the function and compare
// its result or the rows left behind. The clock is fixed, and now is the same moment, so dates can
// be set a given number of days or minutes away from it.
class TrucksTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        now = at(2026, 3, 5, 10, 0);
    }
    // Truck 7's current row: order 3/900, docket 3/500.
    void truckSevenOnItsDocket() {
        // Serial 0 marks the current row; other serials, such as 46000 in the tests below, are
        // rows of planned days.
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER"},
                  {7, 0, 3, 900, 3, 500});
    }
    DateTime now;
};

// The load is limited by quantity, or by weight when the item's unit has a density factor and the
// truck its weights. B30 takes the weight path through unit 1, PUMP the quantity path through unit
// 2, whose factor is 0.
TEST_P(TrucksTest, LoadQuantityForAnOrder) {
    putValueLine(3601, 4, "Mixer", {{"MAX_LOAD_SIZE", 10.0}, {"DEF_LOAD_SIZE", 8.0}});
    putValueLine(301, 1, "Cubic metre", {{"DENSITY_FACTOR", 2.4}});
    putValueLine(301, 2, "Unit", {{"DENSITY_FACTOR", 0.0}});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_UNIT_CODE"}, {"B30", 1});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_UNIT_CODE"}, {"PUMP", 2});
    struct Case {
        const char* name;
        double net, tare, maxWeight;
        const char* item;
        // In hundredths of a quantity or of a weight, depending on the path: 1000 limits PUMP to
        // 10 units, while 3000 limits B30 to a total weight of 30. The value 100, meaning 1,
        // counts as no limit.
        double orderMax; // hundredths
        double qnt;
    };
    // By weight the load is the maximum weight less the tare, divided by the density: (35 - 11) /
    // 2.4 = 10. An order maximum of 30 lowers that to 19 / 2.4, about 7.92. Both lie below the net
    // quantity of 12, so they show that weight decided.
    for (const Case& c :
         {Case{"order maximum below the truck", 12, 0, 0, "PUMP", 1000, 10},
          Case{"order maximum of 1 is no limit", 12, 0, 0, "PUMP", 100, 12},
          Case{"net quantity 0: the type's maximum", 0, 0, 0, "PUMP", 0, 10},
          Case{"by weight: the truck's maximum weight", 12, 11, 35, "B30", 0, (35 - 11) / 2.4},
          Case{"by weight: the order's maximum", 12, 11, 35, "B30", 3000, (30 - 11) / 2.4},
          Case{"no density: by quantity", 12, 11, 35, "PUMP", 0, 12}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_TRUCKS");
        exec("delete from XQ_ORDERS");
        insertRow("XQ_TRUCKS",
                  {"TRU_ID", "TRU_NO", "TRU_NET_QNT", "TRU_TARA_WEIGHT", "TRU_MAX_WEIGHT", "TRU_TYPE"},
                  {7, "T-7", c.net, c.tare, c.maxWeight, 4});
        insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_ITEM", "COR_MAX_LOAD_SIZE"},
                  {3, 900, c.item, c.orderMax});
        EXPECT_NEAR(Get_Truck_Load_Qnt(3, 900, 7), c.qnt, 1e-9);
    }
}

TEST_P(TrucksTest, AMissingRequiredFeatureMeansNoLoad) {
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"}, {7, "T-7", 12.0});
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER"}, {3, 900});
    insertRow("XQ_ORDER_TRUCK_FEATURES", {"OTF_PLANT_NUM", "OTF_ORDER_NUM", "OTF_TRUCK_FEATURE"},
              {3, 900, 5});
    // The order asks for feature 5 and the truck has none, so the answer is 0 although its net
    // quantity is 12. Adding the feature row below is the only change that brings the 12 back.
    EXPECT_EQ(Get_Truck_Load_Qnt(3, 900, 7), 0.0);
    insertRow("XQ_TRUCK_FEATURES", {"TRF_ID", "TRF_FEATURE"}, {7, 5});
    EXPECT_EQ(Get_Truck_Load_Qnt(3, 900, 7), 12.0);

    // Features that cannot be read fail the check, and say so in the error log.
    exec("alter table XQ_TRUCK_FEATURES rename to XQ_TRUCK_FEATURES_AWAY");
    // The truck still has the feature, so only the failed read can turn 12 into 0. An unreadable
    // table counts as a feature the truck lacks.
    EXPECT_EQ(Get_Truck_Load_Qnt(3, 900, 7), 0.0);
    EXPECT_TRUE(readLines(path("err.log")).join("\n").contains("Truck features cannot be checked (truck 7"));
}

TEST_P(TrucksTest, FindingATruck) {
    // The driver's name is given twice, here under code 12 and as other text in the truck row. The
    // details must take this one.
    putValueLine(3603, 12, "Avi Driver", {});
    // The truck's net quantity and the type's default load are both 0, so both results below have
    // to fall back on the maximum of 10.
    putValueLine(3601, 4, "Mixer", {{"MAX_LOAD_SIZE", 10.0}, {"DEF_LOAD_SIZE", 0.0}});
    insertRow("XQ_TRUCKS",
              {"TRU_ID", "TRU_NO", "TRU_GSM_CODE", "TRU_GPS_CODE", "TRU_DRIVER_CODE", "TRU_DRIVER_NAME",
               "TRU_TYPE", "TRU_NET_QNT"},
              {7, "T-7", "0501234", 77, 12, "Someone else", 4, 0.0});
    int id = 0;
    EXPECT_TRUE(Get_Truck_ID("T-7", id));
    EXPECT_EQ(id, 7);
    EXPECT_FALSE(Get_Truck_ID("T-8", id));
    // A failed search also clears the output: id held 7 from the search before and must not keep
    // it.
    EXPECT_EQ(id, 0);

    QString no;
    // With an empty number the truck is looked up by its id, and the number is filled in.
    int truckId = 7, gps = 0;
    QString gsm;
    EXPECT_TRUE(Get_Truck_Codes(no, truckId, gsm, gps));
    EXPECT_EQ(no, "T-7");
    EXPECT_EQ(gsm, "0501234");
    EXPECT_EQ(gps, 77);
    no = "T-9";
    // truckId still holds 7 here, yet the search fails: a number that is given decides, and the id
    // is not used as a second try. Both are cleared.
    EXPECT_FALSE(Get_Truck_Codes(no, truckId, gsm, gps));
    EXPECT_EQ(no, "");
    EXPECT_EQ(truckId, 0);

    TruckDetails d;
    EXPECT_TRUE(Get_Truck_Details("T-7", d));
    EXPECT_EQ(d.driverName, "Avi Driver");
    EXPECT_EQ(d.netQnt, 10.0);
    EXPECT_EQ(d.defLoadSize, 10.0);
    EXPECT_FALSE(Get_Truck_Details("T-9", d));
    EXPECT_EQ(d.id, 0);
}

// With no type line to give a maximum or a default load, both quantities come from the truck's own
// 9.
TEST_P(TrucksTest, ATruckOfAShippedOrUnknownTypeTakesItsOwnNetQuantity) {
    // Type 0 as entered without one, with the shipped types; 77 a type the installation has no line for.
    for (const int type : {0, 77}) {
        SCOPED_TRACE(type);
        const QString no = QStringLiteral("T-%1").arg(type);
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_TYPE", "TRU_NET_QNT"}, {100 + type, no, type, 9.0});
        TruckDetails d;
        EXPECT_TRUE(Get_Truck_Details(no, d));
        EXPECT_EQ(d.netQnt, 9.0);
        EXPECT_EQ(d.defLoadSize, 9.0);
    }
    // An unknown type is an accepted state, so nothing may be reported for it.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

// The other request must leave some time after the window: a gap of 8 minutes is too short, 12 is
// enough. The one at -120 lasts 60 minutes and so ends at -60, well before the window opens at 60.
TEST_P(TrucksTest, TruckFreeForAWindow) {
    const double minute = 1.0 / 1440;
    struct Case {
        const char* name;
        // Window and request are given in minutes from now and turned into days by the factor
        // minute.
        double windowStart, windowEnd; // minutes from now
        double otherRequest;           // minutes from now
        bool free;
    };
    for (const Case& c : {Case{"another request 8 minutes after the window", 60, 90, 98, false},
                          Case{"another request 12 minutes after the window", 60, 90, 102, true},
                          Case{"another request ended before the window", 60, 90, -120, true},
                          Case{"a window starting now, request within its length", 0, 30, 20, false},
                          Case{"a window starting now, request later", 0, 30, 40, true}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHD_TEMP");
        // The other request keeps the truck 60 minutes from its requested time.
        insertRow(
            "XQ_SHD_TEMP",
            {"SDT_DISPATCHER", "SDT_DATE", "SDT_TRUCK_NO", "SDT_PHYSICAL_NUM", "SDT_REQ_DATE",
             "SDT_SCHDLD_LEAVE_PLANT", "SDT_SCHDLD_RETURN"},
            {2, 55, "T-7", 0, now.days() + c.otherRequest * minute, now.days(), now.days() + 60 * minute});
        // Dispatcher and the number after it identify the asking request. With 56 the stored row
        // is someone else's; with 55 it is the asker's own and is left out.
        EXPECT_EQ(Is_Truck_Free("T-7", 2, 56, DateTime(now.days() + c.windowStart * minute),
                                DateTime(now.days() + c.windowEnd * minute)),
                  c.free);
        // Its own request never keeps it busy.
        EXPECT_TRUE(Is_Truck_Free("T-7", 2, 55, DateTime(now.days() + c.windowStart * minute),
                                  DateTime(now.days() + c.windowEnd * minute)));
    }
    // The numbers "0" and "" stand for no truck, which cannot be busy.
    EXPECT_TRUE(Is_Truck_Free("0", 2, 56, now, now));
    EXPECT_TRUE(Is_Truck_Free("", 2, 56, now, now));
}

// The key under which a truck's weighings are stored: the truck number alone for "T" or an empty
// second part, otherwise both joined by a colon.
TEST_P(TrucksTest, TareKey) {
    EXPECT_EQ(Tara_Key("T-7", "T"), "T-7");
    EXPECT_EQ(Tara_Key("T-7", "T1"), "T-7:T1");
    EXPECT_EQ(Tara_Key("T-7", ""), "T-7");
}

// A weighing is due when the last one is older than the frequency of 30 days, or when the stored
// next date has passed. 31 days is due although the next date is tomorrow, 30 days is not yet, and
// 10 days is due because of the next date.
TEST_P(TrucksTest, TareWeighingSchedule) {
    struct Case {
        const char* name;
        int daysAgo;
        double nextInDays;
        bool required;
    };
    for (const Case& c :
         {Case{"weighed 31 days ago", 31, 1, true}, Case{"weighed 30 days ago, next tomorrow", 30, 1, false},
          Case{"weighed 10 days ago, next was yesterday", 10, -1, true}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_TRUCKS");
        exec("delete from XQ_TARA_WGHT");
        // The probability is 0, so chance plays no part and only the dates decide.
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_TARA_FREQ", "TRU_TARA_PROBABILITY"},
                  {7, "T-7", 30, 0});
        insertRow("XQ_TARA_WGHT", {"TARA_TRUCK", "TARA_DATE", "TARA_DONE", "TARA_NEXT"},
                  {"T-7", now.days() - c.daysAgo, "T", now.days() + c.nextInDays});
        // The check has to come first: when it answers yes it leaves an open request, and that is
        // what Is_Tara_Pending then finds. The row inserted above is marked as done and does not
        // count as pending.
        EXPECT_EQ(Check_Tara_Required("T-7", ""), c.required);
        EXPECT_EQ(Is_Tara_Pending("T-7"), c.required);
    }
}

// The truck has no weighing yet, so the first call asks for one and stores an open row. The second
// call still answers yes but must find that row and not add another.
TEST_P(TrucksTest, AnOpenTareRequestIsNotRepeated) {
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_TARA_FREQ", "TRU_TARA_PROBABILITY"}, {7, "T-7", 30, 0});
    EXPECT_TRUE(Check_Tara_Required("T-7", "T1"));
    EXPECT_TRUE(Check_Tara_Required("T-7", "T1"));
    EXPECT_EQ(
        scalar("select count(*) from XQ_TARA_WGHT where TARA_TRUCK = 'T-7:T1' and TARA_DONE = 'F'").toInt(),
        1);
    // The next date of the new request is one full frequency, 30 days, after now.
    EXPECT_NEAR(scalar("select TARA_NEXT from XQ_TARA_WGHT").toDouble(), now.days() + 30, 1e-8);
    // A truck that is never weighed by schedule or chance.
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_TARA_FREQ", "TRU_TARA_PROBABILITY"}, {8, "T-8", 0, 0});
    EXPECT_FALSE(Check_Tara_Required("T-8", ""));
    // A probability of 100 never draws more than 99.
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_TARA_FREQ", "TRU_TARA_PROBABILITY"}, {9, "T-9", 0, 100});
    EXPECT_FALSE(Check_Tara_Required("T-9", ""));
}

// Only the current row counts. Truck 8 has a row for a planned day alone, so the call returns
// false and sets the outputs back to 0 instead of leaving truck 7's order in them.
TEST_P(TrucksTest, WorkPlanDocketOfATruck) {
    truckSevenOnItsDocket();
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_SD_ORDER_NUMBER"}, {8, 46000, 901});
    int op = 0, on = 0, dp = 0, dn = 0;
    EXPECT_TRUE(Get_Truck_Work_Plan_Docket(7, op, on, dp, dn));
    EXPECT_EQ(on, 900);
    EXPECT_EQ(dn, 500);
    EXPECT_FALSE(Get_Truck_Work_Plan_Docket(8, op, on, dp, dn));
    EXPECT_EQ(on, 0);
}

// A row the caller has just read is given back as read, without a statement, for its truck only and
// only while it is known; nested ones for other trucks leave it in place.
TEST_P(TrucksTest, AKnownWorkPlanRowIsNotReadAgain) {
    truckSevenOnItsDocket();
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_SD_ORDER_NUMBER"}, {9, 0, 777});
    struct Read {
        bool found;
        std::array<int, 4> values;
        qint64 statements;
    };
    // Counts the statements a call sends by comparing the counter before and after. The values
    // start at -1, so an output the function leaves unset would show.
    const auto read = [](int truck) {
        const qint64 before = Dialect::countedStatements();
        std::array<int, 4> v{-1, -1, -1, -1};
        const bool found = Get_Truck_Work_Plan_Docket(truck, v[0], v[1], v[2], v[3]);
        return Read{found, v, Dialect::countedStatements() - before};
    };
    {
        // The known values differ from the stored 3, 900, 3, 500 in each place, so the result
        // shows where it came from. The object must have a name: a temporary would be gone at the
        // end of the line, and the row with it.
        const Known_Work_Plan_Docket known(7, 4, 901, 4, 501);
        {
            // Zeros are a known row too, one without a docket. They must be given back instead of
            // the stored order 777.
            const Known_Work_Plan_Docket other(9, 0, 0, 0, 0);
            const Read seven = read(7);
            EXPECT_TRUE(seven.found);
            EXPECT_EQ(seven.values, (std::array<int, 4>{4, 901, 4, 501}));
            EXPECT_EQ(seven.statements, 0);
            EXPECT_EQ(read(9).values, (std::array<int, 4>{0, 0, 0, 0}));
        }
        // The inner object is gone, so truck 9 is read from the table again with one statement,
        // while truck 7 is still known through the outer one.
        const Read nine = read(9);
        EXPECT_EQ(nine.values, (std::array<int, 4>{0, 777, 0, 0}));
        EXPECT_EQ(nine.statements, 1);
        EXPECT_EQ(read(7).values, (std::array<int, 4>{4, 901, 4, 501}));
    }
    // After the outer scope the stored row counts again. A known row therefore has to live no
    // longer than the caller's values are valid.
    const Read seven = read(7);
    EXPECT_EQ(seven.values, (std::array<int, 4>{3, 900, 3, 500}));
    EXPECT_EQ(seven.statements, 1);
}

TEST_P(TrucksTest, WorkPlanRowsLinkedToAnOrderAndReleased) {
    // Truck 7 has its current row and a planned day's row; truck 8 supplies another order.
    for (const auto& [truck, serial, plant, number] :
         {std::tuple{7, 0, 0, 0}, std::tuple{7, 46000, 0, 0}, std::tuple{8, 0, 3, 901}})
        insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER"},
                  {truck, serial, plant, number});
    const auto orderOf = [this](int truck, int serial) {
        // Packs plant and number into one value for comparison: order 3/900 gives 3900, and an
        // unlinked row gives 0.
        return scalar(QStringLiteral("select TWP_ORDER_PLANT * 1000 + TWP_ORDER_NUMBER from XQ_TRC_WORK_PLAN"
                                     " where TWP_TRUCK_ID = %1 and TWP_SERIAL = %2")
                          .arg(truck)
                          .arg(serial))
            .toInt();
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        int current7, planned7, current8; // plant * 1000 + number of each row afterwards
    };
    // The cases build on each other: each starts from the rows the one before left, so their order
    // matters and a new one changes what follows. Truck 8 has an order of the same plant with
    // another number and must stay at 3901 to the end.
    const Case cases[] = {
        {"link the current row", [] { Set_Work_Plan_Order(7, 0, 3, 900); }, 3900, 0, 3901},
        {"link the planned day's row", [] { Set_Work_Plan_Order(7, 46000, 3, 900); }, 3900, 3900, 3901},
        {"a missing row changes nothing", [] { Set_Work_Plan_Order(9, 0, 3, 900); }, 3900, 3900, 3901},
        {"release an order no row supplies", [] { Release_Work_Plan_Order(3, 999); }, 3900, 3900, 3901},
        {"release another plant's order", [] { Release_Work_Plan_Order(4, 900); }, 3900, 3900, 3901},
        {"release frees every row of the order", [] { Release_Work_Plan_Order(3, 900); }, 0, 0, 3901},
        {"link to another order", [] { Set_Work_Plan_Order(7, 46000, 4, 902); }, 0, 4902, 3901},
        {"unlink with plant and number 0", [] { Set_Work_Plan_Order(7, 46000, 0, 0); }, 0, 0, 3901},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        EXPECT_EQ(orderOf(7, 0), c.current7);
        EXPECT_EQ(orderOf(7, 46000), c.planned7);
        EXPECT_EQ(orderOf(8, 0), c.current8);
    }
}

// TEST_P cases run only when their suite is instantiated, so a new fixture class needs such a line
// of its own.
SOVRANE_DB_TEST(TrucksTest);

} // namespace trucks_test
