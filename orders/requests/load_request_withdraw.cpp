#include "orders/requests/load_request_withdraw.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/values/value_readers.h"
#include "orders/requests/load_request.h"

WithdrawResult Delete_Load_Request(int dispatcher, int number, bool isLocal) {
    DbTransaction transaction;
    const QString marks = isLocal
                              ? QStringLiteral("SDT_REQ_PLANT = :PLANT, SDT_REQ_BATCH_TERMINAL = :TERMINAL")
                              : QStringLiteral("SDT_SHD_PLANT = 0, SDT_REQ_BATCH_TERMINAL = :TERMINAL");
    const QString sql =
        QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = :D and SDT_DATE = :N and "
                       "SDT_STATUS < :TAKEN")
            .arg(marks);
    const int changed = isLocal ? Exec_Sql(sql, {{"PLANT", RequestPlant::DeletedByOwner},
                                                 {"TERMINAL", RequestTerminal::Deleted},
                                                 {"D", dispatcher},
                                                 {"N", number},
                                                 {"TAKEN", RequestStatus::TakenByPlant}})
                                : Exec_Sql(sql, {{"TERMINAL", RequestTerminal::Deleted},
                                                 {"D", dispatcher},
                                                 {"N", number},
                                                 {"TAKEN", RequestStatus::TakenByPlant}});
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
    int master = 0, plant = 0;
    Get_Val_Fld_Int(kDispatcherTable, dispatcher, QStringLiteral("MASTER_DISPATCHER"), master);
    int terminal = RequestTerminal::BackToRegional;
    if (master != dispatcher) {
        Get_Val_Fld_Int(kDispatcherTable, dispatcher, QStringLiteral("Plant"), plant);
        terminal = RequestTerminal::WaitingList;
    }
    const int changed =
        Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = :S, SDT_REQ_PLANT = :P, "
                                "SDT_REQ_BATCH_TERMINAL = :T where SDT_DISPATCHER = :D and SDT_DATE "
                                "= :N and SDT_STATUS < :TAKEN"),
                 {{"S", RequestStatus::Returned},
                  {"P", plant},
                  {"T", terminal},
                  {"D", dispatcher},
                  {"N", number},
                  {"TAKEN", RequestStatus::TakenByPlant}});
    return changed == 0 ? WithdrawResult::Taken : WithdrawResult::Done;
}

int Read_Load_Request_Status(int dispatcher, int number) {
    auto q = Open_Sql(
        QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
        {{"D", dispatcher}, {"N", number}});
    return q->Eof() ? -1 : int(q->Fields(0).AsInteger());
}
