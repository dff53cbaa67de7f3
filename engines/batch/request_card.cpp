#include "engines/batch/request_card.h"

#include "core/orders/order_rows.h"
#include "engines/batch/batch_card.h"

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
