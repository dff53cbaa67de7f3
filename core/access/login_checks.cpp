#include "core/access/login_checks.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"

#include <QFileInfo>

namespace {
const qint64 kMaxLogSizeMb = 4096;
const qint64 kMb = 1024 * 1024;

QString crlf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

void Check_Db_Log_Size() {
    // The named text says how this kind of database tells its log size: a
    // LogSizeMB column, or a LogFile column naming the file whose size is the log
    // (SQLite's write-ahead log). An empty text means the server gives no size,
    // and there is nothing to check.
    const QString sql = Sql_Trn(QStringLiteral("DB_LOG_SIZE"), {}, 0);
    if (sql.trimmed().isEmpty())
        return;
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Open();
    qint64 sizeMb = 0;
    if (!q.IsEmpty()) {
        const TField mb = q.FindField(QStringLiteral("LogSizeMB"));
        const TField file = q.FindField(QStringLiteral("LogFile"));
        if (mb.index() >= 0)
            sizeMb = mb.AsInteger();
        else if (file.index() >= 0)
            sizeMb = QFileInfo(file.AsString()).size() / kMb;
    }
    if (sizeMb <= kMaxLogSizeMb)
        return;
    Show_Msg(
        crlf({QStringLiteral(u"זוהתה בעיה בקובץ הלוג של בסיס הנתונים."), QString(),
              QStringLiteral(u"גודל קובץ הלוג הנוכחי: ") + QString::number(sizeMb) + QStringLiteral(" MB"),
              QString(), QStringLiteral(u"מצב זה עלול לגרום לבעיות ביצועים ותקלות במערכת."),
              QStringLiteral(u"יש לפנות לתמיכה של Tavrin לצורך טיפול בנושא."), QString(),
              QStringLiteral("ALTER DATABASE YourDBName SET RECOVERY SIMPLE;"), QStringLiteral("CHECKPOINT;"),
              QStringLiteral("DBCC SHRINKFILE (YourDBName_log, 256);")}));
    Log_Err(QStringLiteral("The database logs is too big and must be cleaned / shrinked!"), kLogPlainError);
}

void Check_System_Locale(const QLocale& locale) {
    if (locale.language() == QLocale::Hebrew)
        return;
    Show_Msg(QString::fromUtf16(u"שפת המערכת לתוכנות שאינן Unicode אינה מוגדרת ל-Hebrew (Israel)."
                                u"\r\n"
                                u""
                                u"\r\n"
                                u"מצב זה עלול לגרום לבעיות תצוגה וקליטה במערכת."
                                u"\r\n"
                                u""
                                u"\r\n"
                                u"אנא עדכן את הגדרת השפה בלוח הבקרה (Region → Language for non-Unicode "
                                u"programs),"
                                u"\r\n"
                                u"וכן מומלץ לוודא שגם הגדרת ה-Format של המחשב מוגדרת לעברית."
                                u"\r\n"
                                u"לאחר מכן יש להפעיל מחדש את המחשב."
                                u"\r\n"
                                u""
                                u"\r\n"
                                u"במידת הצורך, פנה לתמיכה הטכנית."));
}
