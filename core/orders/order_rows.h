#pragma once
// The typed rows of an order (XQ_ORDERS) and of a load request (XQ_SHD_TEMP) and their readers: one
// by key, many in one statement, and the column lists with their builders for a join
// (core/db/typed_rows.h).

#include "core/db/typed_rows.h"

#include <utility>

struct OrderRow {
    int plant = 0, number = 0;
    DateTime createDate;
    QString placedBy;
    QString reference;
    int dispatcher = 0;
    DateTime reqDate;
    int priority = 0;
    int customer = 0;
    int contract = 0;
    double itemPrice = 0;
    int site = 0;
    int destination = 0;
    QString item;
    QString prodItem;
    int extraFactor = 0;
    double scheduledQty = 0;
    double prodQty = 0;
    int recommendedPlant = 0;
    int pouringMethod = 0;
    int maxLoadSize = 0;
    QString autoDispatchMode;
    int loadNum = 0;
    int freq = 0;        // minutes between loads; 0 keeps no supply queue
    QString termination; // "=": the ordered quantity is exact
    double qnt = 0;
    double qntSupp = 0;
    double currQnt = 0;
    int walkinBranch = 0;
    int status = 0;
    QString active;
    bool includeTransport = false;
    int reqPlant = 0;
    int calcPlant = 0;
    int agent = 0;
    int element = 0;
    QString notes;
    QString remark;
    double trimWater = 0;
    double prodTrimWaterRatio = 0;
    int exposureLevel = 0;
    double addWaterOnSite = 0;
    int createdBy = 0;
    QString updateCenter; // "G": changed by the order's own centre
    QString shipPlan;
    double prodQtySupp = 0;
    DateTime terminateDateTime;
};

// (plant, number)
using OrderKey = std::pair<int, int>;

const RowShape<OrderRow>& Order_Row_Shape();
std::optional<OrderRow> Read_Order(int plant, int number, int dbNumber = 0);
// The orders of the keys by key; a key no order has is missing.
QHash<OrderKey, OrderRow> Read_Orders(const QList<OrderKey>& keys, int dbNumber = 0);

struct LoadRequestRow {
    int dispatcher = 0;
    int number = 0; // SDT_DATE: the request number, not a date
    int reqPlant = 0;
    int physicalNum = 0;
    int reqBatchTerminal = 0;
    DateTime reqDate;
    DateTime schdLeavePlant, schdOnSite, schdStartPour, schdEndPour, schdLeaveSite, schdReturn;
    int walkinBranch = 0;
    int customer = 0;
    int contract = 0;
    int site = 0;
    int destination = 0;
    int orderPlant = 0;
    int orderNumber = 0;
    double orderSuppQnt = 0;
    QString item;
    QString itemProd;
    double qnt = 0;
    double qntProd = 0;
    int extraFactor = 0;
    DateTime startProd, endProd;
    QString truckNo;
    int truckId = 0;
    int driverCode = 0;
    QString driverName;
    int transporter = 0;
    bool transport = false;
    int status = 0;
    int batchBook = 0;
    bool docketCreated = false;
    int docketPlant = 0;
    int docketNumber = 0;
    int element = 0;
    QString remark;
    int prodUnit = 0;
    int fictive = 0;
    QString trailerNo;
    bool fixedPrice = false;
    bool fixedTransPrice = false;
    // The weights, returned concrete, water and production columns the plant's load start and docket
    // build read.
    double tareWeight = 0; // SDT_TARA_WGT as stored
    double totalWeight = 0;
    int dispEmpCode = 0;
    int batcher = 0;
    int externalSupp = 0;
    int retDocketPlant = 0;
    int retDocketNumber = 0;
    double retQnt = 0;
    double trimWater = 0;
    double prodTrimWaterRatio = 0;
    double addWaterOnSite = 0;
    int returnPlant = 0;
    int errCode = 0;
    QString transportFlag; // SDT_TRANSPORT as stored, for a caller that copies the text
};

// (dispatcher, request number)
using LoadRequestKey = std::pair<int, int>;

const RowShape<LoadRequestRow>& Load_Request_Row_Shape();
std::optional<LoadRequestRow> Read_Load_Request(int dispatcher, int number, int dbNumber = 0);
// The requests of the keys by key; a key no request has is missing.
QHash<LoadRequestKey, LoadRequestRow> Read_Load_Requests(const QList<LoadRequestKey>& keys, int dbNumber = 0);

// --- reads by a filter and totals, for callers outside the owner

// The plant's orders required between from and to (both included), closed ones (status 100) left out,
// in key order.
std::vector<OrderRow> Read_Plant_Orders_Required_Between(int plant, DateTime from, DateTime to);
// The orders whose changes still go to the head office (update centre below "T"), in key order.
QList<OrderKey> Read_Order_Keys_To_Send();
// The quantity of the plant's orders created in [from, to); 0 when none.
double Sum_Orders_Created_Qnt(int plant, DateTime from, DateTime to);
// The ordered and supplied quantities of the plant's orders required in [from, to); each empty when no
// order has one.
struct OrderQntTotals {
    std::optional<double> ordered, supplied;
};
OrderQntTotals Sum_Orders_Required_Qnt(int plant, DateTime from, DateTime to);
// Of the plant's orders: those waiting (status 2 or 3) and those of status 3. Both empty when the plant
// has no order.
struct WaitingOrderCounts {
    std::optional<qint64> waiting, status3;
};
WaitingOrderCounts Count_Plant_Waiting_Orders(int plant);

// The production quantity of the requests of the plant in the status required up to the limit; 0 when
// none.
double Sum_Plant_Request_Prod_Qnt(int reqPlant, int status, DateTime upTo);
// The production quantity of the order's requests in the status; 0 when none.
double Sum_Order_Request_Prod_Qnt(int orderPlant, int orderNumber, int status);
// The requests for plants other than the local one that carry a physical number (0 or more), those of
// placeholder dispatchers (-9999999 and below) left out; in key order.
std::vector<LoadRequestRow> Read_Requests_For_Other_Plants(int localPlant);
// The requests required before the time that carry a physical number (0 or more). The statement stays
// prepared: the docket pass runs it at every turn.
std::vector<LoadRequestRow> Read_Requests_Required_Before(DateTime before);
// True when a request other than the key, without a docket and required before the time, holds the
// truck.
bool Is_Truck_On_Other_Request(const QString& truckNo, int dispatcher, int number, DateTime before);

// One addition of an order (XQ_ORD_ADDITION). A code above 0 is a customer addition, below 0 a
// carrier's (its code negated).
struct OrderAdditionRow {
    int plant = 0, number = 0, code = 0;
    QString item;
    double qnt = 0;
    QString explain;
    QString additionType; // "D": delivered with each docket of the order
};

const RowShape<OrderAdditionRow>& Order_Addition_Row_Shape();
// The order's additions by code. One statement, kept prepared: the price run reads them for every
// docket of an order.
QList<OrderAdditionRow> Read_Order_Additions(int plant, int number);

// The first order number from `from` on that no order of the plant holds.
int First_Free_Order_Number(int plant, int from, int dbNumber = 0);

// The truck features the order asks for, in ascending order.
QList<int> Read_Order_Truck_Features(int plant, int number, int dbNumber = 0);

// Whether a load request of the order went to a batch terminal (SDT_REQ_BATCH_TERMINAL 0 or above: sent,
// handed back or produced); a request without a terminal does not count.
bool Order_Has_Terminal_Load_Request(int orderPlant, int orderNumber, int dbNumber = 0);

// Reads of load requests by other than their key.
// The request numbers of the dispatcher with the physical ticket number, in number order; with an
// order, only that order's.
QList<int> Load_Request_Numbers_With_Physical_Num(int dispatcher, int physicalNum,
                                                  std::optional<OrderKey> order = std::nullopt);
// The requests addressed to a dispatcher (SDT_REQ_PLANT below 0), in key order.
QList<LoadRequestKey> Load_Requests_For_Dispatchers();
// The first request (in key order) that the docket was built from; nothing when none.
std::optional<LoadRequestKey> First_Load_Request_Of_Docket(int docketPlant, int docketNumber);
// The quantity of the order's requests still to deliver: neither deleted nor on a built docket (its
// quantity is in the order's supplied one); 0 when it has none.
double Order_Load_Requests_Qnt(int orderPlant, int orderNumber);
// The quantity of the order's requests not yet turned into dockets (no docket number above 0 and
// SDT_SHD_CREATED before 'T'); 0 when it has none.
double Order_Open_Load_Requests_Qnt(int orderPlant, int orderNumber);
// The first request number of the dispatcher from the given one on that no request has (kept
// prepared on the server: the office asks it for every new request).
int Free_Load_Request_Number(int dispatcher, int from);
// Reserves a request number of the dispatcher: the stamp (a time stamp of the day number modulo 100,
// in millionths of a day) when it is free, else the next one after the last number reserved that no
// request holds. Two offices of one dispatcher, or an office and the plant's automatic dispatch,
// never get the same number; a number held by a request written without a reservation is passed over.
int Reserve_Load_Request_Number(int dispatcher, int stamp);

// Reads of load requests for the plant's batch units and docket pass.
// The requests of the plant's production unit, in key order.
std::vector<LoadRequestRow> Read_Unit_Load_Requests(int reqPlant, int prodUnit);
// The requests released (status 1) to the plant's terminal that no unit holds and no docket numbers yet,
// in the order the board lists a terminal's loads.
std::vector<LoadRequestRow> Read_Unheld_Terminal_Requests(int reqPlant, int terminal);
// The requests without a docket number that carry the physical ticket number, in key order.
std::vector<LoadRequestRow> Read_Undocketed_Requests_With_Physical_Num(int physicalNum);
// The requests released to the plant and numbered for a docket that is not built yet (SDT_SHD_CREATED
// 'F', docket number above 0), in key order. The statement stays prepared: the docket pass runs it at
// every turn.
std::vector<LoadRequestRow> Read_Requests_Awaiting_Docket(int reqPlant);
