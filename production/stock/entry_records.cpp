/*
 * Supplies the database reads, number draw and conversions that the docket saves and loads are
 * built from. A single entry's ticket quantity is multiplied by the ratio from Find_Item_Alias in
 * Raw_Mat_Quantity, and Stock_Quantity then applies the pair chosen by Entry_Factors. A missing
 * row comes back as an empty optional or vector, not as an error. No transaction is opened here,
 * so a caller that combines several writes must hold its own.
 */
#include "production/stock/entry_records.h"

#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/items/item_rows.h"
#include "core/records/counters.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"

#include <QRegularExpression>
#include <algorithm>

// Any type other than Internal falls to 21, so a further entry type would share the supplier
// receipts' number series until it is given a case here.
int Entry_Counter_Type(int entryType) {
    return entryType == EntryType::Internal ? 26 : 21;
}

std::optional<SuppDockRow> Read_Supp_Dock(const SuppDockKey& key) {
    return Supp_Dock_Row_Shape().read({key.type, key.branch, key.number});
}

// The select list and the row builder come from the same shape, which keeps columns and fields in
// step. The order by matters to Load_Single_Entry, which takes the front row as the docket's only
// line.
std::vector<SuppDockLineRow> Read_Supp_Dock_Lines(int branch, int number) {
    const auto& shape = Supp_Dock_Line_Row_Shape();
    auto q = Open_Sql(QStringLiteral("select %1 from XQ_SUPP_DOCK_LINES where SPDL_BRANCH = :B and "
                                     "SPDL_DOCKET_NO = :N order by SPDL_LINE_NO")
                          .arg(shape.columnList()),
                      {{"B", branch}, {"N", number}});
    std::vector<SuppDockLineRow> rows;
    const RowBuilder<SuppDockLineRow> build(shape, *q);
    for (; !q->Eof(); q->Next())
        rows.push_back(build.build());
    return rows;
}

void Set_Supp_Dock_Sample(const SuppDockKey& key, int sampleNumber) {
    Set_Supp_Dock_Line_Sample(key.branch, key.number, 1, sampleNumber);
    Set_Supp_Dock_Status(key, 0);
}

bool Supp_Dock_Exists(const SuppDockKey& key) {
    return !Open_Sql(QStringLiteral("select SPD_DOCKET_NO from XQ_SUPP_DOCK where SPD_DOCKET_TYPE = :T and "
                                    "SPD_BRANCH_NO = :B and SPD_DOCKET_NO = :N"),
                     {{"T", key.type}, {"B", key.branch}, {"N", key.number}})
                ->Eof();
}

bool Supp_Dock_Received(int account, int site, int ticket, const SuppDockKey& except,
                        std::optional<std::pair<DateTime, DateTime>> range) {
    // The type is not part of the search, so a supplier receipt and an internal one with the same
    // account, site and ticket count as duplicates of each other.
    auto q = Open_Sql(QStringLiteral("select SPD_DOCKET_TYPE, SPD_BRANCH_NO, SPD_DOCKET_NO, SPD_DATETIME "
                                     "from XQ_SUPP_DOCK where SPD_ACCOUNT = :A and SPD_SITE = :S and "
                                     "SPD_SUPP_DOCK_NO = :D"),
                      {{"A", account}, {"S", site}, {"D", ticket}});
    for (; !q->Eof(); q->Next()) {
        // All three parts of the key must match before a row is skipped, because the same number
        // can occur under another type or branch.
        if (except.number != 0 && q->Fields(0).AsInteger() == except.type &&
            q->Fields(1).AsInteger() == except.branch && q->Fields(2).AsInteger() == except.number)
            continue;
        const double at = q->Fields(3).AsFloat();
        // Both ends of the range belong to it: a docket dated exactly on either limit counts as
        // received.
        if (range && (at < range->first.days() || at > range->second.days()))
            continue;
        return true;
    }
    return false;
}

int Draw_Supp_Dock_Number(int type, int branch) {
    const int counter = Entry_Counter_Type(type);
    for (;;) {
        const int number = int(Next_Counter(branch, counter));
        if (!Supp_Dock_Exists({type, branch, number}))
            return number;
        // This runs only after a clash, so at least one docket exists and the maximum has a value.
        // If 57 was drawn and is taken while 60 is the highest stored number, the counter is
        // raised to 60 in one step instead of trying 58, 59 and 60 in turn.
        auto q =
            Open_Sql(QStringLiteral("select max(SPD_DOCKET_NO) from XQ_SUPP_DOCK where SPD_DOCKET_TYPE = :T "
                                    "and SPD_BRANCH_NO = :B"),
                     {{"T", type}, {"B", branch}});
        Raise_Counter(branch, counter, q->Fields(0).AsInteger());
    }
}

namespace {

// Reads the row the query stands on, so the caller must have ruled out Eof first. Fields are found
// by name, and a new one has to be added to kRawMatColumns as well.
EntryRawMat rawMatOf(TQZRZQQuery& q) {
    EntryRawMat r;
    r.code = int(q.FieldByName(QStringLiteral("RM_CODE")).AsInteger());
    r.group = int(q.FieldByName(QStringLiteral("RM_GROUP")).AsInteger());
    r.description = q.FieldByName(QStringLiteral("RM_DESCRIPTION")).AsString();
    r.itemCode = q.FieldByName(QStringLiteral("RM_ITEM_CODE")).AsString();
    r.entryUnit = int(q.FieldByName(QStringLiteral("RM_ENTRY_UNIT")).AsInteger());
    r.stockUnit = int(q.FieldByName(QStringLiteral("RM_STOCK_UNIT")).AsInteger());
    r.factorM = q.FieldByName(QStringLiteral("RM_ENTRY_FACTOR_M")).AsInteger();
    r.factorD = q.FieldByName(QStringLiteral("RM_ENTRY_FACTOR_D")).AsInteger();
    r.inSilo = q.FieldByName(QStringLiteral("RM_IN_SILO")).AsString().trimmed() == QLatin1String("T");
    r.maxEntry = q.FieldByName(QStringLiteral("RM_MAX_ENTRY")).AsFloat();
    return r;
}

const QString kRawMatColumns = QStringLiteral("select RM_CODE, RM_GROUP, RM_DESCRIPTION, RM_ITEM_CODE, "
                                              "RM_ENTRY_UNIT, RM_STOCK_UNIT, RM_ENTRY_FACTOR_M, "
                                              "RM_ENTRY_FACTOR_D, RM_IN_SILO, RM_MAX_ENTRY from XQ_RAW_MAT ");

} // namespace

std::optional<EntryRawMat> Read_Entry_Raw_Mat(int code) {
    auto q = Open_Sql(kRawMatColumns + QStringLiteral("where RM_CODE = :C"), {{"C", code}});
    if (q->Eof())
        return std::nullopt;
    return rawMatOf(*q);
}

std::optional<EntryRawMat> Read_Entry_Raw_Mat_Of_Item(const QString& itemCode) {
    // Several materials may share an item code; the ordering makes the lowest RM_CODE win, so
    // repeated reads give the same material.
    auto q = Open_Sql(kRawMatColumns + QStringLiteral("where RM_ITEM_CODE = :I order by RM_CODE"),
                      {{"I", itemCode.trimmed()}});
    if (q->Eof())
        return std::nullopt;
    return rawMatOf(*q);
}

bool Manage_Stock(const EntryRawMat& rm) {
    return rm.stockUnit > 0;
}

void Entry_Factors(const EntryRawMat& rm, qint64& factorM, qint64& factorD) {
    factorM = rm.factorM;
    factorD = rm.factorD;
    // The stored factors count only as a pair: with 5 and 0 the 5 is dropped too, and both values
    // come from the ratio of the units.
    if (factorM == 0 || factorD == 0)
        Get_Unit_Ratio(rm.entryUnit, rm.stockUnit, factorM, factorD);
}

double Stock_Quantity(double rmQuantity, qint64 factorM, qint64 factorD) {
    if (factorM == 0 || factorD == 0)
        return rmQuantity;
    // Multiplies before dividing, in double, so no integer division cuts the result: 1500 with
    // factors 1 and 1000 gives 1.5.
    return rmQuantity * double(factorM) / double(factorD);
}

double Raw_Mat_Quantity(double ticketQuantity, double ratio) {
    return Round_By_Size(ticketQuantity * ratio);
}

// Each early return hands back the defaults, applies false and ratio 1, with which the ticket
// quantity is taken to be in the entry unit already.
ItemAlias Find_Item_Alias(const EntryRawMat& rm, int supplier, int supplierPlant) {
    ItemAlias a;
    if (supplier <= 0 || supplierPlant <= 0 || rm.itemCode.trimmed().isEmpty())
        return a;
    auto q = Open_Sql(QStringLiteral("select ITA_ITEM_MIX, ITA_ITEM_DESCRIPTION from XQ_ITEM_ALIAS where "
                                     "ITA_ITEM_CODE = :I and ITA_CUST_CODE = :C and ITA_SITE_NUMBER = :S"),
                      {{"I", rm.itemCode.trimmed()}, {"C", supplier}, {"S", supplierPlant}});
    if (q->Eof())
        return a;
    a.applies = true;
    a.item = q->Fields(0).AsString().trimmed();
    a.description = q->Fields(1).AsString();
    auto p =
        Open_Sql(QStringLiteral("select DESCRIPTION, ITM_PURCHASE_UNIT, ITM_PINV_CALC, ITM_PBASE_ITEM_INV, "
                                "ITM_PBASE_ITEM_QNT_INV from %1 where ITEM_CODE = :I")
                     .arg(Item_Row_Shape().table()),
                 {{"I", a.item}});
    // Zero marks a ratio not yet found. The item's own base quantity is used only when its
    // calculation flag is 1 and its base item is this raw material; otherwise, or when that
    // quantity is 0, the ratio of the two units decides.
    double ratio = 0;
    if (!p->Eof()) {
        if (a.description.trimmed().size() <= 1)
            a.description = p->Fields(0).AsString();
        a.purchaseUnit = int(p->Fields(1).AsInteger());
        if (p->Fields(2).AsInteger() == 1 &&
            p->Fields(3).AsString().trimmed().compare(rm.itemCode.trimmed(), Qt::CaseInsensitive) == 0)
            ratio = p->Fields(4).AsFloat();
    }
    if (ratio == 0) {
        qint64 m = 1, d = 1;
        ratio = Get_Unit_Ratio(a.purchaseUnit, rm.entryUnit, m, d);
    }
    a.ratio = ratio;
    return a;
}

bool Money_Hundredths(const QString& typed, qint64& hundredths) {
    hundredths = 0;
    QString t = typed.trimmed();
    if (t.isEmpty())
        return true;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    // A lone sign or separator has no digits and is refused. Fifteen whole digits become at most
    // seventeen after the multiplication by 100, which still fits a qint64.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15)
        return false;
    // Since commas became points above, "1,234.5" leaves a second point in the fraction and is
    // refused here, so thousands separators are not accepted.
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit())
                return false;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    // Padding makes the first two decimals count as hundredths: "2.5" gives "50" and a value of
    // 250, not 205.
    const QString cents = (fraction + QStringLiteral("00")).left(2);
    value = value * 100 + cents.toLongLong();
    const QString rest = fraction.mid(2);
    if (!rest.isEmpty()) {
        const QChar first = rest.front();
        const bool beyondHalf = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // Only the digits after the second decimal decide. "0.1251" leaves "51", which is beyond
        // half, so 12 becomes 13; "0.1250" leaves "50", an exact half, and the even 12 stays. The
        // sign is applied afterwards, so negative amounts round as their positive counterparts do.
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyondHalf || value % 2 == 1)))
            ++value;
    }
    hundredths = negative ? -value : value;
    return true;
}

bool Quality_Status_Accepted(int status) {
    bool accepted = true;
    if (!Get_Val_Fld_Bool(kQualityStatuses, status, QStringLiteral("ACCEPTED"), accepted))
        return true;
    return accepted;
}
