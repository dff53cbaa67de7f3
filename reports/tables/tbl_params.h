#pragma once
// The parameters of a user table's SQL: which [&n] placeholders it holds, which of them the caller
// has not supplied, how each line's entry becomes the value put into the SQL text, and the periods of
// a periodic summary.

#include "core/types/datetime.h"
#include "screens/query/table_totals.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// The placeholder numbers of a text in order, repeats included; a placeholder whose inside is not a
// whole number is skipped.
QList<int> Sql_Var_Numbers(const QString& sql);

// One row of XQ_TBL_PARAM.
struct TblParamDef {
    int paramNo = 0;
    QString label;
    QString defaultText;
    int paramType = 4;
    int selectTblNum = 0;
    QString selSql, locSql, codeField, descField;
    bool strCode = false;

    // The entry type (the type's value mod 10000, mod 100) and the field format (div 10000).
    int entryType() const { return (paramType % 10000) % 100; }
    int format() const { return paramType / 10000; }
};

// The definitions of a table's parameters by number.
QList<TblParamDef> Read_Tbl_Param_Defs(int tableId);

// The lines a dialog asks for: each placeholder number of the text not supplied by startVars (an
// element n present supplies placeholder n), once, in number order, with its definition or a text
// line "Param n". receivedParams is set to 1 + the highest supplied number found in the text.
QList<TblParamDef> Tbl_Param_Lines(const QString& sql, const QVariantList& startVars,
                                   const QList<TblParamDef>& defs, int* receivedParams, int* maxVarNo);

// What an entry type returns for the text or code entered ("8, 9, 13" take "T"/"F"; dates take the
// SQL date text written by the caller).
QString Param_Text_Value(const TblParamDef& def, const QString& entered);
// True for the types whose values go into the SQL text unquoted and so must be numbers (1, 2, and 7,
// 24, 25 without text codes).
bool Param_Is_Numeric(const TblParamDef& def);
// The value is acceptable for its type: a number where one is needed (an empty entry is none), any
// text elsewhere.
bool Param_Value_Ok(const TblParamDef& def, const QString& entered);

// The periods of a periodic summary: steps periods from the start's date, each moved on by the step
// (months, then weeks) and lasting the period (months, then weeks) less 0.00001 day.
QList<TotalPeriod> Summary_Periods(DateTime start, int steps, int stepMonths, int stepWeeks, int periodMonths,
                                   int periodWeeks);
