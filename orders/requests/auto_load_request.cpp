#include "orders/requests/auto_load_request.h"

#include "core/db/db_statements.h"
#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "orders/requests/load_request.h"

void Insert_Auto_Load_Request_Row(const AutoLoadRequest& r) {
    // SDT_PHYSICAL_NUM 0 as the office form writes it: the busy-truck check counts only requests whose
    // ticket number is 0 or more, so a request left without one would not keep its truck busy.
    Insert_Load_Request({{"SDT_DISPATCHER", r.dispatcher},
                         {"SDT_DATE", r.number},
                         {"SDT_REQ_PLANT", r.reqPlant},
                         {"SDT_PHYSICAL_NUM", 0},
                         {"SDT_REQ_BATCH_TERMINAL", 0},
                         {"SDT_REQ_DATE", r.reqDate.days()},
                         {"SDT_WALKIN_CUST_BR", r.walkinBranch},
                         {"SDT_CUST_CODE", r.customer},
                         {"SDT_CONTRACT", 0},
                         {"SDT_SITE", r.site},
                         {"SDT_DEST_NUM", r.destination},
                         {"SDT_ORDER_PLANT", r.orderPlant},
                         {"SDT_ORDER_NO", r.orderNumber},
                         {"SDT_ORDER_SUPP_QNT", r.orderSuppQnt},
                         {"SDT_ITEM", r.item},
                         {"SDT_ITEM_PROD", r.itemProd},
                         {"SDT_QNT", r.qnt},
                         {"SDT_QNT_PROD", r.qntProd},
                         {"SDT_EXTRA_FACTOR", r.extraFactor},
                         {"SDT_START_PROD", 0.0},
                         {"SDT_END_PROD", 0.0},
                         {"SDT_TRUCK_NO", r.truckNo},
                         {"SDT_TRUCK_ID", r.truckId},
                         {"SDT_DRIVER_CODE", r.driverCode},
                         {"SDT_DRIVER_NAME", r.driverName},
                         {"SDT_TRANSPORTER", r.transporter},
                         {"SDT_TARA_WGT", 0},
                         {"SDT_TOTAL_WGT", 0},
                         {"SDT_DISP_EMP_CODE", -r.dispatcher},
                         {"SDT_BATCHER", 0},
                         {"SDT_STATUS", RequestStatus::New},
                         {"SDT_TRANSPORT", QStringLiteral("T")},
                         {"SDT_BATCH_BOOK", 0},
                         {"SDT_EXTERNAL_SUPP", 0},
                         {"SDT_RET_SHD_PLANT", 0},
                         {"SDT_RET_SHD_NO", 0},
                         {"SDT_RET_QNT", 0},
                         {"SDT_ADD_WATER_ON_SITE", r.addWaterOnSite},
                         {"SDT_TRIM_WATER", r.trimWater},
                         {"SDT_PROD_TRIM_WATER_RATIO", r.prodTrimWaterRatio},
                         {"SDT_SHD_CREATED", QStringLiteral("T")},
                         {"SDT_SHD_PLANT", 0},
                         {"SDT_SHD_NUM", 0},
                         {"SDT_RET_PLANT_NUM", r.returnPlant},
                         {"SDT_ELEMENT", r.element},
                         {"SDT_REMARK", QString()},
                         {"SDT_SCHDLD_LEAVE_PLANT", r.leavePlant.days()},
                         {"SDT_SCHDLD_ON_SITE", r.onSite.days()},
                         {"SDT_SCHDLD_START_POUR", r.startPour.days()},
                         {"SDT_SCHDLD_END_POUR", r.endPour.days()},
                         {"SDT_SCHDLD_LEAVE_SITE", r.leaveSite.days()},
                         {"SDT_SCHDLD_RETURN", r.back.days()}});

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

void Set_Next_Supply(int plant, int number, DateTime start, DateTime arrival, int reqPlant, int priority) {
    Update_Sql_Row(QStringLiteral("XQ_ACTIVE_ORDER"),
                   {{QStringLiteral("ACO_REQ_DATE"), arrival.days()},
                    {QStringLiteral("ACO_NEXT_SUPP_REQ"), start.days()},
                    {QStringLiteral("ACO_LAST_SUPP"), Now().days()},
                    {QStringLiteral("ACO_CALC_PRIORITY"), priority},
                    {QStringLiteral("ACO_REQ_PLANT"), reqPlant}},
                   {{QStringLiteral("ACO_PLANT"), plant}, {QStringLiteral("ACO_NUMBER"), number}});
}
