// A fixed-width import of 100,000 lines, half of them keys already stored, beside the bare inserts
// and updates of the same rows in one transaction, measured in the same run on each database kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "reports/exchange/ascii_engine.h"
#include "testsupport/bench_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the importer's work per line against plain SQL doing the same updates and inserts. The
// installation creates twin tables, B_ROWS for the importer and B_BARE for the plain statements,
// plus the field definition that lineOf has to match. FixedImport seeds both tables with the first
// half of the keys, measures the plain statements once, then hands that cost and the import pass
// to Report_Beside_Bare.
constexpr int kLines = 100000;

class ImportInstallation : public BenchDatabase {
public:
    explicit ImportInstallation(DbKind kind) : BenchDatabase(kind) {
        for (const char* table : {"B_ROWS", "B_BARE"})
            exec(QStringLiteral(
                     "create table %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE "
                     "PRECISION, DAY DOUBLE PRECISION)")
                     .arg(table));
        exec("insert into XQASCIIDEF (ASCII_DEF_ID, TABLE_NAME, FILE_NAME, DELIMITED) values (1, 'B_ROWS', "
             "'x', 'F')");
        // Number, name, start column, length, type and index flag of each field, spliced into the
        // insert below. Columns count from 1 and leave no gaps: 1+8=9, 9+12=21, 21+10=31, so a
        // line is 38 characters. Only ID, the tables' primary key, has the index flag 'T'.
        const char* fields[] = {"1, 'ID', 1, 8, 1, 'T'", "2, 'NAME', 9, 12, 4, 'F'",
                                "3, 'QTY', 21, 10, 2, 'F'", "4, 'DAY', 31, 8, 3, 'F'"};
        for (const char* f : fields)
            exec(
                QStringLiteral("insert into XQASCIIFLDDEF (ASCII_DEF_ID, FIELD_NO, FIELDNAME, LOCATION, LEN, "
                               "AFD_TYPE, AFD_INDEX) values (1, %1)")
                    .arg(QLatin1String(f)));
    }
    static void exec(const QString& sql) {
        TQZRZQQuery q;
        q.setSqlText(sql);
        q.ExecSQL();
    }
    QTemporaryDir dir;
    int pass = 0; // each pass moves the keys on by half a file: half stored, half new
};

Kind_Fixtures<ImportInstallation> g_installations;

// Pads each field to its defined length: id 1234 gives 1234 right-aligned in 8, "Name 257"
// left-aligned in 12, 234.25 right-aligned in 10, then the date. The widths are minimums, so an id
// over 8 digits would shift every later column.
QString lineOf(int id) {
    return QStringLiteral("%1%2%3%4")
        .arg(id, 8)
        .arg(QStringLiteral("Name %1").arg(id % 977), -12)
        .arg(QString::number(id % 1000 + 0.25, 'f', 2), 10)
        .arg(QStringLiteral("20240315"));
}

PassCost bareImport(int firstKey) {
    Bare_Sql sql;
    QElapsedTimer timer;
    timer.start();
    DbTransaction transaction;
    // The date lineOf writes as 20240315, as days counted from 30 December 1899.
    const double day = 45366;
    for (int id = firstKey; id < firstKey + kLines; ++id) {
        // ID comes last because both statements bind it as their fourth placeholder.
        const QVariantList values{QStringLiteral("Name %1").arg(id % 977), id % 1000 + 0.25, day, id};
        if (id < firstKey + kLines / 2)
            sql.run("update B_BARE set NAME = ?, QTY = ?, DAY = ? where ID = ?", values);
        else
            sql.run("insert into B_BARE (NAME, QTY, DAY, ID) values (?, ?, ?, ?)", values);
    }
    transaction.commit();
    return {timer.nsecsElapsed() / 1e9 / kLines, double(sql.statements()) / kLines};
}

void FixedImport(benchmark::State& state) {
    ImportInstallation* inst = g_installations.forRun(state);
    if (!inst)
        return;
    // The first half of the first pass's keys are stored beforehand, in both tables.
    {
        DbTransaction transaction;
        // These fixed keys would break the primary key if seeded twice into the same tables.
        for (int id = 1; id <= kLines / 2; ++id)
            for (const char* table : {"B_ROWS", "B_BARE"})
                ImportInstallation::exec(
                    QStringLiteral("insert into %1 (ID) values (%2)").arg(table).arg(id));
        transaction.commit();
    }
    const PassCost bare = bareImport(1);
    Report_Beside_Bare(state, "line", bare, [&] {
        // Pass 0 covers keys 1 to 100000, pass 1 keys 50001 to 150000, whose first half pass 0
        // inserted.
        const int firstKey = 1 + inst->pass++ * kLines / 2;
        QByteArray content;
        for (int id = firstKey; id < firstKey + kLines; ++id)
            content += lineOf(id).toLatin1() + "\r\n";
        const QString file = inst->dir.filePath("rows.txt");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
            throw std::runtime_error("cannot write the import file");
        // Flushes buffered bytes before the importer opens the file by name.
        out.close();
        const AsciiImportResult r = Import_ApI(0, 1, false, QString(), "B_ROWS", file, ";", false);
        if (r.rowsInserted + r.rowsUpdated != kLines)
            throw std::runtime_error("the import missed lines");
        return kLines;
    });
}

BENCHMARK(FixedImport)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}
