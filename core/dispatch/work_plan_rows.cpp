/*
 * Takes finished days out of XQ_TRC_WORK_PLAN in two ways, split by status. A row at exactly
 * kWorkPlanDayEnded is read here, handed to the caller and later deleted by its truck and serial,
 * one at a time, so the caller can store each row before it goes. Rows above that status are swept
 * in a single delete.
 */
#include "core/dispatch/work_plan_rows.h"

#include "core/db/db_statements.h"
#include "core/dispatch/work_plan_events.h"

std::vector<EndedWorkPlanRow> Read_Ended_Work_Plan_Rows() {
    auto q = Open_Sql(
        QStringLiteral("select TWP_TRUCK_ID, TWP_SERIAL, TWP_DATE, TWP_DISPATCHER, TWP_CHECKIN_PLANT,"
                       " TWP_PLANT, TWP_GPS_CODE, TWP_TRANSPORTER, TWP_DRIVER_CODE, TWP_DRIVER_NAME,"
                       " TWP_SCHDLD_START_DATETIME, TWP_SCHDLD_END_DATETIME, TWP_START_DATETIME,"
                       " TWP_END_DATETIME, TWP_TRIPS, TWP_TOTAL_QTY from XQ_TRC_WORK_PLAN"
                       " where TWP_STATUS = :S order by TWP_TRUCK_ID, TWP_SERIAL"),
        {{"S", kWorkPlanDayEnded}});
    // Both readers work on the row the cursor stands on, so they give new values after each
    // Next().
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    auto d = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsDateTime(); };
    std::vector<EndedWorkPlanRow> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        EndedWorkPlanRow r;
        r.truckId = i("TWP_TRUCK_ID");
        r.serial = i("TWP_SERIAL");
        r.date = d("TWP_DATE");
        r.dispatcher = i("TWP_DISPATCHER");
        r.checkinPlant = i("TWP_CHECKIN_PLANT");
        r.plant = i("TWP_PLANT");
        r.gpsCode = i("TWP_GPS_CODE");
        r.transporter = i("TWP_TRANSPORTER");
        r.driverCode = i("TWP_DRIVER_CODE");
        r.driverName = q->FieldByName(QStringLiteral("TWP_DRIVER_NAME")).AsString();
        r.schdStart = d("TWP_SCHDLD_START_DATETIME");
        r.schdEnd = d("TWP_SCHDLD_END_DATETIME");
        r.start = d("TWP_START_DATETIME");
        r.end = d("TWP_END_DATETIME");
        r.trips = i("TWP_TRIPS");
        r.totalQty = q->FieldByName(QStringLiteral("TWP_TOTAL_QTY")).AsFloat();
        rows.push_back(r);
    }
    return rows;
}

int Delete_Ended_Work_Plan_Row(int truckId, int serial) {
    // The status is tested again because the row may have changed since it was read; then nothing
    // is deleted and the result is 0.
    return Exec_Sql(QStringLiteral("delete from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T and TWP_SERIAL = :N"
                                   " and TWP_STATUS = :S"),
                    {{"T", truckId}, {"N", serial}, {"S", kWorkPlanDayEnded}});
}

int Delete_Removed_Work_Plan_Rows() {
    // Strictly above, so 100 stays for the history copy while 101, a started or replaced day,
    // goes.
    return Exec_Sql(QStringLiteral("delete from XQ_TRC_WORK_PLAN where TWP_STATUS > :S"),
                    {{"S", kWorkPlanDayEnded}});
}
