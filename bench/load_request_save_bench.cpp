// Writing a checked load request, its times computed (the request number, the row, three addition lines and
// the order's supply queue, in one transaction) beside the bare SQL of the same work: the free request
// number read before the transaction, then in a transaction the order's next planned loads and the rows of
// the next load's times read, one insert of the request, one of its three additions and the update of the
// queue row, on the driver with each text prepared once. The two are timed in turns on a fresh database of
// each kind and reported as medians of the rounds.

#include "bench/bench_kind.h"
#include "core/app/app_load.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "orders/requests/load_request_save.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPlant = 3;
constexpr int kOrder = 50;
constexpr int kDispatcher = 7;
// The bare pass writes its requests under a dispatcher of its own, so the numbers each pass holds from a
// time stamp on are its own, as one dispatcher's would be.
constexpr int kBareDispatcher = 8;
constexpr double kDay = 46086; // 5 March 2026
constexpr int kRounds = 11;
constexpr int kPerRound = 20;

class LoadRequestBench {
public:
    explicit LoadRequestBench(DbKind kind) : db(kind) {
        Exec_Sql(QStringLiteral(
                     "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_FREQ, COR_PRIORITY, "
                     "COR_REQ_PLANT, COR_CUST_CODE, COR_SITE, COR_ITEM, COR_QNT) values (:P, :N, 20, 4, "
                     ":P, 41, 2, 'B30', 300)"),
                 {{"P", kPlant}, {"N", kOrder}});
        Exec_Sql(QStringLiteral("insert into XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, "
                                "ACO_NEXT_SUPP_REQ, ACO_ACTIVE) values (:P, :N, :D, :T, 'T')"),
                 {{"P", kPlant}, {"N", kOrder}, {"D", kDispatcher}, {"T", kDay + 0.4}});
    }
    void activate() { db.activate(); }
    BenchDatabase db;
};

Kind_Fixtures<LoadRequestBench> g_installations;

AdditionLine line(AdditionGrid grid, int code, const char* item) {
    AdditionLine l;
    l.grid = grid;
    l.code = code;
    l.item = QString::fromLatin1(item);
    l.qnt = 1;
    l.explain = QStringLiteral("by the gate");
    return l;
}

LoadRequestSave request() {
    LoadRequestSave s;
    LoadRequestValues& v = s.v;
    v.SDT_DISPATCHER = kDispatcher;
    v.SDT_REQ_PLANT = kPlant;
    v.SDT_REQ_Batch_TERMINAL = 2;
    v.SDT_RETURN_TO_PLANT = kPlant;
    v.SDT_REQ_DATETIME = DateTime(kDay + 0.42);
    v.SDT_REQ_LEAVE_DATETIME = DateTime(kDay + 0.43);
    v.SDT_REQ_ARRIVE_ON_JOB = DateTime(kDay + 0.45);
    v.SDT_ORDER_PLANT = kPlant;
    v.SDT_ORDER_NO = kOrder;
    v.SDT_CUST_CODE = 41;
    v.SDT_CONTRACT = 9;
    v.SDT_SITE = 2;
    v.SDT_ITEM = v.SDT_PROD_ITEM = QStringLiteral("B30");
    v.SDT_QNT = v.SDT_PROD_QNT = 8;
    v.SDT_TRUCK_NO = QStringLiteral("T-7");
    v.SDT_TRUCK_ID = 7;
    v.SDT_DRIVER_NAME = QStringLiteral("Driver");
    v.SDT_TRANSPORT = QStringLiteral("T");
    v.SDT_STATUS = 5;
    v.SDT_REMARK = QStringLiteral("Gate B");
    s.checkIn = true;
    s.localPlant = kPlant;
    s.localDispatcher = kDispatcher;
    s.additions = {line(AdditionGrid::Customer, 3, "PUMP"), line(AdditionGrid::Technical, 6, ""),
                   line(AdditionGrid::Transporter, 2, "TRIP")};
    return s;
}

OrderRow order() {
    OrderRow o;
    o.plant = kPlant;
    o.number = kOrder;
    o.freq = 20;
    o.priority = 4;
    o.reqPlant = kPlant;
    return o;
}

// Baseline: the same work by bare statements on the driver, each text prepared once and its values bound
// (bench_kind.h). Before the transaction the first number from the time stamp the dispatcher does not
// hold (the numbers he holds from the stamp on, read until the first gap). In the transaction: the
// order's next two planned loads not yet used (the one this load consumes, the one after it), the rows
// the next load's times come from at the supplying plant (the site's destination and site, the distance
// row, the learned trip times, the truck's and the plant's clean times and the plant's batch-unit sums),
// the request row, its three additions in one insert and the update of the queue row. Returns the
// statements run, the transaction's own two left out as the path's count leaves them out.
qint64 bareRequestRows(Bare_Sql& sql, const LoadRequestValues& v) {
    const qint64 before = sql.statements();
    int number = int(Date_Time_Stamp_Number(1000000, Now().days()));
    {
        QSqlQuery& q = sql.run(QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_DISPATCHER = ? and "
                                              "SDT_DATE >= ? order by SDT_DATE"),
                               {kBareDispatcher, number});
        while (q.next() && q.value(0).toInt() == number)
            ++number;
        q.finish();
    }
    sql.begin();
    sql.readAll(
        QStringLiteral("select SLR_REC_ID, SLR_SPACING_TO_NEXT, SLR_SCHDLD_PLANT, SLR_SCHDLD_START_LOAD, "
                       "SLR_SCHDLD_ARRIVE_ON_SITE from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_PLANT = ? and "
                       "SLR_ORDER_NUM = ? and SLR_REC_ID > 0 order by SLR_REC_ID limit 2"),
        {kPlant, kOrder});
    sql.readAll(
        QStringLiteral(
            "select 1, DEST_DEFAULT_TRIP_TIME, DEST_MIRROR_SITE, 0, 0 from XQ_SITE_DESTINATIONS where "
            "DEST_WALKIN_NUM = ? and DEST_ACCOUNT_NUM = ? and DEST_SITE_NUM = ? and DEST_NUMBER = ? union "
            "all "
            "select 2, SITE_DEFAULT_TRIP_TIME, SITE_MIRROR, 0, 0 from XQ_SITES where SITE_ACC_BRANCH = ? and "
            "SITE_ACCOUNT_NO = ? and SITE_NUMBER = ? union all select 3, SID_TRIP_TIME, "
            "SID_TRIP_TIME_FROM_DEST, 0, 0 from XQ_SITE_DISTANCE where SID_CUST_BRANCH = ? and SID_CUST = ? "
            "and "
            "SID_SITE_NUM = ? and SID_DEST_NUM = ? and SID_PLANT_NUM = ? union all select 4, SDT_TRIP_TIME, "
            "SDT_RETURN_TIME, SDT_TIME_FRAME_ID, 0 from XQ_SITE_DIST_TIME where SDT_CUST_BRANCH = ? and "
            "SDT_CUST = ? and SDT_SITE_NUM = ? and SDT_DEST_NUM = ? and SDT_PLANT_NUM = ? union all select "
            "5, "
            "TRU_CLEAN_TIME, 0, 0, 0 from XQ_TRUCKS where TRU_ID = ? union all select 6, B_P_CLEAN_OUT_TIME, "
            "0, "
            "0, 0 from XQ_BR_PL where B_P_NUM = ? union all select 7, count(*), sum(BTU_LOAD_TIME), "
            "sum(BTU_UNIT_BATCH_TIME), sum(BTU_SETUP_TIME_FOR_LOAD) from XQ_BATCH_UNITS where BTU_PLANT = ?"),
        {0, 41, 2, 0, 0, 41, 2, 0, 41, 2, 0, kPlant, 0, 41, 2, 0, kPlant, 7, kPlant, kPlant});
    sql.run(
        QStringLiteral(
            "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT, SDT_PHYSICAL_NUM, "
            "SDT_REQ_BATCH_TERMINAL, SDT_REQ_DATE, SDT_SCHDLD_LEAVE_PLANT, SDT_SCHDLD_ON_SITE, "
            "SDT_SCHDLD_START_POUR, SDT_SCHDLD_END_POUR, SDT_SCHDLD_LEAVE_SITE, SDT_SCHDLD_RETURN, "
            "SDT_WALKIN_CUST_BR, SDT_CUST_CODE, SDT_CONTRACT, SDT_SITE, SDT_DEST_NUM, SDT_ORDER_PLANT, "
            "SDT_ORDER_NO, SDT_ORDER_SUPP_QNT, SDT_ITEM, SDT_ITEM_PROD, SDT_QNT, SDT_QNT_PROD, "
            "SDT_EXTRA_FACTOR, SDT_START_PROD, SDT_END_PROD, SDT_TRUCK_NO, SDT_TRUCK_ID, SDT_DRIVER_CODE, "
            "SDT_DRIVER_NAME, SDT_TRANSPORTER, SDT_TRANSPORT, SDT_TARA_WGT, SDT_TOTAL_WGT, "
            "SDT_DISP_EMP_CODE, SDT_BATCHER, SDT_STATUS, SDT_BATCH_BOOK, SDT_EXTERNAL_SUPP, "
            "SDT_RET_SHD_PLANT, SDT_RET_SHD_NO, SDT_RET_QNT, SDT_TRIM_WATER, SDT_PROD_TRIM_WATER_RATIO, "
            "SDT_ADD_WATER_ON_SITE, SDT_SHD_CREATED, SDT_SHD_PLANT, SDT_SHD_NUM, SDT_RET_PLANT_NUM, "
            "SDT_ELEMENT, SDT_REMARK) values (?, ?, ?, 0, 2, ?, ?, ?, ?, ?, ?, ?, 0, 41, 9, 2, 0, ?, ?, "
            "0, ?, ?, ?, ?, 0, 0, 0, ?, 7, 0, ?, 0, 'T', 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 1, 0, 'T', 0, "
            "0, ?, 0, ?)"),
        {kBareDispatcher,
         number,
         kPlant,
         v.SDT_REQ_DATETIME.days(),
         v.SDT_REQ_LEAVE_DATETIME.days(),
         v.SDT_REQ_ARRIVE_ON_JOB.days(),
         v.SDT_REQ_ARRIVE_ON_JOB.days(),
         v.SDT_REQ_ARRIVE_ON_JOB.days(),
         v.SDT_REQ_ARRIVE_ON_JOB.days(),
         v.SDT_REQ_ARRIVE_ON_JOB.days(),
         kPlant,
         kOrder,
         v.SDT_ITEM,
         v.SDT_ITEM,
         v.SDT_QNT,
         v.SDT_QNT,
         v.SDT_TRUCK_NO,
         v.SDT_DRIVER_NAME,
         kPlant,
         v.SDT_REMARK});
    QVariantList additions;
    for (const auto& [type, code, item] : {std::tuple{"C", 3, "PUMP"}, {"T", 6, ""}, {"P", 2, "TRIP"}})
        additions << kBareDispatcher << number << QString::fromLatin1(type) << code
                  << QString::fromLatin1(item) << QStringLiteral("by the gate");
    sql.run(QStringLiteral(
                "insert into XQ_SHDT_ADDITION (SDAT_DISPATCHER, SDAT_DATETIME, SDAT_TYPE, "
                "SDAT_CODE, SDAT_ITEM, SDAT_QNT, SDAT_AMMOUNT, SDAT_EXPLAIN, SDAT_MANUAL) values "
                "(?, ?, ?, ?, ?, 1, 0, ?, 0), (?, ?, ?, ?, ?, 1, 0, ?, 0), (?, ?, ?, ?, ?, 1, 0, ?, 0)"),
            additions);
    sql.run(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = ?, ACO_REQ_DATE = ?, "
                           "ACO_LAST_SUPP = ?, ACO_CALC_PRIORITY = 1, ACO_REQ_PLANT = ? where ACO_PLANT = ? "
                           "and ACO_NUMBER = ?"),
            {kDay + 0.44, kDay + 0.46, kDay + 0.4, kPlant, kPlant, kOrder});
    sql.commit();
    return sql.statements() - before - 2;
}

// The save of loads in turns with the bare rows of as many loads.
void WriteLoadRequest(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    const OrderRow o = order();
    const LoadRequestValues v = request().v;
    const LoadRequestTimes times = Load_Request_Times(v);
    Report_Median_Beside_Bare(
        state, "save", kRounds,
        [&](int, qint64* statements) {
            Bare_Sql sql;
            *statements = 0;
            for (int i = 0; i < kPerRound; ++i)
                *statements += bareRequestRows(sql, v);
            return kPerRound;
        },
        [&](int) {
            for (int i = 0; i < kPerRound; ++i) {
                LoadRequestSave s = request();
                s.v.SDT_Date = Next_Load_Request_Number(kDispatcher);
                LoadRequestSaveResult r;
                benchmark::DoNotOptimize(Write_Load_Request(s, o, times, r));
            }
            return kPerRound;
        });
}

BENCHMARK(WriteLoadRequest)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}
