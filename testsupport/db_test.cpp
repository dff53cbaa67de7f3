#include "testsupport/db_test.h"

#include "core/dialect.h"
#include "core/ini.h"
#include "core/schema_step.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

QStringList DbTest::definitionLines() const {
    if (!isPg())
        return {QStringLiteral("Provider=SQLITE"), QStringLiteral("Data Source=") + sqliteFile};
    return pgServerLines() << QStringLiteral("Schema=") + pgSchema;
}

QString DbTest::writeDefinition(const QStringList& lines, const QByteArray& extraIni) {
    const QString p =
        writeFile(QStringLiteral("db/sovrane.udl"), lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    setIni(QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() +
           "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\nDebug_Mode=-1\ndb_def=" + p.toUtf8() + "\n" + extraIni);
    return p;
}

TZQ_DATABASE_OBJECT* DbTest::openDatabase(bool schema) {
    closeDatabase();
    db = std::make_unique<TZQ_DATABASE_OBJECT>();
    Set_ZQ_DATABASE_OBJECT(db.get());
    if (schema) {
        if (!db->Connections_are_open)
            ADD_FAILURE() << "the test database did not connect: "
                          << sink->messages.join(" | ").toStdString();
        else
            Run_Schema_Step();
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
