#include "orders/requests/load_request_moves.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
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
    const auto q = Open_Sql(
        QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
        {{"D", dispatcher}, {"N", number}});
    if (q->Eof())
        return MoveResult::Gone;
    const int status = int(q->FieldByName(QStringLiteral("SDT_STATUS")).AsInteger());
    if (target > 0 && !Terminal_Takes_Status(target, status, Get_Terminal_Status_From(target, plant),
                                             Get_Terminal_Status_To(target, plant)))
        return MoveResult::StatusDoesNotFit;
    const int changed =
        Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = 0, SDT_REQ_PLANT = :P, "
                                "SDT_REQ_BATCH_TERMINAL = :T where SDT_DISPATCHER = :D and SDT_DATE = :N and "
                                "SDT_STATUS = :S"),
                 {{"P", plant}, {"T", target}, {"D", dispatcher}, {"N", number}, {"S", status}});
    return changed == 0 ? MoveResult::Gone : MoveResult::Done;
}

MoveResult Move_Request_To_Waiting_List(int dispatcher, int number, int plant, int& formerTerminal) {
    const auto q = Open_Sql(QStringLiteral("select SDT_STATUS, SDT_START_PROD, SDT_REQ_BATCH_TERMINAL from "
                                           "XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
                            {{"D", dispatcher}, {"N", number}});
    if (q->Eof())
        return MoveResult::Gone;
    formerTerminal = int(q->FieldByName(QStringLiteral("SDT_REQ_BATCH_TERMINAL")).AsInteger());
    if (q->FieldByName(QStringLiteral("SDT_STATUS")).AsInteger() > kLastStatusBeforeProduction ||
        q->FieldByName(QStringLiteral("SDT_START_PROD")).AsFloat() > 0)
        return MoveResult::ProductionStarted;
    const int changed = Exec_Sql(
        QStringLiteral("update XQ_SHD_TEMP set SDT_REQ_PLANT = :P, SDT_REQ_BATCH_TERMINAL = :T where "
                       "SDT_DISPATCHER = :D and SDT_DATE = :N and SDT_STATUS <= :S and "
                       "coalesce(SDT_START_PROD, 0) <= 0"),
        {{"P", plant},
         {"T", RequestTerminal::WaitingList},
         {"D", dispatcher},
         {"N", number},
         {"S", kLastStatusBeforeProduction}});
    return changed == 0 ? MoveResult::ProductionStarted : MoveResult::Done;
}

void Remove_Request_From_Waiting_List(int dispatcher, int number) {
    DbTransaction transaction;
    Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_REQ_PLANT = :P, SDT_REQ_BATCH_TERMINAL = :T where "
                            "SDT_DISPATCHER = :D and SDT_DATE = :N"),
             {{"P", RequestPlant::RemovedFromWaitingList},
              {"T", RequestPlant::RemovedFromWaitingList},
              {"D", dispatcher},
              {"N", number}});
    Log_Err(QStringLiteral("Delete(Btn_Remove_Temp_SdClick): SDT_DATE= ") + QString::number(number) +
                QStringLiteral(", SDAT_MANUAL= 0"),
            kLogRemovePending);
    Exec_Sql(
        QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N and "
                       "SDAT_MANUAL = :M"),
        {{"D", dispatcher}, {"N", number}, {"M", kSdatFormLine}});
    transaction.commit();
}
