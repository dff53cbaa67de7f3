/*
 * Reads, adds up, inserts, deletes and re-keys the XQ_SHD_PQNT rows of one docket, found by plant
 * and number. Each function runs one statement and keeps nothing for the next. A real quantity
 * above 0 marks a row as weighed, and both the deletion and the usage sum go by that.
 */
#include "engines/stock/docket_raw_qnt.h"

#include "core/db/db_statements.h"

bool Docket_Has_Raw_Qnt(int plant, int number) {
    const auto q = Open_Sql(QStringLiteral("select SDQ_RAW_MAT from XQ_SHD_PQNT where SDQ_PLANT = :P and "
                                           "SDQ_NUMBER = :N"),
                            {{"P", plant}, {"N", number}});
    return !q->Eof();
}

// With a real quantity of 0 the row is left alone by Delete_Docket_Weighed_Raw_Qnt, and
// Get_Shd_Raw_Mat_Qnt counts it by its requested quantity.
void Insert_Docket_Raw_Qnt(int plant, int number, const DocketRawQnt& line) {
    Insert_Sql_Row(QStringLiteral("XQ_SHD_PQNT"), {{QStringLiteral("SDQ_PLANT"), plant},
                                                   {QStringLiteral("SDQ_NUMBER"), number},
                                                   {QStringLiteral("SDQ_RAW_MAT"), line.rawMat},
                                                   {QStringLiteral("SDQ_SILO_CODE"), line.silo},
                                                   {QStringLiteral("SDQ_REQ_QNT"), line.qnt},
                                                   {QStringLiteral("SDQ_BASE_QNT"), line.qnt},
                                                   {QStringLiteral("SDQ_REAL_QNT"), 0},
                                                   {QStringLiteral("SDQ_TARGET_QNT"), 0},
                                                   {QStringLiteral("SDQ_HUM_PER"), 0},
                                                   {QStringLiteral("SDQ_SUPP"), 0},
                                                   {QStringLiteral("SDQ_SUPP_PLANT"), 0}});
}

// Requested quantities do not count here, so rows fresh from Insert_Docket_Raw_Qnt add 0.
double Docket_Real_Qnt_Total(int plant, int number) {
    const auto q = Open_Sql(QStringLiteral("select sum(SDQ_REAL_QNT) as TOTAL_REAL_QNT from XQ_SHD_PQNT "
                                           "where SDQ_PLANT = :P and SDQ_NUMBER = :N"),
                            {{"P", plant}, {"N", number}});
    return q->Eof() ? 0 : q->FieldByName(QStringLiteral("TOTAL_REAL_QNT")).AsFloat();
}

void Delete_Docket_Weighed_Raw_Qnt(int plant, int number) {
    Exec_Sql(QStringLiteral(
                 "delete from XQ_SHD_PQNT where SDQ_PLANT = :P and SDQ_NUMBER = :N and SDQ_REAL_QNT > 0"),
             {{"P", plant}, {"N", number}});
}

// Deletes nothing under the target key first; rows already there are not touched.
void Move_Docket_Raw_Qnt(int plant, int number, int toPlant, int toNumber) {
    Exec_Sql(QStringLiteral("update XQ_SHD_PQNT set SDQ_PLANT = :TP, SDQ_NUMBER = :TN "
                            "where SDQ_PLANT = :P and SDQ_NUMBER = :N"),
             {{"TP", toPlant}, {"TN", toNumber}, {"P", plant}, {"N", number}});
}

// Both bounds are included, so equal bounds ask for one material.
double Get_Shd_Raw_Mat_Qnt(int plant, int docketNumber, int lowMat, int highMat) {
    const auto q =
        Open_Sql(QStringLiteral("select SDQ_REQ_QNT, SDQ_REAL_QNT from XQ_SHD_PQNT where SDQ_PLANT = "
                                ":P and SDQ_NUMBER = :N and SDQ_RAW_MAT >= :LO and SDQ_RAW_MAT <= :HI"),
                 {{"P", plant}, {"N", docketNumber}, {"LO", lowMat}, {"HI", highMat}});
    double total = 0;
    for (; !q->Eof(); q->Next()) {
        const double real = q->FieldByName(QStringLiteral("SDQ_REAL_QNT")).AsFloat();
        // Decided row by row: 480 weighed of 500 requested, and a second row of 200 requested with
        // nothing weighed, give 680.
        total += real > 0 ? real : q->FieldByName(QStringLiteral("SDQ_REQ_QNT")).AsFloat();
    }
    return total;
}
