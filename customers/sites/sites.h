#pragma once
// Job sites of account customers, walk-in customers and mirror sites: the account's defaults and
// permissions the site screen opens with, the numbering of new sites, the save of a site with its
// truck features and its default destination (destination 0), and its deletion.
//
// Every site row and its satellites carry the owner key (walk-in number, account, site number). A
// save writes the site row, its truck features and destination 0 in one transaction, so a failure
// part-way leaves nothing written. Messages are returned, never shown, so the caller shows them after
// the transaction has ended.

#include "core/db/db_statements.h"
#include "core/sites/site_writes.h"
#include "customers/sites/contact_persons.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct SiteOwner {
    int walkin = 0;  // SITE_ACC_BRANCH: 0 for an account's own sites and mirror sites
    int account = 0; // SITE_ACCOUNT_NO: 0 for mirror sites
};

// The site screen's detail fields as typed.
struct SiteFields {
    QString number, contract, description, address, cityCode, cityName, zip, pob, phone1, phone2, fax;
    QString zone, type, status, distCust, distCarr, tripTime, locationCode, gpsN, gpsW, mirror, vatCode,
        agent, maxLoad, washOut, project, customerId;
    int stateCode = 0;
    bool allowsDestinations = false, splitTripTime = false;
};

// What a site and a project write alike (description, address, phones, zone, type, status, position,
// export mark, load size), with the last change at now.
SiteRow Site_Common_Row(const SiteFields& f, double now);

// A destination's fields as typed (destination 0 takes the site's).
struct DestinationFields {
    QString number, description, address, cityCode, cityName, phone1, phone2, fax;
    QString status, zone, distCust, distCarr, tripTime, mirror, locationCode, maxLoad, washOut;
};

// The destination of the key with what every write of one sets: the fields, the last change and its
// user.
DestinationRow Destination_Row(const SiteOwner& owner, int site, int destination,
                               const DestinationFields& fields);

// What the screen reads for the account and the walk-in branch when it opens.
struct SiteDefaults {
    int defaultContract = 0, taxCode = 0, agent = 0, siteType = 0, siteStatus = 0;
    int walkinContractOffset = 0; // the branch's walk-in price list
    bool mayCreate = true, mayModify = true, mayDelete = true;
};

// contractParam: the contract the screen is limited to (0 = none); walkinBranch: the walk-in
// customer's branch (0 = none). A missing account or branch reads as zeros.
SiteDefaults Load_Site_Defaults(int account, int contractParam, int walkinBranch);

// What the site screen opens with to show an account's own job sites: the account, its name, and
// whether New is offered (the account's CST_ADD_SITE where the installation blocks adding sites,
// GENERAL/BLOCK_ADD_SITE not 0; else always).
QVariantMap Account_Sites_Fields(int account);

// The contract number proposed for a walk-in customer's own contract.
int Walkin_Contract_Number(const SiteDefaults& defaults, int walkinCustomer);

// A typed field as an integer: 0 when empty or not a whole number.
int Field_Number(const QString& text);
// A typed field is a whole number (blanks around allowed).
bool Is_Field_Number(const QString& text, int* value = nullptr);
// A typed load ("8.5") in hundredths (850): everything but digits, minus and the decimal separator
// dropped, rounded half up to a hundredth. 0 when no number remains.
int Load_Size_Hundredths(const QString& text);
// The message refusing a typed maximum load that is not a number from 0 up; empty when it is one or
// when the field is empty.
QString Max_Load_Refusal(const QString& text);
// Stored hundredths as the load people read (850 -> "8.5").
QString Load_Size_Text(qint64 hundredths);
// The export marker every write from the site screens sets: CONCRETE/PLANT, 0 when not a number.
int Site_Export_Mark();

// The number New proposes: 1 + the highest site number of the owner, 1 when it has none.
int Next_Site_Number(const SiteOwner& owner);

// A site typed on a customer order, written inside the order's save. Its number is the one typed, or
// else one past the owner's highest, read in the writers' turn so two orders creating sites for one
// owner never take the same number. The site's export mark is the ordering plant's.
struct OrderSiteRequest {
    SiteOwner owner;
    int number = 0; // typed by the user; 0: the next free one
    SiteFields fields;
    int exportMark = 0;
    // The site's first contact (code 1), when a name was typed; a failure of its insert is ignored.
    std::optional<PersonDetails> contact;
};
// Writes the site, its first contact and its destination 0 and returns the site's number. Database
// errors of the site reach the caller with nothing of the site written.
int Create_Order_Site(const OrderSiteRequest& request);

// Whether the site has its default destination, and that destination's wash-out time.
bool Site_Default_Destination(const SiteOwner& owner, int site, int* washOut = nullptr);

struct SiteSaveRequest {
    SiteOwner owner;
    QString ownerName; // the account's name, or the walk-in customer's for a walk-in's site
    SiteFields fields;
    bool newMode = false;
    int currentSite = 0; // the listed site an update writes
    bool defaultDestExists = false;
    // The truck features loaded for the site; absent leaves the stored ones alone.
    std::optional<QStringList> truckFeatures;
};

struct SiteSaveOutcome {
    bool written = false;
    QString message;          // to show; empty when none
    bool clearNumber = false; // the number is taken: the screen clears and focuses it
};

// Checks the entry and inserts or updates the site, its truck features and destination 0. A missing
// permission writes nothing and says nothing. Database errors reach the caller with nothing written.
SiteSaveOutcome Save_Site(const SiteSaveRequest& request, const SiteDefaults& defaults);

// Replaces the site's truck features by the list, in its order; an absent list changes nothing.
void Save_Truck_Features_To_Site(int walkin, int account, const std::optional<QStringList>& features,
                                 int site);
// The site's truck features as line numbers in text.
QStringList Site_Truck_Features(int walkin, int account, int site);

// Why the site may not be deleted ("Operation is not allowed", "Site can not be deleted"), empty
// when it may.
QString Site_Delete_Refusal(const SiteOwner& owner, int site, const SiteDefaults& defaults);
// Deletes the site with everything hanging on it, then queues its deletion at the head office when
// this installation owns the account's sites.
void Delete_Job_Site(const SiteOwner& owner, int site);

// Sets the site row's export marker (after the distance and hot-spot dialogs).
void Mark_Site_For_Export(const SiteOwner& owner, int site);
