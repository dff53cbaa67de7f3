#pragma once
// Writes the rows of a query into a prepared workbook: a title block, a header line with the column
// labels and one line per row, from a given cell down. The workbook must exist (a template with its
// formatting); it is saved in place, and a failed save leaves the old file untouched.

#include "core/db/db_query.h"
#include "core/runtime/log.h"
#include "platform/xlsx_workbook.h"
#include <QString>

class TQZRZQQuery;
class XlsxSheet;

inline constexpr int kLogExcelExport = 200329;

// Writes the parts of a comma-separated title down the start column, one per row, and returns how
// many there were (1 for a title without commas, an empty one too).
int Put_Excel_Line(const QString& title, int row, int column, XlsxSheet& sheet);

// Fills the first sheet of the workbook from the open query: the title parts from (row, column)
// down, the labels of the query's data fields in the next row, then one row per record. Dates are
// written as text "mm/dd/yyyy hh:nn", numbers as numbers, everything else as its text. A cell that
// cannot be written is logged and skipped. True when the workbook was filled and saved; otherwise
// the error is logged and shown.
// The workbook limits of this installation's settings (megabytes and ratio; a value below 1 keeps
// the default).
XlsxWorkbook::Limits Workbook_Limits();

bool QRY_TO_EXCEL(TQZRZQQuery& query, const QString& fileName, const QString& title, int row, int column);
