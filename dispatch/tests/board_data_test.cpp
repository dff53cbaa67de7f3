// What the board reads besides its grids: its plants by zone, the background refresh's run on a
// worker thread, and the folders of the supplier stock import.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "dispatch/board_data.h"
#include "testsupport/db_test.h"

#include <QDir>
#include <QFile>

namespace {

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

} // namespace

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
        EXPECT_EQ(sql.count(QStringLiteral("B_P_ZONE")), c.zoneTerms) << c.name;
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
    BoardRefreshJob job;
    job.dispatcher = 1;
    job.userId = 7;
    job.shadows = {&orders, &broken, &count};
    Run_Board_Refresh_On_Worker(job);
    EXPECT_TRUE(job.succeeded);
    EXPECT_EQ(job.msgCount, 1); // user 9's message is not user 7's
    EXPECT_FALSE(job.connectionName.isEmpty());
    EXPECT_NE(job.connectionName, DbBinding(ZQ_DATABASE_OBJECT()).database().connectionName());
    // A shadow that cannot be read stays closed and is logged; the others are read.
    EXPECT_TRUE(orders.Active());
    EXPECT_EQ(orders.RecordCount(), 1);
    EXPECT_FALSE(broken.Active());
    EXPECT_TRUE(count.Active());
}

TEST_P(BoardDataTest, ARunThatCannotCountTheMessagesFails) {
    exec("DROP TABLE XQ_MESSAGES");
    TQZRZQQuery orders;
    orders.setSqlText("SELECT ACO_PLANT FROM XQ_ACTIVE_ORDER");
    BoardRefreshJob job;
    job.shadows = {&orders};
    Run_Board_Refresh_On_Worker(job);
    EXPECT_FALSE(job.succeeded);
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
