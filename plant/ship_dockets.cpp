#include "plant/ship_dockets.h"

#include "core/accounts/account_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/truck_status.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_notes.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/dockets/production_rows.h"
#include "core/items/item_rows.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/services/report_service.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "engines/runs/ship_dock_prices.h"
#include "engines/stock/production_use.h"
#include "orders/requests/load_request.h"
#include "orders/requests/load_request_plant.h"
#include "orders/supply/active_orders.h"
#include "orders/supply/order_loads.h"
#include "plant/plant_context.h"
#include "plant/truck_client.h"
#include "plant/truck_routines.h"
#include "plant/zolt_log.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace {

constexpr int kPrintErrorCode = 98;
constexpr int kClosedAtOnceCode = 180228;
constexpr int kKelvaneLinkType = 11;
constexpr int kProducedStatus = 10000;
// From here on a request's production has ended and its quantities are stored.
constexpr int kProductionEnd = RequestStatus::WeighedOnExitOnly;

void pausePoint() {
    if (Plant().docketPausePoint)
        Plant().docketPausePoint();
}

QString keyText(int plant, int number) {
    return QString::number(plant) + QLatin1Char('/') + QString::number(number);
}

// What a built docket still has to do once its transaction has committed.
struct BuiltDocket {
    int plant = 0, number = 0;
    bool announceTrip = false;
    QString printer;
};

class RequestDocket {
public:
    explicit RequestDocket(const LoadRequestRow& r) : m_r(r) {}

    BuiltDocket build(bool online);

private:
    void readItem();
    void quantityAndTare();
    void insertDocket(DateTime now);
    void startTrip(DateTime now, BuiltDocket& out);
    void advanceTruck(int truck, DateTime now);
    void followOrder(DateTime now, double suppliedQnt);
    bool keepsOfflineRow() const;
    // The docket's value with tax, for the customer's debit.
    qint64 debitValue(const std::optional<PricedDocket>& priced) const;

    const LoadRequestRow& m_r;
    std::optional<ItemRow> m_item; // read once for the docket and its price
    int m_plant = 0, m_number = 0;
    bool m_weigh = false;
    int m_itemUnit = 0;
    double m_qnt = 0;
    int m_tare = 0;
    int m_orderLoads = 0;
    double m_orderSupplied = 0;
    int m_tripSeconds = 0;
    // The docket as written, handed to the price run.
    DocketRow m_docket;
};

void RequestDocket::readItem() {
    m_item = Read_Item_Kept(m_r.item);
    const std::optional<ItemRow>& item = m_item;
    if (!item)
        return;
    const auto yes = [](const QString& flag) { return flag.trimmed().toUpper() == QLatin1String("T"); };
    m_weigh = yes(item->weighOnEntry) || yes(item->weighOnExit);
    m_itemUnit = item->unitCode;
}

void RequestDocket::quantityAndTare() {
    m_tare = int(qRound64(m_r.tareWeight));
    if (!m_weigh) {
        m_qnt = m_r.qnt;
        return;
    }
    if (m_tare == 0) {
        TareData tare;
        m_tare = Get_Truck_Tare_Data(m_r.truckNo, m_r.trailerNo, tare);
    }
    const double net = m_r.totalWeight - m_tare;
    const int scaleUnit = int(ini::concrete::scaleUomCode());
    if (scaleUnit < 0) {
        m_qnt = net / 1000;
    } else {
        qint64 mult = 0, div = 0;
        m_qnt = net * Get_Unit_Ratio(scaleUnit, m_itemUnit, mult, div);
    }
}

void RequestDocket::insertDocket(DateTime now) {
    const int external = m_r.externalSupp;
    int status = 0;
    // Only a load without a truck (taken by the customer) is closed at once; the company's own truck
    // has no owner but makes a trip like any other.
    if (m_r.truckId <= 0)
        status = 9;
    else if (m_r.status == kProducedStatus || external > 0)
        status = 1;
    const bool hasOrder = m_r.orderNumber > 0;
    DocketRow& d = m_docket;
    d.plant = m_plant;
    d.number = m_number;
    // As stored, so the price run sees the date its readers would.
    d.date = (external != 0 ? m_r.reqDate : now).roundedToMSec();
    d.physPlant = m_r.reqPlant;
    d.physicalNum = m_r.physicalNum;
    d.walkinBranch = m_r.walkinBranch;
    d.customer = m_r.customer;
    d.contract = m_r.contract;
    d.site = m_r.site;
    d.destination = m_r.destination;
    d.orderPlant = m_r.orderPlant;
    d.orderNumber = m_r.orderNumber;
    d.orderSuppQnt = m_r.orderSuppQnt;
    d.item = m_r.item;
    d.itemProd = m_r.itemProd;
    d.qnt = Round_By(QStringLiteral("R"), m_qnt, 0.01);
    d.qntProd = m_r.qntProd;
    d.trimWater = m_r.trimWater;
    d.prodTrimWater = m_r.prodTrimWaterRatio * (m_r.addWaterOnSite + m_r.trimWater);
    d.extraFactor = m_r.extraFactor;
    // A time the request never had stays unset on the docket; the trip's times are 0.
    d.reqTime = m_r.reqDate;
    d.startProd = m_r.startProd;
    d.endProd = m_r.endProd;
    d.retPlantNum = m_r.returnPlant;
    d.truckNo = m_r.truckNo;
    d.trailerNo = m_r.trailerNo;
    d.driverCode = m_r.driverCode;
    d.transporter = m_r.transporter;
    d.transportFlag = m_r.transportFlag;
    d.transport = m_r.transportFlag.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    d.taraWgt = m_tare;
    d.totalWgt = m_r.totalWeight;
    d.dispatcher = m_r.dispatcher;
    d.dispEmpCode = m_r.dispEmpCode;
    d.batcher = m_r.batcher;
    d.prodUnit = m_r.prodUnit;
    d.status = status;
    d.batchBook = std::abs(m_r.batchBook);
    d.externalSupp = external;
    d.retShdPlant = m_r.retDocketPlant;
    d.retShdNo = m_r.retDocketNumber;
    d.retQnt = m_r.retQnt;
    d.addWaterOnSite = m_r.addWaterOnSite;
    d.changedDest = QStringLiteral("F");
    d.fixedPrice = m_r.fixedPrice;
    d.fixedTransPrice = m_r.fixedTransPrice;
    // A fixed price travels in the water columns of the request.
    d.itemPrice = d.fixedPrice ? qint64(std::trunc(m_r.trimWater * m_qnt * 100)) : qint64(0);
    d.transPrice = d.fixedTransPrice ? qint64(std::trunc(m_r.addWaterOnSite * 100)) : qint64(0);
    d.element = m_r.element;
    d.loadNum = hasOrder ? m_orderLoads + 1 : 1;
    d.totalQtySupp = hasOrder ? m_orderSupplied + m_qnt : m_qnt;
    d.schdLeavePlant = m_r.schdLeavePlant;
    d.schdOnSite = m_r.schdOnSite;
    d.schdStartPour = m_r.schdStartPour;
    d.schdEndPour = m_r.schdEndPour;
    d.schdLeaveSite = m_r.schdLeaveSite;
    d.schdReturn = m_r.schdReturn;
    d.expctdReturn = DateTime(now.days() + m_tripSeconds / 86400.0);
    d.paid = QStringLiteral("N");
    d.fictive = m_r.fictive;
    Insert_Docket(NewDocket::Built, d);
    if (status == 9)
        Log_Err(appContext().title + QStringLiteral(": SHIP DOCK ") + QString::number(m_number) +
                    QStringLiteral(" CLOSED: TRANSPORTER=") + QString::number(m_r.transporter) +
                    QStringLiteral(", TRUCK=") + QString::number(m_r.truckId),
                kClosedAtOnceCode);
}

void RequestDocket::startTrip(DateTime now, BuiltDocket& out) {
    const int truck = m_r.truckId;
    TruckTripStart trip;
    trip.truckId = truck;
    trip.docketPlant = m_plant;
    trip.docketNumber = m_number;
    trip.qnt = m_r.qntProd;
    trip.orderPlant = m_r.orderPlant;
    trip.orderNumber = m_r.orderNumber;
    trip.status = Dispatch_Settings().truckStatusOnNewTicket;
    trip.returnPlant = m_r.returnPlant;
    trip.lastReturn = DateTime(now.days() + m_tripSeconds / 86400.0);
    trip.nextStatusTime = m_r.schdLeavePlant;
    Start_Truck_Trip(trip);
    if (Plant().settings.Truck_Tracking_Mode == 2 && Work_Plan_Gps_Code(truck) > 0)
        out.announceTrip = true; // after the commit: nothing leaves the process inside it
    else
        advanceTruck(truck, now);
}

void RequestDocket::advanceTruck(int truck, DateTime now) {
    DocketStepWrite w;
    Advance_Truck_Status(truck, 0, 0, 0, now, true, w);
    // The truck's step writes the docket's status and the columns its status table names: the row the
    // price run gets follows, or is read again when a column is not one it can follow.
    if (!w.written || w.plant != m_plant || w.number != m_number)
        return;
    m_docket.status = w.status;
    for (const auto& [column, value] : w.columns)
        if (!Set_Row_Column(Docket_Row_Shape(), m_docket, column, value)) {
            if (std::optional<DocketRow> stored = Read_Docket_Kept(m_plant, m_number))
                m_docket = std::move(*stored);
            return;
        }
}

void RequestDocket::followOrder(DateTime now, double suppliedQnt) {
    const int orderPlant = m_r.orderPlant, orderNo = m_r.orderNumber;
    const std::optional<OrderRow> o = Read_Order(orderPlant, orderNo);
    if (!o)
        return;
    const QString& termination = o->termination;
    // Whole units, as the order screens compare them.
    if (double(qint64(o->qntSupp)) + m_qnt >= double(qint64(o->qnt)) && o->walkinBranch == 0 &&
        (termination == QLatin1String("=") || termination == QLatin1String(">"))) {
        Mark_Order_Supplied(o->plant, o->number);
        Close_Active_Order(o->plant, o->number);
        return;
    }
    double truckSize = Dispatch_Settings().avarageTruckSize;
    if (truckSize == 0)
        truckSize = 9;
    const int spacing = o->maxLoadSize != 0 ? o->freq : int(double(o->freq) * suppliedQnt / truckSize);
    const bool external = m_r.externalSupp >= 1;
    const int truck = external ? 0 : m_r.truckId;
    int mode = FromArrival;
    DateTime base = m_r.schdOnSite;
    if (!external) {
        const int reqPlant = m_r.reqPlant;
        const DateTime ready(now.days() + (Get_Load_Time(truck, reqPlant, m_r.prodUnit, m_r.qntProd) +
                                           Get_Clean_Time(truck, reqPlant)) /
                                              86400.0);
        if (ready.days() > m_r.schdLeavePlant.days()) {
            mode = FromBatched;
            base = now;
        }
    }
    NextLoad next;
    Take_Next_Scheduled_Load(orderPlant, orderNo, o->reqPlant, m_r.reqPlant,
                             TripKey{m_r.walkinBranch, m_r.customer, m_r.site, m_r.destination}, truck,
                             m_r.qntProd, spacing, mode, base, next);
    NextLoadTimes times;
    times.requestDate = next.arrival;
    times.nextSupply = next.start;
    times.lastSupply = now;
    times.priority = Calc_Order_Priority(o->priority, next.start);
    times.reqPlant = next.plant;
    Set_Active_Order_Next_Load(o->plant, o->number, times);
}

qint64 RequestDocket::debitValue(const std::optional<PricedDocket>& priced) const {
    // Valued as stored; a docket whose plant or item has no row has no value.
    if (!priced)
        return Get_Shd_Price(m_plant, m_number, true);
    return priced->plantFound && m_item ? Held_Docket_Price(priced->row, *m_item, true) : 0;
}

bool RequestDocket::keepsOfflineRow() const {
    // A load whose production has not ended yet (numbered when the discharge was reported, or when a
    // unit's start marked a waiting request) still has its end of production to store the weighed
    // quantities on the docket through this row, whatever the unit's link.
    if (m_r.status < kProductionEnd)
        return true;
    // A database-linked unit still has to run its end report on the built docket; it deletes the row.
    auto q =
        Open_Sql(QStringLiteral("select BTU_PRODUCTION_TYPE from XQ_BATCH_UNITS where BTU_PLANT = :P and "
                                "BTU_NUMBER = :U"),
                 {{"P", m_r.reqPlant}, {"U", m_r.prodUnit}});
    return !q->IsEmpty() &&
           q->FieldByName(QStringLiteral("BTU_PRODUCTION_TYPE")).AsInteger() == kKelvaneLinkType;
}

BuiltDocket RequestDocket::build(bool online) {
    const DateTime now = Now();
    const int dispatcher = m_r.dispatcher, request = m_r.number;
    m_plant = m_r.docketPlant;
    m_number = m_r.docketNumber;
    const QString key = keyText(m_plant, m_number);
    BuiltDocket out;
    out.plant = m_plant;
    out.number = m_number;

    readItem();
    const bool hasOrder = m_r.orderNumber > 0;
    if (hasOrder)
        Read_Order_Supply(m_r.orderPlant, m_r.orderNumber, m_orderLoads, m_orderSupplied);
    if (m_r.truckId >= 1 && m_r.orderNumber >= 1) {
        TruckSchedule schedule;
        m_tripSeconds = Calc_Truck_Schedule(m_r.truckId, m_r.reqPlant, 0, m_r.orderPlant, m_r.orderNumber,
                                            m_r.customer, m_r.walkinBranch, m_r.site, m_r.destination,
                                            m_r.qntProd, now, false, schedule);
    }
    Log_Zolt(QStringLiteral("SHD CREATED: ") + key, 0);
    quantityAndTare();
    insertDocket(now);
    pausePoint();

    // The production rows were written under the negated request key.
    Run_Tolerated([&] {
        Rekey_Production_Rows(-dispatcher, -request, m_plant, m_number);
        Rekey_Docket_Use(-dispatcher, -request, m_plant, m_number);
    });
    pausePoint();
    const QString driverName = m_r.driverName;
    if (m_r.driverCode == 0 && !driverName.isEmpty())
        Run_Tolerated([&] { Insert_Docket_Driver(m_plant, m_number, driverName); });
    pausePoint();
    if (m_r.truckId > 0)
        startTrip(now, out);
    pausePoint();

    Log_Zolt(QStringLiteral("Insert_Additions: ") + key, 0);
    Insert_Additions(dispatcher, request, m_plant, m_number);
    pausePoint();
    Log_Zolt(QStringLiteral("Ship_Dock_Remark: ") + key, 0);
    Insert_Shd_Remark(m_plant, m_number, m_r.remark, now);
    pausePoint();

    Log_Zolt(QStringLiteral("Do_Perform_Calc_Ship_dock: ") + key, 0);
    Show_Debug_Msg_Level(1000, QStringLiteral("before Do_Perform calc"));
    const std::optional<PricedDocket> priced =
        Price_Held_Docket(m_docket, false, m_item ? &*m_item : nullptr);
    Show_Debug_Msg_Level(1000, QStringLiteral("AFTER Do_Perform calc"));
    pausePoint();

    // Another item produced (a replacement mix): the order counts what was produced.
    const double supplied = m_r.item != m_r.itemProd ? m_r.qntProd : m_qnt;
    if (hasOrder)
        followOrder(now, supplied);
    pausePoint();

    Log_Zolt(QStringLiteral("Update Order: ") + key, 0);
    Add_Docket_Debit(m_r.customer, double(debitValue(priced)) / 100);
    Log_Zolt(QStringLiteral("Update Cust: ") + key, 0);
    pausePoint();

    Show_Debug_Msg_Level(0, QStringLiteral("before print"));
    const int requested = m_r.reqBatchTerminal;
    const int terminal = requested < 0 ? 0 : requested % 10000;
    auto p = Open_Kept_Sql(
        QStringLiteral("select BTT_SHD_PRINTER from XQ_BATCH_TERMINALS where BTT_PLANT = :P and "
                       "BTT_NUMBER = :T"),
        {{"P", m_r.reqPlant}, {"T", terminal}});
    out.printer = p->IsEmpty() ? QString() : p->FieldByName(QStringLiteral("BTT_SHD_PRINTER")).AsString();

    // Online the claimed row stays 'T' for the batch unit and the head-office exchange.
    if (!online && !keepsOfflineRow()) {
        Delete_Produced_Request(dispatcher, request);
        // The log line names the statement the row went by.
        Log_Zolt(QStringLiteral("Do_Shd: Delete from %1: %2").arg(Load_Request_Row_Shape().table(), key), 0);
    }
    Log_Zolt(QStringLiteral("Update SDT_SHD_CREATED=T: ") + key, 0);
    pausePoint();

    if (hasOrder)
        Add_Load_To_Order(m_r.orderPlant, m_r.orderNumber, m_qnt, supplied);
    pausePoint();
    Delete_Request_Additions(dispatcher, request);
    pausePoint();
    Delete_Stored_Card(dispatcher, request);
    pausePoint();
    return out;
}

void removeOldRequests() {
    bool any = false;
    const DateTime dayAgo(Now().days() - 1);
    for (const LoadRequestRow& r : Read_Requests_Required_Before(dayAgo)) {
        const int shdNum = r.docketNumber;
        // A produced load whose docket is not built yet is kept: removing it would lose the load.
        if (shdNum > 0 && !r.docketCreated)
            continue;
        // A request prepared a day ago (or at no time) and never started goes back to wait, as the
        // unit's Return gives it back, and off its unit: as an old waiting request the next pass removes it.
        if (shdNum == 0 && r.status == RequestStatus::TakenByPlant && r.startProd.days() < dayAgo.days()) {
            if (Give_Prepared_Request_Back(r.dispatcher, r.number, dayAgo) > 0)
                Log_Zolt(QStringLiteral("Return to wait, prepared a day ago and never started: Req#") +
                             keyText(r.dispatcher, r.number),
                         0);
            continue;
        }
        // A load a unit has taken and not yet numbered is kept: prepared within the day (its controller
        // may have it), in production, or produced and waiting for its number (a load produced over
        // midnight of a request a day old).
        if (shdNum == 0 && r.status >= RequestStatus::TakenByPlant)
            continue;
        const int dispatcher = r.dispatcher;
        const int request = r.number;
        Log_Zolt(QStringLiteral("Remove: ") + keyText(r.docketPlant, shdNum), 0);
        DbTransaction tx;
        Delete_Request_Additions(dispatcher, request);
        Delete_Stored_Card(dispatcher, request);
        Delete_Produced_Request(dispatcher, request);
        tx.commit();
        any = true;
    }
    if (any)
        Log_Zolt(QStringLiteral("Remove completed"), 0);
}

} // namespace

void Insert_Additions(int dispatcher, int requestNumber, int docketPlant, int docketNumber) {
    auto q = Open_Kept_Sql(QStringLiteral("select * from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                          "SDAT_DATETIME = :N and SDAT_MANUAL = 0"),
                           {{"D", dispatcher}, {"N", requestNumber}});
    for (q->First(); !q->Eof(); q->Next()) {
        const QString type = q->FieldByName(QStringLiteral("SDAT_TYPE")).AsStringAscii();
        const int code = int(q->FieldByName(QStringLiteral("SDAT_CODE")).AsInteger());
        const QString item = q->FieldByName(QStringLiteral("SDAT_ITEM")).AsStringAscii();
        const double qnt = q->FieldByName(QStringLiteral("SDAT_QNT")).AsFloat();
        Run_Tolerated([&] { Insert_Docket_Addition(docketPlant, docketNumber, type, code, item, qnt); });
    }
}

QString Do_Shd(int plant, bool online, const ShipDockLinks& links) {
    QString result;
    try {
        removeOldRequests();
    } catch (const std::exception& e) {
        Tables_Error(QStringLiteral("Error on DO_SHD:") + QString::fromUtf8(e.what()));
    }
    int count = 0;
    for (const LoadRequestRow& r : Read_Requests_Awaiting_Docket(plant)) {
        ++count;
        const int dispatcher = r.dispatcher;
        const int request = r.number;
        const QString key = keyText(r.docketPlant, r.docketNumber);
        Log_Zolt(QStringLiteral("Init Prika: ") + QString::number(count) + QStringLiteral("= ") + key, 0);
        std::optional<BuiltDocket> built;
        QString failure;
        try {
            DbTransaction tx;
            if (Claim_Request_Docket(dispatcher, request)) {
                pausePoint();
                RequestDocket docket(r);
                built = docket.build(online);
            }
            tx.commit();
            if (built)
                pausePoint();
        } catch (const std::exception& e) {
            built.reset();
            failure = QString::fromUtf8(e.what());
        }
        // Reported once the request's transaction is over; the request waits for the next pass.
        if (!failure.isEmpty()) {
            Tables_Error(QStringLiteral("Error on DO_SHD:") + failure + QStringLiteral(" (") + key +
                         QLatin1Char(')'));
            continue;
        }
        if (!built)
            continue;
        if (built->announceTrip && links.startTrip)
            links.startTrip(built->plant, built->number, 1);
        pausePoint();
        if (links.print) {
            try {
                links.print(built->plant, built->number, built->printer);
            } catch (const std::exception& e) {
                Show_Debug_Msg_Level(0, QStringLiteral("print error"));
                Log_Err(QStringLiteral("Print Error:") + QString::fromUtf8(e.what()) + QLatin1Char(':') +
                            QString::number(built->number),
                        kPrintErrorCode);
            }
        }
        pausePoint();
        Show_Debug_Msg_Level(0, QStringLiteral("after print"));
        result = QStringLiteral("Building Ship Doc. #") + keyText(built->plant, built->number);
    }
    return result;
}

ShipDockLinks Plant_Ship_Dock_Links() {
    ShipDockLinks links;
    // The step decides when a trip is announced (tracking mode 2, a truck with a tracking unit).
    links.startTrip = [](int plant, int number, int) { Truck_Link_Start_Trip(plant, number); };
    // A first print: the terminal's printer is the printer key; the report engine throws on failure.
    links.print = [](int plant, int number, const QString& printer) {
        Report_Service().Print_Ship_Dock(plant, number, 0, 0, printer, QString(), false, 0);
    };
    return links;
}

void Advance_Due_Trucks(int dispatcher) {
    const int mode = Plant().settings.Truck_Tracking_Mode;
    if (mode <= 0)
        return;
    auto q =
        Open_Sql(QStringLiteral("select TWP_TRUCK_ID, TRU_GPS_CODE, TWP_GPS_CODE from XQ_TRC_WORK_PLAN, %1 "
                                "where TRU_ID = TWP_TRUCK_ID and TWP_SERIAL = 0 and TWP_STATUS > 0 "
                                "and TWP_STATUS < 100 and TWP_DISPATCHER = :D and TWP_NEXT_STATUS_TIME < :T")
                     .arg(Truck_Row_Shape().table()),
                 {{"D", dispatcher}, {"T", Now().days()}});
    for (q->First(); !q->Eof(); q->Next()) {
        if (mode == 1 || q->FieldByName(QStringLiteral("TWP_GPS_CODE")).AsInteger() == 0)
            Advance_Truck_Status(int(q->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger()), 0, -1, -1,
                                 Now(), true);
    }
}

void Close_Old_Work_Plan_Rows() {
    Close_Work_Plan_Rows_Before(DateTime(std::floor(Now().days()) - 0.001));
}
