/*
 * Reads report definitions from XML, writes them back and finds them by name. The parser goes
 * through the text once: a report element collects its bands and a band collects its columns and
 * items, and each level leaves the reader at the end tag of its element so that the parent's loop
 * meets the next sibling. The first refused value throws ReportFormatError, so a caller gets a
 * complete definition or none. writeReport mirrors the parser and leaves out some values that the
 * parser's defaults restore, so a name or default changed on one side must be changed on the
 * other.
 */
#include "reports/layout/report_def.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct Name {
    BandKind kind;
    const char* text;
};
// Serves both directions: bandName when writing, bandElement when reading. The spellings are lower
// case because bandElement lowers the attribute before comparing; an entry with a capital would
// not be found.
const Name kBandNames[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageheader"},
    {BandKind::Detail, "detail"},
    {BandKind::SubDetail, "subdetail"},
    {BandKind::GroupHeader, "groupheader"},
    {BandKind::GroupFooter, "groupfooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pagefooter"},
};

const char* bandName(BandKind kind) {
    for (const Name& n : kBandNames)
        if (n.kind == kind)
            return n.text;
    // A kind added to BandKind without a line in the table would end here and be saved as a detail
    // band.
    return "detail";
}

const char* alignName(ReportAlign a) {
    return a == ReportAlign::Right ? "right" : a == ReportAlign::Center ? "center" : "left";
}

// The reader keeps its position between calls, so one Parser serves one call of project or lone.
// The file name is used for messages alone and is not opened here.
class Parser {
public:
    Parser(const QByteArray& xml, const QString& fileName) : m_xml(xml), m_file(fileName) {}

    // Being marked as not returning is what lets flag and align end in a call to it without a
    // value. The line is the one the reader has reached, which for an attribute spread over
    // several lines is the end of its tag.
    [[noreturn]] void fail(const QString& what) const {
        throw ReportFormatError(
            QStringLiteral("%1:%2: %3").arg(m_file).arg(m_xml.lineNumber()).arg(what).toStdString());
    }

    // An empty project element is accepted and gives a project without reports.
    ReportProject project() {
        ReportProject p;
        if (!nextElement() || m_xml.name() != QLatin1String("project"))
            fail(QStringLiteral("expected <project>"));
        while (nextChild())
            p.reports.append(reportElement());
        checkEnd();
        return p;
    }

    ReportDef lone() {
        if (!nextElement())
            fail(QStringLiteral("expected <report>"));
        ReportDef r = reportElement();
        checkEnd();
        return r;
    }

private:
    // Finds the root element. Running out of input is not an error here: an empty text returns
    // false and the caller names the element it expected, while other malformed input is reported
    // in the reader's own words.
    bool nextElement() {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isDTD())
                fail(QStringLiteral("a document type is not allowed"));
        }
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fail(m_xml.errorString());
        return false;
    }
    // The next child element of the current one; false at its end.
    bool nextChild() {
        // The reader stops at the parent's end tag and on an error alike, so the hasError test
        // below is what tells a finished element from broken or cut-off XML. It works only if the
        // previous child was read through to its end tag.
        while (m_xml.readNextStartElement())
            return true;
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return false;
    }
    // Reads on after the root element has closed, so that trailing markup is refused instead of
    // being silently ignored.
    void checkEnd() {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                fail(QStringLiteral("unexpected <%1> after the end").arg(m_xml.name()));
        }
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fail(m_xml.errorString());
    }

    // The fallback stands in for a missing attribute, not for an empty one: page="" reaches the
    // caller as an empty text and is refused there, while number treats an empty text like a
    // missing one.
    QString attr(const char* name, const QString& fallback = {}) const {
        const auto a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : fallback;
    }
    // Negative values are refused for every measure, positions included, so a parsed item cannot
    // start left of or above its band.
    double number(const char* name, double fallback) const {
        const QString t = attr(name);
        if (t.isEmpty())
            return fallback;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("%1=\"%2\" is not a measure").arg(QLatin1String(name), t));
        return v;
    }
    // The range matters beyond this file: the layout uses source - 1 as an index into its three
    // sources without checking it again.
    int source(int fallback) const {
        const int s = int(number("source", fallback));
        if (s < 1 || s > 3)
            fail(QStringLiteral("source %1: only 1, 2 and 3 exist").arg(s));
        return s;
    }
    bool flag(const char* name) const {
        const QString t = attr(name).toLower();
        if (t.isEmpty() || t == QLatin1String("false") || t == QLatin1String("no"))
            return false;
        if (t == QLatin1String("true") || t == QLatin1String("yes"))
            return true;
        fail(QStringLiteral("%1=\"%2\": true or false").arg(QLatin1String(name), t));
    }
    ReportAlign align() const {
        const QString t = attr("align", QStringLiteral("left")).toLower();
        if (t == QLatin1String("left"))
            return ReportAlign::Left;
        if (t == QLatin1String("right"))
            return ReportAlign::Right;
        if (t == QLatin1String("center"))
            return ReportAlign::Center;
        fail(QStringLiteral("align=\"%1\": left, center or right").arg(t));
    }
    // Trimmed before the test, so a name made of blanks counts as missing. Report names therefore
    // carry no outer blanks, which suits the trimming in ReportProject::find.
    QString required(const char* name) const {
        const QString t = attr(name).trimmed();
        if (t.isEmpty())
            fail(QStringLiteral("<%1> needs %2").arg(m_xml.name(), QLatin1String(name)));
        return t;
    }

    // Expects the reader on the start tag. The attributes have to be read before the first
    // nextChild, because moving on replaces them with those of the next element; bandElement and
    // childElement follow the same order.
    ReportDef reportElement() {
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("expected <report>, found <%1>").arg(m_xml.name()));
        ReportDef r;
        r.name = required("name");
        // The members of a new ReportDef supply the fallbacks, so the defaults in the header are
        // also the defaults of the file format. The page name keeps its spelling; only the
        // comparison ignores case.
        r.pageSize = attr("page", r.pageSize);
        static const QStringList sizes = {"A3", "A4", "A5", "LETTER", "LEGAL"};
        if (!sizes.contains(r.pageSize.toUpper()))
            fail(QStringLiteral("page=\"%1\": A3, A4, A5, Letter or Legal").arg(r.pageSize));
        const QString orient = attr("orientation", QStringLiteral("portrait")).toLower();
        if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape"))
            fail(QStringLiteral("orientation=\"%1\": portrait or landscape").arg(orient));
        r.landscape = orient == QLatin1String("landscape");
        const QString dir = attr("direction", QStringLiteral("ltr")).toLower();
        if (dir != QLatin1String("ltr") && dir != QLatin1String("rtl"))
            fail(QStringLiteral("direction=\"%1\": ltr or rtl").arg(dir));
        r.rightToLeft = dir == QLatin1String("rtl");
        r.fontFamily = attr("font", r.fontFamily);
        r.fontSize = number("size", r.fontSize);
        // number lets 0 through, because an item's size of 0 means the report's size. The report
        // itself has nothing further to fall back on.
        if (r.fontSize <= 0)
            fail(QStringLiteral("size must be above 0"));
        r.margin = number("margin", r.margin);
        while (nextChild())
            r.bands.append(bandElement());
        return r;
    }

    ReportBand bandElement() {
        if (m_xml.name() != QLatin1String("band"))
            fail(QStringLiteral("expected <band>, found <%1>").arg(m_xml.name()));
        ReportBand b;
        const QString kind = required("kind").toLower();
        bool known = false;
        for (const Name& n : kBandNames)
            if (kind == QLatin1String(n.text)) {
                b.kind = n.kind;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("band kind \"%1\" is not known").arg(kind));
        b.height = number("height", 0);
        // A sub-detail without a source attribute reads source 2. For other kinds the attribute is
        // not looked at and the source is 1.
        b.source = b.kind == BandKind::SubDetail ? source(2) : 1;
        // source accepts 1 because items may read it, but source 1 holds the main rows that the
        // sub-detail is printed under.
        if (b.kind == BandKind::SubDetail && b.source == 1)
            fail(QStringLiteral("a sub-detail reads source 2 or 3"));
        b.masterField = attr("master").trimmed();
        b.detailField = attr("link").trimmed();
        // The two tests differ exactly when one name is given without the other. With neither, the
        // sub-detail prints all rows of its source.
        if (b.masterField.isEmpty() != b.detailField.isEmpty())
            fail(QStringLiteral("master and link go together"));
        if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
            b.groupField = required("field");
        b.allColumns = flag("allcolumns");
        b.columnSums = flag("columnsums");
        while (nextChild())
            childElement(b);
        return b;
    }

    // Adds one child to the band: a column, or one of the five item kinds. Either way the reader
    // must end at the child's end tag, or the loop in bandElement would take nested content for
    // the next child.
    void childElement(ReportBand& b) {
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("column")) {
            ReportColumn c;
            c.field = required("field");
            // A column without a title is headed by its field name; title="" gives a column with
            // an empty heading.
            c.title = attr("title", c.field);
            c.width = number("width", c.width);
            c.align = align();
            c.format = attr("format");
            c.sum = flag("sum");
            b.columns.append(c);
            m_xml.skipCurrentElement();
            return;
        }
        ReportItem it;
        if (name == QLatin1String("text"))
            it.kind = ReportItem::Kind::Text;
        else if (name == QLatin1String("field"))
            it.kind = ReportItem::Kind::Field;
        else if (name == QLatin1String("line"))
            it.kind = ReportItem::Kind::Line;
        else if (name == QLatin1String("box"))
            it.kind = ReportItem::Kind::Box;
        else if (name == QLatin1String("sum"))
            it.kind = ReportItem::Kind::Sum;
        else
            fail(QStringLiteral("<%1> is not an item").arg(name));
        it.x = number("x", 0);
        it.y = number("y", 0);
        it.width = number("width", 40);
        // A line without a height is horizontal, since its height is the drop from one end to the
        // other. Other items get 5 mm.
        it.height = number("height", it.kind == ReportItem::Kind::Line ? 0 : 5);
        it.align = align();
        it.bold = flag("bold");
        it.fontSize = number("size", 0);
        it.format = attr("format");
        if (it.kind == ReportItem::Kind::Field || it.kind == ReportItem::Kind::Sum) {
            // Items name their field in the attribute name, whereas columns use field. writeReport
            // keeps the same difference.
            it.field = required("name");
            it.source = source(1);
        }
        if (it.kind == ReportItem::Kind::Text) {
            // Reads up to the end tag and fails on a nested element. The text is kept as written,
            // with its outer blanks.
            it.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                fail(m_xml.errorString());
        } else {
            m_xml.skipCurrentElement();
        }
        b.items.append(it);
    }

    QXmlStreamReader m_xml;
    QString m_file;
};

void writeReport(QXmlStreamWriter& w, const ReportDef& r) {
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("name"), r.name);
    w.writeAttribute(QStringLiteral("page"), r.pageSize);
    w.writeAttribute(QStringLiteral("orientation"), r.landscape ? "landscape" : "portrait");
    w.writeAttribute(QStringLiteral("direction"), r.rightToLeft ? "rtl" : "ltr");
    w.writeAttribute(QStringLiteral("font"), r.fontFamily);
    w.writeAttribute(QStringLiteral("size"), QString::number(r.fontSize));
    w.writeAttribute(QStringLiteral("margin"), QString::number(r.margin));
    for (const ReportBand& b : r.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandName(b.kind));
        // Left out at 0, which is what the parser assumes for a missing height and what the layout
        // takes as "as high as the content".
        if (b.height > 0)
            w.writeAttribute(QStringLiteral("height"), QString::number(b.height));
        if (b.kind == BandKind::SubDetail)
            w.writeAttribute(QStringLiteral("source"), QString::number(b.source));
        // Written as a pair because the parser refuses one without the other.
        if (!b.masterField.isEmpty()) {
            w.writeAttribute(QStringLiteral("master"), b.masterField);
            w.writeAttribute(QStringLiteral("link"), b.detailField);
        }
        if (!b.groupField.isEmpty())
            w.writeAttribute(QStringLiteral("field"), b.groupField);
        if (b.allColumns)
            w.writeAttribute(QStringLiteral("allcolumns"), QStringLiteral("true"));
        if (b.columnSums)
            w.writeAttribute(QStringLiteral("columnsums"), QStringLiteral("true"));
        for (const ReportColumn& c : b.columns) {
            w.writeEmptyElement(QStringLiteral("column"));
            w.writeAttribute(QStringLiteral("field"), c.field);
            w.writeAttribute(QStringLiteral("title"), c.title);
            w.writeAttribute(QStringLiteral("width"), QString::number(c.width));
            w.writeAttribute(QStringLiteral("align"), alignName(c.align));
            if (!c.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), c.format);
            if (c.sum)
                w.writeAttribute(QStringLiteral("sum"), QStringLiteral("true"));
        }
        for (const ReportItem& it : b.items) {
            // Indexed by the number of the kind, so the order must follow ReportItem::Kind; a new
            // kind needs its name here and a branch in childElement.
            static const char* names[] = {"text", "field", "line", "box", "sum"};
            w.writeStartElement(QLatin1String(names[int(it.kind)]));
            w.writeAttribute(QStringLiteral("x"), QString::number(it.x));
            w.writeAttribute(QStringLiteral("y"), QString::number(it.y));
            // Width and height are written even when 0, because the parser would otherwise put in
            // 40 and, for all but lines, 5.
            w.writeAttribute(QStringLiteral("width"), QString::number(it.width));
            w.writeAttribute(QStringLiteral("height"), QString::number(it.height));
            if (it.align != ReportAlign::Left)
                w.writeAttribute(QStringLiteral("align"), alignName(it.align));
            if (it.bold)
                w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
            if (it.fontSize > 0)
                w.writeAttribute(QStringLiteral("size"), QString::number(it.fontSize));
            if (!it.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), it.format);
            if (it.kind == ReportItem::Kind::Field || it.kind == ReportItem::Kind::Sum) {
                w.writeAttribute(QStringLiteral("name"), it.field);
                w.writeAttribute(QStringLiteral("source"), QString::number(it.source));
            }
            if (it.kind == ReportItem::Kind::Text)
                w.writeCharacters(it.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

// Returns the first band of the kind, or null. Further bands of that kind are not reached this
// way, which is why the layout walks the list itself for sub-details. The pointer is good only
// while the list of bands is unchanged.
const ReportBand* ReportDef::band(BandKind kind) const {
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Gives null when no report has the name. The pointer leads into the list, so adding a report with
// put may invalidate it.
const ReportDef* ReportProject::find(const QString& name) const {
    for (const ReportDef& r : reports)
        if (r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// A replaced report keeps its place in the list, so the order of the project survives an edit.
void ReportProject::put(const ReportDef& report) {
    for (ReportDef& r : reports)
        if (r.name.compare(report.name, Qt::CaseInsensitive) == 0) {
            r = report;
            return;
        }
    reports.append(report);
}

ReportProject Parse_Report_Project(const QByteArray& xml, const QString& fileName) {
    return Parser(xml, fileName).project();
}

ReportDef Parse_Report_Def(const QByteArray& xml, const QString& fileName) {
    return Parser(xml, fileName).lone();
}

// An unreadable file throws the same exception type as a malformed one, so callers need a single
// handler for both.
ReportProject Load_Report_Project(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportFormatError(QStringLiteral("%1: cannot be read").arg(path).toStdString());
    return Parse_Report_Project(f.readAll(), path);
}

QByteArray Report_Project_Xml(const ReportProject& project) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("project"));
    for (const ReportDef& r : project.reports)
        writeReport(w, r);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Writes the element alone, without an XML declaration or a project around it, in the form that
// Parse_Report_Def reads.
QByteArray Report_Def_Xml(const ReportDef& report) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    writeReport(w, report);
    return out;
}

// QSaveFile writes to a temporary file and puts it in place of the old one at commit, so a failed
// save leaves the old project as it was. A failed write also makes commit return false, which is
// why the result of write is not tested.
bool Save_Report_Project(const ReportProject& project, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Report_Project_Xml(project));
    return f.commit();
}

// The widths suit A4 portrait with the default margins: 210 - 2 * 10 leaves 190 mm. The
// description takes the full 190, and the page count starts at 130 and is 60 wide, so it ends at
// the right edge.
ReportDef Default_Report_Def() {
    const auto text = [](const char* content, double x, double width, double height, ReportAlign align) {
        ReportItem it;
        it.text = QString::fromLatin1(content);
        it.x = x;
        it.width = width;
        it.height = height;
        it.align = align;
        return it;
    };
    ReportDef r;
    r.name = QStringLiteral("XQ_DEF_REP");
    ReportBand title;
    title.kind = BandKind::Title;
    // The token is filled in by the layout from the print parameters or from a field of that name;
    // if neither exists it is printed as it stands.
    ReportItem desc = text("{XQ_DESCRIPTION}", 0, 190, 8, ReportAlign::Center);
    desc.bold = true;
    desc.fontSize = 12;
    title.items.append(desc);
    ReportBand detail;
    detail.kind = BandKind::Detail;
    detail.allColumns = true;
    ReportBand footer;
    footer.kind = BandKind::PageFooter;
    footer.items = {text("{DATE}", 0, 60, 5, ReportAlign::Left),
                    text("{PAGE} / {PAGES}", 130, 60, 5, ReportAlign::Right)};
    r.bands = {title, detail, footer};
    return r;
}
