/*
 * Drives a spreadsheet calculator through text cell addresses. Open_Excel_File creates the
 * calculator when the caller has none and, once loading succeeds, ties it and the file name
 * together in the sheet; reads, writes and showing need that open sheet. Put_Excel_Cell and
 * Get_Excel_Cell both go through Parse_Excel_Address and add the row offset, and a write that
 * finds the calculator gone loads the workbook again. The calculator is shared between the
 * caller's pointer and the sheet, so closing a workbook leaves it available for another one.
 */
#include "production/lab/excel_manage.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The factory sits in a function-local static, so it is constructed on first use, whichever file's
// start-up code asks for it first.
CalculatorFactory& factory() {
    static CalculatorFactory f;
    return f;
}
// After this reset Open_Excel_File finds an empty factory and falls back to the LibreOffice
// calculator.
const ResetStep resetFactory([] { factory() = nullptr; });

// Column number of a Latin letter in either case: "c" gives 3. A digit, a sign or a letter outside
// A to Z gives 0, which the parser takes as "not a letter".
int letterNumber(QChar c) {
    const ushort u = c.toUpper().unicode();
    return (u >= 'A' && u <= 'Z') ? int(u - 'A') + 1 : 0;
}

// A written value as the calculator takes it: numbers stay numbers, dates become day numbers as the
// sheet counts them.
QVariant cellValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt =
            v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        // Day 0 is 30 December 1899, so 1 January 1900 at noon becomes 2.5. The base takes the
        // value's own time spec so that both ends of the difference are read the same way.
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), dt.timeSpec());
        return double(base.msecsTo(dt)) / 86400000.0;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        // A Bool goes out as 1 or 0.
        return v.toDouble();
    default:
        // An invalid value stays invalid instead of turning into an empty text, so the calculator
        // can tell the two apart.
        return v.isValid() ? QVariant(v.toString()) : QVariant();
    }
}

} // namespace

// Builds the result in a local and copies it to out at the very end, so a refused address leaves
// the caller's value untouched. "+C7" gives row 7, column 3, shift 1.
bool Parse_Excel_Address(const QString& address, ExcelAddress* out) {
    QString a = address.trimmed();
    ExcelAddress r;
    if (a.startsWith(u'+')) {
        r.shift = 1;
        a.remove(0, 1);
    }
    if (a.size() < 2 || letterNumber(a.at(0)) == 0)
        return false;
    // One letter when the second character is a digit 1 to 9, else two.
    const bool oneLetter = a.at(1) >= u'1' && a.at(1) <= u'9';
    int letters = 1;
    if (oneLetter) {
        r.column = letterNumber(a.at(0));
    } else {
        // A zero after the first letter also comes here, because only 1 to 9 mark a one-letter
        // column; "A0" is refused since "0" is no letter.
        if (letterNumber(a.at(1)) == 0)
            return false;
        // Base 26 with A as 1: "AB" is 1 * 26 + 2 = 28.
        r.column = letterNumber(a.at(0)) * 26 + letterNumber(a.at(1));
        letters = 2;
    }
    const QString rowText = a.mid(letters);
    bool ok = false;
    // toInt would accept a sign or surrounding spaces, so "AA+5" has to be stopped here.
    for (QChar c : rowText)
        if (!c.isDigit())
            return false;
    r.row = rowText.toInt(&ok);
    // ok is false for an empty row text or a number too large for int; the second test catches
    // "AA0".
    if (!ok || r.row < 1)
        return false;
    *out = r;
    return true;
}

void Set_Calculator_Factory(CalculatorFactory f) {
    factory() = std::move(f);
}

bool Workbook_Is_Trusted(const QString& file) {
    if (!ini::qcs::trustWorkbooks())
        return false;
    const QString dirSetting = ini::qcs::excelDir();

    if (dirSetting.isEmpty() || dirSetting == QLatin1String("*"))
        return false;
    // Both paths are made canonical so that links and ".." are resolved before comparing. A path
    // that does not exist comes back empty and fails the test below.
    const QString dir = QFileInfo(Local_Path(dirSetting)).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    // The added slash makes the match end at a folder boundary: with "/lab" as the folder,
    // "/lab2/x.xls" does not count as inside.
    return !dir.isEmpty() && !path.isEmpty() && path.startsWith(dir + u'/');
}

bool Open_Excel_File(TExcelApp& app, TExcelSheet& sheet, const QString& file) {
    if (!app) {
        app = factory() ? TExcelApp(factory()()) : TExcelApp(Make_LibreOffice_Calculator());
    }
    // Emptied before loading, so after a failed open isOpen() is false and later reads and writes
    // stop early.
    sheet = TExcelSheet{};
    const SpreadsheetCalculator::Status s = app->open(file, Workbook_Is_Trusted(file));
    using S = SpreadsheetCalculator::Status;
    switch (s) {
    case S::Ok:
        sheet.app = app;
        sheet.file = file;
        return true;
    case S::NotInstalled:
        // Dropped so that the next open makes a new calculator and checks again; after CannotLoad
        // below it is kept, since only the file was the trouble.
        app.reset();
        Show_Msg(Translate_Word(QStringLiteral("MS Excel is not installed")));
        return false;
    case S::CannotLoad:
        Write_Log(QStringLiteral("Workbook %1 not loaded: %2").arg(file, app->lastError()));
        Show_Msg(Translate_Word(QStringLiteral("Excel File is Open! Close it, please!")));
        return false;
    default:
        Write_Log(QStringLiteral("Workbook %1: %2").arg(file, app->lastError()));
        app->close();
        app.reset(); // the next open starts a fresh calculator
        Show_Msg(Translate_Word(QStringLiteral("Error when opening OLE with MsExcel, File :")) + file);
        return false;
    }
}

bool Put_Excel_Cell(const QString& file, TExcelApp& app, TExcelSheet& sheet, const QVariant& value,
                    int rowOffset, const QString& address) {
    ExcelAddress a;
    if (!Parse_Excel_Address(address, &a)) {
        Write_Log(QStringLiteral("Workbook cell address \"%1\" is not a cell; nothing written").arg(address));
        return false;
    }
    // Only a calculator that ended during a write leads to a reopen; a sheet that was never
    // opened, or was closed, is refused without a message.
    if (!sheet.isOpen())
        return false;
    const int row = a.row + std::max(rowOffset, 0);
    const int column = a.column + a.shift;
    const QVariant v = cellValue(value);
    using S = SpreadsheetCalculator::Status;
    S s = sheet.app->write(row, column, v);
    if (s == S::Gone) {
        // The user closed it, or it died: the values written before are lost with it.
        Write_Log(
            QStringLiteral("Workbook calculator gone (%1); reopening %2").arg(sheet.app->lastError(), file));
        // Open_Excel_File empties the sheet, so this copy keeps the calculator alive meanwhile,
        // and a caller without an application of its own goes on with the sheet's.
        TExcelApp keep = sheet.app;
        if (!app)
            app = keep;
        if (!Open_Excel_File(app, sheet, file))
            return false;
        // Only this one value is repeated. Its status runs through the same checks below, with no
        // second reopen.
        s = sheet.app->write(row, column, v);
    }
    if (s == S::Busy) {
        Show_Msg(Translate_Word(QStringLiteral("Excel File is in Operation!")));
        return false;
    }
    if (s != S::Ok)
        Write_Log(
            QStringLiteral("Workbook write %1 of %2 failed: %3").arg(address, file, sheet.app->lastError()));
    return true;
}

// Uses the address's row and column but not its shift, so "+C7" reads C7 although a write to it
// goes to D7.
TExcelCell Get_Excel_Cell(const TExcelSheet& sheet, const QString& address, int rowOffset) {
    ExcelAddress a;
    TExcelCell cell{TExcelCell::Error, {}};
    if (!Parse_Excel_Address(address, &a)) {
        Write_Log(QStringLiteral("Workbook cell address \"%1\" is not a cell; nothing read").arg(address));
        return cell;
    }
    if (!sheet.isOpen())
        return cell;
    const int row = a.row + std::max(rowOffset, 0);
    if (sheet.app->read(row, a.column, &cell) != SpreadsheetCalculator::Status::Ok) {
        Write_Log(QStringLiteral("Workbook read %1 of %2 failed: %3")
                      .arg(address, sheet.file, sheet.app->lastError()));
        // A fresh error cell is returned so that nothing a failed read may have put into cell
        // reaches the caller.
        return TExcelCell{TExcelCell::Error, {}};
    }
    return cell;
}

bool Excel_Cell_Float(const TExcelCell& cell, double* value) {
    switch (cell.kind) {
    case TExcelCell::Empty:
        *value = 0;
        return true;
    case TExcelCell::Number:
        *value = cell.value.toDouble();
        return true;
    case TExcelCell::Text: {
        bool ok = false;
        // A decimal comma is accepted: "2,5" gives 2.5. A text with both separators, such as
        // "1,234.5", becomes "1.234.5" and is refused, leaving *value as it was.
        const double d = cell.value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok)
            *value = d;
        return ok;
    }
    default:
        return false;
    }
}

bool Show_Excel(const TExcelSheet& sheet, bool visible) {
    return sheet.isOpen() && sheet.app->setVisible(visible) == SpreadsheetCalculator::Status::Ok;
}

void Close_Excel_File(TExcelSheet& sheet) {
    if (sheet.isOpen())
        sheet.app->close();
    // Clearing the file name is what makes isOpen() false; the application pointer stays in the
    // sheet.
    sheet.file.clear();
}
