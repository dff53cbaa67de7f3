// The plant's small routines: boolean trailer fields, the truck of a badge, a truck's tare data and the
// plant row's stamp of the head-office line.

#include "core/runtime/ini.h"
#include "core/values/trailer_bool.h"
#include "plant/truck_routines.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

// Checks the truck look-ups against rows the tests prepare on the test plant, mostly by comparing
// each result with a table of worked cases. Where the trailer and badge tests read,
// restartProcessState comes between writing and reading, so the values come from what is stored
// and not from what the process remembers. The tare test reckons both its weighings and its
// expected dates from one plantNow(). The last test writes through the routine itself and reads
// the plant row back.
class TruckRoutines : public PlantTest {};

TEST_P(TruckRoutines, BooleanTrailerFields) {
    // A record type of the test's own: a logical field and a text field.
    const TTrlrID yes{1, 0, 50, 0, kPlant}, other{2, 0, 50, 0, kPlant};
    Put_Trailer_Record(yes, {{"FLAG", true}, {"NAME", "x"}});
    // This second write names only FLAG. NAME has to survive it, as the third case still finds the
    // field and reports it as not boolean.
    Put_Trailer_Record(yes, {{"FLAG", "t"}});
    Put_Trailer_Record(other, {{"FLAG", "Y"}});
    restartProcessState();
    struct Case {
        int code;
        const char* field;
        bool ok, value;
        const char* message; // empty: none
    } cases[] = {
        {1, "FLAG", true, true, ""},
        {2, "flag", true, false, ""}, // only T or t is true
        {1, "NAME", false, false, "Not Boolean Value....!!NAME : "},
        {1, "NOPE", false, false, "Field Not Found NOPE : "},
    };
    for (const Case& c : cases) {
        sink->messages.clear();
        // Starts as the opposite of the expected value, so a routine that left it untouched would
        // fail. This also shows that a failed read sets the value to false.
        bool v = !c.value;
        EXPECT_EQ(Get_Trlr_Bool(c.code, 0, 50, v, c.field, kPlant, 0), c.ok) << c.code << c.field;
        EXPECT_EQ(v, c.value) << c.code << c.field;
        EXPECT_EQ(sink->messages, *c.message ? QStringList{QLatin1String(c.message)} : QStringList())
            << c.code << c.field;
    }
}

TEST_P(TruckRoutines, TruckOfABadge) {
    // Truck 101 is given type 4 and a net quantity of 0, so its 12 and 9 can only come from this
    // line. Truck 102 keeps its own net quantity of 10.
    Put_Value_Line(3601, 4, "Mixer", {{"MAX_LOAD_SIZE", 12.0}, {"DEF_LOAD_SIZE", 9.0}});
    exec("update XQ_TRUCKS set TRU_BADGE_ID = 'B-101', TRU_NET_QNT = 0, TRU_TYPE = 4, TRU_OWNER = 3 "
         "where TRU_ID = 101");
    exec("update XQ_TRUCKS set TRU_BADGE_ID = 'B-102' where TRU_ID = 102");
    restartProcessState();
    struct Case {
        const char* badge;
        const char* truckNo;
        int truckId;
        const char* driver;
        double netQnt, defLoad;
        int owner;
    } cases[] = {
        {"B-101", "11-101", 101, "Dan Levi", 12, 9, 3},  // net quantity and load from its truck type
        {"B-102", "11-102", 102, "Ori Katz", 10, 10, 0}, // no type: the load is the net quantity
        {"B-999", "", 0, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const BadgeTruck t = Get_Truck_By_Badge(c.badge);
        EXPECT_EQ(t.truckNo, c.truckNo) << c.badge;
        EXPECT_EQ(t.truckId, c.truckId) << c.badge;
        EXPECT_EQ(t.driverName, c.driver) << c.badge;
        EXPECT_DOUBLE_EQ(t.netQnt, c.netQnt) << c.badge;
        EXPECT_DOUBLE_EQ(t.defLoadQnt, c.defLoad) << c.badge;
        EXPECT_EQ(t.owner, c.owner) << c.badge;
    }
}

TEST_P(TruckRoutines, TareData) {
    const DateTime now = plantNow();
    exec("update XQ_TRUCKS set TRU_TARA_FREQ = 30, TRU_MAX_WEIGHT = 32000, TRU_MAX_WEIGHT_TRLR = 44000 "
         "where TRU_ID = 101");
    exec("update XQ_TRUCKS set TRU_TARA_FREQ = 0 where TRU_ID = 102");
    // The next weighing is due validDays after the weighing itself, not after today: done 10 days
    // ago and valid for 30, it falls 20 days ahead.
    const auto weighing = [&](const char* key, double weight, double daysAgo, double validDays,
                              const char* done) {
        Insert_Row("XQ_TARA_WGHT",
                   {"TARA_TRUCK", "TARA_PLANT", "TARA_DATE", "TARA_WGHT", "TARA_DONE", "TARA_NEXT"},
                   {key, kPlant, now.addDays(-daysAgo).days(), weight, done,
                    now.addDays(validDays - daysAgo).days()});
    };
    weighing("11-101", 12000, 20, 30, "T");
    weighing("11-101", 11900, 10, 30, "T"); // the latest counts
    weighing("11-101", 11000, 5, 30, "F");  // not done
    // A truck with a trailer is weighed under a key of its own, the truck and trailer joined by a
    // colon.
    weighing("11-101:T12", 16000, 3, 30, "T");
    // Weighed 40 days ago and valid for 30, it ran out 10 days ago: the tare is 0 and the next
    // weighing is due today.
    weighing("11-102", 12500, 40, 30, "T"); // expired
    // Without a truck row there is no maximum weight, and the frequency of 14 matches this
    // weighing's 14.5 days of validity with the half day dropped.
    weighing("77-777", 9000, 2, 14.5, "T"); // a truck without its row
    Put_INI("COCNRETE", "TARE_FREQ", "0");
    struct Case {
        const char* truck;
        const char* trailer;
        int tare;
        DateTime next;
        int maxWeight, frequency;
    } cases[] = {
        {"11-101", "", 11900, now.addDays(20).datePart(), 32000, 30},
        {"11-101", "T", 11900, now.addDays(20).datePart(), 44000, 30}, // one character: the truck's tare
        {"11-101", "T12", 16000, now.addDays(27).datePart(), 44000, 30},
        {"11-102", "", 0, now.datePart(), 32000, 180}, // frequency 0 means 180 days
        {"77-777", "", 9000, now.addDays(12.5).datePart(), 0, 14},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so no value can be carried over from the one before.
        TareData d;
        EXPECT_EQ(Get_Truck_Tare_Data(c.truck, c.trailer, d), c.tare) << c.truck << c.trailer;
        EXPECT_EQ(d.nextTareDate.days(), c.next.days()) << c.truck << c.trailer;
        EXPECT_EQ(d.maxWeight, c.maxWeight) << c.truck << c.trailer;
        EXPECT_EQ(d.frequencyDays, c.frequency) << c.truck << c.trailer;
    }
}

TEST_P(TruckRoutines, PlantRowStampsTheLine) {
    Update_Last_Daily_Proc(kPlant, true);
    // The query names plant 7 outright, so the test holds only while kPlant is 7.
    EXPECT_DOUBLE_EQ(scalar("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = 7").toDouble(),
                     plantNow().days());
    Update_Last_Daily_Proc(kPlant, false);
    // Clearing the stamp writes 0 over the time set just before.
    EXPECT_DOUBLE_EQ(scalar("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = 7").toDouble(), 0);
}

SOVRANE_DB_TEST(TruckRoutines);
