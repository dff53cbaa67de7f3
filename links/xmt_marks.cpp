/*
 * Selects the unsent sensor samples by date and flags up to the requested number of them as sent,
 * one update per row.
 */
#include "links/xmt_marks.h"

#include "core/db/db_statements.h"

void Mark_Oldest_Sensor_Samples_Sent(int count) {
    // The key columns after the date make the choice among samples of equal date repeatable.
    const auto q =
        Open_Sql(QStringLiteral("select BUSS_PLANT, BUSS_BU_NUMBER, BUSS_NUM, BUSS_SAMPLE_DATE from "
                                "XQ_BU_SILO_SENSORS where BUSS_SENT = 0 or BUSS_SENT is null order by "
                                "BUSS_SAMPLE_DATE, BUSS_PLANT, BUSS_BU_NUMBER, BUSS_NUM"));
    // Stops at the count or at the last waiting row, whichever comes first; a count of 0 or less
    // updates nothing.
    for (int n = 0; n < count && !q->Eof(); ++n, q->Next())
        Exec_Sql(QStringLiteral("update XQ_BU_SILO_SENSORS set BUSS_SENT = 1 where BUSS_PLANT = :P and "
                                "BUSS_BU_NUMBER = :U and BUSS_NUM = :N and BUSS_SAMPLE_DATE = :D"),
                 {{"P", q->FieldByName(QStringLiteral("BUSS_PLANT")).AsInteger()},
                  {"U", q->FieldByName(QStringLiteral("BUSS_BU_NUMBER")).AsInteger()},
                  {"N", q->FieldByName(QStringLiteral("BUSS_NUM")).AsInteger()},
                  {"D", q->FieldByName(QStringLiteral("BUSS_SAMPLE_DATE")).AsFloat()}});
}
