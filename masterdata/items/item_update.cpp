/*
 * Turns the entries of the item details dialog into stored values and moves an item's data between
 * the database and plain structs. The checks come first: a refusal text stops Ok, and only then do
 * the entry functions convert the boxes, since they turn unreadable text into 0 without a message.
 * Specifications and aliases are replaced whole inside a transaction, so the caller must pass the
 * complete list. Included and assembled items share one set of statements through
 * satelliteTable(), while replacements go to the item catalogue's functions.
 */
#include "masterdata/items/item_update.h"

#include "core/accounts/account_rows.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/items/item_writes.h"
#include "core/runtime/text_clean.h"
#include "core/sites/site_rows.h"
#include "core/types/field_input.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"

// Returns the first refusal found, so the user sees one message at a time. The names in pages
// follow the order of baseQuantities and must be kept in step with it: with "1", "0", "", "1" the
// message names the Sale Inventory page, and the empty third text is reported only after the
// second is corrected.
QString Item_Update_Refusal(const std::array<QString, Item_Base_Quantity_Count>& baseQuantities,
                            const QString& productionCode) {
    static const std::array<const char*, Item_Base_Quantity_Count> pages = {
        "Sale Price calculation", "Sale Inventory calculation", "Purchase Price calculation",
        "Purchase Inventory calculation"};
    for (int i = 0; i < Item_Base_Quantity_Count; ++i)
        if (baseQuantities[i].isEmpty() || baseQuantities[i] == QLatin1String("0"))
            return QLatin1String(pages[i]) + QStringLiteral(":  Base Item Quantity must be > 0 !");
    if (productionCode.trimmed().isEmpty())
        return QStringLiteral("Production code must be defined !");
    return {};
}

// Stops at the first box that fails, in the order Base Factor, Max Qnt, Min Qnt. A blank box is
// skipped here and becomes 0 in Item_Quantity_Entry; any other text must be a number from 0 to
// 1e9.
QString Item_Quantities_Refusal(const QString& baseFactor, const QString& maxQnt, const QString& minQnt) {
    const std::pair<const char*, const QString*> boxes[] = {
        {"Base Factor", &baseFactor}, {"Max Qnt", &maxQnt}, {"Min Qnt", &minQnt}};
    for (const auto& [field, text] : boxes) {
        if (text->trimmed().isEmpty())
            continue;
        QString error;
        if (!Field_Number_Value(QLatin1String(field), *text, NumberRange{0, 1e9}, &error))
            return error;
    }
    return {};
}

// Text that cannot be read gives 0 just as an empty box does, so run Item_Quantities_Refusal
// first; otherwise a typing error would be stored as 0.
double Item_Quantity_Entry(const QString& text) {
    double value = 0;
    return parseNumber(text, value) ? value : 0;
}

// Replaces exactly the two texts that Item_Update_Refusal rejects, so an item stored with quantity
// 0 can be opened and confirmed without visiting its calculation pages.
QString Item_Shown_Base_Quantity(const QString& text) {
    return text.isEmpty() || text == QLatin1String("0") ? QStringLiteral("1") : text;
}

// The parsed value is tested for presence before it is read. "12" gives 12, while "-1" and "abc"
// both give 0.
int Item_Unit_Entry(const QString& text) {
    const std::optional<int> value = parseIntText(text);
    return value && *value != -1 ? *value : 0;
}

int Item_Modif_Flag(const QString& itemCode, int current) {
    return itemCode.contains(u'?') ? current : 100;
}

ItemCalcOption Item_Calc_Option(int chosen, const ItemCalcOption& typed, const ItemCalcOption& stored) {
    switch (chosen) {
    case 0:
    case 2:
        return {chosen, QString(), 0};
    case 1:
        return {1, typed.baseItem, typed.quantity};
    // Takes -1 and any other number outside 0 to 2, so an unexpected choice leaves the stored
    // option, base item and quantity together as they were.
    default:
        return stored;
    }
}

// Builds the lines from the property table first and then lays the item's stored values over them
// by line id. A property without a stored row therefore still appears, with empty value and
// remark, and a stored row whose id is not in the table is left out. An item that is not found is
// read with table id 0.
QList<ItemSpecLine> Read_Item_Specifications(const QString& itemCode) {
    const QString code = itemCode.trimmed();
    const std::optional<ItemRow> item = Lookup_Item_Code(code);
    const int table = item ? item->objectNo : 0;
    QList<ItemSpecLine> lines;
    const auto values = Open_Sql(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
        {{"T", table}});
    for (values->First(); !values->Eof(); values->Next())
        lines.append({int(values->Fields(0).AsInteger()), values->Fields(1).AsString().trimmed(), {}, {}});
    const auto stored =
        Open_Sql(QStringLiteral("select ITS_SPEC_ID, ITS_VALUE, ITS_REMARK from XQ_ITEM_SPECIFICATIONS "
                                "where ITS_ITEM_CODE = :C order by ITS_SPEC_ID"),
                 {{"C", code}});
    for (stored->First(); !stored->Eof(); stored->Next())
        for (ItemSpecLine& line : lines)
            if (line.specId == int(stored->Fields(0).AsInteger())) {
                // A null stays an empty text, so it is not confused with a stored 0 and is saved
                // as null again. Other values are rounded to five decimals, 2.345678 becoming
                // "2.34568"; 15 significant digits keep the binary remainder of a double out of
                // the text.
                line.value =
                    stored->Fields(1).IsNull()
                        ? QString()
                        : QString::number(Round_By(QStringLiteral("R"), stored->Fields(1).AsFloat(), 0.00001),
                                          'g', 15);
                line.remark = stored->Fields(2).AsString();
            }
    return lines;
}

// The delete covers all of the item's rows, including those of lines the caller leaves out. If an
// insert throws, commit is not reached and the earlier rows remain.
void Save_Item_Specifications(const QString& itemCode, const QList<ItemSpecLine>& lines) {
    const QString code = itemCode.trimmed();
    DbTransaction tx(0);
    Exec_Sql(QStringLiteral("delete from XQ_ITEM_SPECIFICATIONS where ITS_ITEM_CODE = :C"), {{"C", code}});
    for (const ItemSpecLine& line : lines) {
        if (line.value.trimmed().isEmpty() && line.remark.trimmed().isEmpty())
            continue;
        // A line kept only for its remark gets a null that still carries the type Double. Writing
        // 0 instead would make the line show a value nobody entered when it is next read.
        const QVariant value = line.value.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                                                              : QVariant(Str_To_Float_Def(line.value, 0));
        Insert_Sql_Row(QStringLiteral("XQ_ITEM_SPECIFICATIONS"),
                       {{QStringLiteral("ITS_ITEM_CODE"), code},
                        {QStringLiteral("ITS_SPEC_ID"), line.specId},
                        {QStringLiteral("ITS_VALUE"), value},
                        {QStringLiteral("ITS_REMARK"), line.remark}});
    }
    tx.commit();
}

// The customer and site are joined in the same statement, so names need no query per line. Because
// these are inner joins, an alias whose account or site row is missing is not returned.
QList<ItemAliasLine> Read_Item_Aliases(const QString& itemCode) {
    const RowShape<AccountRow>& accounts = Account_Row_Shape();
    const RowShape<SiteRow>& sites = Site_Row_Shape();
    const auto q = Open_Sql(
        QStringLiteral("select ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX, ITA_ITEM_DESCRIPTION, ") +
            accounts.columnList(QStringLiteral("A")) + QStringLiteral(", ") +
            sites.columnList(QStringLiteral("S")) + QStringLiteral(" from XQ_ITEM_ALIAS, ") +
            accounts.table() + QStringLiteral(" A, ") + sites.table() +
            QStringLiteral(
                " S where A.SUPPLIER_CUSTOMER_CODE = ITA_CUST_CODE and S.SITE_ACCOUNT_NO = "
                "ITA_CUST_CODE and ITA_SITE_NUMBER = S.SITE_NUMBER and ITA_ITEM_CODE = :C order by "
                "ITA_CUST_CODE, ITA_SITE_NUMBER"),
        {{"C", itemCode.trimmed()}});
    // Each builder finds its columns by the prefix given to columnList in the select, so "A" and
    // "S" must agree in both places. They are created once, and build() in the loop takes the row
    // the query stands on. The alias columns are read by position 0 to 3 and must stay at the
    // front of the select.
    const RowBuilder<AccountRow> account(accounts, *q, QStringLiteral("A"));
    const RowBuilder<SiteRow> site(sites, *q, QStringLiteral("S"));
    QList<ItemAliasLine> lines;
    for (q->First(); !q->Eof(); q->Next()) {
        ItemAliasLine l;
        l.custCode = q->Fields(0).AsString();
        l.custName = account.build().name.trimmed();
        l.site = q->Fields(1).AsString();
        l.siteDescription = site.build().description.trimmed();
        l.itemMix = q->Fields(2).AsString().trimmed();
        l.description = q->Fields(3).AsString().trimmed();
        lines.append(l);
    }
    return lines;
}

// Customer and site numbers are checked while the rows are being written, after the delete. If the
// third line has customer "12a", the throw leaves before commit, and the delete and the two
// inserts before it are undone together.
void Save_Item_Aliases(const QString& itemCode, const QList<ItemAliasLine>& lines) {
    const QString code = itemCode.trimmed();
    DbTransaction tx(0);
    Exec_Sql(QStringLiteral("delete from XQ_ITEM_ALIAS where ITA_ITEM_CODE = :C"), {{"C", code}});
    for (const ItemAliasLine& line : lines) {
        // Comes before the number check, so a line with neither mix code nor description is
        // dropped whatever its customer and site hold.
        if (line.itemMix.trimmed().isEmpty() && line.description.trimmed().isEmpty())
            continue;
        const std::optional<int> customer = parseIntText(line.custCode);
        const std::optional<int> site = parseIntText(line.site);
        if (!customer || !site)
            throw DbError(DbError::Kind::General,
                          QStringLiteral("Alias of customer \"%1\" site \"%2\": not a number")
                              .arg(line.custCode, line.site));
        Insert_Sql_Row(QStringLiteral("XQ_ITEM_ALIAS"),
                       {{QStringLiteral("ITA_ITEM_CODE"), code},
                        {QStringLiteral("ITA_CUST_CODE"), *customer},
                        {QStringLiteral("ITA_SITE_NUMBER"), *site},
                        {QStringLiteral("ITA_ITEM_MIX"), line.itemMix},
                        {QStringLiteral("ITA_ITEM_DESCRIPTION"), line.description}});
    }
    tx.commit();
}

// Opens no transaction of its own, so the write stands or falls with the order being saved. The
// description is cut to 80 characters for both the insert and the update.
void Save_Order_Item_Alias(const QString& itemCode, int customer, int site, const QString& description,
                           bool found) {
    const QString code = itemCode.trimmed();
    // Run_Tolerated reports whether the insert went through. On success found stays false and the
    // update is skipped; on refusal found becomes true and the update below writes the description
    // to the row already there. That update leaves ITA_ITEM_MIX alone, so a mix code entered
    // elsewhere survives.
    if (!found)
        found = !Run_Tolerated([&] {
            Insert_Sql_Row(QStringLiteral("XQ_ITEM_ALIAS"),
                           {{QStringLiteral("ITA_ITEM_CODE"), code},
                            {QStringLiteral("ITA_CUST_CODE"), customer},
                            {QStringLiteral("ITA_SITE_NUMBER"), site},
                            {QStringLiteral("ITA_ITEM_MIX"), QString()},
                            {QStringLiteral("ITA_ITEM_DESCRIPTION"), description.left(80)}});
        });
    if (found)
        Exec_Sql(QStringLiteral("update XQ_ITEM_ALIAS set ITA_ITEM_DESCRIPTION = :D where ITA_ITEM_CODE = :I "
                                "and ITA_CUST_CODE = :C and ITA_SITE_NUMBER = :S"),
                 {{"D", description.left(80)}, {"I", code}, {"C", customer}, {"S", site}});
}

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Table and column names for one kind of satellite, which let the read, write and delete functions
// share their statements. The names are program constants placed straight into the SQL, while item
// codes, sides and quantities are bound as parameters. The column named by type holds the side,
// "S" or "P".
struct SatelliteTable {
    const char* table;
    const char* main;
    const char* other;
    const char* quantity; // nullptr: no quantity
    const char* type;
};

// The tables of the satellites this folder keeps; an item's replacements are the item catalogue's own.
SatelliteTable satelliteTable(ItemSatellite kind) {
    // Any kind other than Include gets the assembly table, so callers must deal with Replace
    // before asking.
    if (kind == ItemSatellite::Include)
        return {"XQ_ITEMS_INCLUDE", "ITMI_MAIN_ITEM_CODE", "ITMI_INCLUDED_ITEM", "ITMI_INCLUDED_QNT",
                "ITMI_TYPE"};
    return {"XQ_ITEMS_ASSEMBLE", "ITMA_MAIN_ITEM_CODE", "ITMA_ASSEMBLED_ITEM", "ITMA_ASSEMBLED_QNT",
            "ITMA_TYPE"};
}

} // namespace

// Copies the item row into the dialog's struct, trimming texts so that stored padding does not
// reach the boxes. Save_Item_Details is its mirror: a column added to the dialog needs a line in
// both, or it is shown but not saved.
std::optional<ItemDetails> Read_Item_Details(const QString& itemCode) {
    const std::optional<ItemRow> row = Lookup_Item_Code(itemCode.trimmed());
    if (!row)
        return std::nullopt;
    const ItemRow& r = *row;
    ItemDetails d;
    d.itemCode = r.itemCode.trimmed();
    d.description = r.description.trimmed();
    d.descriptionEng = r.descriptionEng.trimmed();
    d.shortDescription = r.shortDescription.trimmed();
    d.shortDescriptionEng = r.shortDescriptionEng.trimmed();
    d.unitCode = r.unitCode;
    d.taxCode = r.taxCode;
    d.unTaxed = r.unTaxed;
    // Only "T" counts as set; an empty or different text reads as false and is written back as "F"
    // by the next save.
    d.weighOnExit = r.weighOnExit.trimmed() == QLatin1String("T");
    d.weighOnEntry = r.weighOnEntry.trimmed() == QLatin1String("T");
    d.baseFactor = r.baseFactor;
    d.maxQnt = r.maxQnt;
    d.minQnt = r.minQnt;
    d.sellUnit = r.sellUnit;
    d.sellPkgSize = r.sellPkgSize;
    d.purchaseUnit = r.purchaseUnit;
    d.purchasePkgSize = r.purchasePkgSize;
    d.trnsGrpC = r.transportGroupC;
    d.trnsGrpT = r.transportGroupT;
    d.productionCode = r.productionCode;
    d.modifFlag = r.modifFlag;
    // The slots are sale price, sale inventory, purchase price, purchase inventory, the same order
    // as in Save_Item_Details and in the Ok check.
    d.calc = {{{r.prcCalc, r.baseItemPrc.trimmed(), r.baseItemQntPrc},
               {r.invCalc, r.baseItemInv.trimmed(), r.baseItemQntInv},
               {r.pprcCalc, r.pbaseItemPrc.trimmed(), r.pbaseItemQntPrc},
               {r.pinvCalc, r.pbaseItemInv.trimmed(), r.pbaseItemQntInv}}};
    return d;
}

// Starts from a fresh ItemRow, not from the stored one. Fields the dialog does not edit, such as
// objectNo, keep the struct's defaults here, so Update_Item_Details has to write only the edited
// columns.
void Save_Item_Details(const ItemDetails& d) {
    ItemRow row;
    row.itemCode = d.itemCode;
    row.description = d.description;
    row.descriptionEng = d.descriptionEng;
    row.shortDescription = d.shortDescription;
    row.shortDescriptionEng = d.shortDescriptionEng;
    row.unitCode = d.unitCode;
    row.taxCode = d.taxCode;
    row.unTaxed = d.unTaxed;
    row.weighOnExit = flag(d.weighOnExit);
    row.weighOnEntry = flag(d.weighOnEntry);
    row.baseFactor = d.baseFactor;
    row.maxQnt = d.maxQnt;
    row.minQnt = d.minQnt;
    row.sellUnit = d.sellUnit;
    row.sellPkgSize = d.sellPkgSize;
    row.purchaseUnit = d.purchaseUnit;
    row.purchasePkgSize = d.purchasePkgSize;
    row.transportGroupC = d.trnsGrpC;
    row.transportGroupT = d.trnsGrpT;
    row.productionCode = d.productionCode;
    row.modifFlag = d.modifFlag;
    // Pointers to the row's own fields, grouped so that one loop can fill the four calculations.
    // The lines must keep the order of ItemDetails::calc; exchanging two of them would store one
    // calculation under another.
    const std::array<std::tuple<int*, QString*, double*>, Item_Base_Quantity_Count> calc = {{
        {&row.prcCalc, &row.baseItemPrc, &row.baseItemQntPrc},
        {&row.invCalc, &row.baseItemInv, &row.baseItemQntInv},
        {&row.pprcCalc, &row.pbaseItemPrc, &row.pbaseItemQntPrc},
        {&row.pinvCalc, &row.pbaseItemInv, &row.pbaseItemQntInv},
    }};
    for (int i = 0; i < Item_Base_Quantity_Count; ++i) {
        // The binding copies the pointers, not the values, so the assignments below still land in
        // row.
        const auto [option, baseItem, quantity] = calc[size_t(i)];
        *option = d.calc[size_t(i)].option;
        *baseItem = d.calc[size_t(i)].baseItem;
        *quantity = d.calc[size_t(i)].quantity;
    }
    Update_Item_Details(row);
}

// Replacements have no quantity, so their rows carry 0.0. The other kinds come from their own
// table, limited to the main item and the given side.
QList<ItemSatelliteRow> Read_Item_Satellites(ItemSatellite kind, const QString& mainItem,
                                             const QString& side) {
    if (kind == ItemSatellite::Replace) {
        QList<ItemSatelliteRow> rows;
        for (const QString& item : Read_Item_Replacements(mainItem, side))
            rows.append({item, 0.0});
        return rows;
    }
    const SatelliteTable t = satelliteTable(kind);
    const auto q =
        Open_Sql(QStringLiteral("select %1, %2 from %3 where %4 = :M and %5 = :S order by %1")
                     .arg(QLatin1String(t.other), t.quantity ? QLatin1String(t.quantity) : QLatin1String("0"),
                          QLatin1String(t.table), QLatin1String(t.main), QLatin1String(t.type)),
                 {{"M", mainItem.trimmed()}, {"S", side}});
    QList<ItemSatelliteRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({q->Fields(0).AsString(), q->Fields(1).AsFloat()});
    return rows;
}

// previousItem is the code the row had before editing. To change B into C under main item A, pass
// "B" as previousItem and "C" in row.item: the update finds the row by B and writes C. Passing an
// empty previousItem for an existing row would attempt a second row instead.
void Save_Item_Satellite(ItemSatellite kind, const QString& mainItem, const QString& side,
                         const QString& previousItem, const ItemSatelliteRow& row) {
    if (kind == ItemSatellite::Replace) {
        if (previousItem.isEmpty())
            Insert_Item_Replacement(mainItem, side, row.item);
        else
            Update_Item_Replacement(mainItem, previousItem, row.item);
        return;
    }
    const SatelliteTable t = satelliteTable(kind);
    if (previousItem.isEmpty()) {
        SqlRow values = {{QLatin1String(t.main), mainItem.trimmed()},
                         {QLatin1String(t.other), row.item.trimmed()},
                         {QLatin1String(t.type), side}};
        if (t.quantity)
            values.append({QLatin1String(t.quantity), row.quantity});
        Insert_Sql_Row(QLatin1String(t.table), values);
        return;
    }
    // The quantity part is completed by its own arg call first, giving for example ",
    // ITMI_INCLUDED_QNT = :Q", and is then inserted as %3. The place marker %2 occurs twice, once
    // for the new code and once to find the old one.
    const QString sql =
        QStringLiteral("update %1 set %2 = :I%3 where %4 = :M and %2 = :P")
            .arg(QLatin1String(t.table), QLatin1String(t.other),
                 t.quantity ? QStringLiteral(", %1 = :Q").arg(QLatin1String(t.quantity)) : QString(),
                 QLatin1String(t.main));
    // :Q is in the statement only when the table has a quantity column, so it is bound only in
    // that case.
    if (t.quantity)
        Exec_Sql(sql, {{"I", row.item.trimmed()},
                       {"Q", row.quantity},
                       {"M", mainItem.trimmed()},
                       {"P", previousItem.trimmed()}});
    else
        Exec_Sql(sql, {{"I", row.item.trimmed()}, {"M", mainItem.trimmed()}, {"P", previousItem.trimmed()}});
}

// Both codes are trimmed just as Save_Item_Satellite trims them when writing, so a code with
// padding still finds its row.
void Delete_Item_Satellite(ItemSatellite kind, const QString& mainItem, const QString& item) {
    if (kind == ItemSatellite::Replace) {
        Delete_Item_Replacement(mainItem, item);
        return;
    }
    const SatelliteTable t = satelliteTable(kind);
    Exec_Sql(QStringLiteral("delete from %1 where %2 = :M and %3 = :I")
                 .arg(QLatin1String(t.table), QLatin1String(t.main), QLatin1String(t.other)),
             {{"M", mainItem.trimmed()}, {"I", item.trimmed()}});
}
