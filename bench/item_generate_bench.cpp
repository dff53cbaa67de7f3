// Generating 5,000 items below 50 generated groups from two chained value tables (the group generator
// a user starts on an empty group), against the bare inserts of the same 5,050 rows by a prepared
// QSqlQuery in the same run, on each database kind. Each run starts from the empty group.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "masterdata/items/item_generate.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
// Both counts must stay below 1,000: the codes give each level three digits, and a longer number
// would not be cut.
constexpr int kGroups = 50;
constexpr int kItemsPerGroup = 100;

// The value tables the generator walks: numbers no installation ships, so they never meet its rows.
constexpr int kClassTable = 9700, kConsistencyTable = 9710;

// Holds the root group '01' and the two value tables. Neither benchmark changes the tables, so
// clearing the generated rows is enough to start again.
struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind) {
        TQZRZQQuery q;
        // The 9700 in the text is kClassTable written out; the two must be changed together.
        q.setSqlText(
            "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, NEXT_KEY_LEN, "
            "NEXT_SELECT_FROM_TAB, NEXT_IS_ITEM, OBJECT_NO, GRP_TAX_CODE) values "
            "('01', '01', '', 'Concrete', 3, 9700, 'F', 5, 1)");
        q.ExecSQL();
        // Each class line points on to the consistency table and marks the level below as items,
        // which makes the chain two steps long.
        for (int g = 1; g <= kGroups; ++g)
            Put_Value_Line(kClassTable, g, QStringLiteral("Class %1").arg(g),
                           {{"LOCAL_CODE", QString()},
                            {"NEXT_TABLE", kConsistencyTable},
                            {"NEXT_LEN", 3},
                            {"NEXT_IS_ITEM", true}});
        for (int i = 1; i <= kItemsPerGroup; ++i)
            Put_Value_Line(kConsistencyTable, i, QStringLiteral("Consistency %1").arg(i),
                           {{"LOCAL_CODE", QString()}, {"UNIT_CODE", 1}});
    }
    // Back to the empty group.
    static void clear() {
        // The query names no database and works on the one in use, so the fixture has to be active
        // before this is called.
        TQZRZQQuery q;
        q.setSqlText("delete from XQ_ITEMS");
        q.ExecSQL();
        // The root stays because the generator starts from it and the baseline's groups name it as
        // their father.
        q.setSqlText("delete from XQ_ITEM_GROUPS where GROUP_CODE <> '01'");
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The baseline: the same groups and items written by prepared inserts with bound values.
void BM_BareGenerateInserts(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    for (auto _ : state) {
        // The deletes stay out of the measured time, and they run before the first iteration too.
        state.PauseTiming();
        Fixture::clear();
        state.ResumeTiming();
        DbBinding b(ZQ_DATABASE_OBJECT());
        QSqlQuery group(b.database());
        // Prepared once per iteration, inside the measured time. The 9710 is kConsistencyTable
        // written out, and the three placeholders are filled in the order code, local code,
        // description.
        group.prepare(
            "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, NEXT_KEY_LEN, "
            "NEXT_SELECT_FROM_TAB, NEXT_IS_ITEM, OBJECT_NO, OBJECT_TYPE, GRP_TAX_CODE, GRP_TRNS_GRP_C, "
            "GRP_TRNS_GRP_T) values (?, ?, '01', ?, 3, 9710, 'T', 5, 3, 1, 0, 0)");
        QSqlQuery item(b.database());
        item.prepare("insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, ITM_UNIT_CODE, ITM_TAX_CODE, "
                     "ITM_TRNS_GRP_C, ITM_TRNS_GRP_T, OBJECT_NO) values (?, ?, ?, 1, 1, 0, 0, 5)");
        for (int g = 1; g <= kGroups; ++g) {
            // Padded with zeros to three digits: group 7 has local code 007 and code 01007, and
            // its item 12 becomes 01007012.
            const QString local = QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0'));
            const QString code = QStringLiteral("01") + local;
            const QString description = QStringLiteral("Concrete - Class %1").arg(g);
            // Values bind by position, and each exec() starts the positions afresh, so the order
            // of these calls must follow the placeholders.
            group.addBindValue(code);
            group.addBindValue(local);
            group.addBindValue(description);
            if (!group.exec())
                state.SkipWithError("group insert failed");
            for (int i = 1; i <= kItemsPerGroup; ++i) {
                item.addBindValue(code + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
                item.addBindValue(code);
                item.addBindValue(description + QStringLiteral(" - Consistency %1").arg(i));
                if (!item.exec())
                    state.SkipWithError("item insert failed");
            }
        }
    }
    // Only the 5,000 items count towards the rate, not the 50 groups. The generator's benchmark
    // counts the same way, so the two rates can be compared.
    state.SetItemsProcessed(state.iterations() * kGroups * kItemsPerGroup);
}
BENCHMARK(BM_BareGenerateInserts)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// Runs the generator from the same cleared state as the baseline, with its work on the value
// tables inside the measured time.
void BM_GenerateGroupTree(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::clear();
        state.ResumeTiming();
        const GroupGeneration done = Generate_Group_Tree(QStringLiteral("01"), QStringLiteral(" - "));
        // A run that made fewer or more than 5,000 items is reported as an error, since its time
        // would not compare with the baseline.
        if (done.items != kGroups * kItemsPerGroup)
            state.SkipWithError("not every item was generated");
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kItemsPerGroup);
}
BENCHMARK(BM_GenerateGroupTree)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}
