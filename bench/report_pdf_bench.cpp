// A table report of 100,000 rows written to a PDF, from the table's definition to the closed file,
// beside the bare read of the same rows in the same run, on each database kind: printing a big list
// must stay a small factor above reading it.

#include "bench/bench_kind.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/values/packed_record.h"
#include "reports/layout/report_def.h"
#include "reports/tables/table_report.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;
constexpr int kTable = 9850;
// Both sides use this one text: the bare read runs it directly and the fixture stores it as the
// table's definition, so the two timings cover the same rows.
const char* const kSelect = "select ID, NAME, QTY, AMOUNT, NOTE from B_REP order by ID";

// The order of the members matters: bench is built from dir's path, so dir must be declared first,
// and it is then also destroyed after bench.
struct Fixture {
    QTemporaryDir dir;
    BenchDatabase bench;
    TDm_Values values;
    Tdm_Kind kinds;

    QString pdf() const { return dir.filePath("rows.pdf"); }
    void activate() {
        bench.activate();
        Set_Dm_Values(&values);
        Set_dm_Kind(&kinds);
    }

    explicit Fixture(DbKind kind) : bench(kind, true, "Rep_Dir=" + dir.path().toUtf8() + "\n") {
        activate();
        TQZRZQQuery q;
        q.setSqlText("create table B_REP (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), QTY DOUBLE PRECISION, "
                     "AMOUNT DOUBLE PRECISION, NOTE VARCHAR(80))");
        q.ExecSQL();
        // One transaction spans all the inserts, so the database does not commit 100,000 times
        // while the fixture is built.
        DbTransaction t;
        q.setSqlText("insert into B_REP values (:ID, :NAME, :QTY, :AMOUNT, :NOTE)");
        // Row 13, for example, gets QTY 13 % 12 + 0.5 = 1.5, AMOUNT 16.25 and the note "delivered
        // to site 13".
        for (int i = 0; i < kRows; ++i) {
            q.ParamByName("ID").setAsInteger(i);
            q.ParamByName("NAME").setAsString(QStringLiteral("Customer %1").arg(i));
            q.ParamByName("QTY").setAsFloat(i % 12 + 0.5);
            q.ParamByName("AMOUNT").setAsFloat(i * 1.25);
            q.ParamByName("NOTE").setAsString(QStringLiteral("delivered to site %1").arg(i % 400));
            q.ExecSQL();
        }
        t.commit();
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
                   {kTable, "SQL Table", 0, "Rows"});
        QStringList datas;
        Split_Sql_To_Stored_Lines(QString::fromLatin1(kSelect), datas);
        // Stored line numbers start at 1, while the list index starts at 0.
        for (int i = 0; i < datas.size(); ++i)
            Insert_Values_Line(kTable, {QString::number(i + 1), ""}, datas[i]);
        Insert_Row("XQ_REP_DEF",
                   {"REP_TYPE", "REP_OBJ_NO", "REP_NO", "REP_DESC", "REP_NAME", "REP_EXCEL_FNAME"},
                   {"T", kTable, 1, "Rows", "XQ_DEF_REP", pdf()});
        // The project file's name carries the same type "T" and number kTable as the XQ_REP_DEF
        // row, giving Prj_T_9850.RAV in the directory set as Rep_Dir.
        ReportProject project;
        project.put(Default_Report_Def());
        Save_Report_Project(project, dir.filePath(QStringLiteral("Prj_T_%1.RAV").arg(kTable)));
    }
    // The destructor body runs before the members are destroyed, so the global pointers are
    // cleared while values and kinds still exist.
    ~Fixture() {
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
    }
};

Kind_Fixtures<Fixture> g_fixtures;

void perThousandRows(benchmark::State& state) {
    // The rate counts 100 thousands of rows per iteration and is then inverted into seconds: a
    // pass of 2 s shows as 0.02.
    state.counters["s_per_1000_rows"] = benchmark::Counter(
        double(kRows) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the same rows through a bare forward-only QSqlQuery, every value fetched once.
void BM_BareRead(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    Bare_Select_Pass(state, QString::fromLatin1(kSelect));
    perThousandRows(state);
}
BENCHMARK(BM_BareRead)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// The table report: definition, query, layout and the PDF file.
void BM_TableReportToPdf(benchmark::State& state) {
    Fixture* f = g_fixtures.forRun(state);
    if (!f)
        return;
    for (auto _ : state) {
        // Without this, a PDF left by an earlier pass would satisfy the exists check below even if
        // nothing was written.
        QFile::remove(f->pdf());
        if (!Prepare_And_Execute_Table_Report(kTable, 0, "Rows", {}) || !QFile::exists(f->pdf())) {
            state.SkipWithError("the report was not written");
            return;
        }
    }
    perThousandRows(state);
}
BENCHMARK(BM_TableReportToPdf)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Laying out text with Qt fonts needs a QGuiApplication, not just a core application.
    return Run_Db_Benchmarks<QGuiApplication>(argc, argv, [] { g_fixtures.clear(); });
}
