// Scan of the concrete plan over a whole day: a new order tried every five minutes from 06:00 to the
// plan's end against a day of 150 orders and 60 trucks at one plant that every time overloads, so the
// scan runs to the end and finds nothing, as its worst case. Beside it, in the same run and on each
// database kind, the bare SQL reads of one refresh of the same plan.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "dispatch/planning/concrete_plan.h"
#include "dispatch/planning/plan.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Measures how long the search for a free start time takes when there is none. Day seeds one plant
// with its orders and trucks, and BM_PlanScan loads them into a single plan that all rounds share.
// Each round sets the plant's capacity to 0, puts the order under check back to its first arrival
// and lets Scan_For_Start work on the plan through three callbacks. The order must be out of the
// plan again when a round ends, or the next one would start from a different plan.
constexpr int kOrders = 150;
constexpr int kTrucks = 60;
constexpr double kDay = 46000;
constexpr double kPlanStart = kDay + 0.25; // 06:00
constexpr int kRounds = 5;

struct Day {
    BenchDatabase bench;
    DestinationList plants;

    void activate() { bench.activate(); }

    explicit Day(DbKind kind) : bench(kind) {
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_PERIOD_DEF_ID"}, {1, "Plant 1", 1});
        Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
        Put_Value_Line(3602, 0, QStringLiteral("Working"), {{QStringLiteral("ACTIVE"), true}});
        for (int o = 1; o <= kOrders; ++o) {
            // One step is 1/96 of a day, a quarter of an hour, so the orders fall on eight times
            // from 06:00 to 07:45. Order 7 gets 07:45 and order 8 is back at 06:00, with 18 or 19
            // orders on each time.
            const double next = kPlanStart + (o % 8) / 96.0; // a busy morning from 06:00
            Insert_Row("XQ_ORDERS",
                       {"COR_PLANT", "COR_NUMBER", "COR_CUST_CODE", "COR_SITE", "COR_QNT", "COR_QNT_SUPP",
                        "COR_CURR_QNT", "COR_STATUS", "COR_PROD_QTY", "COR_SCHEDULED_QTY",
                        "COR_PROD_QTY_SUPP", "COR_FREQ", "COR_MAX_LOAD_SIZE", "COR_REQ_PLANT",
                        "COR_DISPATCHER"},
                       {1, o, 1 + o % 50, o % 40, 36.0, 0.0, 9.0, 2, 36.0, 36.0, 0.0, 20, 900, 1, 1});
            Insert_Row("XQ_ACTIVE_ORDER",
                       {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_ACTIVE", "ACO_NEXT_SUPP_REQ",
                        "ACO_REQ_DATE", "ACO_REQ_PLANT"},
                       {1, o, 1, "T", next, next + 0.02, 1});
        }
        for (int t = 1; t <= kTrucks; ++t) {
            Insert_Row("XQ_TRUCKS",
                       {"TRU_ID", "TRU_NO", "TRU_DEF_PLANT", "TRU_DEF_DISPATCHER", "TRU_NET_QNT"},
                       {t, QStringLiteral("T-%1").arg(t), 1, 1, 9.0});
            Insert_Row("XQ_TRC_WORK_PLAN",
                       {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DISPATCHER"},
                       {t, 0, 0, 1, 1});
        }
        tx.commit();
        TDestination_obj plant;
        plant.Btt_Plant = 1;
        plant.Dest_description = QStringLiteral("Plant 1");
        plants.append({QStringLiteral("1"), plant});
    }
};

Kind_Fixtures<Day> g_days;

// The rows one refresh of the plan reads, each statement once, every value read.
int bareReads(int, qint64* statements) {
    // The fixed format with six decimals is needed: by default QString::number keeps six
    // significant digits, which would turn 46000.25 into 46000.2 and move the start from 06:00 to
    // 04:48.
    const QString start = QString::number(kPlanStart, 'f', 6), end = QString::number(kPlanStart + 1, 'f', 6);
    const QString sql[] = {
        QStringLiteral(
            "select * from XQ_ACTIVE_ORDER, XQ_ORDERS, XQ_BR_PL where ACO_REQ_PLANT = 1 and "
            "ACO_ACTIVE >= 'F' and ACO_PLANT = COR_PLANT and ACO_NUMBER = COR_NUMBER and B_P_NUM = "
            "ACO_REQ_PLANT and COR_STATUS < 100 and ACO_NEXT_SUPP_REQ <= %1 and ACO_NEXT_SUPP_REQ >= %2 "
            "order by ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER")
            .arg(end, start),
        QStringLiteral(
            "select TWP_TRUCK_ID, TWP_LAST_RETURN, TWP_SD_QTY, TWP_NEXT_STATUS_TIME, SHD_PHIS_PLANT, "
            "SHD_QNT, SHD_DATE from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK where TWP_SD_PLANT = SHD_PLANT and "
            "TWP_SD_NUMBER = SHD_NUMBER and TWP_SD_ORDER_NUMBER <> 0"),
        QStringLiteral("select * from XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > 0 order by SLR_ORDER_PLANT, "
                       "SLR_ORDER_NUM, SLR_REC_ID"),
        QStringLiteral("select * from XQ_TRUCKS order by TRU_ID"),
        QStringLiteral("select * from XQ_TRC_WORK_PLAN where TWP_STATUS < 100 and TWP_SERIAL > 0 and "
                       "TWP_DATE = %1 order by TWP_TRUCK_ID, TWP_SERIAL")
            .arg(int(kDay)),
    };
    DbBinding b(ZQ_DATABASE_OBJECT());
    for (const QString& s : sql) {
        QSqlQuery q(b.database());
        // Has to be set before exec; it lets the driver hand out rows in one direction without
        // keeping them for a way back.
        q.setForwardOnly(true);
        q.exec(s);
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
    *statements = qint64(std::size(sql));
    return 1;
}

void BM_PlanScan(benchmark::State& state) {
    Day* day = g_days.forRun(state);
    if (!day)
        return;
    TXQ_Plan_obj plan;
    plan.current_dispatcher_Plan_obj = 1;
    // The plan gets the address of the fixture's list, so the Day must outlive it; g_days holds it
    // beyond this function.
    plan.Plants_Lst_Plan_obj = &day->plants;
    plan.build_object();
    plan.Do_Clear();
    plan.Hours_Plan_obj = 18;
    plan.time_frame_length_plan_obj_mins = 30;
    plan.time_frame_length_Plan_obj = 30 / 1440.0;
    plan.Check_start_time = false;
    plan.Start_DateTime_Plan_obj = DateTime(kPlanStart);
    plan.End_DateTime_Plan_obj = DateTime(kPlanStart + 1);
    plan.Build_Order_objects(0, 0, true);
    // The orders were read with an end 24 hours after the start, the same window as in bareReads.
    // The end now moves to 18 hours after 06:00, which is midnight and agrees with Hours_Plan_obj,
    // before the screen is built.
    plan.End_DateTime_Plan_obj = DateTime(kPlanStart + 18 / 24.0);
    plan.build_screen();
    plan.Get_Trucks();
    plan.Recalc_objects(false);

    TOrder_Under_Check check;
    // A reference into check, so the values set here and in each round are those the callbacks
    // work with. The order asks for 36 in loads of 9, which makes four loads, 20 minutes apart.
    TXq_Order_Obj& o = check.order();
    o.order_Plant = 1;
    o.order_Number = kUnsavedOrderNumber;
    o.req_plant = 1;
    o.Req_plant_period_id = 1;
    o.Order_total_Qnt = 36;
    o.Load_size = 9;
    o.Freq_mins = 20;
    o.Freq_time = 20 / 1440.0;
    o.do_supply = true;
    o.order_def_trip_time = 30;
    const DateTime firstArrival(kPlanStart + 0.5 / 24);
    // The first two callbacks change the plan, by taking the order in or out or by moving its
    // arrival, and recalculate at once, so that the third counts overloads on the changed plan.
    // They capture by reference and must not outlive plan and check.
    ScanSteps steps{[&](bool in) {
                        in ? check.include(plan) : check.exclude(plan);
                        plan.Recalc_objects(false);
                    },
                    [&](DateTime arrival) {
                        check.arriveAt(arrival, plan.End_DateTime_Plan_obj);
                        plan.Recalc_objects(false);
                    },
                    [&] {
                        int loads = 0, trucks = 0;
                        plan.is_overbooked(1, loads, trucks);
                        return std::pair{loads, trucks};
                    }};
    qint64 warm = 0;
    bareReads(0, &warm); // the server's cache warm for both
    Report_Median_Beside_Bare(state, "scan", kRounds, bareReads, [&](int) {
        // No capacity: every time the order is tried at overloads, so the scan covers the day.
        plan.Main_List[1]->Qnt_Per_Period_main_obj = 0;
        // The previous scan has moved the order, so each round sets it back to an arrival at 06:30
        // and a load time 40 minutes earlier, 05:50.
        o.Next_Arrive_Req_DateTime = firstArrival;
        o.Next_Load_Req_DateTime = firstArrival.addDays(-40 / 1440.0);
        // A time found means the plant was not overloaded throughout; the scan then stopped early
        // and its duration is not the worst case.
        if (Scan_For_Start(firstArrival, plan.End_DateTime_Plan_obj, steps))
            state.SkipWithError("the scan found a time on a plant without capacity");
        // Takes the order out again, since the next round uses the same plan.
        check.exclude(plan);
        return 1;
    });
}
BENCHMARK(BM_PlanScan)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Clears the global fixtures through the callback, so they need not wait for static destruction
// after main.
int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QCoreApplication>(argc, argv, [] { g_days.clear(); });
}
