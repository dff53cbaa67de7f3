/*
 * Turns the typed fields of a job site into database rows, and loads the defaults and permissions
 * that decide whether they may be written. Load_Site_Defaults supplies what Save_Site needs to
 * judge an entry; Save_Site then writes the site, its truck features and destination 0 under one
 * commit. Create_Order_Site is the shorter way for orders, which makes no permission checks and
 * numbers the site itself when no number was typed. Both build the site through siteRow and
 * Site_Common_Row, and typed numbers go through Field_Number, which reads unusable text as 0.
 */
#include "customers/sites/sites.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/comm_req.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/sites/site_detail_writes.h"
#include "core/sites/site_rows.h"
#include "core/sites/site_writes.h"
#include "core/types/field_input.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"

namespace {

// Customer types give a new site's default type and status, customer statuses the groups that may
// add, modify or delete sites, and site statuses the group that may modify a site in that status.
constexpr int kCustomerTypes = 101, kCustomerStatuses = 102, kSiteStatuses = 3210, kNamedDistances = 3211;

QString cut(const QString& text, int length) {
    return text.left(length);
}

int valueField(int table, int line, const char* field) {
    int value = 0;
    Get_Val_Fld_Int(table, line, QLatin1String(field), value);
    return value;
}

bool siteExists(const SiteOwner& owner, int site) {
    return Read_Site({owner.walkin, owner.account, site}).has_value();
}

int storedSiteStatus(const SiteOwner& owner, int site) {
    const auto row = Read_Site({owner.walkin, owner.account, site});
    return row ? row->status : 0;
}

// What an insert and an update of the site write from the screen.
SiteRow siteRow(const SiteFields& f, double now) {
    // Adds to the common part what a project does not store. The key, the creation date and the
    // two default distances are left to the caller, since insert and update fill them differently.
    SiteRow row = Site_Common_Row(f, now);
    row.contract = Field_Number(f.contract);
    row.allowsDestinations = f.allowsDestinations;
    row.splitTripTimeCalc = f.splitTripTime;
    row.project = Field_Number(f.project);
    row.customerId = cut(f.customerId, 15);
    return row;
}

// A new site without a customer distance gets a named distance of its own when the installation
// asks for it; its line number stands in both distance columns.
int newNamedDistance(const SiteSaveRequest& r) {
    // Owner "Smith" with description "Yard" gives "Smith-Yard"; the stored name is cut to 80
    // characters, while the error text shows it whole.
    const QString name = r.ownerName + QLatin1Char('-') + r.fields.description;
    // A negative line means that no row was added. Throwing leaves Save_Site before its commit, so
    // no site is stored with a negative distance code.
    const qint64 line = Insert_Value_Row(kNamedDistances, -1, cut(name, 80), QString());
    if (line < 0)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("The named distance \"%1\" cannot be added").arg(name));
    return int(line);
}

// Destination 0 mirrors the site's delivery data as typed on the screen.
void writeDefaultDestination(const SiteSaveRequest& r, int site, bool insert) {
    const SiteFields& f = r.fields;
    const double now = Now().days();
    // The values are matched by position to the members of DestinationFields, nearly all of them
    // plain strings of the same type, so a swapped pair would still compile. Keep this order in
    // step with the declaration. The number is left empty because Destination_Row takes the key
    // from its arguments and never reads that field.
    DestinationRow row = Destination_Row(r.owner, site, 0,
                                         {QString(), f.description, f.address, f.cityCode, f.cityName,
                                          f.phone1, f.phone2, f.fax, f.status, f.zone, f.distCust, f.distCarr,
                                          f.tripTime, f.mirror, f.locationCode, f.maxLoad, f.washOut});
    if (insert) {
        row.creationDate = now;
        row.xmtStatus = Site_Export_Mark();
        Insert_Destination(row);
    } else {
        Update_Destination(row);
    }
}

} // namespace

// What a job site and a project write alike: description, address, phones, zone, state and position,
// kept in one place so their widths agree.
SiteRow Site_Common_Row(const SiteFields& f, double now) {
    // The caller still has to set the key, and for a new row the creation date; neither is filled
    // here.
    SiteRow row;
    row.description = cut(f.description, 50);
    row.address = cut(f.address, 50);
    row.stateCode = f.stateCode;
    row.cityCode = Field_Number(f.cityCode);
    row.cityName = cut(f.cityName, 50);
    row.zip = cut(f.zip, 10);
    row.pob = cut(f.pob, 10);
    row.phone1 = cut(f.phone1, 15);
    row.phone2 = cut(f.phone2, 15);
    row.fax = cut(f.fax, 15);
    row.zone = Field_Number(f.zone);
    row.lastModifDate = now;
    row.type = Field_Number(f.type);
    row.status = Field_Number(f.status);
    row.defaultTripTime = Field_Number(f.tripTime);
    row.locationCode = Field_Number(f.locationCode);
    row.gpsN = Field_Number(f.gpsN);
    row.gpsW = Field_Number(f.gpsW);
    row.mirror = Field_Number(f.mirror);
    // This installation's mark is the default; Create_Order_Site replaces it with the ordering
    // plant's.
    row.xmtStatus = Site_Export_Mark();
    row.vatCode = Field_Number(f.vatCode);
    row.agent = Field_Number(f.agent);
    row.maxLoadSize = Load_Size_Hundredths(f.maxLoad);
    return row;
}

DestinationRow Destination_Row(const SiteOwner& owner, int site, int destination,
                               const DestinationFields& f) {
    // This key starts with the account and then the walk-in number, the reverse of SiteOwner. Both
    // are plain integers, so the compiler would not notice a swap.
    DestinationRow row{owner.account, owner.walkin, site, destination};
    row.description = cut(f.description, 50);
    row.address = cut(f.address, 50);
    row.cityName = cut(f.cityName, 50);
    row.cityCode = Field_Number(f.cityCode);
    row.phone1 = cut(f.phone1, 15);
    row.phone2 = cut(f.phone2, 15);
    row.fax = cut(f.fax, 15);
    row.status = Field_Number(f.status);
    row.zone = Field_Number(f.zone);
    row.defaultDistCust = Field_Number(f.distCust);
    row.defaultDistCarr = Field_Number(f.distCarr);
    row.defaultTripTime = Field_Number(f.tripTime);
    row.mirrorSite = Field_Number(f.mirror);
    row.locationCode = Field_Number(f.locationCode);
    row.maxLoadSize = Load_Size_Hundredths(f.maxLoad);
    row.washoutTime = Field_Number(f.washOut);
    // Change date and user are set here so that inserts and updates both carry them; the creation
    // date is set by the inserting callers alone.
    row.lastModifDate = Now().days();
    row.lastModifUser = Current_User_Id();
    return row;
}

int Field_Number(const QString& text) {
    int value = 0;
    // A typed 0 and unreadable text give the same result. Checks that must tell them apart, such
    // as the one on the zone, call Is_Field_Number instead.
    return Is_Field_Number(text, &value) ? value : 0;
}

bool Is_Field_Number(const QString& text, int* value) {
    bool ok = false;
    // The whole text has to be an integer within range: " 12 " gives 12, while "12.5", "12a" and
    // an empty field fail and leave *value untouched.
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

int Load_Size_Hundredths(const QString& text) {
    // With a comma as decimal separator, "1.250,5 t" loses its point, blank and letter and becomes
    // "1250.5", stored as 125050.
    const QChar separator = formats().decimalSeparator;
    QString kept;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('-'))
            kept += c;
        else if (c == separator)
            kept += QLatin1Char('.');
    bool ok = false;
    // What is left may still be no number, such as "5-3" or a text with two separators; it then
    // counts as 0.
    const double value = kept.toDouble(&ok);
    if (!ok)
        return 0;
    // Rounding comes before the cut to whole hundredths: 8.567 becomes 8.57 and so 857, where
    // cutting alone would give 856.
    return int(Trunc_Hundredths(Round_By(QStringLiteral("R"), value, 0.01)));
}

QString Max_Load_Refusal(const QString& text) {
    // An empty field means no limit was typed; it passes here and Load_Size_Hundredths stores it
    // as 0.
    if (text.trimmed().isEmpty())
        return {};
    // A load is a quantity on one truck: never below 0, and far below what the column holds. Read as
    // the stored value is, with the setting's decimal separator.
    return Field_Amount_Error(QStringLiteral("Max Load Size"), text, NumberRange{0, 10000});
}

QString Load_Size_Text(qint64 hundredths) {
    return formatNumber(double(hundredths) / 100.0);
}

int Site_Export_Mark() {
    return ini::concrete::plant();
}

QVariantMap Account_Sites_Fields(int account) {
    const std::optional<AccountRow> a = Read_Account(account);
    const bool blockAddSite = ini::general::blockAddSite() != 0;
    // A missing account gives an empty name and, where adding is blocked, 0 for the add flag.
    return {{QStringLiteral("Site_Br"), 0},
            {QStringLiteral("Site_Acc"), account},
            {QStringLiteral("Site_Acc_NAME"), a ? a->name : QString()},
            {QStringLiteral("Site_CST_ADD_SITE"), blockAddSite ? (a ? a->addSite : 0) : 1}};
}

SiteDefaults Load_Site_Defaults(int account, int contractParam, int walkinBranch) {
    SiteDefaults d;
    int contract = 0, customerStatus = 0, customerType = 0;
    if (const std::optional<AccountRow> a = Read_Account(account)) {
        contract = a->contract;
        d.taxCode = a->vatType;
        d.agent = a->agent;
        customerStatus = a->customerStatus;
        customerType = a->customerType;
    }
    // The first contract that is not 0 wins: the parameter, then the account's, then the walk-in
    // branch's price list. With parameter 0, account contract 0 and price list 700 the default is
    // 700; with parameter 12 it stays 12.
    d.defaultContract = contractParam != 0 ? contractParam : contract;
    d.siteType = valueField(kCustomerTypes, customerType, "DEF_SITE_TYPE");
    d.siteStatus = valueField(kCustomerTypes, customerType, "DEF_SITE_STATUS");
    d.mayCreate = Is_User_In_Group(valueField(kCustomerStatuses, customerStatus, "ADD_SITES_GROUP"));
    d.mayModify = Is_User_In_Group(valueField(kCustomerStatuses, customerStatus, "MODIFY_SITES_GROUP"));
    d.mayDelete = Is_User_In_Group(valueField(kCustomerStatuses, customerStatus, "DELETE_SITES_GROUP"));
    if (walkinBranch > 0) {
        if (const std::optional<PlantRow> b = Read_Plant(walkinBranch)) {
            // Kept even when another contract wins, because Walkin_Contract_Number adds it to the
            // customer's number.
            d.walkinContractOffset = b->walkinPriceList;
            if (d.defaultContract == 0)
                d.defaultContract = d.walkinContractOffset;
            if (d.taxCode == 0)
                d.taxCode = b->vat00;
        }
    }
    return d;
}

int Walkin_Contract_Number(const SiteDefaults& defaults, int walkinCustomer) {
    // With an offset of 5000, customer 42 gets 5042. The offset is 0 unless the defaults were
    // loaded with a walk-in branch, and the result is then the customer number itself.
    return walkinCustomer + defaults.walkinContractOffset;
}

int Next_Site_Number(const SiteOwner& owner) {
    // Takes no writers' turn of its own. For the screen the number is only a proposal, which
    // Save_Site checks again; Create_Order_Site takes the turn before calling.
    return Last_Site_Number(owner.walkin, owner.account) + 1;
}

int Create_Order_Site(const OrderSiteRequest& r) {
    DbTransaction tx;
    // Must stay ahead of the numbering below, since a highest number read before the turn could
    // already be taken when the row is inserted.
    Take_Writers_Turn(Site_Row_Shape().table());
    const int site = r.number > 0 ? r.number : Next_Site_Number(r.owner);
    SiteRow row = siteRow(r.fields, Now().days());
    // Has to follow siteRow, which has already put this installation's own mark in the row.
    row.xmtStatus = r.exportMark;
    row.branch = r.owner.walkin;
    row.account = r.owner.account;
    row.number = site;
    row.creationDate = Now().days();
    row.defaultDistCust = Field_Number(r.fields.distCust);
    row.defaultDistCarr = Field_Number(r.fields.distCarr);
    Insert_Site_Row(SiteWrite::Site, row);
    if (r.contact) {
        // A walk-in customer's persons are kept under minus its number.
        const ContactScope scope{r.owner.walkin > 0 ? -r.owner.walkin : r.owner.account, site, 0};
        // The contact has a transaction of its own, and a DbError ends in the log, so the site and
        // its destination 0 are still written. Other exceptions are not caught and leave before
        // the outer commit.
        try {
            DbTransaction contactTx;
            Insert_Contact_Person(scope, *r.contact);
            contactTx.commit();
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("Create_Order_Site contact: ") + e.text(), 0);
        }
    }
    // Save_Site builds destination 0 from the screen's fields; here only the key is passed, after
    // the site row has been inserted.
    Create_Site_Default_Destination(r.owner.walkin, r.owner.account, site);
    tx.commit();
    return site;
}

bool Site_Default_Destination(const SiteOwner& owner, int site, int* washOut) {
    const auto q =
        Open_Sql(QStringLiteral("select DEST_WASHOUT_TIME from XQ_SITE_DESTINATIONS where "
                                "DEST_ACCOUNT_NUM = :A and DEST_WALKIN_NUM = :B and DEST_SITE_NUM = :S "
                                "and DEST_NUMBER = 0"),
                 {{"A", owner.account}, {"B", owner.walkin}, {"S", site}});
    // washOut is left as it was when there is no destination 0, so callers should look at the
    // result first.
    if (q->IsEmpty())
        return false;
    if (washOut)
        *washOut = int(q->Fields(0).AsInteger());
    return true;
}

SiteSaveOutcome Save_Site(const SiteSaveRequest& r, const SiteDefaults& defaults) {
    const SiteFields& f = r.fields;
    int contract = 0, site = 0, zone = 0;
    // A missing contract is accepted when the site has no account, as for walk-in customers and
    // mirror sites, or when the defaults hold a contract.
    if (!(Is_Field_Number(f.contract, &contract) && contract > 0) && r.owner.account >= 1 &&
        defaults.defaultContract == 0)
        return {false, QStringLiteral("Please Enter Contract No")};
    if (!(Is_Field_Number(f.number, &site) && site > 0))
        return {false, QStringLiteral("Please Enter Site No")};
    if (!(Is_Field_Number(f.zone, &zone) && zone >= 0))
        return {false, QStringLiteral(" Please Enter Site Zone")};
    if (const QString refusal = Max_Load_Refusal(f.maxLoad); !refusal.isEmpty())
        return {false, refusal};

    // The returns between here and the first write leave without a commit, so a refusal stores
    // nothing. Keep new checks ahead of the writes.
    DbTransaction tx;
    const bool exists = siteExists(r.owner, site);
    const double now = Now().days();
    SiteRow row = siteRow(f, now);
    row.branch = r.owner.walkin;
    row.account = r.owner.account;
    int written = 0;
    if (r.newMode) {
        // The right is tested before the number, so a user who may not add sites gets no message
        // even when the number is taken.
        if (!defaults.mayCreate)
            return {};
        if (exists)
            return {false, QStringLiteral("This Site already exist"), true};
        int distCust = 0, distCarr = 0;
        // With no customer distance typed and the setting on, one new line, say 57, goes into both
        // columns and a typed carrier distance is dropped. Otherwise both are taken as typed, 0
        // when empty. This comes after the refusals because it already adds a value row.
        if (Field_Number(f.distCust) == 0 && ini::general::createSiteDistance()) {
            distCust = distCarr = newNamedDistance(r);
        } else {
            distCust = Field_Number(f.distCust);
            distCarr = Field_Number(f.distCarr);
        }
        row.number = site;
        row.creationDate = now;
        row.defaultDistCust = distCust;
        row.defaultDistCarr = distCarr;
        Insert_Site_Row(SiteWrite::Site, row);
        written = site;
    } else {
        if (!exists)
            return {false, QStringLiteral("This Site doesn't exist")};
        if (!defaults.mayModify)
            return {};
        // The status is the stored one, not the one on the screen, so choosing another status does
        // not change which group is asked for.
        if (!Is_User_In_Group(
                valueField(kSiteStatuses, storedSiteStatus(r.owner, r.currentSite), "MODIFY_GROUP")))
            return {};
        // The key is the listed site, so editing the number field does not renumber a site.
        row.number = r.currentSite;
        row.defaultDistCust = Field_Number(f.distCust);
        row.defaultDistCarr = Field_Number(f.distCarr);
        Update_Site_Row(SiteWrite::Site, row);
        written = r.currentSite;
    }
    // written holds the number of the row just inserted or updated, so features and destination 0
    // hang under the same site in both modes.
    Save_Truck_Features_To_Site(r.owner.walkin, r.owner.account, r.truckFeatures, written);
    // An update also inserts when the site had no destination 0 yet, which fills the gap on the
    // next save. defaultDestExists must therefore match what is stored.
    writeDefaultDestination(r, written, r.newMode || !r.defaultDestExists);
    tx.commit();
    return {true};
}

void Save_Truck_Features_To_Site(int walkin, int account, const std::optional<QStringList>& features,
                                 int site) {
    // Absent and empty differ: an empty list goes on, deletes the stored features and inserts
    // none.
    if (!features)
        return;
    // Delete and inserts belong together: a failure between them would otherwise leave the site
    // with part of its features.
    DbTransaction tx;
    Delete_Site_Truck_Features(walkin, account, site);
    for (const QString& feature : *features)
        Insert_Site_Truck_Feature(walkin, account, site, Field_Number(feature));
    tx.commit();
}

QStringList Site_Truck_Features(int walkin, int account, int site) {
    const auto q =
        Open_Sql(QStringLiteral("select STF_TRUCK_FEATURE from XQ_SITE_TRUCK_FEATURES where "
                                "STF_SITE_WALKIN_NUM = :B and STF_SITE_ACCOUNT = :A and STF_SITE_NUM = :S "
                                "order by STF_TRUCK_FEATURE"),
                 {{"B", walkin}, {"A", account}, {"S", site}});
    QStringList list;
    // The numbers are returned as text, the form in which Save_Truck_Features_To_Site takes them
    // back.
    for (q->First(); !q->Eof(); q->Next())
        list << QString::number(q->Fields(0).AsInteger());
    return list;
}

QString Site_Delete_Refusal(const SiteOwner& owner, int site, const SiteDefaults& defaults) {
    // The user's right is tested first, so the site itself is only examined for someone who may
    // delete.
    if (!defaults.mayDelete)
        return QStringLiteral("Operation is not allowed");
    if (!Can_Delete_Site(owner.walkin, owner.account, site))
        return QStringLiteral("Site can not be deleted");
    return {};
}

void Delete_Job_Site(const SiteOwner& owner, int site) {
    // The account's branch decides whether the head office is told; without an account, branch 0
    // is asked about.
    const std::optional<AccountRow> account = Read_Account(owner.account);
    const int branch = account ? account->factoryBranch : 0;
    Delete_Site(owner.walkin, owner.account, site);
    // Queued only once the deletion has committed: a request sent for a site still here would be wrong.
    if (Head_Office_Delete_Wanted(branch))
        Queue_Head_Office_Delete(CommReqOp::DeleteSite, QString::number(owner.walkin),
                                 QString::number(owner.account), QString::number(site));
}

void Mark_Site_For_Export(const SiteOwner& owner, int site) {
    Set_Site_Xmt_Status(owner.walkin, owner.account, site, Site_Export_Mark());
}
