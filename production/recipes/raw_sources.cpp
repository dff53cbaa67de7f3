/*
 * Reads and writes a batch book's raw-material sources, their replacements and the dated prices of
 * a source. Reads run their SQL here and copy the rows into plain structs, while writes go through
 * row functions of the included write modules. Saves, additions and deletes that can be refused
 * answer with a message, where empty text means success. The price functions share one key and one
 * order, newest first, on which the price list relies. Raw_Price_Is_Modify tells whether a price
 * belongs to Modify_Raw_Price or Insert_Raw_Price; neither of those two asks it.
 */
#include "production/recipes/raw_sources.h"

#include "core/books/mix_book_writes.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"
#include "core/runtime/text_clean.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "engines/card/raw_price_writes.h"
#include "production/recipes/recipe_store.h"

#include <cmath>
#include <optional>

namespace {

// Latin-1 turns each byte into one character, so the literals passed here must not hold multi-byte
// UTF-8 text.
QString str(const char* s) {
    return QString::fromLatin1(s);
}

// The newest row of the key, future days included.
std::optional<QPair<DateTime, double>> newestPrice(const RawPriceKey& key) {
    const QList<QPair<DateTime, double>> all = Raw_Price_History(key);
    if (all.isEmpty())
        return std::nullopt;
    // The first row is the newest only because Raw_Price_History sorts by descending date;
    // changing that order would change the price list as well.
    return all.first();
}

} // namespace

QList<RawSourceRow> Read_Raw_Sources(int book) {
    auto q = Open_Sql(str("select * from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B and BBS_SUPP_CODE > 0"
                          " order by BBS_RAW_MAT_CODE, BBS_SUPP_CODE, BBS_PLANT_CODE"),
                      {{"B", book}});
    QList<RawSourceRow> rows;
    for (; !q->Eof(); q->Next()) {
        RawSourceRow r;
        r.book = book;
        r.rawMaterial = int(q->FieldByName(str("BBS_RAW_MAT_CODE")).AsInteger());
        r.supplier = int(q->FieldByName(str("BBS_SUPP_CODE")).AsInteger());
        r.supplierPlant = int(q->FieldByName(str("BBS_PLANT_CODE")).AsInteger());
        r.defaultPrice = q->FieldByName(str("BBS_DEFAULT_PRICE")).AsFloat();
        r.maxDiffUp = q->FieldByName(str("BBS_MAX_DIFF_UP")).AsFloat();
        r.maxDiffDown = q->FieldByName(str("BBS_MAX_DIFF_DOWN")).AsFloat();
        rows << r;
    }
    return rows;
}

QString Save_Raw_Source(int book, const RawSourcePanel& p, bool isNew) {
    // Checked before the fields, so a user without the right gets this refusal even when the typed
    // values are wrong too.
    if (!isNew && !May_Change_Batch_Book(book))
        return str("No Right To Update Or Delete!");
    const auto rawMaterial = parseWholeNumber(p.rawMaterial);
    if (!rawMaterial)
        return str("Incorrect Raw Mat Code");
    if (p.plant.trimmed().isEmpty())
        return str("Site Is Missing");
    if (p.supplier.trimmed().isEmpty())
        return str("Supplier Code Is Missing");
    if (p.defaultPrice.trimmed().isEmpty())
        return str("Default Price Is Missing");
    const int supplier = parseWholeNumber(p.supplier).value_or(0);
    const int plant = parseWholeNumber(p.plant).value_or(0);
    const double price = Str_To_Float_Def(p.defaultPrice, 0);
    // A blank deviation becomes 10, the same default as in RawSourceRow, while a typed 0 stays 0.
    const double up = Str_To_Float_Def(p.up, 10);
    const double down = Str_To_Float_Def(p.down, 10);
    // The lookup leaves out supplier and plant on purpose of the one-source rule: a raw material
    // already bought from supplier 5 is refused for supplier 7 as well.
    if (isNew) {
        if (!Open_Sql(str("select BBS_SUPP_CODE from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B and "
                          "BBS_RAW_MAT_CODE = :R"),
                      {{"B", book}, {"R", *rawMaterial}})
                 ->Eof())
            return str("A Source for This Raw Material is Allready Defined");
        Insert_Raw_Source_Row({book, *rawMaterial, supplier, plant, price, up, down});
        return {};
    }
    Update_Supplier_Raw_Source({book, *rawMaterial, supplier, plant, price, up, down});
    return {};
}

QString Delete_Raw_Source(int book, int rawMaterial, int supplier, int supplierPlant) {
    if (!May_Change_Batch_Book(book))
        return str("No Right To Update Or Delete Raw Mat Source ");
    // The result is not looked at, so the empty answer means that the user had the right, not that
    // a row was found.
    Delete_Raw_Source_Row(book, rawMaterial, supplier, supplierPlant);
    return {};
}

QList<RawReplacementRow> Read_Raw_Replacements(int book, int rawMaterial, bool active) {
    auto q =
        Open_Sql(str("select * from XQ_BBK_RAW_REPLACE_SRC where BBRS_BOOK_NO = :B and BBRS_RAW_MAT_CODE = :R"
                     " and BBRS_ACTIVE = :A order by BBRS_SUPP_CODE, BBRS_PLANT_CODE, BBRS_ACTIVATION_DATE"),
                 {{"B", book}, {"R", rawMaterial}, {"A", active ? str("T") : str("F")}});
    QList<RawReplacementRow> rows;
    for (; !q->Eof(); q->Next()) {
        RawReplacementRow r;
        r.supplier = int(q->FieldByName(str("BBRS_SUPP_CODE")).AsInteger());
        r.supplierPlant = int(q->FieldByName(str("BBRS_PLANT_CODE")).AsInteger());
        r.activationDate = DateTime(q->FieldByName(str("BBRS_ACTIVATION_DATE")).AsFloat());
        // The query has already limited the rows to this state, so the argument replaces reading
        // the column.
        r.active = active;
        r.remarkActivate = q->FieldByName(str("BBRS_REMARK_ACTIVATE")).AsString();
        r.remarkInactivate = q->FieldByName(str("BBRS_REMARK_INACTIVATE")).AsString();
        rows << r;
    }
    return rows;
}

QString Add_Raw_Replacement(int book, int rawMaterial, const QString& supplierText, const QString& plantText,
                            DateTime day, const QString& remark) {
    // Blank or non-numeric text becomes 0 here, so the single test below refuses it together with
    // zero and negative codes.
    const int supplier = parseWholeNumber(supplierText).value_or(0);
    const int plant = parseWholeNumber(plantText).value_or(0);
    if (supplier <= 0 || plant <= 0)
        return str("Supplier and plant codes must have valid values !");
    // The activation day is left out because the table's key includes it and would accept a second
    // active row for another day: a source active from day 100 is stopped here when it is added
    // again for day 120.
    if (!Open_Sql(str("select BBRS_SUPP_CODE from XQ_BBK_RAW_REPLACE_SRC where BBRS_BOOK_NO = :B"
                      " and BBRS_RAW_MAT_CODE = :R and BBRS_SUPP_CODE = :S and BBRS_PLANT_CODE = :L"
                      " and BBRS_ACTIVE = 'T'"),
                  {{"B", book}, {"R", rawMaterial}, {"S", supplier}, {"L", plant}})
             ->Eof())
        return str("This Raw material source is active !");
    try {
        DbTransaction tx;
        // The day number drops the time of day, so two additions on the same day meet in the key.
        // A remark is cut to 250 characters.
        Insert_Raw_Replacement_Source(
            {book, rawMaterial, supplier, plant, DateTime(double(day.dayNumber())), remark.left(250)});
        tx.commit();
    } catch (const DbError& e) {
        // The five identifying columns are the key: the only row it can meet is one inactivated that day.
        if (e.kind() != DbError::Kind::DuplicateKey)
            throw;
        return str("This Source was InActivated for the same date !");
    }
    return {};
}

void Inactivate_Raw_Replacement(int book, int rawMaterial, int supplier, int supplierPlant,
                                const QString& remark) {
    // No day is passed: Add_Raw_Replacement refuses a second active row, so supplier and plant are
    // enough to name the active one.
    Inactivate_Raw_Replacement_Source(book, rawMaterial, supplier, supplierPlant, remark.left(250));
}

QList<RawPriceLine> Raw_Price_List(int book, int plant) {
    auto q = Open_Sql(str("select * from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B"
                          " order by BBS_RAW_MAT_CODE, BBS_SUPP_CODE, BBS_PLANT_CODE"),
                      {{"B", book}});
    QList<RawPriceLine> lines;
    for (; !q->Eof(); q->Next()) {
        RawPriceLine l;
        l.rawMaterial = int(q->FieldByName(str("BBS_RAW_MAT_CODE")).AsInteger());
        l.supplier = int(q->FieldByName(str("BBS_SUPP_CODE")).AsInteger());
        l.supplierPlant = int(q->FieldByName(str("BBS_PLANT_CODE")).AsInteger());
        // Plant 0 selects the ex-factory price; the same key is reused below with the real plant.
        RawPriceKey key{l.supplier, l.supplierPlant, l.rawMaterial, 0};
        if (const auto p = newestPrice(key)) {
            l.date = p->first;
            l.price = p->second;
        }
        // Without a plant the two plant fields keep their zero defaults. The plant cost stays in
        // its own field and is not added into the ex-factory price here.
        if (plant > 0) {
            key.plant = plant;
            if (const auto p = newestPrice(key)) {
                l.plantDate = p->first;
                l.plantPrice = p->second;
            }
        }
        lines << l;
    }
    return lines;
}

double Raw_Price_Money(double price) {
    // For example, 12.34567 is shown as 12.3457.
    return Round_By(str("R"), price, 0.0001);
}

QList<QPair<DateTime, double>> Raw_Price_History(const RawPriceKey& key) {
    auto q =
        Open_Sql(str("select RMP_DATE, RMP_PRICE from XQ_RAW_PRICE where RMP_SUPP_CODE = :S"
                     " and RMP_SUPP_PLANT = :L and RMP_RAW_MAT_CODE = :R and RMP_PLANT = :P"
                     " order by RMP_DATE desc"),
                 {{"S", key.supplier}, {"L", key.supplierPlant}, {"R", key.rawMaterial}, {"P", key.plant}});
    // Columns are read by position, so date and price must keep their places in the select list.
    QList<QPair<DateTime, double>> rows;
    for (; !q->Eof(); q->Next())
        rows << qMakePair(DateTime(q->Fields(0).AsFloat()), q->Fields(1).AsFloat());
    return rows;
}

bool Raw_Price_Is_Modify(DateTime newestStored, DateTime day) {
    // Times of day are ignored. With the newest row on day 100, a price for day 100 or 99 is a
    // modification and one for day 101 an insertion.
    return !(newestStored.datePart() < day.datePart());
}

bool Modify_Raw_Price(const RawPriceKey& key, DateTime day, double price) {
    // The day is cut to its whole number exactly as Insert_Raw_Price stores it; a time of day left
    // in would miss the row.
    return Update_Raw_Price_Row({key.supplier, key.supplierPlant, key.rawMaterial, key.plant,
                                 DateTime(double(day.dayNumber())), price}) > 0;
}

void Insert_Raw_Price(const RawPriceKey& key, DateTime day, double price) {
    // Nothing here looks for newer rows, so the caller must have asked Raw_Price_Is_Modify first
    // or a back-dated price would land behind a newer one.
    Insert_Raw_Price_Row({key.supplier, key.supplierPlant, key.rawMaterial, key.plant,
                          DateTime(double(day.dayNumber())), price});
}
