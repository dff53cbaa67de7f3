#pragma once
// A benchmark's own embedded installation: a temporary folder holding a definition file that names
// a fresh SQLite database and an ini whose logs stay in the folder, with the global database
// object connected to it and, when asked, the schema created. All is forgotten on destruction.

#include "core/db/db_connection.h"
#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

class BenchDatabase {
public:
    // extraIni is appended to the ini's GENERAL section.
    explicit BenchDatabase(bool schema = true, const QByteArray& extraIni = {});
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    TZQ_DATABASE_OBJECT* database() const { return m_db.get(); }

private:
    QTemporaryDir m_dir;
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
