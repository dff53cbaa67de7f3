// Trip times, distances and learning: mirror sites, fall-backs from learned times to the distance
// table and the defaults, the running average, and the plant-side durations.

#include "core/db/db_query.h"
#include "core/dispatch/trip_times.h"
#include "testsupport/dispatch_fixture.h"

#include <tuple>

namespace trip_times_test {

constexpr int kPlant = 3;

// Sets up a plant with one time frame and offers helpers that insert bare rows, so that a test
// states just the columns it depends on. Keys run walk-in branch, customer, site, destination
// throughout. A mirror is an ordinary site row stored under branch 0 and customer 0, and its
// number is what other sites and destinations name.
class TripTimesTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        // The frame covers the whole day, so a learned row is found for the test's moment when it
        // is stored under frame 1. Rows under another frame are passed over.
        plantWithAllDayFrame(kPlant);
    }

    // A mirror of 0 means that the site names none, and a default trip of 0 means that no default
    // is known. The split flag decides whether learned times are kept per destination or for the
    // site as a whole.
    void site(int walkin, int customer, int number, int mirror = 0, int defaultTrip = 0,
              const char* split = "F") {
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_MIRROR",
                   "SITE_DEFAULT_TRIP_TIME", "SITE_SPLIT_TRIP_TIME_CALC"},
                  {walkin, customer, number, mirror, defaultTrip, split});
    }
    void dest(int walkin, int customer, int siteNumber, int number, int mirror = 0, int defaultTrip = 0) {
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_MIRROR_SITE",
                   "DEST_DEFAULT_TRIP_TIME"},
                  {walkin, customer, siteNumber, number, mirror, defaultTrip});
    }
    // The trip out and the way back are separate columns, and a 0 in either counts as not known.
    // Plant 0 makes the row one for any plant.
    void distance(const TripKey& k, int plant, int trip, int back, double cust = 0, double carrier = 0) {
        insertRow("XQ_SITE_DISTANCE",
                  {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                   "SID_TRIP_TIME", "SID_TRIP_TIME_FROM_DEST", "SID_DIST_CUST", "SID_DIST_CARRIER"},
                  {k.walkin, k.customer, k.site, k.dest, plant, trip, back, cust, carrier});
    }
    // The average, the total and the number of trips are stored side by side, and a test must keep
    // them in step itself. A return time given here counts as one trip, so it serves as both
    // average and total; without one the return count is 0.
    void learned(const TripKey& k, int frame, int trip, int total, int trips, int back = 0) {
        insertRow("XQ_SITE_DIST_TIME",
                  {"SDT_CUST_BRANCH", "SDT_CUST", "SDT_SITE_NUM", "SDT_DEST_NUM", "SDT_PLANT_NUM",
                   "SDT_TIME_FRAME_ID", "SDT_TRIP_TIME", "SDT_TOTAL_TRIP_TIME", "SDT_TRIPS",
                   "SDT_RETURN_TIME", "SDT_TOTAL_RETURN_TIME", "SDT_TRIPS_RETURN"},
                  {k.walkin, k.customer, k.site, k.dest, kPlant, frame, trip, total, trips, back, back,
                   back ? 1 : 0});
    }
    // The time frame is not part of the condition, so a key should have a learned row in one frame
    // only when it is read this way.
    QVariant learnedValue(const char* column, const TripKey& k) {
        return scalar(
            QStringLiteral("select %1 from XQ_SITE_DIST_TIME where SDT_CUST_BRANCH = %2 and SDT_CUST = %3"
                           " and SDT_SITE_NUM = %4 and SDT_DEST_NUM = %5")
                .arg(column)
                .arg(k.walkin)
                .arg(k.customer)
                .arg(k.site)
                .arg(k.dest));
    }
    // The same moment as the clock set in SetUp.
    DateTime when = at(2026, 3, 5, 10, 0);
};

TEST_P(TripTimesTest, MirrorSiteSharesItsLearnedTimes) {
    site(0, 41, 2);
    dest(0, 41, 2, 1, 7);
    site(0, 0, 7);
    site(0, 55, 9, 7);
    // The only learned row lies under the mirror's key: branch 0, customer 0, site 7, destination
    // 0. Neither of the two real sites has one, so both reads below must be led there.
    learned({0, 0, 7, 0}, 1, 33, 33, 1, 28);
    int trip = 0, back = 0;
    // A destination naming the mirror and a site naming it read the same row.
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 1}, when, trip, back), 1);
    EXPECT_EQ(trip, 33);
    EXPECT_EQ(back, 28);
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 55, 9, 0}, when, trip, back), 1);
    EXPECT_EQ(trip, 33);
    // Learning goes under the mirror's key too.
    EXPECT_TRUE(Learn_Trip_Time(kPlant, {0, 41, 2, 1}, 1, 35));
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 0, 7, 0}).toInt(), 2);
    // The row held 33 from one trip, so the new average is (33 + 35) / 2 = 34.
    EXPECT_EQ(learnedValue("SDT_TRIP_TIME", {0, 0, 7, 0}).toInt(), 34);
}

TEST_P(TripTimesTest, FallBacksFromLearnedTimesToDistancesAndDefaults) {
    struct Case {
        const char* name;
        bool learnedReturnOnly;
        bool distanceRow;
        int siteDefault;
        int result, trip, back;
    };
    // The two directions fall back separately. In the first case the learned trip is 0, so 30
    // comes from the distance table while the learned return of 44 stands, and the result drops to
    // 0 because not both were learned. The site's default fills both directions. With a site but
    // no time at all the result is -1.
    for (const Case& c : {Case{"learned return only", true, true, 0, 0, 30, 44},
                          Case{"distance table", false, true, 0, 0, 30, 25},
                          Case{"site default", false, false, 25, 0, 25, 25},
                          Case{"nothing known", false, false, 0, -1, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the case before must go first.
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_DISTANCE");
        exec("delete from XQ_SITE_DIST_TIME");
        site(0, 41, 2, 0, c.siteDefault);
        if (c.learnedReturnOnly)
            learned({0, 41, 2, 0}, 1, 0, 0, 0, 44);
        if (c.distanceRow)
            distance({0, 41, 2, 0}, kPlant, 30, 25);
        // Values that no case expects, so that an output left unwritten shows up, in the -1 case
        // too.
        int trip = -9, back = -9;
        EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 0}, when, trip, back), c.result);
        EXPECT_EQ(trip, c.trip);
        EXPECT_EQ(back, c.back);
    }
}

TEST_P(TripTimesTest, TheDestinationsDefaultTripComesBeforeTheSites) {
    site(0, 41, 2, 0, 25);
    dest(0, 41, 2, 3, 0, 40);
    int trip = 0, back = 0;
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 3}, when, trip, back), 0);
    EXPECT_EQ(trip, 40);
    // Destination 4 has no row of its own, so the site's default of 25 applies.
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 4}, when, trip, back), 0);
    EXPECT_EQ(trip, 25);
}

TEST_P(TripTimesTest, UnknownSiteIsMinusOne) {
    int trip = 0, back = 0;
    // The result is the same as for a site that exists but has no times; a caller cannot tell the
    // two apart by it.
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 0}, when, trip, back), -1);
}

TEST_P(TripTimesTest, LearningKeepsARunningAverage) {
    site(0, 41, 2);
    // Three trips totalling 90 minutes, 30 on average.
    learned({0, 41, 2, 0}, 1, 30, 90, 3);
    EXPECT_TRUE(Learn_Trip_Time(kPlant, {0, 41, 2, 0}, 1, 31));
    EXPECT_EQ(learnedValue("SDT_TOTAL_TRIP_TIME", {0, 41, 2, 0}).toInt(), 121);
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 41, 2, 0}).toInt(), 4);
    // 121 / 4 is 30.25 and is stored as 30. The total keeps the exact sum, so the rounding does
    // not build up from trip to trip.
    EXPECT_EQ(learnedValue("SDT_TRIP_TIME", {0, 41, 2, 0}).toInt(), 30);
    // The return twin starts its own count on the same row.
    EXPECT_TRUE(Learn_Return_Time(kPlant, {0, 41, 2, 0}, 1, 27));
    EXPECT_EQ(learnedValue("SDT_RETURN_TIME", {0, 41, 2, 0}).toInt(), 27);
    EXPECT_EQ(learnedValue("SDT_TRIPS_RETURN", {0, 41, 2, 0}).toInt(), 1);
    // The return has its own total and count, so learning it must leave the four outward trips
    // alone.
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 41, 2, 0}).toInt(), 4);
}

TEST_P(TripTimesTest, FirstTripInsertsAndAMissingSiteLearnsNothing) {
    site(0, 41, 2);
    // No learned row exists yet, so this one is inserted with the return filled and the outward
    // count at 0. Trips learned later can then start their own average.
    EXPECT_TRUE(Learn_Return_Time(kPlant, {0, 41, 2, 0}, 2, 19));
    EXPECT_EQ(learnedValue("SDT_RETURN_TIME", {0, 41, 2, 0}).toInt(), 19);
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 41, 2, 0}).toInt(), 0);
    EXPECT_FALSE(Learn_Trip_Time(kPlant, {0, 41, 8, 0}, 2, 19));
    // Site 8 does not exist. Learning for it returns false and must not leave a row behind.
    EXPECT_EQ(scalar("select count(*) from XQ_SITE_DIST_TIME").toInt(), 1);
}

TEST_P(TripTimesTest, SplitFlagDecidesTheDestinationOfTheLearningKey) {
    site(0, 41, 2, 0, 0, "F");
    dest(0, 41, 2, 2);
    site(0, 41, 5, 0, 0, "T");
    dest(0, 41, 5, 2);
    distance({0, 41, 2, 2}, kPlant, 50, 45);
    EXPECT_TRUE(Learn_Trip_Time(kPlant, {0, 41, 2, 2}, 1, 31));
    EXPECT_TRUE(Learn_Trip_Time(kPlant, {0, 41, 5, 2}, 1, 31));
    // Without the split flag the trip to destination 2 is stored under destination 0, for the
    // whole site. With the flag it is stored under destination 2 itself.
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 41, 2, 0}).toInt(), 1);
    EXPECT_EQ(learnedValue("SDT_TRIPS", {0, 41, 5, 2}).toInt(), 1);
    // Reading destination 2 of the unsplit site looks under destination 2 and falls back.
    int trip = 0, back = 0;
    // The 31 minutes learned above lie under destination 0, where this read does not look, so the
    // answer is the 50 of the distance table and the result 0.
    EXPECT_EQ(Get_Trip_Time(kPlant, 0, {0, 41, 2, 2}, when, trip, back), 0);
    EXPECT_EQ(trip, 50);
}

TEST_P(TripTimesTest, SiteDistanceFromTheOwnOrTheAnyPlantRow) {
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_DIST_CUST"},
              {0, 41, 2, 12.5});
    // The same object is passed to all the calls, so each answer must overwrite what the one
    // before left in it.
    SiteDistance d;
    // The result tells the source: 0 for the site's default, -1 for the any-plant row, -2 for the
    // plant's own row and 1 for a site that is not there. The default distance serves both the
    // customer and the carrier.
    EXPECT_EQ(Get_Site_Distance(kPlant, {0, 41, 2, 0}, when, d), 0);
    EXPECT_EQ(d.customerDistance, 12.5);
    EXPECT_EQ(d.carrierDistance, 12.5);
    distance({0, 41, 2, 0}, 0, 22, 20, 14, 15);
    EXPECT_EQ(Get_Site_Distance(kPlant, {0, 41, 2, 0}, when, d), -1);
    EXPECT_EQ(d.customerDistance, 14);
    EXPECT_EQ(d.carrierDistance, 15);
    EXPECT_EQ(d.tripMinutes, 22);
    // The any-plant row still exists, so this also shows that the plant's own row wins. Its
    // carrier distance is 0, and the customer's 11 is used in its place.
    distance({0, 41, 2, 0}, kPlant, 18, 20, 11, 0);
    EXPECT_EQ(Get_Site_Distance(kPlant, {0, 41, 2, 0}, when, d), -2);
    EXPECT_EQ(d.customerDistance, 11);
    EXPECT_EQ(d.carrierDistance, 11);
    EXPECT_EQ(d.tripMinutes, 18);
    EXPECT_EQ(Get_Site_Distance(kPlant, {0, 41, 9, 0}, when, d), 1);
}

TEST_P(TripTimesTest, SitePlantsList) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE"}, {4, 2});
    // Plant 5 belongs to company 90. The distance row stored below under 90 therefore stands for
    // plant 5, and 90 itself does not appear in the list.
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE", "B_P_COMPANY_CODE"}, {5, 2, 90});
    distance({0, 41, 2, 0}, 4, 10, 10);
    distance({0, 41, 2, 0}, 90, 10, 10);
    // The list starts with plant 4 already in it. The call adds to what it is given and must not
    // repeat that entry.
    QString list = "@4#";
    EXPECT_TRUE(Get_Site_Plants(41, 0, 2, list));
    EXPECT_EQ(list, "@4#@5#");
    QString none;
    EXPECT_FALSE(Get_Site_Plants(41, 0, 8, none));
    EXPECT_EQ(none, "");
    // A row for plant 0 fits any plant, so the list becomes a star instead of naming plants.
    distance({0, 41, 7, 0}, 0, 10, 10);
    QString any;
    EXPECT_TRUE(Get_Site_Plants(41, 0, 7, any));
    EXPECT_EQ(any, "*");
    // The list already says any plant, so nothing can be added, and the return value is false even
    // though the site has a row.
    EXPECT_FALSE(Get_Site_Plants(41, 0, 7, any));
}

TEST_P(TripTimesTest, PlantDurations) {
    insertRow("XQ_BATCH_UNITS",
              {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD",
               "BTU_PROD_QNT_PER_HOUR"},
              {kPlant, 1, 60, 10, 30, 80.0});
    insertRow("XQ_BATCH_UNITS",
              {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD",
               "BTU_PROD_QNT_PER_HOUR"},
              {kPlant, 2, 80, 20, 50, 100.0});
    // Two units loading 60 and 80 seconds a unit: 70 on average.
    EXPECT_EQ(Get_Load_Time(0, kPlant, 0, 1), 70);
    EXPECT_EQ(Get_Load_Time(0, kPlant, 0, 8), 560);
    // With a unit named its own rate applies, 8 x 80 = 640, and not the average.
    EXPECT_EQ(Get_Load_Time(0, kPlant, 2, 8), 640);
    int batch = 0, load = 0;
    // The set-ups of 30 and 50 add up to 80 and the batch times of 10 and 20 to 30 a unit of
    // quantity, so two units need (30 x 8 + 80) / 2 = 160 seconds. Loading adds 8 x 70 = 560.
    EXPECT_EQ(Get_Production_Time(0, kPlant, 0, 8, batch, load), 160 + 560);
    EXPECT_EQ(batch, 160); // (30 x 8 + 80) / 2
    EXPECT_EQ(Get_Production_Time(0, 99, 0, 8, batch, load), 0);
    // Hourly output is summed over the units, 80 + 100, unlike the times, which are averaged.
    EXPECT_EQ(Get_Plant_Prod_Per_Hour(kPlant), 180.0);
    EXPECT_EQ(Get_Plant_Prod_Per_Hour(99), 0.0);
}

TEST_P(TripTimesTest, PouringTimeOfTheGivenOrTheTrucksOrder) {
    putValueLine(3214, 0, "Default", {{"SETUP_TIME", 300}, {"UNIT_POURING_TIME", 60}});
    putValueLine(3214, 2, "Pump", {{"SETUP_TIME", 600}, {"UNIT_POURING_TIME", 90}});
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_POURING_METHOD"}, {kPlant, 900, 2});
    // The work plan ties truck 7 to order 900, so the order can be found from the truck alone.
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER"},
              {7, 0, kPlant, 900});
    struct Case {
        int truck, orderPlant, order;
        int seconds;
    };
    // The time is the set-up plus the quantity times the rate: 600 + 8 x 90 for the order's method
    // 2, and 300 + 8 x 60 for the default when no order is given. Truck 7 reaches order 900
    // although another number is passed. An order that is given but does not exist yields -1, not
    // the default.
    for (const Case& c : {Case{0, kPlant, 900, 600 + 720}, Case{7, kPlant, 999999999, 600 + 720},
                          Case{0, 0, 0, 300 + 480}, Case{0, kPlant, 901, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.truck << " " << c.order);
        EXPECT_EQ(Get_Pouring_Time(c.truck, c.orderPlant, c.order, 8), c.seconds);
    }
}

TEST_P(TripTimesTest, TruckTripTimeFromTheTrucksOrder) {
    site(0, 41, 2);
    distance({0, 41, 2, 0}, kPlant, 30, 25);
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_CUST_CODE", "COR_SITE"}, {kPlant, 900, 41, 2});
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER"},
              {7, 0, kPlant, 900});
    // The key is empty, so the site can come only from the order in the truck's work plan. The
    // last argument picks the way back.
    EXPECT_EQ(Get_Truck_Trip_Time(7, kPlant, 0, 0, 0, TripKey(), when, false), 30);
    EXPECT_EQ(Get_Truck_Trip_Time(7, kPlant, 0, 0, 0, TripKey(), when, true), 25);
    EXPECT_EQ(Get_Truck_Trip_Time(8, kPlant, 0, 0, 0, TripKey(), when, false), 0);
    // Loading starts before the arrival by the trip and the plant's cleaning.
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_CLEAN_TIME"}, {7, 60});
    exec("update XQ_BR_PL set B_P_CLEAN_OUT_TIME = 120");
    int trip = 0;
    const DateTime start = Calc_Load_Start_Time(7, kPlant, {0, 41, 2, 0}, when, trip);
    EXPECT_EQ(trip, 30);
    // The truck's 60 and the plant's 120 seconds of cleaning make 180, and the trip adds 30 x 60.
    // The times are fractions of a day, so the difference is turned into seconds and compared with
    // a small tolerance.
    EXPECT_NEAR((when.days() - start.days()) * 86400, 180 + 30 * 60, 0.01);
}

// A load's start reads its trip, cleaning and batching rows together: the answers are those of each
// routine on its own and of the rows read one by one inside a pass, whatever rows are there.
TEST_P(TripTimesTest, ALoadsTimesReadTogetherAnswerAsEachRoutine) {
    // Being without a time frame, this plant can have no learned trip found for it.
    constexpr int kOtherPlant = 4; // no time frame, no batch units, no clean-out time
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE"}, {kOtherPlant, 1});
    exec("update XQ_BR_PL set B_P_CLEAN_OUT_TIME = 120 where B_P_NUM = 3");
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_CLEAN_TIME"}, {7, 60});
    insertRow("XQ_TRUCKS", {"TRU_ID"}, {9}); // its clean time left empty
    for (const auto& [unit, load, batch, setup] : {std::tuple{1, 60, 10, 30}, {2, 80, 20, 50}})
        insertRow(
            "XQ_BATCH_UNITS",
            {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD"},
            {kPlant, unit, load, batch, setup});
    site(0, 41, 2, 0, 25);  // learned trip, own distance row, default
    site(0, 41, 5);         // no distance rows, no default
    site(0, 55, 9, 7, 15);  // names mirror 7
    site(0, 0, 7, 0, 45);   // the mirror
    site(0, 41, 6, 8, 20);  // names a mirror that is missing
    site(0, 41, 12, 0, 10); // learned both ways
    dest(0, 41, 2, 1, 0, 40);
    dest(0, 41, 2, 3, 7, 12);
    dest(0, 41, 99, 1, 0, 33); // its site is missing
    distance({0, 41, 2, 0}, kPlant, 30, 0);
    distance({0, 41, 2, 1}, kPlant, 0, 22);
    distance({0, 0, 7, 0}, kPlant, 50, 48);
    // Plant 0's row does count for Get_Site_Distance, but trip times must pass it over. Were it
    // used, 70 would turn up in a result.
    distance({0, 0, 7, 0}, 0, 70, 70);                // the any-plant row is not a trip's
    distance({0, 41, 5, 0}, kOtherPlant + 1, 35, 35); // another plant's
    learned({0, 41, 2, 0}, 1, 33, 33, 1);
    learned({0, 41, 12, 0}, 1, 33, 33, 1, 28);
    learned({0, 41, 12, 0}, 2, 90, 90, 1, 90); // another frame's

    struct Case {
        const char* name;
        TripKey key;
        int tripPlant, truck, cleanPlant, unitPlant;
        double quantity;
        // The values run: trip result, trip and return in minutes, then cleaning, batching and
        // loading in seconds.
        LoadTimes expected;
    };
    // In the first case the trip of 33 is learned, the distance row's return is 0 and so the
    // default of 25 fills it. Cleaning is 60 + 120, batching (30 x 8 + 80) / 2 and loading 8 x 70.
    // With a quantity of 7.5 batching comes to 152.5 and is cut to 152. A truck or plant that is
    // missing, or has no cleaning time, adds 0 to the cleaning.
    const Case cases[] = {
        {"learned trip, distance then default return",
         {0, 41, 2, 0},
         kPlant,
         7,
         kPlant,
         kPlant,
         8,
         {0, 33, 25, 180, 160, 560}},
        {"no frame at the plant: the default",
         {0, 41, 2, 0},
         kOtherPlant,
         7,
         kOtherPlant,
         kOtherPlant,
         8,
         {0, 25, 25, 60, 0, 0}},
        {"learned both ways", {0, 41, 12, 0}, kPlant, 9, kPlant, kPlant, 7.5, {1, 33, 28, 120, 152, 525}},
        {"no distance rows and no default", {0, 41, 5, 0}, kPlant, 8, kPlant, 0, 8, {-1, 0, 0, 120, 0, 0}},
        {"site naming a mirror", {0, 55, 9, 0}, kPlant, 0, 99, kPlant, 3, {0, 50, 48, 0, 85, 210}},
        {"destination's default and distance row",
         {0, 41, 2, 1},
         kPlant,
         7,
         99,
         kPlant,
         8,
         {0, 40, 22, 60, 160, 560}},
        {"destination naming a mirror",
         {0, 41, 2, 3},
         kPlant,
         7,
         kPlant,
         kOtherPlant,
         8,
         {0, 50, 48, 180, 0, 0}},
        {"missing mirror: the site's default",
         {0, 41, 6, 0},
         kPlant,
         7,
         kPlant,
         kPlant,
         1,
         {0, 20, 20, 180, 55, 70}},
        {"destination of a missing site",
         {0, 41, 99, 1},
         kPlant,
         7,
         kPlant,
         kPlant,
         8,
         {0, 33, 33, 180, 160, 560}},
        {"unknown site", {0, 41, 77, 0}, kPlant, 7, kPlant, kPlant, 8, {-1, 0, 0, 180, 160, 560}},
    };
    // Compares all six values, so a new field in LoadTimes must be added here and to the text
    // below, or a difference in it goes unnoticed.
    const auto same = [](const LoadTimes& a, const LoadTimes& b) {
        return std::tie(a.tripResult, a.tripMinutes, a.returnMinutes, a.cleanSeconds, a.batchSeconds,
                        a.loadSeconds) == std::tie(b.tripResult, b.tripMinutes, b.returnMinutes,
                                                   b.cleanSeconds, b.batchSeconds, b.loadSeconds);
    };
    const auto show = [](const LoadTimes& t) {
        return ::testing::Message() << t.tripResult << " " << t.tripMinutes << "/" << t.returnMinutes
                                    << " clean " << t.cleanSeconds << " batch " << t.batchSeconds << " load "
                                    << t.loadSeconds;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto together = [&] {
            return Get_Load_Times(c.tripPlant, c.key, when, c.truck, c.cleanPlant, c.unitPlant, c.quantity);
        };
        // Fills the same structure from the separate routines, with the same arguments, so the two
        // ways can be compared field by field.
        const auto apart = [&] {
            LoadTimes t;
            t.tripResult = Get_Trip_Time(c.tripPlant, 0, c.key, when, t.tripMinutes, t.returnMinutes);
            t.cleanSeconds = Get_Clean_Time(c.truck, c.cleanPlant);
            Get_Production_Time(0, c.unitPlant, 0, c.quantity, t.batchSeconds, t.loadSeconds);
            return t;
        };
        const LoadTimes read = together();
        EXPECT_TRUE(same(read, c.expected)) << show(read);
        const LoadTimes each = apart();
        EXPECT_TRUE(same(each, c.expected)) << "each routine: " << show(each);
        // From here to the end of the loop body rows are kept. The separate routines run first and
        // read them one by one, then the joint read has to give the same answer over those kept
        // rows. The next case starts with a new pass.
        const TripReadCache pass;
        const LoadTimes oneByOne = apart();
        EXPECT_TRUE(same(oneByOne, c.expected)) << "one by one: " << show(oneByOne);
        const LoadTimes kept = together();
        EXPECT_TRUE(same(kept, c.expected)) << "kept rows: " << show(kept);
    }
    // Outside a pass: the time frame's check and one read, a second one for a mirror's rows.
    for (const auto& [key, statements] : {std::pair{TripKey{0, 41, 2, 0}, 2}, {TripKey{0, 41, 2, 3}, 3}}) {
        // One call goes uncounted first, so that anything read only the first time does not enter
        // the count.
        Get_Load_Times(kPlant, key, when, 7, kPlant, kPlant, 8);
        const qint64 before = TQZRZQQuery::statementCount();
        Get_Load_Times(kPlant, key, when, 7, kPlant, kPlant, 8);
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, statements) << key.dest;
    }
}

// A pass over many orders reads each master row once: inside it the answers are those of the rows as
// first read, missing rows stay missing, and once it ends every read sees the database again.
TEST_P(TripTimesTest, APassKeepsTheRowsItRead) {
    putValueLine(3214, 0, "Default", {{"SETUP_TIME", 300}, {"UNIT_POURING_TIME", 60}});
    putValueLine(3214, 2, "Pump", {{"SETUP_TIME", 600}, {"UNIT_POURING_TIME", 90}});
    site(0, 41, 2, 0, 35);
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_POURING_METHOD"}, {kPlant, 900, 2});
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_CLEAN_TIME", "TRU_WASH_TIME"}, {7, 60, 90});
    const TripKey key{0, 41, 2, 0};
    struct Seen {
        int trip = 0, back = 0, pouring = 0, missingOrder = 0, clean = 0, washout = 0;
        bool operator==(const Seen&) const = default;
    };
    auto read = [&] {
        Seen s;
        Get_Trip_Time(kPlant, -1, key, when, s.trip, s.back);
        s.pouring = Get_Pouring_Time(0, kPlant, 900, 8);
        s.missingOrder = Get_Pouring_Time(0, kPlant, 901, 8);
        s.clean = Get_Clean_Time(7, kPlant);
        s.washout = Get_Washout_Time(7, 0, 0, key);
        return s;
    };
    const Seen before = read();
    // The site's default of 35 serves both ways, the pouring takes 600 + 8 x 90, and order 901 is
    // missing. Cleaning is the truck's 60 alone, as the plant has no clean-out time here.
    EXPECT_EQ(before, (Seen{35, 35, 600 + 720, -1, 60, 90}));
    {
        const TripReadCache pass;
        // This read is also what fills the pass. It has to come before the updates, or the new
        // values would be the ones kept.
        EXPECT_EQ(read(), before) << "the same answers as without the pass";
        exec("update XQ_SITES set SITE_DEFAULT_TRIP_TIME = 50");
        exec("update XQ_ORDERS set COR_POURING_METHOD = 0");
        exec("update XQ_TRUCKS set TRU_CLEAN_TIME = 10, TRU_WASH_TIME = 20");
        // The order found missing now exists. Inside the pass it must still answer -1, so that a
        // missing row is remembered just like one that was found.
        insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_POURING_METHOD"}, {kPlant, 901, 2});
        {
            const TripReadCache inner; // shares the outer pass's rows
            EXPECT_EQ(read(), before);
        }
        // Only the end of the outermost pass lets the rows go.
        EXPECT_EQ(read(), before) << "the inner pass's end drops nothing";
    }
    // All the changes show at once: the new default of 50, the default pouring method with 300 +
    // 480, order 901 with the pump's 600 + 720, and the truck's new times.
    EXPECT_EQ(read(), (Seen{50, 50, 300 + 480, 600 + 720, 10, 20}));
}

// The sites and destinations of many keys read together, mirrors included, answer as the rows read
// one by one; inside the pass they are the rows as read then, a missing one staying missing.
TEST_P(TripTimesTest, SitesReadTogetherAnswerAsReadOneByOne) {
    std::vector<TripKey> keys;
    for (int c = 1; c <= 120; ++c) { // past two reads' worth of keys
        // The remainders of c mix the cases: one key in four asks for destination 2, one in five
        // has no site, one in seven names a mirror for its site, and one in twelve has a
        // destination row. Defaults are built from c, so a row mixed up with another key's gives a
        // wrong number.
        keys.push_back({0, c, 1, c % 4 == 0 ? 2 : 0});
        if (c % 5 != 0)
            site(0, c, 1, c % 7 == 0 ? 500 + c : 0, c);
        if (c % 7 == 0 && c % 14 != 0)
            site(0, 0, 500 + c, 0, 1000 + c); // a mirror; the even ones name a missing mirror
        if (c % 12 == 0)
            dest(0, c, 1, 2, c % 24 == 0 ? 700 : 0, 2000 + c);
    }
    site(0, 0, 700, 0, 777);
    struct Seen {
        int result = 0, trip = 0, back = 0, distanceResult = 0, distanceTrip = 0;
        bool operator==(const Seen&) const = default;
    };
    auto read = [&] {
        std::vector<Seen> all;
        for (const TripKey& k : keys) {
            Seen s;
            s.result = Get_Trip_Time(kPlant, -1, k, when, s.trip, s.back);
            SiteDistance d;
            s.distanceResult = Get_Site_Distance(kPlant, k, when, d);
            s.distanceTrip = d.tripMinutes;
            all.push_back(s);
        }
        return all;
    };
    // Read with no pass open, this is the yardstick for the joint read. The key for c stands at
    // index c - 1.
    const std::vector<Seen> before = read();
    EXPECT_EQ(before[0], (Seen{0, 1, 1, 0, 1}));          // a site of its own
    EXPECT_EQ(before[4], (Seen{-1, 0, 0, 1, -1}));        // no site
    EXPECT_EQ(before[6], (Seen{0, 1007, 1007, 0, 1007})); // the site's mirror
    // For c = 14 the site names mirror 514, which does not exist, so its own default of 14 is
    // used.
    EXPECT_EQ(before[13], (Seen{0, 14, 14, 0, 14}));      // a missing mirror
    EXPECT_EQ(before[11].trip, 2012);                     // the destination's own default
    EXPECT_EQ(before[23], (Seen{0, 777, 777, 0, 777}));   // the destination's mirror
    {
        const TripReadCache pass;
        const qint64 statements = TQZRZQQuery::statementCount();
        Keep_Trip_Site_Rows(keys);
        EXPECT_LE(TQZRZQQuery::statementCount() - statements, 7) << "a few reads for 240 keys";
        // Changed after the keys were read together. A row that was missed then and fetched later
        // would answer 1 and fail the comparison below.
        exec("update XQ_SITES set SITE_DEFAULT_TRIP_TIME = 1");
        exec("update XQ_SITE_DESTINATIONS set DEST_DEFAULT_TRIP_TIME = 1");
        // Customer 5 had no site when the keys were read, so this new row must stay unseen until
        // the pass ends.
        site(0, 5, 1, 0, 5);
        EXPECT_EQ(read(), before);
    }
    EXPECT_EQ(read()[4].result, 0) << "the site added meanwhile is seen once the pass ends";
}

// The sites and destinations of the keys that rows of the caller's name, read joined to those rows,
// answer as the rows read one by one: a null key column is 0, a key without a site or destination stays
// missing within the pass, mirrors come along, and a key the rows do not name is read when asked.
TEST_P(TripTimesTest, SitesReadByTheRowsThatNameThemAnswerAsReadOneByOne) {
    struct Order {
        int number;
        // QVariant, so that a key column can be stored as null and not just as 0.
        QVariant walkin, customer, siteNumber, destination;
    };
    const QVariant null;
    const Order orders[] = {
        {1, 0, 41, 1, 0},       // a site of its own
        {2, null, 42, 1, null}, // null walk-in branch and destination: the site under 0, 42, 1
        {3, 0, 42, 1, null},    // the same key again
        {4, 0, 43, 1, 0},       // no site
        {5, 0, 44, 1, 0},       // the site's mirror
        {6, 0, 45, 1, 2},       // the destination's own default
        {7, 0, 46, 1, 2},       // the destination's mirror
        {8, 7, 41, 1, 0},       // a walk-in customer's site
        {9, 0, 47, 1, 0},       // a missing mirror
    };
    for (const Order& o : orders)
        insertRow(
            "XQ_ORDERS",
            {"COR_PLANT", "COR_NUMBER", "COR_WALKIN_BRANCH", "COR_CUST_CODE", "COR_SITE", "COR_DESTINATION"},
            {kPlant, o.number, o.walkin, o.customer, o.siteNumber, o.destination});
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_WALKIN_BRANCH", "COR_CUST_CODE", "COR_SITE"},
              {kPlant + 1, 1, 0, 48, 1}); // not among the rows read
    site(0, 41, 1, 0, 11);
    site(0, 42, 1, 0, 12);
    site(0, 44, 1, 600, 14);
    site(0, 0, 600, 0, 600);
    site(0, 45, 1, 0, 15);
    dest(0, 45, 1, 2, 0, 25);
    site(0, 46, 1, 0, 16);
    dest(0, 46, 1, 2, 700, 26);
    site(0, 0, 700, 0, 700);
    site(7, 41, 1, 0, 71);
    site(0, 47, 1, 800, 17);
    const std::vector<TripKey> keys = {{0, 41, 1, 0}, {0, 42, 1, 0}, {0, 43, 1, 0}, {0, 44, 1, 0},
                                       {0, 45, 1, 2}, {0, 46, 1, 2}, {7, 41, 1, 0}, {0, 47, 1, 0}};
    auto read = [&] {
        std::vector<std::pair<int, int>> all;
        for (const TripKey& k : keys) {
            int trip = 0, back = 0;
            all.emplace_back(Get_Trip_Time(kPlant, -1, k, when, trip, back), trip);
        }
        return all;
    };
    const std::vector<std::pair<int, int>> before = read();
    // Customer 45 takes its destination's 25 over the site's 15, and customer 46 the mirror's 700
    // over the destination's 26. The 71 belongs to walk-in branch 7, whose customer and site
    // numbers equal those of the first key, so the branch must be part of the match. Customer 47's
    // mirror is missing, which leaves the site's own 17.
    EXPECT_EQ(before, (std::vector<std::pair<int, int>>{
                          {0, 11}, {0, 12}, {-1, 0}, {0, 600}, {0, 25}, {0, 700}, {0, 71}, {0, 17}}));
    TripKeyRows rows;
    // The columns are given in the order of a TripKey: walk-in branch, customer, site,
    // destination.
    rows.columns = {QStringLiteral("COR_WALKIN_BRANCH"), QStringLiteral("COR_CUST_CODE"),
                    QStringLiteral("COR_SITE"), QStringLiteral("COR_DESTINATION")};
    // Only the part from "from" onwards is given, since the reads join it to the site and
    // destination tables. The condition leaves out the order of the other plant, and with it
    // customer 48.
    rows.fromWhere = QStringLiteral("from XQ_ORDERS where COR_PLANT = :P");
    rows.params = {{QStringLiteral("P"), kPlant}};
    // Turns the -1 of a missing site into 0, so that a single number says whether the site was
    // seen.
    auto lateSite = [&] {
        int trip = 0, back = 0;
        return Get_Trip_Time(kPlant, -1, TripKey{0, 48, 1, 0}, when, trip, back) < 0 ? 0 : trip;
    };
    {
        const TripReadCache pass;
        const qint64 statements = TQZRZQQuery::statementCount();
        Keep_Trip_Site_Rows_Of(rows);
        EXPECT_EQ(TQZRZQQuery::statementCount() - statements, 2) << "the keys' rows, then the mirrors";
        exec("update XQ_SITES set SITE_DEFAULT_TRIP_TIME = 1");
        exec("update XQ_SITE_DESTINATIONS set DEST_DEFAULT_TRIP_TIME = 1");
        // These two rows are inserted after the update, so they keep their own defaults. Customer
        // 43 was among the rows read and stays missing in the pass; customer 48 was not, so its
        // site is fetched on demand.
        site(0, 43, 1, 0, 13);
        site(0, 48, 1, 0, 18);
        EXPECT_EQ(read(), before);
        EXPECT_EQ(lateSite(), 18) << "a key the rows do not name is read when asked";
    }
    EXPECT_EQ(read()[2], std::pair(0, 13)) << "the site added meanwhile is seen once the pass ends";
}

// Tests written with TEST_P run only for the parameters that their suite is instantiated with, so
// the suite has to be named here.
SOVRANE_DB_TEST(TripTimesTest);

} // namespace trip_times_test
