/*
 * Removes or marks load requests, orders and queue rows by their keys. The three functions that
 * drop a request's parts share deleteParts and wrap it in a DbTransaction with the change of the
 * request row, so a request does not lose its parts without its own change.
 */
#include "orders/lifecycle/xmt_marks.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/orders/order_state_writes.h"
#include "engines/stock/production_use.h"

namespace {
// Opens no transaction itself; the callers hold one around it.
void deleteParts(int dispatcher, int number) {
    Exec_Sql(QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N"),
             {{"D", dispatcher}, {"N", number}});
    Delete_Stored_Card(dispatcher, number);
}
} // namespace

void Take_Over_Request(int dispatcher, int number, int plant) {
    Set_Load_Request_Plant(dispatcher, number, plant);
}

void Request_Left_Plant(int dispatcher, int number, int physicalNum) {
    DbTransaction t;
    if (physicalNum != 0)
        Set_Load_Request_Physical_Num(dispatcher, number, -physicalNum);
    else
        Delete_Load_Request(dispatcher, number);
    deleteParts(dispatcher, number);
    t.commit();
}

int Drop_Requests_For_Dispatchers() {
    int done = 0;
    // Each request commits on its own, so a failure midway keeps the earlier removals.
    for (const auto& [dispatcher, number] : Load_Requests_For_Dispatchers()) {
        DbTransaction t;
        deleteParts(dispatcher, number);
        done += Delete_Load_Request_For_Dispatcher(dispatcher, number);
        t.commit();
    }
    return done;
}

bool Clear_Docket_Request(int docketPlant, int docketNumber, bool deleteRows) {
    // The request is looked up before its rows may go, because the additions are keyed by
    // dispatcher and request number and not by docket.
    const auto request = First_Load_Request_Of_Docket(docketPlant, docketNumber);
    if (!request)
        return false;
    DbTransaction t;
    deleteParts(request->first, request->second);
    if (deleteRows)
        Delete_Load_Requests_Of_Docket(docketPlant, docketNumber);
    t.commit();
    return true;
}

void Mark_Orders_Sent(const QList<OrderXmtKey>& orders) {
    for (const OrderXmtKey& o : orders)
        Mark_Order_Sent(o.plant, o.number);
}

void Delete_Closed_Active_Orders() {
    Exec_Sql(QStringLiteral("delete from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'C'"));
}
