// The customer order form's list tabs and item group driven as a user would, offscreen, on the
// installation's shipped order statuses and code tables with the codes a producer adds: the editors
// under the operations and addition grids, what the save writes from them and what a stored order
// shows on them again; the usage, batch book, "Mix" and the order's agent.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/orders/order_rows.h"
#include "orders/tests/cus_order_fixture.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

namespace order_list_tabs_test {

// The plant of the orders these tests store and save. Several SQL texts below spell out the same
// 5, so changing the constant alone would make their counts look at another plant.
constexpr int kLocalPlant = 5;

// Drives the order form through its named controls: text is put in an editor, the editor's exit
// handler is called by hand, and buttons are clicked. Each test then compares three things, namely
// what the grid shows, what the list object holds and what rows the save leaves in the database.
// Tests of the way back open a second form on the saved number with stored().
class OrderListTabsTest : public CusOrderFormTest {
protected:
    // The base fixture runs first because the two updates below change rows that must already be
    // there; an update that matches no row changes nothing and reports nothing.
    void SetUp() override {
        CusOrderFormTest::SetUp();
        // filled() types neither an exposure level nor a trip time, so both settings have to be in
        // place before a test saves.
        Put_INI("CONCRETE", "MUST_ENTER_EXPOSURE_LEVEL", "F");
        Put_INI("CONCRETE", "IGNORE_TRIP_TIME", "T");
        putValueLine(102, 1, "Good", {{"OK", true}, {"DEF_ORDER_STATUS", 10}, {"EXCEED_MAX_CREDIT", true}});
        putValueLine(3210, 0, "Active", {{"ACTIVE", true}});
        putValueLine(104, 1, "Signed", {{"OK", true}});
        // The contract runs from 10 days before the day of ten() to 100 days after it, so an order
        // dated around ten() falls within it.
        insertRow("XQ_CONTRACTS",
                  {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE", "CTR_START_DATE",
                   "CTR_END_DATE"},
                  {50, 41, 1, "T", ten().addDays(-10).days(), ten().addDays(100).days()});
        exec("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 50 where SUPPLIER_CUSTOMER_CODE = 41");
        // There is no where clause: each site gets contract 50, among them site 2, which filled()
        // chooses.
        exec("update XQ_SITES set SITE_CONTRACT = 50");
        // The installation's own codes.
        putValueLine(3207, 3, "Call the site", {});
        putValueLine(3207, 4, "Confirm the pump", {});
        // The additions below name these items by ITEM_CODE, and the tests expect the item's code
        // and description to appear once an addition is chosen.
        insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"FIB", "Fibres", 1});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"WAIT", "Waiting time", 1});
        // Codes 1 and 2 share the item FIB and differ in their limits, 5 and 20. A test lists both
        // in one order, which shows that the check for duplicates goes by code and not by item.
        putValueLine(3203, 1, "Fibres", {{"ITEM_CODE", "FIB"}, {"MAX_QTY", 5.0}});
        putValueLine(3203, 2, "Colour", {{"ITEM_CODE", "FIB"}, {"MAX_QTY", 20.0}});
        // Code 7 exists both here and in table 3205 just below, once with an item and once
        // without. The same number in two kinds is what lets a test prove that the stored rows
        // keep the kinds apart.
        putValueLine(3604, 7, "Waiting", {{"ITEM_CODE", "WAIT"}, {"MAX_QTY", 100.0}});
        putValueLine(3205, 7, "Retarder", {{"MAX_QTY", 3.0}});
    }

    // A new order of 10 B30 for site 2 of customer 41, shown and filled as a user would.
    std::unique_ptr<Tfrm_Cus_Order> filled() {
        // The local flag and the dispatcher are set before show(), so the form already has them
        // when it is displayed. Setting an editor's text does not leave the editor, hence the
        // explicit exit calls. They go from customer to site to item, each choice resting on the
        // one before.
        auto f = form();
        f->is_local = true;
        f->Local_Dispatcher = kDispatcher;
        f->show();
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
        f->customer()->Edt_Cus_CodeExit();
        ctl<TSlctAdo>(f, "Select_Site")->setText("2");
        f->site()->Select_SiteExit();
        ctl<TSlctAdo>(f, "Edt_Item_Id")->setText("B30");
        f->item()->Edt_Item_IdExit();
        ctl<QLineEdit>(f, "Edt_Quantity")->setText("10");
        // Messages raised while filling are dropped, so a test can compare the whole message list
        // with just what its own steps cause.
        sink->messages.clear();
        return f;
    }
    // Opens an order already in the database. form() gets only the number, so the plant is set
    // separately, and before show(); the helper therefore finds orders of kLocalPlant only.
    std::unique_ptr<Tfrm_Cus_Order> stored(int number) {
        auto f = form(number);
        f->COR_PLANT = kLocalPlant;
        f->is_local = true;
        f->Local_Dispatcher = kDispatcher;
        f->show();
        sink->messages.clear();
        return f;
    }
    // Pages are chosen by widget and not by position, so reordering the tabs does not disturb the
    // tests.
    static void showTab(Tfrm_Cus_Order* f, const char* tab) {
        auto* pages = ctl<QTabWidget>(f, "Pg_Orders");
        pages->setCurrentWidget(ctl<QWidget>(f, tab));
    }
    // Qt ignores click() on a disabled button. A test that relies on the click having worked must
    // check its effect, because nothing fails here.
    static void click(Tfrm_Cus_Order* f, const char* button) { ctl<QPushButton>(f, button)->click(); }
    // A cell that was never filled has no item in Qt and reads as an empty text. In these grids
    // the first entry is at row 1, while the same entry has index 0 in the list object.
    static QString cell(Tfrm_Cus_Order* f, const char* grid, int row, int column) {
        const QTableWidgetItem* item = ctl<QTableWidget>(f, grid)->item(row, column);
        return item ? item->text() : QString();
    }
    // One operation typed in the operations tab's editors and added.
    static void addOperation(Tfrm_Cus_Order* f, int type, const QString& remark) {
        // If a new row is already started, the New button is disabled and this click does nothing,
        // so the helper also works straight after the list has become empty. When Add refuses the
        // row it stays in the editors, and the caller has to undo it before going on.
        click(f, "Btn_Order_Oper_New");
        ctl<TSlctAdo>(f, "Select_Order_Oper_Type")->setText(QString::number(type));
        f->operations()->Select_Order_Oper_TypeExit();
        ctl<QLineEdit>(f, "Edt_Explain")->setText(remark);
        click(f, "Btn_Order_Oper_Add");
    }
    // The editors of one addition tab.
    struct Tab {
        // Control names on the form, looked up at run time; a misspelt one is not noticed by the
        // compiler.
        const char *btnNew, *btnAdd, *code, *qnt;
        // Picks the part of the form whose exit handler and list belong to these controls.
        OrderAdditionKind kind;
    };
    static constexpr Tab kItemTab{"Btn_Order_Additions_New", "Btn_Order_Additions_Add",
                                  "Select_Order_Add_Code", "Edt_Add_Qnt", OrderAdditionKind::Item};
    static constexpr Tab kTransportTab{"Btn_Order_trans_Additions_New", "Btn_Order_trans_Additions_Add",
                                       "Select_Order_trans_Add_Code", "Edt_trans_Add_Qnt",
                                       OrderAdditionKind::Transport};
    static constexpr Tab kTechnicalTab{"Btn_Tech_add_new", "Btn_Tech_add_add", "Select_Tech_add_code",
                                       "Edt_Tech_add_qnt", OrderAdditionKind::Technical};
    // One addition typed in a tab's editors: the code, which brings its item, then the quantity.
    static void addAddition(Tfrm_Cus_Order* f, const Tab& tab, int code, const QString& qnt,
                            bool control = false) {
        // The quantity comes after the code's exit handler, in the order a user meets the fields.
        // As with operations, a refused row stays in the editors.
        click(f, tab.btnNew);
        ctl<TSlctAdo>(f, tab.code)->setText(QString::number(code));
        f->additions(tab.kind)->additionCodeExit();
        ctl<QLineEdit>(f, tab.qnt)->setText(qnt);
        // The box is only ever ticked here, not cleared, and its name is fixed instead of coming
        // from the tab; the calls that ask for it are those on the item tab.
        if (control)
            ctl<QCheckBox>(f, "cbx_plant_control")->setChecked(true);
        click(f, tab.btnAdd);
    }
    // A null or missing value reads as 0 too. A zero is therefore expected only from count(*),
    // which returns a row in any case.
    int number(const char* sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(OrderListTabsTest);

// Walks one list through refusal, adding, a duplicate, undo and deletion down to nothing, then
// saves, so the single stored row must be the one added last.
TEST_P(OrderListTabsTest, TheOperationsTabEditsTheListTheSaveWrites) {
    auto f = filled();
    // Taken from the order's own date and time editors before the tab is shown, so the expected
    // due time follows whatever start the form proposed.
    const QDateTime start(ctl<QDateEdit>(f, "Dtp_Date")->date(), ctl<QTimeEdit>(f, "Dtp_Time")->time());
    showTab(f.get(), "ts_order_oper");
    // A new order's tab starts a new row due an hour before the start.
    EXPECT_EQ(ctl<QPushButton>(f, "Btn_Order_Oper_Add")->text(), "Add");
    EXPECT_FALSE(ctl<QPushButton>(f, "Btn_Order_Oper_New")->isEnabled());
    EXPECT_EQ(QDateTime(ctl<QDateEdit>(f, "Dtp_Order_Oper_Date")->date(),
                        ctl<QTimeEdit>(f, "DTP_order_oper_time")->time()),
              start.addSecs(-3600));

    // The editors hold no operation type yet: the row is refused with a message and remains open
    // for the type typed next.
    click(f.get(), "Btn_Order_Oper_Add");
    EXPECT_EQ(sink->messages, QStringList{"Order Oper Is Missing"});
    sink->messages.clear();
    ctl<TSlctAdo>(f, "Select_Order_Oper_Type")->setText("3");
    f->operations()->Select_Order_Oper_TypeExit();
    EXPECT_EQ(ctl<QLabel>(f, "lbl_order_oper_type")->text(), "Call the site");
    ctl<QLineEdit>(f, "Edt_Explain")->setText("Gate opens at 7");
    click(f.get(), "Btn_Order_Oper_Add");
    EXPECT_EQ(cell(f.get(), "Stg_Order_Oper", 1, 2), "Call the site");
    EXPECT_EQ(cell(f.get(), "Stg_Order_Oper", 1, 3), "Gate opens at 7");
    EXPECT_EQ(ctl<QPushButton>(f, "Btn_Order_Oper_Add")->text(), "Update");

    // Type 3 is already listed, and the different remark does not help: an operation's type may
    // occur once in an order.
    addOperation(f.get(), 3, "again");
    EXPECT_EQ(sink->messages, QStringList{"TYPE EXIST "});
    sink->messages.clear();
    // On a row not yet added, the delete button drops the row. It puts no question: the list of
    // questions further down holds the later deletion's alone.
    click(f.get(), "Btn_Order_Oper_Delete"); // "Undo"
    addOperation(f.get(), 4, "Pump at 8");
    ASSERT_EQ(f->operations()->list().rows().size(), 2);

    // Deleting asks first; deleting the only row left starts a new one.
    sink->willAnswer(MessageSink::Ok);
    // Type 4 was added last and is current, so it is the one deleted. One row remains, and the tab
    // goes to that row instead of starting a new one.
    click(f.get(), "Btn_Order_Oper_Delete");
    EXPECT_EQ(sink->questions, QStringList{"Delete Item ?!"});
    ASSERT_EQ(f->operations()->list().rows().size(), 1);
    EXPECT_FALSE(f->operations()->list().newRow());
    // The answer is given again for the second deletion, which has its own question.
    sink->willAnswer(MessageSink::Ok);
    click(f.get(), "Btn_Order_Oper_Delete");
    EXPECT_TRUE(f->operations()->list().rows().isEmpty());
    EXPECT_TRUE(f->operations()->newRow());
    EXPECT_EQ(ctl<QPushButton>(f, "Btn_Order_Oper_Add")->text(), "Add");

    // Type 4 was deleted above, so it is free again and is not taken for a duplicate.
    addOperation(f.get(), 4, "Pump at 8");
    f->ok()->Btn_OkClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    EXPECT_EQ(number("select count(*) from XQ_ORDER_OPER where ORP_PLANT = 5"), 1);
    // Trimmed, so blanks padding a fixed-width column do not count as a difference.
    EXPECT_EQ(scalar("select ORP_EXPLAIN from XQ_ORDER_OPER where ORP_PLANT = 5").toString().trimmed(),
              "Pump at 8");
}

// Saves the same order twice through two forms. The first save must carry over the done mark and
// who set it; the second starts from an emptied list and must remove the rows stored before.
TEST_P(OrderListTabsTest, ADoneOperationStaysAsDoneAndASaveWithoutOperationsLeavesNone) {
    // The argument of ten() is in minutes: the order is for 11:00, its operations are due at 10:30
    // and 10:40, and the first was done at 10:20.
    order(kLocalPlant, 40, "T", ten(60));
    exec("update XQ_ORDERS set COR_QNT = 10 where COR_NUMBER = 40");
    insertRow("XQ_ORDER_OPER",
              {"ORP_PLANT", "ORP_NUMBER", "ORP_DATE_TO_DO", "ORP_OPER_TYPE", "ORP_EXPLAIN", "ORP_DONE",
               "ORP_DONE_BY", "ORP_DONE_ON"},
              {kLocalPlant, 40, ten(30).days(), 3, "called", "T", 9, ten(20).days()});
    insertRow("XQ_ORDER_OPER",
              {"ORP_PLANT", "ORP_NUMBER", "ORP_DATE_TO_DO", "ORP_OPER_TYPE", "ORP_EXPLAIN", "ORP_DONE"},
              {kLocalPlant, 40, ten(40).days(), 4, "pump", "F"});
    // Set before the form opens. The assertion on Update_Permission stops the test early if the
    // order cannot be changed, since the later checks would then mean nothing.
    Put_INI("CONCRETE", "CAN_MODIFY_ACTIVE_ORDER", "T");
    auto f = stored(40);
    ASSERT_TRUE(f->Update_Permission);
    showTab(f.get(), "ts_order_oper");
    EXPECT_EQ(cell(f.get(), "Stg_Order_Oper", 1, 4), "X");
    // The done operation is current: it can be neither updated nor deleted.
    EXPECT_FALSE(ctl<QPushButton>(f, "Btn_Order_Oper_Add")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>(f, "Btn_Order_Oper_Delete")->isEnabled());
    // Emits the grid's signal directly for row 2, the operation still open, so no mouse position
    // has to be worked out. The editors and buttons must follow the row.
    ctl<QTableWidget>(f, "Stg_Order_Oper")->cellClicked(2, 1);
    EXPECT_TRUE(ctl<QPushButton>(f, "Btn_Order_Oper_Delete")->isEnabled());
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Explain")->text(), "pump");

    f->ok()->Btn_OkClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    EXPECT_EQ(
        scalar("select ORP_DONE from XQ_ORDER_OPER where ORP_NUMBER = 40 and ORP_OPER_TYPE = 3").toString(),
        "T");
    // The row was inserted with 9 as the one who did it; the value must come through the save and
    // not be replaced by the current dispatcher.
    EXPECT_EQ(number("select ORP_DONE_BY from XQ_ORDER_OPER where ORP_NUMBER = 40 and ORP_OPER_TYPE = 3"), 9);

    // With every operation gone from the list, the save leaves the order none.
    auto g = stored(40);
    // The list is emptied directly because the delete button is disabled on a done operation, so
    // clicking could not clear it.
    g->operations()->setRows({});
    g->ok()->Btn_OkClick();
    ASSERT_EQ(g->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    EXPECT_EQ(number("select count(*) from XQ_ORDER_OPER where ORP_NUMBER = 40"), 0);
}

// Fills all three addition tabs and the operations tab of one order, saves, and opens it again.
// Additions of the three kinds share one table, so the code's sign and size have to tell them
// apart in both directions.
TEST_P(OrderListTabsTest, TheAdditionTabsRefuseWhatTheirCodesForbidAndStoreEachKindUnderItsCode) {
    auto f = filled();
    showTab(f.get(), "ts_order_additions");
    // Choosing a code brings its item, which is then not changed by hand.
    ctl<TSlctAdo>(f, "Select_Order_Add_Code")->setText("1");
    f->additions(OrderAdditionKind::Item)->additionCodeExit();
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Add_Item_Id")->text(), "FIB");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Add_Item")->text(), "Fibres");
    EXPECT_FALSE(ctl<QGroupBox>(f, "Grp_Add_ITEM")->isEnabled());

    const struct {
        const char* qnt;
        // With the limit of 5 for code 1, 5.5 is too high, 0 is too low, and 5 itself is taken, so
        // the limit is inclusive. The one row counted after the loop shows that the two refusals
        // added nothing.
        const char* message; // nullptr: taken
    } quantities[] = {{"5.5", "Qty too high !"}, {"0", "Qty Must be Higher then 0"}, {"5", nullptr}};
    for (const auto& q : quantities) {
        SCOPED_TRACE(q.qnt);
        sink->messages.clear();
        addAddition(f.get(), kItemTab, 1, q.qnt);
        EXPECT_EQ(sink->messages, q.message ? QStringList{q.message} : QStringList{});
    }
    ASSERT_EQ(f->additions(OrderAdditionKind::Item)->list().rows().size(), 1);
    EXPECT_EQ(cell(f.get(), "Stg_Order_Additions", 1, 2), "Fibres");
    // A row without plant control shows a single space in this column, not an empty text; a ticked
    // one shows "X".
    EXPECT_EQ(cell(f.get(), "Stg_Order_Additions", 1, 4), " ");

    // A code already listed is refused; its own row may be updated.
    sink->messages.clear();
    // A quantity of 2 is within the limit, so only the repeated code can be the reason for the
    // refusal.
    addAddition(f.get(), kItemTab, 1, "2");
    EXPECT_EQ(sink->messages, QStringList{"Same addition not allowed twice"});
    click(f.get(), "Btn_Order_Additions_Delete"); // "Undo"
    // Back on the stored row the same button updates it. The duplicate check must leave the row
    // itself out, otherwise no listed addition could be changed.
    ctl<QTableWidget>(f, "Stg_Order_Additions")->cellClicked(1, 1);
    ctl<QLineEdit>(f, "Edt_Add_Qnt")->setText("4");
    sink->messages.clear();
    click(f.get(), "Btn_Order_Additions_Add"); // "Update"
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(f->additions(OrderAdditionKind::Item)->list().rows().value(0).quantity, 4);
    addAddition(f.get(), kItemTab, 2, "3", true);
    EXPECT_EQ(cell(f.get(), "Stg_Order_Additions", 2, 4), "X");

    showTab(f.get(), "ts_order_oper");
    addOperation(f.get(), 3, "Gate opens at 7");
    showTab(f.get(), "ts_trans_additions");
    addAddition(f.get(), kTransportTab, 7, "30");
    showTab(f.get(), "ts_tech_additions");
    addAddition(f.get(), kTechnicalTab, 7, "1");
    // Messages were last cleared before the update, so this covers each row added since then on
    // all four tabs.
    EXPECT_EQ(sink->messages, QStringList{});
    ASSERT_EQ(f->additions(OrderAdditionKind::Technical)->list().rows().size(), 1);

    f->ok()->Btn_OkClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    const int n = f->COR_NUMBER;
    // Looks up the item stored for one code of this order; the code is the stored one, with its
    // sign.
    const auto itemOf = [&](int code) {
        return scalar(
                   QString("select CORA_ITEM from XQ_ORD_ADDITION where CORA_PLANT = 5 and CORA_NUMBER = %1 "
                           "and CORA_CODE = %2")
                       .arg(n)
                       .arg(code))
            .toString()
            .trimmed();
    };
    // On the installation's shipped order statuses the order is in the supply queue with all its rows.
    EXPECT_EQ(number("select count(*) from XQ_ACTIVE_ORDER where ACO_PLANT = 5"), 1);
    EXPECT_EQ(number("select count(*) from XQ_ORDER_OPER where ORP_PLANT = 5"), 1);
    // Two item additions, one transport and one technical addition.
    EXPECT_EQ(number("select count(*) from XQ_ORD_ADDITION where CORA_PLANT = 5"), 4);
    // An item addition keeps its code as it is. Transport code 7 is stored as -7, and technical
    // code 7 as -100000007, which is -(100000000 + 7).
    EXPECT_EQ(itemOf(-7), "WAIT");
    EXPECT_EQ(number("select count(*) from XQ_ORD_ADDITION where CORA_CODE = -100000007"), 1);
    // Code 1 was added without the plant control box and code 2 with it; the type stored for each
    // differs accordingly.
    EXPECT_EQ(scalar("select CORA_ADDITION_TYPE from XQ_ORD_ADDITION where CORA_CODE = 1").toString(), "C");
    EXPECT_EQ(scalar("select CORA_ADDITION_TYPE from XQ_ORD_ADDITION where CORA_CODE = 2").toString(), "D");

    // The stored order shows each kind as code 7 on its own tab; a stray -100000000 on none.
    insertRow("XQ_ORD_ADDITION", {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_QNT"},
              {kLocalPlant, n, -100000000, 1});
    auto g = stored(n);
    EXPECT_EQ(g->additions(OrderAdditionKind::Transport)->list().rows().value(0).code, 7);
    EXPECT_EQ(g->additions(OrderAdditionKind::Technical)->list().rows().value(0).code, 7);
    // By the same reckoning -100000000 would be technical code 0, which is no code. A total of two
    // shows the stray row went to neither list.
    EXPECT_EQ(g->additions(OrderAdditionKind::Transport)->list().rows().size() +
                  g->additions(OrderAdditionKind::Technical)->list().rows().size(),
              2);
    // These two grids have the description in column 1. "Waiting" is the code's own text; its item
    // is called "Waiting time".
    EXPECT_EQ(cell(g.get(), "Stg_Order_trans_Additions", 1, 1), "Waiting");
    EXPECT_EQ(cell(g.get(), "Stg_Order_Tech_Add", 1, 1), "Retarder");
}

TEST_P(OrderListTabsTest, TheUsageFillsAnEmptyItemAndMixShowsTheBookOfTheRequiredPlant) {
    putValueLine(3216, 2, "XC2", {});
    putValueLine(3206, 1, "Foundations", {{"ITEM_CODE", "B30"}, {"EXP_LVL", 2}});
    // Uses form() and not filled(), because the usage brings its item only while the item is
    // empty.
    auto f = form();
    f->is_local = true;
    f->Local_Dispatcher = kDispatcher;
    f->show();
    ctl<TSlctAdo>(f, "Slct_Element")->setText("1");
    f->item()->slct_elementExit();
    EXPECT_EQ(ctl<TSlctAdo>(f, "Edt_Item_Id")->text(), "B30");
    EXPECT_EQ(ctl<TSlctAdo>(f, "slct_exp_lvl")->text(), "2");
    // With an item chosen, the usage changes only itself.
    ctl<TSlctAdo>(f, "slct_exp_lvl")->setText("");
    f->item()->slct_elementExit();
    EXPECT_EQ(ctl<TSlctAdo>(f, "slct_exp_lvl")->text(), "");

    // A stored batch book shows its description; one that is no number or not stored falls back to
    // the plant's.
    insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {7, "Winter"});
    sink->messages.clear();
    // What is typed, what the editor keeps and what the label says. A refused book is cleared
    // without any message, as checked after the loop.
    const struct {
        const char* typed;
        const char* kept;
        const char* label;
    } books[] = {{"7", "7", "Winter"},
                 {"x", "", "Use plant default batch book"},
                 {"99", "", "Use plant default batch book"}};
    for (const auto& b : books) {
        SCOPED_TRACE(b.typed);
        ctl<TSlctAdo>(f, "slct_batch_book")->setText(b.typed);
        f->item()->Select_Batch_BookExit();
        EXPECT_EQ(ctl<TSlctAdo>(f, "slct_batch_book")->text(), b.kept);
        EXPECT_EQ(ctl<QLabel>(f, "lbl_batch_book")->text(), b.label);
    }
    EXPECT_EQ(sink->messages, QStringList{});

    // "Mix" without a book: the book valid today at the required plant, read-only.
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_BATCH_BOOK_NO", "PLB_PERIOD_START"},
              {kPlant, 11, ten(-2880).days()});
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_BATCH_BOOK_NO", "PLB_PERIOD_START"},
              {kPlant, 12, ten(2880).days()});
    FormFields shown;
    // A plain dialog stands in for the ticket form. The fields given to it arrive as dynamic
    // properties, which the handler copies before it rejects the dialog, so no window waits for a
    // user.
    Register_Form("TFrm_Batch_Ticket", [](QWidget* owner) { return new QDialog(owner); });
    appContext().modalHandler = [&shown](QDialog* d) {
        for (const QByteArray& name : d->dynamicPropertyNames())
            shown.insert(QString::fromLatin1(name), d->property(name.constData()));
        return int(QDialog::Rejected);
    };
    // The last case above left the batch book empty, so the book has to come from the plant named
    // here.
    ctl<TSlctAdo>(f, "Select_Req_Plant")->setText(QString::number(kPlant));
    f->item()->btn_show_mixClick();
    EXPECT_EQ(shown.value("BBM_BOOK_NO").toInt(), 11);
    EXPECT_EQ(shown.value("BBM_ITEM_CODE").toString(), "B30");
    EXPECT_EQ(shown.value("BBM_VER_NO").toInt(), -1);
    // The key is checked first because a missing one yields an invalid variant, which also
    // converts to false.
    ASSERT_TRUE(shown.contains("Update_Permission")) << "the mix opens read-only";
    EXPECT_FALSE(shown.value("Update_Permission").toBool());
}

TEST_P(OrderListTabsTest, ThePickersFillTheItemAndListEarlierOrdersAndTheAliasOpensByItsLabel) {
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"B40", "Concrete B40", 1});
    FormFields asked;
    Register_Form("TFRM_SELECT_ITEM", [](QWidget* owner) { return new QDialog(owner); });
    // Plays the user's part in the picker: it notes the fields received, leaves the chosen item in
    // ITEM_CODE and accepts. The same handler serves the orders view opened later.
    appContext().modalHandler = [&asked](QDialog* d) {
        for (const QByteArray& name : d->dynamicPropertyNames())
            asked.insert(QString::fromLatin1(name), d->property(name.constData()));
        d->setProperty("ITEM_CODE", "B40");
        return int(QDialog::Accepted);
    };
    auto f = filled();
    f->item()->Edt_Item_IdDblClick();
    EXPECT_EQ(asked.value("Unit_Code").toInt(), 2);
    EXPECT_EQ(asked.value("cust_code").toInt(), 41); // customer and site known: the picker gets them
    EXPECT_EQ(asked.value("site_code").toInt(), 2);
    // filled() chose B30; the accepted pick replaces it, and the description follows.
    EXPECT_EQ(ctl<TSlctAdo>(f, "Edt_Item_Id")->text(), "B40");
    EXPECT_EQ(ctl<QLabel>(f, "lbl_item_desc")->text(), "Concrete B40");

    EXPECT_FALSE(ctl<QLineEdit>(f, "Edt_Item")->isEnabled());
    // A label has no click() of its own, so a real mouse click is sent to it.
    QTest::mouseClick(ctl<QLabel>(f, "lbl_alias"), Qt::LeftButton);
    EXPECT_TRUE(ctl<QLineEdit>(f, "Edt_Item")->isEnabled());

    // "Prev. Orders" lists this customer's orders at this site.
    asked.clear();
    f->Dispatchers_Lst = QStringList{"7"};
    f->Plants_Lst = QStringList{"5"};
    Register_Form("TFrm_Cus_Orders_View", [](QWidget* owner) { return new QDialog(owner); });
    f->item()->btn_view_other_ordersClick();
    EXPECT_EQ(asked.value("customer_prm").toInt(), 41);
    EXPECT_EQ(asked.value("Walkin_prm").toInt(), 0);
    EXPECT_EQ(asked.value("site_prm").toInt(), 2);
    EXPECT_TRUE(asked.value("from_cus_order").toBool());
    // The board's dispatchers and plants go with it, as the board's own "Orders" gives them.
    EXPECT_EQ(asked.value("Dispatchers_Lst").toStringList(), QStringList{"7"});
    EXPECT_EQ(asked.value("Plants_Lst").toStringList(), QStringList{"5"});

    ctl<QLineEdit>(f, "edt_schdld_qnt")->setText("lots");
    f->item()->edt_schdld_qntExit();
    // The comparison is with the whole list, so it also shows that neither picker nor the alias
    // raised a message.
    EXPECT_EQ(sink->messages, QStringList{"Qty must be a numeric value"});
}

// Checks the agent in three places: the label after the code is left, the order read back from the
// database, and a second form opened on it.
TEST_P(OrderListTabsTest, TheOrdersAgentIsChosenApartFromTheCustomersAndSavedWithIt) {
    putValueLine(107, 3, "Ruth Agent", {});
    auto f = filled();
    ctl<TSlctAdo>(f, "slct_agent")->setText("3");
    f->dispatch()->slct_agentExit();
    EXPECT_EQ(ctl<QLabel>(f, "lbl_agent")->text(), "Ruth Agent");
    f->ok()->Btn_OkClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    EXPECT_EQ(Read_Order(kLocalPlant, f->COR_NUMBER)->agent, 3);
    auto g = stored(f->COR_NUMBER);
    EXPECT_EQ(ctl<TSlctAdo>(g, "slct_agent")->text(), "3");
    EXPECT_EQ(ctl<QLabel>(g, "lbl_agent")->text(), "Ruth Agent");
}

// Pictures of the item additions tab with two rows and of the order's own page, for a person to look
// at; written only when SOVRANE_SHOT_DIR names a folder.
TEST_P(OrderListTabsTest, PictureOfTheAdditionsTab) {
    // Without the variable the test is reported as skipped. The folder must exist already, because
    // saving a picture does not create it and the expectation then fails.
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    auto f = filled();
    f->resize(1200, 800);
    EXPECT_TRUE(f->grab().save(dir + "/cus_order_page.png"));
    showTab(f.get(), "ts_order_additions");
    addAddition(f.get(), kItemTab, 1, "4");
    addAddition(f.get(), kItemTab, 2, "3", true);
    // Lets pending events run, so the grid is laid out and painted with both rows before it is
    // grabbed.
    QTest::qWait(100);
    EXPECT_TRUE(f->grab().save(dir + "/cus_order_additions.png"));
}

} // namespace order_list_tabs_test
