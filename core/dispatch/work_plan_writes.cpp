/*
 * Changes the rows of XQ_TRC_WORK_PLAN, from planning a day to the trips made on it. Planned rows
 * are found by the day number as serial, the current row by serial 0. Start_Truck_Trip puts a
 * docket on the current row; Free_Truck_Of_Docket and Move_Work_Plan_Docket later find the row by
 * that docket, so plant and number must match what was written.
 */
#include "core/dispatch/work_plan_writes.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/trucks/trucks.h"

namespace {
// Above 100, so Delete_Removed_Work_Plan_Rows clears such a row without a history copy.
constexpr int kReplacedStatus = 101;
constexpr int kDriverNameLength = 25;
} // namespace

void Mark_Planned_Shift_Replaced(int truckId, DateTime day, int dispatcher) {
    // The date is cut to midnight to equal the stored TWP_DATE, which Insert_Truck_Shift writes
    // without a time. When no such row exists nothing changes, and the caller is not told.
    Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = :S, TWP_XMT_STATUS = :X where "
                            "TWP_TRUCK_ID = :T and TWP_SERIAL = :N and TWP_DATE = :D"),
             {{"S", kReplacedStatus},
              {"X", dispatcher},
              {"T", truckId},
              {"N", day.dayNumber()},
              {"D", day.datePart().days()}});
}

void Insert_Truck_Shift(const TruckShift& s) {
    QString truckNo, gsm;
    int truckId = s.truckId, gps = 0;
    Get_Truck_Codes(truckNo, truckId, gsm, gps);
    // The date, the serial and the delete below all use this midnight value, so a shift given with
    // a time still replaces the row of its day.
    const DateTime day = s.day.datePart();
    Exec_Sql(QStringLiteral("delete from XQ_TRC_WORK_PLAN where TWP_DATE = :D and TWP_TRUCK_ID = :T and "
                            "TWP_SERIAL = :N"),
             {{"D", day.days()}, {"T", s.truckId}, {"N", day.dayNumber()}});
    // The new row starts with no docket, no order, status 0 and zero trips; the real start and end
    // stay 0 while the shift's times go to the scheduled columns.
    Insert_Sql_Row(QStringLiteral("XQ_TRC_WORK_PLAN"),
                   {{QStringLiteral("TWP_DATE"), day.days()},
                    {QStringLiteral("TWP_TRUCK_ID"), s.truckId},
                    {QStringLiteral("TWP_DISPATCHER"), s.dispatcher},
                    {QStringLiteral("TWP_CHECKIN_PLANT"), 0},
                    {QStringLiteral("TWP_PLANT"), s.plant},
                    {QStringLiteral("TWP_SERIAL"), day.dayNumber()},
                    {QStringLiteral("TWP_TRANSPORTER"), s.transporter},
                    {QStringLiteral("TWP_DRIVER_CODE"), s.driverCode},
                    {QStringLiteral("TWP_DRIVER_NAME"), s.driverName.left(kDriverNameLength)},
                    {QStringLiteral("TWP_DISTANCE"), 0.0},
                    {QStringLiteral("TWP_SD_PLANT"), 0},
                    {QStringLiteral("TWP_SD_NUMBER"), 0},
                    {QStringLiteral("TWP_ORDER_PLANT"), 0},
                    {QStringLiteral("TWP_ORDER_NUMBER"), 0},
                    {QStringLiteral("TWP_LAST_RETURN"), day.days()},
                    {QStringLiteral("TWP_SCHDLD_START_DATETIME"), s.start.days()},
                    {QStringLiteral("TWP_SCHDLD_END_DATETIME"), s.end.days()},
                    {QStringLiteral("TWP_START_DATETIME"), 0.0},
                    {QStringLiteral("TWP_END_DATETIME"), 0.0},
                    {QStringLiteral("TWP_TRIPS"), 0},
                    {QStringLiteral("TWP_TOTAL_QTY"), 0.0},
                    {QStringLiteral("TWP_STATUS"), 0},
                    {QStringLiteral("TWP_OUT_OF_PLANT"), QStringLiteral("F")},
                    {QStringLiteral("TWP_XMT_STATUS"), s.sentStatus},
                    {QStringLiteral("TWP_GSM_CODE"), gsm},
                    {QStringLiteral("TWP_GPS_CODE"), gps}});
}

void Mark_Work_Plan_Row_Sent(int truckId, int serial) {
    Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_XMT_STATUS = -1 where TWP_TRUCK_ID = :T and "
                            "TWP_SERIAL = :S"),
             {{"T", truckId}, {"S", serial}});
}

void Set_Work_Plan_Order(int truckId, int serial, int orderPlant, int orderNumber) {
    Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = :OP, TWP_ORDER_NUMBER = :ON"
                            " where TWP_TRUCK_ID = :T and TWP_SERIAL = :S"),
             {{"OP", orderPlant}, {"ON", orderNumber}, {"T", truckId}, {"S", serial}});
}

// Searches by order, not by truck, so rows of several trucks can be freed at once, current and
// planned alike.
void Release_Work_Plan_Order(int orderPlant, int orderNumber) {
    Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = 0, TWP_ORDER_NUMBER = 0"
                            " where TWP_ORDER_PLANT = :P and TWP_ORDER_NUMBER = :N"),
             {{"P", orderPlant}, {"N", orderNumber}});
}

// The count is raised inside the update, so no earlier read is needed, but a second call for the
// same docket counts another trip. TWP_SD_ORDER_PLANT and TWP_SD_ORDER_NUMBER hold the docket's
// order, apart from the TWP_ORDER columns that Set_Work_Plan_Order writes. A result of 0 means the
// truck has no current row.
int Start_Truck_Trip(const TruckTripStart& t) {
    return Exec_Kept_Sql(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_TRIPS = TWP_TRIPS + 1, TWP_OUT_OF_PLANT = 'T', "
                       "TWP_SD_PLANT = :SP, TWP_SD_NUMBER = :SN, TWP_SD_QTY = :Q, "
                       "TWP_SD_ORDER_PLANT = :OP, TWP_SD_ORDER_NUMBER = :ON, TWP_DISTANCE = 1000000, "
                       "TWP_STATUS = :ST, TWP_PLANT = :RP, TWP_LAST_RETURN = :LR, "
                       "TWP_NEXT_STATUS_TIME = :NT where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
        {{"SP", t.docketPlant},
         {"SN", t.docketNumber},
         {"Q", t.qnt},
         {"OP", t.orderPlant},
         {"ON", t.orderNumber},
         {"ST", t.status},
         {"RP", t.returnPlant},
         {"LR", t.lastReturn.days()},
         {"NT", t.nextStatusTime.days()},
         {"T", t.truckId}});
}

bool Set_Next_Status_Time(int truckId, DateTime at) {
    return Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_NEXT_STATUS_TIME = :NT "
                                   "where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
                    {{"NT", at.days()}, {"T", truckId}}) > 0;
}

int Work_Plan_Gps_Code(int truckId) {
    auto q =
        Open_Sql(QStringLiteral(
                     "select TWP_GPS_CODE from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
                 {{"T", truckId}});
    return q->IsEmpty() ? 0 : int(q->FieldByName("TWP_GPS_CODE").AsInteger());
}

void Close_Work_Plan_Rows_Before(DateTime moment) {
    // Serial 0 is left out, so a current row stays open however old it is. Planned dates are whole
    // days: a moment of 45000.5 closes the row of day 45000 too, while 45000.0 closes up to 44999.
    Exec_Sql(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = 100 where TWP_SERIAL > 0 and TWP_DATE < :T"),
        {{"T", moment.days()}});
}

bool Free_Truck_Of_Docket(int truckId, int plant, int number, int toPlant, DateTime returned, int xmtStatus) {
    // Asks first whether the current row has the docket, since the update below has no serial
    // condition and would also change a planned row that carries it.
    const auto carried =
        Open_Sql(QStringLiteral("select TWP_TRUCK_ID from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T "
                                "and TWP_SERIAL = 0 and TWP_SD_PLANT = :P and TWP_SD_NUMBER = :N"),
                 {{"T", truckId}, {"P", plant}, {"N", number}});
    if (carried->Eof())
        return false;
    // TWP_TRIPS is not touched, so the trip stays counted.
    Exec_Sql(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_PLANT = :TP, TWP_SD_PLANT = 0, TWP_STATUS = 0, "
                       "TWP_OUT_OF_PLANT = 'F', TWP_SD_NUMBER = 0, TWP_SD_ORDER_PLANT = 0, "
                       "TWP_SD_ORDER_NUMBER = 0, TWP_DISTANCE = 0, TWP_LAST_RETURN = :R, TWP_XMT_STATUS = :X "
                       "where TWP_TRUCK_ID = :T and TWP_SD_PLANT = :P and TWP_SD_NUMBER = :N"),
        {{"TP", toPlant},
         {"R", returned.days()},
         {"X", xmtStatus},
         {"T", truckId},
         {"P", plant},
         {"N", number}});
    return true;
}

int Move_Work_Plan_Docket(int truckId, int oldPlant, int oldNumber, int newPlant, int newNumber) {
    // With a new number of 0 the row also gets status 0; with 512 the fragment is empty and the
    // row keeps the status it had.
    const QString status = newNumber <= 0 ? QStringLiteral(", TWP_STATUS = 0") : QString();
    return Exec_Sql(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_SD_PLANT = :NP, TWP_SD_NUMBER = :NN") + status +
            QStringLiteral(" where TWP_TRUCK_ID = :T and TWP_SD_PLANT = :P and TWP_SD_NUMBER = :N"),
        {{"NP", newPlant}, {"NN", newNumber}, {"T", truckId}, {"P", oldPlant}, {"N", oldNumber}});
}
