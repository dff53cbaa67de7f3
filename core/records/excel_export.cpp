/*
 * Turns an open query into cells of the first sheet of an existing workbook. The order of steps is
 * fixed: limits before opening, then the title, whose height decides the header row, then the
 * column list, the labels, the records and the save. Failing to open, to find a sheet or to save
 * ends the export, while a refused label or record cell costs only that cell.
 */
#include "core/records/excel_export.h"

#include "core/db/db_query.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "platform/xlsx_workbook.h"

int Put_Excel_Line(const QString& title, int row, int column, XlsxSheet& sheet) {
    // Empty parts are kept, so "A,,B" takes three rows with the middle one blank, and the count
    // returned still matches the rows used.
    const QStringList parts = title.split(u',');
    for (int n = 0; n < parts.size(); ++n)
        sheet.setCell(row + n, column, parts.at(n));
    return int(parts.size());
}

namespace {

QVariant cellValue(const TField& field, FieldType type) {
    if (field.IsNull())
        return QString();
    switch (type) {
    case FieldType::DateTime:
        // In Qt's pattern MM is the month and mm the minutes; without an AM/PM mark hh counts 24
        // hours, so 2:07 in the afternoon becomes 14:07.
        return field.AsDateTime().toQDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
    case FieldType::Integer:
        return field.AsInteger();
    case FieldType::Float:
        return field.AsFloat();
    default:
        return field.AsString();
    }
}

} // namespace

XlsxWorkbook::Limits Workbook_Limits() {
    XlsxWorkbook::Limits limits;
    // The value is widened to 64 bits before the shift turns megabytes into bytes: 2048 << 20 is
    // 2147483648, one more than a 32-bit int holds.
    if (const int mb = ini::general::workbookMaxPartMb(); mb > 0)
        limits.maxPartBytes = qint64(mb) << 20;
    if (const int mb = ini::general::workbookMaxPackageMb(); mb > 0)
        limits.maxPackageBytes = qint64(mb) << 20;
    if (const int ratio = ini::general::workbookMaxRatio(); ratio > 0)
        limits.maxRatio = ratio;
    return limits;
}

bool QRY_TO_EXCEL(TQZRZQQuery& query, const QString& fileName, const QString& title, int row, int column) {
    auto fail = [&](const QString& message) {
        Log_Err(fileName + QStringLiteral(" QRY_TO_EXCEL error: ") + message, kLogExcelExport);
        Log_Err(QStringLiteral("QRY_TO_EXCEL:") + fileName + QStringLiteral(", error : ") + message + u'.',
                kLogExcelExport);
        Show_Msg(Translate_Word(QStringLiteral("Error when opening OLE with MsExcel")) + u'\n' + message);
        return false;
    };

    XlsxWorkbook book;
    book.setLimits(Workbook_Limits());
    if (!book.open(fileName))
        return fail(book.errorString());
    XlsxSheet* sheet = book.sheet(0);
    if (!sheet)
        return fail(QStringLiteral("the workbook has no sheet"));

    const int titleRows = Put_Excel_Line(title, row, column, *sheet);

    // Only the query's own columns; calculated and lookup fields are left out.
    struct Column {
        int field;
        int sheetColumn;
        FieldType type;
    };
    QList<Column> columns;
    const auto& defs = query.fieldDefs();
    // The sheet column follows from how many columns were kept so far, so there are no gaps: with
    // column 2 and a calculated field between two data fields, the data goes to columns 2 and 3.
    for (int i = 0; i < int(defs.size()); ++i)
        if (defs[size_t(i)].kind == FieldKind::Data)
            columns.append({i, column + int(columns.size()), defs[size_t(i)].type});

    auto put = [&](int r, int c, const QVariant& value) {
        QString error;
        if (!sheet->setCell(r, c, value, &error))
            Log_Err(QStringLiteral("QRY_TO_EXCEL:") + fileName + QStringLiteral(", error in row= ") +
                        QString::number(r) + QStringLiteral(", column= ") + QString::number(c) +
                        QStringLiteral(", value= ") + value.toString() + QStringLiteral(" : ") + error + u'.',
                    kLogExcelExport);
    };

    // With row 1 and the title "A,B" the title fills rows 1 and 2, the header goes to row 3 and
    // the records start at row 4.
    const int headerRow = row + titleRows;
    for (const Column& c : columns)
        put(headerRow, c.sheetColumn, defs[size_t(c.field)].name);

    int r = headerRow + 1;
    for (query.First(); !query.Eof(); query.Next(), ++r)
        for (const Column& c : columns)
            put(r, c.sheetColumn, cellValue(query.Fields(c.field), c.type));

    if (!book.save())
        return fail(book.errorString());
    return true;
}
