// The plant server's main form started offscreen on the test plant: what its initialisation builds,
// and how it fails and restarts.

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/dispatch/time_frames.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "core/values/value_readers.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/forms/frm_xjt_zolt_main.h"
#include "plant/forms/head_office_view.h"
#include "plant/plant_context.h"
#include "plant/unit_claims.h"
#include "screens/forms/startup/screen_engine_install.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <thread>

namespace main_form_test {
class FailingCheckForm : public TFrm_Xjt_Zolt_Main {
public:
    bool checkDb() override { return false; }
};

class PlantMainForm : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Install_Screen_Engine();
        appContext().title = "Kastell"; // as Pellux names itself
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", ""));
        Plant().startService = [this](const QString& p1, const QString& p2) { started << p1 + "|" + p2; };
        Plant().endProcess = [this](int code) { endedWith = code; };
    }
    void TearDown() override {
        TDM_QZR::Clear_Connected_Steps();
        Set_Value_Err_Msg_Mode(0); // the start-up logs data errors; the next suite shows them
        Set_ZQ_DATABASE_OBJECT(db.get());
        PlantTest::TearDown();
    }
    // The form after its initialisation.
    template <class Form = TFrm_Xjt_Zolt_Main> std::unique_ptr<Form> start() {
        auto form = std::make_unique<Form>();
        form->Initialize();
        return form;
    }
    QStringList errorLines() { return readLines(path("err.log")); }
    QStringList zoltLines() { return readLines(path("zolt.log")); }
    bool errorLogged(const QString& text) {
        for (const QString& line : errorLines())
            if (line.contains("->" + text + " Code : "))
                return true;
        return false;
    }

    QStringList started;
    int endedWith = -1;
};

TEST_P(PlantMainForm, StartsOffscreenWithItsModulesUnitsAndCycle) {
    Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
    auto form = start();
    ASSERT_NE(form->dataModule(), nullptr);
    EXPECT_TRUE(form->dataModule()->database()->Connections_are_open);
    bool hostForm = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        hostForm = hostForm || w->objectName() == "FrmManagScreen";
    EXPECT_TRUE(hostForm);
    // The plant has one unit of the database-linked type.
    EXPECT_EQ(Plant().Kelvane_list, QList<int>{5});
    ASSERT_EQ(form->units().size(), 1);
    EXPECT_EQ(form->units()[0]->Bu_Plant, kPlant);
    EXPECT_EQ(form->units()[0]->Bu_terminal, 1);
    EXPECT_EQ(form->pgc_main->count(), 2);
    EXPECT_TRUE(Is_Local_BU(5));
    EXPECT_FALSE(Is_Local_BU(3));
    EXPECT_TRUE(form->Timer_General->isActive());
    EXPECT_EQ(form->Timer_General->interval(), 1000);
    EXPECT_FALSE(form->StartGetPut->isActive()); // Interval 0: no transfer
    EXPECT_TRUE(form->Allready_After_Create);
    EXPECT_EQ(form->windowTitle(), "Kastell->");
    EXPECT_EQ(Value_Err_Msg_Mode(), 1);
    EXPECT_EQ(form->lbx_console->findItems(":SiteForTechAdd ", Qt::MatchContains).size(), 1);
    EXPECT_TRUE(zoltLines().filter("Zolt Initialize Started with INI = ").size() == 1);
    // The exchange folders were made, each logged: in the main log, as a new installation's state.
    EXPECT_FALSE(errorLogged("Folder " + path("exchange") + "/XMT was missing and has been created."));
    EXPECT_EQ(readLines(path("main.log")).filter("Folder " + path("exchange") + "/XMT was missing").size(),
              1);
    // Without the head-office exchange the plant writes the office's database: its data is there.
    EXPECT_GT(scalar("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = 7").toDouble(), 0);
    EXPECT_TRUE(started.isEmpty());
}

// The additions module is made at start, so the first docket of the cycle is priced from rows read
// then; a failed start makes none.
TEST_P(PlantMainForm, TheAdditionsModuleIsMadeAtStart) {
    Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed database check" : "started");
        auto form = fails ? std::unique_ptr<TFrm_Xjt_Zolt_Main>(start<FailingCheckForm>()) : start();
        // A plant added after the start is unknown to a module made before it.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_PERIOD_DEF_ID"}, {8, "F", 3});
        EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(8, Now()), fails ? 0 : -1);
        form.reset();
        Set_ZQ_DATABASE_OBJECT(db.get());
        exec("delete from XQ_BR_PL where B_P_NUM = 8");
        restartProcessState();
        Plant().startService = [this](const QString& p1, const QString& p2) { started << p1 + "|" + p2; };
        Plant().endProcess = [this](int code) { endedWith = code; };
    }
}

TEST_P(PlantMainForm, UnitsOnlyForATerminalOfTheConfiguredType) {
    struct Case {
        const char* terminal;
        const char* type;
        QList<int> units;
    } cases[] = {{"0", "11", {}}, {"1", "3", {3}}, {"2", "99", {}}};
    for (const Case& c : cases) {
        Put_INI("CONCRETE", "BATCH_TERMINAL", c.terminal);
        Put_INI("CONCRETE", "KELVANE_BU_TYPE", c.type);
        auto form = start();
        EXPECT_EQ(Plant().Kelvane_list, c.units) << c.terminal << c.type;
        EXPECT_EQ(form->pgc_main->count(), 1 + c.units.size()) << c.terminal << c.type;
        form.reset();
        restartProcessState();
        Plant().startService = [this](const QString& p1, const QString& p2) { started << p1 + "|" + p2; };
    }
}

// The shipped BATCH_TERMINAL 0: the units serve the plant's terminal when it has exactly one; otherwise
// none is served, and the main form and the log say why. The shipped Plant 0 takes the tree's one plant.
TEST_P(PlantMainForm, WithoutATerminalSetTheUnitsServeThePlantsOnlyTerminal) {
    const struct {
        const char* name;
        const char* plant;
        bool oneTerminal, secondPlant;
        QList<int> units;
        const char* said;
        const char* storedPlant;
    } cases[] = {
        {"several terminals",
         "7",
         false,
         false,
         {},
         "No batch unit is served: plant 7 has the batch terminals ",
         "7"},
        {"the plant's one terminal",
         "7",
         true,
         false,
         {5},
         "the units serve terminal 5, the plant's only one",
         "7"},
        {"the tree's one plant",
         "0",
         true,
         false,
         {5},
         "the units serve terminal 5, the plant's only one",
         "7"},
        {"no plant to take", "0", true, true, {}, "No batch unit is served: CONCRETE/Plant is 0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put_INI("CONCRETE", "BATCH_TERMINAL", "0");
        Put_INI("CONCRETE", "PLANT", c.plant);
        Put_INI("GENERAL", "BRANCH", "0");
        if (c.oneTerminal)
            exec("delete from XQ_BATCH_TERMINALS where BTT_NUMBER <> 5");
        if (c.secondPlant)
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                       {kPlant + 1, "F", kCompany});
        auto form = start();
        EXPECT_EQ(Plant().Kelvane_list, c.units);
        if (!c.units.isEmpty())
            EXPECT_EQ(form->units()[0]->Bu_terminal, 5);
        EXPECT_EQ(form->lbx_console->findItems(QString::fromLatin1(c.said), Qt::MatchContains).size(), 1);
        EXPECT_EQ(zoltLines().filter(QString::fromLatin1(c.said)).size(), 1);
        EXPECT_EQ(Get_INI("CONCRETE", "PLANT"), QString::fromLatin1(c.storedPlant));
        EXPECT_EQ(Get_INI("GENERAL", "BRANCH"), "0") << "the server's branch is its own key";
        form.reset();
        Set_ZQ_DATABASE_OBJECT(db.get()); // the form's own database object has gone with it
        QFile::remove(path("zolt.log"));
        restartProcessState();
        Plant().startService = [this](const QString& p1, const QString& p2) { started << p1 + "|" + p2; };
    }
}

TEST_P(PlantMainForm, AtMostTenUnitsAreBuilt) {
    for (int unit = 20; unit <= 30; ++unit)
        Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PRODUCTION_TYPE", "BTU_DESCRIPTION"},
                   {kPlant, unit, 3, QStringLiteral("Unit %1").arg(unit)});
    Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
    Put_INI("CONCRETE", "KELVANE_BU_TYPE", "3");
    auto form = start();
    EXPECT_EQ(Plant().Kelvane_list, (QList<int>{3, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(form->Kelvane_num_of_units, 10);
    EXPECT_EQ(
        form->lbx_console->findItems("Only 10 batch units are served; not built: 29, 30", Qt::MatchEndsWith)
            .size(),
        1);
}

// A unit the program leaves out, or builds without what it needs, is named with its reason on the main
// tab and in the log: no production type, another program's type, no link settings, no weighing channel.
TEST_P(PlantMainForm, AUnitThatIsNotServedIsNamedWithItsReason) {
    const struct {
        const char* name;
        const char* station;
        const char* type; // the production type the server serves
        const char* change;
        const char* undo;
        QList<int> units;
        QStringList said;
    } cases[] = {
        {"no production type",
         "F",
         "11",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = NULL where BTU_NUMBER = 5",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 11 where BTU_NUMBER = 5",
         {},
         {"Batch unit 5 is not served: it has no production type (its Details in the System Tree)",
          "Batch units 1, 2, 3, 4 are left to other programs: their production types (1, 2, 3, 10) are not "
          "this server's 11 (CONCRETE/KELVANE_BU_TYPE)"}},
        {"a production type that names no link",
         "F",
         "3",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 7 where BTU_NUMBER = 4",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 10 where BTU_NUMBER = 4",
         {3},
         {"Batch unit 4 is not served: its production type 7 names no link (1, 2, 3, 10, 11)",
          "Batch units 1, 2, 5 are left to other programs: their production types (1, 2, 11) are not this "
          "server's 3 (CONCRETE/KELVANE_BU_TYPE)"}},
        {"no link settings",
         "F",
         "3",
         "update XQ_TRLR_DATA set OBJECT_CODE = 99 where OBJECT_CODE = 3",
         "update XQ_TRLR_DATA set OBJECT_CODE = 3 where OBJECT_CODE = 99",
         {3},
         {"Batch unit 3 is not served: it has no link settings (its Data in the System Tree: Controller "
          "link)",
          "Batch units 1, 2, 4, 5 are left to other programs: their production types (1, 2, 10, 11) are not "
          "this server's 3 (CONCRETE/KELVANE_BU_TYPE)"}},
        {"no weighing channel",
         "F",
         "11",
         "update XQ_BATCH_UNITS set BTU_CHANNEL_TBL = 3599 where BTU_NUMBER = 5",
         "update XQ_BATCH_UNITS set BTU_CHANNEL_TBL = 0 where BTU_NUMBER = 5",
         {5},
         {"Batch unit 5 shows no silo lines: its weighing channels (value table 3599) have no lines (File > "
          "Tables)",
          "Batch units 1, 2, 3, 4 are left to other programs: their production types (1, 2, 3, 10) are not "
          "this server's 11 (CONCRETE/KELVANE_BU_TYPE)"}},
        {"silos on no channel",
         "F",
         "11",
         "update XQ_BU_SILOS set BUS_WGH_CHN_NUM = BUS_WGH_CHN_NUM - 10 where BUS_BU_NUMBER = 5",
         "update XQ_BU_SILOS set BUS_WGH_CHN_NUM = BUS_WGH_CHN_NUM + 10 where BUS_BU_NUMBER = 5",
         {5},
         {"Batch unit 5 shows no silo lines: its silos are on no weighing channel (Weighing channel, "
          "BUS_WGH_CHN_NUM, is 0)",
          "Batch units 1, 2, 3, 4 are left to other programs: their production types (1, 2, 3, 10) are not "
          "this server's 11 (CONCRETE/KELVANE_BU_TYPE)"}},
        {"a station's unit without a production type",
         "T",
         "11",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 0 where BTU_NUMBER = 2",
         "update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 2 where BTU_NUMBER = 2",
         {1, 3, 4},
         {"Batch unit 2 is not served: it has no production type (its Details in the System Tree)",
          "Batch unit 5 is left to the plant server: it is linked through the database (production type "
          "11)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
        Put_INI("CONCRETE", "KELVANE_BU_TYPE", c.type);
        Put_INI("CONCRETE", "OPERATOR_STATION", c.station);
        exec(c.change);
        restartProcessState();
        Plant().startService = [this](const QString& p1, const QString& p2) { started << p1 + "|" + p2; };
        auto form = start();
        EXPECT_EQ(Plant().Kelvane_list, c.units);
        for (const QString& said : c.said) {
            EXPECT_EQ(form->lbx_console->findItems(said, Qt::MatchEndsWith).size(), 1) << said.toStdString();
            EXPECT_EQ(zoltLines().filter(said).size(), 1) << said.toStdString();
        }
        // Nothing else is named: a unit served with all it needs is not.
        EXPECT_EQ(zoltLines().filter(QRegularExpression("Batch units? [0-9, ]+ (is|are|shows) ")).size(),
                  c.said.size())
            << zoltLines().join('\n').toStdString();
        form.reset();
        Set_ZQ_DATABASE_OBJECT(db.get());
        QFile::remove(path("zolt.log"));
        exec("delete from XQ_BU_DRIVER");
        exec(c.undo);
    }
}

TEST_P(PlantMainForm, HeadOfficeTransferSettings) {
    Put_INI("XJT_FTP", "Interval", "60");
    Put_INI("XJT_FTP", "Host_IP", "ho.example");
    Put_INI("XJT_FTP", "PORT", "2121");
    Put_INI("XJT_FTP", "Last_comm", QString::number(plantNow().addDays(-2).days()));
    QStringList monitors;
    Plant().steps.Create_Latency_Monitor = [&](const QString& host, int samples) {
        monitors << host + QString::number(samples);
    };
    auto form = start();
    EXPECT_EQ(monitors, QStringList{"ho.example10"});
    EXPECT_TRUE(form->StartGetPut->isActive());
    EXPECT_EQ(Plant().settings.ftp_comm_counter, 1000);
    EXPECT_EQ(form->windowTitle(), "Kastell->ho.example:2121");
}

// The head-office link as Pellux installs it: the line state read at start, the latency box fed by
// the cycle's sample, the transfer timer's ticks reaching the form's check box, and the steps gone
// with the form.
TEST_P(PlantMainForm, HeadOfficeLinkOnTheForm) {
    Put_INI("XJT_FTP", "Interval", "60");
    Put_INI("XJT_FTP", "Host_IP", "head-office.example");
    writeFile("exchange/comm_stat.txt", "OK\r\n");
    auto form = std::make_unique<TFrm_Xjt_Zolt_Main>();
    Install_Head_Office_Link(*form);
    form->Initialize();
    EXPECT_TRUE(form->Local_Comm_Status);
    EXPECT_DOUBLE_EQ(scalar("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = 7").toDouble(),
                     plantNow().days());
    EXPECT_NE(form->findChild<QLabel*>("pnl_xmt_status"), nullptr);
    EXPECT_NE(form->findChild<QLabel*>("pnl_Hsrv_status"), nullptr);

    ASSERT_TRUE(Plant().steps.Latency_Sample);
    QString text;
    for (int i = 0; i < 3; ++i)
        text = Plant().steps.Latency_Sample();
    EXPECT_EQ(text, "תקשורת לשרת מרכזי: החיבור נותק | ניתוקים=1 | רצף=3") << "a host name is not resolved";
    EXPECT_EQ(form->monitoring_server_connection->text(), text);

    auto* stopBeep = form->findChild<QCheckBox*>("cbx_stop_beep");
    ASSERT_NE(stopBeep, nullptr);
    stopBeep->setChecked(true);
    Plant().settings.Comm_Interval = 100000;
    Plant().settings.ftp_comm_counter = 0;
    for (int tick = 0; tick < 601; ++tick)
        Plant().steps.StartGetPut();
    EXPECT_FALSE(stopBeep->isChecked());
    EXPECT_FALSE(Plant().Ftp_Active);

    form.reset();
    EXPECT_FALSE(Plant().steps.StartGetPut);
    EXPECT_FALSE(Plant().steps.Latency_Sample);
}

// The cycle's exchange step is the form's pass: online, a waiting docket whose export definition the
// installation does not hold stays waiting, and the program asks for its restart.
TEST_P(PlantMainForm, TheCycleRunsTheHeadOfficeExchange) {
    Put_INI("CONCRETE", "Comm_Type", "ONLINE");
    Put_INI("CONCRETE", "SD_Xml_E", "4");
    auto form = start();
    ASSERT_TRUE(Plant().steps.Do_Import_Export);
    Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_STATUS", "SHD_DATE", "SHD_DISPATCHER"},
               {kPlant, 900, 2, plantNow().days(), kDispatcher});
    form->cycle().Timer_GeneralTimer();
    EXPECT_EQ(scalar("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = 900").toInt(), 2);
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    bool shown = false;
    for (int i = 0; i < form->lbx_console->count(); ++i)
        shown |= form->lbx_console->item(i)->text().contains("Export SHD XML (4):");
    EXPECT_TRUE(shown);
    Service_Flags().Kill_Server = false;
    Plant().Restart_after_destroy = false;
}

// The plant's server steps go with their claim: a server that finds another plant server of the plant
// holding them runs none (here the docket step) and says so; once that one's claim went stale it takes
// them over at its next try, ten seconds on; taken over by another in turn, it stops again.
TEST_P(PlantMainForm, TheServersStepsGoWithTheirClaim) {
    int dockets = 0;
    Plant().steps.Do_Shd = [&dockets](bool) {
        ++dockets;
        return QString();
    };
    const auto claimedBy = [this](const QString& holder) {
        exec("delete from XQ_BU_DRIVER where BUD_BU_NUMBER = -1");
        Claim_Unit(kPlant, kServerStepsUnit, UnitDriver::Server, holder);
    };
    const auto said = [this](const QString& text) { return int(zoltLines().filter(text).size()); };
    claimedBy("other-host:11:/plant");
    auto form = start();
    EXPECT_EQ(said("are run by another plant server (other-host:11:/plant): not here"), 1);
    form->cycle().Timer_GeneralTimer();
    EXPECT_EQ(dockets, 0);

    // The other server was killed: its claim goes stale on the database's clock.
    exec(QStringLiteral("update XQ_BU_DRIVER set BUD_SEEN = BUD_SEEN - %1")
             .arg((kUnitClaimStaleSeconds + 1) / 86400.0, 0, 'g', 17));
    form->cycle().Timer_GeneralTimer();
    EXPECT_EQ(dockets, 0) << "tried again before its ten seconds";
    clock->advanceMSecs(11000);
    form->cycle().Timer_GeneralTimer();
    EXPECT_EQ(dockets, 1);
    EXPECT_EQ(said("The server's steps of plant 7 are run here"), 1);

    // Another server took them meanwhile (this one's claim had gone stale).
    claimedBy("third-host:12:/plant");
    form->cycle().Timer_GeneralTimer();
    EXPECT_EQ(dockets, 1);
    EXPECT_EQ(said("are run by another plant server (third-host:12:/plant): not here"), 1);
    form.reset();
    Set_ZQ_DATABASE_OBJECT(db.get());
    // Leaving, it gives up only what it holds.
    EXPECT_EQ(scalar("select BUD_HOLDER from XQ_BU_DRIVER where BUD_BU_NUMBER = -1").toString(),
              "third-host:12:/plant");
}

TEST_P(PlantMainForm, UnreachableDatabaseRestarts) {
    writeDefinition({"Provider=SQLITE", "Data Source=" + path("no/such/folder/db.sqlite")},
                    "LOG_ZOLT=" + path("zolt.log").toUtf8() + "\ntranfile=" + path("ENG.txt").toUtf8() +
                        "\n");
    auto form = start();
    EXPECT_TRUE(errorLogged("Zq_Main_db.Connections_are_open failed"));
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(form->Timer_General->isActive());
    EXPECT_EQ(form->Timer_General->interval(), 10000);
    form->cycle().Timer_GeneralTimer(); // the first tick closes
    EXPECT_TRUE(zoltLines().last().endsWith("->Zolt Stopped"));
    form.reset();
    EXPECT_EQ(started, QStringList{"1|"});
}

// A stop asked from outside (a signal, the system's shutdown) while a failed start waits for its
// restart ends the program: it is not started again.
TEST_P(PlantMainForm, AStopWhileAFailedStartWaitsIsNoRestart) {
    writeDefinition({"Provider=SQLITE", "Data Source=" + path("no/such/folder/db.sqlite")},
                    "LOG_ZOLT=" + path("zolt.log").toUtf8() + "\ntranfile=" + path("ENG.txt").toUtf8() +
                        "\n");
    auto form = start();
    ASSERT_TRUE(form->Timer_General->isActive());
    form->Stop_Request();
    form->cycle().Timer_GeneralTimer();
    form.reset();
    EXPECT_TRUE(started.isEmpty());
}

TEST_P(PlantMainForm, FailedDatabaseCheckRestarts) {
    auto form = start<FailingCheckForm>();
    EXPECT_TRUE(errorLogged("DM_QZR.check_db failed"));
    EXPECT_EQ(form->Timer_General->interval(), 10000);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    EXPECT_TRUE(form->units().isEmpty());
    form.reset();
    EXPECT_EQ(started, QStringList{"1|"});
}

TEST_P(PlantMainForm, FailedInitialisationStartsNoCycle) {
    Put_INI("GENERAL", "Branch", "B7");
    auto form = start();
    EXPECT_FALSE(form->Timer_General->isActive());
    EXPECT_TRUE(errorLines().last().contains("Initialize failed : 'B7' is not a valid integer value"));
    form.reset();
    EXPECT_TRUE(started.isEmpty());
}

TEST_P(PlantMainForm, LaunchModes) {
    Plant().arguments = {"pellux.ini", "1"};
    start();
    EXPECT_EQ(zoltLines().filter("->Zolt RESTARTED").size(), 1);

    // A silent instance that finds no mail to send ends at once, with its lines marked.
    restartProcessState();
    Plant().endProcess = [this](int code) { endedWith = code; };
    Plant().arguments = {"2"};
    auto silent = start();
    EXPECT_EQ(endedWith, 0);
    EXPECT_FALSE(silent->Timer_General->isActive());
    EXPECT_TRUE(errorLines().last().contains("->Exiting silent mode because mail was not sent Code : 1050"));
    EXPECT_TRUE(zoltLines().last().contains(":ZOLT SILENT->"));

    // Without the material-usage table it ends as well.
    silent.reset();
    restartProcessState();
    endedWith = -1;
    Plant().endProcess = [this](int code) { endedWith = code; };
    Plant().arguments = {"2"};
    TDM_QZR::Add_Connected_Step([](TDM_QZR&) {
        TQZRZQQuery q;
        q.setSqlText("drop table XQ_TEMP_MAT_USE");
        q.ExecSQL();
    });
    silent = start();
    EXPECT_EQ(endedWith, 0);
    EXPECT_TRUE(errorLines().last().contains(
        "->Exiting silent mode because XQ_TEMP_MAT_USE was not found Code : 1050"));
}

TEST_P(PlantMainForm, StopFromAnotherThreadClosesAtTheNextTick) {
    auto form = start();
    form->show();
    form->cycle().Timer_GeneralTimer();
    EXPECT_TRUE(form->isVisible());
    std::thread([] { Service_Flags().Kill_Server = true; }).join();
    form->cycle().Timer_GeneralTimer();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(zoltLines().last().endsWith("->Zolt Stopped"));
    form.reset();
    EXPECT_TRUE(started.isEmpty()); // a stop is not a restart
}

TEST_P(PlantMainForm, ConsoleKeepsTheLast151Lines) {
    auto form = start();
    form->lbx_console->clear();
    for (int i = 0; i < 151; ++i)
        form->log_zolt(QStringLiteral("line %1").arg(i));
    form->lbx_console->setCurrentRow(3);
    form->log_zolt("one more");
    EXPECT_EQ(form->lbx_console->count(), 151);
    EXPECT_TRUE(form->lbx_console->item(0)->text().endsWith(":line 1"));
    EXPECT_TRUE(form->lbx_console->item(150)->text().endsWith(":one more"));
    EXPECT_EQ(form->lbx_console->currentRow(), 3);
    EXPECT_TRUE(zoltLines().last().endsWith("ZOLT->one more"));
}

SOVRANE_DB_TEST(PlantMainForm);

} // namespace main_form_test
