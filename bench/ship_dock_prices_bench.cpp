// Repricing 5,000 delivery dockets with every flag set (customer side, cost side, both distances),
// against the bare SQL work the run needs (read the dockets with their sites, read each docket's
// additions, write each addition and the docket in one transaction per docket), measured in the same
// run on the same kind of database, on each kind. Reported: dockets per second and statements per
// docket, each also as a ratio to the bare work. The single-docket entry that the plant program calls
// after each load is measured the same way over 200 dockets.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/types/datetime.h"
#include "core/values/value_readers.h"
#include "engines/ship_dock_prices.h"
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
        bare = barePass();
    }

    void activate() { bench.activate(); }

    // The reads and writes the run cannot do without, docket by docket.
    PassCost barePass() {
        const qint64 statements = TQZRZQQuery::statementCount();
        QElapsedTimer timer;
        timer.start();
        auto dockets =
            Open_Sql(QStringLiteral("select * from XQ_SHIP_DOCK, XQ_SITES where SHD_WALKIN_CUST_BR = "
                                    "SITE_ACC_BRANCH and SHD_CUST_CODE = SITE_ACCOUNT_NO and SHD_SITE = "
                                    "SITE_NUMBER order by SHD_INVOICE_NO, SHD_SITE, SHD_ITEM, SHD_DATE"));
        int n = 0;
        for (; !dockets->Eof(); dockets->Next(), ++n) {
            const int number = int(dockets->FieldByName("SHD_NUMBER").AsInteger());
            DbTransaction tx;
            auto adds = Open_Sql(
                QStringLiteral("select * from XQ_SHD_ADDITION where SDA_PLANT = 1 and SDA_NUMBER = :N"),
                {{"N", number}});
            for (; !adds->Eof(); adds->Next())
                Exec_Sql(
                    QStringLiteral("update XQ_SHD_ADDITION set SDA_AMMOUNT = :A, SDA_CALC_QNT = 1 where "
                                   "SDA_PLANT = 1 and SDA_NUMBER = :N and SDA_TYPE = :T and SDA_CODE = :C"),
                    {{"A", 100},
                     {"N", number},
                     {"T", adds->FieldByName("SDA_TYPE").AsString()},
                     {"C", adds->FieldByName("SDA_CODE").AsInteger()}});
            Exec_Sql(QStringLiteral(
                         "update XQ_SHIP_DOCK set SHD_ITEM_PRICE = :P, SHD_TRANS_PRICE = :T, "
                         "SHD_RAW_MAT_COST = :R, SHD_TRANS_COST = :C, SHD_STATUS = 5 where SHD_PLANT = 1 "
                         "and SHD_NUMBER = :N"),
                     {{"P", 100}, {"T", 100}, {"R", 100}, {"C", 100}, {"N", number}});
            tx.commit();
        }
        return PassCost{timer.nsecsElapsed() / 1e9 / n,
                        double(TQZRZQQuery::statementCount() - statements) / n};
    }

    BenchDatabase bench;
    PassCost bare;
};

Kind_Fixtures<Fleet> fleets;

// Runs the work once per iteration and reports it beside the fleet's bare pass; the work returns
// how many dockets it priced.
void measure(benchmark::State& state, const std::function<int()>& work) {
    if (Fleet* fleet = fleets.forRun(state))
        Report_Beside_Bare(state, "docket", fleet->bare, work);
}

void BM_CalcShipDockPrices(benchmark::State& state) {
    measure(state, [&state] {
        const int count = Calc_Ship_Dock_Prices({}, true, true, true, true, false);
        if (count != kDockets)
            state.SkipWithError("not every docket was selected");
        return count;
    });
}
BENCHMARK(BM_CalcShipDockPrices)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CalcOneShipDocket(benchmark::State& state) {
    measure(state, [] {
        for (int n = 1; n <= kSingles; ++n)
            Calc_One_Ship_Docket(1, n * (kDockets / kSingles), false);
        return kSingles;
    });
}
BENCHMARK(BM_CalcOneShipDocket)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { fleets.clear(); });
}
