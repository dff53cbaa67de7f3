/*
 * Writes the batch book tables: recipe versions, item rows, plant periods, raw-material sources
 * and their replacements. Each function builds one bound statement, or an update followed by an
 * insert, and opens no transaction of its own. Functions that return a number give the count of
 * rows changed, so 0 tells the caller that nothing matched. Copying a book combines
 * Copy_Batch_Book_Item, Copy_Mix_Ticket and Copy_Book_Raw_Sources, where items and recipes restart
 * at version 0 in the target.
 */
#include "core/books/mix_book_writes.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

namespace {

// The version is not part of this condition, so each user adds its own test on BBM_VER_NO. A
// statement that includes it must bind all six of B, C, S, I, P and U.
const QString kTicketKey =
    QStringLiteral("BBM_BOOK_NO = :B and BBM_CUST_CODE = :C and BBM_SITE_NUMBER = :S and BBM_ITEM_CODE = :I"
                   " and BBM_PLANT = :P and BBM_BATCH_UNIT = :U");

// Every column of the sources, in the order both copies name them.
const QString kSourceColumns = QStringLiteral(
    "BBS_RAW_MAT_CODE, BBS_SUPP_CODE, BBS_PLANT_CODE, BBS_DEFAULT_PRICE, BBS_MAX_DIFF_UP, BBS_MAX_DIFF_DOWN");

} // namespace

void Insert_Mix_Ticket_Row(const MixTicketRow& r) {
    SqlRow row{{QStringLiteral("BBM_BOOK_NO"), r.key.book},
               {QStringLiteral("BBM_CUST_CODE"), r.key.customer},
               {QStringLiteral("BBM_SITE_NUMBER"), r.key.site},
               {QStringLiteral("BBM_ITEM_CODE"), r.key.item},
               {QStringLiteral("BBM_PLANT"), r.key.plant},
               {QStringLiteral("BBM_BATCH_UNIT"), r.key.unit},
               {QStringLiteral("BBM_VER_NO"), r.version},
               {QStringLiteral("BBM_BASE_ITEM"), r.baseItem},
               {QStringLiteral("BBM_WEIGH_ORDER"), r.weighOrder},
               {QStringLiteral("BBM_DISCHARGE_TYPE"), r.dischargeType},
               {QStringLiteral("BBM_GRD_SPEC"), r.gradingSpec}};
    // Without a value the column is left out of the insert, so the database's default applies and
    // no 0 is stored in its place.
    if (r.maxTimeToReturn)
        row.append({QStringLiteral("BBM_MAX_TIME_TO_RETURN"), *r.maxTimeToReturn});
    row << qMakePair(QStringLiteral("BBM_ACTIVE_DATE"), QVariant(r.activeDate.days()))
        << qMakePair(QStringLiteral("BBM_MODIF_DATE"), QVariant(r.modifDate.days()))
        << qMakePair(QStringLiteral("BBM_EMPLOYEE"), QVariant(r.employee))
        << qMakePair(QStringLiteral("BBM_EXPLAIN"), QVariant(r.explain));
    Insert_Sql_Row(QStringLiteral("XQ_BBK_MIX_TICKETS"), row);
}

// With versions 0 to 3 stored, a version of 2 deletes 2 and 3 and keeps 0 and 1. The item row's
// BBI_LAST_VER is not changed here, so a caller that removes the last version must set it as well.
int Delete_Mix_Tickets_From(const MixBookKey& k, int version) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_MIX_TICKETS where ") + kTicketKey +
                        QStringLiteral(" and BBM_VER_NO >= :V"),
                    {{"B", k.book},
                     {"C", k.customer},
                     {"S", k.site},
                     {"I", k.item},
                     {"P", k.plant},
                     {"U", k.unit},
                     {"V", version}});
}

// The column list and the select list match by position, so a column added to the table has to be
// put at the same place in both or the copy loses it. Employee and explanation are carried over
// from the source version.
int Copy_Mix_Ticket(const MixBookKey& k, int version, int toBook, DateTime at) {
    // The casts give a type to parameters that stand alone in the select list, where some
    // databases cannot work one out. AT and AT2 carry the same moment, for the active and the
    // modification date.
    return Exec_Sql(
        QStringLiteral(
            "insert into XQ_BBK_MIX_TICKETS (BBM_BOOK_NO, BBM_CUST_CODE, BBM_SITE_NUMBER, "
            "BBM_ITEM_CODE, BBM_PLANT, BBM_BATCH_UNIT, BBM_VER_NO, BBM_BASE_ITEM, BBM_WEIGH_ORDER, "
            "BBM_DISCHARGE_TYPE, BBM_GRD_SPEC, BBM_MAX_TIME_TO_RETURN, BBM_ACTIVE_DATE, BBM_MODIF_DATE, "
            "BBM_EMPLOYEE, BBM_EXPLAIN) select CAST(:TO AS INTEGER), BBM_CUST_CODE, BBM_SITE_NUMBER, "
            "BBM_ITEM_CODE, "
            "BBM_PLANT, BBM_BATCH_UNIT, 0, BBM_BASE_ITEM, BBM_WEIGH_ORDER, BBM_DISCHARGE_TYPE, "
            "BBM_GRD_SPEC, BBM_MAX_TIME_TO_RETURN, CAST(:AT AS DOUBLE PRECISION), "
            "CAST(:AT2 AS DOUBLE PRECISION), BBM_EMPLOYEE, BBM_EXPLAIN "
            "from XQ_BBK_MIX_TICKETS where ") +
            kTicketKey + QStringLiteral(" and BBM_VER_NO = :V"),
        {{"TO", toBook},
         {"AT", at.days()},
         {"AT2", at.days()},
         {"B", k.book},
         {"C", k.customer},
         {"S", k.site},
         {"I", k.item},
         {"P", k.plant},
         {"U", k.unit},
         {"V", version}});
}

// Goes by the book alone, so the general recipes and those of single customers, sites, plants and
// units all go. The item rows stay until Delete_Batch_Book_Items is called.
int Delete_Book_Mix_Tickets(int book) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = :B"), {{"B", book}});
}

int Delete_Batch_Book_Items(int book) {
    return Exec_Sql(QStringLiteral("delete from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B"), {{"B", book}});
}

namespace {

// The list serves both as the condition of the updates and as the first columns of the insert, so
// both address an item by the same six columns.
SqlRow bookItemKey(const MixBookKey& k) {
    return {{QStringLiteral("BBI_BOOK_NO"), k.book},     {QStringLiteral("BBI_CUST_CODE"), k.customer},
            {QStringLiteral("BBI_SITE_NUMBER"), k.site}, {QStringLiteral("BBI_ITEM_CODE"), k.item},
            {QStringLiteral("BBI_PLANT"), k.plant},      {QStringLiteral("BBI_BATCH_UNIT"), k.unit}};
}

SqlRow bookItemValues(int version, int status, DateTime at) {
    return {{QStringLiteral("BBI_LAST_VER"), version},
            {QStringLiteral("BBI_LAST_MODIF_DATE"), at.days()},
            {QStringLiteral("BBI_STATUS"), status}};
}

} // namespace

int Update_Batch_Book_Item(const MixBookKey& key, int version, int status, DateTime at) {
    return Update_Sql_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"), bookItemValues(version, status, at),
                          bookItemKey(key));
}

// Tries the update first and inserts only when it reports 0 rows. This relies on the count
// including a matched row whose values were already the same; otherwise the insert would meet the
// existing row.
void Record_Batch_Book_Item(const MixBookKey& key, int version, int status, DateTime at) {
    if (Update_Batch_Book_Item(key, version, status, at) == 0)
        Insert_Sql_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
                       bookItemKey(key) + bookItemValues(version, status, at));
}

// Leaves BBI_LAST_VER alone, unlike Update_Batch_Book_Item, so the status can change without the
// caller knowing the version.
int Set_Batch_Book_Item_Status(const MixBookKey& key, int status, DateTime day) {
    return Update_Sql_Row(
        QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
        {{QStringLiteral("BBI_LAST_MODIF_DATE"), day.days()}, {QStringLiteral("BBI_STATUS"), status}},
        bookItemKey(key));
}

// The query must stand on a row and is not moved, so the caller steps through it. Columns are
// taken from the query's own fields, so a column added to the table is copied without a change
// here. A row of book 4 at version 7 copied to book 9 becomes book 9 at version 0, with its status
// and other values kept.
void Copy_Batch_Book_Item(TQZRZQQuery& q, int toBook) {
    SqlRow row;
    for (int i = 0; i < q.FieldCount(); ++i) {
        // Upper case makes the comparisons below work with databases that report column names in
        // lower case.
        const QString name = q.Fields(i).FieldName().toUpper();
        if (name == QLatin1String("BBI_BOOK_NO"))
            row.append({name, toBook});
        else if (name == QLatin1String("BBI_LAST_VER"))
            row.append({name, 0});
        else
            row.append({name, q.Fields(i).Value()});
    }
    Insert_Sql_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"), row);
}

// Get_Plant_Batch_Book picks the latest period that has begun, so a row with a future start can be
// written ahead and takes effect when that moment comes.
void Insert_Plant_Book_Row(const PlantBookRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_PLANT_BOOKS"),
                   {{QStringLiteral("PLB_PLANT"), r.plant},
                    {QStringLiteral("PLB_PERIOD_START"), r.periodStart.days()},
                    {QStringLiteral("PLB_BATCH_BOOK_NO"), r.batchBook},
                    {QStringLiteral("PLB_MODIF_BOOK_NO"), r.modifBook},
                    {QStringLiteral("PLB_DATE_OF_MODIF"), r.dateOfModif.days()},
                    {QStringLiteral("PLB_MODIFIED_BY"), r.modifiedBy},
                    {QStringLiteral("PLB_DESCRIPTION"), r.description}});
}

void Insert_Raw_Source_Row(const BookRawSource& r) {
    SqlRow row{{QStringLiteral("BBS_BOOK_NO"), r.book},
               {QStringLiteral("BBS_RAW_MAT_CODE"), r.rawMat},
               {QStringLiteral("BBS_SUPP_CODE"), r.supplier},
               {QStringLiteral("BBS_PLANT_CODE"), r.site},
               {QStringLiteral("BBS_DEFAULT_PRICE"), r.defaultPrice}};
    // A deviation that is not given leaves its column out of the insert, so it stays distinct from
    // an allowed deviation of 0.
    if (r.maxDiffUp)
        row.append({QStringLiteral("BBS_MAX_DIFF_UP"), *r.maxDiffUp});
    if (r.maxDiffDown)
        row.append({QStringLiteral("BBS_MAX_DIFF_DOWN"), *r.maxDiffDown});
    Insert_Sql_Row(QStringLiteral("XQ_BBK_RAW_SRC"), row);
}

// The row is found by book, material and a supplier above 0, not by r.supplier, because r holds
// the new supplier: a row of supplier 12 with r.supplier 15 becomes supplier 15 in place. Sources
// with a negated plant as supplier are not touched. A deviation that is not given is bound as null
// and so clears the stored one.
int Update_Supplier_Raw_Source(const BookRawSource& r) {
    return Exec_Sql(QStringLiteral("update XQ_BBK_RAW_SRC set BBS_DEFAULT_PRICE = :P, BBS_MAX_DIFF_UP = :U,"
                                   " BBS_MAX_DIFF_DOWN = :D, BBS_SUPP_CODE = :S, BBS_PLANT_CODE = :L"
                                   " where BBS_BOOK_NO = :B and BBS_RAW_MAT_CODE = :R and BBS_SUPP_CODE > 0"),
                    {{"P", r.defaultPrice},
                     {"U", r.maxDiffUp ? QVariant(*r.maxDiffUp) : QVariant()},
                     {"D", r.maxDiffDown ? QVariant(*r.maxDiffDown) : QVariant()},
                     {"S", r.supplier},
                     {"L", r.site},
                     {"B", r.book},
                     {"R", r.rawMat}});
}

int Delete_Raw_Source_Row(int book, int rawMat, int supplier, int site) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B and BBS_RAW_MAT_CODE = :R"
                       " and BBS_SUPP_CODE = :S and BBS_PLANT_CODE = :L"),
        {{"B", book}, {"R", rawMat}, {"S", supplier}, {"L", site}});
}

// No raw material is named, so a supplier site that delivers three materials to the book loses all
// three rows.
int Delete_Raw_Sources_Of(int book, int supplier, int site) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B and BBS_SUPP_CODE = :S"
                                   " and BBS_PLANT_CODE = :U"),
                    {{"B", book}, {"S", supplier}, {"U", site}});
}

// The same column list stands on both sides, so each value lands in its own column; the book
// number is kept out of it and supplied as the target. A new column of the table must be added to
// that list to be copied. Rows already in the target book are not removed first.
int Copy_Book_Raw_Sources(int fromBook, int toBook) {
    return Exec_Sql(QStringLiteral("insert into XQ_BBK_RAW_SRC (BBS_BOOK_NO, ") + kSourceColumns +
                        QStringLiteral(") select CAST(:TO AS INTEGER), ") + kSourceColumns +
                        QStringLiteral(" from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B"),
                    {{"TO", toBook}, {"B", fromBook}});
}

int Delete_Book_Raw_Sources(int book) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_RAW_SRC where BBS_BOOK_NO = :B"), {{"B", book}});
}

// The T in BBRS_ACTIVE is what Check_Raw_Mat_Source and Inactivate_Raw_Replacement_Source look
// for; until the activation date is reached the check still passes over the row.
void Insert_Raw_Replacement_Source(const RawReplacementSourceRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_BBK_RAW_REPLACE_SRC"),
                   {{QStringLiteral("BBRS_BOOK_NO"), r.book},
                    {QStringLiteral("BBRS_RAW_MAT_CODE"), r.rawMat},
                    {QStringLiteral("BBRS_SUPP_CODE"), r.supplier},
                    {QStringLiteral("BBRS_PLANT_CODE"), r.site},
                    {QStringLiteral("BBRS_ACTIVATION_DATE"), r.activationDate.days()},
                    {QStringLiteral("BBRS_ACTIVE"), QStringLiteral("T")},
                    {QStringLiteral("BBRS_REMARK_ACTIVATE"), r.remarkActivate},
                    {QStringLiteral("BBRS_REMARK_INACTIVATE"), QString()},
                    {QStringLiteral("BBRS_STATUS"), 0}});
}

// The test on the active flag protects an earlier remark: a second call for the same key finds no
// active row, changes nothing and returns 0. The row is kept, not deleted, so both remarks stay
// readable.
int Inactivate_Raw_Replacement_Source(int book, int rawMat, int supplier, int site, const QString& remark) {
    return Exec_Sql(
        QStringLiteral("update XQ_BBK_RAW_REPLACE_SRC set BBRS_ACTIVE = 'F', BBRS_REMARK_INACTIVATE = :M"
                       " where BBRS_BOOK_NO = :B and BBRS_RAW_MAT_CODE = :R and BBRS_SUPP_CODE = :S"
                       " and BBRS_PLANT_CODE = :L and BBRS_ACTIVE = 'T'"),
        {{"M", remark}, {"B", book}, {"R", rawMat}, {"S", supplier}, {"L", site}});
}
