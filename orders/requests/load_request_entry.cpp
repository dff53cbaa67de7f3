/*
 * Supplies the values and checks behind the entry of a load request. A new request starts in
 * Propose_Load_Request, which joins the order with its supply-queue row, works out the produced
 * item, the ratios, times, truck and first status, and hands back a filled LoadRequestOpening; a
 * stored request is read by Read_Load_Request_Values into the same value struct. The remaining
 * functions cap the load size, check concrete brought back, pick a driver, and translate addition
 * lines between stored codes and the form's grids. Nothing here writes to the database.
 */
#include "orders/requests/load_request_entry.h"

#include "core/books/batch_books.h"
#include "core/db/db_statements.h"
#include "core/db/sql_text.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "masterdata/items/items.h"
#include "orders/requests/load_request.h"
#include "orders/rows/order_record.h"

#include <algorithm>

namespace {

constexpr int kOrderStatuses = 3220;
constexpr int kUnits = 301;
constexpr int kCustomerAdditions = 3203;
constexpr int kTechnicalAdditions = 3205;
constexpr int kTransporterAdditions = 3604;
// Serves Cap_Load_Size as the cap when neither the order nor the truck sets a maximum.
constexpr double kNoOrderMax = 9999999;
constexpr int kQuietValueReads = 3; // a field the kind lacks is read as missing, without a message

double round2(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

int intOf(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QString::fromLatin1(name)).AsInteger());
}
double realOf(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsFloat();
}
QString textOf(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsString();
}
DateTime timeOf(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsDateTime();
}

// The order with the times of its supply-queue row.
struct ActiveOrder {
    OrderRow row;
    DateTime nextSupply; // ACO_NEXT_SUPP_REQ
    DateTime due;        // ACO_REQ_DATE
};
// The join needs both rows, so an order that has no supply-queue row reads as missing and no
// request can be proposed for it.
std::optional<ActiveOrder> readActiveOrder(int plant, int number) {
    const RowShape<OrderRow>& shape = Order_Row_Shape();
    auto q =
        Open_Sql(QStringLiteral("select %1, A.ACO_NEXT_SUPP_REQ, A.ACO_REQ_DATE from %2 O, XQ_ACTIVE_ORDER A "
                                "where O.COR_PLANT = A.ACO_PLANT and O.COR_NUMBER = A.ACO_NUMBER and "
                                "O.COR_PLANT = :P and O.COR_NUMBER = :N")
                     .arg(shape.columnList(QStringLiteral("O")), shape.table()),
                 {{"P", plant}, {"N", number}});
    if (q->Eof())
        return std::nullopt;
    return ActiveOrder{RowBuilder<OrderRow>(shape, *q, QStringLiteral("O")).build(),
                       timeOf(*q, "ACO_NEXT_SUPP_REQ"), timeOf(*q, "ACO_REQ_DATE")};
}

// The inventory-base columns of an item, which the catalogue's code look-up does not carry.
struct InventoryBase {
    int invCalc = 0;
    QString baseItem;
    double baseQnt = 0;
};
// An unknown item returns invCalc 0, which makes Produced_Item_Of keep the ordered item.
InventoryBase readInventoryBase(const QString& item) {
    const auto row = Lookup_Item_Code(item);
    if (!row)
        return {};
    return {row->invCalc, row->baseItemInv.trimmed(), row->baseItemQntInv};
}

double waterRatio(double ratio, const QString& item) {
    const auto row = Lookup_Item_Code(item);
    double unitRatio = 0;
    const ValueErrMsgModeScope quiet(kQuietValueReads); // a kind without the field has no water ratio
    if (row)
        Get_Val_Fld_Real(kUnits, row->unitCode, QStringLiteral("WATER_UNIT_RATIO"), unitRatio);
    return unitRatio != 0 ? ratio * unitRatio : ratio;
}

// Fills the three times from one of two sources. A requested time given by the caller wins and
// brings its own leave and arrival times; otherwise the times come from the order's queue row.
void proposeTimes(const ActiveOrder& order, DateTime requested, DateTime leave, DateTime arrive,
                  LoadRequestValues& v) {
    const DateTime now = Now();
    if (!requested.isNull()) {
        // Only the loading time is raised to now when it has passed; the leave and arrival times
        // are taken as given.
        v.SDT_REQ_DATETIME = requested.days() < now.days() ? now : requested;
        v.SDT_REQ_ARRIVE_ON_JOB = arrive;
        v.SDT_REQ_LEAVE_DATETIME = leave;
        return;
    }
    const DateTime next = order.nextSupply;
    const DateTime due = order.due;
    if (next.days() >= now.days()) {
        v.SDT_REQ_DATETIME = next;
        v.SDT_REQ_ARRIVE_ON_JOB = due;
    } else {
        // Late: the load starts now and keeps the order's lead time to the site.
        v.SDT_REQ_DATETIME = now;
        // With the next load due at 08:00, arrival at 08:40 and the clock at 09:00, loading is set
        // to 09:00 and arrival to 09:40.
        v.SDT_REQ_ARRIVE_ON_JOB = DateTime(now.days() + (due.days() - next.days()));
    }
    // The queue row holds no leave time, so it stays empty on this path.
    v.SDT_REQ_LEAVE_DATETIME = DateTime();
}

} // namespace

// Finds what the plant really makes for an ordered item and how much of it one ordered unit needs.
// The base item counts only when invCalc is 1 and a base item is named; otherwise the item is
// produced as itself at ratio 1. With a base quantity of 2.4, an order of 5 units means 12
// produced.
void Produced_Item_Of(const QString& item, QString& producedItem, double& ratio) {
    producedItem = item;
    ratio = 1;
    const InventoryBase base = readInventoryBase(item);
    if (base.invCalc != 1 || base.baseItem.isEmpty())
        return;
    producedItem = base.baseItem;
    ratio = base.baseQnt;
    if (ratio != 0)
        return;
    const auto ordered = Lookup_Item_Code(item);
    const auto produced = Lookup_Item_Code(base.baseItem);
    // Without a base quantity the ratio falls back to the conversion between the two items' units,
    // and to 1 when an item is unknown or the units have no ratio. The ratio therefore never
    // leaves here as 0 by this path.
    ratio = 1;
    if (ordered && produced) {
        qint64 multiplier = 0, divider = 0;
        const double unitRatio = Get_Unit_Ratio(ordered->unitCode, produced->unitCode, multiplier, divider);
        if (unitRatio != 0)
            ratio = unitRatio;
    }
}

// The tests run by precedence. Weighing on entry wins even over a production code, a nonzero
// production code becomes the status itself, and weighing on exit matters only for an item without
// one.
int Initial_Request_Status(const QString& weighOnEntry, const QString& weighOnExit, int productionCode) {
    if (weighOnEntry == QLatin1String("T"))
        return RequestStatus::New;
    if (productionCode != 0)
        return productionCode;
    return weighOnExit == QLatin1String("T") ? RequestStatus::WeighedOnExitOnly : RequestStatus::NoProduction;
}

// Returns nothing when the order is not in the supply queue or its status does not allow supply;
// otherwise every field the order, truck and item can supply is filled. New_Load_Request_Fields
// also calls it just to learn whether a request is possible.
std::optional<LoadRequestOpening> Propose_Load_Request(int orderPlant, int orderNumber, int truckId,
                                                       DateTime requested, DateTime leave, DateTime arrive) {
    const auto order = readActiveOrder(orderPlant, orderNumber);
    if (!order)
        return std::nullopt;
    // Starts as false so that a status whose SUPPLY field cannot be read refuses the request.
    bool supplies = false;
    Get_Val_Fld_Bool(kOrderStatuses, order->row.status, QStringLiteral("SUPPLY"), supplies);
    if (!supplies)
        return std::nullopt;

    LoadRequestOpening o;
    LoadRequestValues& v = o.values;
    v.SDT_ITEM = order->row.item;
    double ratio = 1;
    Produced_Item_Of(v.SDT_ITEM, v.SDT_PROD_ITEM, ratio);
    v.SDT_PROD_RATIO = ratio;

    o.COR_REQ_PLANT = order->row.reqPlant;
    v.SDT_ORDER_PLANT = orderPlant;
    v.SDT_ORDER_NO = orderNumber;
    v.SDT_SUPP_ORDER_QNT = order->row.qntSupp;
    o.bCOR_INCLUDE_TRANS = order->row.includeTransport;
    v.SDT_TRANSPORT = o.bCOR_INCLUDE_TRANS ? QStringLiteral("F") : QStringLiteral("T");
    v.SDT_BATCH_BOOK = order->row.extraFactor; // the order keeps its batch book there
    // The order keeps its maximum load in hundredths: 800 means 8.0.
    o.Max_load_size_from_order = order->row.maxLoadSize / 100.0;
    o.order_freq = order->row.freq;

    // Quantities already asked for in open requests count as spoken for, so that the same part of
    // the order is not proposed twice.
    const double open = Order_Open_Load_Requests_Qnt(orderPlant, orderNumber);
    const double current = order->row.currQnt;
    // A current quantity on the order is used as it stands, without the ratio. Otherwise 50
    // ordered, 20 supplied and 6 in open requests leave 24, times the ratio; an order supplied
    // beyond its quantity gives 0 and not a negative rest.
    o.Qty_not_supp_from_order =
        current > 0 ? current : std::max(0.0, (order->row.qnt - v.SDT_SUPP_ORDER_QNT - open) * ratio);

    proposeTimes(*order, requested, leave, arrive, v);

    if (truckId > 0) {
        // When the truck is not found, its id is not taken over either, so the truck fields stay
        // at their defaults together.
        if (const auto truck = Read_Truck(truckId)) {
            v.SDT_TRUCK_NO = truck->number;
            v.SDT_TRUCK_ID = truckId;
            v.SDT_TRANSPORTER = truck->owner;
            v.SDT_TARA_WGT = truck->taraWeight;
        }
    }

    v.SDT_CUST_CODE = order->row.customer;
    v.SDT_WALKIN_CUST_BR = order->row.walkinBranch;
    v.SDT_CONTRACT = order->row.contract;
    v.SDT_SITE = order->row.site;
    v.SDT_DESTINATION = order->row.destination;
    v.SDT_ELEMENT = order->row.element;

    v.SDT_TRIM_WATER = round2(order->row.trimWater);
    // The water ratio builds on the production ratio found above and has to be set before the two
    // produced water amounts, which multiply by it. Trim water of 5 at a ratio of 1.5 gives 7.5.
    v.SDT_PROD_Water_RATIO = waterRatio(ratio, v.SDT_ITEM);
    v.Prod_Trim_Water = round2(v.SDT_TRIM_WATER * v.SDT_PROD_Water_RATIO);
    v.SDT_ADD_WATER_ON_SITE = Round_By(QStringLiteral("R"), order->row.addWaterOnSite, 0.001);
    v.Prod_Add_Water = round2(v.SDT_ADD_WATER_ON_SITE * v.SDT_PROD_Water_RATIO);

    if (const auto item = Lookup_Item_Code(v.SDT_ITEM)) {
        v.SDT_EXTRA_FACTOR = int(item->baseFactor);
        o.ITM_WEIGH_ON_EXIT = item->weighOnExit;
        o.ITM_WEIGH_ON_ENTRY = item->weighOnEntry;
        v.SDT_STATUS = Initial_Request_Status(item->weighOnEntry, item->weighOnExit, item->productionCode);
    } else {
        // With no item there is neither weighing nor a production code, so the status comes out as
        // NoProduction.
        v.SDT_STATUS = Initial_Request_Status({}, {}, 0);
    }
    v.SDT_DISP_EMP_CODE = Current_User_Id();
    return o;
}

// Loads a stored request into the form's values, or returns nothing when the key has no row. Most
// fields are copied as stored; the production ratio and the two produced water amounts are worked
// out again from the stored figures.
std::optional<LoadRequestValues> Read_Load_Request_Values(int dispatcher, int number) {
    // The row's columns with those of the form the row struct does not carry; SDT_TRANSPORT is read as
    // its text too, so that a request without the flag keeps it empty.
    const RowShape<LoadRequestRow>& shape = Load_Request_Row_Shape();
    auto q =
        Open_Sql(QStringLiteral("select %1, R.SDT_RET_PLANT_NUM, R.SDT_TRIM_WATER, R.SDT_DISP_EMP_CODE, "
                                "R.SDT_RET_QNT, R.SDT_TRANSPORT, R.SDT_EXTERNAL_SUPP, R.SDT_RET_SHD_PLANT, "
                                "R.SDT_RET_SHD_NO, R.SDT_ADD_WATER_ON_SITE, R.SDT_TARA_WGT, "
                                "R.SDT_PROD_TRIM_WATER_RATIO from %2 R "
                                "where "
                                "R.SDT_DISPATCHER = :D and R.SDT_DATE = :N")
                     .arg(shape.columnList(QStringLiteral("R")), shape.table()),
                 {{"D", dispatcher}, {"N", number}});
    if (q->Eof())
        return std::nullopt;
    const LoadRequestRow row = RowBuilder<LoadRequestRow>(shape, *q, QStringLiteral("R")).build();
    LoadRequestValues v;
    v.SDT_DISPATCHER = dispatcher;
    v.SDT_Date = number;
    v.SDT_REQ_PLANT = row.reqPlant;
    v.SDT_REQ_Batch_TERMINAL = row.reqBatchTerminal;
    v.SDT_REQ_DATETIME = row.reqDate;
    v.SDT_REQ_LEAVE_DATETIME = row.schdLeavePlant;
    v.SDT_REQ_ARRIVE_ON_JOB = row.schdOnSite;
    v.SDT_ORDER_PLANT = row.orderPlant;
    v.SDT_ORDER_NO = row.orderNumber;
    v.SDT_SUPP_ORDER_QNT = row.orderSuppQnt;
    v.SDT_CUST_CODE = row.customer;
    v.SDT_WALKIN_CUST_BR = row.walkinBranch;
    v.SDT_CONTRACT = row.contract;
    v.SDT_SITE = row.site;
    v.SDT_DESTINATION = row.destination;
    v.SDT_RETURN_TO_PLANT = intOf(*q, "SDT_RET_PLANT_NUM");
    v.SDT_ITEM = row.item;
    v.SDT_PROD_ITEM = row.itemProd;
    v.SDT_EXTRA_FACTOR = row.extraFactor;
    v.SDT_STATUS = row.status;
    v.SDT_TRUCK_NO = row.truckNo;
    v.SDT_TRUCK_ID = row.truckId;
    v.SDT_QNT = round2(row.qnt);
    v.SDT_PROD_QNT = round2(row.qntProd);
    v.SDT_TRIM_WATER = round2(realOf(*q, "SDT_TRIM_WATER"));
    // The ratio saved with the request is used here and not looked up again, so a later change to
    // the item's unit does not alter an old request.
    v.SDT_PROD_Water_RATIO = realOf(*q, "SDT_PROD_TRIM_WATER_RATIO");
    v.Prod_Trim_Water = round2(v.SDT_TRIM_WATER * v.SDT_PROD_Water_RATIO);
    // The ratio is recovered from the two rounded quantities: 12 produced for 5 ordered gives 2.4.
    // If either is 0 it reads as 1, which also avoids a division by zero.
    v.SDT_PROD_RATIO = (v.SDT_QNT == 0 || v.SDT_PROD_QNT == 0) ? 1 : v.SDT_PROD_QNT / v.SDT_QNT;
    v.SDT_DISP_EMP_CODE = intOf(*q, "SDT_DISP_EMP_CODE");
    v.SDT_RET_QNT = round2(realOf(*q, "SDT_RET_QNT"));
    v.SDT_DRIVER_CODE = row.driverCode;
    v.SDT_DRIVER_NAME = row.driverName;
    v.SDT_TRANSPORTER = row.transporter;
    v.SDT_TRANSPORT = textOf(*q, "SDT_TRANSPORT");
    v.SDT_EXTERNAL_SUPP = intOf(*q, "SDT_EXTERNAL_SUPP");
    v.SDT_RET_SHD_PLANT = intOf(*q, "SDT_RET_SHD_PLANT");
    v.SDT_RET_SHD_NO = intOf(*q, "SDT_RET_SHD_NO");
    v.SDT_BATCH_BOOK = row.batchBook;
    v.SDT_ADD_WATER_ON_SITE = round2(realOf(*q, "SDT_ADD_WATER_ON_SITE"));
    v.Prod_Add_Water = round2(v.SDT_ADD_WATER_ON_SITE * v.SDT_PROD_Water_RATIO);
    v.SDT_ELEMENT = row.element;
    v.SDT_REMARK = row.remark;
    v.SDT_TARA_WGT = realOf(*q, "SDT_TARA_WGT");
    return v;
}

// Builds a text key that sorts plants by distance first and description second. Padding to seven
// digits makes text order follow numeric order: 0000850 comes before 0012000, whereas bare 12000
// would come before 850. A fraction of the distance is cut off.
QString Plant_Distance_Key(int plant, const TripKey& key, const QString& description) {
    SiteDistance d;
    const int found = Get_Site_Distance(plant, key, Now(), d);
    // A result above 0 from the look-up puts 999999 in place of a distance, which sorts behind the
    // padded distances that start with a lower digit.
    const QString distance =
        found > 0 ? QStringLiteral("999999")
                  : QString::number(qint64(d.customerDistance)).rightJustified(7, QLatin1Char('0'));
    return distance + description;
}

// Fits a load to the smaller of the order's and the truck's maximum; a maximum of 0 or less sets
// no limit. The cap and defLoad are compared with the produced quantity, while qnt is in the
// ordered unit, so the ratio converts between them. A quantity already entered whose produced
// amount is within the cap is only rounded.
LoadSize Cap_Load_Size(double orderMax, double truckMax, double ratio, double proposed, LoadSize current) {
    double cap = orderMax > 0 ? orderMax : kNoOrderMax;
    if (truckMax > 0)
        cap = std::min(truckMax, cap);
    LoadSize r = current;
    if (r.defLoad > cap)
        r.defLoad = cap;
    // A ratio of 0 would divide by zero below, so it counts as 1.
    const double safeRatio = ratio != 0 ? ratio : 1;
    if (cap >= r.prodQnt && r.qnt == 0) {
        // With a cap of 8, a default load of 8 and ratio 1, a proposal of 6 is taken as 6; a
        // proposal of 9, or none, falls back to the default load.
        if (proposed != 0 && proposed <= r.defLoad) {
            r.qnt = proposed;
            r.prodQnt = round2(proposed * safeRatio);
        } else {
            // Here the produced quantity leads and the ordered one follows in steps of 0.05: a
            // default load of 8 at ratio 2 gives 4 ordered.
            r.prodQnt = r.defLoad;
            r.qnt = Round_By(QStringLiteral("R"), r.defLoad / safeRatio, 0.05);
        }
    } else if (cap < r.prodQnt) {
        // An amount over the cap is cut on the produced side first: 10 produced with a cap of 8
        // and ratio 2 becomes 8 produced and 4 ordered.
        r.prodQnt = cap;
        r.qnt = Round_By(QStringLiteral("R"), cap / safeRatio, 0.05);
    }
    r.qnt = round2(r.qnt);
    r.prodQnt = round2(r.prodQnt);
    return r;
}

// Decides whether concrete still on a truck may go into a new load, judged by the truck's latest
// docket. The checks run in turn and the first that fails sets the message: a delivery within a
// day, nothing returned from it yet, age, then quantity. The source docket is filled in only when
// they have all passed.
ReturnedConcrete Check_Returned_Concrete(const QString& truckNo, double quantity, int maxMinutesIni) {
    ReturnedConcrete r;
    const DateTime now = Now();
    // The truck's latest docket of the last day with a quantity; its returned quantity is not in the row.
    const RowShape<DocketRow>& shape = Docket_Row_Shape();
    // Newest first, so the single row read is the latest docket; one with quantity 0 is passed
    // over.
    auto q =
        Open_Sql(QStringLiteral("select %1, D.SHD_RET_QNT from %2 D where D.SHD_TRUCK_NO = :T and D.SHD_DATE "
                                ">= :F and D.SHD_DATE <= :U and D.SHD_QNT > 0 order by D.SHD_DATE desc")
                     .arg(shape.columnList(QStringLiteral("D")), shape.table()),
                 {{"T", truckNo}, {"F", now.days() - 1}, {"U", now.days()}});
    if (q->Eof()) {
        r.message = Translate_Word(QStringLiteral("No Previous Delivery in Last 24 Hours"));
        // A limit of 1000 minutes or more accepts the concrete even without a recent docket. The
        // message is still set and the source docket stays unset, so a caller has to look at
        // accepted and not at the message alone.
        r.accepted = maxMinutesIni >= 1000;
        return r;
    }
    if (realOf(*q, "SHD_RET_QNT") > 0) {
        r.message = Translate_Word(QStringLiteral("Returned concrete can not be returned twice"));
        return r;
    }
    const DocketRow docket = RowBuilder<DocketRow>(shape, *q, QStringLiteral("D")).build();
    int allowed = Get_Mix_Max_Time_To_Return(docket.physPlant, docket.batchBook, docket.itemProd);
    // The mix's own limit has three cases: a negative one skips the age check, 0 takes the limit
    // passed in by the caller, and a positive one is used itself.
    if (allowed >= 0) {
        if (allowed == 0)
            allowed = maxMinutesIni;
        // Days times 1440 gives minutes. The small addend keeps a whole minute whole: exactly 90
        // minutes may compute as 89.9999999, which the cast would cut to 89.
        const qint64 minutes = qint64((now.days() - docket.date.days()) * 1440 + 1e-6);
        if (minutes > allowed) {
            r.message = Translate_Word(QStringLiteral("The Concrete on Board Can't be Reused")) +
                        QStringLiteral(" (%1)").arg(allowed);
            return r;
        }
    }
    // Bringing back exactly the produced quantity is still allowed.
    if (quantity > docket.qntProd) {
        r.message = Translate_Word(
            QStringLiteral("The Qty On Board Can't Be More Then The Qty On The Original Ticket"));
        return r;
    }
    r.accepted = true;
    r.sourcePlant = docket.plant;
    r.sourceNumber = docket.number;
    return r;
}

// Only a code above 0 counts as produced here, whereas Initial_Request_Status takes any nonzero
// code as a status.
bool Item_Prod(const QString& item) {
    const auto row = Lookup_Item_Code(item);
    return row && row->productionCode > 0;
}

bool BBKI_Exist(int plant, const QString& item) {
    DateTime date = Now();
    const int book = Get_Plant_Batch_Book(plant, date);
    // A book number below 1 ends the check before the item is looked up, so the answer is false.
    return book >= 1 && Is_Batch_Book_Item_Active(book, item);
}

// Reads the truck's work plan row with serial 0. A driver code wins, and then driverName is left
// untouched, so the caller must find the name by the code. A plan with only a name returns code 0
// and that name. On false both outputs keep what the caller put in them.
bool Truck_Plan_Driver(int truckId, int& driverCode, QString& driverName) {
    auto q = Open_Sql(QStringLiteral("select TWP_DRIVER_CODE, TWP_DRIVER_NAME from XQ_TRC_WORK_PLAN where "
                                     "TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
                      {{"T", truckId}});
    if (q->Eof())
        return false;
    if (q->Fields(0).AsInteger() != 0) {
        driverCode = int(q->Fields(0).AsInteger());
        return true;
    }
    if (q->Fields(1).AsString().trimmed().isEmpty())
        return false;
    driverCode = 0;
    driverName = q->Fields(1).AsString();
    return true;
}

// Only builds the statement text; the caller runs it. The inner select is used with "in", so a
// replacement item named by several rows does not repeat the catalogue row.
QString Replacement_Items_Sql(const QString& producedItem) {
    return Put_Sql_Params(
        QStringLiteral("select ITEM_CODE as CODE, DESCRIPTION as NAME from ") + Item_Row_Shape().table() +
            QStringLiteral(
                " where ITEM_CODE in (select ITMR_REPLACED from XQ_ITEMS_REPLACE where ITMR_TYPE = \"S\" and "
                "ITMR_MAIN_ITEM_CODE = [&0])"),
        {QString(QLatin1Char('"') + producedItem)});
}

// A distance row with plant 0 holds for every plant, so a supplier entered once that way passes
// for each plant asked about.
bool Supplier_Carries(int supplier, int plant) {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_SITE_DISTANCE where SID_CUST = :S and SID_CUST_BRANCH = "
                       "-2 and SID_SITE_NUM = 0 and (SID_PLANT_NUM = 0 or SID_PLANT_NUM = :P)"),
        {{"S", supplier}, {"P", plant}});
    return !q->Eof() && q->Fields(0).AsInteger() > 0;
}

int Addition_Value_Table(AdditionGrid grid) {
    switch (grid) {
    case AdditionGrid::Customer:
        return kCustomerAdditions;
    case AdditionGrid::Technical:
        return kTechnicalAdditions;
    case AdditionGrid::Transporter:
        break;
    }
    // The transporter case leaves the switch to reach this line, so the function returns a table
    // for any grid value.
    return kTransporterAdditions;
}

// The letters must match those Request_Addition_Lines tests for, or a saved line would be skipped
// when it is read back.
char Addition_Type_Letter(AdditionGrid grid) {
    switch (grid) {
    case AdditionGrid::Customer:
        return kSdatCustomer;
    case AdditionGrid::Technical:
        return kSdatTechnical;
    case AdditionGrid::Transporter:
        break;
    }
    return kSdatTransporter;
}

bool Addition_Item(AdditionGrid grid, int code, QString& item) {
    // Cleared before the grid is tested, so a technical addition, which has no item, does not
    // leave the caller with the item of an earlier call.
    item.clear();
    if (grid == AdditionGrid::Technical)
        return false;
    const bool found = Get_Val_Fld_Str(Addition_Value_Table(grid), code, QStringLiteral("ITEM_CODE"), item);
    item = item.trimmed();
    // A code that exists but names no item, or only blanks, counts as not found.
    return found && !item.isEmpty();
}

QString Technical_Addition_Description(int code) {
    auto q = Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T and LINEID = :L"),
                      {{"T", kTechnicalAdditions}, {"L", code}});
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

// Turns an order's additions into form lines. The order keeps the three kinds in one signed code:
// 1 and above is a customer addition, below minus kTechnicalAdditionBase a technical one, and what
// lies between a transporter one. The form gets the kind as a grid and the code without sign or
// offset.
QList<AdditionLine> Order_Addition_Lines(int orderPlant, int orderNumber) {
    QList<AdditionLine> lines;
    for (const OrderAdditionRow& a : Read_Order_Additions(orderPlant, orderNumber)) {
        const int stored = a.code;
        AdditionLine line;
        line.item = a.item;
        line.qnt = a.qnt;
        line.explain = a.explain;
        if (stored >= 1) {
            line.grid = AdditionGrid::Customer;
            line.code = stored;
            // Stays false when the value table has no DO_CONFIRM for the code, so such a line asks
            // for no confirmation.
            bool confirm = false;
            Get_Val_Fld_Bool(kCustomerAdditions, stored, QStringLiteral("DO_CONFIRM"), confirm);
            line.toConfirm = confirm;
        } else if (stored < -kTechnicalAdditionBase) {
            line.grid = AdditionGrid::Technical;
            // Undoes the offset: a code stored as minus (base + 7) becomes technical code 7, while
            // plain -7 is transporter code 7. The value minus base itself still falls to the
            // transporter branch.
            line.code = -stored - kTechnicalAdditionBase;
            // Technical additions carry no item, in line with Addition_Item, so one stored with
            // the order is dropped.
            line.item.clear();
        } else {
            line.grid = AdditionGrid::Transporter;
            line.code = -stored;
        }
        lines << line;
    }
    return lines;
}

// Lists only the lines the form itself writes; lines added elsewhere under the same request stay
// out, so they cannot be edited or saved back as the form's own.
QList<AdditionLine> Request_Addition_Lines(int dispatcher, int number) {
    QList<AdditionLine> lines;
    auto q = Open_Sql(QStringLiteral("select SDAT_TYPE, SDAT_CODE, SDAT_ITEM, SDAT_QNT, SDAT_EXPLAIN from "
                                     "XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N and "
                                     "SDAT_MANUAL = :M order by SDAT_TYPE, SDAT_CODE"),
                      {{"D", dispatcher}, {"N", number}, {"M", kSdatFormLine}});
    // A line of an unknown type is skipped. The step to the next row sits in the loop header, so
    // the skip still advances and cannot loop forever.
    for (; !q->Eof(); q->Next()) {
        const QString type = q->Fields(0).AsString();
        AdditionLine line;
        if (type == QLatin1Char(kSdatCustomer))
            line.grid = AdditionGrid::Customer;
        else if (type == QLatin1Char(kSdatTechnical))
            line.grid = AdditionGrid::Technical;
        else if (type == QLatin1Char(kSdatTransporter))
            line.grid = AdditionGrid::Transporter;
        else
            continue;
        line.code = int(q->Fields(1).AsInteger());
        line.item = q->Fields(2).AsString();
        line.qnt = q->Fields(3).AsFloat();
        line.explain = q->Fields(4).AsString();
        lines << line;
    }
    return lines;
}

// Returns the translated reason why an addition line cannot be accepted, or an empty text when it
// can. Only the first reason is reported, and the code is checked first because the maximum and
// the duplicate check depend on it.
QString Addition_Refusal(AdditionGrid grid, const QString& codeText, double qnt, const QList<int>& lineCodes,
                         int currentLine) {
    const bool technical = grid == AdditionGrid::Technical;
    bool isNumber = false;
    const int code = codeText.trimmed().toInt(&isNumber);
    if (!isNumber)
        return Translate_Word(technical ? QStringLiteral("Tech Additional Code Is Missing")
                                        : QStringLiteral("Addition Code Is Missing"));
    // A technical addition needs a quantity above 0, while the other kinds refuse only 0, so a
    // negative quantity such as -2 passes this test for them.
    if (technical ? qnt <= 0 : qnt == 0)
        return Translate_Word(technical ? QStringLiteral("Qty Must be Higher then 0")
                                        : QStringLiteral("Qty Must be different then 0"));
    double maxQty = 0;
    const ValueErrMsgModeScope quiet(kQuietValueReads); // a code without a maximum takes any quantity
    // A blank maximum reads as 0: the code has none, rather than refusing every quantity.
    if (Get_Val_Fld_Real(Addition_Value_Table(grid), code, QStringLiteral("MAX_QTY"), maxQty) && maxQty > 0 &&
        qnt > maxQty)
        return Translate_Word(QStringLiteral("Qty too high !"));
    // The line being edited is left out of the comparison, or it would clash with itself. With
    // codes 3 and 5 and line index 1 being edited, 5 may stay but 3 is refused.
    for (int i = 0; i < lineCodes.size(); ++i)
        if (i != currentLine && lineCodes[i] == code)
            return Translate_Word(grid == AdditionGrid::Transporter
                                      ? QStringLiteral("Same transporter addition not allowed twice")
                                      : QStringLiteral("Same addition not allowed twice"));
    return {};
}

// Prepares the preset fields for opening the form on a new request, or returns nothing when the
// order cannot be supplied. The argument is a copy, so filling in the regional dispatcher does not
// change the caller's struct.
std::optional<QVariantMap> New_Load_Request_Fields(NewLoadRequest r) {
    if (r.regionalDispatcher == 0)
        Get_Val_Fld_Int(kDispatcherTable, r.localDispatcher, QStringLiteral("MASTER_DISPATCHER"),
                        r.regionalDispatcher);
    // The proposal serves only as a test here and its values are dropped; the map carries the keys
    // and times it was made from, with the times as day numbers.
    if (!Propose_Load_Request(r.orderPlant, r.orderNumber, r.truckId, r.requested, r.leave, r.arrive))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("IS_LOCAL"), r.isLocal},
                       {QStringLiteral("Local_Plant_frm"), r.localPlant},
                       {QStringLiteral("Local_dispatcher_frm"), r.localDispatcher},
                       {QStringLiteral("Regional_dispatcher_frm"), r.regionalDispatcher},
                       {QStringLiteral("SDT_DISPATCHER"), r.localDispatcher},
                       {QStringLiteral("Update_Mode"), false},
                       {QStringLiteral("Order_Plant"), r.orderPlant},
                       {QStringLiteral("Order_Number"), r.orderNumber},
                       {QStringLiteral("Truck_Id"), r.truckId},
                       {QStringLiteral("Requested_Plant"), r.requestedPlant},
                       {QStringLiteral("Requested_Time"), r.requested.days()},
                       {QStringLiteral("Leave_Time"), r.leave.days()},
                       {QStringLiteral("Arrive_Time"), r.arrive.days()},
                       {QStringLiteral("Sons_Dispatchers"), QVariant::fromValue(r.dispatchers)},
                       {QStringLiteral("Lst_Plants"), QVariant::fromValue(r.plants)},
                       {QStringLiteral("Lst_Batch_Terminals"), QVariant::fromValue(r.terminals)}};
}
