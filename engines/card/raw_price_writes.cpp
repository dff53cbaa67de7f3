/*
 * Adds dated raw-material prices and changes them in place, through bound statements on one table.
 * The update searches by the same five key columns the insert fills and sets just the price, so it
 * cannot move a price to another day or plant.
 */
#include "engines/card/raw_price_writes.h"

#include "core/db/db_statements.h"

void Insert_Raw_Price_Row(const RawPriceRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_RAW_PRICE"), {{QStringLiteral("RMP_SUPP_CODE"), r.supplier},
                                                    {QStringLiteral("RMP_SUPP_PLANT"), r.supplierPlant},
                                                    {QStringLiteral("RMP_RAW_MAT_CODE"), r.rawMat},
                                                    {QStringLiteral("RMP_PLANT"), r.plant},
                                                    {QStringLiteral("RMP_DATE"), r.day.days()},
                                                    {QStringLiteral("RMP_PRICE"), r.price}});
}

// The date is compared for equality and bound as given, so a day whose time part differs from the
// stored one matches nothing and gives 0.
int Update_Raw_Price_Row(const RawPriceRow& r) {
    return Exec_Sql(QStringLiteral("update XQ_RAW_PRICE set RMP_PRICE = :V where RMP_SUPP_CODE = :S"
                                   " and RMP_SUPP_PLANT = :L and RMP_RAW_MAT_CODE = :R and RMP_PLANT = :P"
                                   " and RMP_DATE = :D"),
                    {{"V", r.price},
                     {"S", r.supplier},
                     {"L", r.supplierPlant},
                     {"R", r.rawMat},
                     {"P", r.plant},
                     {"D", r.day.days()}});
}
