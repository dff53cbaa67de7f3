#pragma once
// The database layer every Part reaches the database through.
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
#include <stdexcept>
#include <vector>

class QSqlQuery;
class TQZRZQQuery;
class TQZRZQDBConnection;
class TSQL_Obj;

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

private:
    Kind m_kind;
    QString m_text;
    QString m_native;
};

// ----------------------------------------------------------------------------------------------
// Connections
//
// The definition file's parameters pick the kind: Provider=SQLITE with Data Source=<file>;
// Provider=PGSQL with Data Source=<host>[:<port>], Initial Catalog, User ID, Password and, for a
// private schema, Schema=<name> (the search path becomes "<name>, public"); Provider=ODBC passes the
// other parameters on as the ODBC connection text. TimeOut is the connect time-out in seconds and,
// on SQLite, the time a statement waits for another writer.
//
// A Qt connection belongs to the thread that opened it. The thread that connected uses the
// connection itself; any other thread gets one pooled connection of its own (at most kPoolSize
// threads at once), opened in that thread, and keeps it while any query bound to it exists. When all
// are taken the request is logged with code 991 and the query fails with a DbError: a connection is
// never shared across threads.

class TQZRCustomConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kPoolSize = 30;

    explicit TQZRCustomConnection(QObject* owner = nullptr);
    ~TQZRCustomConnection() override;

    QString QZR_connectionString; // as built from the definition file; never shown unmasked
    bool Thread_safe_mode = false;

    // The Qt connection name the calling thread uses: the connection itself on the thread that
    // connected, the thread's pooled connection elsewhere (empty while the thread holds none).
    QString get_connection();
    // The same connection text with its password masked, for messages and logs.
    QString maskedConnectionString() const;

    DbKind kind() const { return m_kind; }
    bool isConnected() const;
    // Pooled connections held by threads at the moment (for tests and diagnostics).
    int pooledInUse() const;

protected:
    DbKind m_kind = DbKind::Unknown;
    QStringList m_openParams;     // the parameters the Qt connections are opened with
    int m_commandTimeoutSec = 30; // GENERAL/SQL_COMMAND_TIMEOUT, read on the thread that connects
    // Opens the Qt connection of the calling thread under the given name; throws DbError.
    QSqlDatabase openThreadConnection(const QString& name);
    void openOwnConnection(); // the connection itself, on the calling thread; throws DbError
    void closeAllConnections();

private:
    friend class DbBinding;
    struct Impl;
    std::unique_ptr<Impl> d;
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
void Set_ZQ_DATABASE_OBJECT(TZQ_DATABASE_OBJECT* db);

// ----------------------------------------------------------------------------------------------
// Query and table

class TQZRDBParam {
public:
    TQZRZQQuery* QZRQuery = nullptr;
    QString ParamName;

    void Clear();
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsCurrency(double v);
    void setAsString(const QString& v); // trailing blanks removed
    void setAsStringAscii(const QString& v);
    void setAsDate(DateTime v);
    void setAsDateTime(DateTime v);
    void setAsTime(DateTime v);
    void setValue(const QVariant& v);

    qint64 AsInteger() const; // 0 when null
    double AsFloat() const;
    double AsCurrency() const;
    QString AsString() const;
    QString AsStringAscii() const;
    DateTime AsDate() const;
    DateTime AsDateTime() const;
    DateTime AsTime() const;
};

// One field of the current row. Reads of a null give 0, "" or a null date.
class TField {
public:
    TField() = default;
    TField(TQZRZQQuery* q, int index) : m_q(q), m_index(index) {}

    QString FieldName() const;
    bool IsNull() const;
    QVariant Value() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;        // "T"/"t"/non-zero number
    QString AsString() const;      // without trailing blanks
    QString AsStringAscii() const; // as stored
    DateTime AsDateTime() const;
    int index() const { return m_index; }

    // Writes go to the current row's edit buffer (Edit or Insert first).
    void setValue(const QVariant& v) const;
    void setAsInteger(qint64 v) const { setValue(v); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsString(const QString& v) const;
    void setAsDateTime(DateTime v) const { setValue(v.days()); }
    void Clear() const { setValue(QVariant()); }

private:
    TQZRZQQuery* m_q = nullptr;
    int m_index = -1;
};

class TQZRDBFieldSTR {
public:
    TQZRZQQuery* QZRQuery = nullptr;
    QString FieldName;
    QString AsString() const;
    QString AsStringAscii() const;
    void setAsString(const QString& v);
    void setAsStringAscii(const QString& v);
};

enum class FieldKind { Data, Calculated, Lookup };
enum class FieldType { Unknown, Integer, Float, String, DateTime, Boolean, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    FieldKind kind = FieldKind::Data;
    int size = 0;
    bool required = false;
    // Lookup fields: the value of resultField in the lookup query's row whose lookupKey equals keyField.
    QString keyField, lookupKey, resultField;
    std::shared_ptr<TQZRZQQuery> lookupDataset;
};

class TQZRZQQuery : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TQZRZQQuery(QObject* owner = nullptr);
    ~TQZRZQQuery() override;

    // --- SQL text
    QString sqlText() const;
    void setSqlText(const QString& text);
    void addSql(const QString& line); // appends a line, as SQL.Add
    void clearSql();

    // --- running
    void Open(); // throws DbError
    void Close();
    int ExecSQL(); // rows affected; throws DbError
    bool Active() const;
    void Prepare();
    int commandTimeout() const { return m_timeout; }
    // Statements run by every query of the process so far; tests use it to prove a cache was hit.
    static qint64 statementCount();

    // --- database binding
    int DatabaseNumber() const; // -1 when unbound; pooled connections count as 0
    void setDatabaseNumber(int number);
    QString databasename() const;
    void setDatabasename(const QString& alias);
    DbKind dbKind() const;
    bool RequestLive = false;

    // --- parameters and fields
    TQZRDBParam& ParamByName(const QString& name);
    TQZRDBFieldSTR& FieldSTRByName(const QString& name);
    TField FieldByName(const QString& name); // throws DbError(NoSuchField)
    TField FindField(const QString& name);   // index -1 when missing
    TField Fields(int index);
    int FieldCount() const;
    const std::vector<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when missing

    // Types a field the catalogue cannot know, such as a date under an alias; holds for later Opens too.
    void setFieldType(const QString& name, FieldType type);

    // Fields computed when read (cached per row) and looked up in another dataset; define before Open.
    void addCalcField(const QString& name, FieldType type, int size = 0);
    void addLookupField(const QString& name, const QString& keyField, std::shared_ptr<TQZRZQQuery> dataset,
                        const QString& lookupKey, const QString& resultField);

    // --- navigation (all rows are in memory after Open)
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const; // 1-based, 0 when empty
    void setRecNo(int recNo);
    bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = true);
    QVariant value(int row, int column) const;
    QVariant value(int column) const; // current row

    // --- editing, written back to the base table by its key
    // The base table and key default to the FROM table of a one-table select and its catalogued key.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    QString updateTable() const;
    State state() const { return m_state; }
    void Edit();
    void Insert();
    void Append();
    void Post(); // throws DbError; the row stays in Edit/Insert when the write fails
    void Cancel();
    void Delete(); // throws DbError

    // --- hooks
    std::function<void(TQZRZQQuery&)> BeforePost;
    std::function<void(TQZRZQQuery&)> AfterPost;
    std::function<void(TQZRZQQuery&)> AfterScroll;
    std::function<void(TQZRZQQuery&)> AfterOpen;
    std::function<void(TQZRZQQuery&)> OnNewRecord;
    // Sets the calculated fields of the current row through TField::setValue.
    std::function<void(TQZRZQQuery&)> OnCalcFields;

    // --- row security
    QString security_sql_text;
    int Security_profile = -1;
    QString Security_fld_name;
    int Security_default_value = 0;
    bool security_default_value_is_set = false;
    bool Find_security();
    // values == nullptr: the user has no entry for the profile (every non-null row).
    void set_security_sql(const QStringList* values, int defaultValue, bool defaultApplies);

    QStringList Color_lst, DB_select_lst;
    QList<QObject*> Color_objs, DB_select_objs;

    // The registration number of the screen-query registry; 0 = not registered.
    int Tag = 0;

signals:
    void dataChanged(); // rows re-read or changed (for models)
    void currentRowChanged(int row);

private:
    friend class TField;
    friend class TQZRDBParam;
    friend class TQZRDBFieldSTR;
    friend class QueryTableModel;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<FieldDef> m_fields;
    State m_state = State::Inactive;
    int m_timeout = 30;
    TQZRDBParam m_param;
    TQZRDBFieldSTR m_fieldStr;
};

// The table class: a query over one whole table, bound to the database's own connection.
class TQZRZQTable : public TQZRZQQuery {
    Q_OBJECT
public:
    explicit TQZRZQTable(QObject* owner = nullptr);
    QString TableName;
    void Open(); // select * from TableName
};

// Frees the objects a list holds, last first; errors while freeing one are ignored.
void Free_List_Objects(QList<QObject*>* objects);
void Free_Strings_Objects(QList<QObject*>* objects);

// Splits a text of several statements on its top-level ";" (not inside quotes, comments or $$ bodies);
// empty statements are dropped.
QStringList Split_Sql_Statements(const QString& text);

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

// Runs a statement whose failure the caller tolerates: under a savepoint inside a transaction, so
// PostgreSQL does not abort the whole transaction. Returns false (and logs nothing) on failure.
bool Exec_Tolerated(const QString& sql, int dbNumber = 0);

// Runs a step once more when the first try failed on busy or deadlock.
void Retry_On_Busy(const std::function<void()>& step);
