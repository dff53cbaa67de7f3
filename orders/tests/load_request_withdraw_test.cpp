// Deleting and returning a load request from its form: marks, additions, the status guard against the
// plant taking the request meanwhile, and the questions the dispatcher answers.

#include "orders/forms/shd_temp_form.h"
#include "orders/requests/load_request.h"
#include "orders/requests/load_request_withdraw.h"
#include "orders/tests/load_request_fixture.h"

#include <QPushButton>

namespace load_request_withdraw_test {

// Drives the deletion and the return of a load request in two ways: through the form's Btn_Delete,
// and by calling Delete_Load_Request and Return_Load_Request directly. SetUp lays down the
// dispatcher lines that decide where a returned request goes, request() inserts a row with two
// additions, and open() shows the form on it. The tests then read the row and its additions back
// and compare them with the case and with what the message sink recorded. Dispatcher and number
// together identify a request, so both must match between inserting and reading.
class LoadRequestWithdrawTest : public LoadRequestTest {
protected:
    void SetUp() override {
        LoadRequestTest::SetUp();
        // Plant in these lines is where a returned request lands: dispatcher 8 gives plant 4,
        // dispatcher 1 has none and gives 0. open() makes kDispatcher the form's local dispatcher,
        // so its requests are the "own" ones below.
        putValueLine(3208, 1, "Regional", {{"MASTER_DISPATCHER", 1}, {"Plant", 0}});
        putValueLine(3208, kDispatcher, "Office", {{"MASTER_DISPATCHER", 1}, {"Plant", kPlant}});
        putValueLine(3208, 8, "South", {{"MASTER_DISPATCHER", 1}, {"Plant", 4}});
        activeOrder(ten(20), ten(50));
    }
    void request(int dispatcher, int number, int status) {
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_SHD_PLANT",
                   "SDT_STATUS", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_ITEM", "SDT_CUST_CODE", "SDT_SITE"},
                  {dispatcher, number, kPlant, 2, kPlant, status, kPlant, kOrder, "B30", 41, 2});
        const QStringList columns = {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE",
                                     "SDAT_MANUAL"};
        // One addition has SDAT_MANUAL 0 and the other 1 because a deletion treats them
        // differently: code 3 goes and code 4 stays.
        insertRow("XQ_SHDT_ADDITION", columns, {dispatcher, number, "C", 3, 0});
        insertRow("XQ_SHDT_ADDITION", columns, {dispatcher, number, "C", 4, 1});
    }
    QVariantList row(int dispatcher, int number) {
        auto q = Open_Sql(
            "select SDT_REQ_PLANT, SDT_REQ_BATCH_TERMINAL, SDT_SHD_PLANT, SDT_STATUS from XQ_SHD_TEMP "
            "where SDT_DISPATCHER = :D and SDT_DATE = :N",
            {{"D", dispatcher}, {"N", number}});
        QVariantList values;
        for (int i = 0; i < 4; ++i)
            values << int(q->Fields(i).AsInteger());
        return values;
    }
    QList<int> additionCodes(int dispatcher, int number) {
        auto q = Open_Sql(
            "select SDAT_CODE from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N "
            "order by SDAT_CODE",
            {{"D", dispatcher}, {"N", number}});
        QList<int> codes;
        for (; !q->Eof(); q->Next())
            codes << int(q->Fields(0).AsInteger());
        return codes;
    }
    std::unique_ptr<TFrm_SHD_TEMP> open(int dispatcher, int number, bool isLocal) {
        auto f = std::make_unique<TFrm_SHD_TEMP>();
        f->IS_LOCAL = isLocal;
        f->Local_Plant_frm = kPlant;
        f->Local_dispatcher_frm = kDispatcher;
        f->Update_Mode = true;
        f->setDispatcher(dispatcher);
        f->setRequestNumber(number);
        f->show();
        return f;
    }
};
SOVRANE_DB_TEST(LoadRequestWithdrawTest);

TEST_P(LoadRequestWithdrawTest, TheFormDeletesOrReturnsARequestNotYetTaken) {
    // DeletedByOwner is a mark written where a plant or terminal number would stand. An own
    // request deleted on a local form gets it as required plant and terminal; on a form that is
    // not local it gets it as terminal only, and the docket plant becomes 0. The row stays in the
    // table with its status unchanged.
    const int d = RequestPlant::DeletedByOwner;
    const struct {
        const char* what;
        int dispatcher, status;
        bool isLocal;
        const char* question;
        // A return changes other columns than a deletion: the required plant becomes that of the
        // request's dispatcher and the status goes to 1, with terminal -1 beside plant 4 and 0
        // beside plant 0. Both additions stay.
        QVariantList after; // plant, terminal, docket plant, status
        QList<int> additions;
        QStringList messages;
        // False where the form stays open: the request is in status 99, or a return is confirmed
        // on a form that is not local, which leaves the row untouched.
        bool closed;
    } cases[] = {
        {"own, status 98, here",
         kDispatcher,
         98,
         true,
         "Delete Current Load Request?",
         {d, d, kPlant, 98},
         {4},
         {"Current Temp Ship Docket Deleted"},
         true},
        {"own, elsewhere",
         kDispatcher,
         5,
         false,
         "Delete Current Load Request?",
         {kPlant, d, 0, 5},
         {4},
         {"Current Temp Ship Docket Deleted"},
         true},
        {"own, taken",
         kDispatcher,
         99,
         true,
         "Attention: Production Was Started, Load Request Will not be Deleted.",
         {kPlant, 2, kPlant, 99},
         {3, 4},
         {},
         false},
        {"another's, to its plant",
         8,
         5,
         true,
         "Return Current Load Request ??",
         {4, -1, kPlant, 1},
         {3, 4},
         {},
         true},
        {"its own master's",
         1,
         5,
         true,
         "Return Current Load Request ??",
         {0, 0, kPlant, 1},
         {3, 4},
         {},
         true},
        {"another's, taken",
         8,
         99,
         true,
         "Attention: Production Was Started, Load will not be Deleted",
         {kPlant, 2, kPlant, 99},
         {3, 4},
         {},
         false},
        {"another's, elsewhere",
         8,
         5,
         false,
         "Return Current Load Request ??",
         {kPlant, 2, kPlant, 5},
         {3, 4},
         {},
         false},
    };
    int number = 100;
    for (const auto& c : cases) {
        ++number;
        sink->messages.clear();
        sink->questions.clear();
        request(c.dispatcher, number, c.status);
        auto f = open(c.dispatcher, number, c.isLocal);
        // Set before click(), because the question is asked and answered inside it. Ok is also the
        // answer to the two status 99 texts, and still nothing is written.
        sink->willAnswer(MessageSink::Ok);
        f->findChild<QPushButton*>("Btn_Delete")->click();
        EXPECT_EQ(sink->questions, QStringList{c.question}) << c.what;
        EXPECT_EQ(row(c.dispatcher, number), c.after) << c.what;
        EXPECT_EQ(additionCodes(c.dispatcher, number), c.additions) << c.what;
        EXPECT_EQ(sink->messages, c.messages) << c.what;
        EXPECT_EQ(f->result() == QDialog::Accepted, c.closed) << c.what;
    }
}

// Calling the functions without the form shows that they check the status themselves, so a request
// that reached 99 after its form was opened is left alone.
TEST_P(LoadRequestWithdrawTest, ARequestTakenByThePlantMeanwhileIsNeitherDeletedNorReturned) {
    request(kDispatcher, 7, 99);
    request(8, 7, 99);
    EXPECT_EQ(Delete_Load_Request(kDispatcher, 7, true), WithdrawResult::Taken);
    EXPECT_EQ(Return_Load_Request(8, 7), WithdrawResult::Taken);
    EXPECT_EQ(row(kDispatcher, 7), (QVariantList{kPlant, 2, kPlant, 99}));
    EXPECT_EQ(row(8, 7), (QVariantList{kPlant, 2, kPlant, 99}));
    EXPECT_EQ(additionCodes(kDispatcher, 7), (QList<int>{3, 4}));
    // Request 8 was not inserted; a missing row gives the same result as a taken one.
    EXPECT_EQ(Delete_Load_Request(kDispatcher, 8, true), WithdrawResult::Taken) << "a row that is gone";
}

TEST_P(LoadRequestWithdrawTest, CancelWritesNothing) {
    request(kDispatcher, 7, 5);
    auto f = open(kDispatcher, 7, true);
    sink->willAnswer(MessageSink::Cancel);
    f->findChild<QPushButton*>("Btn_Delete")->click();
    EXPECT_EQ(row(kDispatcher, 7), (QVariantList{kPlant, 2, kPlant, 5}));
    EXPECT_EQ(additionCodes(kDispatcher, 7), (QList<int>{3, 4}));
}

} // namespace load_request_withdraw_test
