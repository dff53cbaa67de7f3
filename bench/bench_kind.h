#pragma once
// The database kinds of a benchmark: each database benchmark runs once per kind, its argument
// "postgres" telling which (0 SQLite, 1 PostgreSQL), so every figure stands beside its baseline on
// the same kind. Without a server in SOVRANE_TEST_PG the PostgreSQL runs are skipped with a note.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "testsupport/bench_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// A bare pass: the statement run on the kind's own connection, every value of every row read, the row
// count left in the "rows" counter. The column count is taken once: asking the record for it on each row
// costs more than the read.
inline void Bare_Select_Pass(benchmark::State& state, const QString& sql) {
    DbBinding b(ZQ_DATABASE_OBJECT());
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(b.database());
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            state.SkipWithError(("the bare statement failed: " + q.lastError().text()).toStdString().c_str());
            return;
        }
        rows = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

inline void On_Both_Kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("postgres")->Arg(0)->Arg(1);
}

// The kind of this run, or nothing when it cannot run here (the run is then marked skipped).
inline std::optional<DbKind> Bench_Kind(benchmark::State& state) {
    const DbKind kind = state.range(0) ? DbKind::PostgreSQL : DbKind::SQLite;
    if (BenchDatabase::available(kind))
        return kind;
    state.SkipWithError("skipped: no PostgreSQL server, SOVRANE_TEST_PG is not set");
    return std::nullopt;
}

// One fixture per kind for the whole run, made by the first benchmark on it and made the process's
// installation again for each benchmark (F is built from the kind and has activate()). Cleared in
// main while the server and the application still exist, so a PostgreSQL database is dropped again.
template <class F> class Kind_Fixtures {
public:
    // The fixture of this run's kind, or nullptr when the run is skipped.
    F* forRun(benchmark::State& state) {
        const auto kind = Bench_Kind(state);
        if (!kind)
            return nullptr;
        auto& slot = m_fixtures[*kind];
        if (!slot)
            slot = std::make_unique<F>(*kind);
        slot->activate();
        return slot.get();
    }
    void clear() { m_fixtures.clear(); }

private:
    std::map<DbKind, std::unique_ptr<F>> m_fixtures;
};

// What a pass of work cost per unit of it (a docket, a load).
struct PassCost {
    double seconds = 0;
    double statements = 0;
};

// Runs the work once per iteration (it returns how many units it did) and reports per unit, beside
// the bare pass measured in the same run: "<unit>s_per_s", "stmts_per_<unit>", the same of the bare
// pass with "bare_" before them, and the ratios "time_x_bare" and "stmts_x_bare".
inline void Report_Beside_Bare(benchmark::State& state, const std::string& unit, const PassCost& bare,
                               const std::function<int()>& work) {
    double seconds = 0;
    qint64 statements = 0;
    int units = 0;
    for (auto _ : state) {
        const qint64 before = TQZRZQQuery::statementCount();
        QElapsedTimer timer;
        timer.start();
        units += work();
        seconds += timer.nsecsElapsed() / 1e9;
        statements += TQZRZQQuery::statementCount() - before;
    }
    const double perUnit = seconds / units;
    state.counters[unit + "s_per_s"] = 1 / perUnit;
    state.counters["stmts_per_" + unit] = double(statements) / units;
    state.counters["bare_" + unit + "s_per_s"] = 1 / bare.seconds;
    state.counters["bare_stmts_per_" + unit] = bare.statements;
    state.counters["time_x_bare"] = perUnit / bare.seconds;
    state.counters["stmts_x_bare"] = double(statements) / units / bare.statements;
}

// The main() of a database benchmark: runs what the command line asks, then releases the fixtures.
// A benchmark that builds widgets passes QApplication and runs without a display.
template <class App = QCoreApplication>
int Run_Db_Benchmarks(int argc, char** argv, const std::function<void()>& release) {
    if constexpr (!std::is_same_v<App, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}
