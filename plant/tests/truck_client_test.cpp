// The truck-tracking server link: what the plant tells the server (trucks, texts, trips with their
// geo-fences, the full resend after a handshake) and what the server's reports do to the work plan,
// the geo-fences and the messages. A server socket on loopback takes the link's frames.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "links/tests/udp_peer.h"
#include "plant/plant_context.h"
#include "plant/truck_client.h"
#include "testsupport/dispatch_fixture.h"
#include "testsupport/qt_print.h"

#include <QTimer>

namespace truck_client_test {

// Plays the truck server on a loopback socket against a real link, with a test database and a
// clock the tests set themselves. What the link sends is mostly read as field text from its
// XMT_Buffer; the handshake test also ticks the link and checks the frames on the wire. What it
// receives goes the other way: a frame is exchanged, exec_server_commands is run by hand and the
// tables are queried. Tests that send reports call registerLink first, since that starts the
// server's message numbers afresh.
constexpr int kDispatcher = 2;
constexpr int kPlant = 3;
constexpr int kReturnPlant = 4;
constexpr int kCustomer = 41;
constexpr int kSite = 2;
constexpr int kDest = 1;
constexpr int kDocket = 500;

class TruckClientTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // A fixed time makes expected values exact: the reports of 08:15 or 09:30 lie earlier on
        // the same day, and a report that falls back on the present time must give 10:00.
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        // The settings are written before the link is made and started, so that the port it finds
        // is the one of this test's peer.
        Put_INI("TR_SRVR", "SERVER_PORT", QString::number(server.port()));
        Put_INI("GENERAL", "LOG_TR_CLI", path("tr.log"));
        Put_INI("CONCRETE", "DISPATCHER", QString::number(kDispatcher));
        link = std::make_unique<TTrck_Client>();
        link->Client_code = kDispatcher;
        link->Client_id = QString::number(kDispatcher);
        link->dispatchers_list << link->Client_id;
        ASSERT_TRUE(link->Start_client());
        // The tests do the timer's work by hand. A running timer could add or take messages
        // between a call and the check of its result.
        link->Wdog_Timer->stop();
        // The peer needs the link's own port to send frames to it, so this waits until
        // Start_client has succeeded.
        server.setLinkPort(link->localPort());
    }
    void TearDown() override {
        // The link goes first, while the base fixture it was set up on still stands.
        link.reset();
        DispatchTest::TearDown();
    }

    DateTime now() const { return DateTime::fromQDateTime(clock->now()); }
    int today() const { return now().dayNumber(); }

    // A work-plan row: current (serial 0) or planned for today.
    void planRow(int truck, bool planned, int status, int gps, const QString& gsm = QString(),
                 int docket = 0) {
        // A planned row has the day number as its serial, which planValue needs to find it again;
        // TWP_DATE is today in both kinds. The driver is ten times the truck, so truck 12 appears
        // as DRIVER=120. Without a docket the docket's plant stays 0 as well.
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DATE", "TWP_STATUS", "TWP_DISPATCHER", "TWP_GPS_CODE",
                   "TWP_GSM_CODE", "TWP_DRIVER_CODE", "TWP_SD_PLANT", "TWP_SD_NUMBER", "TWP_PLANT"},
                  {truck, planned ? today() : 0, DateTime(double(today())).days(), status, kDispatcher, gps,
                   gsm, truck * 10, docket > 0 ? kPlant : 0, docket, kPlant});
        // The plan knows a truck by its id and a docket by its number text. This row joins the
        // two: id 12 is truck T-12.
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {truck, "T-" + QString::number(truck)});
    }

    void destinationWithFences(int fences) {
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {kCustomer, "Stone Works"});
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_ZIP", "SITE_CSTATE_CODE"},
                  {0, kCustomer, kSite, "", 7});
        putValueLine(3, 7, "North", {});
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_ACCOUNT_NUM", "DEST_WALKIN_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_DESCRIPTION",
                   "DEST_ADDRESS", "DEST_CITY_NAME"},
                  {kCustomer, 0, kSite, kDest, "Gate B", "1 Quarry Rd", "Hillton"});
        // The fence number is added to both coordinates, so fence 2 lies at 31000002 and 35000002
        // and cannot pass for fence 1. With 0 fences the destination exists but has no position.
        for (int code = 1; code <= fences; ++code)
            fence(kCustomer, kSite, kDest, code, 31000000 + code, 35000000 + code);
    }
    // Customers and plants share this table. A plant's fence has account 0 and the plant number in
    // the site column, as in fence(0, kPlant, 0, ...).
    void fence(int account, int site, int dest, int code, double lat, double lon) {
        insertRow("XQ_GEO_FENCES",
                  {"GOF_ACCOUNT_NUM", "GOF_WALKIN_NUM", "GOF_SITE_NUM", "GOF_DEST_NUM", "GOF_STATUS_CODE",
                   "GOF_CODE", "GOF_LOCATION_NS", "GOF_LOCATION_EW", "GOF_FENCE_NS", "GOF_FENCE_EW",
                   "GOF_FIXED"},
                  {account, 0, site, dest, 1, code, lat, lon, 100, 200, "F"});
    }
    // The return plant differs from the shipping plant, so a trip that mixed them up would show:
    // REF_S must be P3 and REF_R must be P4.
    void docket(int truck) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_TRUCK_NO", "SHD_DISPATCHER", "SHD_CUST_CODE",
                   "SHD_WALKIN_CUST_BR", "SHD_SITE", "SHD_DEST_NUM", "SHD_RET_PLANT_NUM", "SHD_QNT",
                   "SHD_ITEM", "SHD_STATUS", "SHD_PHIS_PLANT"},
                  {kPlant, kDocket, "T-" + QString::number(truck), kDispatcher, kCustomer, 0, kSite, kDest,
                   kReturnPlant, 7.5, "B30", 1, kPlant});
    }

    // The queued messages not yet taken, each as its CMD and its fields (MSGID left out).
    QStringList queued() {
        // Reads without removing anything: the messages stay in XMT_Buffer and m_seen marks how
        // far earlier calls have come. A test may drop the result just to move the mark. This
        // holds only while nothing is taken from the buffer, so it is of no use once the link has
        // begun to transmit.
        QStringList out;
        for (size_t i = m_seen; i < link->XMT_Buffer.size(); ++i)
            out << link->XMT_Buffer[i]->Msg_Fields.join(",");
        m_seen = link->XMT_Buffer.size();
        return out;
    }
    // Shortens each message to its command, with the truck behind a colon if it names one:
    // CMD=26,TR=12 becomes 26:12, while a fence message is just 31. It reads through queued(), so
    // it moves the same mark.
    QStringList commands() {
        QStringList out;
        for (const QString& m : queued())
            out << Field_Value(m.split(','), "CMD") +
                       (m.contains("TR=") ? ":" + Field_Value(m.split(','), "TR") : "");
        return out;
    }

    // A server data message to the link, handled as the timer's step would.
    void fromServer(const QString& fields) {
        // The number is raised before use, so the first report after registerLink is 1. The link
        // must answer with exactly one acknowledgement of that number. A failed ASSERT leaves only
        // this helper: the report is then not handled, but the calling test runs on.
        const QString body = "MSGID=" + QString::number(++m_serverNumber) + "," + fields;
        ASSERT_EQ(server.exchangeFrame("M", body),
                  QStringList{"A:" + With_Crc("MSGID=" + QString::number(m_serverNumber))});
        link->exec_server_commands();
    }
    // The handshake frame draws no immediate answer, unlike a data message, which is acknowledged
    // at once.
    void registerLink() {
        ASSERT_EQ(server.exchangeFrame("C", "MSGID=0,CMD=12"), QStringList());
        m_serverNumber = 0;
    }

    // Serial 0 reads the truck's current row and today() its planned one. The column name becomes
    // part of the query text.
    QVariant planValue(int truck, int serial, const char* column) {
        return scalar(
            QStringLiteral("select %1 from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %2 and TWP_SERIAL = %3")
                .arg(column)
                .arg(truck)
                .arg(serial));
    }

    UdpPeer server;
    std::unique_ptr<TTrck_Client> link;

private:
    size_t m_seen = 0;
    int m_serverNumber = 0;
};

// The rows pair each rule with a case. A planned row goes out as ST=99 and a current row of status
// 0 as 98, while status 4 stays 4. Provider 7 is sent as it is; an empty or 0 provider becomes 1.
TEST_P(TruckClientTest, OpenTrucksAreAnnouncedOnce) {
    planRow(11, true, 0, 901, "7");
    planRow(12, false, 0, 902);
    planRow(13, false, 4, 903, "0");
    planRow(14, false, 2, 0);     // no GPS code
    planRow(15, false, 100, 905); // day ended
    EXPECT_EQ(link->send_truck_2_truck_server(0, kDispatcher), 3);
    EXPECT_EQ(queued(), (QStringList{"CMD=21,TR=11,GPSID=901,DRIVER=110,ST=99,TR_PROVIDER=7",
                                     "CMD=21,TR=12,GPSID=902,DRIVER=120,ST=98,TR_PROVIDER=1",
                                     "CMD=21,TR=13,GPSID=903,DRIVER=130,ST=4,TR_PROVIDER=1"}));
    // The result counts the open trucks, not the messages queued: it is 3 again although all three
    // were announced before.
    EXPECT_EQ(link->send_truck_2_truck_server(0, kDispatcher), 3);
    EXPECT_EQ(queued(), QStringList());
    // Withdrawing truck 12 also makes the link forget it, so the next round announces 12 alone.
    link->remove_truck_2_truck_server(12);
    EXPECT_EQ(commands(), QStringList{"26:12"});
    link->send_truck_2_truck_server(0, kDispatcher);
    EXPECT_EQ(commands(), QStringList{"21:12"});
}

TEST_P(TruckClientTest, DueTextMessagesGoOnceAndAreDeleted) {
    planRow(12, false, 0, 902);
    planRow(13, false, 4, 903);
    // Truck 13 is announced beforehand, and the dropped queued() call skips that message. What is
    // compared below comes from the texts alone.
    link->send_truck_2_truck_server(13, 0);
    queued();
    putValueLine(35, 5, "Come back to the plant", {});
    const struct {
        int number, truck, type;
        const char* text;
        double due;
    } messages[] = {
        {1, 12, 0, "Gate code 4411", -0.01},
        {2, 13, 5, "", -0.001},
        {3, 13, 0, "Later", 0.01},
    };
    // A message for a truck has the negative truck id as its destination. The due times are in
    // days: -0.01 is 14.4 minutes ago and 0.01 is 14.4 minutes ahead, so message 3 must wait.
    for (const auto& m : messages)
        insertRow("XQ_MESSAGES",
                  {"MSG_NUMBER", "MSG_DESTINATION", "MSG_TYPE", "MSG_DESCRIPTION", "MSG_TO_DO_DATE"},
                  {m.number, -m.truck, m.type, m.text, now().days() + m.due});
    link->xmt_truck_msgs();
    // Truck 12 was not announced: announced for the text, then withdrawn again.
    EXPECT_EQ(queued(), (QStringList{"CMD=21,TR=12,GPSID=902,DRIVER=120,ST=98,TR_PROVIDER=1",
                                     "CMD=22,TR=12,TR_MSG=Gate code 4411", "CMD=26,TR=12",
                                     "CMD=22,TR=13,TR_MSG=Come back to the plant"}));
    // The row left is the message that is not due yet.
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 1);
    link->xmt_truck_msgs();
    EXPECT_EQ(queued(), QStringList());
    EXPECT_EQ(link->Xmted_trucks, QStringList{"13"});
}

// The reference of a destination packs its key: A41aW0wS2sD1d is account 41, walk-in 0, site 2,
// destination 1. A plant is just P and its number.
TEST_P(TruckClientTest, TripSendsFencesOnceThenTheTrip) {
    planRow(12, false, 1, 902);
    destinationWithFences(2);
    fence(0, kPlant, 0, 1, 32000000, 34000000);
    docket(12);
    link->start_trip(kPlant, kDocket, true);
    const QString dest = "A41aW0wS2sD1d";
    const QStringList first = queued();
    // Six messages: the truck, one for each of the two destination fences, one for each plant, and
    // the trip. The ASSERT also guards the indexing below.
    ASSERT_EQ(first.size(), 6) << first.join(" | ").toStdString();
    EXPECT_EQ(first[0], "CMD=21,TR=12,GPSID=902,DRIVER=120,ST=1,TR_PROVIDER=1");
    EXPECT_EQ(first[1], "CMD=31,REF=" + dest +
                            ",DESC=Stone Works@Gate B,REF_TYPE=D,LAT=31000001,LON=35000001,HSTYP=1,LATO=100,"
                            "LONGO=200,GOFID=1,ADDR=1 Quarry Rd,CITY=Hillton,STATE=North,FIX=F")
        << first[1].toStdString();
    EXPECT_TRUE(first[2].startsWith("CMD=31,REF=" + dest)) << first[2].toStdString();
    EXPECT_TRUE(first[2].contains("GOFID=2"));
    EXPECT_EQ(first[3],
              "CMD=31,LAT=32000000,LON=34000000,HSTYP=1,LATO=100,LONGO=200,GOFID=1,REF=P3,REF_TYPE=P,FIX=F");
    // Plant 4 has no fence, so its message carries the reference and type without a position.
    EXPECT_EQ(first[4], "CMD=31,REF=P4,REF_TYPE=P");
    EXPECT_EQ(first[5], "CMD=23,TR=12,REF_S=P3,TQTY=7.5,TITEM=B30,REF_D=" + dest + ",REF_R=P4,TNUM=500");

    // The same day: the trip alone. The next day the destination goes again, the plants do not.
    link->start_trip(kPlant, kDocket, true);
    EXPECT_EQ(commands(), QStringList{"23:12"});
    clock->set(clock->now().addDays(1));
    link->start_trip(kPlant, kDocket, true);
    // The two 31 messages are the destination's two fences.
    EXPECT_EQ(commands(), (QStringList{"31", "31", "23:12"}));
}

TEST_P(TruckClientTest, DestinationWithoutFencesGoesShort) {
    planRow(12, false, 1, 902);
    destinationWithFences(0);
    exec("update XQ_SITES set SITE_ZIP = '40500'");
    docket(12);
    link->start_trip(kPlant, kDocket, true);
    const QStringList sent = queued();
    // The first message announces the truck and the second is the destination, so at least two
    // must be there before sent[1] is read.
    ASSERT_GE(sent.size(), 2);
    // Without a fence there is no position, fix or fence number. The text is also built
    // differently: CMD comes last, and DESC puts the destination before the customer, the reverse
    // of the message with fences.
    EXPECT_EQ(sent[1], "REF=A41aW0wS2sD1d,DESC=Gate B@Stone Works,REF_TYPE=D,ADDR=1 Quarry Rd,CITY=Hillton,"
                       "STATE=North,ZIP=40500,CMD=31")
        << sent[1].toStdString();
    // A docket whose truck is unknown gives no trip.
    exec("update XQ_SHIP_DOCK set SHD_TRUCK_NO = 'NONE'");
    link->start_trip(kPlant, kDocket, true);
    EXPECT_EQ(queued(), QStringList());
}

TEST_P(TruckClientTest, HandshakeResendsTheWholePicture) {
    // Only truck 12's row carries a docket, so only its announcement is followed by places and a
    // trip.
    planRow(12, false, 2, 902, QString(), kDocket);
    planRow(13, false, 0, 903);
    destinationWithFences(0);
    docket(12);
    registerLink();
    ASSERT_TRUE(link->Do_refresh_link);
    // A leftover entry that must be gone afterwards: the resend withdraws all trucks with 26:* and
    // builds the list anew.
    link->Xmted_trucks << "77";
    link->perform_Refresh_link(kDispatcher);
    // Each truck's trip right after its own announcement.
    EXPECT_EQ(commands(), (QStringList{"12", "26:*", "21:12", "31", "31", "31", "33:12", "21:13"}));
    EXPECT_FALSE(link->Do_refresh_link);
    EXPECT_EQ(link->Xmted_trucks, (QStringList{"12", "13"}));
    // The refresh runs once per handshake: with the flag cleared, a second call queues nothing.
    link->perform_Refresh_link(kDispatcher);
    EXPECT_EQ(queued(), QStringList());

    // On the wire, in order, each once: the server acknowledges every frame.
    QStringList wire;
    // Each round moves the test clock by 100 ms. The limit of 2000 rounds, 200 seconds of clock
    // time, ends the loop if messages fail to come.
    for (int tick = 0; tick < 2000 && wire.size() < 8; ++tick) {
        clock->advanceMSecs(100);
        link->Wdog_tick();
        for (const QString& frame : server.take()) {
            QStringList fields;
            int number = 0;
            ASSERT_EQ(Check_Rcvd_Frame(frame.mid(2), fields, number), kFrameGood) << frame.toStdString();
            // Frames of command 10 are acknowledged like the others but are not part of the
            // resend, so they are not counted.
            if (Field_Value(fields, "CMD") != "10")
                wire << Field_Value(fields, "CMD");
            server.sendFrame("A", "MSGID=" + QString::number(number));
        }
        // The acknowledgement reaches the link through the event loop, which no one else runs
        // here. It has to turn before the next tick.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    EXPECT_EQ(wire, (QStringList{"12", "26", "21", "31", "31", "31", "33", "21"}));
}

TEST_P(TruckClientTest, ServerStatesChangeTheWorkPlan) {
    registerLink();
    // 98: the planned row is started even when the truck already has a current row.
    planRow(12, true, 0, 902);
    planRow(13, true, 0, 903);
    // Truck 13 already has a current row, with a status and plant unlike the planned row's. If the
    // start overwrote it, the 3 and 9 checked below would be lost.
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT"}, {13, 0, 3, 9});
    fromServer("CMD=51,TIME=202603050815,TR=12,ST=98,REF_TYPE=P,REF=P6,LAT=1,LON=2");
    fromServer("CMD=51,TIME=202603050820,TR=13,ST=98,REF_TYPE=D,REF=A1aW0wS1sD0d,LAT=1,LON=2");
    EXPECT_EQ(planValue(12, today(), "TWP_STATUS").toInt(), 101);
    EXPECT_EQ(planValue(12, today(), "TWP_XMT_STATUS").toInt(), kDispatcher);
    // Truck 12 had no current row: the start made one from the planned row, with its GPS code,
    // status 0 and the report's TIME of 08:15 as the start.
    EXPECT_EQ(planValue(12, 0, "TWP_STATUS").toInt(), 0);
    EXPECT_EQ(planValue(12, 0, "TWP_GPS_CODE").toInt(), 902);
    EXPECT_EQ(planValue(12, 0, "TWP_XMT_STATUS").toInt(), kDispatcher);
    EXPECT_DOUBLE_EQ(planValue(12, 0, "TWP_START_DATETIME").toDouble(), at(2026, 3, 5, 8, 15).days());
    EXPECT_EQ(planValue(13, today(), "TWP_STATUS").toInt(), 101);
    EXPECT_EQ(planValue(13, 0, "TWP_STATUS").toInt(), 3);
    EXPECT_EQ(planValue(13, 0, "TWP_PLANT").toInt(), 9);

    // 99 ends the day; a TIME that is no date takes now.
    fromServer("CMD=52,TIME=2026AA050815,TR=12,ST=99,REF_TYPE=P,REF=P6");
    EXPECT_EQ(planValue(12, 0, "TWP_STATUS").toInt(), 100);
    // The plant comes from the report's REF=P6; the plan row said 3.
    EXPECT_EQ(planValue(12, 0, "TWP_PLANT").toInt(), 6);
    EXPECT_DOUBLE_EQ(planValue(12, 0, "TWP_END_DATETIME").toDouble(), now().days());

    // A row without a docket takes any state as it is.
    fromServer("CMD=51,TR=13,ST=2");
    EXPECT_EQ(planValue(13, 0, "TWP_STATUS").toInt(), 2);
}

TEST_P(TruckClientTest, StateAheadMovesTheStatusMachineStepByStep) {
    registerLink();
    const struct {
        int line, next, docketDigit;
        bool returned;
    } chain[] = {{0, 1, 0, false}, {1, 2, 1, false}, {2, 3, 2, false}, {3, 4, 3, false},
                 {4, 5, 4, false}, {5, 6, 5, false}, {6, 7, 6, false}, {7, 0, 8, true}};
    for (const auto& c : chain)
        putValueLine(3230, c.line, "S" + QString::number(c.line),
                     {{"NEXT_STATUS", c.next},
                      {"SHIP_DOCK_STATUS", c.docketDigit},
                      {"RETURNED_TO_PLANT", c.returned}});
    plantWithAllDayFrame(kPlant);
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {12, "T-12"});
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_STATUS", "SHD_CUST_CODE"},
              {kPlant, kDocket, kPlant, 4, kCustomer});
    insertRow("XQ_TRC_WORK_PLAN",
              {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_PLANT", "TWP_SD_NUMBER",
               "TWP_OUT_OF_PLANT"},
              {12, 0, 4, kPlant, kPlant, kDocket, "T"});
    fromServer("CMD=51,TIME=202603050930,TR=12,ST=6,LAT=31500000,LON=35100000");
    EXPECT_EQ(planValue(12, 0, "TWP_STATUS").toInt(), 6);
    EXPECT_EQ(scalar("select SHD_STATUS from XQ_SHIP_DOCK").toInt(), 6);
    // A state behind the row's is set directly; the docket stays.
    fromServer("CMD=51,TR=12,ST=2");
    EXPECT_EQ(planValue(12, 0, "TWP_STATUS").toInt(), 2);
    EXPECT_EQ(scalar("select SHD_STATUS from XQ_SHIP_DOCK").toInt(), 6);
}

TEST_P(TruckClientTest, ServerFencesAndEmergencyCalls) {
    registerLink();
    fromServer("CMD=31,REF=A41aW0wS2sD1d,REF_TYPE=D,HSTYP=3,GOFID=2,LAT=31000100,LON=35000200,LATO=50,LONGO="
               "60,FIX=T");
    fromServer("CMD=31,REF=P3,REF_TYPE=P,HSTYP=1,GOFID=1,LAT=32000000,LON=34000000,LATO=10,LONGO=10,FIX=F");
    // A fence with a latitude of 0 is not stored, which the count of two below confirms.
    fromServer("CMD=31,REF=P3,REF_TYPE=P,HSTYP=1,GOFID=5,LAT=0,LON=34000000");
    // The server moves a fence and changes its type: the fence of that number is replaced.
    fromServer("CMD=31,REF=P3,REF_TYPE=P,HSTYP=2,GOFID=1,LAT=32000001,LON=34000001,LATO=10,LONGO=10");
    EXPECT_EQ(scalar("select count(*) from XQ_GEO_FENCES").toInt(), 2);
    // HSTYP lands in GOF_STATUS_CODE and GOFID in GOF_CODE, and the reference is taken apart into
    // account, site and destination.
    EXPECT_EQ(scalar("select GOF_FIXED from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = 41 and GOF_SITE_NUM = 2"
                     " and GOF_DEST_NUM = 1 and GOF_CODE = 2 and GOF_STATUS_CODE = 3")
                  .toString(),
              "T");
    EXPECT_EQ(
        scalar("select GOF_LOCATION_NS from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = 0 and GOF_SITE_NUM = 3"
               " and GOF_STATUS_CODE = 2")
            .toLongLong(),
        32000001);

    fromServer("CMD=53,TR=12");
    EXPECT_EQ(scalar("select MSG_DESCRIPTION from XQ_MESSAGES where MSG_DESTINATION = 0").toString(),
              "Emergency Call From:12");
    EXPECT_TRUE(link->RCV_Buffer.empty());
}

TEST_P(TruckClientTest, PlantStartsAndStopsTheLink) {
    planRow(12, false, 0, 902);
    // The steps have to be installed before Plant().steps can start the link. The link started
    // here is a second one, beside the fixture's own.
    Install_Truck_Link_Steps();
    PlantCycleSteps& steps = Plant().steps;
    steps.Start_Truck_Link(kDispatcher);
    TTrck_Client* started = Truck_Link();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->Client_id, QString::number(kDispatcher));
    EXPECT_EQ(started->dispatchers_list, QStringList{QString::number(kDispatcher)});
    EXPECT_EQ(started->host_port, server.port());
    EXPECT_EQ(started->comm_log_name, "TR_CLI");
    EXPECT_TRUE(started->Wdog_Timer->isActive());
    started->Wdog_Timer->stop();
    // Nothing goes to a server that has not answered the handshake.
    steps.Truck_Server_Step(kDispatcher);
    EXPECT_TRUE(started->XMT_Buffer.empty());
    // Set by hand in place of a handshake. The next step then queues one message, for the one
    // truck in the plan.
    started->client_registered = true;
    steps.Truck_Server_Step(kDispatcher);
    EXPECT_EQ(started->XMT_Buffer.size(), 1u);
    // A closing program stops the link's watchdog.
    started->Wdog_Timer->start();
    Service_Flags().Kill_Server = true;
    started->Wdog_tick();
    EXPECT_FALSE(started->Wdog_Timer->isActive());
    // The flag belongs to the whole process, so it is put back for the tests that follow.
    Service_Flags().Kill_Server = false;
}

// A report the database refuses is logged and not tried again every second; the reports behind it
// are handled all the same.
TEST_P(TruckClientTest, AFailingReportHoldsUpNoOther) {
    registerLink();
    insertRow("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS"}, {13, 0, 3});
    refuseWrites("update", "XQ_TRC_WORK_PLAN");
    // Both frames are sent before any handling, so fromServer does not fit here: it would handle
    // each report on its own. The refused update is first in line and the emergency call waits
    // behind it.
    server.exchangeFrame("M", "MSGID=1,CMD=51,TR=13,ST=1");
    server.exchangeFrame("M", "MSGID=2,CMD=53,TR=13");
    link->exec_server_commands();
    EXPECT_EQ(planValue(13, 0, "TWP_STATUS").toInt(), 3);
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES where MSG_DESTINATION = 0").toInt(), 1);
    // The refused report has left the buffer too, so a later run will not meet it again.
    EXPECT_TRUE(link->RCV_Buffer.empty());
    EXPECT_FALSE(sink->messages.isEmpty());
}

SOVRANE_DB_TEST(TruckClientTest);

} // namespace truck_client_test
