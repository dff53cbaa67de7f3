/*
 * Answers questions about batch books by reading the book tables, without writing to them.
 * Get_Plant_Batch_Book turns a plant and a date into a book number; the raw-material check starts
 * from it, and the time-to-return lookup does so when it is given no book. The other reads then
 * search within that book. Missing rows come back as 0, -1 or false, not as errors.
 */
#include "core/books/batch_books.h"

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/values/value_readers.h"

namespace {

constexpr int kBookItemStatuses = 3005;

} // namespace

// The date goes in as the moment asked about and comes out as the book's start, so a caller that
// still needs its moment must pass a copy. With periods starting on days 100 and 200, a date of
// 150 gives the book of day 100 and becomes 100.
int Get_Plant_Batch_Book(int plant, DateTime& date) {
    if (date.days() < 1)
        date = Now();
    auto q = Open_Sql(
        QStringLiteral("select PLB_BATCH_BOOK_NO, PLB_PERIOD_START from XQ_PLANT_BOOKS"
                       " where PLB_PLANT = :P and PLB_PERIOD_START <= :D order by PLB_PERIOD_START desc"),
        {{"P", plant}, {"D", date.days()}});
    if (q->Eof()) {
        date = DateTime();
        return 0;
    }
    date = DateTime(q->FieldByName(QStringLiteral("PLB_PERIOD_START")).AsFloat());
    return int(q->FieldByName(QStringLiteral("PLB_BATCH_BOOK_NO")).AsInteger());
}

// The general row (customer, site, plant and unit 0) sorts first among an item's rows of a book.
bool Is_Batch_Book_Item_Active(int book, const QString& itemCode) {
    auto q =
        Open_Sql(QStringLiteral("select BBI_STATUS from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B"
                                " and BBI_ITEM_CODE = :I order by BBI_CUST_CODE, BBI_SITE_NUMBER, BBI_PLANT,"
                                " BBI_BATCH_UNIT"),
                 {{"B", book}, {"I", itemCode}});
    if (q->Eof())
        return false;
    bool active = false;
    Get_Val_Fld_Bool(kBookItemStatuses, int(q->Fields(0).AsInteger()), QStringLiteral("ACTIVE"), active);
    return active;
}

int Get_Mix_Max_Time_To_Return(int plant, int book, const QString& itemCode) {
    // The fresh date counts as not given, which makes the lookup use the present moment.
    if (book == 0) {
        DateTime now;
        book = Get_Plant_Batch_Book(plant, now);
    }
    auto item =
        Open_Sql(QStringLiteral("select BBI_LAST_VER from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B"
                                " and BBI_ITEM_CODE = :I order by BBI_CUST_CODE, BBI_SITE_NUMBER, BBI_PLANT,"
                                " BBI_BATCH_UNIT"),
                 {{"B", book}, {"I", itemCode}});
    if (item->Eof())
        return -1;
    // The item's row supplies the version number, but the minutes are read from the general recipe
    // alone, the one with customer, site, plant and unit all 0.
    auto q =
        Open_Sql(QStringLiteral("select BBM_MAX_TIME_TO_RETURN from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = :B"
                                " and BBM_ITEM_CODE = :I and BBM_VER_NO = :V and BBM_CUST_CODE = 0"
                                " and BBM_SITE_NUMBER = 0 and BBM_PLANT = 0 and BBM_BATCH_UNIT = 0"),
                 {{"B", book}, {"I", itemCode}, {"V", item->Fields(0).AsInteger()}});
    return q->Eof() ? -1 : int(q->Fields(0).AsInteger());
}

bool Check_Raw_Mat_Source(int supplier, int supplierPlant, int rawMaterial, DateTime date, int plant) {
    // The moment is kept apart from bookStart, which the lookup overwrites. With a book from day
    // 100, a replacement activated on day 120 and a date of 130, comparing with the book's start
    // would refuse a replacement that is already active.
    const DateTime when = date.days() < 1 ? Now() : date;
    DateTime bookStart = when; // becomes the book's start
    const int book = Get_Plant_Batch_Book(plant, bookStart);
    if (book == 0)
        return false;
    auto src = Open_Sql(
        QStringLiteral("select BBS_SUPP_CODE, BBS_PLANT_CODE from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B"
                       " and BBS_RAW_MAT_CODE = :R order by BBS_SUPP_CODE, BBS_PLANT_CODE"),
        {{"B", book}, {"R", rawMaterial}});
    // A material with no source in the book is refused here, before any replacement is considered.
    if (src->Eof())
        return false;
    // The comparison is with the first source row by supplier and plant; a pair that differs from
    // it needs an active replacement row below.
    if (src->Fields(0).AsInteger() == supplier && src->Fields(1).AsInteger() == supplierPlant)
        return true;
    auto rep = Open_Sql(
        QStringLiteral("select BBRS_BOOK_NO from XQ_BBK_RAW_REPLACE_SRC where BBRS_BOOK_NO = :B"
                       " and BBRS_SUPP_CODE = :S and BBRS_PLANT_CODE = :SP and BBRS_RAW_MAT_CODE = :R"
                       " and BBRS_ACTIVE = 'T' and BBRS_ACTIVATION_DATE <= :D"),
        {{"B", book}, {"S", supplier}, {"SP", supplierPlant}, {"R", rawMaterial}, {"D", when.days()}});
    return !rep->Eof();
}
