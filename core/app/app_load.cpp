/*
 * Runs the load round of the schema upgrade, executes single SQL texts with the outcome given as
 * words, and hands the program over to its update script. On_App_Load lets only a known title
 * through to Update_Db_Schema, whose statements go one by one through SQL_Query, so a failing one
 * is logged and does not stop the round. The remaining routines are independent helpers for user
 * names, dates and files.
 */
#include "core/app/app_load.h"

#include "core/app/schema_upgrade.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cmath>

namespace {

// Runs one upgrade statement through the runner, which logs a failure; the next one runs anyway.
void runUpgrade(QObject* owner, const QString& sql) {
    // Both texts are dropped because SQL_Query has already logged a failure. The delete frees the
    // query a select would return and does nothing on nullptr.
    QString status, message;
    delete SQL_Query(owner, sql, status, message);
}

} // namespace

void On_App_Load(QObject* owner) {
    const QString title = appContext().title;
    const bool dispatchProgram = title == QLatin1String("Dravik") || title == QLatin1String("Sovrane") ||
                                 title == Translate_Word(QStringLiteral("Sovrane"));
    if (!dispatchProgram) {
        Show_Msg(QStringLiteral("[On_App_Load] Unknown Application: ") + title);
        return;
    }
    Update_Db_Schema(owner);
}

bool Is_Head_Office_App() {
    return appContext().title == QLatin1String("ZQ - Head office APP Server");
}

void Update_Db_Schema(QObject* owner) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    // Without a database object there is nothing to upgrade, and the load step ends silently.
    if (!z)
        return;
    try {
        Run_Upgrade_Round(z, UpgradeRound::Load, [owner](const QString& sql) { runUpgrade(owner, sql); });
    } catch (const DbError& e) {
        // The catalogue could not be asked: the same report as a failing statement.
        Log_Err(QStringLiteral("SQL_Query error: %1 | Query: %2")
                    .arg(e.text(), QStringLiteral("Update_Db_Schema")),
                kLogPlainError);
    }
}

// Looks only at how the trimmed text begins: "  select 1" counts, while a text starting with WITH
// or a comment does not and is executed by SQL_Query.
bool Is_Select_Text(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

TQZRZQQuery* SQL_Query(QObject* owner, const QString& sql, QString& status, QString& message) {
    status.clear();
    message.clear();
    auto* q = new TQZRZQQuery(owner);
    try {
        q->setSqlText(sql);
        if (Is_Select_Text(sql)) {
            q->Open();
            Show_Debug_Qry(q);
            status = QStringLiteral("Success");
            message = QStringLiteral("SELECT: %1 rows").arg(q->RecordCount());
            // The one path that hands the query over; every other path falls through to the delete
            // at the end.
            return q;
        }
        const int affected = q->ExecSQL();
        Show_Debug_Qry(q);
        status = QStringLiteral("Success");
        // A negative count stands for a number of rows that is not known, not for a failure.
        message = affected >= 0 ? QStringLiteral("(%1 rows affected)").arg(affected)
                                : QStringLiteral("(rows affected unknown)");
    } catch (const DbError& e) {
        status = QStringLiteral("Failed");
        message = e.text();
        Log_Err(QStringLiteral("SQL_Query error: %1 | Query: %2").arg(e.text(), sql), kLogPlainError);
    } catch (const std::exception& e) {
        status = QStringLiteral("Failed");
        // Other exceptions carry only bytes, which are read in the local 8-bit encoding.
        message = QString::fromLocal8Bit(e.what());
        Log_Err(QStringLiteral("SQL_Query error: %1 | Query: %2").arg(message, sql), kLogPlainError);
    }
    delete q;
    return nullptr;
}

void Run_Updater(const QString& packageAddress, bool elevated) {
    Run_Updater_In(QCoreApplication::applicationDirPath(), packageAddress, elevated);
}

void Run_Updater_In(const QString& programFolder, const QString& packageAddress, bool elevated) {
    // Any answer but Yes leaves the program running and starts nothing.
    if (appContext().sink().ask(QStringLiteral("Update and close the software now?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    const QString script = QDir(programFolder).absoluteFilePath(QStringLiteral("update.sh"));
    if (!QFileInfo::exists(script)) {
        Show_Msg(QStringLiteral("update.sh not found:") + QLatin1Char('\n') + script);
        return;
    }
    // The address goes to the script as one argument; no shell reads the command
    // line.
    QProcess p;
    if (elevated) {
        // pkexec takes the script as its first argument and passes the rest on, so the script sees
        // the address as its only argument in both cases.
        p.setProgram(QStringLiteral("pkexec"));
        p.setArguments({script, packageAddress});
    } else {
        p.setProgram(script);
        p.setArguments({packageAddress});
    }
    p.setWorkingDirectory(programFolder);
    // The script must be detached to outlive this program, which ends right after. A failed start
    // is reported and the program keeps running.
    if (!p.startDetached()) {
        Show_Msg(QStringLiteral("Failed to start updater. Code: %1 (%2)")
                     .arg(int(p.error()))
                     .arg(p.errorString()));
        return;
    }
    // Leaves the started script a moment before this program ends.
    QThread::msleep(200);
    Terminate_Application();
}

QString Get_User_Full_Name(int userId) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT USERFNAME, USERLNAME FROM XQUSERS WHERE USERID = :U"));
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.Open();
    // An unknown user gives the configured not-found text instead of an error.
    if (q.IsEmpty())
        return generalSettings().notFoundSelect;
    return q.FieldByName(QStringLiteral("USERFNAME")).AsString() + QLatin1Char(' ') +
           q.FieldByName(QStringLiteral("USERLNAME")).AsString();
}

QString Rep_Date_Str(DateTime value) {
    return formatDateTime(formats().shortDateFormat, value);
}

qint64 Date_Time_Stamp_Number(double factor, double dateTime) {
    // floor keeps the fraction from 0 up to 1 for negative dates too: -1.25 splits into -2 and
    // 0.75.
    const double whole = std::floor(dateTime);
    const double fraction = dateTime - whole;
    const double dayPart = std::fmod(whole, 100.0);
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<qint64>(std::nearbyint((dayPart + fraction) * factor));
}

bool Can_Open_File(const QString& path) {
    if (path.isEmpty())
        return false;
    // Really opens the file, so missing read permission also gives false; read-only mode creates
    // nothing, and the file closes when f goes out of scope.
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}
