/*
 * Adds and removes rows of XQ_INVENTORY through the shared statement helpers. The moments of a
 * count are stored as the number that days() gives, and the delete compares with the same kind of
 * number, so both must keep using one form.
 */
#include "core/records/inventory_writes.h"

#include "core/db/db_statements.h"

void Insert_Inventory_Count_Row(const InventoryCountRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_INVENTORY"), {{QStringLiteral("INV_PLANT_NUMBER"), r.plant},
                                                    {QStringLiteral("INV_SILO_NUMBER"), r.silo},
                                                    {QStringLiteral("INV_RAW_MAT"), r.rawMat},
                                                    {QStringLiteral("INV_DATE_TIME"), r.at.days()},
                                                    {QStringLiteral("INV_LAST_INV_DATE"), r.lastCount.days()},
                                                    {QStringLiteral("INV_QNT_START"), r.start},
                                                    {QStringLiteral("INV_QNT_ENTRY"), r.entry},
                                                    {QStringLiteral("INV_QNT_USED"), r.used},
                                                    {QStringLiteral("INV_QNT_MEASURED"), r.measured},
                                                    {QStringLiteral("INV_QNT_ADJUSTMENT"), r.adjustment},
                                                    {QStringLiteral("INV_QNT_END"), r.end}});
}

int Delete_Inventory_Counts_After(int plant, int silo, int rawMat, DateTime after) {
    // The comparison is strict, so a count taken exactly at the given moment stays. Plant, silo
    // and material are all in the condition: without the material, later counts of other materials
    // in the silo would go too.
    return Exec_Sql(
        QStringLiteral("delete from XQ_INVENTORY where INV_PLANT_NUMBER = :P and INV_SILO_NUMBER = :S"
                       " and INV_RAW_MAT = :R and INV_DATE_TIME > :T"),
        {{"P", plant}, {"S", silo}, {"R", rawMat}, {"T", after.days()}});
}
