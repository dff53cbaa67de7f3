// Closing a docket: the proposed moments, the seven checks of the entered moments in their order,
// and what a close writes (status, times, water, remark, the freed truck, the learned trip times, the
// additions, the sampling note), all or nothing, on both database kinds.

#include "dockets/docket_close.h"
#include "dockets/tests/docket_fixture.h"

#include "core/dispatch/trip_times.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

namespace docket_close_test {

// Works on the close functions directly, without a screen. The helpers build a docket that can be
// closed and an input that passes every check, and each test changes just the one thing it is
// about.
class DocketCloseTest : public DocketTest {
protected:
    static constexpr int kCustomer = 41;
    static constexpr int kSite = 2;
    static constexpr int kTruckId = 70;

    void SetUp() override {
        DocketTest::SetUp();
        // 22:00, so a trip of up to twelve hours after 08:00 lies in the past.
        clock->set(at(2026, 3, 5, 22).toQDateTime());
        // Dockets name the truck by its number T-7, the work plan by its id 70. This row links the
        // two, so that a close can find the plan row of the docket's truck.
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {kTruckId, "T-7"});
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, kCustomer, kSite});
    }

    // All moments lie on the day of the fixture clock, so the cases differ by time of day only.
    static DateTime hm(int hour, int minute, int second = 0) {
        return DateTime::encode(2026, 3, 5, hour, minute, second);
    }
    // A docket of truck T-7 for site 2 of customer 41, dated 08:00, produced until 08:10.
    void closable(int number, int status = 1004, DateTime date = hm(8, 0), DateTime endProd = hm(8, 10),
                  const char* truck = "T-7") {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_DATE", "SHD_END_PROD", "SHD_ITEM",
                   "SHD_QNT", "SHD_QNT_PROD", "SHD_STATUS", "SHD_TRUCK_NO", "SHD_CUST_CODE", "SHD_SITE",
                   "SHD_WALKIN_CUST_BR", "SHD_DEST_NUM", "SHD_RET_PLANT_NUM", "SHD_CANCEL_REF",
                   "SHD_DISPATCHER"},
                  {kPlant, number, kPlant, date.days(), endProd.days(), "B30", 8.0, 8.0, status, truck,
                   kCustomer, kSite, 0, 0, kPlant, 0, 7});
    }
    // Half an hour from the end of production at 08:10 to the arrival, and half an hour from
    // leaving to the return. The learned trip times below are these two spans.
    static CloseTimes valid() { return CloseTimes{hm(8, 40), hm(8, 50), hm(9, 20), hm(9, 50)}; }
    // The return plant is passed as text, as it would be typed, and names the docket's own plant
    // unless a test changes it.
    static CloseInput input(int number, CloseTimes t = valid()) {
        CloseInput in;
        in.plant = kPlant;
        in.number = number;
        in.times = t;
        in.retPlantText = QString::number(kPlant);
        return in;
    }
    // The truck as it looks while carrying the docket. The fields that a close has to reset start
    // with values other than those expected afterwards, so a forgotten one would show.
    void workPlanRow(int number) {
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_PLANT", "TWP_SD_NUMBER",
                   "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_OUT_OF_PLANT", "TWP_DISTANCE",
                   "TWP_XMT_STATUS"},
                  {kTruckId, 0, 6, kPlant, kPlant, number, kPlant, 900, "T", 12.0, 0});
    }
    QVariant plan(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %2")
                          .arg(QLatin1String(column))
                          .arg(kTruckId));
    }
    void learned(int& trip, int& back) {
        Get_Trip_Time(kPlant, 0, TripKey{0, kCustomer, kSite, 0}, hm(9, 0), trip, back);
    }
};

// One docket serves all cases, because a refusal writes nothing. The first four cases set a moment
// equal to the one before it, which shows that each must be strictly later. Return at 22:01 is a
// minute past the clock, and leaving at 20:00 is exactly twelve hours after 08:00.
TEST_P(DocketCloseTest, ChecksRunInOrderEachWithItsMessage) {
    closable(1);
    struct Case {
        const char* what;
        CloseTimes t;
        const char* message;
    } cases[] = {
        {"arrival at end of production",
         {hm(8, 10), hm(8, 50), hm(9, 20), hm(9, 50)},
         "Arrival time must be after end of production"},
        {"start at arrival",
         {hm(8, 40), hm(8, 40), hm(9, 20), hm(9, 50)},
         "Unloading must start after arrival"},
        {"leaving at start",
         {hm(8, 40), hm(8, 50), hm(8, 50), hm(9, 50)},
         "Departure must be after unloading start"},
        {"return at leaving",
         {hm(8, 40), hm(8, 50), hm(9, 20), hm(9, 20)},
         "Return to plant must be after departure"},
        {"return a minute ahead",
         {hm(8, 40), hm(8, 50), hm(9, 20), hm(22, 1)},
         "Return to plant time cannot be in the future"},
        {"leaving twelve hours after the docket",
         {hm(8, 40), hm(8, 50), hm(20, 0), hm(20, 30)},
         "Trip duration exceeds 12 hours"},
        {"arrival before the end of production",
         {hm(8, 5), hm(8, 50), hm(9, 20), hm(9, 50)},
         "Arrival time must be after end of production"},
    };
    for (const Case& c : cases) {
        const CloseResult r = Do_Close(input(1, c.t));
        EXPECT_FALSE(r.closed) << c.what;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.what;
    }
    EXPECT_EQ(docketValue("SHD_STATUS", 1).toInt(), 1004);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_REMARKS").toInt(), 0);
}

// The other side of the same limits: a return equal to now passes, and so does leaving 11 hours 59
// minutes after the docket's 08:00. Each case needs a docket of its own, since a closed one would
// be refused.
TEST_P(DocketCloseTest, LimitsThatPass) {
    struct Case {
        const char* what;
        CloseTimes t;
    } cases[] = {
        {"return exactly now", {hm(8, 40), hm(8, 50), hm(9, 20), hm(22, 0)}},
        {"leaving 11:59 after the docket", {hm(8, 40), hm(8, 50), hm(19, 59), hm(20, 30)}},
    };
    int number = 10;
    for (const Case& c : cases) {
        closable(number);
        const CloseResult r = Do_Close(input(number, c.t));
        EXPECT_TRUE(r.closed) << c.what << ": " << r.message.toStdString();
        ++number;
    }
}

TEST_P(DocketCloseTest, AnotherLoadOfTheTruckBeforeTheReturnBlocks) {
    // A second docket of the truck five seconds after the first is still tolerated, one ten
    // seconds after blocks the close, and a cancelled one does not count.
    struct Case {
        int laterSeconds;
        bool cancelled;
        bool closes;
    } cases[] = {{5, false, true}, {10, false, false}, {10, true, true}};
    int number = 20;
    for (const Case& c : cases) {
        // Each case with a truck of its own, so the cases do not meet.
        const QByteArray truck = "T-" + QByteArray::number(number);
        closable(number, 1004, hm(8, 0), hm(8, 10), truck.constData());
        // The later load starts a few seconds after 08:00, long before the return at 09:50. It
        // stays open itself; only the first docket of each pair is closed.
        closable(number + 1, 1000, hm(8, 0, c.laterSeconds), hm(8, 10), truck.constData());
        if (c.cancelled)
            exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_CANCEL_REF = 5 where SHD_NUMBER = %1")
                     .arg(number + 1));
        const CloseResult r = Do_Close(input(number));
        EXPECT_EQ(r.closed, c.closes) << c.laterSeconds;
        if (!c.closes) {
            EXPECT_EQ(r.message, "Timming Error: The same truck had a trip before the return to plant time");
        }
        number += 2;
    }
    // A load after the return does not block.
    closable(30, 1004, hm(8, 0), hm(8, 10), "T-30");
    // 09:51 is one minute after the return at 09:50, so the truck was free again.
    closable(31, 1000, hm(9, 51), hm(10, 0), "T-30");
    EXPECT_TRUE(Do_Close(input(30)).closed);
}

// In these cases an open docket gets 9 as its last digit and keeps its tens digit, while the
// thousands are dropped: 1022 and 1025 become 29, 2 and 1002 become 9. A status already ending in
// 9 is refused and stays as it is.
TEST_P(DocketCloseTest, StatusAndRefusalOfClosedDockets) {
    struct Case {
        int status;
        bool closes;
        int after;
    } cases[] = {{1022, true, 29}, {2, true, 9},  {1002, true, 9},
                 {1025, true, 29}, {9, false, 9}, {999, false, 999}};
    int number = 40;
    for (const Case& c : cases) {
        closable(number, c.status);
        const CloseResult r = Do_Close(input(number));
        EXPECT_EQ(r.closed, c.closes) << c.status;
        if (!c.closes) {
            EXPECT_EQ(r.message, "Ship Dock Is Allready Closed") << c.status;
        }
        EXPECT_EQ(docketValue("SHD_STATUS", number).toInt(), c.after) << c.status;
        ++number;
    }
    EXPECT_EQ(Do_Close(input(99)).message, "Ship Dock Not Found");
    EXPECT_EQ(Prepare_Close(kPlant, 99).message, "Ship Dock Not Found");
    // Docket 44 is the fifth case, stored with status 9. Preparing a close gives the same refusals
    // as the close itself.
    EXPECT_EQ(Prepare_Close(kPlant, 44).message, "Ship Dock Is Allready Closed");
}

TEST_P(DocketCloseTest, ProposedMoments) {
    // Nothing recorded, no trip learned: a minute after the end of production, a minute later the
    // pouring, the leaving within twelve hours of the docket, return now.
    closable(50, 1004, hm(8, 0), hm(8, 10));
    CloseProposal p = Prepare_Close(kPlant, 50);
    ASSERT_TRUE(p.message.isEmpty());
    // Moments are fractions of a day held as doubles, so sums such as 08:10 plus one minute are
    // rounded to the millisecond before they are compared.
    EXPECT_EQ(p.arrival.roundedToMSec(), hm(8, 11));
    EXPECT_EQ(p.startPouring.roundedToMSec(), hm(8, 12));
    // One minute short of twelve hours after 08:00, the latest whole minute that still passes the
    // trip duration check.
    EXPECT_EQ(p.leaving.roundedToMSec(), hm(19, 59));
    EXPECT_EQ(p.ret, Now());
    EXPECT_FALSE(p.returnReadOnly);

    // Recorded moments are proposed; last digit 8 proposes the recorded return, read-only.
    closable(51, 1008);
    exec(QStringLiteral(
             "update XQ_SHIP_DOCK set SHD_ARRIVE = %1, SHD_START_PLACING = %2, SHD_LEAVE_SITE = %3, "
             "SHD_RET_TO_PLANT = %4 where SHD_NUMBER = 51")
             .arg(hm(8, 41).days(), 0, 'g', 17)
             .arg(hm(8, 52).days(), 0, 'g', 17)
             .arg(hm(9, 30).days(), 0, 'g', 17)
             .arg(hm(9, 55).days(), 0, 'g', 17));
    p = Prepare_Close(kPlant, 51);
    EXPECT_EQ(p.arrival.roundedToMSec(), hm(8, 41));
    EXPECT_EQ(p.startPouring.roundedToMSec(), hm(8, 52));
    EXPECT_EQ(p.leaving.roundedToMSec(), hm(9, 30));
    EXPECT_EQ(p.ret.roundedToMSec(), hm(9, 55));
    EXPECT_TRUE(p.returnReadOnly);

    // A docket dated after its end of production measures from its date.
    closable(52, 1004, hm(8, 20), hm(8, 10));
    p = Prepare_Close(kPlant, 52);
    // The proposal carries the docket with its end of production raised from 08:10 to its date,
    // 08:20, so later checks measure from there.
    EXPECT_EQ(p.docket.endProd, hm(8, 20));
    EXPECT_EQ(p.arrival.roundedToMSec(), hm(8, 21));
    // 08:15 lies after the recorded end of production but before the docket's date, and is
    // refused: the close applies the same raised limit as the proposal.
    EXPECT_EQ(Do_Close(input(52, {hm(8, 15), hm(8, 50), hm(9, 20), hm(9, 50)})).message,
              "Arrival time must be after end of production");
}

// The moments proposed pass the close's own checks as the pickers take them (to the second), so a
// plain trip closes at the first try.
TEST_P(DocketCloseTest, TheProposedMomentsPassTheChecks) {
    const struct {
        const char* name;
        DateTime now;
        DateTime date, endProd;
        int status;
        // Zero days stands for no next load; the loop inserts docket 91 only when this is set.
        DateTime nextLoad{}; // of the same truck, when it has one
    } cases[] = {
        {"produced this morning", hm(22, 0), hm(8, 0), hm(8, 10), 1004},
        {"produced an hour ago", hm(22, 0), hm(20, 59, 30), hm(21, 0, 15), 1004},
        {"produced ten minutes ago", hm(22, 0), hm(21, 45), hm(21, 50), 2},
        {"the return recorded", hm(22, 0), hm(8, 0), hm(8, 10), 1008},
        {"closed after the truck's next load", hm(22, 0), hm(8, 0), hm(8, 10), 1004, hm(12, 0, 30)},
    };
    int number = 60;
    // Another truck's load in between counts for nothing.
    closable(90, 1004, hm(10, 0), hm(10, 10), "T-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra 321 milliseconds give now a fraction that the pickers cannot hold, so the
        // proposals have to survive being cut to whole seconds.
        clock->set(c.now.toQDateTime().addMSecs(321));
        closable(++number, c.status, c.date, c.endProd);
        // Puts a ten-minute load of the same truck at 12:00:30, between this docket and the
        // clock's 22:00.
        if (c.nextLoad.days() > 0)
            closable(91, 1004, c.nextLoad, c.nextLoad.addDays(10.0 / 1440));
        if (c.status % 10 == 8)
            exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_RET_TO_PLANT = %1 where SHD_NUMBER = %2")
                     .arg(hm(9, 30).days(), 0, 'g', 17)
                     .arg(number));
        const CloseProposal p = Prepare_Close(kPlant, number);
        ASSERT_TRUE(p.message.isEmpty());
        // Drops everything below a second, as a picker does, instead of rounding, which could move
        // a moment past now.
        const auto picked = [](DateTime t) {
            const QDateTime q = t.toQDateTime();
            return DateTime::fromDateAndTime(q.date(),
                                             QTime(q.time().hour(), q.time().minute(), q.time().second()));
        };
        const CloseTimes t{picked(p.arrival), picked(p.startPouring), picked(p.leaving), picked(p.ret)};
        // An empty text means that no check objected.
        EXPECT_EQ(Check_Close_Times(p.docket, t, Now()), QString());
        // All cases use truck T-7, so both dockets are removed before the next case; otherwise
        // they would count as other loads of that truck.
        exec(QStringLiteral("delete from XQ_SHIP_DOCK where SHD_NUMBER in (%1, 91)").arg(number));
    }
}

TEST_P(DocketCloseTest, CloseWritesTimesTruckLearningAndNotes) {
    // Learning a trip time needs time frames. Plant 4 gets them here and plant 3 is given the same
    // period definition below, so the way out and the way back can each be learned at their own
    // plant.
    plantWithAllDayFrame(4);
    exec("update XQ_BR_PL set B_P_PERIOD_DEF_ID = 1, B_P_ZONE = 1 where B_P_NUM = 3");
    Put_INI("CONCRETE", "DISPATCHER", "7");
    closable(60, 1022);
    workPlanRow(60);
    addition(60, "C", 1, 1);
    addition(60, "P", 2, 1);
    CloseInput in = input(60);
    // The truck returns to another plant than the one it left, which separates the plant of the
    // trip out from that of the way back.
    in.retPlantText = "4";
    // Empty water is stored as 0, and a remark of blanks only leaves no remark row.
    in.waterText = "";
    in.remark = "   ";
    in.samplingAuthority = 5;
    in.sampleMoment = hm(8, 55);
    // Only the customer additions are marked as changed. They are replaced by the one line below,
    // whose 60-character text is cut to 50 in the table, while the P addition stays untouched.
    in.custChanged = true;
    in.custLines = {{3, "PUMP", 2, QString(60, QLatin1Char('x'))}};
    ASSERT_TRUE(Do_Close(in).closed);

    EXPECT_EQ(docketValue("SHD_STATUS", 60).toInt(), 29);
    EXPECT_EQ(docketValue("SHD_RET_PLANT_NUM", 60).toInt(), 4);
    EXPECT_DOUBLE_EQ(docketValue("SHD_WATER_ADDED_ON_SITE", 60).toDouble(), 0);
    // The tolerance of 1e-8 of a day is a little under a millisecond.
    EXPECT_NEAR(docketValue("SHD_ARRIVE", 60).toDouble(), hm(8, 40).days(), 1e-8);
    EXPECT_NEAR(docketValue("SHD_RET_TO_PLANT", 60).toDouble(), hm(9, 50).days(), 1e-8);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_REMARKS").toInt(), 0);
    // The truck is back at plant 4 with nothing on it, to be sent by dispatcher 7.
    EXPECT_EQ(plan("TWP_PLANT").toInt(), 4);
    EXPECT_EQ(plan("TWP_SD_PLANT").toInt(), 0);
    EXPECT_EQ(plan("TWP_SD_NUMBER").toInt(), 0);
    EXPECT_EQ(plan("TWP_SD_ORDER_NUMBER").toInt(), 0);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 0);
    EXPECT_EQ(plan("TWP_OUT_OF_PLANT").toString(), "F");
    EXPECT_DOUBLE_EQ(plan("TWP_DISTANCE").toDouble(), 0);
    EXPECT_NEAR(plan("TWP_LAST_RETURN").toDouble(), hm(9, 50).days(), 1e-8);
    // 1000000000 plus dispatcher 7 from the settings.
    EXPECT_EQ(plan("TWP_XMT_STATUS").toInt(), 1000000007);
    // Trip out learned at plant 3 (08:10 to 08:40), back at plant 4 (09:20 to 09:50).
    EXPECT_EQ(scalar("select SDT_TRIP_TIME from XQ_SITE_DIST_TIME where SDT_PLANT_NUM = 3").toInt(), 30);
    EXPECT_EQ(scalar("select SDT_RETURN_TIME from XQ_SITE_DIST_TIME where SDT_PLANT_NUM = 4").toInt(), 30);
    // The sampling note of an authority with empty fields, the additions rewritten only where changed.
    EXPECT_EQ(
        scalar("select SDE_EXPLAIN from XQ_SHD_EXPLAIN where SDE_TYPE = 10 and SDE_CODE = 5").toString(),
        "*");
    EXPECT_EQ(scalar("select SDA_CODE from XQ_SHD_ADDITION where SDA_TYPE = 'C'").toInt(), 3);
    EXPECT_EQ(scalar("select SDA_EXPLAIN from XQ_SHD_ADDITION where SDA_TYPE = 'C'").toString(),
              QString(50, QLatin1Char('x')));
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_ADDITION where SDA_TYPE = 'P' and SDA_CODE = 2").toInt(),
              1);
}

// The freed truck's export mark is 1000000000 plus the dispatcher, which counts as 1000000000 here
// when the station sets none or no number.
TEST_P(DocketCloseTest, TheFreedTrucksExportMarkWithoutADispatcherSet) {
    int number = 60;
    // The order matters: the empty case writes no setting at all, so it must run before North is
    // stored.
    for (const char* dispatcher : {"", "North"}) {
        SCOPED_TRACE(dispatcher);
        if (*dispatcher)
            Put_INI("CONCRETE", "DISPATCHER", dispatcher);
        // Each round inserts the plan row of the same truck again, so the row of the round before
        // has to go first.
        exec("delete from XQ_TRC_WORK_PLAN");
        closable(++number);
        workPlanRow(number);
        CloseInput in = input(number);
        in.waterText = "";
        ASSERT_TRUE(Do_Close(in).closed);
        // The missing or unreadable dispatcher counts as 1000000000, added to the base of
        // 1000000000.
        EXPECT_EQ(plan("TWP_XMT_STATUS").toInt(), 2000000000);
    }
}

TEST_P(DocketCloseTest, WaterRemarkAndNoLearningWithoutTimeFrames) {
    closable(70);
    CloseInput in = input(70);
    // Not a number, so the docket keeps plant 3 as its return plant and the close still succeeds.
    in.retPlantText = "x";
    in.waterText = "12";
    in.remark = "Pump was late";
    in.samplingAuthority = 5;
    in.sampleTakenBy = "Dana";
    in.sampleRemark = "slump 12";
    ASSERT_TRUE(Do_Close(in).closed);
    EXPECT_DOUBLE_EQ(docketValue("SHD_WATER_ADDED_ON_SITE", 70).toDouble(), 12);
    EXPECT_EQ(docketValue("SHD_RET_PLANT_NUM", 70).toInt(), kPlant);
    EXPECT_EQ(scalar("select SDR_REMARK from XQ_SHD_REMARKS where SDR_NUMBER = 70").toString(),
              "Pump was late");
    // The name is padded to 30 characters, 4 for Dana and 26 blanks, and the remark follows from
    // the next position.
    EXPECT_EQ(scalar("select SDE_EXPLAIN from XQ_SHD_EXPLAIN where SDE_NUMBER = 70").toString(),
              QStringLiteral("Dana") + QString(26, QLatin1Char(' ')) + QStringLiteral("slump 12"));
    // Plant 3 has no period definition: nothing learned; no work-plan row: nothing freed.
    EXPECT_EQ(scalar("select count(*) from XQ_SITE_DIST_TIME").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_TRC_WORK_PLAN").toInt(), 0);
    EXPECT_EQ(Whole_Minutes(hm(8, 10), hm(8, 40)), 30);
    // Seconds are cut off, not rounded: 30 minutes 59 seconds still count as 30.
    EXPECT_EQ(Whole_Minutes(hm(8, 10), hm(8, 40, 59)), 30);
}

TEST_P(DocketCloseTest, AFailureBeforeTheRepricingLeavesNothingWritten) {
    plantWithAllDayFrame(4);
    exec("update XQ_BR_PL set B_P_PERIOD_DEF_ID = 1, B_P_ZONE = 1 where B_P_NUM = 3");
    closable(80, 1004);
    workPlanRow(80);
    addition(80, "C", 1, 1);
    // Makes the insert of the sampling note fail. The authority set below is needed for that,
    // since it is what causes a note to be written.
    refuseWrites("insert", "XQ_SHD_EXPLAIN");
    CloseInput in = input(80);
    in.retPlantText = "4";
    in.remark = "kept?";
    in.samplingAuthority = 5;
    in.custChanged = true;
    in.custLines = {{3, "PUMP", 2, "x"}};
    // A database failure leaves Do_Close as an exception, unlike a refused check, which comes back
    // as a message in the result.
    EXPECT_ANY_THROW(Do_Close(in));
    // Every table the close would have touched still holds its earlier state: status 1004, no
    // arrival, the truck still carrying docket 80 and the old addition code 1. So these writes
    // belong to one transaction, and a step moved out of it would break this test.
    EXPECT_EQ(docketValue("SHD_STATUS", 80).toInt(), 1004);
    EXPECT_DOUBLE_EQ(docketValue("SHD_ARRIVE", 80).toDouble(), 0);
    EXPECT_EQ(plan("TWP_SD_NUMBER").toInt(), 80);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 6);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_REMARKS").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SITE_DIST_TIME").toInt(), 0);
    EXPECT_EQ(scalar("select SDA_CODE from XQ_SHD_ADDITION where SDA_NUMBER = 80").toInt(), 1);
}

// Instantiates the suite; the TEST_P bodies above would not run without it.
SOVRANE_DB_TEST(DocketCloseTest);

} // namespace docket_close_test
