/*
 * Turns what a user types or picks in a code edit into SQL, runs it, and works out where the pick
 * list goes. For a typed code, the query is bound to its database first, because the literal is
 * written for that query's dialect; the literal is then joined to the candidates and the first row
 * read. Counting wraps the same candidates in an outer select instead. The pick-list functions
 * only compute text and geometry and run nothing.
 */
#include "screens/data/code_lookup.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/first_row.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"

namespace {
QString joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}
} // namespace

QString Missing_Lookup_Setting(const Code_Lookup& lookup, const QString& prefix) {
    // The tests run in this order and stop at the first empty one: with the description field and
    // the SQL both empty, only Desc_FNAME is named.
    const QString missing = lookup.codeField.isEmpty()   ? QStringLiteral("Code_FNAME")
                            : lookup.descField.isEmpty() ? QStringLiteral("Desc_FNAME")
                            : lookup.sql.isEmpty()       ? QStringLiteral("Sql")
                                                         : QString();
    return missing.isEmpty() ? QString() : prefix + missing + QStringLiteral(" Is Empty");
}

QVariant Typed_Code(const QString& text, bool strCode) {
    if (strCode)
        return text;
    bool ok = false;
    // The whole trimmed text must be a number that fits 64 bits: " 42 " gives 42, while "4x", an
    // empty text or an overflow gives null.
    const qint64 code = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(code) : QVariant();
}

QString Code_Lookup_Sql(const QStringList& sql, const QString& locSql, const QString& codeLiteral) {
    // An edit looks up code after code over the same candidates: their text and where their ordering
    // starts are found once for them.
    thread_local QStringList lastSql;
    thread_local QString lastText;
    thread_local int lastOrder = -1;
    // A null text means this thread has nothing stored yet. The lists are compared by content, and
    // text, ordering and list change together, so the offset fits the text.
    if (lastText.isNull() || sql != lastSql) {
        lastText = joined(sql);
        lastOrder = Find_Order_By(lastText);
        lastSql = sql;
    }
    const QString& text = lastText;
    const int order = lastOrder;
    QString out;
    out.reserve(text.size() + locSql.size() + codeLiteral.size() + 1);
    if (order < 0) {
        out.append(text).append(QLatin1Char('\n')).append(locSql).append(codeLiteral);
        return out;
    }
    const QStringView all(text);
    // Take "select * from T order by N" with its ordering at 16: the locate clause and literal go
    // in at 16, and a line break parts the literal from "order by N".
    out.append(all.left(order))
        .append(locSql)
        .append(codeLiteral)
        .append(QLatin1Char('\n'))
        .append(all.mid(order));
    return out;
}

QString Pick_List_Sql(const QStringList& sql, const QString& orderBy, const QString& descField) {
    const QString text = joined(sql);
    if (Find_Order_By(text) >= 0)
        return text;
    return text + QStringLiteral("\nORDER BY ") + (orderBy.isEmpty() ? descField : orderBy);
}

void Bind_Lookup_Query(TQZRZQQuery& query, const QString& alias, int databaseNumber) {
    // A query starts on the main database; binding it to the same one again would only cost time.
    if (!alias.isEmpty() && alias.compare(query.databasename(), Qt::CaseInsensitive) != 0)
        query.setDatabasename(alias);
    if (databaseNumber >= 0 && databaseNumber != query.DatabaseNumber())
        query.setDatabaseNumber(databaseNumber);
}

Code_Found Find_Code(const Code_Lookup& lookup, const QString& typedText, QString* sqlRun) {
    TQZRZQQuery q;
    Bind_Lookup_Query(q, lookup.alias, lookup.databaseNumber);
    const QVariant code = Typed_Code(typedText, lookup.strCode);
    Code_Found out;
    out.sql = Code_Lookup_Sql(lookup.sql, lookup.locSql, Dialect::literal(q.dbKind(), code));
    // Handed over before the query runs: when it throws, nothing is returned and this is the
    // caller's only copy.
    if (sqlRun)
        *sqlRun = out.sql;
    if (code.isNull())
        return out; // no integer code is null: nothing to ask
    q.setSqlText(out.sql);
    QStringList texts;
    // The texts come back in the order the fields are asked for: code, then description.
    if (First_Row_Texts(q, {lookup.codeField, lookup.descField}, &texts)) {
        out.found = true;
        out.code = texts[0].trimmed();
        out.description = texts[1].trimmed();
    }
    return out;
}

int Count_Candidates(const Code_Lookup& lookup, Code_Found* only) {
    TQZRZQQuery q;
    Bind_Lookup_Query(q, lookup.alias, lookup.databaseNumber);
    const QString sql = joined(lookup.sql);
    Show_Debug_Msg(sql);
    // Two rows tell one from several; the candidates may be a whole table.
    q.setSqlText(QStringLiteral("select * from (") + sql + QStringLiteral(") CANDIDATES") +
                 Dialect::limitClause(q.dbKind(), 2));
    q.Open();
    if (only) {
        // The candidates' own SQL is reported, not the wrapped and limited one. With none or
        // several rows nothing else is written, so pass a fresh Code_Found.
        only->sql = sql;
        if (q.RecordCount() == 1) {
            only->found = true;
            only->code = q.FieldByName(lookup.codeField).AsString().trimmed();
            only->description = q.FieldByName(lookup.descField).AsString().trimmed();
        }
    }
    return q.RecordCount();
}

bool Is_Select_Key(int qtKey) {
    const QString wanted = ini::general::selectKey();

    if (wanted == QLatin1String("*"))
        return false;
    // Qt numbers the function keys in sequence: Qt::Key_F5 is four past Qt::Key_F1 and gives "F5".
    const QString name = qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12
                             ? QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1)
                             : QString();
    return name.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {
// The caption and border of a window above its client area.
constexpr int kCaption = 21;
} // namespace

QRect Place_Pick_List(const QRect& edit, const QSize& dialog, const QSize& screen,
                      const Pick_List_Fixed& fixed, bool rightToLeft) {
    int width = fixed.width > 0 ? fixed.width : dialog.width();
    const int height = fixed.height > 0 ? fixed.height : dialog.height();
    int top = fixed.top >= 1 ? fixed.top : edit.top() + edit.height();
    int left = fixed.left >= 1 ? fixed.left : rightToLeft ? edit.left() + edit.width() - width : edit.left();
    // The bottom 25 pixels stay free. Edit at 700, 22 high, list 300 high, screen 768: 722 + 300
    // exceeds 743, so the top becomes 700 - 300 - 21 = 379.
    if (top + height > screen.height() - 25)
        top = edit.top() - height - kCaption;
    if (left + width > screen.width())
        left = screen.width() - width - 20;
    // This must come before the narrowing, which uses the final left. A width of 1100 on a 1024
    // screen gives left -96, then 20, and the width shrinks to 1024 - 20 - 50 = 954.
    if (left < 0)
        left = 20;
    if (left + width > screen.width())
        width = screen.width() - left - 50;
    return QRect(left, top, width, height);
}

int Pick_List_Width(int columnsWidth, int screenWidth) {
    // On a 1024 screen, columns of 300 give 340 and columns of 2000 are held at 944.
    return std::min(columnsWidth + 40, screenWidth - 80);
}
