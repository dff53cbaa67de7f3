#pragma once
// Builds small .xlsx files for tests, part by part, as an office program would write them: a
// workbook with the given sheets, shared strings, a styles part with a few formats, and parts the
// workbook layer must carry through untouched (a theme, a picture, document properties).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct TestWorkbook {
    struct Sheet {
        QString name;
        QString rows;      // XML of the rows inside <sheetData>
        QString afterData; // XML after </sheetData> (merged cells, page margins, ...)
    };
    QList<Sheet> sheets;
    QStringList sharedStrings;
    // Prefix of the spreadsheet namespace in every part ("" or e.g. "x"), as some writers use.
    QString prefix;
    bool withCalcChain = false; // a calculation chain naming the formula cells listed here
    QStringList calcChainCells; // of the first sheet

    // Cell formats of the styles part, by index: 0 general, 1 a short date (built-in 14), 2 a bold
    // font, 3 a custom "dd/mm/yyyy hh:mm" format.
    static constexpr int kGeneral = 0, kShortDate = 1, kBold = 2, kCustomDateTime = 3;

    // The package's parts by name; write() zips them.
    QMap<QString, QByteArray> parts() const;
    bool write(const QString& path) const;
};

// The bytes of one part of a package, empty when missing.
QByteArray Xlsx_Part(const QString& path, const QString& part);
QStringList Xlsx_Part_Names(const QString& path);
