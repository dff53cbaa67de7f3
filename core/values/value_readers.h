#pragma once
// Typed readers of one field of a value row (XQVALUES, laid out by its table's detail kind) or of an
// object trailer record (XQ_TRLR_DATA), and Tables_Error, the reporter of definition and data errors.
//
// Invariants:
//  - A value row is read from the database once: its description and every field of its kind are
//    cached together, for the life of the process; the first value read for a key stays. A row that
//    is missing is not cached, so a line added later is found.
//  - The caches are safe to read from worker threads (the board's refresh reads them).
//  - The trailer cache holds the fields of the last record read.
//  - The fixed words of the messages pass the translation dictionary on the main thread; worker
//    threads keep them as written (the dictionary takes no lock).
//  - Dates are day numbers ("." or "," as separator) or the short date format; times the fraction
//    of a day or the time format.

#include "core/types/datetime.h"
#include "core/values/packed_record.h"

#include <QString>
#include <QVariant>

enum class FieldType;

// One cached field: its FIELDTYPEID (0 for a row's description) and the characters cut from the
// packed record (trimmed, except for text fields of type 4).
struct TFldObj {
    int FieldTYPE = 0;
    QString FieldVal;
};

// The key of the trailer record in the trailer cache.
struct TTrlrID {
    int OBJECT_CODE = 0;
    int OBJECT_TYPE = 0;
    int RECORD_TYPE = 0;
    int RECORD_ID = 0;
    int OBJECT_BRANCH = 0;
    friend bool operator==(const TTrlrID&, const TTrlrID&) = default;
};

// --- error reporting

// Reports text + " : " by the message mode: 0 shows it (logs it while the board's background
// refresh runs, or off the main thread), 1 logs it, 2 stores it as a message for all users, any
// other mode drops it.
void Tables_Error(const QString& text);

// The message mode, from ini CONCRETE/VALUE_ERR_MSG_MODE (default 0) at start.
int Value_Err_Msg_Mode();
void Set_Value_Err_Msg_Mode(int mode);
void Load_Value_Err_Msg_Mode();

// Sets the message mode for a batch of reads and restores the earlier one.
class ValueErrMsgModeScope {
public:
    explicit ValueErrMsgModeScope(int mode);
    ~ValueErrMsgModeScope();
    ValueErrMsgModeScope(const ValueErrMsgModeScope&) = delete;
    ValueErrMsgModeScope& operator=(const ValueErrMsgModeScope&) = delete;

private:
    int m_saved;
};

// Forgets both caches and the definitions reported as refused, and sets the message mode to 0; for
// tests.
void Reset_Value_Readers();

// Forgets the cached fields of one line, after it was written.
void Forget_Value_Line(int tableId, int lineId);

// --- table lookups

// OBJECTTYPE of the table when it exists and XQ_OBJ_INPUT_DEF has that object type with MAIN_CODE 0.
int Get_Table_Object_Type(int tableId);
// The detail kind (INPUT_TYPE_ID_D) of a "Tran Table"; reports and returns false otherwise.
bool Get_Tran_Table_Kind(int tableId, int& kind);
bool Get_Val_Row(int tableId, int lineId, QString& description, QString& data);

// --- value-row fields

// The cache position of the field (loading the row when needed), or -1.
int Find_Val_Fld(int tableId, int lineId, const QString& fieldName);
// The cached field at a position Find_Val_Fld gave.
TFldObj Val_Fld_At(int position);

// Each returns false, with 0/empty/false, when the row or field is missing, the field's type does not
// fit the reader, or (int, real, date, time) the text cannot be read; every such case is reported
// through Tables_Error. An empty int or real field reads as 0 and succeeds; an empty date or time
// fails without a message.
bool Get_Val_Fld_Int(int tableId, int lineId, const QString& fieldName, int& value);
bool Get_Val_Fld_Str(int tableId, int lineId, const QString& fieldName, QString& value);
bool Get_Val_Fld_Bool(int tableId, int lineId, const QString& fieldName, bool& value);
bool Get_Val_Fld_Real(int tableId, int lineId, const QString& fieldName, double& value);
bool Get_Val_Fld_Date(int tableId, int lineId, const QString& fieldName, DateTime& value);
bool Get_Val_Fld_Time(int tableId, int lineId, const QString& fieldName, DateTime& value);
// The row's DESCRIPTION through the cache; a missing row gives a debug message only.
bool Get_Val_Desc(int tableId, int lineId, QString& text);
// Reads with the reader that fits the class of a dataset field; a date-time is the date part of the
// date reader plus the time of the time reader.
bool Get_Val_Fld_Variant(int tableId, int lineId, const QString& fieldName, QVariant& value,
                         FieldType fieldClass);

// --- trailer records

bool Get_Trlr_Kind(int objectType, int recordType, int& kind);
bool Get_Trlr_Data(int objectCode, int objectType, int recordType, QString& text, int objectBranch,
                   int recordId);
// Fills the trailer cache for one record; false when its kind, the record or the kind's field
// definitions are missing.
bool Load_Trlr_Fields(int objectCode, int objectType, int recordType, int objectBranch, int recordId);

bool Get_Trlr_Str(int objectCode, int objectType, int recordType, QString& value, const QString& fieldName,
                  int objectBranch, int recordId);
bool Get_Trlr_Text(int objectCode, int objectType, int recordType, QString& value, const QString& fieldName,
                   int objectBranch, int recordId);
// -1 and false on failure.
bool Get_Trlr_Int(int objectCode, int objectType, int recordType, int& value, const QString& fieldName,
                  int objectBranch, int recordId);

// An entry filled from its field definition; Pict resolves a PICTURE above 0 through the MASK field
// of that line of value table 6. text stays empty.
std::unique_ptr<TInfo> Info_From_Field_Def(const KindFieldDef& def);
