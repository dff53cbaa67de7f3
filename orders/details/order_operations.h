#pragma once
// The follow-up operations of a customer order (value table 3207 types, each due at a time, with an
// explanation and a done mark), edited in memory with New, Add/Update and Delete/Undo and written
// with the order. The dispatcher's screen marks them done and addresses them by type, so a type
// occurs once per order, and a done operation is not changed here.

#include "core/types/datetime.h"
#include "orders/details/editable_rows.h"

#include <QList>
#include <QString>

struct OrderOperationLine {
    int type = 0;
    DateTime due;
    QString explain;
    bool done = false;
    friend bool operator==(const OrderOperationLine&, const OrderOperationLine&) = default;
};

class OrderOperationList : public EditableRows<OrderOperationLine> {
public:
    // Whether the row may be updated or deleted: not once it is done.
    bool mayChange(int index) const;

    // Add (new-row mode) or Update of the current row; the row keeps its done mark. Refuses a missing
    // type ("Order Oper Is Missing") and, when adding, a type already listed ("TYPE EXIST "). A done
    // row is left as it is.
    QString put(int type, DateTime due, const QString& explain);
    // Removes the row unless it is done; deleting the only row starts a new one.
    void remove(int index);
};

// The due time a new operation proposes: an hour before the order's start.
DateTime Proposed_Operation_Due(DateTime orderStart);

// The order's operations in key order.
QList<OrderOperationLine> Load_Order_Operations(int plant, int number);

// Replaces the order's operations by the list's rows, inside the caller's transaction. An operation
// type that was done before keeps when, by whom and when it was registered as done. For an order
// inserted in the same transaction (`newOrder`) there is nothing to replace or carry over.
void Write_Order_Operations(int plant, int number, const OrderOperationList& list, bool newOrder = false);

// Marks the order's operation of that type done, as the dispatcher's screen does: its remark becomes
// the old one, a comma and the new one; done at `doneOn` by the user, registered at `now`. False when
// the operation is missing or already done (nothing is written then).
bool Mark_Order_Operation_Done(int plant, int number, int type, const QString& remark, DateTime doneOn,
                               int userId, DateTime now);
