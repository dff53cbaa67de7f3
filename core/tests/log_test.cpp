/*
 * Checks the main log, tagged logs, the error log and the crash lines by writing through the
 * public calls and reading the files back. Settings come from an ini text set per test, files live
 * in the test environment's folder, and the clock stands at 01/01/2025 09:05:03.007, so whole
 * lines can be compared. Messages meant for the user are collected in `sink`, and many tests end
 * by checking that it stayed empty. The program title and path are shared state that the log calls
 * read, so tests change them before writing.
 */
#include "core/app/crash_report.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/version.h"
#include "core/types/format_settings.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

namespace log_test {

// Both ends are included, so 1 to 201 gives 201 lines, each ending in a newline.
QByteArray numberedLines(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out += "line " + QByteArray::number(i) + "\n";
    return out;
}

class LogTest : public TestEnv {
protected:
    // The title begins each main log line and the program path decides the default log folder and
    // the header. The bin folder has to exist beforehand, because a log in a missing folder is
    // reported as a failure and not created.
    void SetUp() override {
        TestEnv::SetUp();
        appContext().title = "Sovrane";
        appContext().programPath = path("bin/sovrane");
        QDir().mkpath(path("bin"));
    }
    // `general` is appended inside the [GENERAL] section after both log paths, so it must consist
    // of complete lines, each with its own newline.
    void ini(const QByteArray& general) {
        setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("main.log").toUtf8() +
               "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\n" + general);
    }
    // This is the first line of a new main log. The error log has no such line.
    QString header() const { return "Created by :" + path("bin/sovrane") + " " + Version_Text(); }
};

// Characters outside the plain range are written as their decimal code in angle brackets. In the
// cases, space to z stay as they are, while a tab becomes <9> and { becomes <123>. Line ends are
// encoded too, so a text with \r\n still takes up one log line.
TEST_F(LogTest, MainLogLineByteForByte) {
    struct Case {
        QString text;
        QString written;
    } cases[] = {
        {"\tab{", "<9>ab<123>"},
        {QString::fromUtf8("\xD7\x90"), "<1488>"},
        {"{|}~", "<123><124><125><126>"},
        {"Plain text 0-9 [z] ?", "Plain text 0-9 [z] ?"},
        {QString::fromUtf8("caf\xC3\xA9\r\n"), "caf<233><13><10>"},
        {"", ""},
    };
    for (const auto& c : cases)
        Write_Log(c.text);
    // Six writes give a single header, since only the write that starts the file adds it.
    QStringList expected{header()};
    for (const auto& c : cases)
        expected << "Sovrane$01/01/2025 09:05:03.007:->" + c.written;
    EXPECT_EQ(readLines(path("main.log")), expected);
    EXPECT_TRUE(sink->messages.isEmpty());
}

// Only the date part follows the setting. The time keeps two digits for hours, minutes and seconds
// and three for milliseconds, so 7 ms is written as 007 even with the short pattern d/m/yy.
TEST_F(LogTest, TimeStampFollowsTheFormatSetting) {
    struct Case {
        QDateTime at;
        QString pattern;
        QString stamp;
    } cases[] = {
        {QDateTime(QDate(2025, 1, 1), QTime(9, 5, 3, 7)), "dd/mm/yyyy", "01/01/2025 09:05:03.007"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)), "dd/mm/yyyy", "31/12/2025 23:59:59.999"},
        {QDateTime(QDate(2025, 3, 4), QTime(0, 0)), "d/m/yy", "4/3/25 00:00:00.000"},
        {QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)), "yyyy-mm-dd", "2025-03-04 10:20:30.000"},
        // Every part keeps its width, so the log's lines sort by their time.
        {QDateTime(QDate(2025, 3, 4), QTime(13, 22, 0, 2)), "dd/mm/yyyy", "04/03/2025 13:22:00.002"},
    };
    for (const auto& c : cases) {
        mutableFormats().shortDateFormat = c.pattern;
        EXPECT_EQ(Log_Time_Stamp(c.at), c.stamp) << c.pattern.toStdString();
    }
}

// A name is taken from the path when the file begins with zq_ and ends in .exe, in either case and
// with either kind of slash, and it comes back in capitals. Without the ending the result is
// "Sovrane", and an .EXE in a folder name, as in the last case, does not count.
TEST_F(LogTest, ProgramShortName) {
    struct Case {
        QString program;
        QString name;
    } cases[] = {
        {"C:\\Quenta\\ZQ_Plant.exe", "PLANT"}, {"/opt/quenta/zq_dispatch.EXE", "DISPATCH"},
        {"/opt/bin/dravik", "Sovrane"},        {"/opt/ZQ_plant", "Sovrane"},
        {"/opt/A.EXE/ZQ_plant", "Sovrane"},
    };
    for (const auto& c : cases) {
        appContext().programPath = c.program;
        EXPECT_EQ(Log_Program_Short_Name(), c.name) << c.program.toStdString();
    }
}

TEST_F(LogTest, WhereLinesGo) {
    QDir().mkpath(path("cwd"));
    const QString oldCwd = QDir::currentPath();
    // The relative name a.lg is resolved against the current directory. That directory belongs to
    // the whole process, so it is put back at the end for the tests that follow.
    QDir::setCurrent(path("cwd"));
    struct Case {
        const char* name;
        QByteArray settings;
        QString tag;
        QString file; // empty: nothing written anywhere
    } cases[] = {
        {"main log not set: the program folder", "", "", path("bin/QZR_log.LOG")},
        {"too short: the default", "LOG_QZR_ZQ=ab\n", "", path("bin/QZR_log.LOG")},
        {"star: the default", "LOG_QZR_ZQ=*\n", "", path("bin/QZR_log.LOG")},
        {"exactly four characters", "LOG_QZR_ZQ=a.lg\n", "", path("cwd/a.lg")},
        {"blanks trimmed", "LOG_QZR_ZQ=  " + path("t.log").toUtf8() + "  \n", "", path("t.log")},
        {"tag not set", "", "FORMS", ""},
        {"tag set", "LOG_FORMS=" + path("forms.log").toUtf8() + "\n", "FORMS", path("forms.log")},
    };
    for (const auto& c : cases) {
        // A fresh bin folder makes each default log start anew with its header.
        QDir(path("bin")).removeRecursively();
        QDir().mkpath(path("bin"));
        // The settings are written without the `ini` helper, which would always set the main log
        // path and so hide the defaults.
        setIni("[GENERAL]\n" + c.settings);
        const QStringList before =
            QDir(path("")).entryList(QDir::Files) + QDir(path("bin")).entryList(QDir::Files);
        Write_Log("x", c.tag);
        const QStringList after =
            QDir(path("")).entryList(QDir::Files) + QDir(path("bin")).entryList(QDir::Files);
        // For the unset tag, equal listings of both folders show that no file was created under
        // some other name.
        if (c.file.isEmpty()) {
            EXPECT_EQ(after, before) << c.name;
            continue;
        }
        // The tag stands between the colon and the arrow, and is simply empty for the main log.
        EXPECT_EQ(readLines(c.file),
                  (QStringList{header(), "Sovrane$01/01/2025 09:05:03.007:" + c.tag + "->x"}))
            << c.name;
        QFile::remove(c.file);
    }
    QDir::setCurrent(oldCwd);
    EXPECT_TRUE(sink->messages.isEmpty());
}

// &DATE is replaced by the day number, 45658 for 01/01/2025. The deletion window covers the 101
// days that end `history` days ago: with 30 it runs from 45528 to 45628, and with 10 from 45548 to
// 45648, both ends included. Files older than the window stay, as 45527 shows.
TEST_F(LogTest, DailyFilesAndTheirDeletionWindow) {
    QDir().mkpath(path("logs"));
    const QString daily = path("logs/main_&DATE.log");
    const auto dayFile = [&](int day) { return path("logs/main_" + QString::number(day) + ".log"); };
    struct Case {
        const char* name;
        QByteArray history;
        bool todayExists;
        QList<int> deleted, kept;
    } cases[] = {
        {"default history of 30", "", false, {45528, 45600, 45628}, {45527, 45629, 45657}},
        {"history 10", "LOG_HISTORY=10\n", false, {45548, 45648}, {45547, 45649}},
        {"history 0 keeps all", "LOG_HISTORY=0\n", false, {}, {45528, 45628, 45657}},
        {"no deletion when today's file exists", "", true, {}, {45528, 45628}},
    };
    // Deletion goes with the start of a new day's file, so when today's file is already there
    // nothing is removed.
    for (const auto& c : cases) {
        QDir(path("logs")).removeRecursively();
        QDir().mkpath(path("logs"));
        for (int d : c.deleted + c.kept)
            writeFile("logs/main_" + QString::number(d) + ".log", "old\n");
        if (c.todayExists)
            writeFile("logs/main_45658.log", "earlier\n");
        setIni("[GENERAL]\nLOG_QZR_ZQ=" + daily.toUtf8() + "\n" + c.history);
        Write_Log("today");
        for (int d : c.deleted)
            EXPECT_FALSE(QFile::exists(dayFile(d))) << c.name << " " << d;
        for (int d : c.kept)
            EXPECT_TRUE(QFile::exists(dayFile(d))) << c.name << " " << d;
        EXPECT_TRUE(readLines(dayFile(45658)).last().endsWith("->today")) << c.name;
        // An existing file keeps its first line and gets no header in the middle.
        EXPECT_EQ(readLines(dayFile(45658)).first(), c.todayExists ? QString("earlier") : header()) << c.name;
    }
}

// A file is cut only when it has more lines than the limit, and then to below the limit so that
// the next lines do not trigger a cut at once. The default extra is 15 percent: 200 becomes 170
// and 150000 becomes 127500. The extra is held between 0 and 100, yet at 100 half the limit still
// stays, and at least one line does.
TEST_F(LogTest, TrimKeepsTheNewestLines) {
    struct Case {
        const char* name;
        QByteArray settings;
        int lines;
        int kept; // the last `kept` lines stay
    } cases[] = {
        {"201 with limit 200: 170", "LOG_MAX_LINES=200\n", 201, 170},
        {"at the limit: untouched", "LOG_MAX_LINES=200\n", 200, 200},
        {"extra 100: half the limit", "LOG_MAX_LINES=10\nLOG_TRIM_EXTRA_PERCENT=100\n", 11, 5},
        {"negative extra counts as 0", "LOG_MAX_LINES=200\nLOG_TRIM_EXTRA_PERCENT=-5\n", 201, 200},
        {"extra above 100 counts as 100", "LOG_MAX_LINES=10\nLOG_TRIM_EXTRA_PERCENT=250\n", 11, 5},
        {"limit 1, extra 100: one line", "LOG_MAX_LINES=1\nLOG_TRIM_EXTRA_PERCENT=100\n", 3, 1},
        {"limit 0: no trimming", "LOG_MAX_LINES=0\n", 500, 500},
        {"negative limit: no trimming", "LOG_MAX_LINES=-1\n", 500, 500},
        {"default limit of 150000", "", 150001, 127500},
    };
    for (const auto& c : cases) {
        ini(c.settings);
        const QString f = writeFile("trim.log", numberedLines(1, c.lines));
        Trim_Log_File(f);
        QStringList expected;
        for (int i = c.lines - c.kept + 1; i <= c.lines; ++i)
            expected << "line " + QString::number(i);
        EXPECT_EQ(readLines(f), expected) << c.name;
    }
    // Trimming a file that does not exist neither creates it nor shows a message.
    Trim_Log_File(path("none.log"));
    EXPECT_FALSE(QFile::exists(path("none.log")));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(LogTest, WritesTrimWhenTheLimitIsPassed) {
    // Lines are counted only when the file's size allows more than the limit; lines written by
    // someone else in between must still be counted.
    ini("LOG_MAX_LINES=200\n");
    // The file already exists, so no header is added and the nine writes below bring it from 190
    // to exactly 199 lines.
    writeFile("main.log", numberedLines(1, 190));
    for (int i = 191; i <= 199; ++i)
        Write_Log("line " + QString::number(i));
    EXPECT_EQ(readLines(path("main.log")).size(), 199);
    {
        // The inner block closes the file, which flushes the two foreign lines to disk before the
        // next write counts them.
        QFile f(path("main.log"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("a\nb\n");
    }
    Write_Log("over"); // 201 lines before this one: trimmed to 170, then written
    const QStringList after = readLines(path("main.log"));
    ASSERT_EQ(after.size(), 171);
    EXPECT_EQ(after[169], "b");
    EXPECT_TRUE(after[170].endsWith("->over"));
    // From 171 lines, 29 more make 200.
    for (int i = 0; i < 29; ++i)
        Write_Log("more");
    EXPECT_EQ(readLines(path("main.log")).size(), 200);
    // The limit is checked before a line is added. At 200 the file is not over it, so it grows to
    // 201, and only the write after that cuts it to 170 and adds its own line.
    Write_Log("more");
    EXPECT_EQ(readLines(path("main.log")).size(), 201);
    Write_Log("more");
    EXPECT_EQ(readLines(path("main.log")).size(), 171);
}

// Each case writes once, lets the other writer act and writes again. A writer that kept its file
// open or remembered a position would send the second line to the moved file or leave a gap in the
// cut one.
TEST_F(LogTest, TheNextLineLandsInTheFileThePathNamesAfterAnotherWriter) {
    // Dravik and Pellux share log folders: between two of our writes another program may replace the
    // log with a trimmed copy, remove it, cut it in place or append to it. Our next line goes to the
    // file the path names then, after what is there, and never to a file moved out of the way.
    const QString main = path("main.log"), moved = path("main.old");
    const auto stamped = [](const QString& text) { return "Sovrane$01/01/2025 09:05:03.007:->" + text; };
    struct Case {
        const char* name;
        std::function<void()> otherWriter;
        QStringList mainAfter;  // main.log after our second line
        QStringList movedAfter; // main.old after it (empty: no such file)
    } cases[] = {
        {"replaced by a trimmed copy",
         [&] {
             // The copy is prepared under another name and renamed into place, so the path names a
             // different file while the old one lives on as main.old.
             writeFile("copy.tmp", "kept line\n");
             // An ASSERT inside a lambda leaves only the lambda. The test itself goes on and then
             // fails on the file contents as well.
             ASSERT_TRUE(QFile::rename(main, moved));
             ASSERT_TRUE(QFile::rename(path("copy.tmp"), main));
         },
         {"kept line", stamped("second")},
         {header(), stamped("first")}},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(main)); }, {header(), stamped("second")}, {}},
        {"moved away",
         [&] { ASSERT_TRUE(QFile::rename(main, moved)); },
         {header(), stamped("second")},
         {header(), stamped("first")}},
        {"cut in place",
         [&] {
             // The file object closes when the lambda returns, so its text is on disk before our
             // next write.
             QFile f(main);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("x\n");
         },
         {"x", stamped("second")},
         {}},
        {"appended to",
         [&] {
             QFile f(main);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("other program\n");
         },
         {header(), stamped("first"), "other program", stamped("second")},
         {}},
    };
    for (const auto& c : cases) {
        // Both files are removed so that the first write of each case starts a new log with its
        // header.
        QFile::remove(main);
        QFile::remove(moved);
        ini("");
        Write_Log("first");
        c.otherWriter();
        Write_Log("second");
        EXPECT_EQ(readLines(main), c.mainAfter) << c.name;
        if (c.movedAfter.isEmpty())
            EXPECT_FALSE(QFile::exists(moved)) << c.name;
        else
            EXPECT_EQ(readLines(moved), c.movedAfter) << c.name;
        // A third line follows the second in the same file.
        Write_Log("third");
        // The third line checks that the writer has settled on the new file and does not repeat
        // the header.
        EXPECT_EQ(readLines(main), c.mainAfter + QStringList{stamped("third")}) << c.name;
    }
    EXPECT_TRUE(sink->messages.isEmpty());
}

// With a limit of 5, twenty writes and the header all remain, 21 lines. Daily files are limited by
// their deletion window instead.
TEST_F(LogTest, DailyPathsAreNeverTrimmed) {
    setIni("[GENERAL]\nLOG_MAX_LINES=5\nLOG_QZR_ZQ=" + path("d_&DATE.log").toUtf8() + "\n");
    for (int i = 0; i < 20; ++i)
        Write_Log("x");
    EXPECT_EQ(readLines(path("d_45658.log")).size(), 21);
}

// The error log has its own form: no program title, no header and no encoding of characters, so {
// and a Hebrew letter are written as they are. The code comes last, and `kLogDbCheck` appears as
// 8003.
TEST_F(LogTest, ErrorLog) {
    ini("");
    Log_Err("Failed on DataBase check routine: {x}", kLogDbCheck);
    Log_Err(QString::fromUtf8("\xD7\x90"), 0);
    EXPECT_EQ(readLines(path("err.log")),
              (QStringList{"01/01/2025 09:05:03.007->Failed on DataBase check routine: {x} Code : 8003",
                           QString::fromUtf8("01/01/2025 09:05:03.007->\xD7\x90 Code : 0")}));

    // Unlike the main log, the error log takes &DATE as part of the file name. A setting that is
    // too short falls back to QZR_ERR.LOG beside the program.
    setIni("[GENERAL]\nLOG_QZR_ERR=" + path("e_&DATE.log").toUtf8() + "\n");
    Log_Err("x", 1);
    EXPECT_TRUE(QFile::exists(path("e_&DATE.log"))) << "no daily split";
    setIni("[GENERAL]\nLOG_QZR_ERR=ab\n");
    Log_Err("x", 2);
    EXPECT_EQ(readLines(path("bin/QZR_ERR.LOG")), QStringList{"01/01/2025 09:05:03.007->x Code : 2"});
    EXPECT_TRUE(sink->messages.isEmpty());
}

// A crash leaves its line in the error log before the process ends as it would have.
void throwOutOf() {
    // The message text must turn up in the crash line, which shows that the exception was still
    // readable when the line was written.
    throw std::runtime_error("lost on the way");
}
// An exception that leaves a noexcept function calls std::terminate. Without noexcept the test
// framework could catch it, and the process would not end.
void uncaught() noexcept {
    throwOutOf();
}

TEST_F(LogTest, ACrashLeavesItsLineInTheErrorLog) {
    ini("");
    struct Case {
        const char* name;
        void (*crash)();
        QString said;
    };
    const Case cases[] = {
        {"a fault", [] { std::raise(SIGSEGV); }, "->Sovrane ended by signal 11 (SIGSEGV) Code : 8998"},
        {"an abort", [] { std::abort(); }, "->Sovrane ended by signal 6 (SIGABRT) Code : 8998"},
        {"an exception no one caught", uncaught,
         "->Sovrane ended by an exception no one caught: lost on the way Code : 8998"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("err.log"));
        // EXPECT_DEATH runs the statement in a child process, so the crash handlers are installed
        // and triggered there, and this process goes on to read the file the child left behind.
        EXPECT_DEATH(
            {
                Log_Crashes();
                c.crash();
            },
            "");
        const QStringList lines = readLines(path("err.log"));
        // Exactly one line is required. An uncaught exception normally ends in an abort as well,
        // and that must not add a second line for signal 6.
        ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
        // The stamp of a crash line is year first and without milliseconds, unlike that of
        // `Log_Err`, so only its shape is checked.
        EXPECT_TRUE(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d->").match(lines[0]).hasMatch())
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(c.said)) << lines[0].toStdString();
    }
}

// A text that merely mentions memory is logged like any other and restarts nothing. Only
// `Report_Out_Of_Memory` calls `exitService`, which is replaced by a counter here.
TEST_F(LogTest, OutOfMemoryRestartsOnlyForARealShortage) {
    ini("");
    int restarts = 0;
    appContext().exitService = [&] { ++restarts; };

    Log_Err("Peer says: Out of memory", 17);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(QFile::exists(path("main.log")));
    EXPECT_EQ(readLines(path("err.log")).size(), 1);

    // One second more on the clock sets the lines of the real shortage apart from the earlier one,
    // 04.007 against 03.007.
    clock->advanceMSecs(1000);
    Report_Out_Of_Memory("board refresh");
    EXPECT_EQ(restarts, 1);
    // `mid(1)` skips the line from the first call. The shortage itself and the restart each get a
    // line, with codes 0 and 8999.
    EXPECT_EQ(readLines(path("err.log")).mid(1),
              (QStringList{"01/01/2025 09:05:04.007->Out of memory: board refresh Code : 0",
                           "01/01/2025 09:05:04.007->Restart service Code : 8999"}));
    // The restart is noted in the main log too, and as this is its first line the header comes
    // with it.
    EXPECT_EQ(readLines(path("main.log")),
              (QStringList{header(), "Sovrane$01/01/2025 09:05:04.007:->Restart service"}));
}

// The title decides the file: Kastell writes under the tag ZOLT and Sovrane writes to the main log
// without a tag. A code other than 0 adds a line to the error log, while the event line is written
// either way.
TEST_F(LogTest, LogByAppFollowsTheProgram) {
    ini("LOG_ZOLT=" + path("zolt.log").toUtf8() + "\n");
    struct Case {
        QString title;
        int code;
        QString file;
        bool error;
    } cases[] = {
        {"Kastell", 0, path("zolt.log"), false},
        {"Kastell", 5, path("zolt.log"), true},
        {"Sovrane", 0, path("main.log"), false},
        {"Sovrane", 3, path("main.log"), true},
    };
    for (const auto& c : cases) {
        // Old files are removed so that a leftover error log cannot pass for one written by the
        // current case.
        QFile::remove(path("zolt.log"));
        QFile::remove(path("main.log"));
        QFile::remove(path("err.log"));
        appContext().title = c.title;
        Log_By_App("event", c.code);
        EXPECT_TRUE(readLines(c.file).last().endsWith(
            ":" + QString(c.file.endsWith("zolt.log") ? "ZOLT" : "") + "->event"))
            << c.title.toStdString();
        EXPECT_EQ(QFile::exists(path("err.log")), c.error) << c.title.toStdString() << c.code;
        if (c.error) {
            EXPECT_EQ(readLines(path("err.log")),
                      QStringList{"01/01/2025 09:05:03.007->event Code : " + QString::number(c.code)});
        }
    }
}

// The folder does not exist, so neither log can be opened. Each call shows one message and
// returns, so a log that cannot be written does not stop the program.
TEST_F(LogTest, FailedWritesShowTheirMessageAndGoOn) {
    const QString noDir = path("no/such/dir/x.log");
    setIni("[GENERAL]\nLOG_QZR_ZQ=" + noDir.toUtf8() + "\nLOG_QZR_ERR=" + noDir.toUtf8() + "\n");
    Write_Log("lost");
    Log_Err("lost", 1);
    ASSERT_EQ(sink->messages.size(), 2);
    // Only the beginning is compared, because the text after "Error: " comes from the failed
    // operation.
    EXPECT_TRUE(sink->messages[0].startsWith("Check log file location : " + noDir + " ,Error: "))
        << sink->messages[0].toStdString();
    EXPECT_TRUE(sink->messages[1].startsWith("Error on log into: " + noDir + " ,Error: "))
        << sink->messages[1].toStdString();
}

// A shown message is also written to the error log with code 0. Debug messages depend on the mode:
// -1 hides them, 0 shows the levels tried, and 3 shows level 3 but not 2 or 0.
TEST_F(LogTest, MessagesAndDebugLevels) {
    ini("");
    Show_Msg_And_Log("Shown and logged");
    EXPECT_EQ(sink->messages, QStringList{"Shown and logged"});
    EXPECT_EQ(readLines(path("err.log")), QStringList{"01/01/2025 09:05:03.007->Shown and logged Code : 0"});

    struct Case {
        int mode;
        int level;
        bool shown;
    } cases[] = {
        {-1, 0, false}, {-1, -1, false}, {0, 0, true},  {0, 7, true},
        {3, 3, true},   {3, 2, false},   {3, 0, false},
    };
    for (const auto& c : cases) {
        // The collected messages are cleared for each case, so the size is 1 or 0 for that call
        // alone.
        sink->messages.clear();
        Set_Debug_Mode(c.mode);
        Show_Debug_Msg_Level(c.level, "debug");
        EXPECT_EQ(sink->messages.size(), c.shown ? 1 : 0) << c.mode << "/" << c.level;
    }
    sink->messages.clear();
    Set_Debug_Mode(3);
    Show_Debug_Msg("d");
    Set_Debug_Mode(0);
    Show_Debug_Msg("d");
    EXPECT_EQ(sink->messages, QStringList{"d"});
}

// Four threads write 400 lines each while the limit is passed on the way, so both the writing and
// the trimming have to be guarded against each other.
TEST_F(LogTest, LinesOfSeveralThreadsNeverInterleave) {
    ini("LOG_MAX_LINES=1500\n");
    constexpr int kThreads = 4, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Thread and line number followed by forty x make a line whose form breaks visibly if
            // another thread's text gets into it.
            for (int i = 0; i < kLines; ++i)
                Write_Log(QString("thread %1 line %2 ").arg(t).arg(i) + QString(40, 'x'));
        });
    // All threads must be finished before the file is read, or the count would vary.
    for (auto& th : threads)
        th.join();
    const QStringList all = readLines(path("main.log"));
    const QRegularExpression re("^Sovrane\\$01/01/2025 09:05:03\\.007:->thread \\d line \\d+ x{40}$");
    // 1601 lines were written; the limit of 1500 was passed once and the file cut to 1275.
    EXPECT_EQ(all.size(), 1275 + (kThreads * kLines + 1 - 1501));
    // The header was the oldest line and went with the cut, so every line left must match the
    // pattern.
    for (const QString& l : all)
        ASSERT_TRUE(re.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

} // namespace log_test
