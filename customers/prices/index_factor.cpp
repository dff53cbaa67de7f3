/*
 * Looks up the index value in force on a date and divides two such values into a price factor,
 * where a missing index or value gives 1 and so leaves a multiplied price as it was.
 */
#include "customers/prices/index_factor.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

bool Index_Value_On_Or_Before(int code, DateTime at, double& value) {
    auto q =
        Open_Sql(QStringLiteral("select INXV_VALUE from XQ_INDEX_VALUES where INXV_CODE = :C and INXV_DATE = "
                                "(select max(INXV_DATE) from XQ_INDEX_VALUES where INXV_CODE = :C2 "
                                "and INXV_DATE <= :D)"),
                 {{"C", code}, {"C2", code}, {"D", at.days()}});
    // `value` is left untouched here, so what the caller put in it beforehand survives.
    if (q->Eof())
        return false;
    value = q->FieldByName(QStringLiteral("INXV_VALUE")).AsFloat();
    return true;
}

double Get_Index_Factor(int code, DateTime date, DateTime baseDate) {
    if (code <= 0)
        return 1;
    TQZRZQQuery index;
    index.setSqlText(QStringLiteral("select INX_TYPE from XQ_INDEX where INX_CODE = ") +
                     QString::number(code));
    index.Open();
    if (index.Eof())
        return 1;
    double value = 0;
    if (!Index_Value_On_Or_Before(code, date, value))
        return 1;
    if (index.FieldByName(QStringLiteral("INX_TYPE")).AsString() == QLatin1String("A"))
        return value;
    double base = 0;
    if (!Index_Value_On_Or_Before(code, baseDate, base) || value <= 0 || base <= 0)
        return 1;
    // With 110 at the date and 100 at the base date the factor is 1.1.
    return value / base;
}
