// The supply queue: waking due rows at the ahead time, building and sharing a row from its order,
// closing it with its trucks and planned loads, and moving on to the next load after a load request.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/money/customer_debt.h"
#include "orders/supply/active_orders.h"
#include "orders/tests/orders_fixture.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace active_orders_test {

class ActiveOrdersTest : public OrdersTest {};
SOVRANE_DB_TEST(ActiveOrdersTest);

TEST_P(ActiveOrdersTest, ReactivateWakesRowsDueBeforeTheAheadTime) {
    queueRow(3, 1, kDispatcher, ten(30), "F");     // exactly now + 30 minutes: not yet
    queueRow(3, 2, kDispatcher, ten(29, 59), "F"); // a second earlier: due
    queueRow(3, 3, kDispatcher, ten(-60), "C");    // closed rows stay closed
    queueRow(3, 4, 8, ten(-60), "F");              // another dispatcher's queue
    Reactivate_Orders(kDispatcher);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 1).toString(), "F");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 2).toString(), "T");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 3).toString(), "C");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 4).toString(), "F");

    // The ahead time is the configured one.
    setIni(QByteArray("[GENERAL]\ndb_def=") + definitionPath().toUtf8() +
           "\n[CONCRETE]\nORDER_POPUP_AHEAD_TIME=60\n");
    Load_Concrete_Settings();
    Reactivate_Orders(kDispatcher);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 1).toString(), "T");
}

TEST_P(ActiveOrdersTest, ReactivateOnlyReadsWhenNothingIsDue) {
    // The board runs this at every refresh: with nothing due it must not open a write transaction,
    // which would hold off the plant's writers on SQLite.
    queueRow(3, 1, kDispatcher, ten(30), "F");  // not yet due
    queueRow(3, 2, kDispatcher, ten(-60), "T"); // already due
    queueRow(3, 3, kDispatcher, ten(-60), "C");
    queueRow(3, 4, 8, ten(-60), "F"); // due, but in another dispatcher's queue
    qint64 before = TQZRZQQuery::statementCount();
    Reactivate_Orders(kDispatcher);
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1);
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'F'").toInt(), 2);

    // Once one is due, it is woken as before.
    queueRow(3, 5, kDispatcher, ten(-1), "F");
    before = TQZRZQQuery::statementCount();
    Reactivate_Orders(kDispatcher);
    EXPECT_GT(TQZRZQQuery::statementCount() - before, 1);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 5).toString(), "T");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 1).toString(), "F");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 4).toString(), "F");
}

TEST_P(ActiveOrdersTest, BuildMakesAWaitingRowFromTheOrder) {
    order(3, 900, "T", ten(120), 9);
    queueRow(3, 900, 8, ten(-100), "T"); // an old row is replaced, not kept
    Build_Active_Order(3, 900);

    // Loading starts the trip and the average load's batching before the requested arrival.
    const double avg = Dispatch_Settings().avarageTruckSize;
    const DateTime start = ten(120 - 30, -(loadSeconds(avg) + batchSeconds(avg) + 60));
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER").toInt(), 1);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", 3, 900).toInt(), kDispatcher);
    EXPECT_EQ(queueValue("ACO_REQ_PLANT", 3, 900).toInt(), kPlant);
    expectSameMoment(DateTime(queueValue("ACO_REQ_DATE", 3, 900).toDouble()), ten(120), "arrival");
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", 3, 900).toDouble()), start, "next start");
    EXPECT_EQ(queueValue("ACO_LAST_SUPP", 3, 900).toDouble(), 0.0);
    EXPECT_EQ(queueValue("ACO_CALC_PRIORITY", 3, 900).toInt(), Calc_Order_Priority(9, start));
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 900).toString(), "F");
}

TEST_P(ActiveOrdersTest, BuildLeavesTheQueueAloneForAnOrderThatIsNotActiveOrMissing) {
    order(3, 900, "F", ten(120));
    queueRow(3, 900, 8, ten(-100), "T");
    Build_Active_Order(3, 900);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", 3, 900).toInt(), 8);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 900).toString(), "T");

    Build_Active_Order(3, 901);
    Build_Active_Order_By_Number(5, 901, 3);
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER").toInt(), 1);
}

TEST_P(ActiveOrdersTest, SharingAddsARowForThePlantBesideTheOrdersOwn) {
    order(2, 900, "T", ten(300), 4, 2); // the same number at another plant is another order
    order(3, 900, "T", ten(120));
    Build_Active_Order(3, 900);
    Build_Active_Order_By_Number(5, 900, 3);

    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER").toInt(), 2);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", 3, 900).toInt(), kDispatcher);
    EXPECT_EQ(queueValue("ACO_DISPATCHER", 5, 900).toInt(), 5);
    EXPECT_EQ(queueValue("ACO_REQ_PLANT", 5, 900).toInt(), 5);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 5, 900).toString(), "F");
    // Built from plant 3's order, with the times of the order's own row.
    expectSameMoment(DateTime(queueValue("ACO_REQ_DATE", 5, 900).toDouble()), ten(120), "arrival");
    EXPECT_EQ(queueValue("ACO_NEXT_SUPP_REQ", 5, 900), queueValue("ACO_NEXT_SUPP_REQ", 3, 900));

    // Sharing twice with the same plant is refused by the key, and the refusal reaches the caller.
    EXPECT_THROW(Build_Active_Order_By_Number(5, 900, 3), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER").toInt(), 2);
}

TEST_P(ActiveOrdersTest, CloseReleasesTrucksAndDropsPlannedLoads) {
    queueRow(3, 900, kDispatcher, ten(), "T");
    queueRow(3, 901, kDispatcher, ten(), "T");
    for (const auto& [truck, number] : {std::pair{7, 900}, std::pair{8, 901}, std::pair{9, 900}})
        insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER"},
                  {truck, 0, 3, number});
    plannedLoad(3, 900, 1, 10, 3, ten(), ten(30));
    plannedLoad(3, 900, -999999, 10, 3, ten(), ten(30)); // consumed ones go too
    plannedLoad(3, 901, 1, 10, 3, ten(), ten(30));

    Close_Active_Order(3, 900);
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 900).toString(), "C");
    EXPECT_EQ(queueValue("ACO_ACTIVE", 3, 901).toString(), "T");
    EXPECT_EQ(
        scalar("select count(*) from XQ_TRC_WORK_PLAN where TWP_ORDER_PLANT = 0 and TWP_ORDER_NUMBER = 0")
            .toInt(),
        2);
    EXPECT_EQ(scalar("select TWP_ORDER_NUMBER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 8").toInt(), 901);
    EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_NUM = 900").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_NUM = 901").toInt(), 1);

    Close_Active_Order(3, 999); // nothing to close: nothing happens
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'C'").toInt(), 1);
}

TEST_P(ActiveOrdersTest, FollowingPlannedLoadWithoutSpacingGivesItsOwnTimes) {
    plannedLoad(3, 900, 1, 0, 3, ten(), ten(30));
    plannedLoad(3, 900, 2, 0, 4, ten(40), ten(75));
    NextLoad next;
    EXPECT_EQ(Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, kTruck, 8, 20, FromLeave, ten(), next), 2);
    EXPECT_EQ(next.plant, 4);
    expectSameMoment(next.start, ten(40), "start");
    expectSameMoment(next.arrival, ten(75), "arrival");
    EXPECT_EQ(plannedValue("SLR_SPACING_TO_NEXT", 3, 900, 1 - 1000000).toInt(), 0); // consumed
    EXPECT_TRUE(plannedValue("SLR_REC_ID", 3, 900, 1).isNull());
    EXPECT_EQ(plannedValue("SLR_REC_ID", 3, 900, 2).toInt(), 2);

    // The next call takes the second load: the last one, so the order's own spacing follows.
    EXPECT_EQ(Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, kTruck, 8, 20, FromLeave, ten(), next), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > 0").toInt(), 0);
}

TEST_P(ActiveOrdersTest, NextLoadTimesByModeAndSpacing) {
    // A load of 8 at plant 3: 180 s clean, 80 s load, 78 s batching; 30 minutes to the site.
    const int c = kCleanSeconds, l = loadSeconds(8), b = batchSeconds(8);
    const double avg = Dispatch_Settings().avarageTruckSize;
    const int avgProduction = loadSeconds(avg) + batchSeconds(avg);
    struct Case {
        const char* name;
        int plannedSpacing; // -1: no planned load
        int mode;
        int result;
        DateTime arrival, start;
    };
    const Case cases[] = {
        // Left the plant at 10:00, 20 minutes apart: there at 10:50, so loading starts before 10:20.
        {"no plan, from leaving", -1, FromLeave, 0, ten(50), ten(20, -(c + l + b))},
        {"no plan, from the request", -1, FromRequest, 0, ten(50, c + l + b), ten(20)},
        {"no plan, after batching", -1, FromBatched, 0, ten(50, c + l), ten(20, -b)},
        {"no plan, from the arrival", -1, FromArrival, 0, ten(20), ten(20 - 30, -(avgProduction + c))},
        {"last planned load spaced 15", 15, FromLeave, 1, ten(45), ten(15, -(c + l + b))},
        {"last planned load without spacing", 0, FromLeave, 0, ten(50), ten(20, -(c + l + b))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec("delete from XQ_SCHDLD_LOAD_REQ");
        if (k.plannedSpacing >= 0)
            plannedLoad(3, 900, 5, k.plannedSpacing, 9, ten(), ten());
        NextLoad next;
        EXPECT_EQ(Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, kTruck, 8, 20, k.mode, ten(), next),
                  k.result);
        EXPECT_EQ(next.plant, 3); // the last planned load names no plant for the next
        expectSameMoment(next.arrival, k.arrival, "arrival");
        expectSameMoment(next.start, k.start, "start");
    }
}

TEST_P(ActiveOrdersTest, FollowingPlannedLoadWithSpacingNamesThePlant) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_CLEAN_OUT_TIME"}, {4, 0});
    plannedLoad(3, 900, 1, 15, 3, ten(), ten(30));
    plannedLoad(3, 900, 2, 0, 4, ten(40), ten(75));
    NextLoad next;
    // Plant 4 has no batch units and no distance: the trip is the site's default, production nothing.
    EXPECT_EQ(Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, -1, 8, 20, FromLeave, ten(), next), 1);
    EXPECT_EQ(next.plant, 4);
    // A truck id below 0 cleans as no truck: only plant 3's clean-out time.
    expectSameMoment(next.arrival, ten(45), "arrival");
    expectSameMoment(next.start, ten(15, -60), "start");
}

// Only the order's next two planned loads count, taken by their record ids however they were written,
// and the next load comes out the same whether its rows are read fresh or kept by a pass over many orders.
TEST_P(ActiveOrdersTest, NextLoadFromTheFirstTwoPlannedLoadsWithinAReadPassOrNot) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_CLEAN_OUT_TIME"}, {4, 0});
    struct Planned {
        int recId, spacing, plant;
        double start, arrival; // minutes after ten
    };
    struct Case {
        const char* name;
        std::vector<Planned> planned;
        int mode;
        int result;
        int plant;
    };
    const Case cases[] = {
        {"nothing planned", {}, FromLeave, 0, 3},
        {"the last planned load, spaced", {{5, 15, 9, 0, 0}}, FromArrival, 1, 3},
        {"the second of three without spacing, written last first",
         {{3, 0, 5, 70, 95}, {2, 0, 4, 40, 75}, {1, 0, 3, 0, 30}},
         FromLeave,
         2,
         4},
        {"the first of three spaced, the second at another plant",
         {{3, 0, 5, 70, 95}, {1, 15, 3, 0, 30}, {2, 0, 4, 40, 75}},
         FromLeave,
         1,
         4},
        {"an external supply's next load at another plant",
         {{1, 15, 3, 0, 30}, {2, 0, 4, 40, 75}},
         FromArrival,
         1,
         4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NextLoad got[2];
        int result[2] = {-1, -1};
        for (const bool pass : {false, true}) {
            exec("delete from XQ_SCHDLD_LOAD_REQ");
            for (const Planned& p : k.planned)
                plannedLoad(3, 900, p.recId, p.spacing, p.plant, ten(p.start), ten(p.arrival));
            std::optional<TripReadCache> rows;
            if (pass)
                rows.emplace();
            result[pass] =
                Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, kTruck, 8, 20, k.mode, ten(), got[pass]);
            if (!k.planned.empty())
                EXPECT_TRUE(plannedValue("SLR_REC_ID", 3, 900, 1 + (k.planned.size() == 1 ? 4 : 0)).isNull())
                    << "the first planned load is consumed";
            EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > 0").toInt(),
                      int(k.planned.size()) - (k.planned.empty() ? 0 : 1));
        }
        EXPECT_EQ(result[0], k.result);
        EXPECT_EQ(got[0].plant, k.plant);
        if (k.result == 2) {
            expectSameMoment(got[0].start, ten(40), "the planned start");
            expectSameMoment(got[0].arrival, ten(75), "the planned arrival");
        }
        EXPECT_EQ(result[1], result[0]) << "within a read pass";
        EXPECT_EQ(got[1].plant, got[0].plant) << "within a read pass";
        expectSameMoment(got[1].start, got[0].start, "start within a read pass");
        expectSameMoment(got[1].arrival, got[0].arrival, "arrival within a read pass");
    }
}

TEST_P(ActiveOrdersTest, AFailureWhileComputingConsumesNoPlannedLoad) {
    plannedLoad(3, 900, 1, 15, 3, ten(), ten(30));
    exec("alter table XQ_BATCH_UNITS rename to XQ_BATCH_UNITS_AWAY");
    NextLoad next;
    EXPECT_THROW(Take_Next_Scheduled_Load(3, 900, 3, 3, kSite, kTruck, 8, 20, FromLeave, ten(), next),
                 DbError);
    EXPECT_EQ(plannedValue("SLR_SPACING_TO_NEXT", 3, 900, 1).toInt(), 15);
    exec("alter table XQ_BATCH_UNITS_AWAY rename to XQ_BATCH_UNITS");
}

TEST_P(ActiveOrdersTest, ReactivateOnAWorkerThreadWhileTheMainThreadWrites) {
    // The board's refresh thread wakes due rows while the main thread saves orders.
    constexpr int kOrders = 10;
    for (int n = 1; n <= kOrders; ++n)
        order(3, n, "T", ten(20)); // due at once
    db->Set_thread_safe();
    std::atomic<bool> done{false};
    std::atomic<int> runs{0};
    std::string workerError;
    std::thread worker([&] {
        try {
            while (!done || runs == 0) {
                Reactivate_Orders(kDispatcher);
                ++runs;
            }
        } catch (const std::exception& e) {
            workerError = e.what();
        }
    });
    try {
        for (int round = 0; round < 5; ++round)
            for (int n = 1; n <= kOrders; ++n)
                Build_Active_Order(3, n);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    done = true;
    worker.join();
    db->clear_thread_safe();
    EXPECT_EQ(workerError, "");
    EXPECT_GT(runs.load(), 0);
    Reactivate_Orders(kDispatcher);
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'T'").toInt(), kOrders);
}

} // namespace active_orders_test
