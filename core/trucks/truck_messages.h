#pragma once
// Text messages addressed to trucks: rows of XQ_MESSAGES whose destination is the negated truck id.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

struct TruckMessage {
    qint64 number = 0;
    int truckId = 0;
    int type = 0; // a line of value table 35, or 0 for the row's own text
    QString description;
};

// The truck messages due by `now`, by number.
QList<TruckMessage> Read_Due_Truck_Messages(DateTime now);
// Deletes the truck messages due by `now` numbered up to `upTo`; returns how many went.
int Delete_Due_Truck_Messages(qint64 upTo, DateTime now);
