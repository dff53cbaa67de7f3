#pragma once
// Query-by-form: stored definitions that narrow and sort a list, the filter and description built from
// the ranges a user chose, the rewrite of the list's SQL text, and the continuity check of a running
// number.
//
// Typed bounds never change a statement: a text bound goes in as a quoted literal with its apostrophes
// doubled, a number bound only when it reads as a number, a date only as the dialect's date text, and
// the description is kept from closing the tag comment it is written into. A filter that a run adds
// starts with the mixed-case marker "wHeRe" or "aNd", so the next run cuts it off instead of adding a
// second one.

#include "core/db/db.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// --- definitions (XQ_QBF, XQ_QBF_FIELDS, XQ_QBF_SORT)

struct QbfDef {
    QString type; // "T" a user table, "A" a form's query
    int objNo = 0;
    int no = 0;
    QString description;
    QString repName;
    int resGroup = 0;
    bool byFilter = false;
};

struct QbfField {
    int fieldNo = 0;
    QString name;
    QString label;
    int fieldType = 0;
    QString defMin, defMax;
    QString logicalOp, op1, op2;
    bool getRange = false;
    std::optional<bool> orGroup; // true: OR group, false: AND group, none: in neither
};

struct QbfSortField {
    QString name;
    QString label;
};

// The highest number + 1 (1 for the first).
int Get_Next_Range_Code(const QString& type, int objNo);
int Get_Next_Fld_Code(const QString& type, int objNo, int qbfNo);

QList<QbfDef> Read_Qbf_Defs(const QString& type, int objNo); // by description
std::optional<QbfDef> Read_Qbf_Def(const QString& type, int objNo, int qbfNo);
// Inserts or updates by key; the description is cut to 49 characters.
void Save_Qbf_Def(const QbfDef& def, bool isNew);
// Deletes the definition with its fields and sort order.
void Delete_Qbf_Def(const QString& type, int objNo, int qbfNo);

QList<QbfField> Read_Qbf_Fields(const QString& type, int objNo, int qbfNo); // by field number
// Adds a field with the defaults of its type code; returns its number.
int Insert_To_QFF(const QString& type, int objNo, int qbfNo, const QString& fieldName, const QString& label,
                  int fieldType);
void Update_Qbf_Field(const QString& type, int objNo, int qbfNo, const QbfField& field);
void Delete_Fld_From_QFF(const QString& type, int objNo, int qbfNo, int fieldNo);

QList<QbfSortField> Read_Qbf_Sort(const QString& type, int objNo, int qbfNo);
// Replaces the sort order.
void Save_Qbf_Sort(const QString& type, int objNo, int qbfNo, const QList<QbfSortField>& order);
// The sort columns joined with ",", empty without any; a name that is not a plain column is left out.
QString Get_OrdStr(const QString& type, int objNo, int qbfNo);

// The default bounds of a newly added field (none for types without bounds).
std::optional<std::pair<QString, QString>> Qbf_Default_Bounds(int fieldType);

// --- ranges and the filter

// The field family of a type code: calculated fields (from 101) count as their base type.
inline int Qbf_Family(int fieldType) {
    return fieldType % 100;
}
bool Qbf_Is_Yes_No(int fieldType);
bool Qbf_Is_Date_Like(int fieldType); // date, date-and-time, time
bool Qbf_Is_Lookup(int fieldType);    // value-list line or lookup code

// The moment a stored bound code (0 now, 1 month, 2 year, 3 open) stands for, in a line of the given
// family (3 date, 10 date and time, 11 time); none for an unknown code.
std::optional<DateTime> Qbf_Bound_Moment(int code, bool upper, int family, DateTime now);

enum class QbfChoice { All, True, False };
// The first choice of a yes/no line from its stored bounds: "T","T" True, "F","F" False, else All.
QbfChoice Qbf_Initial_Choice(const QString& defMin, const QString& defMax);

// One entry line as the user left it.
struct QbfLine {
    QString fieldName; // the column the condition names
    QString label;     // the label for the description
    int fieldType = 0;
    QString op1, op2, logicalOp;
    bool orGroup = false;
    QString min, max;         // number and text edits, or the codes of lookup lines
    bool textCodes = false;   // lookup codes are texts
    QString minDesc, maxDesc; // the descriptions of lookup codes
    DateTime dtMin, dtMax;    // date, time and date-and-time lines
    QbfChoice choice = QbfChoice::All;
};

// One line's condition in SQL, empty when the line gives none. A number bound that is not a number
// makes a condition that holds for no row.
QString Create_Filter_Condition(const QbfLine& line, DbKind kind);
QString Create_Desc_Condition(const QbfLine& line);

struct QbfFilter {
    QString filter; // (OR lines) And AND lines
    QString desc;
};
QbfFilter Build_Qbf_Filter(const QList<QbfLine>& lines, DbKind kind);

// --- the rewrite of the target's SQL text

struct QbfRewrite {
    bool forRun = true; // "Run" (trimmed text, "/*O_ " tag) or the continuity check
    bool hasFields = true;
    QString filter;
    QString desc;
    QString order; // Get_OrdStr
};
QString Qbf_Rewrite_Sql(const QString& sql, const QbfRewrite& r);

// --- the continuity check

struct ContinuityRow {
    QString group;
    QString desc;
    DateTime date;
    qint64 number = 0;
};
struct ContinuityResult {
    QString group, desc;
    DateTime firstDate, lastDate;
    qint64 firstNumber = 0, lastNumber = 0;
    qint64 missing = -1; // -1: no missing records; 0: a step back or a repeat
};
struct ContinuityReport {
    QList<ContinuityResult> rows;
    qint64 totalMissing = 0;
};
// The roles of the sort columns: group, date and number columns (empty when absent).
struct ContinuityRoles {
    QString group, date, number;
};
ContinuityRoles Continuity_Roles(const QString& order);
// Walks rows in their order. Each group's numbers are checked from its first number; without a group
// column the whole list is one group.
ContinuityReport Check_Continuity(const QList<ContinuityRow>& rows, bool hasGroup);
