// Plant programs started as programs of their own, as a plant starts them. A second one on an
// installation whose program runs says so on its standard error (where a service manager keeps it) and
// in the logs, and ends; a second plant server of the plant elsewhere runs beside the first, and only
// one of them runs the plant's server-wide steps. A program started again by itself finds the same ini
// file, logs and installation as its first start.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "testsupport/event_pump.h"
#include "testsupport/pellux_process.h"
#include "testsupport/plant_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

namespace second_instance_test {

class SecondInstance : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        if (HasFatalFailure())
            return;
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        // The installation's dictionary as it ships.
        QFile::copy(sourceDir() + QStringLiteral("/data/install/files/ENG.txt"), path("ENG.txt"));
        Put_INI("GENERAL", "tranfile", path("ENG.txt"));
        Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
    }
    void TearDown() override {
        for (auto& p : programs)
            Stop_Pellux(*p);
        // And those started again by themselves.
        Stop_Pellux_Processes(QStringLiteral("ini/station.ini"), path(QString()));
        PlantTest::TearDown();
    }
    QProcess* start(const QStringList& moreArguments = {}, const QString& platform = "offscreen") {
        return startOn(path(QString()), iniPath(), moreArguments, platform);
    }
    // A program on the installation folder given, with the ini file named as given.
    QProcess* startOn(const QString& root, const QString& ini, const QStringList& moreArguments = {},
                      const QString& platform = "offscreen") {
        bool started = false;
        programs.push_back(Start_Pellux(QStringLiteral(SOVRANE_PELLUX_PROGRAM), root, ini, true, &started,
                                        moreArguments, platform));
        EXPECT_TRUE(started);
        return programs.back().get();
    }
    // A copy of the test's ini file with the keys given (section, key, value), at the path given.
    QString iniCopy(const QString& name, const QList<QStringList>& keys) {
        const QString copy = writeFile(name, readBytes(iniPath()));
        Reset_INI({QStringLiteral("prog"), copy});
        for (const QStringList& k : keys)
            Put_INI(k.at(0), k.at(1), k.at(2));
        Reset_INI({QStringLiteral("prog"), iniPath()});
        return copy;
    }
    // Waits, the events running, until the file has a line holding the text.
    bool logged(const QString& file, const QString& text, int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (readLines(file).filter(text).isEmpty() && waited.elapsed() < ms)
            QTest::qWait(100);
        return !readLines(file).filter(text).isEmpty();
    }
    // Waits until a program started on the installation has begun its start-up (its log says so).
    bool initialized(int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (readLines(path("zolt.log")).filter("Zolt Initialize Started").isEmpty() &&
               waited.elapsed() < ms)
            QTest::qWait(100);
        return !readLines(path("zolt.log")).filter("Zolt Initialize Started").isEmpty();
    }
    // Waits, the events running, until the program printed the text; false when it ended first.
    static bool printed(QProcess& p, const QString& text, QString& out, int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            out += QString::fromUtf8(p.readAll());
            if (out.contains(text))
                return true;
            if (p.state() == QProcess::NotRunning)
                return false;
            p.waitForReadyRead(200);
        }
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> programs;
};

// On a platform without a screen (offscreen or minimal, as a service starts it) nobody can answer a box:
// the second program says why and ends with 1 at once. A one-character last argument other than the
// restart forms is refused as any other start.
TEST_P(SecondInstance, ASecondProgramWithoutAScreenSaysWhyAndEnds) {
    const QString said = QStringLiteral("ZQ : The plant's service is already running");
    QProcess* first = start();
    ASSERT_TRUE(initialized()) << Pellux_Report(*first).toStdString();
    const struct {
        const char* platform;
        QStringList arguments;
    } cases[] = {{"offscreen", {}}, {"minimal", {}}, {"offscreen", {"0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform + c.arguments.join(' ').toStdString());
        QProcess* second = start(c.arguments, QLatin1String(c.platform));
        ASSERT_TRUE(second->waitForFinished(10000))
            << "still running: " << Pellux_Report(*second).toStdString();
        const QString out = QString::fromUtf8(second->readAll());
        EXPECT_TRUE(out.contains(said)) << out.toStdString();
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 1);
        EXPECT_EQ(first->state(), QProcess::Running);
    }
}

// A program started again by the one before it ("1") may find that one still holding the installation's
// lock, and starts all the same. It takes the lock as soon as it is let go, so a server started by hand
// afterwards is refused as a second one, as beside any running server.
TEST_P(SecondInstance, AProgramStartedAgainTakesTheLockOnceItIsLetGo) {
    QDir().mkpath(path("run"));
    QLockFile predecessor(path("run/Pellux.lock"));
    ASSERT_TRUE(predecessor.tryLock(0));
    QProcess* restarted = start({QStringLiteral("1")});
    ASSERT_TRUE(initialized()) << Pellux_Report(*restarted).toStdString();
    // The one before ends and lets its lock go.
    predecessor.unlock();
    QLockFile probe(path("run/Pellux.lock"));
    QElapsedTimer waited;
    waited.start();
    while (probe.tryLock(0) && waited.elapsed() < 10000) {
        probe.unlock();
        QTest::qWait(100);
    }
    EXPECT_FALSE(probe.isLocked()) << "the restarted program never took the lock";
    QProcess* byHand = start();
    QString out;
    EXPECT_TRUE(printed(*byHand, QStringLiteral("ZQ : The plant's service is already running"), out))
        << Pellux_Report(*byHand).toStdString() << out.toStdString();
    EXPECT_EQ(restarted->state(), QProcess::Running);
}

// Two plant servers of one plant on one database, each on an installation of its own: only one runs the
// plant's server steps (here the import of the files received from the head office, each server's from
// its own exchange folder); the other serves what units it holds and leaves its received file where it
// lies, until the first one ends and it takes the steps over.
TEST_P(SecondInstance, TwoServersOfOnePlantRunTheServersStepsInOne) {
    Put_INI("CONCRETE", "Comm_Type", "ONLINE");
    Put_INI("CONCRETE", "Cust_XML_I", "41");
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9400, "XQ_CONTRACTS"});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, 9400});
    const auto contractFile = [](int number) {
        return QStringLiteral("<QZRDb><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>%1"
                              "</CTR_NUMBER></NEW_ROW></T></QZRDb>")
            .arg(number)
            .toUtf8();
    };
    const auto contracts = [this](int number) {
        return scalar(QStringLiteral("select count(*) from XQ_CONTRACTS where CTR_NUMBER = %1").arg(number))
            .toInt();
    };
    const QString iniA = iniCopy(
        "a/pellux.ini", {{"XJT_FTP", "LCLDIR", path("a/ex")}, {"GENERAL", "LOG_ZOLT", path("a/zolt.log")}});
    const QString iniB = iniCopy(
        "b/pellux.ini", {{"XJT_FTP", "LCLDIR", path("b/ex")}, {"GENERAL", "LOG_ZOLT", path("b/zolt.log")}});
    writeFile("a/ex/RCV/C_1.XML", contractFile(61));
    writeFile("b/ex/RCV/C_1.XML", contractFile(62));

    QProcess* first = startOn(path("a"), iniA);
    ASSERT_TRUE(logged(path("a/zolt.log"), "The server's steps of plant 7 are run here"))
        << Pellux_Report(*first).toStdString();
    QProcess* second = startOn(path("b"), iniB);
    ASSERT_TRUE(logged(path("b/zolt.log"), "are run by another plant server"))
        << Pellux_Report(*second).toStdString();
    ASSERT_TRUE(pumpUntil([&] { return contracts(61) == 1; }, 20000)) << Pellux_Report(*first).toStdString();
    // A few more cycles of both: the second one's file waits.
    QTest::qWait(2500);
    EXPECT_EQ(contracts(62), 0);
    EXPECT_TRUE(QFile::exists(path("b/ex/RCV/C_1.XML")));
    EXPECT_EQ(second->state(), QProcess::Running) << Pellux_Report(*second).toStdString();

    // The first one ends; the second takes the steps over and imports its file.
    Stop_Pellux(*first);
    EXPECT_TRUE(pumpUntil([&] { return contracts(62) == 1; }, 30000)) << Pellux_Report(*second).toStdString();
    EXPECT_TRUE(logged(path("b/zolt.log"), "The server's steps of plant 7 are run here"));
}

// The operator's station started as the README starts it, its ini file named by a path relative to the
// folder it was started in, and its logs named so in that file: when its database stops answering (here
// the table the database check reads goes away for a moment) it ends and starts itself again, and the new
// instance finds the same ini file, logs and installation and comes back as the station.
TEST_P(SecondInstance, AStationStartedWithARelativeIniPathComesBackAfterADatabaseStop) {
    QDir().mkpath(path("log"));
    iniCopy("ini/station.ini", {{"CONCRETE", "OPERATOR_STATION", "T"},
                                {"CONCRETE", "BATCH_TERMINAL", "3"},
                                {"GENERAL", "LOG_ZOLT", "log/zolt-station.log"},
                                {"GENERAL", "LOG_QZR_ERR", "log/err-station.log"},
                                {"GENERAL", "LOG_QZR_ZQ", "log/main-station.log"}});
    const QString ini = QStringLiteral("ini/station.ini");
    const QString log = path("log/zolt-station.log");
    QProcess* station = startOn(path(QString()), ini);
    ASSERT_TRUE(logged(log, "SiteForTechAdd")) << Pellux_Report(*station).toStdString();

    exec("alter table XQ_BR_PL rename to XQ_BR_PL_AWAY");
    const bool restarting = logged(log, "Starting Service : 1,");
    // Back before the new instance starts, 3 seconds on.
    exec("alter table XQ_BR_PL_AWAY rename to XQ_BR_PL");
    ASSERT_TRUE(restarting) << Pellux_Report(*station).toStdString();
    ASSERT_TRUE(station->waitForFinished(20000));
    EXPECT_TRUE(logged(log, "Zolt RESTARTED"));
    // The new instance reads the same ini file and comes back as the station: its initialisation ends.
    const auto cameBack = [&] {
        bool restarted = false;
        for (const QString& line : readLines(log)) {
            restarted = restarted || line.contains("Zolt RESTARTED");
            if (restarted && line.contains("SiteForTechAdd"))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(pumpUntil(cameBack, 30000)) << readLines(log).join('\n').toStdString();
    EXPECT_TRUE(logged(log, "Zolt Initialize Started with INI = " +
                                QDir(path("ini")).absoluteFilePath("station.ini")));
    // It drives the station's units again (at its first claim, or ten seconds on when the instance
    // before had not ended yet).
    const QList<qint64> running = Pellux_Processes(ini, path(QString()));
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(pumpUntil(
        [&] {
            return scalar(QStringLiteral("select count(*) from XQ_BU_DRIVER where BUD_ROLE = 'STATION' and "
                                         "BUD_HOLDER like '%:%1:%'")
                              .arg(running.first()))
                       .toInt() > 0;
        },
        20000))
        << readLines(log).join('\n').toStdString();
    Stop_Pellux_Processes(ini, path(QString()));
}

SOVRANE_DB_TEST(SecondInstance);

} // namespace second_instance_test
