#pragma once
// Orders placed through the outside ordering app (XQ_ORDERS_APP, with their additions in
// XQ_ORD_ADDITION_APP when an installation has that table): the list's condition, the additions of
// one order, and the dispatcher's accept or reject.
//
// An acceptance writes the customer order, its additions and its waiting supply-queue row, and marks
// the app order accepted, in one transaction: a half-copied order is worse than none. Its number is
// drawn before the transaction and stays used when it fails. Refused checks write nothing; any
// failure after them leaves only the app order's status 2. Nothing here shows anything: the caller
// shows the messages once the transaction is over.

#include "core/types/datetime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace AppOrderStatus {
inline constexpr int New = 0;
inline constexpr int Rejected = 1;
inline constexpr int Failed = 2;
inline constexpr int Accepted = 3;
inline constexpr int Waiting = 4; // seen by a dispatcher, not decided
} // namespace AppOrderStatus

// Whether the order may still be accepted or rejected.
bool App_Order_Open(int status);

// The list's condition: today's arrivals in any state ("Daily Orders"), else the open ones that
// arrived in the last `lastDays` days (ini CONCRETE/APP_ORDER_DISPLAY_LAST_HOURS counts days).
QString App_Orders_Condition(bool daily, int plant, DateTime now, int lastDays);

struct AppOrderAddition {
    QString item; // trimmed
    double quantity = 0;
    QString description; // of the item; empty when no item has the code
    int code = 0;        // line of value table 3203; 0 when none stands for the item
};

// The additions of an app order by item; none without the additions table.
QList<AppOrderAddition> Load_App_Additions(int plant, int appNumber);

// The item addition that stands for an item: the lowest line of value table 3203 whose ITEM_CODE is
// the item (trimmed, without case); 0 when none.
int App_Addition_Code(const QString& item);

struct AppAcceptResult {
    bool refused = false; // a check failed: nothing written, status unchanged
    int status = -1;      // the app order's new status, -1 when unchanged
    int orderNumber = 0;  // the customer order written
    QStringList messages; // to show, in order (already translated)
};

// Accepts the app order: the checks (item, customer, site, the additions' codes), then the writes.
// The order goes to the dispatcher of ini Concrete/Dispatcher.
AppAcceptResult Accept_App_Order(int plant, int appNumber);

// The board's mark after its app orders window closed: the plant's new app orders become seen
// (Waiting); with daily only those that arrived today. The number of orders marked.
int Mark_App_Orders_Seen(bool daily, int plant, DateTime now);

// Marks an open app order rejected; false when it is not open (any more).
bool Reject_App_Order(int plant, int appNumber);

// An order received as a file from the ordering application: its columns as read (each one of the
// received-order columns), and its additions with the order key they were read under.
struct ReceivedAppAddition {
    QVariant plant, orderNumber; // null when the order's key was not read before the additions
    QString item;
    double quantity = 0;
};
struct ReceivedAppAdditionFailure {
    ReceivedAppAddition addition;
    QString error;
};
// Writes the received order and its additions in one transaction: a failed order writes nothing; a
// failed addition is left out and returned, the order and the other additions are written. Throws on
// the failure of the order row, and on an addition the database did not answer for (DbError::notAnswered),
// writing nothing then.
QList<ReceivedAppAdditionFailure> Insert_Received_App_Order(const QList<QPair<QString, QVariant>>& order,
                                                            const QList<ReceivedAppAddition>& additions);
