// The database object: definition file and ini, failed connections, further databases, thread-safe
// mode and the per-thread pool.

#include "core/db/database_file.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/schema_step.h"
#include "testsupport/db_outage.h"
#include "testsupport/db_test.h"
#include "testsupport/event_pump.h"
#include "testsupport/pg_server.h"
#include "testsupport/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

class DbConnectionTest : public DbTest {};
SOVRANE_DB_TEST(DbConnectionTest);

TEST_P(DbConnectionTest, FreshDatabaseGetsBootstrapTablesAndRowZero) {
    ASSERT_TRUE(db->Connections_are_open);
    EXPECT_EQ(db->kind(), kind());
    EXPECT_EQ(scalar("select count(*) from XQ_BR_PL where B_P_NUM = 0").toInt(), 1);
    // A second run finds everything in place.
    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_TRUE(again.createdTables.isEmpty());
    EXPECT_TRUE(again.addedColumns.isEmpty());
    EXPECT_EQ(again.rowsInserted, 0);
    QStringList tables;
    db->get_Tablenames(tables, 0);
    EXPECT_TRUE(tables.contains("XQ_BR_PL"));
    EXPECT_TRUE(tables.contains("XQDATABASES"));
}

namespace db_connection_test {
QString readFile(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_P(DbConnectionTest, IniEntryOverridesTheDefinitionFile) {
    // The definition names one SQLite file; the ini's DB_DEF entry moves Data Source elsewhere and
    // sets the password: the ini wins for both, and the password never shows.
    const QString other = path("db/other.db");
    QStringList lines = definitionLines();
    lines << "Password=fromfile";
    writeDefinition(lines, isPg() ? QByteArray("[DB_DEF]\nPassword=fromini\n")
                                  : "[DB_DEF]\nPassword=fromini\nData Source=" + other.toUtf8() + "\n");
    openDatabase(false);
    ASSERT_TRUE(db->Connections_are_open) << sink->messages.join("|").toStdString();
    EXPECT_TRUE(db->QZR_connectionString.contains("Password=fromini"));
    EXPECT_FALSE(db->QZR_connectionString.contains("fromfile"));
    EXPECT_FALSE(db->maskedConnectionString().contains("fromini"));
    EXPECT_TRUE(db->maskedConnectionString().contains("Password=*****"));
    if (!isPg()) {
        EXPECT_TRUE(QFile::exists(other));
    }
}

TEST_P(DbConnectionTest, APasswordWithSemicolonsAndEqualSignsConnectsAndNeverShows) {
    const QString password = QStringLiteral("pre;S3mi=Co;lon");
    QStringList lines = definitionLines();
    lines << "Password=" + password;
    writeDefinition(lines);
    openDatabase(false);
    ASSERT_TRUE(db->Connections_are_open) << sink->messages.join("|").toStdString();
    const QString masked = db->maskedConnectionString();
    EXPECT_TRUE(masked.endsWith(";Password=*****")) << masked.toStdString();
    EXPECT_FALSE(masked.contains("S3mi") || masked.contains("lon")) << masked.toStdString();
    // The server gets the password whole, never cut at its ";" (the test server trusts every login,
    // so what reaches the driver is what can be checked).
    if (isPg()) {
        EXPECT_EQ(QSqlDatabase::database(db->get_connection(), false).password(), password);
    }
    EXPECT_EQ(scalar("select 1").toInt(), 1);
}

TEST_P(DbConnectionTest, FurtherDatabasesSkipInactiveRowsAndStopAtTheFirstFailure) {
    const QString good =
        writeFile("db/further.udl", "Provider=SQLITE\nData Source=" + path("db/f.db").toUtf8() + "\n");
    struct Case {
        QStringList rows; // values for XQDATABASES
        bool open;
        QStringList listed;
        QStringList connected;
    } cases[] = {
        {{"1, 'T', '" + good + "'", "2, 't', '" + good + "'", "0, 'T', '" + good + "'",
          "-3, 'T', '" + good + "'"},
         true,
         {"1"},
         {"1"}},
        {{"4, 'T', '" + path("db/missing.udl") + "'", "5, 'T', '" + good + "'"}, false, {"4", "5"}, {}},
    };
    for (const Case& c : cases) {
        exec("delete from XQDATABASES");
        for (const QString& r : c.rows)
            exec("insert into XQDATABASES (DB_ID, DB_ACTIVE, DB_INI_FILE, DB_TRN_FILE) values (" + r + ", '" +
                 shippedSqlTrnFile(DbKind::SQLite) + "')");
        sink->messages.clear();
        openDatabase(false);
        EXPECT_EQ(db->Connections_are_open, c.open);
        QStringList listed, connected;
        for (const auto& e : db->Db_List) {
            listed << e.first;
            if (e.second->isConnected())
                connected << e.first;
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(connected, c.connected);
        if (!c.open) {
            // One message for the missing file, one naming the database that failed; none for 5.
            ASSERT_EQ(sink->messages.size(), 2) << sink->messages.join("|").toStdString();
            EXPECT_TRUE(sink->messages[1].startsWith("Wrong Connection String :"));
            EXPECT_TRUE(sink->messages[1].contains("roririro4"));
        } else {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
            EXPECT_EQ(db->databaseByName("roririro1"), db->databaseByNumber(1));
        }
    }
}

TEST_P(DbConnectionTest, ThreadSafeModeCountsItsCallers) {
    db->Set_thread_safe();
    db->Set_thread_safe();
    db->clear_thread_safe();
    EXPECT_TRUE(db->Thread_safe_mode);
    db->clear_thread_safe();
    EXPECT_FALSE(db->Thread_safe_mode);
    db->clear_thread_safe(); // one too many leaves the counter at 0
    EXPECT_EQ(db->thread_safe_counter.load(), 0);
}

TEST_P(DbConnectionTest, WorkerThreadFillsADatasetThatTheMainThreadReads) {
    db->Set_thread_safe();
    std::unique_ptr<TQZRZQQuery> shadow;
    std::string error;
    std::thread worker([&] {
        try {
            auto q = std::make_unique<TQZRZQQuery>();
            q->setSqlText("select B_P_NUM, B_P_NAME from XQ_BR_PL");
            q->Open();
            EXPECT_NE(db->get_connection(), QString());
            shadow = std::move(q);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    db->clear_thread_safe();
    ASSERT_EQ(error, "");
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->RecordCount(), 1);
    EXPECT_EQ(shadow->FieldByName("b_p_num").AsInteger(), 0);
    EXPECT_EQ(db->pooledInUse(), 1); // the dataset still holds its thread's connection
    shadow->Open();                  // reopened on the main thread: the main connection
    EXPECT_EQ(db->pooledInUse(), 0);
    EXPECT_EQ(shadow->RecordCount(), 1);
}

TEST_P(DbConnectionTest, PoolOfThirtyThenCode991AndACleanFailure) {
    db->Set_thread_safe();
    std::vector<std::unique_ptr<TQZRZQQuery>> held;
    auto onWorker = [&](bool keep) {
        std::string error;
        std::thread t([&] {
            auto q = std::make_unique<TQZRZQQuery>();
            q->setSqlText("select count(*) from XQ_BR_PL");
            try {
                q->Open();
                if (keep)
                    held.push_back(std::move(q));
            } catch (const DbError& e) {
                error = e.what();
            }
        });
        t.join();
        return error;
    };
    for (int i = 0; i < TQZRCustomConnection::kPoolSize; ++i)
        ASSERT_EQ(onWorker(true), "") << i;
    EXPECT_EQ(db->pooledInUse(), TQZRCustomConnection::kPoolSize);
    EXPECT_FALSE(readFile(path("err.log")).contains("991"));

    EXPECT_NE(onWorker(false), "");
    const QString log = readFile(path("err.log"));
    EXPECT_EQ(log.count("Can not find connection in non critical section"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("991"));

    // The main thread keeps its own connection.
    EXPECT_EQ(scalar("select count(*) from XQ_BR_PL").toInt(), 1);
    // A freed dataset frees its thread's connection for the next thread.
    held.pop_back();
    EXPECT_EQ(onWorker(false), "");
    held.clear();
    EXPECT_EQ(db->pooledInUse(), 0);
    db->clear_thread_safe();
}

TEST_P(DbConnectionTest, TableNamesOfTheMainDatabaseKeepOnlyXqAndBo) {
    exec("create table BO_THING (A INTEGER)");
    exec("create table OTHER_THING (A INTEGER)");
    QStringList names;
    db->get_Tablenames(names, 0);
    EXPECT_TRUE(names.contains("BO_THING"));
    EXPECT_FALSE(names.contains("OTHER_THING"));
    db->get_Tablenames(names, 9); // no such database
    EXPECT_TRUE(names.isEmpty());
}

// ----------------------------------------------------------------------------------------------
// Connections that fail, whatever the server

// A test process that ends without its tear-down (a death test's child ends with _Exit) leaves its
// database on the server; the next process sweeps the databases of processes no longer running,
// and only those.
TEST_P(DbConnectionTest, DatabasesOfEndedTestProcessesAreSwept) {
    if (!isPg())
        GTEST_SKIP() << "the server's databases only";
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("0.05")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString left = QStringLiteral("t_%1_1").arg(deadPid);
    const QString mine = QStringLiteral("t_%1_424242").arg(QCoreApplication::applicationPid());
    PgAdmin().exec(QStringLiteral("CREATE DATABASE %1").arg(left));
    PgAdmin().exec(QStringLiteral("CREATE DATABASE %1").arg(mine));
    // Another test process starting meanwhile may sweep it first: what counts is that it is gone.
    Drop_Dead_Process_Databases();
    const auto exists = [](const QString& name) {
        return PgAdmin()
            .scalar(QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(name))
            .toInt();
    };
    EXPECT_EQ(exists(left), 0);
    EXPECT_EQ(exists(mine), 1);
    PgAdmin().exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(mine));
}

class DbDefinitionTest : public TestEnv {
protected:
    // The installation's SQL translation file, so only the definition file is in question here.
    QByteArray trnLine() const {
        return "db_Sql_Trn=" + writeFile("sql.trn", "DATE==[&6];\n").toUtf8() + "\n";
    }
    std::unique_ptr<TZQ_DATABASE_OBJECT> connectWith(const QByteArray& definition,
                                                     const QByteArray& iniExtra = {}) {
        const QString def = writeFile("db/sovrane.udl", definition);
        setIni("[GENERAL]\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\ndb_def=" + def.toUtf8() + "\n" +
               trnLine() + iniExtra);
        return std::make_unique<TZQ_DATABASE_OBJECT>();
    }
};

// The programs create the embedded database only on a new installation's first start; a file deleted
// or moved later stops them with its name instead of coming back empty.
TEST_F(DbDefinitionTest, AMissingDatabaseFileIsCreatedOnlyForANewInstallation) {
    const QString file = path("db/sovrane.db");
    const QByteArray definition = "Provider=SQLITE\nData Source=" + file.toUtf8() + "\n";
    const struct {
        const char* what;
        bool program; // the programs clear the permission; tools and tests keep it
        bool marker;  // the new installation's marker beside the file
        bool opens;
    } cases[] = {
        {"a program, file gone", true, false, false},
        {"a program, new installation", true, true, true},
        {"a tool", false, false, true},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        QFile::remove(New_Database_Marker(file));
        if (c.marker)
            writeFile("db/sovrane.db.new", "");
        Set_Create_Missing_Database(!c.program);
        sink->messages.clear();
        {
            auto db = connectWith(definition);
            EXPECT_EQ(db->Connections_are_open, c.opens) << c.what;
            EXPECT_EQ(QFile::exists(file), c.opens) << c.what;
            if (!c.opens) {
                ASSERT_EQ(sink->messages.size(), 1) << c.what;
                EXPECT_TRUE(sink->messages[0].contains("The database file is missing: " + file))
                    << sink->messages[0].toStdString();
            }
        }
        // The first start used the marker up.
        EXPECT_FALSE(QFile::exists(New_Database_Marker(file))) << c.what;
    }
    Set_Create_Missing_Database(true);
}

TEST_F(DbDefinitionTest, FailedConnectionsShowOneMaskedMessage) {
    QDir().mkpath(path("ro"));
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool rootIgnoresPermissions = QFileInfo(path("ro")).isWritable();
    struct Case {
        QByteArray definition;
        const char* reason; // part of the message
    } cases[] = {
        {"Provider=PGSQL\nData Source=127.0.0.1:1\nInitial Catalog=x\nUser ID=u\nPassword=secret\n", ""},
        {"Provider=SQLITE\nData Source=" + path("nofolder/x.db").toUtf8() + "\nPassword=secret\n",
         "does not exist"},
        {"Provider=MSSQL\nData Source=x\nPassword=secret\n", "Unknown Provider"},
        // Each parameter is masked whole, whatever the password holds.
        {"Provider=MSSQL\nData Source=x\nPassword=pre;secret;Colon=secret\n", "Unknown Provider"},
        {"Provider=MSSQL\nData Source=x\npwd = ;secret\n", "Unknown Provider"},
        {"Provider=SQLITE\njunk line\nData Source=" + path("x.db").toUtf8() + "\nPassword=secret\n",
         "junk line"},
        {"Provider=SQLITE\nData Source=" + path("ro/x.db").toUtf8() + "\nPassword=secret\n",
         "cannot be written"},
    };
    for (const Case& c : cases) {
        if (rootIgnoresPermissions && QByteArray(c.reason) == "cannot be written")
            continue;
        sink->messages.clear();
        auto db = connectWith(c.definition);
        EXPECT_FALSE(db->Connections_are_open) << c.definition.toStdString();
        EXPECT_FALSE(db->isConnected());
        ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
        const QString m = sink->messages[0];
        EXPECT_TRUE(m.startsWith("Wrong Connection String :")) << m.toStdString();
        EXPECT_FALSE(m.contains("secret")) << m.toStdString();
        EXPECT_TRUE(m.contains("Password=*****") || m.contains("pwd =*****")) << m.toStdString();
        EXPECT_TRUE(m.contains(c.reason)) << m.toStdString();
        // A query on a database that is not connected fails cleanly.
        Set_ZQ_DATABASE_OBJECT(db.get());
        TQZRZQQuery q;
        q.setSqlText("select 1");
        EXPECT_THROW(q.Open(), DbError);
        Set_ZQ_DATABASE_OBJECT(nullptr);
    }
    QFile::setPermissions(path("ro"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A PostgreSQL server on loopback that turns every login away with one error reply, as a server does
// whose connections are all taken: it declines encryption, reads the start-up message, answers the
// error and closes.
class RefusingPgServer {
public:
    RefusingPgServer(const QByteArray& code, const QByteArray& message) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        QByteArray fields;
        for (const auto& [type, value] :
             {std::pair<char, QByteArray>{'S', "FATAL"}, {'V', "FATAL"}, {'C', code}, {'M', message}})
            fields += type + value + '\0';
        fields += '\0';
        m_reply = 'E' + bigEndian(quint32(fields.size() + 4)) + fields;
        m_thread = std::thread([this] { serve(); });
    }
    ~RefusingPgServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    static QByteArray bigEndian(quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    }
    static bool readAll(int fd, char* to, size_t n) {
        while (n > 0) {
            const ssize_t got = ::recv(fd, to, n, 0);
            if (got <= 0)
                return false;
            to += got;
            n -= size_t(got);
        }
        return true;
    }
    void serve() {
        while (!m_stop) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            for (;;) {
                unsigned char head[8];
                if (!readAll(fd, reinterpret_cast<char*>(head), 8))
                    break;
                const quint32 len =
                    quint32(head[0]) << 24 | quint32(head[1]) << 16 | quint32(head[2]) << 8 | head[3];
                const quint32 what =
                    quint32(head[4]) << 24 | quint32(head[5]) << 16 | quint32(head[6]) << 8 | head[7];
                std::vector<char> rest(len > 8 ? len - 8 : 0);
                if (!rest.empty() && !readAll(fd, rest.data(), rest.size()))
                    break;
                constexpr quint32 kSslRequest = 80877103, kGssRequest = 80877104;
                if (what == kSslRequest || what == kGssRequest) {
                    ::send(fd, "N", 1, MSG_NOSIGNAL);
                    continue;
                }
                ::send(fd, m_reply.constData(), size_t(m_reply.size()), MSG_NOSIGNAL);
                break;
            }
            ::close(fd);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    QByteArray m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A server whose connections are all taken says so; the office is told the server is full, not that
// its definition is wrong. Any other refusal still points at the definition.
TEST_F(DbDefinitionTest, AFullServerIsReportedAsFull) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "no PostgreSQL driver";
    struct Case {
        QByteArray code, reply;
        bool full;
    } cases[] = {
        {"53300", "sorry, too many clients already", true},
        {"53300", "remaining connection slots are reserved for non-replication superuser connections", true},
        {"53300", "too many connections for role \"office\"", true},
        {"28P01", "password authentication failed for user \"office\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        RefusingPgServer server(c.code, c.reply);
        sink->messages.clear();
        auto db = connectWith(QByteArray("Provider=PGSQL\nData Source=127.0.0.1:") +
                              QByteArray::number(server.port()) +
                              "\nInitial Catalog=plants\nUser ID=office\nPassword=secret\nTimeOut=5\n");
        EXPECT_FALSE(db->Connections_are_open);
        ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
        const QString m = sink->messages[0];
        EXPECT_EQ(m.startsWith("The database server refused the connection, it has no free connections :"),
                  c.full)
            << m.toStdString();
        EXPECT_EQ(m.startsWith("Wrong Connection String :"), !c.full) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.reply))) << m.toStdString();
        EXPECT_FALSE(m.contains("secret")) << m.toStdString();
    }
}

TEST_F(DbDefinitionTest, MissingFileInAnExistingFolderIsCreated) {
    QDir().mkpath(path("db"));
    auto db = connectWith("Provider=SQLITE\nData Source=" + path("db/new.db").toUtf8() + "\n");
    EXPECT_TRUE(db->Connections_are_open);
    EXPECT_TRUE(QFile::exists(path("db/new.db")));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(DbDefinitionTest, WithoutADefinitionTheEmbeddedDatabaseOfTheInstallation) {
    QDir().mkpath(path("db"));
    setIni("[GENERAL]\nROOT=" + path("").toUtf8() + "\n" + trnLine());
    TZQ_DATABASE_OBJECT db;
    EXPECT_EQ(sink->messages, QStringList{"DB Definition file not defined, defualts installed"});
    const QString file = QDir::cleanPath(path("db/sovrane.db"));
    EXPECT_EQ(db.QZR_connectionString, "Provider=SQLITE;Data Source=" + file + ";TimeOut=10");
    EXPECT_TRUE(db.Connections_are_open);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(DbDefinitionTest, DefinitionFileNotFound) {
    setIni("[GENERAL]\ndb_def=" + path("nowhere.udl").toUtf8() + "\n" + trnLine());
    TZQ_DATABASE_OBJECT db;
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[0], "DB Definition file not found  : " + path("nowhere.udl"));
    EXPECT_TRUE(sink->messages[1].startsWith("Wrong Connection String :"));
    EXPECT_FALSE(db.Connections_are_open);
}

TEST_F(DbDefinitionTest, WindowsPathsOfOlderSettingsMapBelowTheInstallationRoot) {
    ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    QDir().mkpath(path("root/db"));
    writeFile("root/db/sovrane.udl", "Provider=SQLITE\nData Source=C:\\Quenta\\db\\old.db\n");
    setIni("[GENERAL]\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\ndb_def=C:\\Quenta\\db\\sovrane.udl\n");
    TZQ_DATABASE_OBJECT db;
    EXPECT_TRUE(db.Connections_are_open) << sink->messages.join("|").toStdString();
    EXPECT_TRUE(QFile::exists(path("root/db/old.db")));
}

} // namespace db_connection_test

// The database stops while the program works and comes back, with a server of the test's own (or, on
// SQLite, its file moved away and the main connection closed).
class DatabaseStop : public WithDbOutage<DbTest> {
protected:
    // The rows of the plant tree, read on the calling thread.
    static int plants() {
        TQZRZQQuery q;
        q.setSqlText("select count(*) as N from XQ_BR_PL");
        q.Open();
        return int(q.FieldByName("N").AsInteger());
    }
    // The same on a thread of its own: the count, or the kind of the error.
    static std::variant<int, DbError::Kind> plantsOnAWorker() {
        std::variant<int, DbError::Kind> out = 0;
        std::thread worker([&] {
            try {
                out = plants();
            } catch (const DbError& e) {
                out = e.kind();
            }
        });
        worker.join();
        return out;
    }
};
SOVRANE_DB_TEST(DatabaseStop);

// Once the stop is found (here by a commit) every statement fails at once as a lost connection, on the
// main thread and on a worker, and one line of the error log says the database is waited for; once it answers
// each thread's next statement opens its connection again, and a transaction open across the stop failed as a
// whole.
TEST_P(DatabaseStop, StatementsFailAtOnceMeanwhileAndEachThreadConnectsAgainOnceItAnswers) {
    ASSERT_EQ(plants(), 1);
    ASSERT_EQ(plantsOnAWorker(), (std::variant<int, DbError::Kind>(1)));
    auto open = std::make_unique<DbTransaction>();
    exec("update XQ_BR_PL set B_P_NAME = 'Lost' where B_P_NUM = 0");
    ASSERT_TRUE(outage->stop(sqliteFile)) << outage->error().toStdString();
    // The commit finds the database gone however lately it was last seen: its work is stored nowhere else.
    EXPECT_THROW(open->commit(), DbError);
    open.reset();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        try {
            plants();
            ADD_FAILURE() << "read while the database is away";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::LostConnection) << e.text().toStdString();
        }
        EXPECT_FALSE(db->answers());
    }
    EXPECT_EQ(plantsOnAWorker(), (std::variant<int, DbError::Kind>(DbError::Kind::LostConnection)));
    EXPECT_EQ(readBytes(path("err.log")).count("The database does not answer, waiting for it"), 1);

    ASSERT_TRUE(outage->start()) << outage->error().toStdString();
    ASSERT_TRUE(pumpUntil([this] { return db->answers(); }, 30000));
    EXPECT_EQ(plants(), 1);
    EXPECT_EQ(plantsOnAWorker(), (std::variant<int, DbError::Kind>(1)));
    EXPECT_NE(scalar("select B_P_NAME from XQ_BR_PL where B_P_NUM = 0").toString(), "Lost") << "rolled back";
    EXPECT_EQ(readBytes(path("err.log")).count("The database does not answer, waiting for it"), 1);
    EXPECT_TRUE(readBytes(path("main.log")).contains("The database answers again"));
}
