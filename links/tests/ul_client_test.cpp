// The UL link against a controller simulator on loopback: a TCP server in the test that records the
// records it gets and answers as the test says. The watchdog is stepped with the clock.

#include "core/runtime/ini.h"
#include "links/tests/udp_peer.h"
#include "links/tests/ul_peer.h"
#include "links/ul_client.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace ul_client_test {

constexpr int kErrors = 3590;

class UlClientTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Put_INI("GENERAL", "LOG_UL_LOG", path("ul.log"));
        Put_Value_Line(kErrors, 2, "Refused", {{"NUM_OF_RETRIES", 2}, {"WAIT_FOR_RETRY", 30}});
        client = std::make_unique<TUL_Client>();
        client->host = QStringLiteral("127.0.0.1");
        client->port = sim.port();
        client->Error_tbl = kErrors;
    }
    void TearDown() override {
        client.reset();
        DbTest::TearDown();
    }

    // Steps the clock and the watchdog until the condition holds; the milliseconds it took.
    qint64 runUntil(const std::function<bool()>& done, int maxTicks = 3000) {
        const QDateTime from = clock->now();
        for (int i = 0; i < maxTicks && !done(); ++i) {
            clock->advanceMSecs(100);
            client->Wdog_tick();
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(done());
        return from.msecsTo(clock->now());
    }
    void connectClient(bool synchronised) {
        client->ul_Syncronised = synchronised;
        client->do_connect();
        ASSERT_TRUE(pumpUntil([&] { return !client->thread_active && sim.peer; }));
        ASSERT_EQ(client->Comm_status, 1);
    }
    // The next record the controller gets, answered with the lines given.
    QString nextRecord(const QByteArray& answer) {
        const int seen = int(sim.records.size());
        runUntil([&] { return sim.records.size() > seen; });
        if (sim.records.size() <= seen)
            return {};
        if (!answer.isEmpty()) {
            sim.answer(answer);
            // An answer that never completes leaves the wait to the clock's time-out.
            pumpUntil([&] { return client->Comm_status != 2; }, 300);
        }
        return sim.records.at(seen);
    }
    int refusals() {
        int n = 0;
        for (const QString& l : readLines(path("ul.log")))
            n += l.contains("Refused (") ? 1 : 0;
        return n;
    }

    ControllerSim sim;
    std::unique_ptr<TUL_Client> client;
};

TEST_P(UlClientTest, FirstConnectionSendsTheTimeBeforeQueuedRecords) {
    client->Add_msg_2_buff("T002501\rT007D=1\rT003501", kUlTicket, "T017", "T021");
    client->Ul_responsed = false;
    connectClient(false);
    const QString sync = nextRecord("W017\x04\r");
    EXPECT_EQ(sync, "W00101-Jan-2025 09:05");
    EXPECT_EQ(nextRecord("T017\x04\r"), "T002501\rT007D=1\rT003501");
    EXPECT_TRUE(client->XMT_Buff.empty());
    EXPECT_TRUE(client->Ul_responsed);
}

TEST_P(UlClientTest, PollAnnouncingResultsFetchesThem) {
    connectClient(true);
    EXPECT_EQ(nextRecord("\x16\x06"
                         "c\x04\r"),
              "POLL:  1");
    EXPECT_EQ(client->Ul_status_code, 3);
    EXPECT_EQ(nextRecord("T014\r0042\rEND\x04\r"), "T013");
    EXPECT_FALSE(client->Ul_Data_available);
    ASSERT_TRUE(client->Data_avail);
    auto results = client->Get_Data_record();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Data_fields, (QStringList{"T014", "0042", "END\x04"}));
    EXPECT_FALSE(client->Data_avail);
}

TEST_P(UlClientTest, RefusedTicketIsRetriedAfterTheTablesWait) {
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    EXPECT_EQ(client->Ul_status_code, 1);
    client->Add_msg_2_buff("T002502", kUlTicket, "T017", "T021");
    EXPECT_EQ(nextRecord("T021B\x04\r"), "T002502");
    EXPECT_EQ(client->Ul_status_code, 2);
    ASSERT_EQ(client->XMT_Buff.size(), 1u);
    EXPECT_EQ(client->XMT_Buff.front()->num_of_xmt, 1);
    const int seen = int(sim.records.size());
    const qint64 waited = runUntil([&] { return sim.records.size() > seen; });
    EXPECT_GE(waited, 30000);
    EXPECT_LT(waited, 30000 + 2000 + 500);
}

TEST_P(UlClientTest, RetryTableDropsAndResets) {
    Put_Value_Line(kErrors, 92, "Unknown",
                   {{"NUM_OF_RETRIES", 1}, {"WAIT_FOR_RETRY", 5}, {"RESET_COMM", true}});
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    // NUM_OF_RETRIES 1: dropped at the third failure, and the link reset.
    client->Add_msg_2_buff("T0066", kUlTicketCancel, "T017", "T021");
    for (int failure = 1; failure <= 3; ++failure) {
        EXPECT_EQ(nextRecord("?\x04\r"), "T0066") << failure;
        if (failure < 3)
            EXPECT_EQ(client->Ul_status_code, kUlUnknownAnswer);
    }
    // The reset emptied the queue; a reconnection queues only its poll.
    for (const auto& m : client->XMT_Buff)
        EXPECT_EQ(m->Msg_type, kUlPoll);
    EXPECT_EQ(client->Ul_status_code, 0);
}

TEST_P(UlClientTest, ControllerDownOrLost) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    client->port = closedPort;
    client->do_connect();
    ASSERT_TRUE(pumpUntil([&] { return !client->thread_active; }));
    EXPECT_EQ(client->Comm_status, 0);
    EXPECT_EQ(clock->now().msecsTo(client->Next_Xmt_Time), 25920);

    client->port = sim.port();
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    sim.peer->abort();
    pumpUntil([] { return false; }, 200);
    client->Poll_Ul(true);
    EXPECT_EQ(client->Ul_status_code, kUlConnectionLost);
    EXPECT_EQ(client->Comm_status, 0);
}

TEST_P(UlClientTest, BadAnswersAreRefusedOnce) {
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    client->Read_Time_Out = 500;
    const struct {
        const char* what;
        QByteArray answer;
        int code;
    } cases[] = {
        {"cut before its end", "T01", kUlNoAnswer},
        {"a line without EOT", "T017\r", kUlNoAnswer},
        {"garbage", "\x01\x02zz\x04\r", kUlUnknownAnswer},
        {"oversized", QByteArray(5000, 'x'), kUlNoAnswer},
    };
    for (const auto& c : cases) {
        client->XMT_Buff.clear();
        client->Ul_status_code = 0;
        client->Add_msg_2_buff("T0067", kUlTicketCancel, "T017", "T021");
        const int before = refusals();
        EXPECT_EQ(nextRecord(c.answer), "T0067") << c.what;
        runUntil([&] { return refusals() > before; });
        EXPECT_EQ(refusals(), before + 1) << c.what;
        EXPECT_EQ(client->Ul_status_code, c.code) << c.what;
        EXPECT_TRUE(client->RCV_Buff.empty()) << c.what;
        ASSERT_EQ(client->XMT_Buff.size(), 1u) << c.what;
        EXPECT_EQ(client->XMT_Buff.front()->num_of_xmt, 1) << c.what;
    }
}

// The controller closes in the middle of its answer to a ticket: the loss shows in the status code,
// and the ticket goes again, uncounted, once the link is back.
TEST_P(UlClientTest, ATicketCutOffByAClosedConnectionGoesAgain) {
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    client->Ul_responsed = false;
    client->Add_msg_2_buff("T002503", kUlTicket, "T017", "T021");
    QTcpSocket* first = sim.peer;
    EXPECT_EQ(nextRecord("T01"), "T002503");
    first->abort();
    ASSERT_TRUE(pumpUntil([&] { return client->Comm_status == 0; }));
    EXPECT_EQ(client->Ul_status_code, kUlConnectionLost);
    ASSERT_EQ(client->XMT_Buff.size(), 1u);
    EXPECT_EQ(client->XMT_Buff.front()->num_of_xmt, 0);
    // Reconnected, the same ticket goes first.
    runUntil([&] { return sim.peer != first && client->Comm_status == 1; });
    EXPECT_EQ(nextRecord("T017\x04\r"), "T002503");
    EXPECT_TRUE(client->Ul_responsed);
    for (const auto& m : client->XMT_Buff)
        EXPECT_NE(m->Msg_type, kUlTicket);
}

// A controller that never ends its answer, or never falls silent, no longer holds the record: the
// pass ends with an error code, and an endless answer is not kept.
TEST_P(UlClientTest, AnEndlessOrChatteringControllerGetsAnErrorCode) {
    connectClient(true);
    nextRecord("\x16\x06"
               "A\x04\r");
    const struct {
        const char* what;
        bool beforeTheRecord; // chatter while the link waits for silence
        QByteArray line;      // sent every 1.5 s
        int code;
    } cases[] = {
        {"lines without the end marker", false, "T018 more\r", kUlNoAnswer},
        {"unasked lines that never stop", true, "P\r", kUlNoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client->XMT_Buff.clear();
        client->Ul_status_code = 0;
        client->Add_msg_2_buff("T0068", kUlTicketCancel, "T017", "T021");
        const int before = refusals();
        const int seen = int(sim.records.size());
        for (int i = 0; i < 40 && refusals() == before; ++i) {
            for (int t = 0; t < 15; ++t) {
                clock->advanceMSecs(100);
                client->Wdog_tick();
                QCoreApplication::processEvents();
            }
            if (c.beforeTheRecord || sim.records.size() > seen)
                sim.answer(c.line);
            pumpUntil([] { return false; }, 20);
        }
        EXPECT_EQ(refusals(), before + 1);
        EXPECT_EQ(client->Ul_status_code, c.code);
        EXPECT_EQ(sim.records.size() > seen, !c.beforeTheRecord);
    }

    // An answer far longer than any controller's ends at once.
    client->XMT_Buff.clear();
    client->Ul_status_code = 0;
    client->Add_msg_2_buff("T0069", kUlTicketCancel, "T017", "T021");
    const int before = refusals();
    QByteArray flood;
    for (int i = 0; i < 20000; ++i)
        flood += "T018 0123456789\r";
    EXPECT_EQ(nextRecord(flood), "T0069");
    EXPECT_TRUE(pumpUntil([&] { return refusals() > before; }));
    EXPECT_EQ(client->Ul_status_code, kUlUnknownAnswer);
    EXPECT_TRUE(readLines(path("ul.log")).filter("answer too long").size() == 1);
}

SOVRANE_DB_TEST(UlClientTest);

} // namespace ul_client_test
