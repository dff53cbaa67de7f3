/*
 * Records what a plant uses: docket rows in XQ_SHD_PQNT and stock lines in XQ_STOCK_TRAN, besides
 * deleting stored cards. The stock functions take amounts used as positive numbers and store them
 * negated, so that a use lowers the stock. Insert_Use_Stock_Line writes a line of type 0 that
 * Add_Use_To_Stock_Line can later enlarge; drawn quantities have a type of their own and are not
 * reached by it.
 */
#include "engines/stock/production_use.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/moment_keys.h"

// Quantities and moisture are stored as the caller gives them; the two supplier columns are fixed
// at 0.
void Insert_Docket_Use(const DocketUseRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_PQNT"), {{QStringLiteral("SDQ_PLANT"), r.plant},
                                                   {QStringLiteral("SDQ_NUMBER"), r.number},
                                                   {QStringLiteral("SDQ_RAW_MAT"), r.rawMat},
                                                   {QStringLiteral("SDQ_SILO_CODE"), r.silo},
                                                   {QStringLiteral("SDQ_BASE_QNT"), r.base},
                                                   {QStringLiteral("SDQ_REQ_QNT"), r.req},
                                                   {QStringLiteral("SDQ_REAL_QNT"), r.real},
                                                   {QStringLiteral("SDQ_TARGET_QNT"), r.target},
                                                   {QStringLiteral("SDQ_HUM_PER"), r.moisture},
                                                   {QStringLiteral("SDQ_SUPP"), 0},
                                                   {QStringLiteral("SDQ_SUPP_PLANT"), 0}});
}

void Rekey_Docket_Use(int fromPlant, int fromNumber, int toPlant, int toNumber) {
    Exec_Kept_Sql(QStringLiteral("update XQ_SHD_PQNT set SDQ_PLANT = :TP, SDQ_NUMBER = :TN "
                                 "where SDQ_PLANT = :FP and SDQ_NUMBER = :FN"),
                  {{"TP", toPlant}, {"TN", toNumber}, {"FP", fromPlant}, {"FN", fromNumber}});
}

// The stored quantity is negative, so subtracting enlarges the use: -200 with a use of 50 becomes
// -250. STTR_DATETIME moves to the new moment while STTR_DATETIME_FROM keeps the start. If no line
// matches, nothing is written and the caller is not told.
void Add_Use_To_Stock_Line(int plant, int transaction, int line, double use, DateTime at) {
    Exec_Sql(QStringLiteral("update XQ_STOCK_TRAN set STTR_QNT = STTR_QNT - :Q, STTR_DATETIME = :T "
                            "where STTR_TYPE = 0 and STTR_RCV_PLANT = :P and STTR_TRANSACTION_NO = :N "
                            "and STTR_LINE_NO = :L"),
             {{"Q", use}, {"T", at.days()}, {"P", plant}, {"N", transaction}, {"L", line}});
}

namespace {

// Lines of drawn material: tenths of a second, so a minute after the drawing's own at the most.
constexpr int kDrawnLineSteps = 600;

// A stock line the plant's use of a silo writes: `type` 0 for a use, 30 for a drawn quantity.
void insertStockUse(int type, int plant, int transaction, int line, int silo, int rawMat, DateTime at,
                    DateTime from, double quantity) {
    // The sign is turned here and nowhere before, so callers must not negate. The plant goes into
    // both plant columns; Add_Use_To_Stock_Line finds the line by the receiving one.
    Insert_Sql_Row(QStringLiteral("XQ_STOCK_TRAN"), {{QStringLiteral("STTR_TYPE"), type},
                                                     {QStringLiteral("STTR_PLANT_NO"), plant},
                                                     {QStringLiteral("STTR_TRANSACTION_NO"), transaction},
                                                     {QStringLiteral("STTR_LINE_NO"), line},
                                                     {QStringLiteral("STTR_RCV_PLANT"), plant},
                                                     {QStringLiteral("STTR_SILO_NO"), silo},
                                                     {QStringLiteral("STTR_DATETIME"), at.days()},
                                                     {QStringLiteral("STTR_DATETIME_FROM"), from.days()},
                                                     {QStringLiteral("STTR_RAW_MAT_CODE"), rawMat},
                                                     {QStringLiteral("STTR_QNT"), -quantity}});
}

} // namespace

void Insert_Use_Stock_Line(int plant, int transaction, int line, int silo, int rawMat, DateTime at,
                           DateTime from, double use) {
    insertStockUse(0, plant, transaction, line, silo, rawMat, at, from, use);
}

int Insert_Drawn_Stock_Line(int plant, int transaction, int line, int silo, int rawMat, DateTime at,
                            double drawn) {
    return line + Insert_At_Free_Step(kDrawnLineSteps, [&](int step) {
               // A drawing has no duration, so its start and end are the same moment, and the step
               // changes the line number but not the time.
               insertStockUse(30, plant, transaction, line + step, silo, rawMat, at, at, drawn);
           });
}

// The request number is compared with MCT_DATETIME, so that column is matched by a whole number
// here. Every row under the two keys goes.
void Delete_Stored_Card(int dispatcher, int requestNumber) {
    Exec_Kept_Sql(
        QStringLiteral("delete from XQ_TEMP_MIX_COMP where MCT_PLANT_NO = :P and MCT_DATETIME = :D"),
        {{"P", dispatcher}, {"D", requestNumber}});
}
