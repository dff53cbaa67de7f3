#pragma once
// Trailer records: packed records of extra data attached to any object (XQ_TRLR_DATA), one data
// type per XQ_OBJ_INPUT_DEF row of the object type with MAIN_CODE 0.
//
// Invariants:
//  - A record is keyed by object (branch, code, type), data type and record number: a number used
//    twice for one object and data type is refused with a message, never stored.
//  - RECORD_DATA is stored right-trimmed; update and delete compare the old text right-trimmed, so a
//    record another editor changed meanwhile is not overwritten (the save reports it instead).
//  - Each editor keeps the record it opened: two editors open at once each save their own row.

#include "core/values/definitions.h"
#include "core/values/packed_record.h"

#include <QObject>
#include <QString>
#include <vector>

class TQZRZQQuery;

// The parameters of one opening of a data type.
struct TParams {
    int ObjectBRANCH = 0;
    int ObjectCode = 0;
    int OBJECTTYPE = 0;
    int DATATYPE = 0;
    int DATAInputTYPED = 0; // kind of the record's entry panel
    int DATAInputTYPEG = 0; // kind of the list's grid
    int Tbl_View_ID = 0;
    QString Single; // "T": one record per object and data type
};

// The statements; database errors reach the caller (DbError, DuplicateKey for a number in use).
void InsertToTrlr(int branch, int code, int objectType, int dataType, int newRecordId, const QString& text);
// Rows changed: 0 when no row holds the old number and old text any more.
int UpdateTrlr(int branch, int code, int objectType, int dataType, int oldRecordId, int newRecordId,
               const QString& oldText, const QString& text);
int DeleteTrlr(int branch, int code, int objectType, int dataType, int oldRecordId, const QString& oldText);

// The data types of an object type (rows of XQ_OBJ_INPUT_DEF with MAIN_CODE 0), by data type.
std::vector<ObjInputDef> Trlr_Data_Types(int objectType);

// The records of one opening: one object and data type. The list decodes each record by the field
// definitions of the data type's grid kind, read when the parameters are set (a screen that opens
// another kind meanwhile does not change what the list shows).
class TDm_QryTrlr : public QObject {
    Q_OBJECT
public:
    explicit TDm_QryTrlr(QObject* owner = nullptr);

    TQZRZQQuery* QryTrlr;
    TParams params;
    std::vector<KindFieldDef> gridDefs;

    void SetParams(int branch, int code, int objectType, int dataType, int entryKind, int gridKind,
                   int tblViewId, const QString& single);
    // Reopens QryTrlr on the records of the current parameters, by record number.
    void FindTrailers();
    // Fills the calculated fields of the current row from its RECORD_DATA.
    void QryTrlrCalcFields(TQZRZQQuery& row);
};

// Where a kind places the record number: in a record editor and in the list.
struct TrlrCodePlace {
    int top = 0, left = 0, width = 0, height = 0, font = -1;
    int labelTop = 0, labelLeft = 0, labelFont = -1;
    QString hebrewEnabled;
    int codeGridPos = 0; // the list's column of the record number; 0 hides it
};
TrlrCodePlace Trlr_Code_Place(int kindId);

// The entries of a record laid out by a kind, each holding its field's value in the record: the text
// (right-trimmed for text fields, trimmed otherwise), checked for "T", and the day number of dates.
TInfoList Trlr_Record_Entries(int kindId, const QString& record);

// The record one editor edits: what it opened (nothing for a new record) and the save that writes it.
class TrailerRecordEdit {
public:
    TrailerRecordEdit(const TParams& params, bool existing, int oldRecordId, const QString& oldText);

    // Checks the record number, packs the entries into a new record and writes it: an update of the
    // record opened, or an insert of a new one. False, with the message shown, when the number is
    // not a whole number, a field fails its check, the number is already used, or the record opened
    // was changed or deleted meanwhile; the editor then stays open.
    bool Save(const QString& recordIdText, const TInfoList& entries);

    const TParams& params() const { return m_params; }
    bool existing() const { return m_existing; }
    int oldRecordId() const { return m_oldRecordId; }
    const QString& oldText() const { return m_oldText; }

private:
    TParams m_params;
    bool m_existing;
    int m_oldRecordId;
    QString m_oldText;
};
