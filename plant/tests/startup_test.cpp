// The plant server's start-up decisions and logs: launch modes, the restart's arguments and the real
// start of a new instance, the transfer's counter, the ZOLT log lines and the settings dump.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "plant/forms/second_instance.h"
#include "plant/plant_context.h"
#include "plant/plant_startup.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"
#include "testsupport/scoped_env.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

class PlantStartup : public TestEnv {};

TEST_F(PlantStartup, LaunchModeAndGuardFromTheLastArgument) {
    struct Case {
        QStringList args;
        LaunchMode mode;
        bool skipsGuard;
    } cases[] = {
        {{}, LaunchMode::Normal, false},
        {{"pellux.ini"}, LaunchMode::Normal, false},
        {{"pellux.ini", "1"}, LaunchMode::Restarted, true},
        {{"2"}, LaunchMode::Silent, true},
        // Only the restart forms start beside a running instance: any other one-character argument is
        // no launch mode, and such a start would be a second server of the plant.
        {{"pellux.ini", "x"}, LaunchMode::Normal, false},
        {{"pellux.ini", "0"}, LaunchMode::Normal, false},
        {{"12"}, LaunchMode::Normal, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Launch_Mode(c.args), c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(Skips_Instance_Guard(c.args), c.skipsGuard) << c.args.join(' ').toStdString();
    }
}

// A refused program says why in an error box in the installation's language, when it has a screen to
// show one on, and in the ZOLT log either way; it ends with 1.
TEST_F(PlantStartup, ASecondProgramIsRefusedWithItsBox) {
    QFile::copy(sourceDir() + "/data/install/files/ENG.txt", path("ENG.txt"));
    setIni(("[GENERAL]\ntranfile=" + path("ENG.txt") + "\nLOG_ZOLT=" + path("zolt.log") + "\n").toUtf8());
    QStringList boxes;
    appContext().modalHandler = [&boxes](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        EXPECT_NE(box, nullptr);
        if (box)
            boxes << QStringLiteral("%1|%2").arg(box->icon() == QMessageBox::Critical ? "error" : "other",
                                                 box->text());
        return int(QMessageBox::Ok);
    };
    for (const bool displayed : {true, false}) {
        SCOPED_TRACE(displayed);
        boxes.clear();
        QFile::remove(path("zolt.log"));
        EXPECT_EQ(Refuse_Second_Instance(displayed), 1);
        EXPECT_EQ(boxes, displayed ? QStringList{"error|ZQ : The plant's service is already running"}
                                   : QStringList{});
        EXPECT_EQ(readLines(path("zolt.log")).filter("ZQ : ").size(), 1); // its Hebrew written as codes
    }
}

TEST_F(PlantStartup, RestartPassesTheFirstArgumentAndItsMode) {
    struct Case {
        QStringList program;
        const char *p1, *p2;
        QStringList expected;
    } cases[] = {
        {{"A", "B"}, "1", "", {"A", "1"}},
        {{}, "1", "", {"1"}},
        {{"my plant.ini"}, "2", "", {"my plant.ini", "2"}},
        {{"A"}, "2", "x", {"A", "2", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Start_Service_Arguments(c.program, c.p1, c.p2), c.expected) << c.p1;
}

// The new instance starts in the folder the first one was started in, so an ini file, a log or an
// installation named by a relative path is the same file for both.
TEST_F(PlantStartup, RestartStartsANewInstanceDetachedWhereTheFirstStarted) {
    const QString out = path("started.txt");
    const QString script = writeFile("bin/pellux", QByteArray("#!/bin/sh\necho \"$@\" > '") + out.toUtf8() +
                                                       "'\npwd -P >> '" + out.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    appContext().programPath = script;
    Plant().arguments = {"ini/plant.ini", "B"};
    const QString before = QDir::currentPath();
    QDir().mkpath(path("work"));
    ASSERT_TRUE(QDir::setCurrent(path("work")));
    Start_Service("1", "");
    QDir::setCurrent(before);
    QElapsedTimer waited;
    waited.start();
    while (readLines(out).size() < 2 && waited.elapsed() < 20000)
        QThread::msleep(50);
    EXPECT_EQ(readLines(out), (QStringList{"ini/plant.ini 1", QDir(path("work")).canonicalPath()}));
}

TEST_F(PlantStartup, CounterOfTheLastExchange) {
    const DateTime now = DateTime::encode(2025, 3, 4, 8, 0);
    struct Case {
        double daysAgo;
        int counter;
    } cases[] = {{10.0 / 86400, 10}, {1, 86400}, {1.5, 1000}, {30, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(Ftp_Comm_Counter(now.addDays(-c.daysAgo), now), c.counter) << c.daysAgo;
}

TEST_F(PlantStartup, ZoltLines) {
    setIni(QByteArray("[GENERAL]\nLOG_ZOLT=") + path("zolt.log").toUtf8() +
           "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\n");
    appContext().title = "Kastell";
    appContext().programPath = "/opt/sovrane/bin/pellux";
    Log_Zolt(QStringLiteral("a\tb é"), 0);
    Service_Flags().Silent_Mode = true;
    Log_Zolt("calculating", 1050);
    const QStringList lines = readLines(path("zolt.log"));
    ASSERT_EQ(lines.size(), 3); // the file's first line names its creator
    EXPECT_TRUE(lines[1].startsWith("Kastell$")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(":ZOLT->a<9>b <233>")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(":ZOLT SILENT->calculating")) << lines[2].toStdString();
    // Only the line with a code reaches the error log.
    const QStringList errors = readLines(path("err.log"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("->calculating Code : 1050"));
}

// The folders are named in the log as they are on this system, whichever way the setting writes them.
// A folder made at the start (every new installation's first) is no error: the main log says so.
TEST_F(PlantStartup, MissingFoldersAreMade) {
    const QString dir = path("exchange/sub");
    EXPECT_FALSE(Ensure_Dir(dir));
    EXPECT_TRUE(Ensure_Dir(dir));
    const ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    struct Case {
        QString lcldir, local;
    } cases[] = {
        {path("exchange"), path("exchange")},
        {"C:\\Quenta\\exchange", Local_Path("C:\\Quenta\\exchange")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lcldir.toStdString());
        QFile::remove(path("main.log"));
        EXPECT_TRUE(Prepare_Exchange_Folders(c.lcldir));
        const QStringList made =
            readLines(path("main.log"))
                .filter(QRegularExpression("->Folder .* was missing and has been created"));
        ASSERT_EQ(made.size(), 3);
        int i = 0;
        for (const char* sub : {"RCV", "XMT", "TRC"}) {
            EXPECT_TRUE(
                made[i++].endsWith("->Folder " + c.local + "/" + sub + " was missing and has been created."))
                << made[i - 1].toStdString();
            EXPECT_TRUE(QFileInfo(c.local + "/" + sub).isDir());
        }
        EXPECT_FALSE(QFile::exists(path("err.log"))) << readBytes(path("err.log")).toStdString();
        // A second start finds them.
        EXPECT_TRUE(Prepare_Exchange_Folders(c.lcldir));
        EXPECT_EQ(readLines(path("main.log")).filter("was missing").size(), 3);
    }
}

TEST_F(PlantStartup, SettingsDumpHidesPasswords) {
    const ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    struct Case {
        const char* setting;
        QString file;
    } cases[] = {
        {"ab", Map_Windows_Path("c:\\ZQ_INI_DUMP.TXT")},
        {"", Map_Windows_Path("c:\\ZQ_INI_DUMP.TXT")},
        {"C:\\Quenta\\dump.txt", path("root") + "/dump.txt"},
    };
    for (const Case& c : cases) {
        setIni(QByteArray("[GENERAL]\nINI_DUMP=") + c.setting + "\n[XJT_FTP]\nUser=plant7\nPass=s3cret\n");
        Get_INI("XJT_FTP", "User");
        Get_INI("XJT_FTP", "Pass");
        EXPECT_EQ(INI_DUMP(), "") << c.setting;
        const QStringList lines = readLines(c.file);
        ASSERT_EQ(lines.size(), 4) << c.setting; // time stamp, INI_DUMP itself, User, Pass
        EXPECT_EQ(lines[2], iniPath() + "->[XJT_FTP]User=plant7");
        EXPECT_EQ(lines[3], iniPath() + "->[XJT_FTP]Pass=****");
        EXPECT_FALSE(readBytes(c.file).contains("s3cret"));
    }
}
