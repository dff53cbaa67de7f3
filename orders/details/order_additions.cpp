#include "orders/details/order_additions.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"
#include "core/values/value_readers.h"

#include <optional>

namespace {

QString sqlOf(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Item:
        return QStringLiteral(" AND CORA_CODE > 0 order by CORA_CODE");
    case OrderAdditionKind::Transport:
        return QStringLiteral(" AND CORA_CODE < 0 and CORA_CODE > -100000000 order by CORA_CODE desc");
    case OrderAdditionKind::Technical:
        return QStringLiteral(" AND CORA_CODE < -100000000 order by CORA_CODE desc");
    case OrderAdditionKind::None:
        break;
    }
    return {};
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

QStringList OrderAdditionList::put(const OrderAdditionLine& line) {
    QStringList refused;
    // Code 0 would be stored as no addition of any kind (0, or the technical base), so it is missing too.
    if (line.code <= 0)
        refused << QStringLiteral("Addition Code Is Missing");
    if (!(line.quantity > 0))
        refused << QStringLiteral("Qty Must be Higher then 0");
    if (!refused.isEmpty())
        return refused;
    double maxQty = 0;
    if (Get_Val_Fld_Real(Addition_Code_Table(m_kind), line.code, QStringLiteral("MAX_QTY"), maxQty) &&
        line.quantity > maxQty)
        return {QStringLiteral("Qty too high !")};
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
    const auto q = Open_Sql(
        QStringLiteral(
            "select CORA_CODE, CORA_ITEM, CORA_QNT, CORA_EXPLAIN, CORA_ADDITION_TYPE from XQ_ORD_ADDITION "
            "where CORA_PLANT = :P AND CORA_NUMBER = :N") +
            sqlOf(kind),
        {{"P", plant}, {"N", number}});
    QList<OrderAdditionLine> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        OrderAdditionLine line;
        line.code = Order_Addition_Value_Line(int(q->FieldByName(QStringLiteral("CORA_CODE")).AsInteger()));
        line.item = q->FieldByName(QStringLiteral("CORA_ITEM")).AsString();
        line.quantity = q->FieldByName(QStringLiteral("CORA_QNT")).AsFloat();
        line.remark = q->FieldByName(QStringLiteral("CORA_EXPLAIN")).AsString();
        line.dispatcherControl =
            kind == OrderAdditionKind::Item &&
            q->FieldByName(QStringLiteral("CORA_ADDITION_TYPE")).AsString() == QLatin1String("D");
        rows << line;
    }
    return rows;
}

void Write_Order_Additions(int plant, int number, const QList<const OrderAdditionList*>& lists,
                           bool newOrder) {
    if (!newOrder)
        Exec_Sql(QStringLiteral("delete from XQ_ORD_ADDITION where CORA_PLANT = :P AND CORA_NUMBER = :N"),
                 {{"P", plant}, {"N", number}});
    std::optional<Sql_Row_Inserter> insert;
    for (const OrderAdditionList* list : lists) {
        for (const OrderAdditionLine& line : list->rows()) {
            if (!insert)
                insert.emplace(QStringLiteral("XQ_ORD_ADDITION"),
                               QStringList{QStringLiteral("CORA_PLANT"), QStringLiteral("CORA_NUMBER"),
                                           QStringLiteral("CORA_CODE"), QStringLiteral("CORA_ITEM"),
                                           QStringLiteral("CORA_QNT"), QStringLiteral("CORA_EXPLAIN"),
                                           QStringLiteral("CORA_ADDITION_TYPE")});
            // Only an item addition says who controls it.
            const QVariant type = list->kind() != OrderAdditionKind::Item ? QVariant()
                                  : line.dispatcherControl                ? QStringLiteral("D")
                                                                          : QStringLiteral("C");
            insert->insert({plant, number, Order_Addition_Code(list->kind(), line.code), line.item,
                            line.quantity, line.remark.left(50), type});
        }
    }
}
