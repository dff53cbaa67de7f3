/*
 * Checks, reads and writes transport contracts, whose rows sit in three tables: the header, the
 * cost lines and the distance-range prices of each version. The text checks return a refusal to
 * show, or an empty string, and touch no database. A save replaces the rows of the header's active
 * version; a restore deletes them and falls back to the newest version that still has lines. Lines
 * and range rows are tied only by number, version, plant, group and truck type, so that
 * combination must be unique among the lines.
 */
#include "customers/contracts/trans_contract.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/types/format_settings.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The rate columns in the order of TCost_Obj::rates.
const char* const kRateColumns[12] = {
    "TRCL_BASE_COST_F", "TRCL_BASE_COST_U", "TRCL_BASE_COST_D", "TRCL_RNG1_COST_F",
    "TRCL_RNG1_COST_U", "TRCL_RNG1_COST_D", "TRCL_RNG2_COST_F", "TRCL_RNG2_COST_U",
    "TRCL_RNG2_COST_D", "TRCL_RNG3_COST_F", "TRCL_RNG3_COST_U", "TRCL_RNG3_COST_D",
};

// Opens no transaction itself, so both callers hold one around it. If the lines went and the
// ranges stayed, the next read would hang old range prices on a new line with the same plant,
// group and truck type.
void deleteVersion(int number, int version) {
    Exec_Sql(QStringLiteral("delete from XQ_TRANS_CONT_LNS where TRCL_NUMBER = :N and TRCL_VER = :V"),
             {{"N", number}, {"V", version}});
    Exec_Sql(QStringLiteral("delete from XQ_TRANS_CONT_RNG where TRCR_NUMBER = :N and TRCR_VER = :V"),
             {{"N", number}, {"V", version}});
}

} // namespace

// The tens digit carries the box and the units digit the mode: mode 2 is stored as 12 with the box
// ticked and as 2 without. Shown_Calc_Mode and Calc_Trans_Cost take the two apart, which works for
// modes 0 to 9.
int Stored_Calc_Mode(int mode, bool calcTransCost) {
    return mode + (calcTransCost ? 10 : 0);
}

int Shown_Calc_Mode(int storedMode) {
    return storedMode % 10;
}

bool Calc_Trans_Cost(int storedMode) {
    return storedMode > 9;
}

// Rounded, because a binary fraction can fall just below the whole number: 0.29 * 100 comes out as
// 28.999..., which a plain cast would store as 28 instead of 29.
int Index_Percent_Stored(double percent) {
    return int(std::lround(percent * 100));
}

double Index_Percent_Shown(int stored) {
    return stored / 100.0;
}

// The pattern checks the form, then the value is compared, so -1 is refused however it is written:
// "-01" and " -1 " fail, "-2" and " 15 " pass, while "1.5" and "+5" do not match at all.
bool Is_Trans_Int(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    return whole.match(text).hasMatch() && text.trimmed().toInt() != -1;
}

bool Is_Trans_Number(const QString& text) {
    double value = 0;
    return parseNumber(text, value) && value != -1;
}

// Fills dist as it goes, so a refusal leaves the earlier fields already set: "10", "" and "x" set
// 10 and 0, leave the third entry as it was and return "Invalid Distance 3". Use dist only when
// the result is empty.
QString Read_Distances(const std::array<QString, 3>& texts, std::array<int, 3>& dist) {
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    for (int i = 0; i < 3; ++i) {
        const QString text = texts[i].trimmed().isEmpty() ? QStringLiteral("0") : texts[i];
        if (!whole.match(text).hasMatch())
            return QStringLiteral("Invalid Distance %1").arg(i + 1);
        dist[i] = text.trimmed().toInt();
    }
    return {};
}

QString Check_Trans_Line(const TransLineTexts& t) {
    if (t.plant.trimmed().isEmpty())
        return QStringLiteral("Plant Is Missing");
    if (t.truckType.trimmed().isEmpty())
        return QStringLiteral("Truck Type Is Missing");
    if (t.group.trimmed().isEmpty())
        return QStringLiteral("Item Is Missing");
    if (!Is_Trans_Int(t.waitBase))
        return QStringLiteral("Invalid Waiting base ");
    if (!Is_Trans_Int(t.waitUnit))
        return QStringLiteral("Invalid Waiting Per Unit");
    if (!Is_Trans_Number(t.waitCost))
        return QStringLiteral("Invalid Waiting Cost");
    if (!Is_Trans_Int(t.minQnt))
        return QStringLiteral("Invalid Min Qty.");
    // The one optional number: blank passes because a line may have no short-load charge, while a
    // typed -1 is refused as in the other fields.
    if (!t.partialCost.trimmed().isEmpty() && !Is_Trans_Number(t.partialCost))
        return QStringLiteral("Invalid Partial Transport Cost");
    return {};
}

QString Check_Trans_Range(const QString& range, const QString& fixedCost, const QString& unitCost) {
    if (range.trimmed().isEmpty())
        return QStringLiteral("Range Is Missing");
    if (!Is_Trans_Number(fixedCost))
        return QStringLiteral("Invalid Cost Fixed ");
    if (!Is_Trans_Number(unitCost))
        return QStringLiteral("Cost Per Unit Is Missing");
    return {};
}

// Guards the key that Read_Trans_Version matches on: it adds a range row to each line with the
// same plant, group and truck type, so two such lines would both receive the ranges of both.
bool Trans_Line_Exists(const QList<TransLine>& lines, int plant, int group, int truckType) {
    for (const TransLine& l : lines)
        if (l.plant == plant && l.group == group && l.truckType == truckType)
            return true;
    return false;
}

bool Trans_Range_Exists(const QList<TRange_Obj>& ranges, int range) {
    for (const TRange_Obj& r : ranges)
        if (r.Rng == range)
            return true;
    return false;
}

bool Read_Trans_Contract(int number, TransHeader& h) {
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_TRANS_CONT where TRC_NUMBER = :N"), {{"N", number}});
    // Returns before any field is set, so h keeps its old content for an unknown number.
    if (q->IsEmpty())
        return false;
    auto i = [&q](const char* c) { return int(q->FieldByName(QLatin1String(c)).AsInteger()); };
    auto d = [&q](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
    h.number = i("TRC_NUMBER");
    h.description = q->FieldByName(QStringLiteral("TRC_DESCRIPTION")).AsString();
    h.date = DateTime(d("TRC_DATE"));
    h.lastModif = DateTime(d("TRC_LAST_MODIF_DATE"));
    h.account = i("TRC_ACCOUNT_NO");
    h.dist = {int(d("TRC_DIST_1")), int(d("TRC_DIST_2")), int(d("TRC_DIST_3"))};
    h.calcMode = i("TRC_CALC_MODE");
    h.waitOverride =
        q->FieldByName(QStringLiteral("TRC_WAIT_TIME_OVERRIDE")).AsString() == QLatin1String("T");
    h.activeVer = i("TRC_ACTIVE_VER");
    h.activeDate = DateTime(d("TRC_ACTIVE_DATE"));
    h.indexType = i("TRC_INDEX_TYPE");
    h.indexPercent = int(std::lround(d("TRC_INDEX_PERCENT")));
    return true;
}

// Runs two queries, one for the lines and one for the ranges, and joins them in memory. A version
// without lines gives an empty list, and a range row whose line is not there is dropped.
QList<TransLine> Read_Trans_Version(int number, int version) {
    QList<TransLine> lines;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_TRANS_CONT_LNS where TRCL_NUMBER = :N and TRCL_VER = :V "
                                "order by TRCL_PLANT, TRCL_ITEM_GRP, TRCL_TRUCK_TYPE"),
                 {{"N", number}, {"V", version}});
    for (q->First(); !q->Eof(); q->Next()) {
        auto i = [&q](const char* c) { return int(q->FieldByName(QLatin1String(c)).AsInteger()); };
        auto d = [&q](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
        TransLine l;
        l.plant = i("TRCL_PLANT");
        l.group = q->FieldByName(QStringLiteral("TRCL_ITEM_GRP")).AsString().trimmed().toInt();
        l.truckType = i("TRCL_TRUCK_TYPE");
        l.waitBase = i("TRCL_WAIT_BASE");
        l.waitUnit = i("TRCL_WAIT_UNIT");
        l.waitCost = d("TRCL_WAIT_COST");
        l.minQnt = int(std::lround(d("TRCL_MIN_QNT")));
        l.partialCost = d("TRCL_PARTIAL_TRAN_COST");
        // The position is three per band plus the letter's place (F 0, U 1, D 2): the D rate of
        // band 2 is 3 * 2 + 2 = 8. Reading and saving both go by this index, so reordering the
        // columns changes what the entries of rates mean.
        for (int r = 0; r < 12; ++r)
            l.cost.rates[r] = d(kRateColumns[r]);
        lines << l;
    }
    const auto r = Open_Sql(
        QStringLiteral("select TRCR_PLANT, TRCR_ITEM_GRP, TRCR_TRUCK_TYPE, TRCR_RANGE, TRCR_FIXED_COST, "
                       "TRCR_UNIT_COST from XQ_TRANS_CONT_RNG where TRCR_NUMBER = :N and TRCR_VER = :V "
                       "order by TRCR_RANGE"),
        {{"N", number}, {"V", version}});
    for (r->First(); !r->Eof(); r->Next()) {
        const int plant = int(r->Fields(0).AsInteger());
        const int group = r->Fields(1).AsString().trimmed().toInt();
        const int truck = int(r->Fields(2).AsInteger());
        for (TransLine& l : lines)
            if (l.plant == plant && l.group == group && l.truckType == truck)
                l.cost.Lst_Ranges_Cost << TRange_Obj{int(r->Fields(3).AsInteger()), r->Fields(4).AsFloat(),
                                                     r->Fields(5).AsFloat()};
    }
    return lines;
}

// The caller picks the version: with activeVer unchanged its rows are replaced, and with it raised
// from 3 to 4 the rows of 3 stay, for Restore_Trans_Contract to fall back on.
int Save_Trans_Contract(const TransHeader& h, const QList<TransLine>& lines) {
    DbTransaction tx;
    // One value for the header and the lines, so that a restore, which takes the date from the
    // lines, puts back the date this version had.
    const double versionDate = h.activeDate.datePart().days();
    Update_Sql_Row(QStringLiteral("XQ_TRANS_CONT"),
                   {{QStringLiteral("TRC_DESCRIPTION"), h.description},
                    {QStringLiteral("TRC_LAST_MODIF_DATE"), Now().days()},
                    {QStringLiteral("TRC_DATE"), h.date.datePart().days()},
                    {QStringLiteral("TRC_ACCOUNT_NO"), h.account},
                    {QStringLiteral("TRC_DIST_1"), h.dist[0]},
                    {QStringLiteral("TRC_DIST_2"), h.dist[1]},
                    {QStringLiteral("TRC_DIST_3"), h.dist[2]},
                    {QStringLiteral("TRC_CALC_MODE"), h.calcMode},
                    {QStringLiteral("TRC_WAIT_TIME_OVERRIDE"),
                     h.waitOverride ? QStringLiteral("T") : QStringLiteral("F")},
                    {QStringLiteral("TRC_ACTIVE_DATE"), versionDate},
                    {QStringLiteral("TRC_ACTIVE_VER"), h.activeVer},
                    {QStringLiteral("TRC_INDEX_TYPE"), h.indexType},
                    {QStringLiteral("TRC_INDEX_PERCENT"), h.indexPercent}},
                   {{QStringLiteral("TRC_NUMBER"), h.number}});
    // Must come before the inserts, as it would otherwise delete the new rows too. Replacing all
    // rows also removes the lines and ranges that are no longer in the list, with no comparing of
    // old and new.
    deleteVersion(h.number, h.activeVer);
    for (const TransLine& l : lines) {
        const QString group = QString::number(l.group);
        SqlRow row{{QStringLiteral("TRCL_NUMBER"), h.number},
                   {QStringLiteral("TRCL_VER"), h.activeVer},
                   {QStringLiteral("TRCL_PLANT"), l.plant},
                   {QStringLiteral("TRCL_ITEM_GRP"), group},
                   {QStringLiteral("TRCL_TRUCK_TYPE"), l.truckType},
                   {QStringLiteral("TRCL_DATE"), versionDate},
                   {QStringLiteral("TRCL_WAIT_BASE"), l.waitBase},
                   {QStringLiteral("TRCL_WAIT_UNIT"), l.waitUnit},
                   {QStringLiteral("TRCL_WAIT_COST"), l.waitCost},
                   {QStringLiteral("TRCL_MIN_QNT"), l.minQnt},
                   {QStringLiteral("TRCL_PARTIAL_TRAN_COST"), l.partialCost}};
        for (int r = 0; r < 12; ++r)
            row << qMakePair(QString::fromLatin1(kRateColumns[r]), QVariant(l.cost.rates[r]));
        Insert_Sql_Row(QStringLiteral("XQ_TRANS_CONT_LNS"), row);
        for (const TRange_Obj& range : l.cost.Lst_Ranges_Cost)
            Insert_Sql_Row(QStringLiteral("XQ_TRANS_CONT_RNG"),
                           {{QStringLiteral("TRCR_NUMBER"), h.number},
                            {QStringLiteral("TRCR_VER"), h.activeVer},
                            {QStringLiteral("TRCR_PLANT"), l.plant},
                            {QStringLiteral("TRCR_ITEM_GRP"), group},
                            {QStringLiteral("TRCR_TRUCK_TYPE"), l.truckType},
                            {QStringLiteral("TRCR_RANGE"), range.Rng},
                            {QStringLiteral("TRCR_FIXED_COST"), range.Fixed_Cost},
                            {QStringLiteral("TRCR_UNIT_COST"), range.Unit_Cost}});
    }
    tx.commit();
    return int(lines.size());
}

// Only the version, its date and the modification time change in the header. Distances,
// calculation mode and index are not kept per version and stay as last saved.
TransRestoreResult Restore_Trans_Contract(int number) {
    DbTransaction tx;
    TransHeader h;
    if (!Read_Trans_Contract(number, h))
        return TransRestoreResult::NoContract;
    if (h.activeVer == 0)
        return TransRestoreResult::NoVersions;
    deleteVersion(number, h.activeVer);
    // Runs after the delete and in the same transaction, so the dropped lines are no longer seen.
    // The highest version comes first: with 1, 2 and 4 stored and 4 active, the first row is one
    // of version 2.
    const auto left = Open_Sql(QStringLiteral("select TRCL_VER, TRCL_DATE from XQ_TRANS_CONT_LNS where "
                                              "TRCL_NUMBER = :N order by TRCL_VER desc"),
                               {{"N", number}});
    const int version = left->IsEmpty() ? 0 : int(left->Fields(0).AsInteger());
    const double date = left->IsEmpty() ? Now().days() : left->Fields(1).AsFloat();
    Exec_Sql(QStringLiteral("update XQ_TRANS_CONT set TRC_ACTIVE_VER = :V, TRC_ACTIVE_DATE = :D, "
                            "TRC_LAST_MODIF_DATE = :NOW where TRC_NUMBER = :N"),
             {{"V", version}, {"D", date}, {"NOW", Now().days()}, {"N", number}});
    tx.commit();
    return TransRestoreResult::Restored;
}

// The look-up comes before the insert, so a taken number returns false with nothing written.
// Active version 0 goes with having no lines yet, and Restore_Trans_Contract answers NoVersions
// for it.
bool Create_Trans_Contract(int number, const QString& description) {
    DbTransaction tx;
    const auto existing = Open_Sql(
        QStringLiteral("select TRC_NUMBER from XQ_TRANS_CONT where TRC_NUMBER = :N"), {{"N", number}});
    if (!existing->IsEmpty())
        return false;
    const double now = Now().days();
    Insert_Sql_Row(QStringLiteral("XQ_TRANS_CONT"),
                   {{QStringLiteral("TRC_NUMBER"), number},
                    {QStringLiteral("TRC_DESCRIPTION"), description},
                    {QStringLiteral("TRC_DATE"), now},
                    {QStringLiteral("TRC_LAST_MODIF_DATE"), now},
                    {QStringLiteral("TRC_ACTIVE_DATE"), now},
                    {QStringLiteral("TRC_WAIT_TIME_OVERRIDE"), QStringLiteral("F")},
                    {QStringLiteral("TRC_ACCOUNT_NO"), 0},
                    {QStringLiteral("TRC_DIST_1"), 0},
                    {QStringLiteral("TRC_DIST_2"), 0},
                    {QStringLiteral("TRC_DIST_3"), 0},
                    {QStringLiteral("TRC_CALC_MODE"), 0},
                    {QStringLiteral("TRC_ACTIVE_VER"), 0},
                    {QStringLiteral("TRC_INDEX_TYPE"), 0},
                    {QStringLiteral("TRC_INDEX_PERCENT"), 0}});
    tx.commit();
    return true;
}
