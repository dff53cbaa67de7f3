#pragma once
// The screen definition model: user tables (XQTBLDEF), object input definitions (XQ_OBJ_INPUT_DEF),
// kinds (XQKIND) and their field definitions (XQKNFLDDEF), and the field type codes that decide what
// each field stores, shows and reads as. The engine, the designer, the packed record and the
// value-row readers all go through these types, so a code means the same thing everywhere.
//
// Invariants:
//  - A table's own field definitions are the kind numbered -TABLEID.
//  - TABLETYPE compares without case ("Sql Table" is "SQL Table").

#include "core/db/db_query.h"
#include <QString>
#include <vector>

// FIELDTYPEID codes.
namespace FieldTypeCode {
inline constexpr int None = 0;
inline constexpr int Integer = 1;
inline constexpr int Real = 2;
inline constexpr int Date = 3;
inline constexpr int Text = 4;
inline constexpr int Column = 5;
inline constexpr int ValueCode = 7; // line number of value table SELECTID
inline constexpr int Logical = 8;
inline constexpr int CheckBox = 9;
inline constexpr int DateAndTime = 10;
inline constexpr int Time = 11;
inline constexpr int TwoChoices = 13;
inline constexpr int Branch = 22;
inline constexpr int DocumentNumber = 23;
inline constexpr int LookupKey = 24;
inline constexpr int CodeLookup = 25;
inline constexpr int TrailerKey = 26;
inline constexpr int Colour = 30;
inline constexpr int SubTable = 999;
inline constexpr int SubTablePanel = 1000;
} // namespace FieldTypeCode

// How the value-row and trailer readers may read a field of each code.
bool Field_Reads_As_Integer(int fieldType); // 1, 7, 24, 25, 30
bool Field_Reads_As_Text(int fieldType);    // 4, 24, 25
bool Field_Reads_As_Bool(int fieldType);    // 8, 9, 13
bool Field_Reads_As_Real(int fieldType);    // 2
bool Field_Reads_As_Date(int fieldType);    // 3
bool Field_Reads_As_Time(int fieldType);    // 11
// Codes that hold no value in a packed record; their span keeps its characters.
bool Field_Has_No_Value(int fieldType); // 0, 999, 1000

enum class TableType { Unknown, DbTable, SqlTable, TranTable, Batch, ExecSql };
TableType Table_Type_Of(const QString& tableType);

// One row of XQTBLDEF.
struct TblDef {
    int TABLEID = 0;
    QString TABLENAME;
    int OBJECTTYPE = 0;
    QString TABLETYPE;
    int KINDID = 0; // the database number the stored SQL runs on, in spite of its name
    int INPUT_TYPE_ID_G = 0;
    int INPUT_TYPE_ID_D = 0;
    QString SYSTEN_USER;
    int DETAILS_DEF_TABLE_ID = 0;
    QString TBL_SQL;
    QString TABLEDESCRIPTION;
    QString OBJECT_BRANCH_FIELD;
    QString OBJECT_NUMBER_FIELD;
    QString LIVE_SQL;
    QString LANG_DIRECTION;
    int TBD_DESIGN_GRP = 0;
    int TBD_RT_VIEW_GRP = 0;
    int TBD_RT_MODIFY_GRP = 0;
    int TBD_RT_ADD_GRP = 0;
    int TBD_RT_DELETE_GRP = 0;
    int TBL_REFRESH_RATE = 0;

    TableType type() const { return Table_Type_Of(TABLETYPE); }
};

// One row of XQ_OBJ_INPUT_DEF.
struct ObjInputDef {
    int OBJECT_TYPE_9001 = 0;
    int MAIN_CODE = 0; // 1 grid, 2 detail
    int DATA_TYPE = 0; // detail: 0 main panel, else a further page and the trailer record type
    int DATA_INPUT_DEF_CODE = 0;
    int DATA_INPUT_DEF_CODE_G = 0;
    int DATA_INPUT_DEF_CODE_D = 0;
    QString SINGLE_MULTIPLE;
    QString DESCPRIPTION;
};

// One row of XQKNFLDDEF: the columns the engine, the packed record and the readers use.
struct KindFieldDef {
    int KINDID = 0;
    int FIELDID = 0;
    QString FIELDNAME;
    QString FIELDDISPLAYLABEL;
    int FIELDTYPEID = 0;
    QString SELECTFIELDNAME;
    QString SELECTFIELDDISPLAYLABEL;
    QString TRUEVALUE, FALSEVALUE;
    int SELECTID = 0;
    int XQDATA_FROM = 0;
    int XQDATA_SIZE = 0;
    int SELECTSIZE = 0;
    QString PICTURE;
    int DATATOP = 0, DATALEFT = 0, DATAWIDTH = 0, DATAHEIGHT = 0, DATACFONT = 0;
    int LABELTOP = 0, LABELLEFT = 0, LABELWIDTH = 0, LABELHEIGHT = 0, LABELCFONT = 0;
    int SELECTTOP = 0, SELECTLEFT = 0, SELECTWIDTH = 0, SELECTHEIGHT = 0, SELECTCFONT = 0;
    int SELECTLABELTOP = 0, SELECTLABELLEFT = 0, SELECTLABELWIDTH = 0, SELECTLABELHEIGHT = 0,
        SELECTCLABELFONT = 0;
    int GRIDP = 0;
    int SELECTGRIDP = 0;
    int REPORTP = 0;
    QString HINT;
    QString ENABLEHINT;
    QString HEBREW_ENABLED;
    int COUNTER_TYPE = 0;
    QString LOOKUPBYFIELD, LOOKUPRESULTBYFIELD;
    QString LOOKUP_SQL_1, LOOKUP_SQL_2;
    QString LOOKUP_STR_CODE;
    QString DEFAULT_VALUE;
    QString BEHAVE;
    QString IS_KEY;
};
