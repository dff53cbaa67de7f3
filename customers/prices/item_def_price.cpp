/*
 * Loads and saves the matrix of one item's default prices, with a column per general price list
 * and a cell per plant. Def_Price_Lists settles which version of each list is shown, and
 * Def_Prices and Save_Def_Prices then use that same version number. Def_Price_Wrong_Cell is meant
 * to run before the save, because the save skips a cell it cannot read as a price and does not
 * report it. The save replaces the item's lines in one transaction.
 */
#include "customers/prices/item_def_price.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/text_clean.h"
#include "core/types/format_settings.h"
#include "customers/rows/contract_rows.h"

QList<DefPricePlant> Def_Price_Plants() {
    QList<DefPricePlant> plants;
    for (const PlantRow& p : Read_Zoned_Plants())
        plants.append({p.number, p.name.trimmed()});
    return plants;
}

QList<DefPriceList> Def_Price_Lists(int contractType, DateTime now) {
    const auto q =
        Open_Sql(QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION, CTR_ACTIVE_VER, CTR_ACTIVE_VER_DATE "
                                "from XQ_CONTRACTS where CTR_CUSTOMER = 0 and CTR_TYPE = :T "
                                "order by CTR_NUMBER"),
                 {{"T", contractType}});
    QList<DefPriceList> lists;
    for (q->First(); !q->Eof(); q->Next()) {
        DefPriceList l;
        l.ctr_num = int(q->Fields(0).AsInteger());
        l.description = q->Fields(1).AsString().trimmed();
        l.ctr_ver = int(q->Fields(2).AsInteger());
        l.activeDate = q->Fields(3).AsDateTime();
        // The version starts as the active one; the loop below replaces it when that version is
        // still to come.
        l.ctr_ver_date = l.activeDate;
        lists.append(l);
    }
    for (DefPriceList& l : lists)
        if (l.activeDate > now) {
            l.futureActive = true;
            // Moves ctr_ver and ctr_ver_date to the version in force now, while activeDate keeps
            // the future date for the column header.
            Get_Price_List_Version(l.ctr_num, l.ctr_ver, l.ctr_ver_date, now);
        }
    return lists;
}

QString Def_Price_Period(const DefPriceList& list) {
    const auto text = [](DateTime d) { return Format_Short_Date(d.toDate()); };
    QString period = text(list.ctr_ver_date) + QStringLiteral("->");
    // A list in force since 1 January with a new version from 1 June shows both dates; otherwise
    // the text ends at the arrow.
    if (list.futureActive)
        period += text(list.activeDate);
    return period;
}

QMap<int, double> Def_Prices(const DefPriceList& list, const QString& itemCode) {
    const auto q =
        Open_Sql(QStringLiteral("select PRC_BRANCH, PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = "
                                ":N and PRC_VER = :V and PRC_ITEM = :I"),
                 {{"N", list.ctr_num}, {"V", list.ctr_ver}, {"I", itemCode.trimmed()}});
    QMap<int, double> prices;
    // A second row for the same plant replaces the first, so the last one read counts.
    for (q->First(); !q->Eof(); q->Next())
        prices.insert(int(q->Fields(0).AsInteger()), q->Fields(1).AsFloat());
    return prices;
}

QPair<int, int> Def_Price_Wrong_Cell(const QList<DefPriceColumn>& columns) {
    QPair<int, int> wrong{-1, -1};
    for (int c = 0; c < columns.size(); ++c)
        for (int r = 0; r < columns[c].cells.size(); ++r) {
            const QString& text = columns[c].cells[r].second;
            // The fallback -1 doubles as the error mark. Another negative, such as -5, passes here
            // and is then skipped by the save as not above 0.
            if (!text.trimmed().isEmpty() && Str_To_Float_Def(text, -1) == -1)
                wrong = {c, r};
        }
    return wrong;
}

void Save_Def_Prices(int contractType, const QString& itemCode, const QList<DefPriceColumn>& columns) {
    const QString item = itemCode.trimmed();
    DbTransaction tx(0);
    for (const DefPriceColumn& column : columns) {
        const DefPriceList& list = column.list;
        // Deleting first means an emptied cell removes its price and a changed one does not leave
        // two lines for the plant.
        Exec_Sql(QStringLiteral(
                     "delete from XQ_PRICE_LIST where PRC_NUMBER = :N and PRC_VER = :V and PRC_ITEM = :I"),
                 {{"N", list.ctr_num}, {"V", list.ctr_ver}, {"I", item}});
        for (const auto& [plant, text] : column.cells) {
            const double price = Str_To_Float_Def(text, 0);
            if (price <= 0)
                continue;
            SqlRow row = {{QStringLiteral("PRC_NUMBER"), list.ctr_num},
                          {QStringLiteral("PRC_VER"), list.ctr_ver},
                          {QStringLiteral("PRC_DATE"), list.ctr_ver_date.days()},
                          {QStringLiteral("PRC_ITEM"), item},
                          {QStringLiteral("PRC_BRANCH"), plant},
                          {QStringLiteral("PRC_ITEM_PRICE"), price}};
            // The old line is already deleted, so these columns start again at 0 and are not
            // carried over.
            for (const char* zero : {"PRC_BASE_CONT", "PRC_PAYMENT_TERMS", "PRC_ITEM_DISCOUNT_TYPE",
                                     "PRC_ITEM_DISCOUNT", "PRC_EXTRA_COST", "PRC_EXT_DISCOUNT_TYPE",
                                     "PRC_EXT_DISCOUNT", "PRC_EXTRA_BASE", "PRC_INDEX", "PRC_INDEX_PERCENT"})
                row.append({QLatin1String(zero), 0});
            Insert_Sql_Row(QStringLiteral("XQ_PRICE_LIST"), row);
        }
    }
    // Resets the status of every general list of the type, including lists whose prices did not
    // change.
    Exec_Sql(
        QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = 0 where CTR_CUSTOMER = 0 and CTR_TYPE = :T"),
        {{"T", contractType}});
    tx.commit();
}
