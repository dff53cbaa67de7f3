// Saving a price list of 2,000 lines from the contract editor (header, the version's lines replaced,
// one transaction) beside the bare SQL it is built on: one delete and 2,000 prepared inserts in a
// transaction. Measured in the same run on a fresh database of each kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "customers/contracts/contract_editor.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 2000;
constexpr int kContract = 900;

class ContractBench {
public:
    explicit ContractBench(DbKind kind) : db(kind) {
        Exec_Sql(QStringLiteral(
                     "insert into XQ_CONTRACTS (CTR_NUMBER, CTR_CUSTOMER, CTR_ACTIVE_VER) values (:N, 0, 0)"),
                 {{"N", kContract}});
    }
    void activate() { db.activate(); }
    BenchDatabase db;
};

Kind_Fixtures<ContractBench> g_installations;

QList<T_Price_Rec_Obj> priceLines() {
    QList<T_Price_Rec_Obj> lines;
    for (int i = 0; i < kLines; ++i) {
        T_Price_Rec_Obj l;
        l.Item_Val = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
        l.Branch_Val = i % 4;
        l.Item_Price_Val = 50 + i % 37;
        lines << l;
    }
    return lines;
}

// Baseline: the delete and the inserts of the same columns alone, the varying values bound per row.
void BareDeleteAndInserts(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    const QList<T_Price_Rec_Obj> lines = priceLines();
    for (auto _ : state) {
        DbTransaction tx;
        Exec_Sql(QStringLiteral("delete from XQ_PRICE_LIST where PRC_NUMBER = :N and PRC_VER >= 0"),
                 {{"N", kContract}});
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "insert into XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_DATE, PRC_ITEM, PRC_BRANCH, "
            "PRC_PAYMENT_TERMS, "
            "PRC_EXTRA_BASE, PRC_INDEX, PRC_INDEX_PERCENT, PRC_ITEM_DISCOUNT_TYPE, PRC_EXT_DISCOUNT_TYPE, "
            "PRC_BASE_CONT, PRC_ITEM_PRICE, PRC_ITEM_DISCOUNT, PRC_EXTRA_COST, PRC_EXT_DISCOUNT) values (:N, "
            "0, "
            "46000, :I, :B, 0, 0, 0, 0, 0, 0, 0, :P, 0, 0, 0)"));
        for (const T_Price_Rec_Obj& l : lines) {
            q.ParamByName(QStringLiteral("N")).setValue(kContract);
            q.ParamByName(QStringLiteral("I")).setValue(l.Item_Val);
            q.ParamByName(QStringLiteral("B")).setValue(l.Branch_Val);
            q.ParamByName(QStringLiteral("P")).setValue(l.Item_Price_Val);
            q.ExecSQL();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void SaveContract(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    ContractSave save;
    save.mode = ContractEditorMode::Change;
    save.numberText = QString::number(kContract);
    save.header.version = QStringLiteral("0");
    save.header.versionDate = DateTime(46000);
    save.lines = priceLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(Save_Contract(save).saved);
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BareDeleteAndInserts)->Apply(On_Both_Kinds)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveContract)->Apply(On_Both_Kinds)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}
