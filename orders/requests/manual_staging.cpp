/*
 * Stores, lists and deletes the staging rows of manual dockets and their additions. The rows go
 * through the shared load-request functions, the additions through SQL written here; the
 * dispatcher and key tie the two together. Row and additions are written and deleted by separate
 * calls and no transaction is opened here, so a caller that needs them to change together must
 * hold one.
 */
#include "orders/requests/manual_staging.h"

#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"

namespace {

constexpr int kExplainLength = 50;
// The physical ticket number of a request staged by hand.
constexpr int kStagedPhysicalNum = -1;

} // namespace

void Insert_Manual_Staging_Row(const LoadRequestRow& row) {
    Insert_Load_Request(LoadRequestKind::ManualStaging, row);
}

void Insert_Manual_Staging_Addition(int dispatcher, int key, const ManualStagingAddition& a) {
    // SDAT_DATETIME carries the entry's key. SDAT_MANUAL must be set here, because the read and
    // the delete below find only lines that have it.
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
    // The fields are read by position, so the select list and the initializer below must stay in
    // the same order.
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
    // Only both values at 0 mean that no order was given: plant 0 with number 57 still takes the
    // delete restricted to that order.
    if (orderPlant == 0 && orderNumber == 0)
        return Delete_Load_Request(dispatcher, key);
    return Delete_Load_Request_Of_Order(dispatcher, key, orderPlant, orderNumber);
}

int Delete_Manual_Staging_Additions(int dispatcher, int key) {
    // The 1 is kSdatManualLine written out in the SQL, here and in the select above; if the
    // constant changes, both must follow.
    return Exec_Sql(QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                   "SDAT_DATETIME = :K and SDAT_MANUAL = 1"),
                    {{"D", dispatcher}, {"K", key}});
}

QList<int> Manual_Staging_Keys(int dispatcher, int orderPlant, int orderNumber) {
    // Uses the same test for a missing order as the row delete, so both treat a given plant and
    // number alike.
    if (orderPlant == 0 && orderNumber == 0)
        return Load_Request_Numbers_With_Physical_Num(dispatcher, kStagedPhysicalNum);
    return Load_Request_Numbers_With_Physical_Num(dispatcher, kStagedPhysicalNum,
                                                  OrderKey{orderPlant, orderNumber});
}
