#pragma once
// A small reader and writer of .xlsx workbooks: open an existing file, read and set cells of its
// sheets, save it back. Everything the caller does not touch (formatting, other sheets, charts,
// pictures, defined names, formulas of other cells) is copied through unchanged, so a prepared
// template keeps its looks. Saving replaces the file in one step: a failed save leaves the old
// file as it was.
//
// Cells are addressed as the spreadsheet shows them: row 1, column 1 is "A1".
// Values: QString (written as an inline string), numbers (int, double, ...), bool, QDate and
// QDateTime (a date serial number with a date format), and an invalid QVariant to clear a value.
// Reading gives the same kinds back; a number whose cell has a date format reads as a QDateTime,
// an invalid one when the number names no date of the years 1 to 9999 (1e300, inf, nan).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class XlsxWorkbook;

class XlsxSheet {
public:
    ~XlsxSheet();
    QString name() const;

    // The cell's value; an invalid QVariant when the cell is empty or missing.
    QVariant cell(int row, int column) const;
    QVariant cell(const QString& ref) const;

    // Sets a cell; false (with the reason in *error) when the value cannot be stored, for example a
    // text with characters a workbook cannot hold or longer than a cell takes.
    bool setCell(int row, int column, const QVariant& value, QString* error = nullptr);
    bool setCell(const QString& ref, const QVariant& value, QString* error = nullptr);

    // Sets a formula ("B1*2" or "=B1*2") without a cached result; reading the cell gives an invalid
    // QVariant until a spreadsheet program has computed and saved it.
    bool setFormula(int row, int column, const QString& formula, QString* error = nullptr);
    bool setFormula(const QString& ref, const QString& formula, QString* error = nullptr);

    // The last used row and column, 0 when the sheet has no cells.
    int lastRow() const;
    int lastColumn() const;

private:
    friend class XlsxWorkbook;
    struct Impl;
    explicit XlsxSheet(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d;
};

class XlsxWorkbook {
public:
    // What open() reads at most. A package is compressed: a file of a few hundred kilobytes can
    // unpack to gigabytes, and the whole workbook is held in memory. A part (a sheet's XML, the
    // shared strings, ...) longer unpacked than maxPartBytes, all parts together longer than
    // maxPackageBytes, a part past ratioFloorBytes unpacking to more than maxRatio times its packed
    // size, or a cell text or shared string of more than maxCellText characters makes open() fail
    // with a message. The default sizes admit a sheet of 500,000 rows by 20 columns of numbers
    // (some 400 MB of XML) and the 32767 characters a spreadsheet puts in a cell. Real sheets pack
    // to a tenth or a fiftieth of their XML; a package built to explode packs a thousand times
    // tighter, which the ratio refuses long before the sizes do. Set others before open().
    struct Limits {
        qint64 maxPartBytes = qint64(512) << 20;
        qint64 maxPackageBytes = qint64(1024) << 20;
        qsizetype maxCellText = qsizetype(1) << 20;
        double maxRatio = 250;
        qint64 ratioFloorBytes = qint64(8) << 20;
    };

    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    void setLimits(const Limits& limits);
    Limits limits() const;

    // Reads the whole package; false with errorString() when the file is missing, not a workbook,
    // past the limits, or more than the memory can hold. Opening another file drops the sheets of
    // the one before.
    bool open(const QString& path);
    // Writes a new workbook with one empty sheet under the path (replacing a file there) and opens
    // it; false with errorString() when the file cannot be written.
    bool create(const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
    bool isOpen() const;
    QString fileName() const;
    QString errorString() const;

    int sheetCount() const;
    QStringList sheetNames() const;
    // By position from 0, or by name (compared without case, as the spreadsheet does); nullptr
    // when there is no such sheet. The workbook owns its sheets.
    XlsxSheet* sheet(int index);
    XlsxSheet* sheet(const QString& name);

    // Writes the workbook back to its file, or to another path. The target is replaced only once
    // the new file is complete; a read-only target or one that another program holds open (its
    // lock file exists) is refused.
    bool save();
    bool saveAs(const QString& path);

    // "B7" <-> (7, 2). cellRef gives an empty text for coordinates outside the sheet's limits.
    static bool parseCellRef(const QString& ref, int* row, int* column);
    static QString cellRef(int row, int column);

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxCellText = 32767;

private:
    friend class XlsxSheet;
    struct Impl;
    std::unique_ptr<Impl> d;
    Limits m_limits;
};
