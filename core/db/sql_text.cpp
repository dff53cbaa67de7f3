/*
 * Three separate passes that turn stored SQL into ready text. A translation file is parsed into
 * entries, which fill a hash owned by the caller and are looked up there by upper-cased name.
 * Placeholder filling always goes through walkPlaceholders, which gives fixed parts and values to
 * different callbacks, so quote rules for one never touch the other. Macro expansion leaves the
 * writing of dates to a function from the caller, so this code needs no database object.
 */
#include "core/db/sql_text.h"

#include "core/db/dialect.h"

#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"

#include <QStringList>

namespace {
// Cuts only at the end, and control characters as well as blanks, so the carriage return of a CRLF
// line cannot hide a closing ";".
QString rightTrimmed(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= ' ')
        --n;
    return s.left(n);
}

// Walks the [&n] tokens of a text: fixed parts go through `fixed`, each token's value through
// `value`. Inserted values are not searched again. With `noValues` every token is left out instead.
template <class FixedFn, class ValueFn>
QString walkPlaceholders(const QString& text, const QVariantList& values, FixedFn fixed, ValueFn value,
                         bool noValues = false) {
    QString out;
    int pos = 0;
    while (true) {
        const int start = text.indexOf(QLatin1String("[&"), pos);
        // An unclosed token is no error: the rest of the text, its "[&" included, goes through
        // `fixed` as it stands.
        const int end = start < 0 ? -1 : text.indexOf(QLatin1Char(']'), start + 2);
        if (start < 0 || end < 0) {
            out += fixed(text.mid(pos));
            return out;
        }
        out += fixed(text.mid(pos, start - pos));
        // Skipped before the number is read, so even a malformed token cannot throw here.
        if (noValues) {
            pos = end + 1;
            continue;
        }
        const QString number = text.mid(start + 2, end - start - 2);
        bool ok = false;
        const int n = number.toInt(&ok);
        // toInt alone would take surrounding blanks and a leading plus, so "[& 1]" and "[&+1]" are
        // turned away by the extra tests.
        if (!ok || n < 0 || number.trimmed() != number || number.startsWith(QLatin1Char('+')))
            throw SqlPlaceholderError("SQL text placeholder [&" + number.toStdString() +
                                      "] is not a whole number");
        if (n >= values.size())
            throw SqlPlaceholderError("SQL text placeholder [&" + std::to_string(n) + "] beyond the " +
                                      std::to_string(values.size()) + " values given");
        // The value goes straight to the output and the search resumes after the token: "a=[&1]"
        // with the values 5 and 7 gives "a=7".
        out += value(Sql_Value_Text(values.at(n)));
        pos = end + 1;
    }
}

// The moment a date macro names (NOW and the begin and end of the present day, week, month, year).
bool dateMacro(const QString& name, DateTime now, DateTime& moment) {
    struct Period {
        const char* name;
        DateTime (*at)(DateTime);
    };
    // Names are compared exactly, so callers upper-case them first; `moment` is written only on a
    // match.
    static const Period periods[] = {
        {"NOW", [](DateTime d) { return d; }},
        {"BOD", Begin_Of_Day},
        {"EOD", End_Of_Day},
        {"BOW", Begin_Of_Week},
        {"EOW", End_Of_Week},
        {"BOM", Begin_Of_Month},
        {"EOM", End_Of_Month},
        {"BOY", Begin_Of_Year},
        {"EOY", End_Of_Year},
    };
    for (const Period& p : periods) {
        if (name == QLatin1String(p.name)) {
            moment = p.at(now);
            return true;
        }
    }
    return false;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// SQL translation files

QList<SqlTrnEntry> Parse_Sql_Trn_Text(const QString& content) {
    QList<SqlTrnEntry> entries;
    bool open = false;
    SqlTrnEntry current;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // The comment goes first and the blanks before it next, so "A==SELECT 1;  // note" still
        // ends in ";" and closes its entry.
        const int comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0)
            line.truncate(comment);
        line = rightTrimmed(line);
        if (line.trimmed().isEmpty())
            continue;
        if (!open) {
            // Only the first "==" divides: "A==x==y" is the name "A" with the text "x==y".
            const int eq = line.indexOf(QLatin1String("=="));
            current = SqlTrnEntry();
            if (eq >= 0) {
                current.name = line.left(eq).trimmed();
                current.text = line.mid(eq + 2);
            } else {
                current.text = line;
            }
            open = true;
        } else {
            // Inside an open entry a "==" is plain text, and the line keeps its own indentation
            // after the joining blank.
            current.text += QLatin1Char(' ') + line;
        }
        // Tested for the opening line too, so an entry can begin and end on one line. Only one ";"
        // is removed, and a ";" in the middle of a line closes nothing.
        if (current.text.endsWith(QLatin1Char(';'))) {
            current.text.chop(1);
            entries.append(current);
            open = false;
        }
    }
    if (open) {
        // An entry the file leaves open loses its last character all the same.
        current.text.chop(1);
        entries.append(current);
    }
    return entries;
}

// The list owns its objects. A pointer taken from it must not be kept across this call, nor across
// Fill_Sql_Trn_List, which begins with it.
void Clear_Sql_Trn_List(QHash<QString, TSQL_Obj*>& list) {
    qDeleteAll(list);
    list.clear();
}

void Fill_Sql_Trn_List(QHash<QString, TSQL_Obj*>& list, const QList<SqlTrnEntry>& entries) {
    Clear_Sql_Trn_List(list);
    for (const SqlTrnEntry& e : entries) {
        const QString key = e.name.toUpper();
        // Tested before the allocation: insert would replace the stored pointer of a repeated name
        // and leak the earlier object.
        if (list.contains(key))
            continue;
        auto* obj = new TSQL_Obj;
        obj->TheText = e.text;
        list.insert(key, obj);
    }
}

QString Find_Sql_Trn(const QHash<QString, TSQL_Obj*>& list, const QString& name) {
    // An empty name never finds the entry of a line that had no "==".
    if (name.trimmed().isEmpty())
        return QString();
    // Trimmed and upper-cased to meet the keys, which the parser trimmed and Fill_Sql_Trn_List
    // upper-cased.
    const TSQL_Obj* obj = list.value(name.trimmed().toUpper(), nullptr);
    return obj ? obj->TheText : QString();
}

// ------------------------------------------------------------------------------------------------
// Placeholders

QString Sql_Value_Text(const QVariant& value) {
    if (Dialect::isIntegerType(value.typeId()))
        return Dialect::numberLiteral(value.toString());
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // QVariant's own text of a double may use an exponent, as in 1e+20, so the number is
        // written by shortestNumberText instead.
        return Dialect::numberLiteral(shortestNumberText(value.toDouble()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Texts come out unquoted and a null string comes out empty. Quoting is left to the SQL
        // around the placeholder, or to the leading double quote that Put_Sql_Params looks for.
        return value.toString();
    }
}

QString Fill_Sql_Placeholders(const QString& text, const QVariantList& values) {
    return walkPlaceholders(
        text, values, [](const QString& s) { return s; }, [](const QString& v) { return v; });
}

namespace {
QString putSqlParams(const QString& text, const QVariantList& values, bool noValues) {
    const QString geresh = ini::general::geresh();

    // "*" counts as not set, and only the first character of a longer setting is used. While "?"
    // is in force, a "?" in the fixed text becomes an apostrophe, so it cannot serve as a bind
    // mark.
    const QChar g = (geresh.isEmpty() || geresh == QLatin1String("*")) ? QLatin1Char('?') : geresh.at(0);
    // For example, NAME=[&0] AND K="A" with the value "it's (leading double quote, none at the
    // end) gives NAME='it''s' AND K='A'.
    return walkPlaceholders(
        text, values,
        [g](QString s) {
            s.replace(QLatin1Char('"'), QLatin1Char('\''));
            s.replace(g, QLatin1Char('\''));
            return s;
        },
        [](const QString& v) {
            if (!v.startsWith(QLatin1Char('"')))
                return v;
            // Only the leading quote is a mark; a double quote at the end would stay as part of
            // the text.
            QString body = v.mid(1);
            body.replace(QLatin1String("'"), QLatin1String("''"));
            return QLatin1Char('\'') + body + QLatin1Char('\'');
        },
        noValues);
}
} // namespace

QString Put_Sql_Params(const QString& text, const QVariantList& values) {
    return putSqlParams(text, values, false);
}

// The empty value list is never indexed, as tokens are dropped before the range check: "X=[&0] AND
// Y=1" becomes "X= AND Y=1".
QString Put_Sql_No_Params(const QString& text) {
    return putSqlParams(text, {}, true);
}

// ------------------------------------------------------------------------------------------------
// Dates and numbers

QString Format_Sql_Date(const QString& dateEntry, DateTime date, int offsetDays) {
    // Rounding before anything is split off keeps the fields and the day number in step: a time
    // within half a millisecond of midnight moves to the next day in both.
    const DateTime exact = date.roundedToMSec();
    // Rounded again after the shift, as the shortest text would show any stray low bits as a long
    // fraction.
    const DateTime shifted = exact.addDays(-offsetDays).roundedToMSec();
    const QString number = shortestNumberText(shifted.days());
    const int dot = number.indexOf(QLatin1Char('.'));
    // Split as text: 45000.25 gives "45000" for [&7] and "25" for [&8].
    const QString whole = dot < 0 ? number : number.left(dot);
    // It stays a string so that leading zeros survive: 45000.05 gives "05", which as a number
    // would become 5.
    const QString fraction = dot < 0 ? QString() : number.mid(dot + 1);
    // A day number before 1899-12-30 is negative: written after a minus it must not make "--".
    const QVariantList values = {Year_Str(exact),
                                 Month_Str(exact),
                                 Day_Str(exact),
                                 Hour_Str(exact),
                                 Minute_Str(exact),
                                 Second_Str(exact),
                                 Dialect::numberLiteral(number),
                                 Dialect::numberLiteral(whole),
                                 fraction};
    // All numbers are already literals held as strings, which Sql_Value_Text passes on unchanged,
    // so a negative one is not put in parentheses twice.
    return Fill_Sql_Placeholders(dateEntry, values);
}

QString Sql_Float(int /*dbNumber*/, double value) {
    // Every database kind reads "." whatever the locale or the ini's separator.
    return Dialect::numberLiteral(shortestNumberText(value));
}

// ------------------------------------------------------------------------------------------------
// Macros

QString Expand_Sql_Macros_With(const QString& text, const std::function<QString(DateTime)>& writeDate) {
    QString out;
    int pos = 0;
    while (true) {
        const int start = text.indexOf(QLatin1String("[%"), pos);
        if (start < 0) {
            out += text.mid(pos);
            return out;
        }
        const int end = text.indexOf(QLatin1Char(']'), start + 2);
        if (end < 0) {
            Show_Msg_When_Free(QStringLiteral("Syntax Error ! Parameter definition not ended"));
            // After the message the rest is still appended, with the open "[%" unexpanded.
            out += text.mid(pos);
            return out;
        }
        out += text.mid(pos, start - pos);
        // The whole name is upper-cased, so an INI macro's section and key reach Get_INI in
        // capitals too.
        const QString name = text.mid(start + 2, end - start - 2).toUpper();
        const DateTime now = Now();
        DateTime moment;
        QString value;
        // Any name containing "INI" is taken here, before the exact names; "MIN" does not contain
        // it and reaches its own branch. Fewer than three parts give nothing, and parts after the
        // third are ignored.
        if (name.contains(QLatin1String("INI"))) {
            const QStringList parts = name.split(QLatin1Char('/'));
            if (parts.size() >= 3)
                value = Get_INI(parts.at(1), parts.at(2));
        } else if (name == QLatin1String("USER")) {
            value = QString::number(Current_User_Id());
        } else if (dateMacro(name, now, moment)) {
            // The only branch that uses the caller's writer; the fields below are written the same
            // way for every caller.
            value = writeDate(moment);
        } else if (name == QLatin1String("DAY")) {
            value = Day_Str(now);
        } else if (name == QLatin1String("MON")) {
            value = Month_Str(now);
        } else if (name == QLatin1String("HOUR")) {
            value = Hour_Str(now);
        } else if (name == QLatin1String("MIN")) {
            value = Minute_Str(now);
        } else if (name == QLatin1String("SECOND")) {
            value = Second_Str(now);
        } else if (name == QLatin1String("YEAR")) {
            value = Year_Str(now);
        } else if (name == QLatin1String("YY")) {
            value = Year2_Str(now);
        }
        out += value;
        pos = end + 1;
    }
}

QString Expand_Sql_Macros_Float(const QString& text) {
    return Expand_Sql_Macros_With(text,
                                  [](DateTime d) { return shortestNumberText(d.roundedToMSec().days()); });
}

// Unlike the expansion, this shows no message for an unterminated macro, and it looks at no macro
// after the first.
DateTime Get_Date_Macro(const QString& text) {
    const int start = text.indexOf(QLatin1String("[%"));
    if (start < 0)
        return DateTime();
    const int end = text.indexOf(QLatin1Char(']'), start + 2);
    if (end < 0)
        return DateTime();
    const QString name = text.mid(start + 2, end - start - 2).toUpper();
    if (name.isEmpty())
        return DateTime();
    DateTime moment;
    return dateMacro(name, Now(), moment) ? moment : Now();
}
