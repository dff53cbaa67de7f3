// The dispatcher's moves of a load request on the board: the terminals' status ranges, the guard
// against moving back what the plant is producing, the removal from the waiting list, and the quick
// change and sharing of an order.

#include "core/runtime/app_context.h"
#include "orders/requests/load_request.h"
#include "orders/requests/load_request_moves.h"
#include "orders/supply/active_orders.h"
#include "orders/tests/load_request_fixture.h"

// Both bounds belong to the range: [1, 3] takes 1, 2 and 3 and refuses 0, 4 and 5. Target 0 is
// Automatic and ignores the bounds, so status 99 passes against [0, 0]. For a numbered terminal
// [0, 0] is a range like the others: terminal 7 takes status 0 and refuses 1.
TEST(TerminalStatusRangeTest, ATerminalTakesTheStatusesOfItsRangeAndAutomaticTakesAny) {
    const struct {
        int target, status, from, to;
        bool takes;
    } cases[] = {
        {2, 5, 1, 3, false}, {2, 1, 1, 3, true}, {2, 3, 1, 3, true},  {2, 2, 1, 3, true}, {2, 0, 1, 3, false},
        {2, 4, 1, 3, false}, {0, 5, 1, 3, true}, {0, 99, 0, 0, true}, {7, 0, 0, 0, true}, {7, 1, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Terminal_Takes_Status(c.target, c.status, c.from, c.to), c.takes)
            << "terminal " << c.target << " [" << c.from << ", " << c.to << "] status " << c.status;
}

namespace load_request_moves_test {

// Works on stored rows: request() writes one, a move function changes it and place() reads back
// where it stands. The two terminals' ranges do not meet, so status 5 fits terminal 4 and not
// terminal 2.
class LoadRequestMovesTest : public LoadRequestTest {
protected:
    void SetUp() override {
        LoadRequestTest::SetUp();
        // Terminal 2 takes statuses 1 to 3; terminal 4 those from 5 to 10.
        insertRow("XQ_BATCH_TERMINALS",
                  {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION", "BTT_SHT_STATUS_FROM", "BTT_SHT_STATUS_TO"},
                  {kPlant, 2, "Mixer A", 1, 3});
        insertRow("XQ_BATCH_TERMINALS",
                  {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION", "BTT_SHT_STATUS_FROM", "BTT_SHT_STATUS_TO"},
                  {kPlant, 4, "Mixer B", 5, 10});
    }
    // Dispatcher and number together identify the request; the number goes into SDT_DATE. The
    // physical number is set to 77 so that a test can tell a move that resets it to 0 from one
    // that leaves it. A startProd of 0 stands for no recorded start of production.
    void request(int number, int status, int terminal, double startProd = 0) {
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_SHD_NUM",
                   "SDT_STATUS", "SDT_PHYSICAL_NUM", "SDT_START_PROD"},
                  {kDispatcher, number, kPlant, terminal, 0, status, 77, startProd});
    }
    // Plant, terminal and physical number of the request.
    QList<int> place(int number) {
        auto q = Open_Sql("select SDT_REQ_PLANT, SDT_REQ_BATCH_TERMINAL, SDT_PHYSICAL_NUM from XQ_SHD_TEMP "
                          "where SDT_DISPATCHER = :D and SDT_DATE = :N",
                          {{"D", kDispatcher}, {"N", number}});
        // Stays empty when the row is missing, so a comparison with three expected values fails
        // instead of matching zeros.
        QList<int> values;
        for (int i = 0; i < 3 && !q->Eof(); ++i)
            values << int(q->Fields(i).AsInteger());
        return values;
    }
};
SOVRANE_DB_TEST(LoadRequestMovesTest);

// A move that succeeds sets the terminal and puts the physical number back to 0; a refused one
// leaves the row as it was, on the waiting list (-1) with 77. A terminal the plant lacks is
// answered like one whose range does not fit, while a missing request gives Gone.
TEST_P(LoadRequestMovesTest, AMoveToATerminalRespectsItsStatusRange) {
    const struct {
        const char* name;
        int status, target;
        MoveResult result;
        QList<int> place; // plant, terminal, physical number afterwards
    } cases[] = {
        {"status 5 on a terminal of 1 to 3", 5, 2, MoveResult::StatusDoesNotFit, {kPlant, -1, 77}},
        {"status 5 on Automatic", 5, 0, MoveResult::Done, {kPlant, 0, 0}},
        {"status 5 on a terminal of 5 to 10", 5, 4, MoveResult::Done, {kPlant, 4, 0}},
        {"status 3, the range's last", 3, 2, MoveResult::Done, {kPlant, 2, 0}},
        {"a terminal the plant does not have", 1, 9, MoveResult::StatusDoesNotFit, {kPlant, -1, 77}},
    };
    // The rows stay in the table from case to case, so each case takes a number of its own, 101 to
    // 105.
    int number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request(++number, c.status, RequestTerminal::WaitingList);
        EXPECT_EQ(Move_Request_To_Terminal(kDispatcher, number, kPlant, c.target), c.result);
        EXPECT_EQ(place(number), c.place);
    }
    EXPECT_EQ(Move_Request_To_Terminal(kDispatcher, 999, kPlant, 0), MoveResult::Gone);
}

// Either of two things blocks the way back: a status such as 99 or 199, or a time in
// SDT_START_PROD. Status 1 with a recorded start is refused, while status 98 without one goes back
// to -1.
TEST_P(LoadRequestMovesTest, AMoveBackIsRefusedOnceProductionHasStarted) {
    const struct {
        const char* name;
        int status;
        double startProd;
        MoveResult result;
        int terminalAfter;
    } cases[] = {
        {"status 99", 99, 0, MoveResult::ProductionStarted, 2},
        {"status 98, not started", 98, 0, MoveResult::Done, -1},
        {"status 1, a start of production recorded", 1, ten().days(), MoveResult::ProductionStarted, 2},
        {"batching in operator mode", 199, 0, MoveResult::ProductionStarted, 2},
    };
    int number = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request(++number, c.status, 2, c.startProd);
        // Starts at 0, which no case expects, so the check for 2 below shows that the call filled
        // it in, on a refusal as well as on a move.
        int former = 0;
        EXPECT_EQ(Move_Request_To_Waiting_List(kDispatcher, number, kPlant, former), c.result);
        EXPECT_EQ(former, 2);
        EXPECT_EQ(place(number)[1], c.terminalAfter);
    }
}

TEST_P(LoadRequestMovesTest, RemovingLeavesEveryListAndKeepsTheManualAdditions) {
    request(300, 1, RequestTerminal::WaitingList);
    request(301, 1, RequestTerminal::WaitingList);
    const QStringList columns = {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_MANUAL"};
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 300, "C", 3, 0});
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 300, "C", 4, 1});
    insertRow("XQ_SHDT_ADDITION", columns, {kDispatcher, 301, "C", 5, 0});
    Remove_Request_From_Waiting_List(kDispatcher, 300);
    // The row is kept and marked: plant and terminal both become -999999 while the physical number
    // stays 77. That is why the count below is still 2.
    EXPECT_EQ(place(300), (QList<int>{-999999, -999999, 77}));
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP").toInt(), 2);
    // Code 3 was written with SDAT_MANUAL 0 and goes; code 4 was added by hand and stays as the
    // one line of request 300.
    EXPECT_EQ(scalar("select SDAT_CODE from XQ_SHDT_ADDITION where SDAT_DATETIME = 300").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = 300").toInt(), 1);
    // Another request's additions are not touched.
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = 301").toInt(), 1);
    EXPECT_EQ(place(301), (QList<int>{kPlant, -1, 77}));
}

TEST_P(LoadRequestMovesTest, AQuickUpdateTakesTodayWithThePickedTimeAndMovesTheQueue) {
    // The order asked for another day; the dispatcher picks 14:30.
    activeOrder(ten(20).addDays(-3), ten(50).addDays(-3));
    const DateTime reqDate = DateTime::encode(2026, 3, 5, 14, 30);
    ASSERT_TRUE(Update_Order_Supply(kPlant, kOrder, 12.5, reqDate));
    auto q =
        Open_Sql("select COR_CURR_QNT, COR_REQ_DATE from XQ_ORDERS where COR_PLANT = :P and COR_NUMBER = :N",
                 {{"P", kPlant}, {"N", kOrder}});
    EXPECT_DOUBLE_EQ(q->Fields(0).AsFloat(), 12.5);
    expectSameMoment(q->Fields(1).AsDateTime(), reqDate, "COR_REQ_DATE");
    expectSameMoment(DateTime(queueValue("ACO_REQ_DATE", kPlant, kOrder).toDouble()), reqDate,
                     "ACO_REQ_DATE");
    // Loading starts before the arrival by the trip and the loading itself.
    const DateTime start(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble());
    // The exact start depends on the trip and loading times, so the test brackets it: for an
    // arrival at 14:30 it must fall after 12:30 and before 14:00.
    EXPECT_LT(start.days(), reqDate.addMSecs(-30 * 60000).days());
    EXPECT_GT(start.days(), reqDate.addMSecs(-120 * 60000).days());
    // The fixture wrote priority 1; a different value shows that the update worked the priority
    // out again.
    EXPECT_NE(queueValue("ACO_CALC_PRIORITY", kPlant, kOrder).toInt(), 1);
    EXPECT_FALSE(Update_Order_Supply(kPlant, 999, 1, reqDate));
}

TEST_P(LoadRequestMovesTest, SharingAnOrderAddsThePlantsQueueRowAndMarksTheOrder) {
    activeOrder(ten(20), ten(-50));
    Share_Order_With_Plant(5, kPlant, kOrder);
    // The new queue row belongs to plant 5 and to dispatcher 5, not to the dispatcher of the
    // order's first row.
    EXPECT_EQ(
        scalar("select ACO_DISPATCHER from XQ_ACTIVE_ORDER where ACO_PLANT = 5 and ACO_NUMBER = 50").toInt(),
        5);
    EXPECT_EQ(scalar("select COR_UPDATE_CENTER from XQ_ORDERS where COR_NUMBER = 50").toString(), "G");
    // A time already past becomes now.
    expectSameMoment(DateTime(scalar("select COR_REQ_DATE from XQ_ORDERS where COR_NUMBER = 50").toDouble()),
                     Now().roundedToMSec(), "COR_REQ_DATE");
}

} // namespace load_request_moves_test
