// Batch operations: the step list, the generated script, the interactive start, and what values may
// and may not do on the way to a shell and into the logs.

#include "core/runtime/ini.h"
#include "core/services/report_service.h"
#include "reports/exchange/ascii_run.h"
#include "reports/service/batch_oper.h"
#include "reports/service/reports_report_service.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace batch_oper_test {

// Runs batch operations against real shell processes and judges them by the files and logs they
// leave. Each test writes an operation row and its step rows, then starts the operation either
// with ready values or through the asker, which supplies them. The operation's parameter text is
// filled with the values and split at blanks, and the resulting list is what the placeholders of
// the steps refer to. Started processes run alongside the test, so it polls for their output
// before it checks that something else did not happen. The root folder, the log setting and the
// two callbacks are shared by the whole process and are set or cleared around each test.
class BatchOperTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        m_oldRoot = qgetenv("SOVRANE_ROOT");
        qputenv("SOVRANE_ROOT", path("root").toUtf8());
        Put_INI("GENERAL", "LOG_ExecB", path("execb.log"));
    }
    void TearDown() override {
        // The installed callbacks hold pointers to this fixture or references to a test's local
        // variables, so they must be gone before those are, or a later call would reach dead
        // objects.
        Set_Batch_Params_Asker(nullptr);
        Set_Batch_Viewer(nullptr);
        // Null means the variable was not set at all; writing it back as an empty text would leave
        // it defined for the tests that follow.
        if (m_oldRoot.isNull())
            qunsetenv("SOVRANE_ROOT");
        else
            qputenv("SOVRANE_ROOT", m_oldRoot);
        DbTest::TearDown();
    }

    // The kind is stored in BATCH_FILE: P runs the steps one by one, B writes them all into one
    // script.
    void operation(int id, const QString& kind, const QString& param, int window = 0) {
        Insert_Row("XQ_BATCH_OPER", {"ID", "DESCRIPTION", "BATCH_PARAM", "BATCH_FILE", "WINDOW_SIZE"},
                   {id, QStringLiteral("Operation %1").arg(id), param, kind, window});
    }
    // In a step list, type P starts the program text, O runs the operation named by operCode, V
    // opens a viewer on the table operCode, and an empty type does nothing. A script operation
    // takes its lines from steps with an empty type.
    void step(int id, int line, const QString& type, const QString& program, int operCode = 0,
              int window = 0) {
        Insert_Row(
            "XQ_BATCH_LINES",
            {"ID", "LINE_NUMBER", "DESCRIPTION", "PROGRAM", "BLINE_TYPE", "BLINE_OPER_CODE", "WINDOW_SIZE"},
            {id, line, QStringLiteral("Step %1").arg(line), program, type, operCode, window});
    }
    // A step that writes its text argument into a file of the test's folder.
    QString writes(const QString& name, const QString& what) {
        // Both places are filled in one pass, so a percent sign in the program text is not
        // expanded a second time. The program text stands outside quotes, the file name inside
        // them.
        return QStringLiteral("printf '%s' %1 > '%2'").arg(what, path(name));
    }

    // The file's text once a started process has written it; empty after five seconds.
    QString waitFor(const QString& name) {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QFile f(path(name));
            // The shell creates the file when it opens the redirection, before printf has written,
            // so finding it does not yet mean that it has its text.
            if (f.exists()) {
                QThread::msleep(100); // let the writer finish
                f.open(QIODevice::ReadOnly);
                return QString::fromUtf8(f.readAll());
            }
            QThread::msleep(20);
        }
        return {};
    }
    // Started processes that should write nothing have had their time once a later one has written.
    bool exists(const QString& name) { return QFileInfo::exists(path(name)); }
    // Reads at once, without waiting, so it suits logs that are already written or a loop that
    // polls.
    QString text(const QString& name) { return QString::fromUtf8(readBytes(path(name))); }

    // Installs an asker that notes the parameter text it was given and hands out the values only
    // when ok is true; false plays a cancelled dialog.
    void answer(const QVariantList& values, bool ok = true) {
        Set_Batch_Params_Asker([this, values, ok](int, const QString& paramText, QVariantList& out) {
            asked << paramText;
            if (ok)
                out = values;
            return ok;
        });
    }

    QStringList asked;

private:
    QByteArray m_oldRoot;
};

TEST_P(BatchOperTest, ProgramStepsGetTheOperationValuesInOrder) {
    struct Case {
        const char* name;
        QString batchParam;
        QVariantList entered;
        QString program;
        QString expected;
    };
    // Were the value read as shell text, any of its three commands would make the file.
    const QString attack = QStringLiteral("$(touch${IFS}%1)`touch${IFS}%1`;touch${IFS}%1").arg(path("pwned"));
    // The parameter text is filled before it is split: x y and z become the list x, y, z, so [&1]
    // is y and not z. The third value uses ${IFS} in place of blanks so that it survives the split
    // as one element.
    const QList<Case> cases{
        {"placeholder 1 alone gets the second value", "[&0] [&1]", {"first", "second"}, "[&1]", "second"},
        {"a value holding a blank splits in two", "[&0] [&1]", {"x y", "z"}, "[&1]", "y"},
        {"shell syntax stays one literal argument", "[&0]", {attack}, "[&0]", attack},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh number gives each case its own operation, step and output file, so no case can
        // read the result of an earlier one.
        ++id;
        const QString out = QStringLiteral("out%1.txt").arg(id);
        operation(id, "P", c.batchParam);
        step(id, 1, "P", writes(out, c.program));
        answer(c.entered);
        Start_Exec_Batch_Operation(id);
        EXPECT_EQ(waitFor(out), c.expected);
    }
    EXPECT_FALSE(exists("pwned"));
}

TEST_P(BatchOperTest, StepListGoesOnPastStepsThatDoNothingOrFail) {
    // Operation 2 fails: its parameter text needs a sixth value.
    operation(2, "P", "[&5]");
    step(2, 1, "P", writes("nested.txt", "nested"));
    operation(1, "P", "[&0]");
    step(1, 1, "P", writes("big.txt", "[&0]"), 0, 5);
    // This step calls operation 2 with the single value v, which fails on [&5]. The failure is
    // logged under operation 2 and its values, and the outer list carries on to step 4.
    step(1, 2, "O", "[&0]", 2);
    step(1, 3, "", writes("skipped.txt", "[&0]"));
    step(1, 4, "P", writes("last.txt", "[&0]"));
    ExecOperation(1, {"v"});
    EXPECT_EQ(waitFor("last.txt"), "v");
    EXPECT_FALSE(exists("big.txt")) << "window size 5 starts nothing";
    EXPECT_FALSE(exists("nested.txt"));
    EXPECT_FALSE(exists("skipped.txt"));
    const QString err = text("err.log");
    EXPECT_TRUE(err.contains("ExecOperation: 2 v Error: ")) << err.toStdString();
    EXPECT_TRUE(err.contains("Code : 985634"));
    // Code 200223 is logged when a step list is broken off, as the next test shows; this list ran
    // to its end.
    EXPECT_FALSE(err.contains("Code : 200223"));
    const QString execLog = text("execb.log");
    EXPECT_TRUE(execLog.contains("exec_list:1"));
    EXPECT_TRUE(execLog.contains("before exec oper:2"));
    EXPECT_TRUE(execLog.contains("after exec oper:2"));
    EXPECT_TRUE(execLog.contains(" ,Ret Code:33"));
    EXPECT_TRUE(execLog.contains(" ,Ret Code:0")) << "the step that started nothing";
}

// Unlike a failing nested operation, a placeholder without a value in the list's own step stops
// everything after it. The value list has one element, so [&3] cannot be filled, step 2 does not
// start, and one message is shown.
TEST_P(BatchOperTest, AStepBeyondTheValuesEndsTheList) {
    operation(1, "P", "[&0]");
    step(1, 1, "P", writes("bad.txt", "[&3]"));
    step(1, 2, "P", writes("after.txt", "[&0]"));
    ExecOperation(1, {"v"});
    // No later output can be waited for here, so a fixed pause gives a wrongly started process the
    // time to show itself.
    QThread::msleep(300);
    EXPECT_FALSE(exists("after.txt"));
    EXPECT_TRUE(text("err.log").contains("ExecList: ID_Pl= 1, params= v, i=1, Desc=Step 1"));
    EXPECT_TRUE(text("err.log").contains("Code : 200223"));
    EXPECT_EQ(sink->messages.size(), 1);
}

TEST_P(BatchOperTest, CancellingTheParametersRunsAndLogsNothing) {
    operation(1, "P", "[&0]");
    step(1, 1, "P", writes("out.txt", "[&0]"));
    answer({}, false);
    Start_Exec_Batch_Operation(1);
    QThread::msleep(300);
    // The asker is called once and receives the text with its placeholders still unfilled.
    EXPECT_EQ(asked, QStringList{"[&0]"});
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_FALSE(exists("execb.log"));
    EXPECT_FALSE(exists("err.log"));
}

// The fixed text becomes the value list as it stands, so the step's [&0] receives it. The asker is
// installed only to prove that it is not called.
TEST_P(BatchOperTest, OperationWithoutPlaceholdersAsksNothing) {
    operation(1, "P", "fixed");
    step(1, 1, "P", writes("out.txt", "[&0]"));
    answer({"never"});
    Start_Exec_Batch_Operation(1);
    EXPECT_EQ(waitFor("out.txt"), "fixed");
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(BatchOperTest, ScriptOperationWritesAndStartsItsScript) {
    const QString script = path("root/batch/QZR_BAT.sh");
    // No steps: no script.
    operation(1, "B", "[&0]");
    ExecOperation(1, {"a"});
    EXPECT_FALSE(QFileInfo::exists(script));

    operation(2, "B", "[&0] [&1]");
    // The script gets the values as positional arguments. Printing each with a bar after it shows
    // where one ends, so a value split or joined on the way would change the result.
    step(2, 1, "", QStringLiteral("printf '%s|' \"$@\" > '%1'").arg(path("args.txt")));
    step(2, 2, "", "echo second line");
    // The blank before it splits the second value, which makes three arguments. If the shell ran
    // the text, the first command would create pwned and the last a file named it in the batch
    // folder, which is why both are looked for below.
    const QString attack = QStringLiteral("$(touch${IFS}%1);touch").arg(path("pwned"));
    ExecOperation(2, {"one", attack + " it"});
    EXPECT_EQ(waitFor("args.txt"), "one|" + attack + "|it|");
    EXPECT_TRUE(QFileInfo::exists(script));
    EXPECT_EQ(QFileInfo(path("root/batch")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions{});
    QString runLog;
    // The started script writes this log itself, so it is polled and not read once.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !runLog.contains("second line")) {
        QThread::msleep(20);
        runLog = text("root/batch/ZQ_BATCH_EXEC_LOG.log");
    }
    EXPECT_TRUE(runLog.contains("Running: printf")) << runLog.toStdString();
    EXPECT_TRUE(runLog.contains("Running: echo second line"));
    // The line breaks on both sides separate the command's own output from the Running line, which
    // ends in the same words.
    EXPECT_TRUE(runLog.contains("\nsecond line\n"));
    EXPECT_FALSE(exists("pwned"));
    EXPECT_FALSE(exists("root/batch/it"));
    EXPECT_TRUE(text("execb.log").contains("=2P->one "));
}

TEST_P(BatchOperTest, ScriptGoesWhereTheSettingsSay) {
    Put_INI("GENERAL", "Batch_command", path("cmd/run_it.sh"));
    // The test makes this folder itself. The folder named missing is not made, and that is what
    // lets the second write fail further down.
    QDir().mkpath(path("cmd"));
    operation(1, "B", "x");
    step(1, 1, "", QStringLiteral("printf '%s' \"$1\" > '%1'").arg(path("out.txt")));
    ExecOperation(1, {});
    EXPECT_EQ(waitFor("out.txt"), "x");
    EXPECT_TRUE(exists("cmd/run_it.sh"));
    EXPECT_FALSE(exists("root/batch/QZR_BAT.sh"));

    // A script that cannot be written is logged with its code and nothing starts.
    Put_INI("GENERAL", "Batch_command", path("missing/run_it.sh"));
    operation(2, "B", "y");
    step(2, 1, "", "true");
    ExecOperation(2, {});
    EXPECT_TRUE(text("err.log").contains("Code : 985631"));
}

TEST_P(BatchOperTest, PasswordValuesAreMaskedInEveryLogLine) {
    Put_Value_Line(6, 1, "Password", {{"PASSWORD", true}});
    // Parameter numbers count from 0, so number 1 describes the second value. This row and the
    // value line with its PASSWORD flag together mark that value as a password.
    Insert_Row("XQ_BATCH_PARAM", {"BTP_ID", "BTP_PARAM_NO", "BTP_LABEL", "BTP_PARAM_TYPE"},
               {1, 1, "Password", 10004});
    operation(1, "P", "[&0] [&1]");
    step(1, 1, "P", writes("out.txt", "[&1]"));
    // The placeholder [&7] has no value, so this step fails on purpose: the error entry lists all
    // values and must mask the second one too. The mask has four stars whatever the length, here
    // for a value of six characters.
    step(1, 2, "P", writes("bad.txt", "[&7]"));
    ExecOperation(1, {"user", "s3cret"});
    EXPECT_EQ(waitFor("out.txt"), "s3cret") << "the step still gets the value";
    const QString logs = text("execb.log") + text("err.log") + text("main.log");
    EXPECT_FALSE(logs.contains("s3cret")) << logs.toStdString();
    EXPECT_TRUE(text("execb.log").contains("printf '%s' **** >"));
    EXPECT_TRUE(text("err.log").contains("params= user ****"));
}

TEST_P(BatchOperTest, ExchangeRunsAndTheServiceReachTheOperations) {
    Set_Report_Service(std::make_unique<ReportsReportService>());
    operation(1, "P", "[&0] [&1]");
    step(1, 1, "P", writes("exchange.txt", "[&1]"));
    // The exchange runs and the laboratory start operations without a runner of their own.
    Run_Exchange_Operation(1, {"file.txt", "12"});
    EXPECT_EQ(waitFor("exchange.txt"), "12");
    // The accounting export passes company and transaction.
    step(1, 2, "P", writes("service.txt", "[&0]"));
    // The operation runs a second time with other values, so step 1 runs again as well, and only
    // the new step shows that the first value, 3, arrived.
    Report_Service().ExecOperation(1, {"3", "77"});
    EXPECT_EQ(waitFor("service.txt"), "3");
}

// The viewer step hands over its table, its filled and split text, and a callback that resumes the
// list. A modal viewer calls it before returning, one left open keeps it for later, and the next
// step must start in both cases but not before the call.
TEST_P(BatchOperTest, AViewerStepGoesOnWhenTheViewerCloses) {
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal viewer" : "viewer left open");
        const int id = modal ? 1 : 2;
        const QString after = QStringLiteral("after%1.txt").arg(id);
        std::function<void()> close;
        QVariantList seen;
        int table = 0;
        // The callback refers to variables of this loop pass, so each pass installs a new one and
        // the last is cleared when the test is torn down.
        Set_Batch_Viewer([&](int, int t, const QVariantList& p, std::function<void()> closed) {
            table = t;
            seen = p;
            if (modal)
                closed();
            else
                close = closed;
        });
        operation(id, "P", "[&0]");
        step(id, 1, "V", "[&0] x", 55);
        step(id, 2, "P", writes(after, "[&0]"));
        ExecOperation(id, {"v"});
        EXPECT_EQ(table, 55);
        EXPECT_EQ(seen, (QVariantList{"v", "x"}));
        if (!modal) {
            QThread::msleep(300);
            EXPECT_FALSE(exists(after)) << "the list waits for the viewer";
            // Calling an empty std::function would throw, so the test stops here if the viewer was
            // not given its callback.
            ASSERT_TRUE(close);
            close();
        }
        EXPECT_EQ(waitFor(after), "v");
    }
}

SOVRANE_DB_TEST(BatchOperTest);

// Placeholder n becomes positional parameter n + 1, since the shell counts from 1. The quotes keep
// a value with blanks in one piece, and the braces matter from ten on, where $10 would mean $1
// followed by 0. The second argument is the number of values: with two of them [&2] is refused,
// while a placeholder without a number or without its closing bracket stays plain text.
TEST(BatchShellScript, PlaceholdersBecomeQuotedPositionalParameters) {
    EXPECT_EQ(Batch_Shell_Script("cp [&0] [&1]", 2), "cp \"${1}\" \"${2}\"");
    EXPECT_EQ(Batch_Shell_Script("echo [&x] [&0]", 1), "echo [&x] \"${1}\"");
    EXPECT_EQ(Batch_Shell_Script("echo [&", 0), "echo [&");
    EXPECT_THROW(Batch_Shell_Script("echo [&2]", 2), std::runtime_error);
}

} // namespace batch_oper_test
