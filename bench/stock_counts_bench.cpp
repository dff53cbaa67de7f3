// Stock counts and the refresh of a plant's use, each against the bare SQL work it needs through Qt's
// own prepared statements, timed in turns in the same run on the same kind of database, on each kind.
//
// Counts: 10,000 silos each holding its own raw material with 50 counts and a few entries after the
// newest; per silo the current-stock panel and a new count (bare: the newest count and the movements
// after it; then the newest count again, and in one transaction the newest use posting and the use
// before the reading, the period's sums, the count row and the silo's time, the postings after the
// reading, the newest use posting and the use since). Reported per silo as medians of three rounds of
// 100 silos.
//
// Refresh: one plant with 20 silos counted at the start of a year of production (150 loads a day,
// five raw-material rows each) and one silo never counted, which is rebuilt day by day from 2004;
// "Refresh Inventory" of the plant (bare: per silo one transaction of the delete and, per day, one
// grouped sum and its inserts; the sum finds the day's use through the day's dockets, as the refresh's
// own statement does, rather than reading every use row of the plant each day). Reported per silo for
// one round.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/types/datetime.h"
#include "engines/stock/usage_stock.h"
#include "production/stock/stock_counts.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

// A function, not a global: the date routines are not ready while globals are made.
DateTime base() {
    return DateTime::encode(2025, 1, 1);
}

// "with recursive n(i) ..." giving 0 .. count - 1: both kinds run it.
QString numbers(int count) {
    return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) ")
        .arg(count - 1);
}

// ---- Counts ----------------------------------------------------------------------------------------

constexpr int kCountSilos = 10000;
constexpr int kCountsEach = 50;
constexpr int kSilosPerRound = 100;
constexpr int kCountRounds = 3;

class Counted {
public:
    explicit Counted(DbKind kind) : bench(kind, true, trnIni(kind)) {
        clock->set(base().addDays(100).toQDateTime());
        appContext().setClock(clock);
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_ZONE"}, {1, 1, 1});
        Exec_Sql(numbers(kCountSilos) +
                 QStringLiteral("insert into XQ_RAW_MAT (RM_CODE, RM_GROUP, RM_DESCRIPTION, RM_STOCK_UNIT) "
                                "select 100001 + i, 1, 'Material', 1 from n"));
        Exec_Sql(numbers(kCountSilos) +
                 QStringLiteral(
                     "insert into XQ_PHIS_SILOS (PHS_PLANT, PHS_NUM, PHS_RAW_MAT_CODE, PHS_RAW_MAT_QNT) "
                     "select 1, i + 1, 100001 + i, 0 from n"));
        Exec_Sql(numbers(kCountSilos * kCountsEach) +
                 QStringLiteral("insert into XQ_INVENTORY (INV_PLANT_NUMBER, INV_SILO_NUMBER, INV_RAW_MAT, "
                                "INV_DATE_TIME, INV_LAST_INV_DATE, INV_QNT_MEASURED) select 1, i / %1 + 1, "
                                "100001 + i / %1, %2 + i % %1, %2 + i % %1 - 1, 100 from n")
                     .arg(kCountsEach)
                     .arg(base().days(), 0, 'f', 0));
        Exec_Sql(numbers(kCountSilos * 3) +
                 QStringLiteral(
                     "insert into XQ_STOCK_TRAN (STTR_TYPE, STTR_PLANT_NO, STTR_TRANSACTION_NO, "
                     "STTR_LINE_NO, STTR_RCV_PLANT, STTR_SILO_NO, STTR_RAW_MAT_CODE, STTR_DATETIME, "
                     "STTR_DATETIME_FROM, STTR_QNT) select 1, 1, i + 1, 1, 1, i / 3 + 1, 100001 + i / 3, "
                     "%1 + (i % 3) * 0.1, %1 + (i % 3) * 0.1, 10 from n")
                     .arg(base().days() + kCountsEach, 0, 'f', 0));
        tx.commit();
    }
    void activate() {
        bench.activate();
        appContext().setClock(clock);
    }
    // The silos of a round and the moment of their new count (later each round).
    static int silo(int round, int k) { return round * kSilosPerRound + k + 1; }
    static DateTime reading(int round) { return base().addDays(kCountsEach + 1 + round); }

    int path(int round) {
        for (int k = 0; k < kSilosPerRound; ++k) {
            const int s = silo(round, k);
            benchmark::DoNotOptimize(Current_Silo_Stock(1, s, 100000 + s));
            if (!Add_Inventory_Count(1, s, 100000 + s, QStringLiteral("120"), reading(round)).isEmpty())
                throw std::runtime_error("a count was refused");
        }
        return kSilosPerRound;
    }

    // The bare work of the same silos, on silos of another round so that both write a fresh count.
    int bare(int round, qint64* statements) {
        Bare_Sql sql;
        const QString use = QStringLiteral(
            "select SDQ_SILO_CODE, SDQ_RAW_MAT, sum(SDQ_REAL_QNT) from XQ_SHD_PQNT, XQ_SHIP_DOCK where "
            "SHD_PLANT = "
            "SDQ_PLANT and SHD_NUMBER = SDQ_NUMBER and SDQ_PLANT = ? and SDQ_SILO_CODE >= ? and "
            "SDQ_SILO_CODE <= ? "
            "and SHD_DATE >= ? and SHD_DATE < ? and SDQ_RAW_MAT = ? group by SDQ_RAW_MAT, SDQ_SILO_CODE");
        // The newest posting of the silo's use before a moment, read before each posting of its use.
        const QString lastPosting = QStringLiteral(
            "select max(STTR_DATETIME) from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_RCV_PLANT = ? and "
            "STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ? and STTR_DATETIME < ?");
        for (int k = 0; k < kSilosPerRound; ++k) {
            const int s = silo(round + kCountRounds, k), rm = 100000 + s;
            // The panel reads the newest count, and the count reads it again when it is saved.
            double last = 0;
            for (int read = 0; read < 2; ++read) {
                QSqlQuery& c =
                    sql.run(QStringLiteral("select INV_DATE_TIME, INV_QNT_MEASURED from XQ_INVENTORY where "
                                           "INV_PLANT_NUMBER = ? and INV_SILO_NUMBER = ? and INV_RAW_MAT = ? "
                                           "order by INV_DATE_TIME desc"),
                            {1, s, rm});
                if (c.next())
                    last = c.value(0).toDouble();
                c.finish();
                if (read == 0)
                    sql.readAll(
                        QStringLiteral(
                            "select STTR_TYPE, STTR_QNT from XQ_STOCK_TRAN where STTR_RCV_PLANT = ? and "
                            "STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ? and STTR_DATETIME > ? "
                            "order by STTR_DATETIME"),
                        {1, s, rm, last});
            }
            const double at = reading(round).days();
            sql.begin();
            sql.readAll(lastPosting, {1, s, rm, at});
            sql.readAll(use, {1, s, s, std::floor(at), at, rm});
            sql.readAll(
                QStringLiteral("select STTR_TYPE, STTR_QNT from XQ_STOCK_TRAN where STTR_RCV_PLANT = ? and "
                               "STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ? and STTR_DATETIME > ? and "
                               "STTR_DATETIME <= ? and STTR_TYPE in (0, 1, 30)"),
                {1, s, rm, last, at});
            sql.run(QStringLiteral(
                        "insert into XQ_INVENTORY (INV_PLANT_NUMBER, INV_SILO_NUMBER, INV_RAW_MAT, "
                        "INV_DATE_TIME, INV_LAST_INV_DATE, INV_QNT_START, INV_QNT_ENTRY, INV_QNT_USED, "
                        "INV_QNT_MEASURED, INV_QNT_ADJUSTMENT, INV_QNT_END) values (?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?)"),
                    {1, s, rm, at, last, 100.0, 30.0, 0.0, 120.0, -10.0, 130.0});
            sql.run(QStringLiteral("update XQ_PHIS_SILOS set PHS_LAST_INVENTORY = ? where PHS_PLANT = ? and "
                                   "PHS_NUM = ?"),
                    {at, 1, s});
            // The use after the reading: a posting of its day that starts after it, else the use since.
            const double now = DateTime::fromQDateTime(clock->now()).days();
            sql.readAll(
                QStringLiteral("select STTR_PLANT_NO, STTR_TRANSACTION_NO, STTR_LINE_NO, STTR_DATETIME "
                               "from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_RCV_PLANT = ? and "
                               "STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ? and STTR_DATETIME < ? and "
                               "STTR_DATETIME_FROM > ? order by STTR_DATETIME"),
                {1, s, rm, std::floor(at) + 1, at});
            sql.readAll(lastPosting, {1, s, rm, now});
            sql.readAll(use, {1, s, s, at, now, rm});
            sql.commit();
        }
        *statements = sql.statements();
        return kSilosPerRound;
    }

    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime());
    BenchDatabase bench;
};

Kind_Fixtures<Counted> counted;

void BM_StockCount(benchmark::State& state) {
    Counted* c = counted.forRun(state);
    if (!c)
        return;
    Report_Median_Beside_Bare(
        state, "silo", kCountRounds,
        [c](int round, qint64* statements) { return c->bare(round, statements); },
        [c](int round) { return c->path(round); });
}
BENCHMARK(BM_StockCount)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Refresh ---------------------------------------------------------------------------------------

constexpr int kRefreshSilos = 20; // counted; silo 21 never was
constexpr int kLoadsPerDay = 150;
constexpr int kDays = 365;
constexpr int kRowsPerLoad = 5;

class Produced {
public:
    explicit Produced(DbKind kind) : bench(kind, true, trnIni(kind)) {
        clock->set(base().addDays(kDays + 1).toQDateTime());
        appContext().setClock(clock);
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_ZONE"}, {1, 1, 1});
        for (int s = 1; s <= kRefreshSilos + 1; ++s) {
            Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_STOCK_UNIT"},
                       {200 + s, 1, QStringLiteral("Material %1").arg(s), 1});
            Insert_Row("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT"},
                       {1, s, 200 + s, 0.0});
            if (s <= kRefreshSilos)
                Insert_Row("XQ_INVENTORY",
                           {"INV_PLANT_NUMBER", "INV_SILO_NUMBER", "INV_RAW_MAT", "INV_DATE_TIME",
                            "INV_QNT_MEASURED"},
                           {1, s, 200 + s, base().days(), 100.0});
        }
        const int loads = kLoadsPerDay * kDays;
        Exec_Sql(numbers(loads) +
                 QStringLiteral("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_DATE, "
                                "SHD_STATUS) select 1, i + 1, %1 + i / %2 + (i % %2) * 0.005, "
                                "1009 from n")
                     .arg(base().days() + 1, 0, 'f', 0)
                     .arg(kLoadsPerDay));
        Exec_Sql(numbers(loads * kRowsPerLoad) +
                 QStringLiteral("insert into XQ_SHD_PQNT (SDQ_PLANT, SDQ_NUMBER, SDQ_RAW_MAT, SDQ_SILO_CODE, "
                                "SDQ_REAL_QNT) select 1, i / %1 + 1, 201 + i % %2, 1 + i % %2, 0.5 from n")
                     .arg(kRowsPerLoad)
                     .arg(kRefreshSilos + 1));
        tx.commit();
    }
    void activate() {
        bench.activate();
        appContext().setClock(clock);
    }
    DateTime endDay() const { return base().addDays(kDays + 1); }

    int path() {
        Refresh_Plant_Inventory(1, endDay(), {});
        return kRefreshSilos + 1;
    }

    int bare(qint64* statements) {
        Bare_Sql sql;
        const QString use = QStringLiteral(
            "select SDQ_SILO_CODE, SDQ_RAW_MAT, sum(SDQ_REAL_QNT) from XQ_SHD_PQNT, XQ_SHIP_DOCK where "
            "SHD_PLANT = "
            "SDQ_PLANT and SHD_NUMBER = SDQ_NUMBER and SDQ_PLANT = ? and SDQ_SILO_CODE >= ? and "
            "SDQ_SILO_CODE <= ? "
            "and SHD_STATUS % 1000 <> 999 and SHD_DATE >= ? and SHD_DATE < ? and SDQ_NUMBER in (select "
            "SHD_NUMBER from XQ_SHIP_DOCK where SHD_DATE >= ? and SHD_DATE < ?) and SDQ_RAW_MAT = ? "
            "group by SDQ_RAW_MAT, SDQ_SILO_CODE");
        const int end = endDay().dayNumber();
        for (int s = 1; s <= kRefreshSilos + 1; ++s) {
            const int rm = 200 + s;
            const int start = s <= kRefreshSilos ? base().dayNumber() + 1 : 38301;
            sql.begin();
            sql.run(
                QStringLiteral("delete from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_PLANT_NO = ? and "
                               "STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ? and STTR_TRANSACTION_NO >= ? and "
                               "STTR_TRANSACTION_NO <= ?"),
                {1, s, rm, start + 100000, end + 100000});
            for (int day = start; day <= end; ++day) {
                QSqlQuery& q = sql.run(
                    use, {1, s, s, double(day), day + 1 - 0.00001, double(day), day + 1 - 0.00001, rm});
                QList<double> sums;
                while (q.next())
                    sums << q.value(2).toDouble();
                q.finish();
                for (double sum : sums)
                    sql.run(QStringLiteral(
                                "insert into XQ_STOCK_TRAN (STTR_TYPE, STTR_PLANT_NO, STTR_TRANSACTION_NO, "
                                "STTR_LINE_NO, STTR_RCV_PLANT, STTR_SILO_NO, STTR_RAW_MAT_CODE, "
                                "STTR_DATETIME, STTR_DATETIME_FROM, STTR_QNT) values (0, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                            {1, day + 100000, -(s * 1000000) - rm, 1, s, rm, day + 1 - 0.00001, double(day),
                             -sum});
            }
            sql.commit();
        }
        *statements = sql.statements();
        return kRefreshSilos + 1;
    }

    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime());
    BenchDatabase bench;
};

Kind_Fixtures<Produced> produced;

void BM_RefreshInventory(benchmark::State& state) {
    Produced* p = produced.forRun(state);
    if (!p)
        return;
    Report_Median_Beside_Bare(
        state, "silo", 1, [p](int, qint64* statements) { return p->bare(statements); },
        [p](int) { return p->path(); });
}
BENCHMARK(BM_RefreshInventory)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] {
        counted.clear();
        produced.clear();
    });
}
