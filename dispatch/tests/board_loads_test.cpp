// The board's load requests: the terminal pages, the moves between the waiting list and the terminals
// with their refusals, the removal, the request opened from a grid, and the pause of the automatic
// truck choice after the dispatcher picks a truck.

#include "dispatch/tests/board_fixture.h"
#include "orders/requests/load_request.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "testsupport/value_lines.h"

#include <QTabWidget>

namespace board_loads_test {

// Each case starts the board of plant 1 on rows it wrote beforehand, presses the board's buttons,
// and compares the terminal stored in XQ_SHD_TEMP with the row counts of the grids. A request is
// known by the number in its SDT_DATE; its terminal is -1 on the waiting list, 0 on "Automatic",
// and otherwise the number of the terminal. Rows written before the start are on the board at
// once, while rows added later need refreshNow(). The move buttons work with the page that is
// open, so showPage() comes before the click.
class BoardLoadsTest : public PlantOneBoardTest {
public:
    // from and to are the statuses a request may have to be moved here by hand; with 1 to 3, a
    // request of status 2 fits and one of status 5 is refused.
    void terminal(int plant, int number, const char* description, int from, int to) {
        Insert_Row("XQ_BATCH_TERMINALS",
                   {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION", "BTT_SHT_STATUS_FROM", "BTT_SHT_STATUS_TO"},
                   {plant, number, description, from, to});
    }
    // The number goes into SDT_DATE, by which terminalOf() finds the row again, so a case needs a
    // different number for each request. The start of production is 0.0, meaning not started.
    void request(int number, int status, int terminal) {
        Insert_Row("XQ_SHD_TEMP",
                   {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_SHD_NUM",
                    "SDT_STATUS", "SDT_START_PROD", "SDT_ORDER_PLANT", "SDT_ORDER_NO"},
                   {1, number, 1, terminal, 0, status, 0.0, 1, 100});
    }
    QTabWidget* pages() const { return child<QTabWidget>("Pg_Batch_Terminals"); }
    // Pages are looked up by caption because their position follows the terminals' descriptions,
    // not their numbers or the order they were written in.
    void showPage(const QString& caption) {
        for (int i = 0; i < pages()->count(); ++i)
            if (pages()->tabText(i) == caption)
                return pages()->setCurrentIndex(i);
        // This marks the case as failed but does not stop it: the caller goes on with the page
        // that was open before.
        ADD_FAILURE() << "no page " << caption.toStdString();
    }
    // Reads the database and not a grid, so it tells what a move has stored even while the grids
    // still wait for a refresh to end.
    QVariant terminalOf(int number) {
        return scalar(
            QStringLiteral("select SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP where SDT_DATE = %1").arg(number));
    }
};

TEST_P(BoardLoadsTest, AutomaticIsTheFirstPageAndThePlantsTerminalsFollowByDescription) {
    ASSERT_NE(startWith([this] {
                  terminal(1, 1, "Zeta", 0, 10);
                  terminal(1, 2, "Alpha", 0, 10);
                  terminal(1, 3, "Mid", 0, 10);
                  terminal(2, 4, "Aaa", 0, 10); // another plant's
              }),
              nullptr);
    QStringList captions, keys;
    for (int i = 0; i < pages()->count(); ++i)
        captions << pages()->tabText(i);
    for (const auto& entry : board()->Lst_Terminals)
        keys << entry.first;
    // Written as Zeta, Alpha, Mid, the terminals come out sorted. "Aaa" would stand right after
    // "Automatic" if the terminals were not limited to plant 1.
    EXPECT_EQ(captions, (QStringList{"Automatic", "Alpha", "Mid", "Zeta"}));
    // The key is the terminal's number as text, in page order: Alpha is 2, Mid is 3, Zeta is 1. A
    // page's position is therefore not its terminal number.
    EXPECT_EQ(keys, (QStringList{"0", "2", "3", "1"}));
    QStringList destinations;
    for (const auto& entry : board()->Local_batch_term_list)
        destinations << entry.first + QStringLiteral(":") + QString::number(entry.second.Btt_terminal);
    // The list of destinations has one entry more than the pages: the waiting list, -1, comes
    // before "Automatic".
    EXPECT_EQ(destinations, (QStringList{"-1:-1", "0:0", "2:2", "3:3", "1:1"}));
    // Each page shows its terminal's requests.
    EXPECT_EQ(board()->loads().Find_Terminal_Of_Grid(child<QTableView>("gRD_3")), 3);
    // A grid that is on no terminal page also gives 0, the number "Automatic" has, so 0 alone does
    // not say that the grid is a terminal's.
    EXPECT_EQ(board()->loads().Find_Terminal_Of_Grid(child<QTableView>("Dbg_Active_Orders")), 0);
}

TEST_P(BoardLoadsTest, MovesRespectEachTerminalsStatusRange) {
    ASSERT_NE(startWith([this] {
                  terminal(1, 2, "Alpha", 1, 3);
                  request(101, 5, RequestTerminal::WaitingList);
                  request(102, 2, RequestTerminal::WaitingList);
              }),
              nullptr);
    ASSERT_EQ(rows("Dbg_Waiting_List"), 2);
    const struct {
        const char* name;
        const char* page;
        const char* button;
        int statusBefore; // the status request 101 is given first; -1: left as it is
        QStringList messages;
        // What the step is expected to act on, not an input: the click takes the request its
        // source grid stands on.
        int request;
        int terminalAfter;
        int waiting, automatic, alpha; // rows of each grid afterwards
    } steps[] = {
        {"status 5 to a terminal of 1 to 3",
         "Alpha",
         "btn_move_to_terminal",
         -1,
         {"Terminal Status Does Not Fit Order Status"},
         101,
         -1,
         2,
         0,
         0},
        {"status 5 to Automatic", "Automatic", "btn_move_to_terminal", -1, {}, 101, 0, 1, 1, 0},
        {"status 2 to the terminal", "Alpha", "btn_move_to_terminal", -1, {}, 102, 2, 0, 1, 1},
        {"status 2 back", "Alpha", "btn_move_to_wait", -1, {}, 102, -1, 1, 1, 0},
        {"status 99 back",
         "Automatic",
         "btn_move_to_wait",
         99,
         {"Production Has Started - Can Not Remove From Terminal"},
         101,
         0,
         1,
         1,
         0},
        {"status 98, not started, back", "Automatic", "btn_move_to_wait", 98, {}, 101, -1, 2, 0, 0},
    };
    // The steps share one board and each starts from what the one before left, so their order
    // matters. The rows of waiting list, Automatic and Alpha go 2,0,0 (refused), 1,1,0, 0,1,1,
    // 1,1,0, again 1,1,0 (refused), and 2,0,0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // No refresh follows this write, so the refusal at 99 also shows that the status is read
        // anew after it and not taken from the rows loaded earlier.
        if (s.statusBefore >= 0)
            exec(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = %1 where SDT_DATE = 101")
                     .arg(s.statusBefore));
        // For "btn_move_to_terminal" the open page is the destination, for "btn_move_to_wait" it
        // is the source.
        showPage(QString::fromLatin1(s.page));
        click(board(), s.button);
        EXPECT_EQ(messages(), s.messages);
        EXPECT_EQ(terminalOf(s.request).toInt(), s.terminalAfter);
        EXPECT_EQ(rows("Dbg_Waiting_List"), s.waiting);
        EXPECT_EQ(rows("gRD_0"), s.automatic);
        EXPECT_EQ(rows("gRD_2"), s.alpha);
    }
}

TEST_P(BoardLoadsTest, ATerminalPageAskingForAPanelGridShowsAndKeepsItsRequests) {
    ASSERT_NE(startWith([this] {
                  // The height of 40 makes the terminal pages use panel grids. It is stored during
                  // the login, before the board builds its pages.
                  exec("UPDATE XQKIND SET GRD_PANEL_HEIGHT = 40 WHERE KINDID = 7214");
                  terminal(1, 2, "Alpha", 0, 10);
                  request(101, 2, RequestTerminal::WaitingList);
                  request(102, 2, 2);
              }),
              nullptr);
    board()->resize(1200, 800);
    showPage(QStringLiteral("Alpha"));
    QTest::qWait(20);
    // Borrowed from the board's list, which owns it. It is used again after the move and the
    // refresh, so both must keep this object and change only its grid and query.
    TBatch_Terminal_Obj* alpha = nullptr;
    for (const auto& entry : board()->Lst_Terminals)
        if (entry.first == "2")
            alpha = entry.second.get();
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->isCtrlGrid);
    auto* page = board()->findChild<QWidget*>("Terminal_Page_2");
    ASSERT_NE(page, nullptr);
    auto* grid = page->findChild<TDBCtrlGrid*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid, alpha->Grd_Ctrl);
    EXPECT_TRUE(grid->isVisible());
    // The table grid still exists beside the panel grid, only hidden; the last check of this case
    // still finds terminal 2 by it.
    EXPECT_FALSE(child<QTableView>("gRD_2")->isVisible());
    // Each panel grid of the board stays its own: the Automatic page has one of its own.
    auto* automatic = board()->findChild<QWidget*>("Terminal_Page_0")->findChild<TDBCtrlGrid*>();
    ASSERT_NE(automatic, nullptr);
    EXPECT_NE(automatic, grid);

    // Takes the grid by reference, so after the grid is looked up again below it reads the new
    // one. Without an open query it gives an empty list.
    const auto shown = [&] {
        QStringList numbers;
        TQZRZQQuery* q = grid->dataSet();
        if (!q || !q->Active())
            return numbers;
        for (int i = 0; i < q->RecordCount(); ++i)
            numbers << grid->panelTexts(i).join('|');
        return numbers;
    };
    // Grid and terminal must hold the same query object. If a rebuild or a refresh replaced only
    // one of them, the panels would show other rows than the moves work on.
    ASSERT_EQ(grid->dataSet(), alpha->Qry);
    ASSERT_EQ(alpha->Qry->RecordCount(), 1);
    EXPECT_EQ(alpha->Qry->FieldByName("SDT_DATE").AsInteger(), 102);

    // A move rebuilds the page over its new rows, and the refresh swaps them as any other.
    click(board(), "btn_move_to_terminal");
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(terminalOf(101).toInt(), 2);
    // Looked up again because the rebuild may have replaced the grid, and the earlier pointer must
    // not be used then.
    grid = page->findChild<TDBCtrlGrid*>();
    ASSERT_EQ(grid, alpha->Grd_Ctrl);
    EXPECT_EQ(grid->dataSet(), alpha->Qry);
    EXPECT_EQ(alpha->Qry->RecordCount(), 2);
    refreshNow();
    EXPECT_EQ(grid->dataSet(), alpha->Qry);
    EXPECT_EQ(alpha->Qry->RecordCount(), 2);
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(board()->loads().Find_Terminal_Of_Grid(child<QTableView>("gRD_2")), 2);
}

TEST_P(BoardLoadsTest, AMoveDuringARefreshWritesAtOnceAndRebuildsAfterIt) {
    ASSERT_NE(startWith([this] { request(101, 5, RequestTerminal::WaitingList); }), nullptr);
    // The first half of refreshNow(), without waiting for the end, so that the click below falls
    // into a running refresh.
    appContext().Force_Board_Refresh = true;
    tick(2);
    ASSERT_TRUE(board()->refreshThreadRunning());
    showPage(QStringLiteral("Automatic"));
    click(board(), "btn_move_to_terminal");
    EXPECT_EQ(terminalOf(101).toInt(), 0);
    finishRefresh();
    EXPECT_FALSE(board()->refreshThreadRunning());
    // The refresh began while 101 was still on the waiting list and may have read it there; its
    // rows must not bring the request back.
    EXPECT_EQ(rows("Dbg_Waiting_List"), 0);
    EXPECT_EQ(rows("gRD_0"), 1);
    // The next refresh swaps the rebuilt pages as any other.
    request(102, 1, RequestTerminal::WaitingList);
    refreshNow();
    EXPECT_EQ(rows("Dbg_Waiting_List"), 1);
    EXPECT_EQ(rows("gRD_0"), 1);
}

TEST_P(BoardLoadsTest, RemovingFromTheWaitingList) {
    ASSERT_NE(startBoard(), nullptr);
    // Empty: only the hint, no question.
    click(board(), "Btn_Remove_Temp_Sd");
    EXPECT_EQ(messages(), QStringList{"You must select a dispatch from the waiting list only."});

    request(101, 1, RequestTerminal::WaitingList);
    // Two additions of the same request that differ in SDAT_MANUAL, 0 for code 3 and 2 for code 4,
    // to show which of them the removal takes along.
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_MANUAL"},
               {1, 101, "C", 3, 0});
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_MANUAL"},
               {1, 101, "C", 4, 2});
    // The request was written after the board had started, so the waiting list shows it only after
    // a refresh.
    refreshNow();
    ASSERT_EQ(rows("Dbg_Waiting_List"), 1);
    // Cancelled: nothing changes.
    sink->willAnswer(MessageSink::Cancel);
    click(board(), "Btn_Remove_Temp_Sd");
    EXPECT_EQ(terminalOf(101).toInt(), -1);
    sink->willAnswer(MessageSink::Ok);
    click(board(), "Btn_Remove_Temp_Sd");
    // Removal keeps the row and takes it off the board by setting both plant and terminal to
    // -999999.
    EXPECT_EQ(scalar("select SDT_REQ_PLANT from XQ_SHD_TEMP where SDT_DATE = 101").toInt(), -999999);
    EXPECT_EQ(terminalOf(101).toInt(), -999999);
    // Code 3, with SDAT_MANUAL 0, is deleted; code 4, with 2, stays.
    EXPECT_EQ(scalar("select SDAT_CODE from XQ_SHDT_ADDITION where SDAT_DATETIME = 101").toInt(), 4);
    EXPECT_EQ(rows("Dbg_Waiting_List"), 0);
    EXPECT_TRUE(logText("err.log").contains("Delete(Btn_Remove_Temp_SdClick): SDT_DATE= 101, SDAT_MANUAL= 0"))
        << logText("err.log").toStdString();
}

TEST_P(BoardLoadsTest, ADoubleClickOpensTheRequestOfItsRowAndNothingOnAnEmptyGrid) {
    ASSERT_NE(startWith([this] {
                  terminal(1, 2, "Alpha", 1, 3);
                  request(101, 1, 2);
              }),
              nullptr);
    standIns({QStringLiteral("TFrm_SHD_TEMP")});
    TFrm_LDispatch& b = *board();
    b.loads().Do_Upd_Docket(b.Lst_Terminals[0].second->Qry); // "Automatic", empty
    EXPECT_TRUE(opened.isEmpty());
    b.loads().Do_Upd_Docket(b.Lst_Terminals[1].second->Qry);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, QStringLiteral("TFrm_SHD_TEMP"));
    EXPECT_TRUE(opened[0].modal);
    EXPECT_EQ(opened[0].fields.value("SDT_DISPATCHER"), 1);
    EXPECT_EQ(opened[0].fields.value("SDT_Date"), 101);
    EXPECT_EQ(opened[0].fields.value("Update_Mode"), true);
    // The form gets a pointer to the board's own list, not a copy, so the list has to live as long
    // as the form uses it.
    EXPECT_EQ(opened[0].fields.value("Lst_Batch_Terminals").value<DestinationList*>(),
              &b.Local_batch_term_list);
    // No query may stay noted for updating once the modal form has closed.
    EXPECT_EQ(b.Global_Qry_To_Update, nullptr);
}

TEST_P(BoardLoadsTest, AfterTheDispatcherPicksATruckOrderMovesLeaveItForTheWaitTime) {
    settings("Plant=1\nTRUCK_SELECTION_WAIT_TIME=50\n");
    ASSERT_NE(startWith([this] {
                  for (const int number : {100, 200})
                      activeOrder(1, number, 46000 + number);
                  exec("update XQ_ACTIVE_ORDER set ACO_REQ_PLANT = 1");
                  // Truck 7 came back first and is proposed for every order.
                  for (const int id : {7, 8}) {
                      // The return times are 7.0 and 8.0, the truck's own number, which makes
                      // truck 7 the earlier one.
                      Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"},
                                 {id, QStringLiteral("T-%1").arg(id), 10.0});
                      Insert_Row("XQ_TRC_WORK_PLAN",
                                 {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DISPATCHER", "TWP_PLANT", "TWP_STATUS",
                                  "TWP_LAST_RETURN"},
                                 {id, 0, 1, 1, 0, double(id)});
                  }
              }),
              nullptr);
    TFrm_LDispatch& b = *board();
    ASSERT_EQ(rows("Dbg_Active_Orders"), 2);
    EXPECT_EQ(b.trucks().truckChoiceCountdown(), 0);
    const auto truckNow = [&b] {
        return b.Qry_Trucks->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger();
    };
    // With two orders this goes to the other one each time, so every call is a real change of
    // order and lets the board propose a truck.
    const auto moveOrders = [&b] {
        if (b.Qry_Active_Order->RecNo() == 1)
            b.Qry_Active_Order->Next();
        else
            b.Qry_Active_Order->First();
    };
    // Moving the truck list by code is no pick: the next change of order goes back to truck 7.
    b.Qry_Trucks->Last();
    moveOrders();
    EXPECT_EQ(truckNow(), 7);

    // The dispatcher picks truck 8.
    b.Qry_Trucks->Last();
    b.trucks().Dbg_TrucksCellClick();
    EXPECT_EQ(b.trucks().truckChoiceCountdown(), 50);
    moveOrders();
    EXPECT_EQ(truckNow(), 8);
    // 50 - 49 leaves 1, so the pick still holds; the single tick after it brings the count to 0
    // and the proposal returns.
    tick(49);
    moveOrders();
    EXPECT_EQ(truckNow(), 8);
    tick();
    EXPECT_EQ(b.trucks().truckChoiceCountdown(), 0);
    moveOrders();
    EXPECT_EQ(truckNow(), 7);

    // A double click holds the pick until the next load is created.
    b.Qry_Trucks->Last();
    // Twice the configured 50 ticks pass and truck 8 stays, so this hold does not run out with the
    // countdown.
    b.trucks().Dbg_TrucksDblClick();
    tick(100);
    moveOrders();
    EXPECT_EQ(truckNow(), 8);
}

// A move with no load where it takes one says which load it takes, and moves nothing: "To terminal"
// takes the waiting list's load (a load shown on "Automatic" stays there), "To pending" the open page's.
TEST_P(BoardLoadsTest, AMoveWithNoLoadWhereItTakesOneSaysWhichLoadItTakes) {
    ASSERT_NE(startWith([this] {
                  terminal(1, 2, "Alpha", 0, 10);
                  request(101, 5, RequestTerminal::BackToRegional); // on "Automatic"
              }),
              nullptr);
    ASSERT_EQ(rows("gRD_0"), 1);
    const QString toTerminal = "Select a load in Manually Activated Loads first: To terminal moves it to the "
                               "terminal whose page is open";
    const QString toPending =
        "Select a load on the open terminal page first: To pending moves it back to Manually Activated Loads";
    const struct {
        const char* page;
        const char* button;
        QString message;
    } cases[] = {
        {"Automatic", "btn_move_to_terminal", toTerminal},
        {"Alpha", "btn_move_to_terminal", toTerminal},
        {"Alpha", "btn_move_to_wait", toPending},
    };
    // In each case the only load is on "Automatic", which is never the place the button takes
    // from: the waiting list is empty for the first two, and Alpha's page for the third.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.button);
        showPage(QString::fromLatin1(c.page));
        click(board(), c.button);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(terminalOf(101).toInt(), 0);
        EXPECT_EQ(rows("gRD_0"), 1);
    }
}

SOVRANE_DB_TEST(BoardLoadsTest);

} // namespace board_loads_test
