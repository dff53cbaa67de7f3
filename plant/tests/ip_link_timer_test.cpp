// The IP-message timer of the test plant's type-1 unit: the status table of a load, the quantity, tare,
// flow and drawn-material messages, and the flow-problem step with the change-silo dialog. What the unit
// sends goes to a real UDP socket on loopback standing for the controller.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "links/yzo_udp.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/timers/ip_link_timer.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/forms/frm_change_silo.h"
#include "plant/plant_context.h"
#include "plant/tests/held_database.h"
#include "plant/tests/request_card.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/event_pump.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QRadioButton>
#include <QSet>
#include <QUdpSocket>

namespace ip_link_timer_test {

// Drives the unit's timer handler by hand and checks what it leaves in the unit, the database, the
// log and the controller's socket. A case sets the unit's state, queues controller lines with
// arrives() (the full load sends them through the socket instead), runs tick(), and reads the
// replies back with sent(). IpUnit takes the window's place: it records the buttons and answers
// the change-silo dialog at once or leaves it pending. Time is the fixture's clock, moved by the
// plant's sleeps and by the cases. Where the database must not answer, DatabaseHolder blocks it; a
// second fixture tries the real dialog on its own.
constexpr int kErrorTable = 3592;
// An error table whose lines carry no code of the plant's own.
constexpr int kPlainErrors = 3594;

// A unit without a window: remembers its enabled buttons and answers the change-silo dialog as scripted.
class IpUnit : public ::BatchUnit {
public:
    // Empty at the start, so a button counts as off until the unit turns it on; cases clear it to
    // see which buttons a single tick enables.
    QSet<int> enabled;
    QStringList dialogOptions;
    QString dialogLabel;
    // The scripted answer, together with option: whether the operator confirms, and the number of
    // the chosen line, 0 being to go on with the same silo.
    bool confirm = false;
    int option = 0;
    std::function<void(bool, int)> pending; // a dialog left open
    bool leaveOpen = false;
    // insert and remove return different types, so both branches are cast to void to fit one
    // conditional expression.
    void Enable_Buttons(std::initializer_list<Button> buttons, bool on) override {
        for (Button b : buttons)
            on ? (void)enabled.insert(int(b)) : (void)enabled.remove(int(b));
    }
    bool Button_Enabled(Button b) const override { return enabled.contains(int(b)); }
    // Without leaveOpen the answer runs inside this call, so the whole flow-problem step is over
    // when tick() returns. With it the callback is kept in pending, and the case must call it to
    // let the unit go on.
    void Show_Change_Silo(const QString& label, const QStringList& options,
                          std::function<void(bool, int)> done) override {
        dialogLabel = label;
        dialogOptions = options;
        if (leaveOpen)
            pending = std::move(done);
        else
            done(confirm, option);
    }
};

// Holds one type-1 unit and the socket it sends to, both made anew for each case. A current
// request is set, so a case about a unit without one clears Shd_Temp_No itself.
class IpTimer : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "LOG_IP_LOG", path("ip.log"));
        // A wait in the plant's code takes no real time: it moves the test's clock by the same
        // milliseconds, so time-outs counted on that clock still run out.
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The socket
        // must be bound before the unit's link is built, as the unit is given the port found here.
        ASSERT_TRUE(controller.bind(QHostAddress("127.0.0.1"), 0));
        auto q =
            Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = 1", {{"P", kPlant}});
        u = std::make_unique<IpUnit>();
        u->Bu_Plant = kPlant;
        u->Bu_Type = 1;
        u->Bu_Num = 1;
        u->Bu_terminal = 1;
        u->Bu_Serial = 1;
        u->Start_Build(*q);
        Read_Link_Settings(*u);
        // Set between reading the link's settings and building the link, so that the unit sends to
        // this test's socket whatever port the settings gave.
        u->bu_IP_Port = controller.localPort();
        Build_Link(*u);
        ASSERT_NE(u->Ip.msg_tcp_udp, nullptr);
        u->Build_Channels(600);
        // The unit counts as having a load of the dispatcher's request 1, without going through
        // Start. The status table relies on this: without a request the same statuses are answered
        // differently, as StatusWithoutACurrentRequest shows.
        u->Loaded_fromSrvr = true;
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = requestNumberOf(1);
    }
    // The unit goes first, while the database and the plant's state that the base fixture set up
    // are still there.
    void TearDown() override {
        u.reset();
        PlantTest::TearDown();
    }

    // The item's mix; the program's state it starts anew still sleeps on the test's clock.
    void putItemMix() {
        // The base call replaces the plant's state and with it the sleep put in by SetUp, so the
        // sleep has to be set again after it, not before.
        PlantTest::putItemMix();
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    }
    // A line from the controller as the socket queues it.
    void arrives(const QString& letterAndBody) { u->Ip.Rcv_Buffer << "127.0.0.1:4001>" + letterAndBody; }
    // A status line: status and error in four digits each, then 00, then channel and logical
    // position in two each. S(899, 150, 1, 2) gives S0100, 0899, 0150, 00, 01, 02 in a row, 19
    // characters. The defaults give a line without an error.
    static QString S(int status, int error = 0, int channel = 0, int logical = 0) {
        return QStringLiteral("S0100%1%2%3%4%5")
            .arg(status, 4, 10, QLatin1Char('0'))
            .arg(error, 4, 10, QLatin1Char('0'))
            .arg(QStringLiteral("00"))
            .arg(channel, 2, 10, QLatin1Char('0'))
            .arg(logical, 2, 10, QLatin1Char('0'));
    }
    static QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
    // The width is a minimum: a value above 99999999 would not be cut but lengthen the line and
    // shift the fields after it, so cases must stay below that.
    static QString eight(qint64 v) { return QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')); }
    // Quantities in thousandths, as the controller writes them.
    static QString Q(int silo, int channel, int logical, qint64 target, qint64 actual, int moisture) {
        // Q(2, 0, 0, 840000, 801000, 325) gives Q01, 02, 00, 00, 00, then 00840000, 00801000 and
        // 0325: a target of 840 and an actual quantity of 801. The moisture is written as it is,
        // not in thousandths of its own.
        return "Q01" + two(silo) + two(channel) + two(logical) + "00" + eight(target) + eight(actual) +
               QStringLiteral("%1").arg(moisture, 4, 10, QLatin1Char('0'));
    }
    // Silo, channel and logical position stand where they do in Q, followed by a single quantity.
    // The unit's acknowledgement repeats the start of this line, up to the logical position.
    static QString Z(int silo, int channel, int logical, qint64 qnt) {
        return "Z01" + two(silo) + two(channel) + two(logical) + "00" + eight(qnt);
    }
    // Names a channel and no silo: the tare at the start, the tare at the end and the actual
    // quantity belong to the whole weighing channel.
    static QString H(int channel, qint64 start, qint64 end, qint64 actual) {
        return "H01" + two(channel) + "00" + eight(start) + eight(end) + eight(actual);
    }
    // Silo 0 makes the flow that of the whole channel. The moisture takes five digits here, a
    // fixed 0 before the four, where Q has four.
    static QString F(int silo, int channel, int logical, qint64 flow, int moisture) {
        return "F01" + two(silo) + two(channel) + two(logical) + "00" + eight(flow) + "0" +
               QStringLiteral("%1").arg(moisture, 4, 10, QLatin1Char('0'));
    }
    // Calls the handler directly instead of waiting for a timer, so its effects are there when the
    // call returns and an exception from it reaches the case.
    void tick() { TimerBUTimer_01(*u, nullptr); }
    // What the controller got since the last call, without the closing zero byte: a probe sent last
    // marks the end, so nothing is waited for by the clock.
    QStringList sent() {
        // The probe goes through the same socket as the unit's own messages, after them, so on
        // loopback whatever came before it was sent earlier. Each call also empties the
        // controller's socket, which keeps the replies of one step out of the next.
        EXPECT_TRUE(Send_msg_to_controller(*u, "P", {}));
        QStringList got;
        pumpUntil([&] {
            while (controller.hasPendingDatagrams()) {
                QByteArray data = controller.receiveDatagram().data();
                if (data.endsWith('\0'))
                    data.chop(1);
                // A message carries an address part up to the first '>'; the cases compare only
                // what follows it.
                got << QString::fromLatin1(data).section('>', 1);
            }
            return !got.isEmpty() && got.last() == "P";
        });
        // The probe is dropped only if it really came. If the wait ran out, what was received is
        // returned as it is, and the case's comparison shows it.
        if (!got.isEmpty() && got.last() == "P")
            got.removeLast();
        return got;
    }
    // The load's card batches the raw materials given, so the unit's silos of them get lines.
    void loadLines(std::initializer_list<int> rawMaterials) {
        // Lines are added to the card the unit already has. A case that loads the same material
        // again must first give it a new card and clear its silos, as the flow-problem case does,
        // or the material would be on the card twice.
        u->Ticket->Prod_qnt = kLoadQnt;
        for (int rm : rawMaterials) {
            auto item = std::make_unique<TBatch_card_item>();
            item->Raw_Mat_Batched_RM_code = rm;
            u->Ticket->addLine(std::move(item));
        }
        // A fatal failure here leaves only this helper; the case itself goes on with its next
        // statement.
        ASSERT_TRUE(u->Load_silos());
    }
    // The place is not checked, so ask only for a silo whose material was given to loadLines. The
    // reference is to the silo's present object: take it again after the silos were cleared and
    // loaded.
    TSilo_Obj& line(int silo) { return *u->Silos[size_t(u->get_silo_Inx(silo, 0, 0))]; }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    QUdpSocket controller;
    std::unique_ptr<IpUnit> u;
};

TEST_P(IpTimer, StatusTableOfALoad) {
    // GivesBack: the unit is expected to ask the operator one question, answered with Cancel.
    // NoAsk: no question may be asked.
    enum Ask { NoAsk, GivesBack };
    struct Case {
        const char* what;
        // A status is the batch times ten plus the stage: 21 is batch 2 at stage 1, and 21 to 31
        // means the next batch at the same stage. physical is the status already acted on: at 21,
        // a controller status 0 resends the load when physical is 0 and does nothing when it is
        // 21. beforeStop is where a stopped load goes back to.
        int status, physical, beforeStop;
        bool manual, docket;
        int s;
        // A stop by 900 keeps the way back: 22 becomes 29 with 22 in beforeStop. From 29 with 23
        // kept, status 0 restores 23, clears the other two and sends E01. 2000 also leads to 29
        // but must keep the old values; its row starts with 15 there so that a 22 stored by
        // mistake would show.
        int statusAfter, physicalAfter, beforeStopAfter;
        const char* sends;
        int errorCode;
        const char* shown;
        Ask ask;
    } cases[] = {
        // stage 1: the load was sent
        {"1: 0 resends the load", 21, 0, 0, false, false, 0, 31, 31, 0, "G01", 0, "", NoAsk},
        {"1: 0 once sent", 21, 21, 0, false, false, 0, 21, 21, 0, "", 0, "", NoAsk},
        {"1: 1", 21, 0, 0, false, false, 1, 21, 21, 0, "", 0, "", NoAsk},
        {"1: 5 weighing starts", 21, 0, 0, false, false, 5, 22, 22, 0, "", 0, "", NoAsk},
        {"1: 899 resends", 21, 0, 0, false, false, 899, 31, 31, 0, "G01", 0, "", NoAsk},
        {"1: 900 stops", 21, 0, 0, false, false, 900, 29, 29, 21, "", 0, "", NoAsk},
        {"1: 2 another process", 21, 0, 0, false, false, 2, 21, 21, 0, "", 999, "Another Process is Active ",
         NoAsk},
        {"1: 4 another process", 21, 0, 0, false, false, 4, 21, 21, 0, "", 999, "Another Process is Active ",
         NoAsk},
        {"1: 898 another process", 21, 0, 0, false, false, 898, 21, 21, 0, "", 999,
         "Another Process is Active ", NoAsk},
        // stage 2: weighing
        {"2: 0 out of sync", 22, 22, 0, false, false, 0, 22, 22, 0, "", 0, "System out of sync-1 ",
         GivesBack},
        {"2: 0 out of sync, manual", 22, 22, 0, true, false, 0, 22, 22, 0, "", 0, "System out of sync-1 ",
         NoAsk},
        {"2: 0 first time", 22, 21, 0, false, false, 0, 22, 22, 0, "", 0, "", NoAsk},
        {"2: 2 the next batch weighs", 22, 22, 0, false, false, 2, 32, 32, 0, "", 0, "", NoAsk},
        {"2: 3 weighed", 22, 22, 0, false, false, 3, 23, 23, 0, "", 0, "", NoAsk},
        {"2: 5", 22, 22, 0, false, false, 5, 22, 22, 0, "", 0, "", NoAsk},
        {"2: 900 stops", 22, 22, 0, false, false, 900, 29, 29, 22, "", 0, "", NoAsk},
        {"2: 899 nothing", 22, 22, 0, false, false, 899, 22, 22, 0, "", 0, "", NoAsk},
        // stage 3: weighed
        {"3: 0 out of sync", 23, 23, 0, false, false, 0, 23, 23, 0, "", 0, "System out of sync-2 ",
         GivesBack},
        {"3: 0 out of sync, manual", 23, 23, 0, true, false, 0, 23, 23, 0, "", 0, "System out of sync-2 ",
         NoAsk},
        {"3: 2 next batch", 23, 23, 0, false, false, 2, 32, 32, 0, "", 0, "", NoAsk},
        {"3: 3 out of sync", 23, 23, 0, true, false, 3, 23, 23, 0, "", 0, "System out of sync -2-3",
         GivesBack},
        {"3: 5", 23, 23, 0, false, false, 5, 23, 23, 0, "", 0, "", NoAsk},
        {"3: 900 stops", 23, 23, 0, false, false, 900, 29, 29, 23, "", 0, "", NoAsk},
        // stage 4: discharging
        {"4: 0 out of sync", 24, 24, 0, false, false, 0, 24, 24, 0, "", 0, "System out of sync-3 ",
         GivesBack},
        {"4: 0 out of sync, manual", 24, 24, 0, true, false, 0, 24, 24, 0, "", 0, "System out of sync-3 ",
         NoAsk},
        {"4: 2 next batch", 24, 24, 0, false, false, 2, 32, 32, 0, "", 0, "", NoAsk},
        {"4: 3 nothing", 24, 24, 0, false, false, 3, 24, 24, 0, "", 0, "", NoAsk},
        {"4: 900 stops", 24, 24, 0, false, false, 900, 29, 29, 24, "", 0, "", NoAsk},
        // stages 7 and 8: alarm, aborted
        {"7: 0 without a docket", 27, 27, 0, false, false, 0, 27, 27, 0, "", 0, "", GivesBack},
        {"7: 2 next batch", 27, 27, 0, false, false, 2, 32, 32, 0, "", 0, "", NoAsk},
        {"7: 3 without a docket", 27, 27, 0, false, false, 3, 23, 23, 0, "", 0, "", NoAsk},
        {"7: 3 with a docket", 27, 27, 0, false, true, 3, 27, 27, 0, "", 0, "", NoAsk},
        {"8: 5 weighing again", 28, 28, 0, false, false, 5, 22, 22, 0, "", 0, "", NoAsk},
        {"8: 900 stops", 28, 28, 0, false, false, 900, 29, 29, 28, "", 0, "", NoAsk},
        // stage 9: stopped
        {"9: 0 continues", 29, 29, 23, false, false, 0, 23, 0, 0, "E01", 0, "", NoAsk},
        {"9: 4 continues", 29, 29, 23, false, false, 4, 23, 0, 0, "E01", 0, "", NoAsk},
        {"9: 5 continues", 29, 29, 22, false, false, 5, 22, 0, 0, "E01", 0, "", NoAsk},
        {"9: 6 nothing", 29, 29, 23, false, false, 6, 29, 29, 23, "", 0, "", NoAsk},
        {"9: 900 nothing", 29, 29, 23, false, false, 900, 29, 29, 23, "", 0, "", NoAsk},
        // stages 0, 5, 6 follow nothing
        {"0: 5 nothing", 20, 20, 0, false, false, 5, 20, 20, 0, "", 0, "", NoAsk},
        {"5: 2 nothing", 25, 25, 0, false, false, 2, 25, 25, 0, "", 0, "", NoAsk},
        {"6: 3 nothing", 26, 26, 0, false, false, 3, 26, 26, 0, "", 0, "", NoAsk},
        // above 900, at any stage
        {"2000 stops without saving", 22, 22, 15, false, false, 2000, 29, 22, 15, "", 0, "", NoAsk},
        {"2000 at stage 0", 20, 20, 0, false, false, 2000, 29, 20, 0, "", 0, "", NoAsk},
        {"2001 aborts", 23, 23, 0, false, false, 2001, 28, 23, 0, "", 0, "", NoAsk},
        {"1500 nothing", 23, 23, 0, false, false, 1500, 23, 23, 0, "", 0, "", NoAsk},
    };
    // The rows run one after another on the same unit, so everything a status may change is set
    // again for each; otherwise the 999 of one row would still stand in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        sink->questions.clear();
        // An answer is scripted only where a question is expected. In manual mode the status-0
        // rows of stages 2 to 4 show the message without asking, while status 3 at stage 3 asks
        // even in manual mode.
        if (c.ask == GivesBack)
            sink->willAnswer(MessageSink::Cancel);
        u->bu_Status = c.status;
        u->PhYsical_status = c.physical;
        u->Bu_status_before_stop = c.beforeStop;
        u->bu_Manual = c.manual;
        u->Bu_Shd_number = c.docket ? 77 : 0;
        // The batch part of the status, so 22 gives 2: the unit's record of the batch it started
        // agrees with the stage it is put in.
        u->last_batch_started = c.status / 10;
        u->error_code = 0;
        u->Controller_error_code = 0;
        u->Wdog_Timer = 3;
        arrives(S(c.s));
        tick();
        EXPECT_EQ(u->bu_Status, c.statusAfter);
        EXPECT_EQ(u->PhYsical_status, c.physicalAfter);
        EXPECT_EQ(u->Bu_status_before_stop, c.beforeStopAfter);
        // Besides the comparison, this empties the socket for the next row, so a message sent
        // twice or too late cannot be taken for that row's.
        EXPECT_EQ(sent().join('|'), c.sends);
        EXPECT_EQ(u->error_code, c.errorCode);
        EXPECT_EQ(sink->messages.join('|'), c.shown);
        EXPECT_EQ(sink->questions.size(), c.ask == GivesBack ? 1 : 0);
        // A status line is used up even where it changes nothing; left in the buffer it would be
        // handled again before the next row's.
        EXPECT_TRUE(u->Ip.Rcv_Buffer.isEmpty());
    }
}

TEST_P(IpTimer, StatusChangesOfTheWatchdogAndButtons) {
    using B = ::BatchUnit::Button;
    // Status 5 at stage 1 twice: the second finds weighing and only stops the watchdog again.
    u->bu_Status = 11;
    // 3 is a running watchdog and -1 a stopped one. The error set below it must be gone after the
    // first status 5, as weighing begins with a clean error state.
    u->Wdog_Timer = 3;
    u->error_code = 12;
    u->error_desc = "Door open";
    arrives(S(5));
    tick();
    EXPECT_EQ(u->bu_Status, 12);
    EXPECT_EQ(u->Wdog_Timer, -1);
    EXPECT_EQ(u->error_code, 0);
    EXPECT_TRUE(u->Button_Enabled(B::Load));
    // Buttons and error are put back so the second status 5 can be told from the first: at stage 2
    // it stops the watchdog, but neither clears error 12 nor enables Load again.
    u->enabled.clear();
    u->Wdog_Timer = 4;
    u->error_code = 12;
    arrives(S(5));
    tick();
    EXPECT_EQ(u->bu_Status, 12);
    EXPECT_EQ(u->Wdog_Timer, -1);
    EXPECT_EQ(u->error_code, 12);
    EXPECT_FALSE(u->Button_Enabled(B::Load));
    // A running watchdog is set to 5 by every status.
    u->Wdog_Timer = 2;
    // At stage 2 status 899 changes nothing else, as the status table shows, so the watchdog going
    // from 2 to 5 is the effect of having received a status at all.
    arrives(S(899));
    tick();
    EXPECT_EQ(u->Wdog_Timer, 5);
}

TEST_P(IpTimer, StatusWithoutACurrentRequest) {
    // With no request there is no load to follow: 0 makes the unit idle, 5 puts it at stage 2, and
    // the other statuses tried leave the stage alone and raise an alarm.
    u->Shd_Temp_No = 0;
    struct Case {
        int status, s;
        // The alarm's code is 10000 plus the controller's status, so 7 gives 10007 and 900 gives
        // 10900; 0 in this column means that no alarm may be written. Status 900 leaves the stage
        // at 3 here, where during a load it would stop it.
        int statusAfter, alarm;
    } cases[] = {{12, 0, 0, 0}, {0, 5, 2, 0}, {0, 7, 0, 10007}, {3, 900, 3, 10900}, {0, 899, 0, 10899}};
    for (const auto& c : cases) {
        exec("delete from XQ_SHD_BATCH_MSG");
        u->Idle_Text.clear();
        u->bu_Status = c.status;
        arrives(S(c.s));
        tick();
        EXPECT_EQ(u->bu_Status, c.statusAfter) << c.s;
        EXPECT_EQ(u->PhYsical_status, c.statusAfter) << c.s;
        EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG"), c.alarm ? 1 : 0) << c.s;
        // The total above and the count by code together say that exactly one alarm was written
        // and that it has the expected code.
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_BATCH_MSG where SBM_ERROR_CODE = %1")
                            .arg(c.alarm)),
                  c.alarm ? 1 : 0)
            << c.s;
        // Only status 0 writes the idle text, stamped with the test clock's time; the text is
        // cleared before each row so that an older one does not pass.
        EXPECT_EQ(u->Idle_Text, c.s == 0 ? "04/03/2025 08:00:00: unit #1 Idle" : "") << c.s;
    }
}

TEST_P(IpTimer, ControllerErrors) {
    // The lines differ in what decides the outcome: CONTINUE says whether the operator may go on,
    // Error_Color gives the colour, and an XJT_CODE of 0 silences the error. The lines of the
    // other table have no XJT_CODE at all.
    Put_Value_Line(kErrorTable, 150, "Cement low",
                   {{"XJT_CODE", 150}, {"CONTINUE", true}, {"Error_Color", 0x00FF00}});
    Put_Value_Line(kErrorTable, 250, "Scale fault", {{"XJT_CODE", 250}, {"CONTINUE", false}});
    Put_Value_Line(kErrorTable, 40, "Settled", {{"XJT_CODE", 0}});
    Put_Value_Line(kPlainErrors, 260, "Door open", {{"Error_Color", 0}});
    using B = ::BatchUnit::Button;
    struct Case {
        const char* what;
        int table;
        int status, e;
        const char* desc;
        // alarm is the code expected in the message table, 0 for none; manual says whether the
        // Manual button must come on. Of these rows it does so for the line with CONTINUE false
        // and for a unit without a table, both of which also end in red.
        int color, alarm;
        bool manual;
    } cases[] = {
        {"an alarm during a load", kErrorTable, 22, 250, "Scale fault", BuColor::Red, 250, true},
        {"an alarm the operator may pass, in its colour", kErrorTable, 22, 150, "Cement low", 0x00FF00, 150,
         false},
        {"150 while idle is no alarm", kErrorTable, 0, 150, "Cement low", 0x00FF00, 0, false},
        {"a line without XJT_CODE lets the operator go on", kPlainErrors, 0, 260, "Door open",
         BuColor::Yellow, 260, false},
        {"XJT_CODE 0 empties the text", kErrorTable, 22, 40, "", BuColor::Yellow, 0, false},
        {"no table", 0, 22, 101, "(101)", BuColor::Red, 101, true},
        {"a code the table lacks", kErrorTable, 22, 99, "(99)", BuColor::Yellow, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_SHD_BATCH_MSG");
        u->enabled.clear();
        u->Error_tbl = c.table;
        // Yellow is the colour before the error, and also the one expected where the line gives
        // none: Error_Color 0, a code missing from the table, or XJT_CODE 0. Green, red and yellow
        // thus tell the ways apart.
        u->Error_color = BuColor::Yellow;
        u->bu_Status = c.status;
        u->PhYsical_status = c.status;
        // An error is handled when it differs from the last one the controller gave. Without this
        // reset a code left from before could count as already known, and the row would see no
        // alarm.
        u->Controller_error_code = 0;
        // 899 moves neither stage 2 nor stage 0 while a request is set, and raises no 10899 alarm
        // then, so what the row finds comes from the error alone.
        arrives(S(899, c.e, 1, 2));
        tick();
        EXPECT_EQ(u->Controller_error_code, c.e);
        EXPECT_EQ(u->error_code, c.e);
        EXPECT_EQ(u->error_desc, c.desc);
        EXPECT_EQ(u->Error_color, c.color);
        EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG"), c.alarm ? 1 : 0);
        if (c.alarm) {
            // The silo of the message's logical position.
            EXPECT_EQ(count("select SBM_SILO from XQ_SHD_BATCH_MSG"), 2);
        }
        EXPECT_EQ(u->Button_Enabled(B::Manual), c.manual);
        // The same error again changes nothing.
        exec("delete from XQ_SHD_BATCH_MSG");
        // The first line left the code in Controller_error_code, so this one is no news. The
        // alarms were deleted just before, and a count of 0 shows that none was written again.
        arrives(S(899, c.e, 1, 2));
        tick();
        EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG"), 0);
    }
}

TEST_P(IpTimer, QuantitiesOfASilo) {
    loadLines({1, 2});
    TSilo_Obj& sand = line(2);
    // The controller's quantities are divided by this factor of 2/1: 840000 thousandths are 840,
    // and become 420; 801000 become 400.5. Moisture 325 is left as it is.
    sand.S_Mult = 2;
    sand.S_Div = 1;
    // At a stage: the batch's target, quantity and moisture, in thousandths with the line's factor.
    u->bu_Status = 22;
    arrives(Q(2, 0, 0, 840000, 801000, 325));
    tick();
    EXPECT_DOUBLE_EQ(sand.Qnt_Target, 420);
    EXPECT_DOUBLE_EQ(sand.Qnt_Actual, 400.5);
    // Index 2 is the batch of status 22. The quantities are kept both for the silo as a whole and
    // under the batch.
    EXPECT_DOUBLE_EQ(sand.s_Batch_Target[2], 420);
    EXPECT_DOUBLE_EQ(sand.s_Batch_qnt[2], 400.5);
    EXPECT_DOUBLE_EQ(sand.s_Batch_Moisture[2], 325);
    // At stage 0 of a later batch: a quantity row of its own, without the thousandths.
    u->bu_Status = 10;
    arrives(Q(2, 0, 0, 840000, 801000, 325));
    tick();
    EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_QNT"), 1);
    // The factor is still applied but the division by 1000 is not: 840000 / 2 = 420000 and 801000
    // / 2 = 400500. The silo's own quantity below stays 400.5 from the first message.
    EXPECT_EQ(count("select SBQ_TARGET_QNT from XQ_SHD_BATCH_QNT"), 420000);
    EXPECT_EQ(count("select SBQ_ACTUAL_QNT from XQ_SHD_BATCH_QNT"), 400500);
    EXPECT_DOUBLE_EQ(sand.Qnt_Actual, 400.5);
    // Idle: nothing.
    u->bu_Status = 0;
    arrives(Q(2, 0, 0, 840000, 801000, 325));
    tick();
    // Still the one row from before: with status 0 there is neither a batch nor a stage to which
    // the quantity could belong.
    EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_QNT"), 1);
    // A silo the load lacks: alarm 9901.
    u->bu_Status = 22;
    arrives(Q(9, 0, 0, 840000, 801000, 325));
    tick();
    EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG where SBM_ERROR_CODE = 9901"), 1);
}

TEST_P(IpTimer, MaterialDrawnOutsideALoad) {
    loadLines({1, 2});
    TSilo_Obj& sand = line(2);
    // 500000 thousandths are 500, and 500 * 1 / 1000 is 0.5 tonnes; material that leaves is posted
    // negative, hence the -0.5 expected below.
    sand.Stock_Mult = 1;
    sand.Stock_div = 1000; // stock in tonnes
    u->bu_Status = 0;
    clock->set(plantNow().addMSecs(12345600).toQDateTime()); // 11:25:45.6
    arrives(Z(2, 0, 0, 500000));
    tick();
    EXPECT_EQ(sent(), QStringList{"Z01020000"});
    auto q = Open_Sql("select * from XQ_STOCK_TRAN where STTR_TYPE = 30");
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("STTR_TRANSACTION_NO").AsInteger(), int(plantNow().datePart().days()));
    // The line number is the time of day in tenths of a second: 11:25:45.6 is 41145.6 seconds
    // after midnight, so 411456. With the day's number as the transaction it places the drawing in
    // time.
    EXPECT_EQ(q->FieldByName("STTR_LINE_NO").AsInteger(), 411456);
    EXPECT_EQ(q->FieldByName("STTR_SILO_NO").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("STTR_RAW_MAT_CODE").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("STTR_PLANT_NO").AsInteger(), kPlant);
    EXPECT_DOUBLE_EQ(q->FieldByName("STTR_QNT").AsFloat(), -0.5);
    // Nothing drawn: acknowledged, no line.
    clock->advanceMSecs(1000);
    arrives(Z(2, 0, 0, 0));
    tick();
    EXPECT_EQ(sent(), QStringList{"Z01020000"});
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 30"), 1);
    // A silo the unit lacks: alarm 9902, no acknowledgement.
    arrives(Z(9, 0, 0, 500000));
    tick();
    // The acknowledgement is held back when the silo is unknown, since nothing was posted; the
    // alarm is the only trace of the message.
    EXPECT_EQ(sent(), QStringList());
    EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG where SBM_ERROR_CODE = 9902"), 1);
}

// A "Z" resent after our acknowledgement was lost is acknowledged again and posted once; the same
// drawing later, or another one in between, is a drawing of its own.
TEST_P(IpTimer, MaterialDrawnIsPostedOnceWhenTheControllerResends) {
    loadLines({1, 2});
    u->bu_Status = 0;
    // afterMs passes before the message, and lines is the running total. A message counts as
    // resent when it equals the last drawing and comes soon after it: 3 seconds later posts
    // nothing, 120 seconds later posts anew. The same 500000 after a 300000 is new too, because
    // only the latest drawing is compared.
    const struct {
        const char* name;
        QString message;
        int afterMs;
        int lines; // type-30 lines after it
    } steps[] = {
        {"the drawing", Z(2, 0, 0, 500000), 0, 1},
        {"its resend", Z(2, 0, 0, 500000), 3000, 1},
        {"its resend again", Z(2, 0, 0, 500000), 3000, 1},
        {"another quantity", Z(2, 0, 0, 300000), 1000, 2},
        {"the first quantity again after another", Z(2, 0, 0, 500000), 1000, 3},
        {"the same drawing much later", Z(2, 0, 0, 500000), 120000, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        clock->advanceMSecs(step.afterMs);
        arrives(step.message);
        tick();
        // Each step expects exactly one acknowledgement, also where nothing is posted: a
        // controller that missed the first would otherwise go on resending.
        EXPECT_EQ(sent(), QStringList{"Z01020000"});
        EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 30"), step.lines);
    }
}

// Drawings handled in one tick (lines held back while the database did not answer, or a burst) share their
// moment: each is posted once under a line of its own, of that day and at that moment or just after it,
// and acknowledged once; the same silo twice is two drawings.
TEST_P(IpTimer, MaterialDrawnSeveralTimesInOneTickIsPostedEachTime) {
    loadLines({1, 2, 3});
    for (int silo = 1; silo <= 3; ++silo) {
        // With all factors at 1 the stock quantity is the controller's divided by 1000, so 5000 is
        // posted as 5 and can be compared with the list directly.
        line(silo).S_Mult = line(silo).S_Div = 1;
        line(silo).Stock_Mult = line(silo).Stock_div = 1;
    }
    u->bu_Status = 0;
    clock->set(plantNow().addMSecs(12345600).toQDateTime()); // 11:25:45.6, tenth 411456
    // Silo 1 comes twice, with 5 and with 8 and others in between, so the second is a drawing and
    // not a resend.
    const QList<std::pair<int, int>> drawings = {{1, 5}, {2, 6}, {3, 7}, {1, 8}};
    for (const auto& [silo, tonnes] : drawings)
        arrives(Z(silo, 0, 0, qint64(tonnes) * 1000));
    tick();
    EXPECT_EQ(sent(), QStringList({"Z01010000", "Z01020000", "Z01030000", "Z01010000"}));
    auto q = Open_Sql("select STTR_TRANSACTION_NO, STTR_LINE_NO, STTR_SILO_NO, STTR_QNT from XQ_STOCK_TRAN "
                      "where STTR_TYPE = 30 order by STTR_LINE_NO");
    QList<std::pair<int, int>> posted;
    for (int n = 0; !q->Eof(); q->Next(), ++n) {
        EXPECT_EQ(q->Fields(0).AsInteger(), int(plantNow().datePart().days()));
        // All four share the tenth 411456, so each next one takes the following free number, up to
        // 411459. Ordering by it therefore gives back the order of arrival, which the comparison
        // with drawings needs.
        EXPECT_EQ(q->Fields(1).AsInteger(), 411456 + n);
        posted.append({int(q->Fields(2).AsInteger()), int(-q->Fields(3).AsFloat())});
    }
    EXPECT_EQ(posted, drawings);
    EXPECT_TRUE(u->Ip.Rcv_Buffer.isEmpty());
}

TEST_P(IpTimer, TaresRoundHalvesToEven) {
    u->bu_Status = 22;
    // 2.5, 3.5 and 4.5 become 2, 4 and 4. Rounding halves up would give 3, 4 and 5, so the first
    // and the last value tell the two rules apart.
    arrives(H(1, 2500, 3500, 4500));
    tick();
    const TBu_Channel& ch = *u->Channels[1];
    EXPECT_EQ(ch.Channel_Tare_start[2], 2);
    EXPECT_EQ(ch.Channel_Tare_end[2], 4);
    EXPECT_EQ(ch.Channel_Actual_qnt[2], 4);
}

TEST_P(IpTimer, LiveFlow) {
    loadLines({1, 2});
    TSilo_Obj& sand = line(2);
    sand.Qnt_Req = 400;
    sand.Qnt_Actual = 100;
    sand.Humidity_check = true;
    u->bu_Status = 22;
    arrives(F(2, 0, 0, 150000, 325));
    tick();
    // The flow adds to what is weighed without being stored as weighed: 100 + 150 = 250, which is
    // 150 short of the 400 required. 250 / 400 is 62.5 percent, shown as 62, and moisture 325 is
    // shown as 3.25.
    EXPECT_DOUBLE_EQ(sand.Qnt_on_fly, 150);
    EXPECT_EQ(sand.Actual_Text, "250");
    EXPECT_EQ(sand.Diff_Text, "-150");
    EXPECT_EQ(sand.Gauge, 62);
    EXPECT_EQ(sand.Humidity_percent, 325);
    EXPECT_EQ(sand.Moisture_Text, "3.25");
    arrives(F(2, 0, 0, 350000, 325));
    tick();
    // The new flow replaces the old one: 100 + 350 = 450, 50 over the 400 required. That is more
    // than the whole, so the gauge stops at its maximum.
    EXPECT_EQ(sand.Gauge, kGaugeMax);
    EXPECT_EQ(sand.Diff_Text, "50");
    // The whole channel of the sand.
    arrives(F(0, sand.S_Channel_num, 0, 150000, 0));
    tick();
    // Channels are kept by place, counted from 1, and a channel's number need not be its place, so
    // it is searched for. 0 means not found.
    int place = 0;
    for (int c = 1; c <= u->No_Of_Channels; ++c)
        if (u->Channels[size_t(c)]->Channel_Number == sand.S_Channel_num)
            place = c;
    ASSERT_GT(place, 0);
    EXPECT_EQ(u->Channels[size_t(place)]->Progress, 150);
}

// The second silo can replace the first because it holds the same raw material, 2; loading that
// one material therefore gives lines to both.
TEST_P(IpTimer, FlowProblemAndTheReplacementSilo) {
    // Two silos of sand: the unit's silo 2 and a second one, 5.
    Insert_Row("XQ_BU_SILOS",
               {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_LOGICAL_NUM",
                "BUS_DESCRIPTION", "BUS_WGH_CHN_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT", "BUS_WGH_ORDER",
                "BUS_PROD_MULT", "BUS_PROD_DIV"},
               {kPlant, 1, 5, 2, 9, "Sand 2", 1, 2, 100, 9, 1, 1});
    // An answer is an option's place in the dialog's list. Only a confirmed option that exists
    // moves the material; 5 is beyond the two options and is treated as going on with the silo,
    // while Exit sends nothing at all.
    struct Case {
        const char* what;
        bool confirm;
        int option;
        const char* sends;
        bool moved;
    } cases[] = {
        {"Exit sends nothing", false, 1, "", false},
        {"going on with the silo", true, 0, "N01", false},
        {"a replacement", true, 1, "X01010205", true},
        {"an option beyond the list", true, 5, "N01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows must not see the quantities moved by an earlier one. The references below are taken
        // only after the load, since the silos are made anew.
        u->Clear_silos();
        u->Ticket = std::make_unique<BatchCard>();
        loadLines({2});
        TSilo_Obj& from = line(2);
        TSilo_Obj& to = line(5);
        from.Qnt_Req = 800;
        from.Qnt_Actual = 300;
        from.Qnt_on_fly = 20;
        from.S_Batch_req[2] = 400;
        from.s_Batch_qnt[2] = 150;
        from.s_Batch_Target[2] = 410;
        u->bu_Status = 22;
        u->confirm = c.confirm;
        u->option = c.option;
        arrives(QStringLiteral("X0100%1%2%3")
                    .arg(2, 2, 10, QLatin1Char('0'))
                    .arg(from.S_Channel_num, 2, 10, QLatin1Char('0'))
                    .arg(0, 2, 10, QLatin1Char('0')));
        tick();
        EXPECT_EQ(u->dialogLabel, from.silo_desc);
        EXPECT_EQ(u->dialogOptions, (QStringList{"0 .Continue", "1. " + to.silo_desc}));
        // The channel is read from the silo instead of being fixed: in X01010205 the middle 0102
        // is channel 01 and silo 02, followed by the new silo 05. N01 has no such part and stays
        // as it is.
        EXPECT_EQ(sent().join('|'),
                  QString(c.sends).replace(
                      "0102", QStringLiteral("%1").arg(from.S_Channel_num, 2, 10, QLatin1Char('0')) + "02"));
        if (c.moved) {
            // What is neither weighed nor on its way goes over: 800 - 300 - 20 = 480. For the
            // batch it is the requirement less the weighed part, 400 - 150 = 250, and the target
            // 410 - 150 = 260.
            EXPECT_DOUBLE_EQ(to.Qnt_Req, 480);
            EXPECT_DOUBLE_EQ(to.S_Batch_req[2], 250);
            EXPECT_DOUBLE_EQ(to.s_Batch_Target[2], 260);
            // The old silo keeps as its requirement just what it has weighed, 300 in all and 150
            // in the batch, so it counts as complete: its gauge is full and it is no longer
            // active.
            EXPECT_DOUBLE_EQ(from.Qnt_Req, 300);
            EXPECT_DOUBLE_EQ(from.S_Batch_req[2], 150);
            EXPECT_DOUBLE_EQ(from.s_Batch_Target[2], 150);
            EXPECT_FALSE(from.S_silo_active);
            EXPECT_TRUE(to.S_silo_active);
            EXPECT_EQ(from.Gauge, kGaugeMax);
            EXPECT_EQ(from.Req_Text, "300");
            EXPECT_EQ(to.Req_Text, "480");
            EXPECT_EQ(to.Actual_Text, "0");
        } else {
            EXPECT_DOUBLE_EQ(from.Qnt_Req, 800);
        }
    }
}

TEST_P(IpTimer, LinesWaitWhileTheDialogIsOpen) {
    Insert_Row("XQ_BU_SILOS",
               {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_LOGICAL_NUM",
                "BUS_DESCRIPTION", "BUS_WGH_CHN_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT", "BUS_WGH_ORDER",
                "BUS_PROD_MULT", "BUS_PROD_DIV"},
               {kPlant, 1, 5, 2, 9, "Sand 2", 1, 2, 100, 9, 1, 1});
    loadLines({2});
    u->bu_Status = 22;
    u->PhYsical_status = 22;
    // The handler returns with the dialog still unanswered, as with a real window, so the status
    // line queued behind the X line finds the unit waiting.
    u->leaveOpen = true;
    arrives("X0100020000");
    arrives(S(3));
    tick();
    // Fatal, because the case calls pending further down, and calling an empty std::function
    // throws.
    ASSERT_TRUE(u->pending);
    EXPECT_TRUE(u->Waiting_For_Operator);
    tick();
    // The X line is gone and the status line remains, however many ticks pass; handled now, it
    // would move the stage from 22 to 23 under the open question.
    EXPECT_EQ(u->Ip.Rcv_Buffer.size(), 1);
    EXPECT_EQ(u->bu_Status, 22);
    // The answer itself sends N01 and ends the waiting; the held line is taken only by the next
    // tick.
    u->pending(true, 0);
    EXPECT_FALSE(u->Waiting_For_Operator);
    EXPECT_EQ(sent(), QStringList{"N01"});
    tick();
    EXPECT_EQ(u->bu_Status, 23);
}

TEST_P(IpTimer, BadLinesAreRefusedBeforeTheyChangeAnything) {
    u->bu_Status = 21;
    const struct {
        const char* what;
        QString line;
    } cases[] = {
        {"status cut short", "127.0.0.1:4001>S01000005"},
        {"status with letters", "127.0.0.1:4001>S0100000A000000000000"},
        {"no unit identifier", "127.0.0.1:4001>S"},
        {"garbage", "\x01\x02zz"},
        {"drawn material cut short", "127.0.0.1:4001>Z01020000000050"},
        {"quantity with blanks", "127.0.0.1:4001>Q01 2000000000840000000801000000325"},
    };
    loadLines({2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows through all rows, so each row compares with the count before its own line.
        const int before = int(readLines(path("ip.log")).filter("refused").size());
        // A sound status 5 stands behind each bad line. Assigning the list also throws away the
        // one left by the previous row, so none of them is handled until the tick after the loop.
        u->Ip.Rcv_Buffer = QStringList{c.line, "127.0.0.1:4001>" + S(5)};
        tick();
        EXPECT_EQ(int(readLines(path("ip.log")).filter("refused").size()), before + 1);
        EXPECT_EQ(u->bu_Status, 21);
        // Sound lines are handled several to a tick, but a refused one ends it. Had the status 5
        // been taken, the stage would be 22 instead of 21.
        EXPECT_EQ(u->Ip.Rcv_Buffer.size(), 1) << "the next line waits for the next tick";
        EXPECT_EQ(sent(), QStringList());
        EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 30"), 0);
        EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_MSG"), 0);
    }
    tick();
    // The unit is still in order after all the refusals: the last remaining status 5 starts the
    // weighing.
    EXPECT_EQ(u->bu_Status, 22);
}

TEST_P(IpTimer, LoadFromStartToTheEndOfProduction) {
    putItemMix();
    const int req = requestNumberOf(1);
    RequestCard::Store(req);
    // A fatal failure inside the call before ends only that function, so it is checked for here;
    // the load cannot start without its stored card.
    ASSERT_FALSE(HasFatalFailure());
    // The operator starts the request its station has prepared.
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 99 where SDT_DATE = %1").arg(req));
    u->Loaded_fromSrvr = false;
    u->Bu_Batch_size = 10;
    Start(*u);
    // Batch 0 at stage 1: the load was sent and no batch has begun to weigh. The statuses below
    // stay single digits for the same reason.
    ASSERT_EQ(u->bu_Status, 1);
    const QStringList request = sent();
    ASSERT_EQ(request.size(), 6) << request.join('|').toStdString();
    EXPECT_TRUE(request.first().startsWith("L01"));
    EXPECT_TRUE(request.at(1).startsWith("S01"));
    EXPECT_EQ(request.last(), "E01");

    // The controller's lines come through the unit's socket.
    QUdpSocket peer;
    // Same address as the controller but another port than the one the unit sends to; the lines
    // are taken all the same.
    ASSERT_TRUE(peer.bind(QHostAddress("127.0.0.1"), 0));
    const quint16 unitPort = quint16(u->Ip.msg_tcp_udp->udpSock->GetPort().toUInt());
    const auto says = [&](const QString& message) {
        // The datagram reaches the buffer through the event loop, so the tick must wait until the
        // buffer has grown. If it does not, only this lambda is left, without a tick, and the
        // checks after the call fail as well.
        const qsizetype before = u->Ip.Rcv_Buffer.size();
        peer.writeDatagram(message.toLatin1(), QHostAddress::LocalHost, unitPort);
        ASSERT_TRUE(pumpUntil([&] { return u->Ip.Rcv_Buffer.size() > before; }));
        tick();
    };
    says(S(5));
    EXPECT_EQ(u->bu_Status, 2);
    EXPECT_EQ(u->Wdog_Timer, -1);
    const int sandPlace = u->get_silo_Inx(2, 0, 0);
    ASSERT_GT(sandPlace, 0);
    const TSilo_Obj& sand = *u->Silos[size_t(sandPlace)];
    says(Q(2, sand.S_Channel_num, sand.S_Bu_Logical_Num, 6400000, 6400000, 0));
    EXPECT_DOUBLE_EQ(sand.Qnt_Actual, 6400);
    says(S(3));
    EXPECT_EQ(u->bu_Status, 3);
    // Status 1 at stage 3 is the end of production: the unit becomes idle and lets its request go,
    // which must by then be marked as produced and have a docket number.
    says(S(1));
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(u->Shd_Temp_No, 0);
    EXPECT_GE(count(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
              10000);
    EXPECT_GT(count(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)), 0);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

// Another program holds the database longer than the unit waits for it, or the unit's connection is gone,
// when the controller reports the end of production: the tick ends with the error and the report waits at
// the head of the unit's lines, the load at its stage, at every tick while the database does not answer; once
// it answers the load ends once, with its weighings on its docket and in stock. Held when the end comes, and
// from inside the end's wait for its docket, after the load was stored.
TEST_P(IpTimer, AnEndTheDatabaseDidNotTakeWaitsForIt) {
    // The cases share one database, so each load gets a request of its own, from 4001 on, and the
    // stock drawn adds up: after the third load silo 1 must stand at -1200.
    int loads = 0;
    For_Each_Unanswered(kind(), kHeldEnds, [&](const HeldEnd& c, DatabaseHolder& holder) {
        SCOPED_TRACE(c.name);
        const int req = 4000 + ++loads;
        putLoadRequest(req, 1, 199);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = req;
        loadLines({1, 2});
        // Batch 1 weighed: 400 of silo 1 and 800 of silo 2.
        u->bu_Status = 2;
        // Status 2 turns stage 2 of batch 0 into 12, so the quantities go to batch 1, and status 3
        // then makes it 13, from where status 1 ends the load.
        for (const QString& report :
             {S(2), Q(1, 0, 0, 400000, 400000, 120), Q(2, 0, 0, 800000, 800000, 50), S(3)}) {
            arrives(report);
            tick();
        }
        ASSERT_EQ(u->bu_Status, 13);
        holder.holdNowOrInDocketWait(c.inDocketWait, clock);
        arrives(S(1));
        // The counter hides the tick() helper here, so the handler is called by its own name. The
        // second round shows that the waiting report is tried again and fails the same way, with
        // nothing lost or done twice.
        for (int tick = 0; tick < 2; ++tick) {
            EXPECT_THROW(TimerBUTimer_01(*u, nullptr), DbError) << tick;
            EXPECT_TRUE(holder.held());
            EXPECT_EQ(u->Ip.Rcv_Buffer, QStringList{"127.0.0.1:4001>" + S(1)}) << tick;
            EXPECT_EQ(u->bu_Status, 13) << tick;
            EXPECT_EQ(u->Status_Text, QStringLiteral("The end of Load#%1 waits for the database").arg(req))
                << tick;
        }
        holder.release();
        // The load's request the only one the unit has: the interface takes the first.
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_PROD_UNIT = %1 and SDT_DATE <> %2")
                 .arg(1)
                 .arg(req));
        // Read before the plant's cycles run, because they remove the request, and its docket
        // number could not be found through it afterwards.
        const int docketOfAGoneRequest =
            c.cyclesMeanwhile
                ? count(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(req))
                : 0;
        if (c.cyclesMeanwhile)
            Run_Plant_Cycles(*u);
        // No new report is sent: the tick finds the old one still at the head of the buffer and
        // ends the load with it.
        tick();
        EXPECT_TRUE(u->Ip.Rcv_Buffer.isEmpty());
        EXPECT_EQ(u->bu_Status, 0);
        EXPECT_EQ(u->Shd_Temp_No, 0);
        Expect_Load_Ended_Once(req, {{1, 400}, {2, 800}}, loads, docketOfAGoneRequest);
    });
    // The sleep set by the holder points to that holder, which is gone once its case ends, so the
    // fixture's own sleep must be put back.
    Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
}

// Material drawn outside a load is acknowledged only once its stock line is posted: while another program
// holds the database, or the unit's connection is gone, the report waits unanswered at the head of the
// unit's lines; once the database answers it is posted and acknowledged, once.
TEST_P(IpTimer, MaterialDrawnIsAcknowledgedOnceItIsPosted) {
    loadLines({1, 2});
    u->bu_Status = 0;
    int drawn = 0;
    for (const Unanswered way : kUnanswered) {
        SCOPED_TRACE(Unanswered_Name(way));
        Short_Database_Wait(kind());
        DatabaseHolder holder(kind(), way);
        holder.hold();
        // The quantity differs from one way to the next, 500001 and then 500002. Only a second
        // passes in between, so an equal one would be taken for a resend and not be posted.
        arrives(Z(2, 0, 0, 500000 + ++drawn));
        for (int tick = 0; tick < 2; ++tick) {
            EXPECT_THROW(TimerBUTimer_01(*u, nullptr), DbError) << tick;
            EXPECT_EQ(u->Ip.Rcv_Buffer.size(), 1) << tick;
        }
        holder.release();
        // Asked after the release but before the next tick, so it covers both failed ticks: an
        // acknowledgement sent by them would show here.
        EXPECT_EQ(sent(), QStringList()) << "not acknowledged while not posted";
        tick();
        EXPECT_EQ(sent(), QStringList{"Z01020000"});
        // One line for each way so far; a second posting from the failed ticks would make it more.
        EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 30"), drawn);
        EXPECT_TRUE(u->Ip.Rcv_Buffer.isEmpty());
        clock->advanceMSecs(1000);
    }
}

// --- the change-silo dialog

class ChangeSiloDialog : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
    }
};

TEST_P(ChangeSiloDialog, OperatorsAnswer) {
    // option is what the dialog holds after closing, also when it was not confirmed: Exit keeps
    // the clicked 1 and the number beyond the list stays 3, so a caller must look at Confirmed
    // first. Text that is no number counts as 0, going on with the silo.
    struct Case {
        const char* what;
        const char* typed; // typed into the number field, or null
        int clicked;       // option clicked, or -1
        bool exit;
        bool confirmed;
        int option;
    } cases[] = {
        {"Exit", nullptr, 1, true, false, 1},
        {"confirming untouched", nullptr, -1, false, true, 0},
        {"a click", nullptr, 2, false, true, 2},
        {"a typed number", "1", -1, false, true, 1},
        {"a number beyond the options", "3", -1, false, false, 3},
        {"no number", "x", -1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row, so that no choice of an earlier one is still selected.
        TFrm_Change_silo dialog;
        dialog.Lbl_empty_silo->setText("Sand 1");
        for (const char* o : {"0 .Continue", "1. Sand 2", "2. Sand 3"})
            dialog.Add_Option(o);
        dialog.show();
        // A picture is saved only when the variable names a directory, and once, for the first
        // row; c refers to the array's element, so the addresses can be compared.
        if (qEnvironmentVariableIsSet("SOVRANE_SHOT_DIR") && &c == &cases[0])
            dialog.grab().save(qEnvironmentVariable("SOVRANE_SHOT_DIR") + "/change_silo.png");
        // The buttons are found by name, option_ and the number counted from 0; a row may click
        // only a number that was added, as the result is not checked.
        if (c.clicked >= 0)
            dialog.findChild<QRadioButton*>(QStringLiteral("option_%1").arg(c.clicked))->click();
        if (c.typed) {
            dialog.edt_select_silo->setText(c.typed);
            // Setting the text from code does not move the focus, so the step for leaving the
            // field is called by hand; it is what a typed number goes through before the
            // confirmation.
            dialog.edt_select_siloExit();
        }
        (c.exit ? dialog.BTN_EXIT : dialog.btn_confirm)->click();
        EXPECT_EQ(dialog.Confirmed, c.confirmed);
        EXPECT_EQ(dialog.Option_selected, c.option);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Parameterised cases run only for a fixture that is instantiated, so each fixture has its line
// here and a new one needs its own.
SOVRANE_DB_TEST(IpTimer);
SOVRANE_DB_TEST(ChangeSiloDialog);

} // namespace ip_link_timer_test
