#pragma once
// The typed row of a delivery docket (XQ_SHIP_DOCK) and its readers: one docket by key, many in one
// statement, and the column list with its builder for a join (core/db/typed_rows.h). The docket
// tables belong here, below both the truck status that writes a docket's times and the price run
// that writes its money. Money columns hold hundredths.

#include "core/db/typed_rows.h"

#include <utility>

struct DocketRow {
    int plant = 0, number = 0;
    int physPlant = 0;
    DateTime date;
    int walkinBranch = 0;
    int customer = 0;
    int contract = 0;
    int site = 0;
    int destination = 0;
    int orderPlant = 0, orderNumber = 0;
    QString item;
    QString itemProd;
    double qnt = 0;
    double qntProd = 0;
    int status = 0;
    qint64 itemPrice = 0, itemPriceBase = 0;
    qint64 transPrice = 0, transPriceBase = 0;
    qint64 waitPrice = 0, waitPriceBase = 0;
    qint64 extraPrice = 0, extraPriceBase = 0;
    qint64 additionalsPrice = 0;
    double partialTranCust = 0;
    int custWaitTime = 0;
    double custDist = 0;
    int extraFactor = 0; // div 1000 is the docket's tax code
    qint64 rawMatCost = 0, transCost = 0, waitCost = 0, additionalsCost = 0;
    double tranDist = 0;
    double actualDist = 0;
    int invoiceBranch = 0, invoiceNumber = 0;
    DateTime reqTime, startProd, endProd, leavePlant, arrive, startPlacing, leaveSite, retToPlant;
    QString truckNo;
    QString trailerNo;
    int driverCode = 0;
    int transporter = 0;
    int dispatcher = 0;
    int retPlantNum = 0;
    int cancelRef = 0;
    int prodUnit = 0;
    bool transport = false;
    int batchBook = 0;
    bool fixedPrice = false;
    bool fixedTransPrice = false;
    bool fixedTransCost = false;
    int element = 0;
    int loadNum = 0;
    int fictive = 0;
    QString paid;
    qint64 amountPaid = 0;
    // What a counter or replacement docket copies from its source.
    double taraWgt = 0, totalWgt = 0;
    int batcher = 0;
    int externalSupp = 0;
    int retShdPlant = 0, retShdNo = 0;
    double retQnt = 0;
    double addWaterOnSite = 0;
    QString changedDest; // the flag as stored
    // What the plant's docket step copies from the load request, and the carrier side's short load and
    // waiting the price run reads.
    int physicalNum = 0;
    double orderSuppQnt = 0;
    double totalQtySupp = 0;
    double trimWater = 0, prodTrimWater = 0, waterAddedOnSite = 0;
    int dispEmpCode = 0;
    double partialTranTrns = 0;
    int tranWaitTime = 0;
    DateTime schdLeavePlant, schdOnSite, schdStartPour, schdEndPour, schdLeaveSite, schdReturn;
    DateTime expctdReturn;
    QString transportFlag; // SHD_TRANSPORT as stored ('O' and the like besides T/F), for a copy of the text
};

// (plant, number)
using DocketKey = std::pair<int, int>;

const RowShape<DocketRow>& Docket_Row_Shape();
std::optional<DocketRow> Read_Docket(int plant, int number, int dbNumber = 0);
// The dockets of the keys by key; a key no docket has is missing.
QHash<DocketKey, DocketRow> Read_Dockets(const QList<DocketKey>& keys, int dbNumber = 0);

// Whether a docket of the plants plantFrom..plantTo, dated from `from` up to before `before`, still
// waits for the price run (invoice branch and number both 0).
bool Unpriced_Docket_Exists(DateTime from, DateTime before, int plantFrom, int plantTo);
// Whether any docket delivered the item.
bool Item_Has_Dockets(const QString& item);

// Writers: the docket tables are written here only.
// Sets the docket's status; false when no docket has the key.
bool Write_Docket_Status(int plant, int number, int status);

// Marks a docket as billed by an invoice: its status, the invoice's branch and number, not paid.
// Only a docket still not invoiced (invoice branch 0 or below) is marked, so two stations never bill
// one docket twice; false when the docket is missing or already invoiced.
bool Write_Docket_Invoiced(int plant, int number, int status, int invoiceBranch, int invoiceNo);
// The same, only while the docket still carries the uninvoiced keys its caller read (minus the company
// and minus the account): a docket billed, re-priced or moved to another account meanwhile is left
// alone and false is returned.
bool Write_Docket_Invoiced_From(int plant, int number, int status, int invoiceBranch, int invoiceNo,
                                int readBranch, int readNo);

// What a docket's close writes on it.
struct DocketCloseValues {
    DateTime arrive, startPlacing, leaveSite, retToPlant;
    int retPlantNum = 0;
    double waterAddedOnSite = 0;
    int status = 0;
};
// False when no docket has the key.
bool Write_Docket_Close(int plant, int number, const DocketCloseValues& v);

// One addition of a docket (XQ_SHD_ADDITION) as a screen enters it; the amounts are the price run's.
struct DocketAdditionLine {
    int code = 0;
    QString item;
    double qnt = 0;
    QString explain; // cut to its column's 50 characters
};
// Replaces the docket's additions of one type ('C' customer, 'P' carrier) by the lines, amounts 0.
void Replace_Docket_Additions(int plant, int number, QChar type, const QList<DocketAdditionLine>& lines);

// --- reads by a filter, for callers outside the owner

// The dockets whose status lies in [fromStatus, belowStatus), in key order.
std::vector<DocketRow> Read_Dockets_Of_Status(int fromStatus, int belowStatus);
// True when a docket has the key; reads the key alone, for a caller that waits for a docket to appear.
bool Docket_Exists(int plant, int number);
// The plant's dockets whose production ended in [from, to), with a quantity and not cancelled
// (status 999 or 1999).
std::vector<DocketRow> Read_Plant_Dockets_Produced_Between(int plant, DateTime from, DateTime to);
// The highest number of the plant's dockets whose status is above 0; 0 when none.
int Last_Docket_Number(int plant);

// The same read of one docket with a statement kept prepared on the server, for the runs that read a
// docket for each docket they price or post.
std::optional<DocketRow> Read_Docket_Kept(int plant, int number);

// One addition of a docket (XQ_SHD_ADDITION): type 'C' customer, 'P' carrier, 'T' technical; a code
// below 0 is one the price run generated. Amounts in hundredths.
struct DocketAdditionRow {
    int plant = 0, number = 0;
    QString type;
    int code = 0;
    QString item;
    double qnt = 0;
    double calcQnt = 0;
    qint64 amount = 0, amountBase = 0;
    QString explain;
};

const RowShape<DocketAdditionRow>& Docket_Addition_Row_Shape();
// The docket's additions by type and code, only those of the type when one is given. One statement,
// kept prepared: the price run reads them for every docket.
QList<DocketAdditionRow> Read_Docket_Additions(int plant, int number, const QString& type = {});

// The order's dockets not yet invoiced (invoice branch 0 or below), by plant and number.
std::vector<DocketRow> Read_Order_Dockets_Not_Invoiced(int orderPlant, int orderNumber, int dbNumber = 0);

// --- totals and filters of an order's or a truck's dockets, for callers outside the owner

// The quantity of the order's dockets; 0 when it has none.
double Sum_Order_Dockets_Qnt(int orderPlant, int orderNumber);
// The quantity of the order's dockets that cancel the docket number (SHD_CANCEL_REF): its credits, which
// carry negative quantities; 0 when it has none.
double Sum_Docket_Credits_Qnt(int orderPlant, int orderNumber, int cancelRef);
// Whether the order has a partial load dated before the time: a docket with a quantity above 0 and
// below belowQnt, no short-load share (SHD_PARTIAL_TRAN_CUST 0), not voided (invoice branch below
// 999999999).
bool Order_Has_Partial_Docket_Before(int orderPlant, int orderNumber, double belowQnt, DateTime before);
// Whether the truck has a docket not cancelled (SHD_CANCEL_REF 0) dated after `after` and up to `upTo`.
bool Truck_Has_Docket_Between(const QString& truckNo, DateTime after, DateTime upTo);
// The date of the truck's first docket not cancelled dated after `after`; none when it has no such docket.
std::optional<DateTime> Truck_Next_Docket_Date(const QString& truckNo, DateTime after);
