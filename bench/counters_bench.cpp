// Document numbers per second beside the bare single-row update they are built on, measured in the
// same run on a fresh embedded database (and on PostgreSQL when SOVRANE_TEST_PG names a server;
// the benchmark then works in a schema of its own that it drops at the end).

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/schema_step.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<TZQ_DATABASE_OBJECT> db;
    QString pgSchema;
    QHash<QString, QString> pg;

    void pgAdmin(const QString& sql) {
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QPSQL", "counters_bench_admin");
            a.setHostName(pg.value("host", "127.0.0.1"));
            a.setPort(pg.value("port", "5432").toInt());
            a.setDatabaseName(pg.value("dbname"));
            a.setUserName(pg.value("user"));
            a.setPassword(pg.value("password"));
            if (a.open()) {
                QSqlQuery q(a);
                q.exec("SET client_min_messages TO WARNING");
                q.exec(sql);
            }
        }
        QSqlDatabase::removeDatabase("counters_bench_admin");
    }

    bool open(bool postgres) {
        QStringList def;
        if (postgres) {
            for (const QString& part :
                 qEnvironmentVariable("SOVRANE_TEST_PG").split(';', Qt::SkipEmptyParts)) {
                const int eq = part.indexOf('=');
                if (eq > 0)
                    pg.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
            }
            if (pg.isEmpty())
                return false;
            pgSchema = QStringLiteral("bench_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
            pgAdmin("CREATE SCHEMA " + pgSchema);
            def << "Provider=PGSQL"
                << "Data Source=" + pg.value("host", "127.0.0.1") + ":" + pg.value("port", "5432")
                << "Initial Catalog=" + pg.value("dbname") << "User ID=" + pg.value("user")
                << "Schema=" + pgSchema;
            if (pg.contains("password"))
                def << "Password=" + pg.value("password");
        } else {
            def << "Provider=SQLITE"
                << "Data Source=" + dir.filePath("bench.db");
        }
        QFile d(dir.filePath("bench.udl"));
        d.open(QIODevice::WriteOnly);
        d.write(def.join('\n').toUtf8() + "\n");
        d.close();
        QFile ini(dir.filePath("bench.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[GENERAL]\ndb_def=" + d.fileName().toUtf8() +
                  "\nLOG_QZR_ZQ=" + dir.filePath("main.log").toUtf8() +
                  "\nLOG_QZR_ERR=" + dir.filePath("err.log").toUtf8() + "\n");
        ini.close();
        Reset_INI({"bench", ini.fileName()});
        db = std::make_unique<TZQ_DATABASE_OBJECT>();
        Set_ZQ_DATABASE_OBJECT(db.get());
        if (!db->Connections_are_open)
            return false;
        Run_Schema_Step();
        return true;
    }

    ~Installation() {
        Set_ZQ_DATABASE_OBJECT(nullptr);
        db.reset();
        if (!pgSchema.isEmpty())
            pgAdmin("DROP SCHEMA " + pgSchema + " CASCADE");
    }
};

std::unique_ptr<Installation> g_sqlite, g_server;

Installation* install(bool postgres) {
    auto& slot = postgres ? g_server : g_sqlite;
    if (!slot) {
        slot = std::make_unique<Installation>();
        if (!slot->open(postgres))
            slot.reset();
    }
    return slot.get();
}

// Baseline: the one update a number needs, without reading the value back.
void BareUpdate(benchmark::State& state) {
    if (!install(state.range(0))) {
        state.SkipWithError("database not available");
        return;
    }
    {
        TQZRZQQuery q;
        q.setSqlText("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) VALUES (1, 12, 0)"
                     " ON CONFLICT (BRANCH, COUNTER_TYPE) DO NOTHING");
        q.ExecSQL();
    }
    for (auto _ : state) {
        TQZRZQQuery q;
        q.setSqlText("UPDATE XQ_COUNTERS SET COUNTER_VALUE = COUNTER_VALUE + 1 WHERE BRANCH = :B AND "
                     "COUNTER_TYPE = :T");
        q.ParamByName("B").setAsInteger(1);
        q.ParamByName("T").setAsInteger(12);
        benchmark::DoNotOptimize(q.ExecSQL());
    }
    state.SetItemsProcessed(state.iterations());
}

void NextCounter(benchmark::State& state) {
    if (!install(state.range(0))) {
        state.SkipWithError("database not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Next_Counter(1, CounterType::Dockets));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BareUpdate)->ArgName("postgres")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(NextCounter)->ArgName("postgres")->Arg(0)->Arg(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    g_sqlite.reset();
    return 0;
}
