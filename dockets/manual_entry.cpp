/*
 * Holds the rules and staging writes behind typing in a docket by hand. A check reads the form's
 * boxes, fills the remaining fields of the entry and stops at the first rule that fails; an entry
 * that passes is written as one staging row plus its addition rows. Staging dispatcher and
 * SDT_DATE together form the key that ties row and additions together, and the writes run in a
 * transaction. Loading reverses the mapping so that a stored entry can be edited.
 */
#include "dockets/manual_entry.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/text_clean.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "engines/pricing/item_price.h"
#include "orders/requests/manual_staging.h"

#include <cmath>

namespace {

// Numbers of value tables: lines of the first two are read for their OK field, lines of the third
// for CHANGE_GROUP.
constexpr int kCustomerStatuses = 102;
constexpr int kContractStatuses = 104;
constexpr int kSiteTypes = 3209;
constexpr int kQuietValueReads = 3; // a missing line or field reads as missing, without a message
constexpr int kRemarkLength = 240;
constexpr qint64 kMaxTripMs = 12LL * 3600 * 1000; // leaving the site at most 12 hours after the docket

// Times are fractions of a day in floating point. Rounding to whole milliseconds lets equal times
// compare equal; half a day, 0.5, gives 43200000.
qint64 msOf(DateTime t) {
    return std::llround(t.days() * 86400000.0);
}

// On text that is empty or not a whole number, toInt() gives 0, so value is 0 whenever this
// returns false. The contract box in Check_Manual_Entry relies on that.
bool readInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// The conversion error of a box that must hold a whole number.
QString notAnInteger(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed());
}

// True only when the line was read and its OK field is set; a missing line or field counts as not
// OK and raises no message.
bool valueOk(int table, int line) {
    const ValueErrMsgModeScope quiet(kQuietValueReads);
    bool ok = false;
    return Get_Val_Fld_Bool(table, line, QStringLiteral("OK"), ok) && ok;
}

// An item counts as priced when the lookup's result code is 10 or lower. The code starts at 99, so
// it reads as unpriced unless the lookup sets it. With needPrice the price must also be above 0;
// without it a price of 0 passes.
bool priced(int contract, int plant, const QString& item, bool needPrice) {
    int result = 99;
    const double price = Get_item_price(contract, plant, item, true, true, Now(), result);
    return result <= 10 && (!needPrice || price > 0);
}

QString pricingMessage(const QString& item) {
    return QStringLiteral("Pricing is Not Defined for The Item") + QStringLiteral(" (") + item.trimmed() +
           QStringLiteral(")");
}

// The price rules: the item must have a price, each customer addition's item a price line.
QString pricingRefusal(const ManualEntry& e, const ManualEntryBoxes& b) {
    const std::optional<ContractRow> c = Read_Contract_Row(e.SDT_CONTRACT);
    if (!c)
        return QStringLiteral("Contract Not found in DataBase");
    if (!valueOk(kContractStatuses, c->status))
        return QStringLiteral("Selected Contract Is Not In An Active Status");
    // Only the value F enforces prices. Any other value, an empty one included, ends the check
    // here without a refusal.
    if (c->allowSupplyWithoutPrice.trimmed() != QLatin1String("F"))
        return {};
    // The delivered item needs a price above 0, while an addition below passes with a price line
    // of 0.
    if (!priced(e.SDT_CONTRACT, e.SDT_SHD_PLANT, e.SDT_ITEM, true))
        return pricingMessage(e.SDT_ITEM);
    for (const AdditionGridLine& l : b.customerAdditions)
        // An addition without an item has nothing to price.
        if (!l.item.trimmed().isEmpty() && !priced(e.SDT_CONTRACT, e.SDT_SHD_PLANT, l.item, false))
            return pricingMessage(l.item);
    return {};
}

// Rule 9: whose docket it is, and the plants an entry without them takes.
QString settleCustomer(ManualEntry& e, const ManualEntryBoxes& b) {
    // The same customer box holds an account for a regular customer and the walk-in number for a
    // walk-in. SDT_WALKIN_CUST_BR is reset to 0 for a regular customer because a value above 0
    // marks a walk-in elsewhere.
    if (!b.walkIn) {
        int account = 0;
        if (!readInt(b.customer, account))
            return notAnInteger(b.customer);
        e.SDT_CUST_CODE = account;
        e.SDT_WALKIN_CUST_BR = 0;
    } else {
        // An account already in the entry is kept, so editing a stored walk-in does not move it to
        // the account the branch has now. Load_Manual_Entry fills it from the stored row.
        if (e.B_P_WALK_IN_CUST_NO == 0)
            e.B_P_WALK_IN_CUST_NO = Branch_Walkin_Account(b.walkinBranch);
        e.SDT_CUST_CODE = e.B_P_WALK_IN_CUST_NO;
        int number = 0;
        if (!readInt(b.customer, number))
            return notAnInteger(b.customer);
        e.SDT_WALKIN_CUST_BR = number;
    }
    if (e.SDT_ORDER_PLANT == 0)
        e.SDT_ORDER_PLANT = e.SDT_SHD_PLANT;
    if (e.SDT_SHD_PLANT == 0)
        e.SDT_SHD_PLANT = b.localPlant;
    return {};
}

// Maps an entry to its staging row; Load_Manual_Entry is the reverse, so a field added to one
// belongs in the other. The row's number is SDT_DATE, the entry's key, while the docket's own
// number goes to docketNumber.
LoadRequestRow stagingRow(const ManualEntry& e, int dispatcher) {
    LoadRequestRow row;
    row.dispatcher = dispatcher;
    row.number = e.SDT_DATE;
    row.reqPlant = 0;
    row.physicalNum = kManualPhysicalNum;
    row.reqBatchTerminal = 0;
    row.reqDate = e.docketTime;
    row.walkinBranch = e.SDT_WALKIN_CUST_BR;
    row.customer = e.SDT_CUST_CODE;
    row.contract = e.SDT_CONTRACT;
    row.site = e.SDT_SITE;
    row.orderPlant = e.SDT_ORDER_PLANT;
    row.orderNumber = e.SDT_ORDER_NO;
    row.item = e.SDT_ITEM.trimmed();
    row.qnt = e.SDT_QNT;
    row.qntProd = e.SDT_QNT_PROD;
    row.extraFactor = 0;
    // For a manual entry the production start and end hold the arrival at the site and the leaving
    // of it. Load_Manual_Entry and the save into dockets read them the same way.
    row.startProd = e.arrive;
    row.endProd = e.leaveSite;
    row.truckNo = e.SDT_TRUCK_NO.trimmed();
    row.truckId = e.SDT_TRUCK_ID;
    row.driverCode = e.SDT_DRIVER_CODE;
    row.driverName = e.SDT_DRIVER_NAME.trimmed();
    row.transporter = e.SDT_TRANSPORTER;
    row.tareWeight = row.totalWeight = 0;
    row.dispEmpCode = e.SDT_DISP_EMP_CODE;
    row.batcher = 0;
    row.status = e.SDT_STATUS;
    row.transportFlag = e.SDT_TRANSPORT;
    row.batchBook = -1;
    row.externalSupp = e.SDT_EXTERNAL_SUPP;
    row.retDocketPlant = e.SDT_RET_SHD_PLANT;
    row.retDocketNumber = e.SDT_RET_SHD_NO;
    row.retQnt = e.SDT_RET_QNT;
    row.addWaterOnSite = e.SDT_ADD_WATER_ON_SITE;
    row.docketPlant = e.SDT_SHD_PLANT;
    row.docketNumber = e.SDT_SHD_NUM;
    // Trimming comes before the cut, so leading blanks do not use up any of the 240 characters.
    row.remark = e.SDT_REMARK.trimmed().left(kRemarkLength);
    return row;
}

QString keyText(int key) {
    return QStringLiteral("SDT_DATE= ") + QString::number(key);
}

// The type is C for the customer's additions and P for the carrier's, the letters
// Load_Manual_Additions sorts by. A quantity text that is not a number is stored as 0.
ManualStagingAddition stagingAddition(const AdditionGridLine& l, const char* type) {
    return {QLatin1String(type), l.code, l.item.trimmed(), Str_To_Float_Def(l.qnt, 0), l.explain};
}

// The staging row and its additions. A customer addition that fails is logged and the next one tried;
// any other failure reaches the caller.
void storeEntry(const ManualEntry& e, int dispatcher, const QList<AdditionGridLine>& customer,
                const QList<AdditionGridLine>& carrier) {
    // The callers hold the transaction, so an exception from here or from a carrier addition
    // leaves it uncommitted and nothing of the entry is stored.
    Insert_Manual_Staging_Row(stagingRow(e, dispatcher));
    const QString before =
        QStringLiteral("Insert: ") + keyText(e.SDT_DATE) + QStringLiteral(", SDAT_MANUAL= 1");
    for (const AdditionGridLine& l : customer) {
        // Written ahead of the insert, so the log shows the attempt even when the insert fails.
        Log_Err(before, kManualEntryLogCode);
        QString error;
        if (!Run_Tolerated(
                [&] { Insert_Manual_Staging_Addition(dispatcher, e.SDT_DATE, stagingAddition(l, "C")); }, 0,
                &error))
            Log_Err(QStringLiteral("Insert: ") + keyText(e.SDT_DATE) + QStringLiteral(", Exception= ") +
                        error,
                    kManualEntryLogCode);
    }
    for (const AdditionGridLine& l : carrier) {
        Log_Err(before, kManualEntryLogCode);
        Insert_Manual_Staging_Addition(dispatcher, e.SDT_DATE, stagingAddition(l, "P"));
    }
}

// Staging and order additions carry only code, item, quantity and explanation, so both
// descriptions are looked up again for the grid.
AdditionGridLine gridLine(int table, int code, const QString& item, double qnt, const QString& explain) {
    AdditionGridLine l;
    l.code = code;
    Get_Val_Desc(table, code, l.codeDesc);
    l.item = item.trimmed();
    Get_Item_Desc(l.item, l.itemDesc);
    l.qnt = QString::number(qnt);
    l.explain = explain;
    return l;
}

} // namespace

const AdditionGridKind& Manual_Customer_Additions() {
    // 3203 is also the table gridLine() is given for customer additions, so the two have to change
    // together.
    static const AdditionGridKind k{3203, true, false, true, false, {0.05, 0.15, 0.15, 0.15, 0.45}, true};
    return k;
}

const AdditionGridKind& Manual_Carrier_Additions() {
    // 3604 is likewise the table passed to gridLine() for carrier additions.
    static const AdditionGridKind k{3604, true, false, true, false, {0.05, 0.15, 0.25, 0.15, 0.35}, true};
    return k;
}

// A marked number is stored shifted by kManualDocketBase: 123 becomes the base plus 123. Zero is
// never shifted, so it still means that no number was given.
bool Manual_Docket_Number(const QString& text, bool manual, int& stored) {
    int n = 0;
    if (!readInt(text, n))
        return false;
    stored = manual && n != 0 ? n + kManualDocketBase : n;
    return true;
}

// Undoes the shift: base plus 123 gives "123" with the mark set. A stored value equal to the base
// or below is shown as it is, unmarked.
QString Manual_Docket_Number_Text(int stored, bool& manual) {
    manual = stored > kManualDocketBase;
    return QString::number(manual ? stored - kManualDocketBase : stored);
}

CustomerLookup Regular_Customer(int account) {
    CustomerLookup c;
    const auto row = Read_Account(account);
    // An account that exists but is not flagged as a customer is reported as not found, just like
    // a missing one.
    if (!row || !row->isCustomer)
        return c;
    c.found = true;
    c.name = row->name;
    c.statusOk = valueOk(kCustomerStatuses, row->customerStatus);
    return c;
}

CustomerLookup Walkin_Customer(int number) {
    CustomerLookup c;
    const auto q = Open_Sql(QStringLiteral("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :C"),
                            {{"C", number}});
    if (q->Eof())
        return c;
    c.found = true;
    // No status is read for walk-in customers, so one that is found passes the status test.
    c.statusOk = true;
    c.name = q->Fields(0).AsString();
    return c;
}

int Branch_Walkin_Account(int branch) {
    const auto plant = Read_Plant(branch);
    return plant ? plant->walkinCustomer : 0;
}

// Reads the walk-in number and account, so while an entry is being checked settleCustomer() has to
// run first.
SiteOwner Entry_Site_Owner(const ManualEntry& e) {
    if (e.SDT_WALKIN_CUST_BR > 0)
        return {e.SDT_WALKIN_CUST_BR, e.B_P_WALK_IN_CUST_NO};
    return {0, e.SDT_CUST_CODE};
}

SiteLookup Entry_Site(const SiteOwner& owner, int site) {
    SiteLookup s;
    const std::optional<SiteRow> row = Read_Site({owner.accBranch, owner.account, site});
    if (!row)
        return s;
    s.found = true;
    s.contract = row->contract;
    s.type = row->type;
    return s;
}

SiteContract Contract_Of_Site(const SiteOwner& owner, int site) {
    const SiteLookup s = Entry_Site(owner, site);
    // A missing site and a site without a contract look the same to the caller: contract 0 and no
    // right to change it.
    if (!s.found || s.contract <= 0)
        return {};
    int group = 0;
    {
        // The block ends the quiet mode right after the read, before the group membership is
        // tested.
        const ValueErrMsgModeScope quiet(kQuietValueReads);
        Get_Val_Fld_Int(kSiteTypes, s.type, QStringLiteral("CHANGE_GROUP"), group);
    }
    return {s.contract, Is_User_In_Group(group)};
}

std::optional<DateTime> Manual_Arrival(const ManualEntry& e) {
    if (e.SDT_SHD_PLANT == 0 || e.SDT_SITE == 0 || (e.SDT_CUST_CODE == 0 && e.SDT_WALKIN_CUST_BR == 0))
        return std::nullopt;
    const SiteOwner owner = Entry_Site_Owner(e);
    // A site can have several distance rows for one plant; the ordering makes the one with the
    // lowest destination number count.
    const auto q =
        Open_Sql(QStringLiteral("select SID_TRIP_TIME from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B "
                                "and SID_CUST = :C and SID_SITE_NUM = :S and SID_PLANT_NUM = :P "
                                "order by SID_DEST_NUM"),
                 {{"B", owner.accBranch}, {"C", owner.account}, {"S", e.SDT_SITE}, {"P", e.SDT_SHD_PLANT}});
    // Without a distance row the trip takes 0 minutes, so the arrival equals the docket time
    // instead of being left out.
    const int minutes = q->Eof() ? 0 : int(q->Fields(0).AsInteger());
    // Minutes become a fraction of a day: 36 minutes are 36 / 1440 = 0.025, so a docket of 10:00
    // arrives at 10:36. Rounding drops the floating-point remainder.
    return e.docketTime.addDays(minutes / 1440.0).roundedToMSec();
}

bool Item_Codes(const QString& item, int& productionCode, int& unitCode) {
    // Cleared first, so a missing item does not leave the codes of the previous one with the
    // caller.
    productionCode = unitCode = 0;
    const auto row = Lookup_Item_Code(item.trimmed());
    if (!row)
        return false;
    productionCode = row->productionCode;
    unitCode = row->unitCode;
    return true;
}

// Changes the entry while it checks: a refusal part way leaves the fields settled so far in place.
// The order matters, because the site and contract rules use the customer settled before them, and
// the price rules use the contract.
ManualCheck Check_Manual_Entry(ManualEntry& e, const ManualEntryBoxes& b) {
    auto refuse = [](const QString& message, ManualFocus focus = ManualFocus::None) {
        return ManualCheck{message, focus, false};
    };
    const qint64 docket = msOf(e.docketTime), arrive = msOf(e.arrive), leave = msOf(e.leaveSite);
    // Equal times pass, and leaving may not lie in the future. With a docket of 08:00, leaving at
    // 20:00 passes and a millisecond later is refused.
    if (arrive < docket || leave < arrive || leave > msOf(Now()) || leave - docket > kMaxTripMs)
        return refuse(QStringLiteral("Invalid Dates Range"));
    int truck = 0;
    if (!readInt(b.truck, truck) || truck == 0)
        return refuse(QStringLiteral("No Truck"), ManualFocus::Truck);
    int number = 0;
    if (!readInt(b.docketNumber, number))
        return refuse(QStringLiteral("Invalid Docket Number"));
    // An unmarked 0 is accepted: the save then draws the number from the plant's counter. A marked
    // docket has to bring its own.
    if (number == 0 && b.manual)
        return refuse(QStringLiteral("Docket Number must be entered on manual dockets"));
    // The text was parsed successfully above, so the result needs no second test.
    Manual_Docket_Number(b.docketNumber, b.manual, e.SDT_SHD_NUM);
    if (e.SDT_QNT == 0)
        return refuse(QStringLiteral("Pleas Enter Quantity"), ManualFocus::Quantity);
    // A truck whose maximum load is unknown (0) limits nothing.
    if (e.SDT_TRUCK_ID > 0 && e.TRUCK_QNT > 0 && e.SDT_QNT > e.TRUCK_QNT)
        return refuse(QStringLiteral("Qty Must Be Less Than Or Equal To TRUCK MAX WEIGHT"));
    if (b.external && (e.SDT_EXTERNAL_SUPP == 0 || e.SDT_RET_SHD_PLANT == 0 || e.SDT_RET_SHD_NO == 0))
        return refuse(QStringLiteral("External Supp. , plant and Ticket number must be defined"));
    if (e.SDT_ITEM.trimmed().isEmpty())
        return refuse(QStringLiteral("Item Not Defined"));
    // Has to come before the next test, which looks at the customer code this call settles.
    const QString customer = settleCustomer(e, b);
    if (!customer.isEmpty())
        return refuse(customer);
    // Also catches a walk-in whose branch has no walk-in account, since the customer code is then
    // 0.
    if (e.SDT_CUST_CODE == 0 || e.SDT_SITE == 0)
        return refuse(QStringLiteral("Customer/Job site not defined !"));
    ManualCheck ok;
    int contract = 0;
    // The result is ignored on purpose: an empty or unreadable box gives 0, which makes the site's
    // contract step in below.
    readInt(b.contract, contract);
    e.SDT_CONTRACT = contract;
    if (e.SDT_CONTRACT == 0) {
        const SiteLookup s = Entry_Site(Entry_Site_Owner(e), e.SDT_SITE);
        if (s.found && s.contract > 0) {
            e.SDT_CONTRACT = s.contract;
            ok.contractFromSite = true;
        }
    }
    // Reached with 0 when neither box nor site gave a contract, and with a negative number typed
    // into the box.
    if (e.SDT_CONTRACT < 1)
        return refuse(QStringLiteral("Contract not Defined for Ticket"));
    // A pricing refusal travels in the same result as a success, so contractFromSite still tells
    // the form to show the contract taken from the site.
    ok.message = pricingRefusal(e, b);
    return ok;
}

void Insert_Manual_Entry(const ManualEntry& e, int dispatcher, const QList<AdditionGridLine>& customer,
                         const QList<AdditionGridLine>& carrier) {
    // A failed row or carrier addition leaves the transaction uncommitted, so the customer
    // additions written before it are not kept either.
    DbTransaction tx;
    storeEntry(e, dispatcher, customer, carrier);
    tx.commit();
}

void Update_Manual_Entry(const ManualEntry& e, int dispatcher, const QList<AdditionGridLine>& customer,
                         const QList<AdditionGridLine>& carrier) {
    // The same text is logged twice below, ahead of the row's delete and ahead of the additions'
    // delete.
    const QString line = QStringLiteral("Delete(Btn_UpdateClick): ") + keyText(e.SDT_DATE) +
                         QStringLiteral(", SDAT_MANUAL= 1");
    DbTransaction tx;
    Log_Err(line, kManualEntryLogCode);
    // The old row and additions go first because storeEntry() inserts under the same key. All of
    // it shares one transaction, so the old entry survives a failed insert.
    Delete_Manual_Staging_Row(dispatcher, e.SDT_DATE);
    Log_Err(line, kManualEntryLogCode);
    Delete_Manual_Staging_Additions(dispatcher, e.SDT_DATE);
    storeEntry(e, dispatcher, customer, carrier);
    tx.commit();
}

// The order filter applies to the row only; deleting additions takes just dispatcher and key. The
// count of deleted rows therefore decides whether the additions may go, and whether anything is
// logged.
void Delete_Manual_Entry(int dispatcher, int key, int orderPlant, int orderNumber, const QString& where) {
    DbTransaction tx;
    // In an order's list an entry of another order is left alone, additions included.
    if (Delete_Manual_Staging_Row(dispatcher, key, orderPlant, orderNumber) > 0) {
        Log_Err(QStringLiteral("Delete(") + where + QStringLiteral("): ") + keyText(key) +
                    QStringLiteral(", SDAT_MANUAL= 1"),
                kManualEntryLogCode);
        Delete_Manual_Staging_Additions(dispatcher, key);
    }
    tx.commit();
}

int Clear_Manual_Entries(int dispatcher, int orderPlant, int orderNumber) {
    DbTransaction tx;
    // The keys are collected before anything is deleted, because the order can only be matched
    // through the rows. Both loops then work from this fixed list.
    const QList<int> keys = Manual_Staging_Keys(dispatcher, orderPlant, orderNumber);
    for (int key : keys) {
        Log_Err(QStringLiteral("Delete(Btn_ClearClick): ") + keyText(key) +
                    QStringLiteral(", SDAT_MANUAL= 1"),
                kManualEntryLogCode);
        Delete_Manual_Staging_Additions(dispatcher, key);
    }
    for (int key : keys)
        Delete_Manual_Staging_Row(dispatcher, key);
    tx.commit();
    return int(keys.size());
}

// Fields that are not staged, such as TRUCK_QNT and SDT_TRUCK_BADGE, keep their defaults. While
// TRUCK_QNT is 0, Check_Manual_Entry applies no maximum load.
std::optional<ManualEntry> Load_Manual_Entry(int dispatcher, int key) {
    const std::optional<LoadRequestRow> q = Read_Load_Request(dispatcher, key);
    if (!q)
        return std::nullopt;
    ManualEntry e;
    e.SDT_SHD_PLANT = q->docketPlant;
    e.SDT_SHD_NUM = q->docketNumber;
    e.SDT_DATE = key;
    e.docketTime = q->reqDate;
    e.arrive = q->startProd;
    e.leaveSite = q->endProd;
    e.SDT_ORDER_PLANT = q->orderPlant;
    e.SDT_ORDER_NO = q->orderNumber;
    e.SDT_CUST_CODE = q->customer;
    e.SDT_WALKIN_CUST_BR = q->walkinBranch;
    e.SDT_CONTRACT = q->contract;
    e.SDT_SITE = q->site;
    e.SDT_ITEM = q->item;
    e.SDT_STATUS = q->status;
    e.SDT_TRUCK_NO = q->truckNo;
    e.SDT_TRUCK_ID = q->truckId;
    e.SDT_QNT = q->qnt;
    e.SDT_QNT_PROD = q->qntProd;
    e.SDT_DISP_EMP_CODE = q->dispEmpCode;
    e.SDT_RET_QNT = q->retQnt;
    e.SDT_DRIVER_CODE = q->driverCode;
    e.SDT_DRIVER_NAME = q->driverName;
    e.SDT_TRANSPORTER = q->transporter;
    e.SDT_TRANSPORT = q->transportFlag;
    e.SDT_EXTERNAL_SUPP = q->externalSupp;
    e.SDT_REMARK = q->remark;
    e.SDT_RET_SHD_PLANT = q->retDocketPlant;
    e.SDT_RET_SHD_NO = q->retDocketNumber;
    e.SDT_ADD_WATER_ON_SITE = q->addWaterOnSite;
    // A walk-in's account is the one it was stored under.
    if (e.SDT_WALKIN_CUST_BR > 0)
        e.B_P_WALK_IN_CUST_NO = e.SDT_CUST_CODE;
    return e;
}

void Load_Manual_Additions(int dispatcher, int key, QList<AdditionGridLine>& customer,
                           QList<AdditionGridLine>& carrier) {
    customer.clear();
    carrier.clear();
    for (const ManualStagingAddition& a : Manual_Staging_Additions(dispatcher, key)) {
        // Trimming lets a type padded with blanks match. A line of any other type goes to neither
        // list.
        if (a.type.trimmed() == QLatin1String("C"))
            customer << gridLine(3203, a.code, a.item, a.qnt, a.explain);
        else if (a.type.trimmed() == QLatin1String("P"))
            carrier << gridLine(3604, a.code, a.item, a.qnt, a.explain);
    }
}

void Order_Manual_Additions(int orderPlant, int orderNumber, QList<AdditionGridLine>& customer,
                            QList<AdditionGridLine>& carrier) {
    customer.clear();
    carrier.clear();
    for (const OrderAdditionRow& a : Read_Order_Additions(orderPlant, orderNumber)) {
        // The sign of an order's addition code tells the side: 7 is customer addition 7, and -7
        // becomes carrier addition 7.
        if (a.code > 0)
            customer << gridLine(3203, a.code, a.item, a.qnt, a.explain);
        else
            carrier << gridLine(3604, -a.code, a.item, a.qnt, a.explain);
    }
}
