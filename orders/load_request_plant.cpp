/*
 * Moves a load request to the taken status with one guarded update, so repeating the call changes
 * nothing and returns 0.
 */
#include "orders/load_request_plant.h"

#include "core/db/db_statements.h"
#include "orders/load_request.h"

int Mark_Request_Taken(int dispatcher, int number) {
    return Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = :S where SDT_DISPATCHER = :D and "
                                   "SDT_DATE = :N and SDT_STATUS < :B"),
                    {{"S", RequestStatus::TakenByPlant},
                     {"D", dispatcher},
                     {"N", number},
                     {"B", RequestStatus::TakenByPlant}});
}
