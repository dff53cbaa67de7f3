#pragma once
// What the customer order form reads about job sites, destinations, cities and distances, and the
// rules it applies to them: which site statuses take orders, who may override a site's contract, and
// which load size the order starts with. Reads of the customers folder's tables go through its
// readers.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <optional>

// Whether orders may be taken for a site in that status (ACTIVE of value table 3210).
bool Site_Status_Active(int status);

struct SiteTypeRules {
    int changeGroup = 0;       // the user group that may override the contract (0: everybody)
    bool mustEnterRef = false; // an order needs a reference
};
// The rules of a site type (value table 3209).
SiteTypeRules Site_Type_Rules(int siteType);

// What happens to the contract and price fields when a site is chosen.
enum class ContractRights {
    Editable,  // the user may override them
    Unchanged, // contract changes are blocked for this customer: they stay as they are
    Locked,    // not the user's to change: emptied and read-only
};
// userInGroup: the user belongs to the site type's change group; blockModify: the installation blocks
// contract changes; customerModify: the customer's own permission (1 allows).
ContractRights Contract_Rights(bool userInGroup, int blockModify, int customerModify);
// The same for the change group of a site type, as the logged-in user stands.
ContractRights Contract_Rights_Of_Type(int siteType, int blockModify, int customerModify);

// The maximum load the order shows once a destination is chosen: the destination's size when it has
// one and the shown value is empty, 0 or still the site's; else what is shown (a typed value stays).
QString Load_Size_After_Destination(const QString& shown, double siteSize, double destinationSize);

struct CityInfo {
    QString name;
    int vatCode = 0;
    std::optional<int> mirrorSite; // when the city's line has the field
};
// A line of value table 4; none when the code is no city.
std::optional<CityInfo> Read_City(int code);

// The trip minutes from a plant to a mirror site at a moment; 0 when nothing is known.
int Mirror_Trip_Minutes(int plant, int mirrorSite, DateTime at);

// The default contact of a site (code 1 of quote 0): its name as "first last" and its phones.
struct SiteContact {
    QString name, phone1, phone2;
};
// customer: the account, or minus the walk-in number for a walk-in's site.
std::optional<SiteContact> Read_Site_Contact(int customer, int site);

// The truck features preset for a site: the feature numbers stored for it.
QList<int> Site_Truck_Feature_Numbers(int walkin, int account, int site);
