/*
 * Lists the plant rows of a batch book item and writes their recipes and statuses. The writes that
 * rebuild or set a status first check the right to the book, then the status text where there is
 * one, and only then touch data. A rebuild stores the recipe before the item row is moved to the
 * new version, so a failed rebuild leaves the row as it was. Rebuild_New_Prod_Ticket stores a
 * recipe only, and Record_Prod_Ticket later brings the item row up to date.
 */
#include "production/design/prod_tickets.h"

#include "core/books/mix_book_writes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/types/format_settings.h"
#include "engines/batch/batch_card.h"
#include "engines/batch/plant_mix_rebuild.h"

#include <cmath>

namespace {

QString str(const char* text) {
    return QString::fromLatin1(text);
}

// The card carries the key of the general recipe, with plant, batch unit and customer 0, while the
// target plant and unit go to Rebuild_Plant_mix as arguments. Any result other than 0 is reported
// as NoRecipe.
ProdWrite rebuild(int book, const QString& item, int plant, int batchUnit, int version, int screensTbl) {
    BatchCard card;
    card.Batch_book = book;
    card.Item_Code = item;
    card.Mix_Plant = 0;
    card.Mix_Batch_Unit = 0;
    card.Date_time = 0;
    card.Cust_code = 0;
    card.Calc_datetime = Now();
    card.Screens_tbl = screensTbl;
    const int result = Rebuild_Plant_mix(card, plant, batchUnit, version);
    card.close(false);
    return result == 0 ? ProdWrite::Done : ProdWrite::NoRecipe;
}

} // namespace

QList<ProdTicketRow> Read_Prod_Tickets(int book, const QString& item) {
    // Only table and column names are put into the text; book and item are bound. The joins are
    // inner, so a row whose plant, batch unit or item record is missing does not appear. Batch
    // units are matched by plant and number together.
    auto q = Open_Sql(
        str("select BBI_PLANT, %1, BBI_BATCH_UNIT, BTU_DESCRIPTION, BBI_LAST_MODIF_DATE,"
            " BBI_LAST_VER, BBI_STATUS from XQ_BATCH_BOOK_ITEMS, %2 I, %3 P, XQ_BATCH_UNITS"
            " where BBI_PLANT = P.B_P_NUM and BTU_PLANT = P.B_P_NUM and BBI_BATCH_UNIT = BTU_NUMBER"
            " and BBI_ITEM_CODE = I.ITEM_CODE and BBI_BOOK_NO = :B and BBI_ITEM_CODE = :I"
            " and BBI_PLANT > 0 order by BBI_PLANT, BBI_BATCH_UNIT")
            .arg(Plant_Row_Shape().columnList(str("P")), Item_Row_Shape().table(), Plant_Row_Shape().table()),
        {{"B", book}, {"I", item}});
    QList<ProdTicketRow> rows;
    // One builder serves the whole loop, as build() reads the row the query stands on.
    const RowBuilder<PlantRow> plant(Plant_Row_Shape(), *q, str("P"));
    for (; !q->Eof(); q->Next()) {
        ProdTicketRow r;
        r.plant = int(q->FieldByName(str("BBI_PLANT")).AsInteger());
        r.plantName = plant.build().name;
        r.batchUnit = int(q->FieldByName(str("BBI_BATCH_UNIT")).AsInteger());
        r.unitDescription = q->FieldByName(str("BTU_DESCRIPTION")).AsString();
        r.lastModif = DateTime(q->FieldByName(str("BBI_LAST_MODIF_DATE")).AsFloat());
        r.lastVersion = int(q->FieldByName(str("BBI_LAST_VER")).AsInteger());
        r.status = int(q->FieldByName(str("BBI_STATUS")).AsInteger());
        // This runs one more query for each listed row.
        r.hasMix = Prod_Mix_Exists(book, item, r.plant, r.batchUnit);
        rows << r;
    }
    return rows;
}

// Versions are not filtered, so a recipe stored as version 0 already counts.
bool Prod_Mix_Exists(int book, const QString& item, int plant, int batchUnit) {
    auto q =
        Open_Sql(str("select BBM_VER_NO from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = :B and BBM_CUST_CODE = 0"
                     " and BBM_ITEM_CODE = :I and BBM_PLANT = :P and BBM_BATCH_UNIT = :U"),
                 {{"B", book}, {"I", item}, {"P", plant}, {"U", batchUnit}});
    return !q->Eof();
}

// The comparison is strict: with a last version of 5, versions up to 4 are returned and version 5
// is not.
QList<RecipeHeader> Prod_Ticket_History(int book, const QString& item, int plant, int batchUnit,
                                        int lastVersion) {
    auto q =
        Open_Sql(str("select * from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = :B and BBM_CUST_CODE = 0"
                     " and BBM_ITEM_CODE = :I and BBM_PLANT = :P and BBM_BATCH_UNIT = :U and BBM_VER_NO < :V"
                     " order by BBM_ACTIVE_DATE desc, BBM_VER_NO desc"),
                 {{"B", book}, {"I", item}, {"P", plant}, {"U", batchUnit}, {"V", lastVersion}});
    QList<RecipeHeader> history;
    for (; !q->Eof(); q->Next())
        history << Recipe_Header_Of(*q);
    return history;
}

std::optional<int> Status_Of(const QString& text) {
    return parseIntText(text);
}

ProdWrite Update_Prod_Status(int book, const QString& item, int plant, int batchUnit,
                             const QString& statusText) {
    // The right is checked before the text, so a user without it gets NoRight even when the status
    // is unreadable too.
    if (!May_Change_Batch_Book(book))
        return ProdWrite::NoRight;
    const auto status = Status_Of(statusText);
    if (!status)
        return ProdWrite::BadStatus;
    Set_Batch_Book_Item_Status({book, 0, 0, item, plant, batchUnit}, *status, Today());
    return ProdWrite::Done;
}

ProdWrite Rebuild_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int lastVersion,
                              int screensTbl, const QString& statusText) {
    if (!May_Change_Batch_Book(book))
        return ProdWrite::NoRight;
    const auto status = Status_Of(statusText);
    if (!status)
        return ProdWrite::BadStatus;
    // With a last version of 3 the recipe is written as version 4, and the item row below must
    // receive the same number.
    const ProdWrite rebuilt = rebuild(book, item, plant, batchUnit, lastVersion + 1, screensTbl);
    if (rebuilt != ProdWrite::Done)
        return rebuilt;
    Update_Batch_Book_Item({book, 0, 0, item, plant, batchUnit}, lastVersion + 1, *status, Now());
    return ProdWrite::Done;
}

ProdWrite Rebuild_New_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int screensTbl) {
    if (!May_Change_Batch_Book(book))
        return ProdWrite::NoRight;
    // The item row is not touched here, so its last version and status stay as they are.
    return rebuild(book, item, plant, batchUnit, 0, screensTbl);
}

ProdWrite Record_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int version,
                             const QString& statusText) {
    // Blank text counts as status 0 here, without going through Status_Of.
    const auto status = statusText.trimmed().isEmpty() ? std::optional<int>(0) : Status_Of(statusText);
    if (!status)
        return ProdWrite::BadStatus;
    const RecipeWrite w = Record_Mix_Version({book, 0, 0, item, plant, batchUnit}, version, *status);
    // Every refusal by Record_Mix_Version reaches the caller as NoRight.
    return w == RecipeWrite::Done ? ProdWrite::Done : ProdWrite::NoRight;
}
