#include "engines/batch/mix_loading.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/items/item_rows.h"
#include "core/runtime/log.h"
#include "engines/batch/modif_book.h"
#include "engines/card/card_model.h"
#include "engines/card/card_totals.h"
#include "engines/card/stored_card.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace {

constexpr int kNoVersion = 99;
constexpr int kNoBaseVersion = 98;

using RawMats = QHash<int, RawMatRow>;

RawMats readRawMats() {
    RawMats all;
    // Read at every load: kept prepared, so the text is not parsed again each time.
    auto q = Open_Kept_Sql(QStringLiteral("select * from XQ_RAW_MAT"));
    for (; !q->Eof(); q->Next()) {
        RawMatRow r = Raw_Mat_From_Row(*q);
        all.insert(r.code, r);
    }
    return all;
}

// The rows of a version's components and of its modification books (a row may be both), read once for
// both, in the order of the key.
std::unique_ptr<TQZRZQQuery> openVersionRows(CardModel& card, const QString& code, int version) {
    return card.openMixQuery(
        QStringLiteral("select * from XQ_BBK_MIX_COMP where ") + Mix_Version_Keys(QStringLiteral("BBC")) +
            QStringLiteral(" and BBC_VER_NO = :V and (BBC_RM_CODE > 0 or BBC_MOD_BOOK > 0)"
                           " order by BBC_RM_CODE, BBC_MOD_BOOK"),
        code, {{"V", version}});
}

void loadComponents(CardModel& card, const QString& code, TQZRZQQuery& comps, const RawMats& rawMats) {
    for (comps.First(); !comps.Eof(); comps.Next()) {
        const int rmCode = int(comps.FieldByName(QStringLiteral("BBC_RM_CODE")).AsInteger());
        if (rmCode <= 0)
            continue;
        const double qnt = Round_By_Size(comps.FieldByName(QStringLiteral("BBC_QNT")).AsFloat());
        if (const int at = card.get_index_of_RM_code(rmCode); at >= 0) {
            card.line(at).Base_Qnt = qnt;
            continue;
        }
        const auto rm = rawMats.constFind(rmCode);
        // A component without its raw material cannot be weighed: the load must not go out without it.
        if (rm == rawMats.cend())
            throw std::runtime_error(QStringLiteral("Mix %1 of book %2: raw material %3 does not exist")
                                         .arg(code)
                                         .arg(card.Batch_book)
                                         .arg(rmCode)
                                         .toStdString());
        TBatch_card_item& it = card.addRawMatLine(*rm, qnt, code);
        it.Max_diff_up = int(comps.FieldByName(QStringLiteral("BBC_MAX_DIFF_UP")).AsFloat());
        it.Max_diff_down = int(comps.FieldByName(QStringLiteral("BBC_MAX_DIFF_DOWN")).AsFloat());
    }
}

void applyVersionBooks(CardModel& card, TQZRZQQuery& rows) {
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int book = int(rows.FieldByName(QStringLiteral("BBC_MOD_BOOK")).AsInteger());
        if (book > 0)
            Modify_book(card, book, rows.FieldByName(QStringLiteral("BBC_QNT")).AsFloat(), true, false);
    }
}

// Loads the version of one item code; loading names the codes on the way, so a base item that leads
// back to an item being loaded ends as a missing base instead of running forever.
int loadMixVersion(CardModel& card, const QString& code, const RawMats& rawMats, QStringList& loading) {
    // Without a version in force the card still looks for version 0, as it always has.
    const int version = Mix_Version_In_Force({card.Batch_book, card.Cust_code, card.Job_site_code, code,
                                              card.Mix_Plant, card.Mix_Batch_Unit},
                                             card.calcDate())
                            .value_or(0);
    auto row = card.openMixQuery(QStringLiteral("select * from XQ_BBK_MIX_TICKETS where ") +
                                     Mix_Version_Keys(QStringLiteral("BBM")) +
                                     QStringLiteral(" and BBM_VER_NO = :V"),
                                 code, {{"V", version}});
    if (row->Eof())
        return kNoVersion;
    if (card.W_order_code == 0)
        card.W_order_code = int(row->FieldByName(QStringLiteral("BBM_WEIGH_ORDER")).AsInteger());
    if (card.D_Method_code == 0)
        card.D_Method_code = int(row->FieldByName(QStringLiteral("BBM_DISCHARGE_TYPE")).AsInteger());
    if (code == card.Item_Code)
        card.C_Ver = version;
    const QString baseItem = row->FieldByName(QStringLiteral("BBM_BASE_ITEM")).AsString();
    const std::unique_ptr<TQZRZQQuery> rows = openVersionRows(card, code, version);
    loadComponents(card, code, *rows, rawMats);
    if (!baseItem.isEmpty()) {
        if (loading.contains(baseItem)) {
            Write_Log(QStringLiteral("Mix %1: base item %2 leads back to itself").arg(code, baseItem),
                      QStringLiteral("CALC_MIX"));
            return kNoBaseVersion;
        }
        loading << baseItem;
        if (loadMixVersion(card, baseItem, rawMats, loading) != 0)
            return kNoBaseVersion;
    }
    applyVersionBooks(card, *rows);
    return 0;
}

void trimWater(CardModel& card) {
    if (card.Trim_water_per_unit == 0)
        return;
    double water = 0;
    for (const CardEntry& e : card.Card_List)
        if (e.item->RM_TYPE == QLatin1Char('W'))
            water += e.item->Real_qnt;
    // Without water to share the trim over there is nothing to take it from.
    if (water == 0)
        return;
    for (CardEntry& e : card.Card_List)
        if (e.item->RM_TYPE == QLatin1Char('W'))
            e.item->Base_Qnt -= e.item->Real_qnt * card.Trim_water_per_unit / water;
}

} // namespace

std::optional<int> Mix_Version_In_Force(const MixScope& scope, DateTime at) {
    auto q = Open_Kept_Sql(QStringLiteral("select max(BBM_VER_NO) from XQ_BBK_MIX_TICKETS where ") +
                               Mix_Version_Keys(QStringLiteral("BBM")) +
                               QStringLiteral(" and BBM_ACTIVE_DATE < :D"),
                           {{"B", scope.book},
                            {"C", scope.customer},
                            {"S", scope.site},
                            {"I", scope.item},
                            {"P", scope.plant},
                            {"U", scope.batchUnit},
                            {"D", at.days()}});
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    return int(q->Fields(0).AsInteger());
}

int Calc_Card_Qnt(CardModel& card) {
    card.W_order_code = 0;
    card.D_Method_code = 0;
    card.clearLines();
    card.calcDate();
    const RawMats rawMats = readRawMats();
    if (card.Item_Unit_Code == 0) {
        if (const std::optional<ItemRow> item = Read_Item_Kept(card.Item_Code)) {
            card.item_desc = item->description;
            card.takeItemUnit(item->unitCode);
        }
    }
    QStringList loading{card.Item_Code};
    // A modification book recomputes and stores the card on the way; the computation at the end
    // stores it again, so the rows are written once.
    Hold_Card_Row_Saves hold(card);
    const int result = loadMixVersion(card, card.Item_Code, rawMats, loading);
    trimWater(card);
    card.log_mix(QStringLiteral("Calc_qnt1"));
    hold.stopHolding();
    if (result == 0)
        calc_total_qnt(card, !card.Keep_Zero_qty, true);
    hold.finish();
    return result;
}

bool Add_RM_2_mix(CardModel& card, int Rm_code_prm, double Rm_Qty_prm, const QString& Item_code_param) {
    if (const int at = card.get_index_of_RM_code(Rm_code_prm); at >= 0) {
        card.line(at).Base_Qnt = Round_By_Size(Rm_Qty_prm);
        return false;
    }
    if (const auto rm = Read_Raw_Mat(Rm_code_prm))
        card.addRawMatLine(*rm, Rm_Qty_prm, Item_code_param);
    return true;
}
