/*
 * Holds the working parts of a batch card: filling lines from raw material rows, adding, finding,
 * removing and copying them, and opening the queries that read a mix. A raw material row passes
 * through Take_Raw_Mat into a line, and addLine gives that line to Card_List, which owns it.
 * Card_List_By_Grading is a second, optional order of the same lines made of plain pointers, so
 * whatever destroys lines has to drop their entries there first. The copy methods rebuild that
 * order on the target's own lines for the same reason.
 */
#include "engines/card/card_model.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/values/value_readers.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kUnitsTable = 301;
constexpr int kRawMatGroupsTable = 3401;

QString unitText(int unit, const char* field) {
    QString text;
    Get_Val_Fld_Str(kUnitsTable, unit, QString::fromLatin1(field), text);
    return text;
}

int unitInt(int unit, const char* field) {
    int value = 0;
    Get_Val_Fld_Int(kUnitsTable, unit, QString::fromLatin1(field), value);
    return value;
}

} // namespace

// Meant to be called before a sieve array is touched. The index counts from 0 and the message from
// 1, so index 5 is reported as sieve 6.
void Check_Grade_Index(int index, const QString& where) {
    if (index < 0 || index >= kGrades)
        throw std::out_of_range(QStringLiteral("%1: sieve %2 is outside the card's %3 sieves")
                                    .arg(where)
                                    .arg(index + 1)
                                    .arg(kGrades)
                                    .toStdString());
}

// Reads the dataset's current record without moving it, so a loop over a join can call it row by
// row. The select has to supply each RM_ column named here.
RawMatRow Raw_Mat_From_Row(TQZRZQQuery& q) {
    RawMatRow r;
    r.code = int(q.FieldByName(QStringLiteral("RM_CODE")).AsInteger());
    r.description = q.FieldByName(QStringLiteral("RM_DESCRIPTION")).AsString();
    r.linkedCode = int(q.FieldByName(QStringLiteral("RM_LINKED_RM_CODE")).AsInteger());
    r.mixUnit = int(q.FieldByName(QStringLiteral("RM_MIX_UNIT")).AsInteger());
    r.usageUnit = int(q.FieldByName(QStringLiteral("RM_USAGE_UNIT")).AsInteger());
    r.stockUnit = int(q.FieldByName(QStringLiteral("RM_STOCK_UNIT")).AsInteger());
    r.usageFactorM = q.FieldByName(QStringLiteral("RM_USAGE_FACTOR_M")).AsFloat();
    r.usageFactorD = q.FieldByName(QStringLiteral("RM_USAGE_FACTOR_D")).AsFloat();
    r.group = int(q.FieldByName(QStringLiteral("RM_GROUP")).AsInteger());
    r.relativeGroup = int(q.FieldByName(QStringLiteral("RM_RELATIVE_GRP")).AsInteger());
    r.relativeMatGroup = int(q.FieldByName(QStringLiteral("RM_RELATIVE_MAT_GRP")).AsInteger());
    r.relativeM = q.FieldByName(QStringLiteral("RM_RELATIVE_M")).AsFloat();
    r.relativeD = q.FieldByName(QStringLiteral("RM_RELATIVE_D")).AsFloat();
    r.replace = int(q.FieldByName(QStringLiteral("RM_REPLACE")).AsInteger());
    r.modifGroup = int(q.FieldByName(QStringLiteral("RM_MODIF_GRP")).AsInteger());
    return r;
}

// An unknown code gives an empty result, not a row of zeros, so the caller has to test it before
// use.
std::optional<RawMatRow> Read_Raw_Mat(int code) {
    auto q = Open_Kept_Sql(QStringLiteral("select * from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}});
    if (q->Eof())
        return std::nullopt;
    RawMatRow row = Raw_Mat_From_Row(*q);
    // The joins that build rows with Raw_Mat_From_Row carry no weighing flag; the whole row does.
    row.exitWeigh = q->FieldByName(QStringLiteral("RM_EXIT_WEIGH")).AsString() == QLatin1String("T");
    return row;
}

// Replaces the line's material data and leaves its quantities alone. It can throw at the type
// check, after the codes and units have already been replaced, so a line that failed here should
// not be used further.
void TBatch_card_item::Take_Raw_Mat(const RawMatRow& rm) {
    Raw_mat_code = rm.code;
    Raw_Mat_desc = rm.description;
    // A material linked to another is batched as that other one: code 12 linked to 40 is weighed
    // from the silos of 40, while a link of 0 keeps 12. The silo split searches by this code.
    Raw_Mat_Batched_RM_code = rm.linkedCode != 0 ? rm.linkedCode : rm.code;
    Raw_mat_mix_unit_code = rm.mixUnit;
    raw_mat_mix_unit_desc = unitText(rm.mixUnit, "ABBR");
    Raw_mat_usage_unit_code = rm.usageUnit;
    raw_mat_usage_unit_desc = unitText(rm.usageUnit, "ABBR");
    RM_Density_volume_unit = unitInt(rm.usageUnit, "DENSITY_VOLUME_UNIT");
    RM_Density_weigh_unit = unitInt(rm.usageUnit, "DENSITY_WEIGH_UNIT");
    bool volumetric = false;
    Get_Val_Fld_Bool(kUnitsTable, rm.usageUnit, QStringLiteral("IS_VOLUME_UNIT"), volumetric);
    RM_Is_Volumetric = volumetric;
    QString type;
    Get_Val_Fld_Str(kRawMatGroupsTable, rm.group, QStringLiteral("TYPE"), type);
    // Text fields come back with their blanks: an empty TYPE reads as " ".
    type = type.trimmed();
    // The type decides the line's role (aggregate, cement, water); a line without one cannot be batched.
    if (type.isEmpty())
        throw std::out_of_range(QStringLiteral("Raw material %1: group %2 has no TYPE in value table %3")
                                    .arg(rm.code)
                                    .arg(rm.group)
                                    .arg(kRawMatGroupsTable)
                                    .toStdString());
    RM_TYPE = type.at(0);
    Rm_Relativity_Group = rm.relativeGroup;
    Rm_Replace = rm.replace;
    Rm_Modif_grp = rm.modifGroup;
    Related_Rm_Grp = rm.relativeMatGroup;
    // The line may have stood for another raw material before, whose related codes must not stay
    // behind.
    Related_rm_codes_list.clear();
    // The factors are set for a relative line only; another line keeps the values it had.
    if (isRelative()) {
        factor_mult = int(rm.relativeM);
        factor_div = int(rm.relativeD);
    }
}

// Copies field by field, so a field added to the line has to be added here as well. Owner is not
// copied, since addLine sets it for the card that takes the line. W_Order, D_Method and
// Accumulated_qnt are not copied either, which is why calc_W_Order has to run after lines were
// split or copied.
void TBatch_card_item::Assign_To_Item(TBatch_card_item& Dest, bool Including_Modif) const {
    Dest.Raw_mat_code = Raw_mat_code;
    Dest.Raw_Mat_desc = Raw_Mat_desc;
    Dest.Raw_Mat_Batched_RM_code = Raw_Mat_Batched_RM_code;
    Dest.Raw_mat_mix_unit_code = Raw_mat_mix_unit_code;
    Dest.raw_mat_mix_unit_desc = raw_mat_mix_unit_desc;
    Dest.Raw_mat_usage_unit_code = Raw_mat_usage_unit_code;
    Dest.raw_mat_usage_unit_desc = raw_mat_usage_unit_desc;
    if (Including_Modif) {
        // Folds the modification into the base: 300 with a modification of 20 arrives as 320 with
        // none. The book number and version are cleared with it, as the copy no longer holds a
        // separate modification they could explain.
        Dest.Base_Qnt = Base_Qnt + Modif;
        Dest.Modif = 0;
        Dest.Modif_Percent = 0;
        Dest.Mdo_No = 0;
        Dest.Mdo_Ver = 0;
        Dest.Modif_Type = false;
    } else {
        Dest.Base_Qnt = Base_Qnt;
        Dest.Modif = Modif;
        Dest.Modif_Percent = Modif_Percent;
        Dest.Mdo_No = Mdo_No;
        Dest.Mdo_Ver = Mdo_Ver;
        Dest.Modif_Type = Modif_Type;
    }
    Dest.Base_qnt_total = Base_qnt_total;
    Dest.Raw_Mat_added_Manualy = Raw_Mat_added_Manualy;
    Dest.Mdo_modif_Mask = Mdo_modif_Mask;
    Dest.Real_qnt = Real_qnt;
    Dest.Related_Rm_Grp = Related_Rm_Grp;
    Dest.Related_rm_codes_list = Related_rm_codes_list;
    Dest.Rm_Relativity_Group = Rm_Relativity_Group;
    Dest.Rm_Replace = Rm_Replace;
    Dest.Rm_Modif_grp = Rm_Modif_grp;
    Dest.factor_mult = factor_mult;
    Dest.factor_div = factor_div;
    Dest.returned_qnt = returned_qnt;
    Dest.returned_qnt_real = returned_qnt_real;
    Dest.bus_adjustment_factor = bus_adjustment_factor;
    Dest.bus_adjustment_method = bus_adjustment_method;
    Dest.Total_qnt = Total_qnt;
    Dest.Max_diff_up = Max_diff_up;
    Dest.Max_diff_down = Max_diff_down;
    Dest.Phis_Silo_num = Phis_Silo_num;
    Dest.Bu_Silo_num = Bu_Silo_num;
    Dest.Bu_Silo_percent = Bu_Silo_percent;
    Dest.Hum_per = Hum_per;
    Dest.Density = Density;
    Dest.Rm_Volume_Factor = Rm_Volume_Factor;
    Dest.RM_Density_volume_unit = RM_Density_volume_unit;
    Dest.RM_Density_weigh_unit = RM_Density_weigh_unit;
    Dest.RM_weigh_factor = RM_weigh_factor;
    Dest.RM_Is_Volumetric = RM_Is_Volumetric;
    Dest.Batch_Book_item = Batch_Book_item;
    Dest.GRD_PASS = GRD_PASS;
    Dest.GRD_REMAIN = GRD_REMAIN;
    Dest.Impact_on_screen_Up = Impact_on_screen_Up;
    Dest.Impact_on_Screen_Down = Impact_on_Screen_Down;
    Dest.Count_Of_Grades = Count_Of_Grades;
    Dest.itm_Screens_tbl = itm_Screens_tbl;
    Dest.itm_gradation_type = itm_gradation_type;
    Dest.SUPP = SUPP;
    Dest.SUPP_PLANT = SUPP_PLANT;
    Dest.Unit_price = Unit_price;
    Dest.COST = COST;
    Dest.Def_unit_price = Def_unit_price;
    Dest.Itm_Total_Pass = Itm_Total_Pass;
    Dest.Itm_Fineness_modulus = Itm_Fineness_modulus;
    Dest.Aggregate_Contibution_to_Diff = Aggregate_Contibution_to_Diff;
    Dest.Grd_Pos = Grd_Pos;
    Dest.Active_Screen = Active_Screen;
    Dest.Aggregate_Diff_Percent = Aggregate_Diff_Percent;
    Dest.RM_TYPE = RM_TYPE;
}

// Takes ownership of the item, which must not be null. The returned reference stays good while the
// line is on the card, because the item itself does not move when the list grows. Duplicate keys
// are accepted, and a search then finds the first.
TBatch_card_item& CardModel::addLine(std::unique_ptr<TBatch_card_item> item, const QString& key) {
    item->Owner = this;
    TBatch_card_item& added = *item;
    // The key is worked out before the pointer is moved, as a braced list is evaluated from left
    // to right.
    Card_List.push_back({key.isEmpty() ? QString::number(item->Raw_mat_code) : key, std::move(item)});
    return added;
}

// Prod_qnt has to be set before this call, since the total is worked out from it. The line joins
// the card in the last step, so when Take_Raw_Mat throws the card is unchanged.
TBatch_card_item& CardModel::addRawMatLine(const RawMatRow& rm, double base, const QString& mask) {
    auto it = std::make_unique<TBatch_card_item>();
    it->Batch_Book_item = Batch_book;
    it->itm_Screens_tbl = Screens_tbl;
    it->Take_Raw_Mat(rm);
    it->Base_Qnt = base;
    // Until the split chooses silos, the line belongs to none and stands for the whole quantity.
    it->Bu_Silo_num = 0;
    it->Bu_Silo_percent = 100;
    it->Mdo_modif_Mask = mask;
    // A base of 300 per unit and a load of 8 give 2400 before rounding. A relative line gets
    // neither quantity here, because its dose depends on its group and needs the other lines.
    if (!it->isRelative()) {
        it->Real_qnt = it->Base_Qnt;
        it->Total_qnt = Round_By_Size(it->Real_qnt * Prod_qnt);
    }
    return addLine(std::move(it));
}

// The index is not checked, so a -1 from one of the searches must not be passed on. Lines after
// the removed one move down by one, which matters to a loop that counts upwards.
void CardModel::removeLine(int index) {
    const TBatch_card_item* gone = Card_List[size_t(index)].item.get();
    // The entries go while the line still exists; erasing the line first would leave the second
    // order pointing at freed memory.
    if (Card_List_By_Grading)
        std::erase_if(*Card_List_By_Grading, [gone](const GradingEntry& g) { return g.item == gone; });
    Card_List.erase(Card_List.begin() + index);
}

void CardModel::clearLines() {
    // The second order goes first, because its pointers refer to the lines about to be freed.
    Card_List_By_Grading.reset();
    while (!Card_List.empty())
        Card_List.pop_back();
}

// The first call fixes the time and later calls return the same one, so a calculation running over
// midnight does not change its date halfway. Assign_to_Card passes the value on to the copy.
DateTime CardModel::calcDate() {
    if (Calc_datetime.isNull())
        Calc_datetime = Now();
    return Calc_datetime;
}

void CardModel::takeItemUnit(int unit) {
    Item_Unit_Code = unit;
    Item_unit_code_desc = unitText(unit, "ABBR");
    // The display weight unit is itself a unit code, so its abbreviation takes a second lookup,
    // which needs this result.
    Item_def_weigh_unit = unitInt(unit, "DISPLAY_WEIGH_UNIT");
    Item_def_weigh_Unit_desc = unitText(Item_def_weigh_unit, "ABBR");
}

// The SQL has to contain all six parameters set here, as the condition from Mix_Version_Keys does,
// and those named in extra. The item code comes from the caller, not from the card, so the mix of
// another item can be read under the card's customer, site and plant. The query is returned open.
std::unique_ptr<TQZRZQQuery> CardModel::openMixQuery(const QString& sql, const QString& itemCode,
                                                     SqlParams extra) const {
    auto q = std::make_unique<TQZRZQQuery>();
    q->setDatabaseNumber(0);
    q->setSqlText(sql);
    Keep_On_Server(*q); // the mix keys and the extra values are each compared with a column
    q->ParamByName(QStringLiteral("B")).setAsInteger(Batch_book);
    q->ParamByName(QStringLiteral("C")).setAsInteger(Cust_code);
    q->ParamByName(QStringLiteral("S")).setAsInteger(Job_site_code);
    q->ParamByName(QStringLiteral("I")).setAsString(itemCode);
    q->ParamByName(QStringLiteral("P")).setAsInteger(Mix_Plant);
    q->ParamByName(QStringLiteral("U")).setAsInteger(Mix_Batch_Unit);
    for (const auto& [name, value] : extra)
        q->ParamByName(QString::fromLatin1(name)).setValue(value);
    q->Open();
    return q;
}

// Compares keys, not codes, so the extra parts of a split line, keyed like 12_3, are not found by
// 12. The result is -1 when nothing matches.
int CardModel::get_index_of_RM_code(int rm_code_prm) const {
    const QString key = QString::number(rm_code_prm);
    for (size_t i = 0; i < Card_List.size(); ++i)
        if (Card_List[i].key == key)
            return int(i);
    return -1;
}

// Looks for the material that is actually weighed: a line of code 12 linked to 40 is found here by
// 40, and by 12 in the search above.
int CardModel::get_index_of_batched_RM(int rm_code_prm) const {
    for (size_t i = 0; i < Card_List.size(); ++i)
        if (Card_List[i].item->Raw_Mat_Batched_RM_code == rm_code_prm)
            return int(i);
    return -1;
}

// The target must be another card, because Rebuild empties its lines before copying.
// Prod_Batch_unit and W_order_code are not copied, so the target needs its own before calc_W_Order
// is run on it.
void CardModel::Assign_to_Card(CardModel& Another_Card, bool Including_Modif, bool Rebuild) const {
    CardModel& t = Another_Card;
    t.Item_Code = Item_Code;
    t.item_desc = item_desc;
    t.Item_Unit_Code = Item_Unit_Code;
    t.Item_unit_code_desc = Item_unit_code_desc;
    t.Item_def_weigh_unit = Item_def_weigh_unit;
    t.Item_def_weigh_Unit_desc = Item_def_weigh_Unit_desc;
    t.ITM_WEIGH_ON_EXIT = ITM_WEIGH_ON_EXIT;
    t.Truck_No = Truck_No;
    t.Plant_no = Plant_no;
    t.Mix_Plant = Mix_Plant;
    t.Mix_Batch_Unit = Mix_Batch_Unit;
    t.Cust_code = Cust_code;
    t.Job_site_code = Job_site_code;
    t.Batch_book = Batch_book;
    t.Date_time = Date_time;
    t.C_Ver = C_Ver;
    t.Prod_qnt = Prod_qnt;
    t.Returned_Shd_Qnt = Returned_Shd_Qnt;
    t.Returned_shd_total_qnt = Returned_shd_total_qnt;
    t.Returned_From_shd_No = Returned_From_shd_No;
    t.Returned_From_shd_Plant = Returned_From_shd_Plant;
    t.Calc_datetime = Calc_datetime;
    t.Count_Of_Grades = Count_Of_Grades;
    t.Total_Diff_From_Opt = Total_Diff_From_Opt;
    t.Total_Agregate_qnt = Total_Agregate_qnt;
    t.No_Of_Aggregates = No_Of_Aggregates;
    t.Total_Cost = Total_Cost;
    t.Total_Pass = Total_Pass;
    t.Total_Kg = Total_Kg;
    t.Total_Volume = Total_Volume;
    t.Fineness_modulus = Fineness_modulus;
    t.Screens_tbl = Screens_tbl;
    t.gradation_type = gradation_type;
    t.Design_type = Design_type;
    for (int i = 0; i < Count_Of_Grades; ++i) {
        // A count beyond the arrays throws here before anything is read or written outside them.
        // Sieves past the count keep what the target had.
        Check_Grade_Index(i, QStringLiteral("Assign_to_Card"));
        t.GRD_PASS_card[i] = GRD_PASS_card[i];
        t.Grd_Desc[i] = Grd_Desc[i];
        t.Max_Grd[i] = Max_Grd[i];
        t.Min_Grd[i] = Min_Grd[i];
        t.Opt_Grd[i] = Opt_Grd[i];
        t.OPT_diff[i] = OPT_diff[i];
        t.OPT_diff_Accept[i] = OPT_diff_Accept[i];
        t.Grd_Value[i] = Grd_Value[i];
    }
    if (Rebuild) {
        t.Card_List_By_Grading.reset();
        while (!t.Card_List.empty())
            t.Card_List.pop_back();
        for (const CardEntry& e : Card_List) {
            auto copy = std::make_unique<TBatch_card_item>();
            e.item->Assign_To_Item(*copy, Including_Modif);
            t.addLine(std::move(copy));
        }
    } else {
        // Without Rebuild the lines are copied onto existing ones by position, so there must be
        // enough of them. Surplus lines of the target stay as they are. The check comes before any
        // line is copied, but the card's own fields are already replaced by then.
        if (t.Card_List.size() < Card_List.size())
            throw std::out_of_range("Assign_to_Card: the target card has fewer lines than the source");
        for (size_t i = 0; i < Card_List.size(); ++i)
            Card_List[i].item->Assign_To_Item(*t.Card_List[i].item, Including_Modif);
    }
    // The pointers of the source's order refer to the source's lines, so they cannot be copied;
    // the order is built anew from the target's lines at the same positions. A source without such
    // an order leaves the target's as it is.
    if (Card_List_By_Grading) {
        std::vector<GradingEntry> order;
        for (size_t i = 0; i < Card_List.size() && i < t.Card_List.size(); ++i) {
            TBatch_card_item* target = t.Card_List[i].item.get();
            // The source's key is used because lines made by Rebuild are keyed by the raw material
            // code alone.
            order.push_back({Grading_Key(*target, Card_List[i].key), target});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const GradingEntry& a, const GradingEntry& b) { return a.key < b.key; });
        t.Card_List_By_Grading = std::move(order);
    }
}

void CardModel::log_mix(const QString& msg_prm) const {
    const QString tag = QStringLiteral("CALC_MIX");
    // Leaves before the text for each line is put together when the tag is not being written.
    if (!Log_Tag_Written(tag))
        return;
    Write_Log(msg_prm + QStringLiteral(":Item=") + Item_Code + QStringLiteral(",load#:") +
                  QString::number(Date_time) + QStringLiteral(",Batch book:") + QString::number(Batch_book) +
                  QStringLiteral(",Calc_qty=") + Log_Num(Prod_qnt) + QStringLiteral(",Ret_Qty=") +
                  Log_Num(Returned_Shd_Qnt) + QStringLiteral(",Ret_SHD_total_Qty=") +
                  Log_Num(Returned_shd_total_qnt),
              tag);
    for (size_t i = 0; i < Card_List.size(); ++i) {
        const TBatch_card_item& it = *Card_List[i].item;
        Write_Log(QStringLiteral("RM#") + QString::number(i) + QLatin1Char(':') +
                      QString::number(it.Raw_mat_code) + QStringLiteral(",Base_Qty:") + Log_Num(it.Base_Qnt) +
                      QStringLiteral(",modif_Qty:") + Log_Num(it.Modif) + QStringLiteral(",Qty_total:") +
                      Log_Num(it.Total_qnt) + QStringLiteral(",Ret_Qty:") + Log_Num(it.returned_qnt),
                  tag);
    }
}

// The offset keeps the number at eight digits for totals from 0 up to 89999999, so text order
// follows the numbers. A total of 95 and the key 12 give 1000009512, and equal totals are ordered
// by the key's text.
QString Grading_Key(const TBatch_card_item& item, const QString& ownKey) {
    return QString::number(qint64(item.Itm_Total_Pass) + 10000000) + ownKey;
}

// The marker is replaced wherever it occurs, so one prefix names all six columns. The parameter
// names match those that openMixQuery fills.
QString Mix_Version_Keys(const QString& prefix) {
    return QStringLiteral(
               "%1_BOOK_NO = :B and %1_CUST_CODE = :C and %1_SITE_NUMBER = :S and %1_ITEM_CODE = :I"
               " and %1_PLANT = :P and %1_BATCH_UNIT = :U")
        .arg(prefix);
}

// Fifteen significant digits keep the binary remainder of a double out of the log: 0.1 is written
// as 0.1, where seventeen would show 0.10000000000000001.
QString Log_Num(double value) {
    return QString::number(value, 'g', 15);
}
