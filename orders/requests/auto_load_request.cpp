/*
 * Writes an automatic load request with its additions, and moves the order's queue row on to the
 * next load. The request row goes in first through the shared Insert_Load_Request, then one
 * addition line per addition of the order. Neither function opens a transaction, so the caller has
 * to hold one, or a failure in the addition loop could leave a request with only part of its
 * lines.
 */
#include "orders/requests/auto_load_request.h"

#include "core/db/db_statements.h"
#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "orders/requests/load_request.h"

void Insert_Auto_Load_Request_Row(const AutoLoadRequest& r) {
    // SDT_PHYSICAL_NUM 0 as the office form writes it: the busy-truck check counts only requests whose
    // ticket number is 0 or more, so a request left without one would not keep its truck busy.
    LoadRequestRow row;
    row.dispatcher = r.dispatcher;
    row.number = r.number;
    row.reqPlant = r.reqPlant;
    row.physicalNum = 0;
    row.reqBatchTerminal = 0;
    row.reqDate = r.reqDate;
    row.walkinBranch = r.walkinBranch;
    row.customer = r.customer;
    row.contract = 0;
    row.site = r.site;
    row.destination = r.destination;
    row.orderPlant = r.orderPlant;
    row.orderNumber = r.orderNumber;
    row.orderSuppQnt = r.orderSuppQnt;
    row.item = r.item;
    row.itemProd = r.itemProd;
    row.qnt = r.qnt;
    row.qntProd = r.qntProd;
    row.extraFactor = r.extraFactor;
    row.startProd = row.endProd = DateTime(); // written as 0
    row.truckNo = r.truckNo;
    row.truckId = r.truckId;
    row.driverCode = r.driverCode;
    row.driverName = r.driverName;
    row.transporter = r.transporter;
    row.tareWeight = row.totalWeight = 0;
    row.dispEmpCode = -r.dispatcher;
    row.batcher = 0;
    row.status = RequestStatus::New;
    row.transportFlag = QStringLiteral("T");
    row.batchBook = 0;
    row.externalSupp = 0;
    row.retDocketPlant = row.retDocketNumber = 0;
    row.retQnt = 0;
    row.addWaterOnSite = r.addWaterOnSite;
    row.trimWater = r.trimWater;
    row.prodTrimWaterRatio = r.prodTrimWaterRatio;
    row.docketCreated = true;
    row.docketPlant = row.docketNumber = 0;
    row.returnPlant = r.returnPlant;
    row.element = r.element;
    row.schdLeavePlant = r.leavePlant;
    row.schdOnSite = r.onSite;
    row.schdStartPour = r.startPour;
    row.schdEndPour = r.endPour;
    row.schdLeaveSite = r.leaveSite;
    row.schdReturn = r.back;
    Insert_Load_Request(LoadRequestKind::Automatic, row);

    // The lines carry kSdatFormLine, the same mark Request_Addition_Lines selects on, so a request
    // made here shows its additions when it is opened for editing.
    for (const OrderAdditionRow& a : Read_Order_Additions(r.orderPlant, r.orderNumber))
        Insert_Sql_Row(QStringLiteral("XQ_SHDT_ADDITION"),
                       {{"SDAT_DISPATCHER", r.dispatcher},
                        {"SDAT_DATETIME", r.number},
                        {"SDAT_TYPE", QString(QLatin1Char(kSdatCustomer))},
                        {"SDAT_CODE", a.code},
                        {"SDAT_ITEM", a.item},
                        {"SDAT_QNT", a.qnt},
                        {"SDAT_EXPLAIN", a.explain},
                        {"SDAT_AMMOUNT", 0},
                        {"SDAT_MANUAL", kSdatFormLine}});
}

// The two times belong together: proposeTimes later takes arrival minus start as the lead time to
// the site, so a start of 10:00 with an arrival of 10:40 stands for 40 minutes. Passing them in
// the wrong order would turn that lead time negative. The values are stored as day numbers, and an
// order without a queue row is not added by this update.
void Set_Next_Supply(int plant, int number, DateTime start, DateTime arrival, int reqPlant, int priority) {
    Update_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                   {{QStringLiteral("ACO_REQ_DATE"), arrival.days()},
                    {QStringLiteral("ACO_NEXT_SUPP_REQ"), start.days()},
                    {QStringLiteral("ACO_LAST_SUPP"), Now().days()},
                    {QStringLiteral("ACO_CALC_PRIORITY"), priority},
                    {QStringLiteral("ACO_REQ_PLANT"), reqPlant}},
                   {{QStringLiteral("ACO_PLANT"), plant}, {QStringLiteral("ACO_NUMBER"), number}});
}
