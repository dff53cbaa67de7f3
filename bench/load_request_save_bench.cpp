// Writing a checked load request, its times computed (the request number, the row, three addition lines and
// the order's supply queue, in one transaction) beside the bare SQL of the same rows: one insert of the
// request, one of its three additions and the update of the queue row, in a transaction, on the driver
// with each text prepared once. The save's reads (the free request number, the order's planned loads and
// the rows the next load's time is worked out from) have no part in the bare pass. The two are timed in
// turns on a fresh database of each kind and reported as medians of the rounds.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "orders/requests/load_request_save.h"
#include "orders/rows/order_rows.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPlant = 3;
constexpr int kOrder = 50;
constexpr int kDispatcher = 7;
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

// Baseline: the same rows written by bare statements on the driver, each text prepared once and its
// values bound (bench_kind.h): the request row, its three additions in one insert and the update of
// the queue row, in a transaction. number is negative, which no time stamp takes. Returns the
// statements run, the transaction's own two left out as the path's count leaves them out.
qint64 bareRequestRows(Bare_Sql& sql, const LoadRequestValues& v, int number) {
    const qint64 before = sql.statements();
    sql.begin();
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
        {kDispatcher,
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
        additions << kDispatcher << number << QString::fromLatin1(type) << code << QString::fromLatin1(item)
                  << QStringLiteral("by the gate");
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
    // Going on over the runs of one installation.
    static int bareNumber = 0;
    Report_Median_Beside_Bare(
        state, "save", kRounds,
        [&](int, qint64* statements) {
            Bare_Sql sql;
            *statements = 0;
            for (int i = 0; i < kPerRound; ++i)
                *statements += bareRequestRows(sql, v, --bareNumber);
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
