// The link timers of the batch units on the test plant: the controller UDP link against a controller
// socket on loopback, the UL link against a controller simulator over TCP on loopback, and the file
// exchange in the unit's folder. The links' watchdogs are stepped by hand with the test's clock; each
// case checks what the unit shows, what the controller got and what landed in the database.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/values/packed_record.h"
#include "links/tests/udp_peer.h"
#include "links/tests/ul_peer.h"
#include "links/udp_frames.h"
#include "links/ul_client.h"
#include "links/zq_udp_comm.h"
#include "plant/batchunit/base/ul_records.h"
#include "plant/batchunit/load/load_handoff.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/timers/file_exchange.h"
#include "plant/batchunit/timers/udp_link_timer.h"
#include "plant/batchunit/timers/ul_link_timer.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "plant/tests/held_database.h"
#include "plant/tests/request_card.h"
#include "plant/tests/test_unit.h"
#include "platform/codepage.h"
#include "screens/data/value_tables.h"
#include "testsupport/event_pump.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace link_timers_test {

constexpr int kErrorTable = 3591;
// An error table whose lines carry no code of the plant's own.
constexpr int kPlainErrors = 3593;

// What the status line shows of a unit at rest, and of a load whose end waits for the database.
const QString kReadyLine = QStringLiteral("Batch #0(0) > System Ready For New Batch/Load");
QString Waiting_End_Line(int request) {
    return QStringLiteral("The end of Load#%1 waits for the database").arg(request);
}

// A unit without a window that remembers which operator buttons its steps enabled, and what its status
// line shows.
class TimerUnit : public ::BatchUnit {
public:
    QSet<int> enabled;
    int refreshes = 0;
    QString line;
    void Enable_Buttons(std::initializer_list<Button> buttons, bool on) override {
        for (Button b : buttons)
            on ? (void)enabled.insert(int(b)) : (void)enabled.remove(int(b));
    }
    bool Button_Enabled(Button b) const override { return enabled.contains(int(b)); }
    void Refresh_Lbl_Status() override {
        ++refreshes;
        line = Status_Line(bu_Status, last_batch_started_manualy, error_desc);
    }
    void Show_Status_Text(const QString& text, int color) override {
        ::BatchUnit::Show_Status_Text(text, color);
        line = text;
    }
};

class LinkTimers : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "LOG_ZQ_DRV_3", path("link.log"));
        Put_INI("GENERAL", "LOG_UL_LOG", path("ul.log"));
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
        restartProcessState();
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    }

    // The item's mix; the program's state it starts anew still sleeps on the test's clock.
    void putItemMix() {
        PlantTest::putItemMix();
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    }
    std::unique_ptr<TimerUnit> unit(int number, bool server = true) {
        auto u = TestUnit::Build<TimerUnit>(number, number);
        u->Loaded_fromSrvr = server;
        u->Enable_Link_Timer();
        return u;
    }
    // The load's card batches the raw materials given, so the unit's silos of them get lines.
    static void cardOf(::BatchUnit& u, std::initializer_list<int> rawMaterials) {
        u.Ticket->Prod_qnt = kLoadQnt;
        for (int rm : rawMaterials) {
            auto item = std::make_unique<TBatch_card_item>();
            item->Raw_Mat_Batched_RM_code = rm;
            u.Ticket->addLine(std::move(item));
        }
    }
    int requestColumn(int req, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DATE = %2")
                          .arg(QLatin1String(column))
                          .arg(req))
            .toInt();
    }
    int alarms(int code) {
        return scalar(QStringLiteral("select count(*) from XQ_SHD_BATCH_MSG where SBM_ERROR_CODE = %1")
                          .arg(code))
            .toInt();
    }
    int logLines(const QString& file, const QString& part) {
        return int(readLines(path(file)).filter(part).size());
    }
};

// --- the controller UDP link

class UdpLinkTimer : public LinkTimers {
protected:
    void SetUp() override {
        LinkTimers::SetUp();
        if (HasFatalFailure())
            return;
        connectUnit(true);
    }
    // The unit 3 as a program builds it, its link to the test's controller.
    void connectUnit(bool server) {
        u = unit(3, server);
        u->bu_IP_Port = peer.port();
        u->bu_Local_IP_Port = 0;
        Create_Udp_Link(*u, nullptr);
        link = u->Udp.BU_ZQ_Udp_Client.data();
        ASSERT_NE(link, nullptr);
        // The test steps the link's watchdog itself, with the clock.
        link->Wdog_Timer->stop();
        peer.setLinkPort(link->localPort());
    }
    void TearDown() override {
        u.reset();
        LinkTimers::TearDown();
    }
    // The unit of an operator's station as its program builds it when started, on a new connection
    // whose messages are numbered from 1 on both sides; its loads end without material added by hand.
    void startStation() {
        connectUnit(false);
        m_sent = 0;
        m_seen.clear();
        m_frames.clear();
        u->Allow_manual_additions = false;
    }
    // The station stopped dead and started again: nothing of the unit survives; the program builds it as
    // a unit that takes its loads itself (its reports wait for its cycle's look for a load started on it),
    // the link comes up and the unit is announced.
    void restartStation() {
        u.reset();
        restartProcessState();
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
        startStation();
        u->Reports_Wait_For_Take_Back = true;
        linkUp();
        tick();
        sent();
    }
    // A started station's load: the request the unit took and prepared (the item's mix, putItemMix),
    // started by the operator, the controller's first batch started.
    void startStationLoad(int req) {
        pressStart(req);
        ASSERT_FALSE(HasFatalFailure());
        sent();
        says("CMD=62,BATCHID=1");
    }
    // The same up to the operator's start: the unit's announcement and the load queued on the link.
    void pressStart(int req) {
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_PROD_UNIT = 3 or SDT_DATE = %1")
                 .arg(requestNumberOf(3)));
        putLoadRequest(req, 3, 99);
        exec(
            QStringLiteral("update XQ_SHD_TEMP set SDT_PROD_UNIT = 3, SDT_BATCH_BOOK = 1 where SDT_DATE = %1")
                .arg(req));
        RequestCard::Store(req);
        ASSERT_FALSE(HasFatalFailure());
        startStation();
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = req;
        linkUp();
        tick();
        Start(*u);
        ASSERT_EQ(u->bu_Status, 11);
    }
    // The controller's weighing of silo n in the first batch: 100 n + 7 of a target of 100 n, at a
    // moisture of n / 2; silos 1 to 4 hold raw materials 1 to 4.
    static QString weighing(int silo) {
        return QStringLiteral("CMD=51,SILO=%1,BATCHID=1,TARGET=%2,QTY=%3,MOISTURE=%4")
            .arg(silo)
            .arg(silo * 100)
            .arg(silo * 100 + 7)
            .arg(silo * 0.5);
    }

    // The controller answers the link's connect request.
    void linkUp() {
        peer.exchangeFrame("C", "MSGID=0,CMD=12");
        ASSERT_EQ(link->Comm_status, 1);
    }
    void tick() { TimerBUTimer_03(*u, nullptr); }
    // The controller sends one data message; the link takes it; the unit's timer ticks once, and only
    // the unit's keeping of it has it acknowledged.
    void says(const QString& fields) {
        arrives(fields);
        tick();
        EXPECT_TRUE(acknowledged(m_sent)) << fields.toStdString();
    }
    // The controller's next data message reaches the link, which does not acknowledge it on arrival.
    void arrives(const QString& fields) {
        ++m_sent;
        m_lastFields = fields;
        resends();
    }
    // The controller sends its last message again, as it does while it hears no acknowledgement.
    void resends() {
        const QStringList answer =
            peer.exchangeFrame("M", QStringLiteral("MSGID=%1,").arg(m_sent) + m_lastFields);
        EXPECT_FALSE(answer.contains(ackOf(m_sent)))
            << "acknowledged on arrival: " << m_lastFields.toStdString();
        m_frames << answer; // data the link sent meanwhile
    }
    // Whether the controller has got the acknowledgement of its message since.
    bool acknowledged(int number) {
        QStringList answer = peer.afterProbe();
        const bool got = answer.removeOne(ackOf(number));
        m_frames << answer;
        return got;
    }
    static QString ackOf(int number) { return "A:" + With_Crc(QStringLiteral("MSGID=%1").arg(number)); }
    // The data messages the link sends within a few watchdog steps, each acknowledged once, without
    // their number and CRC; a resend of one already seen is not counted again.
    QStringList sent(int ticks = 40) {
        QStringList out;
        for (int i = 0; i < ticks; ++i) {
            clock->advanceMSecs(100);
            link->Wdog_tick();
            m_frames << peer.take();
            while (!m_frames.isEmpty()) {
                const QString frame = m_frames.takeFirst();
                if (!frame.startsWith("M:"))
                    continue;
                QStringList fields = Comma_Text_Split(frame.mid(2));
                const int number = Field_Value(fields, "MSGID").toInt();
                if (m_seen.contains(number))
                    continue;
                m_seen << number;
                fields.removeFirst();
                fields.removeLast();
                out << fields.join(',');
                m_frames << peer.exchangeFrame("A", "MSGID=" + QString::number(number));
            }
        }
        return out;
    }
    int refusals() {
        int n = 0;
        for (const QString& l : readLines(path("link.log")))
            n += (l.contains("Refused") || l.contains("Dropped")) && !l.contains("PROBE") ? 1 : 0;
        return n;
    }

    UdpPeer peer;
    std::unique_ptr<TimerUnit> u;
    TZQ_UDP_Comm_obj* link = nullptr;
    int m_sent = 0;
    QString m_lastFields;
    QStringList m_frames;
    QSet<int> m_seen;
};

TEST_P(UdpLinkTimer, AnnouncesTheUnitOnceWhenTheLinkComesUp) {
    tick();
    EXPECT_EQ(u->last_rcvd_msg_for_display, "No Communication With ZQ Batch Driver");
    EXPECT_EQ(sent(5), QStringList());
    linkUp();
    tick();
    tick();
    EXPECT_EQ(sent(), QStringList{"CMD=20,PLANT=7,PLANT_DESC=North plant,BU=3,BU_DESC=UDP unit"});
    EXPECT_EQ(u->Udp.prev_bu_zq_udp_comm_status, 1);
}

// Every new connection learns the plant and unit: after the link dropped, and after a controller that
// restarted between two ticks connected again without the unit seeing the link down.
TEST_P(UdpLinkTimer, AnnouncesTheUnitAgainOnEveryReconnect) {
    const QString announcement = "CMD=20,PLANT=7,PLANT_DESC=North plant,BU=3,BU_DESC=UDP unit";
    linkUp();
    tick();
    EXPECT_EQ(sent(), QStringList{announcement});
    tick();
    EXPECT_EQ(sent(), QStringList()) << "once per connection";

    link->Comm_status = 0; // dropped, as after 51 unanswered sends
    tick();
    linkUp();
    tick();
    EXPECT_EQ(sent(), QStringList{announcement}) << "after the drop";

    peer.exchangeFrame("C", "MSGID=0,CMD=11"); // the controller restarted and connects again
    tick();
    EXPECT_EQ(sent(), QStringList{announcement}) << "after the controller's own connect";
    tick();
    EXPECT_EQ(sent(), QStringList());
}

TEST_P(UdpLinkTimer, LinkDownOffersManualWeighingDuringALoad) {
    const struct {
        int status, request;
        bool offered;
    } cases[] = {{12, 1003, true}, {10, 1003, false}, {12, 0, false}};
    for (const auto& c : cases) {
        u->enabled.clear();
        u->bu_Status = c.status;
        u->Shd_Temp_No = c.request;
        tick();
        EXPECT_EQ(u->Button_Enabled(::BatchUnit::Button::Manual), c.offered) << c.status << "/" << c.request;
    }
}

TEST_P(UdpLinkTimer, StageMessages) {
    struct Case {
        const char* what;
        int status, lastStarted, manual;
        const char* message;
        int statusAfter, lastStartedAfter, wdogAfter;
        bool discharged;
        const char* shown;
    } cases[] = {
        {"62 at stage 2 only clears the error", 22, 2, 0, "CMD=62,BATCHID=3", 22, 2, 3, false, ""},
        {"62 without BATCHID takes the stage's batch", 31, 2, 0, "CMD=62", 32, 3, -1, false, ""},
        {"62 counts the batches weighed by hand", 16, 1, 1, "CMD=62,BATCHID=1", 22, 2, -1, false, ""},
        {"62 at stage 6", 26, 2, 0, "CMD=62,BATCHID=3", 32, 3, -1, false, ""},
        {"61 resets the batch counter", 32, 3, 0, "CMD=61", 32, 0, 10, false, ""},
        {"68 marks the batch weighed", 32, 3, 0, "CMD=68", 36, 3, 3, false, ""},
        {"68 at stage 0", 30, 3, 0, "CMD=68", 30, 3, 3, false, "System Out of Sync.(68)"},
        {"69 at stage 0", 0, 0, 0, "CMD=69", 0, 0, 3, false, "System Out of Sync.(69)"},
        {"53 at stage 3 of the first batch", 13, 1, 0, "CMD=53", 13, 1, 3, true, ""},
        {"54 waiting for the first batch", 11, 1, 0, "CMD=54", 11, 1, 3, true, ""},
        {"53 while discharging", 14, 1, 0, "CMD=53", 14, 1, 3, false, ""},
        {"53 in the second batch", 23, 2, 0, "CMD=53", 23, 2, 3, false, ""},
        {"53 at stage 0", 10, 1, 0, "CMD=53", 10, 1, 3, false, ""},
        {"an unknown message", 12, 1, 0, "CMD=77", 12, 1, 3, false, ""},
    };
    linkUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        QFile::remove(path("batch.log"));
        u->bu_Status = c.status;
        u->last_batch_started = c.lastStarted;
        u->last_batch_started_manualy = c.manual;
        u->Wdog_Timer = 3;
        u->error_code = 12;
        u->error_desc = "Door open";
        says(c.message);
        EXPECT_EQ(u->bu_Status, c.statusAfter);
        EXPECT_EQ(u->last_batch_started, c.lastStartedAfter);
        EXPECT_EQ(u->Wdog_Timer, c.wdogAfter);
        const bool known = QString(c.message) != "CMD=77";
        EXPECT_EQ(u->error_code, known ? 0 : 12);
        // A discharge of this load, which has no truck, holds for a truck nobody at the server confirms.
        EXPECT_EQ(u->error_desc, !known         ? "Door open"
                                 : c.discharged ? "Held: no operator to confirm the truck"
                                                : "");
        EXPECT_EQ(logLines("batch.log", "Load: Load#"), c.discharged ? 1 : 0);
        EXPECT_EQ(sink->messages.join('|'), c.shown);
        EXPECT_TRUE(u->Link_Timer_Enabled());
        EXPECT_EQ(logLines("batch.log", "Respond to Msg:MSGID="), 1);
        EXPECT_EQ(logLines("batch.log", "After Msg RCVD :BU_Status=" + QString::number(c.statusAfter)), 1);
    }
    // Each message was handled once.
    tick();
    EXPECT_EQ(logLines("batch.log", "Respond to Msg:"), 1);
}

TEST_P(UdpLinkTimer, LoadFromStartToTheEndOfProduction) {
    putItemMix();
    const int req = requestNumberOf(3);
    RequestCard::Store(req);
    ASSERT_FALSE(HasFatalFailure());
    // The operator starts the request its station has prepared.
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 99 where SDT_DATE = %1").arg(req));
    // Operator mode, on a unit whose loads end without asking for material added by hand.
    u->Loaded_fromSrvr = false;
    u->Allow_manual_additions = false;
    u->Bu_Batch_size = 10;
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = req;
    linkUp();
    tick();
    Start(*u);
    ASSERT_EQ(u->bu_Status, 11);
    const QStringList first = sent();
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first.at(0).startsWith("CMD=20,"));
    EXPECT_TRUE(first.at(1).startsWith("CMD=21,LOADID=1,QTY=8,")) << first.at(1).toStdString();

    says("CMD=62,BATCHID=1");
    EXPECT_EQ(u->bu_Status, 12);
    EXPECT_EQ(u->Wdog_Timer, -1);
    for (int silo = 1; silo <= 4; ++silo)
        says(QStringLiteral("CMD=51,SILO=%1,BATCHID=1,TARGET=%2,QTY=%2").arg(silo).arg(silo * 100));
    EXPECT_DOUBLE_EQ(u->Silos[size_t(u->get_silo_Inx(2, 0, 0))]->Qnt_Actual, 200);
    // The batcher discharges while the batch is weighed, then the batch is done.
    says("CMD=53");
    EXPECT_EQ(logLines("batch.log", "Load: Load#" + QString::number(req)), 1);
    EXPECT_EQ(u->bu_Status, 14);
    EXPECT_EQ(sent(), QStringList{"CMD=22"});
    says("CMD=68");
    EXPECT_EQ(u->bu_Status, 16);
    says("CMD=69");
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(u->Shd_Temp_No, 0);
    EXPECT_GE(
        scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        10000);
    EXPECT_GT(
        scalar(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        0);
    EXPECT_DOUBLE_EQ(
        scalar("select BUS_ACTUAL_QNT_TOTAL from XQ_BU_SILOS where BUS_BU_NUMBER = 3 and BUS_NUM = 2")
            .toDouble(),
        200);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    // Settled by its acknowledgement, the load is in no doubt.
    EXPECT_EQ(u->Udp.Load_Doubt_Text, "");
}

// The controller goes quiet while a load is on its way, the link drops, and once the controller is back
// the link can settle the load only through a connect frame naming it. A datagram lost at that point
// leaves the controller with the load twice or not at all, and neither answer tells which: the unit
// names the load's request on its tab and in the log, whatever the controller answered, so the operator
// checks the controller before the next load; the text stays until the next load goes out.
TEST_P(UdpLinkTimer, ALoadSettledThroughAConnectIsNamedForTheOperator) {
    const struct {
        const char* name;
        QStringList answers; // the controller's, to the ask and the connect frame naming the load
        bool resent;         // the load then goes out again as new
    } cases[] = {
        {"the controller ignored the ask", {"C:MSGID=0,CMD=12"}, true},
        {"the controller took the load", {"A:MSGID=2", "C:MSGID=0,CMD=12"}, false},
    };
    putItemMix();
    Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
    const QString doubt = "the controller may have taken Req#%1 twice or not at all: check it";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int req = requestNumberOf(3);
        pressStart(req);
        ASSERT_FALSE(HasFatalFailure());
        // The announcement goes and is acknowledged; the load follows it and is never answered.
        const auto step = [&] {
            clock->advanceMSecs(100);
            link->Wdog_tick();
            return peer.take();
        };
        QStringList out;
        for (int i = 0; i < 40 && out.isEmpty(); ++i)
            out = step();
        ASSERT_EQ(out.size(), 1);
        ASSERT_TRUE(out.first().contains("CMD=20,")) << out.first().toStdString();
        out = peer.exchangeFrame("A", "MSGID=1");
        ASSERT_EQ(out.size(), 1);
        const QString load = out.first();
        ASSERT_TRUE(load.contains("CMD=21,")) << load.toStdString();
        // 51 transmissions unanswered drop the link; then three asks for the load, the fourth followed
        // by the connect frame naming it.
        for (int i = 0; i < 3000 && link->Comm_status == 1; ++i)
            step();
        ASSERT_EQ(link->Comm_status, 0);
        out.clear();
        for (int i = 0; i < 600 && !out.filter("C:").size(); ++i)
            out << step();
        EXPECT_EQ(out.filter("CMD=21,").size(), 4);
        EXPECT_EQ(out.last(), "C:" + With_Crc("MSGID=2,SYS=01,CMD=11"));
        tick();
        EXPECT_EQ(u->Udp.Load_Doubt_Text, "") << "named before the link settled the load";
        for (const QString& a : c.answers)
            out = peer.exchangeFrame(a.left(1), a.mid(2));
        if (!link->client_registered)
            linkUp();
        if (c.resent) {
            out.clear();
            for (int i = 0; i < 200 && out.isEmpty(); ++i)
                out = step();
            ASSERT_EQ(out, QStringList{load});
            peer.exchangeFrame("A", "MSGID=2");
        }
        ASSERT_EQ(link->Last_acked_msg, 2);
        tick();
        EXPECT_EQ(u->Udp.Load_Doubt_Text, doubt.arg(req));
        EXPECT_EQ(logLines("zolt.log", "Batch unit 3: " + doubt.arg(req)), 1);
        EXPECT_EQ(logLines("err.log", doubt.arg(req) + " Code : 10006"), 1);
        tick();
        EXPECT_EQ(logLines("zolt.log", doubt.arg(req)), 1) << "named once";
        // The next load handed to the controller clears it.
        send_ZQ_load_req(*u);
        EXPECT_EQ(u->Udp.Load_Doubt_Text, "");
        QFile::remove(path("zolt.log"));
        QFile::remove(path("err.log"));
    }
}

// A station stopped dead in the middle of a load, and started again: the unit takes the load started on
// it back with its ticket, where the controller's reports kept before the stop left it (the weighings on
// its silo lines, the stage on its status line, none of the moisture the silos kept from the load before),
// and the controller's further reports end it with its one docket: every weighing reported, before the
// stop and after it, on the docket, in its batch rows and in stock. The operator is offered its end
// meanwhile. Stopped after two weighings with the third one sent and not yet handled, the controller
// resends that one to the new program; stopped after all four, only the end follows.
TEST_P(UdpLinkTimer, AStationStoppedInTheMiddleOfALoadEndsItWhenStartedAgain) {
    const struct {
        int keptBefore;   // weighings reported and acknowledged before the stop
        bool oneInFlight; // the next one reached the station, which stopped before handling it
    } cases[] = {{2, true}, {4, false}};
    putItemMix();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keptBefore);
        const int req = 3000 + c.keptBefore;
        // The moisture the silos were left with by the load before.
        exec("update XQ_BU_SILOS set BUS_HUMIDITY_PERCENT = 777 where BUS_BU_NUMBER = 3");
        startStationLoad(req);
        ASSERT_FALSE(HasFatalFailure());
        for (int silo = 1; silo <= c.keptBefore; ++silo)
            says(weighing(silo));
        if (c.oneInFlight)
            arrives(weighing(c.keptBefore + 1));
        const int ticket =
            scalar(QStringLiteral("select SDT_PHYSICAL_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(req))
                .toInt();
        ASSERT_GT(ticket, 0);

        // Stopped dead: nothing of the unit survives. Started again, its cycle finds the load started on it.
        restartStation();
        // The report the station did not handle comes again before its cycle has looked for the load:
        // it waits, unacknowledged.
        if (c.oneInFlight) {
            arrives(weighing(c.keptBefore + 1));
            tick();
            EXPECT_FALSE(acknowledged(m_sent));
            EXPECT_EQ(u->bu_Status, 0);
        }
        Kelvane_Interface(*u);
        EXPECT_FALSE(Take_Back_Started_Load(*u).isEmpty());
        EXPECT_EQ(u->Shd_Temp_No, req);
        EXPECT_EQ(u->Ul.Shd_Ul_ticket_num, ticket);
        EXPECT_FALSE(u->Start_First_Time);
        EXPECT_EQ(u->bu_Status, 12) << "weighing the first batch, as the reports kept left it";
        for (int silo = 1; silo <= 4; ++silo) {
            SCOPED_TRACE(silo);
            const TSilo_Obj& line = *u->Silos[size_t(u->get_silo_Inx(silo, 0, 0))];
            const bool weighed = silo <= c.keptBefore;
            EXPECT_EQ(line.Actual_Text, weighed ? QString::number(silo * 100 + 7) : QString("*"));
            EXPECT_EQ(line.Moisture_Text, weighed ? QString::number(silo * 0.5) : QString("7.77"));
        }
        using B = ::BatchUnit::Button;
        for (B b : {B::End_Prod, B::Force_end, B::Manual})
            EXPECT_TRUE(u->Button_Enabled(b)) << int(b);
        EXPECT_FALSE(u->Button_Enabled(B::Start));
        EXPECT_TRUE(sent().isEmpty()) << "the load is not sent again";

        if (c.oneInFlight) {
            tick();
            EXPECT_TRUE(acknowledged(m_sent));
        }
        // The controller's silence is watched as on a load handed over here: the time-out shows.
        for (int i = 0; i < kHeartbeatTicks; ++i)
            tick();
        EXPECT_EQ(u->Status_Text, "Time out for Communication with the Controller");
        for (int silo = c.keptBefore + (c.oneInFlight ? 2 : 1); silo <= 4; ++silo)
            says(weighing(silo));
        says("CMD=53");
        says("CMD=68");
        says("CMD=69");
        EXPECT_EQ(u->bu_Status, 0);
        EXPECT_TRUE(sink->messages.filter("Out of Sync").isEmpty()) << sink->messages.join('|').toStdString();
        EXPECT_GE(requestColumn(req, "SDT_STATUS"), 10000);
        EXPECT_EQ(requestColumn(req, "SDT_PHYSICAL_NUM"), ticket);
        const int docket = requestColumn(req, "SDT_SHD_NUM");
        ASSERT_GT(docket, 0);
        // The docket step builds its docket once; the unit's next cycle lets the request go.
        Do_Shd(kPlant, true);
        Kelvane_Interface(*u);
        Do_Shd(kPlant, true);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(docket))
                .toInt(),
            1);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
            0);
        for (int silo = 1; silo <= 4; ++silo) {
            SCOPED_TRACE(silo);
            const QString onDocket =
                QStringLiteral(" where SDQ_NUMBER = %1 and SDQ_SILO_CODE = %2").arg(docket).arg(silo);
            EXPECT_DOUBLE_EQ(scalar("select SDQ_REAL_QNT from XQ_SHD_PQNT" + onDocket).toDouble(),
                             silo * 100 + 7);
            EXPECT_DOUBLE_EQ(scalar("select SDQ_HUM_PER from XQ_SHD_PQNT" + onDocket).toDouble(), silo * 0.5);
            EXPECT_DOUBLE_EQ(
                scalar(QStringLiteral("select SBQ_ACTUAL_QNT from XQ_SHD_BATCH_QNT where "
                                      "SBQ_SHD_NUMBER = %1 and SBQ_BATCH_ID = 1 and SBQ_SILO = %2")
                           .arg(docket)
                           .arg(silo))
                    .toDouble(),
                silo * 100 + 7);
        }
        EXPECT_EQ(
            scalar(
                QStringLiteral("select count(*) from XQ_SHD_BATCH_QNT where SBQ_SHD_NUMBER = %1").arg(docket))
                .toInt(),
            4)
            << "each weighing once";
        u.reset();
    }
    // In stock, each silo's use of both loads once.
    for (int silo = 1; silo <= 4; ++silo)
        EXPECT_DOUBLE_EQ(
            scalar(QStringLiteral("select sum(STTR_QNT) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                  "STTR_SILO_NO = %1")
                       .arg(silo))
                .toDouble(),
            -2 * (silo * 100 + 7))
            << silo;
}

// The database does not answer the unit in the middle of a load: another program holds it longer than
// the unit waits for it, or the unit's connection is gone (closed by the server under it) until the
// program connects again. A report the unit could not keep is not acknowledged, nor its resends while the
// database does not answer; its resend once it answers is, and the load ends once, with every weighing on
// its docket and in stock. Held or gone while a weighing comes, while the end comes, and from inside the
// end's wait for its docket, after the load was stored and before its docket was ended.
TEST_P(UdpLinkTimer, AReportTheDatabaseDidNotTakeIsNotAcknowledged) {
    // An alarm of the controller between the weighings: its row is what keeps it.
    const QString reports[] = {weighing(1), weighing(2), "CMD=50,ERROR=250,SILO=2",
                               weighing(3), weighing(4), "CMD=53",
                               "CMD=68",    "CMD=69"};
    const struct {
        const char* name;
        int heldAt;        // the report the database is held for
        bool inDocketWait; // held only once the end waits for its docket
    } cases[] = {{"a weighing", 3, false},
                 {"an alarm", 2, false},
                 {"the end", 7, false},
                 {"the docket's end", 7, true}};
    putItemMix();
    int loads = 0;
    For_Each_Unanswered(kind(), cases, [&](const auto& c, DatabaseHolder& holder) {
        SCOPED_TRACE(c.name);
        const int req = 4000 + ++loads;
        startStationLoad(req);
        ASSERT_FALSE(HasFatalFailure());
        bool waited = false;
        Plant().sleep = [&](int ms) {
            if (c.inDocketWait && !waited)
                holder.hold();
            waited = true;
            clock->advanceMSecs(ms);
        };
        for (int i = 0; i < int(std::size(reports)); ++i) {
            if (i != c.heldAt) {
                says(reports[i]);
                continue;
            }
            if (!c.inDocketWait)
                holder.hold();
            arrives(reports[i]);
            tick();
            EXPECT_FALSE(acknowledged(m_sent));
            resends();
            tick();
            EXPECT_FALSE(acknowledged(m_sent)) << "while the database is held";
            if (i == int(std::size(reports)) - 1)
                EXPECT_EQ(u->line, Waiting_End_Line(req));
            holder.release();
            resends();
            tick();
            EXPECT_TRUE(acknowledged(m_sent)) << "once the database answers";
        }
        EXPECT_EQ(u->bu_Status, 0);
        EXPECT_EQ(u->Shd_Temp_No, 0);
        EXPECT_EQ(u->line, kReadyLine);
        EXPECT_EQ(alarms(250), loads) << "each load's alarm once";
        EXPECT_EQ(sink->messages.filter("Operation Error").size(), loads)
            << sink->messages.join('|').toStdString();
        EXPECT_GE(requestColumn(req, "SDT_STATUS"), 10000);
        const int docket = requestColumn(req, "SDT_SHD_NUM");
        ASSERT_GT(docket, 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_NUMBER = %1").arg(docket))
                      .toInt(),
                  4)
            << "stored once";
        for (int silo = 1; silo <= 4; ++silo) {
            SCOPED_TRACE(silo);
            EXPECT_DOUBLE_EQ(
                scalar(QStringLiteral("select SDQ_REAL_QNT from XQ_SHD_PQNT where SDQ_NUMBER = %1 "
                                      "and SDQ_SILO_CODE = %2")
                           .arg(docket)
                           .arg(silo))
                    .toDouble(),
                silo * 100 + 7);
            EXPECT_DOUBLE_EQ(
                scalar(QStringLiteral("select sum(STTR_QNT) from XQ_STOCK_TRAN where STTR_TYPE = 0 "
                                      "and STTR_SILO_NO = %1")
                           .arg(silo))
                    .toDouble(),
                -loads * (silo * 100 + 7))
                << "each load's use once";
        }
    });
    Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
}

// The discharge step the controller's report starts fails, the database not answering it (its readers
// locked out past the unit's wait on PostgreSQL, or the unit's connection gone): the unit's timer runs on,
// the report and its resends wait unacknowledged, and the controller's silence shows on the status line
// once its limit has passed. Once the database answers, the resend is taken, the discharge goes to the
// controller and the load ends once.
TEST_P(UdpLinkTimer, AUnitWhoseDischargeFailedAnswersTheControllerAgain) {
    putItemMix();
    int loads = 0;
    for (const Unanswered way : kUnanswered) {
        // SQLite's readers never wait for a writer.
        if (way == Unanswered::Held && !isPg())
            continue;
        SCOPED_TRACE(Unanswered_Name(way));
        Short_Database_Wait(kind());
        DatabaseHolder holder(kind(), way,
                              "LOCK TABLE XQ_BU_LOAD, XQ_BU_LOAD_WEIGHING, XQ_BU_SILOS, XQ_SHD_TEMP, "
                              "XQ_SHIP_DOCK IN ACCESS EXCLUSIVE MODE");
        const int req = 4100 + ++loads;
        startStationLoad(req);
        ASSERT_FALSE(HasFatalFailure());
        for (int silo = 1; silo <= 4; ++silo)
            says(weighing(silo));
        holder.hold();
        arrives("CMD=53");
        for (int i = 0; i <= kHeartbeatTicks; ++i) {
            if (i % 20 == 0 && i > 0)
                resends();
            tick();
            EXPECT_TRUE(u->Link_Timer_Enabled()) << i;
        }
        EXPECT_FALSE(acknowledged(m_sent)) << "while the database does not answer";
        EXPECT_EQ(u->line, "Time out for Communication with the Controller");
        holder.release();
        resends();
        tick();
        EXPECT_TRUE(acknowledged(m_sent)) << "once the database answers";
        EXPECT_EQ(u->bu_Status, 14);
        EXPECT_EQ(sent(), QStringList{"CMD=22"});
        says("CMD=68");
        says("CMD=69");
        EXPECT_EQ(u->bu_Status, 0);
        Expect_Load_Ended_Once(req, {{1, 107}, {2, 207}, {3, 307}, {4, 407}}, loads);
    }
}

// The controller sends a load's weighing or end again to a station started anew, the station having stored
// the load's end and stopped before the controller heard it acknowledged: the report is acknowledged at
// once and logged, with no box, and the load stays ended once. The end of a load the operator gave back,
// sent after it, is out of sync as before.
TEST_P(UdpLinkTimer, AReportOfALoadEndedBeforeARestartIsAcknowledgedAtOnce) {
    const struct {
        const char* name;
        bool ended;         // the load's end stored (else the operator gave the load back)
        const char* report; // sent again to the station started anew
        const char* box;    // what the operator is shown
    } cases[] = {{"the end", true, "CMD=69", ""},
                 {"the last batch weighed", true, "CMD=68", ""},
                 {"the end of a load given back", false, "CMD=69", "System Out of Sync.(69)"}};
    putItemMix();
    int loads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->messages.clear();
        const int req = 4200 + loads + (c.ended ? 1 : 50);
        startStationLoad(req);
        ASSERT_FALSE(HasFatalFailure());
        for (int silo = 1; silo <= 4; ++silo)
            says(weighing(silo));
        if (c.ended) {
            for (const char* report : {"CMD=53", "CMD=68", "CMD=69"})
                says(report);
            ++loads;
        } else {
            Leave_Request(*u, true);
        }
        ASSERT_EQ(u->bu_Status, 0);

        // Stopped, started again; the controller, its acknowledgement lost, sends the report again.
        restartStation();
        arrives(c.report);
        Kelvane_Interface(*u);
        Take_Back_Started_Load(*u);
        tick();
        EXPECT_TRUE(acknowledged(m_sent)) << "at once";
        EXPECT_EQ(sink->messages.join('|'), c.box);
        EXPECT_EQ(logLines("batch.log", QStringLiteral("sent again for Load#%1").arg(req)), c.ended ? 1 : 0);
        if (c.ended)
            Expect_Load_Ended_Once(req, {{1, 107}, {2, 207}, {3, 307}, {4, 407}}, loads);
        Leave_Request(*u, false);
    }
}

// The controller falls silent past its limit and answers again, on a unit without operator buttons: the
// time-out leaves the status line at the first report the unit handles, whichever report it is.
TEST_P(UdpLinkTimer, TheTimeOutGoesWhenTheControllerAnswersAgain) {
    const struct {
        const char* name;
        QString report;
    } cases[] = {{"a weighing", weighing(1)}, {"a status without error", "CMD=50,ERROR=0"}};
    putItemMix();
    int load = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startStationLoad(4300 + ++load);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < kHeartbeatTicks; ++i)
            tick();
        ASSERT_EQ(u->line, "Time out for Communication with the Controller");
        u->enabled.clear(); // the server's tab has no buttons
        says(c.report);
        EXPECT_EQ(u->line, Status_Line(u->bu_Status, 0, QString()));
        Leave_Request(*u, true);
    }
}

// A station's load ends and its unit prepares the next load of its terminal: the status line shows the
// unit ready, not the stage of the load before.
TEST_P(UdpLinkTimer, ANewlyPreparedLoadShowsNoLineOfTheLoadBefore) {
    putItemMix();
    const int req = 4400;
    startStationLoad(req);
    ASSERT_FALSE(HasFatalFailure());
    for (const QString& report : {weighing(1), QString("CMD=53"), QString("CMD=68"), QString("CMD=69")})
        says(report);
    ASSERT_EQ(u->bu_Status, 0);
    // The plant's cycles build the load's docket and let its request go; the next one comes.
    Run_Plant_Cycles(*u);
    putLoadRequest(req + 1, 3, 1);
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1 where SDT_DATE = %1").arg(req + 1));
    Kelvane_Interface(*u);
    ASSERT_EQ(u->Shd_Temp_No, req + 1);
    EXPECT_EQ(requestColumn(req + 1, "SDT_STATUS"), 99);
    EXPECT_EQ(u->line, kReadyLine);
}

// A station stopped after its unit prepared a load, and started again, shows the prepared load on the
// unit's tab (its silo lines and item) with Start offered, as before the stop; Start then starts it.
TEST_P(UdpLinkTimer, AStationStartedAgainShowsTheLoadItHadPrepared) {
    putItemMix();
    const int req = requestNumberOf(3);
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_PROD_UNIT = 3 where SDT_DATE = %1").arg(req));
    u->Loaded_fromSrvr = false;
    u->Bu_terminal = 3;
    linkUp();
    tick();
    // Said of a unit that only prepares: its operator starts the load.
    EXPECT_EQ(Kelvane_Interface(*u), QStringLiteral("Prepare Load on Req#%1 for unit 3").arg(req));
    ASSERT_EQ(
        scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        99);
    ASSERT_EQ(u->No_Of_Silos, 4);
    const QString item = u->Item_Desc_Text();

    u.reset();
    connectUnit(false);
    u->Bu_terminal = 3;
    m_sent = 0;
    m_seen.clear();
    m_frames.clear();
    linkUp();
    tick();
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(Take_Back_Started_Load(*u), QStringLiteral("Prepared Req#%1 shown on unit 3").arg(req));
    EXPECT_EQ(u->Shd_Temp_No, req);
    ASSERT_NE(u->Silos[1], nullptr);
    EXPECT_EQ(u->No_Of_Silos, 4);
    EXPECT_GT(u->Silos[1]->Qnt_Req, 0);
    EXPECT_EQ(u->Item_Desc_Text(), item);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_TRUE(u->Button_Enabled(::BatchUnit::Button::Start));
    // Shown once: the next cycles leave the tab as it is.
    const auto lines = u->Silos[1].get();
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(Take_Back_Started_Load(*u), "");
    EXPECT_EQ(u->Silos[1].get(), lines);
    Start(*u);
    EXPECT_EQ(u->bu_Status, 11);
    EXPECT_EQ(
        scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        199);
}

TEST_P(UdpLinkTimer, BatchWeighedOutsideTheBatchPlacesIsNotStored) {
    linkUp();
    u->bu_Status = 0 * 10 + 1; // batch 0
    u->last_batch_started = 0;
    says("CMD=68");
    EXPECT_EQ(u->bu_Status, 6);
    for (int b = 0; b <= kMaxBatches; ++b)
        EXPECT_EQ(u->Batch_id[size_t(b)], 0) << b;
    u->bu_Status = 31;
    u->last_batch_started = 3;
    says("CMD=68");
    EXPECT_EQ(u->Batch_id[3], 3);
}

TEST_P(UdpLinkTimer, SiloResults) {
    linkUp();
    exec("update XQ_BU_SILOS set BUS_REQ_QNT = 400, BUS_PROD_MULT = 2, BUS_PROD_DIV = 1 "
         "where BUS_BU_NUMBER = 3 and BUS_NUM = 2");
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = requestNumberOf(3);
    cardOf(*u, {2});
    ASSERT_TRUE(u->Load_silos());
    const int place = u->get_silo_Inx(2, 0, 0);
    ASSERT_GT(place, 0);
    TSilo_Obj& s = *u->Silos[size_t(place)];
    ASSERT_EQ(s.S_Mult, 2);
    s.Qnt_Req = 400;
    u->bu_Status = 22;
    u->last_batch_started = 2;
    u->last_batch_started_manualy = 0;
    s.s_Batch_qnt[1] = 190;
    // Controller quantities are halved by the silo's factor 1/2.
    says("CMD=51,SILO=2,BATCHID=2,TARGET=420,QTY=401.1,MOISTURE=3.25");
    EXPECT_EQ(u->Batch_id[2], 2);
    EXPECT_DOUBLE_EQ(s.s_Batch_Target[2], 210);
    EXPECT_DOUBLE_EQ(s.s_Batch_qnt[2], 200.55);
    EXPECT_DOUBLE_EQ(s.s_Batch_Moisture[2], 3.25);
    EXPECT_DOUBLE_EQ(s.Qnt_Actual, 390.55);
    EXPECT_EQ(s.Actual_Text, "390.55");
    EXPECT_EQ(s.Diff_Text, "-9.45");
    EXPECT_EQ(s.Gauge, 97);
    EXPECT_EQ(s.Moisture_Text, "3.25");
    EXPECT_EQ(s.Humidity_percent, 325);

    // A difference of 100 or more shows its whole part; no request fills the gauge.
    says("CMD=51,SILO=2,BATCHID=2,QTY=1001.3");
    EXPECT_EQ(s.Diff_Text, "290");
    s.Qnt_Req = 0;
    says("CMD=51,SILO=2,BATCHID=2,QTY=10");
    EXPECT_EQ(s.Gauge, kGaugeMax);

    // Rejected: the silo code or the batch fits no place; nothing of the line changes.
    const struct {
        const char* message;
        const char* logged;
    } rejected[] = {
        {"CMD=51,SILO=100,BATCHID=2,QTY=5", "Error on RCVD Silo #100"},
        {"CMD=51,SILO=9,BATCHID=2,QTY=5", "Error on RCVD Silo #9"},
        {"CMD=51,QTY=5", "Error on RCVD Silo #0"},
        {"CMD=51,SILO=2,BATCHID=21,QTY=5", "Error on RCVD Batch #21/0"},
        {"CMD=51,SILO=2,BATCHID=0,QTY=5", "Error on RCVD Batch #0/0"},
    };
    for (const auto& c : rejected) {
        says(c.message);
        EXPECT_EQ(logLines("batch.log", c.logged), 1) << c.message;
        EXPECT_DOUBLE_EQ(s.s_Batch_qnt[2], 5) << c.message;
    }
}

TEST_P(UdpLinkTimer, StatusAndErrorMessages) {
    Put_Value_Line(kPlainErrors, 7, "Mixer door open", {{"Error_Color", 0x00FF00}});
    Put_Value_Line(kErrorTable, 8, "Silo almost empty",
                   {{"Error_Color", 0x00FF00}, {"XJT_CODE", 150}, {"CONTINUE", true}});
    Put_Value_Line(kErrorTable, 9, "Scale settling", {{"Error_Color", 0x00FF00}, {"XJT_CODE", 0}});
    Put_Value_Line(kErrorTable, 10, "Air pressure low", {{"XJT_CODE", 250}, {"CONTINUE", false}});
    struct Case {
        const char* what;
        int table;
        int status;
        const char* message;
        int code;
        const char* desc;
        int color;
        const char* line; // the status line's own text, empty when untouched
        int alarm;        // the alarm row's code, 0 for none
        const char* box;
    } cases[] = {
        {"code below 100 without a table", 0, 12, "CMD=50,ERROR=7", 7, "(7)", BuColor::Red,
         "Operation Msg (7) (7) 0", 0, ""},
        {"the table's text and colour", kPlainErrors, 12, "CMD=50,ERROR=7,SILO=3", 7, "Mixer door open",
         0x00FF00, "Operation Msg (7) Mixer door open 3", 0, ""},
        {"a line the table lacks", kPlainErrors, 12, "CMD=50,ERROR=55", 55, "(55)", 0,
         "Operation Msg (55) (55) 0", 0, ""},
        {"the plant's own code, an error that lets the operator go on", kErrorTable, 12,
         "CMD=50,ERROR=8,SILO=2", 150, "Silo almost empty", 0x00FF00,
         "Operation Error (150) Silo almost empty 2", 150, ""},
        {"150 while idle is no alarm", kErrorTable, 0, "CMD=50,ERROR=8", 150, "Silo almost empty", 0x00FF00,
         "Operation Error (150) Silo almost empty 0", 0, ""},
        {"an alarm that stops the operator", kErrorTable, 0, "CMD=50,ERROR=10,SILO=1", 250,
         "Air pressure low", 0, "Operation Error (250) Air pressure low 1", 250,
         "Operation Error (250) Air pressure low 1"},
        {"an alarm without a table", 0, 12, "CMD=50,ERROR=101", 101, "(101)", BuColor::Red,
         "Operation Error (101) (101) 0", 101, "Operation Error (101) (101) 0"},
        {"XJT_CODE 0 clears the text and shows nothing", kErrorTable, 12, "CMD=50,ERROR=9", 0, "",
         BuColor::Yellow, "", 0, ""},
        {"no error", kErrorTable, 12, "CMD=50,ERROR=0", 0, "", BuColor::Yellow, "", 0, ""},
    };
    linkUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        exec("delete from XQ_SHD_BATCH_MSG");
        u->enabled.clear();
        u->Error_tbl = c.table;
        u->bu_Status = c.status;
        u->error_code = 3;
        u->error_desc = "before";
        u->Error_color = BuColor::Red;
        u->Status_Text.clear();
        says(c.message);
        EXPECT_EQ(u->error_code, c.code);
        EXPECT_EQ(u->error_desc, c.desc);
        EXPECT_EQ(u->Error_color, c.color);
        EXPECT_EQ(u->Status_Text, c.line);
        EXPECT_EQ(u->bu_Status, c.status);
        EXPECT_EQ(alarms(c.alarm), c.alarm ? 1 : 0);
        EXPECT_EQ(scalar("select count(*) from XQ_SHD_BATCH_MSG").toInt(), c.alarm ? 1 : 0);
        EXPECT_EQ(sink->messages.join('|'), c.box);
        EXPECT_EQ(u->Button_Enabled(::BatchUnit::Button::Manual), *c.box != 0);
    }
    EXPECT_EQ(u->Controller_error_code, 0);
}

TEST_P(UdpLinkTimer, HeartbeatWatchesTheControllersSilence) {
    linkUp();
    tick();
    sent(); // the announcement
    u->bu_Status = 12;
    u->Shd_Temp_No = requestNumberOf(3);
    u->heartbeat_timer = kHeartbeatTicks;
    for (int i = 0; i < 58; ++i)
        tick();
    EXPECT_EQ(u->heartbeat_timer, 2);
    EXPECT_EQ(u->Status_Text, "");
    // A handled message restarts the limit.
    says("CMD=62,BATCHID=1");
    EXPECT_EQ(u->heartbeat_timer, kHeartbeatTicks);
    for (int i = 0; i < kHeartbeatTicks; ++i)
        tick();
    EXPECT_EQ(u->heartbeat_timer, -1);
    EXPECT_EQ(u->Status_Text, "Time out for Communication with the Controller");
    EXPECT_EQ(u->Status_Color, BuColor::Red);
    EXPECT_TRUE(u->Button_Enabled(::BatchUnit::Button::Manual));

    // After a time-out an error-free status re-arms it only when nothing waits to be sent.
    link->Xmt_data_string("CMD=22");
    ASSERT_FALSE(link->Xmt_buff_empty);
    says("CMD=50,ERROR=0");
    EXPECT_EQ(u->heartbeat_timer, -1);
    EXPECT_FALSE(u->Button_Enabled(::BatchUnit::Button::Manual));
    EXPECT_EQ(sent(), QStringList{"CMD=22"});
    ASSERT_TRUE(link->Xmt_buff_empty);
    const int refreshes = u->refreshes;
    says("CMD=50,ERROR=0");
    EXPECT_EQ(u->heartbeat_timer, kHeartbeatTicks);
    EXPECT_EQ(u->refreshes, refreshes); // the manual button was already off
}

TEST_P(UdpLinkTimer, ReentrantTicksOnlyCountTheWatchdogDown) {
    linkUp();
    u->bu_Status = 31;
    u->in_timer_operation = true;
    u->Bu_wdog_counter = 3;
    arrives("CMD=62");
    tick();
    tick();
    EXPECT_EQ(u->bu_Status, 31);
    EXPECT_EQ(u->Bu_wdog_counter, 1);
    EXPECT_FALSE(acknowledged(m_sent)) << "not handled yet";
    tick();
    EXPECT_FALSE(u->in_timer_operation);
    tick();
    EXPECT_EQ(u->bu_Status, 32);
    EXPECT_TRUE(acknowledged(m_sent));
    // A stopped timer does nothing, and the controller hears nothing of its message.
    u->Disable_Link_Timer();
    arrives("CMD=68");
    tick();
    EXPECT_EQ(u->bu_Status, 32);
    EXPECT_FALSE(acknowledged(m_sent));
}

TEST_P(UdpLinkTimer, BadFramesReachNoTimer) {
    linkUp();
    u->bu_Status = 31;
    const struct {
        const char* what;
        QByteArray datagram;
    } cases[] = {
        {"wrong CRC", "M:MSGID=1,CMD=62,BATCHID=3,CRC=1234\r"},
        {"cut before its CRC", "M:MSGID=1,CMD=62,BAT\r"},
        {"oversized", QByteArray(1500, 'M')},
        {"garbage", "M:\xff\xfe%% not a frame %%\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = refusals();
        peer.exchange(c.datagram);
        tick();
        EXPECT_EQ(refusals(), before + 1);
        EXPECT_EQ(u->bu_Status, 31);
        EXPECT_TRUE(link->RCV_Buffer.empty());
    }
    EXPECT_EQ(logLines("batch.log", "Respond to Msg:"), 0);
}

// --- the UL link

class UlLinkTimer : public LinkTimers {
protected:
    void SetUp() override {
        LinkTimers::SetUp();
        if (HasFatalFailure())
            return;
        Put_Value_Line(kErrorTable, 2, "Cement low", {{"XJT_CODE", 150}, {"CONTINUE", true}});
        Put_Value_Line(kErrorTable, 3, "Scale fault", {{"XJT_CODE", 250}, {"CONTINUE", false}});
        Put_Value_Line(kErrorTable, 4, "Scale settled", {{"XJT_CODE", 0}});
        Put_Value_Line(kPlainErrors, 5, "Door open", {{"Error_Color", 0x00FF00}});
        u = unit(2);
        u->bu_IP_Port = sim.port();
        u->bu_Local_IP_Port = 0;
        Build_Link(*u);
        client = u->Ul.BU_UL_client.get();
        ASSERT_NE(client, nullptr);
        client->ul_Syncronised = true;
        ASSERT_TRUE(pumpUntil([&] { return !client->thread_active && sim.peer; }));
        ASSERT_EQ(client->Comm_status, 1);
        // The poll of the connection: the controller is ready.
        nextRecord("\x16\x06"
                   "A\x04\r");
        ASSERT_EQ(client->Ul_status_code, 1);
    }
    void TearDown() override {
        u.reset();
        LinkTimers::TearDown();
    }

    // One step of 100 ms: the unit's timer, the link's watchdog and the sockets.
    void step() {
        clock->advanceMSecs(100);
        TimerBUTimer_02(*u, nullptr);
        client->Wdog_tick();
        QCoreApplication::processEvents();
    }
    // Steps until the controller got one more record and answers it; the milliseconds it took.
    qint64 nextRecord(const QByteArray& answer, QString* record = nullptr) {
        const QDateTime from = clock->now();
        const qsizetype seen = sim.records.size();
        for (int i = 0; i < 1000 && sim.records.size() <= seen; ++i)
            step();
        EXPECT_GT(sim.records.size(), seen);
        if (sim.records.size() <= seen)
            return -1;
        if (record)
            *record = sim.records.at(seen);
        sim.answer(answer);
        pumpUntil([&] { return client->Comm_status != 2; }, 300);
        return from.msecsTo(clock->now());
    }

    ControllerSim sim;
    std::unique_ptr<TimerUnit> u;
    TUL_Client* client = nullptr;
};

TEST_P(UlLinkTimer, StatusChangesThroughTheErrorTable) {
    struct Case {
        const char* what;
        int table;
        int status;
        char letter; // the controller's status letter: A = 1, B = 2, ...
        int code;
        const char* desc;
        int statusAfter;
        int color;
        int alarm;
        const char* box;
    } cases[] = {
        {"150 while idle is stored without alarm or stage change", kErrorTable, 0, 'B', 150, "Cement low", 0,
         BuColor::Yellow, 0, ""},
        {"150 in a load is an alarm the operator may pass", kErrorTable, 12, 'B', 150, "Cement low", 17,
         BuColor::Red, 150, ""},
        {"250 stops the operator even when idle", kErrorTable, 0, 'C', 250, "Scale fault", 0, BuColor::Red,
         250, "Operation Error (250) Scale fault"},
        {"XJT_CODE 0 clears the text, back to weighing", kErrorTable, 17, 'D', 0, "", 12, BuColor::Yellow, 0,
         ""},
        {"a line without XJT_CODE", kPlainErrors, 13, 'E', 5, "Door open", 12, BuColor::Yellow, 0, ""},
        {"an alarm the table's lines let pass", kPlainErrors, 0, 'Z', 26, "(26)", 0, BuColor::Yellow, 0, ""},
        {"a code the table lacks", kErrorTable, 0, 'F', 6, "(6)", 0, BuColor::Yellow, 0, ""},
        {"no table", 0, 11, 'C', 3, "(3)", 12, BuColor::Yellow, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        exec("delete from XQ_SHD_BATCH_MSG");
        u->Error_tbl = c.table;
        u->bu_Status = c.status;
        u->error_desc = "before";
        // The link forgets a code once its results are fetched; the unit saw the last one.
        client->Ul_status_code = 0;
        u->Controller_error_code = 0;
        nextRecord(QByteArray("\x16\x06") + c.letter + "\x04\r");
        step();
        EXPECT_EQ(u->Controller_error_code, c.letter - 'A' + 1);
        EXPECT_EQ(u->error_code, c.code);
        EXPECT_EQ(u->error_desc, c.desc);
        EXPECT_EQ(u->bu_Status, c.statusAfter);
        EXPECT_EQ(u->Error_color, c.color);
        EXPECT_EQ(scalar("select count(*) from XQ_SHD_BATCH_MSG").toInt(), c.alarm ? 1 : 0);
        EXPECT_EQ(alarms(c.alarm), c.alarm ? 1 : 0);
        EXPECT_EQ(sink->messages.join('|'), c.box);
        EXPECT_TRUE(u->last_rcvd_msg_for_display.startsWith(QString(c.desc) + "-|"))
            << u->last_rcvd_msg_for_display.toStdString();
        // The same code again changes nothing and shows no second box.
        for (int i = 0; i < 5; ++i)
            step();
        EXPECT_EQ(int(sink->messages.size()), *c.box ? 1 : 0);
    }
}

TEST_P(UlLinkTimer, PollsEvery30SecondsIdleAnd3InALoad) {
    // The pass drains the line for 2 s of silence before it sends.
    const struct {
        const char* what;
        int status;
        qint64 from, to;
    } cases[] = {{"idle", 0, 30000, 32600}, {"in a load", 12, 3000, 5600}};
    for (const auto& c : cases) {
        u->bu_Status = c.status;
        nextRecord("\x16\x06"
                   "A\x04\r"); // the poll paced before
        QString record;
        const qint64 waited = nextRecord("\x16\x06"
                                         "A\x04\r",
                                         &record);
        EXPECT_EQ(record, "POLL:UL2") << c.what;
        EXPECT_GE(waited, c.from) << c.what;
        EXPECT_LT(waited, c.to) << c.what;
    }
    // A virtual load paces nothing.
    u->Bu_Virtual_production = true;
    const qsizetype seen = sim.records.size();
    for (int i = 0; i < 400; ++i)
        step();
    EXPECT_EQ(sim.records.size(), seen);
}

TEST_P(UlLinkTimer, ResultRecordStartsTheDischarge) {
    u->bu_Status = 11;
    u->bu_Manual = true;
    u->Shd_Temp_No = requestNumberOf(2);
    // Results waiting: the link fetches them.
    nextRecord("\x16\x06"
               "c\x04\r");
    QString record;
    nextRecord("T014\r0042\rEND\x04\r", &record);
    EXPECT_EQ(record, "T013");
    ASSERT_TRUE(client->Data_avail);
    TimerBUTimer_02(*u, nullptr);
    EXPECT_EQ(logLines("batch.log", "Load: Load#1002"), 1);
    EXPECT_FALSE(u->bu_Manual);
    EXPECT_TRUE(u->Link_Timer_Enabled());
}

// Another program holds the database longer than the unit waits for it, or the unit's connection is gone,
// when the controller's result record comes, which the controller hands over once: the tick ends with the
// error and the unit keeps the record, at every tick while the database does not answer; once it answers
// the load ends once, with the record's quantities on its docket and in stock (and its note on the
// request). Held when the record of the unit's load comes, from inside the end's wait for its docket after
// the load was stored, and when the record is of a load the controller produced on its own, which the unit
// takes as its load.
TEST_P(UlLinkTimer, AResultTheDatabaseDidNotTakeIsKeptUntilStored) {
    const struct {
        HeldEnd held;
        bool ownLoad; // the record is of the unit's load, and carries a note for it
    } cases[] = {{kHeldEnds[0], true},
                 {kHeldEnds[1], true},
                 {kHeldEnds[2], true},
                 {{"a load produced on the controller's own", false, false}, false}};
    constexpr int kTicket = 42;
    QStringList result(kUlResultMinLines, QStringLiteral("0"));
    result[0] = "T014";
    result[1] = QString::number(kTicket);
    result[2] = "Weighed by the UL";
    result[19] = "400";
    result[20] = "390";
    result[29] = "800";
    result[30] = "810";
    result.last() = "END\x04";
    int loads = 0;
    For_Each_Unanswered(kind(), cases, [&](const auto& c, DatabaseHolder& holder) {
        SCOPED_TRACE(c.held.name);
        // Line 3 of a result is the note; lines 20 and 30 the weighings of silos 1 and 2.
        u->Ul.UL_Fields.Rcv_Fields.clear();
        if (c.ownLoad) {
            Tul_rcv_field_def note;
            note.UL_field_num = 3;
            note.Ul_Rcv_Shd_temp_fld_name = "SDT_REMARK";
            u->Ul.UL_Fields.Rcv_Fields.push_back(note);
        }
        for (const int silo : {1, 2}) {
            Tul_rcv_field_def f;
            f.UL_field_num = 10 + 10 * silo;
            f.Ul_Target_offset = 1;
            f.UL_Rm_code = silo;
            f.UL_Silo_num = silo;
            u->Ul.UL_Fields.Rcv_Fields.push_back(f);
        }
        const int req = 4000 + ++loads;
        putLoadRequest(req, 2, c.ownLoad ? 199 : 1);
        exec(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = 0 where SDT_PHYSICAL_NUM = %1")
                 .arg(kTicket));
        exec(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = %1 where SDT_DATE = %2")
                 .arg(kTicket)
                 .arg(req));
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = c.ownLoad ? req : requestNumberOf(2);
        u->Ul.Shd_Ul_ticket_num = c.ownLoad ? kTicket : 7;
        cardOf(*u, {1, 2});
        u->Ticket->Truck_No = trucks().first().number;
        ASSERT_TRUE(u->Load_silos());
        u->bu_Status = 11;
        // The controller announces its results and hands them over.
        nextRecord("\x16\x06"
                   "c\x04\r");
        nextRecord(result.join('\r').toLatin1() + "\r");
        ASSERT_TRUE(client->Data_avail);
        holder.holdNowOrInDocketWait(c.held.inDocketWait, clock);
        for (int tick = 0; tick < 2; ++tick) {
            clock->advanceMSecs(200);
            EXPECT_THROW(TimerBUTimer_02(*u, nullptr), DbError) << tick;
            EXPECT_TRUE(holder.held());
            EXPECT_TRUE(client->Data_avail) << tick;
            EXPECT_NE(u->Shd_Temp_No, 0) << tick;
            EXPECT_EQ(u->line, Waiting_End_Line(u->Shd_Temp_No)) << tick;
        }
        holder.release();
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_PROD_UNIT = 2 and SDT_DATE <> %1").arg(req));
        const int docketOfAGoneRequest = c.held.cyclesMeanwhile ? requestColumn(req, "SDT_SHD_NUM") : 0;
        if (c.held.cyclesMeanwhile)
            Run_Plant_Cycles(*u);
        clock->advanceMSecs(200);
        TimerBUTimer_02(*u, nullptr);
        EXPECT_EQ(u->bu_Status, 0);
        EXPECT_EQ(u->Shd_Temp_No, 0);
        EXPECT_FALSE(client->Data_avail);
        EXPECT_TRUE(u->Link_Timer_Enabled());
        if (!c.ownLoad)
            EXPECT_EQ(requestColumn(req, "SDT_REQ_BATCH_TERMINAL"), 2 * 10000 + 2) << "taken by the unit";
        else if (!c.held.cyclesMeanwhile)
            EXPECT_EQ(
                scalar(QStringLiteral("select SDT_REMARK from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
                "Weighed by the UL");
        Expect_Load_Ended_Once(req, {{1, 400}, {2, 800}}, loads, docketOfAGoneRequest);
    });
    Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
}

// --- the file exchange

class FileExchange : public LinkTimers {
protected:
    void SetUp() override {
        LinkTimers::SetUp();
        if (HasFatalFailure())
            return;
        u = unit(4);
        ASSERT_EQ(u->Comm_dir, exchangeDir());
    }
    // Silo lines of the given silo numbers, each with the factor S_Div / S_Mult = 1/2 and 7 weighed.
    void lines(std::initializer_list<int> silos) {
        u->Clear_Silo_State();
        int place = 0;
        for (int silo : silos) {
            auto s = std::make_unique<TSilo_Obj>();
            s->silo_Num = silo;
            s->S_Mult = 2;
            s->S_Div = 1;
            s->S_Batch_unit_owner = u.get();
            s->edt_actual_onexit("7");
            u->Silos[size_t(++place)] = std::move(s);
        }
        u->No_Of_Silos = place;
    }
    double actual(int silo) {
        for (int i = 1; i <= u->No_Of_Silos; ++i)
            if (u->Silos[size_t(i)]->silo_Num == silo)
                return u->Silos[size_t(i)]->Qnt_Actual;
        return -1;
    }
    void write(const QString& name, const QString& text) {
        QFile f(exchangeDir() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Encode_Code_Page(text));
    }
    bool exists(const QString& name) { return QFile::exists(exchangeDir() + name); }

    std::unique_ptr<TimerUnit> u;
};

TEST_P(FileExchange, KeyedTemplateAndReceiveLines) {
    struct Case {
        const char* what;
        QStringList templ, received;
        QList<QPair<int, double>> actual; // silo, quantity after
        const char* shown;
    } cases[] = {
        {"a key followed by its digits", {"S12 = SND"}, {"xxSND00450ABC"}, {{12, 225}}, ""},
        {"a key found in no line leaves the silo", {"S12=SND", "S3=W"}, {"SND10"}, {{12, 5}, {3, 7}}, ""},
        {"a key is taken from the first line that holds it", {"S3=W"}, {"W8", "W20"}, {{3, 4}}, ""},
        {"a key without digits gives 0", {"S3=W"}, {"W.5"}, {{3, 0}}, ""},
        {"lines without S are ignored", {"# plant 7", "S3=W"}, {"W4"}, {{3, 2}}, ""},
        {"no digit after S", {"Sx=W"}, {"W4"}, {{3, 7}}, "Illegal Syntax In Rcv Template File"},
        {"no = after the number", {"S3 W"}, {"W4"}, {{3, 7}}, "Illegal Syntax In Rcv Template File"},
        {"no key", {"S3 = "}, {"W4"}, {{3, 7}}, "Illegal Syntax In Rcv Template File"},
        {"a silo the load lacks", {"S9=W"}, {"W4"}, {{3, 7}, {12, 7}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        lines({3, 12});
        QList<TSilo_Template_Obj> keys;
        for (const QString& l : c.templ)
            Insert_Key_Str_To_List(l, keys);
        for (const QString& l : c.received)
            Insert_qnts_From_Line(*u, l, keys);
        for (const auto& [silo, qnt] : c.actual)
            EXPECT_DOUBLE_EQ(actual(silo), qnt) << silo;
        EXPECT_EQ(sink->messages.join('|'), c.shown);
    }
}

TEST_P(FileExchange, FixedColumnTemplateLines) {
    struct Case {
        const char* what;
        const char* templ;
        const char* received;
        int silo;
        double qnt;
    } cases[] = {
        {"a token with a name", "    [S3_Q]", "    000123", 3, 61.5},
        {"a token without a name", "[S7]", "0042", 7, 21},
        {"two tokens on a line, the second", "[S3_A] [S7_B]", "000010 000020", 7, 10},
        {"two tokens on a line, the first", "[S3_A] [S7_B]", "000010 000020", 3, 5},
        {"a receive line cut short", "        [S3]", "  12", 3, 0},
        {"a quantity that is no number", "[S3]", "ab", 3, 0},
        {"a token without its end", "[S3 12", "000012", 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines({3, 7});
        Insert_Qnt_to_Req_Edit(*u, c.templ, c.received);
        EXPECT_DOUBLE_EQ(actual(c.silo), c.qnt);
    }
}

TEST_P(FileExchange, ReceiveFileThroughItsTemplate) {
    lines({1, 2, 3});
    write("RECEIVE.TPL", "Load [S1_Q]\r\n     [S2]\r\n     [S3]\r\n");
    write("produced.txt", "Load 000100\r\n     0040\r\n");
    u->Files.File_status = 1;
    Read_Rcv_File(*u);
    EXPECT_DOUBLE_EQ(actual(1), 50);
    EXPECT_DOUBLE_EQ(actual(2), 20);
    EXPECT_DOUBLE_EQ(actual(3), 0); // the receive file ended before its line
    EXPECT_EQ(u->Files.File_status, 0);
    EXPECT_FALSE(u->Link_Timer_Enabled());

    // The keyed form.
    lines({1, 2});
    u->RCV_FILE_TYPE = 1;
    write("RECEIVE.TPL", "S1=A:\nS2=B:\n");
    write("produced.txt", "A:0300 B:0500\n");
    Read_Rcv_File(*u);
    EXPECT_DOUBLE_EQ(actual(1), 150);
    EXPECT_DOUBLE_EQ(actual(2), 250);

    // A missing file ends the reading before anything changes.
    lines({1, 2});
    QFile::remove(exchangeDir() + "produced.txt");
    EXPECT_THROW(Read_Rcv_File(*u), std::runtime_error);
    EXPECT_DOUBLE_EQ(actual(1), 7);
}

TEST_P(FileExchange, LoadFromStartToTheEndOfProduction) {
    putItemMix();
    const int req = requestNumberOf(4);
    RequestCard::Store(req);
    ASSERT_FALSE(HasFatalFailure());
    // The operator starts the request its station has prepared.
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 99 where SDT_DATE = %1").arg(req));
    // The unit's send view and templates.
    constexpr int kSendView = 9301;
    Insert_Row("XQTBLDEF", {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
               {kSendView, 0, "SQL Table", 0, "Send file"});
    QStringList datas;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(
        "select SDT_PHYSICAL_NUM as QTY from XQ_SHD_TEMP where SDT_REQ_PLANT = [&0] and SDT_PROD_UNIT = [&1] "
        "and SDT_DISPATCHER = [&2] and SDT_DATE = [&3]",
        datas));
    for (int i = 0; i < datas.size(); ++i)
        Insert_Values_Line(kSendView, {QString::number(i + 1), ""}, datas[i]);
    write("send.tpl", "LOAD [FQTY,6]\r\n");
    write("receive.tpl", "[S1]\n[S2]\n[S3]\n[S4]\n");
    u->Send_tbl = kSendView;
    u->Loaded_fromSrvr = false;
    u->Bu_Batch_size = 10;
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = req;
    u->Disable_Link_Timer();
    Start(*u);
    ASSERT_EQ(u->bu_Status, 11);
    ASSERT_TRUE(exists("load.txt"));
    EXPECT_TRUE(u->Link_Timer_Enabled());
    // The controller takes the send file: weighing.
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 11);
    QFile::remove(exchangeDir() + "load.txt");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 12);
    // Weighing is over: the truck of the request passes its check, the load discharges.
    write("weighed.txt", "");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 14);
    EXPECT_FALSE(exists("weighed.txt"));
    // The receive file ends the load; the operator's "End" finishes it.
    write("produced.txt", "0300\n0800\n1000\n0150\n");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 15);
    EXPECT_FALSE(exists("produced.txt"));
    EXPECT_FALSE(u->Link_Timer_Enabled());
    End_Prod(*u);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_GE(
        scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        10000);
    EXPECT_GT(
        scalar(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
        0);
    EXPECT_DOUBLE_EQ(
        scalar("select BUS_ACTUAL_QNT_TOTAL from XQ_BU_SILOS where BUS_BU_NUMBER = 4 and BUS_NUM = 2")
            .toDouble(),
        800);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(FileExchange, TimerFollowsTheFiles) {
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = requestNumberOf(4);
    u->bu_Status = 11;
    write("load.txt", "LOAD");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 11);
    EXPECT_EQ(u->refreshes, 1);
    // The controller took the send file: weighing, and the end-of-weighing file in the same tick.
    QFile::remove(exchangeDir() + "load.txt");
    write("WEIGHED.TXT", "");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(logLines("batch.log", "Load: Load#1004"), 1);
    EXPECT_FALSE(exists("WEIGHED.TXT"));
    // Nothing more while the stage stays.
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(logLines("batch.log", "Load: Load#1004"), 1);

    // One file for both ends of the weighing stays for the receive step.
    u->W_END_FNAME = "Produced.txt";
    u->bu_Status = 12;
    write("produced.txt", "");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(logLines("batch.log", "Load: Load#1004"), 2);
    EXPECT_TRUE(exists("produced.txt"));
}

TEST_P(FileExchange, ReceiveFileEndsTheLoad) {
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = requestNumberOf(4);
    cardOf(*u, {1, 2});
    ASSERT_TRUE(u->Load_silos());
    u->bu_Status = 14;
    u->last_batch_started = 1;
    u->Batch_id[1] = 1;
    write("receive.tpl", "[S1]\n[S2]\n");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 14) << "no receive file yet";
    EXPECT_TRUE(u->Link_Timer_Enabled());
    write("produced.txt", "0400\n0800\n");
    TimerBUTimer_10(*u, nullptr);
    EXPECT_FALSE(exists("produced.txt"));
    EXPECT_FALSE(u->Link_Timer_Enabled());
    // The plant server ends the load itself: produced, and the unit ready again.
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_GE(
        scalar(
            QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(requestNumberOf(4)))
            .toInt(),
        10000);
    EXPECT_GT(
        scalar(
            QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(requestNumberOf(4)))
            .toInt(),
        0);
    EXPECT_DOUBLE_EQ(
        scalar("select BUS_ACTUAL_QNT_TOTAL from XQ_BU_SILOS where BUS_BU_NUMBER = 4 and BUS_NUM = 2")
            .toDouble(),
        800);
}

// The end a receive file starts fails for good (a write the database refuses): the file goes, as no second
// reading would mend it, and the unit's timer runs on, whichever form its receive template has.
TEST_P(FileExchange, AnEndThatFailsLeavesTheTimerRunning) {
    const struct {
        int fileType;
        const char* templ;
        const char* received;
    } forms[] = {{0, "[S1]\n[S2]\n", "0400\n0800\n"}, {1, "S1=A\nS2=B\n", "A0400 B0800\n"}};
    refuseWrites("update", "XQ_BU_SILOS");
    for (const auto& f : forms) {
        SCOPED_TRACE(f.fileType);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = requestNumberOf(4);
        u->RCV_FILE_TYPE = f.fileType;
        cardOf(*u, {1, 2});
        ASSERT_TRUE(u->Load_silos());
        u->bu_Status = 14;
        u->last_batch_started = 1;
        u->Batch_id[1] = 1;
        u->Enable_Link_Timer();
        write("receive.tpl", f.templ);
        write("produced.txt", f.received);
        EXPECT_THROW(TimerBUTimer_10(*u, nullptr), DbError);
        EXPECT_TRUE(u->Link_Timer_Enabled());
        EXPECT_EQ(u->bu_Status, 14);
    }
}

// Another program holds the database longer than the unit waits for it, or the unit's connection is gone,
// when the controller's receive file comes: the tick ends with the error, the file's contents stay in the
// unit's folder and the load at its discharge, at every tick while the database does not answer; once it
// answers the load ends once, with the file's quantities on its docket and in stock, and nothing of the file
// is left. Held when the file comes, and from inside the end's wait for its docket, after the load was
// stored.
TEST_P(FileExchange, AReceiveFileStaysUntilItsLoadIsStored) {
    write("receive.tpl", "[S1]\n[S2]\n");
    const auto folder = [&] { return QDir(exchangeDir()).entryList(QDir::Files, QDir::Name); };
    const auto heldContents = [&] {
        for (const QString& name : folder()) {
            QFile f(exchangeDir() + name);
            if (f.open(QIODevice::ReadOnly) && f.readAll() == "0400\n0800\n")
                return true;
        }
        return false;
    };
    int loads = 0;
    For_Each_Unanswered(kind(), kHeldEnds, [&](const HeldEnd& c, DatabaseHolder& holder) {
        SCOPED_TRACE(c.name);
        const int req = 4000 + ++loads;
        putLoadRequest(req, 4, 199);
        u = unit(4);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = req;
        cardOf(*u, {1, 2});
        ASSERT_TRUE(u->Load_silos());
        u->bu_Status = 14;
        u->last_batch_started = 1;
        u->Batch_id[1] = 1;
        holder.holdNowOrInDocketWait(c.inDocketWait, clock);
        write("produced.txt", "0400\n0800\n");
        for (int tick = 0; tick < 2; ++tick) {
            EXPECT_THROW(TimerBUTimer_10(*u, nullptr), DbError) << tick;
            EXPECT_TRUE(holder.held());
            EXPECT_EQ(u->bu_Status, 14) << tick;
            EXPECT_EQ(u->line, Waiting_End_Line(req)) << tick;
            EXPECT_TRUE(heldContents()) << folder().join(',').toStdString();
        }
        holder.release();
        // The load's request the only one the unit has: the interface takes the first.
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_PROD_UNIT = %1 and SDT_DATE <> %2")
                 .arg(4)
                 .arg(req));
        const int docketOfAGoneRequest = c.cyclesMeanwhile ? requestColumn(req, "SDT_SHD_NUM") : 0;
        if (c.cyclesMeanwhile)
            Run_Plant_Cycles(*u);
        TimerBUTimer_10(*u, nullptr);
        EXPECT_EQ(u->bu_Status, 0);
        EXPECT_EQ(u->Shd_Temp_No, 0);
        EXPECT_FALSE(u->Link_Timer_Enabled());
        EXPECT_EQ(folder(), QStringList{"receive.tpl"});
        Expect_Load_Ended_Once(req, {{1, 400}, {2, 800}}, loads, docketOfAGoneRequest);
    });
    Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
}

SOVRANE_DB_TEST(UdpLinkTimer);
SOVRANE_DB_TEST(UlLinkTimer);
SOVRANE_DB_TEST(FileExchange);

} // namespace link_timers_test
