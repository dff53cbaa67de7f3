#pragma once
// What the load request form decides, without widgets: the values of one request as the form holds
// them, the proposal for a new request of an order (quantity, times, truck, water, first status), the
// values of a stored request, the destination's distance key, the load-size cap a truck and an order
// put on the proposal, the check of returned concrete against the truck's last docket, and the three
// kinds of addition lines with the checks of their entry row.
//
// Every look-up binds its values: truck numbers, driver names and remarks are texts as typed.

#include "core/dispatch/dispatchers.h"
#include "core/dispatch/trip_times.h"
#include "core/types/datetime.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// The destination lists the load request form takes from its opener, as presets of the form registry.
Q_DECLARE_METATYPE(DestinationList*)

// The request's values, one per column of XQ_SHD_TEMP, under the names the form uses.
struct LoadRequestValues {
    int SDT_DISPATCHER = 0;
    int SDT_Date = 0;
    int SDT_REQ_PLANT = 0;
    int SDT_REQ_Batch_TERMINAL = 0;
    int SDT_RETURN_TO_PLANT = 0;
    DateTime SDT_REQ_DATETIME;       // start of batching
    DateTime SDT_REQ_LEAVE_DATETIME; // leaving the plant
    DateTime SDT_REQ_ARRIVE_ON_JOB;  // arrival on site
    int SDT_ORDER_PLANT = 0;
    int SDT_ORDER_NO = 0;
    double SDT_SUPP_ORDER_QNT = 0;
    int SDT_CUST_CODE = 0;
    int SDT_WALKIN_CUST_BR = 0;
    int SDT_CONTRACT = 0;
    int SDT_SITE = 0;
    int SDT_DESTINATION = 0;
    QString SDT_ITEM;
    QString SDT_PROD_ITEM;
    double SDT_PROD_RATIO = 1;
    double SDT_PROD_Water_RATIO = 1;
    double SDT_QNT = 0;
    double SDT_PROD_QNT = 0;
    double SDT_RET_QNT = 0;
    QString SDT_TRUCK_NO;
    int SDT_TRUCK_ID = 0;
    int SDT_DRIVER_CODE = 0;
    QString SDT_DRIVER_NAME;
    int SDT_TRANSPORTER = 0;
    QString SDT_TRANSPORT;
    int SDT_EXTERNAL_SUPP = 0;
    int SDT_RET_SHD_PLANT = 0;
    int SDT_RET_SHD_NO = 0;
    int SDT_BATCH_BOOK = 0;
    int SDT_ELEMENT = 0;
    int SDT_EXTRA_FACTOR = 0;
    double SDT_TRIM_WATER = 0;
    double SDT_ADD_WATER_ON_SITE = 0;
    double Prod_Trim_Water = 0;
    double Prod_Add_Water = 0;
    double SDT_TARA_WGT = 0;
    int SDT_STATUS = 0;
    int SDT_DISP_EMP_CODE = 0;
    QString SDT_REMARK;

    TripKey tripKey() const { return {SDT_WALKIN_CUST_BR, SDT_CUST_CODE, SDT_SITE, SDT_DESTINATION}; }
};

// A new request of an order as proposed when the form opens, with what the form keeps of the order.
struct LoadRequestOpening {
    LoadRequestValues values;
    double Qty_not_supp_from_order = 0;
    double Max_load_size_from_order = 0;
    int order_freq = 0;
    bool bCOR_INCLUDE_TRANS = false;
    QString ITM_WEIGH_ON_EXIT;
    QString ITM_WEIGH_ON_ENTRY;
    int COR_REQ_PLANT = 0;
};

// The proposal for a new load of the order: nothing when the order is missing, has no row in the
// supply queue or its status does not supply. A requested time of 0 takes the queue's next supply;
// a truck id of 0 leaves the truck and the quantities empty.
std::optional<LoadRequestOpening> Propose_Load_Request(int orderPlant, int orderNumber, int truckId,
                                                       DateTime requested, DateTime leave, DateTime arrive);

// Where a new load of an order is to go and what the load request form is opened with.
struct NewLoadRequest {
    int orderPlant = 0;
    int orderNumber = 0;
    int truckId = 0; // 0: none
    int localPlant = 0;
    int localDispatcher = 0;
    int regionalDispatcher = 0; // 0: the local dispatcher's master
    int requestedPlant = 0;     // 0: the order's
    bool isLocal = true;
    DateTime requested, leave, arrive; // 0: proposed from the order
    DestinationList* dispatchers = nullptr;
    DestinationList* plants = nullptr;
    DestinationList* terminals = nullptr;
};
// The presets of the load request form for a new load; nothing when the order may not be supplied.
std::optional<QVariantMap> New_Load_Request_Fields(NewLoadRequest r);

// A stored request with its ordered quantity as read (Qnt_Begin) and its produced item's ratio; nothing
// when the row is gone.
std::optional<LoadRequestValues> Read_Load_Request_Values(int dispatcher, int number);

// The produced item of an ordered item and the ordered-to-produced ratio: the inventory base item
// when the item is calculated from one, else the item itself at 1.
void Produced_Item_Of(const QString& item, QString& producedItem, double& ratio);

// The initial status of a new request for an item of these weighing flags and production code.
int Initial_Request_Status(const QString& weighOnEntry, const QString& weighOnExit, int productionCode);

// The sort key of a plant among the destinations: its customer distance to the site, seven digits
// with leading zeros, or "999999" when the site is unknown, followed by the plant's description.
QString Plant_Distance_Key(int plant, const TripKey& key, const QString& description);

// The quantities a chosen truck leaves on the request. The truck's maximum caps the order's maximum
// load size (none when not above 0); a truck maximum of 0 is unknown and caps nothing. The default load
// is lowered to the cap. An empty request takes the order's proposed quantity when it fits the default
// load, else the default load; a produced quantity above the cap is cut to it.
struct LoadSize {
    double qnt = 0;
    double prodQnt = 0;
    double defLoad = 0;
};
LoadSize Cap_Load_Size(double orderMax, double truckMax, double ratio, double proposed, LoadSize current);

// Returned concrete: the truck's newest docket of the last day with a quantity is its source. The
// result says whether the quantity is accepted; message (shown plainly) says why not, or that no
// docket was found.
struct ReturnedConcrete {
    bool accepted = false;
    QString message;
    int sourcePlant = 0;
    int sourceNumber = 0;
};
ReturnedConcrete Check_Returned_Concrete(const QString& truckNo, double quantity, int maxMinutesIni);

// Whether the item is batched (its production code is above 0).
bool Item_Prod(const QString& item);
// Whether the item is active in the plant's book of today.
bool BBKI_Exist(int plant, const QString& item);

// The driver of the truck's current work plan: its code, else its name; false when it names none.
bool Truck_Plan_Driver(int truckId, int& driverCode, QString& driverName);

// The items a produced item may be replaced by.
QString Replacement_Items_Sql(const QString& producedItem);

// True when the external supplier also carries: it has a supplier distance row for every plant or
// for the given one.
bool Supplier_Carries(int supplier, int plant);

// One line of an addition grid.
enum class AdditionGrid { Customer, Technical, Transporter };
struct AdditionLine {
    AdditionGrid grid = AdditionGrid::Customer;
    int code = 0;
    QString item; // empty for technical lines
    double qnt = 0;
    QString explain;
    bool toConfirm = false; // a customer line still to be confirmed
};

// The order's additions by kind (the confirmation mark from the code's DO_CONFIRM), in key order.
QList<AdditionLine> Order_Addition_Lines(int orderPlant, int orderNumber);
// The stored request's own (not manual) additions, in key order; none is marked for confirmation.
QList<AdditionLine> Request_Addition_Lines(int dispatcher, int number);

// The value table of a grid's codes and the SDAT_TYPE letter of its lines.
int Addition_Value_Table(AdditionGrid grid);
char Addition_Type_Letter(AdditionGrid grid);
// The item a customer or transporter code charges; false when the code has none.
bool Addition_Item(AdditionGrid grid, int code, QString& item);
// The description of a technical code, read from its value line; empty when missing.
QString Technical_Addition_Description(int code);

// The refusal of an entry row's "Add" (empty: accepted): the code typed, the quantity, the codes of
// the grid's lines and the line being updated (-1 while entering a new line).
QString Addition_Refusal(AdditionGrid grid, const QString& codeText, double qnt, const QList<int>& lineCodes,
                         int currentLine);
