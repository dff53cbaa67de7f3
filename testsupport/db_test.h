#pragma once
// The database fixture: every test gets a fresh database of its own, a temporary SQLite file or, when
// SOVRANE_TEST_PG holds a server ("host=..;port=..;dbname=..;user=..[;password=..]"), a PostgreSQL
// database dropped after the test. Either starts as a copy of a template holding the schema and the
// installation rows, made once for all test processes of a schema; a suite that builds its database
// itself gets an empty one. The fixture writes the definition file and the ini that point the
// database object at it, so the code under test connects as it does in an installation. Suites run
// once per database kind:
//
//   class CountersTest : public DbTest {};
//   TEST_P(CountersTest, ...) { ... }
//   SOVRANE_DB_TEST(CountersTest);

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "testsupport/qt_print.h"
#include "testsupport/test_env.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DbTest : public TestEnv, public ::testing::WithParamInterface<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether SetUp creates the database object and runs the schema step; a suite that needs a bare
    // database overrides it and calls openDatabase() itself.
    virtual bool openOnSetUp() const { return true; }

    DbKind kind() const { return GetParam(); }
    bool isPg() const { return GetParam() == DbKind::PostgreSQL; }

    // The definition lines of this test's database (Provider, Data Source, ...).
    QStringList definitionLines() const;
    // Writes the definition file and an ini naming it; extraIni is appended to the ini text.
    QString writeDefinition(const QStringList& lines, const QByteArray& extraIni = {});
    QString definitionPath() const { return path(QStringLiteral("db/sovrane.udl")); }

    // Creates the global database object (it connects at once) and, when asked, runs the schema step;
    // a fresh copy of the template skips the step, having everything in place.
    TZQ_DATABASE_OBJECT* openDatabase(bool schema = true);
    void closeDatabase();

    // Runs a statement on the main database; throws DbError.
    void exec(const QString& sql);
    // The first column of the first row, or a null.
    QVariant scalar(const QString& sql);

    // Makes every `action` ("delete", "update" or "insert") on the table's rows that meet the
    // condition (empty: every row) fail with a database error, so a test can see what an operation
    // leaves behind when a write fails part-way.
    void refuseWrites(const QString& action, const QString& table, const QString& condition = {});

    // Fresh database parts of this test.
    QString sqliteFile;
    QString pgDatabase;
    std::unique_ptr<TZQ_DATABASE_OBJECT> db;

    // The SQL translation file shipped for a database kind.
    static QString shippedSqlTrnFile(DbKind kind);

    // The server of SOVRANE_TEST_PG as definition lines for one of its databases (by default the one
    // it names), empty when not set.
    static QStringList pgServerLines(const QString& database = {});

private:
    // Makes the server's templates unless they are in place.
    void ensurePgTemplates();
    // The database is an untouched copy of the template.
    bool m_freshCopy = false;
};

// Runs work(0) .. work(count - 1) on threads that start together, each on a connection of its own
// held for its whole run (as a worker's is); false when a thread is not done within five minutes.
bool Run_Workers_At_Once(int count, const std::function<void(int worker)>& work);

// The kinds every database test runs on: SQLite, and PostgreSQL when SOVRANE_TEST_PG is set.
std::vector<DbKind> Db_Test_Kinds();
std::string Db_Kind_Name(const ::testing::TestParamInfo<DbKind>& info);

#define SOVRANE_DB_TEST(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::ValuesIn(Db_Test_Kinds()), Db_Kind_Name);                 \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Suite)
