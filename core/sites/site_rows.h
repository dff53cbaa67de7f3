#pragma once
// The typed rows of a job site (XQ_SITES) and of its destinations, and the site's readers: one by key, many
// in one statement, and the column list with its builder for a join (core/db/typed_rows.h). Its writes are
// core's (core/sites/site_writes.h).

#include "core/db/typed_rows.h"

struct SiteRow {
    int branch = 0; // SITE_ACC_BRANCH: the walk-in branch, 0 for an account's site
    int account = 0;
    int number = 0;
    int contract = 0;
    QString description;
    QString address;
    int stateCode = 0;
    int cityCode = 0;
    QString cityName;
    QString zip;
    QString pob;
    QString phone1;
    QString phone2;
    QString fax;
    int zone = 0;
    double creationDate = 0; // days, as stored
    double lastModifDate = 0;
    int type = 0;
    int status = 0;
    double defaultDistCust = 0;
    double defaultDistCarr = 0;
    int defaultTripTime = 0;
    int locationCode = 0;
    double gpsN = 0, gpsW = 0;
    int mirror = 0;
    int xmtStatus = 0; // SITE_XMT_STATUS: the head-office transfer marker
    int vatCode = 0;
    int agent = 0;
    bool allowsDestinations = false;
    bool splitTripTimeCalc = false;
    int maxLoadSize = 0;
    int project = 0;
    QString customerId;
    int destination = 0;
};

// The typed row of a site's destination (XQ_SITE_DESTINATIONS): its key, what the screens enter, the
// last change and its user (days, as stored), the head-office transfer marker and the creation day.
struct DestinationRow {
    int account = 0;
    int walkin = 0;
    int site = 0;
    int number = 0;
    QString description;
    QString address;
    QString cityName;
    int cityCode = 0;
    QString phone1;
    QString phone2;
    QString fax;
    int status = 0;
    int zone = 0;
    double defaultDistCust = 0;
    double defaultDistCarr = 0;
    int defaultTripTime = 0;
    int mirrorSite = 0;
    int locationCode = 0;
    int maxLoadSize = 0; // hundredths
    int washoutTime = 0;
    double lastModifDate = 0;
    int lastModifUser = 0; // DEST_LAST_MODIF_USERID
    int xmtStatus = 0;
    double creationDate = 0;
};
const RowShape<DestinationRow>& Destination_Row_Shape();

struct SiteKey {
    int branch = 0, account = 0, number = 0;
};

const RowShape<SiteRow>& Site_Row_Shape();
std::optional<SiteRow> Read_Site(const SiteKey& key, int dbNumber = 0);
// In key order; a key no site has is left out.
std::vector<SiteRow> Read_Sites(const QList<SiteKey>& keys, int dbNumber = 0);

// A project (a site of branch -1) by its number, whichever customer it is kept under.
std::optional<SiteRow> Read_Project(int number, int dbNumber = 0);

// A site waiting to be sent to head office, with the mark it was read with (SITE_XMT_STATUS).
struct SiteSendMark {
    SiteKey key;
    int status = 0;
};
// The sites marked to send (SITE_XMT_STATUS of 0 or more), in key order.
std::vector<SiteSendMark> Read_Sites_To_Send(int dbNumber = 0);

// The highest site number of the owner (walk-in number or branch, and account); 0 when it has none.
int Last_Site_Number(int branch, int account, int dbNumber = 0);
// The highest project number (sites of branch -1, whatever their customer); 0 when there is none.
int Last_Project_Number(int dbNumber = 0);
// The site of the branch and number whichever account it is kept under (the first by account);
// nothing when no site has them.
std::optional<SiteRow> Read_Branch_Site(int branch, int number, int dbNumber = 0);
