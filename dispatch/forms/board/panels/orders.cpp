/*
 * Runs the orders column of a dispatch board: its grid and popup, the quick edits, the totals and
 * the buttons that open other screens. Everything works on the current row of a query kept in the
 * shared board state. A move to another order fills the edits from that row and may pick a truck;
 * a typed change raises a mark, and the update button then writes quantity and time back and
 * reopens the query. Screens take their input as named values, and two signals tell the board what
 * must follow. Run each wiring method once, as a second run would connect its handlers twice.
 */
#include "dispatch/forms/board/panels/orders.h"

#include "core/db/db_query.h"
#include "core/forms/global_form.h"
#include "core/forms/start_form.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/datetime.h"
#include "core/types/rounding.h"
#include "dispatch/board/board_data.h"
#include "orders/requests/load_request_entry.h"
#include "orders/supply/active_orders.h"
#include "orders/supply/truck_choice.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "ui_board_orders.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <utility>

// The state, the grids helper and the board are held by reference or pointer and not owned, so
// they must outlive the panel. The board, not the panel, is the context of the connections and the
// parent of the dialogs and menus made here.
BoardOrders::BoardOrders(BoardState& state, BoardGrids& grids, QWidget* board)
    : QWidget(board), ui(std::make_unique<Ui::BoardOrders>()), st(state), m_grids(grids), m_board(board) {
    ui->setupUi(this);
    Mark_Form_Part(this);
    // Mouse events of the top area go to that widget itself; the filter is what lets this class
    // see them.
    ui->Pn_View_Active_Orders_Top->installEventFilter(this);
}

BoardOrders::~BoardOrders() = default;

// The event's position is relative to the watched widget, the same one childAt is asked on, so no
// mapping is needed. childAt gives null where no child covers the point, which is what counts as
// empty area here.
bool BoardOrders::eventFilter(QObject* watched, QEvent* event) {
    // A click on the orders panel's empty area opens the trucks schedule.
    if (watched == ui->Pn_View_Active_Orders_Top && event->type() == QEvent::MouseButtonRelease &&
        !ui->Pn_View_Active_Orders_Top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // Pressing the button instead of opening the screen directly reuses the handler from
        // wireScreenButtons; a disabled button makes this click do nothing.
        ui->Btn_TRucks->click();
        // True ends the handling of this release; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* BoardOrders::countersPlace() const {
    return ui->Counters_Place;
}

QList<QPushButton*> BoardOrders::bottomRowButtons() const {
    return {ui->Btn_Operations, ui->Btn_Regional_Orders, ui->Btn_Plan,        ui->Btn_TRucks,
            ui->btnTrucks,      ui->btnTrucks1,          ui->btn_choose_truck};
}

void BoardOrders::showTomorrow(bool on) {
    ui->chkTomorrow->setVisible(on);
}

// The orders can be shown by one of two grids. The one in the state takes the focus when its flag
// is set and it exists, otherwise the table of the form does.
void BoardOrders::focusOrders() {
    if (st.Is_Ctrl_Grid_AOrder && st.Dbg_Active_Orders_Ctrl)
        st.Dbg_Active_Orders_Ctrl->setFocus();
    else
        ui->Dbg_Active_Orders->setFocus();
}

// Bundles both queries, both grids and their panels as they stand in the state at the time of the
// call, so ask for a new pair after the state changes rather than keeping an old one. The double
// click callback holds this panel, which must outlive it.
BoardGridPair BoardOrders::ordersPair() {
    return {
        st.Qry_Active_Order,           st.Qry_active_order_rfsh,         ui->Dbg_Active_Orders,
        ui->Pn_View_Active_Orders_Top, ui->Pn_View_Active_Orders_Bottom, st.Dbg_Active_Orders_Ctrl,
        "Dbg_Active_Orders_Ctrl",      st.Is_Ctrl_Grid_AOrder,           [this] { Orders_GRIDDblClick(); }};
}

void BoardOrders::wireOrderControls() {
    // The text goes in as the initial answer and comes out as the typed one. On cancel getText
    // returns an empty string, which overwrites the text as well, so a caller must look at the
    // returned flag before using it.
    st.Input_Box = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(m_board, title, prompt, QLineEdit::Normal, text, &ok);
        return ok;
    };
    // The name and the handler are captured by value because the connection lives on after this
    // method returns. Each click runs inside guarded under the handler's name.
    const auto wire = [this](QAbstractButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QAbstractButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(ui->btn_choose_truck, "btn_choose_truckClick", [this] { btn_choose_truckClick(); });
    ui->btn_choose_truck->setToolTip(
        Translate_Word(QStringLiteral("Double Click on The Grid To Locate The First Truck For the Order")));
    wire(ui->Btn_Update, "Btn_UpdateClick", [this] { Btn_UpdateClick(); });
    // A click sets 10 even on the row that is already current; Qry_Active_OrderAfterScroll sets 8
    // for a move to another order.
    QObject::connect(ui->Dbg_Active_Orders, &QAbstractItemView::clicked, m_board,
                     [this] { st.Shd_Timer_Interval = 10; });
    QObject::connect(ui->chkTomorrow, &QCheckBox::clicked, m_board,
                     [this] { guarded("chkTomorrowClick", [this] { chkTomorrowClick(); }); });
    wireOrderEdits();
    buildOrdersPopup();
}

void BoardOrders::wireOrderEdits() {
    // Any change of the order's details waits for "Update".
    const auto changed = [this] { st.order_info_changed = true; };
    // textEdited comes from typing and not from setText, so filling these edits from the query or
    // with totals leaves the mark alone.
    for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                         ui->Edt_Current_CST_PHONE_2, ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP})
        QObject::connect(e, &QLineEdit::textEdited, m_board, changed);
    // QTimeEdit passes its timeChanged on as userTimeChanged, so a setTime from code that changes
    // the time raises the mark too. Qry_Active_OrderAfterScroll therefore has to lower the mark
    // after it has set the time.
    QObject::connect(ui->Dtp_Next_Time, &QTimeEdit::userTimeChanged, m_board, changed);
    // Comes on Enter and on loss of focus, so the quantity is checked when the dispatcher is done
    // with the edit and not at each key.
    QObject::connect(ui->Edt_Current_Qnt, &QLineEdit::editingFinished, m_board,
                     [this] { guarded("Edt_Current_QntExit", [this] { Edt_Current_QntExit(); }); });
}

// Builds one menu for the life of the board. Items that press a form button share that button's
// handler and do nothing while the button is disabled; the others call a method directly. The
// plants' submenu is the one part filled anew at each opening.
void BoardOrders::buildOrdersPopup() {
    auto* orders = Make_Named<QMenu>(m_board, "PopupMenu1");
    const auto item = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        return Add_Board_Popup_Item(m_board, menu, name, text, std::move(run));
    };
    item(orders, "shipping_certificate", QStringLiteral("בצע ייצור והנפק תעודת משלוח"),
         [this] { Btn_ShdClick(); });
    orders->addSeparator();
    item(orders, "update_order", QStringLiteral("עדכן הזמנה"), [this] { ui->Btn_Upd_Order->click(); });
    item(orders, "change_status", QStringLiteral("שינוי סטאטוס"), [this] {
        // A one-shot request: Do_Upd_Order reads the flag and lowers it in one step once it has an
        // order, so a later plain update does not force a status change.
        st.FORCE_UPDATE_STATUS_NOW = true;
        Do_Upd_Order();
    });
    item(orders, "show_client_orders", QStringLiteral("הצג הזמנות קודמות של הלקוח"),
         [this] { Show_Orders(true); });
    orders->addSeparator();
    item(orders, "y1", QStringLiteral("ניהול תעודת משלוח אחרונה"),
         [this] { ui->Btn_Ship_Dock_Manage->click(); });
    orders->addSeparator();
    QMenu* pump = orders->addMenu(QStringLiteral("הוסף הזמנה למשאבה"));
    pump->setObjectName(QStringLiteral("N9"));
    // The address of the setting is passed, not its text, because OpenOrderWithPumpAddition reads
    // the value at the time of the click and may store a new one.
    item(pump, "N10", QStringLiteral("משאבה ראשונה עד 10 קוב"),
         [this] { OpenOrderWithPumpAddition(&ini::concrete::pumpAdditionItemId1); });
    item(pump, "N11", QStringLiteral("משאבה שניה מעל 10 קוב"),
         [this] { OpenOrderWithPumpAddition(&ini::concrete::pumpAdditionItemId2); });
    // A null setting means a plain copy of the order, with no item to add.
    item(orders, "C4", QStringLiteral("שכפל הזמנה"), [this] { OpenOrderWithPumpAddition(nullptr); });
    orders->addSeparator();
    // Sharing with a plant: one item per plant of the board, built when the popup opens.
    QMenu* share = orders->addMenu(Translate_Word(QStringLiteral("Share With Plant")));
    share->setObjectName(QStringLiteral("ShareWithPlant"));
    // Filling at aboutToShow makes the submenu follow the plants list as it stands at that moment.
    // The item helper is copied into the handler because the local one ends with this method.
    QObject::connect(share, &QMenu::aboutToShow, m_board, [this, share, item] {
        // Without this the plants would pile up again with each opening.
        share->clear();
        for (const auto& [key, plant] : st.plants_list)
            item(share, "ShareWithPlantClick", plant.Dest_description, [this, p = plant.Btt_Plant] {
                ShareWithPlantClick(p);
            })->setData(plant.Btt_Plant);
    });
    // Qt emits customContextMenuRequested under this policy; with the default one the signal would
    // not come.
    ui->Dbg_Active_Orders->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(ui->Dbg_Active_Orders, &QWidget::customContextMenuRequested, m_board,
                     [this, orders](const QPoint& at) {
                         // The popup acts on the row under the mouse.
                         const QModelIndex index = ui->Dbg_Active_Orders->indexAt(at);
                         // Model rows count from 0 and records from 1, so a click on row 0 moves
                         // the query to record 1. Off the rows, or with the query closed, the
                         // current record stays and the popup acts on that one.
                         if (index.isValid() && st.Qry_Active_Order && st.Qry_Active_Order->Active())
                             st.Qry_Active_Order->setRecNo(index.row() + 1);
                         // For a scrolling view the point of this signal is in viewport
                         // coordinates, so it is mapped through the viewport and not through the
                         // table, whose header would shift it.
                         orders->popup(ui->Dbg_Active_Orders->viewport()->mapToGlobal(at));
                     });
}

// The buttons that open an order, a docket or another subsystem's screen on the board's order.
void BoardOrders::wireScreenButtons() {
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QPushButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    // Opens the order form with plant and number 0, then reads back what the form returned to
    // decide on a first load.
    wire(ui->Btn_New_Order, "Btn_New_OrderClick", [this] {
        QVariantMap p = st.boardPresets();
        // The end date and time are today's last second by the application clock, 23:59:59, passed
        // as two separate fields.
        const QDateTime endOfToday(appContext().clock().now().date(), QTime(23, 59, 59));
        p.insert({{QStringLiteral("COR_PLANT"), 0},
                  {QStringLiteral("COR_NUMBER"), 0},
                  {QStringLiteral("Update_Permission"), true},
                  {QStringLiteral("Dtp_Terminate_Date"), endOfToday.date()},
                  {QStringLiteral("Dtp_Terminate_Time"), endOfToday.time()}});
        const OpenedForm order = st.openBoardScreen(ui->Btn_New_Order, QStringLiteral("Tfrm_Cus_Order"), p);
        // The new order's first load when the order form asks for it.
        const bool createLoad = order.fields.value(QStringLiteral("create_load")).toBool();
        // A missing field reads as false or 0, so a form that returns nothing leaves number at 0
        // and no load is opened.
        const int plant = createLoad ? order.fields.value(QStringLiteral("COR_PLANT")).toInt() : 0;
        const int number = createLoad ? order.fields.value(QStringLiteral("COR_NUMBER")).toInt() : 0;
        // The local plant is passed as the requested one here, where Btn_ShdClick passes 0.
        if (number > 0)
            openNewLoad(plant, number, st.local_Plant);
        // The refresh is asked for whether or not a load followed, so that the board's lists can
        // take in the new order.
        appContext().Force_Board_Refresh = true;
        emit ordersChanged(plant);
    });
    wire(ui->Btn_Upd_Order, "Btn_Upd_OrderClick", [this] {
        int plant = 0, number = 0;
        if (!st.currentOrder(plant, number))
            return Show_Msg(Translate_Word(QStringLiteral("No Orders")));
        QVariantMap p = st.boardPresets();
        p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}});
        st.openBoardScreen(ui->Btn_Upd_Order, QStringLiteral("Tfrm_Cus_Order"), p);
    });
    wire(ui->Btn_Shd, "Btn_ShdClick", [this] { Btn_ShdClick(); });
    wire(ui->Btn_Orders, "Btn_OrdersClick", [this] { Show_Orders(false); });
    // Falls back to the local plant and docket 0. The current docket replaces them when the
    // dockets table is configured and its query is open with rows; the checks run in that order so
    // that a null or closed query is not read.
    wire(ui->Btn_Ship_Dock_Manage, "Btn_Ship_Dock_ManageClick", [this] {
        int plant = st.local_Plant, docket = 0;
        if (st.DISPATCH_SDK_TBL_NO > 0 && st.Qry_Shd && st.Qry_Shd->Active() && !st.Qry_Shd->IsEmpty()) {
            plant = int(st.Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            docket = int(st.Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        }
        st.openBoardScreen(ui->Btn_Ship_Dock_Manage, QStringLiteral("Tfrm_Shd_Manag"),
                           {{QStringLiteral("The_Plant"), plant},
                            {QStringLiteral("The_Shd"), docket},
                            {QStringLiteral("Opening_Operation"), 0},
                            {QStringLiteral("From_Dispatch"), true},
                            {QStringLiteral("Dispatcher"), st.Local_Dispatcher},
                            {QStringLiteral("Local_Disp"), true}});
    });
    wire(ui->Btn_Operations, "Btn_OperationsClick", [this] {
        st.openBoardScreen(ui->Btn_Operations, QStringLiteral("TFrm_Disp_Oper"),
                           {{QStringLiteral("Local_Dispatcher"), st.Local_Dispatcher},
                            {QStringLiteral("Plant"), st.local_Plant}});
    });
    wire(ui->Btn_Regional_Orders, "Btn_Regional_OrdersClick", [this] {
        st.openBoardScreen(
            ui->Btn_Regional_Orders, QStringLiteral("Tfrm_Regional_Orders"),
            {{QStringLiteral("Dispatcher"), st.Local_Dispatcher}, {QStringLiteral("Plant"), st.local_Plant}});
    });
    // QVariant::fromValue stores copies of the lists, so the plan screen gets them as they are at
    // the click.
    wire(ui->Btn_Plan, "Btn_PlanClick", [this] {
        st.openBoardScreen(
            ui->Btn_Plan, QStringLiteral("TFrm_Concrete_Plan"),
            {{QStringLiteral("Is_Local"), true},
             {QStringLiteral("Local_Plant"), st.local_Plant},
             {QStringLiteral("Current_Dispatcher"), st.Local_Dispatcher},
             {QStringLiteral("Regional_Dispatcher"), st.Regional_dispatcher},
             {QStringLiteral("Dispatchers_Brothers"), QVariant::fromValue(st.Dispatchers_list)},
             {QStringLiteral("Plants_Lst"), QVariant::fromValue(st.plants_list)},
             {QStringLiteral("Auto"), true}});
    });
    // Three buttons open the same screen. Each handler captures its own button, so openBoardScreen
    // is told which one was pressed.
    for (QPushButton* trucks : {ui->Btn_TRucks, ui->btnTrucks, ui->btnTrucks1})
        wire(trucks, "Btn_TRucksClick", [this, trucks] {
            st.openBoardScreen(trucks, QStringLiteral("TFrm_Work_Plan"),
                               {{QStringLiteral("Def_DISPATCHER"), st.Local_Dispatcher},
                                {QStringLiteral("local_zone"), st.Local_ZONE}});
        });
}

// Turns an order into the load form's fields and opens the form. Both the new order button and
// Btn_ShdClick end here, so the refusal of an order lives in one place.
void BoardOrders::openNewLoad(int plant, int number, int requestedPlant) {
    // The values are matched by position, and several neighbours are plain integers, so a swapped
    // pair would still compile. The last three are addresses of lists in the board state, not
    // copies.
    const auto fields = New_Load_Request_Fields(
        {plant, number, st.chosenTruck(), st.local_Plant, st.Local_Dispatcher, st.Regional_dispatcher,
         requestedPlant, true, DateTime(), DateTime(), DateTime(), &st.Dispatchers_list, &st.plants_list,
         &st.Local_batch_term_list});
    // No fields means the order cannot take a load now; the dispatcher is told and the form stays
    // closed.
    if (!fields)
        return Show_Msg(Translate_Word(QStringLiteral("Selected Order is NOT in an Active Status")));
    st.openBoardScreen(ui->Btn_Shd, QStringLiteral("TFrm_SHD_TEMP"), *fields);
}

// Needs a current order. Requested plant 0 leaves the choice to the order itself, and the signal
// goes out after openNewLoad has returned.
void BoardOrders::Btn_ShdClick() {
    int plant = 0, number = 0;
    if (!st.currentOrder(plant, number))
        return Show_Msg(Translate_Word(QStringLiteral("Order Not Seledcted")));
    openNewLoad(plant, number, 0);
    emit newLoadOpened();
}

// Until this is called the default answers false, so moving between orders proposes no truck. The
// function given must not be empty, because it is called without a check and an empty
// std::function throws.
void BoardOrders::askTruckChoiceBy(std::function<bool()> truckChoiceFree) {
    m_truckChoiceFree = std::move(truckChoiceFree);
}

// Asks for the next truck for the current order and moves the trucks query to it. With tell false
// it works silently, as it must when it runs on a move between orders; with tell true the outcome
// is shown.
void BoardOrders::chooseTruck(bool tell) {
    if (!hasBoardRows(st.Qry_Active_Order))
        return;
    const int truck = Choose_Next_Truck(
        boardIntField(st.Qry_Active_Order, "ACO_PLANT"), boardIntField(st.Qry_Active_Order, "ACO_NUMBER"),
        boardIntField(st.Qry_Active_Order, "ACO_REQ_PLANT"), st.Local_Dispatcher);
    if (tell)
        Show_Msg(Translate_Word(QStringLiteral("Truck Found: ")) + QString::number(truck));
    // Locate is the real effect here, not just a test: it puts the trucks query on the found row.
    // The checks before it keep it from running for truck 0 or on a trucks query without rows.
    const bool located = truck > 0 && hasBoardRows(st.Qry_Trucks) &&
                         st.Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    if (tell && !located)
        Show_Msg(Translate_Word(QStringLiteral("No Truck Was Found")));
}

void BoardOrders::btn_choose_truckClick() {
    chooseTruck(true);
}

// What follows the choice of an order, the quick change of its quantity and next supply time, and the
// totals.

namespace {

double floatField(TQZRZQQuery* q, const char* name) {
    return q->FieldByName(QLatin1String(name)).AsFloat();
}

// A quantity as the edits show it: no trailing zeros.
QString number(double value) {
    // Three decimals guarantee a point in the text, so the loop stops there and cannot eat zeros
    // of the whole part: 100 gives 100.000, then 100. with its point, then 100. In the same way
    // 7.5 gives 7.500 and then 7.5.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.0001 is printed as -0.000 and stripped to -0, which is shown as
    // plain 0.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

// Runs as the query's AfterScroll hook and is also called directly after a rebuild. It brings the
// edits in line with the current row, or empties and disables them when there is none.
void BoardOrders::Qry_Active_OrderAfterScroll() {
    if (hasBoardRows(st.Qry_Active_Order)) {
        st.Shd_Timer_Interval = 8;
        ui->Edt_Current_Qnt->setText(number(floatField(st.Qry_Active_Order, "COR_CURR_QNT")));
        ui->Edt_Current_Remark->setText(
            st.Qry_Active_Order->FieldByName(QStringLiteral("COR_REMARK")).AsString());
        ui->Edt_Current_CST_PHONE->setText(
            st.Qry_Active_Order->FieldByName(QStringLiteral("CST_PHONE")).AsString());
        ui->Edt_Current_CST_PHONE_2->setText(
            st.Qry_Active_Order->FieldByName(QStringLiteral("CST_PHONE_2")).AsString());
        // The edit shows the time of day alone; the date is dropped here, and Btn_UpdateClick puts
        // today's date in its place.
        ui->Dtp_Next_Time->setTime(st.Qry_Active_Order->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ"))
                                       .AsDateTime()
                                       .toQDateTime()
                                       .time());
        ui->Btn_Update->setEnabled(true);
        // A truck is proposed while the board is in show and the dispatcher's own pick does not
        // stand, so a move between orders does not override that pick.
        if (st.In_Show && m_truckChoiceFree())
            chooseTruck(false);
    } else {
        for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                             ui->Edt_Current_CST_PHONE_2})
            e->clear();
        ui->Dtp_Next_Time->setTime(QTime(0, 0));
        ui->Btn_Update->setEnabled(false);
    }
    // Must stay last: setting the time above can raise the mark, and values loaded from the query
    // are not the dispatcher's changes.
    st.order_info_changed = false;
}

// Accepts a quantity from 0 up to what is left, COR_PROD_QTY less COR_PROD_QTY_SUPP. With 30 and
// 22 there are 8 left: 8 stays, while 8.5 is put back without a message. Negative or unreadable
// text is put back with one.
void BoardOrders::Edt_Current_QntExit() {
    if (!hasBoardRows(st.Qry_Active_Order))
        return;
    // Unreadable text becomes -1, so it takes the same branch as a negative number.
    const double quantity = Str_To_Float_Def(ui->Edt_Current_Qnt->text(), -1);
    bool refused = false;
    if (quantity < 0) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid data in Qty")));
        refused = true;
    } else if (quantity > floatField(st.Qry_Active_Order, "COR_PROD_QTY") -
                              floatField(st.Qry_Active_Order, "COR_PROD_QTY_SUPP")) {
        refused = true;
    }
    if (!refused)
        return;
    // The edit goes back to the query's quantity, rounded with a step of 0.1.
    ui->Edt_Current_Qnt->setText(
        number(Round_By(QStringLiteral("R"), floatField(st.Qry_Active_Order, "COR_CURR_QNT"), 0.1)));
    // With the mark down, Btn_UpdateClick returns at once until the next edit.
    st.order_info_changed = false;
}

// Does nothing without a marked change or without rows. It writes to the order first and then
// reads the grid's data anew, so what the board shows comes from the database and not from the
// edits.
void BoardOrders::Btn_UpdateClick() {
    if (!st.order_info_changed || !hasBoardRows(st.Qry_Active_Order))
        return;
    st.order_info_changed = false;
    // Today's date with the picked time, whatever date the order asked before.
    const DateTime reqDate = DateTime::fromDateAndTime(Now().toQDateTime().date(), ui->Dtp_Next_Time->time());
    // Unreadable text falls back to the quantity already in the row, so a bad entry does not turn
    // into 0.
    const double quantity =
        Str_To_Float_Def(ui->Edt_Current_Qnt->text(), floatField(st.Qry_Active_Order, "COR_CURR_QNT"));
    // The keys are read before Close, because the row is gone afterwards and both the write and
    // the return to the row need them.
    const int plant = boardIntField(st.Qry_Active_Order, "ACO_PLANT");
    const int order = boardIntField(st.Qry_Active_Order, "ACO_NUMBER");
    Update_Order_Supply(plant, order, quantity, reqDate);
    st.Qry_Active_Order->Close();
    st.Qry_Active_Order->Open();
    // A reopened query does not stand on the earlier row, so the order is looked up by plant and
    // number together.
    st.Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                {QString::number(plant), QString::number(order)});
}

// Texts go to the edits by position: ordered, supplied, still to supply, created today, produced
// today. Edits without a text are cleared, so an empty list clears the whole row of totals.
void BoardOrders::setTotals(const QStringList& texts) {
    QLineEdit* edits[] = {ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP, ui->Edt_cor_qnt_to_supply,
                          ui->Edt_CorQntToSuppToday, ui->Edt_COR_QNT_SUPP_TODAY};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(i < texts.size() ? texts[i] : QString());
}

// Sums the orders in the grid's query. Two orders of 30 and 20 with 10 and 5 supplied give 50, 15
// and 35 still to supply. The two figures for today are asked for the plant of the current order,
// not added up from the rows.
void BoardOrders::Recount_Order_Totals() {
    // Zeroed before the check, so an empty grid leaves no old sums in the state.
    st.COR_QNT_TOTAL = st.COR_QNT_SUPP_TOTAL = 0;
    if (!hasBoardRows(st.Qry_Active_Order))
        return setTotals({});
    // Kept because the walk moves the query off this row.
    const int plant = boardIntField(st.Qry_Active_Order, "ACO_PLANT");
    const int order = boardIntField(st.Qry_Active_Order, "ACO_NUMBER");
    {
        // The walk must not act as the dispatcher's moves between orders.
        auto afterScroll = std::exchange(st.Qry_Active_Order->AfterScroll, nullptr);
        for (st.Qry_Active_Order->First(); !st.Qry_Active_Order->Eof(); st.Qry_Active_Order->Next()) {
            st.COR_QNT_TOTAL += floatField(st.Qry_Active_Order, "COR_QNT");
            st.COR_QNT_SUPP_TOTAL += floatField(st.Qry_Active_Order, "COR_QNT_SUPP");
        }
        // The return to the starting row comes before the hook is put back, so it stays as silent
        // as the walk.
        st.Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                    {QString::number(plant), QString::number(order)});
        st.Qry_Active_Order->AfterScroll = std::move(afterScroll);
    }
    setTotals({number(st.COR_QNT_TOTAL), number(st.COR_QNT_SUPP_TOTAL),
               number(st.COR_QNT_TOTAL - st.COR_QNT_SUPP_TOTAL), number(Orders_Created_Today(plant)),
               number(Concrete_Produced_Today(plant))});
}

void BoardOrders::Do_Upd_Order() {
    int plant = 0, order = 0;
    if (!st.currentOrder(plant, order))
        return;
    QVariantMap p = st.boardPresets();
    p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), order}});
    // Reads and lowers the flag together, so one request forces the status change in one opening
    // of the form.
    if (std::exchange(st.FORCE_UPDATE_STATUS_NOW, false))
        p.insert(QStringLiteral("FORCE_CHANGE_STATUS"), true);
    st.openBoardScreen(QStringLiteral("Dbg_Active_Orders"), ui->Btn_Upd_Order->text(),
                       QStringLiteral("Tfrm_Cus_Order"), p);
    // The current order is asked for again, as it may differ after the form; the signal carries
    // the plant found now, and none goes out without an order.
    if (st.currentOrder(plant, order))
        emit ordersChanged(plant);
}

void BoardOrders::Orders_GRIDDblClick() {
    // The order form reports its own failures; the board goes on whatever it met.
    try {
        Do_Upd_Order();
    } catch (const std::exception& e) {
        // The failure goes to the log and no further, so a double click cannot throw into the
        // grid's event handling.
        Write_Log(QStringLiteral("Orders_GRIDDblClick: ") + QString::fromLocal8Bit(e.what()));
    }
}

// The result of currentOrder is not tested, as the list is useful without an order to stand on;
// plant and number start at 0 for that case. The client filter needs an order that can be read.
void BoardOrders::Show_Orders(bool filterClientOrders) {
    int plant = 0, order = 0;
    st.currentOrder(plant, order);
    QVariantMap p{{QStringLiteral("local_Dispatcher"), st.Local_Dispatcher},
                  {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(st.Dispatchers_list)},
                  {QStringLiteral("Plants_Lst"), QVariant::fromValue(st.plants_list)},
                  {QStringLiteral("Is_Local"), true},
                  {QStringLiteral("plant_locate_prm"), plant},
                  {QStringLiteral("order_locate_prm"), order}};
    if (filterClientOrders) {
        // If the order is not found, no client is passed and the list opens without that preset.
        if (const std::optional<OrderRow> o = Read_Order(plant, order))
            p.insert(QStringLiteral("client_locate_prm"), o->customer);
    }
    st.openBoardScreen(QStringLiteral("Btn_Orders"), ui->Btn_Orders->text(),
                       QStringLiteral("TFrm_Cus_Orders_View"), p);
    if (st.currentOrder(plant, order))
        emit ordersChanged(plant);
}

// Opens the order form on a copy of the current order. When a setting is given, its value goes
// along as the item to add; without a usable value the copy still opens, with no such item.
void BoardOrders::OpenOrderWithPumpAddition(const IniString* setting) {
    if (!hasBoardRows(st.Qry_Active_Order))
        return;
    QVariantMap p{{QStringLiteral("COR_PLANT"), boardIntField(st.Qry_Active_Order, "COR_PLANT")},
                  {QStringLiteral("COR_NUMBER"), boardIntField(st.Qry_Active_Order, "COR_NUMBER")},
                  {QStringLiteral("create_like_option"), 1},
                  {QStringLiteral("is_local"), true}};
    if (setting) {
        const QString iniKey = QLatin1String(setting->key);
        QString value = setting->text().trimmed();
        // Blank text and a lone star both count as not set, and the dispatcher is then asked.
        if (value.isEmpty() || value == QLatin1String("*")) {
            QString answer = value;
            // Cleared first, so that a cancel or a refused answer leaves no item, and a star is
            // not passed on as one.
            value.clear();
            if (st.Input_Box &&
                st.Input_Box(QStringLiteral("Pump Addition"),
                             QStringLiteral("Enter ") + iniKey + QStringLiteral(" value:"), answer)) {
                bool whole = false;
                const int item = answer.trimmed().toInt(&whole);
                // Takes a whole number other than 0: 007 is kept as 7, while 12a and 0 are
                // refused. An accepted answer is also stored in the setting.
                if (whole && item != 0) {
                    value = QString::number(item);
                    setting->store(value);
                }
            }
        }
        if (!value.isEmpty())
            p.insert(QStringLiteral("Wait_and_Update_ItemID"), value);
    }
    st.openBoardScreen(QStringLiteral("PopupMenu1"), Translate_Word(QStringLiteral("Duplicate Order")),
                       QStringLiteral("Tfrm_Cus_Order"), p);
}

// The parameter is the plant to share with; orderPlant and order identify the order being shared.
void BoardOrders::ShareWithPlantClick(int plant) {
    int orderPlant = 0, order = 0;
    if (!st.currentOrder(orderPlant, order))
        return;
    // The translated text carries a literal %d, which QString::arg would not fill, so it is
    // replaced by hand.
    Show_Msg(Translate_Word(QStringLiteral("The Order has been shared with %d plant."))
                 .replace(QStringLiteral("%d"), QString::number(plant)));
    Share_Order_With_Plant(plant, orderPlant, order);
    appContext().Force_Board_Refresh = true;
}

// Rebuilds the grid from a view and puts the scroll hook on its query. A caller that needs the
// edits and totals at once has to ask for them itself, as chkTomorrowClick does.
void BoardOrders::buildOrdersGrid(int tableId, const QVariantList& values) {
    m_grids.buildPair(tableId, values, ordersPair());
    st.Qry_Active_Order->AfterScroll = [this](TQZRZQQuery&) { Qry_Active_OrderAfterScroll(); };
    // The buttons of the bottom panel are connected for the plain table alone.
    if (st.Is_Ctrl_Grid_AOrder)
        return;
    for (QPushButton* button : ui->Pn_View_Active_Orders_Bottom->findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, m_board, [this, name = button->objectName()] {
            guarded("Tbl_Btn_Click", [this, name] { Tbl_Btn_Click(name); });
        });
}

// A name that does not yield two numbers is ignored.
void BoardOrders::Tbl_Btn_Click(const QString& buttonName) {
    int first = 0, second = 0;
    if (Sub_Table_Button_Numbers(buttonName, first, second))
        Report_Service().Exec_Sub_Tbl_Btn(first, second, st.DISP_AORDER_VIEW_TBL, st.Qry_Active_Order);
}

void BoardOrders::chkTomorrowClick() {
    const bool tomorrow = ui->chkTomorrow->isChecked();
    // No new load can be started from this button while tomorrow's orders are shown.
    ui->Btn_Shd->setEnabled(!tomorrow);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so each set needs its restore. The destructor does it on
    // leaving the method, also when a build throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Tomorrow's view takes no parameter; today's takes the dispatcher, as when the board opened.
    if (tomorrow)
        buildOrdersGrid(st.DISP_AORDER_VIEW_TBL_TOMORROW, {QString()});
    else
        buildOrdersGrid(st.DISP_AORDER_VIEW_TBL, {QString::number(st.Local_Dispatcher)});
    // Called directly so that the edits match the new view's current row and the change mark is
    // down, before the totals are counted.
    Qry_Active_OrderAfterScroll();
    Recount_Order_Totals();
    // Comes after the build, so it works on the grid as it now stands.
    Modernize_Form(m_board);
}
