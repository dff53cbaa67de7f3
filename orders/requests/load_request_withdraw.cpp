/*
 * Withdraws a load request by deleting or returning it, and reads back its current status. Both
 * writes judge the outcome by the number of rows their update changed: 0 gives Taken, anything
 * else Done.
 */
#include "orders/requests/load_request_withdraw.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/orders/order_rows.h"
#include "core/values/value_readers.h"
#include "orders/requests/load_request.h"

WithdrawResult Delete_Load_Request(int dispatcher, int number, bool isLocal) {
    DbTransaction transaction;
    // Comes before the additions are deleted: when no row changes, the early return leaves them in
    // place and commits nothing.
    const int changed = Mark_Load_Request_Deleted(dispatcher, number, isLocal);
    if (changed == 0)
        return WithdrawResult::Taken;
    Exec_Sql(
        QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N and "
                       "SDAT_MANUAL = :M"),
        {{"D", dispatcher}, {"N", number}, {"M", kSdatFormLine}});
    transaction.commit();
    return WithdrawResult::Done;
}

WithdrawResult Return_Load_Request(int dispatcher, int number) {
    // The plant is read only for a dispatcher with another master, so the regional path passes 0.
    int master = 0, plant = 0;
    Get_Val_Fld_Int(kDispatcherTable, dispatcher, QStringLiteral("MASTER_DISPATCHER"), master);
    int terminal = RequestTerminal::BackToRegional;
    if (master != dispatcher) {
        Get_Val_Fld_Int(kDispatcherTable, dispatcher, QStringLiteral("Plant"), plant);
        terminal = RequestTerminal::WaitingList;
    }
    // Calls the four-argument overload, not this function again.
    const int changed = Return_Load_Request(dispatcher, number, plant, terminal);
    return changed == 0 ? WithdrawResult::Taken : WithdrawResult::Done;
}

int Read_Load_Request_Status(int dispatcher, int number) {
    const auto request = Read_Load_Request(dispatcher, number);
    return request ? request->status : -1;
}
