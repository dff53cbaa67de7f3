#include "core/dispatch/work_plan_writes.h"

#include "core/db/db_statements.h"
#include "core/dispatch/trucks.h"

namespace {
constexpr int kReplacedStatus = 101;
constexpr int kDriverNameLength = 25;
} // namespace

void Mark_Planned_Shift_Replaced(int truckId, DateTime day, int dispatcher) {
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
    const DateTime day = s.day.datePart();
    Exec_Sql(QStringLiteral("delete from XQ_TRC_WORK_PLAN where TWP_DATE = :D and TWP_TRUCK_ID = :T and "
                            "TWP_SERIAL = :N"),
             {{"D", day.days()}, {"T", s.truckId}, {"N", day.dayNumber()}});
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

void Release_Work_Plan_Order(int orderPlant, int orderNumber) {
    Exec_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = 0, TWP_ORDER_NUMBER = 0"
                            " where TWP_ORDER_PLANT = :P and TWP_ORDER_NUMBER = :N"),
             {{"P", orderPlant}, {"N", orderNumber}});
}
