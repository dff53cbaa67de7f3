/*
 * Sorts field type codes by how their value may be read, and turns a table's type text into an
 * enum. The tests are independent, not a partition: LookupKey and CodeLookup pass both the integer
 * and the text test, and Column passes none.
 */
#include "core/values/definitions.h"

bool Field_Reads_As_Integer(int t) {
    using namespace FieldTypeCode;
    return t == Integer || t == ValueCode || t == LookupKey || t == CodeLookup || t == Colour;
}

bool Field_Reads_As_Text(int t) {
    using namespace FieldTypeCode;
    return t == Text || t == LookupKey || t == CodeLookup;
}

bool Field_Reads_As_Bool(int t) {
    using namespace FieldTypeCode;
    return t == Logical || t == CheckBox || t == TwoChoices;
}

bool Field_Reads_As_Real(int t) {
    return t == FieldTypeCode::Real;
}
bool Field_Reads_As_Date(int t) {
    return t == FieldTypeCode::Date;
}
bool Field_Reads_As_Time(int t) {
    return t == FieldTypeCode::Time;
}

bool Field_Has_No_Value(int t) {
    using namespace FieldTypeCode;
    return t == None || t == SubTable || t == SubTablePanel;
}

TableType Table_Type_Of(const QString& tableType) {
    // Outer blanks and letter case are dropped first, so "Sql Table " matches; the blank between
    // the words must be exactly one.
    const QString t = tableType.trimmed().toUpper();
    if (t == QLatin1String("DB TABLE"))
        return TableType::DbTable;
    if (t == QLatin1String("SQL TABLE"))
        return TableType::SqlTable;
    if (t == QLatin1String("TRAN TABLE"))
        return TableType::TranTable;
    if (t == QLatin1String("BATCH"))
        return TableType::Batch;
    if (t == QLatin1String("EXEC SQL"))
        return TableType::ExecSql;
    return TableType::Unknown;
}
