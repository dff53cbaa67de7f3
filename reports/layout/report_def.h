#pragma once
// Report projects: the definition of named reports and the XML file that keeps them (the format is
// described in reports/README.md). A project file holds any number of reports; the print path picks
// one by name. Measures are millimetres from the top-left corner of the printable area, written for a
// left-to-right page; a right-to-left report is mirrored when laid out, so one definition serves both.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

enum class ReportAlign { Left, Center, Right };

// A placed item of a band: a text (with {NAME} tokens), a field of a source, a line, a box, or the sum
// of a field over the rows of the group or report.
struct ReportItem {
    enum class Kind { Text, Field, Line, Box, Sum };
    Kind kind = Kind::Text;
    double x = 0, y = 0, width = 0, height = 0;
    QString text;   // Text
    int source = 1; // Field, Sum
    QString field;  // Field, Sum
    QString format;
    ReportAlign align = ReportAlign::Left;
    bool bold = false;
    double fontSize = 0; // 0: the report's
};

// A column of a band that prints one line per row: the field's value under its title.
struct ReportColumn {
    QString field;
    QString title;
    double width = 30;
    ReportAlign align = ReportAlign::Left;
    QString format;
    bool sum = false;    // summed under the column by footers that ask for column sums
    double fontSize = 0; // 0: the report's
};

enum class BandKind { Title, PageHeader, Detail, SubDetail, GroupHeader, GroupFooter, Summary, PageFooter };

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 0; // 0: as high as its items, or one line for columns
    int source = 1;    // Detail (always 1) and SubDetail (2 or 3)
    // A sub-detail prints the rows of its source whose detailField equals the main row's masterField
    // (all rows when no pair is given).
    QString masterField, detailField;
    QString groupField;      // GroupHeader, GroupFooter
    bool allColumns = false; // one column for every field of the source
    bool columnSums = false; // GroupFooter, Summary: the summed columns of the detail band
    QList<ReportColumn> columns;
    QList<ReportItem> items;
};

struct ReportDef {
    QString name;
    QString pageSize = QStringLiteral("A4"); // A4, A3, A5, Letter, Legal
    bool landscape = false;
    bool rightToLeft = false;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    double margin = 10;
    QList<ReportBand> bands;

    const ReportBand* band(BandKind kind) const;
};

struct ReportProject {
    QList<ReportDef> reports;

    const ReportDef* find(const QString& name) const; // names compare without case
    // Replaces the report of the same name, or adds it.
    void put(const ReportDef& report);
};

// A file the loader refuses: what is wrong, with the file and line.
class ReportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ReportFormatError naming file and line of the first thing it refuses.
ReportProject Parse_Report_Project(const QByteArray& xml, const QString& fileName);
ReportProject Load_Report_Project(const QString& path);
// One report element alone, as the designer edits it.
ReportDef Parse_Report_Def(const QByteArray& xml, const QString& fileName);

QByteArray Report_Project_Xml(const ReportProject& project);
QByteArray Report_Def_Xml(const ReportDef& report);
// False when the file cannot be written.
bool Save_Report_Project(const ReportProject& project, const QString& path);

// The report every new project starts from: all columns of source 1 under the description.
ReportDef Default_Report_Def();
