/*
 * Reads the due truck messages and deletes them by the same test, a negative destination and a
 * date reached. Passing the last number read and the same time to the delete spares messages
 * numbered higher that arrived in between.
 */
#include "core/trucks/truck_messages.h"

#include "core/db/db_statements.h"

QList<TruckMessage> Read_Due_Truck_Messages(DateTime now) {
    QList<TruckMessage> out;
    auto q = Open_Sql(
        QStringLiteral("select MSG_NUMBER, MSG_DESTINATION, MSG_TYPE, MSG_DESCRIPTION from XQ_MESSAGES"
                       " where MSG_DESTINATION < 0 and MSG_TO_DO_DATE <= :NOW order by MSG_NUMBER"),
        {{"NOW", now.days()}});
    for (; !q->Eof(); q->Next()) {
        TruckMessage m;
        m.number = q->FieldByName(QStringLiteral("MSG_NUMBER")).AsInteger();
        // Destination -7 gives truck 7; the query admits only negatives, so the id is above zero.
        m.truckId = -int(q->FieldByName(QStringLiteral("MSG_DESTINATION")).AsInteger());
        m.type = int(q->FieldByName(QStringLiteral("MSG_TYPE")).AsInteger());
        m.description = q->FieldByName(QStringLiteral("MSG_DESCRIPTION")).AsString();
        out << m;
    }
    return out;
}

int Delete_Due_Truck_Messages(qint64 upTo, DateTime now) {
    return Exec_Sql(QStringLiteral("delete from XQ_MESSAGES where MSG_NUMBER <= :N and MSG_DESTINATION < 0"
                                   " and MSG_TO_DO_DATE <= :NOW"),
                    {{"N", upTo}, {"NOW", now.days()}});
}
