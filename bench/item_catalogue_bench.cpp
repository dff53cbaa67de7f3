// Looking an item code up among 100,000 items (the keyed look-up screens use for a typed code), and
// opening the items data module over that catalogue, against a bare keyed QSqlQuery select of the
// same row in the same run, on each database kind. Both must stay a small factor above the bare
// select however large the catalogue grows.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/forms/form_datasets.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/items.h"
#include "testsupport/bench_db.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kItems = 100000;

// The data module starts as a screen does: with the installation's translation settings.
QByteArray translationIni(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("ENG.txt")));
    f.open(QIODevice::WriteOnly);
    return "tranfile=" + f.fileName().toUtf8() + "\n";
}

struct Fixture {
    QTemporaryDir dir;
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind, true, translationIni(dir)) {
        TQZRZQQuery q;
        q.setSqlText(
            "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, NEXT_KEY_LEN, "
            "NEXT_IS_ITEM) values ('', '', '', 'All items', 2, 'F')");
        q.ExecSQL();
        q.setSqlText(
            "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, NEXT_KEY_LEN, "
            "NEXT_IS_ITEM) values ('01', '01', '', 'Mixes', 6, 'T')");
        q.ExecSQL();
        // Codes 01100000 .. 01199999, each priced by the one before it.
        q.setSqlText(
            QStringLiteral("insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, ITM_UNIT_CODE, "
                           "ITM_BASE_ITEM_PRC) with recursive N(X) as (select 100000 union all select X + 1 "
                           "from N where X < %1) select '01' || X, '01', 'Mix ' || X, 1, '01' || (X - 1) "
                           "from N")
                .arg(100000 + kItems - 1));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// Codes spread over the whole catalogue, so no look-up is the last one again.
QString codeOf(qint64 i) {
    return QStringLiteral("01") + QString::number(100000 + (i * 7919) % kItems);
}

// The baseline: the look-up's keyed select of one row by a bare QSqlQuery, its columns read.
void BM_BareKeyedSelect(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    DbBinding b(ZQ_DATABASE_OBJECT());
    const QSqlDatabase db = b.database();
    qint64 i = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral(
                   "select ITEM_CODE, DESCRIPTION, OBJECT_NO, ITM_PRODUCTION_CODE, GROUP_CODE, "
                   "ITM_UNIT_CODE, ITM_BASE_FACTOR, ITM_WEIGH_ON_EXIT, ITM_WEIGH_ON_ENTRY from XQ_ITEMS "
                   "where ITEM_CODE = '") +
               codeOf(++i) + QLatin1Char('\''));
        if (!q.next())
            state.SkipWithError("code not found");
        for (int c = 0; c < 9; ++c)
            benchmark::DoNotOptimize(q.value(c));
    }
}
BENCHMARK(BM_BareKeyedSelect)->Apply(On_Both_Kinds)->Unit(benchmark::kMicrosecond);

void BM_LookupItemCode(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    qint64 i = 0;
    for (auto _ : state) {
        const std::optional<ItemRow> row = Lookup_Item_Code(codeOf(++i));
        if (!row)
            state.SkipWithError("code not found");
        benchmark::DoNotOptimize(row->description);
    }
}
BENCHMARK(BM_LookupItemCode)->Apply(On_Both_Kinds)->Unit(benchmark::kMicrosecond);

// The module as the item-group browser opens it, with its table look-up limited to the root's range.
void BM_OpenDmItems(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    const qint64 before = TQZRZQQuery::statementCount();
    qint64 opens = 0;
    for (auto _ : state) {
        TDM_ITEMS dm;
        if (!Start_Data_Module(&dm))
            state.SkipWithError("module did not open");
        dm.Limit_Table_Lookup();
        ++opens;
    }
    state.counters["statements_per_open"] = double(TQZRZQQuery::statementCount() - before) / double(opens);
}
BENCHMARK(BM_OpenDmItems)->Apply(On_Both_Kinds)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QApplication>(argc, argv, [] { g_fixtures.clear(); });
}
