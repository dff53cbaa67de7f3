// Every button and double click of the board acts on the row the dispatcher picked in its own grid: in
// each grid the second row is clicked with the mouse, and each action is checked for what it touched.

#include "dispatch/tests/board_fixture.h"
#include "orders/requests/load_request.h"
#include "testsupport/value_lines.h"

#include <QMenu>
#include <QTabWidget>

namespace board_rows_test {

class BoardRowsTest : public PlantOneBoardTest {
public:
    void SetUp() override {
        PlantOneBoardTest::SetUp();
        standIns({QStringLiteral("TFrm_SHD_TEMP"), QStringLiteral("Tfrm_Cus_Order"),
                  QStringLiteral("Tfrm_Shd_Manag"), QStringLiteral("TFrm_Shd_View")});
    }
    // Two orders ready for loads, and two trucks.
    void ordersAndTrucks() {
        activeOrder(1, 100, 46000);
        activeOrder(1, 200, 46001);
        Put_Value_Line(3220, 10, "Active", {{"SUPPLY", true}});
        exec("update XQ_ORDERS set COR_STATUS = 10, COR_ACTIVE = 'T', COR_REQ_PLANT = 1, COR_PROD_QTY = 30");
        exec("update XQ_ORDERS set COR_CURR_QNT = 4 where COR_NUMBER = 100");
        exec("update XQ_ORDERS set COR_CURR_QNT = 6 where COR_NUMBER = 200");
        for (const int id : {7, 8}) {
            Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"},
                       {id, QStringLiteral("T-%1").arg(id), 10.0});
            truck(id);
        }
    }
    void request(int number, int status, int terminal) {
        Insert_Row("XQ_SHD_TEMP",
                   {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_SHD_NUM",
                    "SDT_STATUS", "SDT_START_PROD", "SDT_ORDER_PLANT", "SDT_ORDER_NO"},
                   {1, number, 1, terminal, 0, status, 0.0, 1, 100});
    }

    // The value of a field in a grid's second row, read before anything is clicked.
    static int secondRow(TQZRZQQuery* q, const char* field) {
        EXPECT_GE(q->RecordCount(), 2);
        q->setRecNo(2);
        const int value = int(q->FieldByName(QString::fromLatin1(field)).AsInteger());
        q->First();
        return value;
    }
    QPoint rowPoint(QTableView* grid, int row) const {
        int column = 0;
        while (column < grid->model()->columnCount() - 1 && grid->isColumnHidden(column))
            ++column;
        const QModelIndex at = grid->model()->index(row, column);
        grid->scrollTo(at);
        return grid->visualRect(at).center();
    }
    // A click of the mouse on a row, as the dispatcher picks it.
    void pick(QTableView* grid, int row) {
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->model()->rowCount(), row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, row));
    }
    void doubleClick(QTableView* grid, int row) {
        ASSERT_NE(grid, nullptr);
        const QPoint at = rowPoint(grid, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // The one window opened since the last call, by class.
    QVariantMap openedOnce(const char* className) {
        const QList<OpenedWindow> windows = std::exchange(opened, {});
        EXPECT_EQ(windows.size(), 1) << className << ' ' << messages().join('|').toStdString();
        if (windows.size() != 1)
            return {};
        EXPECT_EQ(windows[0].className, QString::fromLatin1(className));
        return windows[0].fields;
    }
    TFrm_LDispatch* show() {
        board()->resize(1400, 900);
        board()->show();
        QTest::qWait(10);
        return board();
    }
    QTabWidget* pages() const { return child<QTabWidget>("Pg_Batch_Terminals"); }
};

TEST_P(BoardRowsTest, TheOrdersGridsButtonsActOnThePickedOrder) {
    ASSERT_NE(startWith([this] { ordersAndTrucks(); }), nullptr);
    TFrm_LDispatch& b = *show();
    auto* grid = child<QTableView>("Dbg_Active_Orders");
    const int second = secondRow(b.Qry_Active_Order, "ACO_NUMBER");
    const int first = int(b.Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger());
    ASSERT_NE(first, second);

    pick(grid, 1);
    EXPECT_EQ(b.Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger(), second);
    // The order's details follow the pick.
    EXPECT_EQ(child<QLineEdit>("Edt_Current_Qnt")->text(), second == 200 ? "6" : "4");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        click(&b, "Btn_Shd");
        EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("Order_Number"), second);
    }
    click(&b, "Btn_Upd_Order");
    EXPECT_EQ(openedOnce("Tfrm_Cus_Order").value("COR_NUMBER"), second);

    // A double click opens the order of its row, whichever row was picked before.
    pick(grid, 0);
    doubleClick(grid, 1);
    EXPECT_EQ(openedOnce("Tfrm_Cus_Order").value("COR_NUMBER"), second);
    doubleClick(grid, 0);
    EXPECT_EQ(openedOnce("Tfrm_Cus_Order").value("COR_NUMBER"), first);

    // The popup's items act on the row the menu opened on.
    pick(grid, 1);
    auto* popup = b.findChild<QMenu*>("PopupMenu1");
    popup->findChild<QAction*>("change_status")->trigger();
    const QVariantMap order = openedOnce("Tfrm_Cus_Order");
    EXPECT_EQ(order.value("COR_NUMBER"), second);
    EXPECT_EQ(order.value("FORCE_CHANGE_STATUS"), true);

    // A refresh keeps the pick, in the grid as in its query.
    refreshNow();
    EXPECT_EQ(b.Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger(), second);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    click(&b, "Btn_Shd");
    EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("Order_Number"), second);
}

TEST_P(BoardRowsTest, TheTrucksGridsButtonsActOnThePickedTruck) {
    ASSERT_NE(startWith([this] { ordersAndTrucks(); }), nullptr);
    TFrm_LDispatch& b = *show();
    auto* grid = child<QTableView>("Dbg_Trucks");
    const int second = secondRow(b.Qry_Trucks, "TWP_TRUCK_ID");
    const int order = int(b.Qry_Active_Order->FieldByName("COR_NUMBER").AsInteger());

    pick(grid, 1);
    click(&b, "Btn_Shd");
    EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("Truck_Id"), second);

    click(&b, "Btn_Truck_connect_disconnect");
    EXPECT_EQ(scalar(QStringLiteral("select TWP_ORDER_NUMBER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %1")
                         .arg(second))
                  .toInt(),
              order);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from XQ_TRC_WORK_PLAN where TWP_ORDER_NUMBER <> 0")).toInt(),
        1);
    // The link reopened the grid on the same truck.
    EXPECT_EQ(grid->currentIndex().row(), 1);

    exec(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_SD_PLANT = 1, TWP_SD_NUMBER = TWP_TRUCK_ID + 500"));
    refreshNow();
    EXPECT_EQ(b.Qry_Trucks->FieldByName("TWP_TRUCK_ID").AsInteger(), second);
    click(&b, "bt_Truck_Return");
    EXPECT_EQ(openedOnce("Tfrm_Shd_Manag").value("The_Shd"), second + 500);
}

TEST_P(BoardRowsTest, TheDocketsGridsButtonsActOnThePickedDocket) {
    ASSERT_NE(startWith([this] {
                  ordersAndTrucks();
                  for (const int number : {31, 32})
                      Insert_Row("XQ_SHIP_DOCK",
                                 {"SHD_PLANT", "SHD_NUMBER", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_STATUS"},
                                 {1, number, 1, 100, 1});
                  exec("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = 45000 where ACO_NUMBER = 100");
              }),
              nullptr);
    TFrm_LDispatch& b = *show();
    ASSERT_EQ(b.Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger(), 100);
    auto* grid = child<QTableView>("Dbg_Shd");
    ASSERT_EQ(rows("Dbg_Shd"), 2);
    const int second = secondRow(b.Qry_Shd, "SHD_NUMBER");

    pick(grid, 1);
    click(&b, "Bt_Manual_SHD_CLOSE");
    QVariantMap manag = openedOnce("Tfrm_Shd_Manag");
    EXPECT_EQ(manag.value("The_Shd"), second);
    EXPECT_EQ(manag.value("Opening_Operation"), 1);
    click(&b, "Bt_Shd_Management");
    EXPECT_EQ(openedOnce("Tfrm_Shd_Manag").value("The_Shd"), second);
    click(&b, "Btn_Ship_Dock_Manage");
    EXPECT_EQ(openedOnce("Tfrm_Shd_Manag").value("The_Shd"), second);
    b.findChild<QMenu*>("PopupMenu_SHD")->findChild<QAction*>("C2")->trigger();
    EXPECT_EQ(openedOnce("Tfrm_Shd_Manag").value("The_Shd"), second);

    pick(grid, 0);
    doubleClick(grid, 1);
    EXPECT_EQ(openedOnce("TFrm_Shd_View").value("Edt_From_Number"), second);
    // The docket view reread the grid; once the dockets of the order are loaded (the reload timer), a
    // refresh keeps the docket picked.
    b.Shd_Timer_Interval = 10;
    b.Timer_ShdTimer();
    pick(grid, 1);
    refreshNow();
    EXPECT_EQ(b.Qry_Shd->FieldByName("SHD_NUMBER").AsInteger(), second);
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_P(BoardRowsTest, TheWaitingListsButtonsActOnThePickedRequest) {
    ASSERT_NE(startWith([this] {
                  request(101, 1, RequestTerminal::WaitingList);
                  request(102, 1, RequestTerminal::WaitingList);
              }),
              nullptr);
    TFrm_LDispatch& b = *show();
    auto* grid = child<QTableView>("Dbg_Waiting_List");
    const int second = secondRow(b.Qry_Wait_List, "SDT_DATE");
    const int first = second == 101 ? 102 : 101;
    const auto terminalOf = [this](int number) {
        return scalar(QStringLiteral("select SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP where SDT_DATE = %1")
                          .arg(number))
            .toInt();
    };

    doubleClick(grid, 1);
    EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("SDT_Date"), second);

    pick(grid, 1);
    pages()->setCurrentIndex(0); // "Automatic"
    click(&b, "btn_move_to_terminal");
    EXPECT_EQ(terminalOf(second), 0);
    EXPECT_EQ(terminalOf(first), -1);

    // The rebuilt list holds the other request alone; put the moved one back and remove the second.
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_REQ_BATCH_TERMINAL = -1"));
    b.loads().Do_Refresh_Wait_List();
    grid = child<QTableView>("Dbg_Waiting_List");
    pick(grid, 1);
    sink->willAnswer(MessageSink::Ok);
    click(&b, "Btn_Remove_Temp_Sd");
    EXPECT_EQ(terminalOf(second), -999999);
    EXPECT_EQ(terminalOf(first), -1);
}

TEST_P(BoardRowsTest, ATerminalPagesButtonsActOnThePickedRequest) {
    ASSERT_NE(startWith([this] {
                  // Request 101 is being produced; 102 has not started.
                  request(101, 99, 0);
                  request(102, 1, 0);
                  exec("update XQ_SHD_TEMP set SDT_START_PROD = 46000 where SDT_DATE = 101");
              }),
              nullptr);
    TFrm_LDispatch& b = *show();
    pages()->setCurrentIndex(0);
    TBatch_Terminal_Obj& automatic = *b.Lst_Terminals[0].second;
    auto* grid = child<QTableView>("gRD_0");
    const int second = secondRow(automatic.Qry, "SDT_DATE");
    const int first = second == 101 ? 102 : 101;

    doubleClick(grid, 1);
    EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("SDT_Date"), second);
    doubleClick(grid, 0);
    EXPECT_EQ(openedOnce("TFrm_SHD_TEMP").value("SDT_Date"), first);

    // To pending: the request not started goes, the one in production stays with the message.
    grid = child<QTableView>("gRD_0");
    pick(grid, second == 102 ? 1 : 0);
    click(&b, "btn_move_to_wait");
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(scalar("select SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP where SDT_DATE = 102").toInt(), -1);
    EXPECT_EQ(scalar("select SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP where SDT_DATE = 101").toInt(), 0);
}

// The terminals' pages take their share of the pending loads as soon as the board shows, not after the
// user has resized it.
TEST_P(BoardRowsTest, TheTerminalsShowWithTheBoard) {
    ASSERT_NE(startBoard(), nullptr);
    board()->resize(1400, 1000);
    board()->show();
    QTest::qWait(50);
    auto* terminals = child<QWidget>("Grp_Terminals");
    auto* pending = child<QWidget>("Grp_Pending_Loads");
    ASSERT_GT(pending->height(), 300);
    EXPECT_TRUE(terminals->isVisible());
    EXPECT_EQ(terminals->height(), (pending->height() - child<QWidget>("Pn_Up_Dn_Btn")->height()) / 2 - 30);
}

SOVRANE_DB_TEST(BoardRowsTest);

} // namespace board_rows_test
