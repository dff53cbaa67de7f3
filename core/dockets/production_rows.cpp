/*
 * Stores what a load's batches weighed and reported, moves those rows to another key, and closes a
 * docket's production. Each insert maps one struct field by field to named columns of one table,
 * with plant and docket number as the key all three tables share. That shared key lets
 * Rekey_Production_Rows carry the rows over in one loop. The end of production is written on the
 * docket row itself, its new status computed inside the update from the stored one.
 */
#include "core/dockets/production_rows.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"

void Insert_Batch_Qnt(const BatchQntRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_BATCH_QNT"), {{QStringLiteral("SBQ_PLANT"), r.plant},
                                                        {QStringLiteral("SBQ_SHD_NUMBER"), r.docketNumber},
                                                        {QStringLiteral("SBQ_BATCH_ID"), r.batchId},
                                                        {QStringLiteral("SBQ_SILO"), r.silo},
                                                        {QStringLiteral("SBQ_RM_CODE"), r.rawMat},
                                                        {QStringLiteral("SBQ_REQ_QNT"), r.requested},
                                                        {QStringLiteral("SBQ_TARGET_QNT"), r.target},
                                                        {QStringLiteral("SBQ_ACTUAL_QNT"), r.actual},
                                                        {QStringLiteral("SBQ_MOISTURE"), r.moisture}});
}

void Insert_Batch_Scale_Qnt(const BatchScaleRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_BATCH_SCALE_QNT"),
                   {{QStringLiteral("SSQ_PLANT"), r.plant},
                    {QStringLiteral("SSQ_SHD_NUMBER"), r.docketNumber},
                    {QStringLiteral("SSQ_BATCH_ID"), r.batchId},
                    {QStringLiteral("SSQ_SCALE"), r.scale},
                    {QStringLiteral("SSQ_TARE_START"), r.tareStart},
                    {QStringLiteral("SSQ_TARE_END"), r.tareEnd},
                    {QStringLiteral("SSQ_ACTUAL_QNT"), r.actual}});
}

// The moment goes in as its days() value, the same form in which End_Docket_Production writes
// SHD_END_PROD.
void Insert_Batch_Msg(const BatchMsgRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_BATCH_MSG"), {{QStringLiteral("SBM_PLANT"), r.plant},
                                                        {QStringLiteral("SBM_SHD_NUMBER"), r.docketNumber},
                                                        {QStringLiteral("SBM_DATETIME"), r.at.days()},
                                                        {QStringLiteral("SBM_BATCH_UNIT"), r.unit},
                                                        {QStringLiteral("SBM_BATCH_ID"), r.batchId},
                                                        {QStringLiteral("SBM_SILO"), r.silo},
                                                        {QStringLiteral("SBM_ERROR_CODE"), r.errorCode}});
}

void Rekey_Production_Rows(int fromPlant, int fromNumber, int toPlant, int toNumber) {
    // Each entry is a table with its plant and number columns. A further table keyed by docket has
    // to be added here, or its rows stay behind under the old key.
    static const char* const tables[][3] = {{"XQ_SHD_BATCH_QNT", "SBQ_PLANT", "SBQ_SHD_NUMBER"},
                                            {"XQ_SHD_BATCH_SCALE_QNT", "SSQ_PLANT", "SSQ_SHD_NUMBER"},
                                            {"XQ_SHD_BATCH_MSG", "SBM_PLANT", "SBM_SHD_NUMBER"}};
    // Names can't be bound as parameters, so they are put into the text, from the constants above
    // only; the keys are bound. For example, rows under plant 1, number -57 move to plant 1,
    // number 1200. A table with no rows under the old key is simply left unchanged.
    for (const auto& t : tables)
        Exec_Kept_Sql(QStringLiteral("update %1 set %2 = :TP, %3 = :TN where %2 = :FP and %3 = :FN")
                          .arg(QLatin1String(t[0]), QLatin1String(t[1]), QLatin1String(t[2])),
                      {{"TP", toPlant}, {"TN", toNumber}, {"FP", fromPlant}, {"FN", fromNumber}});
}

int Status_After_Production(int status) {
    // The last digit decides and the thousands are dropped: 1000 gives 1, 1001 gives 2, 1002 gives
    // 2, and 11 gives 12. Any change here must be made in kEndStatus too.
    return status % 10 <= 1 ? status % 1000 + 1 : status % 1000;
}

namespace {
// The status rule of Status_After_Production, in the statement, so the step reads the row it writes.
const char* const kEndStatus =
    "SHD_STATUS = CASE WHEN SHD_STATUS % 10 <= 1 THEN SHD_STATUS % 1000 + 1 ELSE SHD_STATUS % 1000 END";
} // namespace

// The CASE reads the status as stored before the update, so no earlier read can be out of date. A
// repeated call isn't neutral: a status of 0 becomes 1, then 2, and stays at 2 from there.
int End_Docket_Production(int plant, int number, DateTime at) {
    return Exec_Sql(
        QStringLiteral(
            "update XQ_SHIP_DOCK set SHD_END_PROD = :T, %1 where SHD_PLANT = :P and SHD_NUMBER = :N")
            .arg(QLatin1String(kEndStatus)),
        {{"T", at.days()}, {"P", plant}, {"N", number}});
}

// The batcher and unit are set in the same statement as the time and status, so the docket never
// shows one without the other.
int End_Docket_Production(int plant, int number, DateTime at, int batcher, int prodUnit) {
    return Exec_Sql(
        QStringLiteral("update XQ_SHIP_DOCK set SHD_END_PROD = :T, %1, SHD_BATCHER = :B, SHD_PROD_UNIT = :U "
                       "where SHD_PLANT = :P and SHD_NUMBER = :N")
            .arg(QLatin1String(kEndStatus)),
        {{"T", at.days()}, {"B", batcher}, {"U", prodUnit}, {"P", plant}, {"N", number}});
}
