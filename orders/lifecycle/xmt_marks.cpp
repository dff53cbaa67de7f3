#include "orders/lifecycle/xmt_marks.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "engines/stock/production_use.h"

namespace {
void deleteParts(int dispatcher, int number) {
    Exec_Sql(QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N"),
             {{"D", dispatcher}, {"N", number}});
    Delete_Stored_Card(dispatcher, number);
}
} // namespace

void Take_Over_Request(int dispatcher, int number, int plant) {
    Exec_Sql(QStringLiteral(
                 "update XQ_SHD_TEMP set SDT_REQ_PLANT = :P where SDT_DISPATCHER = :D and SDT_DATE = :N"),
             {{"P", plant}, {"D", dispatcher}, {"N", number}});
}

void Request_Left_Plant(int dispatcher, int number, int physicalNum) {
    DbTransaction t;
    if (physicalNum != 0)
        Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = :X where SDT_DISPATCHER = :D and "
                                "SDT_DATE = :N"),
                 {{"X", -physicalNum}, {"D", dispatcher}, {"N", number}});
    else
        Exec_Sql(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
                 {{"D", dispatcher}, {"N", number}});
    deleteParts(dispatcher, number);
    t.commit();
}

int Drop_Requests_For_Dispatchers() {
    const auto q =
        Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from XQ_SHD_TEMP where SDT_REQ_PLANT < 0 "
                                "order by SDT_DISPATCHER, SDT_DATE"));
    int done = 0;
    for (; !q->Eof(); q->Next()) {
        const int dispatcher = int(q->FieldByName(QStringLiteral("SDT_DISPATCHER")).AsInteger());
        const int number = int(q->FieldByName(QStringLiteral("SDT_DATE")).AsInteger());
        DbTransaction t;
        deleteParts(dispatcher, number);
        done += Exec_Sql(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N "
                                        "and SDT_REQ_PLANT < 0"),
                         {{"D", dispatcher}, {"N", number}});
        t.commit();
    }
    return done;
}

bool Clear_Docket_Request(int docketPlant, int docketNumber, bool deleteRows) {
    const auto q =
        Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE from XQ_SHD_TEMP where SDT_SHD_PLANT = :P "
                                "and SDT_SHD_NUM = :N order by SDT_DISPATCHER, SDT_DATE"),
                 {{"P", docketPlant}, {"N", docketNumber}});
    if (q->Eof())
        return false;
    DbTransaction t;
    deleteParts(int(q->FieldByName(QStringLiteral("SDT_DISPATCHER")).AsInteger()),
                int(q->FieldByName(QStringLiteral("SDT_DATE")).AsInteger()));
    if (deleteRows)
        Exec_Sql(QStringLiteral("delete from XQ_SHD_TEMP where SDT_SHD_PLANT = :P and SDT_SHD_NUM = :N"),
                 {{"P", docketPlant}, {"N", docketNumber}});
    t.commit();
    return true;
}

void Mark_Orders_Sent(const QList<OrderXmtKey>& orders) {
    for (const OrderXmtKey& o : orders)
        Exec_Sql(QStringLiteral("update XQ_ORDERS set COR_UPDATE_CENTER = 'T' where COR_PLANT = :P and "
                                "COR_NUMBER = :N and COR_UPDATE_CENTER < 'T'"),
                 {{"P", o.plant}, {"N", o.number}});
}

void Delete_Closed_Active_Orders() {
    Exec_Sql(QStringLiteral("delete from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'C'"));
}
