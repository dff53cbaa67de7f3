#pragma once
// The database layer every routine reaches the database through: the kinds of database and the
// error they raise. Connections are in db_connection.h, the query class in db_query.h.
//
// TZQ_DATABASE_OBJECT is the one global database object: the main connection, the further databases
// of XQDATABASES, the named SQL texts of each, and the thread-safe mode with its pool. TQZRZQQuery is
// the one query class and, at the same time, the one dataset class: it reads every row at Open and
// keeps no live cursor, so a query filled on a worker thread can be handed to the main thread.
//
// Rules that hold for everything built on this layer:
//  - A Qt connection is used only by the thread that opened it: one connection per thread per database.
//  - Errors reach the caller as DbError exceptions; this layer shows no message of its own, except
//    the connection messages of the database object.
//  - Field and parameter names compare without case (PostgreSQL returns lower-case names).

#include <QString>
#include <QStringList>
#include <stdexcept>

enum class DbKind { SQLite, PostgreSQL, ODBC, Unknown };

// A database error, sorted into the few kinds callers react to, from the native codes of each kind.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        General,
        DuplicateKey,
        Busy,
        Deadlock,
        LostConnection,
        NoSuchTable,
        NoSuchField,
        Syntax
    };
    DbError(Kind kind, const QString& text, const QString& nativeCode = QString());
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    QString nativeCode() const { return m_native; }
    // The database did not answer (busy or locked past its wait, a deadlock, a statement given up after
    // its time-out, the connection gone) rather than refusing the work: the same work may succeed once
    // it answers again.
    bool notAnswered() const;

private:
    Kind m_kind;
    QString m_text;
    QString m_native;
};

// The table and columns of a duplicate key, as the driver's words name them: SQLite's "UNIQUE
// constraint failed: T.A, T.B", PostgreSQL's "Key (a, b)=(...) already exists" (no table); names in
// capitals. Empty for another error, or words of another form.
struct DuplicateKey {
    QString table;
    QStringList columns;
};
DuplicateKey Duplicate_Key_Of(const DbError& e);
