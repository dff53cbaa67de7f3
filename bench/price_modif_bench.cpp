// Applying a price modification set to 1,000 contracts of 50 price lines each (per contract: a new
// version copied, indexed, changed by the set, the contract row moved, in one transaction) beside the
// bare SQL it needs: per contract in a transaction, one insert-select copy of the version, one bound
// price update per line and the contract's update. Measured in the same run on a fresh database of
// each kind; every pass adds a version to every contract.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "customers/prices/price_modif.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

// With 50 lines each, the contracts start with 50,000 price lines in version 0, and one pass of
// the bare run copies as many again into the next version.
constexpr int kContracts = 1000;
constexpr int kLines = 50;
constexpr double kFirstDay = 46000;

QString itemCode(int line) {
    return QStringLiteral("C%1").arg(line, 4, 10, QLatin1Char('0'));
}

class ModifBench {
public:
    explicit ModifBench(DbKind kind) : db(kind) {
        // One transaction spans the whole seeding, so the 1,000 contract rows and 50,000 price
        // lines are not committed one by one. The commit has to stay after the modification set's
        // own rows, since ApplySet needs those as well.
        DbTransaction tx;
        TQZRZQQuery line;
        line.setSqlText(QStringLiteral(
            "insert into XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_DATE, PRC_ITEM, PRC_BRANCH, "
            "PRC_ITEM_PRICE, PRC_INDEX, PRC_INDEX_PERCENT) values (:N, 0, :D, :I, 0, :P, 0, 0)"));
        for (int c = 1; c <= kContracts; ++c) {
            Exec_Sql(QStringLiteral("insert into XQ_CONTRACTS (CTR_NUMBER, CTR_CUSTOMER, CTR_ACTIVE_VER, "
                                    "CTR_ACTIVE_VER_DATE, CTR_INDEX_TYPE) values (:N, 0, 0, :D, 0)"),
                     {{"N", c}, {"D", kFirstDay}});
            for (int l = 0; l < kLines; ++l) {
                line.ParamByName(QStringLiteral("N")).setValue(c);
                line.ParamByName(QStringLiteral("D")).setValue(kFirstDay);
                line.ParamByName(QStringLiteral("I")).setValue(itemCode(l));
                line.ParamByName(QStringLiteral("P")).setValue(50.0 + l);
                line.ExecSQL();
            }
        }
        for (int l = 0; l < kLines; l += 5)
            Exec_Sql(QStringLiteral(
                         "insert into XQ_PRICE_MODIF_DTL (PMD_ID, PMD_ITEM_CODE, PMD_PLANT, PMD_MODIF_TYPE, "
                         "PMD_ROUND_TO, PMD_MODIF) values (1, :I, 0, 'T', 0.5, 3)"),
                     {{"I", itemCode(l)}});
        // No item has this literal code. With each question mark standing for one character it
        // fits all fifty codes, including the ten that have rows of their own.
        Exec_Sql(QStringLiteral(
                     "insert into XQ_PRICE_MODIF_DTL (PMD_ID, PMD_ITEM_CODE, PMD_PLANT, PMD_MODIF_TYPE, "
                     "PMD_ROUND_TO, PMD_MODIF) values (1, :I, 0, 'F', 0, 1)"),
                 {{"I", QStringLiteral("C00") + QStringLiteral("??")}});
        Exec_Sql(QStringLiteral("insert into XQ_PRICE_MODIF (MDF_ID, MDF_DATETIME) values (1, :D)"),
                 {{"D", kFirstDay}});
        tx.commit();
        for (int c = 1; c <= kContracts; ++c)
            contracts << c;
    }
    void activate() { db.activate(); }
    // The next moment after every version made so far.
    double nextDay() { return kFirstDay + ++passes; }
    BenchDatabase db;
    QList<int> contracts;
    // Raised before it is used, so the first pass is dated 46001 and the second 46002. Both
    // benchmarks draw from this counter when they are handed the same fixture, and no date comes
    // up twice on it.
    int passes = 0;
};

Kind_Fixtures<ModifBench> g_installations;

void BareCopyAndUpdate(benchmark::State& state) {
    ModifBench* f = g_installations.forRun(state);
    if (!f)
        return;
    for (auto _ : state) {
        const double day = f->nextDay();
        for (int c : f->contracts) {
            DbTransaction tx;
            // The active version is read again on every pass because the pass before moved it: the
            // first pass copies version 0 to 1, the next copies 1 to 2. A fixed number here would
            // copy the same old version again.
            const int ver =
                int(Open_Sql(QStringLiteral("select CTR_ACTIVE_VER from XQ_CONTRACTS where CTR_NUMBER = :N"),
                             {{"N", c}})
                        ->Fields(0)
                        .AsInteger());
            Exec_Sql(
                QStringLiteral(
                    "insert into XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_DATE, PRC_ITEM, PRC_BRANCH, "
                    "PRC_ITEM_PRICE, PRC_INDEX, PRC_INDEX_PERCENT) select PRC_NUMBER, :NV, :D, PRC_ITEM, "
                    "PRC_BRANCH, PRC_ITEM_PRICE, PRC_INDEX, PRC_INDEX_PERCENT from XQ_PRICE_LIST where "
                    "PRC_NUMBER = :N and PRC_VER = :V"),
                {{"NV", ver + 1}, {"D", day}, {"N", c}, {"V", ver}});
            TQZRZQQuery update;
            update.setSqlText(
                QStringLiteral("update XQ_PRICE_LIST set PRC_ITEM_PRICE = :P where PRC_NUMBER = :N and "
                               "PRC_VER = :V and PRC_ITEM = :I and PRC_BRANCH = 0"));
            for (int l = 0; l < kLines; ++l) {
                update.ParamByName(QStringLiteral("P")).setValue(51.0 + l);
                update.ParamByName(QStringLiteral("N")).setValue(c);
                update.ParamByName(QStringLiteral("V")).setValue(ver + 1);
                update.ParamByName(QStringLiteral("I")).setValue(itemCode(l));
                update.ExecSQL();
            }
            Exec_Sql(
                QStringLiteral("update XQ_CONTRACTS set CTR_ACTIVE_VER = :NV, CTR_ACTIVE_VER_DATE = :D where "
                               "CTR_NUMBER = :N"),
                {{"NV", ver + 1}, {"D", day}, {"N", c}});
            tx.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kContracts);
}

void ApplySet(benchmark::State& state) {
    ModifBench* f = g_installations.forRun(state);
    if (!f)
        return;
    for (auto _ : state) {
        // The set gets a later moment before each application. This small update runs inside the
        // timed loop, so it is part of the measured time.
        Exec_Sql(QStringLiteral("update XQ_PRICE_MODIF set MDF_DATETIME = :D where MDF_ID = 1"),
                 {{"D", f->nextDay()}});
        const ContractRunResult r = Apply_Price_Modif(1, f->contracts, false);
        // A run that skipped contracts would look faster than it is, so anything short of all
        // 1,000 updated marks the benchmark as failed. The loop has to be left right after
        // SkipWithError.
        if (!r.error.isEmpty() || r.updated != kContracts) {
            state.SkipWithError(("the run failed: " + r.error).toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kContracts);
}

// The pass count is fixed at two because each pass leaves the price table larger, and a count
// chosen by the library would change the amount of data measured. Real time is used since a
// database server's work is not in this process's CPU time.
BENCHMARK(BareCopyAndUpdate)
    ->Apply(On_Both_Kinds)
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ApplySet)->Apply(On_Both_Kinds)->UseRealTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}
