/*
 * Works out which materials returned concrete brings into a new load. Calc_Returned_Qnt reads the
 * old docket's quantities into a temporary card, applies the modification book of the concrete's
 * age band, and merges the result into the real card's lines. Modify_book_on_ret picks the version
 * and feeds each matching operation to the raw material or group routine, then closes with the
 * totals pass. save_Returned_qnt stores the returned quantities that the merge left on the lines,
 * so it has to run after the calculation.
 */
#include "engines/batch/returned_concrete.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/dispatch/dispatchers.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "engines/batch/modif_book.h"
#include "engines/card/card_model.h"

namespace {

const QString kMixTag = QStringLiteral("CALC_MIX");

// The temporary card of the returned concrete: lines and totals only, never loaded, priced or stored.
class ReturnedCard final : public CardModel {
public:
    int Calc_qnt() override { return 0; }
    bool Calc_Cost(bool) override { return false; }
    bool Save_batch_card(bool, bool) override { return false; }
};

double roundR(double value, double step) {
    return Round_By(QStringLiteral("R"), value, step);
}

void stamp(TBatch_card_item& it, int book, int version) {
    it.Mdo_No = book;
    it.Mdo_Ver = version;
}

// A percentage already yields a finished quantity. If the line stayed relative,
// calc_total_qnt_on_ret would multiply that quantity by the sum of the related group.
void makeNonRelative(TBatch_card_item& it) {
    it.Related_Rm_Grp = 0;
    it.Related_rm_codes_list.clear();
}

// The book of the returned concrete's age band, 0 when its batch book names none.
int ageBandBook(int batchBook, DateTime docketDate) {
    if (batchBook < 1)
        return 0;
    auto q =
        Open_Kept_Sql(QStringLiteral("select * from XQ_BATCH_BOOKS where BBK_NO = :B"), {{"B", batchBook}});
    if (q->Eof())
        return 0;
    // The age runs from the docket's date to the present moment, not to the card's date. Each
    // limit belongs to the older band: 9.9 minutes reads BBK_RET_MODIF_0, exactly 10 reads
    // BBK_RET_MODIF_10, and 60 or more reads BBK_RET_MODIF_60.
    const double minutes = double(docketDate.toQDateTime().msecsTo(Now().toQDateTime())) / 60000.0;
    const char* column = minutes < 10   ? "BBK_RET_MODIF_0"
                         : minutes < 20 ? "BBK_RET_MODIF_10"
                         : minutes < 30 ? "BBK_RET_MODIF_20"
                         : minutes < 45 ? "BBK_RET_MODIF_30"
                         : minutes < 60 ? "BBK_RET_MODIF_45"
                                        : "BBK_RET_MODIF_60";
    return int(q->FieldByName(QString::fromLatin1(column)).AsInteger());
}

// The returned card's lines: the docket's raw materials per unit of the docket, and what the part
// taken into the new load holds.
void loadReturnedLines(CardModel& card, CardModel& ret, const QString& docketItem) {
    // Summing by raw material makes one line of a material weighed from several silos. Rows that
    // save_Returned_qnt stored for this docket are summed too, so concrete returned into it
    // earlier is counted.
    const QString sql = QStringLiteral(
        "select * from (select SUM(SDQ_REAL_QNT) as REAL_QNT, SUM(SDQ_REQ_QNT) as REQ_QNT, SDQ_RAW_MAT"
        " from XQ_SHD_PQNT where SDQ_PLANT = :P and SDQ_NUMBER = :N group by SDQ_RAW_MAT) RET_QNT, XQ_RAW_MAT"
        " where RM_CODE = RET_QNT.SDQ_RAW_MAT order by RM_CODE");
    Show_Debug_Msg(sql);
    auto q = Open_Kept_Sql(sql, {{"P", card.Returned_From_shd_Plant}, {"N", card.Returned_From_shd_No}});
    for (; !q->Eof(); q->Next()) {
        // With a request of 100, a reading of 40 is replaced by 100, while 50 is kept, because
        // only a reading strictly below half is dropped.
        const double realQnt = q->FieldByName(QStringLiteral("REAL_QNT")).AsFloat();
        const double reqQnt = q->FieldByName(QStringLiteral("REQ_QNT")).AsFloat();
        // A weighing far below the request is taken as a failed reading: the request counts.
        const double used = realQnt <= 0 || realQnt < reqQnt / 2 ? reqQnt : realQnt;
        auto it = std::make_unique<TBatch_card_item>();
        it->Take_Raw_Mat(Raw_Mat_From_Row(*q));
        const int code = int(q->FieldByName(QStringLiteral("SDQ_RAW_MAT")).AsInteger());
        it->Raw_mat_code = code;
        it->Raw_Mat_Batched_RM_code = code;
        if (!it->isRelative()) {
            it->factor_mult = 1;
            it->factor_div = 1;
        }
        // The caller has already turned away a docket quantity of 0 or less, so the division
        // holds. For 2400 used on a docket of 8 the base is 300 per unit; with 2 units returned,
        // returned_qnt_real is 600.
        it->Base_Qnt = used / card.Returned_shd_total_qnt;
        it->Real_qnt = it->Base_Qnt;
        it->returned_qnt_real = it->Base_Qnt * card.Returned_Shd_Qnt;
        it->Mdo_modif_Mask = docketItem;
        it->Batch_Book_item = card.Batch_book;
        it->itm_Screens_tbl = card.Screens_tbl;
        it->Bu_Silo_num = 0;
        it->Bu_Silo_percent = 100;
        ret.addLine(std::move(it));
    }
}

// Looks for a line that batches the same material. A line found keeps its own base and total and
// receives only the returned quantities; otherwise a new line is added to the card.
void mergeInto(CardModel& card, const TBatch_card_item& r, const QString& docketItem) {
    const int found = card.get_index_of_batched_RM(r.Raw_mat_code);
    if (found >= 0) {
        TBatch_card_item& l = card.line(found);
        // Example: base 300, modification 10 and 2 units returned give a present quantity of 600
        // and a total of 620. returned_qnt_base becomes 310 and returned_qnt 2 * 600 - 620 = 580,
        // which is 600 less the modification of 20.
        l.returned_qnt_base = r.Modif + r.Base_Qnt;
        // The material present less the age-band modification of the returned part.
        l.returned_qnt = 2 * r.returned_qnt_real - r.Total_qnt;
        l.returned_qnt_real = r.returned_qnt_real;
        return;
    }
    auto it = std::make_unique<TBatch_card_item>();
    it->Raw_mat_code = r.Raw_mat_code;
    it->Raw_Mat_Batched_RM_code = r.Raw_mat_code;
    it->returned_qnt = roundR(r.Total_qnt, 0.1);
    it->returned_qnt_real = r.returned_qnt_real;
    it->Total_qnt = -r.returned_qnt_real;
    it->Rm_Replace = r.Rm_Replace;
    it->Mdo_modif_Mask = docketItem;
    it->Batch_Book_item = card.Batch_book;
    it->itm_Screens_tbl = card.Screens_tbl;
    it->Bu_Silo_num = 0;
    it->Bu_Silo_percent = 100;
    card.addLine(std::move(it));
}

double onRawMaterial(CardModel& card, bool percent, bool addNonExist, int book, int version, int target,
                     double q, double f, const QString& mask) {
    const int index = card.get_index_of_RM_code(target);
    if (index < 0) {
        // A missing material gets a line only for a positive plain quantity: a percentage has no
        // base to work on. Returning 0 tells the caller that nothing changed, so nothing is set
        // off either.
        if (percent || !addNonExist || q <= 0)
            return 0;
        const auto rm = Read_Raw_Mat(target);
        if (!rm)
            return 0;
        TBatch_card_item& it = card.addRawMatLine(*rm, 0, mask);
        it.Modif = q * f;
        // Modify_book_on_ret assigned the groups before this line existed, so the line gets its
        // own here.
        it.Active_modif_grp = it.Rm_Modif_grp;
        stamp(it, book, version);
        // On a relative line Modif is still a rate; calc_total_qnt_on_ret turns it into a quantity
        // once the related lines are known.
        if (!it.isRelative()) {
            it.Real_qnt = it.Modif;
            it.Total_qnt = Round_By_Size(it.Real_qnt * card.Prod_qnt);
        }
        return it.Modif;
    }
    TBatch_card_item& it = card.line(index);
    // An operation replaces the line's earlier modification instead of adding to it: +10 followed
    // by +5 leaves 5.
    it.Modif = 0;
    it.Modif_Percent = 0;
    it.Modif_Type = percent;
    if (percent) {
        it.Modif_Percent = q;
        // 5 percent with factor 1 on a base of 300 gives 15. The relation is cut before the test
        // below, so that Real_qnt is updated for this line as well.
        it.Modif = roundR(q * f * it.Base_Qnt / 100, 0.01);
        makeNonRelative(it);
    } else {
        it.Modif = q * f;
    }
    if (!it.isRelative())
        it.Real_qnt = it.Base_Qnt + it.Modif;
    stamp(it, book, version);
    return it.Modif;
}

// Returns the sum of the changes after rounding, which is the amount that can be set off against
// another group. A percentage applies to each line's own base, while a plain quantity is shared
// out over the group.
double onGroup(CardModel& card, bool percent, int book, int version, int target, double q, double f) {
    double sum = 0;
    if (percent) {
        for (CardEntry& e : card.Card_List) {
            TBatch_card_item& it = *e.item;
            if (it.Active_modif_grp != target)
                continue;
            it.Modif_Type = true;
            it.Modif_Percent = q;
            it.Modif = roundR(q * f * it.Base_Qnt / 100, 0.01);
            sum += it.Modif;
            makeNonRelative(it);
            it.Real_qnt = it.Base_Qnt + it.Modif;
            stamp(it, book, version);
        }
        return sum;
    }
    // The sum is taken before any line changes, since the loop below alters Real_qnt and would
    // shift the shares of later lines.
    double groupQnt = 0;
    for (const CardEntry& e : card.Card_List)
        if (e.item->Active_modif_grp == target)
            groupQnt += e.item->Real_qnt;
    // With no line in the group, or only zero quantities, there is nothing to share by and the
    // division below would fail.
    if (groupQnt <= 0)
        return 0;
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        if (it.Active_modif_grp != target)
            continue;
        // A quantity of 10 over lines of 300 and 100 gives 7.5 and 2.5. The shares follow
        // Real_qnt, so changes made by earlier operations weigh in.
        it.Modif = roundR(q * f * it.Real_qnt / groupQnt, 0.1);
        if (!it.isRelative())
            it.Real_qnt = it.Base_Qnt + it.Modif;
        it.Modif_Type = false;
        it.Modif_Percent = 0;
        stamp(it, book, version);
        sum += it.Modif;
    }
    return sum;
}

} // namespace

// Run this once per set of modifications: it overwrites a relative line's Modif, a rate until
// then, with a quantity, and a second pass would multiply it again. Lines are handled in card
// order, so a relative line that depends on another relative line sees the value that one has at
// that moment.
void calc_total_qnt_on_ret(CardModel& card) {
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        if (it.isRelative()) {
            double s = 0;
            for (const CardEntry& b : card.Card_List)
                if (b.item->Rm_Relativity_Group == it.Related_Rm_Grp)
                    s += b.item->Real_qnt;
            // A divider of 0 would make the line infinite; it counts as 1.
            const double div = it.factor_div != 0 ? it.factor_div : 1;
            // With related lines summing to 400, a rate of 0.5, multiplier 1 and divider 100, the
            // modification is 2.
            it.Modif = roundR(s * it.Modif * it.factor_mult / div, 0.001);
            it.Real_qnt = it.Base_Qnt + it.Modif;
        }
        it.Total_qnt = roundR(card.Prod_qnt * it.Real_qnt, 0.001);
    }
}

double Do_Modif_oper_on_ret(CardModel& card, bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                            int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                            double Oper_factor, const QString& item_mask) {
    if (Modif_oper_type)
        return onRawMaterial(card, Modif_type_p, Add_non_exist_Rm, Modif_book_no, Ver_no, Modif_RM_grp,
                             Modif_qnt, Oper_factor, item_mask);
    // The mask and the add-missing flag are not passed on: a group operation changes existing
    // lines and adds none.
    return onGroup(card, Modif_type_p, Modif_book_no, Ver_no, Modif_RM_grp, Modif_qnt, Oper_factor);
}

int Modify_book_on_ret(CardModel& card, int modif_book_No, double oper_factor, bool Add_non_exist_Rm) {
    const DateTime date = card.calcDate();
    card.Item_Code = card.Item_Code.trimmed();
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        // The group of the physical silo comes before the material's own, which serves only where
        // the line still has none.
        if (it.Phis_Silo_num > 0)
            it.Active_modif_grp = it.Phis_Silo_modif_grp;
        if (it.Active_modif_grp == 0)
            it.Active_modif_grp = it.Rm_Modif_grp;
    }
    // The first row is the version in force: with version 2 active from day 100 and version 3 from
    // day 120, a card of day 110 uses 2.
    auto ver = Open_Kept_Sql(
        QStringLiteral("select MDT_VER from XQ_MODIF_TICKETS where MDT_NO = :B"
                       " and MDT_ACTIVE_DATE <= :D order by MDT_ACTIVE_DATE desc, MDT_VER desc"),
        {{"B", modif_book_No}, {"D", date.days()}});
    if (ver->Eof()) {
        // The totals are still needed without a version, because mergeInto reads Total_qnt.
        calc_total_qnt_on_ret(card);
        return 99;
    }
    const int version = int(ver->Fields(0).AsInteger());
    auto book = Open_Kept_Sql(QStringLiteral("select MBK_OPER_TYPE from XQ_MODIF_BOOKS where MBK_NO = :B"),
                              {{"B", modif_book_No}});
    // Only the letter "F" makes it a raw material book; a missing book row or another letter is
    // handled as a group book.
    const bool byRawMaterial = !book->Eof() && book->Fields(0).AsString().toUpper() == QLatin1String("F");
    if (byRawMaterial)
        for (CardEntry& e : card.Card_List)
            e.item->Active_modif_grp = e.item->Raw_mat_code;
    Run_Modif_Operations(
        modif_book_No, version, card.Item_Code, oper_factor, Add_non_exist_Rm, [&](const ModifStep& step) {
            // The change is handed back to Run_Modif_Operations, which needs it to work out the
            // set-off.
            return Do_Modif_oper_on_ret(card, byRawMaterial, step.percent, step.addMissing, modif_book_No,
                                        version, step.group, step.quantity, step.factor, step.mask);
        });
    calc_total_qnt_on_ret(card);
    return 0;
}

void Calc_Returned_Qnt(CardModel& card) {
    if (card.Returned_From_shd_No == 0)
        return;
    ReturnedCard ret;
    ret.Plant_no = card.Returned_From_shd_Plant;
    ret.Mix_Plant = 0;
    ret.Mix_Batch_Unit = 0;
    ret.Date_time = card.Returned_From_shd_No;
    // The lines hold quantities per unit, so their totals come out for the returned part only.
    ret.Prod_qnt = card.Returned_Shd_Qnt;
    const std::optional<DocketRow> docket =
        Read_Docket_Kept(card.Returned_From_shd_Plant, card.Returned_From_shd_No);
    card.Returned_shd_total_qnt = docket ? docket->qnt : 0;
    // Every raw material is counted per unit of the returned docket: without a quantity there is no
    // unit to count by, and a line of infinite quantity must never reach the silos.
    if (card.Returned_shd_total_qnt <= 0) {
        Write_Log(QStringLiteral("Returned_Ticket: docket %1/%2 %3, nothing deducted")
                      .arg(card.Returned_From_shd_Plant)
                      .arg(card.Returned_From_shd_No)
                      .arg(!docket ? QStringLiteral("not found") : QStringLiteral("has no quantity")),
                  kMixTag);
        return;
    }
    const QString docketItem = docket->item;
    ret.Item_Code = docketItem;
    // The age band comes from the batch book of the returned docket, not from that of the new
    // load.
    const int band = ageBandBook(docket->batchBook, docket->date);
    loadReturnedLines(card, ret, docketItem);
    // Modify_book_on_ret runs the totals pass on both of its exits, so it is called directly only
    // when there is no book.
    if (band >= 1)
        Modify_book_on_ret(ret, band, 1, true);
    else
        calc_total_qnt_on_ret(ret);
    ret.log_mix(QStringLiteral("Returned_Ticket:"));
    for (const CardEntry& e : ret.Card_List)
        mergeInto(card, *e.item, docketItem);
    card.log_mix(QStringLiteral("After_ret_calc:"));
}

void save_Returned_qnt(CardModel& card, int Plant, int Shd_Number) {
    QList<QVariantList> rows;
    for (const CardEntry& e : card.Card_List) {
        const TBatch_card_item& it = *e.item;
        if (it.returned_qnt_real <= 0)
            continue;
        // The silo code is negated, which sets the row apart from a normal weighing wherever the
        // line has a silo. Requested and real quantity are equal, so loadReturnedLines takes the
        // real one if this docket is itself returned later.
        rows << QVariantList{Plant,
                             Shd_Number,
                             it.Raw_mat_code,
                             -it.Bu_Silo_num,
                             0,
                             it.returned_qnt_real,
                             it.returned_qnt_real,
                             0,
                             0,
                             0};
    }
    if (rows.isEmpty())
        return;
    // Every line in one statement: all stored or, on a failure, none.
    DbTransaction tx;
    Sql_Row_Inserter(QStringLiteral("XQ_SHD_PQNT"),
                     {QStringLiteral("SDQ_PLANT"), QStringLiteral("SDQ_NUMBER"),
                      QStringLiteral("SDQ_RAW_MAT"), QStringLiteral("SDQ_SILO_CODE"),
                      QStringLiteral("SDQ_BASE_QNT"), QStringLiteral("SDQ_REQ_QNT"),
                      QStringLiteral("SDQ_REAL_QNT"), QStringLiteral("SDQ_HUM_PER"),
                      QStringLiteral("SDQ_SUPP"), QStringLiteral("SDQ_SUPP_PLANT")},
                     true)
        .insertRows(rows);
    tx.commit();
}
