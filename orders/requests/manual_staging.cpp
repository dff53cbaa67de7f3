#include "orders/requests/manual_staging.h"

namespace {

constexpr int kExplainLength = 50;

// The order part of a staging condition: nothing for a free list.
QString orderCondition(int orderPlant, int orderNumber) {
    if (orderPlant == 0 && orderNumber == 0)
        return {};
    return QStringLiteral(" and SDT_ORDER_PLANT = :OP and SDT_ORDER_NO = :ON");
}

} // namespace

void Insert_Manual_Staging_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_TEMP"), columns);
}

void Insert_Manual_Staging_Addition(int dispatcher, int key, const ManualStagingAddition& a) {
    Insert_Sql_Row(QStringLiteral("XQ_SHDT_ADDITION"), {{"SDAT_DISPATCHER", dispatcher},
                                                        {"SDAT_DATETIME", key},
                                                        {"SDAT_TYPE", a.type},
                                                        {"SDAT_CODE", a.code},
                                                        {"SDAT_ITEM", a.item},
                                                        {"SDAT_QNT", a.qnt},
                                                        {"SDAT_AMMOUNT", 0},
                                                        {"SDAT_EXPLAIN", a.explain.left(kExplainLength)},
                                                        {"SDAT_MANUAL", kSdatManualLine}});
}

QList<ManualStagingAddition> Manual_Staging_Additions(int dispatcher, int key) {
    QList<ManualStagingAddition> out;
    for (auto q = Open_Sql(QStringLiteral("select SDAT_TYPE, SDAT_CODE, SDAT_ITEM, SDAT_QNT, SDAT_EXPLAIN "
                                          "from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                          "SDAT_DATETIME = :K and SDAT_MANUAL = 1 "
                                          "order by SDAT_TYPE, SDAT_CODE"),
                           {{"D", dispatcher}, {"K", key}});
         !q->Eof(); q->Next())
        out << ManualStagingAddition{q->Fields(0).AsString(), int(q->Fields(1).AsInteger()),
                                     q->Fields(2).AsString(), q->Fields(3).AsFloat(),
                                     q->Fields(4).AsString()};
    return out;
}

int Delete_Manual_Staging_Row(int dispatcher, int key, int orderPlant, int orderNumber) {
    const QString sql =
        QStringLiteral("delete from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :K") +
        orderCondition(orderPlant, orderNumber);
    if (orderCondition(orderPlant, orderNumber).isEmpty())
        return Exec_Sql(sql, {{"D", dispatcher}, {"K", key}});
    return Exec_Sql(sql, {{"D", dispatcher}, {"K", key}, {"OP", orderPlant}, {"ON", orderNumber}});
}

int Delete_Manual_Staging_Additions(int dispatcher, int key) {
    return Exec_Sql(QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                   "SDAT_DATETIME = :K and SDAT_MANUAL = 1"),
                    {{"D", dispatcher}, {"K", key}});
}

QList<int> Manual_Staging_Keys(int dispatcher, int orderPlant, int orderNumber) {
    const QString sql = QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_DISPATCHER = :D and "
                                       "SDT_PHYSICAL_NUM = -1") +
                        orderCondition(orderPlant, orderNumber) + QStringLiteral(" order by SDT_DATE");
    const auto q = orderCondition(orderPlant, orderNumber).isEmpty()
                       ? Open_Sql(sql, {{"D", dispatcher}})
                       : Open_Sql(sql, {{"D", dispatcher}, {"OP", orderPlant}, {"ON", orderNumber}});
    QList<int> keys;
    for (; !q->Eof(); q->Next())
        keys << int(q->Fields(0).AsInteger());
    return keys;
}
