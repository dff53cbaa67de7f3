#include "testsupport/db_test.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/runtime/ini.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace {

QHash<QString, QString> pgEnv() {
    QHash<QString, QString> m;
    const QString env = qEnvironmentVariable("SOVRANE_TEST_PG");
    for (const QString& part : env.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            m.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return m;
}

// Creates or drops a test schema through a connection of its own.
void adminExec(const QString& sql) {
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("db_test_admin_%1").arg(++serial);
    QString error;
    {
        const QHash<QString, QString> e = pgEnv();
        QSqlDatabase a = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        a.setHostName(e.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        a.setPort(e.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        a.setDatabaseName(e.value(QStringLiteral("dbname")));
        a.setUserName(e.value(QStringLiteral("user")));
        a.setPassword(e.value(QStringLiteral("password")));
        if (!a.open())
            error = a.lastError().text();
        else {
            QSqlQuery q(a);
            if (!q.exec(QStringLiteral("SET client_min_messages TO WARNING")) || !q.exec(sql))
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        ADD_FAILURE() << "PostgreSQL: " << error.toStdString() << " in " << sql.toStdString();
}

} // namespace

std::vector<DbKind> Db_Test_Kinds() {
    std::vector<DbKind> kinds{DbKind::SQLite};
    if (!qEnvironmentVariableIsEmpty("SOVRANE_TEST_PG"))
        kinds.push_back(DbKind::PostgreSQL);
    return kinds;
}

std::string Db_Kind_Name(const ::testing::TestParamInfo<DbKind>& info) {
    return info.param == DbKind::PostgreSQL ? "PostgreSQL" : "SQLite";
}

QStringList DbTest::pgServerLines() {
    const QHash<QString, QString> e = pgEnv();
    if (e.isEmpty())
        return {};
    QStringList l{QStringLiteral("Provider=PGSQL"),
                  QStringLiteral("Data Source=%1:%2")
                      .arg(e.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
                           e.value(QStringLiteral("port"), QStringLiteral("5432"))),
                  QStringLiteral("Initial Catalog=") + e.value(QStringLiteral("dbname")),
                  QStringLiteral("User ID=") + e.value(QStringLiteral("user"))};
    if (e.contains(QStringLiteral("password")))
        l << QStringLiteral("Password=") + e.value(QStringLiteral("password"));
    return l;
}

void DbTest::SetUp() {
    TestEnv::SetUp();
    QDir().mkpath(path(QStringLiteral("db")));
    sqliteFile = path(QStringLiteral("db/sovrane.db"));
    if (isPg()) {
        pgSchema = QStringLiteral("t_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate64() % 1000000000000ULL);
        adminExec(QStringLiteral("CREATE SCHEMA %1").arg(pgSchema));
    }
    writeDefinition(definitionLines());
    if (openOnSetUp())
        openDatabase(true);
}

void DbTest::TearDown() {
    closeDatabase();
    if (!pgSchema.isEmpty())
        adminExec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(pgSchema));
    TestEnv::TearDown();
}

QString DbTest::shippedSqlTrnFile(DbKind kind) {
    return TestEnv::sourceDir() + (kind == DbKind::PostgreSQL ? QStringLiteral("/data/sql/pgsql.trn")
                                                              : QStringLiteral("/data/sql/sqlite.trn"));
}

QStringList DbTest::definitionLines() const {
    if (!isPg())
        return {QStringLiteral("Provider=SQLITE"), QStringLiteral("Data Source=") + sqliteFile};
    return pgServerLines() << QStringLiteral("Schema=") + pgSchema;
}

QString DbTest::writeDefinition(const QStringList& lines, const QByteArray& extraIni) {
    const QString p =
        writeFile(QStringLiteral("db/sovrane.udl"), lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    // The shipped SQL translation file of the kind, unless the test names its own.
    QByteArray trn;
    if (!extraIni.contains("db_Sql_Trn="))
        trn = "db_Sql_Trn=" + shippedSqlTrnFile(kind()).toUtf8() + "\n";
    setIni(QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() + "\nLOG_QZR_ERR=" +
           path("err.log").toUtf8() + "\nDebug_Mode=-1\ndb_def=" + p.toUtf8() + "\n" + trn + extraIni);
    return p;
}

namespace {
// A schema-complete SQLite file shared by the test processes of one schema: each test starts from a
// copy, much quicker than creating every table again. Its name carries a hash of the statements the
// schema step would run, so a changed definition or DDL makes a new one.
QString sqliteTemplate() {
    static const QString path = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const TableDef& t : All_Table_Defs())
            for (const QString& sql : Dialect::createTableSql(DbKind::SQLite, t))
                h.addData(sql.toUtf8());
        for (const RowsDef& r : All_Rows_Defs()) {
            h.addData(r.table.toUtf8() + r.columns.join(',').toUtf8());
            for (const QVariantList& row : r.rows)
                for (const QVariant& v : row)
                    h.addData(v.toString().toUtf8() + '|');
        }
        return QDir(QDir::tempPath())
            .filePath(QStringLiteral("sovrane-test-schema-%1.db")
                          .arg(QString::fromLatin1(h.result().toHex().left(16))));
    }();
    return path;
}
} // namespace

TZQ_DATABASE_OBJECT* DbTest::openDatabase(bool schema) {
    closeDatabase();
    const bool fromTemplate = schema && !isPg() && QFile::exists(sqliteTemplate()) &&
                              !QFile::exists(sqliteFile) &&
                              definitionLines().contains(QStringLiteral("Data Source=") + sqliteFile);
    if (fromTemplate)
        QFile::copy(sqliteTemplate(), sqliteFile);
    db = std::make_unique<TZQ_DATABASE_OBJECT>();
    Set_ZQ_DATABASE_OBJECT(db.get());
    if (schema) {
        if (!db->Connections_are_open) {
            ADD_FAILURE() << "the test database did not connect: "
                          << sink->messages.join(" | ").toStdString();
        } else {
            Run_Schema_Step(); // on a copy of the template it finds everything in place
            if (!isPg() && !QFile::exists(sqliteTemplate())) {
                // Written under a name of its own, then renamed: parallel test processes never copy half a
                // file.
                const QString part =
                    sqliteTemplate() + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
                QFile::remove(part);
                exec(QStringLiteral("VACUUM INTO '%1'").arg(part));
                if (!QFile::rename(part, sqliteTemplate()))
                    QFile::remove(part);
            }
        }
    }
    return db.get();
}

void DbTest::closeDatabase() {
    if (db && ZQ_DATABASE_OBJECT() == db.get())
        Set_ZQ_DATABASE_OBJECT(nullptr);
    db.reset();
}

void DbTest::exec(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ExecSQL();
}

QVariant DbTest::scalar(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.value(0);
}

bool Run_Workers_At_Once(int count, const std::function<void(int worker)>& work) {
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < count; ++w) {
        threads.emplace_back(QThread::create([&, w] {
            DbBinding connection(ZQ_DATABASE_OBJECT());
            while (!go)
                QThread::yieldCurrentThread();
            work(w);
        }));
        threads.back()->start();
    }
    go = true;
    bool done = true;
    for (auto& t : threads)
        done = t->wait(QDeadlineTimer(300000)) && done;
    return done;
}
