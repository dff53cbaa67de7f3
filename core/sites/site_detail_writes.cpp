/*
 * Writes the detail rows that hang off a customer's site: distances per destination and plant,
 * truck features and geo fences. Typed distance rows are turned into column lists by one shared
 * shape and then passed to the untyped row functions, which callers can also use directly with
 * columns of their own choice. The deletes and the move build their conditions from the key
 * columns, and leaving a key part out widens the set of rows they touch. No function here opens a
 * transaction, so a caller that combines several has to provide one.
 */
#include "core/sites/site_detail_writes.h"

#include "core/db/typed_row_writes.h"

namespace {

// The shape's key columns come first, then the distances and the trip time.
constexpr qsizetype kKeyColumns = 5, kDistanceColumns = 8;

} // namespace

// The order of the fields matters, because the functions below cut the value list by position. The
// first five must stay the key and the next three the customer distance, carrier distance and trip
// time; a field added among these eight would shift both cuts. New fields belong after them.
const RowShape<SiteDistanceRow>& Site_Distance_Row_Shape() {
    using R = SiteDistanceRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SITE_DISTANCE"),
                                   {QStringLiteral("SID_CUST_BRANCH"), QStringLiteral("SID_CUST"),
                                    QStringLiteral("SID_SITE_NUM"), QStringLiteral("SID_DEST_NUM"),
                                    QStringLiteral("SID_PLANT_NUM")},
                                   {
                                       {"SID_CUST_BRANCH", &R::branch},
                                       {"SID_CUST", &R::account},
                                       {"SID_SITE_NUM", &R::site},
                                       {"SID_DEST_NUM", &R::destination},
                                       {"SID_PLANT_NUM", &R::plant},
                                       {"SID_DIST_CUST", &R::distCust},
                                       {"SID_DIST_CARRIER", &R::distCarrier},
                                       {"SID_TRIP_TIME", &R::tripTime},
                                       {"SID_TRIP_TIME_FROM_DEST", &R::tripTimeFromDest},
                                       {"SID_ACTUAL_DIST", &R::actualDist},
                                       {"SID_DRV_DIRECTIONS_1", &R::directions1},
                                       {"SID_DRV_DIRECTIONS_2", &R::directions2},
                                       {"SID_DRV_DIRECTIONS_3", &R::directions3},
                                       {"SID_DRV_DIRECTIONS_4", &R::directions4},
                                   });
    return shape;
}

void Insert_Site_Distance(const SiteDistanceRow& row, NewSiteDistance columns) {
    SqlRow values = Typed_Row_Values(Site_Distance_Row_Shape(), row);
    // Key keeps 5 values and KeyAndDistances 8; any other choice writes all 14. The columns cut
    // off are not named in the insert at all, which differs from writing them as 0 or empty.
    if (columns == NewSiteDistance::Key)
        values.resize(kKeyColumns);
    else if (columns == NewSiteDistance::KeyAndDistances)
        values.resize(kDistanceColumns);
    Insert_Site_Distance_Row(values);
}

int Update_Site_Distance(const SiteDistanceRow& row) {
    const SqlRow values = Typed_Row_Values(Site_Distance_Row_Shape(), row);
    // The first five values select the row and the other nine are set. The key itself cannot be
    // changed this way: a row with a new plant number looks for that plant's row. All nine are
    // overwritten, so fill the struct completely, or use Update_Site_Distance_Row to set only some
    // columns.
    return Update_Site_Distance_Row(values.mid(kKeyColumns), values.first(kKeyColumns));
}

void Insert_Site_Distance_Row(const SqlRow& columns) {
    Insert_Sql_Row(Site_Distance_Row_Shape().table(), columns);
}

// Sets just the columns given. A key with fewer than the five key columns can match several rows.
int Update_Site_Distance_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(Site_Distance_Row_Shape().table(), columns, key);
}

int Delete_Site_Distance_Rows(int branch, int account, int site, std::optional<int> destination, int plant) {
    QString sql =
        QStringLiteral("delete from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and SID_CUST = :C and "
                       "SID_SITE_NUM = :S and SID_PLANT_NUM = :P");
    // No destination means the plant's rows for all destinations of the site. Destination 0 is a
    // real one, so it has to be passed as a value and cannot stand for "all".
    if (!destination)
        return Exec_Sql(sql, {{"B", branch}, {"C", account}, {"S", site}, {"P", plant}});
    sql += QStringLiteral(" and SID_DEST_NUM = :D");
    return Exec_Sql(sql, {{"B", branch}, {"C", account}, {"S", site}, {"P", plant}, {"D", *destination}});
}

// Takes the site's rows for all plants and destinations.
int Delete_Site_Distances(int branch, int account, int site) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and SID_CUST = :C "
                       "and SID_SITE_NUM = :S"),
        {{"B", branch}, {"C", account}, {"S", site}});
}

// Only the account changes; the site keeps its number. Rows the new account already has for the
// same branch, site, destination and plant would end up with the same key.
int Move_Site_Distances(int branch, int site, int fromAccount, int toAccount) {
    return Exec_Sql(QStringLiteral("update XQ_SITE_DISTANCE set SID_CUST = :A where SID_CUST_BRANCH = :B "
                                   "and SID_CUST = :OLD_A and SID_SITE_NUM = :S"),
                    {{"B", branch}, {"OLD_A", fromAccount}, {"A", toAccount}, {"S", site}});
}

// Removes the site's whole set of features; there is no delete for a single one.
int Delete_Site_Truck_Features(int walkin, int account, int site) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_TRUCK_FEATURES where STF_SITE_WALKIN_NUM = :B and "
                                   "STF_SITE_ACCOUNT = :A and STF_SITE_NUM = :S"),
                    {{"B", walkin}, {"A", account}, {"S", site}});
}

// Adds one row per feature without looking for an existing one, so a caller replacing a set
// deletes the old rows first.
void Insert_Site_Truck_Feature(int walkin, int account, int site, int feature) {
    Insert_Sql_Row(QStringLiteral("XQ_SITE_TRUCK_FEATURES"), {{QStringLiteral("STF_SITE_WALKIN_NUM"), walkin},
                                                              {QStringLiteral("STF_SITE_ACCOUNT"), account},
                                                              {QStringLiteral("STF_SITE_NUM"), site},
                                                              {QStringLiteral("STF_TRUCK_FEATURE"), feature},
                                                              {QStringLiteral("STF_FEATURE_STATUS"), 0}});
}

void Insert_Geo_Fence_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_GEO_FENCES"), columns);
}

int Delete_Geo_Fence_Rows(int walkin, int account, int site, int destination, std::optional<int> code) {
    QString sql =
        QStringLiteral("delete from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = :A and GOF_WALKIN_NUM = :W "
                       "and GOF_SITE_NUM = :S and GOF_DEST_NUM = :D");
    // Without a code all fences of the destination go. The destination is required here, unlike in
    // Delete_Site_Distance_Rows, so clearing a whole site takes one call per destination.
    if (!code)
        return Exec_Sql(sql, {{"A", account}, {"W", walkin}, {"S", site}, {"D", destination}});
    sql += QStringLiteral(" and GOF_CODE = :C");
    return Exec_Sql(sql, {{"A", account}, {"W", walkin}, {"S", site}, {"D", destination}, {"C", *code}});
}
