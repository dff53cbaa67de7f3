// The plant server's work on the communication-request queue on both database kinds: which codes act
// and which rows go, the files of receipts and invoices, and the success message to the user.

#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "plant/comm_requests.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"

#include <QDir>
#include <memory>

namespace comm_requests_test {

// Fills the communication-request queue, runs Exec_Comm_Req() over it and checks what is left in
// the queue, the tables, the export folder and the error log. request() inserts a row directly,
// while queued() reads back through Load_Comm_Reqs(), so the numbers come in the order in which
// the loader gives them. The first argument of Exec_Comm_Req(), 77 throughout, turns up as the
// stamp in file names. The last case needs no database and checks the naming alone.
class CommRequests : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Put_INI("GENERAL", "LOG_QZR_ERR", path("err.log"));
    }
    // The parameters are put between quotes as they are, so a test value must not contain a single
    // quote. By default the row has terminal 0, which means no user to notify.
    void request(int number, int op, const QString& p1, const QString& p2 = {}, const QString& p3 = {},
                 int terminal = 0, int station = 7) {
        exec(QStringLiteral("insert into XQ_COMM_REQ (CRQ_NUMBER, CRQ_TERMINAL, CRQ_STATION, CRQ_OP_CODE, "
                            "CRQ_PARAM1, CRQ_PARAM2, CRQ_PARAM3) values (%1, %2, %3, %4, '%5', '%6', '%7')")
                 .arg(number)
                 .arg(terminal)
                 .arg(station)
                 .arg(op)
                 .arg(p1, p2, p3));
    }
    QList<int> queued() {
        QList<int> numbers;
        for (const CommReqRow& r : Load_Comm_Reqs())
            numbers << r.number;
        return numbers;
    }
};
SOVRANE_DB_TEST(CommRequests);

// The rows are inserted out of order, yet 4 and 5 come back sorted. Codes 1000 and 150 stay
// queued, and the others leave the queue whether or not they did anything.
TEST_P(CommRequests, EachCodeActsOrWaits) {
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER) values (0, 3001, 1)");
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER) values (0, 3001, 2)");
    request(9, 2012, "0", "3001", "1"); // for the head office: gone without action
    request(3, 1012, "0", "3001", "2"); // the site is deleted here
    request(5, 1000, "x");              // no action: stays
    request(4, 150, "x");               // no action: stays
    request(6, 201, "1", "2", "3");     // no receipt definition: gone, no file
    request(7, 202, "1");               // gone
    Exec_Comm_Req(77, path("ex"));
    EXPECT_EQ(queued(), QList<int>({4, 5}));
    // Site 1 belongs to the request that is dropped without action, site 2 to the one that is
    // carried out; together they show that the codes are told apart.
    EXPECT_EQ(scalar("select count(*) from XQ_SITES where SITE_NUMBER = 1").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_SITES where SITE_NUMBER = 2").toInt(), 0);
    // Without a receipt definition not even the folder is made.
    EXPECT_FALSE(QDir(path("ex/XMT")).exists());
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 0);
}

TEST_P(CommRequests, SuccessMessageToTheRequestingUser) {
    // The update covers a station that already exists; if there is none, the insert below adds it,
    // so the name is known in either case.
    exec("update XQ_BR_PL set B_P_NAME = 'North' where B_P_NUM = 7");
    if (scalar("select count(*) from XQ_BR_PL where B_P_NUM = 7").toInt() == 0)
        exec("insert into XQ_BR_PL (B_P_NUM, B_P_NAME) values (7, 'North')");
    request(1, 101, "A", "B", "C", 7, 7);
    request(2, 101, "A", "B", "C", 0, 7);   // no user: no message
    request(3, 1101, "D", "E", "F", 8, 55); // unknown station: its number
    Exec_Comm_Req(77, path("ex"));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(scalar("select MSG_DESCRIPTION from XQ_MESSAGES where MSG_DESTINATION = 7").toString(),
              "Success :Operation Type 101 A/B/C Station : North");
    EXPECT_EQ(scalar("select MSG_DESCRIPTION from XQ_MESSAGES where MSG_DESTINATION = 8").toString(),
              "Success :Operation Type 1101 D/E/F Station : 55");
    EXPECT_EQ(scalar("select MSG_TYPE from XQ_MESSAGES where MSG_DESTINATION = 7").toInt(), 9999);
    // Three requests were carried out but only two had a user, so request 2 must have left no
    // message.
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 2);
}

TEST_P(CommRequests, AFailureEndsTheWorkAndTheRestWaits) {
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER) values (0, 3001, 2)");
    request(1, 2011, "5");
    request(2, 12, "0", "3001", "2");
    request(3, 202, "1");
    // Deleting the site is what request 2 has to do, so the pass breaks there: request 1 is
    // already gone, and request 3 waits although its code alone would simply be removed.
    refuseWrites("delete", "XQ_SITES");
    Exec_Comm_Req(77, path("ex"));
    EXPECT_EQ(queued(), QList<int>({2, 3})) << "the failed row and those after it are tried next pass";
    bool logged = false;
    for (const QString& line : readLines(path("err.log")))
        logged = logged || line.contains("Error on exec COMM REQ:");
    EXPECT_TRUE(logged);
}

TEST_P(CommRequests, AReceiptFileHoldsTheReceiptItsNumbersName) {
    auto values = std::make_unique<TDm_Values>();
    auto kinds = std::make_unique<Tdm_Kind>();
    // The registered pointers do not own the modules; the local variables do. They are set back to
    // null at the end, while the modules still exist, so that no later test meets a freed one.
    Set_Dm_Values(values.get());
    Set_dm_Kind(kinds.get());
    Put_INI("Concrete", "Rcpt_XML_E", "9117"); // the shipped receipt definition
    // The second receipt differs only in its number, so finding 346 in the document would mean
    // that the selection was too wide.
    for (int number : {345, 346})
        exec(QStringLiteral("insert into XQ_RECEIPTS (RCT_TYPE, RCT_BRANCH_NO, RCT_NO) values (1, 2, %1)")
                 .arg(number));
    request(1, 201, "1", "2", "345");
    request(2, 201, "1", "2", "345 or 1 = 1"); // not a number: never reaches the SQL
    Exec_Comm_Req(77, path("ex"));
    EXPECT_TRUE(queued().isEmpty());
    // One file for two requests: the row with the bad key leaves the queue too, but produces only
    // a line in the error log.
    EXPECT_EQ(QDir(path("ex/XMT")).entryList(QDir::Files), QStringList({"T1_2_345#77.XML"}));
    const QString document = QString::fromUtf8(readBytes(path("ex/XMT/T1_2_345#77.XML")));
    EXPECT_TRUE(document.contains("<RCT_NO TypeId=\"1\" IsKey=\"T\">345</RCT_NO>")) << document.toStdString();
    EXPECT_FALSE(document.contains("346"));
    bool logged = false;
    for (const QString& line : readLines(path("err.log")))
        logged = logged || line.contains("COMM REQ 2: key '345 or 1 = 1' is not a number");
    EXPECT_TRUE(logged);
    Set_Dm_Values(nullptr);
    Set_dm_Kind(nullptr);
}

TEST(CommRequestFiles, ReceiptAndInvoiceFileNames) {
    CommReqRow r;
    r.station = 12;
    r.param1 = "1";
    r.param2 = "2";
    r.param3 = "345";
    struct Case {
        int op;
        qint64 stamp;
        const char* folder;
        const char* name;
    };
    const QList<Case> cases{{203, 20261214, "c:\\x\\XMT\\", "I1_2_345#20261214.XML"},
                            {201, 5, "c:\\x\\XMT\\", "T1_2_345#5.XML"},
                            {201, 0, "c:\\x\\P12\\XMT\\", "T1_2_345.XML"}};
    for (const Case& c : cases) {
        const CommReqFile f = Comm_Req_File(r, c.op, c.stamp, "c:\\x");
        EXPECT_EQ(f.folder, c.folder);
        EXPECT_EQ(f.name, c.name);
    }
}

} // namespace comm_requests_test
