/*
 * Writes the lines of XQ_SUPP_DOCK_LINES: inserts a line, deletes a docket's lines and updates
 * chosen columns. A docket is addressed by branch and number, a single line by its line number as
 * well, and the shape ties the columns to SuppDockLineRow for the insert. The update and delete
 * functions send their own SQL with bound values and pass on what Exec_Sql returns.
 */
#include "engines/runs/supp_dock_line_writes.h"

#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"

const RowShape<SuppDockLineRow>& Supp_Dock_Line_Row_Shape() {
    using R = SuppDockLineRow;
    // The second list is the key. A column added to the table needs its pair in the third list
    // before Insert_Supp_Dock_Line can fill it.
    static const RowShape<R> shape(
        QStringLiteral("XQ_SUPP_DOCK_LINES"),
        {QStringLiteral("SPDL_BRANCH"), QStringLiteral("SPDL_DOCKET_NO"), QStringLiteral("SPDL_LINE_NO")},
        {
            {"SPDL_BRANCH", &R::branch},
            {"SPDL_DOCKET_NO", &R::number},
            {"SPDL_LINE_NO", &R::line},
            {"SPDL_DATE_TIME", &R::date},
            {"SPDL_ITEM_CODE", &R::itemCode},
            {"SPDL_QNT", &R::qnt},
            {"SPDL_COST", &R::cost},
            {"SPDL_TRAN_COST", &R::tranCost},
            {"SPDL_FAIL_ON_ENTRY", &R::failOnEntry},
            {"SPDL_SAMPLE_NUM", &R::sampleNum},
            {"SPDL_INV_BRANCH", &R::invBranch},
            {"SPDL_INV_NUMBER", &R::invNumber},
        });
    return shape;
}

void Insert_Supp_Dock_Line(const SuppDockLineRow& row) {
    Insert_Typed_Row(Supp_Dock_Line_Row_Shape(), row);
}

int Delete_Supp_Dock_Lines(int branch, int number) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_SUPP_DOCK_LINES where SPDL_BRANCH = :B and SPDL_DOCKET_NO = :N"),
        {{"B", branch}, {"N", number}});
}

int Set_Supp_Dock_Line_Sample(int branch, int number, int line, int sampleNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUPP_DOCK_LINES set SPDL_SAMPLE_NUM = :S where SPDL_BRANCH = :B "
                       "and SPDL_DOCKET_NO = :N and SPDL_LINE_NO = :L"),
        {{"S", sampleNumber}, {"B", branch}, {"N", number}, {"L", line}});
}

// Has no line number in its condition, so all lines of the docket take the same invoice branch and
// number.
int Set_Supp_Dock_Lines_Invoice(int branch, int number, int invBranch, int invNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUPP_DOCK_LINES set SPDL_INV_BRANCH = :IB, SPDL_INV_NUMBER = :IN "
                       "where SPDL_BRANCH = :B and SPDL_DOCKET_NO = :N"),
        {{"IB", invBranch}, {"IN", invNumber}, {"B", branch}, {"N", number}});
}

// Sets the cost and the invoice key in one statement, so a line cannot end up with only one of
// them changed.
int Set_Supp_Dock_Line_Cost(int branch, int number, int line, qint64 cost, int invBranch, int invNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUPP_DOCK_LINES set SPDL_COST = :C, SPDL_INV_BRANCH = :IB, "
                       "SPDL_INV_NUMBER = :IN where SPDL_BRANCH = :B and SPDL_DOCKET_NO = :N "
                       "and SPDL_LINE_NO = :L"),
        {{"C", cost}, {"IB", invBranch}, {"IN", invNumber}, {"B", branch}, {"N", number}, {"L", line}});
}
