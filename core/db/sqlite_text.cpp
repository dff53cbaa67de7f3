/*
 * Replaces SQLite's NOCASE collation and its upper, lower and LIKE, which know case only for
 * ASCII, with versions that fold case across Unicode. Register_Sqlite_Unicode_Text hands the
 * callbacks to one connection; they keep no state between calls. SQLite holds such registrations
 * per connection, so each one needs the call before it uses these features. Indexes on NOCASE text
 * are stored in the collation's order, so a change to compareNoCase makes existing ones invalid
 * until they are rebuilt.
 */
#include "core/db/sqlite_text.h"

#include "core/db/db.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>

namespace {

// In UTF-8 every byte of a character beyond ASCII is 0x80 or higher, so one such byte settles it.
bool isAscii(const unsigned char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

// Text folded for comparison, as UTF-8: compared byte by byte, text that folding leaves alone orders
// as under SQLite's own collation.
QByteArray folded(const void* s, int n) {
    return QString::fromUtf8(static_cast<const char*>(s), n).toCaseFolded().toUtf8();
}

// Lengths are in bytes and the texts need not end in a zero byte.
int compareNoCase(void*, int n1, const void* s1, int n2, const void* s2) {
    const auto* a = static_cast<const unsigned char*>(s1);
    const auto* b = static_cast<const unsigned char*>(s2);
    // A shortcut that saves the conversions. It must order exactly as the folded path does,
    // because SQLite needs one consistent order over all texts; for ASCII, folding is just A-Z
    // plus 32.
    if (isAscii(a, n1) && isAscii(b, n2)) {
        const int n = qMin(n1, n2);
        for (int i = 0; i < n; ++i) {
            const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
            const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
            if (ca != cb)
                return ca - cb;
        }
        // With a common beginning the shorter text comes first: "ab" against "ABC" gives -1.
        return n1 - n2;
    }
    const QByteArray fa = folded(s1, n1), fb = folded(s2, n2);
    // memcmp compares unsigned bytes, which for UTF-8 is code point order. The folded lengths are
    // used, as folding can change the number of bytes.
    const int c = std::memcmp(fa.constData(), fb.constData(), size_t(qMin(fa.size(), fb.size())));
    return c != 0 ? c : int(fa.size() - fb.size());
}

// A number arrives as its text form. Callers deal with NULL first, as it would read as empty text
// here.
QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `u` is gone on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

template <bool Upper> void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    resultText(ctx, Upper ? s.toUpper() : s.toLower());
}

// One character of LIKE compared without case: simple (one to one) folding, so "_" stays one character.
char32_t foldChar(char32_t c) {
    return QChar::toCaseFolded(c);
}

// text LIKE pattern [ESCAPE e]: "%" any run, "_" any one character, the escape makes the next literal.
bool likeMatch(const QList<uint>& pattern, const QList<uint>& text, char32_t escape, bool hasEscape) {
    struct Token {
        enum { Any, One, Lit } kind;
        char32_t c;
    };
    // Escapes are resolved here, so the matching loop sees an escaped "%" as a plain literal.
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        // Tested before the wildcards, so "%" or "_" may itself be the escape. An escape that ends
        // the pattern has nothing to escape and is treated like any other character.
        if (hasEscape && c == escape && i + 1 < pattern.size())
            tokens.append({Token::Lit, foldChar(pattern[++i])});
        else if (c == U'%')
            tokens.append({Token::Any, 0});
        else if (c == U'_')
            tokens.append({Token::One, 0});
        else
            tokens.append({Token::Lit, foldChar(c)});
    }
    // starT is the latest "%" and starS the text position where its run ends. On a mismatch that
    // run grows by one character and matching resumes behind it; earlier "%" never need another
    // try. With "a%b" on "abcb" the first b matches too soon, so the run grows to "bc" and the
    // last b ends the match.
    qsizetype t = 0, s = 0, starT = -1, starS = 0;
    while (s < text.size()) {
        if (t < tokens.size() && tokens[t].kind == Token::Any) {
            starT = t++;
            starS = s;
        } else if (t < tokens.size() && (tokens[t].kind == Token::One || tokens[t].c == foldChar(text[s]))) {
            ++t;
            ++s;
        } else if (starT >= 0) {
            t = starT + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // A "%" left over matches the empty rest, so "a%" matches "a".
    while (t < tokens.size() && tokens[t].kind == Token::Any)
        ++t;
    return t == tokens.size();
}

// like(pattern, text [, escape]), which SQLite calls for "text LIKE pattern [ESCAPE escape]".
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const QList<uint> e = argText(argv[2]).toUcs4();
        // Counted in code points, so a character that takes two UTF-16 units still counts as one.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
        escape = e[0];
    }
    sqlite3_result_int(ctx,
                       likeMatch(argText(argv[0]).toUcs4(), argText(argv[1]).toUcs4(), escape, hasEscape));
}

// Must follow the call it checks at once, as sqlite3_errmsg describes the connection's latest
// call.
void check(sqlite3* h, int rc, const char* what) {
    if (rc != SQLITE_OK)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("SQLite refused the Unicode %1: %2")
                          .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(h))),
                      QString::number(rc));
}

} // namespace

void Register_Sqlite_Unicode_Text(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked because the cast from untyped data is valid only for a variant
    // holding sqlite3*. constData points at that pointer, hence the extra dereference.
    sqlite3* h = (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
                     ? *static_cast<sqlite3* const*>(v.constData())
                     : nullptr;
    if (!h)
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("The SQLite driver gave no connection"));
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which SQLite demands
    // of functions used in an index.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(h, sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase), "NOCASE");
    check(h, sqlite3_create_function(h, "upper", 1, flags, nullptr, changeCase<true>, nullptr, nullptr),
          "upper");
    check(h, sqlite3_create_function(h, "lower", 1, flags, nullptr, changeCase<false>, nullptr, nullptr),
          "lower");
    // SQLite tells functions apart by argument count too, so without the second registration LIKE
    // with ESCAPE would still run the built-in version.
    check(h, sqlite3_create_function(h, "like", 2, flags, nullptr, like, nullptr, nullptr), "like");
    check(h, sqlite3_create_function(h, "like", 3, flags, nullptr, like, nullptr, nullptr), "like");
}
