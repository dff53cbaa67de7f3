/*
 * Turns pages that are already laid out into printer or PDF drawing, an HTML document, or plain
 * text for a file or port. Each output walks the same page items in millimetres and adds or
 * subtracts the page margin itself, so nothing is laid out again here. Drawing needs the paper set
 * first and then a painter begun on the device. The text form maps millimetres to a fixed
 * character grid and encodes the result at the end. Its bytes can go to a file or, with a number
 * of copies, to a print queue or device looked up by port name.
 */
#include "reports/layout/report_output.h"

#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QTextOption>
#include <cmath>

namespace {

constexpr double kMmPerChar = 2.54;       // 10 characters an inch
constexpr double kMmPerLine = 25.4 / 6.0; // 6 lines an inch

// Absolute: the layout already mirrored a right-to-left page, so the painter must not flip again.
Qt::Alignment qtAlign(ReportAlign a) {
    switch (a) {
    case ReportAlign::Right:
        return Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    case ReportAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
}

// The write result needs no check of its own: QSaveFile remembers a write error and commit() then
// returns false. Until commit() succeeds, a file already at the path keeps its old content.
bool saveBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

// CSS left and right are physical sides, so the page's dir attribute does not flip them, and the
// mirrored layout keeps its places.
QString htmlAlign(ReportAlign a) {
    return a == ReportAlign::Right    ? QStringLiteral("right")
           : a == ReportAlign::Center ? QStringLiteral("center")
                                      : QStringLiteral("left");
}

// QString::number ignores the locale and writes a decimal point, which CSS requires: 10 becomes
// "10.00mm".
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

} // namespace

// The device margins are zero because painting adds the report's margin to each item; a margin
// here as well would shift the page twice.
void Set_Report_Paper(QPagedPaintDevice& device, const ReportPages& pages) {
    device.setPageLayout(QPageLayout(QPageSize(Report_Page_Size_Id(pages.pageSizeName)),
                                     pages.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
}

// The page index is used unchecked, so it must be below the number of pages. The painter must
// already be active, and its pen and font are left changed.
void Paint_Report_Page(QPainter& painter, const ReportPages& pages, size_t page, double dotsPerMm) {
    // Drawn in device units: fonts keep their point sizes and hinting.
    const double k = dotsPerMm;
    const auto toDevice = [&](const QRectF& mmRect) {
        return QRectF((mmRect.left() + pages.margin) * k, (mmRect.top() + pages.margin) * k,
                      mmRect.width() * k, mmRect.height() * k);
    };
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The direction orders mixed text within its rectangle; the side it sits on comes from the
    // absolute alignment alone.
    option.setTextDirection(pages.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QFont font(pages.fontFamily);
    bool fontSet = false;
    // The pen is 0.2 mm wide on any device: at 300 dpi, with about 11.81 dots per mm, that is
    // about 2.4 dots.
    painter.setPen(QPen(Qt::black, 0.2 * k));
    for (const PageItem& it : pages.pages[page]) {
        switch (it.kind) {
        case PageItem::Kind::Line: {
            const QRectF r = toDevice(it.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Box:
            painter.drawRect(toDevice(it.rect));
            break;
        case PageItem::Kind::Text: {
            if (it.text.isEmpty())
                break;
            // The first text must set the font even when size and weight already match, because
            // the painter still holds its own font. After that, runs of equal texts skip the call.
            if (!fontSet || font.pointSizeF() != it.fontSize || font.bold() != it.bold) {
                fontSet = true;
                font.setPointSizeF(it.fontSize);
                font.setBold(it.bold);
                painter.setFont(font);
            }
            const QRectF r = toDevice(it.rect);
            // The painter's metrics are for its device, so they compare directly with the
            // rectangle's width in dots. They must be read after setFont to match the text about
            // to be drawn.
            const QFontMetrics metrics = painter.fontMetrics();
            const QString text = metrics.horizontalAdvance(it.text) > r.width()
                                     ? metrics.elidedText(it.text, Qt::ElideRight, int(r.width()))
                                     : it.text;
            option.setAlignment(qtAlign(it.align));
            painter.drawText(r, text, option);
            break;
        }
        }
    }
}

void Paint_Report_Pages(QPainter& painter, QPagedPaintDevice& device, const ReportPages& pages) {
    // Beginning the painter already opens the first page, so newPage() comes only between pages;
    // calling it for page 0 would put a blank sheet in front.
    for (size_t p = 0; p < pages.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        // One scale, taken from the horizontal resolution, serves both axes.
        Paint_Report_Page(painter, pages, p, device.logicalDpiX() / 25.4);
    }
}

bool Write_Report_Pdf(const ReportPages& pages, const QString& path) {
    QPdfWriter writer(path);
    // Tests that the path can be written before any drawing is done. Append mode keeps existing
    // content during the test, and creates the file when it is missing.
    if (!QFile(path).open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Resolution and paper are set before begin(), because the first page starts there and the
    // scale is read from the device afterwards.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Sovrane"));
    Set_Report_Paper(writer, pages);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    Paint_Report_Pages(painter, writer, pages);
    return painter.end();
}

QString Report_Html(const ReportPages& pages, const QString& title) {
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html dir=\"%1\"><head><meta charset=\"utf-8\"><title>")
               .arg(pages.rightToLeft ? "rtl" : "ltr");
    out += title.toHtmlEscaped();
    out += QStringLiteral("</title><style>\n.page{position:relative;width:%1;height:%2;margin:0 auto 8mm;"
                          "border:1px solid #bbb;font-family:'%3',sans-serif}\n"
                          ".t{position:absolute;white-space:nowrap;overflow:hidden}\n"
                          ".l{position:absolute;border-top:1px solid #000}\n"
                          ".b{position:absolute;border:1px solid #000}\n</style></head><body>\n")
               .arg(mm(pages.paperMm.width()), mm(pages.paperMm.height()), pages.fontFamily.toHtmlEscaped());
    for (const auto& page : pages.pages) {
        out += QStringLiteral("<div class=\"page\">\n");
        for (const PageItem& it : page) {
            // CSS accepts no negative width or height, so a rectangle drawn backwards is turned
            // round first. The margin is added because positions count from the corner of the
            // whole sheet.
            const QRectF r = it.rect.normalized().translated(pages.margin, pages.margin);
            switch (it.kind) {
            case PageItem::Kind::Text:
                if (it.text.isEmpty())
                    break;
                // All the values go into one arg() call, which replaces the markers in a single
                // pass. With chained calls, a report text containing "%1" would itself be taken
                // for a marker.
                out +=
                    QStringLiteral("<div class=\"t\" style=\"left:%1;top:%2;width:%3;height:%4;text-align:%5;"
                                   "font-size:%6pt%7\">%8</div>\n")
                        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()), htmlAlign(it.align),
                             QString::number(it.fontSize),
                             it.bold ? QStringLiteral(";font-weight:bold") : QString(),
                             it.text.toHtmlEscaped());
                break;
            case PageItem::Kind::Line:
                out += QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;width:%3\"></div>\n")
                           .arg(mm(r.left()), mm(r.top()), mm(r.width()));
                break;
            case PageItem::Kind::Box:
                out += QStringLiteral("<div class=\"b\" style=\"left:%1;top:%2;width:%3;height:%4\"></div>\n")
                           .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
                break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

bool Write_Report_Html(const ReportPages& pages, const QString& path, const QString& title) {
    return saveBytes(path, Report_Html(pages, title).toUtf8());
}

// Boxes are left out, and texts are cut to their width without an ellipsis. Without form feeds the
// pages follow each other directly, each as long as its last used line.
QByteArray Report_Text(const ReportPages& pages, bool formFeeds) {
    const double contentW = pages.paperMm.width() - 2 * pages.margin;
    const double contentH = pages.paperMm.height() - 2 * pages.margin;
    // A4 portrait with a 10 mm margin leaves 190 by 277 mm: 190 / 2.54 gives 74 columns, and 277 /
    // 4.233 gives 65, plus one, so 66 rows. The extra row holds a text whose top rounds to 65.
    const int cols = std::max(1, int(std::floor(contentW / kMmPerChar)));
    const int rows = std::max(1, int(std::floor(contentH / kMmPerLine)) + 1);
    QString out;
    for (const auto& page : pages.pages) {
        QList<QString> lines(rows, QString(cols, QLatin1Char(' ')));
        // A text takes the character places that lie inside its rectangle: rounded to the nearest,
        // two cells a gap apart could meet in one place and their texts run together.
        const auto cell = [&](const QRectF& r, int& row, int& col, int& width) {
            // Absorbs floating-point noise, so that an edge meant to fall exactly on column 10 but
            // computed a hair above it is not pushed to 11.
            constexpr double kSlack = 1e-6;
            row = std::clamp(int(std::lround(r.top() / kMmPerLine)), 0, rows - 1);
            // The left edge rounds up and the right edge down. A cell from 26 to 50.8 mm spans
            // 10.24 to 20 places, so it starts at column 11 and is 9 wide. A cell too narrow to
            // hold a whole place gets width 0 and is skipped.
            col = std::clamp(int(std::ceil(r.left() / kMmPerChar - kSlack)), 0, cols - 1);
            const int end = int(std::floor(r.right() / kMmPerChar + kSlack));
            width = std::clamp(end - col, 0, cols - col);
        };
        QList<bool> written(rows, false);
        for (const PageItem& it : page) {
            if (it.kind != PageItem::Kind::Text || it.text.isEmpty())
                continue;
            int row, col, width;
            cell(it.rect.normalized(), row, col, width);
            if (width <= 0)
                continue;
            const QString text = it.text.left(width);
            // The text was cut to the width, so the padding is never negative. When centred text
            // leaves an odd padding, the spare blank falls on the right.
            const int pad = width - int(text.size());
            const int lead = it.align == ReportAlign::Right    ? pad
                             : it.align == ReportAlign::Center ? pad / 2
                                                               : 0;
            // Replaces as many characters as it inserts, so the line stays exactly as wide as the
            // grid and later columns do not move. Where texts overlap, the later item wins.
            lines[row].replace(col + lead, text.size(), text);
            written[row] = true;
        }
        // A rule gets a line of its own only where no text fell: on this coarse grid it would
        // otherwise run through the texts below it.
        for (const PageItem& it : page) {
            const QRectF r = it.rect.normalized();
            // Only nearly level lines become dashes; one that drops half a text line (about 2.1
            // mm) or more is left out.
            if (it.kind != PageItem::Kind::Line || r.height() >= kMmPerLine / 2)
                continue;
            int row, col, width;
            cell(r, row, col, width);
            if (!written[row] && width > 0)
                lines[row].replace(col, width, QString(width, QLatin1Char('-')));
        }
        // Blank lines go from the end of the page only; those between texts keep the vertical
        // spacing. An empty page is left with no lines at all.
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out += line + QStringLiteral("\r\n");
        }
        if (formFeeds)
            out += QLatin1Char('\f');
    }
    return Encode_Code_Page(out);
}

bool Write_Report_Text(const ReportPages& pages, const QString& path, bool formFeeds) {
    return saveBytes(path, Report_Text(pages, formFeeds));
}

QString Report_Port_Target(const QString& portName) {
    // Port names are looked up trimmed and in upper case, so "lpt1 " and "LPT1" find the same
    // entry. An entry of "*" counts as no target, just like an empty one.
    const QString value = ini::reportPorts::target.text(portName.trimmed().toUpper()).trimmed();
    return value == QLatin1String("*") ? QString() : value;
}

bool Write_Report_Port(const QByteArray& bytes, const QString& portName, int copies) {
    const QString target = Report_Port_Target(portName);
    if (target.isEmpty())
        return false;
    copies = std::max(1, copies);
    // The prefix is six characters long, which mid(6) cuts off: "queue: office" prints to
    // "office". The raw option passes the bytes on unfiltered, and lp makes the copies itself.
    if (target.startsWith(QLatin1String("queue:"), Qt::CaseInsensitive)) {
        QProcess lp;
        lp.start(QStringLiteral("lp"),
                 {QStringLiteral("-d"), target.mid(6).trimmed(), QStringLiteral("-o"), QStringLiteral("raw"),
                  QStringLiteral("-n"), QString::number(copies)});
        if (!lp.waitForStarted(10000))
            return false;
        lp.write(bytes);
        // Closing the channel signals the end of the input; without it lp would keep waiting for
        // more data until the time limit below.
        lp.closeWriteChannel();
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            Write_Log(QStringLiteral("Raw print to queue %1 failed: %2")
                          .arg(target.mid(6).trimmed(), QString::fromLocal8Bit(lp.readAllStandardError())));
            return false;
        }
        return true;
    }
    // Append mode adds to a target that is an ordinary file instead of emptying it.
    QFile device(Local_Path(target));
    if (!device.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A device has no copy count, so the bytes are written once per copy. After a failure, earlier
    // copies may already have gone out.
    for (int i = 0; i < copies; ++i)
        if (device.write(bytes) != bytes.size())
            return false;
    return true;
}
