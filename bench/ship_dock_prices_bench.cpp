// Repricing 5,000 delivery dockets with every flag set (customer side, cost side, both distances),
// against the bare SQL work the run needs through Qt's own prepared statements (read the dockets with
// their sites and the price and transport lines; per docket, in one transaction, generate its automatic
// addition again, read its additions and raw materials, write each addition and the docket), timed in turns
// in the same run on the same kind of database, on each kind. Reported as medians of five rounds: dockets per
// second and statements per docket, each also as a ratio to the bare work. The single-docket entry that the
// plant program calls after each load is measured the same way over 200 dockets.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/types/datetime.h"
#include "core/values/value_readers.h"
#include "engines/runs/ship_dock_prices.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int kCustomers = 50;
constexpr int kDocketsPerCustomer = 100;
constexpr int kDockets = kCustomers * kDocketsPerCustomer;
constexpr int kSingles = 200;

// Plant 1 of company 1; customers 1..50 each with a site under contract 10 (three items and an
// addition item priced, transport contract 7 at 10.00 a unit, an automatic addition); carrier 900
// with its own transport contract; each docket has one hand-entered customer addition and one
// carrier addition; every site is 12 distance units from the plant.
class Fleet {
public:
    explicit Fleet(DbKind kind) : bench(kind) {
        Reset_Value_Readers();
        Put_Value_Line(
            3203, 1, "Pump",
            {{"ITEM_CODE", "PUMP"}, {"MULTIPLY_BY", 0}, {"MULT_FACTOR", 0.0}, {"DIV_FACTOR", 0.0}});
        Put_Value_Line(
            3203, 2, "Night",
            {{"ITEM_CODE", "NIGHT"}, {"MULTIPLY_BY", 1}, {"MULT_FACTOR", 0.0}, {"DIV_FACTOR", 0.0}});
        Put_Value_Line(
            3604, 1, "Wash",
            {{"ITEM_CODE", "WASH"}, {"MULTIPLY_BY", 0}, {"MULT_FACTOR", 0.0}, {"DIV_FACTOR", 0.0}});
        DbTransaction tx;
        const DateTime day = DateTime::encode(2026, 1, 1);
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_VAT_00", "B_P_ZONE"}, {1, 1, 17, 1});
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_TRANS_CONT"}, {10, 7});
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_TRANS_CONT"}, {20, 8});
        const QStringList items{"C20", "C30", "C40", "PUMP", "NIGHT", "WASH"};
        for (int i = 0; i < items.size(); ++i) {
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "ITM_TRNS_GRP_C"}, {items[i], 2});
            for (int contract : {10, 20})
                Insert_Row("XQ_PRICE_LIST",
                           {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_BRANCH", "PRC_ITEM", "PRC_ITEM_PRICE"},
                           {contract, 1, day.days(), 0, items[i], 100.0 + 10 * i});
        }
        for (int trans : {7, 8}) {
            Insert_Row("XQ_TRANS_CONT",
                       {"TRC_NUMBER", "TRC_CALC_MODE", "TRC_DIST_1", "TRC_DIST_2", "TRC_DIST_3"},
                       {trans, 1, 10, 20, 30});
            Insert_Row("XQ_TRANS_CONT_LNS",
                       {"TRCL_NUMBER", "TRCL_VER", "TRCL_DATE", "TRCL_PLANT", "TRCL_ITEM_GRP",
                        "TRCL_TRUCK_TYPE", "TRCL_RNG1_COST_D", "TRCL_MIN_QNT", "TRCL_PARTIAL_TRAN_COST"},
                       {trans, 1, day.days(), 0, "2", 0, 10.0, 6.0, 5.0});
        }
        Insert_Row("XQ_AUTO_ADDITIONS",
                   {"AAD_ADDITION_CODE", "AAD_ADDITION_TYPE", "AAD_FROM_PLANT", "AAD_TO_PLANT",
                    "AAD_FROM_ZONE", "AAD_TO_ZONE", "AAD_PERIOD_ID", "AAD_ADDITION_QNT"},
                   {5, 2, 0, 99, 0, 99, 0, 0.2});
        Insert_Row("XQ_CONTRACT_ADDITIONS", {"CAD_CONTRACT_ID", "CAD_ADDITION_CODE", "CAD_ADDITION_DESC"},
                   {10, 5, "Night"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "BA_CONTRACT_NUMBER"}, {900, 20});
        Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_OWNER", "TRU_TYPE"}, {1, "T-1", 900, 0});
        int docket = 0;
        for (int c = 1; c <= kCustomers; ++c) {
            Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_PAYMENT_TERM"}, {c, 30});
            Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
                       {0, c, 1, 10});
            Insert_Row("XQ_SITE_DISTANCE",
                       {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                        "SID_DIST_CARRIER", "SID_DIST_CUST", "SID_ACTUAL_DIST"},
                       {0, c, 1, 0, 1, 12, 12, 12});
            for (int k = 0; k < kDocketsPerCustomer; ++k) {
                ++docket;
                Insert_Row("XQ_SHIP_DOCK",
                           {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_DATE", "SHD_WALKIN_CUST_BR",
                            "SHD_CUST_CODE", "SHD_SITE", "SHD_DEST_NUM", "SHD_ITEM", "SHD_QNT", "SHD_STATUS",
                            "SHD_TRANSPORTER", "SHD_TRUCK_NO", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
                           {1, docket, 1, day.days() + 10 + k / 10.0, 0, c, 1, 0, items[k % 3], 4.0 + k % 5,
                            1005, 900, "T-1", 0, 0});
                Insert_Row("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_QNT"},
                           {1, docket, "C", 1, 1.0});
                Insert_Row("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_QNT"},
                           {1, docket, "P", 1, 1.0});
            }
        }
        tx.commit();
    }

    void activate() { bench.activate(); }

    // The reads and writes the run cannot do without, through bare prepared statements: the dockets
    // with their sites, the price and transport lines once, then per docket in its own transaction
    // the automatic addition removed and written again, its additions and raw materials read, each
    // addition and the docket written. Returns the dockets done.
    int barePass(Bare_Sql& sql, const QList<int>& only = {}) {
        sql.readAll(QStringLiteral("select * from XQ_PRICE_LIST"));
        sql.readAll(QStringLiteral("select * from XQ_TRANS_CONT_LNS"));
        QList<int> numbers = only;
        if (numbers.isEmpty()) {
            QSqlQuery& dockets = sql.run(QStringLiteral(
                "select * from XQ_SHIP_DOCK, XQ_SITES where coalesce(SHD_WALKIN_CUST_BR, 0) = "
                "SITE_ACC_BRANCH and SHD_CUST_CODE = SITE_ACCOUNT_NO and SHD_SITE = SITE_NUMBER "
                "order by SHD_INVOICE_NO, SHD_SITE, SHD_ITEM, SHD_DATE"));
            const int columns = dockets.record().count();
            // Field names are found without case: PostgreSQL returns them folded.
            const int number = dockets.record().indexOf(QStringLiteral("SHD_NUMBER"));
            while (dockets.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(dockets.value(c));
                numbers << dockets.value(number).toInt();
            }
            dockets.finish();
        } else {
            for (int n : only)
                sql.readAll(
                    QStringLiteral(
                        "select * from XQ_SHIP_DOCK, XQ_SITES where coalesce(SHD_WALKIN_CUST_BR, 0) = "
                        "SITE_ACC_BRANCH and SHD_CUST_CODE = SITE_ACCOUNT_NO and SHD_SITE = "
                        "SITE_NUMBER and SHD_PLANT = 1 and SHD_NUMBER = ?"),
                    {n});
        }
        for (int number : numbers) {
            sql.begin();
            // The automatic addition is generated again: the one of the last run removed, the new one
            // written.
            sql.run(QStringLiteral("delete from XQ_SHD_ADDITION where SDA_CODE < 0 and SDA_PLANT = 1 and "
                                   "SDA_NUMBER = ? and SDA_TYPE = 'C'"),
                    {number});
            sql.run(QStringLiteral("insert into XQ_SHD_ADDITION (SDA_PLANT, SDA_NUMBER, SDA_TYPE, SDA_CODE, "
                                   "SDA_ITEM, SDA_QNT, SDA_AMMOUNT, SDA_EXPLAIN) values (1, ?, 'C', -2, "
                                   "'NIGHT', ?, 0, 'Night')"),
                    {number, 0.2});
            QList<std::pair<QString, int>> adds;
            QSqlQuery& a = sql.run(
                QStringLiteral("select * from XQ_SHD_ADDITION where SDA_PLANT = 1 and SDA_NUMBER = ?"),
                {number});
            const int type = a.record().indexOf(QStringLiteral("SDA_TYPE"));
            const int code = a.record().indexOf(QStringLiteral("SDA_CODE"));
            const int columns = a.record().count();
            while (a.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(a.value(c));
                adds.append({a.value(type).toString(), a.value(code).toInt()});
            }
            a.finish();
            // The raw materials the docket used, for its material cost.
            sql.readAll(QStringLiteral("select * from XQ_SHD_PQNT where SDQ_PLANT = 1 and SDQ_NUMBER = ? and "
                                       "SDQ_SILO_CODE >= 0"),
                        {number});
            for (const auto& [t, c] : adds)
                sql.run(QStringLiteral("update XQ_SHD_ADDITION set SDA_AMMOUNT = ?, SDA_CALC_QNT = 1 where "
                                       "SDA_PLANT = 1 and SDA_NUMBER = ? and SDA_TYPE = ? and SDA_CODE = ?"),
                        {100, number, t, c});
            sql.run(
                QStringLiteral("update XQ_SHIP_DOCK set SHD_ITEM_PRICE = ?, SHD_TRANS_PRICE = ?, "
                               "SHD_RAW_MAT_COST = ?, SHD_TRANS_COST = ?, SHD_STATUS = 5 where SHD_PLANT = 1 "
                               "and SHD_NUMBER = ?"),
                {100, 100, 100, 100, number});
            sql.commit();
        }
        return int(numbers.size());
    }

    // One round of the bare pass on its own statements, which it counts.
    int bareRound(qint64* statements, const QList<int>& only = {}) {
        Bare_Sql sql;
        const int n = barePass(sql, only);
        *statements = sql.statements();
        return n;
    }

    BenchDatabase bench;
};

Kind_Fixtures<Fleet> fleets;

constexpr int kRounds = 5;

// The docket numbers the single-docket entry prices.
QList<int> singles() {
    QList<int> out;
    for (int n = 1; n <= kSingles; ++n)
        out << n * (kDockets / kSingles);
    return out;
}

void BM_CalcShipDockPrices(benchmark::State& state) {
    Fleet* fleet = fleets.forRun(state);
    if (!fleet)
        return;
    Report_Median_Beside_Bare(
        state, "docket", kRounds, [fleet](int, qint64* statements) { return fleet->bareRound(statements); },
        [&state](int) {
            const int count = Calc_Ship_Dock_Prices({}, true, true, true, true, false);
            if (count != kDockets)
                state.SkipWithError("not every docket was selected");
            return count;
        });
}
BENCHMARK(BM_CalcShipDockPrices)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CalcOneShipDocket(benchmark::State& state) {
    Fleet* fleet = fleets.forRun(state);
    if (!fleet)
        return;
    Report_Median_Beside_Bare(
        state, "docket", kRounds,
        [fleet](int, qint64* statements) { return fleet->bareRound(statements, singles()); },
        [](int) {
            for (int n : singles())
                Calc_One_Ship_Docket(1, n, false);
            return kSingles;
        });
}
BENCHMARK(BM_CalcOneShipDocket)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { fleets.clear(); });
}
