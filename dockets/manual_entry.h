#pragma once
// Manual docket entry: deliveries that never passed a plant's batching computer are typed in by hand
// and collected as staging entries of the user (see orders/requests/manual_staging.h) until "Save" turns them
// into dockets (manual_save.h). This is what the entry form decides, as plain functions: the
// customer, site and contract rules, the arrival from the trip time, the docket number and its
// " Manual " mark, the check run before an entry is stored, and the staging writes.
//
// An entry is keyed by (staging dispatcher, SDT_DATE), SDT_DATE being a time stamp taken when the
// entry was started. Updating an entry rewrites it under the same key, in one transaction, so a
// failure leaves the stored entry as it was.

#include "core/types/datetime.h"
#include "dockets/addition_lines.h"
#include "dockets/docket_status.h"

#include <QList>
#include <QString>
#include <optional>

// The error-log code of the manual entry's staging writes.
inline constexpr int kManualEntryLogCode = 160906;

// The entry being typed or edited, in the staging columns' names.
struct ManualEntry {
    int SDT_SHD_PLANT = 0;
    int SDT_SHD_NUM = 0;
    int SDT_DATE = 0;
    DateTime docketTime; // SDT_REQ_DATE
    DateTime arrive;     // SDT_START_PROD
    DateTime leaveSite;  // SDT_END_PROD
    int SDT_ORDER_PLANT = 0;
    int SDT_ORDER_NO = 0;
    int SDT_CUST_CODE = 0;
    int SDT_WALKIN_CUST_BR = 0; // the walk-in customer's number; 0 for a regular customer
    int SDT_CONTRACT = 0;
    int SDT_SITE = 0;
    QString SDT_ITEM;
    int SDT_STATUS = 0;
    QString SDT_TRUCK_NO;
    int SDT_TRUCK_ID = 0;
    QString SDT_TRUCK_BADGE;
    double SDT_QNT = 0;
    double SDT_QNT_PROD = 0;
    int SDT_DISP_EMP_CODE = 0;
    double SDT_RET_QNT = 0;
    int SDT_DRIVER_CODE = 0;
    QString SDT_DRIVER_NAME;
    int SDT_TRANSPORTER = 0;
    QString SDT_TRANSPORT = QStringLiteral("T");
    int SDT_EXTERNAL_SUPP = 0;
    QString SDT_REMARK;
    int SDT_RET_SHD_PLANT = 0;
    int SDT_RET_SHD_NO = 0;
    double SDT_ADD_WATER_ON_SITE = 0;
    double TRUCK_QNT = 0;     // the chosen truck's maximum load
    double truck_def_qnt = 0; // its default load
    int B_P_WALK_IN_CUST_NO = 0;
};

// The two addition grids of the entry form: the customer's need a quantity above 0, the
// transporter's any quantity but 0 (a credit).
const AdditionGridKind& Manual_Customer_Additions();
const AdditionGridKind& Manual_Carrier_Additions();

// --- docket number and its " Manual " mark

// The stored number of what the boxes hold; false when the text is not a whole number.
bool Manual_Docket_Number(const QString& text, bool manual, int& stored);
// The number box and the mark of a stored number.
QString Manual_Docket_Number_Text(int stored, bool& manual);

// --- customer, site and contract

struct CustomerLookup {
    bool found = false;
    bool statusOk = false; // a regular customer's status line of value table 102 is "OK"
    QString name;
};
CustomerLookup Regular_Customer(int account);
CustomerLookup Walkin_Customer(int number);
// The customer account under which a branch books its walk-in customers; 0 without the branch.
int Branch_Walkin_Account(int branch);

// The key a customer's site rows are kept under: (0, account) for a regular customer, (walk-in
// number, the branch's walk-in account) for a walk-in.
struct SiteOwner {
    int accBranch = 0;
    int account = 0;
};
SiteOwner Entry_Site_Owner(const ManualEntry& e);
struct SiteLookup {
    bool found = false;
    int contract = 0;
    int type = 0;
};
SiteLookup Entry_Site(const SiteOwner& owner, int site);
// The contract a site brings: the site's own, with whether the user may type another instead.
struct SiteContract {
    int contract = 0;
    bool userMayChange = false;
};
SiteContract Contract_Of_Site(const SiteOwner& owner, int site);

// Arrival at the site from the docket time and the plant's trip time to the site; nothing when the
// plant, customer or site is missing (the caller then sets both times of day to 00:00).
std::optional<DateTime> Manual_Arrival(const ManualEntry& e);

// The item's production code and unit code; false when the item is missing.
bool Item_Codes(const QString& item, int& productionCode, int& unitCode);

// --- the check of an entry

// What the boxes hold when "Insert" or "Update" is pressed, besides the entry's fields.
struct ManualEntryBoxes {
    QString truck;        // the truck code box
    QString docketNumber; // the docket number box
    bool manual = false;  // " Manual "
    bool external = false;
    bool walkIn = false;
    QString customer; // the customer code box (the walk-in number for a walk-in)
    int walkinBranch = 0;
    QString contract; // the contract box
    int localPlant = 0;
    QList<AdditionGridLine> customerAdditions;
};

enum class ManualFocus { None, Truck, Quantity };
struct ManualCheck {
    QString message; // empty when the entry may be stored
    ManualFocus focus = ManualFocus::None;
    bool contractFromSite = false; // the contract box should now show e.SDT_CONTRACT
};
// Runs the rules in order and settles the entry's docket number, customer, plants and contract;
// the first failing rule's message, untranslated.
ManualCheck Check_Manual_Entry(ManualEntry& e, const ManualEntryBoxes& b);

// --- staging writes

// Stores a new entry under e.SDT_DATE with its additions, customer's first.
void Insert_Manual_Entry(const ManualEntry& e, int dispatcher, const QList<AdditionGridLine>& customer,
                         const QList<AdditionGridLine>& carrier);
// Rewrites the entry under its key, with its additions, in one transaction.
void Update_Manual_Entry(const ManualEntry& e, int dispatcher, const QList<AdditionGridLine>& customer,
                         const QList<AdditionGridLine>& carrier);
// Deletes one entry (in an order's list only when it belongs to the order) and its additions.
void Delete_Manual_Entry(int dispatcher, int key, int orderPlant, int orderNumber, const QString& where);
// Deletes every entry of the list; returns how many.
int Clear_Manual_Entries(int dispatcher, int orderPlant, int orderNumber);
// The stored entry, for editing: every field the entry was stored with; nothing when it is gone.
std::optional<ManualEntry> Load_Manual_Entry(int dispatcher, int key);
// The stored entry's additions as grid lines.
void Load_Manual_Additions(int dispatcher, int key, QList<AdditionGridLine>& customer,
                           QList<AdditionGridLine>& carrier);
// A new entry's additions, taken from its order: codes above 0 are the customer's, the others the
// transporter's under minus their code.
void Order_Manual_Additions(int orderPlant, int orderNumber, QList<AdditionGridLine>& customer,
                            QList<AdditionGridLine>& carrier);
