/*
 * Changes single rows of the orders table, each function keyed by plant and number and answering
 * whether the database reported a changed row. Four of the five hand their columns to
 * Update_Sql_Row with the shared key; Mark_Order_Sent writes its own SQL, because its condition
 * also tests the stored mark.
 */
#include "core/orders/order_state_writes.h"

#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"

namespace {

const QString& table() {
    return Order_Row_Shape().table();
}

SqlRow key(int plant, int number) {
    return {{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}};
}

} // namespace

bool Mark_Order_Sent(int plant, int number) {
    // Marks compare as text: 'F' and 'G' sort before 'T' and are replaced, while a stored 'T'
    // matches no row and gives false, just as a missing order does.
    return Exec_Sql(QStringLiteral("update %1 set COR_UPDATE_CENTER = 'T' where COR_PLANT = :P and "
                                   "COR_NUMBER = :N and COR_UPDATE_CENTER < 'T'")
                        .arg(table()),
                    {{"P", plant}, {"N", number}}) > 0;
}

bool Set_Order_Update_Centre(int plant, int number, QChar mark) {
    return Update_Sql_Row(table(), {{QStringLiteral("COR_UPDATE_CENTER"), QString(mark)}},
                          key(plant, number)) > 0;
}

bool Mark_Order_Shared(int plant, int number, DateTime reqDate) {
    return Update_Sql_Row(
               table(),
               {{QStringLiteral("COR_UPDATE_CENTER"), QString(QLatin1Char(OrderUpdateCentre::ChangedHere))},
                {QStringLiteral("COR_REQ_DATE"), reqDate.days()}},
               key(plant, number)) > 0;
}

bool Write_Order_Supply(int plant, int number, double currQnt, DateTime reqDate) {
    // Both values replace what is stored; nothing is subtracted here, so the caller passes the
    // remaining quantity already worked out.
    return Update_Sql_Row(
               table(),
               {{QStringLiteral("COR_CURR_QNT"), currQnt}, {QStringLiteral("COR_REQ_DATE"), reqDate.days()}},
               key(plant, number)) > 0;
}

bool Write_Order_Planned_Timing(int plant, int number, int freqMinutes, int reqPlant,
                                const QString& updateCentre) {
    return Update_Sql_Row(table(),
                          {{QStringLiteral("COR_FREQ"), freqMinutes},
                           {QStringLiteral("COR_REQ_PLANT"), reqPlant},
                           {QStringLiteral("COR_UPDATE_CENTER"), updateCentre}},
                          key(plant, number)) > 0;
}
