#include "core/runtime/log.h"

#include "core/runtime/app_context.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/version.h"
#include "core/types/format_settings.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <memory>
#include <sys/stat.h>

namespace {
constexpr qint64 kDefaultMaxLines = 150000;

// One lock for every log file: lines of worker threads never interleave, and the line-count
// records below are guarded by it too.
QMutex& logMutex() {
    static QMutex m;
    return m;
}

// What we know of a log file's line count, so that a write decides from the file's size whether
// the file can be over its limit, and counts lines only then. Logs only grow by appended lines
// (ours or another program's, each at least one byte) until they are trimmed, so for a file that
// grew from `size` bytes, maxLines + the growth in bytes bounds its line count from above.
struct LineCount {
    qint64 size = 0;
    qint64 maxLines = 0;
};
QHash<QString, LineCount>& lineCounts() {
    static QHash<QString, LineCount> h;
    static const ResetStep reset([] {
        QMutexLocker lock(&logMutex());
        lineCounts().clear();
    });
    return h;
}

// One look at a path: whether a file is there, its size and which file it is.
struct FileLook {
    bool exists = false;
    bool isFile = false;
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;

    bool sameFile(const FileLook& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

FileLook lookAt(const QString& path) {
    FileLook look;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return look;
    look.exists = true;
    look.isFile = S_ISREG(st.st_mode);
    look.size = st.st_size;
    look.device = st.st_dev;
    look.inode = st.st_ino;
    return look;
}

// Log files kept open between writes, by the path they were opened at. Dravik and Pellux share log
// folders, so another program may trim a log by writing a new file in its place, or remove it: each
// write first looks at the path, and when the path no longer names the file held open, the file is
// opened again, so the line lands in the file the path names now. Appends go to the end of the file
// whatever another program did to it in between (the file is opened for appending and unbuffered).
struct HeldLog {
    std::shared_ptr<QFile> file;
    FileLook opened; // the file as it was when opened
};
constexpr qsizetype kMaxHeldLogs = 8;

QHash<QString, HeldLog>& heldLogs() {
    static QHash<QString, HeldLog> h;
    static const ResetStep reset([] {
        QMutexLocker lock(&logMutex());
        heldLogs().clear();
    });
    return h;
}

// The file held open at `path` while the path still names it (`now` is the path's look), else null.
QFile* heldFile(const QString& path, const FileLook& now) {
    auto& held = heldLogs();
    const auto it = held.find(path);
    if (it == held.end())
        return nullptr;
    if (it->opened.sameFile(now))
        return it->file.get();
    held.erase(it); // trimmed into a new file or removed by someone else
    return nullptr;
}

// Opens the log at `path` for appending and holds it; null with `error` set when it cannot be opened.
QFile* holdFile(const QString& path, QString& error) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = file->errorString();
        return nullptr;
    }
    FileLook opened; // left "not there" when the file cannot be looked at: opened again next time
    struct stat st;
    if (::fstat(file->handle(), &st) == 0) {
        opened.exists = true;
        opened.isFile = S_ISREG(st.st_mode);
        opened.size = st.st_size;
        opened.device = st.st_dev;
        opened.inode = st.st_ino;
    }
    auto& held = heldLogs();
    if (held.size() >= kMaxHeldLogs)
        held.clear(); // a day's file or a tag's log no longer written is not kept open for ever
    QFile* raw = file.get();
    held.insert(path, {std::move(file), opened});
    return raw;
}

// Re-entry guard: a sink that logs must not recurse when the log itself is what fails.
thread_local bool t_reporting = false;

void report(const QString& text) {
    if (text.isEmpty() || t_reporting)
        return;
    t_reporting = true;
    // A log write can fail under a caller's transaction; the box waits until it ends.
    Show_Msg_When_Free(text);
    t_reporting = false;
}

QString configuredPath(const QString& text, const QString& defaultName) {
    QString p = text.trimmed();
    if (p.size() < 4 && !defaultName.isEmpty())
        p = appContext().programDir() + defaultName;
    return p;
}

// Lines as a line list reader sees them: CR LF, LF or CR end a line; a final line end adds none.
QList<QByteArray> splitLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines << data.mid(start, i - start);
        if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size())
        lines << data.mid(start);
    return lines;
}

struct TrimSettings {
    qint64 limit;
    int extra;
};

// Read before the log lock is taken: a failing ini read shows a message, and a sink may log it.
TrimSettings trimSettings() {
    return {ini::general::logMaxLines(), std::clamp(ini::general::logTrimExtraPercent(), 0, 100)};
}

// Trims the file at `local` (already mapped, `look` its look); returns an error text or an empty
// string. `rewritten` tells whether the file was written anew. Called with the log lock held.
QString trimLocked(const QString& local, const TrimSettings& settings, const FileLook& look,
                   bool* rewritten = nullptr) {
    if (rewritten)
        *rewritten = false;
    const qint64 limit = settings.limit;
    if (limit <= 0 || !look.exists || !look.isFile)
        return {};
    const qint64 size = look.size;
    auto& counts = lineCounts();
    const auto known = counts.constFind(local);
    if (size <= limit)
        return {}; // every line takes at least one byte
    if (known != counts.constEnd() && size >= known->size && known->maxLines + (size - known->size) <= limit)
        return {};

    QFile in(local);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QList<QByteArray> lines = splitLines(in.readAll());
    in.close();
    const qint64 count = lines.size();
    if (count <= limit) {
        counts.insert(local, {size, count});
        return {};
    }
    qint64 keep = limit - limit * settings.extra / 100;
    if (keep <= 0)
        keep = limit / 2;
    if (keep <= 0)
        keep = 1;
    if (count <= keep) {
        counts.insert(local, {size, count});
        return {};
    }
    QByteArray out;
    for (qint64 i = count - keep; i < count; ++i)
        out += lines.at(i) + '\n';
    QSaveFile save(local);
    save.setDirectWriteFallback(true);
    if (rewritten)
        *rewritten = true; // even a failed save may have written part of it in place
    if (!save.open(QIODevice::WriteOnly) || save.write(out) < 0 || !save.commit())
        return save.errorString();
    counts.insert(local, {out.size(), keep});
    return {};
}

// Keeps the line-count record of a file we appended `lines` lines (`bytes` bytes) to.
void noteAppended(const QString& local, qint64 sizeBefore, qint64 bytes, qint64 lines) {
    auto& counts = lineCounts();
    const auto it = counts.find(local);
    if (it == counts.end())
        return;
    if (sizeBefore >= it->size)
        *it = {sizeBefore + bytes, it->maxLines + (sizeBefore - it->size) + lines};
    else
        counts.erase(it); // trimmed or replaced by someone else: count again when it matters
}

QString dayPath(const QString& configured, int day) {
    QString p = configured;
    const int at = p.indexOf(QLatin1String("&DATE"));
    if (at >= 0)
        p.replace(at, 5, QString::number(day));
    return p;
}

QString errorLine(const QDateTime& at, const QString& text, int code) {
    return Log_Time_Stamp(at) + QStringLiteral("->") + text + QStringLiteral(" Code : ") +
           QString::number(code) + QLatin1Char('\n');
}

// Appends lines to the error log; returns an error message text or an empty string.
QString appendErrorLines(const QString& text) {
    const QString configured = configuredPath(ini::general::logQzrErr.text(), QStringLiteral("QZR_ERR.LOG"));
    QMutexLocker lock(&logMutex());
    QFile f(Local_Path(configured));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(text.toUtf8()) < 0) {
        return QStringLiteral("Error on log into: ") + configured + QStringLiteral(" ,Error: ") +
               f.errorString();
    }
    return {};
}
} // namespace

QString Log_Escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u > 122)
            out += QLatin1Char('<') + QString::number(u) + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

QString Log_Time_Stamp(const QDateTime& at) {
    // Zero-padded, so the lines of a log sort and line up by their time.
    return Format_Short_Date(at.date()) + QLatin1Char(' ') +
           at.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString Log_Program_Short_Name() {
    const QString upper = QDir::toNativeSeparators(appContext().programFilePath()).toUpper();
    const int zq = upper.indexOf(QLatin1String("ZQ_"));
    if (zq >= 0) {
        const int exe = upper.indexOf(QLatin1String(".EXE"), zq + 3);
        if (exe >= 0)
            return upper.mid(zq + 3, exe - zq - 3);
    }
    return appContext().title;
}

namespace {

// The file the lines of a tag go to; shorter than four characters: none.
QString tagPath(const QString& tag) {
    return tag.isEmpty() ? configuredPath(ini::general::logQzrZq.text(), QStringLiteral("QZR_log.LOG"))
                         : configuredPath(ini::general::logOfTag.text(tag), QString());
}

} // namespace

bool Log_Tag_Written(const QString& tag) {
    return tagPath(tag).size() >= 4;
}

void Write_Log(const QString& text, const QString& tag) {
    const QString configured = tagPath(tag);
    if (configured.size() < 4)
        return;
    const QDateTime at = appContext().clock().now();
    const QString line = Log_Program_Short_Name() + QLatin1Char('$') + Log_Time_Stamp(at) + QLatin1Char(':') +
                         tag + (Service_Flags().Silent_Mode ? QStringLiteral(" SILENT") : QString()) +
                         QStringLiteral("->") + Log_Escape(text) + QLatin1Char('\n');
    const bool daily = configured.contains(QLatin1String("&DATE"));
    const int today = DateTime::fromDate(at.date()).dayNumber();
    const int history = daily ? ini::general::logHistory() : 0;
    const TrimSettings trim = trimSettings();

    QString failure;
    {
        QMutexLocker lock(&logMutex());
        const QString mapped = Map_Windows_Path(daily ? dayPath(configured, today) : configured);
        // A file held open that its path still names: the path needs no search without regard to case.
        FileLook look = lookAt(mapped);
        QFile* f = heldFile(mapped, look);
        QString local = mapped;
        if (!f) {
            local = Find_File_No_Case(mapped);
            if (local != mapped) {
                look = lookAt(local);
                f = heldFile(local, look);
            }
        }
        bool rewritten = false;
        // A daily log trims the file its configured name gives as it stands (the date left in).
        if (daily) {
            const QString undated = Local_Path(configured);
            failure = trimLocked(undated, trim, lookAt(undated));
        } else {
            failure = trimLocked(local, trim, look, &rewritten);
        }
        if (!failure.isEmpty())
            failure =
                QStringLiteral("Error on log into: ") + configured + QStringLiteral(" ,Error: ") + failure;
        if (rewritten) {
            look = lookAt(local);
            f = heldFile(local, look);
        }
        const bool exists = look.exists;
        const qint64 sizeBefore = exists ? look.size : 0;
        QString openError;
        if (failure.isEmpty() && !f && !(f = holdFile(local, openError))) {
            failure = exists ? QStringLiteral("Error on log into: ") + configured +
                                   QStringLiteral(" ,Error: ") + openError
                             : QStringLiteral("Check log file location : ") + configured +
                                   QStringLiteral(" ,Error: ") + openError;
        }
        if (failure.isEmpty()) {
            QByteArray data;
            qint64 lines = 1;
            if (!exists) {
                data = (QStringLiteral("Created by :") +
                        QDir::toNativeSeparators(appContext().programFilePath()) + QLatin1Char(' ') +
                        Version_Text() + QLatin1Char('\n'))
                           .toUtf8();
                ++lines;
                if (daily && history > 0)
                    for (int d = today - history - 100; d <= today - history; ++d)
                        QFile::remove(Local_Path(dayPath(configured, d)));
            }
            data += line.toUtf8();
            if (f->write(data) != data.size()) {
                failure = QStringLiteral("Error on log into: ") + configured + QStringLiteral(" ,Error: ") +
                          f->errorString();
                heldLogs().remove(local); // opened afresh on the next write
            }
            noteAppended(local, sizeBefore, data.size(), lines);
        }
    }
    report(failure);
}

void Log_Err(const QString& text, int code) {
    report(appendErrorLines(errorLine(appContext().clock().now(), text, code)));
}

void Report_Out_Of_Memory(const QString& where) {
    const QDateTime at = appContext().clock().now();
    report(appendErrorLines(errorLine(at, QStringLiteral("Out of memory: ") + where, kLogPlainError)));
    Write_Log(QStringLiteral("Restart service"));
    report(appendErrorLines(errorLine(at, QStringLiteral("Restart service"), kLogOutOfMemoryRestart)));
    Exit_Service_Or_End();
}

void Exit_Service_Or_End() {
    if (appContext().exitService) {
        appContext().exitService();
        return;
    }
    Write_Log(QStringLiteral("Exit without restart: no restart is installed"));
    std::_Exit(EXIT_FAILURE);
}

void Log_By_App(const QString& text, int code) {
    if (appContext().title == QLatin1String("Kastell"))
        Write_Log(text, QStringLiteral("ZOLT"));
    else
        Write_Log(text);
    if (code > 0)
        Log_Err(text, code);
}

void Trim_Log_File(const QString& path) {
    const TrimSettings trim = trimSettings();
    QString failure;
    {
        QMutexLocker lock(&logMutex());
        const QString local = Local_Path(path.trimmed());
        failure = trimLocked(local, trim, lookAt(local));
    }
    if (!failure.isEmpty())
        report(QStringLiteral("Error on log into: ") + path + QStringLiteral(" ,Error: ") + failure);
}

void Show_Msg_And_Log(const QString& text) {
    Show_Msg(text);
    Log_Err(text, kLogPlainError);
}

void Show_Debug_Msg_Level(int level, const QString& text) {
    const int mode = Debug_Mode();
    // -1 is "off" whatever level a caller passes.
    if (mode == 0 || (mode > 0 && mode == level))
        Show_Msg_When_Free(text); // traces come from inside transactions too
}

void Show_Debug_Msg(const QString& text) {
    Show_Debug_Msg_Level(0, text);
}

int Debug_Mode() {
    return appContext().debugMode;
}
void Set_Debug_Mode(int mode) {
    appContext().debugMode = mode;
}
