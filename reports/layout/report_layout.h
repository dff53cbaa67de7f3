#pragma once
// The one layout engine: a report definition and its data (up to three sources and the report's
// parameters) become pages of placed texts, lines and boxes, in millimetres on the printable area.
// Every output (printer, PDF, HTML, text file, port) draws these pages, so all show the same texts.
//
// Text tokens: {PAGE}, {PAGES}, {DATE} (the print date), a report parameter such as
// {XQ_DESCRIPTION1}, and a field of the current row of a source: {NAME} (source 1) or {2.NAME}.
// An unknown token stays as written, so a misspelt name shows on the page.

#include "core/types/datetime.h"
#include "reports/layout/report_def.h"

#include <QHash>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TQZRZQQuery;
enum class FieldType;

// The rows of one source, copied from its query when the run starts.
struct ReportSource {
    bool bound = false;
    QStringList fields;
    // The fields a grid of the query shows and their titles: "every column" means these when given.
    QStringList shown, shownTitles;
    std::vector<FieldType> types;
    std::vector<QVariantList> rows;

    int fieldIndex(const QString& name) const; // without case; -1 when missing
};

// Every row and field of an open query (the current row is kept).
ReportSource Report_Source_From_Query(TQZRZQQuery& query);

struct ReportData {
    ReportSource sources[3];
    QHash<QString, QString> params; // names upper-cased
    DateTime printDate;
};

struct PageItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect; // millimetres on the printable area; a line runs from its top-left to bottom-right
    QString text;
    ReportAlign align = ReportAlign::Left;
    bool bold = false;
    double fontSize = 9;
};

struct ReportPages {
    QSizeF paperMm; // the whole sheet, as the orientation turns it
    double margin = 10;
    bool landscape = false;
    bool rightToLeft = false;
    QString pageSizeName;
    QString fontFamily;
    std::vector<std::vector<PageItem>> pages;
};

// The paper of a page size name (A4 when unknown), and its sheet in millimetres, portrait.
QPageSize::PageSizeId Report_Page_Size_Id(const QString& pageSizeName);
QSizeF Report_Paper_Mm(const QString& pageSizeName);

// A value as a report shows it: dates in the format given or the short date format, numbers with the
// decimals of a format such as "0.00" or "#,##0.00" (shortest form without one), nulls empty.
QString Format_Report_Value(const QVariant& value, FieldType type, const QString& format);

ReportPages Layout_Report(const ReportDef& report, const ReportData& data);
