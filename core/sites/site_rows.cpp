/*
 * Maps the rows of XQ_SITES and XQ_SITE_DESTINATIONS to structs and runs the site reads. Two
 * shapes pair each column with a struct member, and the writes in site_writes.cpp take their
 * column names from the same shapes. Reads by full key go through the shape itself, while a read
 * by branch and number builds its own select from the shape's column list and lets a RowBuilder
 * fill the struct. The highest-number lookups share one helper that returns the first field as a
 * number. The database number given by the caller is passed down unchanged to the query that runs.
 */
#include "core/sites/site_rows.h"

#include "core/db/db_query.h"

// The key is declared as branch, account, number, and the key values in Read_Site and Read_Sites
// are listed in that same order. The write lists of site_writes.cpp name members only, so a member
// has to be paired with its column here before it can be written by kind.
const RowShape<SiteRow>& Site_Row_Shape() {
    using R = SiteRow;
    // Built on the first call and handed out by reference after that, so callers may keep the
    // reference for the life of the program.
    static const RowShape<R> shape(
        QStringLiteral("XQ_SITES"),
        {QStringLiteral("SITE_ACC_BRANCH"), QStringLiteral("SITE_ACCOUNT_NO"), QStringLiteral("SITE_NUMBER")},
        {
            {"SITE_ACC_BRANCH", &R::branch},
            {"SITE_ACCOUNT_NO", &R::account},
            {"SITE_NUMBER", &R::number},
            {"SITE_CONTRACT", &R::contract},
            {"SITE_DESCRIPTION", &R::description},
            {"SITE_ADDRESS", &R::address},
            {"SITE_CSTATE_CODE", &R::stateCode},
            {"SITE_CITY_CODE", &R::cityCode},
            {"SITE_CITY_NAME", &R::cityName},
            {"SITE_ZIP", &R::zip},
            {"SITE_POB", &R::pob},
            {"SITE_PHONE1", &R::phone1},
            {"SITE_PHONE2", &R::phone2},
            {"SITE_FAX", &R::fax},
            {"SITE_ZONE", &R::zone},
            {"SITE_CREATION_DATE", &R::creationDate},
            {"SITE_LAST_MODIF_DATE", &R::lastModifDate},
            {"SITE_TYPE", &R::type},
            {"SITE_STATUS", &R::status},
            {"SITE_DEFAULT_DIST_CUST", &R::defaultDistCust},
            {"SITE_DEFAULT_DIST_CARR", &R::defaultDistCarr},
            {"SITE_DEFAULT_TRIP_TIME", &R::defaultTripTime},
            {"SITE_LOCATION_CODE", &R::locationCode},
            {"SITE_GPS_N", &R::gpsN},
            {"SITE_GPS_W", &R::gpsW},
            {"SITE_MIRROR", &R::mirror},
            {"SITE_XMT_STATUS", &R::xmtStatus},
            {"SITE_VAT_CODE", &R::vatCode},
            {"SITE_AGENT", &R::agent},
            {"SITE_ALLOWS_DESTINATIONS", &R::allowsDestinations},
            {"SITE_SPLIT_TRIP_TIME_CALC", &R::splitTripTimeCalc},
            {"SITE_MAX_LOAD_SIZE", &R::maxLoadSize},
            {"SITE_PROJECT_NUM", &R::project},
            {"SITE_CUSTOMER_ID", &R::customerId},
            {"SITE_DEST_NUM", &R::destination},
        });
    return shape;
}

// Branch -1 holds the projects. The account is not part of the search, so a project is still found
// after it has passed to another customer.
std::optional<SiteRow> Read_Project(int number, int dbNumber) {
    return Read_Branch_Site(-1, number, dbNumber);
}

// The order of the columns matters: Update_Destination cuts the values by position, taking the
// first four as the key and dropping the last, the creation day. A new column belongs between
// DEST_NUMBER and DEST_CREATION_DATE. The account comes before the walk-in number here, the
// reverse of the site's key.
const RowShape<DestinationRow>& Destination_Row_Shape() {
    using R = DestinationRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SITE_DESTINATIONS"),
                                   {QStringLiteral("DEST_ACCOUNT_NUM"), QStringLiteral("DEST_WALKIN_NUM"),
                                    QStringLiteral("DEST_SITE_NUM"), QStringLiteral("DEST_NUMBER")},
                                   {
                                       {"DEST_ACCOUNT_NUM", &R::account},
                                       {"DEST_WALKIN_NUM", &R::walkin},
                                       {"DEST_SITE_NUM", &R::site},
                                       {"DEST_NUMBER", &R::number},
                                       {"DEST_DESCRIPTION", &R::description},
                                       {"DEST_ADDRESS", &R::address},
                                       {"DEST_CITY_NAME", &R::cityName},
                                       {"DEST_CITY_CODE", &R::cityCode},
                                       {"DEST_PHONE1", &R::phone1},
                                       {"DEST_PHONE2", &R::phone2},
                                       {"DEST_FAX", &R::fax},
                                       {"DEST_STATUS", &R::status},
                                       {"DEST_ZONE", &R::zone},
                                       {"DEST_DEFAULT_DIST_CUST", &R::defaultDistCust},
                                       {"DEST_DEFAULT_DIST_CARR", &R::defaultDistCarr},
                                       {"DEST_DEFAULT_TRIP_TIME", &R::defaultTripTime},
                                       {"DEST_MIRROR_SITE", &R::mirrorSite},
                                       {"DEST_LOCATION_CODE", &R::locationCode},
                                       {"DEST_MAX_LOAD_SIZE", &R::maxLoadSize},
                                       {"DEST_WASHOUT_TIME", &R::washoutTime},
                                       {"DEST_LAST_MODIF_DATE", &R::lastModifDate},
                                       {"DEST_LAST_MODIF_USERID", &R::lastModifUser},
                                       {"DEST_XMT_STATUS", &R::xmtStatus},
                                       {"DEST_CREATION_DATE", &R::creationDate},
                                   });
    return shape;
}

// The three key values are plain integers matched by position, so swapping two of them would still
// compile and look for another site.
std::optional<SiteRow> Read_Site(const SiteKey& key, int dbNumber) {
    return Site_Row_Shape().read({key.branch, key.account, key.number}, dbNumber);
}

// The result can be shorter than the list of keys and in another order, so match a row to its key
// by its branch, account and number, not by its index.
std::vector<SiteRow> Read_Sites(const QList<SiteKey>& keys, int dbNumber) {
    QList<QVariantList> list;
    for (const SiteKey& k : keys)
        list.append(QVariantList{k.branch, k.account, k.number});
    return Site_Row_Shape().readRows(list, dbNumber);
}

// A marker of -1 means sent and is passed over, as is an unset one, since NULL >= 0 is not true in
// SQL. The marker is kept beside the key because Mark_Site_Sent needs the value that was read.
std::vector<SiteSendMark> Read_Sites_To_Send(int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(
        QStringLiteral("select SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_XMT_STATUS from %1 "
                       "where SITE_XMT_STATUS >= 0 order by SITE_ACC_BRANCH, SITE_ACCOUNT_NO, "
                       "SITE_NUMBER")
            .arg(Site_Row_Shape().table()));
    q.Open();
    std::vector<SiteSendMark> sites;
    // The fields are taken by position and must follow the order of the select: branch, account,
    // number, marker.
    for (; !q.Eof(); q.Next())
        sites.push_back(
            {{int(q.Fields(0).AsInteger()), int(q.Fields(1).AsInteger()), int(q.Fields(2).AsInteger())},
             int(q.Fields(3).AsInteger())});
    return sites;
}

namespace {
// A max() without grouping gives one row even when nothing matches, with NULL in it. The 0
// promised for an owner without sites therefore rests on AsInteger reading NULL as 0; the IsEmpty
// test only covers a select that gives no row.
qint64 firstNumber(const QString& sql, const QList<std::pair<QString, int>>& params, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(sql);
    for (const auto& [name, value] : params)
        q.ParamByName(name).setAsInteger(value);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}
} // namespace

int Last_Site_Number(int branch, int account, int dbNumber) {
    return int(firstNumber(QStringLiteral("select max(SITE_NUMBER) from XQ_SITES where SITE_ACCOUNT_NO = :A "
                                          "and SITE_ACC_BRANCH = :B"),
                           {{QStringLiteral("A"), account}, {QStringLiteral("B"), branch}}, dbNumber));
}

// The numbers run across customers: with project 12 under account 5 and project 15 under account
// 8, the result is 15.
int Last_Project_Number(int dbNumber) {
    return int(firstNumber(QStringLiteral("select max(SITE_NUMBER) from XQ_SITES where SITE_ACC_BRANCH = -1"),
                           {}, dbNumber));
}

// Several accounts may hold the same branch and number. Sorting by account makes the choice
// repeatable: if accounts 30 and 12 both have the site, the row of account 12 is returned and the
// other is ignored.
std::optional<SiteRow> Read_Branch_Site(int branch, int number, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(QStringLiteral("select ") + Site_Row_Shape().columnList() +
                 QStringLiteral(" from XQ_SITES where SITE_ACC_BRANCH = :B and SITE_NUMBER = :S order by "
                                "SITE_ACCOUNT_NO"));
    q.ParamByName(QStringLiteral("B")).setAsInteger(branch);
    q.ParamByName(QStringLiteral("S")).setAsInteger(number);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return RowBuilder<SiteRow>(Site_Row_Shape(), q).build();
}
