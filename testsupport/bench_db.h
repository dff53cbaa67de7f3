#pragma once
// A benchmark's own installation: a temporary folder holding a definition file and an ini whose logs
// stay in the folder, naming a fresh database of either kind: a SQLite file in the folder or, when
// SOVRANE_TEST_PG names a server, a PostgreSQL database made for the benchmark and dropped on
// destruction. The global database object is connected to it and, when asked, the schema created.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

class BenchDatabase {
public:
    // extraIni is appended to the ini's GENERAL section. Throws DbError when the database cannot be
    // made; check available() first.
    explicit BenchDatabase(DbKind kind = DbKind::SQLite, bool schema = true, const QByteArray& extraIni = {});
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    // Whether a database of the kind can be had: PostgreSQL needs SOVRANE_TEST_PG.
    static bool available(DbKind kind);

    // Makes this installation the process's again (its ini and its database object), for a
    // program that keeps several.
    void activate();

    TZQ_DATABASE_OBJECT* database() const { return m_db.get(); }
    // The definition file naming the database, for other programs pointed at it.
    QString definitionFile() const { return m_dir.filePath(QStringLiteral("bench.udl")); }
    DbKind kind() const { return m_kind; }

private:
    // Disconnects and drops the server's database.
    void release();

    DbKind m_kind;
    QTemporaryDir m_dir;
    QString m_ini;
    QString m_pgDatabase;
    std::unique_ptr<TZQ_DATABASE_OBJECT> m_db;
};

// The main() of a benchmark program that needs a Qt application object.
#define SOVRANE_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv) {                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
