/*
 * Inserts, rewrites and deletes raw materials by code. The insert and the update share one column
 * list, so a column added there reaches both, while the insert alone adds the code and the group.
 */
#include "core/records/raw_mat_writes.h"

#include "core/db/db_statements.h"

namespace {

// The flag columns hold letters, so a bool has to pass through here before it is bound.
QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Every column but the code and the group.
SqlRow columns(const RawMatRow& r) {
    return {{QStringLiteral("RM_DESCRIPTION"), r.description},
            {QStringLiteral("RM_DESCRIPTION_ENG"), r.descriptionEng},
            {QStringLiteral("RM_ENTRY_UNIT"), r.entryUnit},
            {QStringLiteral("RM_STOCK_UNIT"), r.stockUnit},
            {QStringLiteral("RM_USAGE_UNIT"), r.usageUnit},
            {QStringLiteral("RM_MIX_UNIT"), r.mixUnit},
            {QStringLiteral("RM_ENTRY_FACTOR_M"), r.entryFactorM},
            {QStringLiteral("RM_ENTRY_FACTOR_D"), r.entryFactorD},
            {QStringLiteral("RM_USAGE_FACTOR_M"), r.usageFactorM},
            {QStringLiteral("RM_USAGE_FACTOR_D"), r.usageFactorD},
            {QStringLiteral("RM_IN_SILO"), flag(r.inSilo)},
            {QStringLiteral("RM_MAX_ENTRY"), r.maxEntry},
            {QStringLiteral("RM_IS_WEIGHED"), flag(r.weighed)},
            {QStringLiteral("RM_EXIT_WEIGH"), flag(r.exitWeigh)},
            {QStringLiteral("RM_RELATIVE_M"), r.relativeM},
            {QStringLiteral("RM_RELATIVE_D"), r.relativeD},
            {QStringLiteral("RM_ITEM_CODE"), r.itemCode},
            {QStringLiteral("RM_MODIF_GRP"), r.modifGroup},
            {QStringLiteral("RM_RELATIVE_GRP"), r.relativeGroup},
            {QStringLiteral("RM_RELATIVE_MAT_GRP"), r.relativeMatGroup},
            {QStringLiteral("RM_REPLACE"), r.replace},
            {QStringLiteral("RM_LINKED_RM_CODE"), r.linkedCode}};
}

} // namespace

void Insert_Raw_Mat_Row(const RawMatRow& row) {
    Insert_Sql_Row(QStringLiteral("XQ_RAW_MAT"),
                   SqlRow{{QStringLiteral("RM_CODE"), row.code}, {QStringLiteral("RM_GROUP"), row.group}} +
                       columns(row));
}

// The code serves only as the condition, and a changed group in the row is ignored. Every other
// column is overwritten, so the caller must fill the whole struct: a number left at its default
// writes 0 over the stored value, and a flag left at its default writes F.
int Update_Raw_Mat_Row(const RawMatRow& row) {
    return Update_Sql_Row(QStringLiteral("XQ_RAW_MAT"), columns(row),
                          {{QStringLiteral("RM_CODE"), row.code}});
}

// A code that has no row gives 0 and is not an error.
int Delete_Raw_Mat_Row(int code) {
    return Exec_Sql(QStringLiteral("delete from XQ_RAW_MAT where RM_CODE = :C"), {{"C", code}});
}
