#pragma once
// The three addition lists of a customer order (item, transport and technical additions), edited in
// memory with New, Add/Update and Delete/Undo and written with the order: every save replaces all
// the order's additions by the rows of the lists. Messages are returned for the form to show.

#include "orders/details/editable_rows.h"
#include "orders/rows/order_record.h"

#include <QList>
#include <QString>
#include <QStringList>

struct OrderAdditionLine {
    int code = 0; // the line of the kind's code table, as the user picks it
    QString item; // item and transport additions: the item the code stands for
    double quantity = 0;
    QString remark;
    bool dispatcherControl = false; // item additions: "D" under the dispatcher's control, else "C"
    friend bool operator==(const OrderAdditionLine&, const OrderAdditionLine&) = default;
};

// The code table of a kind: 3203 item, 3604 transport, 3205 technical additions.
int Addition_Code_Table(OrderAdditionKind kind);

class OrderAdditionList : public EditableRows<OrderAdditionLine> {
public:
    explicit OrderAdditionList(OrderAdditionKind kind) : m_kind(kind) {}

    OrderAdditionKind kind() const { return m_kind; }

    // Add (in new-row mode) or Update of the current row. The refusals, in order: a missing code,
    // a quantity not above 0 (both may be reported together), a quantity above the code's MAX_QTY,
    // a code already listed on another row. Empty when the line was taken.
    QStringList put(const OrderAdditionLine& line);
    // Removes the row; deleting the only row starts a new one.
    void remove(int index) { removeRow(index); }

private:
    OrderAdditionKind m_kind;
};

// The order's stored additions of one kind: item additions in key order, the other two by their
// stored code from the top, as the lists show them.
QList<OrderAdditionLine> Load_Order_Additions(int plant, int number, OrderAdditionKind kind);

// Replaces all the order's additions by the lists' rows, inside the caller's transaction; an order
// inserted in the same transaction (`newOrder`) has none to remove.
void Write_Order_Additions(int plant, int number, const QList<const OrderAdditionList*>& lists,
                           bool newOrder = false);
