/*
 * Deletes additions of load requests, either the system's own lines for one request or everything
 * belonging to received requests marked as deleted.
 */
#include "orders/requests/load_request_plant.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "engines/stock/production_use.h"
#include "orders/requests/load_request.h"

void Delete_Request_Additions(int dispatcher, int number) {
    Exec_Kept_Sql(
        QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N "
                       "and SDAT_MANUAL = 0"),
        {{"D", dispatcher}, {"N", number}});
}

void Settle_Received_Load_Requests() {
    DbTransaction tx;
    Clear_Received_Docket_Plant_Marks();
    for (const auto& [dispatcher, number] : Deleted_Load_Request_Keys()) {
        // Unlike Delete_Request_Additions, this has no SDAT_MANUAL condition, so lines entered by
        // hand go too.
        Exec_Sql(
            QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :P and SDAT_DATETIME = :D"),
            {{"P", dispatcher}, {"D", number}});
        Delete_Stored_Card(dispatcher, number);
    }
    // Must follow the loop, which needs the request numbers before they are negated or their rows
    // deleted.
    Finish_Deleted_Load_Requests();
    tx.commit();
}
