// What the board reads besides its grids: its plants by zone, the background refresh's run on the
// board's worker thread, and the folders of the supplier stock import.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "dispatch/board/board_data.h"
#include "testsupport/db_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QThread>

namespace board_data_test {

class BoardDataTest : public DbTest {
protected:
    void plant(int number, int zone, const char* company = "F") {
        exec(QStringLiteral(
                 "INSERT INTO XQ_BR_PL (B_P_NUM, B_P_NAME, B_P_IS_COMPANY, B_P_ZONE) VALUES (%1, 'P%1', "
                 "'%3', %2)")
                 .arg(number)
                 .arg(zone)
                 .arg(QString::fromLatin1(company)));
    }
    static TDestination_obj dispatcher(int zone) {
        TDestination_obj d;
        d.Zone = zone;
        return d;
    }
    static QStringList keys(const DestinationList& list) {
        QStringList out;
        for (const auto& entry : list)
            out << entry.first;
        return out;
    }
};

TEST_P(BoardDataTest, PlantsOfTheBoardByZone) {
    plant(10, 1);
    plant(11, 12);
    plant(12, 2);
    plant(13, 1, "T"); // a company row is no plant
    plant(14, 3);
    const struct {
        const char* name;
        int localPlant;
        int zone;
        bool withMaster;
        DestinationList dispatchers;
        QStringList plants;
        int zoneTerms; // zone conditions in the statement
    } cases[] = {
        {"own plant only without a master", 11, 12, false, {}, {"11"}, 0},
        {"zone 1 beside zone 12", 0, 12, true, {{"5", dispatcher(1)}}, {"10", "11"}, 2},
        {"zone 12 beside zone 1", 0, 1, true, {{"5", dispatcher(12)}}, {"10", "11"}, 2},
        {"a zone listed twice counts once",
         0,
         1,
         true,
         {{"5", dispatcher(2)}, {"6", dispatcher(2)}},
         {"10", "12"},
         2},
        {"the own zone again", 0, 3, true, {{"5", dispatcher(3)}}, {"14"}, 1},
    };
    for (const auto& c : cases) {
        const QString sql = Board_Plants_Sql(c.localPlant, c.zone, c.withMaster, c.dispatchers);
        DestinationList plants;
        Load_Board_Plants(sql, plants);
        EXPECT_EQ(keys(plants), c.plants) << c.name << ": " << sql.toStdString();
        EXPECT_EQ(sql.count(QStringLiteral("B_P_ZONE = ")), c.zoneTerms) << c.name;
    }
}

TEST_P(BoardDataTest, RefreshRunsOnAConnectionOfItsOwn) {
    exec("INSERT INTO XQ_ORDERS (COR_PLANT, COR_NUMBER) VALUES (1, 100)");
    exec("INSERT INTO XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_ACTIVE) VALUES (1, 100, 1, "
         "'T')");
    exec("INSERT INTO XQ_MESSAGES (MSG_NUMBER, MSG_DESTINATION, MSG_TO_DO_DATE, MSG_STATUS) VALUES (1, 0, 1, "
         "0)");
    exec("INSERT INTO XQ_MESSAGES (MSG_NUMBER, MSG_DESTINATION, MSG_TO_DO_DATE, MSG_STATUS) VALUES (2, 9, 1, "
         "0)");
    TQZRZQQuery orders, broken, count;
    orders.setSqlText("SELECT ACO_PLANT, ACO_NUMBER FROM XQ_ACTIVE_ORDER WHERE ACO_DISPATCHER = 1");
    broken.setSqlText("SELECT NO_SUCH_COLUMN FROM XQ_ACTIVE_ORDER");
    count.setSqlText("SELECT COUNT(*) AS N FROM XQ_ORDERS");
    BoardRefreshWorker worker;
    BoardRefreshJob job;
    job.dispatcher = 1;
    job.userId = 7;
    job.shadows = {&orders, &broken, &count};
    ASSERT_TRUE(worker.Run_And_Wait(job));
    EXPECT_TRUE(job.succeeded);
    EXPECT_EQ(job.msgCount, 1); // user 9's message is not user 7's
    EXPECT_FALSE(job.connectionName.isEmpty());
    EXPECT_NE(job.connectionName, DbBinding(ZQ_DATABASE_OBJECT()).database().connectionName());
    // A shadow that cannot be read stays closed, the others are read; the failure is kept for the
    // main thread, and the worker has logged nothing.
    EXPECT_TRUE(orders.Active());
    EXPECT_EQ(orders.RecordCount(), 1);
    EXPECT_FALSE(broken.Active());
    EXPECT_TRUE(count.Active());
    ASSERT_EQ(job.failures.size(), 1);
    EXPECT_TRUE(job.failures[0].startsWith("Board refresh: a grid could not be read again"))
        << job.failures[0].toStdString();
    EXPECT_FALSE(readBytes(path("err.log")).contains("Board refresh"));
    Report_Board_Refresh_Failures(job);
    EXPECT_EQ(readBytes(path("err.log")).count("Board refresh"), 1);
}

TEST_P(BoardDataTest, ARunThatCannotCountTheMessagesFails) {
    exec("DROP TABLE XQ_MESSAGES");
    TQZRZQQuery orders;
    orders.setSqlText("SELECT ACO_PLANT FROM XQ_ACTIVE_ORDER");
    BoardRefreshWorker worker;
    BoardRefreshJob job;
    job.shadows = {&orders};
    ASSERT_TRUE(worker.Run_And_Wait(job));
    EXPECT_FALSE(job.succeeded);
    ASSERT_EQ(job.failures.size(), 1);
    EXPECT_TRUE(job.failures[0].startsWith("Board refresh failed: ")) << job.failures[0].toStdString();
}

// The worker keeps one thread and one connection from its first run to its stop, whatever the queries
// of the runs; a failed run gives its connection up, and the next run opens another.
TEST_P(BoardDataTest, TheWorkerKeepsItsThreadAndConnectionAcrossRuns) {
    TQZRZQQuery orders;
    orders.setSqlText("SELECT ACO_PLANT FROM XQ_ACTIVE_ORDER");
    BoardRefreshWorker worker;
    EXPECT_EQ(worker.Thread(), nullptr) << "the thread starts with the first run";
    const auto run = [&] {
        BoardRefreshJob job;
        job.shadows = {&orders};
        EXPECT_TRUE(worker.Run_And_Wait(job));
        return job;
    };
    const BoardRefreshJob first = run();
    ASSERT_TRUE(first.succeeded);
    QThread* const thread = worker.Thread();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->isRunning());
    // The shadow is read on the main thread between runs, as the board's grid reads it.
    orders.First();
    for (int i = 0; i < 3; ++i) {
        const BoardRefreshJob again = run();
        EXPECT_TRUE(again.succeeded);
        EXPECT_EQ(again.connectionName, first.connectionName) << "run " << i;
        EXPECT_EQ(worker.Thread(), thread) << "run " << i;
        EXPECT_EQ(ZQ_DATABASE_OBJECT()->pooledInUse(), 1) << "run " << i;
    }
    EXPECT_EQ(worker.Runs(), 4);

    exec("ALTER TABLE XQ_MESSAGES RENAME TO XQ_MESSAGES_AWAY");
    EXPECT_FALSE(run().succeeded);
    exec("ALTER TABLE XQ_MESSAGES_AWAY RENAME TO XQ_MESSAGES");
    const BoardRefreshJob afterFailure = run();
    EXPECT_TRUE(afterFailure.succeeded);
    EXPECT_NE(afterFailure.connectionName, first.connectionName);
    EXPECT_EQ(worker.Thread(), thread);

    // Stopped: the thread is joined and its connection closed; a later run starts a new thread.
    orders.Close();
    worker.Stop();
    EXPECT_EQ(worker.Thread(), nullptr);
    EXPECT_FALSE(QSqlDatabase::contains(afterFailure.connectionName));
    EXPECT_EQ(ZQ_DATABASE_OBJECT()->pooledInUse(), 0);
    worker.Stop();
    EXPECT_TRUE(run().succeeded);
    EXPECT_NE(worker.Thread(), nullptr);
}

// On PostgreSQL a refresh runs the statements the first refresh prepared on the worker's connection:
// the due orders' count, each grid and the messages' count are parsed and planned once, not at every
// refresh, however the shadows' rows change. A shadow of the run reads the statements its session keeps.
TEST_P(BoardDataTest, LaterRefreshesRunTheStatementsTheFirstPrepared) {
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps every statement of its own";
    exec("INSERT INTO XQ_ORDERS (COR_PLANT, COR_NUMBER) VALUES (1, 100)");
    exec("INSERT INTO XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_ACTIVE) VALUES (1, 100, 1, "
         "'T')");
    TQZRZQQuery orders, kept;
    orders.setSqlText("SELECT ACO_PLANT, ACO_NUMBER FROM XQ_ACTIVE_ORDER WHERE ACO_DISPATCHER = 1");
    kept.setSqlText("SELECT STATEMENT FROM PG_PREPARED_STATEMENTS WHERE NAME LIKE 'sov_kept%' ORDER BY NAME");
    BoardRefreshWorker worker;
    const auto run = [&] {
        BoardRefreshJob job;
        job.dispatcher = 1;
        job.userId = 7;
        job.shadows = {&orders, &kept};
        EXPECT_TRUE(worker.Run_And_Wait(job));
        EXPECT_TRUE(job.succeeded) << job.failures.join("; ").toStdString();
        QStringList texts;
        for (kept.First(); !kept.Eof(); kept.Next())
            texts << kept.FieldByName("STATEMENT").AsString();
        return texts;
    };
    run();
    const QStringList first = run();
    for (const char* part : {"FROM XQ_ACTIVE_ORDER WHERE ACO_DISPATCHER = 1",
                             "from XQ_ACTIVE_ORDER where ACO_DISPATCHER = $1", "FROM XQ_MESSAGES"})
        EXPECT_EQ(first.filter(QString::fromLatin1(part)).size(), 1)
            << part << ": " << first.join("\n").toStdString();
    exec("INSERT INTO XQ_ORDERS (COR_PLANT, COR_NUMBER) VALUES (1, 101)");
    exec("INSERT INTO XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_ACTIVE) VALUES (1, 101, 1, "
         "'T')");
    EXPECT_EQ(run(), first);
    EXPECT_EQ(orders.RecordCount(), 2) << "a kept statement reads the rows as they are now";
}

// One run at a time: a job handed over while another runs is refused, and the run's end is handed to
// the caller's thread through its event loop, once.
TEST_P(BoardDataTest, TheWorkerRunsOneJobAtATime) {
    // The main thread keeps a due, inactive order locked, so the run waits in its first statement.
    exec("INSERT INTO XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_ACTIVE, ACO_NEXT_SUPP_REQ) "
         "VALUES (1, 100, 1, 'F', 1)");
    QObject context;
    int done = 0;
    BoardRefreshWorker worker;
    BoardRefreshJob first, second;
    first.dispatcher = 1;
    {
        DbTransaction hold;
        exec("UPDATE XQ_ACTIVE_ORDER SET ACO_CALC_PRIORITY = 1 WHERE ACO_NUMBER = 100");
        ASSERT_TRUE(worker.Start(&first, &context, [&] { ++done; }));
        EXPECT_TRUE(worker.Busy());
        EXPECT_FALSE(worker.Start(&second, &context, [&] { ++done; }));
        QThread::msleep(50);
        EXPECT_TRUE(worker.Busy());
        hold.commit();
    }
    for (int i = 0; i < 5000 && worker.Busy(); ++i)
        QThread::msleep(1);
    ASSERT_FALSE(worker.Busy());
    EXPECT_TRUE(first.succeeded) << first.failures.join("; ").toStdString();
    EXPECT_EQ(done, 0) << "the end comes through the caller's event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(worker.Runs(), 1);
    EXPECT_EQ(scalar("SELECT ACO_ACTIVE FROM XQ_ACTIVE_ORDER WHERE ACO_NUMBER = 100").toString(), "T");
}

SOVRANE_DB_TEST(BoardDataTest);

TEST_P(BoardDataTest, StockImportFoldersDefaultUnderTheProgramAndAreMadeWhenMissing) {
    const QString program = path("prog/");
    const QString own = path("own/in");
    // A folder below a plain file cannot be made.
    writeFile("blocker", "x");
    const QString impossible = path("blocker/reject");
    const struct {
        const char* name;
        QList<std::pair<const char*, QString>> settings;
        QString importFolder, backupFolder, rejectFolder;
        bool logged;
    } cases[] = {
        {"all defaults",
         {},
         program + "StockImport",
         program + "StockBackup",
         program + "StockReject",
         false},
        {"own import folder, blanks take the default",
         {{"ImportFolder", own}, {"BackupFolder", "  "}},
         own,
         program + "StockBackup",
         program + "StockReject",
         false},
        {"a folder that cannot be made",
         {{"RejectFolder", impossible}},
         program + "StockImport",
         program + "StockBackup",
         impossible,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(program).removeRecursively();
        QDir(path("own")).removeRecursively();
        QFile::remove(path("err.log"));
        stockImport() = StockImportState();
        appContext().programPath = program + "dravik";
        exec("DELETE FROM GenInfo");
        for (const auto& [key, value] : c.settings)
            exec(QStringLiteral(
                     "INSERT INTO GenInfo (Section, Ident, Value) VALUES ('StockImport', '%1', '%2')")
                     .arg(QString::fromLatin1(key), value));
        Resolve_Stock_Folders();
        EXPECT_EQ(stockImport().importFolder, c.importFolder);
        EXPECT_EQ(stockImport().backupFolder, c.backupFolder);
        EXPECT_EQ(stockImport().rejectFolder, c.rejectFolder);
        for (const QString& folder : {c.importFolder, c.backupFolder, c.rejectFolder})
            EXPECT_EQ(QDir(folder).exists(), folder != impossible) << folder.toStdString();
        const QString errors = QString::fromUtf8(readBytes(path("err.log")));
        EXPECT_EQ(errors.contains("Stock import folder cannot be created: " + impossible), c.logged)
            << errors.toStdString();
        // A second run finds them there and says nothing more.
        QFile::remove(path("err.log"));
        Resolve_Stock_Folders();
        EXPECT_EQ(QFile::exists(path("err.log")), c.logged);
    }
}

} // namespace board_data_test
