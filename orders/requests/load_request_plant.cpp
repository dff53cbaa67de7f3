#include "orders/requests/load_request_plant.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/schema_def.h"
#include "engines/stock/production_use.h"
#include "orders/requests/load_request.h"

#include <stdexcept>

int Mark_Request_Taken(int dispatcher, int number) {
    return Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = :S where SDT_DISPATCHER = :D and "
                                   "SDT_DATE = :N and SDT_STATUS < :B"),
                    {{"S", RequestStatus::TakenByPlant},
                     {"D", dispatcher},
                     {"N", number},
                     {"B", RequestStatus::TakenByPlant}});
}

void Write_Preparation_Result(int dispatcher, int number, int batchBook, DateTime startProd, int status,
                              int errorCode, int dischargeType, const QString& message) {
    Exec_Sql(
        QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = :B, SDT_START_PROD = :T, SDT_STATUS = :S, "
                       "SDT_ERR_CODE = :E, SDT_DISCHARGE_TYPE = :C, SDT_MSG_TEXT = :M "
                       "where SDT_DISPATCHER = :D and SDT_DATE = :N"),
        {{"B", batchBook},
         {"T", startProd.days()},
         {"S", status},
         {"E", errorCode},
         {"C", dischargeType},
         {"M", message},
         {"D", dispatcher},
         {"N", number}});
}

int Set_Request_Docket(int dispatcher, int number, int docketPlant, int docketNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_PLANT = :P, SDT_SHD_NUM = :S, SDT_SHD_CREATED = 'F' "
                       "where SDT_DISPATCHER = :D and SDT_DATE = :N and coalesce(SDT_SHD_NUM, 0) = 0"),
        {{"P", docketPlant}, {"S", docketNumber}, {"D", dispatcher}, {"N", number}});
}

void Mark_Request_Produced(int dispatcher, int number, int status, DateTime endProd, int prodUnit,
                           int batcher, bool docketNotBuilt) {
    Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = :S, SDT_END_PROD = :E, "
                            "SDT_REQ_BATCH_TERMINAL = :U, SDT_BATCHER = :B%1 "
                            "where SDT_DISPATCHER = :D and SDT_DATE = :N")
                 .arg(docketNotBuilt ? QStringLiteral(", SDT_SHD_CREATED = 'F'") : QString()),
             {{"S", status},
              {"E", endProd.days()},
              {"U", prodUnit},
              {"B", batcher},
              {"D", dispatcher},
              {"N", number}});
}

void Give_Request_Back(int dispatcher, int number) {
    Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = 0, SDT_STATUS = :S "
                            "where SDT_DISPATCHER = :D and SDT_DATE = :N"),
             {{"S", RequestStatus::Returned}, {"D", dispatcher}, {"N", number}});
}

int Mark_Request_Started(int dispatcher, int number, double prodQnt, int unit, DateTime startProd,
                         int physicalNum) {
    return Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = SDT_STATUS + 100, SDT_QNT_PROD = :Q, "
                                   "SDT_PROD_UNIT = :U, SDT_START_PROD = :T, SDT_PHYSICAL_NUM = :F "
                                   "where SDT_DISPATCHER = :D and SDT_DATE = :N"),
                    {{"Q", prodQnt},
                     {"U", unit},
                     {"T", startProd.days()},
                     {"F", physicalNum},
                     {"D", dispatcher},
                     {"N", number}});
}

void Take_Request_Docket_Number(int dispatcher, int number, const RequestDocketNumber& v) {
    QString sql = QStringLiteral(
        "update XQ_SHD_TEMP set SDT_SHD_PLANT = :P, SDT_SHD_NUM = :S, SDT_SHD_CREATED = 'F', ");
    sql += v.status != 0 ? QStringLiteral("SDT_STATUS = :T, ")
                         : QStringLiteral("SDT_STATUS = SDT_STATUS + 100, ");
    sql += QStringLiteral("SDT_TRUCK_NO = :TN, SDT_TRUCK_ID = :TI, SDT_DRIVER_CODE = :DC, SDT_BATCHER = :B, "
                          "SDT_DRIVER_NAME = :DN, SDT_TRANSPORTER = :TR");
    if (v.physicalNum != 0)
        sql += QStringLiteral(", SDT_PHYSICAL_NUM = :PH");
    sql += QStringLiteral(" where SDT_DISPATCHER = :D and SDT_DATE = :N");
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("P")).setValue(v.docketPlant);
    q.ParamByName(QStringLiteral("S")).setValue(v.docketNumber);
    if (v.status != 0)
        q.ParamByName(QStringLiteral("T")).setValue(v.status);
    q.ParamByName(QStringLiteral("TN")).setValue(v.truckNo);
    q.ParamByName(QStringLiteral("TI")).setValue(v.truckId);
    q.ParamByName(QStringLiteral("DC")).setValue(v.driverCode);
    q.ParamByName(QStringLiteral("B")).setValue(v.batcher);
    q.ParamByName(QStringLiteral("DN")).setValue(v.driverName);
    q.ParamByName(QStringLiteral("TR")).setValue(v.transporter);
    if (v.physicalNum != 0)
        q.ParamByName(QStringLiteral("PH")).setValue(v.physicalNum);
    q.ParamByName(QStringLiteral("D")).setValue(dispatcher);
    q.ParamByName(QStringLiteral("N")).setValue(number);
    q.ExecSQL();
}

int Delete_Produced_Request(int dispatcher, int number) {
    return Exec_Kept_Sql(
        QStringLiteral("delete from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
        {{"D", dispatcher}, {"N", number}});
}

bool Claim_Request_Docket(int dispatcher, int number) {
    return Exec_Kept_Sql(
               QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_CREATED = 'T' where SDT_DISPATCHER = :D and "
                              "SDT_DATE = :N and SDT_SHD_CREATED = 'F'"),
               {{"D", dispatcher}, {"N", number}}) > 0;
}

void Delete_Request_Additions(int dispatcher, int number) {
    Exec_Kept_Sql(
        QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N "
                       "and SDAT_MANUAL = 0"),
        {{"D", dispatcher}, {"N", number}});
}

bool Is_Request_Column(const QString& column) {
    const TableDef* def = Find_Table_Def(QStringLiteral("XQ_SHD_TEMP"));
    return def && !column.isEmpty() && def->column(column);
}

int Write_Request_Result_Values(int physicalNum, const SqlRow& values) {
    if (physicalNum <= 0)
        throw std::invalid_argument("a result needs its physical ticket number");
    for (const auto& v : values)
        if (!Is_Request_Column(v.first))
            throw std::invalid_argument(("not a load request column: " + v.first).toStdString());
    if (values.isEmpty())
        return 0;
    return Update_Sql_Row(QStringLiteral("XQ_SHD_TEMP"), values,
                          {{QStringLiteral("SDT_PHYSICAL_NUM"), physicalNum}});
}

void Settle_Received_Load_Requests() {
    DbTransaction tx;
    Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_PLANT = 0 where SDT_SHD_PLANT = -1"));
    const QString marked = QStringLiteral("SDT_REQ_BATCH_TERMINAL = -999999999 and SDT_PHYSICAL_NUM >= 0");
    QList<QPair<int, int>> keys;
    {
        const auto q =
            Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from XQ_SHD_TEMP where ") + marked);
        for (; !q->Eof(); q->Next())
            keys.append({int(q->FieldByName(QStringLiteral("SDT_DISPATCHER")).AsInteger()),
                         int(q->FieldByName(QStringLiteral("SDT_DATE")).AsInteger())});
    }
    for (const auto& [dispatcher, number] : keys) {
        Exec_Sql(
            QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :P and SDAT_DATETIME = :D"),
            {{"P", dispatcher}, {"D", number}});
        Delete_Stored_Card(dispatcher, number);
    }
    Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = -SDT_PHYSICAL_NUM where ") + marked +
             QStringLiteral(" and SDT_PHYSICAL_NUM > 0"));
    Exec_Sql(QStringLiteral(
        "delete from XQ_SHD_TEMP where SDT_REQ_BATCH_TERMINAL = -999999999 and SDT_PHYSICAL_NUM = 0"));
    tx.commit();
}
