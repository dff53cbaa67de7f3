// The application-load step, the SQL runner and the updater launcher.

#include "core/app/app_load.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "testsupport/db_test.h"
#include "testsupport/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace app_load_test {
// Holds what the load, runner and updater tests share: a counter in place of the program's end, a
// count of logged errors, and a way to take the database back to an older schema and list what an
// upgrade has restored.
class AppLoadTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The program's end is only counted, so a test can go on and check whether it was asked
        // for.
        appContext().terminateHook = [this] { ++terminated; };
        sink->messages.clear(); // what opening the database had to say is not these tests'
    }
    // Error-log entries of the runner (an entry may run over several lines with the server's text).
    int errorLogLines() {
        // A log that cannot be opened counts as no entries, which suits a test that runs before
        // anything has been logged.
        QFile f(path(QStringLiteral("err.log")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().count("SQL_Query error: ");
    }
    int terminated = 0;

    // What the newer releases add, as a fresh schema has it.
    static QStringList upgradeTargets() {
        // Each entry is a table and a column joined by one dot; present() and makeOlder() split it
        // there and use both halves.
        return {QStringLiteral("XQUSERS.TOTP_SECRET_B32"),
                QStringLiteral("XQUSERS.TOTP_LAST_CTR"),
                QStringLiteral("XQ_ORDERS.COR_NOTES"),
                QStringLiteral("XQ_SUP_CUS.ADDITIONAL_CREDIT_DATE"),
                QStringLiteral("XQ_SUP_CUS.ADDITIONAL_CREDIT"),
                QStringLiteral("XQ_SUP_CUS.CST_DIGITAL_INVOICE")};
    }
    // The result follows the order of upgradeTargets() with the table last, the same order as
    // everything(), so the two lists can be compared directly.
    QStringList present() {
        DbBinding binding(db.get());
        const QSqlDatabase qdb = binding.database();
        QStringList out;
        for (const QString& t : upgradeTargets()) {
            const QStringList parts = t.split(QLatin1Char('.'));
            if (Dialect::columnExists(qdb, parts[0], parts[1]))
                out << t;
        }
        if (Dialect::tableExists(qdb, QStringLiteral("XQ_ORDER_TIMING")))
            out << QStringLiteral("XQ_ORDER_TIMING");
        return out;
    }
    // An older database: none of what the newer releases add, with rows in the changed tables.
    void makeOlder() {
        // The row goes in before the columns are dropped, so the upgrade has to add them to a
        // table that already holds data.
        exec(QStringLiteral("INSERT INTO XQUSERS (USERID, IDENTIFICATION, USERPASS) VALUES (7, 'dan', 'x')"));
        for (const QString& t : upgradeTargets()) {
            const QStringList parts = t.split(QLatin1Char('.'));
            // Dropping needs the column to be there, so makeOlder() has to start from a complete
            // schema; a test that calls it again must upgrade in between.
            exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(parts[0], parts[1]));
        }
        exec(QStringLiteral("DROP TABLE XQ_ORDER_TIMING"));
        // Makes sure the starting point really is old, since an upgrade that did nothing would
        // otherwise pass. A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(present().isEmpty()) << present().join(QLatin1Char(' ')).toStdString();
    }
    static QStringList everything() { return upgradeTargets() << QStringLiteral("XQ_ORDER_TIMING"); }
};

TEST_P(AppLoadTest, SqlQueryReportsSelectsUpdatesAndErrors) {
    TQZRZQQuery setup;
    // Without the installed menu, so the update counts only these three rows.
    setup.setSqlText(QStringLiteral("DELETE FROM XQ_MENUS"));
    setup.ExecSQL();
    setup.setSqlText(QStringLiteral("INSERT INTO XQ_MENUS (MNU_ID) VALUES (1)"));
    setup.ExecSQL();
    setup.setSqlText(QStringLiteral("INSERT INTO XQ_MENUS (MNU_ID) VALUES (2)"));
    setup.ExecSQL();
    setup.setSqlText(QStringLiteral("INSERT INTO XQ_MENUS (MNU_ID) VALUES (3)"));
    setup.ExecSQL();

    QString status, message;
    // A select hands back an open query that the caller owns, hence the unique_ptr; the update and
    // the failed statement below give null. The leading blanks must not hide the select.
    std::unique_ptr<TQZRZQQuery> q(SQL_Query(nullptr, QStringLiteral("  select 1 AS ONE"), status, message));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(status, QStringLiteral("Success"));
    EXPECT_EQ(message, QStringLiteral("SELECT: 1 rows"));

    // Touches the rows 1, 2 and 3 inserted above, hence the count of 3.
    EXPECT_EQ(SQL_Query(nullptr, QStringLiteral("UPDATE XQ_MENUS SET MNU_ID = MNU_ID + 10"), status, message),
              nullptr);
    EXPECT_EQ(status, QStringLiteral("Success"));
    EXPECT_EQ(message, QStringLiteral("(3 rows affected)"));

    // The entries are compared before and after, so anything already in the log does not matter.
    const int before = errorLogLines();
    // The first word is misspelt, so the text is not taken for a select. The failure must come
    // back through status and message, not as an exception.
    EXPECT_EQ(SQL_Query(nullptr, QStringLiteral("SELEC * FRM XQ_MENUS"), status, message), nullptr);
    EXPECT_EQ(status, QStringLiteral("Failed"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(errorLogLines(), before + 1);
}

TEST_P(AppLoadTest, SelectTextIsRecognisedByItsFirstWord) {
    // Leading blanks, tabs and line breaks are skipped and case is ignored. Only the first word
    // counts, so a statement that opens with "with" is no select here even though it returns rows.
    const struct {
        const char* sql;
        bool select;
    } cases[] = {{"  select 1", true},
                 {"SELECT 1", true},
                 {"\n\tSeLeCt x", true},
                 {"update t set a=1", false},
                 {"with a as (select 1) select * from a", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Is_Select_Text(QString::fromUtf8(c.sql)), c.select) << c.sql;
}

TEST_P(AppLoadTest, UpdaterMissingScriptGivesOneErrorBoxAndTheProgramStays) {
    // The folder exists but is empty, so the error can only be about the script.
    const QString folder = path(QStringLiteral("prog"));
    QDir().mkpath(folder);
    // The answer has to be set before the call, because the question is asked and answered inside
    // Run_Updater_In.
    sink->willAnswer(MessageSink::Yes);
    Run_Updater_In(folder, QStringLiteral("https://example.invalid/Dravik.zip"), false);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages.at(0), QStringLiteral("update.sh not found:\n") +
                                        QDir(folder).absoluteFilePath(QStringLiteral("update.sh")));
    // The program may end only once the updater has been started; here it has to stay open.
    EXPECT_EQ(terminated, 0);
}

TEST_P(AppLoadTest, UpdaterNoDoesNothing) {
    sink->willAnswer(MessageSink::No);
    // The folder does not exist, yet no error box is expected: the question comes first, and after
    // a No the script is not looked for.
    Run_Updater_In(path(QStringLiteral("nowhere")), QStringLiteral("x"), false);
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(sink->questions, QStringList{QStringLiteral("Update and close the software now?")});
    EXPECT_EQ(terminated, 0);
}

TEST_P(AppLoadTest, UpdaterStartsTheScriptWithTheAddressAndEndsTheProgram) {
    const QString folder = path(QStringLiteral("prog"));
    QDir().mkpath(folder);
    const QString out = path(QStringLiteral("prog/args.txt"));
    // The script records its argument count, first argument and working folder. It writes to a
    // temporary name and renames it, so the waiting test cannot read a half-written file. The
    // relative names also need the script to be started in its own folder.
    const QString script = writeFile(QStringLiteral("prog/update.sh"),
                                     "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$PWD\" > args.txt.tmp\n"
                                     "mv args.txt.tmp args.txt\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An address with blanks and shell characters arrives as one argument, untouched.
    const QString address = QStringLiteral("https://example.invalid/Dravik.zip?a=1&b=$(id) ;x");
    sink->willAnswer(MessageSink::Yes);
    Run_Updater_In(folder, address, false);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(terminated, 1);
    // The script runs as a process of its own and may finish after Run_Updater_In has returned, so
    // the test waits up to five seconds for its file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 5000);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The leading 1 shows that the address was not split at its blank. The canonical path is used
    // because the temporary folder may be reached through a link.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("1|") + address + QLatin1Char('|') + QDir(folder).canonicalPath());
}

// Run_Updater looks for update.sh beside the running program, here the test executable; the test
// puts a stand-in there for its own run and takes it away afterwards.
class RunUpdaterTest : public TestEnv {};

TEST_F(RunUpdaterTest, StartsTheScriptBesideTheProgramAndEndsThroughTheExitHook) {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString script = QDir(programFolder).filePath(QStringLiteral("update.sh"));
    // An update.sh that is already there must be neither overwritten nor deleted by the cleanup
    // below, so the test steps aside.
    if (QFileInfo::exists(script))
        GTEST_SKIP() << "an update.sh is already beside the test program: " << script.toStdString();
    // Declared before the file is written, so the script is removed on every way out, including a
    // failed assertion that returns early.
    struct RemoveScript {
        QString path;
        ~RemoveScript() { QFile::remove(path); }
    } removeScript{script};
    const QString record = path(QStringLiteral("args.txt"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The record has an absolute path in the test's own folder, because the script runs in the
    // program's folder and should leave nothing there.
    f.write("#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$PWD\" > '" + record.toUtf8() + ".tmp'\nmv '" +
            record.toUtf8() + ".tmp' '" + record.toUtf8() + "'\n");
    // Closing writes out the buffered text, so the script is complete before it is started.
    f.close();
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The elevated start goes through pkexec: a stand-in that notes its arguments and runs them.
    const QString pkexecRecord = path(QStringLiteral("pkexec.txt"));
    const QString pkexec =
        writeFile(QStringLiteral("bin/pkexec"),
                  "#!/bin/sh\nprintf '%s' \"$#\" > '" + pkexecRecord.toUtf8() + "'\nexec \"$@\"\n");
    QFile::setPermissions(pkexec, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ScopedEnv searchPath("PATH", path(QStringLiteral("bin")).toUtf8() + ':' + qgetenv("PATH"));

    int terminated = 0;
    appContext().terminateHook = [&terminated] { ++terminated; };
    const QString address = QStringLiteral("https://example.invalid/Dravik.zip?a=1&b=$(id) ;x");
    for (const bool elevated : {false, true}) {
        // Both records of the previous pass must go; otherwise the wait below would end at once on
        // the old file.
        QFile::remove(record);
        QFile::remove(pkexecRecord);
        sink->willAnswer(MessageSink::Yes);
        Run_Updater(address, elevated);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
        // The counter is not reset between the passes: the plain start makes it 1 and the elevated
        // one 2.
        EXPECT_EQ(terminated, elevated ? 2 : 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 5000);
        EXPECT_EQ(QString::fromUtf8(readBytes(record)),
                  QStringLiteral("1|") + address + QLatin1Char('|') + QDir(programFolder).canonicalPath())
            << "elevated " << elevated;
        EXPECT_EQ(readBytes(pkexecRecord), elevated ? QByteArray("2") : QByteArray())
            << "elevated " << elevated;
    }
}

TEST_P(AppLoadTest, SchemaUpgradeAddsWhatIsMissingOnceAndIsQuietAfterwards) {
    sink->messages.clear();
    const int before = errorLogLines();
    Update_Db_Schema(nullptr); // a fresh schema already has everything
    EXPECT_EQ(present(), everything());
    makeOlder();
    Update_Db_Schema(nullptr);
    EXPECT_EQ(present(), everything());
    // Running the upgrade again on the database it has just completed must change nothing and log
    // nothing.
    Update_Db_Schema(nullptr);
    EXPECT_EQ(present(), everything());
    EXPECT_EQ(errorLogLines(), before);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
    // Rows that were there keep their values and take the defaults.
    EXPECT_EQ(scalar(QStringLiteral("SELECT IDENTIFICATION FROM XQUSERS WHERE USERID = 7")).toString(),
              QStringLiteral("dan"));
    // The old row gets null, not 0, in the added counter column.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT TOTP_LAST_CTR FROM XQUSERS WHERE USERID = 7")).isNull());
    // No ID is given, so the count below holds only if the recreated table numbers its rows
    // itself.
    exec(QStringLiteral(
        "INSERT INTO XQ_ORDER_TIMING (COR_PLANT, COR_ORDER_NUM, COR_REQ_DATE, COR_CLIENT_REQ_DATE, "
        "COR_QNT, COR_CLIENT_NAME, COR_CLIENT_NUMBER) VALUES (1, 2, 45000.5, 45000.25, 8, 'a', 'b')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM XQ_ORDER_TIMING WHERE ID > 0")).toInt(), 1);
}

TEST_P(AppLoadTest, TheDispatchProgramIsRecognisedByItsTitle) {
    generalSettings().words << QStringLiteral("SOVRANE");
    generalSettings().translations << QStringLiteral("סוברן");
    // The index points at the place the word has just taken, so it is filled after the append.
    generalSettings().index.insert(QStringLiteral("SOVRANE"), generalSettings().words.size() - 1);
    // The titles are matched with their case, so "sovrane" is refused where "Sovrane" is taken;
    // the translated title added above counts as well.
    const struct {
        QString title;
        bool upgrades;
    } cases[] = {{QStringLiteral("Sovrane"), true},
                 {QStringLiteral("Dravik"), true},
                 {QStringLiteral("סוברן"), true},
                 {QStringLiteral("Kastell"), false},
                 {QStringLiteral("sovrane"), false}};
    for (const auto& c : cases) {
        makeOlder();
        sink->messages.clear();
        appContext().title = c.title;
        On_App_Load(nullptr);
        if (c.upgrades) {
            EXPECT_TRUE(sink->messages.isEmpty()) << c.title.toStdString();
            EXPECT_EQ(present(), everything()) << c.title.toStdString();
        } else {
            // An unknown title gives exactly one message that names it, and the schema stays as it
            // was.
            EXPECT_EQ(sink->messages,
                      QStringList{QStringLiteral("[On_App_Load] Unknown Application: ") + c.title});
            EXPECT_TRUE(present().isEmpty()) << c.title.toStdString();
            // The refused title left the schema old. It is completed here because the next
            // makeOlder() drops the same columns again.
            Update_Db_Schema(nullptr);
        }
        // Removes the user that makeOlder() inserted, so the next case can insert number 7 again.
        exec(QStringLiteral("DELETE FROM XQUSERS"));
    }
}

TEST_P(AppLoadTest, DateTimeStampNumber) {
    // The stamp is the day number's remainder by 100, times the factor, rounded to a whole number.
    // For 45658.25 and 100000 that is 58.25 * 100000 = 5825000; with factor 1, 0.5 goes to 0 and
    // 1.5 to 2.
    const struct {
        double factor, at;
        qint64 stamp;
    } cases[] = {
        {10, 45658.5, 585}, // 12:00 on a day ending in 58
        {10, 45700.0, 0},   // midnight after a day ending in 99
        {100000, 45658.25, 5825000},
        {1, 45600.5, 0}, // a half goes to the even neighbour
        {1, 45601.5, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date_Time_Stamp_Number(c.factor, c.at), c.stamp) << c.at;
}

TEST_P(AppLoadTest, CanOpenFile) {
    // An empty name and a missing file are plain false answers, not errors.
    EXPECT_FALSE(Can_Open_File(QString()));
    EXPECT_FALSE(Can_Open_File(path(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(Can_Open_File(writeFile(QStringLiteral("here.txt"), "x")));
}

SOVRANE_DB_TEST(AppLoadTest);

} // namespace app_load_test
