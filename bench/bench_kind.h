#pragma once
// The database kinds of a benchmark: each database benchmark runs once per kind, its argument
// "postgres" telling which (0 SQLite, 1 PostgreSQL), so every figure stands beside its baseline on
// the same kind. Without a server in SOVRANE_TEST_PG the PostgreSQL runs are skipped with a note.

#include "core/db/db.h"
#include "testsupport/bench_db.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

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
