// The command dispatcher with recording stand-ins in the form registry: which window each code opens
// with which fields, the codes that open nothing, the ini values some codes read, the supervisor
// check, the outside programs (through a recording launch hook) and the end of the program.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/menus/command_dispatcher.h"
#include "dispatch/menus/menu_commands.h"
#include "dispatch/tests/menu_fixture.h"
#include "platform/paths.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <set>

namespace command_dispatcher_test {

struct Launch {
    QString program;
    QStringList arguments;
};

class CommandDispatcherTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        QStringList names;
        for (const MenuCommand& c : Menu_Commands())
            if (!c.className.isEmpty() && c.className != "TFrmPswd")
                names << c.className;
        standIns(names);
        appContext().launchHook = [this](const QString& program, const QStringList& arguments) {
            launches.append({program, arguments});
            return launchAnswer;
        };
    }

    QList<Launch> launches;
    qint64 launchAnswer = 4711;
};

TEST_P(CommandDispatcherTest, EachCodeOpensItsWindowWithItsFields) {
    const QString tran =
        writeFile("ENG.txt", "General Price lists==Price lists of all\nContract list==Contracts\n");
    ini("tranfile=" + tran.toUtf8() + "\nBRANCH=12\n[CONCRETE]\nSHIP_DOCK_VIEW_TBL_HASHAV=3204\n");
    Load_General_Settings("tranfile");
    struct Case {
        int code;
        const char* className;
        bool modal;
        QVariantMap fields;
        const char* title;
    };
    const Case cases[] = {
        {90, "Tfrm_Insert_Messages", false, {{"Used_by_dispatcher", false}}, ""},
        {91, "Tfrm_Insert_Messages", false, {{"Used_by_dispatcher", true}}, ""},
        {101, "TFrm_View_Tables", false, {}, ""},
        {999, "TFrm_View_Tables", false, {{"Only_Sql_Tables", true}}, ""},
        {105, "TFRM_ITEM_GROUPS", false, {{"Called_from_main", true}}, ""},
        {106, "TFRM_ITEM_GROUPS", false, {{"Called_from_main", false}}, ""},
        {115, "TWalkin_I_S_F", false, {{"BRANCH_NO", 12}}, ""},
        {130, "TFrm_Xq_Contracts", false, {{"From_cust", 0}, {"To_cust", 0}}, "Price lists of all"},
        {420, "TFrm_Xq_Contracts", false, {{"From_cust", 1}, {"To_cust", 1999999999}}, "Contracts"},
        {155, "TFrm_Work_Plan", false, {{"free_on_close", true}}, ""},
        {235,
         "TFrm_Tax_Exemptions",
         false,
         {{"Tax_code_public", -1},
          {"Cust_code_public", 0},
          {"walkin_code_public", 0},
          {"Job_site_public", 0}},
         ""},
        {601, "TFrm_StockEnt_Single", true, {{"Entry_Type", 1}}, ""},
        {602, "TFrm_Stock_Entry", false, {{"Entry_Type", 1}}, ""},
        {603, "TFrm_StockEnt_Single", true, {{"Entry_Type", 1}, {"Allow_sample_entry", true}}, ""},
        {735, "TFrm_Grading_Types_Entry", false, {{"Free_on_close", true}}, ""},
        {790, "TForm_GovConfirmation", true, {}, ""},
        {815, "TDeposit_View", false, {}, ""},
        {820, "TFRM_SUPP_VIEW", false, {}, ""},
        {826, "TFrm_Shd_View", false, {{"Hashav", true}, {"SHIP_DOCK_VIEW_TBL", 3204}}, ""},
        {850, "TFrm_Cus_Orders_View", false, {{"Called_From_Menu", true}, {"Is_Local", true}}, ""},
        {851, "TFrm_Cus_Orders_View", false, {{"Called_From_Menu", true}, {"Is_Local", false}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        opened.clear();
        Run_Menu_Command(1, c.code);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].className, c.className);
        EXPECT_EQ(opened[0].modal, c.modal);
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            EXPECT_EQ(opened[0].fields.value(it.key()), it.value()) << it.key().toStdString();
        if (*c.title) {
            EXPECT_EQ(opened[0].title, c.title);
        }
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(CommandDispatcherTest, CodesThatOpenNothing) {
    struct Case {
        int kind, code;
    };
    const Case cases[] = {{2, 101}, {0, 90}, {1, 0}, {1, 201}, {1, 835}, {1, 9998}, {1, -90}};
    bool ended = false;
    appContext().terminateHook = [&ended] { ended = true; };
    for (const Case& c : cases)
        Run_Menu_Command(c.kind, c.code);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(CommandDispatcherTest, TwoClicksOpenTwoWindows) {
    Run_Menu_Command(1, 825);
    Run_Menu_Command(1, 825);
    ASSERT_EQ(opened.size(), 2);
    ASSERT_EQ(created.size(), 2);
    EXPECT_NE(created[0].data(), created[1].data());
    EXPECT_TRUE(created[0]->isVisible());
    EXPECT_TRUE(created[1]->isVisible());
}

TEST_P(CommandDispatcherTest, UnregisteredClassIsLoggedAndTheUserToldNotAvailable) {
    restartProcessState(); // forgets the stand-ins
    appContext().launchHook = nullptr;
    Run_Menu_Command(1, 120);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("This screen is not available in this version: "))
        << sink->messages[0].toStdString();
    EXPECT_TRUE(logText("main.log").contains("Menu command 120: TFrm_Tree not available"))
        << logText("main.log").toStdString();
}

TEST_P(CommandDispatcherTest, BranchDecidesWhetherTheOrdersViewIsLocal) {
    struct Case {
        const char* ini;
        bool local;
        bool reported;
    };
    const Case cases[] = {
        {"", true, true}, // a missing value is no integer either
        {"BRANCH=0\n", true, false},
        {"BRANCH=7\n", false, false},
        {"BRANCH=-1\n", false, false},
        {"BRANCH=north\n", true, true}, // reported by the ini read, then the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ini(c.ini);
        opened.clear();
        sink->messages.clear();
        Run_Menu_Command(1, 852);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].fields.value("Is_Local"), c.local);
        EXPECT_EQ(opened[0].fields.value("Called_From_Menu"), false);
        EXPECT_EQ(sink->messages.size(), c.reported ? 1 : 0);
    }
}

TEST_P(CommandDispatcherTest, IniValueThatIsNoNumberOpensNothing) {
    struct Case {
        int code;
        const char* ini;
    };
    const Case cases[] = {
        {115, ""}, {115, "BRANCH=north\n"}, {826, ""}, {826, "[CONCRETE]\nSHIP_DOCK_VIEW_TBL_HASHAV=x1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ini(c.ini);
        sink->messages.clear();
        Run_Menu_Command(1, c.code);
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].contains("not a valid integer value"))
            << sink->messages[0].toStdString();
    }
}

TEST_P(CommandDispatcherTest, AccountsWriteTheirLineToTheFormsLog) {
    ini("LOG_FORMS=" + path("forms.log").toUtf8() + "\n");
    Run_Menu_Command(1, 110);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFRM_ACCOUNTS");
    EXPECT_TRUE(logText("forms.log").contains("Before Create FRM_ACCOUNTS"))
        << logText("forms.log").toStdString();
}

TEST_P(CommandDispatcherTest, SupervisorPasswordGuardsSingleStockEntry) {
    struct Case {
        const char* what;
        QString stored;
        bool answer;
        QStringList prompts;
        bool opens;
    };
    const Case cases[] = {
        {"no password set", "", false, {}, true},
        {"wrong or cancelled", "hash", false, {"check"}, false},
        {"right", "hash", true, {"check"}, true},
    };
    for (int code : {601, 603})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(code) + " " + c.what);
            appContext().supervisorPswd = c.stored;
            supervisorAnswer = c.answer;
            prompts.clear();
            opened.clear();
            Run_Menu_Command(1, code);
            EXPECT_EQ(prompts, c.prompts);
            EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        }
}

TEST_P(CommandDispatcherTest, SupervisorPasswordChangeOpensTheDialogToSetIt) {
    Run_Menu_Command(1, 760);
    EXPECT_EQ(prompts, QStringList{"change"});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(CommandDispatcherTest, PlantBooksNeedTheTechnicalAdditionSite) {
    Run_Menu_Command(1, 725);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(sink->messages, QStringList{"Tech Addition Site was not installed !"});
    appContext().Tech_Add_Site_Installed = true;
    Run_Menu_Command(1, 725);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFrm_Plant_books");
}

// The mail sender starts from below the program folder; when it is missing or does not start, the
// user is told so. A sender that would not start is an error, and the error log keeps the shell's
// answer; one that is not installed is a state of the installation, for the main log.
TEST_P(CommandDispatcherTest, MailSenderStartsBelowTheProgramFolder) {
    appContext().programPath = path("bin/dravik");
    const QString sender = writeFile("bin/zq_mailsender/TAVRINMAILSENDER.EXE", "");
    Run_Menu_Command(1, 770);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].program, sender);
    EXPECT_TRUE(launches[0].arguments.isEmpty());

    launchAnswer = 0;
    Run_Menu_Command(1, 770);
    QDir(path("bin/zq_mailsender")).removeRecursively();
    Run_Menu_Command(1, 770);
    EXPECT_EQ(launches.size(), 2) << "a missing program is not started";
    const QStringList errors = readLines(path("err.log"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("ShellExecute Error: 5 Code : 2303016")) << errors[0].toStdString();
    EXPECT_TRUE(logText("main.log").contains("ShellExecute Error: 2")) << logText("main.log").toStdString();
    const QString missing = path("bin/ZQ_MailSender/TavrinMailSender.exe");
    EXPECT_EQ(sink->messages, QStringList({"The mail sender did not start: " + sender,
                                           "The mail sender is not installed: " + missing}));
}

// Only an existing ini file is handed to the desktop's opener; anything else is named to the user.
TEST_P(CommandDispatcherTest, PublicIniOpensOnlyAnIniFile) {
    const QString shared = writeFile("shared/Public.INI", "[GENERAL]\n");
    const QString script = writeFile("shared/public.sh", "#!/bin/sh\n");
    const QString disguised = writeFile("shared/public.ini.sh", "#!/bin/sh\n");
    struct Case {
        QByteArray value;
        QString said; // empty: opened
    };
    const Case cases[] = {
        {"  " + shared.toUtf8() + " ", ""},
        {script.toUtf8(), "The shared ini file was not found: " + script},
        {path("shared/missing.ini").toUtf8(),
         "The shared ini file was not found: " + path("shared/missing.ini")},
        {disguised.toUtf8(), "The shared ini file was not found: " + disguised},
        {"", "No shared ini file is set (GENERAL/PUBLIC_INI)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ini(c.value.isEmpty() ? QByteArray() : "PUBLIC_INI=" + c.value + "\n");
        launches.clear();
        sink->messages.clear();
        Run_Menu_Command(1, 780);
        if (!c.said.isEmpty()) {
            EXPECT_TRUE(launches.isEmpty());
            EXPECT_EQ(sink->messages, QStringList{c.said});
            continue;
        }
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
        ASSERT_EQ(launches.size(), 1);
        EXPECT_TRUE(launches[0].program.endsWith("xdg-open")) << launches[0].program.toStdString();
        EXPECT_EQ(launches[0].arguments, QStringList{shared});
    }
    EXPECT_TRUE(logText("main.log").contains("Public ini not opened, no ini file: " + script));
}

// The desktop's opener that finds no program for the file (no desktop, no terminal for a text editor)
// ends with an error and its own words: the user is told, instead of nothing happening. That is a
// state of this desktop, not a fault: the main log keeps the shell's answer, and the error log is
// left to an opener that failed otherwise. One that opens the file says nothing.
TEST_P(CommandDispatcherTest, PublicIniSaysWhenTheOpenerFindsNothingToOpenItWith) {
    const QString shared = writeFile("shared/Public.ini", "[GENERAL]\n");
    ini("PUBLIC_INI=" + shared.toUtf8() + "\n");
    appContext().launchHook = nullptr;
    struct Case {
        QByteArray opener;
        QString said;        // empty: opened
        QString errorLogged; // the error log's line, empty when none: the shell's answer
        QString mainLogged;  // what the main log holds then, when no error-log line
    };
    const Case cases[] = {
        {"echo \"xdg-open: no terminal emulator available\" >&2\nexit 3\n",
         "The shared ini file could not be opened: " + shared + "\nxdg-open: no terminal emulator available",
         "", "ShellExecute Error: 31"},
        // No program opens the file: the shell's "no association", not the opener's own number.
        {"exit 4\n", "The shared ini file could not be opened: " + shared, "", "ShellExecute Error: 31"},
        {"exit 2\n", "The shared ini file could not be opened: " + shared,
         "ShellExecute Error: 2 Code : 2303016"},
        // Written aside and renamed: the test reads the file as soon as it exists.
        {"echo \"$1\" >" + path("opened.tmp").toUtf8() + " && mv " + path("opened.tmp").toUtf8() + " " +
             path("opened.txt").toUtf8() + "\n",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener.toStdString());
        QFile::remove(path("err.log"));
        const QString opener = writeFile("bin/xdg-open", "#!/bin/sh\n" + c.opener);
        QFile::setPermissions(opener,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const ScopedEnv pathEnv("PATH", (path("bin") + ":" + qEnvironmentVariable("PATH")).toUtf8());
        sink->messages.clear();
        Run_Menu_Command(1, 780);
        QElapsedTimer waited;
        waited.start();
        while (sink->messages.isEmpty() && !QFile::exists(path("opened.txt")) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Time for a message that should not come.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
            EXPECT_EQ(readLines(path("opened.txt")), QStringList{shared});
            EXPECT_FALSE(QFile::exists(path("err.log")));
        } else if (c.errorLogged.isEmpty()) {
            EXPECT_EQ(sink->messages, QStringList{c.said});
            EXPECT_FALSE(QFile::exists(path("err.log"))) << readBytes(path("err.log")).toStdString();
            EXPECT_TRUE(logText("main.log").contains(c.mainLogged)) << logText("main.log").toStdString();
        } else {
            EXPECT_EQ(sink->messages, QStringList{c.said});
            const QStringList errors = readLines(path("err.log"));
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].endsWith(c.errorLogged)) << errors[0].toStdString();
        }
    }
    EXPECT_TRUE(logText("main.log").contains("xdg-open: no terminal emulator available"));
}

TEST_P(CommandDispatcherTest, CloseEndsTheProgramWithoutAsking) {
    int ended = 0;
    appContext().terminateHook = [&ended] { ++ended; };
    Run_Menu_Command(1, 9999);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(sink->questions.isEmpty());
}

// The menu's Sites ask whose sites they are first: the chosen customer's job sites open, as the accounts
// list opens them, and the picker's "Mirror Sites" opens the mirror sites, the templates of distances
// and trip times that belong to no customer. Backing out of the picker, or Ok with no customer listed,
// opens nothing.
TEST_P(CommandDispatcherTest, SitesAskForTheCustomerFirstAndBackingOutOpensNothing) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CST_ADD_SITE"},
               {41, "Granite Works", "T", 0});
    standIns({QStringLiteral("TFRM_SELECT_ACCOUNT")});
    struct Answer {
        int result;
        int customer;
        bool other;
    } answer{};
    const auto recordAll = appContext().modalHandler;
    appContext().modalHandler = [&answer, recordAll](QDialog* d) {
        auto* form = qobject_cast<StandInForm*>(d);
        if (!form || form->snapshot(true).className != QLatin1String("TFRM_SELECT_ACCOUNT"))
            return recordAll(d);
        recordAll(d);
        form->setProperty("Locate_Account", answer.customer);
        form->setProperty("Other_Chosen", answer.other);
        return answer.result;
    };
    const int ok = QDialog::Accepted, back = QDialog::Rejected;
    const struct {
        const char* what;
        Answer answer;
        const char* blockAddSite;
        bool opens;
        QVariantMap sites; // the fields the site screen opens with; empty: the mirror sites
    } cases[] = {
        {"a customer chosen",
         {ok, 41, false},
         "0",
         true,
         {{"Site_Br", 0}, {"Site_Acc", 41}, {"Site_Acc_NAME", "Granite Works"}, {"Site_CST_ADD_SITE", 1}}},
        {"a customer whose sites may not be added to",
         {ok, 41, false},
         "1",
         true,
         {{"Site_Acc", 41}, {"Site_CST_ADD_SITE", 0}}},
        {"the mirror sites chosen", {ok, 0, true}, "0", true, {}},
        {"Ok with no customer listed", {ok, 0, false}, "0", false, {}},
        {"Cancel, Exit, Escape or the window's close", {back, 0, false}, "0", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ini(QByteArray("BLOCK_ADD_SITE=") + c.blockAddSite + "\n");
        answer = c.answer;
        opened.clear();
        Run_Menu_Command(1, 132);
        ASSERT_EQ(opened.size(), c.opens ? 2 : 1);
        EXPECT_EQ(opened[0].className, "TFRM_SELECT_ACCOUNT");
        EXPECT_TRUE(opened[0].modal);
        EXPECT_EQ(opened[0].fields.value("Obj_TYPE"), 1) << "customers";
        EXPECT_EQ(opened[0].fields.value("Other_Choice"), "Mirror Sites");
        if (!c.opens)
            continue;
        EXPECT_EQ(opened[1].className, "TFRM_SITES");
        EXPECT_FALSE(opened[1].modal);
        for (auto it = c.sites.cbegin(); it != c.sites.cend(); ++it)
            EXPECT_EQ(opened[1].fields.value(it.key()), it.value()) << it.key().toStdString();
        if (c.sites.isEmpty())
            EXPECT_FALSE(opened[1].fields.contains("Site_Acc"));
    }
}

TEST(MenuCommandTable, CodesAreUniqueAndAscendingSoEveryCodeIsFound) {
    std::set<int> seen;
    int last = -1;
    for (const MenuCommand& c : Menu_Commands()) {
        EXPECT_GT(c.code, last);
        last = c.code;
        EXPECT_EQ(Find_Menu_Command(c.code), &c);
        EXPECT_TRUE(seen.insert(c.code).second);
    }
    for (int retired : {201, 205, 340, 510, 520, 605, 610, 835})
        EXPECT_EQ(Find_Menu_Command(retired), nullptr) << retired;
}

SOVRANE_DB_TEST(CommandDispatcherTest);

// A fresh installation: its shipped ini and none of the screens registered. Every command either
// opens its screen or tells the user it is not available; none stops on a setting the installation
// does not ship (a "*" or empty value where a number is read).
TEST_P(CommandDispatcherTest, EveryCommandOnTheShippedIniOpensOrSaysItIsNotAvailable) {
    restartProcessState();
    // The shipped lines join the test's GENERAL section, which points at the test's own database,
    // logs and files.
    QByteArray shipped;
    const QStringList own{"[GENERAL]", "LOG_QZR", "db_", "tranfile="};
    for (const QString& line : readLines(sourceDir() + QStringLiteral("/data/install/sovrane.ini")))
        if (std::none_of(own.begin(), own.end(), [&](const QString& o) { return line.startsWith(o); }))
            shipped += line.toUtf8().replace("@ROOT@", path("root").toUtf8()) + "\n";
    ini("tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n" + shipped);
    Load_General_Settings("tranfile");
    for (const MenuCommand& c : Menu_Commands()) {
        using S = MenuCommandStep;
        if (c.step == S::Terminate || c.step == S::SupervisorChange || c.step == S::MailSender ||
            c.step == S::PublicIni || c.step == S::SupervisorCheck || c.step == S::TechAddSite)
            continue;
        SCOPED_TRACE(c.code);
        sink->messages.clear();
        Run_Menu_Command(1, c.code);
        ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join('|').toStdString();
        EXPECT_TRUE(sink->messages[0].startsWith("This screen is not available in this version: "))
            << sink->messages[0].toStdString();
    }
}

} // namespace command_dispatcher_test
