#pragma once
// A spreadsheet program used as a calculator: a workbook is loaded, values are written into cells of
// its first sheet and what its formulas make of them is read back. The workbook is never stored: the
// program works on a temporary copy, so the laboratory's own file stays as it is.
//
// The implementation drives LibreOffice Calc through a small Python helper (calc_helper.py, run by
// /usr/bin/python3, whose bridge to LibreOffice serves Debian's interpreter only). The helper has a
// private profile; it runs without a window when there is no display and hidden with one, so the
// workbook can be shown on request. Workbooks load with macros and link updates off unless the
// caller trusts the file.

#include <QString>
#include <QVariant>
#include <memory>

class SpreadsheetCalculator {
public:
    enum class Status {
        Ok,
        NotInstalled, // no spreadsheet program (or its bridge) on this machine
        CannotLoad,   // the file cannot be copied or loaded
        Failed,       // any other failure of the program
        Gone,         // the program ended (closed or killed): open again and repeat
        Busy,         // no answer in time
    };
    // A cell as read: its kind with its value. An error value (#DIV/0!, #VALUE!, ...) is its own kind,
    // never a number.
    struct Cell {
        enum Kind { Empty, Number, Text, Error } kind = Empty;
        QVariant value;
    };

    virtual ~SpreadsheetCalculator() = default;
    // Loads the workbook (a copy of it) after dropping the one loaded before, and recalculates.
    virtual Status open(const QString& path, bool trusted) = 0;
    // Row and column from 1. A value is a number (int, double), a text, or invalid to empty the cell.
    virtual Status write(int row, int column, const QVariant& value) = 0;
    // Recalculates before reading.
    virtual Status read(int row, int column, Cell* cell) = 0;
    virtual Status setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Runs a macro of the loaded workbook by its name (a Basic or imported VBA sub, with or without its
    // library and module). Only a workbook loaded as trusted runs macros.
    virtual Status runMacro(const QString& name) {
        (void)name;
        return Status::Failed;
    }
    // Drops the workbook; the program may stay for the next open.
    virtual void close() = 0;
    // What went wrong last, for the log.
    virtual QString lastError() const = 0;
};

// The LibreOffice calculator. Nothing starts until the first open. answerSeconds bounds the wait for
// a write or read; starting the program and loading a file get longer.
std::unique_ptr<SpreadsheetCalculator> Make_LibreOffice_Calculator(int answerSeconds = 10);

// The helper script: $SOVRANE_CALC_HELPER, else calc_helper.py in the installation's data folder.
QString Calc_Helper_Path();
