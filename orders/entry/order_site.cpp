/*
 * Answers the order form's questions about sites and cities by reading value tables and site
 * records into small structs. The contract and load size rules work on their arguments alone,
 * while Contract_Rights_Of_Type first looks up the site type's group and the user's membership and
 * then applies the plain rule. Lookups that find nothing give false, 0 or an empty optional rather
 * than an error.
 */
#include "orders/entry/order_site.h"

#include "core/dispatch/trip_times.h"
#include "core/runtime/session.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "customers/sites/contact_persons.h"
#include "customers/sites/sites.h"

namespace {

constexpr int kCities = 4, kSiteTypes = 3209, kSiteStatuses = 3210;

} // namespace

bool Site_Status_Active(int status) {
    bool active = false;
    return Get_Val_Fld_Bool(kSiteStatuses, status, QStringLiteral("ACTIVE"), active) && active;
}

SiteTypeRules Site_Type_Rules(int siteType) {
    SiteTypeRules r;
    Get_Val_Fld_Int(kSiteTypes, siteType, QStringLiteral("CHANGE_GROUP"), r.changeGroup);
    Get_Val_Fld_Bool(kSiteTypes, siteType, QStringLiteral("MUST_REF_ON_ORDER"), r.mustEnterRef);
    return r;
}

// Membership is tested first, so an outsider is locked whatever the flags say. For a member, block
// 1 with customer permission 0 gives Unchanged, and block 1 with permission 1 gives Editable.
ContractRights Contract_Rights(bool userInGroup, int blockModify, int customerModify) {
    if (!userInGroup)
        return ContractRights::Locked;
    if (blockModify != 0 && customerModify != 1)
        return ContractRights::Unchanged;
    return ContractRights::Editable;
}

ContractRights Contract_Rights_Of_Type(int siteType, int blockModify, int customerModify) {
    // Group 0, or nobody logged in, counts as belonging (Is_User_In_Group says so).
    return Contract_Rights(Is_User_In_Group(Site_Type_Rules(siteType).changeGroup), blockModify,
                           customerModify);
}

// With site size 8 and destination size 10, a shown 8 becomes 10 but a typed 6 stays. Text that is
// not a number also stays.
QString Load_Size_After_Destination(const QString& shown, double siteSize, double destinationSize) {
    if (destinationSize <= 0)
        return shown;
    double value = 0;
    const bool isNumber = parseNumber(shown, value);
    if (shown.trimmed().isEmpty() || (isNumber && (value == 0 || value == siteSize)))
        return formatNumber(destinationSize);
    return shown;
}

std::optional<CityInfo> Read_City(int code) {
    CityInfo city;
    if (code <= 0 || !Get_Val_Desc(kCities, code, city.name))
        return std::nullopt;
    Get_Val_Fld_Int(kCities, code, QStringLiteral("VAT_CODE"), city.vatCode);
    int mirror = 0;
    // Set only when the field was read, so callers can tell a missing field from a stored 0.
    if (Get_Val_Fld_Int(kCities, code, QStringLiteral("MIRROR_SITE"), mirror))
        city.mirrorSite = mirror;
    return city;
}

int Mirror_Trip_Minutes(int plant, int mirrorSite, DateTime at) {
    // A known trip out counts even when the way back is not known.
    int trip = 0, back = 0;
    Get_Trip_Time(plant, 0, TripKey{0, 0, mirrorSite, 0}, at, trip, back);
    return trip;
}

std::optional<SiteContact> Read_Site_Contact(int customer, int site) {
    const auto person = Read_Contact_Person({{customer, site, 0}, 1});
    if (!person)
        return std::nullopt;
    return SiteContact{person->firstName + QLatin1Char(' ') + person->lastName, person->phone1,
                       person->phone2};
}

QList<int> Site_Truck_Feature_Numbers(int walkin, int account, int site) {
    QList<int> out;
    // A line that is not a whole number becomes 0 instead of being dropped.
    for (const QString& line : Site_Truck_Features(walkin, account, site))
        out << line.trimmed().toInt();
    return out;
}
