/*
 * Nets the newest count of a silo and material against its later stock lines, split by type into
 * added and taken. With a count of 100, a type-1 line of 20 and a type-0 line of -5, the result is
 * 115.
 */
#include "engines/stock/silo_inventory.h"

#include "core/db/db_statements.h"
#include "core/types/rounding.h"

#include <cmath>

double Get_Silo_Inventory(int plant, int silo, int rawMat) {
    double counted = 0, since = 0;
    {
        const auto q =
            Open_Sql(QStringLiteral("select INV_QNT_MEASURED, INV_DATE_TIME from XQ_INVENTORY where "
                                    "INV_PLANT_NUMBER = :P and INV_SILO_NUMBER = :S and INV_RAW_MAT = :M "
                                    "order by INV_DATE_TIME desc"),
                     {{"P", plant}, {"S", silo}, {"M", rawMat}});
        if (!q->IsEmpty()) {
            counted = q->FieldByName(QStringLiteral("INV_QNT_MEASURED")).AsFloat();
            since = q->FieldByName(QStringLiteral("INV_DATE_TIME")).AsFloat();
        }
    }
    // With no count, since stays 0 and the whole history is summed. A line dated exactly at the
    // count is left out.
    const auto q =
        Open_Sql(QStringLiteral("select STTR_TYPE, STTR_QNT from XQ_STOCK_TRAN where STTR_RCV_PLANT = :P "
                                "and STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :M and STTR_DATETIME > "
                                ":SINCE"),
                 {{"P", plant}, {"S", silo}, {"M", rawMat}, {"SINCE", since}});
    double added = 0, taken = 0;
    for (; !q->Eof(); q->Next()) {
        const qint64 type = q->FieldByName(QStringLiteral("STTR_TYPE")).AsInteger();
        const double qnt = q->FieldByName(QStringLiteral("STTR_QNT")).AsFloat();
        // Types 1, 11 and -21 add with their own sign; the others are taken by size, whichever
        // sign they were stored with.
        if (std::abs(type) % 10 == 1)
            added += qnt;
        else
            taken += std::abs(qnt);
    }
    return Round_By(QStringLiteral("R"), counted + added - taken, 0.001);
}
