/*
 * Writes, marks and deletes job sites and their destinations. A typed site write picks the member
 * list of its kind, siteValues turns those members into column values, and the overload taking an
 * SqlRow passes them to the shared insert or update. A destination is written from its whole
 * shape, cut by position for a change. The deletes of a site or an owner clear the dependent
 * tables first and count on the caller's transaction, while the making of a default destination
 * opens its own.
 */
#include "core/sites/site_writes.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"

#include <QList>
#include <QPair>

namespace {

using Keys = QList<QPair<const char*, int>>;

// "delete from T where A = 1 and B = 2": the keys are integers, written as numbers.
QString deleteSql(const char* table, const Keys& keys) {
    // At least one key is required: with an empty list no where clause is written and the
    // statement would empty the table. The callers here pass at least the owner's two columns.
    QString sql = QStringLiteral("delete from ") + QLatin1String(table);
    const char* joint = " where ";
    for (const auto& [column, value] : keys) {
        sql += QLatin1String(joint) + QLatin1String(column) + QStringLiteral(" = ") + QString::number(value);
        // Only the first condition is introduced by "where"; those after it are joined by "and".
        joint = " and ";
    }
    return sql;
}

// For tables that must be there: an error goes up to the caller and stops the deletes that would
// follow.
void deleteRows(const char* table, const Keys& keys) {
    Exec_Sql(deleteSql(table, keys));
}

// Rows of a table an installation may not have: a failure is ignored and does not spoil the
// transaction around it.
void deleteOptionalRows(const char* table, const Keys& keys) {
    Exec_Tolerated(deleteSql(table, keys));
}

using S = SiteRow;
using SiteMembers = std::vector<RowMember<S>>;

// Used in two ways: as columns to write in an insert, and as the condition that finds the row in
// an update.
const SiteMembers kSiteKey{&S::branch, &S::account, &S::number};
// Keyed by branch and number: the account is a value a change may give.
const SiteMembers kProjectKey{&S::branch, &S::number};

// What a site and a project write alike, as their screens enter it.
const SiteMembers kScreen{
    &S::description, &S::address,   &S::stateCode,       &S::cityCode,     &S::cityName,   &S::zip,
    &S::pob,         &S::phone1,    &S::phone2,          &S::fax,          &S::zone,       &S::lastModifDate,
    &S::type,        &S::status,    &S::defaultTripTime, &S::locationCode, &S::gpsN,       &S::gpsW,
    &S::mirror,      &S::xmtStatus, &S::vatCode,         &S::agent,        &S::maxLoadSize};
// The project number and customer id are what sets this list apart from a project's. The contract
// and the two flags are in kProjectOwn as well, so the two lists are not joined together.
const SiteMembers kSiteOwn{&S::contract, &S::allowsDestinations, &S::splitTripTimeCalc, &S::project,
                           &S::customerId};
// Kept out of kScreen because kProjectOwn already names both distances; joining this list with
// that one would write the same columns twice.
const SiteMembers kDistances{&S::defaultDistCust, &S::defaultDistCarr};
// Joined into the inserts only, so a change leaves the creation day as it was.
const SiteMembers kCreated{&S::creationDate};
// The account is listed here because kProjectKey leaves it out. An insert joins both lists and so
// still writes the account, once.
const SiteMembers kProjectOwn{&S::account,         &S::contract,           &S::defaultDistCust,
                              &S::defaultDistCarr, &S::allowsDestinations, &S::splitTripTimeCalc};
// Neither the last change nor the transfer marker is in this list, so a change of this kind leaves
// both as they are in the table.
const SiteMembers kQuoteWin{&S::contract, &S::stateCode, &S::cityCode, &S::mirror,
                            &S::project,  &S::cityName,  &S::zip,      &S::address};

// The flags are bool members and can hold only yes or no, so the third state '*' is put in after
// the conversion. For a project the row's own flags do not count: allowsDestinations true is still
// stored as '*'. A key list holds neither column and passes through unchanged.
SqlRow siteValues(SiteWrite kind, const SiteRow& row, const SiteMembers& members) {
    SqlRow values = Typed_Member_Values(Site_Row_Shape(), row, members);
    if (kind == SiteWrite::Project)
        for (auto& [column, value] : values)
            if (column == QLatin1String("SITE_ALLOWS_DESTINATIONS") ||
                column == QLatin1String("SITE_SPLIT_TRIP_TIME_CALC"))
                value = QStringLiteral("*");
    return values;
}

} // namespace

// Q_ASSERT does nothing in a release build, where a QuoteWin would be inserted with the columns of
// a Site, so callers must keep to Site and Project themselves.
void Insert_Site_Row(SiteWrite kind, const SiteRow& row) {
    static const SiteMembers site =
        Joined_Members<SiteRow>({&kSiteKey, &kCreated, &kDistances, &kScreen, &kSiteOwn});
    static const SiteMembers project =
        Joined_Members<SiteRow>({&kProjectKey, &kCreated, &kScreen, &kProjectOwn});
    Q_ASSERT(kind != SiteWrite::QuoteWin);
    // The values are an SqlRow, so this calls the other overload and not itself.
    Insert_Site_Row(siteValues(kind, row, kind == SiteWrite::Project ? project : site));
}

// For a project with number 12 and account 8, the statement sets SITE_ACCOUNT_NO to 8 where the
// branch and number 12 match, which moves the project if another customer had it. The branch is
// taken from the row and not from the kind, so it must already be -1: with 0 the condition would
// match site 12 of every account.
int Update_Site_Row(SiteWrite kind, const SiteRow& row) {
    static const SiteMembers site = Joined_Members<SiteRow>({&kScreen, &kSiteOwn, &kDistances});
    static const SiteMembers project = Joined_Members<SiteRow>({&kScreen, &kProjectOwn});
    switch (kind) {
    case SiteWrite::Site:
        return Update_Site_Row(siteValues(kind, row, site), siteValues(kind, row, kSiteKey));
    case SiteWrite::Project:
        return Update_Site_Row(siteValues(kind, row, project), siteValues(kind, row, kProjectKey));
    // Leaves the switch for the return below it. Having no default lets the compiler warn when a
    // new kind is added and not handled here.
    case SiteWrite::QuoteWin:
        break;
    }
    return Update_Site_Row(siteValues(kind, row, kQuoteWin), siteValues(kind, row, kSiteKey));
}

// The columns are written as given: the rules of the kinds, such as the '*' of a project's flags,
// are not applied on this path.
void Insert_Site_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_SITES"), columns);
}

// A shorter key widens the change to every site that matches it, as a project's key of branch and
// number does.
int Update_Site_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(QStringLiteral("XQ_SITES"), columns, key);
}

// Overwrites the marker whatever it holds; Mark_Site_Sent is the one that checks it first.
int Set_Site_Xmt_Status(int branch, int account, int site, int mark) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = :X where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
                    {{"X", mark}, {"B", branch}, {"A", account}, {"S", site}});
}

// The old marker is part of the condition, so a change made during sending is not lost. If the
// site was read with 3 and has since been set to 5, no row matches, the result is 0, and the site
// keeps 5 and is found again by Read_Sites_To_Send.
int Mark_Site_Sent(int branch, int account, int site, int markRead) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = -1 where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S and SITE_XMT_STATUS = :X"),
                    {{"B", branch}, {"A", account}, {"S", site}, {"X", markRead}});
}

namespace {

// The shape's key columns come first and the creation day last.
constexpr qsizetype kDestinationKey = 4;

} // namespace

// Nothing is filled in here: the creation day, the last change and its user are written as the row
// holds them, so the caller sets them first.
void Insert_Destination(const DestinationRow& row) {
    Insert_Destination_Row(Typed_Row_Values(Destination_Row_Shape(), row));
}

// The shape has 24 columns, so mid(4, 19) takes the description through the transfer marker, and
// first(4) gives the key for the condition. The creation day, the last column, falls in neither
// part.
int Update_Destination(const DestinationRow& row) {
    const SqlRow values = Typed_Row_Values(Destination_Row_Shape(), row);
    return Update_Destination_Row(values.mid(kDestinationKey, values.size() - kDestinationKey - 1),
                                  values.first(kDestinationKey));
}

void Insert_Destination_Row(const SqlRow& columns) {
    Insert_Sql_Row(Destination_Row_Shape().table(), columns);
}

int Update_Destination_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(Destination_Row_Shape().table(), columns, key);
}

// Only the destination's own row goes. Its distances and geo-fences are in other tables and are
// left to the caller.
int Delete_Destination_Row(int walkin, int account, int site, int destination) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and "
                                   "DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
                    {{"B", walkin}, {"A", account}, {"S", site}, {"D", destination}});
}

int Delete_Site_Destinations(int walkin, int account, int site) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and "
                                   "DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S"),
                    {{"B", walkin}, {"A", account}, {"S", site}});
}

int Delete_Owner_Destinations(int walkin, int account) {
    return Exec_Sql(
        QStringLiteral(
            "delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and DEST_ACCOUNT_NUM = :A"),
        {{"B", walkin}, {"A", account}});
}

// An account's own sites are under branch 0 and its projects under -1, so a call with branch 0
// does not reach the projects. Failures in the first four tables are passed over, but one in the
// destinations or sites reaches the caller after earlier rows are already gone, so the caller must
// then roll back.
void Delete_Owner_Sites(int walkin, int account) {
    deleteOptionalRows("XQ_SITE_DIST_TIME", {{"SDT_CUST_BRANCH", walkin}, {"SDT_CUST", account}});
    deleteOptionalRows("XQ_GEO_FENCES", {{"GOF_WALKIN_NUM", walkin}, {"GOF_ACCOUNT_NUM", account}});
    // Left behind, the truck features would pass to the next site given the same number.
    deleteOptionalRows("XQ_SITE_TRUCK_FEATURES",
                       {{"STF_SITE_WALKIN_NUM", walkin}, {"STF_SITE_ACCOUNT", account}});
    deleteOptionalRows("XQ_SITE_DISTANCE", {{"SID_CUST_BRANCH", walkin}, {"SID_CUST", account}});
    Delete_Owner_Destinations(walkin, account);
    deleteRows("XQ_SITES", {{"SITE_ACC_BRANCH", walkin}, {"SITE_ACCOUNT_NO", account}});
}

// The site number is added to each condition, so the owner's other sites keep their rows.
void Delete_Site_Rows(int walkin, int account, int site) {
    deleteOptionalRows("XQ_SITE_DIST_TIME",
                       {{"SDT_CUST_BRANCH", walkin}, {"SDT_CUST", account}, {"SDT_SITE_NUM", site}});
    deleteOptionalRows("XQ_GEO_FENCES",
                       {{"GOF_WALKIN_NUM", walkin}, {"GOF_ACCOUNT_NUM", account}, {"GOF_SITE_NUM", site}});
    deleteOptionalRows(
        "XQ_SITE_TRUCK_FEATURES",
        {{"STF_SITE_WALKIN_NUM", walkin}, {"STF_SITE_ACCOUNT", account}, {"STF_SITE_NUM", site}});
    // An error here ends the method before the destinations and the site are deleted, with the
    // three deletes above already done; the caller's rollback brings those rows back.
    deleteRows("XQ_SITE_DISTANCE",
               {{"SID_CUST_BRANCH", walkin}, {"SID_CUST", account}, {"SID_SITE_NUM", site}});
    Delete_Site_Destinations(walkin, account, site);
    deleteRows("XQ_SITES",
               {{"SITE_ACC_BRANCH", walkin}, {"SITE_ACCOUNT_NO", account}, {"SITE_NUMBER", site}});
}

// The destination has a marker of its own; the site's SITE_XMT_STATUS is not touched.
int Set_Destination_Xmt_Status(int walkin, int account, int site, int destination, int mark) {
    return Exec_Sql(
        QStringLiteral("update XQ_SITE_DESTINATIONS set DEST_XMT_STATUS = :X where DEST_WALKIN_NUM = :B "
                       "and DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
        {{"X", mark}, {"B", walkin}, {"A", account}, {"S", site}, {"D", destination}});
}

// The copied values go straight from the site's fields to the insert's parameters, without passing
// through SiteRow. What the site has no column for here, such as the washout time and the user of
// the last change, is set separately below.
void Create_Site_Default_Destination(int walkinNumber, int account, int site) {
    // Destination column <- site column.
    static const QList<QPair<const char*, const char*>> kCopied = {
        {"DEST_ACCOUNT_NUM", "SITE_ACCOUNT_NO"},
        {"DEST_WALKIN_NUM", "SITE_ACC_BRANCH"},
        {"DEST_SITE_NUM", "SITE_NUMBER"},
        {"DEST_DESCRIPTION", "SITE_DESCRIPTION"},
        {"DEST_ADDRESS", "SITE_ADDRESS"},
        {"DEST_CITY_CODE", "SITE_CITY_CODE"},
        {"DEST_CITY_NAME", "SITE_CITY_NAME"},
        {"DEST_PHONE1", "SITE_PHONE1"},
        {"DEST_PHONE2", "SITE_PHONE2"},
        {"DEST_FAX", "SITE_FAX"},
        {"DEST_STATUS", "SITE_STATUS"},
        {"DEST_ZONE", "SITE_ZONE"},
        {"DEST_DEFAULT_DIST_CUST", "SITE_DEFAULT_DIST_CUST"},
        {"DEST_DEFAULT_DIST_CARR", "SITE_DEFAULT_DIST_CARR"},
        {"DEST_DEFAULT_TRIP_TIME", "SITE_DEFAULT_TRIP_TIME"},
        {"DEST_MIRROR_SITE", "SITE_MIRROR"},
        {"DEST_LOCATION_CODE", "SITE_LOCATION_CODE"},
        {"DEST_MAX_LOAD_SIZE", "SITE_MAX_LOAD_SIZE"},
    };

    // The delete and the insert share one transaction, committed only at the end, so that the old
    // destination is not given up unless the new one is in place.
    DbTransaction tx;
    // Clears the way for the insert under the same key. Finding no destination 0 is normal for a
    // new site, so the count is not looked at.
    Delete_Destination_Row(walkinNumber, account, site, 0);
    const auto siteRow = Open_Sql(QStringLiteral("select * from XQ_SITES where SITE_ACC_BRANCH = :B and "
                                                 "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
                                  {{"B", walkinNumber}, {"A", account}, {"S", site}});
    if (!siteRow->IsEmpty()) {
        // This one list gives both the column names and the parameter names: DEST_ZONE is filled
        // from :p_DEST_ZONE. A column added to it therefore needs a value bound below, through
        // kCopied or by a line of its own.
        QStringList columns;
        for (const auto& [dest, src] : kCopied)
            columns << QLatin1String(dest);
        columns << QStringLiteral("DEST_NUMBER") << QStringLiteral("DEST_WASHOUT_TIME")
                << QStringLiteral("DEST_CREATION_DATE") << QStringLiteral("DEST_LAST_MODIF_DATE")
                << QStringLiteral("DEST_LAST_MODIF_USERID") << QStringLiteral("DEST_XMT_STATUS");
        TQZRZQQuery ins;
        ins.setSqlText(QStringLiteral("insert into XQ_SITE_DESTINATIONS (") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(") values (:p_") +
                       columns.join(QStringLiteral(", :p_")) + QStringLiteral(")"));
        for (const auto& [dest, src] : kCopied)
            ins.ParamByName(QStringLiteral("p_") + QLatin1String(dest))
                .setValue(siteRow->FieldByName(QLatin1String(src)).Value());
        // Read once, so a new destination has the same moment as its creation and its last change.
        const DateTime now = Now();
        ins.ParamByName(QStringLiteral("p_DEST_NUMBER")).setAsInteger(0);
        ins.ParamByName(QStringLiteral("p_DEST_WASHOUT_TIME")).setAsInteger(0);
        ins.ParamByName(QStringLiteral("p_DEST_CREATION_DATE")).setAsDateTime(now);
        ins.ParamByName(QStringLiteral("p_DEST_LAST_MODIF_DATE")).setAsDateTime(now);
        ins.ParamByName(QStringLiteral("p_DEST_LAST_MODIF_USERID")).setAsInteger(Current_User_Id());
        // The marker is the plant number from the settings and is not copied from the site's own
        // marker.
        ins.ParamByName(QStringLiteral("p_DEST_XMT_STATUS")).setAsInteger(ini::concrete::plant());
        ins.ExecSQL();
    }
    // Reached for a missing site too, which makes the deletion of its destination 0 final.
    tx.commit();
}
