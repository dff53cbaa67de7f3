// The gradation optimiser's "Optimize" on a card of 6 aggregates, cement and water over 13 sieves,
// with loop limits of 100 and 10,000, beside a bare pass in the same run: as many blend computations
// (sieves times lines on plain arrays) as the optimiser made, and the two reads of the book's water
// and water-cement ratio tables through Qt's own statements. On each database kind.

#include "bench/bench_kind.h"
#include "core/db/db_statements.h"
#include "engines/batch/batch_card.h"
#include "engines/card/grading.h"
#include "production/design/gradation_optimiser.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Cement and water are not in kAggregates: the card gets them as two further lines after the six
// aggregates. kSieveTable must be the number both on the stored sieve lines and in the card's
// Screens_tbl.
constexpr int kSieves = 13, kAggregates = 6, kSieveTable = 5001;

// SOVRANE_SOURCE_ROOT has to be a string literal, as it is joined to its neighbours at compile
// time. Any kind other than PostgreSQL gets the sqlite file.
QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

// Passes of the six aggregates, coarsest first: each a step finer than the one before.
double passOf(int aggregate, int sieve) {
    // The 50 percent point lies at sieve 2 * aggregate and each sieve changes the pass by 18, cut
    // to 0..100. Aggregate 5 has its centre at sieve 10, so it passes 0 at sieve 7, 14 at sieve 8
    // and 86 at sieve 12; aggregate 0 already passes 50 at sieve 0.
    const double centre = 2.0 * aggregate;
    return std::clamp(50 + (sieve - centre) * 18, 0.0, 100.0);
}

// One database kind's database with the card designed on it. path() leaves its count in gradings
// and bare() repeats that many computations, so path() has to run first.
class Designed {
public:
    explicit Designed(DbKind kind) : bench(kind, true, trnIni(kind)) {
        for (int s = 0; s < kSieves; ++s)
            Put_Value_Line(kSieveTable, s, QStringLiteral("Sieve %1").arg(s),
                           {{"OPT_DIFF", 1.0}, {"CALC_FACTOR", 0.01}});
        for (int r = 0; r < 20; ++r)
            Insert_Row(QStringLiteral("XQ_WATER_FINES_MOD"),
                       {"WFM_BATCH_BOOK", "WFM_FINENESS_MODULUS", "WFM_WATER_QNT"},
                       {1, 2.0 + r * 0.25, 200 - r});
        // All four masks carry the same 9 and 5, so the ratio found does not depend on which of
        // them is taken.
        for (const char* mask : {"C30", "C??", "C3?", "B??"})
            Insert_Row(QStringLiteral("XQ_WTR_CMNT_RATIO"),
                       {"WCR_BATCH_BOOK", "WCR_ITEM_CODE", "WCR_RATIO_MUL", "WCR_RATIO_DIV"},
                       {1, QString::fromLatin1(mask), 9, 5});
        screen.Item_Code = QStringLiteral("C30");
        screen.Batch_book = 1;
        screen.Screens_tbl = kSieveTable;
        screen.Count_Of_Grades = kSieves;
        for (int s = 0; s < kSieves; ++s) {
            // The optimum rises from 2 to 98 and the band is 15 to either side, cut at 0 and 100:
            // sieve 1 gets 0 to 25 around 10, sieve 11 gets 75 to 100 around 90.
            screen.Opt_Grd[s] = std::clamp(8.0 * s + 2, 0.0, 100.0);
            screen.Min_Grd[s] = std::max(0.0, screen.Opt_Grd[s] - 15);
            screen.Max_Grd[s] = std::min(100.0, screen.Opt_Grd[s] + 15);
            screen.Grd_Value[s] = 1 + s % 3;
        }
        for (int a = 0; a < kAggregates; ++a) {
            TBatch_card_item& it = line(100 + a, 'A', 2.6, 300 + 40 * a);
            it.Active_Screen = 0;
            double lowest = 100;
            for (int s = kSieves - 1; s >= 0; --s) {
                it.GRD_PASS[s] = passOf(kAggregates - 1 - a, s);
                it.Itm_Total_Pass += it.GRD_PASS[s];
                if (it.GRD_PASS[s] > 50 && it.GRD_PASS[s] <= lowest) {
                    it.Active_Screen = s;
                    lowest = it.GRD_PASS[s];
                }
            }
            for (int s = 0; s < kSieves; ++s) {
                // The added 1 keeps the divisor from being zero at the active screen itself. One
                // sieve away, a pass of 86 gives 43 up and 7 down.
                const double distance = std::abs(s - it.Active_Screen) + 1;
                it.Impact_on_screen_Up[s] = it.GRD_PASS[s] / distance;
                it.Impact_on_Screen_Down[s] = (100 - it.GRD_PASS[s]) / distance;
            }
        }
        // Far above what an aggregate can sum up to, which is 13 sieves of at most 100, or 1,300.
        line(50, 'C', 3.1, 320).Itm_Total_Pass = 999999;
        line(40, 'W', 1, 170).Itm_Total_Pass = 999999;
        std::vector<GradingEntry> order;
        // The entries take plain pointers to items the card list owns, so an item must not be
        // removed from the card while this order is in use.
        for (CardEntry& e : screen.Card_List)
            order.push_back({Grading_Key(*e.item, e.key), e.item.get()});
        // A stable sort leaves lines with equal keys in the order they were added.
        std::stable_sort(order.begin(), order.end(),
                         [](const GradingEntry& x, const GradingEntry& y) { return x.key < y.key; });
        screen.Card_List_By_Grading = std::move(order);
        calc_grading(screen, false);
        for (int a = 0; a < kAggregates; ++a)
            for (int s = 0; s < kSieves; ++s)
                passes[a][s] = screen.line(a).GRD_PASS[s];
    }

    // The card takes ownership of the new line; the returned reference lets the caller fill in the
    // remaining fields.
    TBatch_card_item& line(int code, char type, double density, double qnt) {
        auto it = std::make_unique<TBatch_card_item>();
        it->Raw_mat_code = code;
        it->RM_TYPE = QLatin1Char(type);
        it->Density = density;
        it->Rm_Volume_Factor = 0.001;
        it->RM_weigh_factor = 1;
        it->Count_Of_Grades = kSieves;
        it->Total_qnt = qnt;
        it->Base_Qnt = qnt;
        return screen.addLine(std::move(it));
    }

    // One "Optimize" on a fresh copy of the screen's card; the blend computations it made are kept.
    int path(int limit) {
        BatchCard copy;
        screen.Assign_to_Card(copy, false, true);
        // Reset for each run, so the count is that of one optimisation and not a running sum.
        gradings = 0;
        Optimize_Mix(copy, QString::number(limit), QStringLiteral("C"), &gradings);
        copy.close(false);
        return 1;
    }

    // The same number of blend computations on plain arrays, and the two table reads.
    int bare(qint64* statements) {
        std::array<double, kAggregates> qnt{};
        qnt.fill(1000.0 / kAggregates);
        double sink = 0;
        for (int g = 0; g < gradings; ++g) {
            // One unit moves from the next aggregate to this one, so the quantities differ each
            // time while the total stays 1,000 but for rounding. After six steps each aggregate is
            // back at its start.
            qnt[size_t(g % kAggregates)] += 1;
            qnt[size_t((g + 1) % kAggregates)] -= 1;
            double total = 0;
            for (double q : qnt)
                total += q;
            for (int s = 0; s < kSieves; ++s) {
                double pass = 0;
                for (int a = 0; a < kAggregates; ++a)
                    pass += passes[a][s] * qnt[size_t(a)] / total;
                // The distance from the optimum is weighted by the sieve's value: a blend passing
                // 20 at sieve 2, with optimum 18 and value 3, adds 6.
                sink += std::abs(pass - screen.Opt_Grd[s]) * screen.Grd_Value[s];
            }
        }
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sink);
        DbBinding b(ZQ_DATABASE_OBJECT());
        for (const char* sql :
             {"select * from XQ_WATER_FINES_MOD where WFM_BATCH_BOOK = 1"
              " order by WFM_FINENESS_MODULUS",
              "select * from XQ_WTR_CMNT_RATIO where WCR_BATCH_BOOK = 1 order by WCR_ITEM_CODE"}) {
            QSqlQuery q(b.database());
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(sql));
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        }
        *statements = 2;
        return 1;
    }

    // Declared first, so the database exists before the constructor body writes its rows and
    // outlives the card.
    BenchDatabase bench;
    BatchCard screen;
    double passes[kAggregates][kSieves]{};
    int gradings = 0;
};

// Keyed by database kind: both loop limits of a kind share one fixture, built on first use.
std::map<int, std::unique_ptr<Designed>> designed;

void BM_Optimize(benchmark::State& state) {
    const auto kind = Bench_Kind(state);
    if (!kind)
        return;
    auto& d = designed[int(*kind)];
    if (!d)
        d = std::make_unique<Designed>(*kind);
    // The fixture may have been built by an earlier run, with the other kind's database in use
    // since.
    d->bench.activate();
    const int limit = int(state.range(1));
    Designed* p = d.get();
    // The bare pass repeats the optimiser's count of the round before it: run the path once first.
    p->path(limit);
    Report_Median_Beside_Bare(
        state, "optimize", 5, [p](int, qint64* statements) { return p->bare(statements); },
        [p, limit](int) { return p->path(limit); });
    state.counters["blend_computations"] = p->gradings;
}
// Four runs, two kinds by two limits. One iteration is enough because the repeated rounds are made
// inside the report call.
BENCHMARK(BM_Optimize)
    ->ArgNames({"postgres", "loops"})
    ->ArgsProduct({{0, 1}, {100, 10000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { designed.clear(); });
}
