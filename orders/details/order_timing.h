#pragma once
// The timing notes of a stored order (XQ_ORDER_TIMING): what the customer asked for on the phone and
// when. Each note is written at once, in a transaction of its own, apart from the order's save.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

struct OrderTimingNote {
    int id = 0;
    DateTime entered;         // COR_REQ_DATE
    DateTime clientRequested; // COR_CLIENT_REQ_DATE
    double quantity = 0;
    QString clientName;
    QString clientNumber;
    QString notes;
};

// The notes of an order in the order they were made.
QList<OrderTimingNote> Order_Timing_Notes(int plant, int number);
// Inserts a note entered now and returns its id.
int Insert_Order_Timing(int plant, int number, const OrderTimingNote& note);
// Updates the client's fields of a note; false when no note has that id.
bool Update_Order_Timing(const OrderTimingNote& note);
void Delete_Order_Timing(int id);
