/*
 * Inserts, reads back and deletes the XQ_STOCK_TRAN rows of one entry docket, found by type, plant
 * and transaction number. Reading gives back the structure that inserting takes, with the moment
 * stored as a number of days.
 */
#include "engines/stock/entry_stock.h"

#include "core/db/db_statements.h"

void Insert_Entry_Stock_Row(const EntryStockRow& r) {
    // An entry has one moment, so both date columns get it; reading back takes STTR_DATETIME
    // alone.
    Insert_Sql_Row(QStringLiteral("XQ_STOCK_TRAN"), {{QStringLiteral("STTR_TYPE"), r.type},
                                                     {QStringLiteral("STTR_PLANT_NO"), r.plant},
                                                     {QStringLiteral("STTR_TRANSACTION_NO"), r.number},
                                                     {QStringLiteral("STTR_LINE_NO"), r.line},
                                                     {QStringLiteral("STTR_RCV_PLANT"), r.receivingPlant},
                                                     {QStringLiteral("STTR_SILO_NO"), r.silo},
                                                     {QStringLiteral("STTR_DATETIME"), r.at.days()},
                                                     {QStringLiteral("STTR_DATETIME_FROM"), r.at.days()},
                                                     {QStringLiteral("STTR_RAW_MAT_CODE"), r.rawMat},
                                                     {QStringLiteral("STTR_QNT"), r.quantity}});
}

// A docket without rows gives an empty vector.
std::vector<EntryStockRow> Read_Entry_Stock_Rows(int type, int plant, int number) {
    auto q =
        Open_Sql(QStringLiteral("select STTR_LINE_NO, STTR_RCV_PLANT, STTR_RAW_MAT_CODE, STTR_SILO_NO, "
                                "STTR_DATETIME, STTR_QNT from XQ_STOCK_TRAN where STTR_TYPE = :T "
                                "and STTR_PLANT_NO = :P and STTR_TRANSACTION_NO = :N order by STTR_LINE_NO"),
                 {{"T", type}, {"P", plant}, {"N", number}});
    std::vector<EntryStockRow> rows;
    for (; !q->Eof(); q->Next()) {
        EntryStockRow r;
        // The query fixed these three, so they come from the arguments and are not selected.
        r.type = type;
        r.plant = plant;
        r.number = number;
        // Fields are read by position, 0 for the line up to 5 for the quantity, so the select list
        // and these lines must change together.
        r.line = int(q->Fields(0).AsInteger());
        r.receivingPlant = int(q->Fields(1).AsInteger());
        r.rawMat = int(q->Fields(2).AsInteger());
        r.silo = int(q->Fields(3).AsInteger());
        r.at = DateTime(q->Fields(4).AsFloat());
        r.quantity = q->Fields(5).AsFloat();
        rows.push_back(r);
    }
    return rows;
}

// There is no condition on the line: the docket's rows go together, and 0 means it had none.
int Delete_Entry_Stock_Rows(int type, int plant, int number) {
    return Exec_Sql(QStringLiteral("delete from XQ_STOCK_TRAN where STTR_TYPE = :T and STTR_PLANT_NO = :P "
                                   "and STTR_TRANSACTION_NO = :N"),
                    {{"T", type}, {"P", plant}, {"N", number}});
}
