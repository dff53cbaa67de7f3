// A second plant program on an installation whose program runs: both started as programs of their own,
// as a plant starts them. The second one says so in an error box in the user's language (and on its
// standard error, where a service manager keeps it), waits for the box to be answered, and ends.

#include "core/runtime/ini.h"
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
        PlantTest::TearDown();
    }
    QProcess* start(const QStringList& moreArguments = {}) {
        bool started = false;
        programs.push_back(Start_Pellux(QStringLiteral(SOVRANE_PELLUX_PROGRAM), path(QString()), iniPath(),
                                        true, &started, moreArguments));
        EXPECT_TRUE(started);
        return programs.back().get();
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

TEST_P(SecondInstance, TheSecondProgramShowsItsBoxAndEnds) {
    const QString said = QStringLiteral("ZQ : The plant's service is already running");
    QProcess* first = start();
    ASSERT_TRUE(initialized()) << Pellux_Report(*first).toStdString();

    QProcess* second = start();
    QString out;
    ASSERT_TRUE(printed(*second, said, out)) << Pellux_Report(*second).toStdString() << out.toStdString();
    // The box waits for its answer: the program has not ended behind it.
    QTest::qWait(500);
    EXPECT_EQ(second->state(), QProcess::Running);
    // Stopped as a service manager stops it, the box goes and the program ends refused.
    second->terminate();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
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

SOVRANE_DB_TEST(SecondInstance);

} // namespace second_instance_test
