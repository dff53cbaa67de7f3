/*
 * Starts small shell scripts through Run_And_Wait and Request_Gov_Approval and checks what comes
 * back. Before each test the fixture writes an ini that sends the log into the test's own folder.
 * A script reports through two channels: its exit code, which the call returns, and args.txt,
 * which the test reads once the call is over. The main log is the third witness, showing how far a
 * launch got.
 */
#include "core/money/gov_approval.h"
#include "core/runtime/program_restart.h"
#include "testsupport/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace run_and_wait_test {

class RunAndWaitTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("main.log").toUtf8() +
               "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\nDebug_Mode=-1\n");
    }
    // A stand-in program: writes its arguments, one a line, then exits with the given code.
    QString program(const QString& name, int exitCode) {
        // Scripts made here share one args.txt, and the shell's > empties it first, so it holds
        // the arguments of the last run only.
        const QString out = path(QStringLiteral("args.txt"));
        // The quoted "$@" keeps each argument whole, so two lines in args.txt mean that two
        // separate arguments arrived.
        const QString script =
            writeFile(name, QByteArray("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > ") + out.toUtf8() +
                                "\nexit " + QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        return script;
    }
    QStringList logLines() { return readLines(path(QStringLiteral("main.log"))); }
};

TEST_F(RunAndWaitTest, ReturnsTheExitCodeAndLogsStartAndEnd) {
    const QString prog = program(QStringLiteral("approve.sh"), 200);
    EXPECT_EQ(Run_And_Wait(prog, QStringLiteral("3 457")), 200);
    EXPECT_EQ(readLines(path(QStringLiteral("args.txt"))), QStringList({"3", "457"}));
    // Keep only the lines that mention this program, so other log entries cannot upset the count.
    const QStringList lines = logLines().filter(prog);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[0].endsWith(QStringLiteral("Launching ") + prog + QStringLiteral(", CommandLine: 3 457")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Exiting ") + prog +
                                  QStringLiteral(", CommandLine: 3 457, return:200")))
        << lines[1].toStdString();
}

TEST_F(RunAndWaitTest, AMissingProgramFailsAfterTheLaunchingLine) {
    const QString prog = path(QStringLiteral("no-such-program"));
    try {
        Run_And_Wait(prog, QStringLiteral("1 2"));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Failed to execute ") + prog);
    }
    const QStringList lines = logLines().filter(prog);
    // One line, not two: the launch is logged before the start is tried, and a failed start leaves
    // no Exiting line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Launching ")));
}

TEST_F(RunAndWaitTest, ACrashIsAnErrorCodeNotZero) {
    // $$ is the shell's own process id, so the script dies by a signal and never reaches an exit
    // code.
    const QString script = writeFile(QStringLiteral("crash.sh"), "#!/bin/sh\nkill -SEGV $$\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    EXPECT_EQ(Run_And_Wait(script, QString()), -1);
}

TEST_F(RunAndWaitTest, ApprovalRunsTheConfiguredProgramWithBranchNumberAndSuffix) {
    // The folder's program is found whatever the case of its name on disk.
    program(QStringLiteral("approval/GREVLIN"), 200);
    setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("main.log").toUtf8() +
           "\nGov_Approval_Folder=" + path("approval").toUtf8() + "\nGov_Approval_Suffix=/T\n");
    // The suffix joins the number without a space, so 3, 457 and /T make two arguments, 3 and
    // 457/T.
    EXPECT_EQ(Gov_Approval_Parameters(3, 457), QStringLiteral("3 457/T"));
    EXPECT_EQ(Request_Gov_Approval(3, 457), kGovApproved);
    EXPECT_EQ(readLines(path(QStringLiteral("args.txt"))), QStringList({"3", "457/T"}));
}

} // namespace run_and_wait_test
