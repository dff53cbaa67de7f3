/*
 * Turns base quantities and modifications into quantities per unit and for the load.
 * calc_total_qnt clears the results of an earlier pass, then calcItemQnt works through the lines,
 * calling itself for the lines a relative one is dosed on, so outside a ring their order in the
 * card does not matter. The rows go to Save_Batch_Card_Rows before setOff runs, so quantities
 * moved and lines removed after that are not in that store.
 */
#include "engines/card/card_totals.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/card/card_model.h"
#include "engines/card/grading.h"
#include "engines/card/stored_card.h"

#include <QSet>
#include <cmath>

namespace {

constexpr int kRelativeGroupsTable = 3411;
constexpr int kRelativeGroupMembers = 9;

double roundR(double value, double step) {
    return Round_By(QStringLiteral("R"), value, step);
}

// "#12#15#0#...#": the raw materials of a relative group, each between "#".
QString relativeCodes(int group) {
    QString list;
    for (int n = 1; n <= kRelativeGroupMembers; ++n) {
        int code = 0;
        Get_Val_Fld_Int(kRelativeGroupsTable, group, QStringLiteral("RM_") + QString::number(n), code);
        list += QLatin1Char('#') + QString::number(code);
    }
    // The closing "#" lets isBaseOf search for "#15#" and not hit 115 or 150.
    return list + QLatin1Char('#');
}

// A base qualifies by its own group number or by its code in the list, so the caller fills
// Related_rm_codes_list first. Lines sharing a batched code, such as silo parts of one material,
// never dose each other.
bool isBaseOf(const TBatch_card_item& base, const TBatch_card_item& relative) {
    if (base.Raw_Mat_Batched_RM_code == relative.Raw_Mat_Batched_RM_code)
        return false;
    return base.Rm_Relativity_Group == relative.Related_Rm_Grp ||
           relative.Related_rm_codes_list.contains(
               QLatin1Char('#') + QString::number(base.Raw_Mat_Batched_RM_code) + QLatin1Char('#'));
}

// Lines whose relative dosing is being computed: met again (lines dosed on each other), such a line
// counts with the quantity it has, so a ring ends.
using InProgress = QSet<const TBatch_card_item*>;

// For a relative line, Base_Qnt is a share of its bases: with bases of 300 and 50, Base_Qnt 2 and
// factors 1/100, Real_qnt is 2 * 350 / 100 = 7, and a load of 6 gives 42 less what was returned.
void calcItemQnt(CardModel& card, TBatch_card_item& it, InProgress& inProgress) {
    if (it.Total_calculated)
        return;
    if (!it.isRelative()) {
        it.Real_qnt = it.Base_Qnt + it.Modif;
        // The returned quantity counts for the whole load, so it comes off after the
        // multiplication. The result can fall below 0, which calc_total_qnt then sets off.
        it.Total_qnt = roundR(it.Real_qnt * card.Prod_qnt - it.returned_qnt, 0.001);
        it.Base_qnt_total = roundR(it.Base_Qnt * card.Prod_qnt, 0.001);
        it.Total_calculated = true;
        return;
    }
    if (it.Related_rm_codes_list.isEmpty())
        it.Related_rm_codes_list = relativeCodes(it.Related_Rm_Grp);
    inProgress.insert(&it);
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& base = *e.item;
        if (&base == &it || !isBaseOf(base, it))
            continue;
        if (!inProgress.contains(&base))
            calcItemQnt(card, base, inProgress);
        // This adds up, so Relative_qnt must be 0 when the pass starts.
        it.Relative_qnt += base.Real_qnt;
    }
    inProgress.remove(&it);
    // A divider of 0 would make the line infinite; it counts as 1.
    const double ratio = double(it.factor_mult) / (it.factor_div != 0 ? it.factor_div : 1);
    it.Base_qnt_total = roundR(it.Base_Qnt * it.Relative_qnt * card.Prod_qnt * ratio, 0.001);
    it.Real_qnt = roundR((it.Base_Qnt + it.Modif) * it.Relative_qnt * ratio, 0.001);
    it.Total_qnt = roundR(it.Real_qnt * card.Prod_qnt - it.returned_qnt, 0.001);
    it.Total_calculated = true;
}

// A density of 0 (a test without one) counts as 1, as a line without tests has.
double usableDensity(double density) {
    return density != 0 ? density : 1;
}

// Compares volumes, since equal weights of two materials fill different space. With -20 at density
// 1 against 100 at 2.5, the volumes are -20 and 40, so the replacement keeps 20 * 2.5 = 50 and the
// negative line becomes 0. With -60 the replacement becomes 0 and -20 stays on the negative line.
void setOff(CardModel& card, int i, int j) {
    TBatch_card_item& neg = card.line(i);
    TBatch_card_item& rep = card.line(j);
    Get_GRD(neg, Now(), 0);
    Get_GRD(rep, Now(), 0);
    const QString tag = QStringLiteral("CALC_MIX");
    Write_Log(QStringLiteral("replace->RM#%1:%2,Replace:%3,Total_Qty:%4,Density:%5")
                  .arg(i)
                  .arg(neg.Raw_mat_code)
                  .arg(neg.Rm_Replace)
                  .arg(Log_Num(neg.Total_qnt), Log_Num(neg.Density)),
              tag);
    Write_Log(QStringLiteral("With   ->RM#%1:%2,Total_Qty:%3,Density:%4")
                  .arg(j)
                  .arg(rep.Raw_mat_code)
                  .arg(Log_Num(rep.Total_qnt), Log_Num(rep.Density)),
              tag);
    const double di = usableDensity(neg.Density);
    const double dj = usableDensity(rep.Density);
    const double vi = neg.Total_qnt / di;
    const double vj = rep.Total_qnt / dj;
    if (std::abs(vi) > vj) {
        neg.Total_qnt = di * (vi + vj);
        rep.Total_qnt = 0;
    } else {
        rep.Total_qnt = dj * (vj + vi);
        neg.Total_qnt = 0;
    }
}

} // namespace

void calc_total_qnt(CardModel& card, bool remove_zero_qnt, bool add_modif_to_base) {
    // All lines are reset before the first is computed, because the recursion can reach lines
    // further down the list.
    for (CardEntry& e : card.Card_List) {
        e.item->Total_calculated = false;
        e.item->Relative_qnt = 0;
    }
    InProgress inProgress;
    for (CardEntry& e : card.Card_List) {
        if (add_modif_to_base) {
            e.item->Base_Qnt += e.item->Modif;
            e.item->Modif = 0;
        }
        calcItemQnt(card, *e.item, inProgress);
    }
    if (!card.SilentMode)
        Save_Batch_Card_Rows(card, false, false);
    for (int i = 0; i < card.lineCount();) {
        TBatch_card_item& it = card.line(i);
        if (it.Total_qnt < 0 && it.Rm_Replace >= 1) {
            const int j = card.get_index_of_batched_RM(it.Rm_Replace);
            if (j >= 0 && j != i)
                setOff(card, i, j);
        } else if (it.Total_qnt == 0 && remove_zero_qnt) {
            // The next line moves into position i, so the index stays.
            card.removeLine(i);
            continue;
        }
        ++i;
    }
    card.log_mix(QStringLiteral("Calc_Total_qnt"));
}
