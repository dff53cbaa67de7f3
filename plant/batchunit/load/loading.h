#pragma once
// The loading step of a batch unit: manual weighing (the "Manual" button, and the hand-off's fallback
// when the controller does not answer) and the discharge of a weighed load (the "Discharge" button and
// the link timers): the truck check, the result record of a UL controller matched to its request (or a
// request the controller produced on its own adopted), the materials added by hand, and the discharge
// by link type. A UL result record whose load the database did not take (DbError::notAnswered, from its
// storing through the end of production) goes back to the link to be handled again, and the error
// reaches the caller: the controller hands its results over once.

#include <QList>
#include <QString>

class BatchUnit;
class QObject;

void Man(BatchUnit& unit, QObject* sender);
void Load(BatchUnit& unit, QObject* sender);

// A silo of the unit that takes its material by hand (on no weighing channel) and has a request.
struct HandFedSilo {
    int siloNum = 0;    // BUS_NUM
    double qntReq = 0;  // BUS_REQ_QNT
    QString rawMatDesc; // RM_DESCRIPTION
    QString siloDesc;   // BUS_DESCRIPTION
};
// The unit's hand-fed silos with a request, in weighing order.
QList<HandFedSilo> Hand_Fed_Silos(int plant, int unit);
// Writes what was added by hand to each silo whose entry reads as a number above 0 ("*" and 0 write
// nothing); entries are by position in silos.
void Save_Hand_Fed_Quantities(int plant, int unit, const QList<HandFedSilo>& silos,
                              const QStringList& entries);
