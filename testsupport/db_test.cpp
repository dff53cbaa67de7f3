#include "testsupport/db_test.h"

#include "testsupport/refused_writes.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/runtime/ini.h"
#include "testsupport/pg_server.h"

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

// Whether a finished template of that name is on the server.
bool hasTemplate(PgAdmin& admin, const QString& name) {
    const QString sql =
        QStringLiteral("select count(*) from pg_database where datname = '%1' and datistemplate");
    return admin.scalar(sql.arg(name)).toInt() > 0;
}

// A hash of every statement the schema step would run on a fresh database of either kind and of
// the rows it loads, so a changed definition, DDL or row makes new templates.
QString schemaHash() {
    static const QString hash = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (DbKind kind : {DbKind::SQLite, DbKind::PostgreSQL})
            for (const TableDef& t : All_Table_Defs())
                for (const QString& sql : Dialect::createTableSql(kind, t))
                    h.addData(sql.toUtf8());
        for (const RowsDef& r : All_Rows_Defs()) {
            h.addData(r.table.toUtf8() + r.columns.join(',').toUtf8());
            for (const QVariantList& row : r.rows)
                for (const QVariant& v : row)
                    h.addData(v.toString().toUtf8() + '|');
        }
        return QString::fromLatin1(h.result().toHex().left(16));
    }();
    return hash;
}

// A schema-complete SQLite file shared by the test processes of one schema: each test starts from a
// copy, much quicker than creating every table again.
QString sqliteTemplate() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("sovrane-test-schema-%1.db").arg(schemaHash()));
}

// The server's templates: one with the schema and the installation rows, one bare but for citext,
// for the suites that build their database themselves. Each test copies one into a database of its
// own, which only works while nobody is connected to the template.
QString pgFullTemplate() {
    return QStringLiteral("sovrane_tpl_%1").arg(schemaHash());
}
const QString kPgBareTemplate = QStringLiteral("sovrane_tpl_bare");

// How a copy of a template is made. From version 15 the server's default writes every page of the copy
// through the log and reads the template's catalogue in a backend new to it, about half a second per
// database of this schema; copying the files takes a tenth of that.
QString copyStrategy(PgAdmin& admin) {
    return admin.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000
               ? QStringLiteral(" STRATEGY FILE_COPY")
               : QString();
}

// The statement that makes a database as a copy of a template.
QString copyPgDatabaseSql(PgAdmin& admin, const QString& name, const QString& from) {
    static const QString strategy = copyStrategy(admin);
    return QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from) + strategy;
}

// The server SOVRANE_TEST_PG names now: a suite may run on a server of its own.
QString pgServerText() {
    return qEnvironmentVariable("SOVRANE_TEST_PG");
}

// The connection this process makes and drops its test databases on, opened once: a connection costs
// the server a new backend, three of them a test when each step opened its own. Made again when the
// server has dropped it, or when another server is named.
PgAdmin& fixtureAdmin(bool fresh = false) {
    // Left open until the process ends: closed at exit, the driver would outlive the application.
    static PgAdmin* admin = nullptr;
    static QString server;
    if (fresh || !admin || server != pgServerText()) {
        PgAdmin* made = new PgAdmin();
        delete admin;
        admin = made;
        server = pgServerText();
    }
    return *admin;
}

// Runs an administration statement on the process's connection, once more on a new one when it fails
// (a test may have ended every connection of the server).
void adminExec(const QString& sql) {
    try {
        fixtureAdmin().exec(sql);
    } catch (const DbError&) {
        fixtureAdmin(true).exec(sql);
    }
}

// Makes a template under a temporary name and renames it when complete, so a process that dies
// half-way leaves nothing another would copy.
template <class Fill>
void makePgTemplate(PgAdmin& admin, const QString& name, const QString& from, Fill fill) {
    const QString part = name + QStringLiteral("_part");
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(part));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin.exec(copyPgDatabaseSql(admin, part, from));
    fill(part);
    admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(part, name));
    admin.exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(name));
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw DbError(DbError::Kind::General, QStringLiteral("cannot write ") + path);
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

QStringList DbTest::pgServerLines(const QString& database) {
    return Pg_Definition_Lines(database);
}

void DbTest::ensurePgTemplates() {
    // Once found on a server, the templates stay for the rest of the process: nothing drops them while
    // tests run.
    static QStringList found;
    if (found.contains(pgServerText()))
        return;
    {
        PgAdmin admin;
        if (hasTemplate(admin, pgFullTemplate())) {
            found << pgServerText();
            return;
        }
        // The test processes of a run start together: one makes the templates, the others wait here
        // and then find them.
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(7305118)"));
        if (!hasTemplate(admin, kPgBareTemplate))
            makePgTemplate(admin, kPgBareTemplate, QStringLiteral("template1"), [](const QString& db) {
                PgAdmin(db).exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
            });
        if (!hasTemplate(admin, pgFullTemplate()))
            makePgTemplate(admin, pgFullTemplate(), kPgBareTemplate, [](const QString& db) {
                // The schema step on an installation of its own, so this test's logs stay untouched.
                QTemporaryDir dir;
                const QString def = dir.filePath(QStringLiteral("template.udl"));
                const QString ini = dir.filePath(QStringLiteral("template.ini"));
                writeText(def, pgServerLines(db).join(QLatin1Char('\n')).toUtf8() + "\n");
                writeText(ini, "[GENERAL]\nDebug_Mode=-1\ndb_def=" + def.toUtf8() +
                                   "\nLOG_QZR_ZQ=" + dir.filePath(QStringLiteral("main.log")).toUtf8() +
                                   "\nLOG_QZR_ERR=" + dir.filePath(QStringLiteral("err.log")).toUtf8() +
                                   "\ndb_Sql_Trn=" + shippedSqlTrnFile(DbKind::PostgreSQL).toUtf8() + "\n");
                Reset_INI({QStringLiteral("prog"), ini});
                TZQ_DATABASE_OBJECT t;
                Set_ZQ_DATABASE_OBJECT(&t);
                if (t.Connections_are_open)
                    Run_Schema_Step();
                Set_ZQ_DATABASE_OBJECT(nullptr);
                if (!t.Connections_are_open)
                    throw DbError(DbError::Kind::LostConnection,
                                  QStringLiteral("the template did not connect"));
            });
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(7305118)"));
    }
    found << pgServerText();
    // Start this test over as if nothing had run before it.
    TestEnv::TearDown();
    TestEnv::SetUp();
}

void DbTest::SetUp() {
    TestEnv::SetUp();
    QDir().mkpath(path(QStringLiteral("db")));
    sqliteFile = path(QStringLiteral("db/sovrane.db"));
    if (isPg()) {
        ensurePgTemplates();
        // Once a process: what earlier processes that ended without their tear-down left behind.
        static const bool swept = [] {
            Drop_Dead_Process_Databases();
            return true;
        }();
        Q_UNUSED(swept);
        pgDatabase = QStringLiteral("t_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QRandomGenerator::global()->generate64() % 1000000000000ULL);
        // A suite that builds its database itself starts from one without the schema.
        adminExec(copyPgDatabaseSql(fixtureAdmin(), pgDatabase,
                                    openOnSetUp() ? pgFullTemplate() : kPgBareTemplate));
        m_freshCopy = openOnSetUp();
    }
    writeDefinition(definitionLines());
    if (openOnSetUp())
        openDatabase(true);
}

void DbTest::TearDown() {
    closeDatabase();
    if (!pgDatabase.isEmpty()) {
        try {
            // Forced: a connection a test left behind must not keep its database on the server.
            adminExec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(pgDatabase));
        } catch (const DbError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    TestEnv::TearDown();
}

QString DbTest::shippedSqlTrnFile(DbKind kind) {
    return TestEnv::sourceDir() + (kind == DbKind::PostgreSQL ? QStringLiteral("/data/sql/pgsql.trn")
                                                              : QStringLiteral("/data/sql/sqlite.trn"));
}

QStringList DbTest::definitionLines() const {
    if (!isPg())
        return {QStringLiteral("Provider=SQLITE"), QStringLiteral("Data Source=") + sqliteFile};
    return pgServerLines(pgDatabase);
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

TZQ_DATABASE_OBJECT* DbTest::openDatabase(bool schema) {
    closeDatabase();
    // A SQLite file not made yet starts as a copy of the template.
    if (schema && !isPg() && !QFile::exists(sqliteFile) && QFile::copy(sqliteTemplate(), sqliteFile))
        m_freshCopy = true;
    db = std::make_unique<TZQ_DATABASE_OBJECT>();
    Set_ZQ_DATABASE_OBJECT(db.get());
    if (schema) {
        if (!db->Connections_are_open) {
            ADD_FAILURE() << "the test database did not connect: "
                          << sink->messages.join(" | ").toStdString();
        } else if (!m_freshCopy) {
            Run_Schema_Step();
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
    // A copy of a template is fresh only until the test opens it again.
    m_freshCopy = false;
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

void DbTest::refuseWrites(const QString& action, const QString& table, const QString& condition) {
    Refuse_Writes(kind(), sqliteFile, QStringLiteral("refuse_") + action + QLatin1Char('_') + table, action,
                  table, condition);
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
