/*
 * Finds a customer's site by its description or creates it together with its destination 0, all in
 * one transaction. The description is normalised first, then the writers' turn is taken, and only
 * then are the existing sites read, so the search, the choice of number and the two inserts belong
 * to one turn.
 */
#include "core/sites/auto_sites.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/sites/site_writes.h"

namespace {

constexpr int kDescriptionLength = 50;

} // namespace

int Insert_Site(int walkinNumber, int account, const QString& description) {
    // The same shortened text is searched for and stored, so a 60-character name typed again finds
    // the site made from its first 50 characters.
    const QString clean = description.trimmed().left(kDescriptionLength);
    // The look-up and the highest number are read in the writers' turn, so two writers never take
    // the same number (nor add the same site twice).
    DbTransaction tx;
    Take_Writers_Turn(QStringLiteral("XQ_SITES"));
    // If several sites share the description, the lowest number is taken. This path leaves before
    // any row is inserted, so it does not commit.
    if (const auto found =
            First_Number(QStringLiteral("select SITE_NUMBER from XQ_SITES where SITE_ACC_BRANCH = :B "
                                        "and SITE_ACCOUNT_NO = :A and SITE_DESCRIPTION = :D order by "
                                        "SITE_NUMBER"),
                         {{"B", walkinNumber}, {"A", account}, {"D", clean}}))
        return int(*found);

    // Numbers run separately for each pair of walk-in number and account. A customer without sites
    // falls back to 0 and gets site 1; one whose highest is 7 gets 8, even if a lower number is
    // free.
    const int site =
        int(First_Number(QStringLiteral("select max(SITE_NUMBER) from XQ_SITES where SITE_ACC_BRANCH = "
                                        ":B and SITE_ACCOUNT_NO = :A"),
                         {{"B", walkinNumber}, {"A", account}})
                .value_or(0)) +
        1;
    // Read once, so the creation and modification dates of both rows are identical.
    const double now = Now().days();
    SqlRow siteRow{{QStringLiteral("SITE_ACC_BRANCH"), walkinNumber},
                   {QStringLiteral("SITE_ACCOUNT_NO"), account},
                   {QStringLiteral("SITE_NUMBER"), site},
                   {QStringLiteral("SITE_DESCRIPTION"), clean},
                   {QStringLiteral("SITE_CREATION_DATE"), now},
                   {QStringLiteral("SITE_LAST_MODIF_DATE"), now},
                   {QStringLiteral("SITE_XMT_STATUS"), ini::general::branch()}};
    // These columns are written as 0, and the text columns below as empty strings, instead of
    // being left out of the insert.
    Fill_Columns(siteRow,
                 {"SITE_CONTRACT", "SITE_CSTATE_CODE", "SITE_CITY_CODE", "SITE_ZONE",
                  "SITE_DEFAULT_DIST_CUST", "SITE_DEFAULT_DIST_CARR", "SITE_DEFAULT_TRIP_TIME",
                  "SITE_LOCATION_CODE", "SITE_GPS_N", "SITE_GPS_W", "SITE_TYPE", "SITE_STATUS",
                  "SITE_MIRROR"},
                 0);
    Fill_Columns(
        siteRow,
        {"SITE_ADDRESS", "SITE_CITY_NAME", "SITE_ZIP", "SITE_POB", "SITE_PHONE1", "SITE_PHONE2", "SITE_FAX"},
        QString());
    Insert_Sql_Row(QStringLiteral("XQ_SITES"), siteRow);

    // The destination is tied to the site by account, walk-in number and site number, and repeats
    // its description. Its XMT status takes the plant, whereas the site's takes the branch.
    SqlRow destRow{{QStringLiteral("DEST_ACCOUNT_NUM"), account},
                   {QStringLiteral("DEST_WALKIN_NUM"), walkinNumber},
                   {QStringLiteral("DEST_SITE_NUM"), site},
                   {QStringLiteral("DEST_NUMBER"), 0},
                   {QStringLiteral("DEST_DESCRIPTION"), clean},
                   {QStringLiteral("DEST_CREATION_DATE"), now},
                   {QStringLiteral("DEST_LAST_MODIF_DATE"), now},
                   {QStringLiteral("DEST_LAST_MODIF_USERID"), Current_User_Id()},
                   {QStringLiteral("DEST_XMT_STATUS"), ini::concrete::plant()}};
    Fill_Columns(destRow,
                 {"DEST_CITY_CODE", "DEST_STATUS", "DEST_ZONE", "DEST_DEFAULT_DIST_CUST",
                  "DEST_DEFAULT_DIST_CARR", "DEST_DEFAULT_TRIP_TIME", "DEST_MIRROR_SITE",
                  "DEST_LOCATION_CODE", "DEST_MAX_LOAD_SIZE", "DEST_WASHOUT_TIME"},
                 0);
    Fill_Columns(destRow, {"DEST_ADDRESS", "DEST_CITY_NAME", "DEST_PHONE1", "DEST_PHONE2", "DEST_FAX"},
                 QString());
    Insert_Destination_Row(destRow);
    // Both rows take effect together here; an exception from either insert skips this line.
    tx.commit();
    return site;
}
