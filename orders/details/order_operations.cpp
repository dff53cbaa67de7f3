/*
 * Edits an order's operations in memory, loads and stores them, and marks a single one done
 * straight in the table. Loaded rows fill an OrderOperationList, whose edits pass through
 * mayChange so that done rows stay as they are, and Write_Order_Operations then replaces the
 * stored rows by the list. A list row holds only the done flag; when, by whom and when registered
 * stay in the table and are carried over by type during the write. Mark_Order_Operation_Done works
 * without the list and opens its own transaction.
 */
#include "orders/details/order_operations.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"

#include <QHash>

namespace {

constexpr int kExplainWidth = 80;

struct DoneDetails {
    QVariant on, by, registration;
};

} // namespace

// An index outside the list answers false as well, so put and remove need no range check of their
// own.
bool OrderOperationList::mayChange(int index) const {
    return index >= 0 && index < m_rows.size() && !m_rows[index].done;
}

// An empty result means no refusal, not that something was stored: a done current row, or none at
// all, also ends here with nothing changed.
QString OrderOperationList::put(int type, DateTime due, const QString& explain) {
    if (type <= 0)
        return QStringLiteral("Order Oper Is Missing");
    if (appending()) {
        for (const OrderOperationLine& row : m_rows)
            if (row.type == type)
                return QStringLiteral("TYPE EXIST ");
        store({type, due, explain, false});
    } else if (mayChange(m_current)) {
        store({type, due, explain, m_rows[m_current].done});
    }
    return {};
}

void OrderOperationList::remove(int index) {
    if (mayChange(index))
        removeRow(index);
}

// A twenty-fourth of a day is one hour: a start at 10:00 proposes 09:00, and one at 00:30 proposes
// 23:30 of the day before.
DateTime Proposed_Operation_Due(DateTime orderStart) {
    return orderStart.addDays(-1.0 / 24.0);
}

QList<OrderOperationLine> Load_Order_Operations(int plant, int number) {
    const auto q = Open_Sql(QStringLiteral("select ORP_OPER_TYPE, ORP_DATE_TO_DO, ORP_EXPLAIN, ORP_DONE from "
                                           "XQ_ORDER_OPER where ORP_PLANT = :P and ORP_NUMBER = :N order by "
                                           "ORP_OPER_TYPE, ORP_DATE_TO_DO"),
                            {{"P", plant}, {"N", number}});
    QList<OrderOperationLine> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({int(q->Fields(0).AsInteger()), q->Fields(1).AsDateTime(), q->Fields(2).AsString(),
                     q->Fields(3).AsString() == QLatin1String("T")});
    return rows;
}

void Write_Order_Operations(int plant, int number, const OrderOperationList& list, bool newOrder) {
    // The done details must be read before the delete below, which removes the only copy of them.
    QHash<int, DoneDetails> done;
    if (!newOrder) {
        const auto q =
            Open_Sql(QStringLiteral("select ORP_OPER_TYPE, ORP_DONE_ON, ORP_DONE_BY, ORP_DONE_REGISTRATION "
                                    "from XQ_ORDER_OPER where ORP_PLANT = :P and ORP_NUMBER = :N and "
                                    "ORP_DONE = 'T'"),
                     {{"P", plant}, {"N", number}});
        for (q->First(); !q->Eof(); q->Next())
            done.insert(int(q->Fields(0).AsInteger()),
                        {q->Fields(1).Value(), q->Fields(2).Value(), q->Fields(3).Value()});
        Exec_Sql(QStringLiteral("delete from XQ_ORDER_OPER where ORP_PLANT = :P and ORP_NUMBER = :N"),
                 {{"P", plant}, {"N", number}});
    }
    if (list.rows().isEmpty())
        return;
    Sql_Row_Inserter insert(QStringLiteral("XQ_ORDER_OPER"),
                            {QStringLiteral("ORP_PLANT"), QStringLiteral("ORP_NUMBER"),
                             QStringLiteral("ORP_DATE_TO_DO"), QStringLiteral("ORP_OPER_TYPE"),
                             QStringLiteral("ORP_EXPLAIN"), QStringLiteral("ORP_DONE"),
                             QStringLiteral("ORP_DONE_ON"), QStringLiteral("ORP_DONE_BY"),
                             QStringLiteral("ORP_DONE_REGISTRATION")});
    for (const OrderOperationLine& line : list.rows()) {
        // The done details only for a type that was done before; none otherwise.
        const DoneDetails d = line.done ? done.value(line.type) : DoneDetails();
        insert.insert({plant, number, line.due.days(), line.type, line.explain.left(kExplainWidth),
                       line.done ? QStringLiteral("T") : QStringLiteral("F"), d.on, d.by, d.registration});
    }
}

bool Mark_Order_Operation_Done(int plant, int number, int type, const QString& remark, DateTime doneOn,
                               int userId, DateTime now) {
    // The check and the update share one transaction; the early return leaves it uncommitted, with
    // nothing written.
    DbTransaction tx;
    const auto q =
        Open_Sql(QStringLiteral("select ORP_EXPLAIN, ORP_DONE from XQ_ORDER_OPER where ORP_PLANT = :P"
                                " and ORP_NUMBER = :N and ORP_OPER_TYPE = :T"),
                 {{"P", plant}, {"N", number}, {"T", type}});
    if (q->Eof() || q->FieldByName(QStringLiteral("ORP_DONE")).AsString().trimmed() == QLatin1String("T"))
        return false;
    const QString explain =
        q->FieldByName(QStringLiteral("ORP_EXPLAIN")).AsString() + QLatin1Char(',') + remark;
    // The joined text is cut to 80 characters from the front: an old explanation of 70 keeps its
    // comma and the first 9 characters of the new remark.
    Exec_Sql(QStringLiteral("update XQ_ORDER_OPER set ORP_EXPLAIN = :E, ORP_DONE_ON = :ON, ORP_DONE = 'T',"
                            " ORP_DONE_REGISTRATION = :REG, ORP_DONE_BY = :BY where ORP_PLANT = :P and"
                            " ORP_NUMBER = :N and ORP_OPER_TYPE = :T"),
             {{"E", explain.left(kExplainWidth)},
              {"ON", doneOn.roundedToMSec().days()},
              {"REG", now.roundedToMSec().days()},
              {"BY", userId},
              {"P", plant},
              {"N", number},
              {"T", type}});
    tx.commit();
    return true;
}
