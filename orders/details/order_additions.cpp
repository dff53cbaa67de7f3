/*
 * Checks, loads and saves the additions of an order, which are kept in memory as one list per
 * kind. The kinds share one stored table and are told apart by the range of the stored code, while
 * the lists hold the code as the user picks it. Loading filters by that range and converts the
 * code back; saving converts it again and rewrites the rows of all the lists together. Edits reach
 * the database only through that save.
 */
#include "orders/details/order_additions.h"

#include "core/orders/order_rows.h"
#include "core/orders/order_writes.h"
#include "core/values/value_readers.h"

#include <algorithm>

namespace {

// Whether a stored code is of the kind: item additions above 0, transport ones from -1 to -99999999,
// technical ones below -100000000.
bool ofKind(int code, OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Item:
        return code > 0;
    case OrderAdditionKind::Transport:
        return code < 0 && code > -100000000;
    case OrderAdditionKind::Technical:
        return code < -100000000;
    case OrderAdditionKind::None:
        break;
    }
    // None matches every code, so loading with it keeps all kinds.
    return true;
}

} // namespace

int Addition_Code_Table(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Item:
        return 3203;
    case OrderAdditionKind::Transport:
        return 3604;
    case OrderAdditionKind::Technical:
        return 3205;
    case OrderAdditionKind::None:
        break;
    }
    return 0;
}

// All checks run before the list is touched, so a refused line leaves the rows and the new-row
// mode as they were.
QStringList OrderAdditionList::put(const OrderAdditionLine& line) {
    QStringList refused;
    // Code 0 would be stored as no addition of any kind (0, or the technical base), so it is missing too.
    if (line.code <= 0)
        refused << QStringLiteral("Addition Code Is Missing");
    // Written as a negation so that a quantity that is not a number is refused too.
    if (!(line.quantity > 0))
        refused << QStringLiteral("Qty Must be Higher then 0");
    if (!refused.isEmpty())
        return refused;
    double maxQty = 0;
    // The limit counts only when the lookup succeeds; otherwise maxQty could still be 0 and would
    // refuse every quantity.
    if (Get_Val_Fld_Real(Addition_Code_Table(m_kind), line.code, QStringLiteral("MAX_QTY"), maxQty) &&
        line.quantity > maxQty)
        return {QStringLiteral("Qty too high !")};
    // An update may keep its own code: with row 1 current, only the other rows are compared. A new
    // line is compared with every row, the current one included.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].code == line.code && (appending() || i != m_current))
            return {QStringLiteral("Same addition not allowed twice")};
    OrderAdditionLine kept = line;
    if (m_kind == OrderAdditionKind::Technical)
        kept.item.clear();
    if (m_kind != OrderAdditionKind::Item)
        kept.dispatcherControl = false;
    store(kept);
    return {};
}

QList<OrderAdditionLine> Load_Order_Additions(int plant, int number, OrderAdditionKind kind) {
    // Read by code; transport and technical codes are shown from the one nearest 0 down.
    QList<OrderAdditionRow> stored = Read_Order_Additions(plant, number);
    // Ascending codes -3, -2, -1 become -1, -2, -3.
    if (kind == OrderAdditionKind::Transport || kind == OrderAdditionKind::Technical)
        std::reverse(stored.begin(), stored.end());
    QList<OrderAdditionLine> rows;
    for (const OrderAdditionRow& a : stored) {
        if (!ofKind(a.code, kind))
            continue;
        OrderAdditionLine line;
        line.code = Order_Addition_Value_Line(a.code);
        line.item = a.item;
        line.quantity = a.qnt;
        line.remark = a.explain;
        // Any stored type other than "D" loads as false, and an item addition is then saved back
        // as "C".
        line.dispatcherControl = kind == OrderAdditionKind::Item && a.additionType == QLatin1String("D");
        rows << line;
    }
    return rows;
}

void Write_Order_Additions(int plant, int number, const QList<const OrderAdditionList*>& lists,
                           bool newOrder) {
    // The delete must come before the insert and covers every kind, so a kind whose list is not
    // passed in loses its stored rows.
    if (!newOrder)
        Delete_Order_Additions(plant, number);
    QList<OrderAdditionValues> additions;
    for (const OrderAdditionList* list : lists) {
        for (const OrderAdditionLine& line : list->rows()) {
            // Only an item addition says who controls it.
            const QVariant type = list->kind() != OrderAdditionKind::Item ? QVariant()
                                  : line.dispatcherControl                ? QStringLiteral("D")
                                                                          : QStringLiteral("C");
            // The remark is cut to its first 50 characters, so a longer one comes back shortened
            // at the next load.
            additions.append({Order_Addition_Code(list->kind(), line.code), line.item, line.quantity,
                              line.remark.left(50), type});
        }
    }
    Insert_Order_Additions(plant, number, additions);
}
