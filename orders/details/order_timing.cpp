/*
 * Reads, inserts, updates and deletes the timing notes of an order directly in their table.
 * Reading goes by plant and order number, while changing and deleting go by the id that reading or
 * inserting returned. Each write commits its own transaction, so a note stays stored whatever
 * becomes of other edits to the order.
 */
#include "orders/details/order_timing.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"

QList<OrderTimingNote> Order_Timing_Notes(int plant, int number) {
    auto q =
        Open_Sql(QStringLiteral("select ID, COR_REQ_DATE, COR_CLIENT_REQ_DATE, COR_QNT, COR_CLIENT_NAME, "
                                "COR_CLIENT_NUMBER, COR_NOTES from XQ_ORDER_TIMING where COR_PLANT = :P and "
                                "COR_ORDER_NUM = :N order by ID"),
                 {{"P", plant}, {"N", number}});
    QList<OrderTimingNote> notes;
    // Fields are read by their position in the select above, so both lists must be changed
    // together. An order without notes gives an empty list.
    for (; !q->Eof(); q->Next()) {
        OrderTimingNote n;
        n.id = int(q->Fields(0).AsInteger());
        n.entered = q->Fields(1).AsDateTime();
        n.clientRequested = q->Fields(2).AsDateTime();
        n.quantity = q->Fields(3).AsFloat();
        n.clientName = q->Fields(4).AsString();
        n.clientNumber = q->Fields(5).AsString();
        n.notes = q->Fields(6).AsString();
        notes << n;
    }
    return notes;
}

// The id and entered time in the passed note are ignored: the key is read back after the insert,
// and the entry time is the current time.
int Insert_Order_Timing(int plant, int number, const OrderTimingNote& note) {
    DbTransaction t;
    // Writers of notes take turns, so the highest key read back below is the one just written.
    Take_Writers_Turn(QStringLiteral("XQ_ORDER_TIMING"));
    Insert_Sql_Row(QStringLiteral("XQ_ORDER_TIMING"),
                   {{QStringLiteral("COR_PLANT"), plant},
                    {QStringLiteral("COR_ORDER_NUM"), number},
                    {QStringLiteral("COR_REQ_DATE"), Now().roundedToMSec().days()},
                    {QStringLiteral("COR_CLIENT_REQ_DATE"), note.clientRequested.roundedToMSec().days()},
                    {QStringLiteral("COR_QNT"), note.quantity},
                    {QStringLiteral("COR_CLIENT_NAME"), note.clientName},
                    {QStringLiteral("COR_CLIENT_NUMBER"), note.clientNumber},
                    {QStringLiteral("COR_NOTES"), note.notes}});
    auto q = Open_Sql(
        QStringLiteral("select max(ID) from XQ_ORDER_TIMING where COR_PLANT = :P and COR_ORDER_NUM = :N"),
        {{"P", plant}, {"N", number}});
    // An aggregate without grouping returns exactly one row, and after the insert above it cannot
    // be null, so no end-of-data check is needed. Reading before the commit keeps the insert and
    // its key in one transaction.
    const int id = int(q->Fields(0).AsInteger());
    t.commit();
    return id;
}

// The entry time is not among the columns set, so it stays as first written; the order a note
// belongs to cannot be changed here either.
bool Update_Order_Timing(const OrderTimingNote& note) {
    DbTransaction t;
    const int changed =
        Update_Sql_Row(QStringLiteral("XQ_ORDER_TIMING"),
                       {{QStringLiteral("COR_CLIENT_REQ_DATE"), note.clientRequested.roundedToMSec().days()},
                        {QStringLiteral("COR_QNT"), note.quantity},
                        {QStringLiteral("COR_CLIENT_NAME"), note.clientName},
                        {QStringLiteral("COR_CLIENT_NUMBER"), note.clientNumber},
                        {QStringLiteral("COR_NOTES"), note.notes}},
                       {{QStringLiteral("ID"), note.id}});
    t.commit();
    // An unknown id changes no row and gives false, not an error.
    return changed > 0;
}

// An unknown id deletes nothing, and the caller is not told.
void Delete_Order_Timing(int id) {
    DbTransaction t;
    Exec_Sql(QStringLiteral("delete from XQ_ORDER_TIMING where ID = :I"), {{"I", id}});
    t.commit();
}
