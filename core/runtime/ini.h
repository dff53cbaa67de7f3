#pragma once
// Installation settings: (section, key) entries of the ini file, read through a process-wide cache,
// with the shared ("public") ini as fallback and [%INI/section/key] references inside values.
// "*" is the universal "not set".
//
// Sections and keys compare without case. A value, "*" included, is read from disk at most once per
// process through Get_INI; only Put_INI (and, for keys not read yet, the login's overrides) changes a
// cached value. Read_INI_Fresh serves values another program writes while this one runs.
//
// Each file is parsed once and kept until its time or size on disk changes or Put_INI writes, so
// keys that are missing cost no second read. A reference chain longer than 32 links, or a loop,
// reads as empty and is reported once.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// One cached entry.
struct TMyIni {
    QString Value;           // as returned, after reference resolution; may be "*"
    QString IniItm_filename; // the file that supplied it; empty for the login's overrides
    QString IniItm_Section;  // as the first caller wrote it
    QString IniItm_Item;
};

// Works out the ini path from the command line; true when one argument was "/W".
bool Set_INI_File_Name();
QString Read_INI_Entry(const QString& section, const QString& key, const QString& fileName);
QString Get_INI(const QString& section, const QString& key);
QString Read_INI_Fresh(const QString& section, const QString& key);
int Get_INI_Int(const QString& section, const QString& key, int defaultValue, bool quiet);
bool Get_INI_Bool(const QString& section, const QString& key, bool defaultValue, bool quiet);
void Put_INI(const QString& section, const QString& key, const QString& value);

// How many times an ini file was read from disk since the last Reset_INI; lets tests see that a
// file is read once per change.
int Ini_File_Reads();

// The ini file in use (empty until the first read or write works it out).
QString Ini_File_Name();

// The cached entry of a key, if it has been read (or overridden) in this process.
std::optional<TMyIni> Cached_INI_Entry(const QString& section, const QString& key);

// Adds an entry that came from the database (per-user and per-menu overrides): only for keys not
// cached yet, so a key read before the login keeps its file value.
void Add_INI_Override(const QString& section, const QString& key, const QString& value);

// Forgets the path and the cache, and the command line it was worked out from; for tests and for
// tools that switch installations. The list is as QCoreApplication::arguments() gives it (the
// program first); an empty list means the process's own arguments.
void Reset_INI(const QStringList& arguments = {});

// The text of an ini file, as a plain reader and writer of entries (no cache, no references).
// Sections and keys compare without case; the first of duplicate sections or keys counts; lines
// starting with ";" are comments; names and values are trimmed of blanks.
//
// The file is UTF-8 when its bytes are valid UTF-8, else in the Windows code page, as installations
// moved from Windows have it; lines it writes are encoded the same way. Lines it does not set keep
// their bytes and their own line ends.
class IniText {
public:
    explicit IniText(const QByteArray& content = {});
    // The value, or nullopt when the entry is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets the entry: the existing line is replaced, a new key goes after the section's last entry, a
    // new section is appended at the end. False, with nothing changed, when the file's code page has
    // no byte for a character of the names or the value.
    bool setValue(const QString& section, const QString& key, const QString& value);
    QByteArray content() const;
    // The file is in the Windows code page rather than UTF-8.
    bool inCodePage() const { return m_codePage; }

private:
    struct Line {
        QString text;   // decoded, without the line end
        QByteArray raw; // as in the file, without the line end
        QByteArray eol; // "\n", "\r\n", or empty for a last line without one
    };
    // Line index range [begin, end) of the first section with that name, or begin = -1.
    std::pair<int, int> sectionRange(const QString& section) const;
    void insertLine(int at, const QString& text, const QByteArray& raw);
    void buildIndex();
    QList<Line> m_lines;
    QByteArray m_eol; // of new lines: CR LF when the file has any
    bool m_codePage = false;
    QHash<QString, int> m_index; // section and key, upper case -> line of the entry that counts
};
