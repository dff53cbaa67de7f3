/*
 * Loads receipt payment types from the value table and picks out the post-dated ones.
 * Payment_Type_Lines gives the line numbers, Read_Payment_Type turns one line into a struct, and
 * Post_Dated_Payment_Types joins the two, leaving the decision to postDated().
 */
#include "billing/rows/payment_types.h"

#include "billing/rows/receipt_rows.h"
#include "core/db/db_statements.h"
#include "core/values/value_readers.h"

namespace {

// A text of spaces alone also falls back to the caption; any other text is returned untrimmed.
QString fieldOr(int table, int line, const char* field, const char* caption) {
    QString text;
    Get_Val_Fld_Str(table, line, QLatin1String(field), text);
    return text.trimmed().isEmpty() ? QString::fromLatin1(caption) : text;
}

} // namespace

PaymentType Read_Payment_Type(int table, int line) {
    PaymentType t;
    Get_Val_Fld_Int(table, line, QStringLiteral("RCTL_PAY_STAT"), t.payStat);
    Get_Val_Fld_Int(table, line, QStringLiteral("RCTL_DEP_STAT"), t.depStat);
    Get_Val_Fld_Bool(table, line, QStringLiteral("INPUT_MAIN"), t.inputMain);
    Get_Val_Fld_Bool(table, line, QStringLiteral("INPUT_SEC"), t.inputSec);
    Get_Val_Fld_Bool(table, line, QStringLiteral("INPUT_SUB"), t.inputSub);
    t.mainDesc = fieldOr(table, line, "MAIN_DESC", "Main Reference");
    t.secDesc = fieldOr(table, line, "SEC_DESC", "Secondary Reference");
    t.subDesc = fieldOr(table, line, "SUB_DESC", "Secondary TYPE");
    Get_Val_Fld_Int(table, line, QStringLiteral("SUBTABLE"), t.subTable);
    Get_Val_Fld_Bool(table, line, QStringLiteral("SPLIT_MAIN"), t.splitMain);
    Get_Val_Fld_Bool(table, line, QStringLiteral("INPUT_DUE_DATE"), t.inputDueDate);
    Get_Val_Fld_Int(table, line, QStringLiteral("DUE_DATE_DEF_TYPE"), t.dueDateDefType);
    Get_Val_Fld_Int(table, line, QStringLiteral("DUE_DATE_OFFSET"), t.dueDateOffset);
    return t;
}

QList<int> Payment_Type_Lines() {
    QList<int> lines;
    // The order by fixes the line order that Post_Dated_Payment_Types passes on.
    auto q = Open_Sql(QStringLiteral("select LINEID from XQVALUES where TABLEID = :T order by LINEID"),
                      {{"T", Payment_Types_Table()}});
    for (q->First(); !q->Eof(); q->Next())
        lines << int(q->Fields(0).AsInteger());
    return lines;
}

QList<int> Post_Dated_Payment_Types() {
    // A recount asks this: a type without a field is logged, not put in a box in front of the user.
    const ValueErrMsgModeScope logOnly(1);
    // logOnly lives until the function returns, so it covers the field reads in the loop as well.
    QList<int> postDated;
    // Statuses 1 and 2 put a line in the result; 2 and 2, or 1 and 0, leave it out.
    for (int line : Payment_Type_Lines())
        if (Read_Payment_Type(Payment_Types_Table(), line).postDated())
            postDated << line;
    return postDated;
}
