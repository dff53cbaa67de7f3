// Communication requests: the row written, the duplicate rule (the same request for a station is
// not queued twice; another document's request is), and request numbers that two writers never
// share.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "testsupport/db_test.h"
#include "testsupport/test_env.h"

#include <QSet>
#include <QThread>
#include <atomic>

namespace comm_req_test {

// Each database test queues requests through Insert_Comm_Req or a Queue_ wrapper, then reads
// XQ_COMM_REQ back with plain SQL, so the returned number and the stored row are checked
// separately. A return of 0 means nothing was written; otherwise it is the CRQ_NUMBER of the new
// row. The literal numbers expected hold only because a test starts with no requests queued. The
// stored terminal comes from the ini text or from the login in appContext(). The last fixture
// needs no database, since Head_Office_Delete_Wanted decides from the ini and the branch alone.
class CommReqTest : public DbTest {
protected:
    int rows() { return scalar("SELECT COUNT(*) FROM XQ_COMM_REQ").toInt(); }
};
SOVRANE_DB_TEST(CommReqTest);

TEST_P(CommReqTest, WritesTheRowAsQueued) {
    writeDefinition(definitionLines(), "Terminal=7\n");
    const DateTime now = Now();
    EXPECT_EQ(Insert_Comm_Req(5, CommReqOp::InvoicePaid, "3", now.addDays(0.5), "5", "1001"), 1);
    EXPECT_EQ(Insert_Comm_Req(-2, CommReqOp::ReceiptCoverage, "1", now), 2);

    TQZRZQQuery q;
    // Ordering by number puts the request for station 5 first and the one for station -2 second,
    // which the single Next() below relies on.
    q.setSqlText("SELECT * FROM XQ_COMM_REQ ORDER BY CRQ_NUMBER");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("CRQ_TERMINAL").AsInteger(), -7); // nobody logged in: minus the terminal
    // Only the due time is passed in, so this holds only while Now() gives the same value inside
    // the call as it gave the test.
    EXPECT_EQ(q.FieldByName("CRQ_CREATE").AsDateTime(), now);
    EXPECT_EQ(q.FieldByName("CRQ_DO").AsDateTime(), now.addDays(0.5));
    EXPECT_EQ(q.FieldByName("CRQ_STATION").AsInteger(), 5);
    EXPECT_EQ(q.FieldByName("CRQ_OP_CODE").AsInteger(), 203);
    EXPECT_EQ(q.FieldByName("CRQ_PARAM1").AsString(), "3");
    EXPECT_EQ(q.FieldByName("CRQ_PARAM2").AsString(), "5");
    EXPECT_EQ(q.FieldByName("CRQ_PARAM3").AsString(), "1001");
    EXPECT_EQ(q.FieldByName("CRQ_RETRIES").AsInteger(), 3);
    q.Next();
    // The second call named one parameter; the two left out read back as empty text.
    EXPECT_EQ(q.FieldByName("CRQ_PARAM2").AsString(), "");
    EXPECT_EQ(q.FieldByName("CRQ_PARAM3").AsString(), "");
    EXPECT_EQ(q.FieldByName("CRQ_RETRIES").AsInteger(), 50); // negative station
}

TEST_P(CommReqTest, TerminalWhenNobodyIsLoggedIn) {
    // The ini value is negated whatever its sign, so 7 gives -7 and -3 gives 3. A missing line or
    // one that is not a number counts as 0.
    const struct {
        const char* ini;
        int want;
    } cases[] = {{"Terminal=7\n", -7}, {"", 0}, {"Terminal=abc\n", 0}, {"Terminal=-3\n", 3}};
    int n = 0;
    for (const auto& c : cases) {
        writeDefinition(definitionLines(), c.ini);
        // Rows of earlier cases stay in the table, so the returned number is what picks out this
        // case's row.
        const int number = Insert_Comm_Req(0, CommReqOp::DeleteContract, QString::number(++n), Now());
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT CRQ_TERMINAL FROM XQ_COMM_REQ WHERE CRQ_NUMBER = %1").arg(number))
                .toInt(),
            c.want)
            << c.ini;
    }
}

TEST_P(CommReqTest, ALoggedInUserIsTheTerminal) {
    writeDefinition(definitionLines(), "Terminal=7\n");
    appContext().login.userId = 12; // as a successful login leaves it
    // The user id wins over the configured terminal and is stored with its own sign: 12, where
    // Terminal=7 alone would have given -7.
    const int n = Insert_Comm_Req(3, CommReqOp::InvoicePaid, "1", Now(), "3", "9");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT CRQ_TERMINAL FROM XQ_COMM_REQ WHERE CRQ_NUMBER = %1").arg(n)).toInt(),
        12);
}

TEST_P(CommReqTest, DuplicateRule) {
    const DateTime now = Now();
    ASSERT_EQ(Insert_Comm_Req(5, CommReqOp::InvoicePaid, "3", now, "5", "1001"), 1);
    // All cases are measured against the first request, due at now. The same request due at now -
    // 1 day is still skipped, as is a later one, while one due at now - 2 days is written because
    // it is wanted clearly earlier than the queued one.
    const struct {
        const char* what;
        int station, op;
        const char* p3;
        double dueDays; // from now
        bool written;
    } cases[] = {
        {"the same request again", 5, 203, "1001", 0, false},
        {"the same request due later", 5, 203, "1001", 2, false},
        {"due exactly a day ago", 5, 203, "1001", -1, false},
        {"another invoice of the station", 5, 203, "1002", 0, true},
        {"another station", 6, 203, "1001", 0, true},
        {"another op code", 5, 201, "1001", 0, true},
        {"due two days ago", 5, 203, "1001", -2, true},
    };
    for (const auto& c : cases) {
        // Cases that write leave their rows behind, so the count is compared with the one just
        // before the call.
        const int before = rows();
        const int n = Insert_Comm_Req(c.station, c.op, "3", now.addDays(c.dueDays), "5", c.p3);
        EXPECT_EQ(n != 0, c.written) << c.what;
        EXPECT_EQ(rows(), before + (c.written ? 1 : 0)) << c.what;
    }
    // Station 0 (head office) and negative stations are never skipped.
    for (int station : {0, 0, -4, -4})
        EXPECT_GT(Insert_Comm_Req(station, CommReqOp::DeleteAccount, "77", now), 0) << station;
}

TEST_P(CommReqTest, NumberIsTheHighestPlusOne) {
    // Queue_Head_Office_Delete takes no due time and sets one ten days back; the same moment is
    // worked out here to compare with CRQ_DO of request 1.
    const DateTime due = Now().addDays(-10);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Queue_Head_Office_Delete(CommReqOp::DeleteSite, "0", "15", QString::number(i)), i);
    // With row 3 gone the highest number is 2, so the next request gets 3 again: the number of a
    // deleted last row is reused.
    exec("DELETE FROM XQ_COMM_REQ WHERE CRQ_NUMBER = 3");
    EXPECT_EQ(Insert_Comm_Req(0, CommReqOp::DeleteAccount, "9", due), 3);
    EXPECT_EQ(scalar("SELECT CRQ_DO FROM XQ_COMM_REQ WHERE CRQ_NUMBER = 1").toDouble(), due.days());
    // Station 4 is stored twice, as the station and as the second parameter, giving 1/4/555. The 4
    // returned is the request number and matches the station by chance.
    EXPECT_EQ(Queue_Branch_Recalc(CommReqOp::ReceiptCoverage, 4, 1, 555), 4);
    EXPECT_EQ(scalar("SELECT CRQ_STATION FROM XQ_COMM_REQ WHERE CRQ_NUMBER = 4").toInt(), 4);
    EXPECT_EQ(scalar("SELECT CRQ_PARAM1 || '/' || CRQ_PARAM2 || '/' || CRQ_PARAM3 FROM XQ_COMM_REQ WHERE "
                     "CRQ_NUMBER = 4")
                  .toString(),
              "1/4/555");
}

TEST_P(CommReqTest, ARolledBackCallerTransactionTakesTheRequestBack) {
    {
        // Nothing commits tx, so leaving the block rolls it back and takes the row with it,
        // although the call had already returned number 1.
        DbTransaction tx;
        EXPECT_EQ(Insert_Comm_Req(0, CommReqOp::DeleteAccount, "1", Now()), 1);
    }
    EXPECT_EQ(rows(), 0);
}

TEST_P(CommReqTest, TwoWritersNeverShareANumber) {
    constexpr int kEach = 150;
    // Each thread appends only to its own list, so the lists need no lock; the error count is
    // shared and therefore atomic.
    QList<int> got[2];
    std::atomic<int> errors{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            // A worker keeps its connection for its whole run, as the board's refresh thread does.
            DbBinding connection(ZQ_DATABASE_OBJECT());
            for (int i = 0; i < kEach; ++i) {
                try {
                    // The parameters run from 0 to 149 in one thread and from 1000 to 1149 in the
                    // other, and station 0 is never skipped, so every call should add a row.
                    got[t] << Insert_Comm_Req(0, CommReqOp::DeleteAccount, QString::number(t * 1000 + i),
                                              Now());
                } catch (const DbError&) {
                    ++errors;
                }
            }
        }));
        threads.back()->start();
    }
    // The lists are read only after both threads have ended; each wait allows up to two minutes.
    for (auto& t : threads)
        ASSERT_TRUE(t->wait(QDeadlineTimer(120000)));
    EXPECT_EQ(errors, 0);
    const QList<int> all = got[0] + got[1];
    // 300 different numbers whose highest is 300 can only be 1 to 300, so these checks together
    // rule out gaps as well as duplicates.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), 2 * kEach);
    EXPECT_EQ(rows(), 2 * kEach);
    EXPECT_EQ(scalar("SELECT MAX(CRQ_NUMBER) FROM XQ_COMM_REQ").toInt(), 2 * kEach);
}

// A deletion is repeated at the head office only with the requests switched on, and only by the
// installation that owns the record: the office (plant 0) or the plant of the record's branch.
class HeadOfficeDelete : public TestEnv {};

TEST_F(HeadOfficeDelete, QueuedOnlyByTheOwnerWithRequestsOn) {
    // Without a PLANT line the installation acts as the office, like PLANT=0. A negative plant is
    // refused even for a record of the same branch, and COMM_REQ_XML=2 switches requests on just
    // as 1 does.
    const struct {
        const char* ini;
        std::optional<int> branch;
        bool wanted;
    } cases[] = {
        {"", 5, false}, // requests off by default
        {"COMM_REQ_XML=0\nPLANT=0\n", 5, false},
        {"COMM_REQ_XML=1\n", 5, true}, // the office repeats every deletion
        {"COMM_REQ_XML=1\nPLANT=0\n", std::nullopt, true},
        {"COMM_REQ_XML=1\nPLANT=3\n", 5, false}, // another plant's record
        {"COMM_REQ_XML=1\nPLANT=3\n", 3, true},
        {"COMM_REQ_XML=1\nPLANT=3\n", std::nullopt, false}, // a project: the office only
        {"COMM_REQ_XML=1\nPLANT=-2\n", -2, false},
        {"COMM_REQ_XML=2\nPLANT=3\n", 3, true},
    };
    for (const auto& c : cases) {
        setIni(QByteArray("[CONCRETE]\n") + c.ini);
        // The -99 only shows a missing branch in the failure message; the function itself receives
        // the empty optional.
        EXPECT_EQ(Head_Office_Delete_Wanted(c.branch), c.wanted) << c.ini << " " << c.branch.value_or(-99);
    }
}

} // namespace comm_req_test
