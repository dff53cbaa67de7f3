#include "core/access/login_checks.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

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

HebrewSupport Machine_Hebrew_Support() {
    HebrewSupport s;
    bool ok = false;
    // Alef and tav in windows-1255.
    s.codePage =
        Decode_Code_Page(QByteArray("\xE0\xFA"), kDefaultCodePage, &ok) == QStringLiteral(u"את") && ok;
    // Without a GUI (Pellux offscreen) nothing is drawn, so no font is needed.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        s.font = QFontDatabase::writingSystems().contains(QFontDatabase::Hebrew);
    return s;
}

void Check_System_Locale(const HebrewSupport& support) {
    QStringList missing;
    if (!support.codePage)
        missing << Translate_Word(
            QStringLiteral("Files written in windows-1255 cannot be read: the code page converter (iconv) "
                           "does not know it."));
    if (!support.font)
        missing << Translate_Word(QStringLiteral(
            "No installed font has Hebrew letters: install one (for example fonts-dejavu or culmus)."));
    if (missing.isEmpty())
        return;
    Write_Log(QStringLiteral("Hebrew support: ") + missing.join(QLatin1Char(' ')));
    Show_Msg(Translate_Word(QStringLiteral("Hebrew texts cannot be handled on this computer.")) +
             QStringLiteral("\r\n") + missing.join(QStringLiteral("\r\n")));
}
