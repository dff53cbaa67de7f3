/*
 * Reads and writes the rows of XQ_TRC_WORK_PLAN that tie trucks to dispatchers. A truck's current
 * row has serial 0 and a planned row has its day number as serial, so the serial in a where clause
 * decides which kind a statement touches. Rows are never deleted here: leaving, taking up and
 * removing only raise the status to 100 or 101, and the queries for open rows then pass over them.
 * The full-row reads share one column list and one conversion. No routine opens a transaction, so
 * a caller that combines several must hold one.
 */
#include "core/dispatch/work_plan_entries.h"

#include "core/db/db_statements.h"
#include "core/trucks/trucks.h"

namespace {
// Every status below this counts as open. The holder lookup, the planned-row list and the closing
// update all test for status < 100, so both 100 and 101 drop out of them; a new closed status must
// also be 100 or more.
constexpr int kLeft = 100;
constexpr int kTakenUp = 101;
constexpr int kDriverNameLength = 25;

// Ends in a blank because the readers append their where clause directly. A column that rowOf
// reads has to be listed here too.
const QString kRowColumns = QStringLiteral(
    "select TWP_TRUCK_ID, TWP_SERIAL, TWP_STATUS, TWP_DATE, TWP_DISPATCHER, TWP_PLANT, TWP_CHECKIN_PLANT,"
    " TWP_TRANSPORTER, TWP_DRIVER_CODE, TWP_DRIVER_NAME, TWP_GSM_CODE, TWP_GPS_CODE,"
    " TWP_SCHDLD_START_DATETIME, TWP_SCHDLD_END_DATETIME, TWP_START_DATETIME, TWP_NEXT_STATUS_TIME"
    " from XQ_TRC_WORK_PLAN ");

// Converts the row the query stands on; callers test Eof first. Columns are fetched by name, so
// the order of the select list doesn't matter.
WorkPlanRow rowOf(TQZRZQQuery& q) {
    auto i = [&](const char* name) { return int(q.FieldByName(QLatin1String(name)).AsInteger()); };
    auto d = [&](const char* name) { return q.FieldByName(QLatin1String(name)).AsDateTime(); };
    WorkPlanRow r;
    r.truckId = i("TWP_TRUCK_ID");
    r.serial = i("TWP_SERIAL");
    r.status = i("TWP_STATUS");
    r.date = d("TWP_DATE");
    r.dispatcher = i("TWP_DISPATCHER");
    r.plant = i("TWP_PLANT");
    r.checkinPlant = i("TWP_CHECKIN_PLANT");
    r.transporter = i("TWP_TRANSPORTER");
    r.driverCode = i("TWP_DRIVER_CODE");
    r.driverName = q.FieldByName(QStringLiteral("TWP_DRIVER_NAME")).AsString();
    r.gsmCode = q.FieldByName(QStringLiteral("TWP_GSM_CODE")).AsString();
    r.gpsCode = i("TWP_GPS_CODE");
    r.schdStart = d("TWP_SCHDLD_START_DATETIME");
    r.schdEnd = d("TWP_SCHDLD_END_DATETIME");
    r.start = d("TWP_START_DATETIME");
    r.nextStatusTime = d("TWP_NEXT_STATUS_TIME");
    return r;
}
} // namespace

// With day number 45000, a planned row gets serial 45000 and a current row gets 0.
// Close_Scheduled_Work_Plan_Rows relies on planned serials being above 0 to spare current rows.
int Work_Plan_Serial(bool scheduled, DateTime day) {
    return scheduled ? day.dayNumber() : 0;
}

void Insert_Work_Plan_Row(const WorkPlanEntry& e) {
    QString gsm = e.gsmCode;
    int gps = e.gpsCode;
    // Only a negative GPS code asks for the lookup; 0 is stored as given. The lookup replaces the
    // GSM code as well, even if the entry carries one.
    if (gps < 0) {
        QString truckNo;
        int truckId = e.truckId;
        // Both codes are cleared first, so neither the negative marker nor the entry's GSM code
        // goes into the lookup.
        gps = 0;
        gsm.clear();
        Get_Truck_Codes(truckNo, truckId, gsm, gps);
    }
    // The time of day is cut off before storing, because Remove_Scheduled_Work_Plan_Row compares
    // TWP_DATE for equality with a date cut the same way.
    const DateTime day = e.day.datePart();
    Insert_Sql_Row(QStringLiteral("XQ_TRC_WORK_PLAN"),
                   {{QStringLiteral("TWP_DATE"), day.days()},
                    {QStringLiteral("TWP_TRUCK_ID"), e.truckId},
                    {QStringLiteral("TWP_DISPATCHER"), e.dispatcher},
                    {QStringLiteral("TWP_PLANT"), e.plant},
                    {QStringLiteral("TWP_SERIAL"), Work_Plan_Serial(e.scheduled, day)},
                    {QStringLiteral("TWP_CHECKIN_PLANT"), e.scheduled ? 0 : e.checkinPlant},
                    {QStringLiteral("TWP_SCHDLD_START_DATETIME"), e.schdStart.days()},
                    {QStringLiteral("TWP_START_DATETIME"), e.scheduled ? 0.0 : e.start.days()},
                    {QStringLiteral("TWP_SCHDLD_END_DATETIME"), e.schdEnd.days()},
                    {QStringLiteral("TWP_TRANSPORTER"), e.transporter},
                    {QStringLiteral("TWP_DRIVER_CODE"), e.driverCode},
                    {QStringLiteral("TWP_DRIVER_NAME"), e.driverName.left(kDriverNameLength)},
                    {QStringLiteral("TWP_DISTANCE"), 0.0},
                    {QStringLiteral("TWP_SD_PLANT"), 0},
                    {QStringLiteral("TWP_SD_NUMBER"), 0},
                    {QStringLiteral("TWP_ORDER_PLANT"), 0},
                    {QStringLiteral("TWP_ORDER_NUMBER"), 0},
                    {QStringLiteral("TWP_TRIPS"), 0},
                    {QStringLiteral("TWP_STATUS"), 0},
                    {QStringLiteral("TWP_TOTAL_QTY"), 0.0},
                    {QStringLiteral("TWP_LAST_RETURN"), e.start.days()},
                    {QStringLiteral("TWP_END_DATETIME"), 0.0},
                    {QStringLiteral("TWP_OUT_OF_PLANT"), QStringLiteral("F")},
                    {QStringLiteral("TWP_XMT_STATUS"), e.sentStatus},
                    {QStringLiteral("TWP_GSM_CODE"), gsm},
                    {QStringLiteral("TWP_GPS_CODE"), gps}});
}

// The row stays in the table with serial 0; status 100 is what stops Work_Plan_Holder from
// reporting its dispatcher. Returns 0 if the truck has no current row.
int Leave_Work_Plan_Row(int truckId, DateTime end, int sentStatus) {
    return Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_END_DATETIME = :E, TWP_XMT_STATUS = :X,"
                                   " TWP_STATUS = :S where TWP_SERIAL = 0 and TWP_TRUCK_ID = :T"),
                    {{"E", end.days()}, {"X", sentStatus}, {"S", kLeft}, {"T", truckId}});
}

// The serial picks the row: 0 for the current one, a day number for a planned one. The status is
// written unchecked, so a value of 100 or more also closes the row.
int Set_Work_Plan_Status(int truckId, int serial, int status, DateTime nextStatusTime) {
    return Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = :S, TWP_NEXT_STATUS_TIME = :N"
                                   " where TWP_SERIAL = :R and TWP_TRUCK_ID = :T"),
                    {{"S", status}, {"N", nextStatusTime.days()}, {"R", serial}, {"T", truckId}});
}

// Serial and date must both match, so a serial paired with another day changes nothing and returns
// 0.
int Remove_Scheduled_Work_Plan_Row(int truckId, int serial, DateTime day, int sentStatus) {
    return Exec_Sql(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = :S, TWP_XMT_STATUS = :X"
                       " where TWP_TRUCK_ID = :T and TWP_SERIAL = :R and TWP_DATE = :D"),
        {{"S", kTakenUp}, {"X", sentStatus}, {"T", truckId}, {"R", serial}, {"D", day.datePart().days()}});
}

// For day number 45000 this closes open rows with serials 1 to 45000 dated before the start of day
// 45001, so planned rows left over from earlier days go too. Rows closed before keep their status
// and sender, since 101 fails the test for < 100.
int Close_Scheduled_Work_Plan_Rows(int dispatcher, DateTime day, int truckId, int sentStatus) {
    const DateTime date = day.datePart();
    QString sql = QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = :S, TWP_XMT_STATUS = :X"
                                 " where TWP_DATE < :NEXT and TWP_DISPATCHER = :P and TWP_SERIAL <= :N"
                                 " and TWP_SERIAL > 0 and TWP_STATUS < :L");
    // The truck condition and its :T value are added together, so the bound values always match
    // the placeholders in the text.
    if (truckId != 0) {
        sql += QStringLiteral(" and TWP_TRUCK_ID = :T");
        return Exec_Sql(sql, {{"S", kTakenUp},
                              {"L", kLeft},
                              {"X", sentStatus},
                              {"NEXT", date.addDays(1).days()},
                              {"P", dispatcher},
                              {"N", date.dayNumber()},
                              {"T", truckId}});
    }
    return Exec_Sql(sql, {{"S", kTakenUp},
                          {"L", kLeft},
                          {"X", sentStatus},
                          {"NEXT", date.addDays(1).days()},
                          {"P", dispatcher},
                          {"N", date.dayNumber()}});
}

int Work_Plan_Holder(int truckId, DateTime date, DateTime today) {
    // Whole day numbers are compared, so a later hour today is not the future. The current row
    // says nothing about a coming day and is left out then.
    const bool future = date.dayNumber() > today.dayNumber();
    const QString sql =
        QStringLiteral(
            "select TWP_DISPATCHER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T and TWP_STATUS < :S") +
        (future ? QStringLiteral(" and TWP_SERIAL = :N")
                : QStringLiteral(" and (TWP_SERIAL = 0 or TWP_SERIAL = :N)")) +
        QStringLiteral(" order by TWP_SERIAL");
    auto q = Open_Sql(sql, {{"T", truckId}, {"S", kLeft}, {"N", date.dayNumber()}});
    // Only the first row is read. Serial 0 sorts first, so when a current and a planned row are
    // both open, the current row's dispatcher is returned.
    return q->Eof() ? 0 : int(q->FieldByName(QStringLiteral("TWP_DISPATCHER")).AsInteger());
}

// Status is not tested, so a row that was left or removed is returned as well; the caller has to
// look at its status.
std::optional<WorkPlanRow> Read_Work_Plan_Row(int truckId, int serial) {
    auto q = Open_Sql(kRowColumns + QStringLiteral("where TWP_TRUCK_ID = :T and TWP_SERIAL = :N"),
                      {{"T", truckId}, {"N", serial}});
    if (q->Eof())
        return std::nullopt;
    return rowOf(*q);
}

// Takes rows of exactly this day, unlike the closing update, which also reaches back to earlier
// ones. The date test is a half-open range, so a TWP_DATE with a time of day still matches.
// Without open rows the result is empty.
std::vector<WorkPlanRow> Read_Scheduled_Work_Plan_Rows(int dispatcher, DateTime day, int truckId) {
    const DateTime date = day.datePart();
    QString sql =
        kRowColumns + QStringLiteral("where TWP_DATE >= :D and TWP_DATE < :NEXT and TWP_DISPATCHER = :P"
                                     " and TWP_SERIAL = :N and TWP_STATUS < :S");
    std::unique_ptr<TQZRZQQuery> q;
    if (truckId != 0)
        q = Open_Sql(sql + QStringLiteral(" and TWP_TRUCK_ID = :T order by TWP_TRUCK_ID"),
                     {{"D", date.days()},
                      {"NEXT", date.addDays(1).days()},
                      {"P", dispatcher},
                      {"N", date.dayNumber()},
                      {"S", kLeft},
                      {"T", truckId}});
    else
        q = Open_Sql(sql + QStringLiteral(" order by TWP_TRUCK_ID"), {{"D", date.days()},
                                                                      {"NEXT", date.addDays(1).days()},
                                                                      {"P", dispatcher},
                                                                      {"N", date.dayNumber()},
                                                                      {"S", kLeft}});
    std::vector<WorkPlanRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back(rowOf(*q));
    return rows;
}
