#include "dispatch/forms/board/dispatch_board.h"

#include "core/access/supervisor_pswd.h"
#include "core/app/app_load.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/dispatchers.h"
#include "core/dockets/docket_rows.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/pass_form.h"
#include "core/forms/wrap_row.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "dispatch/board/board_buttons.h"
#include "dispatch/board/board_data.h"
#include "dispatch/board/silo_details.h"
#include "dispatch/forms/menus/command_dispatcher.h"
#include "dispatch/forms/menus/user_menu_builder.h"
#include "dispatch/forms/planning/concrete_schdl_form.h"
#include "dispatch/forms/satellites/confirm_msgs_form.h"
#include "dispatch/forms/trucks/truck_tracking_form.h"
#include "dispatch/forms/widgets/board_looks.h"
#include "dispatch/forms/widgets/elided_caption.h"
#include "dispatch/forms/widgets/silo_view.h"
#include "dispatch/menus/menu_commands.h"
#include "masterdata/accounts/accounts.h"
#include "orders/entry/app_orders.h"
#include "orders/lifecycle/orders_view.h"
#include "orders/requests/load_request_entry.h"
#include "orders/requests/load_request_moves.h"
#include "orders/supply/active_orders.h"
#include "orders/supply/truck_choice.h"
#include "plant/plant_startup.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/grid_row_link.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"
#include "ui_dispatch_board.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The designed widths, for the keys an installation has not saved yet.
constexpr int kLeftPanelW = 391;
constexpr int kTrucksW = 180;
// The table of the designed menu: each item runs its command code (kind 1).
const struct {
    const char* item;
    int code;
} kDesignedMenu[] = {
    {"Tables1", 101},
    {"Items1", 105},
    {"Accounts1", 110},
    {"Walkin1", 115},
    {"SystemTree1", 120},
    {"Contracts1", 420},
    {"Tarifs1", 130},
    {"TransportContracts1", 150},
    {"Trucks1", 155},
    {"InsertMessages1", 91},
    {"Batch1", 201},
    {"IniFile1", 210},
    {"StockEntry1", 603},
    {"StockEntryMultiple1", 602},
    {"StockTransphere1", 605},
    {"ItemManagement1", 610},
    {"StockManagement1", 615},
    {"RawMaterial1", 701},
    {"BatchBooks1", 710},
    {"ModificationBooks1", 720},
    {"PlantBatchBookDefinition1", 725},
    {"BatchTicketsReport1", 740},
    {"ShipDock2", 825},
    {"Invoice1", 805},
    {"View_Reciepts", 810},
    {"Stock1", 820},
    {"Orders1", 850},
    {"DesignedReports1", 999},
    {"Close1", 9999},
};

// A width from the ini: the current one while the key is not set.
int widthSetting(const IniInt& setting, int current) {
    return setting.valueOr(current);
}

QString branchName(int plant) {
    const auto row = Read_Plant(plant);
    return row ? row->name : QString();
}

void clearChildren(QWidget* panel) {
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
}

} // namespace

TFrm_LDispatch::TFrm_LDispatch(QWidget* parent)
    : TGlobalForm(parent), Beep([] { QApplication::beep(); }), ui(std::make_unique<Ui::TFrm_LDispatch>()),
      m_worker(std::make_unique<BoardRefreshWorker>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Frm_LDispatch"));
    // The narrow panels on the right put their buttons in a second row rather than cut them.
    for (QWidget* row : {ui->Pn_Shd_Buttons, ui->Pn_Truck_Buttons, ui->Pn_Up_Dn_Btn})
        Wrap_Row(row);
    // The counters' captions grow long; on a narrow screen they are cut rather than widen the board.
    for (QPushButton* b :
         {ui->btnOrdersWaiting, ui->btnOrdersActive, ui->btnOrderDaily, ui->btnOutbox, ui->btnInbox})
        Elide_Caption(b);
    // The orders take what the board gains or loses; the right-hand panels keep their widths.
    ui->spl1->setStretchFactor(0, 1);
    ui->spl1->setStretchFactor(1, 0);
    // Inside them the pending loads keep their width; the dockets and the trucks share the rest.
    ui->Splitter2->setStretchFactor(0, 1);
    ui->Splitter2->setStretchFactor(1, 0);
    setProperty("ImageListCmd", QVariant::fromValue(ImageListCmd));
    auto timer = [this](const char* name, int interval, void (TFrm_LDispatch::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this,
                [this, handler, name] { guarded(name, [this, handler] { (this->*handler)(); }); });
        return t;
    };
    Timer1 = timer("Timer1", 100, &TFrm_LDispatch::Timer1Timer);
    Timer_Shd = timer("Timer_Shd", 200, &TFrm_LDispatch::Timer_ShdTimer);
    tmrSilosView = timer("tmrSilosView", 30000, &TFrm_LDispatch::tmrSilosViewTimer);
    // The blink of the app orders and of the stock import.
    TimerBlink = timer("TimerBlink", 1000, &TFrm_LDispatch::TimerBlinkTimer);
    wireDesignedMenu();
    wireScreenButtons();
    wireCounterButtons();
    wireBoardHandlers();
    // The large flat buttons: the application orders' neutral look, the stock import's quiet one, and
    // the messages button, whose pictures the refresh sets.
    ImageList1 = Board_Image_List();
    const QColor face = palette().color(QPalette::Button);
    Set_Button_Looks(ui->Btn_Order_App, {face, face, 0}, {face, face, 0}, ImageList1);
    Set_Button_Looks(ui->btnStockImport, Quiet_Look(), Quiet_Look(), ImageList1);
    Set_Button_Looks(ui->Btn_Messages, {face, face, -1}, {face.lighter(110), face, -1}, ImageList1);
    connect(ui->Btn_Exit, &QPushButton::clicked, this,
            [this] { guarded("Btn_ExitClick", [this] { Btn_ExitClick(); }); });
    connect(ui->btn_debug, &QPushButton::clicked, this,
            [this] { guarded("btn_debugClick", [this] { btn_debugClick(); }); });
    connect(ui->Splitter2, &QSplitter::splitterMoved, this, [this] {
        AvoidHiddingPanels();
        ini::concrete::leftPanelLeftW.store(QString::number(ui->Left_Panel_Left->width()));
    });
    connect(ui->Ud_Trucks, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { Ud_TrucksClick(v >= ui->Pn_Trucks->width() ? 1 : -1); });
    connect(ui->UD_Prod, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { UD_ProdChangingEx(v >= ui->Left_Panel->width()); });
    // The trucks inside the dockets panel keep half its height whenever it changes size.
    ui->Pn_SHD->installEventFilter(this);
    ui->Grp_Pending_Loads->installEventFilter(this);
    ui->Image2->installEventFilter(this);
    ui->Pn_View_Active_Orders_Top->installEventFilter(this);
    guarded("TFrm_LDispatch.FormCreate", [this] { FormCreate(); });
}

bool TFrm_LDispatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Image2 && event->type() == QEvent::MouseButtonDblClick) {
        guarded("Image2DblClick", [this] { Image2DblClick(); });
        return true;
    }
    // A click on the orders panel's empty area opens the trucks schedule.
    if (watched == ui->Pn_View_Active_Orders_Top && event->type() == QEvent::MouseButtonRelease &&
        !ui->Pn_View_Active_Orders_Top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ui->Btn_TRucks->click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::Resize) {
        // The panel grid, its row panel or a control on it.
        for (QObject* o = watched; o; o = o->parent()) {
            auto* grid = qobject_cast<TDBCtrlGrid*>(o);
            if (!grid || !m_ctrlGridDblClick.contains(grid))
                continue;
            if (event->type() == QEvent::Resize && o == watched)
                grid->setRowCount(std::max(1, grid->height() / grid->PanelHeight()));
            else if (event->type() == QEvent::MouseButtonDblClick && m_ctrlGridDblClick.value(grid))
                guarded("GRIDDblClick", m_ctrlGridDblClick.value(grid));
            break;
        }
    }
    if (watched == ui->Grp_Pending_Loads && event->type() == QEvent::Resize)
        ui->Grp_Terminals->setFixedHeight(
            std::max(0, (ui->Grp_Pending_Loads->height() - ui->Pn_Up_Dn_Btn->height()) / 2 - 30));
    if (watched == ui->Pn_SHD && event->type() == QEvent::Resize && W_Plan_tbl >= 1 && FRM_DISP_TR_W == 0 &&
        ui->Grp_Trucks->parentWidget() == ui->Pn_SHD)
        ui->Grp_Trucks->setFixedHeight(ui->Pn_SHD->height() / 2);
    return TGlobalForm::eventFilter(watched, event);
}

TFrm_LDispatch::~TFrm_LDispatch() {
    delete Frm_Truck_tracking.data();
    delete Frm_Concrete_schdl.data();
    stopRefreshWorker();
    if (!m_connectionsOpen)
        return;
    for (TQZRZQQuery** q : {&Qry_Active_Order, &Qry_Trucks, &Qry_Shd, &Qry_Wait_List, &Qry_active_order_rfsh,
                            &Qry_trucks_rfsh, &qry_shd_rfsh, &Qry_Wait_List_rfsh})
        if (*q)
            Free_Tbl_Qry(*q);
    for (auto& entry : Lst_Terminals) {
        Free_Tbl_Qry(entry.second->Qry);
        Free_Tbl_Qry(entry.second->qry_rfsh);
    }
}

void TFrm_LDispatch::wireDesignedMenu() {
    for (const auto& entry : kDesignedMenu) {
        auto* item = findChild<QAction*>(QString::fromLatin1(entry.item));
        if (!item)
            continue;
        const int code = entry.code;
        connect(item, &QAction::triggered, this,
                [code, name = entry.item] { guarded(name, [code] { Run_Menu_Command(1, code); }); });
    }
}

QVariantMap TFrm_LDispatch::boardPresets() const {
    return {{QStringLiteral("is_local"), true},
            {QStringLiteral("Local_Dispatcher"), Local_Dispatcher},
            {QStringLiteral("Local_Plant"), local_Plant},
            {QStringLiteral("Regional_Dispatcher"), Regional_dispatcher},
            {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
            {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)}};
}

bool TFrm_LDispatch::currentOrder(int& plant, int& number) const {
    if (!Qry_Active_Order || !Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty())
        return false;
    plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
    number = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
    return true;
}

OpenedForm TFrm_LDispatch::openBoardScreen(const QString& where, const QString& caption,
                                           const QString& className, const QVariantMap& presets) {
    if (!Is_Form_Registered(className)) {
        Tell_Not_Available(QStringLiteral("Board ") + where, caption, className);
        return {};
    }
    OpenedForm opened = Open_Form(className, presets, true, this);
    appContext().Force_Board_Refresh = true;
    return opened;
}

OpenedForm TFrm_LDispatch::openBoardScreen(const QPushButton* button, const QString& className,
                                           const QVariantMap& presets) {
    return openBoardScreen(QStringLiteral("button ") + button->objectName(), button->text(), className,
                           presets);
}

void TFrm_LDispatch::wireScreenButtons() {
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        connect(button, &QPushButton::clicked, this, [name, click] { guarded(name, click); });
    };
    wire(ui->Btn_New_Order, "Btn_New_OrderClick", [this] {
        QVariantMap p = boardPresets();
        const QDateTime endOfToday(appContext().clock().now().date(), QTime(23, 59, 59));
        p.insert({{QStringLiteral("COR_PLANT"), 0},
                  {QStringLiteral("COR_NUMBER"), 0},
                  {QStringLiteral("Update_Permission"), true},
                  {QStringLiteral("Dtp_Terminate_Date"), endOfToday.date()},
                  {QStringLiteral("Dtp_Terminate_Time"), endOfToday.time()}});
        const OpenedForm order = openBoardScreen(ui->Btn_New_Order, QStringLiteral("Tfrm_Cus_Order"), p);
        // The new order's first load when the order form asks for it.
        const bool createLoad = order.fields.value(QStringLiteral("create_load")).toBool();
        const int plant = createLoad ? order.fields.value(QStringLiteral("COR_PLANT")).toInt() : 0;
        const int number = createLoad ? order.fields.value(QStringLiteral("COR_NUMBER")).toInt() : 0;
        if (number > 0)
            openNewLoad(plant, number, local_Plant);
        appContext().Force_Board_Refresh = true;
        Update_Order_Buttons(plant);
    });
    wire(ui->Btn_Upd_Order, "Btn_Upd_OrderClick", [this] {
        int plant = 0, number = 0;
        if (!currentOrder(plant, number))
            return Show_Msg(Translate_Word(QStringLiteral("No Orders")));
        QVariantMap p = boardPresets();
        p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}});
        openBoardScreen(ui->Btn_Upd_Order, QStringLiteral("Tfrm_Cus_Order"), p);
    });
    wire(ui->Btn_Shd, "Btn_ShdClick", [this] { Btn_ShdClick(); });
    wire(ui->Btn_Orders, "Btn_OrdersClick", [this] { Show_Orders(false); });
    wire(ui->Btn_Ship_Dock_Manage, "Btn_Ship_Dock_ManageClick", [this] {
        int plant = local_Plant, docket = 0;
        if (DISPATCH_SDK_TBL_NO > 0 && Qry_Shd && Qry_Shd->Active() && !Qry_Shd->IsEmpty()) {
            plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            docket = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        }
        openBoardScreen(ui->Btn_Ship_Dock_Manage, QStringLiteral("Tfrm_Shd_Manag"),
                        {{QStringLiteral("The_Plant"), plant},
                         {QStringLiteral("The_Shd"), docket},
                         {QStringLiteral("Opening_Operation"), 0},
                         {QStringLiteral("From_Dispatch"), true},
                         {QStringLiteral("Dispatcher"), Local_Dispatcher},
                         {QStringLiteral("Local_Disp"), true}});
    });
    wire(ui->Btn_Operations, "Btn_OperationsClick", [this] {
        openBoardScreen(
            ui->Btn_Operations, QStringLiteral("TFrm_Disp_Oper"),
            {{QStringLiteral("Local_Dispatcher"), Local_Dispatcher}, {QStringLiteral("Plant"), local_Plant}});
    });
    wire(ui->Btn_Regional_Orders, "Btn_Regional_OrdersClick", [this] {
        openBoardScreen(
            ui->Btn_Regional_Orders, QStringLiteral("Tfrm_Regional_Orders"),
            {{QStringLiteral("Dispatcher"), Local_Dispatcher}, {QStringLiteral("Plant"), local_Plant}});
    });
    wire(ui->Btn_Plan, "Btn_PlanClick", [this] {
        openBoardScreen(ui->Btn_Plan, QStringLiteral("TFrm_Concrete_Plan"),
                        {{QStringLiteral("Is_Local"), true},
                         {QStringLiteral("Local_Plant"), local_Plant},
                         {QStringLiteral("Current_Dispatcher"), Local_Dispatcher},
                         {QStringLiteral("Regional_Dispatcher"), Regional_dispatcher},
                         {QStringLiteral("Dispatchers_Brothers"), QVariant::fromValue(Dispatchers_list)},
                         {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)},
                         {QStringLiteral("Auto"), true}});
    });
    for (QPushButton* trucks : {ui->Btn_TRucks, ui->btnTrucks, ui->btnTrucks1})
        wire(trucks, "Btn_TRucksClick", [this, trucks] {
            openBoardScreen(trucks, QStringLiteral("TFrm_Work_Plan"),
                            {{QStringLiteral("Def_DISPATCHER"), Local_Dispatcher},
                             {QStringLiteral("local_zone"), Local_ZONE}});
        });
}

void TFrm_LDispatch::wireBoardHandlers() {
    Input_Box = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        return ok;
    };
    const auto wire = [this](QAbstractButton* button, const char* name, std::function<void()> click) {
        connect(button, &QAbstractButton::clicked, this, [name, click] { guarded(name, click); });
    };
    wire(ui->btn_move_to_terminal, "btn_move_to_terminalClick", [this] { btn_move_to_terminalClick(); });
    wire(ui->btn_move_to_wait, "btn_move_to_waitClick", [this] { btn_move_to_waitClick(); });
    wire(ui->Btn_Remove_Temp_Sd, "Btn_Remove_Temp_SdClick", [this] { Btn_Remove_Temp_SdClick(); });
    wire(ui->Btn_No_Truck, "Btn_No_TruckClick", [this] { Btn_No_TruckClick(); });
    wire(ui->btn_choose_truck, "btn_choose_truckClick", [this] { btn_choose_truckClick(); });
    ui->btn_choose_truck->setToolTip(
        Translate_Word(QStringLiteral("Double Click on The Grid To Locate The First Truck For the Order")));
    wire(ui->Btn_Update, "Btn_UpdateClick", [this] { Btn_UpdateClick(); });
    wire(ui->Btn_Truck_connect_disconnect, "Btn_Truck_connect_disconnectDblClick",
         [this] { Btn_Truck_connect_disconnectDblClick(); });
    wire(ui->bt_Truck_Return, "bt_Truck_ReturnClick", [this] { bt_Truck_ReturnClick(); });
    wire(ui->btn_print_Last, "btn_print_LastClick", [this] { btn_print_LastClick(); });
    wire(ui->Bt_Manual_SHD_CLOSE, "Bt_Manual_SHD_CLOSEClick",
         [this] { Open_Shd_Manag(1, true, Local_Dispatcher); });
    wire(ui->Bt_Shd_Management, "Bt_Shd_ManagementClick",
         [this] { Open_Shd_Manag(0, false, ini::concrete::dispatcher()); });
    connect(ui->Dbg_Trucks, &QAbstractItemView::clicked, this,
            [this] { guarded("Dbg_TrucksCellClick", [this] { Dbg_TrucksCellClick(); }); });
    connect(ui->Dbg_Trucks, &QAbstractItemView::doubleClicked, this,
            [this] { guarded("Dbg_TrucksDblClick", [this] { Dbg_TrucksDblClick(); }); });
    connect(ui->Dbg_Active_Orders, &QAbstractItemView::clicked, this, [this] { Shd_Timer_Interval = 10; });
    connect(ui->chkTomorrow, &QCheckBox::clicked, this,
            [this] { guarded("chkTomorrowClick", [this] { chkTomorrowClick(); }); });
    // Any change of the order's details waits for "Update".
    const auto changed = [this] { order_info_changed = true; };
    for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                         ui->Edt_Current_CST_PHONE_2, ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP})
        connect(e, &QLineEdit::textEdited, this, changed);
    connect(ui->Dtp_Next_Time, &QTimeEdit::userTimeChanged, this, changed);
    connect(ui->Edt_Current_Qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_Current_QntExit", [this] { Edt_Current_QntExit(); }); });

    // The orders grid's popup.
    auto* orders = Make_Named<QMenu>(this, "PopupMenu1");
    const auto item = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        QAction* a = menu->addAction(Translate_Word(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [name, run] { guarded(name, run); });
        return a;
    };
    item(orders, "shipping_certificate", QStringLiteral("בצע ייצור והנפק תעודת משלוח"),
         [this] { Btn_ShdClick(); });
    orders->addSeparator();
    item(orders, "update_order", QStringLiteral("עדכן הזמנה"), [this] { ui->Btn_Upd_Order->click(); });
    item(orders, "change_status", QStringLiteral("שינוי סטאטוס"), [this] {
        FORCE_UPDATE_STATUS_NOW = true;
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
    connect(share, &QMenu::aboutToShow, this, [this, share, item] {
        share->clear();
        for (const auto& [key, plant] : plants_list)
            item(share, "ShareWithPlantClick", plant.Dest_description, [this, p = plant.Btt_Plant] {
                ShareWithPlantClick(p);
            })->setData(plant.Btt_Plant);
    });
    ui->Dbg_Active_Orders->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Dbg_Active_Orders, &QWidget::customContextMenuRequested, this,
            [this, orders](const QPoint& at) {
                // The popup acts on the row under the mouse.
                const QModelIndex index = ui->Dbg_Active_Orders->indexAt(at);
                if (index.isValid() && Qry_Active_Order && Qry_Active_Order->Active())
                    Qry_Active_Order->setRecNo(index.row() + 1);
                orders->popup(ui->Dbg_Active_Orders->viewport()->mapToGlobal(at));
            });

    // The dockets grid's popup.
    auto* dockets = Make_Named<QMenu>(this, "PopupMenu_SHD");
    item(dockets, "f1", QStringLiteral("כמויות יצור"), [this] {
        Flag_SHD_View_Quantities = true;
        Do_Shd_View(Qry_Shd);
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
             [this, op = o.operation] { Open_Shd_Manag(op, true, Local_Dispatcher); });
    ui->Dbg_Shd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Dbg_Shd, &QWidget::customContextMenuRequested, this,
            [this, dockets](const QPoint& at) { dockets->popup(ui->Dbg_Shd->viewport()->mapToGlobal(at)); });
}

void TFrm_LDispatch::FormCreate() {
    do_close = false;
    appContext().serviceMode = false;
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    m_connectionsOpen = db && db->Connections_are_open;
    if (!m_connectionsOpen)
        return;
    On_App_Load(this);
    // A fresh installation's plant and branch keys are 0 until its own plant is known.
    Settle_Board_Station();
    FORCE_UPDATE_STATUS_NOW = false;
    Flag_SHD_View_Quantities = false;
    Load_Concrete_Settings();
    order_info_changed = No_Truck = In_Show = false;
    Timer_Interval = Shd_Timer_Interval = Timer_Min = 0;

    Timer_Max = ini::concrete::dispatcherRefreshRate();
    Truck_selection_Wait_time = ini::concrete::truckSelectionWaitTime();
    Truck_selection_time_counter = Truck_selection_Wait_time > 0 ? 0 : -1;
    local_Plant = Menu_Ini_Int(ini::concrete::plant);
    SHD_TEMP_VIEW_TBL = Menu_Ini_Int(ini::concrete::shdTempViewTbl);
    ui->Pn_Production->setVisible(SHD_TEMP_VIEW_TBL > 0);
    bAPP_ORDER_VIEW_TBL = ini::concrete::appOrderViewTbl.isSet();
    ui->Btn_Order_App->setVisible(bAPP_ORDER_VIEW_TBL);
    ui->Btn_Order_App_Daily->setVisible(bAPP_ORDER_VIEW_TBL);
    bDISP_CORDER_VIEW_TBL_NEW = ini::concrete::dispCorderViewTblNew.isSet();
    if (!bDISP_CORDER_VIEW_TBL_NEW)
        ui->PanelOrderButtons->setFixedHeight(0);
    W_Plan_tbl = ini::concrete::dispatchWPlanTbl();
    DISP_AORDER_VIEW_TBL = Menu_Ini_Int(ini::concrete::dispAorderViewTbl);
    DISP_AORDER_VIEW_TBL_TOMORROW = ini::concrete::dispAorderViewTblTomorrow();
    QStringList tomorrowRows;
    ui->chkTomorrow->setVisible(Fill_Values_List(DISP_AORDER_VIEW_TBL_TOMORROW, tomorrowRows) > 0);
    Local_Dispatcher = 0;
    ui->Btn_Messages->setFixedWidth(0);

    // Technical additions kept per site need their batch line and their columns.
    Write_Log(Check_Tech_Add_Site());
    DISPATCH_SDK_TBL_NO = Menu_Ini_Int(ini::concrete::dispatchSdkTblNo);
    Screen_Build = false;
    Truck_tracking_display_mode = ini::concrete::truckTrackingDisplayMode();
    Truck_tracking_orders_tbl = ini::concrete::truckTrackOrderTbl.valueOr(DISP_AORDER_VIEW_TBL);

    Qry_Active_Order = new TQZRZQQuery(this);
    Qry_Trucks = new TQZRZQQuery(this);
    Qry_Shd = new TQZRZQQuery(this);
    Qry_Wait_List = new TQZRZQQuery(this);
    Qry_active_order_rfsh = new TQZRZQQuery(this);
    Qry_trucks_rfsh = new TQZRZQQuery(this);
    qry_shd_rfsh = new TQZRZQQuery(this);
    Qry_Wait_List_rfsh = new TQZRZQQuery(this);
    Current_Order_Plant = Current_Order_No = 0;
    appContext().companyCaption = QStringLiteral("Sovrane");

    Load_Supervisor_Pswd();
    readLayoutSettings();
    layoutTrucksArea();
    ui->Pn_SHD->setVisible(DISPATCH_SDK_TBL_NO != 0);
    fitLeftPanel();

    {
        TPassForm login(this);
        Show_Modal(&login);
        if (!login.loggedIn())
            return; // the login form has ended the program
    }
    buildUserMenu();
    ui->Pn_SHD->setVisible(DISPATCH_SDK_TBL_NO > 0);
    Schedule_Form_Mode = ini::concrete::scheduleFormMode();
    Truck_tracking_display_mode = ini::concrete::truckTrackingDisplayMode();

    SilosModule = true;
    LoadSilosView();
    tmrSilosView->setInterval(ini::concrete::refreshSilosInterval() * 1000);
    if (SilosModule)
        tmrSilosView->start();

    appContext().Board_Refresh_Suspend_Count = 0;
    // No refresh may start before the first show has built the grids.
    appContext().boardRefreshRunning = true;
    startStockImport();
    m_created = true;
}

// The supplier stock import: its screen is made once and kept, and the blink shows waiting files.
void TFrm_LDispatch::startStockImport() {
    const bool stockImportOn =
        Get_GenInfo_Bool(QStringLiteral("StockImport"), QStringLiteral("Enabled"), false);
    ui->btnStockImport->setVisible(stockImportOn);
    Resolve_Stock_Folders();
    if (stockImportOn) {
        Frm_Stock_Single_Import = Create_Form(QStringLiteral("TFrm_Stock_Single_Import"),
                                              {{QStringLiteral("ImportFolder"), stockImport().importFolder},
                                               {QStringLiteral("RejectFolder"), stockImport().rejectFolder}},
                                              this);
        TimerBlink->start();
    }
}

void TFrm_LDispatch::readLayoutSettings() {
    ui->Pn_Active_Orders->resize(widthSetting(ini::concrete::frmDispOrdW, ui->Pn_Active_Orders->width()),
                                 ui->Pn_Active_Orders->height());
    ui->Pn_Production->resize(widthSetting(ini::concrete::frmDispProdW, ui->Pn_Production->width()),
                              ui->Pn_Production->height());
    m_leftPanelWanted = std::max(100, widthSetting(ini::concrete::leftPanelW, kLeftPanelW) - 20);
    ui->Left_Panel->setFixedWidth(m_leftPanelWanted);
    const int leftLeft = widthSetting(ini::concrete::leftPanelLeftW, 200);
    ui->Splitter2->setSizes({ui->Left_Panel->width() - leftLeft, leftLeft});
}

void TFrm_LDispatch::layoutTrucksArea() {
    FRM_DISP_TR_W = widthSetting(ini::concrete::frmDispTrW, kTrucksW);
    if (W_Plan_tbl < 1) {
        ui->Pn_Trucks->hide();
        No_Truck = true;
        ui->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    No_Truck = false;
    if (FRM_DISP_TR_W != 0) {
        setTrucksWidth(FRM_DISP_TR_W);
        ui->Pn_Trucks->show();
        return;
    }
    // The trucks take the top half of the dockets panel.
    auto* shdLayout = qobject_cast<QBoxLayout*>(ui->Pn_SHD->layout());
    if (ui->Grp_Trucks->parentWidget() != ui->Pn_SHD && shdLayout) {
        ui->Grp_Trucks->setParent(ui->Pn_SHD);
        shdLayout->insertWidget(0, ui->Grp_Trucks);
    }
    ui->Grp_Trucks->setFixedHeight(ui->Pn_SHD->height() / 2);
    ui->Grp_Trucks->show();
    ui->Pn_Trucks->hide();
    ui->Ud_Trucks->hide();
}

void TFrm_LDispatch::buildUserMenu() {
    const int menuId = Current_User_Menu_Id();
    if (menuId <= 0)
        return; // the designed menu stays
    auto* bar = Make_Named<QMenuBar>(this, "Main_Menu");
    bar->setProperty("Tag", 1991);
    bar->setLayoutDirection(Qt::LeftToRight);
    setMenuBar(bar); // frees the designed menu
    appContext().Menu_Click_Event = [this](QAction* item) { Main_Do_Operation(item); };
    Build_User_Menu(menuId, bar, ImageListCmd);
}

void TFrm_LDispatch::Main_Do_Operation(QAction* item) {
    Run_Menu_Entry(item);
}

void TFrm_LDispatch::showEvent(QShowEvent* event) {
    TGlobalForm::showEvent(event);
    if (Local_Dispatcher > 0 || Screen_Build)
        return; // a later show builds nothing
    if (!m_connectionsOpen || !m_created) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    guarded("TFrm_LDispatch.FormShow", [this] { FormShow(); });
    Timer1->start();
    // The silo frames made at creation take their places now that the board runs.
    guarded("ResizeSiloView", [this] { ResizeSiloView(); });
    if (Current_User_Id() > 0) {
        if (!ini::general::newMainMenu.isSet())
            ini::general::newMainMenu.store(QStringLiteral("TRUE"));
        if (ini::general::newMainMenu())

            guarded("Build_New_Main_Menu",
                    [this] { Build_New_Main_Menu(this, QStringLiteral("New_Main_Menu")); });
    }
    QMetaObject::invokeMethod(
        this, [this] { Modernize_Form(this); }, Qt::QueuedConnection);
}

void TFrm_LDispatch::FormShow() {
    Screen_Build = true;
    if (DISPATCH_SDK_TBL_NO > 0)
        Timer_Shd->start();
    ui->btn_debug->setVisible(Current_User_Id() <= 0);

    Local_Dispatcher = Menu_Ini_Int(ini::concrete::dispatcher);
    Get_Val_Fld_Int(kDispatcherTable, Local_Dispatcher, QStringLiteral("ZONE"), Local_ZONE);
    QString dispatcherName, data;
    if (!Get_Val_Row(kDispatcherTable, Local_Dispatcher, dispatcherName, data) ||
        dispatcherName.trimmed().isEmpty())
        dispatcherName = Translate_Word(QStringLiteral("Unknown"));
    setWindowTitle(Translate_Word(QStringLiteral("Plant :")) + branchName(local_Plant) + QStringLiteral("(") +
                   QString::number(local_Plant) + QStringLiteral("), ") +
                   Translate_Word(QStringLiteral("Dispather : ")) + dispatcherName.trimmed() +
                   QStringLiteral("(") + QString::number(Local_Dispatcher) + QStringLiteral(")"));
    buildDestinations();

    const QVariantList dispatcher{QString::number(Local_Dispatcher)};
    buildOrdersGrid(DISP_AORDER_VIEW_TBL, dispatcher);
    Qry_Active_OrderAfterScroll();
    if (DISPATCH_SDK_TBL_NO > 0 && Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty())
        Show_Ship_Docks_Of_Order(int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()),
                                 int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger()),
                                 true);
    Refresh_App_Orders_Button(local_Plant);
    Update_Order_Buttons(currentOrderPlant());
    Recount_Order_Totals();

    if (W_Plan_tbl > 0) {
        layoutTrucksArea();
        fitLeftPanel();
        buildPair(W_Plan_tbl, dispatcher, trucksPair());
        m_trucksGridBuilt = true;
        Qry_Trucks->AfterScroll = [this](TQZRZQQuery&) { TRucks_AfterScroll(); };
        TRucks_AfterScroll();
    }
    if (SHD_TEMP_VIEW_TBL > 0) {
        Do_Refresh_Wait_List();
        Do_Read_Terminals_List();
        for (const auto& entry : Lst_Terminals)
            Do_Refresh_Terminal_List(entry.first.toInt());
    }
    In_Show = true;
    ui->Ud_Trucks->setMaximum(width());
    ui->UD_Prod->setMaximum(width());
    {
        const QSignalBlocker a(ui->Ud_Trucks), b(ui->UD_Prod);
        ui->Ud_Trucks->setValue(ui->Pn_Trucks->width());
        ui->UD_Prod->setValue(ui->Left_Panel->width());
    }
    Show_Forecast_And_Tracking();
    appContext().boardRefreshRunning = false;
}

void TFrm_LDispatch::Show_Forecast_And_Tracking() {
    if (Schedule_Form_Mode > 0 && !Frm_Concrete_schdl) {
        // The application's window, beside the board until the program ends.
        Frm_Concrete_schdl = new TFrm_Concrete_schdl(nullptr);
        connect(qApp, &QCoreApplication::aboutToQuit, Frm_Concrete_schdl.data(), &QObject::deleteLater);
        Frm_Concrete_schdl->Is_Local = true;
        Frm_Concrete_schdl->Local_Plant = local_Plant;
        Frm_Concrete_schdl->Current_Dispatcher = Local_Dispatcher;
        Frm_Concrete_schdl->Regional_Dispatcher = Local_Dispatcher;
        Frm_Concrete_schdl->Dispatchers_Brothers = Dispatchers_list;
        Frm_Concrete_schdl->Plants_Lst = plants_list;
        Frm_Concrete_schdl->local_batch_terminals = Local_batch_term_list;
        Frm_Concrete_schdl->show();
        Frm_Concrete_schdl->do_go();
    }
    if (Truck_tracking_display_mode > 0 && !Frm_Truck_tracking) {
        // The application's window: it lives until the program ends.
        Frm_Truck_tracking = new TFrm_Truck_tracking(nullptr);
        Frm_Truck_tracking->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(qApp, &QCoreApplication::aboutToQuit, Frm_Truck_tracking.data(), &QObject::deleteLater);
        if (Truck_tracking_orders_tbl > 0) {
            Frm_Truck_tracking->display_mode = Truck_tracking_display_mode;
            Frm_Truck_tracking->Orders_view_tbl_num = Truck_tracking_orders_tbl;
            Frm_Truck_tracking->local_dispatcher = Local_Dispatcher;
            Frm_Truck_tracking->show();
        }
    }
}

void TFrm_LDispatch::buildDestinations() {
    Dispatchers_list.clear();
    plants_list.clear();
    Local_batch_term_list.clear();
    TDestination_obj byDispatcher;
    byDispatcher.Dispatcher = -Local_Dispatcher;
    byDispatcher.Btt_Plant = -Local_Dispatcher;
    byDispatcher.Btt_terminal = -1;
    byDispatcher.Dest_description = Translate_Word(QStringLiteral("By Dispatcher"));
    Local_batch_term_list.append({QStringLiteral("-1"), byDispatcher});
    TDestination_obj automatic;
    automatic.Btt_Plant = local_Plant;
    automatic.Dest_description = Translate_Word(QStringLiteral("Automatic"));
    Local_batch_term_list.append({QStringLiteral("0"), automatic});

    Regional_dispatcher = 0;
    Get_Val_Fld_Int(kDispatcherTable, Local_Dispatcher, QStringLiteral("MASTER_DISPATCHER"),
                    Regional_dispatcher);
    int zone = Local_ZONE;
    if (Regional_dispatcher > 0) {
        Build_Dispatcher_Destinations(Regional_dispatcher, Local_Dispatcher, false, Dispatchers_list);
        if (zone < 1)
            Get_Val_Fld_Int(kDispatcherTable, Regional_dispatcher, QStringLiteral("ZONE"), zone);
    }
    Load_Board_Plants(Board_Plants_Sql(local_Plant, zone, Regional_dispatcher > 0, Dispatchers_list),
                      plants_list);
}

TFrm_LDispatch::GridPair TFrm_LDispatch::ordersPair() {
    return {Qry_Active_Order,
            Qry_active_order_rfsh,
            ui->Dbg_Active_Orders,
            ui->Pn_View_Active_Orders_Top,
            ui->Pn_View_Active_Orders_Bottom,
            Dbg_Active_Orders_Ctrl,
            "Dbg_Active_Orders_Ctrl",
            Is_Ctrl_Grid_AOrder,
            [this] { Orders_GRIDDblClick(); }};
}

TFrm_LDispatch::GridPair TFrm_LDispatch::shdPair() {
    return {Qry_Shd,        qry_shd_rfsh,    ui->Dbg_Shd,
            ui->Grp_Shd,    nullptr,         Dbg_Shd_Ctrl,
            "Dbg_Shd_Ctrl", Is_Ctrl_Grid_SD, [this] { Do_Shd_View(Qry_Shd); }};
}

TFrm_LDispatch::GridPair TFrm_LDispatch::trucksPair() {
    return {Qry_Trucks,      Qry_trucks_rfsh,   ui->Dbg_Trucks,      ui->Grp_Trucks, nullptr,
            Dbg_Trucks_Ctrl, "Dbg_Trucks_Ctrl", Is_Ctrl_Grid_Trucks, nullptr};
}

bool TFrm_LDispatch::buildPair(int tableId, const QVariantList& values, const GridPair& pair) {
    QTableView* grid = pair.grid;
    // The shadow is built first, so that it carries the statement and the fields of the view; it is
    // closed until the first refresh opens it.
    QVariantList shadowValues = values;
    QueryTableModel shadowSource(pair.shadow);
    Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(), QString(), shadowValues,
                       tableId, false, &shadowSource, pair.shadow);
    if (pair.bottomPanel)
        clearChildren(pair.bottomPanel);
    pair.shadow->Close();
    grid->setModel(nullptr);
    if (TTblObject* entry = Find_Tbl_Object(pair.shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;

    Free_Tbl_Qry(pair.visible);
    pair.visible = new TQZRZQQuery(this);
    pair.isCtrlGrid = Is_Ctrl_Grid_Tbl(tableId);
    QVariantList visibleValues = values;
    disconnect(grid, &QTableView::doubleClicked, this, nullptr);
    const bool built = pair.isCtrlGrid ? buildCtrlGrid(tableId, visibleValues, pair)
                                       : buildPlainGrid(tableId, visibleValues, pair);
    // The builders place the panels and grids by the definition's numbers; on the board its own
    // layouts place them, and a definition's alignment would lay the grid over the panels around it.
    for (QWidget* w :
         {pair.topPanel, pair.bottomPanel, static_cast<QWidget*>(grid), static_cast<QWidget*>(pair.ctrlGrid)})
        if (w)
            Set_Ctrl_Align(w, KindAlign::None);
    for (QWidget* w : {pair.topPanel->parentWidget(), pair.topPanel})
        if (w && w->layout())
            w->layout()->invalidate();
    return built;
}

bool TFrm_LDispatch::buildPlainGrid(int tableId, QVariantList& values, const GridPair& pair) {
    QTableView* grid = pair.grid;
    if (pair.ctrlGrid)
        pair.ctrlGrid->hide();
    grid->show();
    auto* source = new QueryTableModel(pair.visible, grid);
    const bool built = Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(),
                                          QString(), values, tableId, false, source, pair.visible);
    Link_Grid_Row(grid);
    if (pair.dblClick)
        connect(grid, &QTableView::doubleClicked, this,
                [this, click = pair.dblClick] { guarded("GRIDDblClick", click); });
    return built;
}

bool TFrm_LDispatch::buildCtrlGrid(int tableId, QVariantList& values, const GridPair& pair) {
    QTableView* grid = pair.grid;
    grid->hide();
    if (pair.bottomPanel)
        pair.bottomPanel->hide();
    if (!pair.ctrlGrid) {
        pair.ctrlGrid = new TDBCtrlGrid(pair.topPanel);
        pair.ctrlGrid->setObjectName(QString::fromLatin1(pair.ctrlGridName));
    }
    TDBCtrlGrid* ctrl = pair.ctrlGrid;
    m_ctrlGridDblClick.insert(ctrl, pair.dblClick);
    auto* source = new QueryTableModel(pair.visible, ctrl);
    const bool built = Build_CtrlGrid_Sql_API(ctrl, pair.topPanel, pair.visible, false, QString(), QString(),
                                              values, tableId, false, source);
    if (auto* layout = qobject_cast<QBoxLayout*>(pair.topPanel->layout());
        layout && layout->indexOf(ctrl) < 0)
        layout->insertWidget(0, ctrl, 1);
    ctrl->show();
    // The current row stands out in the highlight colour; the row colours of the view paint over it.
    ctrl->OnPaintPanel = [rowColours = ctrl->OnPaintPanel](TDBCtrlGrid& g, int index, QPainter& painter) {
        if (index >= 0 && index == g.PanelIndex())
            painter.fillRect(QRect(0, 0, g.PanelWidth(), g.PanelHeight()),
                             g.palette().color(QPalette::Highlight));
        if (rowColours)
            rowColours(g, index, painter);
    };
    watchCtrlGrid(ctrl);
    return built;
}

void TFrm_LDispatch::watchCtrlGrid(TDBCtrlGrid* grid) {
    grid->installEventFilter(this);
    grid->Panel()->installEventFilter(this);
    for (QWidget* w : grid->Panel()->findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFrm_LDispatch::Timer1Timer() {
    if (do_close) {
        if (!appContext().boardRefreshRunning)
            close();
        return;
    }
    if (!In_Show)
        return;
    if (Truck_selection_time_counter > 0)
        --Truck_selection_time_counter;
    ++Timer_Interval;
    if (appContext().Force_Board_Refresh) {
        // The refresh itself starts on the following tick.
        Timer_Interval = Timer_Max - 1;
        appContext().Force_Board_Refresh = false;
        if (Frm_Truck_tracking)
            Frm_Truck_tracking->refresh_counter = 10000;
        if (Frm_Concrete_schdl)
            Frm_Concrete_schdl->do_go();
    }
    if (Timer_Interval >= Timer_Max && appContext().Board_Refresh_Suspend_Count == 0 &&
        !appContext().boardRefreshRunning)
        startRefresh();
}

void TFrm_LDispatch::startRefresh() {
    Form_Activated(this); // the status bar's date and time
    Timer_Interval = Timer_Min;
    appContext().boardRefreshRunning = true;
    m_job = std::make_unique<BoardRefreshJob>();
    m_job->dispatcher = Local_Dispatcher;
    m_job->userId = Current_User_Id();
    auto take = [this](TQZRZQQuery* visible, TQZRZQQuery* shadow) {
        shadow->setSqlText(visible->sqlText());
        m_job->shadows.append(shadow);
    };
    m_refreshOrders = DISPATCH_SDK_TBL_NO > 0 && Qry_Active_Order;
    m_refreshTrucks = W_Plan_tbl >= 1 && m_trucksGridBuilt;
    // The dockets wait for their grid: a pair whose grid was never built is left out.
    m_refreshShd = DISPATCH_SDK_TBL_NO > 0 && m_shdGridBuilt;
    if (m_refreshOrders)
        take(Qry_Active_Order, Qry_active_order_rfsh);
    if (m_refreshTrucks) {
        current_truck_id = Qry_Trucks->Active() && !Qry_Trucks->IsEmpty()
                               ? int(Qry_Trucks->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger())
                               : 0;
        take(Qry_Trucks, Qry_trucks_rfsh);
    }
    if (m_refreshShd) {
        if (Qry_Shd->Active() && !Qry_Shd->IsEmpty()) {
            Current_SHD_Plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            Current_SHD = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        }
        take(Qry_Shd, qry_shd_rfsh);
    }
    // The load requests: the waiting list when it is open, then every terminal's page.
    m_refreshLoads = SHD_TEMP_VIEW_TBL > 0 && Qry_Wait_List && Qry_Wait_List->Active();
    if (m_refreshLoads)
        take(Qry_Wait_List, Qry_Wait_List_rfsh);
    for (const auto& entry : Lst_Terminals)
        if (SHD_TEMP_VIEW_TBL > 0 && entry.second->Qry && !entry.second->Qry->sqlText().isEmpty())
            take(entry.second->Qry, entry.second->qry_rfsh);
    ui->lbl_thread_active->setText(QStringLiteral("X"));
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    m_refreshInFlight = true;
    // A run whose results were taken when the board closed must not end a later one.
    const int serial = ++m_refreshSerial;
    const auto done = [this, serial] {
        if (serial == m_refreshSerial)
            guarded("Refresh_Done", [this] { Refresh_Done(); });
    };
    if (!m_worker->Start(m_job.get(), this, done)) {
        // Not reached while the flags keep one refresh at a time; the cycle goes on without a run.
        m_job->failures << QStringLiteral("Board refresh failed: the worker is busy");
        Refresh_Done();
    }
}

void TFrm_LDispatch::stopRefreshWorker() {
    // The run's results come through the event loop; a board going away takes them now, so the worker
    // ends with no shadow holding its connection.
    m_worker->Wait();
    Refresh_Done();
    m_worker->Stop();
}

void TFrm_LDispatch::exchange(const GridPair& pair) {
    if (pair.isCtrlGrid && pair.ctrlGrid)
        exchangeCtrl(pair.visible, pair.shadow, pair.ctrlGrid);
    else
        exchangePlain(pair.visible, pair.shadow, pair.grid);
}

void TFrm_LDispatch::exchangePlain(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, QTableView* grid) {
    auto* oldSource = qobject_cast<QueryTableModel*>(grid->model());
    // The grid keeps its columns, their titles, widths and hidden ones.
    QList<int> widths;
    QList<bool> hidden;
    for (int c = 0; oldSource && c < oldSource->columnCount(); ++c) {
        widths << grid->columnWidth(c);
        hidden << grid->isColumnHidden(c);
    }
    std::swap(visible, shadow);
    auto* source = new QueryTableModel(visible, grid);
    if (oldSource) {
        source->setColumns(oldSource->columns());
        for (int c = 0; c < oldSource->columnCount(); ++c)
            source->setHeaderData(c, Qt::Horizontal, oldSource->headerData(c, Qt::Horizontal));
    }
    grid->setUpdatesEnabled(false);
    grid->setModel(source);
    for (int c = 0; c < widths.size(); ++c) {
        grid->setColumnWidth(c, widths[c]);
        grid->setColumnHidden(c, hidden[c]);
    }
    grid->setUpdatesEnabled(true);
    delete oldSource;
    Link_Grid_Row(grid);
    // The screen registry follows the grid to its new query.
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        entry->DataCtrl_Obj.Dts = source;
        entry->DataCtrl_Obj.DbGrid = grid;
    }
    if (TTblObject* entry = Find_Tbl_Object(shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

void TFrm_LDispatch::exchangeCtrl(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, TDBCtrlGrid* grid) {
    // What the panel grid's build registered with its query (grid kind, row colour rule) follows the
    // grid to the other query of the pair.
    int kind = 0, colorTbl = 0;
    QString colorFld;
    bool colorIsBool = false;
    QPointer<QObject> oldSource;
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        kind = entry->Grd_KindId;
        colorTbl = entry->Color_Tbl;
        colorFld = entry->Color_Fld;
        colorIsBool = entry->Color_Fld_Is_boolean;
        oldSource = entry->DataCtrl_Obj.Dts;
        entry->DataCtrl_Obj.Dts = nullptr;
        entry->DataCtrl_Obj.DbCtrlGrid = nullptr;
    }
    std::swap(visible, shadow);
    grid->setUpdatesEnabled(false);
    // The row panel's controls are bound to their query: they are made again over the new one, and the
    // old query leaves the screen with none, so the worker never reaches a control. The screen being
    // built elsewhere keeps what it has recorded.
    const ScreenBuildState kept = screenBuildState();
    Free_Child_Ctrls(grid->Panel());
    auto* source = new QueryTableModel(visible, grid);
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        entry->Grd_KindId = kind;
        entry->Color_Tbl = colorTbl;
        entry->Color_Fld = colorFld;
        entry->Color_Fld_Is_boolean = colorIsBool;
        entry->DataCtrl_Obj.Dts = source;
        entry->DataCtrl_Obj.DbCtrlGrid = grid;
    }
    Set_Object_Tag(grid, visible->Tag);
    Set_Object_Tag(source, visible->Tag);
    Build_Kind_Ctrls(kind, visible, false, false, grid->Panel());
    screenBuildState() = kept;
    grid->setDataSet(visible);
    Sync_Check_Radio_Ctrls(grid->Panel());
    grid->setUpdatesEnabled(true);
    delete oldSource.data();
    watchCtrlGrid(grid);
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

void TFrm_LDispatch::Refresh_Done() {
    if (!m_refreshInFlight)
        return;
    m_refreshInFlight = false;
    const std::unique_ptr<BoardRefreshJob> job = std::move(m_job);
    ZQ_DATABASE_OBJECT()->clear_thread_safe();
    Take_Over_Board_Shadows(*job);
    // What failed on the worker is reported here, on the main thread, once the run has ended.
    Report_Board_Refresh_Failures(*job);
    // Whatever happens below, the next cycle may start.
    struct Done {
        ~Done() { appContext().boardRefreshRunning = false; }
    } done;
    if (!job->succeeded) {
        ui->lbl_thread_active->setText(QStringLiteral("-"));
        runPendingRebuilds();
        return;
    }
    ui->lbl_thread_active->clear();
    int d = 0, n = 0;
    if (m_refreshOrders) {
        if (Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty()) {
            d = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
            n = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
        } else {
            Current_Order_Plant = Current_Order_No = -1;
        }
        exchange(ordersPair());
        if (Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty()) {
            // An order that is gone leaves the grid on its first row, whose dockets load shortly.
            if (!Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                          {QString::number(d), QString::number(n)}))
                Shd_Timer_Interval = 8;
            else if (d == Current_Order_Plant && n == Current_Order_No)
                Shd_Timer_Interval = 0;
            Update_Order_Buttons(int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()));
        }
        Refresh_App_Orders_Button(local_Plant);
        Recount_Order_Totals();
    }
    if (m_refreshTrucks) {
        exchange(trucksPair());
        if (Qry_Trucks->Active() && !Qry_Trucks->IsEmpty())
            Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(current_truck_id)});
    }
    if (m_refreshShd) {
        exchange(shdPair());
        if (d != Current_Order_Plant || n != Current_Order_No)
            Shd_Timer_Interval = 8; // the dockets are reloaded shortly
        else if (Qry_Shd->Active() && !Qry_Shd->IsEmpty())
            Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                            {QString::number(Current_SHD_Plant), QString::number(Current_SHD)});
    } else if (m_refreshOrders && (d != Current_Order_Plant || n != Current_Order_No)) {
        Shd_Timer_Interval = 8;
    }
    if (m_refreshLoads)
        exchange(waitPair());
    for (const auto& entry : Lst_Terminals)
        if (job->shadows.contains(entry.second->qry_rfsh))
            exchange(terminalPair(*entry.second));
    runPendingRebuilds();
    showMessagesButton(job->msgCount);
    int& last = appContext().Last_Msg_Count;
    if (last < job->msgCount) {
        const int mode = ini::general::msgConfirmation();
        if (mode > 0 && Beep)
            Beep();
        if (mode > 1)
            Show_Confirm_Msgs(job->msgCount - last, mode);
    }
    last = job->msgCount;
}

void TFrm_LDispatch::showMessagesButton(int count) {
    // The installation's pictures of the picture folder when it has them, else the caption alone.
    const QImage& picture = count > 0 ? generalSettings().msgPic : generalSettings().noMsgPic;
    QPushButton* button = ui->Btn_Messages;
    button->setEnabled(count > 0);
    if (!picture.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        button->setIconSize(picture.size());
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(
            Translate_Word(count > 0 ? QStringLiteral("Messages") : QStringLiteral("No Messages")));
    }
}

void TFrm_LDispatch::Timer_ShdTimer() {
    if (!In_Show || DISPATCH_SDK_TBL_NO <= 0 || appContext().Board_Refresh_Suspend_Count > 0 ||
        appContext().boardRefreshRunning)
        return;
    // 0 is idle; 1 to 9 count up a tick at a time, and the reload runs on the tick that reaches 10.
    if (Shd_Timer_Interval > 0 && Shd_Timer_Interval < 10)
        ++Shd_Timer_Interval;
    if (Shd_Timer_Interval < 10)
        return;
    if (!Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty()) {
        Qry_Shd->Close();
    } else {
        const int plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
        const int order = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
        if (plant == Current_Order_Plant && order == Current_Order_No && Qry_Shd->Active() &&
            !Qry_Shd->IsEmpty()) {
            Current_SHD_Plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            Current_SHD = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        } else {
            Current_SHD = 0;
        }
        Current_Order_Plant = plant;
        Current_Order_No = order;
        Show_Ship_Docks_Of_Order(plant, order, false);
    }
    Shd_Timer_Interval = 0;
}

void TFrm_LDispatch::Btn_ExitClick() {
    if (appContext().boardRefreshRunning) {
        // Closed by the first tick after the running refresh has handed its results over.
        do_close = true;
        Timer_Interval = Timer_Max;
        return;
    }
    Timer1->stop();
    close();
}

void TFrm_LDispatch::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    Timer_Shd->stop();
    tmrSilosView->stop();
    TimerBlink->stop();
    TGlobalForm::closeEvent(event);
    if (event->isAccepted())
        stopRefreshWorker();
}

bool TFrm_LDispatch::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TGlobalForm::event(event);
}

void TFrm_LDispatch::FormActivate() {
    Destroy_All_Open_Menu_Popups_Forms();
}

void TFrm_LDispatch::resizeEvent(QResizeEvent* event) {
    TGlobalForm::resizeEvent(event);
    guarded("TFrm_LDispatch.FormResize", [this] { FormResize(); });
}

void TFrm_LDispatch::FormResize() {
    fitLeftPanel();
    // The trucks' half of the dockets panel and the terminals' share of the pending loads follow their
    // panels themselves (eventFilter): the panels take their sizes after the window's resize.
    ResizeSiloView();
}

void TFrm_LDispatch::setTrucksWidth(int width) {
    // Never narrower than its buttons in their rows; on a narrow screen it may give up width down
    // to that least, so the dockets beside it keep theirs.
    const int least = ui->Pn_Trucks->minimumSizeHint().width();
    ui->Pn_Trucks->setMinimumWidth(std::min(least, std::max(width, 0)));
    ui->Pn_Trucks->setMaximumWidth(std::max(width, least));
}

void TFrm_LDispatch::fitLeftPanel() {
    // The dockets keep their buttons in one row.
    ui->Pn_Shd_Buttons->setMinimumWidth(ui->Pn_Shd_Buttons->sizeHint().width());
    // The least: every part at the least it can take; the wanted: the width set, but never less than
    // its parts need at the widths they were set to.
    const int least = std::max(ui->Left_Panel->minimumSizeHint().width(), 100);
    int full = least;
    if (!ui->Pn_Trucks->isHidden() && ui->Pn_Trucks->maximumWidth() < QWIDGETSIZE_MAX)
        full += std::max(0, ui->Pn_Trucks->maximumWidth() - ui->Pn_Trucks->minimumWidth());
    const int wanted = std::max(m_leftPanelWanted, full);
    // The orders keep the least they need; the panel gives up width only down to its own least.
    const int total = ui->spl1->width() - ui->spl1->handleWidth();
    const int room = total - ui->Pn_Active_Orders->minimumSizeHint().width();
    const int width = isVisible() ? std::clamp(room, least, wanted) : wanted;
    ui->Left_Panel->setMinimumWidth(least);
    ui->Left_Panel->setMaximumWidth(width);
    if (isVisible())
        ui->spl1->setSizes({total - width, width});
}

void TFrm_LDispatch::AvoidHiddingPanels() {
    for (QWidget* w : {ui->Left_Panel, ui->Left_Panel_Left, ui->Left_Panel_Right})
        if (w->width() < 100)
            w->setMinimumWidth(100);
}

void TFrm_LDispatch::Ud_TrucksClick(int step) {
    const int width = std::max(0, ui->Pn_Trucks->width() + step * 5);
    setTrucksWidth(width);
    fitLeftPanel();
    const QSignalBlocker block(ui->Ud_Trucks);
    ui->Ud_Trucks->setValue(width);
    ini::concrete::frmDispTrW.store(QString::number(width));
}

void TFrm_LDispatch::UD_ProdChangingEx(bool up) {
    const int width = std::max(200, ui->Left_Panel->width() + (up ? 20 : -20));
    m_leftPanelWanted = width;
    fitLeftPanel();
    const QSignalBlocker block(ui->UD_Prod);
    ui->UD_Prod->setValue(width);
    AvoidHiddingPanels();
    ini::concrete::leftPanelW.store(QString::number(width));
}

void TFrm_LDispatch::btn_debugClick() {
    int level = appContext().debugMode;
    level = level == 0 ? -1 : level == -1 ? 0 : -level;
    appContext().debugMode = level;
    ini::general::debugMode.store(QString::number(level));
    ui->btn_debug->setText(level < 0 ? QStringLiteral(" ") : QStringLiteral("D"));
}

// Load requests: the waiting list, one page per batch terminal of the plant, the moves between them,
// and the truck a new load takes.

namespace {

int intField(TQZRZQQuery* q, const char* name) {
    return int(q->FieldByName(QLatin1String(name)).AsInteger());
}

bool hasRows(const TQZRZQQuery* q) {
    return q && q->Active() && !q->IsEmpty();
}

QString waitingListCondition(int plant) {
    return QStringLiteral(" SDT_REQ_PLANT= ") + QString::number(plant) +
           QStringLiteral(" and SDT_SHD_NUM =0 AND SDT_REQ_BATCH_TERMINAL = -1");
}

QString terminalCondition(int plant, int terminal) {
    return QStringLiteral(" (SDT_REQ_PLANT=") + QString::number(plant) + QStringLiteral(")") +
           QStringLiteral(" and SDT_SHD_NUM = 0 AND (SDT_REQ_BATCH_TERMINAL=") + QString::number(terminal) +
           QStringLiteral(")");
}

} // namespace

TFrm_LDispatch::GridPair TFrm_LDispatch::waitPair() {
    return {Qry_Wait_List,           Qry_Wait_List_rfsh,         ui->Dbg_Waiting_List,
            ui->Pn_Waiting_List_Top, ui->Pn_Waiting_List_Bottom, Dbg_Waiting_List_Ctrl,
            "Dbg_Waiting_List_Ctrl", Is_Ctrl_Grid_Wait_List,     [this] { Do_Upd_Docket(Qry_Wait_List); }};
}

TFrm_LDispatch::GridPair TFrm_LDispatch::terminalPair(TBatch_Terminal_Obj& t) {
    return {t.Qry,      t.qry_rfsh,   t.gRD,
            t.Pn_Top,   t.Pn_Bottom,  t.Grd_Ctrl,
            "Grd_Ctrl", t.isCtrlGrid, [this, &t] { Do_Upd_Docket(t.Qry); }};
}

TBatch_Terminal_Obj* TFrm_LDispatch::Add_Terminal_Page(const QString& key, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Terminal_Page_") + key);
    ui->Pg_Batch_Terminals->addTab(page, caption);
    auto t = std::make_shared<TBatch_Terminal_Obj>();
    t->Qry = new TQZRZQQuery(this);
    t->qry_rfsh = new TQZRZQQuery(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    t->Pn_Top = new QWidget(page);
    pageLayout->addWidget(t->Pn_Top);
    auto* topLayout = new QVBoxLayout(t->Pn_Top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    t->gRD = new QTableView(t->Pn_Top);
    t->gRD->setObjectName(QStringLiteral("gRD_") + key);
    t->gRD->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->gRD->setSelectionMode(QAbstractItemView::SingleSelection);
    t->gRD->setTabKeyNavigation(false);
    topLayout->addWidget(t->gRD, 1);
    t->Pn_Bottom = new QWidget(t->Pn_Top);
    topLayout->addWidget(t->Pn_Bottom);
    Lst_Terminals.append({key, t});
    return t.get();
}

TBatch_Terminal_Obj* TFrm_LDispatch::terminal(int number) const {
    for (const auto& [key, t] : Lst_Terminals)
        if (key == QString::number(number))
            return t.get();
    return nullptr;
}

void TFrm_LDispatch::Do_Read_Terminals_List() {
    Add_Terminal_Page(QStringLiteral("0"), Translate_Word(QStringLiteral("Automatic")));
    const auto q = Open_Sql(QStringLiteral("select BTT_NUMBER, BTT_DESCRIPTION from XQ_BATCH_TERMINALS where "
                                           "BTT_PLANT = :P and BTT_NUMBER > 0 order by BTT_DESCRIPTION"),
                            {{"P", local_Plant}});
    for (; !q->Eof(); q->Next()) {
        TDestination_obj d;
        d.Dispatcher = 0;
        d.Btt_Plant = local_Plant;
        d.Btt_terminal = intField(q.get(), "BTT_NUMBER");
        d.Dest_description = q->FieldByName(QStringLiteral("BTT_DESCRIPTION")).AsString();
        const QString key = QString::number(d.Btt_terminal);
        Local_batch_term_list.append({key, d});
        Add_Terminal_Page(key, d.Dest_description);
    }
}

void TFrm_LDispatch::Do_Refresh_Wait_List() {
    if (SHD_TEMP_VIEW_TBL <= 0)
        return;
    buildPair(SHD_TEMP_VIEW_TBL, {waitingListCondition(local_Plant)}, waitPair());
}

void TFrm_LDispatch::Do_Refresh_Terminal_List(int number) {
    TBatch_Terminal_Obj* t = terminal(number);
    if (!t || SHD_TEMP_VIEW_TBL <= 0)
        return;
    buildPair(SHD_TEMP_VIEW_TBL, {terminalCondition(local_Plant, number)}, terminalPair(*t));
    Is_Ctrl_Grid_Plants = t->isCtrlGrid;
}

int TFrm_LDispatch::Find_Terminal_Of_Grid(const QTableView* grid) const {
    int found = 0;
    for (const auto& [key, t] : Lst_Terminals)
        if (t->gRD == grid)
            found = key.toInt();
    return found;
}

void TFrm_LDispatch::rebuildAfterMove(int number) {
    m_waitRebuildPending = true;
    if (!m_terminalRebuildPending.contains(number))
        m_terminalRebuildPending.append(number);
    // A running refresh holds the shadows: the pages are built again once it has handed them back.
    if (!m_refreshInFlight)
        runPendingRebuilds();
}

void TFrm_LDispatch::runPendingRebuilds() {
    if (m_waitRebuildPending)
        Do_Refresh_Wait_List();
    m_waitRebuildPending = false;
    const QList<int> terminals = std::exchange(m_terminalRebuildPending, {});
    for (const int number : terminals)
        Do_Refresh_Terminal_List(number);
}

void TFrm_LDispatch::btn_move_to_terminalClick() {
    QWidget* page = ui->Pg_Batch_Terminals->currentWidget();
    if (!page || !hasRows(Qry_Wait_List))
        return;
    const int target = Find_Terminal_Of_Grid(page->findChild<QTableView*>());
    const MoveResult result = Move_Request_To_Terminal(
        intField(Qry_Wait_List, "SDT_DISPATCHER"), intField(Qry_Wait_List, "SDT_DATE"), local_Plant, target);
    if (result == MoveResult::StatusDoesNotFit)
        return Show_Msg(Translate_Word(QStringLiteral("Terminal Status Does Not Fit Order Status")));
    rebuildAfterMove(target);
}

void TFrm_LDispatch::btn_move_to_waitClick() {
    QWidget* page = ui->Pg_Batch_Terminals->currentWidget();
    if (!page)
        return;
    TBatch_Terminal_Obj* t = terminal(Find_Terminal_Of_Grid(page->findChild<QTableView*>()));
    if (!t || !hasRows(t->Qry))
        return;
    int former = 0;
    const MoveResult result = Move_Request_To_Waiting_List(intField(t->Qry, "SDT_DISPATCHER"),
                                                           intField(t->Qry, "SDT_DATE"), local_Plant, former);
    if (result == MoveResult::ProductionStarted)
        return Show_Msg(QStringLiteral("Production Has Started - Can Not Remove From Terminal"));
    rebuildAfterMove(result == MoveResult::Done ? former : Find_Terminal_Of_Grid(t->gRD));
}

void TFrm_LDispatch::Btn_Remove_Temp_SdClick() {
    if (!hasRows(Qry_Wait_List))
        return Show_Msg(
            Translate_Word(QStringLiteral("You must select a dispatch from the waiting list only.")));
    if (appContext().sink().ask(Translate_Word(QStringLiteral(
                                    "Are you sure you want to delete this dispatch from the waiting list?")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Remove_Request_From_Waiting_List(intField(Qry_Wait_List, "SDT_DISPATCHER"),
                                     intField(Qry_Wait_List, "SDT_DATE"));
    Qry_Wait_List->Close();
    Qry_Wait_List->Open();
}

void TFrm_LDispatch::openOnGridRow(TQZRZQQuery* dataSet, const std::function<void()>& open) {
    Global_Qry_To_Update = dataSet;
    struct Clear {
        TQZRZQQuery*& q;
        ~Clear() { q = nullptr; }
    } clear{Global_Qry_To_Update};
    if (!hasRows(dataSet))
        return;
    open();
    dataSet->Close();
    dataSet->Open();
}

void TFrm_LDispatch::Do_Upd_Docket(TQZRZQQuery* dataSet) {
    openOnGridRow(dataSet, [this, dataSet] {
        openBoardScreen(QStringLiteral("load request grid"), Translate_Word(QStringLiteral("Load Request")),
                        QStringLiteral("TFrm_SHD_TEMP"),
                        {{QStringLiteral("IS_LOCAL"), true},
                         {QStringLiteral("Local_Plant_frm"), local_Plant},
                         {QStringLiteral("Local_dispatcher_frm"), Local_Dispatcher},
                         {QStringLiteral("Regional_dispatcher_frm"), Regional_dispatcher},
                         {QStringLiteral("SDT_DISPATCHER"), intField(dataSet, "SDT_DISPATCHER")},
                         {QStringLiteral("SDT_Date"), intField(dataSet, "SDT_DATE")},
                         {QStringLiteral("Lst_Plants"), QVariant::fromValue(&plants_list)},
                         {QStringLiteral("Lst_Batch_Terminals"), QVariant::fromValue(&Local_batch_term_list)},
                         {QStringLiteral("Sons_Dispatchers"), QVariant::fromValue(&Dispatchers_list)},
                         {QStringLiteral("Update_Mode"), true}});
    });
}

int TFrm_LDispatch::selectedTruck() const {
    if (W_Plan_tbl < 1 || No_Truck || !hasRows(Qry_Trucks))
        return 0;
    return intField(Qry_Trucks, "TWP_TRUCK_ID");
}

void TFrm_LDispatch::openNewLoad(int plant, int number, int requestedPlant) {
    const auto fields = New_Load_Request_Fields(
        {plant, number, selectedTruck(), local_Plant, Local_Dispatcher, Regional_dispatcher, requestedPlant,
         true, DateTime(), DateTime(), DateTime(), &Dispatchers_list, &plants_list, &Local_batch_term_list});
    if (!fields)
        return Show_Msg(Translate_Word(QStringLiteral("Selected Order is NOT in an Active Status")));
    openBoardScreen(ui->Btn_Shd, QStringLiteral("TFrm_SHD_TEMP"), *fields);
}

void TFrm_LDispatch::Btn_ShdClick() {
    int plant = 0, number = 0;
    if (!currentOrder(plant, number))
        return Show_Msg(QStringLiteral("Order Not Seledcted"));
    openNewLoad(plant, number, 0);
    if (Truck_selection_Wait_time >= 1)
        Truck_selection_time_counter = 0;
}

void TFrm_LDispatch::chooseTruck(bool tell) {
    if (!hasRows(Qry_Active_Order))
        return;
    const int truck =
        Choose_Next_Truck(intField(Qry_Active_Order, "ACO_PLANT"), intField(Qry_Active_Order, "ACO_NUMBER"),
                          intField(Qry_Active_Order, "ACO_REQ_PLANT"), Local_Dispatcher);
    if (tell)
        Show_Msg(Translate_Word(QStringLiteral("Truck Found: ")) + QString::number(truck));
    const bool located = truck > 0 && hasRows(Qry_Trucks) &&
                         Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    if (tell && !located)
        Show_Msg(Translate_Word(QStringLiteral("No Truck Was Found")));
}

void TFrm_LDispatch::Dbg_TrucksCellClick() {
    ui->Dbg_Trucks->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->Dbg_Trucks->setTabKeyNavigation(true);
    No_Truck = false;
    ui->Btn_No_Truck->setStyleSheet(QStringLiteral("color: black;"));
    if (Truck_selection_Wait_time > 0)
        Truck_selection_time_counter = Truck_selection_Wait_time;
}

void TFrm_LDispatch::Dbg_TrucksDblClick() {
    // Held until the next "Create Load".
    if (Truck_selection_Wait_time > 0)
        Truck_selection_time_counter = 1000000000;
}

void TFrm_LDispatch::Btn_No_TruckClick() {
    ui->Dbg_Trucks->setSelectionMode(QAbstractItemView::NoSelection);
    ui->Dbg_Trucks->setTabKeyNavigation(false);
    if (Is_Ctrl_Grid_AOrder && Dbg_Active_Orders_Ctrl)
        Dbg_Active_Orders_Ctrl->setFocus();
    else
        ui->Dbg_Active_Orders->setFocus();
    No_Truck = true;
    ui->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
}

void TFrm_LDispatch::btn_choose_truckClick() {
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

void TFrm_LDispatch::Qry_Active_OrderAfterScroll() {
    if (hasRows(Qry_Active_Order)) {
        Shd_Timer_Interval = 8;
        ui->Edt_Current_Qnt->setText(number(floatField(Qry_Active_Order, "COR_CURR_QNT")));
        ui->Edt_Current_Remark->setText(
            Qry_Active_Order->FieldByName(QStringLiteral("COR_REMARK")).AsString());
        ui->Edt_Current_CST_PHONE->setText(
            Qry_Active_Order->FieldByName(QStringLiteral("CST_PHONE")).AsString());
        ui->Edt_Current_CST_PHONE_2->setText(
            Qry_Active_Order->FieldByName(QStringLiteral("CST_PHONE_2")).AsString());
        ui->Dtp_Next_Time->setTime(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NEXT_SUPP_REQ"))
                                       .AsDateTime()
                                       .toQDateTime()
                                       .time());
        ui->Btn_Update->setEnabled(true);
        if (In_Show && Truck_selection_time_counter == 0)
            chooseTruck(false);
    } else {
        for (QLineEdit* e : {ui->Edt_Current_Qnt, ui->Edt_Current_Remark, ui->Edt_Current_CST_PHONE,
                             ui->Edt_Current_CST_PHONE_2})
            e->clear();
        ui->Dtp_Next_Time->setTime(QTime(0, 0));
        ui->Btn_Update->setEnabled(false);
    }
    order_info_changed = false;
}

void TFrm_LDispatch::Edt_Current_QntExit() {
    if (!hasRows(Qry_Active_Order))
        return;
    const double quantity = Str_To_Float_Def(ui->Edt_Current_Qnt->text(), -1);
    bool refused = false;
    if (quantity < 0) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid data in Qty")));
        refused = true;
    } else if (quantity > floatField(Qry_Active_Order, "COR_PROD_QTY") -
                              floatField(Qry_Active_Order, "COR_PROD_QTY_SUPP")) {
        refused = true;
    }
    if (!refused)
        return;
    ui->Edt_Current_Qnt->setText(
        number(Round_By(QStringLiteral("R"), floatField(Qry_Active_Order, "COR_CURR_QNT"), 0.1)));
    order_info_changed = false;
}

void TFrm_LDispatch::Btn_UpdateClick() {
    if (!order_info_changed || !hasRows(Qry_Active_Order))
        return;
    order_info_changed = false;
    // Today's date with the picked time, whatever date the order asked before.
    const DateTime reqDate = DateTime::fromDateAndTime(Now().toQDateTime().date(), ui->Dtp_Next_Time->time());
    const double quantity =
        Str_To_Float_Def(ui->Edt_Current_Qnt->text(), floatField(Qry_Active_Order, "COR_CURR_QNT"));
    const int plant = intField(Qry_Active_Order, "ACO_PLANT");
    const int order = intField(Qry_Active_Order, "ACO_NUMBER");
    Update_Order_Supply(plant, order, quantity, reqDate);
    Qry_Active_Order->Close();
    Qry_Active_Order->Open();
    Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                             {QString::number(plant), QString::number(order)});
}

void TFrm_LDispatch::setTotals(const QStringList& texts) {
    QLineEdit* edits[] = {ui->Edt_COR_QNT, ui->Edt_COR_QNT_SUPP, ui->Edt_cor_qnt_to_supply,
                          ui->Edt_CorQntToSuppToday, ui->Edt_COR_QNT_SUPP_TODAY};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(i < texts.size() ? texts[i] : QString());
}

void TFrm_LDispatch::Recount_Order_Totals() {
    COR_QNT_TOTAL = COR_QNT_SUPP_TOTAL = 0;
    if (!hasRows(Qry_Active_Order))
        return setTotals({});
    const int plant = intField(Qry_Active_Order, "ACO_PLANT");
    const int order = intField(Qry_Active_Order, "ACO_NUMBER");
    {
        // The walk must not act as the dispatcher's moves between orders.
        auto afterScroll = std::exchange(Qry_Active_Order->AfterScroll, nullptr);
        for (Qry_Active_Order->First(); !Qry_Active_Order->Eof(); Qry_Active_Order->Next()) {
            COR_QNT_TOTAL += floatField(Qry_Active_Order, "COR_QNT");
            COR_QNT_SUPP_TOTAL += floatField(Qry_Active_Order, "COR_QNT_SUPP");
        }
        Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                 {QString::number(plant), QString::number(order)});
        Qry_Active_Order->AfterScroll = std::move(afterScroll);
    }
    setTotals({number(COR_QNT_TOTAL), number(COR_QNT_SUPP_TOTAL), number(COR_QNT_TOTAL - COR_QNT_SUPP_TOTAL),
               number(Orders_Created_Today(plant)), number(Concrete_Produced_Today(plant))});
}

void TFrm_LDispatch::TRucks_AfterScroll() {
    QPushButton* button = ui->Btn_Truck_connect_disconnect;
    if (!Qry_Trucks || !Qry_Trucks->Active())
        return;
    if (Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_PLANT")).index() < 0 ||
        Qry_Trucks->FindField(QStringLiteral("TWP_ORDER_NUMBER")).index() < 0) {
        if (button->isVisible()) {
            Show_Msg(QStringLiteral("Trucks Query is not Defined to Support Trucks/Orders Connection"));
            button->hide();
        }
        return;
    }
    if (Qry_Trucks->IsEmpty())
        return;
    button->setText(Translate_Word(intField(Qry_Trucks, "TWP_ORDER_PLANT") == 0
                                       ? QStringLiteral("Connect")
                                       : QStringLiteral("Disconnect")));
}

void TFrm_LDispatch::Btn_Truck_connect_disconnectDblClick() {
    if (!hasRows(Qry_Trucks))
        return;
    const int truck = intField(Qry_Trucks, "TWP_TRUCK_ID");
    const int serial = intField(Qry_Trucks, "TWP_SERIAL");
    bool linked = false;
    if (intField(Qry_Trucks, "TWP_ORDER_PLANT") != 0) {
        linked = Link_Truck_To_Order(truck, serial, 0, 0);
    } else {
        if (!hasRows(Qry_Active_Order))
            return;
        linked = Link_Truck_To_Order(truck, serial, intField(Qry_Active_Order, "COR_PLANT"),
                                     intField(Qry_Active_Order, "COR_NUMBER"));
    }
    if (!linked)
        return;
    Qry_Trucks->Close();
    Qry_Trucks->Open();
    Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(truck)});
    TRucks_AfterScroll();
}

void TFrm_LDispatch::bt_Truck_ReturnClick() {
    if (W_Plan_tbl < 1 || !hasRows(Qry_Trucks))
        return;
    const int plant = intField(Qry_Trucks, "TWP_SD_PLANT");
    const int docket = intField(Qry_Trucks, "TWP_SD_NUMBER");
    if (docket == 0)
        return Show_Msg(Translate_Word(QStringLiteral("Truck Not Ready To Return")));
    openBoardScreen(QStringLiteral("bt_Truck_Return"), ui->bt_Truck_Return->text(),
                    QStringLiteral("Tfrm_Shd_Manag"),
                    {{QStringLiteral("The_Plant"), plant},
                     {QStringLiteral("The_Shd"), docket},
                     {QStringLiteral("Opening_Operation"), 1},
                     {QStringLiteral("From_Dispatch"), false},
                     {QStringLiteral("Dispatcher"), Local_Dispatcher},
                     {QStringLiteral("Local_Disp"), true}});
}

void TFrm_LDispatch::Show_Ship_Docks_Of_Order(int plant, int order, bool build) {
    if (DISPATCH_SDK_TBL_NO == 0)
        return;
    const QVariantList values{QString::number(plant), QString::number(order)};
    if (build || !m_shdGridBuilt) {
        buildPair(DISPATCH_SDK_TBL_NO, values, shdPair());
        m_shdGridBuilt = true;
        if (QAbstractItemModel* model = ui->Dbg_Shd->model())
            for (int c = 0; c < model->columnCount(); ++c)
                model->setHeaderData(c, Qt::Horizontal,
                                     Strip_Sort_Mark(model->headerData(c, Qt::Horizontal).toString()));
    } else {
        Set_Tbl_Sql_With_Params(*Qry_Shd, DISPATCH_SDK_TBL_NO, false, QString(), values);
    }
    int currentPlant = 0, currentOrder = 0;
    if (Current_SHD != 0 && this->currentOrder(currentPlant, currentOrder) && currentPlant == plant &&
        currentOrder == order && hasRows(Qry_Shd))
        Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                        {QString::number(Current_SHD_Plant), QString::number(Current_SHD)});
}

void TFrm_LDispatch::Do_Shd_View(TQZRZQQuery* dataSet) {
    const bool quantities = std::exchange(Flag_SHD_View_Quantities, false);
    openOnGridRow(dataSet, [this, dataSet, quantities] {
        const int plant = intField(dataSet, "SHD_PLANT");
        const int docket = intField(dataSet, "SHD_NUMBER");
        openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Shipping Dockets")),
                        QStringLiteral("TFrm_Shd_View"),
                        {{QStringLiteral("Select_From_Plant"), plant},
                         {QStringLiteral("Select_To_Plant"), plant},
                         {QStringLiteral("Edt_From_Number"), docket},
                         {QStringLiteral("Edt_To_Number"), docket},
                         {QStringLiteral("From_Shd_Grid"), true},
                         {QStringLiteral("Flag_SHD_View_Quantities"), quantities}});
    });
}

void TFrm_LDispatch::Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher) {
    if (DISPATCH_SDK_TBL_NO == 0 || !hasRows(Qry_Shd))
        return;
    openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Management")),
                    QStringLiteral("Tfrm_Shd_Manag"),
                    {{QStringLiteral("The_Plant"), intField(Qry_Shd, "SHD_PLANT")},
                     {QStringLiteral("The_Shd"), intField(Qry_Shd, "SHD_NUMBER")},
                     {QStringLiteral("Opening_Operation"), operation},
                     {QStringLiteral("From_Dispatch"), fromDispatch},
                     {QStringLiteral("Dispatcher"), dispatcher},
                     {QStringLiteral("Local_Disp"), true}});
}

void TFrm_LDispatch::btn_print_LastClick() {
    const int last = Last_Docket_Number(local_Plant);
    if (last > 0)
        Report_Service().Print_Ship_Dock(local_Plant, last, 2, 0, QString(), QString(), true, 0);
}

void TFrm_LDispatch::Do_Upd_Order() {
    int plant = 0, order = 0;
    if (!currentOrder(plant, order))
        return;
    QVariantMap p = boardPresets();
    p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), order}});
    if (std::exchange(FORCE_UPDATE_STATUS_NOW, false))
        p.insert(QStringLiteral("FORCE_CHANGE_STATUS"), true);
    openBoardScreen(QStringLiteral("Dbg_Active_Orders"), ui->Btn_Upd_Order->text(),
                    QStringLiteral("Tfrm_Cus_Order"), p);
    if (currentOrder(plant, order))
        Update_Order_Buttons(plant);
}

void TFrm_LDispatch::Orders_GRIDDblClick() {
    // The order form reports its own failures; the board goes on whatever it met.
    try {
        Do_Upd_Order();
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Orders_GRIDDblClick: ") + QString::fromLocal8Bit(e.what()));
    }
}

void TFrm_LDispatch::Show_Orders(bool filterClientOrders) {
    int plant = 0, order = 0;
    currentOrder(plant, order);
    QVariantMap p{{QStringLiteral("local_Dispatcher"), Local_Dispatcher},
                  {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
                  {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)},
                  {QStringLiteral("Is_Local"), true},
                  {QStringLiteral("plant_locate_prm"), plant},
                  {QStringLiteral("order_locate_prm"), order}};
    if (filterClientOrders) {
        if (const std::optional<OrderRow> o = Read_Order(plant, order))
            p.insert(QStringLiteral("client_locate_prm"), o->customer);
    }
    openBoardScreen(QStringLiteral("Btn_Orders"), ui->Btn_Orders->text(),
                    QStringLiteral("TFrm_Cus_Orders_View"), p);
    if (currentOrder(plant, order))
        Update_Order_Buttons(plant);
}

void TFrm_LDispatch::OpenOrderWithPumpAddition(const IniString* setting) {
    if (!hasRows(Qry_Active_Order))
        return;
    QVariantMap p{{QStringLiteral("COR_PLANT"), intField(Qry_Active_Order, "COR_PLANT")},
                  {QStringLiteral("COR_NUMBER"), intField(Qry_Active_Order, "COR_NUMBER")},
                  {QStringLiteral("create_like_option"), 1},
                  {QStringLiteral("is_local"), true}};
    if (setting) {
        const QString iniKey = QLatin1String(setting->key);
        QString value = setting->text().trimmed();
        if (value.isEmpty() || value == QLatin1String("*")) {
            QString answer = value;
            value.clear();
            if (Input_Box &&
                Input_Box(QStringLiteral("Pump Addition"),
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
    openBoardScreen(QStringLiteral("PopupMenu1"), Translate_Word(QStringLiteral("Duplicate Order")),
                    QStringLiteral("Tfrm_Cus_Order"), p);
}

void TFrm_LDispatch::ShareWithPlantClick(int plant) {
    int orderPlant = 0, order = 0;
    if (!currentOrder(orderPlant, order))
        return;
    Show_Msg(Translate_Word(QStringLiteral("The Order has been shared with %d plant."))
                 .replace(QStringLiteral("%d"), QString::number(plant)));
    Share_Order_With_Plant(plant, orderPlant, order);
    appContext().Force_Board_Refresh = true;
}

void TFrm_LDispatch::buildOrdersGrid(int tableId, const QVariantList& values) {
    buildPair(tableId, values, ordersPair());
    Qry_Active_Order->AfterScroll = [this](TQZRZQQuery&) { Qry_Active_OrderAfterScroll(); };
    if (Is_Ctrl_Grid_AOrder)
        return;
    for (QPushButton* button : ui->Pn_View_Active_Orders_Bottom->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [this, name = button->objectName()] {
            guarded("Tbl_Btn_Click", [this, name] { Tbl_Btn_Click(name); });
        });
}

void TFrm_LDispatch::Tbl_Btn_Click(const QString& buttonName) {
    int first = 0, second = 0;
    if (Sub_Table_Button_Numbers(buttonName, first, second))
        Report_Service().Exec_Sub_Tbl_Btn(first, second, DISP_AORDER_VIEW_TBL, Qry_Active_Order);
}

void TFrm_LDispatch::chkTomorrowClick() {
    const bool tomorrow = ui->chkTomorrow->isChecked();
    ui->Btn_Shd->setEnabled(!tomorrow);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Tomorrow's view takes no parameter; today's takes the dispatcher, as when the board opened.
    if (tomorrow)
        buildOrdersGrid(DISP_AORDER_VIEW_TBL_TOMORROW, {QString()});
    else
        buildOrdersGrid(DISP_AORDER_VIEW_TBL, {QString::number(Local_Dispatcher)});
    Qry_Active_OrderAfterScroll();
    Recount_Order_Totals();
    Modernize_Form(this);
}

#include "moc_dispatch_board.cpp"

// ---- The counters and the other buttons of the button rows

namespace {

// The package the updater downloads.
const QString kUpdatePackage = QStringLiteral("https://updates.sovrane.app/dravik/Dravik.zip");

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

bool showsAlarm(const QPushButton* b) {
    return Normal_Look(b).from == QColor(Qt::red);
}

} // namespace

int TFrm_LDispatch::currentOrderPlant() const {
    int plant = 0, number = 0;
    return currentOrder(plant, number) ? plant : local_Plant;
}

void TFrm_LDispatch::wireCounterButtons() {
    Password_Box = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(this, title, prompt, QLineEdit::Password, QString(), &ok);
        return ok;
    };
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        connect(button, &QPushButton::clicked, this, [name, click] { guarded(name, click); });
    };
    wire(ui->Btn_Order_App, "Btn_Order_App_Click", [this] { Btn_Order_App_Click(false); });
    wire(ui->Btn_Order_App_, "Btn_Order_App_Click", [this] { Btn_Order_App_Click(false); });
    wire(ui->Btn_Order_App_Daily, "Btn_Order_App_DailyClick", [this] { Btn_Order_App_Click(true); });
    wire(ui->btnOrdersWaiting, "btnOrdersWaitingClick",
         [this] { Show_Orders_View(BoardOrdersFilter::Waiting); });
    wire(ui->btnOrdersActive, "btnOrdersActiveClick",
         [this] { Show_Orders_View(BoardOrdersFilter::Actives); });
    wire(ui->btnOrderDaily, "btnOrderDailyClick", [this] { Show_Orders_View(BoardOrdersFilter::Plant); });
    wire(ui->btnInbox, "btnInboxClick", [this] { Btn_Orders_MsgClick(-2); });
    wire(ui->btnOutbox, "btnOutboxClick", [this] { Btn_Orders_MsgClick(-1); });
    wire(ui->Btn_Messages, "Btn_MessagesClick",
         [this] { openBoardScreen(ui->Btn_Messages, QStringLiteral("TFrm_Msg"), {}); });
    wire(ui->btnStockImport, "btnStockImportClick", [this] { btnStockImportClick(); });
}

void TFrm_LDispatch::Order_App_Blink_Start() {
    try {
        Set_Button_Looks(ui->Btn_Order_App, Alarm_Look(), Alarm_Look(), ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Order_App_Blink_Start Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void TFrm_LDispatch::Order_App_Blink_Stop() {
    try {
        Set_Button_Looks(ui->Btn_Order_App, Quiet_Look(), Quiet_Look(), ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Order_App_Blink_Stop Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void TFrm_LDispatch::Refresh_App_Orders_Button(int plant) {
    if (!bAPP_ORDER_VIEW_TBL)
        return;
    TimerBlink->stop();
    // The board counts a shorter window than the app orders list shows while the key is not set.
    const int lastDays = ini::concrete::appOrderDisplayLastHours.valueOr(3);
    const ButtonCounts counts = Count_App_Orders(plant, Now(), lastDays);
    QPushButton* b = ui->Btn_Order_App;
    // The neutral look: regular, quiet colours, the neutral picture.
    setBold(b, false);
    Order_App_Blink_Stop();
    const QColor face = palette().color(QPalette::Button);
    ButtonLook normal = Normal_Look(b);
    normal.image = 0;
    Set_Button_Looks(b, normal, {face, face, 0}, ImageList1);
    const QString word = Translate_Word(QStringLiteral("Waiting"));
    const QString news = Translate_Word(QStringLiteral("news"));
    b->setText(App_Orders_Caption(word, counts, news));
    if (!App_Orders_Waiting(counts))
        return;
    normal.image = 1;
    Set_Button_Looks(b, normal, {face, face, 1}, ImageList1);
    setBold(b, true);
    Order_App_Blink_Start();
    TimerBlink->start();
}

void TFrm_LDispatch::TimerBlinkTimer() {
    try {
        if (showsAlarm(ui->Btn_Order_App))
            Order_App_Blink_Stop();
        else
            Order_App_Blink_Start();
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("TimerBlinkTimer Error: ") + QString::fromUtf8(e.what()), 0);
    }
    const StockImportState& stock = stockImport();
    QPushButton* s = ui->btnStockImport;
    s->setEnabled(stock.Stock_Files_Waiting > 0);
    s->setText(
        Stock_Import_Caption(Translate_Word(QStringLiteral("Stock Import")), stock.Stock_Files_Waiting));
    setBold(s, stock.Stock_Files_Seen < stock.Stock_Files_Waiting);
    if (!s->isEnabled())
        return;
    try {
        const ButtonLook next = showsAlarm(s) ? Quiet_Look() : Alarm_Look();
        Set_Button_Looks(s, next, next, ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("btnStockImport Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void TFrm_LDispatch::Btn_Order_App_Click(bool daily) {
    const OpenedForm f =
        openBoardScreen(daily ? ui->Btn_Order_App_Daily : ui->Btn_Order_App,
                        QStringLiteral("TFrm_Orders_App"), {{QStringLiteral("bDaily"), daily}});
    if (!f.available)
        return;
    appContext().Force_Board_Refresh = true;
    Mark_App_Orders_Seen(daily, local_Plant, Now());
    Refresh_App_Orders_Button(local_Plant);
}

void TFrm_LDispatch::Update_Order_Buttons(int plant) {
    if (!bDISP_CORDER_VIEW_TBL_NEW)
        return;
    const DailyQuantities daily = Daily_Order_Quantities(plant, Now());
    ui->btnOrderDaily->setText(daily.ordered.isEmpty()
                                   ? Translate_Word(QStringLiteral("Daily Orders"))
                                   : Translate_Word(QStringLiteral("ORDERED")) + QStringLiteral(": ") +
                                         daily.ordered + QLatin1Char(' ') +
                                         Translate_Word(QStringLiteral("COR_QNT_SUPP")) +
                                         QStringLiteral(": ") + daily.supplied);
    const struct {
        QPushButton* button;
        ButtonCounts counts;
        const char* word;
        const char* plain; // the caption when nothing was counted
        const char* news;
    } rows[] = {
        {ui->btnOrdersWaiting, Count_Waiting_Orders(plant), "Waiting", "Waiting Orders", "news"},
        {ui->btnInbox, Count_Incoming_Messages(plant), "Incoming messages", "Incoming messages", "news"},
        {ui->btnOutbox, Count_Outgoing_Messages(plant), "Outgoing messages", "Outgoing messages",
         "in sending"},
    };
    for (const auto& r : rows) {
        setBold(r.button, !r.counts.empty() && r.counts.news != QLatin1String("0"));
        r.button->setText(r.counts.empty() ? Translate_Word(QLatin1String(r.plain))
                                           : Counter_Caption(Translate_Word(QLatin1String(r.word)), r.counts,
                                                             Translate_Word(QLatin1String(r.news))));
    }
}

void TFrm_LDispatch::Show_Orders_View(int button) {
    int plant = 0, order = 0;
    currentOrder(plant, order);
    QPushButton* const buttons[] = {nullptr, ui->btnOrdersWaiting, ui->btnOrdersActive, ui->btnOrderDaily};
    const OpenedForm f =
        openBoardScreen(buttons[std::clamp(button, 1, 3)], QStringLiteral("TFrm_Cus_Orders_View"),
                        {{QStringLiteral("local_Dispatcher"), Local_Dispatcher},
                         {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
                         {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)},
                         {QStringLiteral("Is_Local"), true},
                         {QStringLiteral("Called_From_Button_panel"), button},
                         {QStringLiteral("plant_locate_prm"), plant},
                         {QStringLiteral("order_locate_prm"), order}});
    if (!f.available)
        return;
    Mark_New_Orders_Waiting(button, currentOrderPlant(), Now());
    Update_Order_Buttons(currentOrderPlant());
}

void TFrm_LDispatch::Btn_Orders_MsgClick(int orderNum) {
    const OpenedForm f = openBoardScreen(
        orderNum == -2 ? ui->btnInbox : ui->btnOutbox, QStringLiteral("TFrm_Orders_Msg"),
        {{QStringLiteral("order_num"), orderNum}, {QStringLiteral("Local_Plant"), local_Plant}});
    if (f.available)
        Update_Order_Buttons(currentOrderPlant());
}

void TFrm_LDispatch::btnStockImportClick() {
    auto* form = qobject_cast<QDialog*>(Frm_Stock_Single_Import.data());
    if (!form)
        return Tell_Not_Available(QStringLiteral("Board button btnStockImport"), ui->btnStockImport->text(),
                                  QStringLiteral("TFrm_Stock_Single_Import"));
    Show_Modal(form);
    stockImport().Stock_Files_Seen = stockImport().Stock_Files_Waiting;
}

void TFrm_LDispatch::Image2DblClick() {
    QString answer;
    if (!Password_Box ||
        !Password_Box(QStringLiteral("Authorization"), QStringLiteral("Enter password:"), answer))
        return;
    if (Check_Updater_Access_Code(answer))
        Run_Updater(kUpdatePackage, false);
    else
        Show_Msg(QStringLiteral("Invalid password."));
}

void TFrm_LDispatch::Show_Confirm_Msgs(int newMessages, int mode) {
    auto* popup = new Tfrm_confirm_msgs(this);
    popup->number_of_msgs = newMessages;
    popup->Auto_exit = mode == 2;
    if (mode >= 4)
        Show_Modal(popup);
    else
        popup->show();
}

// ---- The silo strip

void TFrm_LDispatch::LoadSilosView() {
    if (!SilosModule)
        return;
    const auto switchOff = [this] {
        SilosModule = false;
        ui->PanelSilosView->setMinimumHeight(0);
        ui->PanelSilosView->setFixedHeight(0);
        tmrSilosView->stop();
    };
    QList<SiloStripRow> rows;
    try {
        rows = Board_Silo_Rows(local_Plant);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("LoadSilosView Query failed, Message :") + QString::fromUtf8(e.what()), 0);
        return switchOff();
    }
    if (rows.isEmpty())
        return switchOff();
    try {
        constexpr int kMaxSilos = 20;
        const int old = SilosCount;
        SilosCount = std::min(int(rows.size()), kMaxSilos);
        if (rows.size() > kMaxSilos && old == 0)
            Log_Err(Translate_Word(QStringLiteral("There are more silos than")) + QStringLiteral(" 20 : ") +
                        QString::number(rows.size()),
                    2006);
        for (int i = old; i < SilosCount; ++i) {
            auto* view = new TTavrinSiloView(ui->PanelSilosView);
            view->setObjectName(QStringLiteral("SiloViews") + QString::number(i));
            connect(view, &TTavrinSiloView::captionClicked, this, [this](TTavrinSiloView* v) {
                guarded("OnSiloViewsClick", [this, v] { OnSiloViewsClick(v); });
            });
            view->move(view->x(), 0);
            view->show();
            SiloViews.append(view);
        }
        while (SiloViews.size() > SilosCount)
            delete SiloViews.takeLast();
        for (int i = 0; i < SilosCount; ++i) {
            TTavrinSiloView* view = SiloViews[i];
            view->Label1->setText(Silo_Strip_Caption(rows[i]));
            view->SetPercentage(Silo_Gauge_Percent(rows[i].weightKg, rows[i].capacityKg));
            view->BUS_PLANT = local_Plant;
            view->BUS_BU_NUMBER = rows[i].unitNumber;
            view->BUS_NUM = rows[i].silo;
        }
        if (SilosCount != old)
            ResizeSiloView();
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("LoadSilosView error :") + QString::fromUtf8(e.what()), 0);
    }
}

void TFrm_LDispatch::ResizeSiloView() {
    if (!Timer1->isActive() || !SilosModule || ui->PanelSilosView->height() < 4)
        return;
    try {
        QList<int> units;
        for (int i = 0; i < SilosCount; ++i)
            units << SiloViews[i]->BUS_BU_NUMBER;
        const QList<SiloFramePlace> places =
            Silo_Strip_Places(units, ui->PanelSilosView->width(), ui->PanelSilosView->height());
        for (int i = 0; i < places.size(); ++i) {
            SiloViews[i]->setGeometry(places[i].left, 0, places[i].width, places[i].height);
            SiloViews[i]->Gauge->setFixedWidth(places[i].gaugeWidth);
        }
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("ResizeSiloView error :") + QString::fromUtf8(e.what()), 0);
    }
}

void TFrm_LDispatch::tmrSilosViewTimer() {
    if (!SilosModule) {
        tmrSilosView->stop();
        return;
    }
    LoadSilosView();
    CheckDownTonsAlarm();
}

void TFrm_LDispatch::OnSiloViewsClick(TTavrinSiloView* view) {
    const QString details = QStringLiteral("TFrm_Silo_Details");
    if (!Is_Form_Registered(details))
        return Tell_Not_Available(QStringLiteral("Board silo ") + view->objectName(),
                                  Translate_Word(QStringLiteral("Silo Detailed Info")), details);
    Open_Form(details,
              {{QStringLiteral("BUS_PLANT"), view->BUS_PLANT},
               {QStringLiteral("BUS_BU_NUMBER"), view->BUS_BU_NUMBER},
               {QStringLiteral("BUS_NUM"), view->BUS_NUM}},
              true, this);
}

void TFrm_LDispatch::CheckDownTonsAlarm() {
    if (!SilosModule || ini::general::downtonsAlarm() != 1)
        return;
    const QString tag = QStringLiteral("QZR_ZQ");
    try {
        QString last = Read_INI_Fresh(QStringLiteral("GENERAL"), QStringLiteral("LAST_ALARM_DATE")).trimmed();
        if (last.size() < 2)
            last = QStringLiteral("0");
        std::optional<DownTonsAlarm> alarm;
        try {
            alarm = Newest_Down_Tons_Alarm(local_Plant, QString(last).replace(u',', u'.').toDouble(), Now());
        } catch (const DbError& e) {
            return Log_Err(QStringLiteral("CheckDownTonsAlarm Query failed, Message :") +
                               QString::fromUtf8(e.what()),
                           0);
        }
        if (!alarm) {
            Write_Log(QStringLiteral("CheckDownTonsAlarm : no alarms"), tag);
            return;
        }
        Put_INI(QStringLiteral("GENERAL"), QStringLiteral("LAST_ALARM_DATE"),
                shortestNumberText(alarm->at.days()));
        Write_Log(QStringLiteral("CheckDownTonsAlarm fired at ") +
                      formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), alarm->at) +
                      QStringLiteral(" : ") + alarm->message,
                  tag);
        Show_Msg(alarm->message);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("CheckDownTonsAlarm ERROR :") + QString::fromUtf8(e.what()), 0);
    }
}
