/*
 * Reads which PostgreSQL server the tests use, runs administration statements on it and can bring
 * up a private server. The server text is parsed anew at each use, so a changed variable applies
 * to the next connection or definition. Each PgAdmin owns one named Qt connection from its
 * constructor to its destructor. The private server is run by a script that gets a command and the
 * server's folder.
 */
#include "testsupport/pg_server.h"

#include "core/db/db.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

QHash<QString, QString> Pg_Test_Server() {
    QHash<QString, QString> m;
    const QString env = qEnvironmentVariable("SOVRANE_TEST_PG");
    for (const QString& part : env.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        // Only the first equals sign divides, so "password=a=b" gives "a=b"; a part without a key
        // is dropped. A key given twice keeps its last value.
        if (eq > 0)
            m.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return m;
}

QStringList Pg_Definition_Lines(const QString& database) {
    const QHash<QString, QString> e = Pg_Test_Server();
    if (e.isEmpty())
        return {};
    QStringList l{QStringLiteral("Provider=PGSQL"),
                  QStringLiteral("Data Source=%1:%2")
                      .arg(e.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
                           e.value(QStringLiteral("port"), QStringLiteral("5432"))),
                  QStringLiteral("Initial Catalog=") +
                      (database.isEmpty() ? e.value(QStringLiteral("dbname")) : database),
                  QStringLiteral("User ID=") + e.value(QStringLiteral("user"))};
    if (e.contains(QStringLiteral("password")))
        l << QStringLiteral("Password=") + e.value(QStringLiteral("password"));
    return l;
}

PgAdmin::PgAdmin(const QString& database) {
    // Qt replaces a connection when another is added under the same name, so each object takes a
    // number of its own, also across threads.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("pg_admin_%1").arg(++serial);
    const QHash<QString, QString> e = Pg_Test_Server();
    QString error;
    {
        // The handle lives in a block of its own, because Qt wants no handle left on a connection
        // that is being removed; only the error text leaves the block.
        QSqlDatabase a = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        a.setHostName(e.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        a.setPort(e.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        a.setDatabaseName(database.isEmpty() ? e.value(QStringLiteral("dbname")) : database);
        a.setUserName(e.value(QStringLiteral("user")));
        a.setPassword(e.value(QStringLiteral("password")));
        if (!a.open())
            error = a.lastError().text();
    }
    if (!error.isEmpty()) {
        // The destructor does not run when a constructor throws, so the connection is removed
        // here.
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("PostgreSQL: ") + error);
    }
    exec(QStringLiteral("SET client_min_messages TO WARNING"));
}

PgAdmin::~PgAdmin() {
    // The false keeps Qt from opening a closed connection again just to close it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QVariant PgAdmin::scalar(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql))
        throw DbError(DbError::Kind::General,
                      QStringLiteral("PostgreSQL: %1 in %2").arg(q.lastError().text(), sql));
    // No row gives an invalid value, whereas a null in the first row keeps its column's type.
    return q.next() ? q.value(0) : QVariant();
}

int Drop_Dead_Process_Databases() {
    PgAdmin admin;
    // With no match the aggregate is null, which becomes an empty text, and the loop does not run.
    // The pattern lets through digits and underscores only, so a name needs no quotes and holds no
    // comma.
    const QString names =
        admin
            .scalar(QStringLiteral(
                "select string_agg(datname, ',') from pg_database where datname ~ '^t_[0-9]+_[0-9]+$'"))
            .toString();
    int dropped = 0;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "t_4711_90210" gives 4711, the process that made the database. Signal 0 sends nothing
        // and only tests whether the process exists. An id of 0 or less would address a process
        // group, so it is ruled out before the call.
        const pid_t pid = pid_t(name.section(QLatin1Char('_'), 1, 1).toLongLong());
        // Alive, or not ours to signal (another user's process): left alone.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            ++dropped;
        } catch (const DbError&) {
            // Another process swept it first.
        }
    }
    return dropped;
}

PrivatePgServer::PrivatePgServer() {
    // A folder the server's own user may enter when the tests run as root (the script hands it over),
    // so not one inside a test's private folder.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sovrane-pg-own.XXXXXX")));
    // The directory object ends with this constructor but the server needs the folder longer; the
    // destructor removes it.
    dir.setAutoRemove(false);
    m_dir = dir.path();
    // A failed start does not throw: the connection text stays empty and the error text tells why.
    start();
}

PrivatePgServer::~PrivatePgServer() {
    // The server has to be down before its folder is deleted.
    stop();
    QDir(m_dir).removeRecursively();
}

bool PrivatePgServer::start() {
    QString output;
    if (!run(QStringLiteral("start"), &output))
        return false;
    // The script's last line is the connection text. Trimming comes first, since a closing line
    // break would otherwise leave an empty last item.
    m_connection = output.trimmed().split(QLatin1Char('\n')).last();
    return true;
}

bool PrivatePgServer::stop() {
    return run(QStringLiteral("stop"));
}

bool PrivatePgServer::run(const QString& command, QString* output) {
    QProcess script;
    // The source tree as the test run names it.
    script.start(qEnvironmentVariable("SOVRANE_SOURCE_DIR", QStringLiteral(".")) +
                     QStringLiteral("/tools/pg_private.sh"),
                 {command, m_dir});
    if (!script.waitForFinished(60000)) {
        script.kill();
        // Waits for the killed script to end, as the process object is destroyed on return.
        script.waitForFinished();
        m_error = QStringLiteral("pg_private.sh %1 did not end within a minute").arg(command);
        return false;
    }
    // Filled before the exit code is checked, so the caller gets the output of a failed script
    // too.
    if (output)
        *output = QString::fromLocal8Bit(script.readAllStandardOutput());
    if (script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
        return true;
    m_error = QStringLiteral("pg_private.sh %1: %2 %3")
                  .arg(command, script.errorString(), QString::fromLocal8Bit(script.readAllStandardError()));
    return false;
}
