/*
 * Numbers, checks, writes and deletes the rows of XQ_SITE_DESTINATIONS that belong to one site,
 * and sets their export marks. A save from the page runs its entry checks first, then looks the
 * destination up, and only then builds a row with Destination_Row to insert or update. An order's
 * save skips those checks and picks the number and writes the row inside one transaction. Rows are
 * found by the owner's account and walk-in number, the site number and the destination number
 * together.
 */
#include "customers/sites/site_destinations.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/sites/site_rows.h"
#include "core/sites/site_writes.h"
#include "core/values/value_readers.h"

namespace {

constexpr int kSiteStatuses = 3210;

bool destinationExists(const SiteOwner& owner, int site, int destination) {
    return !Open_Sql(
                QStringLiteral("select DEST_NUMBER from XQ_SITE_DESTINATIONS where DEST_ACCOUNT_NUM = :A "
                               "and DEST_WALKIN_NUM = :B and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
                {{"A", owner.account}, {"B", owner.walkin}, {"S", site}, {"D", destination}})
                ->IsEmpty();
}

// The user is in the modify group of the site's stored status.
bool mayModifyInSiteStatus(const SiteOwner& owner, int site) {
    // The status comes from the database, so one typed on the screen but not yet saved does not
    // decide the permission. A missing site is looked up as status 0.
    const auto row = Read_Site({owner.walkin, owner.account, site});
    int group = 0;
    Get_Val_Fld_Int(kSiteStatuses, row ? row->status : 0, QStringLiteral("MODIFY_GROUP"), group);
    return Is_User_In_Group(group);
}

} // namespace

int Next_Destination_Number(const SiteOwner& owner, int site) {
    const auto q =
        Open_Sql(QStringLiteral("select max(DEST_NUMBER) from XQ_SITE_DESTINATIONS where "
                                "DEST_ACCOUNT_NUM = :A and DEST_WALKIN_NUM = :B and DEST_SITE_NUM = :S"),
                 {{"A", owner.account}, {"B", owner.walkin}, {"S", site}});
    // No row gives a null maximum, read as 0: the first number is 1 either way.
    return int(q->Fields(0).AsInteger()) + 1;
}

SiteSaveOutcome Save_Destination(const DestinationSite& s, const DestinationFields& f, bool newMode,
                                 bool mayModify) {
    // value is scratch space for the checks; only destination is used after them.
    int value = 0, destination = 0;
    // Unlike the site save, a default contract does not stand in for a missing one.
    if (!(Is_Field_Number(s.contract, &value) && value > 0) && s.owner.account >= 1)
        return {false, QStringLiteral("Please Enter Contract No")};
    // The typed number is only checked. The writes below go to listedSite, which means nothing
    // while the list is empty, hence the second test.
    if (!(Is_Field_Number(s.number, &value) && value >= 1) || s.listEmpty)
        return {false, QStringLiteral("Site does not exist")};
    if (!(Is_Field_Number(s.zone, &value) && value >= 0))
        return {false, QStringLiteral(" Please Enter Site Zone")};
    // 0 passes, so destination 0 can be updated from here too.
    if (!(Is_Field_Number(f.number, &destination) && destination >= 0))
        return {false, QStringLiteral(" Please Enter Destination Number")};
    if (const QString refusal = Max_Load_Refusal(f.maxLoad); !refusal.isEmpty())
        return {false, refusal};

    const double now = Now().days();
    const bool exists = destinationExists(s.owner, s.listedSite, destination);
    if (newMode) {
        if (exists)
            return {false, QStringLiteral("This Destination already exists"), true};
        DestinationRow row = Destination_Row(s.owner, s.listedSite, destination, f);
        row.creationDate = now;
        row.xmtStatus = Site_Export_Mark();
        Insert_Destination(row);
        return {true};
    }
    // A user without the permission falls through both branches and gets an outcome with written
    // false and no message.
    SiteSaveOutcome outcome;
    if (!exists) {
        outcome.message = QStringLiteral("This Destination doesn't exist");
    } else if (mayModify && mayModifyInSiteStatus(s.owner, s.listedSite)) {
        Update_Destination(Destination_Row(s.owner, s.listedSite, destination, f));
        outcome.written = true;
    }
    Mark_Site_For_Export(s.owner, s.listedSite);
    return outcome;
}

int Create_Order_Destination(const SiteOwner& owner, int site, const DestinationFields& f, int exportMark) {
    DbTransaction tx;
    // The turn has to come before the maximum is read: two orders that both read 4 would both take
    // 5.
    Take_Writers_Turn(Site_Row_Shape().table());
    const int destination = Next_Destination_Number(owner, site);
    DestinationRow row = Destination_Row(owner, site, destination, f);
    row.creationDate = Now().days();
    row.xmtStatus = exportMark;
    Insert_Destination(row);
    tx.commit();
    return destination;
}

void Delete_Destination(const SiteOwner& owner, int site, int destination) {
    Delete_Destination_Row(owner.walkin, owner.account, site, destination);
}

void Mark_Destination_For_Export(const SiteOwner& owner, int site, int destination) {
    Set_Destination_Xmt_Status(owner.walkin, owner.account, site, destination, Site_Export_Mark());
}
