/*
 * Applies a truck's day events to its work plan rows. Starting the day copies the open planned
 * row, whose serial is the day number, into a current row with serial 0 and marks the planned one
 * started. The other routines then read or update only the serial 0 row. Starting is the one step
 * with its own transaction, because it writes two rows.
 */
#include "core/dispatch/work_plan_events.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"

// Planned rows keep their plant; without a current row nothing changes.
void Set_Work_Plan_Plant(int truckId, int plant) {
    Exec_Sql(QStringLiteral(
                 "update XQ_TRC_WORK_PLAN set TWP_PLANT = :P where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
             {{"P", plant}, {"T", truckId}});
}

bool Start_Truck_Day(int truckId, int day, DateTime eventTime, int dispatcher) {
    DbTransaction t;
    auto q = Open_Sql(
        QStringLiteral(
            "select TWP_DATE, TWP_DISPATCHER, TWP_PLANT, TWP_CHECKIN_PLANT, TWP_SCHDLD_START_DATETIME,"
            " TWP_SCHDLD_END_DATETIME, TWP_TRANSPORTER, TWP_DRIVER_CODE, TWP_DRIVER_NAME, TWP_GSM_CODE,"
            " TWP_GPS_CODE from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T and TWP_SERIAL = :D"
            " and TWP_STATUS < :ENDED"),
        {{"T", truckId}, {"D", day}, {"ENDED", kWorkPlanDayEnded}});
    // No open planned row for the day: the caller gets false before anything is written.
    if (q->Eof())
        return false;
    // The plan's columns are carried over as raw values, without conversion to C++ types; the trip
    // columns below start fresh.
    SqlRow row;
    for (const char* copied : {"TWP_DATE", "TWP_DISPATCHER", "TWP_PLANT", "TWP_CHECKIN_PLANT",
                               "TWP_SCHDLD_START_DATETIME", "TWP_SCHDLD_END_DATETIME", "TWP_TRANSPORTER",
                               "TWP_DRIVER_CODE", "TWP_DRIVER_NAME", "TWP_GSM_CODE", "TWP_GPS_CODE"}) {
        const QString name = QString::fromLatin1(copied);
        row.append({name, q->FieldByName(name).Value()});
    }
    // The values are already in row, so the query is released before the writes begin.
    q.reset();
    row.append({QStringLiteral("TWP_TRUCK_ID"), truckId});
    row.append({QStringLiteral("TWP_SERIAL"), 0});
    row.append({QStringLiteral("TWP_START_DATETIME"), eventTime.days()});
    row.append({QStringLiteral("TWP_LAST_RETURN"), eventTime.days()});
    row.append({QStringLiteral("TWP_END_DATETIME"), 0.0});
    for (const char* zero : {"TWP_DISTANCE", "TWP_SD_PLANT", "TWP_SD_NUMBER", "TWP_ORDER_PLANT",
                             "TWP_ORDER_NUMBER", "TWP_TRIPS", "TWP_TOTAL_QTY", "TWP_STATUS"})
        row.append({QString::fromLatin1(zero), 0});
    row.append({QStringLiteral("TWP_OUT_OF_PLANT"), QStringLiteral("F")});
    row.append({QStringLiteral("TWP_XMT_STATUS"), dispatcher});
    // A truck already on its way keeps its current row.
    Run_Tolerated([&] { Insert_Sql_Row(QStringLiteral("XQ_TRC_WORK_PLAN"), row); });
    // Runs even when the insert above was tolerated as failed, so the planned row is marked
    // started either way.
    Exec_Sql(
        QStringLiteral(
            "update XQ_TRC_WORK_PLAN set TWP_XMT_STATUS = :X, TWP_STATUS = :S, TWP_START_DATETIME = :E"
            " where TWP_TRUCK_ID = :T and TWP_SERIAL = :D"),
        {{"X", dispatcher}, {"S", kWorkPlanDayStarted}, {"E", eventTime.days()}, {"T", truckId}, {"D", day}});
    t.commit();
    return true;
}

// Sets the sender to 0, where Start_Truck_Day records the dispatcher. The planned row is not
// touched.
void End_Truck_Day(int truckId, DateTime eventTime) {
    Exec_Sql(QStringLiteral(
                 "update XQ_TRC_WORK_PLAN set TWP_XMT_STATUS = 0, TWP_STATUS = :S, TWP_END_DATETIME = :E"
                 " where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
             {{"S", kWorkPlanDayEnded}, {"E", eventTime.days()}, {"T", truckId}});
}

// Returns an ended row too, as status is not filtered. On false both outputs keep their old
// values.
bool Read_Current_Work_Plan(int truckId, int& docketNumber, int& status) {
    auto q = Open_Sql(QStringLiteral("select TWP_SD_NUMBER, TWP_STATUS from XQ_TRC_WORK_PLAN"
                                     " where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
                      {{"T", truckId}});
    if (q->Eof())
        return false;
    docketNumber = int(q->FieldByName(QStringLiteral("TWP_SD_NUMBER")).AsInteger());
    status = int(q->FieldByName(QStringLiteral("TWP_STATUS")).AsInteger());
    return true;
}

// Changes the status alone; end time and sender stay, unlike in End_Truck_Day.
void Set_Current_Work_Plan_Status(int truckId, int status) {
    Exec_Sql(QStringLiteral(
                 "update XQ_TRC_WORK_PLAN set TWP_STATUS = :S where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
             {{"S", status}, {"T", truckId}});
}
