// Connections, the database object, per-thread bindings and transactions.
//
// Invariants:
//  - A Qt connection is opened and used by one thread only. Slot 0 of a connection object is its own
//    connection, opened by the thread that connected; entries 1..kPoolSize are lent to other threads,
//    one per thread, opened in that thread and closed when the last binding goes.
//  - The slot table is guarded by the connection's section; a slot's transaction depth is touched
//    only by the slot's thread.

#include "core/db/db_connection.h"

#include "core/db/database_file.h"
#include "core/db/db.h"
#include "core/db/sql_text.h"
#include "core/runtime/error_words.h"

#include "core/db/dialect.h"
#include "core/db/sqlite_text.h"
#include "core/db/statement_cache.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "platform/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QWaitCondition>
#include <array>
#include <unistd.h>
#include <utility>

namespace {

// Points to the global object without owning it. It is atomic because one thread may read it while
// another sets or clears it.
std::atomic<TZQ_DATABASE_OBJECT*> g_database{nullptr};
// Numbers the connection objects so that their Qt names never meet: Qt keeps connections by name
// in one registry for the whole process.
std::atomic<int> g_connectionSerial{0};
// The database whose connection the calling thread took last: the one its failing statement ran on.
thread_local QPointer<TQZRCustomConnection> t_lastTaken;

constexpr int kProbeMs = 1000;
constexpr qint64 kFileLookMs = 250;

[[noreturn]] void notAnswering() {
    throw DbError(DbError::Kind::LostConnection,
                  QStringLiteral("The database does not answer; a connection is tried again every second"));
}

// A definition's lines taken apart. The time-out stays at 10 seconds unless a line gives a
// positive whole number.
struct ConnParams {
    QString provider, dataSource, catalog, user, password, schema;
    int timeoutSec = 10;
    QStringList rest; // every parameter but the provider, for ODBC
    QStringList junk; // lines that are not name=value
};

bool isPasswordKey(const QString& lowerKey) {
    return lowerKey == QLatin1String("password") || lowerKey == QLatin1String("pwd");
}

// An ODBC connection text's parameter: a value holding ";", "{" or "}" goes in braces, "}" doubled.
QString odbcParam(const QString& line) {
    // Lines come from the rest list, so the "=" is there. A value of a;b} becomes {a;b}}}: the
    // inner brace is doubled, then the whole is wrapped.
    const int eq = line.indexOf(QLatin1Char('='));
    const QString value = line.mid(eq + 1).trimmed();
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')))
        return line;
    QString quoted = value;
    quoted.replace(QLatin1Char('}'), QLatin1String("}}"));
    return line.left(eq + 1) + QLatin1Char('{') + quoted + QLatin1Char('}');
}

// Splits each line at its first "=", so a value may hold more of them: password=a=b gives a=b.
// Names compare without case, blank lines are skipped, and a line with no "=" or nothing before it
// goes to junk, which makes the opening fail later.
ConnParams parseParams(const QStringList& lines) {
    ConnParams p;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            p.junk << line;
            continue;
        }
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("provider")) {
            p.provider = value.toUpper();
            continue;
        }
        p.rest << line;
        if (key == QLatin1String("data source"))
            p.dataSource = value;
        else if (key == QLatin1String("initial catalog"))
            p.catalog = value;
        else if (key == QLatin1String("user id"))
            p.user = value;
        else if (isPasswordKey(key))
            p.password = value;
        else if (key == QLatin1String("schema"))
            p.schema = value;
        else if (key == QLatin1String("timeout") || key == QLatin1String("connect timeout")) {
            bool ok = false;
            const int t = value.toInt(&ok);
            if (ok && t > 0)
                p.timeoutSec = t;
        }
    }
    return p;
}

DbKind kindOfProvider(const QString& provider) {
    const QString p = provider.toUpper();
    if (p == QLatin1String("SQLITE"))
        return DbKind::SQLite;
    if (p == QLatin1String("PGSQL"))
        return DbKind::PostgreSQL;
    if (p == QLatin1String("ODBC"))
        return DbKind::ODBC;
    return DbKind::Unknown;
}

// The server turned the login away because every connection it allows is taken (PostgreSQL's
// too_many_connections, whose code its login reply does not pass on: its words tell it).
bool outOfConnections(const QString& why) {
    // Callers use the answer to keep a full server from being treated as a lost one, which would
    // start the wait for it.
    for (const char* words :
         {"too many clients", "too many connections", "remaining connection slots are reserved"})
        if (why.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

[[noreturn]] void connectFail(const QString& why) {
    throw DbError(DbError::Kind::LostConnection, why);
}

// Removes a Qt connection; it closes as the last handle goes, which is the registry's own when no
// query holds one (queries keep none after they ran). Works from any thread, unlike database().
void dropQtConnection(const QString& name) {
    // An empty name comes from a slot whose connection was never opened.
    if (name.isEmpty())
        return;
    Dialect::dropPrepared(name);
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

// Logs the exception being handled where a destructor cannot pass it on.
void logEndingFailure(const QString& where) {
    try {
        // Rethrows to sort the exception by its type, so this may be called only from inside a
        // catch block; elsewhere a bare throw ends the program.
        throw;
    } catch (const DbError& e) {
        Log_Err(where + QStringLiteral(": ") + e.text(), kLogPlainError);
    } catch (const std::exception& e) {
        Log_Err(where + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()), kLogPlainError);
    } catch (...) {
        Log_Err(where + QStringLiteral(": unknown error"), kLogPlainError);
    }
}

} // namespace

// ----------------------------------------------------------------------------------------------
// TQZRCustomConnection

struct TQZRCustomConnection::Impl {
    // One place for a connection. A pool slot is free while bound is 0; bound counts the bindings
    // that share the slot, and the name stays empty until the first DbBinding::database() call
    // opens the connection.
    struct Slot {
        quint64 thread = 0;
        QString name; // Qt connection name while open
        int bound = 0;
        int txDepth = 0;
        int era = 0; // the era it was opened in
    };
    mutable QMutex section;
    // The number of the thread that connected. Thread numbers start at 1, so 0 means that nobody
    // has connected yet, and until then every thread binds to slot 0.
    quint64 owner = 0;
    QString baseName;
    std::array<Slot, kPoolSize + 1> entries;
    int serial = 0;
    // The wait for a database that stopped answering. An era ends each time the database answers
    // again: a connection opened in an earlier one belongs to a session that is gone.
    std::atomic<bool> waiting{false};
    // Compared with the slot's own era in DbBinding::database(): a difference makes the slot open
    // anew.
    std::atomic<int> era{0};
    QMutex probeMutex; // guards the three below
    QWaitCondition probeWake;
    bool probeStop = false;
    QThread* probeThread = nullptr;
    QString sqliteFile;    // the file of an SQLite database, set when it connects
    QByteArray sqlitePath; // the same as the system names it
    // When the file was last looked for, on `clock`: a look is a system call, too dear for every
    // statement of a busy plant.
    QElapsedTimer clock;
    // Starts a full interval in the past, so that a look is due from the beginning.
    std::atomic<qint64> fileSeenAt{-kFileLookMs};
};

TQZRCustomConnection::TQZRCustomConnection(QObject* owner) : QObject(owner), d(std::make_unique<Impl>()) {
    d->clock.start();
    d->baseName = QStringLiteral("sovrane_%1").arg(++g_connectionSerial);
}

TQZRCustomConnection::~TQZRCustomConnection() {
    try {
        // The probe runs on this object, so it must have ended before the members go. An exception
        // leaving a destructor would end the program, hence the catch.
        stopProbe();
        closeAllConnections();
    } catch (...) {
        logEndingFailure(QStringLiteral("Closing the database connections"));
    }
}

QString TQZRCustomConnection::get_connection() {
    const quint64 me = DbBinding::callingThread();
    QMutexLocker lock(&d->section);
    // The connecting thread gets slot 0, and so does any thread before the first connect. Another
    // thread gets the name of the slot it is bound to, which is empty while that slot has not
    // opened, or an empty name when it holds no binding.
    if (me == d->owner || d->owner == 0)
        return d->entries[0].name;
    for (int i = 1; i <= kPoolSize; ++i)
        if (d->entries[size_t(i)].thread == me && d->entries[size_t(i)].bound > 0)
            return d->entries[size_t(i)].name;
    return QString();
}

// Builds the text for messages: Password=abc comes out as Password=*****, and lines with other
// names stay as they are.
QString TQZRCustomConnection::maskedConnectionString() const {
    QStringList masked;
    for (const QString& line : m_params) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq).trimmed().toLower();
        masked << ((eq > 0 && isPasswordKey(key)) ? line.left(eq + 1) + QStringLiteral("*****") : line);
    }
    return masked.join(QLatin1Char(';'));
}

// Tells whether slot 0 was opened and not closed since. It stays true while a lost database is
// waited for; that state is told by answers().
bool TQZRCustomConnection::isConnected() const {
    QMutexLocker lock(&d->section);
    return !d->entries[0].name.isEmpty();
}

bool TQZRCustomConnection::answers() const {
    return !d->waiting.load();
}

void TQZRCustomConnection::noteLost(const QString& why) {
    // The exchange lets only the first of several failing threads log the loss and start the
    // probe; the others find the flag set and return.
    if (d->waiting.exchange(true))
        return;
    Log_Err(QStringLiteral("The database does not answer, waiting for it: ") + why, kLogPlainError);
    QMutexLocker lock(&d->probeMutex);
    if (d->probeThread) { // the probe of an earlier wait, ended or ending without the lock
        d->probeThread->wait();
        delete d->probeThread;
    }
    d->probeStop = false;
    // The thread object belongs to probeThread. It is deleted by stopProbe() or at the next loss,
    // after a wait in both places, because a running QThread must not be destroyed.
    d->probeThread = QThread::create([this] { probe(); });
    d->probeThread->setObjectName(QStringLiteral("Database probe"));
    d->probeThread->start();
}

// Tries to open a connection of its own about once a second until one succeeds or stopProbe() asks
// it to end. Meanwhile DbBinding::database() throws at once, so the working threads do not each
// sit out a connection time-out.
void TQZRCustomConnection::probe() {
    const QString name = d->baseName + QStringLiteral("_probe");
    for (;;) {
        {
            QMutexLocker lock(&d->probeMutex);
            // Tested before the wait, under the lock that also guards its setting: a stop asked
            // for while a try was running is seen here, although its wake-up found nobody waiting.
            if (!d->probeStop)
                d->probeWake.wait(&d->probeMutex, kProbeMs);
            if (d->probeStop)
                return;
        }
        try {
            openThreadConnection(name); // a failure drops what it opened
        } catch (const std::exception&) {
            continue; // not yet: the loss is logged, each try is not
        }
        dropQtConnection(name);
        // The era must move before the flag clears. A thread that sees the database answering
        // again then also sees the new era, and replaces its old connection instead of using it.
        ++d->era;
        d->waiting = false;
        Write_Log(QStringLiteral("The database answers again"));
        return;
    }
}

// Takes the thread out under the lock but waits for it outside: probe() needs the same lock to see
// the stop, so waiting inside would block both. A try under way is not broken off, so this can
// last as long as that try.
void TQZRCustomConnection::stopProbe() {
    QThread* thread = nullptr;
    {
        QMutexLocker lock(&d->probeMutex);
        d->probeStop = true;
        d->probeWake.wakeAll();
        thread = std::exchange(d->probeThread, nullptr);
    }
    if (thread) {
        thread->wait();
        delete thread;
    }
}

// Replaces the connection of a slot opened in an earlier era, under the same name. The slot's era
// is updated only once the new connection is open, so after a failure the slot still counts as
// outdated.
QSqlDatabase TQZRCustomConnection::reopen(int slot, const QString& name) {
    int era = 0;
    {
        QMutexLocker lock(&d->section);
        // The transaction went with the old connection: it fails to its end, then the slot opens anew.
        if (d->entries[size_t(slot)].txDepth > 0)
            throw DbError(DbError::Kind::LostConnection,
                          QStringLiteral("The connection to the database was lost in the middle of a "
                                         "transaction"));
        // Read before the opening, not after: if the database is lost and comes back meanwhile,
        // the slot keeps the older number and is opened once more.
        era = d->era;
    }
    try {
        QSqlDatabase db = openThreadConnection(name);
        QMutexLocker lock(&d->section);
        d->entries[size_t(slot)].era = era;
        return db;
    } catch (const DbError& e) {
        if (!outOfConnections(e.text()))
            noteLost(e.text());
        throw;
    }
}

void TQZRCustomConnection::requireFile(bool now) {
    // The path is set for an SQLite database only, so the other kinds return here.
    if (d->sqlitePath.isEmpty())
        return;
    const qint64 at = d->clock.elapsed();
    // A file seen at 1000 ms is not looked for at 1200 ms, as 200 is under 250, but it is at 1250
    // ms. With now set, the look is made whatever the time.
    if (!now && at - d->fileSeenAt.load(std::memory_order_relaxed) < kFileLookMs)
        return;
    // A file gone (its share lost, the file moved) is no longer the database: work written on through
    // a connection still open to it would go where nobody reads it again.
    if (::access(d->sqlitePath.constData(), F_OK) == 0) {
        // Relaxed order is enough: the time guards no other data, and a thread that reads an older
        // one merely looks once more.
        d->fileSeenAt.store(at, std::memory_order_relaxed);
        return;
    }
    noteLost(QStringLiteral("the database file is gone: ") + d->sqliteFile);
    notAnswering();
}

bool Database_Answers() {
    const TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    return !db || db->answers();
}

namespace {
// A statement of the calling thread failed because its connection was lost: the database it last took
// a connection of is waited for.
void noteLostHere(const QString& why) {
    // The pointer is kept per thread and turns null when its connection object is destroyed, so a
    // late failure finds nothing to note.
    if (TQZRCustomConnection* c = t_lastTaken.data())
        c->noteLost(why);
}
[[maybe_unused]] const bool kLostHookSet = (Dialect::setLostConnectionHook(noteLostHere), true);
} // namespace

int TQZRCustomConnection::pooledInUse() const {
    QMutexLocker lock(&d->section);
    int n = 0;
    // Starts at 1 because slot 0 is not lent. A slot counts as soon as it is bound, even if its
    // connection has not been opened.
    for (int i = 1; i <= kPoolSize; ++i)
        n += d->entries[size_t(i)].bound > 0;
    return n;
}

// Opens a connection under the given name from m_openParams, in the calling thread, and returns it
// with its session statements already run. On a failure it removes what it added and throws
// LostConnection with the reason. It takes no slot lock and enters nothing in the slot table; that
// is left to the callers.
QSqlDatabase TQZRCustomConnection::openThreadConnection(const QString& name) {
    const ConnParams p = parseParams(m_openParams);
    if (!p.junk.isEmpty())
        connectFail(
            QStringLiteral("Line without a name and value in the definition: %1").arg(p.junk.first()));
    const DbKind kind = kindOfProvider(p.provider);
    if (kind == DbKind::Unknown)
        connectFail(p.provider.isEmpty() ? QStringLiteral("No Provider in the definition")
                                         : QStringLiteral("Unknown Provider: %1").arg(p.provider));
    if (!QSqlDatabase::isDriverAvailable(Dialect::qtDriver(kind)))
        connectFail(QStringLiteral("Database driver %1 is not installed").arg(Dialect::qtDriver(kind)));

    // When reopen() calls, the name is still in the registry, so the old connection has to go
    // before the new one takes its name.
    dropQtConnection(name);
    // Failures inside the block are gathered here rather than thrown, so that the handle and its
    // queries are gone when the connection is removed after it; Qt expects none to be in use at
    // that point.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Dialect::qtDriver(kind), name);
        if (kind == DbKind::SQLite) {
            const QString source = p.dataSource.isEmpty() ? QString() : Local_Path(p.dataSource);
            if (source.isEmpty())
                failure = QStringLiteral("No Data Source in the definition");
            const QFileInfo file(source);
            // SQLite writes its journal beside the database, so the folder must be writable as
            // well as the file. The chain stops at the first fault, and that one becomes the
            // message.
            const QFileInfo folder(file.absolutePath());
            if (failure.isEmpty() && (!folder.exists() || !folder.isDir()))
                failure =
                    QStringLiteral("The folder of the database does not exist: %1").arg(folder.filePath());
            else if (failure.isEmpty() && !folder.isWritable())
                failure =
                    QStringLiteral("The folder of the database cannot be written: %1").arg(folder.filePath());
            else if (failure.isEmpty() && file.exists() && (file.isDir() || !file.isWritable()))
                failure = QStringLiteral("The database file cannot be written: %1").arg(file.filePath());
            else if (failure.isEmpty() && !file.exists() && !May_Create_Database(source))
                failure = QStringLiteral("The database file is missing: %1. It was deleted or moved; put it "
                                         "back or restore it from a backup")
                              .arg(file.filePath());
            db.setDatabaseName(source);
            // The definition counts in seconds and this option in milliseconds: 10 becomes 10000.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(p.timeoutSec * 1000));
        } else if (kind == DbKind::PostgreSQL) {
            QString host = p.dataSource;
            // A port may follow the host: db1:5433 gives host db1 and port 5433. Without a colon
            // no port is set and the driver's own applies.
            const int colon = host.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                bool ok = false;
                const int port = host.mid(colon + 1).toInt(&ok);
                if (!ok)
                    failure = QStringLiteral("Bad port in Data Source: %1").arg(host);
                db.setPort(port);
                host = host.left(colon);
            }
            db.setHostName(host);
            db.setDatabaseName(p.catalog);
            db.setUserName(p.user);
            db.setPassword(p.password);
            QString options = QStringLiteral("connect_timeout=%1").arg(p.timeoutSec);
            if (!p.schema.isEmpty()) {
                // The name goes into the option text without quoting, so only an identifier is
                // accepted: plant gives search_path=plant,public.
                if (!Dialect::isIdentifier(p.schema))
                    failure = QStringLiteral("Bad Schema name: %1").arg(p.schema);
                else
                    options += QStringLiteral(";options='-c search_path=%1,public'").arg(p.schema);
            }
            db.setConnectOptions(options);
        } else {
            QStringList odbc;
            for (const QString& line : p.rest)
                odbc << odbcParam(line);
            db.setDatabaseName(odbc.join(QLatin1Char(';')));
        }
        if (failure.isEmpty() && !db.open()) {
            const QSqlError e = db.lastError();
            // The database's own words come first; the driver's stand in when those are blank, and
            // a fixed sentence when both are.
            failure =
                e.databaseText().trimmed().isEmpty() ? e.driverText().trimmed() : e.databaseText().trimmed();
            if (failure.isEmpty())
                failure = QStringLiteral("The database cannot be opened");
        }
        if (failure.isEmpty() && kind == DbKind::SQLite) {
            try {
                // SQLite keeps such registrations per connection, so each new one needs its own,
                // made before the session statements run.
                Register_Sqlite_Unicode_Text(db);
            } catch (const DbError& e) {
                failure = e.text();
            }
        }
        if (failure.isEmpty()) {
            // Session settings belong to one connection and are lost with it, so they are run on
            // each new one. The first that fails ends the loop and, with it, the opening.
            for (const QString& sql :
                 Dialect::sessionSetupSql(kind, p.timeoutSec * 1000, m_commandTimeoutSec)) {
                QSqlQuery q(db);
                if (!q.exec(sql)) {
                    // A file that is not a database opens fine and fails on its first statement.
                    failure = q.lastError().databaseText().trimmed();
                    break;
                }
            }
        }
        if (failure.isEmpty()) {
            // The new installation has its database now; from here on a missing file is a fault.
            if (kind == DbKind::SQLite)
                QFile::remove(New_Database_Marker(db.databaseName()));
            return db;
        }
    }
    dropQtConnection(name);
    connectFail(failure);
}

void TQZRCustomConnection::openOwnConnection() {
    const QString name = d->baseName + QStringLiteral("_0");
    // Opened before the lock is taken, as an opening can last as long as the time-out. When it
    // throws, the slot table is unchanged.
    const QString file = openThreadConnection(name).databaseName(); // throws
    QMutexLocker lock(&d->section);
    d->sqliteFile = m_kind == DbKind::SQLite ? file : QString();
    d->sqlitePath = QFile::encodeName(d->sqliteFile);
    d->fileSeenAt = d->clock.elapsed();
    // The connecting thread becomes the owner, whichever thread built the object; a new binding of
    // another thread gets a pool slot from here on.
    d->owner = DbBinding::callingThread();
    d->entries[0].name = name;
    d->entries[0].thread = d->owner;
    d->entries[0].txDepth = 0;
    d->entries[0].era = d->era;
    d->waiting = false;
}

void TQZRCustomConnection::closeAllConnections() {
    // The probe goes first, or it could still be opening a connection while the others are being
    // closed.
    stopProbe();
    QStringList names;
    {
        QMutexLocker lock(&d->section);
        // Names and depths are cleared but the bound counts stay, because bindings still alive
        // will each give theirs back in release().
        for (auto& s : d->entries) {
            if (!s.name.isEmpty())
                names << s.name;
            s.name.clear();
            s.txDepth = 0;
        }
    }
    // Dropped after the lock is let go, so that closing does not hold up threads that need the
    // slot table.
    for (const QString& n : names)
        dropQtConnection(n);
}

// ----------------------------------------------------------------------------------------------
// DbBinding

DbBinding::DbBinding(TQZRCustomConnection* conn, bool logFull) : m_conn(conn) {
    if (!conn)
        return;
    m_thread = DbBinding::callingThread();
    auto& d = *conn->d;
    {
        QMutexLocker lock(&d.section);
        // Slot 0 serves any number of bindings at once and uses up no place in the pool.
        if (d.owner == 0 || d.owner == m_thread) {
            m_slot = 0;
            ++d.entries[0].bound;
            return;
        }
        // One connection per thread: a thread that holds a slot keeps using it.
        for (int i = 1; i <= TQZRCustomConnection::kPoolSize; ++i) {
            auto& s = d.entries[size_t(i)];
            if (s.bound > 0 && s.thread == m_thread) {
                ++s.bound;
                m_slot = i;
                return;
            }
        }
        // Takes the first free slot but opens nothing yet: the connection comes with the first
        // database() call.
        for (int i = 1; i <= TQZRCustomConnection::kPoolSize; ++i) {
            auto& s = d.entries[size_t(i)];
            if (s.bound == 0) {
                s.thread = m_thread;
                s.bound = 1;
                s.txDepth = 0;
                m_slot = i;
                return;
            }
        }
    }
    // Reached when every pool slot is lent to another thread. Nothing is thrown here: the binding
    // is left without a slot, and database() throws once a connection is asked for. The log is
    // written after the lock is released.
    if (logFull)
        Log_Err(QStringLiteral("Can not find connection in non critical section"), kLogNoPoolConnection);
}

DbBinding::~DbBinding() {
    release();
}

DbBinding::DbBinding(DbBinding&& other) noexcept
    : m_conn(std::move(other.m_conn)), m_slot(other.m_slot), m_thread(other.m_thread) {
    // The slot moves together with its place in the count, so bound does not change. The source
    // must lose the slot, or its destructor would give the same place back a second time.
    other.m_conn.clear();
    other.m_slot = -1;
}

DbBinding& DbBinding::operator=(DbBinding&& other) noexcept {
    if (this != &other) {
        // Gives back the slot held so far before taking the other's; without this its count would
        // never fall to zero.
        release();
        m_conn = std::move(other.m_conn);
        m_slot = other.m_slot;
        m_thread = other.m_thread;
        other.m_conn.clear();
        other.m_slot = -1;
    }
    return *this;
}

quint64 DbBinding::callingThread() {
    // Numbers the threads from 1 in the order they first ask and does not give a number twice,
    // whereas a system thread id can come back after its thread has ended. That leaves 0 free to
    // mean no thread.
    static std::atomic<quint64> next{0};
    thread_local const quint64 me = ++next;
    return me;
}

bool DbBinding::onCallingThread() const {
    return m_thread == DbBinding::callingThread();
}

void DbBinding::release() {
    // Makes a second call harmless, since the first one leaves the slot at -1.
    if (m_slot < 0 || !m_conn) {
        m_slot = -1;
        return;
    }
    auto& d = *m_conn->d;
    QString toClose;
    {
        QMutexLocker lock(&d.section);
        auto& s = d.entries[size_t(m_slot)];
        if (s.bound > 0)
            --s.bound;
        // Only a pool slot is emptied when its last binding goes. Slot 0 keeps its connection
        // until closeAllConnections().
        if (m_slot > 0 && s.bound == 0) {
            toClose = s.name;
            s.name.clear();
            s.thread = 0;
            s.txDepth = 0;
        }
    }
    // Nobody uses the connection any more, so closing it from here is safe even when the thread that
    // opened it has ended or handed its datasets on.
    dropQtConnection(toClose);
    m_slot = -1;
}

// Gives the connection of the bound slot in one of three ways: the open one while its era is
// current, a new one under the old name when the era has changed, or a first one for a pool slot.
// It throws LostConnection when there is no slot, no connected database or no answer.
QSqlDatabase DbBinding::database() const {
    if (!isValid())
        throw DbError(DbError::Kind::LostConnection,
                      QStringLiteral("No database connection for this thread"));
    auto& d = *m_conn->d;
    QString name;
    int era = 0;
    {
        QMutexLocker lock(&d.section);
        name = d.entries[size_t(m_slot)].name;
        era = d.entries[size_t(m_slot)].era;
    }
    // Noted before the connection is handed out, so that noteLostHere() can trace a statement
    // failing on it to this database.
    if (t_lastTaken.data() != m_conn)
        t_lastTaken = m_conn;
    if (!m_conn->answers())
        notAnswering();
    if (m_slot == 0 && name.isEmpty())
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("The database is not connected"));
    if (!name.isEmpty()) {
        // Tested before isOpen(), because a handle from before an outage may still count as open
        // although its session is gone.
        if (era != d.era)
            return m_conn->reopen(m_slot, name);
        // The false keeps Qt from opening a closed connection by itself, which would pass over the
        // session statements.
        if (QSqlDatabase db = QSqlDatabase::database(name, false); db.isOpen()) {
            m_conn->requireFile(false);
            return db;
        }
        // The driver closes a connection whose server went away.
        m_conn->noteLost(QStringLiteral("the connection was closed"));
        notAnswering();
    }
    {
        // A pool connection is opened only while slot 0 has one, so after Disconnect() another
        // thread cannot bring the database back. The counter keeps names apart when a slot is used
        // again: slot 3 at count 7 gives sovrane_1_p3_7.
        QMutexLocker lock(&d.section);
        if (d.entries[0].name.isEmpty())
            throw DbError(DbError::Kind::LostConnection, QStringLiteral("The database is not connected"));
        d.serial++;
        name = QStringLiteral("%1_p%2_%3").arg(d.baseName).arg(m_slot).arg(d.serial);
    }
    // Taken before the opening for the same reason as in reopen().
    const int now = d.era;
    QSqlDatabase db;
    try {
        db = m_conn->openThreadConnection(name);
    } catch (const DbError& e) {
        // A full server answers: it only has no room for one more.
        if (!outOfConnections(e.text()))
            m_conn->noteLost(e.text());
        throw;
    }
    // The name is entered only after a successful opening, so after a failure the slot is still
    // nameless and the next call starts afresh. The opening itself ran without the lock, and the
    // binding kept the slot from being lent meanwhile.
    QMutexLocker lock(&d.section);
    d.entries[size_t(m_slot)].name = name;
    d.entries[size_t(m_slot)].era = now;
    return db;
}

// Returns a reference so that DbTransaction can count up and down in the slot itself. Without a
// valid binding the caller gets a per-thread zero that is set back on each call, so a change to it
// is not kept.
int& DbBinding::transactionDepth() const {
    static thread_local int none = 0;
    if (!isValid())
        return none = 0;
    return m_conn->d->entries[size_t(m_slot)].txDepth;
}

// ----------------------------------------------------------------------------------------------
// TQZRZQDBConnection

TQZRZQDBConnection::TQZRZQDBConnection(QObject* owner) : TQZRCustomConnection(owner) {}

TQZRZQDBConnection::~TQZRZQDBConnection() {
    try {
        Disconnect();
        Clear_Sql_Trn_List(FSql_Trn_List);
    } catch (...) {
        logEndingFailure(QStringLiteral("Closing database %1").arg(DataBase_Number));
    }
}

QStringList TQZRZQDBConnection::Built_In_Params() {
    return {QStringLiteral("Provider=SQLITE"), QStringLiteral("Data Source=") + Default_Database_File(),
            QStringLiteral("TimeOut=10")};
}

// Fills ParamsList with the built-in SQLite definition when the file name is "*", else with the
// lines of the named file, then lets the INI override single values. When the file is not found
// the list stays empty, and the later opening fails for want of a Provider.
void TQZRZQDBConnection::Build_Connection_String() {
    ParamsList.clear();
    if (Db_params_file_name == QLatin1String("*")) {
        Show_Msg(QStringLiteral("DB Definition file not defined, defualts installed"));
        ParamsList = Built_In_Params();
    } else if (const QString file = Local_Path(Db_params_file_name); QFileInfo(file).isFile()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(f.readAll());
            // A byte order mark would become part of the first line's name, and a Provider
            // standing there would not be recognised.
            if (text.startsWith(QChar(0xfeff)))
                text.remove(0, 1);
            QStringList lines = text.split(QLatin1Char('\n'));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast(); // the file's last line end
            for (QString& l : lines)
                if (l.endsWith(QLatin1Char('\r')))
                    l.chop(1);
            ParamsList = lines;
        }
    } else {
        Show_Msg(QStringLiteral("DB Definition file not found  : ") + Db_params_file_name);
    }
    Apply_Ini_Params();
    m_params = ParamsList;
    QZR_connectionString = ParamsList.join(QLatin1Char(';'));
    m_kind = kindOfProvider(parseParams(ParamsList).provider);
    Load_Sql_Trn_File();
    // Keeps a later Connect() from reading the definition and the INI again.
    Connection_data_loaded = true;
}

void TQZRZQDBConnection::Apply_Ini_Params() {
    // Database 2 reads its values from DB_DEF2. If TimeOut is 30 there, the line TimeOut=10
    // becomes TimeOut=30, while "*" from Get_INI leaves the line as it is. Names are taken from
    // the list itself, so the INI can change a parameter but not add one.
    const QString section = DataBase_Number == 0
                                ? QStringLiteral("DB_DEF")
                                : QStringLiteral("DB_DEF") + QString::number(DataBase_Number);
    for (QString& line : ParamsList) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        const QString v = Get_INI(section, name.trimmed());
        if (v != QLatin1String("*"))
            line = name + QLatin1Char('=') + v;
    }
}

// Closes what is open, builds the definition if that has not been done, and opens slot 0 for the
// calling thread. A failure is shown in a message, with the definition's password masked, and
// returned as false rather than thrown.
bool TQZRZQDBConnection::Connect() {
    // This also ends the probe thread, which reads m_openParams, before they are replaced below.
    Disconnect();
    try {
        if (!Connection_data_loaded)
            Build_Connection_String();
        // Pool connections, reopenings and the probe all work from this copy until the next
        // Connect().
        m_openParams = ParamsList;
        m_commandTimeoutSec = ini::general::sqlCommandTimeout();
        openOwnConnection();
        return true;
    } catch (const std::exception& e) {
        const QString why = QString::fromStdString(e.what());
        // A full server is no fault of the definition: saying so sends the user to the right person.
        QString msg =
            (outOfConnections(why) ? QStringLiteral("The database server refused the connection, it "
                                                    "has no free connections :")
                                   : QStringLiteral("Wrong Connection String :")) +
            maskedConnectionString();
        if (DataBase_Number != 0)
            msg += QStringLiteral("\nDatabase %1 (%2)").arg(DataBase_Number).arg(databasename);
        msg += QLatin1Char('\n') + why;
        Show_Msg(msg);
        return false;
    }
}

void TQZRZQDBConnection::Disconnect() {
    closeAllConnections();
}

QString Default_Database_File() {
    QString root = ini::general::root();
    // An empty root or "*" counts as not set, and the installation's own folder takes its place.
    if (root.isEmpty() || root == QLatin1String("*"))
        root = Installation_Root();
    return QDir(Local_Path(root)).filePath(QStringLiteral("db/sovrane.db"));
}

// ----------------------------------------------------------------------------------------------
// TZQ_DATABASE_OBJECT

TZQ_DATABASE_OBJECT::TZQ_DATABASE_OBJECT(QObject* owner) : TQZRZQDBConnection(owner) {
    thread_safe_counter = 0;
    Db_date_offset = ini::general::dbDateOffset();
    Db_params_file_name = ini::general::dbDef();
    Sql_trn_file_name = ini::general::dbSqlTrn();
    databasename = QStringLiteral("roririro");
    DataBase_Number = 0;
    Sql_decimalseparator = ini::general::decimalSeparator();

    // Comes last because connecting reads the number and the file names set above. A failure does
    // not stop the construction; it shows in Connections_are_open.
    Activate_connections();
}

TZQ_DATABASE_OBJECT::~TZQ_DATABASE_OBJECT() {
    // Cleared only when it points here, so the end of another object does not take the global one
    // away. It comes first, so that a new caller gets null rather than an object being closed.
    if (g_database.load() == this)
        g_database = nullptr;
    try {
        Disconnect();
        freeFurtherDatabases();
    } catch (...) {
        logEndingFailure(QStringLiteral("Closing the database object"));
    }
}

void TZQ_DATABASE_OBJECT::freeFurtherDatabases() {
    // These objects are also QObject children of this one; a child deleted here leaves its
    // parent's list, so it is not deleted a second time.
    for (auto& e : Db_List)
        delete e.second;
    Db_List.clear();
}

// Connects in order: this database, then the list of further ones read through it, then each of
// those. The first failure ends the work with false, and databases already connected stay open.
bool TZQ_DATABASE_OBJECT::Activate_connections() {
    bool ok = false;
    try {
        ok = Connect();
    } catch (...) {
        ok = false;
    }
    if (ok) {
        try {
            Load_Connections_Data();
        } catch (const DbError& e) {
            Show_Msg(QStringLiteral("Further databases cannot be read: ") + User_Error_Text(e));
            ok = false;
        }
    }
    if (ok) {
        for (auto& e : Db_List) {
            bool one = false;
            try {
                one = e.second->Connect();
            } catch (...) {
                one = false;
            }
            if (!one) {
                ok = false;
                break;
            }
        }
    }
    Connections_are_open = ok;
    return ok;
}

void TZQ_DATABASE_OBJECT::Load_Connections_Data() {
    // Needs the main connection, which holds the list, and does nothing once the flag is set, so a
    // later activation keeps the same objects.
    if (!isConnected() || Connections_data_is_loaded)
        return;
    Connections_data_is_loaded = true;
    freeFurtherDatabases();
    DbBinding b(this);
    const QSqlDatabase db = b.database();
    // A database whose schema step has not run yet has no list: it has no further databases either.
    if (!Dialect::tableExists(db, QStringLiteral("XQDATABASES")))
        return;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("Select * from XQDATABASES ORDER BY DB_ID");
    if (!q.exec(sql))
        throw Dialect::toDbError(db, q.lastError(), sql);
    const QSqlRecord r = q.record();
    const int iId = r.indexOf(QStringLiteral("DB_ID")), iActive = r.indexOf(QStringLiteral("DB_ACTIVE")),
              iIni = r.indexOf(QStringLiteral("DB_INI_FILE")),
              iTrn = r.indexOf(QStringLiteral("DB_TRN_FILE"));
    while (q.next()) {
        const int id = q.value(iId).toInt();
        // Number 0 stands for this object itself, so an entry needs a number above 0, and its
        // DB_ACTIVE must be T.
        if (id <= 0 || q.value(iActive).toString().trimmed() != QLatin1String("T"))
            continue;
        // Made here but not connected; Activate_connections() does that after the list is
        // complete. Number 2 gets the name roririro2.
        auto* c = new TQZRZQDBConnection(this);
        c->DataBase_Number = id;
        c->databasename = QStringLiteral("roririro") + QString::number(id);
        c->Db_params_file_name = q.value(iIni).toString().trimmed();
        c->Sql_trn_file_name = q.value(iTrn).toString().trimmed();
        Db_List.append({QString::number(id), c});
    }
}

void TZQ_DATABASE_OBJECT::Set_thread_safe() {
    // Counts the requests, so the mode lasts until each has been taken back by
    // clear_thread_safe().
    ++thread_safe_counter;
    Thread_safe_mode = true;
}

void TZQ_DATABASE_OBJECT::clear_thread_safe() {
    int v = thread_safe_counter.load();
    // Lowers the counter without going below zero. When another thread changes it in between, the
    // exchange fails and puts the current value into v, and the test runs again.
    while (v > 0 && !thread_safe_counter.compare_exchange_weak(v, v - 1)) {
    }
    Thread_safe_mode = thread_safe_counter.load() > 0;
}

void TZQ_DATABASE_OBJECT::get_Tablenames(QStringList& list, int dbNumber) {
    list.clear();
    TQZRZQDBConnection* c = databaseByNumber(dbNumber);
    if (!c)
        return;
    DbBinding b(c);
    const QStringList names = Dialect::tableNames(b.database());
    for (const QString& n : names) {
        const int dot = n.indexOf(QLatin1Char('.'));
        const QString name = (dot >= 0 ? n.mid(dot + 1) : n).toUpper();
        // In the main database a table is listed when the first two letters of its name occur in
        // this text: public.xqusers was cut to XQUSERS and passes by XQ, GENINFO does not. A
        // further database lists all its tables.
        if (dbNumber == 0 && !QStringLiteral("XQ&BO").contains(name.left(2)))
            continue;
        list << name;
    }
}

TQZRZQDBConnection* TZQ_DATABASE_OBJECT::databaseByNumber(int number) {
    if (number == 0)
        return this;
    for (auto& e : Db_List)
        if (e.second->DataBase_Number == number)
            return e.second;
    return nullptr;
}

TQZRZQDBConnection* TZQ_DATABASE_OBJECT::databaseByName(const QString& alias) {
    // Case is ignored for the main name only; a further database must be named exactly.
    if (alias.compare(databasename, Qt::CaseInsensitive) == 0)
        return this;
    for (auto& e : Db_List)
        if (e.second->databasename == alias)
            return e.second;
    return nullptr;
}

TZQ_DATABASE_OBJECT* ZQ_DATABASE_OBJECT() {
    return g_database.load();
}
void Set_ZQ_DATABASE_OBJECT(TZQ_DATABASE_OBJECT* db) {
    g_database = db;
}

// ----------------------------------------------------------------------------------------------
// Transactions

namespace {
TQZRZQDBConnection* connectionByNumber(int dbNumber) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    // A missing object or an unknown number becomes an exception here, so DbTransaction need not
    // test for null.
    TQZRZQDBConnection* c = z ? z->databaseByNumber(dbNumber) : nullptr;
    if (!c)
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("No database number %1").arg(dbNumber));
    return c;
}

void execOrThrow(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Dialect::toDbError(db, q.lastError(), sql);
}

// The begin or the commit of a transaction: one that fails stored nothing of its work, and the same
// work may succeed once the database answers again, whatever the driver's words.
void beginOrCommit(const QSqlDatabase& db, const QString& sql) {
    try {
        execOrThrow(db, sql);
    } catch (const DbError& e) {
        // An error that already means no answer keeps its kind, because Retry_On_Busy() looks for
        // Busy and Deadlock. Another one is thrown again as LostConnection, which makes
        // notAnswered() true for it as well.
        if (e.notAnswered())
            throw;
        throw DbError(DbError::Kind::LostConnection, e.text(), e.nativeCode());
    }
}
} // namespace

struct DbTransaction::Impl {
    // Held as long as the transaction object lives, so that a pool slot and its connection cannot
    // pass to another thread in between.
    DbBinding binding;
    QString savepoint; // empty for the outermost transaction
    bool done = false;
};

// Starts a transaction on the calling thread's connection, or a savepoint when one is already open
// there. It ends with commit() or, without that, with the destructor undoing the work.
DbTransaction::DbTransaction(int dbNumber) : d(std::make_unique<Impl>()) {
    d->binding = DbBinding(connectionByNumber(dbNumber));
    const QSqlDatabase db = d->binding.database();
    int& depth = d->binding.transactionDepth();
    if (depth == 0) {
        beginOrCommit(db, Dialect::beginWriteSql(Dialect::kindOf(db)));
    } else {
        // A transaction inside another commits with it: a savepoint.
        d->savepoint = QStringLiteral("sov_tx_%1").arg(depth);
        // The depth names the savepoint: the second level is sov_tx_1 and the third sov_tx_2, so
        // levels open together have different names.
        execOrThrow(db, QStringLiteral("SAVEPOINT ") + d->savepoint);
    }
    // Raised only after the statement succeeded. When that throws, the object was never built and
    // its destructor does not run, so the depth still matches.
    ++depth;
    Note_Transaction_Begun();
}

DbTransaction::~DbTransaction() {
    if (d->done)
        return;
    try {
        const QSqlDatabase db = d->binding.database();
        QSqlQuery q(db);
        if (d->savepoint.isEmpty()) {
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            // Rolling back to a savepoint undoes the work but leaves the savepoint in place; the
            // release then removes it, and the outer transaction can go on.
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + d->savepoint);
            q.exec(QStringLiteral("RELEASE SAVEPOINT ") + d->savepoint);
        }
    } catch (...) {
        // The connection is gone (database() throws): the server has ended the transaction with it.
        logEndingFailure(QStringLiteral("Rolling back a transaction"));
    }
    // Lowered even when the connection is gone. Otherwise reopen() would go on seeing an open
    // transaction in the slot and refuse to open it anew.
    int& depth = d->binding.transactionDepth();
    if (depth > 0)
        --depth;
    Note_Transaction_Ended();
}

void DbTransaction::commit() {
    if (d->done)
        throw DbError(DbError::Kind::General, QStringLiteral("The transaction has already ended"));
    const QSqlDatabase db = d->binding.database();
    if (d->savepoint.isEmpty()) {
        // What a commit stores must reach the database itself, however lately its file was seen.
        d->binding.connection()->requireFile(true);
        beginOrCommit(db, QStringLiteral("COMMIT"));
    } else {
        // The inner work becomes part of the outer transaction and is stored only if that one
        // commits.
        execOrThrow(db, QStringLiteral("RELEASE SAVEPOINT ") + d->savepoint);
    }
    // Set only after the statement went through: a commit that throws leaves it false, and the
    // destructor then rolls back.
    d->done = true;
    int& depth = d->binding.transactionDepth();
    if (depth > 0)
        --depth;
    Note_Transaction_Ended();
}

// Runs the step once more after 50 ms when the database was busy or a deadlock struck; a second
// failure goes to the caller. The step is repeated from its start, so it must leave nothing behind
// when it fails, as one wrapped in its own transaction does.
void Retry_On_Busy(const std::function<void()>& step) {
    try {
        step();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Busy && e.kind() != DbError::Kind::Deadlock)
            throw;
        QThread::msleep(50);
        step();
    }
}

// ----------------------------------------------------------------------------------------------
// Named SQL texts of each connection

void TQZRZQDBConnection::Load_Sql_Trn_File() {
    // Cleared before the file is tried, so a missing file leaves no texts of an earlier load in
    // use.
    Clear_Sql_Trn_List(FSql_Trn_List);
    QFile file(Sql_trn_file_name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Show_Msg(QStringLiteral("Sql Tran file not found : ") + Sql_trn_file_name);
        return;
    }
    Fill_Sql_Trn_List(FSql_Trn_List, Parse_Sql_Trn_Text(QString::fromUtf8(file.readAll())));
}

QString TZQ_DATABASE_OBJECT::trn_sql(const QString& name, const QVariantList& values, int dbNumber) {
    TQZRZQDBConnection* db = databaseByNumber(dbNumber);
    if (!db)
        return QString();
    // Macros are expanded before the values are filled in, so a value that looks like a macro is
    // left as it is. An unknown name or database gives an empty string.
    const QString text = Find_Sql_Trn(db->FSql_Trn_List, name);
    if (text.isEmpty())
        return QString();
    // Macro dates are always written for the main database, whatever database the text is for.
    return Fill_Sql_Placeholders(
        Expand_Sql_Macros_With(text, [this](DateTime d) { return Trn_Sql_Date(0, d); }), values);
}

// Takes the text named DATE from the given database's own list as the pattern, so each database
// can write dates in its own form.
QString TZQ_DATABASE_OBJECT::Trn_Sql_Date(int dbNumber, DateTime date) {
    TQZRZQDBConnection* db = databaseByNumber(dbNumber);
    if (!db)
        return QString();
    // The offset is the global object's, whichever database the date is for.
    return Format_Sql_Date(Find_Sql_Trn(db->FSql_Trn_List, QStringLiteral("DATE")), date, Db_date_offset);
}

QString TZQ_DATABASE_OBJECT::Trn_Sql_float(int dbNumber, double value) const {
    return Sql_Float(dbNumber, value);
}
