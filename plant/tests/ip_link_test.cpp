// The IP-message socket of the test plant's type-1 unit against real UDP peers on loopback: the
// controller (127.0.0.1, the unit's IP_ADDR) and a stranger on another loopback address.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "links/tests/udp_peer.h"
#include "links/tiris_reader.h"
#include "links/yzo_udp.h"
#include "plant/forms/batch_unit_tab.h"
#include "testsupport/plant_fixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSerialPort>
#include <QTimer>
#include <QUdpSocket>

namespace ip_link_test {

constexpr int kUnit = 1; // the test plant's IP-message unit

class IpLinkTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_IP_LOG", path("ip.log"));
        unit = buildUnit();
        ASSERT_NE(unit->Ip.msg_tcp_udp, nullptr);
        unitPort = quint16(unit->Ip.msg_tcp_udp->udpSock->GetPort().toUInt());
        ASSERT_GT(unitPort, 0);
        ASSERT_TRUE(controller.bind(QHostAddress("127.0.0.1"), 0));
        ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.2"), 0));
    }
    // The unit's lines about what it received: the socket's own notices (that it listens, ...) reach
    // the same log later, from its thread, and must not pass for the answer to a datagram.
    QStringList ipLog() { return readLines(path("ip.log")).filter("IP_LOG->RCV IP Msg"); }
    static std::unique_ptr<TBatch_Unit> buildUnit() {
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", kUnit}});
        auto built = std::make_unique<TBatch_Unit>();
        built->resize(1000, 600);
        built->Bu_Plant = kPlant;
        built->Bu_Type = 1;
        built->Bu_Num = kUnit;
        built->Bu_Serial = 1;
        built->Build(nullptr, *q, true);
        return built;
    }
    int logLines() { return int(ipLog().size()); }
    // Sends the datagram and waits until the unit took it or logged it.
    void deliver(QUdpSocket& from, const QByteArray& datagram) {
        const int lines = logLines();
        const qsizetype taken = unit->Ip.Rcv_Buffer.size();
        from.writeDatagram(datagram, QHostAddress::LocalHost, unitPort);
        ASSERT_TRUE(pumpUntil([&] { return unit->Ip.Rcv_Buffer.size() > taken || logLines() > lines; }));
    }

    std::unique_ptr<TBatch_Unit> unit;
    quint16 unitPort = 0;
    QUdpSocket controller, stranger;
};

TEST_P(IpLinkTest, ControllersMessagesReachTheUnitInTheirForm) {
    deliver(controller, QByteArray("S0100012300000102\0", 19));
    const QString from = "127.0.0.1:" + QString::number(controller.localPort());
    ASSERT_EQ(unit->Ip.Rcv_Buffer, QStringList{from + ">S0100012300000102"});
    // A controller that writes the address part itself: the line still names the sender.
    deliver(controller, "10.9.9.9:4000>E01");
    EXPECT_EQ(unit->Ip.Rcv_Buffer.last(), from + ">E01");
    auto* label = unit->findChild<QLabel*>("lbl_last_rcvd");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), from + ">E01");
}

TEST_P(IpLinkTest, OtherSendersAndBadDatagramsAreDroppedAndLogged) {
    const struct {
        const char* what;
        bool fromController;
        QByteArray datagram;
        const char* logged;
    } cases[] = {
        {"another address", false, "S0100012300000102", "not from the controller: 127.0.0.2:"},
        {"short", true, "S1", "refused (short)"},
        {"oversized", true, QByteArray(500, '1'), "refused (oversized)"},
        {"garbage", true, "\x01\x02zz\x7f", "refused (garbage)"},
    };
    for (const auto& c : cases) {
        const int lines = logLines();
        deliver(c.fromController ? controller : stranger, c.datagram);
        const QStringList log = ipLog().mid(lines);
        ASSERT_EQ(log.size(), 1) << c.what << log.join("|").toStdString();
        EXPECT_TRUE(log.first().contains(c.logged)) << c.what << ": " << log.first().toStdString();
        EXPECT_TRUE(unit->Ip.Rcv_Buffer.isEmpty()) << c.what;
        EXPECT_EQ(unit->last_rcvd_msg_for_display, "") << c.what;
    }
}

TEST_P(IpLinkTest, UnitWithATagReaderSectionOpensItsReader) {
    EXPECT_EQ(unit->Frm_Tiris, nullptr); // no TIRIS1 section
    QProcess socat;
    socat.start("socat", {"pty,raw,echo=0,link=" + path("reader"), "pty,raw,echo=0,link=" + path("unit")});
    ASSERT_TRUE(socat.waitForStarted());
    ASSERT_TRUE(
        pumpUntil([&] { return QFileInfo::exists(path("reader")) && QFileInfo::exists(path("unit")); }));
    Put_INI("TIRIS1", "Port", "2");
    Put_INI("TIRIS1", "Wt_f_cler", "4");
    Put_INI("TIRIS1", "Device", QFileInfo(path("unit")).canonicalFilePath());
    auto withReader = buildUnit();
    ASSERT_NE(withReader->Frm_Tiris, nullptr);
    EXPECT_EQ(withReader->Frm_Tiris->Unit_id, kUnit);
    EXPECT_TRUE(withReader->Frm_Tiris->Com1->isOpen());
    EXPECT_TRUE(withReader->Frm_Tiris->ChkForNum->isActive());
    withReader.reset();
    // Without a device of its own, port 2 is the second serial device.
    Put_INI("TIRIS1", "Device", "");
    auto mapped = buildUnit();
    ASSERT_NE(mapped->Frm_Tiris, nullptr);
    EXPECT_EQ(mapped->Frm_Tiris->Device, "/dev/ttyS1");
    mapped.reset();
    socat.terminate();
    socat.waitForFinished();
}

SOVRANE_DB_TEST(IpLinkTest);

} // namespace ip_link_test
