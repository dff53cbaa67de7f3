// The move of an installation's SQLite file to another database: every row comes over, the
// installation's own values of shipped rows win, a generated key goes on after the copied ones, a row
// that does not fit leaves nothing behind, and a target that holds rows is refused untouched.

#include "core/db/database_copy.h"
#include "core/db/db_statements.h"
#include "core/db/schema_step.h"
#include "testsupport/db_test.h"

class DatabaseCopyTest : public DbTest {
protected:
    bool openOnSetUp() const override { return false; }

    // A SQLite installation made by the schema step, with rows of its own.
    QString sourceInstallation(const QStringList& extra = {}) {
        const QString file = path(QStringLiteral("source.db"));
        writeDefinition({QStringLiteral("Provider=SQLITE"), QStringLiteral("Data Source=") + file},
                        "db_Sql_Trn=" + shippedSqlTrnFile(DbKind::SQLite).toUtf8() + "\n");
        openDatabase(false);
        Run_Schema_Step(0);
        exec("UPDATE XQVALUES SET DESCRIPTION = 'Driving to the job' WHERE TABLEID = 3230 AND LINEID = 1");
        exec("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) VALUES (7, 11, 1234)");
        for (int i = 0; i < 3; ++i)
            exec("INSERT INTO XQ_ORDER_TIMING (COR_PLANT, COR_ORDER_NUM, COR_REQ_DATE, COR_CLIENT_REQ_DATE, "
                 "COR_QNT, COR_CLIENT_NAME, COR_CLIENT_NUMBER) VALUES (1, 100, 46000.5, 46000.5, 8, 'Dana', "
                 "'1')");
        exec("DELETE FROM XQ_ORDER_TIMING WHERE ID = 2");
        for (const QString& sql : extra)
            exec(sql);
        closeDatabase();
        return file;
    }

    // This test's own database, empty, as the target.
    void openTarget() {
        writeDefinition(definitionLines());
        openDatabase(false);
    }

    QStringList column(const QString& sql) {
        QStringList out;
        auto q = Open_Sql(sql);
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields(0).AsString();
        return out;
    }
};

TEST_P(DatabaseCopyTest, EveryRowComesOverAndTheInstallationsOwnValuesWin) {
    const QString source = sourceInstallation({"CREATE TABLE MY_NOTES (N INT)"});
    openTarget();
    const DatabaseCopyReport r = Copy_Sqlite_Database(source);
    EXPECT_GT(r.rows, 100);
    EXPECT_EQ(r.skipped, QStringList{"MY_NOTES"});
    EXPECT_EQ(scalar("SELECT DESCRIPTION FROM XQVALUES WHERE TABLEID = 3230 AND LINEID = 1").toString(),
              "Driving to the job");
    EXPECT_EQ(scalar("SELECT COUNTER_VALUE FROM XQ_COUNTERS WHERE BRANCH = 7 AND COUNTER_TYPE = 11").toInt(),
              1234);
    EXPECT_EQ(column("SELECT ID FROM XQ_ORDER_TIMING ORDER BY ID"), (QStringList{"1", "3"}));
    EXPECT_EQ(scalar("SELECT COR_REQ_DATE FROM XQ_ORDER_TIMING WHERE ID = 3").toDouble(), 46000.5);
    // The shipped admin comes over once, as the file has him.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQUSERS WHERE USERID = 1").toInt(), 1);
    // A new row's generated key follows the highest copied one.
    exec("INSERT INTO XQ_ORDER_TIMING (COR_PLANT, COR_ORDER_NUM, COR_REQ_DATE, COR_CLIENT_REQ_DATE, COR_QNT, "
         "COR_CLIENT_NAME, COR_CLIENT_NUMBER) VALUES (1, 101, 1, 1, 1, 'Eli', '2')");
    EXPECT_EQ(scalar("SELECT ID FROM XQ_ORDER_TIMING WHERE COR_ORDER_NUM = 101").toInt(), 4);
}

TEST_P(DatabaseCopyTest, ATargetHoldingRowsIsRefusedAndKeepsThem) {
    const QString source = sourceInstallation();
    openTarget();
    exec("CREATE TABLE XQ_COUNTERS (BRANCH INT NOT NULL, COUNTER_TYPE INT NOT NULL, COUNTER_VALUE INT)");
    exec("INSERT INTO XQ_COUNTERS VALUES (1, 1, 5)");
    EXPECT_THROW(Copy_Sqlite_Database(source), DatabaseNotEmpty);
    EXPECT_EQ(column("SELECT COUNTER_VALUE FROM XQ_COUNTERS"), QStringList{"5"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_COUNTERS").toInt(), 1);
}

TEST_P(DatabaseCopyTest, ARowThatDoesNotFitLeavesNoCopiedRowBehind) {
    // SQLite keeps a text in a number column; the server would not.
    const QString source =
        sourceInstallation({"UPDATE XQ_COUNTERS SET COUNTER_VALUE = 'many' WHERE BRANCH = 7"});
    openTarget();
    EXPECT_ANY_THROW(Copy_Sqlite_Database(source));
    // Not even the tables: a second run after the row is mended is not refused.
    QStringList tables;
    db->get_Tablenames(tables, 0);
    EXPECT_TRUE(tables.isEmpty()) << tables.join(' ').toStdString();
}

TEST_P(DatabaseCopyTest, AMissingFileCopiesNothing) {
    openTarget();
    EXPECT_THROW(Copy_Sqlite_Database(path("none.db")), DbError);
}

SOVRANE_DB_TEST(DatabaseCopyTest);
