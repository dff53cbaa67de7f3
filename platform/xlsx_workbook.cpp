/*
 * Opens a zipped workbook, gives its cells out as QVariant values, takes new ones and writes the
 * package back. open() unpacks the parts within the limits, follows the relationships from the
 * package root to the workbook and on to its sheets, styles and shared strings, and parses the
 * sheets. Reading a cell looks up the parsed rows and, where needed, the workbook's shared strings
 * and formats; writing one changes the rows and raises flags, which saving turns into altered
 * parts. Limits have to be set before open(), and sheet pointers last until the next open() or
 * create().
 */
#include "platform/xlsx_workbook.h"

// The package is kept in memory as its list of parts, in the order of the file. A sheet's XML is
// kept as text; only its <sheetData> element is parsed into rows and cells and written anew when
// a cell changes, so whatever else the sheet holds stays byte for byte. Other parts change only
// where a written cell needs it: styles (a date format), the workbook (recalculate on load) and,
// when a formula was overwritten, the calculation chain is dropped so the file stays consistent.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <new>
#include <vector>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace {

// Day 0 of the serial numbers. From 1900-03-01, serial 61, this base agrees with the numbers
// office programs show; they count a 29 February 1900 that did not exist.
const QDate kSerialBase(1899, 12, 30);
// Days from 1899-12-30 to 1904-01-01, day 0 of workbooks that use the 1904 date system: 2 days to
// 1900-01-01 and 4 years of 365.
constexpr int kDate1904Offset = 1462;
// Serial numbers of 0001-01-01 and of 10000-01-01, the first day past the dates a cell can hold.
constexpr double kFirstSerial = -693593;
constexpr double kEndSerial = 2958466;
constexpr int kDateTimeFormatId = 22; // built-in "m/d/yyyy h:mm"

// Kept in a list, so a tag that is written anew has its attributes in the order they were read.
// The value is held unescaped; tagText() escapes it again.
struct Attr {
    QString name; // qualified, as written
    QString value;
};
using Attrs = QList<Attr>;

// An attribute that is missing gives an empty string, the same as one that is written empty;
// hasAttr() tells the two apart.
QString attrValue(const Attrs& attrs, const QString& name) {
    for (const Attr& a : attrs)
        if (a.name == name)
            return a.value;
    return {};
}

bool hasAttr(const Attrs& attrs, const QString& name) {
    for (const Attr& a : attrs)
        if (a.name == name)
            return true;
    return false;
}

void setAttr(Attrs& attrs, const QString& name, const QString& value) {
    for (Attr& a : attrs)
        if (a.name == name) {
            a.value = value;
            return;
        }
    attrs.append({name, value});
}

// The reference goes first, as office programs write it.
void setRefAttr(Attrs& attrs, const QString& value) {
    // An old reference is taken out first, so the tag cannot end up with two r attributes, which
    // would not be well-formed XML.
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [](const Attr& a) { return a.name == u'r'; }),
                attrs.end());
    attrs.prepend({QStringLiteral("r"), value});
}

void removeAttr(Attrs& attrs, const QString& name) {
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const Attr& a) { return a.name == name; }),
                attrs.end());
}

// The local part of a qualified name ("x14ac:dyDescent" -> "dyDescent").
QString localOf(const QString& qname) {
    const int colon = qname.indexOf(u':');
    return colon < 0 ? qname : qname.mid(colon + 1);
}

// The reader reports xmlns declarations apart from the attributes. They are put back here, because
// a tag rewritten without them would leave its prefixes undeclared.
Attrs attrsOf(const QXmlStreamReader& r) {
    Attrs out;
    const auto decls = r.namespaceDeclarations();
    for (const auto& ns : decls) {
        const QString prefix = ns.prefix().toString();
        out.append({prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                    ns.namespaceUri().toString()});
    }
    const auto attrs = r.attributes();
    for (const auto& a : attrs)
        out.append({a.qualifiedName().toString(), a.value().toString()});
    return out;
}

QString escapeXml(const QString& s, bool attribute) {
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        // An XML parser turns a raw carriage return into a line feed, so it has to go out as a
        // character reference to come back.
        case '\r':
            out += QLatin1String("&#13;");
            break;
        // Inside an attribute a parser reads a raw line feed or tab as a space; in element text
        // both survive as they are.
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString tagText(const QString& qname, const Attrs& attrs, bool empty) {
    QString out = u'<' + qname;
    for (const Attr& a : attrs)
        out += u' ' + a.name + QLatin1String("=\"") + escapeXml(a.value, true) + u'"';
    out += empty ? QLatin1String("/>") : QLatin1String(">");
    return out;
}

// First character that XML 1.0 cannot carry, or -1.
int invalidXmlChar(const QString& s) {
    for (int i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A character above U+FFFF takes two units. Both are passed over together; a surrogate
        // without its partner is reported as invalid.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// The '<' that opens the tag ending at offset end. Attribute values never hold a raw '<'.
qint64 tagStart(const QString& text, qint64 end) {
    // Searches backwards from the last character of the tag, so it works for start tags, end tags
    // and self-closed ones: in <a><b/> with end 7 it gives 3.
    return text.lastIndexOf(u'<', end - 1);
}

// One element of a part, located in its text, for the small edits of the non-sheet parts.
struct Span {
    QString qname;
    Attrs attrs;
    int depth = 0;
    qint64 start = 0;    // '<' of the start tag
    qint64 openEnd = 0;  // after the start tag
    qint64 innerEnd = 0; // '<' of the end tag (== openEnd when self-closed)
    qint64 end = 0;      // after the element
};

// Every element whose local name is in `names` (all when empty); false when the text is not XML.
bool scanElements(const QString& text, const QStringList& names, std::vector<Span>& out) {
    // Walks the whole text and keeps a stack of open elements. Elements that are not asked for go
    // on it too, as depth and the pairing of tags depend on them. Results come out in the order
    // the elements close, so children precede their parent, and the offsets index the very text
    // passed in.
    QXmlStreamReader r(text);
    std::vector<std::pair<Span, bool>> stack;
    while (!r.atEnd()) {
        r.readNext();
        const qint64 o = r.characterOffset();
        if (r.isStartElement()) {
            Span s;
            s.qname = r.qualifiedName().toString();
            s.attrs = attrsOf(r);
            s.depth = int(stack.size());
            s.start = tagStart(text, o);
            s.openEnd = o;
            stack.emplace_back(s, names.isEmpty() || names.contains(r.name().toString()));
        } else if (r.isEndElement() && !stack.empty()) {
            auto [s, wanted] = stack.back();
            stack.pop_back();
            // For a self-closed tag the reader reports the end at the same offset as the start,
            // and there is no separate end tag to look for.
            s.innerEnd = (o == s.openEnd) ? o : tagStart(text, o);
            s.end = o;
            if (wanted)
                out.push_back(s);
        }
    }
    return !r.hasError();
}

// Keeps the colon, so the result can go straight in front of a local name: x:row gives x: and row
// gives an empty string.
QString prefixOf(const QString& qname) {
    const int colon = qname.indexOf(u':');
    return colon < 0 ? QString() : qname.left(colon + 1);
}

struct Rel {
    QString id, type, target;
    bool external = false;
};

QList<Rel> parseRels(const QString& text) {
    QList<Rel> out;
    std::vector<Span> spans;
    scanElements(text, {QStringLiteral("Relationship")}, spans);
    for (const Span& s : spans)
        out.append({attrValue(s.attrs, QStringLiteral("Id")), attrValue(s.attrs, QStringLiteral("Type")),
                    attrValue(s.attrs, QStringLiteral("Target")),
                    attrValue(s.attrs, QStringLiteral("TargetMode")) == QLatin1String("External")});
    return out;
}

// A relationship target as a part name of the package, from the folder of its source part.
QString resolvePart(const QString& sourcePart, const QString& target) {
    // From xl/workbook.xml the target worksheets/sheet1.xml gives xl/worksheets/sheet1.xml, while
    // /xl/styles.xml counts from the package root and gives xl/styles.xml. An empty source part
    // stands for the package itself. cleanPath() resolves steps such as ../ in the target.
    const QString dir = QFileInfo(sourcePart).path();
    QString path = target.startsWith(u'/')                        ? target.mid(1)
                   : (dir.isEmpty() || dir == QLatin1String(".")) ? target
                                                                  : dir + u'/' + target;
    if (path.startsWith(QLatin1String("./")))
        path = path.mid(2);
    return QDir::cleanPath(path);
}

QString relsPartOf(const QString& part) {
    const QFileInfo fi(part);
    const QString dir = fi.path() == QLatin1String(".") ? QString() : fi.path() + u'/';
    return dir + QStringLiteral("_rels/") + fi.fileName() + QStringLiteral(".rels");
}

// Compares the last segment alone, because what comes before it differs between the transitional
// and the strict form of the format.
bool typeIs(const Rel& rel, const char* last) {
    return rel.type.endsWith(u'/' + QLatin1String(last));
}

// Whether a number format shows a date or a time.
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Walks the code and stops at the first date or time letter that is not literal text. In 0
    // "days" the letters are quoted, so it stays a number format, while d/m/yyyy is a date at its
    // first letter.
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown or used as padding
            continue;
        }
        // Brackets hold elapsed time such as [h]:mm, or a colour or locale such as [Red] or
        // [$-409]; those two are skipped, so their letters do not count.
        if (c == u'[') {
            const int close = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                return true; // elapsed time
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (c == u';')
            break; // only the first section decides
        switch (c.toLower().unicode()) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Writes the fewest digits that read back as the same double: 0.1 stays 0.1 and -0.1 + 0.3 becomes
// 0.19999999999999998.
QString numberText(double d) {
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Whole days since the base plus the time of day as a fraction, taken from the clock reading
// without a zone conversion. 2024-03-05 14:30 is 45356 + 52200000 / 86400000, about 45356.60417;
// in a 1904 workbook it is 1462 less, about 43894.60417.
double toSerial(const QDateTime& dt, bool date1904) {
    const double days = double(kSerialBase.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    return date1904 ? days - kDate1904Offset : days;
}

// A date serial number as a date-time; an invalid one when it names no date of the years 1 to 9999
// (1e300, infinity and NaN among them: converting those to whole days has no defined result).
QDateTime fromSerial(double serial, bool date1904) {
    // Shifted first, so that the range check works on one scale for both date systems.
    if (date1904)
        serial += kDate1904Offset;
    // Written as a negated range because ordering comparisons with NaN are false; asking whether
    // the serial lies below the start or past the end would let NaN through.
    if (!(serial >= kFirstSerial && serial < kEndSerial))
        return {};
    // floor() and not a cast, so the fraction does not turn negative: -1.25 becomes day -2 and
    // 0.75 of it, which is 18:00.
    double whole = std::floor(serial);
    qint64 ms = qRound64((serial - whole) * 86400000.0);
    // Rounding can fill the day: 0.999999999 * 86400000 is 86399999.9, which rounds to 86400000
    // and has to become midnight of the next day.
    if (ms >= 86400000) {
        whole += 1;
        ms = 0;
    }
    // The carry can lead past the last date, as with 2958465.999999995, so the end is checked
    // again.
    if (whole >= kEndSerial)
        return {};
    return QDateTime(kSerialBase.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct XlsxWorkbook::Impl {
    // One part, unpacked. The bytes stay as they were read; a save works out changed parts from
    // them without storing the result here.
    struct Entry {
        QString name;
        QByteArray data;
        QDateTime time;
    };
    // sheet is filled last in load(). It is owned through a pointer, so the address handed out by
    // XlsxWorkbook::sheet() does not depend on where the vector keeps its items.
    struct SheetRef {
        QString name;
        QString part;
        std::unique_ptr<XlsxSheet> sheet;
    };

    XlsxWorkbook::Limits limits;
    QString path;
    QString error;
    bool isOpen = false;
    std::vector<Entry> entries;
    QString workbookPart;
    bool date1904 = false;
    std::vector<SheetRef> sheets;
    QStringList sharedStrings;

    // Styles: the cell formats (their attributes) and the custom number formats.
    QString stylesPart;
    // The text as read. New formats live in cellXfs until stylesWithNewFormats() adds them to a
    // copy of it.
    QString stylesText;
    QList<Attrs> cellXfs;
    // Formats from this index on were added since the workbook was opened and are not in
    // stylesText.
    int originalXfCount = 0;
    QHash<int, QString> numFmts;
    bool stylesReadable = false;

    // Raised when a cell with a formula is replaced by a value or a formula is set. It stays up
    // after a save, since entries still hold the chain and the next save has to leave it out
    // again.
    bool dropCalcChain = false;

    // Part names are compared without regard to case, as the package format defines them. The
    // pointer holds until entries changes.
    Entry* entry(const QString& name) {
        for (Entry& e : entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
    // A part that is absent gives empty text. A byte order mark is taken off, so offsets count
    // from the first character of the markup.
    QString partText(const QString& name) {
        Entry* e = entry(name);
        if (!e)
            return {};
        QString t = QString::fromUtf8(e->data);
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        return t;
    }

    bool fail(const QString& text) {
        error = text;
        return false;
    }

    // Has to run on a fresh Impl: it adds to the lists and does not clear them first.
    bool load(QIODevice* file);
    bool readParts(QuaZip& zip);
    bool loadSharedStrings(const QString& part);
    bool loadStyles();
    bool isDateStyle(int s) const;
    // Returns the index of a format that shows dates and otherwise matches s, adding one when
    // there is none; -1 with err set when the styles cannot take it.
    int dateStyleFor(int s, QString* err);
    QString stylesWithNewFormats() const;
    QByteArray buildPackage(QString* err);
};

struct XlsxSheet::Impl {
    // Holds a cell twice: inner is what rebuilt() writes back, while type, v and inlineText are
    // what value() reads. Code that makes a cell has to keep both sides in step.
    struct Cell {
        Attrs attrs;
        QString inner; // the XML between the cell's tags
        QString type;  // the t attribute
        QString v;     // text of <v>
        QString inlineText;
        bool formula = false;
    };
    // The map keeps the cells by column number, so they are written in ascending order, as the
    // format asks, however they were added.
    struct Row {
        Attrs attrs;
        std::map<int, Cell> cells;
        QString tail; // other children after the cells (extLst)
        bool changed = false;
    };

    // Not owned: the workbook's Impl owns this sheet and so outlives it.
    XlsxWorkbook::Impl* wb = nullptr;
    QString name;
    QString part;
    QString text;
    // Offsets into text of the whole sheetData element, -1 until found. They hold because text is
    // not changed after parse().
    qint64 dataStart = -1, dataEnd = -1;
    QString prefix; // of the sheet's main namespace, "" or "x:"
    qint64 dimStart = -1, dimEnd = -1;
    Attrs dimAttrs;
    QString dimQName;
    std::map<int, Row> rows;
    // Makes buildPackage() rebuild this sheet. It is not lowered after a save, because the stored
    // part still has the old content.
    bool dirty = false;

    bool parse(QString* err);
    QString rebuilt() const;
    QVariant value(const Cell& c) const;
};

// One pass over the text that notes where sheetData and dimension lie and files the cells by row
// and column. Content is cut out of the text by offset rather than put together from tokens, so
// children that this class does not know come back as they were. Returns false with a reason on
// bad XML, bad references or cell text past the limit.
bool XlsxSheet::Impl::parse(QString* err) {
    QXmlStreamReader r(text);
    int depth = 0;
    // -1 before sheetData, its depth of 2 inside it and -2 after it. Rows then lie at depth 3 and
    // cells at 4.
    int dataDepth = -1;
    Row* row = nullptr;
    int rowNo = 0, colNo = 0;
    Cell* cell = nullptr;
    qint64 cellOpenEnd = 0;
    QString inChild;  // v / t inside the cell
    int phonetic = 0; // inside <rPh>, whose text is a reading aid, not the value
    int inInline = 0; // inside <is>
    qint64 otherStart = -1;
    int otherDepth = -1;

    while (!r.atEnd()) {
        r.readNext();
        const qint64 o = r.characterOffset();
        if (r.isStartElement()) {
            // Counts the element just opened, so the root is 1 here, while Span::depth gives it 0.
            // The decrement comes after an end tag has been handled, so both tags of an element
            // see the same depth.
            ++depth;
            const QString local = r.name().toString();
            if (otherStart >= 0) {
                // inside a row child we keep as it stands
            } else if (dataDepth < 0) {
                if (depth == 2 && local == QLatin1String("dimension")) {
                    dimStart = tagStart(text, o);
                    dimEnd = o;
                    dimAttrs = attrsOf(r);
                    dimQName = r.qualifiedName().toString();
                } else if (depth == 2 && local == QLatin1String("sheetData")) {
                    dataDepth = depth;
                    dataStart = tagStart(text, o);
                    prefix = prefixOf(r.qualifiedName().toString());
                }
            } else if (depth == dataDepth + 1 && local == QLatin1String("row")) {
                const Attrs a = attrsOf(r);
                const QString rr = attrValue(a, QStringLiteral("r"));
                // A row without a number follows the one before. Text that is not a number turns
                // into 0 and fails the range check below.
                rowNo = rr.isEmpty() ? rowNo + 1 : rr.toInt();
                if (rowNo < 1 || rowNo > XlsxWorkbook::kMaxRows) {
                    *err = QStringLiteral("bad row number %1").arg(rr);
                    return false;
                }
                // Pointers into a std::map stay good while other entries are added, so row and
                // cell can be held across the loop. A row number that occurs twice fills the same
                // entry.
                row = &rows[rowNo];
                row->attrs = a;
                colNo = 0;
            } else if (row && depth == dataDepth + 2 && local == QLatin1String("c")) {
                const Attrs a = attrsOf(r);
                const QString ref = attrValue(a, QStringLiteral("r"));
                // A cell without a reference goes one column past the last. With a reference its
                // column counts, and the cell is filed under the row that contains it.
                int rw = rowNo, cl = colNo + 1;
                if (!ref.isEmpty() && !XlsxWorkbook::parseCellRef(ref, &rw, &cl)) {
                    *err = QStringLiteral("bad cell reference %1").arg(ref);
                    return false;
                }
                colNo = cl;
                cell = &row->cells[cl];
                cell->attrs = a;
                cell->type = attrValue(a, QStringLiteral("t"));
                cellOpenEnd = o;
            } else if (row && depth == dataDepth + 2) {
                otherStart = tagStart(text, o);
                otherDepth = depth;
            } else if (cell) {
                if (local == QLatin1String("f"))
                    cell->formula = true;
                else if (local == QLatin1String("is"))
                    ++inInline;
                else if (local == QLatin1String("rPh"))
                    ++phonetic;
                else if (local == QLatin1String("v") ||
                         (local == QLatin1String("t") && inInline && !phonetic))
                    inChild = local;
            }
        } else if (r.isEndElement()) {
            const QString local = r.name().toString();
            if (otherStart >= 0) {
                if (depth == otherDepth) {
                    row->tail += text.mid(otherStart, o - otherStart);
                    otherStart = -1;
                }
            } else if (dataDepth >= 0 && depth == dataDepth) {
                dataEnd = o;
                dataDepth = -2; // done; nothing after it is parsed
            } else if (cell && depth == dataDepth + 2) {
                const qint64 innerEnd = (o == cellOpenEnd) ? o : tagStart(text, o);
                cell->inner = text.mid(cellOpenEnd, innerEnd - cellOpenEnd);
                cell = nullptr;
            } else if (row && depth == dataDepth + 1) {
                row = nullptr;
            } else if (cell) {
                if (local == QLatin1String("is"))
                    --inInline;
                else if (local == QLatin1String("rPh"))
                    --phonetic;
                inChild.clear();
            }
            --depth;
        } else if (r.isCharacters() && cell && !inChild.isEmpty()) {
            // The reader may deliver one text in several pieces, so they are added up, and the
            // size is checked before each addition. Formula text is not collected, as inChild
            // stays empty inside <f>.
            QString& target = inChild == QLatin1String("v") ? cell->v : cell->inlineText;
            if (target.size() + r.text().size() > wb->limits.maxCellText) {
                *err = QStringLiteral("cell %1 holds more than %2 characters")
                           .arg(XlsxWorkbook::cellRef(rowNo, colNo))
                           .arg(wb->limits.maxCellText);
                return false;
            }
            target += r.text();
        }
    }
    // The loop also ends at an error, so rows may be half filled at this point.
    if (r.hasError()) {
        *err = r.errorString();
        return false;
    }
    if (dataStart < 0 || dataEnd < 0) {
        *err = QStringLiteral("the sheet has no cell data section");
        return false;
    }
    return true;
}

QVariant XlsxSheet::Impl::value(const Cell& c) const {
    // The text is an index into the shared strings, counted from 0; one that is no number or out
    // of range reads as an empty cell.
    if (c.type == QLatin1String("s")) {
        bool ok = false;
        const int i = c.v.trimmed().toInt(&ok);
        return ok && i >= 0 && i < wb->sharedStrings.size() ? QVariant(wb->sharedStrings.at(i)) : QVariant();
    }
    if (c.type == QLatin1String("inlineStr"))
        return c.inlineText;
    // str is the text result of a formula and e an error such as #DIV/0!; both stand in <v> as
    // they are.
    if (c.type == QLatin1String("str") || c.type == QLatin1String("e"))
        return c.v.isEmpty() ? QVariant() : QVariant(c.v);
    if (c.type == QLatin1String("b"))
        return c.v.isEmpty() ? QVariant() : QVariant(c.v.trimmed() != QLatin1String("0"));
    if (c.type == QLatin1String("d"))
        return QDateTime::fromString(c.v.trimmed(), Qt::ISODateWithMs);
    if (c.v.isEmpty())
        return {};
    // A cell with no type, or one not handled above, is taken as a number. Text that does not
    // parse as one is given out as text instead of being lost.
    bool ok = false;
    const double d = c.v.trimmed().toDouble(&ok);
    if (!ok)
        return c.v;
    // Nothing but the format marks such a date: 45356 is 2024-03-05 under a date format and the
    // plain number 45356.0 under another.
    const QString s = attrValue(c.attrs, QStringLiteral("s"));
    if (!s.isEmpty() && wb->isDateStyle(s.toInt()))
        return fromSerial(d, wb->date1904);
    return d;
}

// Puts the sheet's text together from what stands before sheetData, the element written anew from
// rows, and what stands after it. text itself stays as it was, so the offsets hold for the next
// save.
QString XlsxSheet::Impl::rebuilt() const {
    // 0 means no cell seen yet, which works because rows and columns count from 1.
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    QString data;
    if (rows.empty()) {
        data = tagText(prefix + QStringLiteral("sheetData"), {}, true);
    } else {
        data = tagText(prefix + QStringLiteral("sheetData"), {}, false);
        for (const auto& [rn, row] : rows) {
            Attrs ra = row.attrs;
            // The number comes from the map key, so rows that had none in the file get theirs
            // here, and the cells below likewise.
            setRefAttr(ra, QString::number(rn));
            if (row.changed)
                removeAttr(ra, QStringLiteral("spans")); // a hint only; it would be wrong now
            const bool empty = row.cells.empty() && row.tail.isEmpty();
            data += tagText(prefix + QStringLiteral("row"), ra, empty);
            for (const auto& [cn, c] : row.cells) {
                Attrs ca = c.attrs;
                setRefAttr(ca, XlsxWorkbook::cellRef(rn, cn));
                data += tagText(prefix + u'c', ca, c.inner.isEmpty());
                // inner is markup already and must not be escaped again.
                if (!c.inner.isEmpty())
                    data += c.inner + QStringLiteral("</") + prefix + QStringLiteral("c>");
                minRow = minRow ? std::min(minRow, rn) : rn;
                maxRow = std::max(maxRow, rn);
                minCol = minCol ? std::min(minCol, cn) : cn;
                maxCol = std::max(maxCol, cn);
            }
            if (!empty)
                data += row.tail + QStringLiteral("</") + prefix + QStringLiteral("row>");
        }
        data += QStringLiteral("</") + prefix + QStringLiteral("sheetData>");
    }

    // The edit to the dimension is made in this copy of the head, so it cannot shift dataEnd,
    // which counts in text.
    QString head = text.left(dataStart);
    if (dimStart >= 0 && dimEnd <= dataStart) {
        Attrs da = dimAttrs;
        // The smallest box around the cells: A1:AA100 for cells from A1 to AA100, a single
        // reference such as B2 for one cell and A1 for none. Cells that hold no more than a format
        // count as well.
        const QString ref =
            maxRow == 0 ? QStringLiteral("A1")
            : (minRow == maxRow && minCol == maxCol)
                ? XlsxWorkbook::cellRef(minRow, minCol)
                : XlsxWorkbook::cellRef(minRow, minCol) + u':' + XlsxWorkbook::cellRef(maxRow, maxCol);
        setAttr(da, QStringLiteral("ref"), ref);
        head.replace(dimStart, dimEnd - dimStart, tagText(dimQName, da, true));
    }
    return head + data + text.mid(dataEnd);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Reads the part the zip stands on a piece at a time and counts what comes out, so a part that
// unpacks past the limit is refused as it grows, never read whole first. Its declared size is
// checked before; counting keeps the limit whatever the unpacker makes of a false one.
bool readCappedPart(QuaZipFile& f, qint64 limit, QByteArray* out) {
    constexpr qint64 kPiece = 64 * 1024;
    out->clear();
    while (!f.atEnd()) {
        // For a limit of 100 the first read asks for 101 bytes: a part of 100 gives 100 and
        // passes, a longer one can give 101 and is refused. room cannot fall below 0, as nothing
        // past the limit is appended.
        const qint64 room = limit - out->size();
        // One byte past the limit tells a part that is too long from one that just fills it.
        const QByteArray piece = f.read(std::min(kPiece, room + 1));
        if (piece.isEmpty())
            break;
        if (piece.size() > room)
            return false;
        out->append(piece);
    }
    return true;
}

} // namespace

bool XlsxWorkbook::Impl::readParts(QuaZip& zip) {
    // Unpacked bytes so far, counted from what was read and not from the sizes the package states.
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(QStringLiteral("damaged package"));
        // Three bounds apply to a part: what is left of the package limit, the part limit and the
        // ratio. The tightest becomes partLimit, and the two flags remember which it was for the
        // message.
        const qint64 packageRoom = std::max<qint64>(0, limits.maxPackageBytes - total);
        const bool packageBinds = packageRoom < limits.maxPartBytes;
        qint64 partLimit = std::max<qint64>(0, packageBinds ? packageRoom : limits.maxPartBytes);
        // The ratio counts against the packed size the directory gives; a part that unpacks to more
        // than it allows is cut off as it is read, like one past the size limits.
        const double ratioRoom =
            std::max(double(limits.ratioFloorBytes), limits.maxRatio * double(info.compressedSize));
        // With a ratio of 250, a part packed into 20000 bytes may unpack to 5000000. The ratio
        // alone does not push the bound below ratioFloorBytes, so small parts that pack very well
        // are not refused for it.
        const bool ratioBinds = limits.maxRatio > 0 && ratioRoom < double(partLimit);
        if (ratioBinds)
            partLimit = qint64(ratioRoom);
        auto tooLong = [&]() {
            if (ratioBinds)
                return fail(QStringLiteral("part %1 unpacks to more than %2 times its packed size")
                                .arg(info.name)
                                .arg(limits.maxRatio));
            return fail(
                packageBinds
                    ? QStringLiteral("the parts unpack to more than %1 bytes").arg(limits.maxPackageBytes)
                    : QStringLiteral("part %1 unpacks to more than %2 bytes")
                          .arg(info.name)
                          .arg(limits.maxPartBytes));
        };
        // The stated size can refuse a part before a byte of it is unpacked.
        if (info.uncompressedSize > quint64(partLimit))
            return tooLong();
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("damaged package: cannot read %1").arg(info.name));
        Entry e{info.name, {}, info.dateTime};
        const bool whole = readCappedPart(f, partLimit, &e.data);
        // Closed before the error is looked at, because the unzip library reports a checksum that
        // does not match when the part is closed.
        f.close();
        if (!whole)
            return tooLong();
        if (f.getZipError() != UNZ_OK)
            return fail(QStringLiteral("damaged package: cannot read %1").arg(info.name));
        total += e.data.size();
        entries.push_back(std::move(e));
    }
    // The loop ends the same way after the last part and after an error, so the error state
    // decides.
    if (zip.getZipError() != UNZ_OK)
        return fail(QStringLiteral("damaged package"));
    return true;
}

// The text of each <si>: its own <t>, or the <t> of its runs; phonetic runs are left out. Read from
// the part's bytes through a device, without a second copy of the part as one text.
bool XlsxWorkbook::Impl::loadSharedStrings(const QString& part) {
    const Entry* e = entry(part);
    QBuffer buffer;
    if (e)
        buffer.setData(e->data);
    // A part that is absent leaves the buffer empty; the reader then reports an early end and the
    // load fails.
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&buffer);
    QString current;
    bool inItem = false;
    int phonetic = 0;
    bool inText = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto n = r.name();
            if (n == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (n == QLatin1String("rPh")) {
                ++phonetic;
            } else if (n == QLatin1String("t") && inItem && !phonetic) {
                inText = true;
            }
        } else if (r.isEndElement()) {
            const auto n = r.name();
            if (n == QLatin1String("si")) {
                // An item without text is added too, since cells refer to strings by position and
                // a gap would shift those after it.
                sharedStrings.append(current);
                inItem = false;
            } else if (n == QLatin1String("rPh")) {
                --phonetic;
            } else if (n == QLatin1String("t")) {
                inText = false;
            }
        } else if (r.isCharacters() && inText) {
            // The text may come in pieces, so the sum is checked. The size of the list is the
            // index of the string being read.
            if (current.size() + r.text().size() > limits.maxCellText)
                return fail(QStringLiteral("shared string %1 holds more than %2 characters")
                                .arg(sharedStrings.size())
                                .arg(limits.maxCellText));
            current += r.text();
        }
    }
    if (r.hasError())
        return fail(QStringLiteral("damaged shared strings: %1").arg(r.errorString()));
    return true;
}

// Goes from the package root to the workbook part, from there to its related parts, and parses the
// sheets at the end. A false return may leave lists partly filled; open() clears them.
bool XlsxWorkbook::Impl::load(QIODevice* file) {
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("not a workbook (not a zip package)"));
    const bool read = readParts(zip);
    zip.close();
    if (!read)
        return false;

    for (const Rel& rel : parseRels(partText(QStringLiteral("_rels/.rels"))))
        if (typeIs(rel, "officeDocument"))
            workbookPart = resolvePart(QString(), rel.target);
    if (workbookPart.isEmpty() || !entry(workbookPart))
        return fail(QStringLiteral("not a workbook (no workbook part)"));

    QHash<QString, QString> targets; // relationship id -> part
    for (const Rel& rel : parseRels(partText(relsPartOf(workbookPart)))) {
        if (rel.external)
            continue;
        const QString part = resolvePart(workbookPart, rel.target);
        targets.insert(rel.id, part);
        if (typeIs(rel, "sharedStrings")) {
            if (!loadSharedStrings(part))
                return false;
        } else if (typeIs(rel, "styles")) {
            stylesPart = part;
        }
    }

    std::vector<Span> spans;
    if (!scanElements(partText(workbookPart), {QStringLiteral("sheet"), QStringLiteral("workbookPr")}, spans))
        return fail(QStringLiteral("damaged workbook part"));
    // Sheets come out in document order, which becomes the order of their indexes; workbookPr
    // carries the date system.
    for (const Span& s : spans) {
        if (localOf(s.qname) == QLatin1String("workbookPr")) {
            const QString v = attrValue(s.attrs, QStringLiteral("date1904"));
            date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString rid;
        // The relationship id is found by its local name, as the file chooses the prefix, usually
        // r:id. sheetId has another local name, and an id without a prefix is not taken for a
        // relationship.
        for (const Attr& a : s.attrs)
            if (localOf(a.name) == QLatin1String("id") && a.name.contains(u':'))
                rid = a.value;
        const QString part = targets.value(rid);
        if (part.isEmpty() || !entry(part))
            return fail(
                QStringLiteral("damaged workbook: sheet %1 has no part").arg(attrValue(s.attrs, "name")));
        SheetRef ref{attrValue(s.attrs, QStringLiteral("name")), part, nullptr};
        sheets.push_back(std::move(ref));
    }
    if (sheets.empty())
        return fail(QStringLiteral("not a workbook (no sheets)"));

    if (!stylesPart.isEmpty() && !loadStyles())
        return false;

    for (SheetRef& ref : sheets) {
        auto sd = std::make_unique<XlsxSheet::Impl>();
        // Set before parse(), which takes the cell text limit from it.
        sd->wb = this;
        sd->name = ref.name;
        sd->part = ref.part;
        sd->text = partText(ref.part);
        QString err;
        if (!sd->parse(&err))
            return fail(QStringLiteral("damaged sheet %1: %2").arg(ref.name, err));
        ref.sheet.reset(new XlsxSheet(std::move(sd)));
    }
    return true;
}

// Fills cellXfs so that its indexes are the numbers cells give in their s attribute, and numFmts
// with the format codes the file spells out.
bool XlsxWorkbook::Impl::loadStyles() {
    stylesText = partText(stylesPart);
    std::vector<Span> spans;
    if (!scanElements(stylesText, {QStringLiteral("numFmt"), QStringLiteral("xf"), QStringLiteral("cellXfs")},
                      spans))
        return fail(QStringLiteral("damaged styles part"));
    // Spans come out as elements close, so the xf of cellXfs precede their parent.
    std::vector<Span> xfs;
    for (const Span& s : spans) {
        const QString local = localOf(s.qname);
        if (local == QLatin1String("numFmt")) {
            numFmts.insert(attrValue(s.attrs, QStringLiteral("numFmtId")).toInt(),
                           attrValue(s.attrs, QStringLiteral("formatCode")));
        } else if (local == QLatin1String("xf")) {
            // An xf can also belong to cellStyleXfs, so they are gathered first. When cellXfs
            // closes, those inside its span and one level deeper are kept.
            xfs.push_back(s);
        } else if (local == QLatin1String("cellXfs")) {
            for (const Span& x : xfs)
                if (x.start > s.start && x.end <= s.end && x.depth == s.depth + 1)
                    cellXfs.append(x.attrs);
            stylesReadable = s.openEnd != s.end; // not self-closed: new formats can go in
        }
    }
    originalXfCount = int(cellXfs.size());
    return true;
}

bool XlsxWorkbook::Impl::isDateStyle(int s) const {
    if (s < 0 || s >= cellXfs.size())
        return false;
    // A built-in format that the file does not spell out has no entry in numFmts; its empty code
    // leaves the decision to the number.
    const int id = attrValue(cellXfs.at(s), QStringLiteral("numFmtId")).toInt();
    return isDateFormat(id, numFmts.value(id));
}

// Finds or makes the format for a date written over a cell with format s. The attributes of the
// old format, such as font, fill and border, are kept; the number format is what changes.
int XlsxWorkbook::Impl::dateStyleFor(int s, QString* err) {
    if (isDateStyle(s))
        return s;
    if (!stylesReadable) {
        *err = QStringLiteral("the workbook has no cell formats, so it cannot show a date");
        return -1;
    }
    // An index out of range has no format to start from, so the first font, fill and border are
    // used.
    Attrs want = (s >= 0 && s < cellXfs.size()) ? cellXfs.at(s) : Attrs{};
    if (want.isEmpty())
        want = {{QStringLiteral("fontId"), QStringLiteral("0")},
                {QStringLiteral("fillId"), QStringLiteral("0")},
                {QStringLiteral("borderId"), QStringLiteral("0")},
                {QStringLiteral("xfId"), QStringLiteral("0")}};
    setAttr(want, QStringLiteral("numFmtId"), QString::number(kDateTimeFormatId));
    setAttr(want, QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    // Compares without regard to order. Equal sizes and finding each attribute of a in b are
    // enough, as XML allows a name once per tag.
    auto same = [](const Attrs& a, const Attrs& b) {
        if (a.size() != b.size())
            return false;
        for (const Attr& x : a)
            if (!hasAttr(b, x.name) || attrValue(b, x.name) != x.value)
                return false;
        return true;
    };
    // A matching format is used again, so writing many dates over the same format adds one entry
    // and not one per cell.
    for (int i = 0; i < cellXfs.size(); ++i)
        if (same(cellXfs.at(i), want))
            return i;
    // The index returned is the place the format will have in the file, since new ones are written
    // in this order after the original ones.
    cellXfs.append(want);
    return int(cellXfs.size()) - 1;
}

QString XlsxWorkbook::Impl::stylesWithNewFormats() const {
    std::vector<Span> spans;
    scanElements(stylesText, {QStringLiteral("cellXfs")}, spans);
    QString out = stylesText;
    for (const Span& s : spans) {
        if (s.depth != 1)
            continue;
        const QString p = prefixOf(s.qname);
        QString added;
        for (int i = originalXfCount; i < cellXfs.size(); ++i)
            added += tagText(p + QStringLiteral("xf"), cellXfs.at(i), true);
        // The insertion comes first: it lies behind the start tag, so s.start and s.openEnd still
        // fit when that tag is replaced with the new count. New formats exist only when the
        // element is not self-closed, so innerEnd lies between its two tags.
        out.insert(int(s.innerEnd), added);
        Attrs a = s.attrs;
        setAttr(a, QStringLiteral("count"), QString::number(cellXfs.size()));
        out.replace(s.start, s.openEnd - s.start, tagText(s.qname, a, false));
        break;
    }
    return out;
}

namespace {

// The workbook's calculation settings ask for a full recalculation on load, since cached results of
// formulas that read the written cells are stale now.
QString withRecalcOnLoad(const QString& text) {
    std::vector<Span> spans;
    if (!scanElements(text, {}, spans))
        return text;
    const Span* calc = nullptr;
    // End of the last element that has to precede calcPr. The format fixes the order of the
    // workbook's children, so a new calcPr goes right behind it.
    qint64 after = -1;
    QString prefix;
    for (const Span& s : spans) {
        const QString local = localOf(s.qname);
        // The root closes last, so its prefix is known only after the loop, where the new element
        // needs it.
        if (s.depth == 0)
            prefix = prefixOf(s.qname);
        if (s.depth != 1)
            continue;
        if (local == QLatin1String("calcPr"))
            calc = &s;
        else if (local == QLatin1String("sheets") || local == QLatin1String("functionGroups") ||
                 local == QLatin1String("externalReferences") || local == QLatin1String("definedNames"))
            after = std::max(after, s.end);
    }
    QString out = text;
    if (calc) {
        Attrs a = calc->attrs;
        setAttr(a, QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        // Swaps the start tag and keeps its form, self-closed or not, so an end tag still has its
        // partner.
        out.replace(calc->start, calc->openEnd - calc->start,
                    tagText(calc->qname, a, calc->openEnd == calc->end));
    } else if (after >= 0) {
        out.insert(int(after), tagText(prefix + QStringLiteral("calcPr"),
                                       {{QStringLiteral("fullCalcOnLoad"), QStringLiteral("1")}}, true));
    }
    return out;
}

// Removes the elements of a part that the predicate picks.
QString withoutElements(const QString& text, const QString& local,
                        const std::function<bool(const Attrs&)>& pick) {
    std::vector<Span> spans;
    if (!scanElements(text, {local}, spans))
        return text;
    QString out = text;
    // From the last to the first, so a removal does not shift the offsets of those still to come.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (pick(it->attrs))
            out.remove(int(it->start), int(it->end - it->start));
    return out;
}

} // namespace

// Writes the parts in their old order into a zip held in memory; parts that no change concerns go
// in with their bytes as read. An empty result means failure, with the reason in err.
QByteArray XlsxWorkbook::Impl::buildPackage(QString* err) {
    bool anyDirty = false;
    QHash<QString, const XlsxSheet::Impl*> dirtySheets;
    for (const SheetRef& ref : sheets)
        if (ref.sheet->d->dirty) {
            anyDirty = true;
            dirtySheets.insert(ref.part.toLower(), ref.sheet->d.get());
        }

    // Stays empty unless the chain is to go and the workbook names one; the tests on it below then
    // leave the relationships and content types alone.
    QString calcChainPart;
    const QString wbRels = relsPartOf(workbookPart);
    if (dropCalcChain)
        for (const Rel& rel : parseRels(partText(wbRels)))
            if (typeIs(rel, "calcChain"))
                calcChainPart = resolvePart(workbookPart, rel.target);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        *err = QStringLiteral("cannot build the package (%1)").arg(zip.getZipError());
        return {};
    }
    for (const Entry& e : entries) {
        QByteArray data = e.data;
        const QString lower = e.name.toLower();
        if (!calcChainPart.isEmpty() && lower == calcChainPart.toLower())
            continue;
        // At most one rewrite applies to a part. Each starts from the text read at open(), so
        // saving twice gives the same changes and not doubled ones.
        if (const XlsxSheet::Impl* s = dirtySheets.value(lower))
            data = s->rebuilt().toUtf8();
        else if (lower == stylesPart.toLower() && cellXfs.size() > originalXfCount)
            data = stylesWithNewFormats().toUtf8();
        else if (lower == workbookPart.toLower() && anyDirty)
            data = withRecalcOnLoad(partText(e.name)).toUtf8();
        else if (!calcChainPart.isEmpty() && lower == wbRels.toLower())
            data = withoutElements(partText(e.name), QStringLiteral("Relationship"), [](const Attrs& a) {
                       return attrValue(a, QStringLiteral("Type")).endsWith(QLatin1String("/calcChain"));
                   }).toUtf8();
        else if (!calcChainPart.isEmpty() && lower == QLatin1String("[content_types].xml"))
            data = withoutElements(partText(e.name), QStringLiteral("Override"), [&](const Attrs& a) {
                       return attrValue(a, QStringLiteral("PartName"))
                                  .compare(u'/' + calcChainPart, Qt::CaseInsensitive) == 0;
                   }).toUtf8();

        QuaZipFile out(&zip);
        QuaZipNewInfo info(e.name);
        if (e.time.isValid())
            info.dateTime = e.time;
        if (!out.open(QIODevice::WriteOnly, info) || out.write(data) != data.size()) {
            *err = QStringLiteral("cannot write %1 into the package").arg(e.name);
            return {};
        }
        out.close();
        // Packing can still fail while the last bytes go out on close, so the error is read after
        // it.
        if (out.getZipError() != ZIP_OK) {
            *err = QStringLiteral("cannot write %1 into the package").arg(e.name);
            return {};
        }
    }
    // Closing writes the zip's directory, without which the package cannot be read, so its result
    // counts too.
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        *err = QStringLiteral("cannot finish the package");
        return {};
    }
    return buffer.data();
}

// ---------------------------------------------------------------------------------------------

XlsxSheet::XlsxSheet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
// Stands here, where Impl is a complete type, which unique_ptr needs to delete it.
XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::name() const {
    return d->name;
}

// Looks up without creating: a row or column that holds nothing, or lies outside the sheet, gives
// an invalid QVariant and leaves the map as it is.
QVariant XlsxSheet::cell(int row, int column) const {
    const auto r = d->rows.find(row);
    if (r == d->rows.end())
        return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? QVariant() : d->value(c->second);
}

QVariant XlsxSheet::cell(const QString& ref) const {
    int row = 0, column = 0;
    return XlsxWorkbook::parseCellRef(ref, &row, &column) ? cell(row, column) : QVariant();
}

bool XlsxSheet::setCell(const QString& ref, const QVariant& value, QString* error) {
    int row = 0, column = 0;
    if (!XlsxWorkbook::parseCellRef(ref, &row, &column)) {
        if (error)
            *error = QStringLiteral("bad cell reference \"%1\"").arg(ref);
        return false;
    }
    return setCell(row, column, value, error);
}

// Builds the new cell from the value's type, then replaces the old one in one step. Of the old
// cell only the format is kept; a formula goes with the rest of its content. error may be null.
bool XlsxSheet::setCell(int row, int column, const QVariant& value, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (row < 1 || row > XlsxWorkbook::kMaxRows || column < 1 || column > XlsxWorkbook::kMaxColumns)
        return fail(QStringLiteral("cell (%1, %2) is outside the sheet").arg(row).arg(column));

    // Work out the new content before touching the sheet, so a refused value changes nothing.
    Impl::Cell fresh;
    const auto rowIt = d->rows.find(row);
    const Impl::Cell* old = nullptr;
    if (rowIt != d->rows.end()) {
        const auto c = rowIt->second.cells.find(column);
        if (c != rowIt->second.cells.end())
            old = &c->second;
    }
    const QString oldStyle = old ? attrValue(old->attrs, QStringLiteral("s")) : QString();
    if (!oldStyle.isEmpty())
        fresh.attrs.append({QStringLiteral("s"), oldStyle});

    const int typeId = value.typeId();
    // Clearing keeps the entry in the map, so lastRow() and lastColumn() still count the cell.
    if (!value.isValid() || value.isNull()) {
        // an empty cell that keeps its format
    } else if (typeId == QMetaType::Bool) {
        fresh.type = QStringLiteral("b");
        fresh.v = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    } else if (typeId == QMetaType::QDateTime || typeId == QMetaType::QDate) {
        const QDateTime dt =
            typeId == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        // Checked before dateStyleFor(), which may add a format to the workbook.
        if (!dt.isValid())
            return fail(QStringLiteral("invalid date"));
        QString err;
        // A date is stored as a number and shows as a date through its format, so the cell gets a
        // date format unless it has one. A cell without a format starts from format 0.
        const int s = d->wb->dateStyleFor(oldStyle.isEmpty() ? 0 : oldStyle.toInt(), &err);
        if (s < 0)
            return fail(err);
        fresh.attrs = {{QStringLiteral("s"), QString::number(s)}};
        fresh.v = numberText(toSerial(dt, d->wb->date1904));
    } else if (typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong ||
               typeId == QMetaType::ULongLong || typeId == QMetaType::Short || typeId == QMetaType::UShort ||
               typeId == QMetaType::Long || typeId == QMetaType::ULong) {
        fresh.v = value.toString();
    } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return fail(QStringLiteral("%1 is not a number a sheet can hold").arg(value.toString()));
        fresh.v = numberText(v);
    } else {
        const QString text = value.toString();
        if (text.size() > XlsxWorkbook::kMaxCellText)
            return fail(QStringLiteral("text of %1 characters is longer than a cell takes").arg(text.size()));
        const int bad = invalidXmlChar(text);
        if (bad >= 0)
            return fail(QStringLiteral("text holds character U+%1, which a sheet cannot hold")
                            .arg(text.at(bad).unicode(), 4, 16, QLatin1Char('0')));
        if (!text.isEmpty()) {
            fresh.type = QStringLiteral("inlineStr");
            fresh.inlineText = text;
        }
    }

    // Added after s; rebuilt() puts r in front, which gives the order r, s, t.
    if (!fresh.type.isEmpty())
        fresh.attrs.append({QStringLiteral("t"), fresh.type});
    const QString p = d->prefix;
    if (!fresh.inlineText.isEmpty()) {
        // Without xml:space a reader may drop white space at the ends of the text.
        const bool keepSpace = fresh.inlineText.front().isSpace() || fresh.inlineText.back().isSpace() ||
                               fresh.inlineText.contains(u'\n') || fresh.inlineText.contains(u'\t');
        fresh.inner = u'<' + p + QStringLiteral("is><") + p + u't' +
                      (keepSpace ? QStringLiteral(" xml:space=\"preserve\"") : QString()) + u'>' +
                      escapeXml(fresh.inlineText, false) + QStringLiteral("</") + p + QStringLiteral("t></") +
                      p + QStringLiteral("is>");
    } else if (!fresh.v.isEmpty()) {
        fresh.inner =
            u'<' + p + QStringLiteral("v>") + fresh.v + QStringLiteral("</") + p + QStringLiteral("v>");
    }

    // Has to come before the assignment below: old points at the cell that is replaced there.
    if (old && old->formula)
        d->wb->dropCalcChain = true; // the chain would name a cell that has no formula now
    // Creates the row when it is new; rebuilt() gives it its number.
    Impl::Row& r = d->rows[row];
    r.cells[column] = std::move(fresh);
    r.changed = true;
    d->dirty = true;
    return true;
}

bool XlsxSheet::setFormula(const QString& ref, const QString& formula, QString* error) {
    int row = 0, column = 0;
    if (!XlsxWorkbook::parseCellRef(ref, &row, &column)) {
        if (error)
            *error = QStringLiteral("bad cell reference \"%1\"").arg(ref);
        return false;
    }
    return setFormula(row, column, formula, error);
}

// Works like setCell() but stores a formula. cell() then gives an invalid QVariant for it, as
// there is no cached value to read until another program has computed one.
bool XlsxSheet::setFormula(int row, int column, const QString& formula, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (row < 1 || row > XlsxWorkbook::kMaxRows || column < 1 || column > XlsxWorkbook::kMaxColumns)
        return fail(QStringLiteral("cell (%1, %2) is outside the sheet").arg(row).arg(column));
    // The file stores a formula without its leading equals sign: =A1+B1 is kept as A1+B1, and a
    // lone = counts as empty.
    QString text = formula.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    if (text.isEmpty())
        return fail(QStringLiteral("empty formula"));
    if (text.size() > 8192)
        return fail(
            QStringLiteral("a formula of %1 characters is longer than a cell takes").arg(text.size()));
    if (invalidXmlChar(text) >= 0)
        return fail(QStringLiteral("the formula holds a character a sheet cannot hold"));

    Impl::Cell fresh;
    const auto rowIt = d->rows.find(row);
    if (rowIt != d->rows.end()) {
        const auto c = rowIt->second.cells.find(column);
        if (c != rowIt->second.cells.end()) {
            const QString oldStyle = attrValue(c->second.attrs, QStringLiteral("s"));
            if (!oldStyle.isEmpty())
                fresh.attrs.append({QStringLiteral("s"), oldStyle});
        }
    }
    // No cached result: the program that opens the file computes it (the workbook asks for a full
    // recalculation on load once a sheet changed).
    const QString p = d->prefix;
    // Lets a later setCell() on this cell see that a formula goes away.
    fresh.formula = true;
    fresh.inner = u'<' + p + QStringLiteral("f>") + escapeXml(text, false) + QStringLiteral("</") + p +
                  QStringLiteral("f>");
    d->wb->dropCalcChain = true; // the chain does not list the new formula
    Impl::Row& r = d->rows[row];
    r.cells[column] = std::move(fresh);
    r.changed = true;
    d->dirty = true;
    return true;
}

// Walks back from the highest row and passes over rows without cells, such as those that carry
// only attributes. 0 means the sheet has no cells.
int XlsxSheet::lastRow() const {
    for (auto it = d->rows.rbegin(); it != d->rows.rend(); ++it)
        if (!it->second.cells.empty())
            return it->first;
    return 0;
}

// Rows differ in length, so each row with cells is asked for its highest column, the last key of
// its map.
int XlsxSheet::lastColumn() const {
    int last = 0;
    for (const auto& [rn, row] : d->rows)
        if (!row.cells.empty())
            last = std::max(last, row.cells.rbegin()->first);
    return last;
}

// ---------------------------------------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Impl>()) {}
XlsxWorkbook::~XlsxWorkbook() = default;

// Takes effect with the next open(); a workbook that is open keeps the limits it was read with.
void XlsxWorkbook::setLimits(const Limits& limits) {
    m_limits = limits;
}

XlsxWorkbook::Limits XlsxWorkbook::limits() const {
    return m_limits;
}

// Starts by dropping the workbook held so far, even if this open fails, so sheet pointers from
// before are no longer valid.
bool XlsxWorkbook::open(const QString& path) {
    d = std::make_unique<Impl>();
    d->limits = m_limits;
    d->path = path;
    QFile f(path);
    if (!f.exists())
        return d->fail(QStringLiteral("the file %1 does not exist").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    bool loaded = false;
    try {
        loaded = d->load(&f);
    } catch (const std::bad_alloc&) {
        // Limits set higher than the machine's memory: the workbook cannot be held, which the
        // caller hears as any other failure to open.
        d->error = QStringLiteral("not enough memory to read the workbook");
    }
    f.close();
    if (!loaded) {
        d->error = path + QStringLiteral(": ") + d->error;
        // The parts and sheets go, so sheet() gives null, but the path and the message stay for
        // fileName() and errorString().
        d->entries.clear();
        d->sheets.clear();
        d->sharedStrings.clear();
        return false;
    }
    d->isOpen = true;
    return true;
}

// Builds a package with one empty sheet, writes it to path and opens it from there, so a new
// workbook passes through the same loading as others. It has no styles part, and setCell()
// therefore refuses dates in it.
bool XlsxWorkbook::create(const QString& path, const QString& sheetName) {
    const QByteArray name = escapeXml(sheetName, true).toUtf8();
    const QList<QPair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "</Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"" +
             name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData/></worksheet>"},
    };
    d = std::make_unique<Impl>();
    d->path = path;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return d->fail(QStringLiteral("cannot build the package (%1)").arg(zip.getZipError()));
        for (const auto& [part, data] : parts) {
            QuaZipFile f(&zip);
            if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(part)) || f.write(data) != data.size())
                return d->fail(QStringLiteral("cannot write %1 into the package").arg(part));
            f.close();
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return d->fail(QStringLiteral("cannot finish the package"));
    }
    // QSaveFile writes beside the target and swaps it in on commit(), so a failure leaves a file
    // that was there before as it is.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(buffer.data()) != buffer.data().size() || !out.commit())
        return d->fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    return open(path);
}

bool XlsxWorkbook::isOpen() const {
    return d->isOpen;
}
QString XlsxWorkbook::fileName() const {
    return d->path;
}
// Holds the last failure. A later save that succeeds does not clear it, so it is to be asked after
// a call has returned false.
QString XlsxWorkbook::errorString() const {
    return d->error;
}
int XlsxWorkbook::sheetCount() const {
    return int(d->sheets.size());
}

QStringList XlsxWorkbook::sheetNames() const {
    QStringList out;
    for (const auto& s : d->sheets)
        out << s.name;
    return out;
}

// Null when the index is out of range, which covers a workbook that is not open. The workbook
// keeps ownership.
XlsxSheet* XlsxWorkbook::sheet(int index) {
    return index >= 0 && index < int(d->sheets.size()) ? d->sheets[size_t(index)].sheet.get() : nullptr;
}

XlsxSheet* XlsxWorkbook::sheet(const QString& name) {
    for (auto& s : d->sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s.sheet.get();
    return nullptr;
}

bool XlsxWorkbook::save() {
    return saveAs(d->path);
}

// Checks the target, builds the whole package in memory and then replaces the file in one step.
// The checks come first, so a refusal leaves the disk untouched.
bool XlsxWorkbook::saveAs(const QString& path) {
    if (!d->isOpen)
        return d->fail(QStringLiteral("no workbook is open"));
    const QFileInfo fi(path);
    // A file without any write permission is read-only to us even where the account could write it.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A path that does not exist yet skips this test, so saveAs() can make a new file.
    if (fi.exists() && (!fi.isWritable() || !(fi.permissions() & anyWrite)))
        return d->fail(QStringLiteral("%1 is read-only").arg(path));
    // An office program that has the file open keeps a lock file beside it; writing under it
    // would be lost, or would overwrite the user's work, when that program saves.
    if (QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + u'#'))
        return d->fail(QStringLiteral("%1 is open in another program").arg(path));

    QString err;
    const QByteArray bytes = d->buildPackage(&err);
    if (bytes.isEmpty())
        return d->fail(err);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return d->fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    if (out.write(bytes) != bytes.size() || !out.commit())
        return d->fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    // From now on save() goes to the new path. The flags and stored parts stay as they are, so
    // further saves again build on the parts read at open().
    d->path = path;
    return true;
}

bool XlsxWorkbook::parseCellRef(const QString& ref, int* row, int* column) {
    int i = 0;
    qint64 col = 0, rw = 0;
    const QString r = ref.trimmed().toUpper();
    while (i < r.size() && r.at(i) >= u'A' && r.at(i) <= u'Z') {
        // Base 26 with A as 1 and no zero: AA is 1*26+1 = 27. The check in the loop stops long
        // input before the number can overflow.
        col = col * 26 + (r.at(i).unicode() - 'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    const int letters = i;
    while (i < r.size() && r.at(i).isDigit()) {
        rw = rw * 10 + (r.at(i).unicode() - '0');
        if (rw > kMaxRows)
            return false;
        ++i;
    }
    // Asks for letters, then digits, then the end: A, 7, A1B and A0 fail here. The outputs are set
    // only on success.
    if (letters == 0 || i == letters || i != r.size() || rw < 1)
        return false;
    *row = int(rw);
    *column = int(col);
    return true;
}

QString XlsxWorkbook::cellRef(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return {};
    QString letters;
    // The digits run from 1 to 26, so 1 is taken off before each division: 28 gives 27 % 26 = 1, a
    // B, then 27 / 26 = 1, an A, hence AB.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}
