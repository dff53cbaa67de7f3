#pragma once
// Connections: the one global database object, the further databases of XQDATABASES with their named
// SQL texts, the thread-safe mode with its pool, and transactions.

#include "core/db/db.h"
#include "core/types/datetime.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

class TSQL_Obj;

// ----------------------------------------------------------------------------------------------
// Connections
//
// The definition file's parameters pick the kind: Provider=SQLITE with Data Source=<file>;
// Provider=PGSQL with Data Source=<host>[:<port>], Initial Catalog, User ID, Password and, for a
// private schema, Schema=<name> (the search path becomes "<name>, public"); Provider=ODBC passes the
// other parameters on as the ODBC connection text. TimeOut is the connect time-out in seconds and,
// on SQLite, the time a statement waits for another writer. GENERAL/SQL_COMMAND_TIMEOUT (seconds, 0
// for none) limits every statement on PostgreSQL: each connection sets it for its session when it
// opens, so it holds for every statement on it.
//
// A Qt connection belongs to the thread that opened it. The thread that connected uses the
// connection itself; any other thread gets one pooled connection of its own (at most kPoolSize
// threads at once), opened in that thread, and keeps it while any query bound to it exists. When all
// are taken the request is logged with code 991 and the query fails with a DbError: a connection is
// never shared across threads.
//
// A database that stops answering (its server stopped, the network or the file gone) is waited for:
// from the first connection found lost (a statement failing for it, the driver closing it, a new one
// refused, an SQLite database's file no longer there) every statement on that database fails at once with
// LostConnection, no thread waiting on a connection that cannot come, while a probe thread tries a connection
// every second. Once one opens, each thread's connection is opened again at its next statement, outside any
// transaction it had (that transaction is gone with the old connection and fails). The loss goes to the error
// log once, the return to the main log.

class TQZRCustomConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kPoolSize = 30;

    explicit TQZRCustomConnection(QObject* owner = nullptr);
    ~TQZRCustomConnection() override;

    QString QZR_connectionString; // the parameters joined by ";"; never shown unmasked
    bool Thread_safe_mode = false;

    // The Qt connection name the calling thread uses: the connection itself on the thread that
    // connected, the thread's pooled connection elsewhere (empty while the thread holds none).
    QString get_connection();
    // The connection text with its password masked, for messages and logs: each parameter is masked
    // before they are joined, so a password holding ";" or "=" shows no part of itself.
    QString maskedConnectionString() const;

    DbKind kind() const { return m_kind; }
    bool isConnected() const;
    // Whether the database answers: false from a connection found lost until the probe connects again.
    bool answers() const;
    // A connection of this database was found lost: starts the wait for it (once, whatever the thread).
    void noteLost(const QString& why);
    // Throws as a lost connection when an SQLite database's file is no longer where it was opened (the
    // wait for it begun). Looked for at most every quarter of a second unless `now`.
    void requireFile(bool now);
    // Pooled connections held by threads at the moment (for tests and diagnostics).
    int pooledInUse() const;

protected:
    DbKind m_kind = DbKind::Unknown;
    QStringList m_params;         // the parameters QZR_connectionString was joined from
    QStringList m_openParams;     // the parameters the Qt connections are opened with
    int m_commandTimeoutSec = 30; // GENERAL/SQL_COMMAND_TIMEOUT, read on the thread that connects
    // Opens the Qt connection of the calling thread under the given name; throws DbError.
    QSqlDatabase openThreadConnection(const QString& name);
    void openOwnConnection(); // the connection itself, on the calling thread; throws DbError
    void closeAllConnections();
    void stopProbe(); // waits for the probe's attempt under way, if any

private:
    friend class DbBinding;
    struct Impl;
    std::unique_ptr<Impl> d;
    // The probe's loop: a connection tried every second until one opens.
    void probe();
    // The calling thread's connection of a slot opened again once the database answers; throws DbError.
    QSqlDatabase reopen(int slot, const QString& name);
};

// The calling thread's hold on one database: the Qt connection it may use, kept open while the
// binding lives. Queries hold one; so do transactions and the schema step.
class DbBinding {
public:
    DbBinding() = default;
    // Binds for the calling thread. Invalid when the pool is full (logged with 991 when logFull).
    explicit DbBinding(TQZRCustomConnection* conn, bool logFull = true);
    ~DbBinding();
    DbBinding(DbBinding&& other) noexcept;
    DbBinding& operator=(DbBinding&& other) noexcept;
    DbBinding(const DbBinding&) = delete;
    DbBinding& operator=(const DbBinding&) = delete;

    bool isValid() const { return m_slot >= 0 && m_conn; }
    bool onCallingThread() const;
    TQZRCustomConnection* connection() const { return m_conn.data(); }
    int slot() const { return m_slot; } // 0 = the connection itself, 1.. pooled
    // The Qt connection, opened in the calling thread when needed; throws DbError.
    QSqlDatabase database() const;
    // Open transactions and savepoints of this thread on this connection.
    int& transactionDepth() const;
    void release();

    // The calling thread's identity: unlike system thread ids, never reused by a later thread.
    static quint64 callingThread();

private:
    QPointer<TQZRCustomConnection> m_conn;
    int m_slot = -1;
    quint64 m_thread = 0;
};

class TQZRZQDBConnection : public TQZRCustomConnection {
    Q_OBJECT
public:
    explicit TQZRZQDBConnection(QObject* owner = nullptr);
    ~TQZRZQDBConnection() override;

    QHash<QString, TSQL_Obj*> FSql_Trn_List; // upper-cased name -> named SQL text; owned
    QStringList ParamsList;                  // connection parameters, "Name=Value" each
    bool Connection_data_loaded = false;
    int DataBase_Number = 0;
    QString databasename = QStringLiteral("roririro");
    int Db_date_offset = 0;
    QString Sql_trn_file_name = QStringLiteral("*");
    QString Db_params_file_name = QStringLiteral("*");

    bool Connect();
    void Disconnect();
    void Build_Connection_String();
    void Apply_Ini_Params();
    // Reads the SQL translation file into FSql_Trn_List (the reader lives with the SQL texts).
    void Load_Sql_Trn_File();
    // The parameters a connection uses when the definition file is not set.
    static QStringList Built_In_Params();
};

// The embedded database of the installation: <ROOT>/db/sovrane.db, where ROOT is GENERAL/ROOT of
// the ini, else the installation root of the platform layer.
QString Default_Database_File();

class TZQ_DATABASE_OBJECT : public TQZRZQDBConnection {
    Q_OBJECT
public:
    explicit TZQ_DATABASE_OBJECT(QObject* owner = nullptr); // connects at once
    ~TZQ_DATABASE_OBJECT() override;

    std::atomic<int> thread_safe_counter{0};
    QList<QPair<QString, TQZRZQDBConnection*>> Db_List; // decimal DB_ID -> further database; owned
    QString Sql_decimalseparator = QStringLiteral(".");
    bool Connections_data_is_loaded = false;
    bool Connections_are_open = false;

    bool Activate_connections();
    void Load_Connections_Data();
    void Set_thread_safe();
    void clear_thread_safe();
    void get_Tablenames(QStringList& list, int dbNumber);

    // The connection of a database by number (0 = main) or nullptr.
    TQZRZQDBConnection* databaseByNumber(int number);
    TQZRZQDBConnection* databaseByName(const QString& alias);

    // Named SQL texts, date texts and number texts of a database by number (0 = main); see sql_text.h.
    QString trn_sql(const QString& name, const QVariantList& values, int dbNumber);
    QString Trn_Sql_Date(int dbNumber, DateTime date);
    QString Trn_Sql_float(int dbNumber, double value) const;

private:
    void freeFurtherDatabases();
};

// The global database object, or nullptr before the main data module made it.
TZQ_DATABASE_OBJECT* ZQ_DATABASE_OBJECT();
// Whether the main database answers (true without a database object: nothing is waited for then).
bool Database_Answers();
void Set_ZQ_DATABASE_OBJECT(TZQ_DATABASE_OBJECT* db);

// ----------------------------------------------------------------------------------------------
// Transactions: one document's writes commit together or not at all.

class DbTransaction {
public:
    explicit DbTransaction(int dbNumber = 0); // BEGIN IMMEDIATE on SQLite
    ~DbTransaction();                         // rolls back unless committed
    void commit();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Runs a step once more when the first try failed on busy or deadlock.
void Retry_On_Busy(const std::function<void()>& step);
