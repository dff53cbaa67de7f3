#include "core/db/prefix_like.h"

#include "core/db/schema_def.h"

#include <QList>
#include <QSet>
#include <optional>

namespace {

// The registered like() and the NOCASE collation fold one character at a time by the same simple
// folding, so a text the pattern's literal start matches folds to that start followed by anything.
char32_t fold(char32_t c) {
    return QChar::toCaseFolded(c);
}

// The smallest character above c that folding leaves alone, none above the last code point.
std::optional<char32_t> nextFixed(char32_t c) {
    for (char32_t d = c + 1; d <= 0x10FFFF; ++d) {
        if (d >= 0xD800 && d <= 0xDFFF) // surrogates are no characters of a stored text
            continue;
        if (fold(d) == d)
            return d;
    }
    return std::nullopt;
}

// --- a small lexer: enough of SQLite's syntax to find "column LIKE pattern" outside quotes and comments

struct Token {
    enum Kind { Word, Text, Param, OtherParam, Quoted, Number, Punct } kind;
    qsizetype start = 0, end = 0; // offsets in the statement
    QString text;                 // Word: upper-cased; Text: the value, apostrophes undoubled
    int param = -1;               // Param: its position among the statement's "?"
    int depth = 0;                // parentheses around it
};

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Tokens of the statement; empty when it cannot be read (an unclosed quote or comment).
QList<Token> tokens(const QString& s, bool* plainParams) {
    QList<Token> out;
    *plainParams = true;
    int params = 0, depth = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            if (e < 0)
                return {};
            i = e + 2;
            continue;
        }
        Token t{Token::Punct, i, i + 1, {}, -1, depth};
        if (c == QLatin1Char('\'')) {
            t.kind = Token::Text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return {};
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            t.end = j + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            t.kind = Token::Quoted;
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n && s[j] != close)
                ++j;
            if (j >= n)
                return {};
            t.end = j + 1;
        } else if (c == QLatin1Char('?')) {
            t.end = i + 1;
            while (t.end < n && s[t.end].isDigit())
                ++t.end;
            if (t.end > i + 1) {
                t.kind = Token::OtherParam;
                *plainParams = false;
            } else {
                t.kind = Token::Param;
                t.param = params++;
            }
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
                   wordChar(s[i + 1])) {
            t.kind = Token::OtherParam;
            *plainParams = false;
            t.end = i + 1;
            while (t.end < n && wordChar(s[t.end]))
                ++t.end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            t.kind = Token::Number;
            t.end = i + 1;
            while (t.end < n && (wordChar(s[t.end]) || s[t.end] == QLatin1Char('.')))
                ++t.end;
        } else if (wordChar(c)) {
            t.kind = Token::Word;
            t.end = i + 1;
            while (t.end < n && wordChar(s[t.end]))
                ++t.end;
            t.text = s.mid(i, t.end - i).toUpper();
        } else {
            t.text = c;
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')')) {
                --depth;
                t.depth = depth;
            }
        }
        out.append(t);
        i = t.end;
    }
    return out;
}

bool isPunct(const Token& t, char c) {
    return t.kind == Token::Punct && t.text == QLatin1Char(c);
}
bool isWord(const Token& t, const char* w) {
    return t.kind == Token::Word && t.text == QLatin1String(w);
}

// What may stand before the LIKE's column so that the column alone is its left side: every operator
// binding tighter than LIKE, or as tight (=, IS, BETWEEN ...), would make a longer left side.
bool opensOperand(const Token& t) {
    if (isPunct(t, '(') || isPunct(t, ','))
        return true;
    static const QSet<QString> words{
        QStringLiteral("WHERE"),  QStringLiteral("AND"),    QStringLiteral("OR"),   QStringLiteral("NOT"),
        QStringLiteral("ON"),     QStringLiteral("WHEN"),   QStringLiteral("THEN"), QStringLiteral("ELSE"),
        QStringLiteral("HAVING"), QStringLiteral("SELECT"), QStringLiteral("CASE")};
    return t.kind == Token::Word && words.contains(t.text);
}

// What may follow the pattern so that the pattern alone is the LIKE's right side.
bool closesOperand(const Token& t) {
    if (isPunct(t, ')') || isPunct(t, ',') || isPunct(t, ';'))
        return true;
    static const QSet<QString> words{
        QStringLiteral("AND"),       QStringLiteral("OR"),    QStringLiteral("THEN"),
        QStringLiteral("WHEN"),      QStringLiteral("ELSE"),  QStringLiteral("END"),
        QStringLiteral("ORDER"),     QStringLiteral("GROUP"), QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),     QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("FROM"),  QStringLiteral("AS"),
        QStringLiteral("WINDOW")};
    return t.kind == Token::Word && words.contains(t.text);
}

// The ANDs that close a BETWEEN: "x BETWEEN a AND col LIKE p" compares (x BETWEEN a AND col) LIKE p.
QSet<int> betweenAnds(const QList<Token>& ts) {
    QSet<int> out;
    for (int i = 0; i < ts.size(); ++i) {
        if (!isWord(ts[i], "BETWEEN"))
            continue;
        for (int j = i + 1; j < ts.size() && ts[j].depth >= ts[i].depth; ++j)
            if (ts[j].depth == ts[i].depth && isWord(ts[j], "AND")) {
                out.insert(j);
                break;
            }
    }
    return out;
}

// A pattern or escape operand's text value, none when it is not a text (a bound null, a number...).
std::optional<QString> textOf(const Token& t, const QVariantList& values) {
    if (t.kind == Token::Text)
        return t.text;
    if (t.kind == Token::Param && t.param < values.size() && values[t.param].typeId() == QMetaType::QString &&
        !values[t.param].isNull())
        return values[t.param].toString();
    return std::nullopt;
}

// Which table a column name belongs to is not known here, and in a column of a number type numbers
// compare below every text and a bound that reads as a number becomes one: a bound that starts with
// a digit, a sign, a point or a blank is left out, and so is a range whose start a stored number's
// text may have ("-5", "1.5", "Inf").
bool readsAsNumber(const QString& bound) {
    if (bound.isEmpty())
        return false;
    const char32_t c = bound.toUcs4().first();
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || QChar::isSpace(c);
}
bool mayStartANumber(const QString& low) {
    return readsAsNumber(low) || (!low.isEmpty() && fold(low.toUcs4().first()) == U'i');
}

} // namespace

LikePrefixRange Like_Prefix_Range(const QString& pattern, const QString& escape) {
    const QList<uint> p = pattern.toUcs4();
    const QList<uint> e = escape.toUcs4();
    const bool hasEscape = e.size() == 1;
    // The literal start, read as the registered like() reads the pattern.
    QList<uint> start;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (hasEscape && c == e[0] && i + 1 < p.size())
            start.append(p[++i]);
        else if (c == U'%' || c == U'_')
            break;
        else
            start.append(c);
    }
    LikePrefixRange r;
    if (start.isEmpty())
        return r;
    r.low = QString::fromUcs4(reinterpret_cast<const char32_t*>(start.constData()), start.size());
    // Every match folds to fold(start) + anything; the first text above all of those: fold(start) cut
    // before its last character that has a larger unfolded one, which takes its place.
    QList<char32_t> folded;
    for (const uint c : start)
        folded.append(fold(c));
    for (qsizetype j = folded.size() - 1; j >= 0; --j) {
        if (const auto up = nextFixed(folded[j])) {
            folded.resize(j);
            folded.append(*up);
            r.high = QString::fromUcs4(folded.constData(), folded.size());
            break;
        }
    }
    return r;
}

namespace {
// Whether "like" may stand in the text in any case: a quick pass over plain ASCII; a text with other
// characters is searched as Qt folds case.
bool mayContainLike(const QString& sql) {
    const char16_t* c = reinterpret_cast<const char16_t*>(sql.constData());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] >= 0x80)
            return sql.contains(QLatin1String("like"), Qt::CaseInsensitive);
        if ((c[i] | 0x20) == u'l' && i + 3 < n && (c[i + 1] | 0x20) == u'i' && (c[i + 2] | 0x20) == u'k' &&
            (c[i + 3] | 0x20) == u'e')
            return true;
    }
    return false;
}
} // namespace

QString Sqlite_Prefix_Like(const QString& sql, QVariantList& values) {
    if (!mayContainLike(sql))
        return sql;
    bool plainParams = true;
    const QList<Token> ts = tokens(sql, &plainParams);
    const QSet<int> ands = betweenAnds(ts);
    // The bounds are bound, in their places among the statement's own marks: only plain "?" marks,
    // each with its value, let them be counted.
    QList<int> marksBefore; // per token: the "?" marks before it
    int marks = 0;
    for (const Token& t : ts) {
        marksBefore.append(marks);
        marks += t.kind == Token::Param ? 1 : 0;
    }
    if (!plainParams || marks != values.size())
        return sql;
    const QVariantList given = values; // the tokens' marks count in it; bounds go into values
    QString out;
    qsizetype copied = 0;
    int added = 0; // values added before the current position
    for (int i = 1; i + 1 < ts.size(); ++i) {
        if (!isWord(ts[i], "LIKE"))
            continue;
        // The column, maybe qualified.
        const Token& col = ts[i - 1];
        if (col.kind != Token::Word || !Is_Nocase_Text_Column(col.text))
            continue;
        int first = i - 1;
        if (first >= 2 && isPunct(ts[first - 1], '.') && ts[first - 2].kind == Token::Word)
            first -= 2;
        // A NOT before it must itself open an operand: "a IS NOT col LIKE p" is (a IS NOT col) LIKE p.
        int before = first - 1;
        while (before > 0 && isWord(ts[before], "NOT"))
            --before;
        if (before < 0 || !opensOperand(ts[before]) || ands.contains(before))
            continue;
        // The pattern and the escape.
        const Token& pat = ts[i + 1];
        int last = i + 1;
        std::optional<QString> escape = QString();
        if (last + 2 < ts.size() && isWord(ts[last + 1], "ESCAPE")) {
            escape = textOf(ts[last + 2], given);
            last += 2;
            if (escape && escape->toUcs4().size() != 1)
                continue; // like() refuses it: left for it to say so
        }
        if (last + 1 < ts.size() && !closesOperand(ts[last + 1]))
            continue;
        const std::optional<QString> pattern = textOf(pat, given);
        if (!pattern || !escape)
            continue;
        const LikePrefixRange range = Like_Prefix_Range(*pattern, *escape);
        if (range.low.isEmpty() || mayStartANumber(range.low) || readsAsNumber(range.high))
            continue;

        const QString column = sql.mid(ts[first].start, col.end - ts[first].start);
        int at = marksBefore[first] + added;
        const auto operand = [&](const QString& v) {
            values.insert(at++, v);
            ++added;
            return QStringLiteral("?");
        };
        QString rewritten =
            QStringLiteral("(") + column + QStringLiteral(" COLLATE NOCASE >= ") + operand(range.low);
        if (!range.high.isEmpty())
            rewritten +=
                QStringLiteral(" AND ") + column + QStringLiteral(" COLLATE NOCASE < ") + operand(range.high);
        rewritten += QStringLiteral(" AND ") + sql.mid(ts[first].start, ts[last].end - ts[first].start) +
                     QStringLiteral(")");
        out += sql.mid(copied, ts[first].start - copied) + rewritten;
        copied = ts[last].end;
        i = last;
    }
    if (copied == 0)
        return sql;
    return out + sql.mid(copied);
}
