#pragma once
// Exchange definitions: one XQASCIIDEF row names a table or a query, a file and a layout; its
// XQASCIIFLDDEF lines say where each value lies in a line and how it is converted. One definition
// serves export and import.
//
// Table and column names come from rows anyone with the definition screens can edit: before a name
// reaches a statement it is checked to be a column of the table in the database.

#include <QString>
#include <QStringList>
#include <vector>

struct AsciiDef {
    int id = 0;
    QString tableName;
    int tblDefNumber = 0;
    QString fileName;
    int endOfLine = 0;
    bool delimited = false;
    QString delimiter;
    int operBefore = 0;
    int operAfter = 0;
    bool deleteFileAfterInput = false; // import: delete after reading; export: start the file anew
};

// Field types as the exchange treats them.
namespace AsciiType {
inline constexpr int None = 0;
inline constexpr int Integer = 1;
inline constexpr int Real = 2;
inline constexpr int Date = 3;
inline constexpr int Text = 4;
inline constexpr int Text5 = 5;
inline constexpr int Text6 = 6;
inline constexpr int IntegerLike = 7;
inline constexpr int Boolean = 8;
inline constexpr int DateTime = 10;
inline constexpr int Time = 11;
inline constexpr int Counter = 12;
inline constexpr int ScreenCode24 = 24;
inline constexpr int ScreenCode25 = 25;
} // namespace AsciiType

struct AsciiField {
    int fieldNo = 0;
    QString fieldName;
    int location = 0;
    int len = 0;
    int serial = 0;
    bool key = false;
    int type = 0;
    QString def;
    int selectType = 0; // 0, 1 the line; 2 the caller's parameter text; 3 the default value
    int paramLocation = 0;
    int paramLen = 0;
    QString picture;
    bool isHex = false;
    int selectTableNo = 0;
    QString dataFieldName;
    bool acceptNotExisting = false;
    QString booleanTrue;
    int yearFrom = 0, yearLen = 0, monthFrom = 0, monthLen = 0, dayFrom = 0, dayLen = 0;
    int hourFrom = 0, hourLen = 0, minuteFrom = 0, minuteLen = 0;
    int counterId = 0;

    // Whether the field takes part in the insert statement's column list.
    bool inInsert() const { return fieldName > QStringLiteral("0") && (len > 0 || serial > 0); }
};

// The definition row; throws std::runtime_error when it is missing.
AsciiDef Read_Ascii_Def(int defId);

// The field lines of a layout: fixed-width lines have LEN above 0, delimited ones SERIAL_ASCII above 0.
// Export order: FIELD_NO (fixed) or SERIAL_ASCII (delimited); import order: the key lines after the
// others, each part by FIELD_NO.
std::vector<AsciiField> Read_Ascii_Fields(int defId, bool delimited, bool forImport);

// The names of the insert statement's columns, in FIELD_NO order, each checked to be a column of the
// table; throws std::runtime_error naming the first table or column the database lacks.
QStringList Ascii_Insert_Columns(int defId, const QString& table);

// "Insert Into T(A,B) VALUES(:A,:B)" over the checked columns.
QString Build_Ascii_Insert_Sql(int defId, const QString& table);

// Throws std::runtime_error unless the table exists in the main database; returns its columns,
// upper-cased.
QStringList Checked_Exchange_Table(const QString& table);

// True for the tables no exchange file may write, whatever its definition says: users, groups and
// rights, batch operations and their lines, definitions (exchange, screen, report, menu) and
// settings. A file that could write them could log in, grant itself rights or run a program.
bool Is_Protected_From_Exchange(const QString& table);

// Why a file received from outside the installation may not write the table: a protected one, or one
// of kept (upper-cased), the receiver's own state; empty when it may.
QString Refused_Received_Table(const QString& table, const QStringList& kept);

// Checked_Exchange_Table for a table an import is about to write: also throws for a protected one.
QStringList Checked_Import_Table(const QString& table);
