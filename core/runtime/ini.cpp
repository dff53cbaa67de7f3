#include "core/runtime/ini.h"

#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

// The Windows-era fallback location of the ini file, mapped below the installation root.
static const char* const kFallbackIni = "C:\\Quenta\\ini\\Quenta.ini";
static const QString kNotSet = QStringLiteral("*");

// ---------------------------------------------------------------------------------------------
// IniText

namespace {
bool isSectionLine(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char('['));
}

QString sectionName(const QString& trimmed) {
    const int close = trimmed.indexOf(QLatin1Char(']'));
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

// The key of an entry line, or an empty string for comments and lines without "=".
QString entryKey(const QString& trimmed) {
    if (trimmed.startsWith(QLatin1Char(';')))
        return {};
    const int eq = trimmed.indexOf(QLatin1Char('='));
    return eq <= 0 ? QString() : trimmed.left(eq).trimmed();
}

QString entryValue(const QString& trimmed) {
    return trimmed.mid(trimmed.indexOf(QLatin1Char('=')) + 1).trimmed();
}
} // namespace

IniText::IniText(QByteArray content) {
    if (content.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        content.remove(0, 3);
    }
    m_eol = content.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (content.isEmpty())
        return;
    m_finalEol = content.endsWith('\n');
    m_lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    if (m_finalEol)
        m_lines.removeLast();
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
}

std::pair<int, int> IniText::sectionRange(const QString& section) const {
    const QString wanted = section.trimmed();
    int begin = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (!isSectionLine(t))
            continue;
        if (begin >= 0)
            return {begin, i};
        if (sectionName(t).compare(wanted, Qt::CaseInsensitive) == 0)
            begin = i + 1;
    }
    return {begin, int(m_lines.size())};
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const auto [begin, end] = sectionRange(section);
    if (begin < 0)
        return std::nullopt;
    const QString wanted = key.trimmed();
    for (int i = begin; i < end; ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (entryKey(t).compare(wanted, Qt::CaseInsensitive) == 0 && !entryKey(t).isEmpty())
            return entryValue(t);
    }
    return std::nullopt;
}

void IniText::setValue(const QString& section, const QString& key, const QString& value) {
    const auto [begin, end] = sectionRange(section);
    const QString wanted = key.trimmed();
    if (begin < 0) {
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']')
                << wanted + QLatin1Char('=') + value;
        return;
    }
    int lastEntry = begin - 1;
    for (int i = begin; i < end; ++i) {
        const QString t = m_lines.at(i).trimmed();
        const QString k = entryKey(t);
        if (k.isEmpty())
            continue;
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_lines[i] = k + QLatin1Char('=') + value;
            return;
        }
        lastEntry = i;
    }
    m_lines.insert(lastEntry + 1, wanted + QLatin1Char('=') + value);
}

QByteArray IniText::content() const {
    QByteArray out;
    if (m_bom)
        out = "\xEF\xBB\xBF";
    out += m_lines.join(m_eol).toUtf8();
    if (m_finalEol && !m_lines.isEmpty())
        out += m_eol.toUtf8();
    return out;
}

// ---------------------------------------------------------------------------------------------
// The process-wide path and cache

namespace {
struct IniState {
    QMutex mutex; // guards every member below
    bool created = false;
    QString path;
    QStringList arguments; // empty: the process's own command line
    QHash<QString, TMyIni> cache;
};

IniState& state() {
    static IniState s;
    static const bool registered = appContext().onReset([] { Reset_INI(); });
    Q_UNUSED(registered);
    return s;
}

// Writes of the ini file are serialised so two threads never lose each other's entry.
QMutex& fileMutex() {
    static QMutex m;
    return m;
}

// Keys being resolved on this thread, so a reference that leads back to itself ends.
thread_local QStringList t_resolving;

QString cacheKey(const QString& section, const QString& key) {
    return section.trimmed().toUpper() + QChar(27) + key.trimmed().toUpper();
}

QStringList commandLine() {
    {
        QMutexLocker lock(&state().mutex);
        if (!state().arguments.isEmpty())
            return state().arguments;
    }
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

QString programPath(const QStringList& args) {
    if (QCoreApplication::instance() && (args.isEmpty() || args == QCoreApplication::arguments()))
        return QCoreApplication::applicationFilePath();
    if (args.isEmpty())
        return QString();
    const QString p = args.first();
    if (QFileInfo(p).isAbsolute() || !QCoreApplication::instance())
        return p;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(p).fileName();
}

struct Located {
    QString path;
    bool wFlag = false;
};

Located locateIni() {
    const QStringList args = commandLine();
    const QFileInfo program(programPath(args));
    Located r;
    r.path = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".INI");
    if (program.fileName().isEmpty())
        r.path.clear();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i).compare(QLatin1String("/W"), Qt::CaseInsensitive) == 0)
            r.wFlag = true;
        else
            r.path = args.at(i);
    }
    if (!r.wFlag && args.size() > 1)
        r.path = args.at(1);
    r.path = Local_Path(r.path);
    if (r.path.isEmpty() || !QFileInfo::exists(r.path))
        r.path = Local_Path(QString::fromLatin1(kFallbackIni));
    // Absolute, so a later change of the working folder doesn't move the settings.
    r.path = QFileInfo(r.path).absoluteFilePath();
    return r;
}

// The path, working it out and creating the cache on first use.
QString iniPath() {
    {
        QMutexLocker lock(&state().mutex);
        if (state().created)
            return state().path;
    }
    Set_INI_File_Name();
    QMutexLocker lock(&state().mutex);
    return state().path;
}

struct Found {
    QString value;
    QString file;
};

// Main file, then the public ini for what the main file lacks; no cache entry for the result.
Found lookup(const QString& section, const QString& key) {
    const QString main = iniPath();
    Found f{Read_INI_Entry(section, key, main), main};
    if (f.value != kNotSet)
        return f;
    QString pub;
    if (const auto cached = Cached_INI_Entry(QStringLiteral("GENERAL"), QStringLiteral("PUBLIC_INI")))
        pub = cached->Value;
    else
        pub = Read_INI_Entry(QStringLiteral("GENERAL"), QStringLiteral("PUBLIC_INI"), main);
    pub = pub.trimmed();
    if (pub == kNotSet || pub.isEmpty())
        return f;
    const QString v = Read_INI_Entry(section, key, pub);
    if (v != kNotSet)
        f = {v, pub};
    return f;
}

bool parseInt(const QString& text, int* out) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (ok)
        *out = n;
    return ok;
}
} // namespace

bool Set_INI_File_Name() {
    const Located r = locateIni();
    QMutexLocker lock(&state().mutex);
    state().path = r.path;
    state().created = true;
    return r.wFlag;
}

QString Read_INI_Entry(const QString& section, const QString& key, const QString& fileName) {
    if (fileName.trimmed().isEmpty()) {
        Show_Msg_When_Free(QStringLiteral("Error Creating INI file Object ") + fileName);
        return kNotSet;
    }
    const QString local = Local_Path(fileName.trimmed());
    QFileInfo info(local);
    if (!info.exists())
        return kNotSet;
    QFile file(local);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        Show_Msg_When_Free(QStringLiteral("Error reading INI file ") + fileName);
        return kNotSet;
    }
    QString value = IniText(file.readAll()).value(section, key).value_or(kNotSet);

    // Only the first reference is resolved; one without its closing "]" stays as read.
    static const QString marker = QStringLiteral("[%INI/");
    const int at = value.indexOf(marker);
    if (at < 0)
        return value;
    const int close = value.indexOf(QLatin1Char(']'), at + marker.size());
    if (close < 0)
        return value;
    const QString inner = value.mid(at + marker.size(), close - at - marker.size());
    const int slash = inner.indexOf(QLatin1Char('/'));
    const QString refSection = slash < 0 ? inner : inner.left(slash);
    const QString refKey = slash < 0 ? QString() : inner.mid(slash + 1);
    const QString fetched = Get_INI(refSection, refKey);
    if (fetched != kNotSet)
        value = value.left(at) + fetched + value.mid(close + 1);
    return value;
}

QString Get_INI(const QString& section, const QString& key) {
    iniPath();
    const QString ck = cacheKey(section, key);
    {
        QMutexLocker lock(&state().mutex);
        const auto it = state().cache.constFind(ck);
        if (it != state().cache.constEnd())
            return it->Value;
    }
    if (t_resolving.contains(ck))
        return kNotSet;
    t_resolving << ck;
    const Found f = lookup(section, key);
    t_resolving.removeLast();

    QMutexLocker lock(&state().mutex);
    // Another thread may have read it meanwhile: the first entry stays, as with a single reader.
    const auto it = state().cache.constFind(ck);
    if (it != state().cache.constEnd())
        return it->Value;
    state().cache.insert(ck, TMyIni{f.value, f.file, section, key});
    return f.value;
}

QString Read_INI_Fresh(const QString& section, const QString& key) {
    return lookup(section, key).value;
}

int Get_INI_Int(const QString& section, const QString& key, int defaultValue, bool quiet) {
    const QString v = Get_INI(section, key);
    int n = 0;
    const bool ok = parseInt(v, &n);
    if (quiet)
        return ok ? n : defaultValue;
    constexpr int kSentinel = -999999;
    if (!ok)
        n = kSentinel;
    if (n == kSentinel) {
        Show_Msg_When_Free(QStringLiteral("Wrong integer definition on :[") + section + QLatin1Char(']') +
                           key);
        return defaultValue;
    }
    return n;
}

bool Get_INI_Bool(const QString& section, const QString& key, bool defaultValue, bool quiet) {
    const QString v = Get_INI(section, key);
    const QChar c = v.isEmpty() ? QChar() : v.at(0);
    if (c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('1'))
        return true;
    if (c == QLatin1Char('F') || c == QLatin1Char('f') || c == QLatin1Char('0'))
        return false;
    if (!quiet)
        Show_Msg_When_Free(QStringLiteral("Wrong Boolean definition on :[") + section + QLatin1Char(']') +
                           key);
    return defaultValue;
}

void Put_INI(const QString& section, const QString& key, const QString& value) {
    const QString path = iniPath();
    QString error;
    {
        QMutexLocker lock(&fileMutex());
        QByteArray content;
        QFile in(path);
        if (in.exists()) {
            if (in.open(QIODevice::ReadOnly))
                content = in.readAll();
            else
                error = in.errorString();
        }
        if (error.isEmpty()) {
            IniText ini(content);
            ini.setValue(section, key, value);
            QSaveFile out(path);
            out.setDirectWriteFallback(true); // a writable ini in a folder we may not write
            if (!out.open(QIODevice::WriteOnly) || out.write(ini.content()) < 0 || !out.commit())
                error = out.errorString();
        }
    }
    if (!error.isEmpty()) {
        Show_Msg_When_Free(QStringLiteral("Error on Put_INI into: ") + path + QStringLiteral(" ,Item: ") +
                           section + QLatin1Char('/') + key + QStringLiteral(", Error:") + error);
        return;
    }
    QMutexLocker lock(&state().mutex);
    const auto it = state().cache.find(cacheKey(section, key));
    if (it != state().cache.end())
        it->Value = value;
}

QString Ini_File_Name() {
    QMutexLocker lock(&state().mutex);
    return state().path;
}

std::optional<TMyIni> Cached_INI_Entry(const QString& section, const QString& key) {
    QMutexLocker lock(&state().mutex);
    const auto it = state().cache.constFind(cacheKey(section, key));
    if (it == state().cache.constEnd())
        return std::nullopt;
    return *it;
}

void Add_INI_Override(const QString& section, const QString& key, const QString& value) {
    iniPath();
    QMutexLocker lock(&state().mutex);
    const QString ck = cacheKey(section, key);
    if (!state().cache.contains(ck))
        state().cache.insert(ck, TMyIni{value, QString(), section, key});
}

void Reset_INI(const QStringList& arguments) {
    QMutexLocker lock(&state().mutex);
    state().created = false;
    state().path.clear();
    state().cache.clear();
    state().arguments = arguments;
}
