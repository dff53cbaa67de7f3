#include "dispatch/forms/board/panels/orders.h"

#include "core/db/db_query.h"
#include "core/dockets/docket_rows.h"
#include "core/forms/global_form.h"
#include "core/forms/start_form.h"
#include "core/forms/wrap_row.h"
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
#include "screens/query/table_sql.h"
#include "ui_board_dockets.h"
#include "ui_board_orders.h"
#include "ui_board_trucks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <utility>

BoardOrders::BoardOrders(BoardState& state, BoardGrids& grids, QWidget* board)
    : QWidget(board), ui(std::make_unique<Ui::BoardOrders>()), shd(std::make_unique<Ui::BoardDockets>()),
      trk(std::make_unique<Ui::BoardTrucks>()), st(state), m_grids(grids), m_board(board),
      m_dockets(new QWidget(board)), m_trucks(new QWidget(board)) {
    ui->setupUi(this);
    shd->setupUi(m_dockets);
    trk->setupUi(m_trucks);
    for (QWidget* part : {static_cast<QWidget*>(this), m_dockets, m_trucks})
        Mark_Form_Part(part);
    // The narrow panels on the right put their buttons in a second row rather than cut them.
    for (QWidget* row : {shd->Pn_Shd_Buttons, trk->Pn_Truck_Buttons})
        Wrap_Row(row);
    // The trucks inside the dockets panel keep half its height whenever it changes size.
    m_dockets->installEventFilter(this);
    ui->Pn_View_Active_Orders_Top->installEventFilter(this);
    connect(trk->Ud_Trucks, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { emit trucksWidthStep(v >= m_trucks->width() ? 1 : -1); });
}

BoardOrders::~BoardOrders() = default;

bool BoardOrders::eventFilter(QObject* watched, QEvent* event) {
    // A click on the orders panel's empty area opens the trucks schedule.
    if (watched == ui->Pn_View_Active_Orders_Top && event->type() == QEvent::MouseButtonRelease &&
        !ui->Pn_View_Active_Orders_Top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ui->Btn_TRucks->click();
        return true;
    }
    if (watched == m_dockets && event->type() == QEvent::Resize && st.W_Plan_tbl >= 1 &&
        st.FRM_DISP_TR_W == 0 && trk->Grp_Trucks->parentWidget() == m_dockets)
        trk->Grp_Trucks->setFixedHeight(m_dockets->height() / 2);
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

void BoardOrders::hideTrucks() {
    m_trucks->hide();
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
}

void BoardOrders::putTrucksInDockets() {
    auto* shdLayout = qobject_cast<QBoxLayout*>(m_dockets->layout());
    if (trk->Grp_Trucks->parentWidget() != m_dockets && shdLayout) {
        trk->Grp_Trucks->setParent(m_dockets);
        shdLayout->insertWidget(0, trk->Grp_Trucks);
    }
    trk->Grp_Trucks->setFixedHeight(m_dockets->height() / 2);
    trk->Grp_Trucks->show();
    m_trucks->hide();
    trk->Ud_Trucks->hide();
}

void BoardOrders::showTrucksWidth(int width, int maximum) {
    const QSignalBlocker block(trk->Ud_Trucks);
    if (maximum >= 0)
        trk->Ud_Trucks->setMaximum(maximum);
    trk->Ud_Trucks->setValue(width);
}

void BoardOrders::keepDocketButtonsInOneRow() {
    shd->Pn_Shd_Buttons->setMinimumWidth(shd->Pn_Shd_Buttons->sizeHint().width());
}

BoardGridPair BoardOrders::ordersPair() {
    return {
        st.Qry_Active_Order,           st.Qry_active_order_rfsh,         ui->Dbg_Active_Orders,
        ui->Pn_View_Active_Orders_Top, ui->Pn_View_Active_Orders_Bottom, st.Dbg_Active_Orders_Ctrl,
        "Dbg_Active_Orders_Ctrl",      st.Is_Ctrl_Grid_AOrder,           [this] { Orders_GRIDDblClick(); }};
}

BoardGridPair BoardOrders::shdPair() {
    return {st.Qry_Shd,
            st.qry_shd_rfsh,
            shd->Dbg_Shd,
            shd->Grp_Shd,
            nullptr,
            st.Dbg_Shd_Ctrl,
            "Dbg_Shd_Ctrl",
            st.Is_Ctrl_Grid_SD,
            [this] { Do_Shd_View(st.Qry_Shd); }};
}

BoardGridPair BoardOrders::trucksPair() {
    return {st.Qry_Trucks,      st.Qry_trucks_rfsh, trk->Dbg_Trucks,        trk->Grp_Trucks, nullptr,
            st.Dbg_Trucks_Ctrl, "Dbg_Trucks_Ctrl",  st.Is_Ctrl_Grid_Trucks, nullptr};
}

namespace {

// An item of a grid's popup: its command runs guarded under the item's name.
QAction* addPopupItem(QObject* board, QMenu* menu, const char* name, const QString& text,
                      std::function<void()> run) {
    QAction* a = menu->addAction(Translate_Word(text));
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, board, [name, run] { guarded(name, run); });
    return a;
}

} // namespace

void BoardOrders::wireOrderControls() {
    st.Input_Box = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(m_board, title, prompt, QLineEdit::Normal, text, &ok);
        return ok;
    };
    const auto wire = [this](QAbstractButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QAbstractButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(trk->Btn_No_Truck, "Btn_No_TruckClick", [this] { Btn_No_TruckClick(); });
    wire(ui->btn_choose_truck, "btn_choose_truckClick", [this] { btn_choose_truckClick(); });
    ui->btn_choose_truck->setToolTip(
        Translate_Word(QStringLiteral("Double Click on The Grid To Locate The First Truck For the Order")));
    wire(ui->Btn_Update, "Btn_UpdateClick", [this] { Btn_UpdateClick(); });
    wire(trk->Btn_Truck_connect_disconnect, "Btn_Truck_connect_disconnectDblClick",
         [this] { Btn_Truck_connect_disconnectDblClick(); });
    wire(trk->bt_Truck_Return, "bt_Truck_ReturnClick", [this] { bt_Truck_ReturnClick(); });
    wire(shd->btn_print_Last, "btn_print_LastClick", [this] { btn_print_LastClick(); });
    wire(shd->Bt_Manual_SHD_CLOSE, "Bt_Manual_SHD_CLOSEClick",
         [this] { Open_Shd_Manag(1, true, st.Local_Dispatcher); });
    wire(shd->Bt_Shd_Management, "Bt_Shd_ManagementClick",
         [this] { Open_Shd_Manag(0, false, ini::concrete::dispatcher()); });
    QObject::connect(trk->Dbg_Trucks, &QAbstractItemView::clicked, m_board,
                     [this] { guarded("Dbg_TrucksCellClick", [this] { Dbg_TrucksCellClick(); }); });
    QObject::connect(trk->Dbg_Trucks, &QAbstractItemView::doubleClicked, m_board,
                     [this] { guarded("Dbg_TrucksDblClick", [this] { Dbg_TrucksDblClick(); }); });
    QObject::connect(ui->Dbg_Active_Orders, &QAbstractItemView::clicked, m_board,
                     [this] { st.Shd_Timer_Interval = 10; });
    QObject::connect(ui->chkTomorrow, &QCheckBox::clicked, m_board,
                     [this] { guarded("chkTomorrowClick", [this] { chkTomorrowClick(); }); });
    wireOrderEdits();
    buildOrdersPopup();
    buildDocketsPopup();
}

void BoardOrders::wireOrderEdits() {
    // Any change of the order's details waits for "Update".
    const auto changed = [this] { st.order_info_changed = true; };
    for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                         ui->Edt_Current_CST_PHONE_2, ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP})
        QObject::connect(e, &QLineEdit::textEdited, m_board, changed);
    QObject::connect(ui->Dtp_Next_Time, &QTimeEdit::userTimeChanged, m_board, changed);
    QObject::connect(ui->Edt_Current_Qnt, &QLineEdit::editingFinished, m_board,
                     [this] { guarded("Edt_Current_QntExit", [this] { Edt_Current_QntExit(); }); });
}

void BoardOrders::buildOrdersPopup() {
    auto* orders = Make_Named<QMenu>(m_board, "PopupMenu1");
    const auto item = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        return addPopupItem(m_board, menu, name, text, std::move(run));
    };
    item(orders, "shipping_certificate", QStringLiteral("בצע ייצור והנפק תעודת משלוח"),
         [this] { Btn_ShdClick(); });
    orders->addSeparator();
    item(orders, "update_order", QStringLiteral("עדכן הזמנה"), [this] { ui->Btn_Upd_Order->click(); });
    item(orders, "change_status", QStringLiteral("שינוי סטאטוס"), [this] {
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
    item(pump, "N10", QStringLiteral("משאבה ראשונה עד 10 קוב"),
         [this] { OpenOrderWithPumpAddition(&ini::concrete::pumpAdditionItemId1); });
    item(pump, "N11", QStringLiteral("משאבה שניה מעל 10 קוב"),
         [this] { OpenOrderWithPumpAddition(&ini::concrete::pumpAdditionItemId2); });
    item(orders, "C4", QStringLiteral("שכפל הזמנה"), [this] { OpenOrderWithPumpAddition(nullptr); });
    orders->addSeparator();
    // Sharing with a plant: one item per plant of the board, built when the popup opens.
    QMenu* share = orders->addMenu(Translate_Word(QStringLiteral("Share With Plant")));
    share->setObjectName(QStringLiteral("ShareWithPlant"));
    QObject::connect(share, &QMenu::aboutToShow, m_board, [this, share, item] {
        share->clear();
        for (const auto& [key, plant] : st.plants_list)
            item(share, "ShareWithPlantClick", plant.Dest_description, [this, p = plant.Btt_Plant] {
                ShareWithPlantClick(p);
            })->setData(plant.Btt_Plant);
    });
    ui->Dbg_Active_Orders->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(ui->Dbg_Active_Orders, &QWidget::customContextMenuRequested, m_board,
                     [this, orders](const QPoint& at) {
                         // The popup acts on the row under the mouse.
                         const QModelIndex index = ui->Dbg_Active_Orders->indexAt(at);
                         if (index.isValid() && st.Qry_Active_Order && st.Qry_Active_Order->Active())
                             st.Qry_Active_Order->setRecNo(index.row() + 1);
                         orders->popup(ui->Dbg_Active_Orders->viewport()->mapToGlobal(at));
                     });
}

void BoardOrders::buildDocketsPopup() {
    auto* dockets = Make_Named<QMenu>(m_board, "PopupMenu_SHD");
    const auto item = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        return addPopupItem(m_board, menu, name, text, std::move(run));
    };
    item(dockets, "f1", QStringLiteral("כמויות יצור"), [this] {
        st.Flag_SHD_View_Quantities = true;
        Do_Shd_View(st.Qry_Shd);
    });
    dockets->addSeparator();
    const struct {
        const char* name;
        const char* text;
        int operation;
    } operations[] = {{"N6", "הדפסה", 6},     {"N5", "מדגם", 5},       {"N4", "זיכוי", 4},
                      {"N1", "שינוי יעד", 3}, {"C3", "סגור תעודה", 1}, {"C2", "ביטול תעודה", 2}};
    item(dockets, "C1", QStringLiteral("ניהול"),
         [this] { Open_Shd_Manag(0, false, ini::concrete::dispatcher()); });
    for (const auto& o : operations)
        item(dockets, o.name, QString::fromUtf8(o.text),
             [this, op = o.operation] { Open_Shd_Manag(op, true, st.Local_Dispatcher); });
    shd->Dbg_Shd->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        shd->Dbg_Shd, &QWidget::customContextMenuRequested, m_board,
        [this, dockets](const QPoint& at) { dockets->popup(shd->Dbg_Shd->viewport()->mapToGlobal(at)); });
}

// The buttons that open an order, a docket or another subsystem's screen on the board's order.
void BoardOrders::wireScreenButtons() {
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QPushButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(ui->Btn_New_Order, "Btn_New_OrderClick", [this] {
        QVariantMap p = st.boardPresets();
        const QDateTime endOfToday(appContext().clock().now().date(), QTime(23, 59, 59));
        p.insert({{QStringLiteral("COR_PLANT"), 0},
                  {QStringLiteral("COR_NUMBER"), 0},
                  {QStringLiteral("Update_Permission"), true},
                  {QStringLiteral("Dtp_Terminate_Date"), endOfToday.date()},
                  {QStringLiteral("Dtp_Terminate_Time"), endOfToday.time()}});
        const OpenedForm order = st.openBoardScreen(ui->Btn_New_Order, QStringLiteral("Tfrm_Cus_Order"), p);
        // The new order's first load when the order form asks for it.
        const bool createLoad = order.fields.value(QStringLiteral("create_load")).toBool();
        const int plant = createLoad ? order.fields.value(QStringLiteral("COR_PLANT")).toInt() : 0;
        const int number = createLoad ? order.fields.value(QStringLiteral("COR_NUMBER")).toInt() : 0;
        if (number > 0)
            openNewLoad(plant, number, st.local_Plant);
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
    for (QPushButton* trucks : {ui->Btn_TRucks, ui->btnTrucks, ui->btnTrucks1})
        wire(trucks, "Btn_TRucksClick", [this, trucks] {
            st.openBoardScreen(trucks, QStringLiteral("TFrm_Work_Plan"),
                               {{QStringLiteral("Def_DISPATCHER"), st.Local_Dispatcher},
                                {QStringLiteral("local_zone"), st.Local_ZONE}});
        });
}

int BoardOrders::selectedTruck() const {
    if (st.W_Plan_tbl < 1 || st.No_Truck || !hasBoardRows(st.Qry_Trucks))
        return 0;
    return boardIntField(st.Qry_Trucks, "TWP_TRUCK_ID");
}

void BoardOrders::openNewLoad(int plant, int number, int requestedPlant) {
    const auto fields = New_Load_Request_Fields(
        {plant, number, selectedTruck(), st.local_Plant, st.Local_Dispatcher, st.Regional_dispatcher,
         requestedPlant, true, DateTime(), DateTime(), DateTime(), &st.Dispatchers_list, &st.plants_list,
         &st.Local_batch_term_list});
    if (!fields)
        return Show_Msg(Translate_Word(QStringLiteral("Selected Order is NOT in an Active Status")));
    st.openBoardScreen(ui->Btn_Shd, QStringLiteral("TFrm_SHD_TEMP"), *fields);
}

void BoardOrders::Btn_ShdClick() {
    int plant = 0, number = 0;
    if (!st.currentOrder(plant, number))
        return Show_Msg(QStringLiteral("Order Not Seledcted"));
    openNewLoad(plant, number, 0);
    if (st.Truck_selection_Wait_time >= 1)
        st.Truck_selection_time_counter = 0;
}

void BoardOrders::chooseTruck(bool tell) {
    if (!hasBoardRows(st.Qry_Active_Order))
        return;
    const int truck = Choose_Next_Truck(
        boardIntField(st.Qry_Active_Order, "ACO_PLANT"), boardIntField(st.Qry_Active_Order, "ACO_NUMBER"),
        boardIntField(st.Qry_Active_Order, "ACO_REQ_PLANT"), st.Local_Dispatcher);
    if (tell)
        Show_Msg(Translate_Word(QStringLiteral("Truck Found: ")) + QString::number(truck));
    const bool located = truck > 0 && hasBoardRows(st.Qry_Trucks) &&
                         st.Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    if (tell && !located)
        Show_Msg(Translate_Word(QStringLiteral("No Truck Was Found")));
}

void BoardOrders::Dbg_TrucksCellClick() {
    trk->Dbg_Trucks->setSelectionMode(QAbstractItemView::SingleSelection);
    trk->Dbg_Trucks->setTabKeyNavigation(true);
    st.No_Truck = false;
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: black;"));
    if (st.Truck_selection_Wait_time > 0)
        st.Truck_selection_time_counter = st.Truck_selection_Wait_time;
}

void BoardOrders::Dbg_TrucksDblClick() {
    // Held until the next "Create Load".
    if (st.Truck_selection_Wait_time > 0)
        st.Truck_selection_time_counter = 1000000000;
}

void BoardOrders::Btn_No_TruckClick() {
    trk->Dbg_Trucks->setSelectionMode(QAbstractItemView::NoSelection);
    trk->Dbg_Trucks->setTabKeyNavigation(false);
    if (st.Is_Ctrl_Grid_AOrder && st.Dbg_Active_Orders_Ctrl)
        st.Dbg_Active_Orders_Ctrl->setFocus();
    else
        ui->Dbg_Active_Orders->setFocus();
    st.No_Truck = true;
    trk->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
}

void BoardOrders::btn_choose_truckClick() {
    chooseTruck(true);
}

// Orders, trucks and dockets: what follows the choice of an order, the quick change of its quantity
// and next supply time, the totals, the truck link and return, and the screens opened on the dockets.

namespace {

double floatField(TQZRZQQuery* q, const char* name) {
    return q->FieldByName(QLatin1String(name)).AsFloat();
}

// A quantity as the edits show it: no trailing zeros.
QString number(double value) {
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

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
        ui->Dtp_Next_Time->setTime(st.Qry_Active_Order->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ"))
                                       .AsDateTime()
                                       .toQDateTime()
                                       .time());
        ui->Btn_Update->setEnabled(true);
        if (st.In_Show && st.Truck_selection_time_counter == 0)
            chooseTruck(false);
    } else {
        for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                             ui->Edt_Current_CST_PHONE_2})
            e->clear();
        ui->Dtp_Next_Time->setTime(QTime(0, 0));
        ui->Btn_Update->setEnabled(false);
    }
    st.order_info_changed = false;
}

void BoardOrders::Edt_Current_QntExit() {
    if (!hasBoardRows(st.Qry_Active_Order))
        return;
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
    ui->Edt_Current_Qnt->setText(
        number(Round_By(QStringLiteral("R"), floatField(st.Qry_Active_Order, "COR_CURR_QNT"), 0.1)));
    st.order_info_changed = false;
}

void BoardOrders::Btn_UpdateClick() {
    if (!st.order_info_changed || !hasBoardRows(st.Qry_Active_Order))
        return;
    st.order_info_changed = false;
    // Today's date with the picked time, whatever date the order asked before.
    const DateTime reqDate = DateTime::fromDateAndTime(Now().toQDateTime().date(), ui->Dtp_Next_Time->time());
    const double quantity =
        Str_To_Float_Def(ui->Edt_Current_Qnt->text(), floatField(st.Qry_Active_Order, "COR_CURR_QNT"));
    const int plant = boardIntField(st.Qry_Active_Order, "ACO_PLANT");
    const int order = boardIntField(st.Qry_Active_Order, "ACO_NUMBER");
    Update_Order_Supply(plant, order, quantity, reqDate);
    st.Qry_Active_Order->Close();
    st.Qry_Active_Order->Open();
    st.Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                {QString::number(plant), QString::number(order)});
}

void BoardOrders::setTotals(const QStringList& texts) {
    QLineEdit* edits[] = {ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP, ui->Edt_cor_qnt_to_supply,
                          ui->Edt_CorQntToSuppToday, ui->Edt_COR_QNT_SUPP_TODAY};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(i < texts.size() ? texts[i] : QString());
}

void BoardOrders::Recount_Order_Totals() {
    st.COR_QNT_TOTAL = st.COR_QNT_SUPP_TOTAL = 0;
    if (!hasBoardRows(st.Qry_Active_Order))
        return setTotals({});
    const int plant = boardIntField(st.Qry_Active_Order, "ACO_PLANT");
    const int order = boardIntField(st.Qry_Active_Order, "ACO_NUMBER");
    {
        // The walk must not act as the dispatcher's moves between orders.
        auto afterScroll = std::exchange(st.Qry_Active_Order->AfterScroll, nullptr);
        for (st.Qry_Active_Order->First(); !st.Qry_Active_Order->Eof(); st.Qry_Active_Order->Next()) {
            st.COR_QNT_TOTAL += floatField(st.Qry_Active_Order, "COR_QNT");
            st.COR_QNT_SUPP_TOTAL += floatField(st.Qry_Active_Order, "COR_QNT_SUPP");
        }
        st.Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                    {QString::number(plant), QString::number(order)});
        st.Qry_Active_Order->AfterScroll = std::move(afterScroll);
    }
    setTotals({number(st.COR_QNT_TOTAL), number(st.COR_QNT_SUPP_TOTAL),
               number(st.COR_QNT_TOTAL - st.COR_QNT_SUPP_TOTAL), number(Orders_Created_Today(plant)),
               number(Concrete_Produced_Today(plant))});
}

void BoardOrders::TRucks_AfterScroll() {
    QPushButton* button = trk->Btn_Truck_connect_disconnect;
    if (!st.Qry_Trucks || !st.Qry_Trucks->Active())
        return;
    if (st.Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_PLANT")).index() < 0 ||
        st.Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_NUMBER")).index() < 0) {
        if (button->isVisible()) {
            Show_Msg(QStringLiteral("Trucks Query is not Defined to Support Trucks/Orders Connection"));
            button->hide();
        }
        return;
    }
    if (st.Qry_Trucks->IsEmpty())
        return;
    button->setText(Translate_Word(boardIntField(st.Qry_Trucks, "TWP_ORDER_PLANT") == 0
                                       ? QStringLiteral("Connect")
                                       : QStringLiteral("Disconnect")));
}

namespace {

void tellSelectTruck() {
    Show_Msg(Translate_Word(QStringLiteral("Select a truck in the Trucks list first")));
}

} // namespace

void BoardOrders::Btn_Truck_connect_disconnectDblClick() {
    if (!hasBoardRows(st.Qry_Trucks))
        return tellSelectTruck();
    const int truck = boardIntField(st.Qry_Trucks, "TWP_TRUCK_ID");
    const int serial = boardIntField(st.Qry_Trucks, "TWP_SERIAL");
    bool linked = false;
    if (boardIntField(st.Qry_Trucks, "TWP_ORDER_PLANT") != 0) {
        linked = Link_Truck_To_Order(truck, serial, 0, 0);
    } else {
        if (!hasBoardRows(st.Qry_Active_Order))
            return Show_Msg(Translate_Word(QStringLiteral("Select the order to connect the truck to")));
        linked = Link_Truck_To_Order(truck, serial, boardIntField(st.Qry_Active_Order, "COR_PLANT"),
                                     boardIntField(st.Qry_Active_Order, "COR_NUMBER"));
    }
    if (!linked)
        return;
    st.Qry_Trucks->Close();
    st.Qry_Trucks->Open();
    st.Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    TRucks_AfterScroll();
}

void BoardOrders::bt_Truck_ReturnClick() {
    if (st.W_Plan_tbl < 1)
        return;
    if (!hasBoardRows(st.Qry_Trucks))
        return tellSelectTruck();
    const int plant = boardIntField(st.Qry_Trucks, "TWP_SD_PLANT");
    const int docket = boardIntField(st.Qry_Trucks, "TWP_SD_NUMBER");
    if (docket == 0)
        return Show_Msg(Translate_Word(QStringLiteral("Truck Not Ready To Return")));
    st.openBoardScreen(QStringLiteral("bt_Truck_Return"), trk->bt_Truck_Return->text(),
                       QStringLiteral("Tfrm_Shd_Manag"),
                       {{QStringLiteral("The_Plant"), plant},
                        {QStringLiteral("The_Shd"), docket},
                        {QStringLiteral("Opening_Operation"), 1},
                        {QStringLiteral("From_Dispatch"), false},
                        {QStringLiteral("Dispatcher"), st.Local_Dispatcher},
                        {QStringLiteral("Local_Disp"), true}});
}

void BoardOrders::Show_Ship_Docks_Of_Order(int plant, int order, bool build) {
    if (st.DISPATCH_SDK_TBL_NO == 0)
        return;
    const QVariantList values{QString::number(plant), QString::number(order)};
    if (build || !st.m_shdGridBuilt) {
        m_grids.buildPair(st.DISPATCH_SDK_TBL_NO, values, shdPair());
        st.m_shdGridBuilt = true;
        if (QAbstractItemModel* model = shd->Dbg_Shd->model())
            for (int c = 0; c < model->columnCount(); ++c)
                model->setHeaderData(c, Qt::Horizontal,
                                     Strip_Sort_Mark(model->headerData(c, Qt::Horizontal).toString()));
    } else {
        Set_Tbl_Sql_With_Params(*st.Qry_Shd, st.DISPATCH_SDK_TBL_NO, false, QString(), values);
    }
    int currentPlant = 0, shownOrder = 0;
    if (st.Current_SHD != 0 && st.currentOrder(currentPlant, shownOrder) && currentPlant == plant &&
        shownOrder == order && hasBoardRows(st.Qry_Shd))
        st.Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                           {QString::number(st.Current_SHD_Plant), QString::number(st.Current_SHD)});
}

void BoardOrders::Do_Shd_View(TQZRZQQuery* dataSet) {
    const bool quantities = std::exchange(st.Flag_SHD_View_Quantities, false);
    st.openOnGridRow(dataSet, [this, dataSet, quantities] {
        const int plant = boardIntField(dataSet, "SHD_PLANT");
        const int docket = boardIntField(dataSet, "SHD_NUMBER");
        st.openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Shipping Dockets")),
                           QStringLiteral("TFrm_Shd_View"),
                           {{QStringLiteral("Select_From_Plant"), plant},
                            {QStringLiteral("Select_To_Plant"), plant},
                            {QStringLiteral("Edt_From_Number"), docket},
                            {QStringLiteral("Edt_To_Number"), docket},
                            {QStringLiteral("From_Shd_Grid"), true},
                            {QStringLiteral("Flag_SHD_View_Quantities"), quantities}});
    });
}

void BoardOrders::Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher) {
    if (st.DISPATCH_SDK_TBL_NO == 0)
        return;
    if (!hasBoardRows(st.Qry_Shd))
        return Show_Msg(Translate_Word(QStringLiteral("Select a docket in the Shipping Dockets list first")));
    st.openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Management")),
                       QStringLiteral("Tfrm_Shd_Manag"),
                       {{QStringLiteral("The_Plant"), boardIntField(st.Qry_Shd, "SHD_PLANT")},
                        {QStringLiteral("The_Shd"), boardIntField(st.Qry_Shd, "SHD_NUMBER")},
                        {QStringLiteral("Opening_Operation"), operation},
                        {QStringLiteral("From_Dispatch"), fromDispatch},
                        {QStringLiteral("Dispatcher"), dispatcher},
                        {QStringLiteral("Local_Disp"), true}});
}

void BoardOrders::btn_print_LastClick() {
    const int last = Last_Docket_Number(st.local_Plant);
    if (last <= 0)
        return Show_Msg(Translate_Word(QStringLiteral("No docket of this plant was produced yet: there is "
                                                      "nothing to print")));
    Report_Service().Print_Ship_Dock(st.local_Plant, last, 2, 0, QString(), QString(), true, 0);
}

void BoardOrders::Do_Upd_Order() {
    int plant = 0, order = 0;
    if (!st.currentOrder(plant, order))
        return;
    QVariantMap p = st.boardPresets();
    p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), order}});
    if (std::exchange(st.FORCE_UPDATE_STATUS_NOW, false))
        p.insert(QStringLiteral("FORCE_CHANGE_STATUS"), true);
    st.openBoardScreen(QStringLiteral("Dbg_Active_Orders"), ui->Btn_Upd_Order->text(),
                       QStringLiteral("Tfrm_Cus_Order"), p);
    if (st.currentOrder(plant, order))
        emit ordersChanged(plant);
}

void BoardOrders::Orders_GRIDDblClick() {
    // The order form reports its own failures; the board goes on whatever it met.
    try {
        Do_Upd_Order();
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Orders_GRIDDblClick: ") + QString::fromLocal8Bit(e.what()));
    }
}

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
        if (const std::optional<OrderRow> o = Read_Order(plant, order))
            p.insert(QStringLiteral("client_locate_prm"), o->customer);
    }
    st.openBoardScreen(QStringLiteral("Btn_Orders"), ui->Btn_Orders->text(),
                       QStringLiteral("TFrm_Cus_Orders_View"), p);
    if (st.currentOrder(plant, order))
        emit ordersChanged(plant);
}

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
        if (value.isEmpty() || value == QLatin1String("*")) {
            QString answer = value;
            value.clear();
            if (st.Input_Box &&
                st.Input_Box(QStringLiteral("Pump Addition"),
                             QStringLiteral("Enter ") + iniKey + QStringLiteral(" value:"), answer)) {
                bool whole = false;
                const int item = answer.trimmed().toInt(&whole);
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

void BoardOrders::ShareWithPlantClick(int plant) {
    int orderPlant = 0, order = 0;
    if (!st.currentOrder(orderPlant, order))
        return;
    Show_Msg(Translate_Word(QStringLiteral("The Order has been shared with %d plant."))
                 .replace(QStringLiteral("%d"), QString::number(plant)));
    Share_Order_With_Plant(plant, orderPlant, order);
    appContext().Force_Board_Refresh = true;
}

void BoardOrders::buildOrdersGrid(int tableId, const QVariantList& values) {
    m_grids.buildPair(tableId, values, ordersPair());
    st.Qry_Active_Order->AfterScroll = [this](TQZRZQQuery&) { Qry_Active_OrderAfterScroll(); };
    if (st.Is_Ctrl_Grid_AOrder)
        return;
    for (QPushButton* button : ui->Pn_View_Active_Orders_Bottom->findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, m_board, [this, name = button->objectName()] {
            guarded("Tbl_Btn_Click", [this, name] { Tbl_Btn_Click(name); });
        });
}

void BoardOrders::Tbl_Btn_Click(const QString& buttonName) {
    int first = 0, second = 0;
    if (Sub_Table_Button_Numbers(buttonName, first, second))
        Report_Service().Exec_Sub_Tbl_Btn(first, second, st.DISP_AORDER_VIEW_TBL, st.Qry_Active_Order);
}

void BoardOrders::chkTomorrowClick() {
    const bool tomorrow = ui->chkTomorrow->isChecked();
    ui->Btn_Shd->setEnabled(!tomorrow);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Tomorrow's view takes no parameter; today's takes the dispatcher, as when the board opened.
    if (tomorrow)
        buildOrdersGrid(st.DISP_AORDER_VIEW_TBL_TOMORROW, {QString()});
    else
        buildOrdersGrid(st.DISP_AORDER_VIEW_TBL, {QString::number(st.Local_Dispatcher)});
    Qry_Active_OrderAfterScroll();
    Recount_Order_Totals();
    Modernize_Form(m_board);
}
