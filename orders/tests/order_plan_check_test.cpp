// The order being entered, tried in the plan: when its first load must leave the plant, how a start
// already past moves both times, which trip is used without a site, and what the plan cannot take.

#include "orders/entry/order_plan_check.h"
#include "testsupport/dispatch_fixture.h"

namespace order_plan_check_test {

constexpr int kPlant = 3;

// Fixture with one plant that is open all day and two sites at known distances from it. Each test
// alters the valid input from order() and looks at the fields, or the failure text, that
// Build_Order_Plan_Check returns for a given current time.
class OrderPlanCheckTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        plantWithAllDayFrame(kPlant);
        // No batch units: production takes no time; clean-out takes 10 minutes.
        exec("update XQ_BR_PL set B_P_CLEAN_OUT_TIME = 600");
        // Site 2 belongs to customer 41. Site 77 has account 0 and serves as the mirror site.
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 41, 2});
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 0, 77});
        // The trip out takes 40 minutes to site 2 and 25 to site 77, so the computed start shows
        // which of the two was used.
        for (int site : {2, 77})
            insertRow("XQ_SITE_DISTANCE",
                      {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                       "SID_TRIP_TIME", "SID_TRIP_TIME_FROM_DEST"},
                      {0, site == 2 ? 41 : 0, site, 0, kPlant, site == 2 ? 40 : 25, 30});
    }
    // A new order for 10:00 at site 2 of customer 41, 40 minutes from the plant.
    static OrderPlanInput order() {
        OrderPlanInput in;
        in.localPlant = kPlant;
        in.localDispatcher = 6;
        in.hasDispatcherList = true;
        in.orderedQnt = "30";
        in.scheduledQnt = "30";
        in.spacing = "20";
        in.requiredPlant = QString::number(kPlant);
        in.itemCode = "B30";
        in.customer = 41;
        in.site = 2;
        in.arrival = at(2026, 3, 5, 10);
        return in;
    }
    // Moments are kept in the fields as a number of days. A key that is absent would read as day
    // 0, so a misspelt key makes the comparison fail.
    static DateTime field(const OrderPlanCheck& c, const char* key) {
        return DateTime(c.fields.value(QString::fromLatin1(key)).toDouble());
    }
};

TEST_P(OrderPlanCheckTest, TheFirstLoadLeavesInTimeOrNowWithTheArrivalMovedAlong) {
    // The start is the arrival less the trip and the clean-out: 10:00 - 40 - 10 minutes = 09:10.
    // At 09:30 that is 20 minutes past, so the start becomes 09:30 and the arrival moves by the
    // same 20 minutes to 10:20.
    const struct {
        const char* name;
        DateTime now, start, arrival;
    } cases[] = {
        {"in time", at(2026, 3, 5, 8), at(2026, 3, 5, 9, 10), at(2026, 3, 5, 10)},
        {"already 09:30", at(2026, 3, 5, 9, 30), at(2026, 3, 5, 9, 30), at(2026, 3, 5, 10, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderPlanCheck check = Build_Order_Plan_Check(order(), c.now);
        ASSERT_TRUE(check.failure.isEmpty());
        // Times are compared in days: 1e-6 of a day is under a tenth of a second, enough for
        // rounding in the floating-point sums.
        EXPECT_NEAR(field(check, "Next_Load_Req_DateTime").days(), c.start.days(), 1e-6);
        EXPECT_NEAR(field(check, "Next_Arrive_Req_DateTime").days(), c.arrival.days(), 1e-6);
        EXPECT_EQ(check.fields.value("order_Number").toInt(), kUnsavedPlanOrder);
        EXPECT_EQ(check.fields.value("order_Plant").toInt(), kPlant);
        EXPECT_EQ(check.fields.value("order_Dispatcher").toInt(), 6) << "no dispatcher typed: the local one";
        EXPECT_EQ(check.fields.value("Load_size").toDouble(), 9.0) << "no max load: the average truck";
    }
}

TEST_P(OrderPlanCheckTest, WithoutASiteTheMirrorOrTheDefaultTripIsUsed) {
    OrderPlanInput mirror = order();
    mirror.site = 0;
    mirror.mirrorSite = 77;
    // At 06:00 there is time to spare, so the start is not moved and shows the plain sum: 10:00 -
    // 25 - 10 minutes = 09:25.
    const OrderPlanCheck viaMirror = Build_Order_Plan_Check(mirror, at(2026, 3, 5, 6));
    ASSERT_TRUE(viaMirror.failure.isEmpty());
    EXPECT_EQ(viaMirror.fields.value("Site").toInt(), 77);
    // The customer follows the mirror site, whose account is 0, and not the 41 that was entered.
    EXPECT_EQ(viaMirror.fields.value("Cust_Code").toInt(), 0);
    EXPECT_NEAR(field(viaMirror, "Next_Load_Req_DateTime").days(), at(2026, 3, 5, 9, 25).days(), 1e-6)
        << "the mirror's 25 minutes and the clean-out";

    OrderPlanInput byDefault = order();
    byDefault.site = 0;
    byDefault.defaultTripTime = "30";
    const OrderPlanCheck viaDefault = Build_Order_Plan_Check(byDefault, at(2026, 3, 5, 6));
    ASSERT_TRUE(viaDefault.failure.isEmpty());
    EXPECT_EQ(viaDefault.fields.value("order_def_trip_time").toInt(), 30);

    OrderPlanInput neither = order();
    neither.site = 0;
    EXPECT_EQ(Build_Order_Plan_Check(neither, at(2026, 3, 5, 6)).failure, "Could not determine trip time");
}

TEST_P(OrderPlanCheckTest, AnOrderThePlanCannotLayOutIsRefused) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single field of a fresh valid order, so a refusal can be traced to that field.
        void (*spoil)(OrderPlanInput&);
    } cases[] = {
        {"no spacing", [](OrderPlanInput& in) { in.spacing = ""; }},
        {"no scheduled quantity", [](OrderPlanInput& in) { in.scheduledQnt = "0"; }},
        {"no item", [](OrderPlanInput& in) { in.itemCode = " "; }},
        {"no required plant", [](OrderPlanInput& in) { in.requiredPlant = "0"; }},
        {"no dispatcher list", [](OrderPlanInput& in) { in.hasDispatcherList = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderPlanInput in = order();
        c.spoil(in);
        const OrderPlanCheck check = Build_Order_Plan_Check(in, at(2026, 3, 5, 6));
        // All five refusals carry the trip-time message, although site 2 has a distance row. The
        // text therefore does not tell which input was refused.
        EXPECT_EQ(check.failure, "Could not determine trip time");
        EXPECT_TRUE(check.fields.isEmpty());
    }
    // A scheduled quantity that is not a number falls back to the ordered quantity by the ratio.
    OrderPlanInput ratio = order();
    // Unlike the "0" above, which is a number and is refused, "-" cannot be read as a number: the
    // ordered 30 times the ratio 1.5 gives 45.
    ratio.scheduledQnt = "-";
    ratio.prodRatio = 1.5;
    EXPECT_EQ(Build_Order_Plan_Check(ratio, at(2026, 3, 5, 6)).fields.value("Order_total_Qnt").toDouble(),
              45.0);
}

SOVRANE_DB_TEST(OrderPlanCheckTest);

} // namespace order_plan_check_test
