// The move of an installation's SQLite file to another database: every row comes over, the
// installation's own values of shipped rows win, a generated key goes on after the copied ones, a row
// that does not fit leaves nothing behind, a target that holds rows is refused untouched, and a second
// run after one stopped once its copy was made lets the move finish.

#include "core/db/database_copy.h"
#include "core/db/db_statements.h"
#include "core/db/schema_step.h"
#include "testsupport/db_test.h"

#include <QSqlDatabase>
#include <QSqlQuery>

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

// Any table of the schema holding a row makes the target not empty, whatever its name.
TEST_P(DatabaseCopyTest, ATargetHoldingRowsIsRefusedAndKeepsThem) {
    const QString source = sourceInstallation();
    struct Case {
        QString create, insert, read;
    };
    const Case cases[] = {
        {"CREATE TABLE XQ_COUNTERS (BRANCH INT NOT NULL, COUNTER_TYPE INT NOT NULL, COUNTER_VALUE INT)",
         "INSERT INTO XQ_COUNTERS VALUES (1, 1, 5)", "SELECT COUNTER_VALUE FROM XQ_COUNTERS"},
        {"CREATE TABLE GenInfo (Section VARCHAR(100) NOT NULL, Ident VARCHAR(100) NOT NULL, Value "
         "VARCHAR(250))",
         "INSERT INTO GenInfo VALUES ('StockImport', 'Enabled', 'true')", "SELECT Value FROM GenInfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert.toStdString());
        openTarget();
        exec(c.create);
        exec(c.insert);
        try {
            Copy_Sqlite_Database(source);
            ADD_FAILURE() << "not refused";
        } catch (const DatabaseNotEmpty& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("copy only into a new database")) << e.what();
        }
        EXPECT_EQ(column(c.read), QStringList{c.read.contains("GenInfo") ? "true" : "5"});
        QStringList tables;
        db->get_Tablenames(tables, 0);
        EXPECT_TRUE(tables.size() <= 1) << tables.join(' ').toStdString();
        exec("DROP TABLE " + c.create.section(' ', 2, 2));
        closeDatabase();
    }
}

// A run stopped after its copy was committed, before the installation was switched: a second run of
// the same file finds its own rows there and lets the move finish, writing nothing twice; once the
// file has changed, the target is refused with what to do.
TEST_P(DatabaseCopyTest, ASecondRunFindsTheCopyOfTheSameFileDone) {
    const QString source =
        sourceInstallation({"INSERT INTO GenInfo (Section, Ident, Value) VALUES ('StockImport', "
                            "'Enabled', 'true')"});
    openTarget();
    const DatabaseCopyReport first = Copy_Sqlite_Database(source);
    EXPECT_FALSE(first.copiedBefore);
    const int timings = scalar("SELECT COUNT(*) FROM XQ_ORDER_TIMING").toInt();
    const DatabaseCopyReport second = Copy_Sqlite_Database(source);
    EXPECT_TRUE(second.copiedBefore);
    EXPECT_EQ(second.rows, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_ORDER_TIMING").toInt(), timings);
    EXPECT_EQ(column("SELECT Value FROM GenInfo WHERE Section = 'StockImport'"), QStringList{"true"});
    // The generated keys still follow the copied ones.
    exec("INSERT INTO XQ_ORDER_TIMING (COR_PLANT, COR_ORDER_NUM, COR_REQ_DATE, COR_CLIENT_REQ_DATE, COR_QNT, "
         "COR_CLIENT_NAME, COR_CLIENT_NUMBER) VALUES (1, 101, 1, 1, 1, 'Eli', '2')");
    EXPECT_EQ(scalar("SELECT ID FROM XQ_ORDER_TIMING WHERE COR_ORDER_NUM = 101").toInt(), 4);

    // The installation worked on in its file meanwhile: its new rows would be lost.
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "copy_source_changed");
        raw.setDatabaseName(source);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("UPDATE XQ_COUNTERS SET COUNTER_VALUE = 1235 WHERE BRANCH = 7"));
    }
    QSqlDatabase::removeDatabase("copy_source_changed");
    try {
        Copy_Sqlite_Database(source);
        ADD_FAILURE() << "not refused";
    } catch (const DatabaseNotEmpty& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(source +
                                                         ", and the file has changed since: drop that "
                                                         "database, create it again empty and run the "
                                                         "move again"))
            << e.what();
    }
    EXPECT_EQ(scalar("SELECT COUNTER_VALUE FROM XQ_COUNTERS WHERE BRANCH = 7").toInt(), 1234);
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
