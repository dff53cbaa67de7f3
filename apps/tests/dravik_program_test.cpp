// Dravik started as the program it is, offscreen, on a fresh database of either kind, with the test's
// driver plugin playing the user (testsupport/program_driver): the way out of the board ends the
// process, whatever other screen of the program is open at the time.

#include "core/access/login.h"
#include "core/runtime/ini.h"
#include "testsupport/db_test.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace dravik_program_test {

const char* const kPassword = "abcdefgh";

class DravikProgram : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        // The board's keys as the installation ships them, a cheap password hash for the login.
        const QString shipped = sourceDir() + QStringLiteral("/data/install/sovrane.ini");
        QByteArray text = "tranfile=" + writeFile("ENG.txt", "").toUtf8() +
                          "\n[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n[CONCRETE]\n";
        for (const char* key : {"Plant", "Dispatcher", "DISP_AORDER_VIEW_TBL", "DISPATCH_W_Plan_tbl",
                                "DISPATCH_SDK_TBL_NO", "SHD_TEMP_VIEW_TBL"})
            text += QByteArray(key) + "=" +
                    Read_INI_Entry(QStringLiteral("CONCRETE"), QString::fromLatin1(key), shipped).toUtf8() +
                    "\n";
        writeDefinition(definitionLines(), text);
        // The further databases' rows name their SQL translation files from the working folder.
        for (const char* trn : {"sqlite.trn", "pgsql.trn"})
            writeFile(QStringLiteral("data/sql/") + QLatin1String(trn),
                      readBytes(sourceDir() + QStringLiteral("/data/sql/") + QLatin1String(trn)));
        ASSERT_EQ(Set_First_Password(QString::fromLatin1(kPassword), QString::fromLatin1(kPassword)),
                  FirstPasswordResult::Stored);
    }
    void TearDown() override {
        stop();
        DbTest::TearDown();
    }
    void stop() {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
    }

    // Starts the program on this test's installation; the driver logs admin in and then takes the
    // steps given.
    void start(const QStringList& steps) {
        stop();
        program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOVRANE_ROOT"), path(QString()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(SOVRANE_TEST_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sovranedriver"));
        const QStringList login = {QStringLiteral("type EdNAME admin"),
                                   QStringLiteral("type EdPass ") + QString::fromLatin1(kPassword),
                                   QStringLiteral("click btok")};
        env.insert(QStringLiteral("SOVRANE_DRIVE"), (login + steps).join(QLatin1Char('\n')));
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(path(QString()));
        program->setProcessChannelMode(QProcess::MergedChannels);
        program->start(QStringLiteral(SOVRANE_DRAVIK_PROGRAM), {iniPath()});
        ASSERT_TRUE(program->waitForStarted(10000)) << program->errorString().toStdString();
    }

    std::unique_ptr<QProcess> program;
};

TEST_P(DravikProgram, LeavingTheBoardEndsTheProgramWhateverElseIsOpen) {
    const struct {
        const char* name;
        QStringList steps;
    } cases[] = {
        {"Exit", {QStringLiteral("click Btn_Exit")}},
        {"Exit with the accounts list open",
         {QStringLiteral("trigger ITEM_1_103"), QStringLiteral("type edt_NAME *"),
          QStringLiteral("click Btn_Exit")}},
        {"the window's close with the accounts list open",
         {QStringLiteral("trigger ITEM_1_103"), QStringLiteral("type edt_NAME *"),
          QStringLiteral("close Frm_LDispatch")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.steps);
        // The process ends by itself, shortly after the last step.
        const bool ended = program->waitForFinished(20000);
        const QString output = QString::fromLocal8Bit(program->readAll());
        EXPECT_TRUE(ended) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("done ") + c.steps.last())) << output.toStdString();
        if (!ended)
            continue;
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
    }
}

SOVRANE_DB_TEST(DravikProgram);

} // namespace dravik_program_test
