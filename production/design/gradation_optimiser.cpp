/*
 * Searches for the aggregate blend that grades closest to the optimum, then scales it into a full
 * mix. Optimize_Mix drives the work: Optimise_Search starts from equal shares and shifts quantity
 * between neighbouring aggregates, regrading after each shift, and Proportion_Mix then turns the
 * winning shares into quantities for the other materials too. Two cards carry the search, a
 * working card for trials and a best card holding the lowest Total_Diff_From_Opt so far, and line
 * indexes are used across both, so their lines must stay in the same order. The caller's card is
 * written only when the result beats it.
 */
#include "production/design/gradation_optimiser.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/small_calcs.h"
#include "core/values/value_calcs.h"
#include "engines/batch/batch_card.h"
#include "engines/card/grading.h"

#include <algorithm>
#include <cmath>

namespace {

bool isType(const TBatch_card_item& line, char type) {
    return line.RM_TYPE == QLatin1Char(type);
}

double unitRatio(int from, int to) {
    qint64 m = 1, d = 1;
    return Get_Unit_Ratio(from, to, m, d);
}

// Copies line values into the target's existing lines, as a trial is undone or kept.
void copyLines(const CardModel& from, CardModel& to) {
    from.Assign_to_Card(to, false, false);
}

// The largest deviation of the blend and each aggregate's contribution to it, written on the best
// card's aggregate lines; returns those lines by decreasing whole contribution.
std::vector<int> linesByContribution(CardModel& best) {
    std::vector<int> lines;
    for (int i = 0; i < best.lineCount(); ++i) {
        TBatch_card_item& it = best.line(i);
        if (!isType(it, 'A'))
            continue;
        // Both fields collect running maxima below, so values left by an earlier pass must be
        // cleared first.
        it.Aggregate_Contibution_to_Diff = 0;
        it.Aggregate_Diff_Percent = 0;
        for (int s = 0; s < best.Count_Of_Grades; ++s) {
            it.Aggregate_Diff_Percent =
                std::max(it.Aggregate_Diff_Percent, std::abs(best.GRD_PASS_card[s] - best.Opt_Grd[s]));
            // The sign of the deviation selects which impact applies: zero or negative takes the
            // down impact, positive the up impact.
            const double c = best.OPT_diff[s] <= 0 ? std::abs(best.OPT_diff[s] * it.Impact_on_Screen_Down[s])
                                                   : std::abs(best.OPT_diff[s] * it.Impact_on_screen_Up[s]);
            it.Aggregate_Contibution_to_Diff = std::max(it.Aggregate_Contibution_to_Diff, c);
        }
        lines.push_back(i);
    }
    // Only whole parts are compared, so 3.9 and 3.2 count as equal, and the stable sort then keeps
    // them in card order. The order matters because the search takes the first line that brings an
    // improvement.
    std::stable_sort(lines.begin(), lines.end(), [&best](int a, int b) {
        return std::trunc(best.line(a).Aggregate_Contibution_to_Diff) >
               std::trunc(best.line(b).Aggregate_Contibution_to_Diff);
    });
    return lines;
}

// Tries the two moves of one aggregate line on the working card; true when one beat the best card
// (the working card then holds it).
bool tryLine(CardModel& working, CardModel& best, const std::vector<int>& places, int lineIndex,
             int& gradings) {
    const TBatch_card_item& it = best.line(lineIndex);
    const int nA = int(places.size());
    // An aggregate missing from places gets p equal to nA. Move_Share rejects that index, so such
    // a line changes nothing and the trial fails.
    const int p = int(std::find(places.begin(), places.end(), lineIndex) - places.begin());
    const int k = std::clamp(it.Active_Screen, 0, kGrades - 1);
    const double d = best.OPT_diff[k];
    // The step grows with the largest deviation: with a total of 1000 and a deviation of 8 it is 8
    // * 1000 / 400 = 20. Truncation makes it 0 for deviations below 0.4 at that total, and then
    // nothing moves.
    double q = std::trunc(it.Aggregate_Diff_Percent * best.Total_Agregate_qnt / 400);
    const bool last = p >= nA - 1;

    // Both moves make the blend finer when it is too coarse at the key sieve (d <= 0), coarser else.
    if (d <= 0)
        q = last ? Move_Share(working, places, p - 1, p, q) : Move_Share(working, places, p, p + 1, q);
    else
        q = last ? Move_Share(working, places, p, p - 1, q) : Move_Share(working, places, p + 1, p, q);
    calc_grading(working, false);
    ++gradings;
    if (working.Total_Diff_From_Opt < best.Total_Diff_From_Opt)
        return true;

    // The second move has to start from the best quantities, not on top of the first move. It uses
    // the previous place where the first used the next one; a line at either end has a single
    // neighbour for both. By now q is the amount the first move really shifted, which may be less
    // than the computed step.
    copyLines(best, working);
    if (d <= 0)
        p == 0 ? Move_Share(working, places, p, p + 1, q) : Move_Share(working, places, p - 1, p, q);
    else
        p == 0 ? Move_Share(working, places, p + 1, p, q) : Move_Share(working, places, p, p - 1, q);
    calc_grading(working, false);
    ++gradings;
    if (working.Total_Diff_From_Opt < best.Total_Diff_From_Opt)
        return true;
    copyLines(best, working);
    return false;
}

} // namespace

// Text that is not a whole number, including empty text, gives 100. Zero and negative numbers pass
// through, and the search still makes one pass with them.
int Loop_Limit(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 100;
}

// Gives line indexes in grading order, so adjacent entries are neighbours in grading and not
// necessarily on the card. Lines are matched by item pointer, so the grading list must refer to
// this card's own items.
std::vector<int> Aggregate_Places(const CardModel& card) {
    std::vector<int> places;
    if (!card.Card_List_By_Grading)
        return places;
    for (const GradingEntry& g : *card.Card_List_By_Grading) {
        if (!isType(*g.item, 'A'))
            continue;
        for (int i = 0; i < card.lineCount(); ++i)
            if (card.Card_List[size_t(i)].item.get() == g.item)
                places.push_back(i);
    }
    return places;
}

// Keeps the sum of the two lines unchanged and never takes more than the giver holds: a step of 50
// from a line with 30 moves 30 and returns 30. With an invalid pair of places nothing moves and
// the step comes back as given.
double Move_Share(CardModel& card, const std::vector<int>& places, int from, int to, double step) {
    const int n = int(places.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return step;
    TBatch_card_item& giver = card.line(places[size_t(from)]);
    TBatch_card_item& taker = card.line(places[size_t(to)]);
    const double moved = std::max(0.0, std::min(step, giver.Total_qnt));
    giver.Total_qnt -= moved;
    taker.Total_qnt += moved;
    return moved;
}

int Optimise_Search(const CardModel& screen, CardModel& best, int loopLimit, int* gradings) {
    int computed = 0;
    // Without a grading order or sieves a recomputation would read the database; with fewer than two
    // aggregates there is no neighbour to move quantity to.
    if (!screen.Card_List_By_Grading || screen.Count_Of_Grades <= 0 || screen.Screens_tbl == 0)
        return 0;
    BatchCard working;
    screen.Assign_to_Card(working, false, true);
    const std::vector<int> places = Aggregate_Places(working);
    const int nA = int(places.size());
    if (nA < 2) {
        working.close(false);
        return 0;
    }
    // The shares add up to 1000, for example 250 each for four aggregates, and the moves preserve
    // that sum. Proportion_Mix relies on it when it divides by 1000.
    for (int i : places)
        working.line(i).Total_qnt = 1000.0 / nA;
    calc_grading(working, false);
    ++computed;
    working.Assign_to_Card(best, false, true);

    int passes = 0;
    bool accepted = true;
    // A pass ends at the first accepted move, and the contributions are then computed afresh. The
    // search stops when a whole pass improves nothing or the limit is reached; the first pass runs
    // whatever the limit.
    while (accepted && (passes == 0 || passes < loopLimit)) {
        ++passes;
        accepted = false;
        for (int lineIndex : linesByContribution(best)) {
            // The contributions were written on the best card; the working card follows it.
            copyLines(best, working);
            if (tryLine(working, best, places, lineIndex, computed)) {
                copyLines(working, best);
                accepted = true;
                break;
            }
        }
    }
    working.close(false);
    if (gradings)
        *gradings = computed;
    return passes;
}

// Picks the row with the nearest modulus, without interpolating. On a tie the lower modulus stays,
// since rows come in ascending order: 2.75 between 2.5 and 3.0 takes the row of 2.5. An empty
// table gives 0.
double Water_For_Fineness(int book, double finenessModulus) {
    auto q = Open_Sql(QStringLiteral("select WFM_FINENESS_MODULUS, WFM_WATER_QNT from XQ_WATER_FINES_MOD"
                                     " where WFM_BATCH_BOOK = :B order by WFM_FINENESS_MODULUS"),
                      {{"B", book}});
    bool any = false;
    double closest = 0, water = 0;
    for (; !q->Eof(); q->Next()) {
        const double distance = std::abs(q->Fields(0).AsFloat() - finenessModulus);
        if (!any || distance < closest) {
            any = true;
            closest = distance;
            water = q->Fields(1).AsFloat();
        }
    }
    return water;
}

CementRatio Cement_Ratio_For(int book, const QString& itemCode) {
    auto q =
        Open_Sql(QStringLiteral("select WCR_ITEM_CODE, WCR_RATIO_MUL, WCR_RATIO_DIV from XQ_WTR_CMNT_RATIO"
                                " where WCR_BATCH_BOOK = :B order by WCR_ITEM_CODE"),
                 {{"B", book}});
    CementRatio chosen;
    int lowest = 0;
    for (; !q->Eof(); q->Next()) {
        const int score = Match_Item_Mask(itemCode, q->Fields(0).AsString().trimmed());
        const double div = q->Fields(2).AsFloat();
        if (score < 1 || div == 0)
            continue;
        // The lowest score of at least 1 wins, so scores 3, 1, 2 choose the second row; equal
        // scores keep the earlier item code.
        if (!chosen.found || score < lowest) {
            chosen = {true, q->Fields(1).AsFloat(), div};
            lowest = score;
        }
    }
    return chosen;
}

bool Proportion_Mix(CardModel& best, bool concrete, double typeTTotal, int typeTCount) {
    if (concrete) {
        int nC = 0, nW = 0;
        double F = 0;
        // The checks run before any quantity is written, so a refusal leaves the card unchanged.
        // They also rule out the later divisions by cement density and by F, which comes from the
        // last aggregate line.
        for (int i = 0; i < best.lineCount(); ++i) {
            const TBatch_card_item& it = best.line(i);
            if (isType(it, 'C')) {
                ++nC;
                if (it.Density == 0)
                    return false;
            } else if (isType(it, 'W')) {
                ++nW;
            } else if (isType(it, 'A')) {
                F = it.Rm_Volume_Factor;
            }
        }
        if (F == 0)
            return false;
        const double W = Water_For_Fineness(best.Batch_book, best.Fineness_modulus);
        const CementRatio ratio = Cement_Ratio_For(best.Batch_book, best.Item_Code);
        const double C = ratio.found ? W * ratio.mul / ratio.div : 0;
        double Vc = 0, Vw = 0, D = 0;
        for (int i = 0; i < best.lineCount(); ++i) {
            TBatch_card_item& it = best.line(i);
            if (isType(it, 'C')) {
                it.Total_qnt = C / nC;
                Vc += it.Rm_Volume_Factor * it.Total_qnt / it.Density;
            } else if (isType(it, 'W')) {
                it.Total_qnt = W / nW;
                if (it.RM_Is_Volumetric)
                    Vw += it.Rm_Volume_Factor * it.Total_qnt;
                else if (it.Density != 0)
                    Vw += it.Rm_Volume_Factor * it.Total_qnt / it.Density;
                else
                    Vw += it.Total_qnt;
            } else if (isType(it, 'A')) {
                D += it.Density * it.Total_qnt;
            }
        }
        // Aggregates fill what water and cement leave of one unit of volume. Shares of 600 and 400
        // with densities 2.5 and 2.75 give D = 2600, a mean density of 2.6; with Va = 0.7 and F =
        // 0.001, M is 1820 and the lines become 1092 and 728.
        const double Va = 1 - Vw - Vc;
        const double M = (D / 1000) * Va / F;
        for (int i = 0; i < best.lineCount(); ++i) {
            TBatch_card_item& it = best.line(i);
            if (isType(it, 'A'))
                it.Total_qnt = it.Total_qnt * M / 1000;
        }
    } else {
        const TBatch_card_item* firstT = nullptr;
        for (int i = 0; i < best.lineCount(); ++i) {
            TBatch_card_item& it = best.line(i);
            if (!isType(it, 'T'))
                continue;
            if (!firstT)
                firstT = &it;
            it.Total_qnt = typeTTotal / typeTCount;
        }
        // The whole total is converted with the unit of the first such line, so these lines are
        // taken to share one unit. Without any, totalT is 0 and the aggregates fill the whole mix:
        // a share of 250 gives 0.25 before unit conversion, or 0.2375 when totalT is 0.05.
        const double totalT =
            firstT ? typeTTotal * unitRatio(firstT->Raw_mat_usage_unit_code, best.Item_Unit_Code) : 0;
        for (int i = 0; i < best.lineCount(); ++i) {
            TBatch_card_item& it = best.line(i);
            if (isType(it, 'A'))
                it.Total_qnt = unitRatio(best.Item_Unit_Code, it.Raw_mat_usage_unit_code) * it.Total_qnt /
                               1000 * (1 - totalT);
        }
    }
    for (int i = 0; i < best.lineCount(); ++i)
        best.line(i).Base_Qnt = best.line(i).Total_qnt;
    return true;
}

bool Optimize_Mix(CardModel& screen, const QString& loopText, const QString& mixCalcType, int* gradings) {
    double typeTTotal = 0;
    int typeTCount = 0;
    for (int i = 0; i < screen.lineCount(); ++i)
        if (isType(screen.line(i), 'T')) {
            typeTTotal += screen.line(i).Total_qnt;
            ++typeTCount;
        }
    BatchCard best;
    const int passes = Optimise_Search(screen, best, Loop_Limit(loopText), gradings);
    bool taken = false;
    // The order of the conditions matters: best is filled only when passes is above 0, and
    // Proportion_Mix rewrites its quantities, so it runs last and only for a blend that is
    // strictly better than the caller's.
    if (passes > 0 && best.Total_Diff_From_Opt < screen.Total_Diff_From_Opt &&
        Proportion_Mix(best, mixCalcType == QLatin1String("C"), typeTTotal, typeTCount)) {
        // Proportioning changed the quantities, so the card is graded again before its values
        // reach the caller.
        calc_grading(best, false);
        if (gradings)
            ++*gradings;
        best.Assign_to_Card(screen, false, true);
        taken = true;
    }
    best.close(false);
    return taken;
}
