/*
 * Stores the weighed quantity of one silo in one batch as a new row of XQ_SHD_BATCH_QNT, pairing
 * each field of the struct with its column by name.
 */
#include "core/records/production_rows.h"

#include "core/db/db_statements.h"

// The row goes in as given: the key is neither checked nor negated here, so for a load without a
// docket the caller must fill in the negated key itself.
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
