#include "engines/batch/modif_writes.h"

#include "core/db/db_statements.h"

void Insert_Modif_Ticket_Row(const ModifTicketRow& t) {
    Insert_Sql_Row(QStringLiteral("XQ_MODIF_TICKETS"),
                   {{QStringLiteral("MDT_NO"), t.book},
                    {QStringLiteral("MDT_VER"), t.version},
                    {QStringLiteral("MDT_ACTIVE_DATE"), t.activeDate.days()},
                    {QStringLiteral("MDT_CREATE_DATE"), t.createDate.days()},
                    {QStringLiteral("MDT_EMPLOYEE"), t.employee},
                    {QStringLiteral("MDT_EXPLAIN"), t.explain}});
}

void Insert_Modif_Operation_Row(const ModifOperationRow& o) {
    SqlRow row{{QStringLiteral("MDO_NO"), o.book},
               {QStringLiteral("MDO_VER"), o.version},
               {QStringLiteral("MDO_ITEM_MASK"), o.itemMask},
               {QStringLiteral("MDO_RAW_MAT_GRP"), o.rawMatGroup},
               {QStringLiteral("MDO_MODIF_TYPE"), o.percentage ? QStringLiteral("T") : QStringLiteral("F")},
               {QStringLiteral("MDO_MODIF"), o.modif}};
    if (o.setOffGroup)
        row.append({QStringLiteral("MDO_SET_OFF_RMG"), *o.setOffGroup});
    if (o.setOffRatioMul)
        row.append({QStringLiteral("MDO_SET_OFF_RATIO_MUL"), *o.setOffRatioMul});
    if (o.setOffRatioDiv)
        row.append({QStringLiteral("MDO_SET_OFF_RATIO_DIV"), *o.setOffRatioDiv});
    Insert_Sql_Row(QStringLiteral("XQ_MODIF_OPERATIONS"), row);
}

int Delete_Modif_Operation_Row(int book, int version, const QString& itemMask, int rawMatGroup) {
    return Exec_Sql(QStringLiteral("delete from XQ_MODIF_OPERATIONS where MDO_NO = :N and MDO_VER = :V"
                                   " and MDO_ITEM_MASK = :M and MDO_RAW_MAT_GRP = :G"),
                    {{"N", book}, {"V", version}, {"M", itemMask}, {"G", rawMatGroup}});
}

void Delete_Modif_Versions_From(int book, int version) {
    Exec_Sql(QStringLiteral("delete from XQ_MODIF_TICKETS where MDT_NO = :B and MDT_VER >= :V"),
             {{"B", book}, {"V", version}});
    Exec_Sql(QStringLiteral("delete from XQ_MODIF_OPERATIONS where MDO_NO = :B and MDO_VER >= :V"),
             {{"B", book}, {"V", version}});
}
