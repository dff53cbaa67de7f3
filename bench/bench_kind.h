#pragma once
// The database kinds of a benchmark: each database benchmark runs once per kind, its argument
// "postgres" telling which (0 SQLite, 1 PostgreSQL), so every figure stands beside its baseline on
// the same kind. Without a server in SOVRANE_TEST_PG the PostgreSQL runs are skipped with a note.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "testsupport/bench_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The dataset's size as a multiple of the benchmark's own (SOVRANE_BENCH_SCALE, 1 unless set): a
// growth run measures the same path at ten times its size.
inline int Bench_Scale() {
    static const int scale = std::max(1, qEnvironmentVariableIntValue("SOVRANE_BENCH_SCALE"));
    return scale;
}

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

// Keeps the calling thread, and the threads it starts meanwhile, on the processor it runs on now. For a
// path that runs on a worker thread beside bare reads on the main thread: on two processors of a
// virtual machine one side could run on a processor that the host was slowing, or pay for waking an
// idle one, so one process measured a board refresh at 1.2 times its bare reads and the next at 2.0.
// On one processor both sides run alike; the hand-over to the worker and back is still timed.
class On_One_Processor {
public:
    On_One_Processor() {
        m_held = pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) == 0;
        const int cpu = sched_getcpu();
        if (!m_held || cpu < 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_held = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~On_One_Processor() {
        if (m_held)
            pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
    }
    On_One_Processor(const On_One_Processor&) = delete;
    On_One_Processor& operator=(const On_One_Processor&) = delete;

private:
    cpu_set_t m_before;
    bool m_held = false;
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

// The bare SQL of a baseline: Qt's QSqlQuery on the kind's own connection, each text prepared once
// and bound again on later runs, every statement counted (the dataset's counter does not see them).
class Bare_Sql {
public:
    Bare_Sql() : m_binding(ZQ_DATABASE_OBJECT()), m_db(m_binding.database()), m_kind(Dialect::kindOf(m_db)) {}

    // Runs a statement with its "?" values; the query is left on its result for reading.
    QSqlQuery& run(const QString& sql, const QVariantList& values = {}) {
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            if (!values.isEmpty() && !q->prepare(sql))
                fail(*q, sql);
            it = m_prepared.emplace(sql, std::move(q)).first;
        }
        QSqlQuery& q = *it->second;
        q.finish();
        ++m_statements;
        if (values.isEmpty()) {
            if (!q.exec(sql))
                fail(q, sql);
            return q;
        }
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            fail(q, sql);
        return q;
    }
    // Runs a select and reads every value of every row; returns the row count.
    int readAll(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery& q = run(sql, values);
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        q.finish();
        return rows;
    }
    void begin() { run(Dialect::beginWriteSql(m_kind)); }
    void commit() { run(QStringLiteral("COMMIT")); }
    qint64 statements() const { return m_statements; }
    DbKind kind() const { return m_kind; }

private:
    [[noreturn]] static void fail(const QSqlQuery& q, const QString& sql) {
        throw std::runtime_error(
            ("the bare statement failed: " + q.lastError().text() + "\n" + sql).toStdString());
    }
    DbBinding m_binding;
    QSqlDatabase m_db;
    DbKind m_kind;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    qint64 m_statements = 0;
};

// One timed round of work: its seconds, the statements it ran and the units (dockets, loads) it did.
struct Round {
    double seconds = 0;
    double statements = 0;
    int units = 0;
    double perUnit() const { return units ? seconds / units : 0; }
};

// Times one round; the work returns its units and, when it counts its own statements (a bare pass),
// leaves them in *ownStatements.
inline Round Time_Round(const std::function<int(qint64* ownStatements)>& work) {
    const qint64 before = TQZRZQQuery::statementCount();
    qint64 own = -1;
    QElapsedTimer timer;
    timer.start();
    const int units = work(&own);
    Round r;
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.statements = double(own >= 0 ? own : TQZRZQQuery::statementCount() - before);
    r.units = units;
    return r;
}

inline double Median_Per_Unit(std::vector<Round> rounds) {
    std::sort(rounds.begin(), rounds.end(),
              [](const Round& a, const Round& b) { return a.perUnit() < b.perUnit(); });
    const size_t n = rounds.size();
    return n % 2 ? rounds[n / 2].perUnit() : (rounds[n / 2 - 1].perUnit() + rounds[n / 2].perUnit()) / 2;
}

// The bare pass and the path timed in turns, `rounds` times each (prepare, untimed, runs before every
// timed round), reported as medians per unit: "<unit>s_per_s", "stmts_per_<unit>", the same of the
// bare pass with "bare_" before them, and the ratios "time_x_bare" and "stmts_x_bare". Run it with
// Iterations(1): the rounds are the repeats.
inline void Report_Median_Beside_Bare(benchmark::State& state, const std::string& unit, int rounds,
                                      const std::function<int(int round, qint64* statements)>& bare,
                                      const std::function<int(int round)>& path,
                                      const std::function<void(int round)>& prepare = {}) {
    std::vector<Round> bares, paths;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            if (prepare)
                prepare(r);
            bares.push_back(Time_Round([&](qint64* own) { return bare(r, own); }));
            if (prepare)
                prepare(r);
            paths.push_back(Time_Round([&](qint64*) { return path(r); }));
        }
    }
    double bareStatements = 0, pathStatements = 0;
    int bareUnits = 0, pathUnits = 0;
    for (const Round& r : bares)
        bareStatements += r.statements, bareUnits += r.units;
    for (const Round& r : paths)
        pathStatements += r.statements, pathUnits += r.units;
    const double pathPerUnit = Median_Per_Unit(paths), barePerUnit = Median_Per_Unit(bares);
    state.counters[unit + "s_per_s"] = 1 / pathPerUnit;
    state.counters["stmts_per_" + unit] = pathStatements / pathUnits;
    state.counters["bare_" + unit + "s_per_s"] = 1 / barePerUnit;
    state.counters["bare_stmts_per_" + unit] = bareStatements / bareUnits;
    state.counters["time_x_bare"] = pathPerUnit / barePerUnit;
    state.counters["stmts_x_bare"] = (pathStatements / pathUnits) / (bareStatements / bareUnits);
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
