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

SqlRow destinationKey(const SiteOwner& owner, int site, int destination) {
    return {{QStringLiteral("DEST_ACCOUNT_NUM"), owner.account},
            {QStringLiteral("DEST_WALKIN_NUM"), owner.walkin},
            {QStringLiteral("DEST_SITE_NUM"), site},
            {QStringLiteral("DEST_NUMBER"), destination}};
}

bool destinationExists(const SiteOwner& owner, int site, int destination) {
    return !Open_Sql(
                QStringLiteral("select DEST_NUMBER from XQ_SITE_DESTINATIONS where DEST_ACCOUNT_NUM = :A "
                               "and DEST_WALKIN_NUM = :B and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
                {{"A", owner.account}, {"B", owner.walkin}, {"S", site}, {"D", destination}})
                ->IsEmpty();
}

// The user is in the modify group of the site's stored status.
bool mayModifyInSiteStatus(const SiteOwner& owner, int site) {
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
    int value = 0, destination = 0;
    // Unlike the site save, a default contract does not stand in for a missing one.
    if (!(Is_Field_Number(s.contract, &value) && value > 0) && s.owner.account >= 1)
        return {false, QStringLiteral("Please Enter Contract No")};
    if (!(Is_Field_Number(s.number, &value) && value >= 1) || s.listEmpty)
        return {false, QStringLiteral("Site does not exist")};
    if (!(Is_Field_Number(s.zone, &value) && value >= 0))
        return {false, QStringLiteral(" Please Enter Site Zone")};
    if (!(Is_Field_Number(f.number, &destination) && destination >= 0))
        return {false, QStringLiteral(" Please Enter Destination Number")};
    if (const QString refusal = Max_Load_Refusal(f.maxLoad); !refusal.isEmpty())
        return {false, refusal};

    const double now = Now().days();
    const bool exists = destinationExists(s.owner, s.listedSite, destination);
    if (newMode) {
        if (exists)
            return {false, QStringLiteral("This Destination already exists"), true};
        SqlRow row = destinationKey(s.owner, s.listedSite, destination) + Destination_Columns(f);
        row << QPair<QString, QVariant>(QStringLiteral("DEST_CREATION_DATE"), now)
            << QPair<QString, QVariant>(QStringLiteral("DEST_XMT_STATUS"), Site_Export_Mark());
        Insert_Destination_Row(row);
        return {true};
    }
    SiteSaveOutcome outcome;
    if (!exists) {
        outcome.message = QStringLiteral("This Destination doesn't exist");
    } else if (mayModify && mayModifyInSiteStatus(s.owner, s.listedSite)) {
        SqlRow row = Destination_Columns(f);
        row << QPair<QString, QVariant>(QStringLiteral("DEST_XMT_STATUS"), 0);
        Update_Destination_Row(row, destinationKey(s.owner, s.listedSite, destination));
        outcome.written = true;
    }
    Mark_Site_For_Export(s.owner, s.listedSite);
    return outcome;
}

int Create_Order_Destination(const SiteOwner& owner, int site, const DestinationFields& f, int exportMark) {
    DbTransaction tx;
    Take_Writers_Turn(Site_Row_Shape().table());
    const int destination = Next_Destination_Number(owner, site);
    SqlRow row = destinationKey(owner, site, destination) + Destination_Columns(f);
    row << QPair<QString, QVariant>(QStringLiteral("DEST_CREATION_DATE"), Now().days())
        << QPair<QString, QVariant>(QStringLiteral("DEST_XMT_STATUS"), exportMark);
    Insert_Destination_Row(row);
    tx.commit();
    return destination;
}

void Delete_Destination(const SiteOwner& owner, int site, int destination) {
    Delete_Destination_Row(owner.walkin, owner.account, site, destination);
}

void Mark_Destination_For_Export(const SiteOwner& owner, int site, int destination) {
    Set_Destination_Xmt_Status(owner.walkin, owner.account, site, destination, Site_Export_Mark());
}
