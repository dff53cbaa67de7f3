/*
 * Moves a load request between the waiting list and the batch terminals, or off the board. The two
 * terminal moves read the stored row first, refuse on what it shows, then write under a condition
 * and take the count of changed rows as the final answer. Removal does no such check and returns
 * nothing.
 */
#include "orders/requests/load_request_moves.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"
#include "core/runtime/log.h"
#include "orders/requests/load_request.h"

namespace {

constexpr int kLogRemovePending = 160906;
// A status above this one means the plant is producing the request.
constexpr int kLastStatusBeforeProduction = 98;

} // namespace

bool Terminal_Takes_Status(int target, int status, int from, int to) {
    return target == RequestTerminal::BackToRegional || (status >= from && status <= to);
}

MoveResult Move_Request_To_Terminal(int dispatcher, int number, int plant, int target) {
    const auto request = Read_Load_Request(dispatcher, number);
    if (!request)
        return MoveResult::Gone;
    const int status = request->status;
    // Only targets above 0 have their status range looked up; with a range of 10 to 20, status 20
    // passes and 21 is refused.
    if (target > 0 && !Terminal_Takes_Status(target, status, Get_Terminal_Status_From(target, plant),
                                             Get_Terminal_Status_To(target, plant)))
        return MoveResult::StatusDoesNotFit;
    const int changed = Move_Load_Request_To_Terminal(dispatcher, number, plant, target, status);
    // The row was there a moment ago, so no changed row means it was altered or deleted since the
    // read.
    return changed == 0 ? MoveResult::Gone : MoveResult::Done;
}

MoveResult Move_Request_To_Waiting_List(int dispatcher, int number, int plant, int& formerTerminal) {
    const auto request = Read_Load_Request(dispatcher, number);
    if (!request)
        return MoveResult::Gone;
    // Set before the production check, so the caller gets it on a refusal too; only Gone leaves it
    // untouched.
    formerTerminal = request->reqBatchTerminal;
    // Status 98 without a recorded start may still go back; 99 may not.
    if (request->status > kLastStatusBeforeProduction || request->startProd.days() > 0)
        return MoveResult::ProductionStarted;
    const int changed =
        Move_Load_Request_To_Waiting_List(dispatcher, number, plant, kLastStatusBeforeProduction);
    return changed == 0 ? MoveResult::ProductionStarted : MoveResult::Done;
}

void Remove_Request_From_Waiting_List(int dispatcher, int number) {
    DbTransaction transaction;
    Set_Load_Request_Place(dispatcher, number, RequestPlant::RemovedFromWaitingList,
                           RequestPlant::RemovedFromWaitingList);
    Log_Err(QStringLiteral("Delete(Btn_Remove_Temp_SdClick): SDT_DATE= ") + QString::number(number) +
                QStringLiteral(", SDAT_MANUAL= 0"),
            kLogRemovePending);
    Exec_Sql(
        QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N and "
                       "SDAT_MANUAL = :M"),
        {{"D", dispatcher}, {"N", number}, {"M", kSdatFormLine}});
    transaction.commit();
}
