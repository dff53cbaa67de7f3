/*
 * Lays out a report definition and its three row sources as pages of placed texts, lines and
 * boxes, in millimetres from the corner of the printable area. Layouter fixes the measures, column
 * widths and wanted sums first, then walks the rows of the first source once, printing group
 * bands, the detail and its sub-details. A band goes through printBand, which breaks the page if
 * needed, places the items and moves y down. Placing reads the current row numbers and running
 * sums, so both must be set before a band is printed. The functions at the end copy a query into a
 * source and turn values into text.
 */
#include "reports/layout/report_layout.h"

#include "core/db/db_query.h"
#include "core/types/format_settings.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// How many rows the widths of a report of all columns are measured on.
constexpr size_t kRowsMeasured = 200;

// Stands for the page count until the last page is known.
const QChar kPagesMark(0xE000);
// An inch is 25.4 mm or 72 points, so 9 points are 3.175 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
// The width of an average character (bold, as titles are), in ems, and the smallest size "every column"
// shrinks its texts to so that they fit the page.
constexpr double kAverageCharEm = 0.75;
constexpr double kSmallestColumnFont = 5;
// The room a column keeps free at each side of its texts: a number aligned right and the name aligned
// left in the next column would otherwise touch, and read (also to a text extractor) as one word.
constexpr double kColumnPadMm = 1.0;

// Puts a comma wherever the digits still to come are a multiple of three: "1234567" gets one
// before the 2 and one before the 5. Expects bare digits, without sign or fraction; the test i > 0
// keeps "123" from starting with a comma.
QString groupThousands(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Takes the number of decimals from the 0 and # signs after the point, and grouping from the
// presence of a comma. With "#,##0.00" and a point as decimal separator, -1234.5 becomes
// "1234.50", then "1,234" and "50", and finally "-1,234.50".
QString formatNumberWith(double v, const QString& format) {
    const int dot = int(format.indexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1;
             i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
    // Formatted without its sign so that groupThousands sees digits only; the minus is put back at
    // the end.
    QString text = QString::number(std::fabs(v), 'f', decimals);
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QString frac = text.section(QLatin1Char('.'), 1);
    if (format.contains(QLatin1Char(',')))
        whole = groupThousands(whole);
    QString out = whole;
    if (!frac.isEmpty())
        out += formats().decimalSeparator + frac;
    // A value that rounds to zero loses its minus: -0.004 with two decimals prints as "0.00", not
    // "-0.00".
    const bool negative = v < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

// Tells a number mask from other formats, such as a date pattern, which must not reach
// formatNumberWith.
bool isNumberFormat(const QString& format) {
    return !format.isEmpty() && format.contains(QRegularExpression(QStringLiteral("^[#0,.]+$")));
}

struct Cell {
    QString text;
    ReportAlign align;
    double width;
};

// Keeps references to the report and the data, so both must outlive it. It is good for one run,
// because run moves the finished pages out.
class Layouter {
public:
    // The order counts: columnsOf shares out the width and bandHeight may use the line height, so
    // both are set before the detail columns and the footer are measured.
    Layouter(const ReportDef& report, const ReportData& data) : r(report), d(data) {
        const QSizeF paper = Report_Paper_Mm(r.pageSize);
        // Report_Paper_Mm gives the upright size, and landscape swaps the sides. A4 landscape with
        // margins of 10 leaves 277 by 190 mm.
        out.paperMm = r.landscape ? QSizeF(paper.height(), paper.width()) : paper;
        out.margin = r.margin;
        out.landscape = r.landscape;
        out.rightToLeft = r.rightToLeft;
        out.pageSizeName = r.pageSize;
        out.fontFamily = r.fontFamily;
        width = out.paperMm.width() - 2 * r.margin;
        height = out.paperMm.height() - 2 * r.margin;
        // One and a half times the font size: 9 points give lines of 4.7625 mm.
        lineH = r.fontSize * kMmPerPoint * 1.5;
        detail = r.band(BandKind::Detail);
        if (detail)
            detailColumns = columnsOf(*detail);
        footer = r.band(BandKind::PageFooter);
        footerH = footer ? bandHeight(*footer, {}) : 0;
        collectSums();
    }

    // Walks the main rows in the order given. Without rows it still produces a page, with the
    // title, page header, column titles, summary and footer that the report defines.
    ReportPages run() {
        const ReportSource& main = d.sources[0];
        startPage();
        const ReportBand* groupHeader = r.band(BandKind::GroupHeader);
        const ReportBand* groupFooter = r.band(BandKind::GroupFooter);
        // The header's field decides where groups change; the footer's field counts only when
        // there is no header.
        const ReportBand* groupBand = groupHeader ? groupHeader : groupFooter;
        const int groupCol = groupBand ? main.fieldIndex(groupBand->groupField) : -1;
        for (int i = 0; i < int(main.rows.size()); ++i) {
            // A group ends where the value differs from the row before, so the rows must arrive
            // sorted by that field: A, A, B, A makes three groups. An unknown field gives column
            // -1 and no groups.
            const bool newGroup = groupCol >= 0 && (i == 0 || main.rows[size_t(i)][groupCol] !=
                                                                  main.rows[size_t(i - 1)][groupCol]);
            if (newGroup && i > 0 && groupFooter) {
                // The change is noticed on the first row of the new group, so the row number steps
                // back to let the footer show fields of the group it closes.
                cur[0] = i - 1;
                printBand(*groupFooter, groupSums);
            }
            cur[0] = i;
            if (newGroup) {
                // Cleared after the old group's footer has printed its sums and before the new row
                // is added.
                groupSums.clear();
                if (groupHeader)
                    printBand(*groupHeader, groupSums);
            }
            // Added before the row is printed, so the sums already include the row that is being
            // placed.
            addSums(0, main.rows[size_t(i)]);
            if (detail)
                printBand(*detail, totalSums);
            for (const ReportBand& b : r.bands)
                if (b.kind == BandKind::SubDetail)
                    printSubDetail(b);
        }
        // No later row announces the end of the last group, so its footer is printed here, while
        // the current row is still the last one.
        if (groupCol >= 0 && !main.rows.empty() && groupFooter)
            printBand(*groupFooter, groupSums);
        if (const ReportBand* summary = r.band(BandKind::Summary))
            printBand(*summary, totalSums);
        finishPage();
        // The page count is known only now; expand left a mark character wherever it belongs.
        const QString count = QString::number(out.pages.size());
        for (auto& page : out.pages)
            for (PageItem& it : page)
                if (it.text.contains(kPagesMark))
                    it.text.replace(kPagesMark, count);
        return std::move(out);
    }

private:
    // Where even the smallest size leaves more characters than the page holds, every title keeps its
    // room first and the longer values share what is left (a long name is cut, not a column's
    // title). Changes the weights and returns their new total.
    static double titlesFirst(std::vector<double>& weights, const std::vector<double>& titleWeights,
                              double capacity) {
        // Works in characters, not millimetres. With weights 40 and 10, titles 10 and 10 and room
        // for 35, the titles take 20 and the other 15 cover half of the missing 30, so the weights
        // become 25 and 10.
        double total = 0, titles = 0;
        for (size_t k = 0; k < weights.size(); ++k) {
            total += weights[k];
            titles += titleWeights[k];
        }
        // The second test also keeps the division below from dividing by zero when no value is
        // longer than its title.
        if (total <= capacity || titles >= total)
            return total;
        // If even the titles exceed the room, the columns keep their title weights and the caller
        // scales them down to the page.
        const double rest = titles < capacity ? (capacity - titles) / (total - titles) : 0;
        double shared = 0;
        for (size_t k = 0; k < weights.size(); ++k) {
            weights[k] = titleWeights[k] + (weights[k] - titleWeights[k]) * rest;
            shared += weights[k];
        }
        return shared;
    }

    // A band without allColumns returns its own columns unchanged. Otherwise the list is built
    // from the source, and columns defined in the band are not used.
    QList<ReportColumn> columnsOf(const ReportBand& b) const {
        if (!b.allColumns)
            return b.columns;
        const ReportSource& s = d.sources[b.source - 1];
        // Every column of the source: those its grid shows, under the grid's titles, when it said.
        QList<int> indexes;
        QStringList titles;
        for (int i = 0; i < s.shown.size(); ++i) {
            // The index is used below without a check, so a shown name must exist among the
            // fields. Report_Source_From_Query ensures this by dropping unknown names.
            indexes << s.fieldIndex(s.shown[i]);
            titles << s.shownTitles.value(i);
        }
        if (indexes.isEmpty())
            for (int i = 0; i < s.fields.size(); ++i) {
                indexes << i;
                titles << s.fields[i];
            }
        QList<ReportColumn> cols;
        // The page's width is shared by what the columns hold: a long name gets more room than a
        // one-digit code, so that neither is cut to an ellipsis where the page has room for both.
        std::vector<double> weights, titleWeights;
        double total = 0;
        for (int k = 0; k < indexes.size(); ++k) {
            const int i = indexes[k];
            // Starts from the title, so a weight is at least its title's weight, which titlesFirst
            // relies on.
            qsizetype longest = titles[k].size();
            for (size_t row = 0; row < std::min<size_t>(s.rows.size(), kRowsMeasured); ++row)
                longest = std::max(longest,
                                   Format_Report_Value(s.rows[row].value(i), s.types[size_t(i)], {}).size());
            // The limits keep a one-character column readable and stop one long text from taking
            // the whole page.
            weights.push_back(double(std::clamp<qsizetype>(longest, 3, 40)));
            titleWeights.push_back(double(std::clamp<qsizetype>(titles[k].size(), 3, 40)));
            total += weights.back();
        }
        // Texts of the report's size that do not fit the page are made smaller, not cut. The room
        // for texts is what the columns' padding leaves.
        const double pads = 2 * kColumnPadMm * double(indexes.size());
        // At 190 mm, 10 columns lose 20 to padding and leave 170 for text. With 100 columns the
        // padding alone would take 200, so half the width is kept for text.
        const double textRoom = std::max(width - pads, width / 2);
        // 80 characters at 9 points need 80 * 0.75 * 9 * 0.3528, about 190.5 mm. With room for 170
        // the size drops to about 8.03 points.
        const double needed = total * kAverageCharEm * r.fontSize * kMmPerPoint;
        const double fontSize =
            needed > textRoom ? std::max(kSmallestColumnFont, r.fontSize * textRoom / needed) : r.fontSize;
        // The capacity is the number of average characters that fit at the chosen size. The
        // returned total must replace the old one, or the widths below would not add up to the
        // page.
        total = titlesFirst(weights, titleWeights, textRoom / (kAverageCharEm * fontSize * kMmPerPoint));
        for (int k = 0; k < indexes.size(); ++k) {
            const int i = indexes[k];
            ReportColumn c;
            c.field = s.fields[i];
            c.title = titles[k];
            c.fontSize = fontSize;
            // An equal share of the padding plus a share of the text room by weight, so the widths
            // together fill the printable width.
            c.width = (width - textRoom) / double(indexes.size()) + textRoom * weights[size_t(k)] / total;
            const FieldType t = s.types[size_t(i)];
            c.align =
                (t == FieldType::Integer || t == FieldType::Float) ? ReportAlign::Right : ReportAlign::Left;
            cols.append(c);
        }
        return cols;
    }

    // Collects the fields that Sum items and summed columns ask for, so that addSums touches
    // nothing else. They are kept in sets, so a field asked for twice is still added once per row.
    void collectSums() {
        auto want = [this](int source, const QString& field) {
            const int col = d.sources[source - 1].fieldIndex(field);
            if (col >= 0)
                sumFields[source - 1].insert(col);
        };
        for (const ReportBand& b : r.bands) {
            for (const ReportItem& it : b.items)
                if (it.kind == ReportItem::Kind::Sum)
                    want(it.source, it.field);
            for (const ReportColumn& c : columnsOf(b))
                if (c.sum)
                    want(b.source, c.field);
        }
    }

    // The source number keeps fields of the same name in different sources apart, and upper case
    // makes the key independent of spelling: "2.AMOUNT". This source counts from 1.
    static QString sumKey(int source, const QString& field) {
        return QString::number(source) + QLatin1Char('.') + field.toUpper();
    }

    // Takes the source counted from 0 and adds 1 for the key. Null or non-numeric values count as
    // 0. A sub-detail row is added each time it is printed.
    void addSums(int source, const QVariantList& row) {
        for (int col : sumFields[source]) {
            const double v = row[col].toDouble();
            const QString key = sumKey(source + 1, d.sources[source].fields[col]);
            groupSums[key] += v;
            totalSums[key] += v;
        }
    }

    // A height set in the definition wins even if the content is taller. Otherwise it is the
    // lowest edge of the items, or one line if there are columns and that is more.
    double bandHeight(const ReportBand& b, const QList<ReportColumn>& cols) const {
        if (b.height > 0)
            return b.height;
        double h = cols.isEmpty() ? 0 : lineH;
        for (const ReportItem& it : b.items)
            h = std::max(h, it.y + it.height);
        return h;
    }

    // Mirrors a rectangle of a right-to-left report.
    QRectF place(double x, double y, double w, double h) const {
        // On a width of 190, an item at 0 that is 60 wide moves to 130.
        if (r.rightToLeft)
            x = width - x - w;
        return QRectF(x, y, w, h);
    }
    // The text of a column's cell: one line, inside the column's padding (a narrow column keeps
    // half its width at least).
    QRectF cell(double x, double y, double w) const {
        // A column 2 mm wide gets 0.5 of padding on each side and keeps 1 for its text.
        const double pad = std::min(kColumnPadMm, w / 4);
        return place(x + pad, y, w - 2 * pad, lineH);
    }
    ReportAlign mirror(ReportAlign a) const {
        if (!r.rightToLeft || a == ReportAlign::Center)
            return a;
        return a == ReportAlign::Left ? ReportAlign::Right : ReportAlign::Left;
    }

    // Expects a rectangle that is already mirrored but an alignment as defined, since it mirrors
    // the alignment itself. A size of 0 means the report's size.
    void addText(const QRectF& rect, const QString& text, ReportAlign align, bool bold, double size) {
        PageItem p;
        p.rect = rect;
        p.text = text;
        p.align = mirror(align);
        p.bold = bold;
        p.fontSize = size > 0 ? size : r.fontSize;
        out.pages.back().push_back(std::move(p));
    }
    // Lines and boxes are placed as given; callers mirror the rectangle first where that is
    // needed.
    void addLine(const QRectF& rect, PageItem::Kind kind) {
        PageItem p;
        p.kind = kind;
        p.rect = rect;
        out.pages.back().push_back(std::move(p));
    }

    // The source counts from 0 here. With no current row the first one is used, so a title can
    // show fields before the loop over the rows has begun. Null when the source is empty.
    const QVariantList* rowOf(int source) const {
        const ReportSource& s = d.sources[source];
        if (s.rows.empty())
            return nullptr;
        const int i = cur[source] >= 0 ? cur[source] : 0;
        return &s.rows[size_t(std::min(i, int(s.rows.size()) - 1))];
    }

    // The source counts from 1, as in the definition. An unknown field or an empty source prints
    // as blank.
    QString fieldText(int source, const QString& field, const QString& format) const {
        const ReportSource& s = d.sources[source - 1];
        const int col = s.fieldIndex(field);
        const QVariantList* row = rowOf(source - 1);
        if (col < 0 || !row)
            return QString();
        return Format_Report_Value((*row)[col], s.types[size_t(col)], format);
    }

    // Fills in tokens in a single pass, so braces inside an inserted value are not expanded again.
    // The built-in names come first, then the parameters, then fields, so a parameter hides a
    // field of the same name.
    QString expand(const QString& text) const {
        if (!text.contains(QLatin1Char('{')))
            return text;
        static const QRegularExpression token(QStringLiteral("\\{([^{}]+)\\}"));
        QString result;
        qsizetype last = 0;
        auto it = token.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            result += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString name = m.captured(1).trimmed();
            const QString upper = name.toUpper();
            if (upper == QLatin1String("PAGE")) {
                // startPage adds the page before placing anything on it, so the number of pages so
                // far is the number of this page.
                result += QString::number(out.pages.size());
            } else if (upper == QLatin1String("PAGES")) {
                result += kPagesMark;
            } else if (upper == QLatin1String("DATE")) {
                result += Format_Short_Date(d.printDate.toQDateTime().date());
            } else if (d.params.contains(upper)) {
                result += d.params.value(upper);
            } else {
                int source = 1;
                QString field = name;
                // {2.NAME} reads NAME from source 2, and {NAME} reads it from source 1. The digits
                // 1 to 3 match the size of the sources array.
                if (name.size() > 2 && name[1] == QLatin1Char('.') && name[0] >= QLatin1Char('1') &&
                    name[0] <= QLatin1Char('3')) {
                    source = name[0].digitValue();
                    field = name.mid(2);
                }
                // Tests for the field, not its text: a known but empty field prints as nothing,
                // while an unknown token stays visible as written.
                if (d.sources[source - 1].fieldIndex(field) >= 0)
                    result += fieldText(source, field, QString());
                else
                    result += m.captured(0);
            }
        }
        result += text.mid(last);
        return result;
    }

    // Draws a band at the given height without moving y or breaking the page. That lets finishPage
    // use it for a footer at a fixed place; the other callers add the band's height themselves.
    void placeItems(const ReportBand& b, double top, const QHash<QString, double>& sums,
                    const QList<ReportColumn>& cols) {
        double x = 0;
        for (const ReportColumn& c : cols) {
            QString text;
            if (b.kind == BandKind::Detail || b.kind == BandKind::SubDetail)
                text = fieldText(b.source, c.field, c.format);
            addText(cell(x, top, c.width), text, c.align, false, c.fontSize);
            x += c.width;
        }
        if (b.columnSums) {
            double sx = 0;
            for (const ReportColumn& c : detailColumns) {
                if (c.sum) {
                    const double v = sums.value(sumKey(1, c.field));
                    addText(cell(sx, top, c.width), Format_Report_Value(v, FieldType::Float, c.format),
                            c.align, true, c.fontSize);
                }
                // Moves on for columns without a sum too, so that each total stands under its own
                // column.
                sx += c.width;
            }
        }
        for (const ReportItem& it : b.items) {
            const QRectF rect = place(it.x, top + it.y, it.width, it.height);
            switch (it.kind) {
            case ReportItem::Kind::Text:
                addText(rect, expand(it.text), it.align, it.bold, it.fontSize);
                break;
            case ReportItem::Kind::Field:
                addText(rect, fieldText(it.source, it.field, it.format), it.align, it.bold, it.fontSize);
                break;
            case ReportItem::Kind::Sum:
                addText(
                    rect,
                    Format_Report_Value(sums.value(sumKey(it.source, it.field)), FieldType::Float, it.format),
                    it.align, it.bold, it.fontSize);
                break;
            case ReportItem::Kind::Line: {
                // A line keeps its direction: mirrored, it runs from the other end.
                const double x1 = r.rightToLeft ? width - it.x : it.x;
                // On a width of 190, a line from 10 to 60 runs from 180 to 130 when mirrored.
                // Swapping the ends instead of moving the rectangle makes a sloping line slope the
                // other way.
                const double x2 = r.rightToLeft ? width - it.x - it.width : it.x + it.width;
                addLine(QRectF(QPointF(x1, top + it.y), QPointF(x2, top + it.y + it.height)),
                        PageItem::Kind::Line);
                break;
            }
            case ReportItem::Kind::Box:
                addLine(rect, PageItem::Kind::Box);
                break;
            }
        }
    }

    void columnTitles(const QList<ReportColumn>& cols) {
        if (cols.isEmpty())
            return;
        // Asks for room for the titles and their rule together, so that a page break cannot
        // separate them.
        ensure(lineH + 1);
        double x = 0;
        for (const ReportColumn& c : cols) {
            addText(cell(x, y, c.width), c.title, c.align, true, c.fontSize);
            x += c.width;
        }
        // The rule spans the full width and so needs no mirroring. It lies in the middle of the 1
        // mm left between the titles and the first row.
        addLine(QRectF(QPointF(0, y + lineH + 0.5), QPointF(width, y + lineH + 0.5)), PageItem::Kind::Line);
        y += lineH + 1;
    }

    // The title band appears on the first page only, the page header and the detail's column
    // titles on each page. The page is added first because placing writes to the last page in the
    // list.
    void startPage() {
        out.pages.emplace_back();
        y = 0;
        if (out.pages.size() == 1)
            if (const ReportBand* title = r.band(BandKind::Title)) {
                const double h = bandHeight(*title, {});
                placeItems(*title, y, totalSums, {});
                y += h;
            }
        if (const ReportBand* header = r.band(BandKind::PageHeader)) {
            const double h = bandHeight(*header, {});
            placeItems(*header, y, totalSums, {});
            y += h;
        }
        // Set before the column titles, because columnTitles calls ensure: with y equal to
        // pageTop, ensure does not start another page, which would otherwise call startPage again
        // without end.
        pageTop = y;
        if (!detailColumns.isEmpty())
            columnTitles(detailColumns);
        // Set again below the titles, so a band directly under them counts as the first on the
        // page and is placed there even if it is too high.
        pageTop = y;
    }

    // Has to run before the next page is added, since the footer goes to the last page in the list
    // and its page number is taken from the list's size.
    void finishPage() {
        if (footer)
            placeItems(*footer, height - footerH, totalSums, {});
    }

    // Starts a new page when a band of this height does not fit; a band higher than a page is
    // placed anyway rather than looping.
    void ensure(double h) {
        // On A4 portrait with margins of 10 and a footer of 5, bands may reach down to 272 mm. A
        // line of 4.76 at 268 would end at 272.76 and goes to a new page.
        if (y + h > height - footerH && y > pageTop) {
            finishPage();
            startPage();
        }
    }

    void printBand(const ReportBand& b, const QHash<QString, double>& sums) {
        // The detail's columns were worked out once in the constructor; doing it here would
        // measure the source again for each row.
        const QList<ReportColumn> cols = b.kind == BandKind::Detail ? detailColumns : columnsOf(b);
        // Column sums need one line of height but are not columns of this band, so a single dummy
        // column stands for that line.
        const double h = bandHeight(b, b.columnSums ? QList<ReportColumn>{ReportColumn()} : cols);
        ensure(h);
        placeItems(b, y, sums,
                   b.kind == BandKind::Detail || b.kind == BandKind::SubDetail ? cols
                                                                               : QList<ReportColumn>{});
        y += h;
    }

    // Prints the rows that belong to the current main row by going through the whole source each
    // time, so its rows need no particular order.
    void printSubDetail(const ReportBand& b) {
        const int s = b.source - 1;
        const ReportSource& src = d.sources[s];
        int masterCol = -1, linkCol = -1;
        if (!b.masterField.isEmpty()) {
            masterCol = d.sources[0].fieldIndex(b.masterField);
            linkCol = src.fieldIndex(b.detailField);
            // A pair naming an unknown field prints nothing, rather than all the rows under every
            // main row.
            if (masterCol < 0 || linkCol < 0)
                return;
        }
        const QList<ReportColumn> cols = columnsOf(b);
        bool titled = false;
        for (int i = 0; i < int(src.rows.size()); ++i) {
            // Compared as texts, so a numeric key in one source can match the same key stored as
            // text in the other.
            if (masterCol >= 0 && src.rows[size_t(i)][linkCol].toString() !=
                                      d.sources[0].rows[size_t(cur[0])][masterCol].toString())
                continue;
            // The titles wait for the first matching row, so a main row without any leaves no
            // empty heading.
            if (!titled) {
                columnTitles(cols);
                titled = true;
            }
            // Must be set before printBand, because fieldText takes its row from here.
            cur[s] = i;
            addSums(s, src.rows[size_t(i)]);
            printBand(b, totalSums);
        }
        // Without a current row, later items that read this source fall back to its first row.
        cur[s] = -1;
    }

    const ReportDef& r;
    const ReportData& d;
    ReportPages out;
    // y is the next free position, measured from the top of the printable area, and pageTop is
    // where the bands of the current page begin.
    double width = 0, height = 0, lineH = 0, y = 0, pageTop = 0, footerH = 0;
    const ReportBand* detail = nullptr;
    const ReportBand* footer = nullptr;
    QList<ReportColumn> detailColumns;
    // The current row of each source, counted from 0; -1 means none yet.
    int cur[3] = {-1, -1, -1};
    QSet<int> sumFields[3];
    // groupSums is emptied by run at the start of each group, while totalSums grows over the whole
    // report.
    QHash<QString, double> groupSums, totalSums;
};

} // namespace

int ReportSource::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Copies the fields, types and rows, so the layout works without the query. An inactive query
// gives a bound source with no fields and no rows.
ReportSource Report_Source_From_Query(TQZRZQQuery& query) {
    ReportSource s;
    s.bound = true;
    if (!query.Active())
        return s;
    const int n = query.FieldCount();
    for (int i = 0; i < n; ++i) {
        TField f = query.Fields(i);
        s.fields << f.FieldName();
        // A field without a definition gets Unknown instead of being skipped, because types is
        // read with the same index as fields.
        s.types.push_back(query.fieldDefs().size() > size_t(i) ? query.fieldDefs()[size_t(i)].type
                                                               : FieldType::Unknown);
    }
    for (const TQZRZQQuery::ShownField& shown : query.shownFields())
        if (s.fieldIndex(shown.field) >= 0) {
            s.shown << shown.field;
            s.shownTitles << (shown.title.isEmpty() ? shown.field : shown.title);
        }
    const int rows = query.RecordCount();
    s.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << query.value(r, c);
        s.rows.push_back(std::move(row));
    }
    return s;
}

// Names are compared without case, and A4 as well as unknown names end at the last line.
QPageSize::PageSizeId Report_Page_Size_Id(const QString& name) {
    const QString n = name.toUpper();
    if (n == QLatin1String("A3"))
        return QPageSize::A3;
    if (n == QLatin1String("A5"))
        return QPageSize::A5;
    if (n == QLatin1String("LETTER"))
        return QPageSize::Letter;
    if (n == QLatin1String("LEGAL"))
        return QPageSize::Legal;
    return QPageSize::A4;
}

QSizeF Report_Paper_Mm(const QString& name) {
    return QPageSize(Report_Page_Size_Id(name)).size(QPageSize::Millimeter);
}

// The steps go from special to general: null is blank, dates come next, then a number mask, then
// the plain form of the type, and finally text. The mask comes before the type, so it also applies
// to a text that reads as a number.
QString Format_Report_Value(const QVariant& value, FieldType type, const QString& format) {
    if (value.isNull())
        return QString();
    if (type == FieldType::DateTime) {
        const DateTime dt(value.toDouble());
        if (!format.isEmpty())
            return formatDateTime(format, dt);
        const QDateTime q = dt.toQDateTime();
        QString text = Format_Short_Date(q.date());
        // A date at midnight has no time fraction and prints as the date alone.
        if (dt.timeFraction() > 0)
            text += QLatin1Char(' ') + formatDateTime(formats().longTimeFormat, dt);
        return text;
    }
    bool isNumber = false;
    const double v = value.toDouble(&isNumber);
    if (isNumber && isNumberFormat(format))
        return formatNumberWith(v, format);
    if (type == FieldType::Integer && isNumber)
        return QString::number(value.toLongLong());
    // A field of unknown type is treated as a real number only if the value itself is a double; a
    // text such as "007" keeps its zeros.
    const bool real =
        type == FieldType::Float || (type == FieldType::Unknown && value.typeId() == QMetaType::Double);
    if (real && isNumber)
        return formatNumber(v);
    QString text = value.toString();
    // Cuts trailing blanks, such as those of fixed-length database columns, which would push
    // right-aligned text away from the edge. Leading blanks stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

ReportPages Layout_Report(const ReportDef& report, const ReportData& data) {
    return Layouter(report, data).run();
}
