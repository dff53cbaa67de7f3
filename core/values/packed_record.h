#pragma once
// The packed record: the fixed-position text of value lines (XQVALUES.DATA) and of object trailer
// records (XQ_TRLR_DATA.RECORD_DATA). Nothing in the text marks a field: a field is the piece that
// starts at XQDATA_FROM (counted from 1) and is XQDATA_SIZE characters long, cut short where the
// text ends. A new record is 253 blanks followed by "**".
//
// Invariants every writer and reader keeps:
//  - A field lies within the first 253 characters: a span that starts before 1, is empty or runs
//    into the "**" end marker is refused with the check message, by the writer and by the reading
//    of the definitions (a position of two thousand million would grow the record to match).
//  - A field is written exactly XQDATA_SIZE characters long (padded with blanks, or cut).
//  - Dates are whole day numbers, date-times day numbers with their fraction, times the fraction
//    alone; numbers are written with "." and read with "." or ",".
//  - A failed check leaves the record exactly as it was passed in.

#include "core/types/datetime.h"
#include "core/values/definitions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

inline constexpr int kPackedRecordUsable = 253;
inline constexpr int kPackedRecordLength = 255;

// 253 blanks and "**".
QString New_Packed_Record();

// Whether a field from position from (1-based), size characters long, lies within the usable part
// of a record (characters 1 to 253).
bool Packed_Field_Fits(qint64 from, qint64 size);
// As Packed_Field_Fits; shows the check message, with the field's name and span, when it does not.
bool Check_Field_Position(const QString& fieldName, qint64 from, qint64 size);

// The raw text of a field: from (1-based), size characters; shorter or empty where the record ends.
QString Packed_Field_Text(const QString& record, int from, int size);
// Lays text into the record at from, exactly size characters long; a record too short is padded
// with blanks first. A span outside the usable part is refused: false, the check message shown,
// the record unchanged.
bool Put_Packed_Field(QString& record, int from, int size, const QString& text);

// Numbers as the packed record holds them: general format, up to 15 significant digits, ".".
QString Packed_Number_Text(double value);
// Reads a number written with "." or "," as decimal separator; leading and trailing blanks are
// ignored; empty or other text gives nothing.
std::optional<double> Read_Packed_Number(const QString& text);
// A 32-bit integer of the trimmed text, or nothing.
std::optional<int> Read_Packed_Integer(const QString& text);

QString Packed_Date_Text(DateTime date);          // whole day number
QString Packed_Date_Time_Text(DateTime dateTime); // day number with its fraction
QString Packed_Time_Text(DateTime time);          // fraction of the day alone

// One field of a record while it is edited on an entry panel. The panel keeps the value of its
// controls here (text for edits and code lookups, checked for check boxes and choices, dateTime for
// the pickers, colour for the colour panel); the packer takes the one that fits the field's type.
struct TInfo {
    QString FIELDNAME;
    QString FIELDDISPLAYLABEL;
    QString SELECTFIELDDISPLAYLABEL;
    int FIELDTYPEID = 0;
    int SELECTID = 0;
    int From = 0;
    int Size = 0;
    QString Pict;
    int Top = 0, Left = 0, wIDth = 0, height = 0, Font = 0;
    int LABELTOP = 0, LABELLEFT = 0, LABELWIDTH = 0, LABELHEIGHT = 0, LABELFONT = 0;
    int SELECTTOP = 0, SELECTLEFT = 0, SELECTWIDTH = 0, SELECTHEIGHT = 0, SELECTFONT = 0;
    int SELECTLABELTOP = 0, SELECTLABELLEFT = 0, SELECTLABELWIDTH = 0, SELECTLABELHEIGHT = 0,
        SELECTLABELFONT = 0;
    int SELECTGRIDP = 0, GreedP = 0, REPORTP = 0;
    QString text;
    QString TRUEVALUE, FALSEVALUE;
    int KindId = 0, FieldId = 0;
    QString TheHINT;
    QString ENABLEHINT;
    QString HEBREW_ENABLED;
    QString LOOKUPBYFIELD, LookupResult;
    QString LookupSql1, Loc_sql;
    bool dbselect_str = false;

    // The values of the controls that do not edit text.
    bool checked = false;
    DateTime dateTime;
    int colour = 0;

    // The entry's controls, created by the entry panel. The mask edit, label, combo box and code
    // lookup belong to the entry (Free_Info_List frees them); the others belong to the panel.
    QPointer<QObject> Dp, Dp_Datetime, ChkBx, RdG, ME, Cb, My_select, LB, LBCB, Pn, PnColor;
};

// The entries of one record, in the order of the field definitions.
using TInfoList = std::vector<std::unique_ptr<TInfo>>;

TInfo* Find_Info(const TInfoList& list, const QString& fieldName);

// The text an entry writes for its type (see the header comment), before padding.
QString Info_Packed_Text(const TInfo& info);

// Packs the entries into the record. False when a check failed: the record is then unchanged. The
// panel is not used.
bool Pack_Info_List_To_Data(QString& record, const TInfoList& list, QObject* panel = nullptr);

// True when the text is acceptable for the field type; shows the message otherwise.
bool Check_Field_Value(int fieldType, const QString& text);
// Shows the message of a failed field check, translated; a detail (the field, its span) follows as
// it is.
void Report_Field_Check(const QString& message, const QString& detail = QString());

// Frees each entry's mask edit, label, combo box and code-lookup edit, last entry first, and
// empties the list.
void Free_Info_List(TInfoList& list);

// Stored SQL texts: a user table's SQL lives in value lines under its own TABLEID, each DATA holding
// at most 253 characters of SQL and then "**".
//
// The piece one line contributes: its first 253 characters, cut at the first "**", trimmed.
QString Stored_Sql_Piece(const QString& data);
// The SQL of the lines in line order: " " + piece + " " for each.
QString Join_Stored_Sql(const QStringList& datas);
// Splits SQL into the DATA texts of value lines (each padded to 253 characters, then "**") that
// Join_Stored_Sql reads back as the same statement. Pieces break at blanks or line ends only, since
// the join trims every piece; false when a word is longer than one line or the text holds "**".
bool Split_Sql_To_Stored_Lines(const QString& sql, QStringList& datas);
