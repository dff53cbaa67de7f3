/*
 * Does the pure text work of both layouts: fitting values to a width, joining them into lines,
 * cutting lines into pieces and shifting a range of characters between two code positions. The
 * functions work on their arguments alone, except Read_Ascii_Mapping, which reads the settings and
 * remembers which wrong values it has reported. Locations count from 1 and a location of 0 is
 * treated as 1, both when a fixed line is built and when it is read.
 */
#include "reports/exchange/ascii_layout.h"

#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"

#include <algorithm>
#include <tuple>

namespace {

bool keepsLastCharacters(int type) {
    using namespace AsciiType;
    return type == Integer || type == Real || type == IntegerLike || type == ScreenCode24 ||
           type == ScreenCode25;
}

// Dates and times are padded on the left like numbers, but when too long they lose their end and
// not their start.
bool padsLeft(int type) {
    using namespace AsciiType;
    return keepsLastCharacters(type) || type == Date || type == AsciiType::DateTime || type == Time;
}

bool isHebrew(QChar c) {
    return c.unicode() >= 0x0590 && c.unicode() <= 0x05FF;
}

} // namespace

AsciiMapping Read_Ascii_Mapping() {
    AsciiMapping m;
    m.first = ini::general::old2NewFirst();
    m.last = ini::general::old2NewLast();
    m.offset = ini::general::old2NewOffset();
    if (!m.on())
        return m;
    // Both ranges must hold characters: a mapping past them would make other characters than the
    // installation means (or none at all).
    constexpr qint64 kLastChar = 0xFFFF;
    // Widened to 64 bits because the sum of two large int settings could overflow before it is
    // compared.
    const qint64 first = m.first, last = m.last, offset = m.offset;
    const IniInt* wrong = nullptr;
    if (first > kLastChar)
        wrong = &ini::general::old2NewFirst;
    else if (last > kLastChar)
        wrong = &ini::general::old2NewLast;
    else if (first + offset < 1 || std::min(last, kLastChar) + offset > kLastChar)
        wrong = &ini::general::old2NewOffset;
    if (!wrong)
        return m;
    // Said once for the values read, not at every line of a file.
    static std::tuple<int, int, int> reported{0, 0, 0};
    static const ResetStep reset([] { reported = {0, 0, 0}; });
    // Compared as a whole triple, so changing any of the three settings to another wrong
    // combination is reported again.
    if (reported != std::tuple(m.first, m.last, m.offset)) {
        reported = {m.first, m.last, m.offset};
        Show_Msg_When_Free(QStringLiteral("Wrong integer definition on :[") + QLatin1String(wrong->section) +
                           u']' + QLatin1String(wrong->key));
    }
    // Wrong settings do not stop an exchange: it goes on with a default mapping instead of the
    // configured one.
    return AsciiMapping{};
}

QString Fit_Ascii_Field(const QString& text, int len, int type) {
    if (len <= 0)
        return QString();
    // "12345" in a width of 3 becomes "345" as an Integer and "123" as Text; "7" becomes "  7" and
    // "7  ".
    if (text.size() > len)
        return keepsLastCharacters(type) ? text.right(len) : text.left(len);
    return padsLeft(type) ? text.rightJustified(len, u' ') : text.leftJustified(len, u' ');
}

QString Cut_Trailing_Blanks(const QString& line) {
    qsizetype n = line.size();
    // Everything up to the blank counts, control characters included, so tabs that close a
    // tab-delimited line are cut as well.
    while (n > 0 && line.at(n - 1).unicode() <= u' ')
        --n;
    return line.left(n);
}

QString Build_Fixed_Line(const std::vector<AsciiField>& fields, const QStringList& texts) {
    QString line(kAsciiFixedBuffer, u' ');
    for (size_t i = 0; i < fields.size() && qsizetype(i) < texts.size(); ++i) {
        const AsciiField& f = fields[i];
        const QString fitted = Fit_Ascii_Field(texts[qsizetype(i)], f.len, f.type);
        // Fields are laid over a line of blanks in list order, so where two overlap the later one
        // wins. One that starts past the buffer is appended at the end of the line, whatever its
        // location.
        const qsizetype at = std::max(f.location, 1) - 1;
        if (at >= line.size())
            line += fitted;
        else
            line.replace(at, std::min<qsizetype>(f.len, line.size() - at), fitted);
    }
    return line;
}

QString Build_Delimited_Line(const QStringList& texts, const QString& delimiter) {
    // The last text is followed by a delimiter too: "a" and "b" with ";" give "a;b;".
    return texts.join(delimiter) + delimiter;
}

QStringList Cut_Delimited_Line(const QString& line, const QString& delimiter) {
    QStringList pieces;
    if (delimiter.isEmpty())
        return {line};
    QString rest = line;
    qsizetype at;
    while (pieces.size() < kAsciiPiecePlaces - 2 && (at = rest.indexOf(delimiter)) >= 0) {
        pieces << rest.left(at);
        rest.remove(0, at + 1);
    }
    // What is left becomes the last piece, so "a;b;" gives "a", "b" and an empty one. Once the
    // limit of pieces is reached, it still holds any further delimiters.
    pieces << rest;
    return pieces;
}

QString Fixed_Field_Text(const QString& line, int location, int len) {
    const qsizetype at = std::max(location, 1) - 1;
    if (at >= line.size() || len <= 0)
        return QString();
    // A line that ends inside the field gives the shorter text that is there.
    return line.mid(at, len);
}

QString Map_To_Old_Page(const QString& text, const AsciiMapping& mapping) {
    if (!mapping.on())
        return text;
    QString out = text;
    // The reverse of Map_From_Old_Page, so the range is tested in its shifted place: with first
    // 128, last 154 and offset 1360, characters 1488 to 1514 become 128 to 154.
    const int low = mapping.first + mapping.offset, high = mapping.last + mapping.offset;
    for (QChar& c : out)
        if (c.unicode() >= low && c.unicode() <= high)
            c = QChar(c.unicode() - mapping.offset);
    return out;
}

QString Map_From_Old_Page(const QString& text, const AsciiMapping& mapping, bool& changed) {
    changed = false;
    if (!mapping.on())
        return text;
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= mapping.first && c.unicode() <= mapping.last) {
            c = QChar(c.unicode() + mapping.offset);
            changed = true;
        }
    return out;
}

QString Visual_Order_Export(const QString& text, int len) {
    if (std::any_of(text.begin(), text.end(), isHebrew))
        return text.size() < len ? text.rightJustified(len, u' ') : text;
    QString padded = text.size() < len ? text.leftJustified(len, u' ') : text;
    std::reverse(padded.begin(), padded.end());
    return padded;
}

QString Visual_Order_Import(const QString& text, const AsciiMapping& mapping) {
    const QString s = text.trimmed();
    const int low = mapping.first + mapping.offset, high = mapping.last + mapping.offset;
    const auto mapped = [&](QChar c) { return c.unicode() >= low && c.unicode() <= high; };
    QString out;
    out.reserve(s.size());
    // Reads from the end, so mapped characters come out reversed while a Latin run is copied
    // whole. With X and Y standing for mapped characters, "XY 12" gives "12 YX".
    qsizetype r = s.size() - 1;
    while (out.size() < s.size() && r >= 0) {
        const QChar c = s.at(r);
        if (c >= u'0' && c <= u'z') {
            // A run of Latin letters, digits and what lies between them keeps its reading order.
            qsizetype start = r;
            while (start > 0 && !mapped(s.at(start - 1)))
                --start;
            // Blanks in front of the run are left for the outer loop, which then places them after
            // the run.
            while (start < r && s.at(start) == u' ')
                ++start;
            out += s.mid(start, r - start + 1);
            r = start - 1;
        } else {
            out += c;
            --r;
        }
    }
    return out;
}
