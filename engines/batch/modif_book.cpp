/*
 * Applies modification books to the lines of a card and stores a changed line back as an
 * operation. Modify_book finds the version in force, gives each line the code or group it is
 * matched by, then runs the version's operations in order through Do_Modif_oper. Each operation
 * first folds a matched line's earlier change into its base, so operations build on each other.
 * The amount applied may trigger a set-off on another material or group. Totals are recalculated
 * once, after the last operation.
 */
#include "engines/batch/modif_book.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/dispatch/silo_stock.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "engines/batch/modif_writes.h"
#include "engines/card/card_model.h"
#include "engines/card/card_totals.h"

namespace {

// Makes room for the next change without losing the last one: base 300 with a change of 20 becomes
// base 320 with a change of 0.
void fold(TBatch_card_item& it) {
    it.Base_Qnt += it.Modif;
    it.Modif = 0;
}

// Keeps base plus change from going below zero: base 10 with a change of -15 ends with -10, so the
// line comes to 0.
void clip(TBatch_card_item& it) {
    if (it.Base_Qnt + it.Modif < 0)
        it.Modif = -it.Base_Qnt;
}

struct Oper {
    bool percent = false;
    bool addNonExist = false;
    bool save = false;
    int book = 0;
    int version = 0;
    int target = 0; // raw material or group
    double qnt = 0;
    double factor = 0;
    QString mask;
};

void stamp(TBatch_card_item& it, const Oper& op) {
    it.Mdo_No = op.book;
    it.Mdo_Ver = op.version;
}

// Changes every line of one raw material, as a material split over silos has several. A missing
// material gets a new line only if the caller allows it.
double onRawMaterial(CardModel& card, const Oper& op) {
    if (card.get_index_of_RM_code(op.target) < 0) {
        // A percentage has no base to work on when the line is missing, and a zero or negative
        // quantity has nothing to take away from.
        if (op.percent || !op.addNonExist || op.qnt <= 0)
            return 0;
        const auto rm = Read_Raw_Mat(op.target);
        if (!rm)
            return 0;
        // The base stays 0 and the whole quantity sits in Modif, so the line still shows that it
        // came from a modification.
        TBatch_card_item& it = card.addRawMatLine(*rm, 0, op.mask);
        it.Modif = op.qnt * op.factor;
        it.Active_modif_grp = it.Rm_Modif_grp;
        stamp(it, op);
        if (!it.isRelative()) {
            it.Real_qnt = it.Modif;
            it.Total_qnt = it.Real_qnt * card.Prod_qnt;
        }
        return it.Modif;
    }
    double sum = 0;
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        if (it.Raw_mat_code != op.target)
            continue;
        fold(it);
        it.Modif_Percent = 0;
        it.Modif_Type = op.percent;
        // With base 300, quantity 5 and factor 1, the percentage gives 15 before rounding. As a
        // fixed quantity, 10 on a line holding 60 percent of the silo split gives 6.
        if (op.percent) {
            it.Modif_Percent = op.qnt;
            it.Modif = Round_By_Size(op.qnt * op.factor * it.Base_Qnt / 100);
        } else {
            // A line split over silos takes its silo's share.
            it.Modif = it.Bu_Silo_percent * op.qnt * op.factor / 100;
        }
        clip(it);
        stamp(it, op);
        if (op.save)
            it.Mdo_modif_Mask = op.mask;
        // Added after the clip, so a set-off is worked out from what the line could really give
        // up.
        sum += it.Modif;
    }
    return sum;
}

// Works on the lines whose Active_modif_grp is the target, so selectLines must have run for this
// book first.
double onGroup(CardModel& card, const Oper& op) {
    double sum = 0;
    if (op.percent) {
        for (CardEntry& e : card.Card_List) {
            TBatch_card_item& it = *e.item;
            if (it.Active_modif_grp != op.target)
                continue;
            fold(it);
            it.Modif_Type = true;
            it.Modif_Percent = op.qnt;
            it.Modif = Round_By(QStringLiteral("R"), op.qnt * op.factor * it.Base_Qnt / 100, 0.1);
            sum += it.Modif;
            clip(it);
            stamp(it, op);
        }
        return sum;
    }
    // The sum is taken before any line changes, and the loop below leaves Real_qnt alone, so the
    // shares add up to 1. Real quantities of 300 and 100 split a quantity of 20 into 15 and 5. An
    // empty group returns 0, which also means no set-off.
    double groupQnt = 0;
    for (const CardEntry& e : card.Card_List)
        if (e.item->Active_modif_grp == op.target)
            groupQnt += e.item->Real_qnt;
    if (groupQnt <= 0)
        return 0;
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        if (it.Active_modif_grp != op.target)
            continue;
        // Shared pro rata to the real quantities as they stood before the operation.
        const double share = it.Real_qnt / groupQnt;
        fold(it);
        it.Modif = Round_By(QStringLiteral("R"), op.qnt * op.factor * share, 0.1);
        clip(it);
        it.Modif_Type = false;
        it.Modif_Percent = 0;
        stamp(it, op);
        sum += it.Modif;
    }
    return sum;
}

// The highest number wins, not the latest date: if version 3 became active on the 1st and version
// 2 on the 10th, version 3 is used on the 12th.
int activeVersion(int book, DateTime date) {
    // Unlike a mix version, a book version is in force from its active date on.
    auto q = Open_Kept_Sql(QStringLiteral("select max(MDT_VER) from XQ_MODIF_TICKETS where MDT_NO = :B"
                                          " and MDT_ACTIVE_DATE <= :D"),
                           {{"B", book}, {"D", date.days()}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

// Sets the key each line is matched and later saved by: the raw material code, or a group. For
// groups, the physical silo's group goes before the material's own, which is used when there is no
// silo or the silo's group is 0.
void selectLines(CardModel& card, bool byRawMaterial, int version) {
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        it.Mdo_Ver = version;
        if (byRawMaterial) {
            it.Active_modif_grp = it.Raw_mat_code;
            continue;
        }
        it.Active_modif_grp = it.Phis_Silo_num > 0 ? it.Phis_Silo_modif_grp : 0;
        if (it.Active_modif_grp == 0)
            it.Active_modif_grp = it.Rm_Modif_grp;
    }
}

} // namespace

double Do_Modif_oper(CardModel& card, bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                     bool Save_modif, int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                     double Oper_factor, const QString& item_mask) {
    // The values are matched to Oper's fields by position, so the order here must follow the
    // struct; swapping two of the bools would still compile.
    const Oper op{Modif_type_p, Add_non_exist_Rm, Save_modif,  Modif_book_no, Ver_no,
                  Modif_RM_grp, Modif_qnt,        Oper_factor, item_mask};
    return Modif_oper_type ? onRawMaterial(card, op) : onGroup(card, op);
}

int Modify_book(CardModel& card, int modif_book_No, double oper_factor, bool Add_non_exist_Rm,
                bool save_modif) {
    const DateTime date = card.calcDate();
    Write_Log(QStringLiteral("Modif_book:%1,Factor:%2Item=%3,load#:%4,Batch book:%5,Calc_qty=%6")
                  .arg(modif_book_No)
                  .arg(Log_Num(oper_factor), card.Item_Code.trimmed())
                  .arg(card.Date_time)
                  .arg(card.Batch_book)
                  .arg(Log_Num(card.Prod_qnt)),
              QStringLiteral("CALC_MIX"));
    auto book = Open_Kept_Sql(QStringLiteral("select MBK_OPER_TYPE from XQ_MODIF_BOOKS where MBK_NO = :B"),
                              {{"B", modif_book_No}});
    if (book->Eof())
        return 99;
    const bool byRawMaterial = book->Fields(0).AsString().toUpper() == QLatin1String("F");
    const int version = activeVersion(modif_book_No, date);
    selectLines(card, byRawMaterial, version);
    // Saving needs every line to carry this book and version, even those no operation touches,
    // because Save_Modif_Oper takes its key from the line. Folding first leaves only this book's
    // changes in Modif.
    if (save_modif && byRawMaterial) {
        for (CardEntry& e : card.Card_List) {
            fold(*e.item);
            e.item->Modif_Type = false;
            e.item->Modif_Percent = 0;
            e.item->Mdo_No = modif_book_No;
            e.item->Mdo_Ver = version;
        }
    }
    Run_Modif_Operations(
        modif_book_No, version, card.Item_Code, oper_factor, Add_non_exist_Rm, [&](const ModifStep& step) {
            return Do_Modif_oper(card, byRawMaterial, step.percent, step.addMissing, save_modif,
                                 modif_book_No, version, step.group, step.quantity, step.factor, step.mask);
        });
    // Group operations share by Real_qnt, so leaving the totals until now lets all operations of
    // the book split by the same quantities.
    calc_total_qnt(card, !card.Keep_Zero_qty, false);
    return 0;
}

// An index outside the card is ignored. The line supplies the key, but a fixed quantity is summed
// over all lines of its raw material: silo lines with changes of 6 and 4 are stored as one
// operation of 10. A percentage is stored as it stands.
void Save_Modif_Oper(CardModel& card, int Card_Item_Indx) {
    if (Card_Item_Indx < 0 || Card_Item_Indx >= card.lineCount())
        return;
    const TBatch_card_item& it = card.line(Card_Item_Indx);
    double quantity = 0;
    for (const CardEntry& e : card.Card_List)
        if (e.item->Raw_mat_code == it.Raw_mat_code)
            quantity += e.item->Modif;
    // The delete and the insert belong to one transaction, so the old operation is not lost
    // without its replacement.
    DbTransaction tx;
    Delete_Modif_Operation_Row(it.Mdo_No, it.Mdo_Ver, card.Item_Code, it.Active_modif_grp);
    Insert_Modif_Operation_Row({it.Mdo_No, it.Mdo_Ver, card.Item_Code, it.Active_modif_grp,
                                bool(it.Modif_Type), it.Modif_Type ? it.Modif_Percent : quantity,
                                std::nullopt, std::nullopt, std::nullopt});
    tx.commit();
}

// An applied change of 20 with ratio 3 to 4 gives 15; if either number is 0, the full 20 is used.
// The sign carries over, so moving the other material the opposite way takes a negative ratio.
// Nothing applied means no set-off.
std::optional<double> Set_Off_Quantity(int setOffGroup, double applied, double mul, double div) {
    if (setOffGroup <= 0 || applied == 0)
        return std::nullopt;
    return mul != 0 && div != 0 ? applied * mul / div : applied;
}

// The sort order affects the result, since a later percentage works on the base left by earlier
// operations: 10 percent twice on 100 gives 10, then 11.
void Run_Modif_Operations(int book, int version, const QString& itemCode, double factor, bool addMissing,
                          const std::function<double(const ModifStep&)>& apply) {
    auto ops =
        Open_Kept_Sql(QStringLiteral("select * from XQ_MODIF_OPERATIONS where MDO_NO = :B and MDO_VER = :V"
                                     " order by MDO_ITEM_MASK, MDO_RAW_MAT_GRP"),
                      {{"B", book}, {"V", version}});
    for (; !ops->Eof(); ops->Next()) {
        ModifStep step;
        step.mask = ops->FieldByName(QStringLiteral("MDO_ITEM_MASK")).AsString();
        if (!Mask_Match(step.mask, itemCode))
            continue;
        step.percent = ops->FieldByName(QStringLiteral("MDO_MODIF_TYPE")).AsString() == QLatin1String("T");
        step.addMissing = addMissing;
        step.group = int(ops->FieldByName(QStringLiteral("MDO_RAW_MAT_GRP")).AsInteger());
        step.quantity = ops->FieldByName(QStringLiteral("MDO_MODIF")).AsFloat();
        step.factor = factor;
        // The set-off depends on what the callback reports as applied, not on the stored quantity,
        // so a skipped operation that returns 0 causes none.
        const double applied = apply(step);
        const std::optional<double> setOff =
            Set_Off_Quantity(int(ops->FieldByName(QStringLiteral("MDO_SET_OFF_RMG")).AsInteger()), applied,
                             ops->FieldByName(QStringLiteral("MDO_SET_OFF_RATIO_MUL")).AsFloat(),
                             ops->FieldByName(QStringLiteral("MDO_SET_OFF_RATIO_DIV")).AsFloat());
        if (!setOff)
            continue;
        // The factor is not copied, because the applied amount already contains it. The result of
        // this second call is not used, so a set-off never triggers another.
        ModifStep offset;
        offset.group = int(ops->FieldByName(QStringLiteral("MDO_SET_OFF_RMG")).AsInteger());
        offset.quantity = *setOff;
        offset.mask = step.mask;
        apply(offset);
    }
}
