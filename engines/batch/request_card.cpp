/*
 * Copies a load request's row onto the batch card in two independent steps; only the truck step
 * looks anything up.
 */
#include "engines/batch/request_card.h"

#include "core/orders/order_rows.h"
#include "core/trucks/trucks.h"
#include "engines/batch/batch_card.h"

// Calc_Returned_Qnt reads the batch book and the returned fields set here, so this comes first; a
// returned docket number of 0 makes it do nothing.
void Take_Request_Load(BatchCard& card, const LoadRequestRow& request) {
    card.Date_time = request.number;
    card.Plant_no = request.dispatcher;
    card.Order_plant = request.orderPlant;
    card.Order_num = request.orderNumber;
    card.Batch_book = request.batchBook;
    card.Returned_Shd_Qnt = request.retQnt;
    card.Returned_From_shd_No = request.retDocketNumber;
    card.Returned_From_shd_Plant = request.retDocketPlant;
}

void Take_Request_Truck(BatchCard& card, const LoadRequestRow& request) {
    card.Truck_No = request.truckNo;
    card.Transporter = request.transporter;
    // Stays 0 when the request names no truck, which an empty number or "0" means.
    card.Truck_id = 0;
    if (!card.Truck_No.isEmpty() && card.Truck_No != QLatin1String("0")) {
        TruckDetails d;
        Get_Truck_Details(card.Truck_No, d);
        card.Truck_id = d.id;
        card.Truck_badge = d.badge;
    }
    card.Driver_id = request.driverCode;
    card.Driver_name = request.driverName;
}
