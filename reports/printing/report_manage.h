#pragma once
// The report definitions of a screen (XQ_REP_DEF) and the rows a string grid is printed through
// (XQ_STRING_GRID): their typed row, readers and writers, and the small rules of the report
// management window that need no screen: whole-number entries, the printer a definition prints on,
// the proposed workbook name and the "is opened" test of a workbook path.

#include "core/types/datetime.h"

#include <QDate>
#include <QString>
#include <optional>

class TQZRZQQuery;

struct RepDefRow {
    QString REP_TYPE;
    int REP_OBJ_NO = 0;
    int REP_NO = 0;
    QString REP_DESC;
    QString REP_NAME;
    QString REP_EXCEL_FNAME;
    int REP_START_ROW = 1;
    int REP_START_COL = 1;
    int REP_RES_GROUP = 0;
};

// Opens the definitions of a screen in key order, with the name of each one's group in GROUP_NAME.
void Open_Rep_Def_List(TQZRZQQuery& query, const QString& type, int objNo);
// The definition on the query's current row.
RepDefRow Rep_Def_From(TQZRZQQuery& query);
// The number a new definition of the screen takes: the highest + 1, 1 for the first.
int Next_Rep_No(const QString& type, int objNo);
// Inserts the definition under the next number and returns it. Throws DbError.
int Insert_Rep_Def(RepDefRow row);
// Writes the description, name, path, start row and column and group of the definition by its key.
void Update_Rep_Def(const RepDefRow& row);
void Delete_Rep_Def(const QString& type, int objNo, int repNo);
// The report name of a definition; empty when there is none.
QString Rep_Def_Name(const QString& type, int objNo, int repNo);

// The whole number a text holds (blanks around it allowed); nothing otherwise.
std::optional<int> Rep_Whole_Number(const QString& text);

// The printer text shown for a definition: its trimmed path, else CONCRETE/GENERAL_PRINTER (whose
// "DEF" stands for GENERAL/DEFAULT_PRINTER), else empty.
QString Rep_Dest_Printer(const QString& excelFileName);

// The text without control characters, the double quote and * / : < > ? \ |, trimmed.
QString Clean_File_Name(const QString& text);
// <clean description>_<yyyy-mm-dd>.xlsx, "Report" standing for an empty description.
QString Excel_File_Proposal(const QString& description, const QDate& today);

// True when a workbook file exists and cannot be removed (another program holds it). A file that
// can be removed is removed.
bool Workbook_Is_Opened(const QString& path);

// The key of a string grid's rows: the whole part of the time of day's fraction x 100,000,000.
int String_Grid_Key(DateTime at);
// Replaces the rows under the key by the grid's data rows 1 .. gridRows - 1 (row 0 is its header),
// in one transaction. Throws DbError.
void Fill_String_Grid_Rows(int key, int gridRows);
