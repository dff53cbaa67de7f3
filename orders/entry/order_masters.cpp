/*
 * Copies the values of an order into the records of a new walk-in customer, site, destination or
 * distance and hands them to the customers folder's writers. The steps share one NewMastersInput,
 * which carries each result on to the next, so the order of calls matters: walk-in, then site,
 * then destination, then distance. The named distance is made on demand by whichever step first
 * needs it.
 */
#include "orders/entry/order_masters.h"

#include "core/db/db_connection.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/types/datetime.h"
#include "core/values/value_lists.h"
#include "customers/accounts/walkin.h"
#include "customers/sites/site_destinations.h"
#include "customers/sites/site_distance.h"
#include "customers/sites/sites.h"
#include "orders/rows/order_record.h"

namespace {

constexpr int kNamedDistances = 3211;
// The card expiry of a walk-in customer made on the phone: long past, so no card is taken as valid.
constexpr double kNoCardDays = 20000;

QString number(int value) {
    return QString::number(value);
}

} // namespace

// The new line is left in the input, so a later call finds a code and adds nothing: a site and a
// destination created from the same input share one named distance.
void Ensure_Distance_Code(NewMastersInput& in) {
    if (in.distanceCode != 0 || !ini::general::createSiteDistance())
        return;
    const qint64 line = Insert_Value_Row(
        kNamedDistances, -1, (in.customerName + QLatin1Char('-') + in.siteDescription).left(80), QString());
    // A negative line means nothing was added; throwing here keeps the caller from writing a row
    // that carries it as its distance code.
    if (line < 0)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("The named distance of the new site cannot be added"));
    in.distanceCode = int(line);
}

int Create_Walkin_Customer(const NewMastersInput& in, int walkinNumber) {
    WalkinRecord r;
    r.branch = in.walkinBranch;
    r.name = in.customerName;
    r.state = in.state;
    r.cityCode = Field_Number(in.cityCode);
    r.cityName = in.cityName;
    r.address = in.address;
    r.expiry = Now().addDays(-kNoCardDays);
    Insert_Walkin(walkinNumber, r);
    return walkinNumber;
}

int Create_New_Site(NewMastersInput& in) {
    // Has to come first, since the code it may add is copied into the site's distance fields
    // below.
    Ensure_Distance_Code(in);
    OrderSiteRequest r;
    r.owner = {in.walkin, in.account};
    r.number = Field_Number(in.siteCode);
    r.exportMark = in.localPlant;
    SiteFields& f = r.fields;
    f.contract = number(in.contract != 0 ? in.contract : in.customerContract);
    f.description = in.siteDescription;
    f.address = in.address;
    f.stateCode = in.state;
    f.cityCode = in.cityCode;
    f.cityName = in.cityName;
    f.zip = in.zip;
    f.phone1 = in.phone1;
    f.phone2 = in.phone2;
    f.distCust = f.distCarr = number(in.distanceCode);
    f.tripTime = in.tripTime;
    f.project = in.project;
    f.type = number(in.siteType);
    f.status = number(in.siteStatus);
    f.mirror = in.mirror;
    f.vatCode = in.vatCode;
    f.agent = in.agent;
    f.maxLoad = in.maxLoad;
    f.allowsDestinations = ini::concrete::systemAllowsDestinations();
    // A blank name leaves the request without a contact. Otherwise each half of the name is cut to
    // the column width and the contact takes the same phones as the site.
    if (!in.contactName.trimmed().isEmpty()) {
        const OrderContact name = Split_Contact_Name(in.contactName.trimmed());
        PersonDetails person;
        person.firstName = name.firstName.left(kContactNameWidth);
        person.lastName = name.lastName.left(kContactNameWidth);
        person.phone1 = in.phone1;
        person.phone2 = in.phone2;
        r.contact = person;
    }
    // Kept in the input because the destination and distance steps attach their rows to this
    // number.
    in.site = Create_Order_Site(r);
    return in.site;
}

int Create_New_Destination(NewMastersInput& in) {
    Ensure_Distance_Code(in);
    DestinationFields f;
    f.description = in.destDescription;
    f.address = in.address;
    f.phone1 = in.phone1;
    f.phone2 = in.phone2;
    f.distCust = f.distCarr = number(in.distanceCode);
    f.tripTime = in.tripTime;
    f.mirror = in.mirror;
    f.maxLoad = in.maxLoad;
    // Relies on in.site being set already, either chosen on the form or left there by
    // Create_New_Site.
    in.destination = Create_Order_Destination({in.walkin, in.account}, in.site, f, in.localPlant);
    return in.destination;
}

void Insert_Site_Distance(NewMastersInput& in) {
    if (in.siteDistanceExists)
        Ensure_Distance_Code(in);
    DistanceFields f;
    f.plant = number(in.requestedPlant);
    f.distCust = f.distCarr = number(in.distanceCode);
    // One typed trip time serves both directions.
    f.tripTime = f.returnTime = in.tripTime;
    f.actualDist = in.actualDistance;
    // At most four direction lines are passed on; a shorter list goes through as it is.
    f.directions = in.directions.mid(0, 4);
    Save_Site_Distance({in.walkin, in.account, in.site, in.destination}, f, true);
}
