#include "core/runtime/ini.h"

#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <filesystem>
#include <memory>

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

// Upper-cased section and key, the one form both the entry index and the value cache use.
QString cacheKey(const QString& section, const QString& key) {
    return section.trimmed().toUpper() + QChar(27) + key.trimmed().toUpper();
}
} // namespace

IniText::IniText(const QByteArray& content) {
    m_eol = content.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    if (content.isEmpty())
        return;
    // A byte 0x0A is a line end and nothing else in UTF-8 and in the code page alike, so the decoded
    // text splits into the same lines as the bytes.
    const QStringList texts = Decode_Text_File(content, &m_codePage).split(QLatin1Char('\n'));
    const QList<QByteArray> raws = content.split('\n');
    for (int i = 0; i < raws.size(); ++i) {
        Line l{texts.value(i), raws.at(i), QByteArrayLiteral("\n")};
        if (i == raws.size() - 1) {
            if (l.raw.isEmpty())
                break; // the file ended with a line end
            l.eol.clear();
        }
        if (!l.eol.isEmpty() && l.raw.endsWith('\r')) {
            l.raw.chop(1);
            l.text.chop(1);
            l.eol = QByteArrayLiteral("\r\n");
        }
        m_lines << l;
    }
    buildIndex();
}

void IniText::buildIndex() {
    m_index.clear();
    QSet<QString> seen;
    QString section;
    bool counts = false; // inside the first section of its name
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).text.trimmed();
        if (isSectionLine(t)) {
            section = sectionName(t);
            const QString upper = section.toUpper();
            counts = !seen.contains(upper);
            seen.insert(upper);
            continue;
        }
        const QString k = entryKey(t);
        if (!counts || k.isEmpty())
            continue;
        const QString ck = cacheKey(section, k);
        if (!m_index.contains(ck))
            m_index.insert(ck, i);
    }
}

std::pair<int, int> IniText::sectionRange(const QString& section) const {
    const QString wanted = section.trimmed();
    int begin = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).text.trimmed();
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
    const auto it = m_index.constFind(cacheKey(section, key));
    if (it == m_index.constEnd())
        return std::nullopt;
    return entryValue(m_lines.at(*it).text.trimmed());
}

void IniText::insertLine(int at, const QString& text, const QByteArray& raw) {
    Line l{text, raw, m_eol};
    // A last line without a line end stays so: the new last line takes its place.
    if (at == m_lines.size() && at > 0 && m_lines.last().eol.isEmpty()) {
        m_lines.last().eol = m_eol;
        l.eol.clear();
    }
    m_lines.insert(at, l);
}

bool IniText::setValue(const QString& section, const QString& key, const QString& value) {
    bool ok = true;
    const auto encode = [this, &ok](const QString& text) {
        if (!m_codePage)
            return text.toUtf8();
        bool encoded = false;
        const QByteArray bytes = Encode_Code_Page(text, kDefaultCodePage, &encoded);
        ok = ok && encoded;
        return bytes;
    };
    const auto [begin, end] = sectionRange(section);
    const QString wanted = key.trimmed();
    int lastEntry = begin - 1;
    int existing = -1;
    for (int i = begin; begin >= 0 && i < end && existing < 0; ++i) {
        const QString k = entryKey(m_lines.at(i).text.trimmed());
        if (k.isEmpty())
            continue;
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            existing = i;
        lastEntry = i;
    }
    if (existing >= 0) {
        const QString text = entryKey(m_lines.at(existing).text.trimmed()) + QLatin1Char('=') + value;
        const QByteArray raw = encode(text);
        if (!ok)
            return false;
        m_lines[existing].text = text;
        m_lines[existing].raw = raw;
        return true;
    }
    const QString entry = wanted + QLatin1Char('=') + value;
    const QByteArray entryRaw = encode(entry);
    if (begin >= 0) {
        if (!ok)
            return false;
        insertLine(lastEntry + 1, entry, entryRaw);
    } else {
        const QString header = QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
        const QByteArray headerRaw = encode(header);
        if (!ok)
            return false;
        insertLine(m_lines.size(), header, headerRaw);
        insertLine(m_lines.size(), entry, entryRaw);
    }
    buildIndex();
    return true;
}

QByteArray IniText::content() const {
    QByteArray out;
    for (const Line& l : m_lines)
        out += l.raw + l.eol;
    return out;
}

// ---------------------------------------------------------------------------------------------
// The process-wide path and cache

namespace {
// References one read may follow. A chain longer than this, or a loop, is a setting that names
// itself: it reads as empty and is reported, and the recursion stays far from the end of the stack.
constexpr int kMaxReferenceLinks = 32;

struct CachedEntry {
    TMyIni entry;
    int links = 0; // references followed to resolve it; over the limit when they looped (value empty)
};

// A file parsed once and kept while its time and size on disk stay the same.
struct ParsedFile {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const IniText> text;
};

struct IniState {
    QMutex mutex; // guards every member below
    bool created = false;
    QString path;
    QStringList arguments; // empty: the process's own command line
    QHash<QString, CachedEntry> cache;
    QHash<QString, ParsedFile> files; // by the local path it was read from
    int fileReads = 0;
};

IniState& state() {
    static IniState s;
    static const ResetStep reset([] { Reset_INI(); });
    return s;
}

// Writes of the ini file are serialised so two threads never lose each other's entry.
QMutex& fileMutex() {
    static QMutex m;
    return m;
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

// A value with its references resolved, the file that supplied it and the references followed.
struct Resolved {
    QString value;
    QString file;
    int links = 0;
    bool broken() const { return links > kMaxReferenceLinks; }
};

Resolved brokenChain(const QString& file) {
    return {QString(), file, kMaxReferenceLinks + 1};
}

void reportBrokenChain(const QString& section, const QString& key) {
    Show_Msg_When_Free(QStringLiteral("INI references loop or run deeper than %1 links at :[%2]%3")
                           .arg(kMaxReferenceLinks)
                           .arg(section, key));
}

// The parsed file, read again only when its time or size on disk changed; nullptr when it does not
// exist or cannot be read (reported).
std::shared_ptr<const IniText> parsedFile(const QString& fileName) {
    namespace fs = std::filesystem;
    const QString local = Local_Path(fileName.trimmed());
    const fs::path p(QFile::encodeName(local).toStdString());
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st))
        return nullptr;
    const fs::file_time_type modified = fs::last_write_time(p, ec);
    const std::uintmax_t size = ec ? 0 : fs::file_size(p, ec);
    if (!ec) {
        QMutexLocker lock(&state().mutex);
        const auto it = state().files.constFind(local);
        if (it != state().files.constEnd() && it->modified == modified && it->size == size)
            return it->text;
    }
    QFile file(local);
    if (fs::is_directory(st) || !file.open(QIODevice::ReadOnly)) {
        Show_Msg_When_Free(QStringLiteral("Error reading INI file ") + fileName);
        return nullptr;
    }
    // Stamped before the read: a change during it makes the next read look again.
    auto text = std::make_shared<const IniText>(file.readAll());
    QMutexLocker lock(&state().mutex);
    ++state().fileReads;
    if (!ec)
        state().files.insert(local, ParsedFile{modified, size, text});
    return text;
}

Resolved getEntry(const QString& section, const QString& key, int depth);

// One file's entry with its first reference resolved; depth counts the references followed to get
// here. Only the first reference is resolved; one without its closing "]" stays as read.
Resolved readEntry(const QString& section, const QString& key, const QString& fileName, int depth) {
    Resolved r{kNotSet, fileName};
    if (fileName.trimmed().isEmpty()) {
        Show_Msg_When_Free(QStringLiteral("Error Creating INI file Object ") + fileName);
        return r;
    }
    if (const auto text = parsedFile(fileName))
        r.value = text->value(section, key).value_or(kNotSet);

    static const QString marker = QStringLiteral("[%INI/");
    const int at = r.value.indexOf(marker);
    if (at < 0)
        return r;
    const int close = r.value.indexOf(QLatin1Char(']'), at + marker.size());
    if (close < 0)
        return r;
    if (depth >= kMaxReferenceLinks)
        return brokenChain(fileName);
    const QString inner = r.value.mid(at + marker.size(), close - at - marker.size());
    const int slash = inner.indexOf(QLatin1Char('/'));
    const QString refSection = slash < 0 ? inner : inner.left(slash);
    const QString refKey = slash < 0 ? QString() : inner.mid(slash + 1);
    const Resolved target = getEntry(refSection, refKey, depth + 1);
    if (target.broken())
        return brokenChain(fileName);
    r.links = target.links + 1;
    if (target.value != kNotSet)
        r.value = r.value.left(at) + target.value + r.value.mid(close + 1);
    return r;
}

// Main file, then the public ini for what the main file lacks; no cache entry for the result.
Resolved lookup(const QString& section, const QString& key, int depth) {
    const QString main = iniPath();
    const Resolved inMain = readEntry(section, key, main, depth);
    if (inMain.broken() || inMain.value != kNotSet)
        return inMain;
    Resolved pub;
    if (const auto cached = Cached_INI_Entry(QStringLiteral("GENERAL"), QStringLiteral("PUBLIC_INI")))
        pub.value = cached->Value;
    else
        pub = readEntry(QStringLiteral("GENERAL"), QStringLiteral("PUBLIC_INI"), main, depth);
    if (pub.broken())
        return pub;
    pub.value = pub.value.trimmed();
    if (pub.value == kNotSet || pub.value.isEmpty())
        return inMain;
    const Resolved inPublic = readEntry(section, key, pub.value, depth);
    return inPublic.broken() || inPublic.value != kNotSet ? inPublic : inMain;
}

// The cached value, else the looked-up one, cached. A read that ends at the reference limit is
// reported and cached (as empty) only by the read that started it, so a key read on its own is not
// judged by the chain some other key reached it through.
Resolved getEntry(const QString& section, const QString& key, int depth) {
    iniPath();
    const QString ck = cacheKey(section, key);
    const auto cached = [&]() -> std::optional<Resolved> {
        const auto it = state().cache.constFind(ck);
        if (it == state().cache.constEnd())
            return std::nullopt;
        if (depth + it->links > kMaxReferenceLinks)
            return brokenChain(it->entry.IniItm_filename);
        return Resolved{it->entry.Value, it->entry.IniItm_filename, it->links};
    };
    {
        QMutexLocker lock(&state().mutex);
        if (const auto r = cached())
            return *r;
    }
    const Resolved r = lookup(section, key, depth);
    if (r.broken() && depth > 0)
        return r;
    {
        QMutexLocker lock(&state().mutex);
        // Another thread may have read it meanwhile: the first entry stays, as with a single reader.
        if (const auto first = cached())
            return *first;
        state().cache.insert(ck, CachedEntry{TMyIni{r.value, r.file, section, key}, r.links});
    }
    if (r.broken())
        reportBrokenChain(section, key);
    return r;
}

// A value read without the value cache, reported when its references end at the limit.
QString uncached(const Resolved& r, const QString& section, const QString& key) {
    if (r.broken())
        reportBrokenChain(section, key);
    return r.value;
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
    return uncached(readEntry(section, key, fileName, 0), section, key);
}

QString Get_INI(const QString& section, const QString& key) {
    // A report made during the read (by a sink that logs, say) may ask for the same key again; that
    // read gives "not set" instead of starting the same read, and its report, once more.
    thread_local QStringList reading;
    const QString ck = cacheKey(section, key);
    if (reading.contains(ck))
        return kNotSet;
    reading << ck;
    const QString value = getEntry(section, key, 0).value;
    reading.removeLast();
    return value;
}

QString Read_INI_Fresh(const QString& section, const QString& key) {
    return uncached(lookup(section, key, 0), section, key);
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
            if (in.open(QIODevice::ReadOnly)) {
                content = in.readAll();
                QMutexLocker lock(&state().mutex);
                ++state().fileReads;
            } else {
                error = in.errorString();
            }
        }
        IniText ini(content);
        if (error.isEmpty() && !ini.setValue(section, key, value))
            error = QStringLiteral("the file's code page has no character for the value");
        if (error.isEmpty()) {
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
    state().files.clear();
    const auto it = state().cache.find(cacheKey(section, key));
    if (it != state().cache.end())
        *it = CachedEntry{
            TMyIni{value, it->entry.IniItm_filename, it->entry.IniItm_Section, it->entry.IniItm_Item}};
}

int Ini_File_Reads() {
    QMutexLocker lock(&state().mutex);
    return state().fileReads;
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
    return it->entry;
}

void Add_INI_Override(const QString& section, const QString& key, const QString& value) {
    iniPath();
    QMutexLocker lock(&state().mutex);
    const QString ck = cacheKey(section, key);
    if (!state().cache.contains(ck))
        state().cache.insert(ck, CachedEntry{TMyIni{value, QString(), section, key}});
}

void Reset_INI(const QStringList& arguments) {
    QMutexLocker lock(&state().mutex);
    state().created = false;
    state().path.clear();
    state().cache.clear();
    state().files.clear();
    state().fileReads = 0;
    state().arguments = arguments;
}
