/*
 * Updates the quantity columns that a batch unit's silos carry during a load, and the posting
 * moment of a physical silo. Unit silo rows are addressed by plant, unit and silo number, and only
 * the clearing covers a whole unit at once. The writes share columns, so a later call replaces
 * what an earlier one left there, and a column that a call does not name keeps its old value. The
 * order of the calls therefore decides what a row shows.
 */
#include "masterdata/plants/unit_silo_writes.h"

#include "core/db/db_statements.h"

// There is no condition on BUS_NUM, so one statement reaches all silos of the unit. The weighing
// order, the humidity and the target columns are not named and keep their values.
void Clear_Unit_Silo_Requests(int plant, int unit) {
    Exec_Sql(QStringLiteral(
                 "update XQ_BU_SILOS set BUS_REQ_QNT = 0, BUS_RET_QTY = 0, BUS_BASE_REQ_QNT = 0, "
                 "BUS_PERM_MODIF_QTY = 0, BUS_ACTUAL_QNT = 0, BUS_ACTUAL_QNT_TOTAL = 0, "
                 "BUS_REQ_QNT_TOTAL = 0, BUS_RET_QTY_REAL = 0 where BUS_PLANT = :P and BUS_BU_NUMBER = :U"),
             {{"P", plant}, {"U", unit}});
}

// r.req goes into both the batch and the total column: a request of 500 leaves BUS_REQ_QNT and
// BUS_REQ_QNT_TOTAL at 500. Targets, humidity and BUS_PERM_MODIF_QTY are left as they were.
int Write_Unit_Silo_Request(int plant, int unit, int silo, const UnitSiloRequest& r) {
    return Exec_Sql(
        QStringLiteral(
            "update XQ_BU_SILOS set BUS_REQ_QNT = :REQ_QNT, BUS_REQ_QNT_TOTAL = :QNT_TOTAL,"
            " BUS_BASE_REQ_QNT = :BASE_QNT, BUS_RET_QTY = :RET_QTY, BUS_RET_QTY_REAL = :RET_QTY_REAL,"
            " BUS_WGH_ORDER = :W_ORDER, BUS_ACTUAL_QNT = 0, BUS_ACTUAL_QNT_TOTAL = 0"
            " where BUS_PLANT = :P and BUS_BU_NUMBER = :U and BUS_NUM = :S"),
        {{"REQ_QNT", r.req},
         {"QNT_TOTAL", r.req},
         {"BASE_QNT", r.baseReq},
         {"RET_QTY", r.returned},
         {"RET_QTY_REAL", r.returnedReal},
         {"W_ORDER", r.weighOrder},
         {"P", plant},
         {"U", unit},
         {"S", silo}});
}

void Write_Unit_Silo_Totals(int plant, int unit, int silo, const UnitSiloTotals& t) {
    SqlRow values{{QStringLiteral("BUS_ACTUAL_QNT"), t.actual},
                  {QStringLiteral("BUS_REQ_QNT"), t.req},
                  {QStringLiteral("BUS_ACTUAL_QNT_TOTAL"), t.actualTotal},
                  {QStringLiteral("BUS_REQ_QNT_TOTAL"), t.reqTotal},
                  {QStringLiteral("BUS_HUMIDITY_PERCENT"), t.humidityPercent}};
    // Without targets the two columns stay out of the update altogether, so the row keeps its
    // earlier targets instead of getting the zeros that the struct starts with.
    if (t.withTargets) {
        values.append({QStringLiteral("BUS_TARGET_QNT"), t.target});
        values.append({QStringLiteral("BUS_TARGET_QNT_TOTAL"), t.targetTotal});
    }
    Update_Sql_Row(QStringLiteral("XQ_BU_SILOS"), values,
                   {{QStringLiteral("BUS_PLANT"), plant},
                    {QStringLiteral("BUS_BU_NUMBER"), unit},
                    {QStringLiteral("BUS_NUM"), silo}});
}

// With a reqTotal of 800 the row ends with BUS_REQ_QNT at 0 and BUS_REQ_QNT_TOTAL at 800. The base
// and returned quantities and the weighing order are not touched.
void Write_Unit_Silo_Batch_Totals(int plant, int unit, int silo, double reqTotal, double actualTotal,
                                  double targetTotal) {
    Update_Sql_Row(QStringLiteral("XQ_BU_SILOS"),
                   {{QStringLiteral("BUS_REQ_QNT_TOTAL"), reqTotal},
                    {QStringLiteral("BUS_ACTUAL_QNT_TOTAL"), actualTotal},
                    {QStringLiteral("BUS_ACTUAL_QNT"), 0.0},
                    {QStringLiteral("BUS_TARGET_QNT_TOTAL"), targetTotal},
                    {QStringLiteral("BUS_TARGET_QNT"), 0.0},
                    {QStringLiteral("BUS_REQ_QNT"), 0.0}},
                   {{QStringLiteral("BUS_PLANT"), plant},
                    {QStringLiteral("BUS_BU_NUMBER"), unit},
                    {QStringLiteral("BUS_NUM"), silo}});
}

// BUS_ACTUAL_QNT, the batch's own quantity, is not changed along with the total.
void Write_Unit_Silo_Actual_Total(int plant, int unit, int silo, double actualTotal) {
    Update_Sql_Row(QStringLiteral("XQ_BU_SILOS"), {{QStringLiteral("BUS_ACTUAL_QNT_TOTAL"), actualTotal}},
                   {{QStringLiteral("BUS_PLANT"), plant},
                    {QStringLiteral("BUS_BU_NUMBER"), unit},
                    {QStringLiteral("BUS_NUM"), silo}});
}

// The moment is stored as the number that days() gives, and the key has no unit because the row
// belongs to the plant's physical silo.
void Set_Silo_Last_Prod_To_Inv(int plant, int silo, DateTime at) {
    Exec_Sql(QStringLiteral(
                 "update XQ_PHIS_SILOS set PHS_LAST_PROD_TO_INV = :T where PHS_PLANT = :P and PHS_NUM = :S"),
             {{"T", at.days()}, {"P", plant}, {"S", silo}});
}
