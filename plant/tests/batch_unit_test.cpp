// A batch unit's build, its silo lines and their handlers, on the test plant; the tab offscreen.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "links/tests/udp_peer.h"
#include "links/ul_client.h"
#include "plant/forms/batch_unit_tab.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

namespace batch_unit_test {

// Builds single batch units from seeded rows, calls their methods directly and checks the
// resulting fields, widgets, database rows and log lines. A typical case changes tables first,
// calls restartProcessState() where settings or value tables must be read again, runs build(),
// fills the unit's card with useMaterials() and calls Load_silos(), which makes lines for the
// silos whose material is on the card. SetUp() points two logs into the test's own folder so that
// logLines() can read them back. The member built keeps the outcome of the latest build(), so it
// has to be read before the next one.
class BatchUnitTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
    }

    // The expected silo heights below are worked out from this same number, so a change here moves
    // them too.
    static constexpr int kTabHeight = 600;

    // The unit's tab as the plant program's start-up builds it.
    std::unique_ptr<TBatch_Unit> build(int number, bool server = true) {
        // The row serves twice: its production type goes into Bu_Type before Build() runs, and the
        // whole row is then passed to Build().
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", number}});
        auto unit = std::make_unique<TBatch_Unit>();
        unit->resize(1000, kTabHeight);
        unit->Bu_Plant = kPlant;
        unit->Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        unit->Bu_Num = number;
        unit->Bu_terminal = number;
        unit->Bu_Serial = 1;
        // The result is kept instead of asserted because some cases expect a failed build and
        // still examine the unit, which is returned either way.
        built = unit->Build(nullptr, *q, server);
        return unit;
    }
    // Puts raw materials on the unit's card, as its computation would.
    static void useMaterials(::BatchUnit& unit, const QList<int>& materials, double prodQnt = kLoadQnt) {
        // The load's quantity turns requests into per-unit figures: with the default of 8, a
        // request of 1200 shows as 150 per unit. Lines are appended, so a second call on the same
        // unit adds to the card instead of replacing it.
        unit.Ticket->Prod_qnt = prodQnt;
        for (int rm : materials) {
            auto item = std::make_unique<TBatch_card_item>();
            item->Raw_mat_code = rm;
            item->Raw_Mat_Batched_RM_code = rm;
            // Material 4 goes on the card with type W, the other codes with type A.
            item->RM_TYPE = QLatin1Char(rm == 4 ? 'W' : 'A');
            unit.Ticket->addLine(std::move(item));
        }
    }
    // The assignments are pasted into the statement as SQL. They are substituted first, so a
    // percent sign followed by a digit inside them would be taken as a place for one of the later
    // arguments.
    void setSilo(int unit, int silo, const QString& assignments) {
        exec(QStringLiteral(
                 "update XQ_BU_SILOS set %1 where BUS_PLANT = %2 and BUS_BU_NUMBER = %3 and BUS_NUM = %4")
                 .arg(assignments)
                 .arg(kPlant)
                 .arg(unit)
                 .arg(silo));
    }
    QStringList logLines(const char* name) { return readLines(path(name)); }

    bool built = false;
};

// One row per seeded unit pins what its type and settings give. Units 4 and 5 have their timer's
// interval set but the timer stopped, and their port stays at -1, the value of a unit without an
// address.
TEST_P(BatchUnitTest, LinkSettingsAndTimerByType) {
    struct Case {
        int unit;
        int interval;
        bool active;
        int port;
        QString address;
        bool enableBatchs, manualAdditions;
    } cases[] = {
        {1, 100, true, 5001, "127.0.0.1", true, false},
        {2, 200, true, 5002, "127.0.0.1", false, false},
        {3, 100, true, 5003, "127.0.0.1", true, true},
        {4, 1500, false, -1, "", false, false}, // the hand-off of a load starts the file exchange
        {5, 1000, false, -1, "", false, false}, // the database-linked unit has no link
    };
    for (const Case& c : cases) {
        auto unit = build(c.unit);
        EXPECT_TRUE(built) << c.unit;
        ASSERT_NE(unit->Bu_timer, nullptr);
        EXPECT_EQ(unit->Bu_timer->interval(), c.interval) << c.unit;
        EXPECT_EQ(unit->Bu_timer->isActive(), c.active) << c.unit;
        EXPECT_EQ(unit->bu_IP_Port, c.port) << c.unit;
        EXPECT_EQ(unit->bu_IP_Address, c.address) << c.unit;
        EXPECT_EQ(unit->Enable_Batchs, c.enableBatchs) << c.unit;
        EXPECT_EQ(unit->Allow_manual_additions, c.manualAdditions) << c.unit;
        EXPECT_EQ(unit->BU_desc.isEmpty(), false);
        EXPECT_EQ(unit->Controller_error_code, -1);
    }
    // Units 2 and 4 are built again for the fields that only make sense for their kind of link.
    auto ul = build(2);
    EXPECT_EQ(ul->UL_ID, "UL2");
    EXPECT_EQ(ul->bu_Local_IP_Port, 6002);
    EXPECT_EQ(ul->bu_read_time_out, 3000);
    auto files = build(4);
    EXPECT_EQ(files->Comm_dir, exchangeDir());
    EXPECT_EQ(files->RCV_FName, "produced.txt");
    EXPECT_EQ(files->W_END_FNAME, "weighed.txt");
    EXPECT_EQ(files->Send_tbl, 0);
    // The sink has gathered messages since the start of the case, so this covers the builds of the
    // loop as well as the last two.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

// The first row leaves the seeded settings alone. The second stores zeros and a blank id: the port
// becomes 7000 and the time-out 2000, the local port stays 0, and the id becomes a 1 padded to
// three characters, although the unit's number is 2.
TEST_P(BatchUnitTest, UlUnitGetsItsLinkFromItsSettings) {
    struct Case {
        const char* what;
        ValueFields settings;
        int port, timeOut, localPort;
        QString serverId;
    } cases[] = {
        {"all set", {}, 5002, 3000, 6002, "UL2"},
        {"none above 0, no id",
         {{"IP_PORT", 0}, {"TIME_OUT", 0}, {"LOCAL_IP_PORT", 0}, {"IP_ADDR", "127.0.0.1"}, {"UL_ID", "   "}},
         7000,
         2000,
         0,
         "  1"},
    };
    for (const Case& c : cases) {
        // An empty set means that the record is not touched, so the seeded values are the ones
        // expected.
        if (!c.settings.isEmpty()) {
            Put_Trailer_Record({2, 0, 1, 0, kPlant}, c.settings);
            // Without this the unit could be built from settings read before the record was
            // changed.
            restartProcessState();
        }
        auto unit = build(2);
        ASSERT_NE(unit->Ul.BU_UL_client, nullptr) << c.what;
        const TUL_Client& ul = *unit->Ul.BU_UL_client;
        EXPECT_EQ(ul.host, "127.0.0.1") << c.what;
        EXPECT_EQ(ul.port, c.port) << c.what;
        EXPECT_EQ(ul.Read_Time_Out, c.timeOut) << c.what;
        EXPECT_EQ(ul.local_port, c.localPort) << c.what;
        EXPECT_EQ(ul.Server_id, c.serverId) << c.what;
        EXPECT_EQ(ul.Error_tbl, unit->Error_tbl) << c.what;
        // The connection is on its way (or, refused at once with no controller here, waits for its next
        // try), and the records' layout is read.
        EXPECT_TRUE(ul.thread_active || ul.Next_Xmt_Time > appContext().clock().now()) << c.what;
        EXPECT_EQ(unit->Ul.UL_Fields.Xmt_Fields.size(), 5u) << c.what;
    }
    // Unit 3 has a different kind of link, so the UL client pointer stays null there.
    EXPECT_EQ(build(3)->Ul.BU_UL_client, nullptr);
}

TEST_P(BatchUnitTest, ControllerUnitBuildsItsLink) {
    UdpPeer controller;
    // A local port nobody holds now.
    QUdpSocket probe;
    // Binding to port 0 lets the system choose a free port. The probe is closed again before the
    // unit is built, because the link has to bind that same number itself.
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const int freePort = probe.localPort();
    probe.close();
    struct Case {
        const char* name;
        int ipPort, localPort, timeOut;
        int hostPort, readTimeOut;
        bool fixedLocal;
    } cases[] = {
        {"the unit's settings", int(controller.port()), freePort, 2500, int(controller.port()), 2500, true},
        {"no port sends to the controller's usual one, from any local port", 0, -1, 0, 2071, 3000, false},
    };
    // The first row's values are taken as they stand. In the second, port 0 becomes 2071, time-out
    // 0 becomes 3000, and local port -1 leaves the choice of port to the system, which is why its
    // number is not compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put_Trailer_Record({3, 0, 1, 0, kPlant}, {{"IP_PORT", c.ipPort},
                                                  {"LOCAL_IP_PORT", c.localPort},
                                                  {"TIME_OUT", c.timeOut},
                                                  {"IP_ADDR", "127.0.0.1"}});
        restartProcessState(); // the settings are read afresh, as by a new start
        auto unit = build(3);
        TZQ_UDP_Comm_obj* link = unit->Udp.BU_ZQ_Udp_Client;
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->comm_log_name, "ZQ_DRV_3");
        EXPECT_EQ(link->host_ip, "127.0.0.1");
        EXPECT_EQ(link->host_port, c.hostPort);
        EXPECT_EQ(link->Read_Time_Out, c.readTimeOut);
        EXPECT_TRUE(link->server_running);
        if (c.fixedLocal) {
            EXPECT_EQ(link->localPort(), freePort);
        }
        // Not connected until the controller answers.
        EXPECT_EQ(link->Comm_status, 0);
        // The unit's remembered status starts equal to the link's own, both at 0.
        EXPECT_EQ(unit->Udp.prev_bu_zq_udp_comm_status, 0);
        if (c.fixedLocal) {
            // The peer must know the link's local port before it can send to it; one exchanged
            // frame is then enough to move Comm_status from 0 to 1. The second row skips this, as
            // its link sends to port 2071 and not to the peer.
            controller.setLinkPort(link->localPort());
            controller.exchangeFrame("C", "MSGID=0,CMD=12");
            EXPECT_EQ(link->Comm_status, 1);
        }
        // The link goes with its unit.
        const QPointer<TZQ_UDP_Comm_obj> alive = link;
        // A QPointer turns null when its object is destroyed, so it shows that the link was freed
        // without touching freed memory.
        unit.reset();
        EXPECT_TRUE(alive.isNull());
    }
    for (int other : {1, 2, 4, 5})
        EXPECT_EQ(build(other)->Udp.BU_ZQ_Udp_Client, nullptr) << other;
}

TEST_P(BatchUnitTest, MissingSettingsTakeTheirDefaults) {
    // A field the record's kind lacks is reported; a unit without any record keeps the defaults silently.
    exec("delete from XQKNFLDDEF where FIELDNAME = 'MANUAL_ADDITIONS'");
    // With type 1 unit 5 is built as another kind of unit than the seeded one: its timer runs,
    // while it has no settings record for that kind.
    exec("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 1 where BTU_NUMBER = 5");
    restartProcessState();
    auto ip = build(1);
    EXPECT_FALSE(ip->Allow_manual_additions);
    EXPECT_TRUE(ip->Scale_info);
    // The filter must find exactly one message: the missing field is reported once and not
    // repeated during the build.
    ASSERT_EQ(sink->messages.filter("Field Not Found MANUAL_ADDITIONS").size(), 1)
        << sink->messages.join("|").toStdString();
    // Cleared so that the check at the end sees only what the build of unit 5 reports.
    sink->messages.clear();
    auto bare = build(5);
    EXPECT_EQ(bare->bu_IP_Port, -1);
    EXPECT_EQ(bare->Internal_id, -1);
    EXPECT_EQ(bare->bu_IP_Address, "");
    EXPECT_FALSE(bare->Enable_Batchs);
    EXPECT_TRUE(bare->Bu_timer->isActive());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

TEST_P(BatchUnitTest, ChannelsFromTheUnitsTable) {
    // A unit naming no table reads 3570; another table gives its own lines, at most ten of them.
    for (int line = 1; line <= 12; ++line)
        Put_Value_Line(3580, line, QStringLiteral("Scale %1").arg(line), {});
    Put_Value_Line(3581, 2, "Cement scale", {});
    Put_Value_Line(3581, 1, "Aggregate scale", {});
    restartProcessState();
    struct Case {
        int table;
        int channels;
        QString first, last;
    } cases[] = {
        {0, 3, "1 Aggregates", "3 Water"},
        {3581, 2, "1 Aggregate scale", "2 Cement scale"},
        {3580, 10, "1 Scale 1", "10 Scale 10"},
    };
    // Table 0 falls back to 3570 with its three lines. Table 3580 holds twelve lines, of which ten
    // become channels. A caption is the line's number, a space and its text, as in "10 Scale 10".
    for (const Case& c : cases) {
        exec(QStringLiteral("update XQ_BATCH_UNITS set BTU_CHANNEL_TBL = %1 where BTU_NUMBER = 3")
                 .arg(c.table));
        auto unit = build(3);
        EXPECT_TRUE(built) << c.table;
        // This one has to stop the case on failure, since the count is used as an index just
        // below. Channels are counted from 1.
        ASSERT_EQ(unit->No_Of_Channels, c.channels) << c.table;
        EXPECT_EQ(unit->Channels[1]->Caption, c.first);
        EXPECT_EQ(unit->Channels[size_t(c.channels)]->Caption, c.last);
        EXPECT_EQ(unit->Channel_Controls[1].Grp_box->title(), c.first);
        // The number of silos does not depend on which channel table is read.
        EXPECT_EQ(unit->No_Of_Silos, 4);
    }
    // Channel 1 holds two of the unit's four silos: its box is two lines high.
    exec("update XQ_BATCH_UNITS set BTU_CHANNEL_TBL = 0 where BTU_NUMBER = 3");
    auto unit = build(3);
    // Worked out: 600 * 0.9 is 540, less 60 and 75 leaves 405, and a quarter of that is 101.25,
    // cut to 101. The box of channel 1 is then 2 * 101 + 20 = 222 high.
    const int height = int((kTabHeight * 0.9 - 60 - 3 * 25) / 4);
    EXPECT_EQ(unit->Silo_Height, height);
    EXPECT_EQ(unit->Channels[1]->Configured_silos, 2);
    EXPECT_EQ(unit->Channels[1]->Box_Height, height * 2 + 20);
    // Only the build with table 3580 had lines to leave out, so the log names them once over all
    // the builds of this case.
    EXPECT_EQ(logLines("batch.log").filter("not shown: 11, 12").size(), 1);
}

// Two ways for a build to fail: no silo rows, and a channel table without lines. In both the unit
// object remains usable, with zero counts, and Load_silos() answers false instead of failing
// harder.
TEST_P(BatchUnitTest, UnitsWithoutSilosOrChannels) {
    exec("delete from XQ_BU_SILOS where BUS_BU_NUMBER = 2");
    exec("update XQ_BATCH_UNITS set BTU_CHANNEL_TBL = 3599 where BTU_NUMBER = 3");
    restartProcessState();
    auto noSilos = build(2);
    EXPECT_FALSE(built);
    // The whole list is compared, so a second message from the same build would fail the case too.
    EXPECT_EQ(sink->messages, QStringList{"No Silos Defined for this Bathc Unit 2: it has no silos "
                                          "(BATCH_UNIT_SILOS of the unit in the System Tree)"});
    EXPECT_EQ(noSilos->No_Of_Silos, 0);
    EXPECT_FALSE(noSilos->Load_silos());
    auto noChannels = build(3);
    EXPECT_FALSE(built);
    EXPECT_EQ(noChannels->No_Of_Channels, 0);
    // The card does name materials, so the false answer comes from the lack of channels and not
    // from an empty card.
    useMaterials(*noChannels, {1, 2});
    EXPECT_FALSE(noChannels->Load_silos());
    EXPECT_EQ(noChannels->No_Of_Silos, 0);
}

TEST_P(BatchUnitTest, ServerAndOperatorModes) {
    auto server = build(3, true);
    // A unit built for the server gets no buttons at all, so code shared by both modes has to
    // expect null button pointers.
    EXPECT_TRUE(server->Loaded_fromSrvr);
    EXPECT_FALSE(server->OnShow);
    EXPECT_TRUE(server->findChildren<TXQ_PIC_BTN*>().isEmpty());
    EXPECT_EQ(server->Btn_Start, nullptr);
    EXPECT_EQ(server->Btn_Reset, nullptr);

    QStringList ran;
    // The handler table is shared by the units, so the original entry is kept and put back at the
    // end. The replacement holds a reference to the local list and must not outlive this case.
    const UnitHandler start = Batch_Unit_Handlers().value("Start");
    Batch_Unit_Handlers()["Start"] = [&](TBatch_Unit& u, QObject*) {
        ran << "Start" + QString::number(u.Bu_Num);
    };
    auto op = build(3, false);
    EXPECT_FALSE(op->Loaded_fromSrvr);
    EXPECT_TRUE(op->OnShow);
    struct Case {
        TXQ_PIC_BTN* button;
        const char* name;
        const char* kind;
        bool enabled;
    } cases[] = {
        {op->Btn_Start, "Btn_Start_XQ11_3", "Btch_start", false},
        {op->Btn_Whgt, "Btn_whgt_XQ11_3", "Btch_whgt", false},
        {op->Btn_Load, "btn_load_XQ11_3", "Btch_Load", false},
        {op->Btn_Force_end, "btn_force_end_XQ11_3", "Btch_Force_end", false},
        {op->Btn_End_Prod, "btn_end_prod_XQ11_3", "Btch_end_prod", false},
        {op->Btn_Return_to_wait, "btn_return_to_wait_XQ11_3", "Btch_return_to_wait", false},
        {op->Btn_Manual, "btn_manual_XQ11_3", "Btch_manual", false},
        {op->Btn_Stop, "btn_Stop_XQ11_3", "Btch_stop", true},
        {op->Btn_continue, "btn_continue_XQ11_3", "Btch_continue", true},
        {op->Btn_Reset, "btn_reset_XQ11_3", "btch_reset", true},
    };
    // Straight after the build Stop, Continue and Reset can be used, while the other seven wait
    // for a load or a stage that allows them. Object names end in the unit's number.
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        EXPECT_EQ(c.button->objectName(), c.name);
        EXPECT_EQ(c.button->Btn_Kind, c.kind);
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(c.button->property("Tag").toInt(), 1);
    }
    // Click and double click run the one handler.
    op->Btn_Start->OnClick(op->Btn_Start);
    // The callbacks are called directly, so it does not matter that the Start button is still
    // disabled.
    op->Btn_Start->OnDblClick(op->Btn_Start);
    EXPECT_EQ(ran, (QStringList{"Start3", "Start3"}));
    Batch_Unit_Handlers()["Start"] = start;
}

// Showing the tab moves a waiting request to status 99. The request 2001 is created at 100 and
// must not be moved back, though the showing is still logged. With the unit at stage 2 neither the
// status nor the log changes.
TEST_P(BatchUnitTest, ShowingTheTabTakesTheCurrentRequest) {
    putLoadRequest(2001, 3, 100);
    struct Case {
        int request;
        int stage;
        int statusAfter;
        bool logged;
    } cases[] = {
        {requestNumberOf(3), 0, 99, true}, // released: taken by the plant
        {2001, 0, 100, true},              // already past 99: left alone
        {requestNumberOf(1), 2, 1, false}, // the unit is busy: nothing
    };
    for (const Case& c : cases) {
        auto unit = build(3, false);
        // The request and the stage have to be in place before show(), because showing the tab is
        // what acts on them.
        unit->Shd_Temp_Disp = kDispatcher;
        unit->Shd_Temp_No = c.request;
        unit->bu_Status = c.stage;
        unit->show();
        // Returning a load to the waiting list is offered only while the unit is at stage 0.
        EXPECT_EQ(unit->Btn_Return_to_wait->isEnabled(), c.stage == 0) << c.request;
        EXPECT_EQ(
            scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(c.request))
                .toInt(),
            c.statusAfter)
            << c.request;
        EXPECT_EQ(logLines("zolt.log").filter("do_on_show: Shd_Temp_No=" + QString::number(c.request)).size(),
                  c.logged ? 1 : 0)
            << c.request;
    }
}

TEST_P(BatchUnitTest, SiloIndexByNumberOrChannelPlace) {
    auto unit = build(3);
    useMaterials(*unit, {1, 2, 3, 4});
    ASSERT_TRUE(unit->Load_silos());
    // Lines run by channel: Sand (1/1), Gravel (1/2), Cement (2/1), Water (3/1).
    struct Case {
        int silo, channel, logical, index;
    } cases[] = {
        {3, 0, 0, 2}, {1, 9, 9, 3}, {0, 1, 2, 2}, {0, 3, 1, 4}, {0, 2, 2, 0}, {9, 0, 0, 0},
    };
    // A silo number wins over the channel: silo 1 with channel 9 still gives index 3. With silo 0
    // the channel and the place on it decide, so channel 1, place 2 is Gravel at index 2. Channel
    // 2 has one line, so its place 2 gives 0, as does the unknown silo 9; indexes start at 1,
    // which leaves 0 free for "not found".
    for (const Case& c : cases)
        EXPECT_EQ(unit->get_silo_Inx(c.silo, c.channel, c.logical), c.index)
            << c.silo << c.channel << c.logical;
}

TEST_P(BatchUnitTest, SiloLinesOfTheLoad) {
    // Sand without a quantity, Gravel with one, Cement with a big one; the unit's factors and the
    // material's usage factor half-set.
    setSilo(3, 2,
            "BUS_REQ_QNT = 0, BUS_PROD_MULT = 0, BUS_PROD_DIV = 0, BUS_HUMIDITY_PERCENT = 350, "
            "BUS_HUMIDITY_CHECK = 't'");
    // A complete pair of factors is kept as 3 and 2, whereas the zero pair set for silo 2 above
    // becomes 1 and 1.
    setSilo(3, 3, "BUS_REQ_QNT = 1200, BUS_PROD_MULT = 3, BUS_PROD_DIV = 2");
    setSilo(3, 1, "BUS_REQ_QNT = 1234567");
    // A zero divisor drops the whole pair: 5 over 0 gives 1 and 1, not 5 and 1. The 1 over 1000 of
    // the next statement is complete and is kept.
    exec("update XQ_RAW_MAT set RM_USAGE_FACTOR_M = 5, RM_USAGE_FACTOR_D = 0 where RM_CODE = 3");
    exec("update XQ_RAW_MAT set RM_USAGE_FACTOR_M = 1, RM_USAGE_FACTOR_D = 1000 where RM_CODE = 1");
    auto unit = build(3);
    // Kept now because Relayout_Silo_Lines() changes Silo_Height later, while the first tops are
    // still worked out from the height of the build.
    const int builtHeight = unit->Silo_Height;
    useMaterials(*unit, {1, 2, 3});
    // A leftover from an earlier load: the request must still land in slot 1, and
    // Finish_Silo_Lines() has to bring this back to 0.
    unit->last_batch_started = 4;
    ASSERT_TRUE(unit->Build_Silo_Lines());
    ASSERT_EQ(unit->No_Of_Silos, 3);
    TSilo_Obj& sand = *unit->Silos[1];
    TSilo_Obj& gravel = *unit->Silos[2];
    TSilo_Obj& cement = *unit->Silos[3];
    struct Case {
        TSilo_Obj* line;
        int silo, channel, channelIndex, position, wOrder;
        bool active;
        qint64 mult, div, stockMult, stockDiv;
        QString reqText, reqUnitText;
        int gauge;
    } cases[] = {
        {&sand, 2, 1, 1, 0, 0, false, 1, 1, 1, 1, "0", "0", kGaugeMax},
        {&gravel, 3, 1, 1, 1, 1, true, 3, 2, 1, 1, "1200", "150", 0},
        {&cement, 1, 2, 2, 0, 1, true, 1, 1, 1, 1000, "123456", "154321", 0},
    };
    // Cement's 1234567 is cut to six characters as a text, while its share per unit, 1234567 / 8 =
    // 154320.875, is rounded to 154321. Sand has no quantity: it is inactive, takes no weighing
    // order and shows a full gauge. Gravel, second on the same channel, therefore gets weighing
    // order 1.
    for (const Case& c : cases) {
        const TSilo_Obj& s = *c.line;
        EXPECT_EQ(s.silo_Num, c.silo);
        EXPECT_EQ(s.S_Channel_num, c.channel) << c.silo;
        EXPECT_EQ(s.S_Channel_Serial, c.channelIndex) << c.silo;
        EXPECT_EQ(s.Silo_chn_serail, c.position) << c.silo;
        EXPECT_EQ(s.W_order, c.wOrder) << c.silo;
        EXPECT_EQ(s.S_silo_active, c.active) << c.silo;
        EXPECT_EQ(s.S_Mult, c.mult) << c.silo;
        EXPECT_EQ(s.S_Div, c.div) << c.silo;
        EXPECT_EQ(s.Stock_Mult, c.stockMult) << c.silo;
        EXPECT_EQ(s.Stock_div, c.stockDiv) << c.silo;
        EXPECT_EQ(s.Req_Text, c.reqText) << c.silo;
        EXPECT_EQ(s.Req_Unit_Text, c.reqUnitText) << c.silo;
        EXPECT_EQ(s.Gauge, c.gauge) << c.silo;
        EXPECT_EQ(s.Top, (builtHeight + 2) * c.position + 20) << c.silo;
    }
    EXPECT_TRUE(sand.Humidity_check);
    // Humidity is held in hundredths of a percent, so 350 reads as 3.5.
    EXPECT_EQ(sand.Moisture_Text, "3.5");
    EXPECT_EQ(sand.silo_desc, "Sand in silo Sand(2)");
    EXPECT_EQ(gravel.S_Batch_req[1], 1200);
    EXPECT_EQ(unit->Channels[1]->Num_of_silos_on_chn, 2);
    EXPECT_EQ(unit->Channels[3]->Num_of_silos_on_chn, 0);

    unit->Relayout_Silo_Lines(kTabHeight);
    // Now three lines share the room: 540 less 60 and 90 leaves 390, so each gets 130. Gravel's
    // top is 130 + 20 = 150 without the gap of 2 used by the first layout, and a channel without
    // lines keeps a box of 20.
    const int height = int((kTabHeight * 0.9 - 60 - 3 * 30) / 3);
    EXPECT_EQ(unit->Silo_Height, height);
    EXPECT_EQ(gravel.Top, height + 20);
    EXPECT_EQ(gravel.Height, height - 5);
    EXPECT_EQ(unit->Channels[1]->Box_Height, 2 * height + 20);
    EXPECT_EQ(unit->Channels[3]->Box_Height, 20);
    unit->Finish_Silo_Lines();
    EXPECT_EQ(unit->last_batch_started, 0);
    // The pattern is tied to the end of the line, so a load number that merely begins with 0 would
    // not be counted.
    EXPECT_EQ(logLines("batch.log").filter(QRegularExpression("Build Silo List: Load#0$")).size(), 2);
}

// An unmatched or empty card is a success with no lines; only a unit without silo rows gives
// false. In all three the traces of the previous load must be gone.
TEST_P(BatchUnitTest, LoadsThatUseNoneOfTheSilos) {
    struct Case {
        const char* name;
        QList<int> materials;
        bool deleteSilos;
        bool result;
    } cases[] = {
        {"card without the unit's materials", {9}, false, true},
        {"empty card", {}, false, true},
        {"unit without silo rows", {1}, true, false},
    };
    for (const Case& c : cases) {
        auto unit = build(1);
        // Deleted after the build, so the unit was built with silos and Load_silos() finds none.
        // This row comes last, since a later build of unit 1 would have no silos.
        if (c.deleteSilos)
            exec("delete from XQ_BU_SILOS where BUS_BU_NUMBER = 1");
        useMaterials(*unit, c.materials);
        const int height = unit->Silo_Height;
        // Leftovers of a previous load, planted to show that they are cleared even when no line is
        // made.
        unit->last_batch_started = 3;
        unit->last_batch_started_manualy = 2;
        unit->Batch_id[5] = 77;
        EXPECT_EQ(unit->Load_silos(), c.result) << c.name;
        EXPECT_EQ(unit->No_Of_Silos, 0) << c.name;
        EXPECT_EQ(unit->Silo_Height, height) << c.name; // not re-laid
        EXPECT_EQ(unit->last_batch_started, 0) << c.name;
        EXPECT_EQ(unit->last_batch_started_manualy, 0) << c.name;
        EXPECT_EQ(unit->Batch_id[5], 0) << c.name;
    }
}

TEST_P(BatchUnitTest, OperatorCorrectionsOfALine) {
    auto unit = build(3);
    useMaterials(*unit, {2}, 8);
    ASSERT_TRUE(unit->Load_silos());
    TSilo_Obj& s = *unit->Silos[1];
    unit->bu_Status = 21; // batch 2, weighing
    unit->last_batch_started = 2;
    // The expected differences and gauges below are all measured against this request of 400.
    s.Qnt_Req = 400;
    struct Case {
        const char* typed;
        QString diff;
        int gauge;
    } cases[] = {
        {"500", "100", 125},                              // exactly 100 apart: whole
        {"499.5", "99.5", 124},                           // below 100: to 0.01
        {"300.456", "-99.54", 75}, {"250.7", "-149", 62}, // truncated, not rounded
        {"abc", "-400", 0},
    };
    // For 499.5 the difference is 99.5 and the gauge 124.875, cut to 124. For 250.7 the difference
    // of -149.3 is past 100 in size, so it is cut to -149. Text that is no number counts as 0,
    // which gives -400. The actual is also written to slot 2, that of the last batch started.
    for (const Case& c : cases) {
        s.edt_actual_onexit(c.typed);
        EXPECT_EQ(s.Diff_Text, c.diff) << c.typed;
        EXPECT_EQ(s.Gauge, c.gauge) << c.typed;
        EXPECT_EQ(s.s_Batch_qnt[2], s.Qnt_Actual) << c.typed;
    }
    // The last entry counted as 0, so a total that had added up the five entries would not be 0
    // here.
    EXPECT_EQ(s.Qnt_Total, 0); // each exit replaced the previous actual
    // Requested per unit and in total, into the current batch's slot.
    s.edt_req_unit_onexit("25.5");
    // 25.5 per unit times the load of 8. The request goes to slot 3, one past the last batch
    // started, while the actuals above went to slot 2.
    EXPECT_EQ(s.Qnt_Req, 204);
    EXPECT_EQ(s.S_Batch_req[3], 204);
    EXPECT_EQ(s.Req_Text, "204");
    s.edt_qnt_req_onexit("100");
    // The other direction: a total of 100 divided by 8 gives 12.5 per unit.
    EXPECT_EQ(s.Req_Unit_Text, "12.5");
    EXPECT_EQ(s.S_Batch_req[3], 100);
    s.edt_qnt_req_onexit("0");
    // A request of 0 cannot be a divisor, so the gauge is set to 0 here, unlike a newly built line
    // without a quantity, which starts at full.
    EXPECT_EQ(s.Gauge, 0);
    s.edt_moisture_onexit("4.256");
    // Cut to hundredths, not rounded: 4.256 becomes 425, while the batch's slot keeps the value as
    // typed.
    EXPECT_EQ(s.Humidity_percent, 425);
    EXPECT_EQ(s.s_Batch_Moisture[2], 4.256);

    // The totals of the batches from the last one started.
    s.S_Batch_req = {};
    s.s_Batch_qnt = {};
    s.S_Batch_req[1] = 100;
    s.S_Batch_req[2] = 200;
    s.s_Batch_qnt[1] = 101;
    s.s_Batch_qnt[2] = 150.25;
    // With batch 2 as the last one started, slots 1 and 2 are summed to 300 and 251.25. The line
    // itself then shows batch 2 alone: 150.25 against 200 is -49.75, and 75.125 percent is cut to
    // 75.
    unit->Save_Qnt_To_Current_Batch();
    EXPECT_EQ(s.Qnt_Total_req, 300);
    EXPECT_EQ(s.Qnt_Total, 251.25);
    EXPECT_EQ(s.Qnt_Req, 200);
    EXPECT_EQ(s.Actual_Text, "150.25");
    EXPECT_EQ(s.Diff_Text, "-49.75");
    EXPECT_EQ(s.Gauge, 75);
}

TEST_P(BatchUnitTest, WeighedQuantityWithoutADocket) {
    // The clock is fixed because, without a docket, the row's keys are made from it: the date
    // becomes -20250303 and the time -140509. The minus sign keeps them apart from positive docket
    // and batch numbers.
    clock->set(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9)));
    auto unit = build(1);
    unit->Write_Qnt(2, 500, 498);
    auto q = Open_Sql("select * from XQ_SHD_BATCH_QNT");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("SBQ_PLANT").AsInteger(), kPlant);
    EXPECT_EQ(q->FieldByName("SBQ_SHD_NUMBER").AsInteger(), -20250303);
    EXPECT_EQ(q->FieldByName("SBQ_BATCH_ID").AsInteger(), -140509);
    // The stored number carries the unit as well as the silo: unit 1 and silo 2 give 100002.
    EXPECT_EQ(q->FieldByName("SBQ_SILO").AsInteger(), 100002);
    EXPECT_EQ(q->FieldByName("SBQ_TARGET_QNT").AsFloat(), 500);
    EXPECT_EQ(q->FieldByName("SBQ_ACTUAL_QNT").AsFloat(), 498);
    // A failed insert is skipped with an error line.
    refuseWrites("insert", "XQ_SHD_BATCH_QNT");
    // The caller must not be stopped by a lost record, so the error goes to the log with unit and
    // silo.
    EXPECT_NO_THROW(unit->Write_Qnt(3, 1, 1));
    EXPECT_EQ(readLines(path("err.log")).filter("Write_Qnt: unit 1 silo 3 not saved").size(), 1);
}

TEST_P(BatchUnitTest, TabShowsTheLinesInTheirChannels) {
    // Every silo gets its own quantity, 400 plus its number, so the text in a line tells which
    // silo it shows: 402 is silo 2.
    exec("update XQ_BU_SILOS set BUS_REQ_QNT = 400 + BUS_NUM");
    auto unit = build(3);
    useMaterials(*unit, {1, 2, 3});
    unit->Ticket->item_desc = "B30 concrete";
    unit->Ticket->Truck_No = "11-101";
    unit->Ticket->Truck_id = 101;
    unit->Ticket->Driver_name = "Dan Levi";
    unit->Ticket->Returned_Shd_Qnt = 1.5;
    // The card's texts are filled in before this call, and the labels are read straight after it.
    ASSERT_TRUE(unit->Load_silos());
    EXPECT_EQ(unit->lbl_item_desc->text(), "B30 concrete");
    EXPECT_EQ(unit->lbl_driver_truck->text(), "11-101/101/Dan Levi");
    EXPECT_EQ(unit->Lbl_Qnt->text(), "Qty 8,Returned 1.5");
    struct Case {
        int line;
        int channel;
        const char* req;
    } cases[] = {{1, 1, "402"}, {2, 1, "403"}, {3, 2, "401"}};
    for (const Case& c : cases) {
        const SiloLineControls& w = unit->Silo_Controls[size_t(c.line)];
        ASSERT_NE(w.Grp_box, nullptr);
        EXPECT_EQ(w.Grp_box->parentWidget(), unit->Channel_Controls[size_t(c.channel)].Grp_box) << c.line;
        const QString T = QString::number(1000 + c.line);
        EXPECT_EQ(w.Edt_Req->objectName(), "REQ_" + T);
        EXPECT_EQ(w.Edt_Req->text(), c.req);
        // Nothing has been weighed yet, so the actual and the difference show these marks instead
        // of a number.
        EXPECT_EQ(w.Edt_Actual->text(), "*");
        EXPECT_EQ(w.Edt_Diff->text(), "#");
        EXPECT_TRUE(w.Edt_Req->isReadOnly());
        EXPECT_EQ(unit->findChildren<QWidget*>("Silo_Desc_" + T).size(), 1);
    }
    unit->show();
    // Grabbing paints the whole tab into an image, which runs the drawing code without a screen.
    // The picture is saved only when the environment names a folder for it.
    const QPixmap shot = unit->grab();
    EXPECT_FALSE(shot.isNull());
    if (qEnvironmentVariableIsSet("SOVRANE_SHOT_DIR"))
        shot.save(qEnvironmentVariable("SOVRANE_SHOT_DIR") + "/batch_unit_tab.png");
    // Freeing the lines leaves the channel boxes.
    unit->Clear_silos();
    // The controls go together with their lines: the stored pointers are null and no edit field is
    // left in the tab, so the lines can be loaded anew into the same channel boxes.
    EXPECT_EQ(unit->No_Of_Silos, 0);
    EXPECT_EQ(unit->Silo_Controls[1].Grp_box, nullptr);
    EXPECT_EQ(unit->findChildren<QLineEdit*>().size(), 0);
    EXPECT_NE(unit->Channel_Controls[1].Grp_box, nullptr);
}

SOVRANE_DB_TEST(BatchUnitTest);

} // namespace batch_unit_test
