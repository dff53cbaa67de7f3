// The board's orders, trucks and dockets: the quick change of an order's quantity and next time, the
// truck link and return, the last docket printed, the pump orders' item key, the docket screens and
// the day's totals on both database kinds.

#include "core/services/report_service.h"
#include "dispatch/board/board_data.h"
#include "dispatch/tests/board_fixture.h"
#include "masterdata/accounts/accounts.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QMenu>
#include <QTimeEdit>

namespace board_orders_test {

TEST(BoardTitlesTest, ASortMarkAndWhatFollowsItLeaveTheTitle) {
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {{"Docket/\\", "Docket"},
                 {"Docket\\/ 2", "Docket"},
                 {"Docket", "Docket"},
                 {"Qty /\\ x \\/", "Qty "},
                 {"", ""},
                 {"a/b\\c", "a/b\\c"}};
    for (const auto& c : cases)
        EXPECT_EQ(Strip_Sort_Mark(QString::fromLatin1(c.title)), QString::fromLatin1(c.shown)) << c.title;
}

// "05B30" reads as 5 and counts; "10B30" reads as 10 and does not. Both characters must belong to
// the number, so "9X" fails, but a leading blank or minus sign is accepted, and "9" alone is
// enough. An empty item does not count.
TEST(ConcreteItemTest, AnItemCountsWhenItsFirstTwoCharactersReadAsANumberBelowTen) {
    const struct {
        const char* item;
        bool counts;
    } cases[] = {{"05B30", true}, {"9", true},   {"10B30", false}, {"AB12", false},
                 {"9X", false},   {" 5A", true}, {"-1Z", true},    {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Is_Concrete_Item(QString::fromLatin1(c.item)), c.counts) << '"' << c.item << '"';
}

// The arguments of one print call, without its two texts. The recorder fills it by position, so
// the order of the fields must match the order there.
struct PrintCall {
    int plant, number, mode, format;
    bool interactive;
    int copies;
};

// Replaces only the docket print; whatever else the board asks of the report service is answered
// by the base class.
class RecordingPrints : public UnavailableReportService {
public:
    explicit RecordingPrints(QList<PrintCall>* calls) : m_calls(calls) {}
    void Print_Ship_Dock(int plant, int number, int printMode, int printFormat, const QString&,
                         const QString&, bool interactive, int copies) override {
        m_calls->append({plant, number, printMode, printFormat, interactive, copies});
    }

private:
    // Belongs to the case, not to the service, and must exist whenever a print can be asked for.
    QList<PrintCall>* m_calls;
};

class BoardOrdersTest : public PlantOneBoardTest {
public:
    // Order 100 of plant 1: 30 to produce, 10 produced, 7.25 now.
    void order100() {
        // The old rows go first so that the order can be written again in the same database, as
        // the pump case does with each start.
        exec("delete from XQ_ORDERS where COR_NUMBER = 100");
        exec("delete from XQ_ACTIVE_ORDER where ACO_NUMBER = 100");
        activeOrder(1, 100, 46000);
        // 30 - 10 leaves 20 as the largest quantity the board accepts. The 7.25 has two decimals,
        // so a value put back with one decimal, 7.3, can be told from the one first shown.
        exec("update XQ_ORDERS set COR_PROD_QTY = 30, COR_PROD_QTY_SUPP = 10, COR_CURR_QNT = 7.25, "
             "COR_QNT_SUPP = 4, COR_REQ_PLANT = 1, COR_REQ_DATE = 46000 where COR_NUMBER = 100");
    }
    // The installation's SQL of the shipped view of tomorrow's orders: the waiting ones. It takes no
    // parameter.
    void tomorrowView() {
        // The statement is stored as three lines of table 32312, numbered 1 to 3. The cuts fall in
        // the middle of it, "COR_PLANT = " and then "ACO_PLANT", so the order of the lines and the
        // blanks at their ends matter. The left join keeps orders without a known customer, which
        // the orders of these cases are.
        const char* lines[] = {
            "select ACO_PLANT, ACO_NUMBER, ACO_REQ_PLANT, ACO_NEXT_SUPP_REQ, COR_PLANT, COR_NUMBER, "
            "COR_CUST_CODE, CST_PHONE, CST_PHONE_2, COR_SITE, COR_DESTINATION, COR_REQ_PLANT, ",
            "COR_PRIORITY, COR_QNT, COR_QNT_SUPP, COR_CURR_QNT, COR_PROD_QTY, COR_PROD_QTY_SUPP, "
            "COR_WALKIN_BRANCH, COR_REMARK from XQ_ACTIVE_ORDER join XQ_ORDERS on COR_PLANT = ",
            "ACO_PLANT and COR_NUMBER = ACO_NUMBER left join XQ_SUP_CUS on SUPPLIER_CUSTOMER_CODE = "
            "COR_CUST_CODE where ACO_ACTIVE = 'F' order by ACO_NUMBER"};
        int line = 0;
        for (const char* text : lines)
            Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {32312, ++line, "", text});
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    // Looks for the menu first and then for the action inside it; null if either is not there.
    QAction* action(const char* menu, const char* name) const {
        auto* m = board()->findChild<QMenu*>(QString::fromLatin1(menu));
        return m ? m->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    }
};

TEST_P(BoardOrdersTest, AQuantityOutsideWhatRemainsIsRefusedAndTheStoredOneComesBack) {
    ASSERT_NE(startWith([this] { order100(); }), nullptr);
    ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
    EXPECT_EQ(edit("Edt_Current_Qnt")->text(), "7.25");
    const struct {
        const char* typed;
        QStringList messages;
        const char* shown;
    } cases[] = {
        {"abc", {"Invalid data in Qty"}, "7.3"},
        {"-2", {"Invalid data in Qty"}, "7.3"},
        {"20.5", {}, "7.3"}, // above 30 - 10
        {"20", {}, "20"},
        {"12.5", {}, "12.5"},
    };
    // The accepted quantities come last because nothing is saved between the cases: each refusal
    // goes back to the stored 7.25.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(board(), "Edt_Current_Qnt", QString::fromLatin1(c.typed));
        EXPECT_TRUE(board()->order_info_changed);
        // The handler is called directly, so the check does not depend on the focus really leaving
        // the box.
        board()->orders().Edt_Current_QntExit();
        EXPECT_EQ(messages(), c.messages);
        // Refused input is replaced by the stored quantity rounded to one decimal, 7.3. Exactly 20
        // is accepted, so the limit itself is allowed.
        EXPECT_EQ(edit("Edt_Current_Qnt")->text(), QString::fromLatin1(c.shown));
        // The change stays noted only for accepted input. "20.5" gives no message, yet 7.3 is
        // shown instead of it, so the flag must be off; for "20" the shown and typed texts agree
        // and it stays on.
        EXPECT_EQ(board()->order_info_changed, c.messages.isEmpty() && QByteArray(c.shown) == c.typed);
    }
}

TEST_P(BoardOrdersTest, UpdateWritesTodayWithThePickedTimeAndNothingWithoutAChange) {
    ASSERT_NE(startWith([this] { order100(); }), nullptr);
    const QVariant before = scalar("select COR_REQ_DATE from XQ_ORDERS where COR_NUMBER = 100");
    // Nothing was changed yet, so the click must leave the required date as it was.
    click(board(), "Btn_Update");
    EXPECT_EQ(scalar("select COR_REQ_DATE from XQ_ORDERS where COR_NUMBER = 100"), before);

    auto* time = child<QTimeEdit>("Dtp_Next_Time");
    time->setFocus();
    time->setTime(QTime(14, 30));
    type(board(), "Edt_Current_Qnt", QStringLiteral("9"));
    click(board(), "Btn_Update");
    // The box gives only a time; the day comes from the test's clock, not from the order's old
    // date of 46000.
    const DateTime expected = DateTime::fromDateAndTime(clock->now().date(), QTime(14, 30));
    // Dates are stored as days, so 1e-6 allows a difference of less than a tenth of a second.
    EXPECT_NEAR(scalar("select COR_REQ_DATE from XQ_ORDERS where COR_NUMBER = 100").toDouble(),
                expected.days(), 1e-6);
    EXPECT_DOUBLE_EQ(scalar("select COR_CURR_QNT from XQ_ORDERS where COR_NUMBER = 100").toDouble(), 9);
    EXPECT_LE(scalar("select ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER where ACO_NUMBER = 100").toDouble(),
              expected.days());
    // With the check above, the next supply must lie at or before the picked 14:30 and less than a
    // quarter of a day, six hours, earlier: after 08:30.
    EXPECT_GT(scalar("select ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER where ACO_NUMBER = 100").toDouble(),
              expected.days() - 0.25);
    EXPECT_FALSE(board()->order_info_changed);
    // The grid stays on the order and shows what was written.
    EXPECT_EQ(board()->Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger(), 100);
    EXPECT_EQ(edit("Edt_Current_Qnt")->text(), "9");
}

TEST_P(BoardOrdersTest, ATruckConnectsToTheSelectedOrderAndReturnsOnlyWithADocket) {
    ASSERT_NE(startWith([this] {
                  order100();
                  Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"}, {7, "T-7", 10.0});
                  truck(7);
              }),
              nullptr);
    standIns({QStringLiteral("Tfrm_Shd_Manag")});
    auto* connectButton = child<QPushButton>("Btn_Truck_connect_disconnect");
    EXPECT_EQ(connectButton->text(), "Connect");
    // The truck has no docket yet, so the return is refused and no form opens.
    click(board(), "bt_Truck_Return");
    EXPECT_EQ(messages(), QStringList{"Truck Not Ready To Return"});
    EXPECT_TRUE(opened.isEmpty());

    click(board(), "Btn_Truck_connect_disconnect");
    EXPECT_EQ(messages(), QStringList{});
    // The link is stored in the truck's work plan row, and the button's caption follows it.
    EXPECT_EQ(scalar("select TWP_ORDER_NUMBER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 7").toInt(), 100);
    EXPECT_EQ(connectButton->text(), "Disconnect");
    click(board(), "Btn_Truck_connect_disconnect");
    // Disconnecting clears the order's plant. An empty value would read as 0 here too.
    EXPECT_EQ(scalar("select TWP_ORDER_PLANT from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 7").toInt(), 0);
    EXPECT_EQ(connectButton->text(), "Connect");

    // The docket is written past the board, so the refresh below has to bring it into the truck
    // list before the return can find it.
    exec("update XQ_TRC_WORK_PLAN set TWP_SD_PLANT = 1, TWP_SD_NUMBER = 555");
    refreshNow();
    click(board(), "bt_Truck_Return");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, QStringLiteral("Tfrm_Shd_Manag"));
    EXPECT_EQ(opened[0].fields.value("The_Shd"), 555);
    EXPECT_EQ(opened[0].fields.value("Opening_Operation"), 1);
    EXPECT_EQ(opened[0].fields.value("From_Dispatch"), false);
    EXPECT_EQ(opened[0].fields.value("Local_Disp"), true);
}

TEST_P(BoardOrdersTest, PrintLastPrintsThePlantsLastProducedDocketOnly) {
    ASSERT_NE(startBoard(), nullptr);
    QList<PrintCall> calls;
    Set_Report_Service(std::make_unique<RecordingPrints>(&calls));
    const auto docket = [this](int plant, int number, int status) {
        Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_STATUS"}, {plant, number, status});
    };
    docket(1, 10, 0);
    docket(2, 40, 1);
    // Docket 10 has status 0, not produced, and docket 40 is another plant's, so there is nothing
    // to print.
    click(board(), "btn_print_Last");
    EXPECT_TRUE(calls.isEmpty());
    docket(1, 11, 1009);
    docket(1, 12, 0);
    // Docket 12 has the higher number but is not produced, so 11 is the last one. No refresh is
    // needed: the button finds dockets written after the board started.
    click(board(), "btn_print_Last");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].plant, 1);
    EXPECT_EQ(calls[0].number, 11);
    EXPECT_EQ(calls[0].mode, 2);
    EXPECT_TRUE(calls[0].interactive);
}

// With nothing to act on, each docket and truck button says what it needs, and opens or prints nothing.
TEST_P(BoardOrdersTest, DocketAndTruckButtonsWithNothingToActOnSayWhatTheyNeed) {
    ASSERT_NE(startBoard(), nullptr);
    standIns({QStringLiteral("Tfrm_Shd_Manag")});
    QList<PrintCall> calls;
    Set_Report_Service(std::make_unique<RecordingPrints>(&calls));
    const char* selectDocket = "Select a docket in the Shipping Dockets list first";
    const char* selectTruck = "Select a truck in the Trucks list first";
    const struct {
        const char* button;
        const char* message;
    } cases[] = {
        {"btn_print_Last", "No docket of this plant was produced yet: there is nothing to print"},
        {"Bt_Shd_Management", selectDocket},
        {"Bt_Manual_SHD_CLOSE", selectDocket},
        {"Btn_Truck_connect_disconnect", selectTruck},
        {"bt_Truck_Return", selectTruck},
    };
    // The board is empty here: no order, no truck and no docket. Each click must give exactly its
    // one message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        click(board(), c.button);
        EXPECT_EQ(messages(), QStringList{c.message});
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    // A truck, but no order to connect it to.
    Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"}, {7, "T-7", 10.0});
    truck(7);
    refreshNow();
    // Makes sure the truck is really listed, so that the message below is about the missing order
    // and not about a missing truck.
    ASSERT_EQ(rows("Dbg_Trucks"), 1);
    click(board(), "Btn_Truck_connect_disconnect");
    EXPECT_EQ(messages(), QStringList{"Select the order to connect the truck to"});
    EXPECT_EQ(scalar("select TWP_ORDER_PLANT from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 7").toInt(), 0);
}

TEST_P(BoardOrdersTest, TheTomorrowBoxShowsTheWaitingOrdersAndTurnsBackToTodays) {
    ASSERT_NE(startWith([this] {
                  activeOrder(1, 100, 46000);
                  activeOrder(1, 200, 46001);
                  exec("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'F' where ACO_NUMBER = 200");
                  tomorrowView();
              }),
              nullptr);
    // The box shows when the board is made, before these rows are written: it is clicked as it stands.
    auto* box = child<QCheckBox>("chkTomorrow");
    ASSERT_NE(box, nullptr);
    // Order 200 was set to 'F' and is left out of today's list; order 100, still 'T', is the one
    // row.
    ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
    const struct {
        bool checked;
        int order;
        bool dockets;
    } cases[] = {{true, 200, false}, {false, 100, true}, {true, 200, false}, {false, 100, true}};
    // The box is turned on and off twice, to show that the second change works from the state the
    // first one left. Both lists have one row, so the order's number has to tell them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        box->click();
        ASSERT_EQ(box->isChecked(), c.checked);
        EXPECT_EQ(messages(), QStringList());
        ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
        EXPECT_EQ(board()->Qry_Active_Order->FieldByName("ACO_NUMBER").AsInteger(), c.order);
        // Loads can be created only from today's list, so the button is off while tomorrow's
        // orders are shown.
        EXPECT_EQ(child<QPushButton>("Btn_Shd")->isEnabled(), c.dockets);
        // activeOrder() writes no current quantity, and the box shows that as "0" and not as
        // empty.
        EXPECT_EQ(edit("Edt_Current_Qnt")->text(), "0");
    }
}

// Records the sub-tables asked for, with the order the grid stood on.
struct SubTableCall {
    int kind, field, view;
    qint64 order;
};
// Notes the order at the moment of the call, because the query can move on afterwards. A call
// without a query is noted as order -1.
class RecordingSubTables : public UnavailableReportService {
public:
    explicit RecordingSubTables(QList<SubTableCall>* calls) : m_calls(calls) {}
    void Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery* query) override {
        m_calls->append({kindId, fieldId, viewTable,
                         query ? query->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger() : -1});
    }

private:
    QList<SubTableCall>* m_calls;
};

TEST_P(BoardOrdersTest, ASubTableButtonOpensTheSubTableOfTheSelectedOrderOnce) {
    ASSERT_NE(startWith([this] {
                  activeOrder(1, 100, 46000);
                  activeOrder(1, 200, 46001);
                  tomorrowView();
                  // The installation's view of the active orders carries a button for the dockets.
                  Insert_Row("XQKNFLDDEF",
                             {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "GRIDP", "SELECTID",
                              "LOOKUP_SQL_1", "FIELDDISPLAYLABEL"},
                             {7211, 40, "DOCKETS", 999, 0, 7203, "ACO_NUMBER", "Dockets"});
              }),
              nullptr);
    QList<SubTableCall> calls;
    Set_Report_Service(std::make_unique<RecordingSubTables>(&calls));
    // Finds the button by the field number held in its object name. It is looked up again for each
    // use, since building the grid again may replace the buttons and leave an older pointer
    // invalid.
    const auto button = [this]() -> QPushButton* {
        auto* panel = child<QWidget>("Pn_View_Active_Orders_Bottom");
        for (QPushButton* b : panel ? panel->findChildren<QPushButton*>() : QList<QPushButton*>()) {
            int kind = 0, field = 0;
            if (Sub_Table_Button_Numbers(b->objectName(), kind, field) && field == 40)
                return b;
        }
        return nullptr;
    };
    ASSERT_NE(button(), nullptr);
    ASSERT_EQ(rows("Dbg_Active_Orders"), 2);
    // Leaves the first row, so that the recorded order 200 shows that the selected order is used
    // and not simply the first.
    board()->Qry_Active_Order->Last();
    button()->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].kind, 7211);
    EXPECT_EQ(calls[0].field, 40);
    EXPECT_EQ(calls[0].view, 7201);
    EXPECT_EQ(calls[0].order, 200);
    EXPECT_EQ(messages(), QStringList());

    // After the grid is built again (tomorrow's box on and off) a click still opens it once.
    auto* box = child<QCheckBox>("chkTomorrow");
    box->click();
    box->click();
    // Drops the first call, so the count below is that of the new click alone. Two calls would
    // mean that the button was connected again when the grid was rebuilt.
    calls.clear();
    ASSERT_NE(button(), nullptr);
    button()->click();
    EXPECT_EQ(calls.size(), 1);
}

TEST_P(BoardOrdersTest, APumpOrderTakesItsItemFromTheSettingOrAsksForIt) {
    const struct {
        const char* name;
        const char* setting;
        const char* answer; // none: no question expected
        QVariant item;      // handed to the order form; invalid: none
        const char* stored;
    } cases[] = {
        {"set", "4410", nullptr, "4410", "4410"},
        {"not set, a number answered", "*", "77", "77", "77"},
        {"not set, letters answered", "*", "abc", {}, "*"},
        {"not set, zero answered", "*", "0", {}, "*"},
    };
    // Each case starts the program again on the same database with its own setting. The admin
    // login copes with both situations, the first start and the normal logins after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings(QByteArray("Plant=1\nPump_Addition_Item_ID1=") + c.setting + "\n");
        ASSERT_NE(startWith([this] { order100(); }), nullptr);
        standIns({QStringLiteral("Tfrm_Cus_Order")});
        opened.clear();
        QStringList asked;
        // Stands for the question box. The text arrives holding the current setting, "*", is noted
        // with title and prompt, and is then replaced by the answer; true means that the box was
        // confirmed.
        board()->Input_Box = [&](const QString& title, const QString& prompt, QString& text) {
            asked << title + QStringLiteral("|") + prompt + QStringLiteral("|") + text;
            text = QString::fromLatin1(c.answer);
            return true;
        };
        action("N9", "N10")->trigger();
        EXPECT_EQ(asked, c.answer ? QStringList{"Pump Addition|Enter Pump_Addition_Item_ID1 value:|*"}
                                  : QStringList{});
        // The order form opens in every case, also after an answer that cannot be used; only the
        // item is then missing.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].fields.value("create_like_option"), 1);
        EXPECT_EQ(opened[0].fields.value("COR_NUMBER"), 100);
        EXPECT_EQ(opened[0].fields.value("Wait_and_Update_ItemID"), c.item);
        // An answered number is saved as the setting, so "77" replaces "*". Letters and zero are
        // not saved.
        EXPECT_EQ(Get_INI("CONCRETE", "Pump_Addition_Item_ID1"), QString::fromLatin1(c.stored));
        // Ends this program before the next case. Otherwise startBoard() would start the new one
        // while the old one still existed, because it replaces "run" only after the start.
        run.reset();
    }
}

TEST_P(BoardOrdersTest, TheDocketsPopupOpensManagementWithItsOperation) {
    ASSERT_NE(startWith([this] {
                  order100();
                  exec("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ORDER_PLANT, SHD_ORDER_NO, "
                       "SHD_STATUS) values (1, 31, 1, 100, 1)");
              }),
              nullptr);
    // The docket belongs to order 100, the order the board stands on, and must be listed for the
    // popup to have something to act on.
    ASSERT_EQ(rows("Dbg_Shd"), 1);
    standIns({QStringLiteral("Tfrm_Shd_Manag")});
    const struct {
        const char* item;
        int operation;
        bool fromDispatch;
    } cases[] = {{"C1", 0, false}, {"C3", 1, true}, {"C2", 2, true}, {"N1", 3, true},
                 {"N4", 4, true},  {"N5", 5, true}, {"N6", 6, true}};
    // The operation follows the menu item and not its place or number: C3 is 1 and C2 is 2. Only
    // C1, operation 0, opens the form without the mark that it comes from the dispatch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        opened.clear();
        action("PopupMenu_SHD", c.item)->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].fields.value("The_Plant"), 1);
        EXPECT_EQ(opened[0].fields.value("The_Shd"), 31);
        EXPECT_EQ(opened[0].fields.value("Opening_Operation"), c.operation);
        EXPECT_EQ(opened[0].fields.value("From_Dispatch"), c.fromDispatch);
    }
}

TEST_P(BoardOrdersTest, TheCreateLoadButtonOpensTheRequestFormForTheOrderAndTheChosenTruck) {
    ASSERT_NE(startWith([this] {
                  order100();
                  // Gives status 10 an entry with SUPPLY on; the order is then set to this status
                  // and made active, so that a load may be created for it.
                  Put_Value_Line(3220, 10, "Active", {{"SUPPLY", true}});
                  exec("update XQ_ORDERS set COR_STATUS = 10, COR_ACTIVE = 'T'");
                  Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"}, {7, "T-7", 10.0});
                  truck(7);
              }),
              nullptr);
    standIns({QStringLiteral("TFrm_SHD_TEMP")});
    click(board(), "Btn_Shd");
    // If no form opened, the board's messages are printed with the failure, since they give the
    // reason of a refusal.
    ASSERT_EQ(opened.size(), 1) << messages().join('|').toStdString();
    EXPECT_EQ(opened[0].fields.value("Order_Number"), 100);
    EXPECT_EQ(opened[0].fields.value("Truck_Id"), 7);
    // "No TrK": the load goes without a truck.
    click(board(), "Btn_No_Truck");
    click(board(), "Btn_Shd");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].fields.value("Truck_Id"), 0);
}

TEST_P(BoardOrdersTest, SharingAnOrderWithAPlantTellsAndQueuesItThere) {
    ASSERT_NE(startWith([this] {
                  order100();
                  exec("update XQ_ORDERS set COR_ACTIVE = 'T'");
              }),
              nullptr);
    board()->orders().ShareWithPlantClick(5);
    EXPECT_EQ(messages(), QStringList{"The Order has been shared with 5 plant."});
    // The order keeps its number and gets a row under plant 5, exactly one.
    EXPECT_EQ(scalar("select count(*) from XQ_ACTIVE_ORDER where ACO_PLANT = 5 and ACO_NUMBER = 100").toInt(),
              1);
}

TEST_P(BoardOrdersTest, TheDaysTotalsCountAroundMidnightAlike) {
    // 00:10 on 5 March 2026.
    clock->set(QDateTime(QDate(2026, 3, 5), QTime(0, 10)));
    ASSERT_NE(startBoard(), nullptr);
    const DateTime midnight = DateTime::fromDate(QDate(2026, 3, 5));
    const auto order = [this](int number, double created, double qnt) {
        Insert_Row("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_CREATE_DATE", "COR_QNT"},
                   {1, number, created, qnt});
    };
    // Times are stored in days, so one second is 1/86400. The orders lie on both sides of the
    // day's two limits.
    order(1, midnight.days() - 1.0 / 86400, 5); // a second before midnight
    order(2, midnight.days(), 7);               // at midnight
    order(3, midnight.days() + 0.99, 11);       // late today
    order(4, midnight.days() + 1, 13);          // tomorrow
    const auto docket = [this](int number, const char* item, double qnt, int status, double endProd) {
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_END_PROD"},
                   {1, number, item, qnt, status, endProd});
    };
    docket(1, "05B30", 8, 1, midnight.days() - 1.0 / 86400); // yesterday
    docket(2, "05B30", 6, 1, midnight.days());
    docket(3, "12XX", 100, 1, midnight.days() + 0.5); // no concrete
    docket(4, "AB", 100, 1, midnight.days() + 0.5);   // no number
    docket(5, "09", 2.5, 1009, midnight.days() + 0.5);
    docket(6, "05", 50, 999, midnight.days() + 0.5); // void
    docket(7, "05", -3, 1, midnight.days() + 0.5);   // returned
    // 7 + 11: midnight itself belongs to today, while the 5 from a second earlier and the 13 from
    // the next midnight do not.
    EXPECT_DOUBLE_EQ(Orders_Created_Today(1), 18);
    // 6 + 2.5: dockets 2 and 5, the latter with item "09" and status 1009. Yesterday's 8, the two
    // items that are no concrete, the void 50 and the returned -3 are all left out; counting the
    // return would give 5.5.
    EXPECT_DOUBLE_EQ(Concrete_Produced_Today(1), 8.5);
    // A plant without orders has a total of 0.
    EXPECT_DOUBLE_EQ(Orders_Created_Today(2), 0);
}

SOVRANE_DB_TEST(BoardOrdersTest);

} // namespace board_orders_test
