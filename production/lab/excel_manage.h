#pragma once
// The laboratory's workbook bridge: a test's workbook is loaded into the spreadsheet calculator, its
// inputs written into cells given by addresses such as "C7" and its check and result cells read
// back. The workbook is a calculator only; nothing is ever saved.
//
// Addresses: an optional "+" (write only: one column to the right), one or two column letters (any
// case), the row number. A row offset (per sub-sample rows) is added to the row; a negative offset
// counts as 0. An address that does not read this way is refused and logged.
//
// The caller keeps the application (empty until the first open) and the sheet of the loaded
// workbook; copies of both may be handed to a dialog, which then works on the same workbook.

#include "platform/spreadsheet_calc.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

using TExcelApp = std::shared_ptr<SpreadsheetCalculator>;
// The loaded workbook's first sheet: the application it lives in and the file, empty when none.
struct TExcelSheet {
    TExcelApp app;
    QString file;
    bool isOpen() const { return app != nullptr && !file.isEmpty(); }
};
using TExcelCell = SpreadsheetCalculator::Cell;

struct ExcelAddress {
    int row = 0;
    int column = 0;
    int shift = 0; // 1 for a leading "+"
};
// False for an address that is not one or two letters and a row number of 1 or more.
bool Parse_Excel_Address(const QString& address, ExcelAddress* out);

// Makes the application on the first open; tests install a stand-in. Reset with the application
// context.
using CalculatorFactory = std::function<std::unique_ptr<SpreadsheetCalculator>()>;
void Set_Calculator_Factory(CalculatorFactory factory);

// Whether the installation lets the file run its macros and update its links: XJT_QCS/TRUST_WORKBOOKS
// is "T" and the file lies under XJT_QCS/EXCEL_DIR.
bool Workbook_Is_Trusted(const QString& file);

// Loads the file and takes its first sheet. False after telling the user: "MS Excel is not installed",
// "Excel File is Open! Close it, please!" (the file cannot be copied or loaded), or, on any other
// failure, the application is dropped and "Error when opening OLE with MsExcel, File :" + the file.
bool Open_Excel_File(TExcelApp& app, TExcelSheet& sheet, const QString& file);

// Writes the value (a number, text or date) into the cell at the address plus the row offset. When the
// calculator ended, the file is opened again and the write repeated; when it gives no answer in time,
// "Excel File is in Operation!" and false. A malformed address: false, logged.
bool Put_Excel_Cell(const QString& file, TExcelApp& app, TExcelSheet& sheet, const QVariant& value,
                    int rowOffset, const QString& address);

// The cell's value with its kind, recalculated. A malformed address, no workbook or a failed read
// reads as an error value (logged), which no caller takes for a number.
TExcelCell Get_Excel_Cell(const TExcelSheet& sheet, const QString& address, int rowOffset);

// The cell as a number: false for an error value, a text that is not a number; an empty cell is 0.
bool Excel_Cell_Float(const TExcelCell& cell, double* value);

// Shows or hides the workbook ("View Excel"); false when no workbook is open.
bool Show_Excel(const TExcelSheet& sheet, bool visible);

// Drops the workbook without saving; the application stays for the next open.
void Close_Excel_File(TExcelSheet& sheet);
