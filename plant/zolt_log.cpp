/*
 * Writes log lines, makes folders and dumps the settings in use to a text file. The dump reads the
 * ini files only for the names and order of their entries; the values come from the settings
 * cache, so an entry that is not cached is left out. The program's own file is walked before the
 * shared one, and a set of the names already written keeps each setting to one line.
 */
#include "plant/zolt_log.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>

void Log_Zolt(const QString& text, int code) {
    Write_Log(text, QStringLiteral("ZOLT"));
    if (code > 0)
        Log_Err(text, code);
}

bool Ensure_Dir(const QString& folder) {
    const QString local = Local_Path(folder);
    if (QFileInfo(local).isDir())
        return true;
    QDir().mkpath(local);
    // False means the folder was absent on entry, even when it has just been made.
    return false;
}

QString Ini_Dump_Path() {
    QString path = ini::general::iniDump();
    // A bare drive root such as "c:\" has 3 characters, so it falls back to the default as well.
    if (path.size() < 4)
        path = QStringLiteral("c:\\ZQ_INI_DUMP.TXT");
    return path;
}

namespace {
// The (section, key) entries of an ini file, in file order.
QList<QPair<QString, QString>> fileEntries(const QString& file) {
    QList<QPair<QString, QString>> entries;
    QFile f(Local_Path(file));
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return entries;
    QString section;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Trimming also drops the carriage return of Windows line ends, which would otherwise hide
        // a closing bracket.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2).trimmed();
        else if (!line.startsWith(QLatin1Char(';')) && line.contains(QLatin1Char('=')))
            entries.append({section, line.left(line.indexOf(QLatin1Char('='))).trimmed()});
    }
    return entries;
}
} // namespace

QString INI_DUMP() {
    const QString path = Ini_Dump_Path();
    const QString local = Map_Windows_Path(path);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile f(local);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Error on INI log into: ") + path + QStringLiteral(" ,Error: ") +
               f.errorString();
    QString text = Log_Time_Stamp(appContext().clock().now()) + QLatin1Char('\n');
    // The settings this program has read, as it read them, from its ini file and then the shared one.
    QSet<QString> written;
    const QString publicIni = ini::general::publicIni();

    for (const QString& file : {Ini_File_Name(), publicIni}) {
        for (const auto& [section, key] : fileEntries(file)) {
            const auto e = Cached_INI_Entry(section, key);
            // Names that differ only in case are one setting: General/Path and GENERAL/PATH share
            // an id, and the first one found is written.
            const QString id = section.toUpper() + QLatin1Char('/') + key.toUpper();
            if (!e || written.contains(id))
                continue;
            written.insert(id);
            // Nothing reads the dump back; a password in it would only be a password in clear.
            const bool secret = key.contains(QLatin1String("PASS"), Qt::CaseInsensitive);
            text += e->IniItm_filename + QStringLiteral("->[") + e->IniItm_Section + QLatin1Char(']') +
                    e->IniItm_Item + QLatin1Char('=') + (secret ? QStringLiteral("****") : e->Value) +
                    QLatin1Char('\n');
        }
    }
    if (f.write(text.toUtf8()) < 0)
        return QStringLiteral("Error on INI log into: ") + path + QStringLiteral(" ,Error: ") +
               f.errorString();
    return {};
}
