/*
 * Runs the local dispatcher's main window from login to close. Creation reads the settings, logs
 * the user in and makes the queries; the first show builds the grids and starts the timers. Each
 * refreshed grid has two queries: the visible one it shows and a shadow that a worker thread
 * fills, and when the worker is done the two change places on the window's own thread. The flag
 * boardRefreshRunning guards this cycle: while it is set no refresh starts, the dockets are not
 * reloaded and the exit button waits. Dockets follow the current order with a short delay counted
 * in Shd_Timer_Interval.
 */
#include "dispatch/forms/dispatch_board.h"

#include "core/access/supervisor_pswd.h"
#include "core/app/app_load.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/pass_form.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "dispatch/board_data.h"
#include "dispatch/forms/board_looks.h"
#include "dispatch/forms/command_dispatcher.h"
#include "dispatch/forms/user_menu_builder.h"
#include "dispatch/menu_commands.h"
#include "plant/plant_startup.h"
#include "screens/detail_keys.h"
#include "screens/forms/ctrl_grid.h"
#include "screens/forms/ctrl_grid_builder.h"
#include "screens/forms/detail_panel.h"
#include "screens/forms/grid_builder.h"
#include "screens/forms/runtime_controls.h"
#include "screens/forms/screen_layout.h"
#include "screens/screen_registry.h"
#include "screens/table_sql.h"
#include "ui_dispatch_board.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace {

const QString kConcrete = QStringLiteral("Concrete");
// The designed widths, for the keys an installation has not saved yet.
constexpr int kLeftPanelW = 391;
constexpr int kTrucksW = 180;
const QString kConcreteUpper = QStringLiteral("CONCRETE");
// The table of the designed menu: each item runs its command code (kind 1).
const struct {
    // The object name of an action in the designed form; an entry whose action is not found is
    // passed over.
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
int widthSetting(const QString& key, int current) {
    return Get_INI_Int(kConcrete, key, current, true);
}

// Gives an empty text when the plant has no row.
QString branchName(int plant) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT B_P_NAME FROM XQ_BR_PL WHERE B_P_NUM = :P"));
    q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
    q.Open();
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("B_P_NAME")).AsString();
}

void clearChildren(QWidget* panel) {
    // findChildren returns its own list, so deleting while walking it is allowed. Only direct
    // children are taken, because each deletes its own children with it.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
}

} // namespace

// FormCreate comes last, since it uses the designed controls, the timers and the button looks
// prepared before it.
TFrm_LDispatch::TFrm_LDispatch(QWidget* parent)
    : TGlobalForm(parent), Beep([] { QApplication::beep(); }), ui(std::make_unique<Ui::TFrm_LDispatch>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Frm_LDispatch"));
    setProperty("ImageListCmd", QVariant::fromValue(ImageListCmd));
    // Makes a timer without starting it; FormCreate, showEvent and FormShow start them. The name
    // is captured as a pointer, so it must be a literal.
    auto timer = [this](const char* name, int interval, void (TFrm_LDispatch::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this,
                [this, handler, name] { guarded(name, [this, handler] { (this->*handler)(); }); });
        return t;
    };
    // This tick is the unit of Timer_Max and of the truck wait: 200 ticks of 100 ms make a refresh
    // every 20 seconds.
    Timer1 = timer("Timer1", 100, &TFrm_LDispatch::Timer1Timer);
    Timer_Shd = timer("Timer_Shd", 200, &TFrm_LDispatch::Timer_ShdTimer);
    tmrSilosView = timer("tmrSilosView", 30000, &TFrm_LDispatch::LoadSilosView);
    // The stock import's blink drives it.
    TimerBlink = new QTimer(this);
    TimerBlink->setObjectName(QStringLiteral("TimerBlink"));
    TimerBlink->setInterval(1000);
    wireDesignedMenu();
    wireScreenButtons();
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
    // The width is saved after the minimum widths are applied, and readLayoutSettings reads it at
    // the next start.
    connect(ui->Splitter2, &QSplitter::splitterMoved, this, [this] {
        AvoidHiddingPanels();
        Put_INI(kConcrete, QStringLiteral("LEFT_PANEL_LEFT_W"),
                QString::number(ui->Left_Panel_Left->width()));
    });
    // The spinner holds the column's width, so the comparison gives the direction: at 180, a value
    // of 181 means wider and 179 narrower. Ud_TrucksClick then applies its own step and writes the
    // real width back.
    connect(ui->Ud_Trucks, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { Ud_TrucksClick(v >= ui->Pn_Trucks->width() ? 1 : -1); });
    connect(ui->UD_Prod, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { UD_ProdChangingEx(v >= ui->Left_Panel->width()); });
    // The trucks inside the dockets panel keep half its height whenever it changes size.
    ui->Pn_SHD->installEventFilter(this);
    guarded("TFrm_LDispatch.FormCreate", [this] { FormCreate(); });
}

// Serves the panel grids, whose rows are drawn over a panel with controls, and the trucks standing
// in the dockets panel. It consumes no event: each one goes on to the base class.
bool TFrm_LDispatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::Resize) {
        // The panel grid, its row panel or a control on it.
        for (QObject* o = watched; o; o = o->parent()) {
            // Climbs from the object that got the event to the nearest grid registered in
            // m_ctrlGridDblClick, because a double click may land on a control deep inside the row
            // panel.
            auto* grid = qobject_cast<TDBCtrlGrid*>(o);
            if (!grid || !m_ctrlGridDblClick.contains(grid))
                continue;
            // Only the grid's own resize counts, not that of its children. A height of 300 with
            // panels of 70 gives 4 rows, and a height of 50 still gives 1.
            if (event->type() == QEvent::Resize && o == watched)
                grid->setRowCount(std::max(1, grid->height() / grid->PanelHeight()));
            else if (event->type() == QEvent::MouseButtonDblClick && m_ctrlGridDblClick.value(grid))
                guarded("GRIDDblClick", m_ctrlGridDblClick.value(grid));
            break;
        }
    }
    // With a width setting other than 0 the trucks have their own column, and this height must not
    // be forced on them.
    if (watched == ui->Pn_SHD && event->type() == QEvent::Resize && W_Plan_tbl >= 1 && FRM_DISP_TR_W == 0 &&
        ui->Grp_Trucks->parentWidget() == ui->Pn_SHD)
        ui->Grp_Trucks->setFixedHeight(ui->Pn_SHD->height() / 2);
    return TGlobalForm::eventFilter(watched, event);
}

TFrm_LDispatch::~TFrm_LDispatch() {
    // The worker uses queries that belong to this window, so it has to end before they go.
    // Refresh_Done then clears the running flag and the database's thread mode, which outlive the
    // window.
    if (m_thread) {
        m_thread->wait();
        Refresh_Done();
    }
    // Without open connections FormCreate returned before it made any query.
    if (!m_connectionsOpen)
        return;
    for (TQZRZQQuery** q : {&Qry_Active_Order, &Qry_Trucks, &Qry_Shd, &Qry_Wait_List, &Qry_active_order_rfsh,
                            &Qry_trucks_rfsh, &qry_shd_rfsh, &Qry_Wait_List_rfsh})
        if (*q)
            Free_Tbl_Qry(*q);
}

void TFrm_LDispatch::wireDesignedMenu() {
    for (const auto& entry : kDesignedMenu) {
        auto* item = findChild<QAction*>(QString::fromLatin1(entry.item));
        if (!item)
            continue;
        // Copied out of the table entry, so the lambda keeps the number itself.
        const int code = entry.code;
        connect(item, &QAction::triggered, this,
                [code, name = entry.item] { guarded(name, [code] { Run_Menu_Command(1, code); }); });
    }
}

// The lists go in as copies, so a screen that changes its list does not change the board's.
QVariantMap TFrm_LDispatch::boardPresets() const {
    return {{QStringLiteral("is_local"), true},
            {QStringLiteral("Local_Dispatcher"), Local_Dispatcher},
            {QStringLiteral("Local_Plant"), local_Plant},
            {QStringLiteral("Regional_Dispatcher"), Regional_dispatcher},
            {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
            {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)}};
}

// When there is no row the two outputs keep the caller's values; the orders button relies on this
// to pass 0, 0.
bool TFrm_LDispatch::currentOrder(int& plant, int& number) const {
    if (!Qry_Active_Order || !Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty())
        return false;
    plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
    number = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
    return true;
}

void TFrm_LDispatch::openBoardScreen(const QPushButton* button, const QString& className,
                                     const QVariantMap& presets) {
    if (!Is_Form_Registered(className))
        return Tell_Not_Available(QStringLiteral("Board button ") + button->objectName(), button->text(),
                                  className);
    Open_Form(className, presets, true, this);
    // Raised only after the screen has closed, so the refresh it brings reads what was saved
    // there.
    appContext().Force_Board_Refresh = true;
}

void TFrm_LDispatch::wireScreenButtons() {
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        connect(button, &QPushButton::clicked, this, [name, click] { guarded(name, click); });
    };
    // Plant and number 0, 0 open the order screen on a new order; the update button opens the same
    // class with the current order's key.
    wire(ui->Btn_New_Order, "Btn_New_OrderClick", [this] {
        QVariantMap p = boardPresets();
        // The end date and time default to the last second of today by the application's clock,
        // handed over as two separate values.
        const QDateTime endOfToday(appContext().clock().now().date(), QTime(23, 59, 59));
        p.insert({{QStringLiteral("COR_PLANT"), 0},
                  {QStringLiteral("COR_NUMBER"), 0},
                  {QStringLiteral("Update_Permission"), true},
                  {QStringLiteral("Dtp_Terminate_Date"), endOfToday.date()},
                  {QStringLiteral("Dtp_Terminate_Time"), endOfToday.time()}});
        openBoardScreen(ui->Btn_New_Order, QStringLiteral("Tfrm_Cus_Order"), p);
    });
    wire(ui->Btn_Upd_Order, "Btn_Upd_OrderClick", [this] {
        int plant = 0, number = 0;
        if (!currentOrder(plant, number))
            return Show_Msg(Translate_Word(QStringLiteral("No Orders")));
        QVariantMap p = boardPresets();
        p.insert({{QStringLiteral("COR_PLANT"), plant}, {QStringLiteral("COR_NUMBER"), number}});
        openBoardScreen(ui->Btn_Upd_Order, QStringLiteral("Tfrm_Cus_Order"), p);
    });
    wire(ui->Btn_Shd, "Btn_ShdClick", [this] {
        int plant = 0, number = 0;
        if (!currentOrder(plant, number))
            return Show_Msg(QStringLiteral("Order Not Seledcted"));
        openBoardScreen(ui->Btn_Shd, QStringLiteral("TFrm_SHD_TEMP"),
                        {{QStringLiteral("COR_PLANT"), plant},
                         {QStringLiteral("COR_NUMBER"), number},
                         {QStringLiteral("IS_LOCAL"), true},
                         {QStringLiteral("Local_Plant_frm"), local_Plant},
                         {QStringLiteral("Local_dispatcher_frm"), Local_Dispatcher},
                         {QStringLiteral("Regional_dispatcher_frm"), Regional_dispatcher},
                         {QStringLiteral("Lst_Plants"), QVariant::fromValue(plants_list)},
                         {QStringLiteral("Lst_Batch_Terminals"), QVariant::fromValue(Local_batch_term_list)},
                         {QStringLiteral("Sons_Dispatchers"), QVariant::fromValue(Dispatchers_list)}});
        // With a wait configured, coming back from the load screen ends the hold on the picked
        // truck, so the counter is at 0 again.
        if (Truck_selection_Wait_time >= 1)
            Truck_selection_time_counter = 0;
    });
    wire(ui->Btn_Orders, "Btn_OrdersClick", [this] {
        int plant = 0, number = 0;
        // The result is not needed: without a current order both numbers stay 0 and the list opens
        // with no order to seek.
        currentOrder(plant, number);
        openBoardScreen(ui->Btn_Orders, QStringLiteral("TFrm_Cus_Orders_View"),
                        {{QStringLiteral("local_Dispatcher"), Local_Dispatcher},
                         {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
                         {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)},
                         {QStringLiteral("Is_Local"), true},
                         {QStringLiteral("plant_locate_prm"), plant},
                         {QStringLiteral("order_locate_prm"), number}});
    });
    wire(ui->Btn_Ship_Dock_Manage, "Btn_Ship_Dock_ManageClick", [this] {
        // The board's own plant and docket 0 are used unless the dockets' grid has a current row.
        int plant = local_Plant, docket = 0;
        if (DISPATCH_SDK_TBL_NO > 0 && Qry_Shd && Qry_Shd->Active() && !Qry_Shd->IsEmpty()) {
            plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            docket = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        }
        openBoardScreen(ui->Btn_Ship_Dock_Manage, QStringLiteral("Tfrm_Shd_Manag"),
                        {{QStringLiteral("The_Plant"), plant},
                         {QStringLiteral("The_Shd"), docket},
                         {QStringLiteral("Operation"), 0},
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
    // Three buttons run the same handler; each lambda keeps its own button, whose name and caption
    // are used if the screen is not available.
    for (QPushButton* trucks : {ui->Btn_TRucks, ui->btnTrucks, ui->btnTrucks1})
        wire(trucks, "Btn_TRucksClick", [this, trucks] {
            openBoardScreen(trucks, QStringLiteral("TFrm_Work_Plan"),
                            {{QStringLiteral("Def_DISPATCHER"), Local_Dispatcher},
                             {QStringLiteral("local_zone"), Local_ZONE}});
        });
}

// The order matters: connections first, then settings, queries, login, and what depends on the
// user. A return on the way leaves m_created false, and showEvent then closes the window.
void TFrm_LDispatch::FormCreate() {
    do_close = false;
    appContext().serviceMode = false;
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    m_connectionsOpen = db && db->Connections_are_open;
    if (!m_connectionsOpen)
        return;
    On_App_Load(this);
    FORCE_UPDATE_STATUS_NOW = false;
    Flag_SHD_View_Quantities = false;
    Load_Concrete_Settings();
    order_info_changed = No_Truck = In_Show = false;
    Timer_Interval = Shd_Timer_Interval = Timer_Min = 0;

    // Counted in ticks of Timer1, not in seconds.
    Timer_Max = Get_INI_Int(kConcreteUpper, QStringLiteral("DISPATCHER_REFRESH_RATE"), 200, true);
    Truck_selection_Wait_time =
        Get_INI_Int(kConcreteUpper, QStringLiteral("TRUCK_SELECTION_WAIT_TIME"), 0, true);
    // -1 switches the countdown off when there is no wait; 0 means that it has run out.
    Truck_selection_time_counter = Truck_selection_Wait_time > 0 ? 0 : -1;
    local_Plant = Menu_Ini_Int(kConcrete, QStringLiteral("Plant"));
    SHD_TEMP_VIEW_TBL = Menu_Ini_Int(kConcrete, QStringLiteral("SHD_TEMP_VIEW_TBL"));
    ui->Pn_Production->setVisible(SHD_TEMP_VIEW_TBL > 0);
    // Only the value "*" hides the two application order buttons; any other text, even "0", shows
    // them.
    bAPP_ORDER_VIEW_TBL = Get_INI(kConcrete, QStringLiteral("APP_ORDER_VIEW_TBL")) != QLatin1String("*");
    ui->Btn_Order_App->setVisible(bAPP_ORDER_VIEW_TBL);
    ui->Btn_Order_App_Daily->setVisible(bAPP_ORDER_VIEW_TBL);
    bDISP_CORDER_VIEW_TBL_NEW =
        Get_INI(kConcrete, QStringLiteral("DISP_CORDER_VIEW_TBL_NEW")) != QLatin1String("*");
    // The panel stays in the layout and is only pressed to height 0.
    if (!bDISP_CORDER_VIEW_TBL_NEW)
        ui->PanelOrderButtons->setFixedHeight(0);
    W_Plan_tbl = Get_INI_Int(kConcrete, QStringLiteral("DISPATCH_W_Plan_tbl"), 0, true);
    DISP_AORDER_VIEW_TBL = Menu_Ini_Int(kConcrete, QStringLiteral("DISP_AORDER_VIEW_TBL"));
    DISP_AORDER_VIEW_TBL_TOMORROW =
        Get_INI_Int(kConcrete, QStringLiteral("DISP_AORDER_VIEW_TBL_TOMORROW"), 32312, true);
    QStringList tomorrowRows;
    ui->chkTomorrow->setVisible(Fill_Values_List(DISP_AORDER_VIEW_TBL_TOMORROW, tomorrowRows) > 0);
    // Stays 0 until FormShow reads the real number; showEvent takes a positive value as a sign
    // that the board is already built.
    Local_Dispatcher = 0;
    ui->Btn_Messages->setFixedWidth(0);

    // Technical additions kept per site need their batch line and their columns.
    Write_Log(Check_Tech_Add_Site());
    DISPATCH_SDK_TBL_NO = Menu_Ini_Int(kConcrete, QStringLiteral("DISPATCH_SDK_TBL_NO"));
    Screen_Build = false;
    Truck_tracking_display_mode =
        Get_INI_Int(kConcreteUpper, QStringLiteral("TRUCK_TRACKING_DISPLAY_MODE"), 0, true);
    // Falls back to the orders view, so DISP_AORDER_VIEW_TBL must have been read before this line.
    Truck_tracking_orders_tbl =
        Get_INI_Int(kConcreteUpper, QStringLiteral("TRUCK_TRACK_ORDER_TBL"), DISP_AORDER_VIEW_TBL, true);

    // Four visible queries and their four shadows. buildPair later replaces a visible one with a
    // new object, so no pointer to it may be kept across a build.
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

    {
        // The dialog lives only in this block and is gone before the user's menu is built.
        TPassForm login(this);
        Show_Modal(&login);
        if (!login.loggedIn())
            return; // the login form has ended the program
    }
    // Needs the login above, because the menu is chosen by the current user.
    buildUserMenu();
    ui->Pn_SHD->setVisible(DISPATCH_SDK_TBL_NO > 0);
    Schedule_Form_Mode = Get_INI_Int(kConcreteUpper, QStringLiteral("SCHEDULE_FORM_MODE"), 0, true);
    Truck_tracking_display_mode =
        Get_INI_Int(kConcreteUpper, QStringLiteral("TRUCK_TRACKING_DISPLAY_MODE"), 0, true);

    // Raised before the first load and tested after it, so the timer starts only if the flag still
    // stands then.
    SilosModule = true;
    LoadSilosView();
    // The setting is in seconds and the timer takes milliseconds: 30 becomes 30000.
    tmrSilosView->setInterval(
        Get_INI_Int(kConcreteUpper, QStringLiteral("REFRESH_SILOS_INTERVAL"), 30, true) * 1000);
    if (SilosModule)
        tmrSilosView->start();

    // While this count is not 0, Timer1 keeps counting but starts no refresh.
    appContext().Board_Refresh_Suspend_Count = 0;
    // No refresh may start before the first show has built the grids.
    appContext().boardRefreshRunning = true;
    // The supplier stock import: its screen is made once and kept, and the blink shows waiting files.
    const bool stockImportOn =
        Get_GenInfo_Bool(QStringLiteral("StockImport"), QStringLiteral("Enabled"), false);
    ui->btnStockImport->setVisible(stockImportOn);
    // Runs with the import on or off, and before the import's folders are handed to its screen.
    Resolve_Stock_Folders();
    if (stockImportOn) {
        Frm_Stock_Single_Import = Create_Form(QStringLiteral("TFrm_Stock_Single_Import"),
                                              {{QStringLiteral("ImportFolder"), stockImport().importFolder},
                                               {QStringLiteral("RejectFolder"), stockImport().rejectFolder}},
                                              this);
        TimerBlink->start();
    }
    // Set as the very last step, so it stands only for a creation that ran to its end.
    m_created = true;
}

void TFrm_LDispatch::readLayoutSettings() {
    ui->Pn_Active_Orders->resize(
        widthSetting(QStringLiteral("FRM_DISP_ORD_W"), ui->Pn_Active_Orders->width()),
        ui->Pn_Active_Orders->height());
    ui->Pn_Production->resize(widthSetting(QStringLiteral("FRM_DISP_PROD_W"), ui->Pn_Production->width()),
                              ui->Pn_Production->height());
    // The left panel is made 20 narrower than the setting but at least 100 wide: 391 gives 371,
    // and 110 gives 100.
    ui->Left_Panel->setFixedWidth(
        std::max(100, widthSetting(QStringLiteral("LEFT_PANEL_W"), kLeftPanelW) - 20));
    const int leftLeft = widthSetting(QStringLiteral("LEFT_PANEL_LEFT_W"), 200);
    // Uses the panel width fixed just above: with 371 and a saved 200 the panes get 171 and 200.
    ui->Splitter2->setSizes({ui->Left_Panel->width() - leftLeft, leftLeft});
}

// Chooses one of three layouts: no trucks, trucks in their own column, or trucks inside the
// dockets panel. It runs at creation and again in FormShow, so each branch must bear being
// repeated.
void TFrm_LDispatch::layoutTrucksArea() {
    FRM_DISP_TR_W = widthSetting(QStringLiteral("FRM_DISP_TR_W"), kTrucksW);
    // Without a work plan "No TrK" is on for good, as layoutTrucksArea is the place that clears it
    // and it stops here.
    if (W_Plan_tbl < 1) {
        ui->Pn_Trucks->hide();
        No_Truck = true;
        ui->Btn_No_Truck->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    No_Truck = false;
    // Any width but 0 means a column of its own; 0 is what Ud_TrucksClick saves when the column is
    // stepped down to nothing.
    if (FRM_DISP_TR_W != 0) {
        ui->Pn_Trucks->setFixedWidth(FRM_DISP_TR_W);
        ui->Pn_Trucks->show();
        return;
    }
    // The trucks take the top half of the dockets panel.
    auto* shdLayout = qobject_cast<QBoxLayout*>(ui->Pn_SHD->layout());
    // On a repeated call the group already has this parent and is not inserted a second time.
    if (ui->Grp_Trucks->parentWidget() != ui->Pn_SHD && shdLayout) {
        ui->Grp_Trucks->setParent(ui->Pn_SHD);
        shdLayout->insertWidget(0, ui->Grp_Trucks);
    }
    ui->Grp_Trucks->setFixedHeight(ui->Pn_SHD->height() / 2);
    ui->Grp_Trucks->show();
    ui->Pn_Trucks->hide();
    ui->Ud_Trucks->hide();
}

// Replaces the designed menu with the one assigned to the user. After setMenuBar the designed
// actions no longer exist, so pointers to them must not be used.
void TFrm_LDispatch::buildUserMenu() {
    const int menuId = Current_User_Menu_Id();
    if (menuId <= 0)
        return; // the designed menu stays
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("Main_Menu"));
    bar->setProperty("Tag", 1991);
    bar->setLayoutDirection(Qt::LeftToRight);
    setMenuBar(bar); // frees the designed menu
    // Set before the menu is built, so the handler is in place by the time an entry can be
    // clicked.
    appContext().Menu_Click_Event = [this](QAction* item) { Main_Do_Operation(item); };
    Build_User_Menu(menuId, bar, ImageListCmd);
}

void TFrm_LDispatch::Main_Do_Operation(QAction* item) {
    Run_Menu_Entry(item);
}

void TFrm_LDispatch::showEvent(QShowEvent* event) {
    TGlobalForm::showEvent(event);
    // Showing the window again, for example after it was minimised, must not build the grids a
    // second time.
    if (Local_Dispatcher > 0 || Screen_Build)
        return; // a later show builds nothing
    if (!m_connectionsOpen || !m_created) {
        // Closing is put off until the event loop runs again, because the window is still in the
        // middle of being shown.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    guarded("TFrm_LDispatch.FormShow", [this] { FormShow(); });
    // Started after FormShow; apart from a pending close, its ticks do nothing until In_Show is
    // set.
    Timer1->start();
    if (Current_User_Id() > 0) {
        const QString key = QStringLiteral("NEW_MAIN_MENU");
        // A key that reads as "*" is written as TRUE, so the test below already finds it in this
        // same start.
        if (Get_INI(QStringLiteral("GENERAL"), key) == QLatin1String("*"))
            Put_INI(QStringLiteral("GENERAL"), key, QStringLiteral("TRUE"));
        if (Get_INI_Bool(QStringLiteral("GENERAL"), key, false, true))
            guarded("Build_New_Main_Menu",
                    [this] { Build_New_Main_Menu(this, QStringLiteral("New_Main_Menu")); });
    }
    // Queued, so it runs once the show event is over and the grids and menus exist.
    QMetaObject::invokeMethod(
        this, [this] { Modernize_Form(this); }, Qt::QueuedConnection);
}

// Builds the board once: dispatcher and destinations, then orders, dockets, trucks and waiting
// list. In_Show goes up only after that, and the refresh is let through by the last line.
void TFrm_LDispatch::FormShow() {
    Screen_Build = true;
    if (DISPATCH_SDK_TBL_NO > 0)
        Timer_Shd->start();
    ui->btn_debug->setVisible(Current_User_Id() <= 0);

    // Read first, because the zone, the title, the destinations and the parameter of the grids'
    // statements depend on it.
    Local_Dispatcher = Menu_Ini_Int(kConcrete, QStringLiteral("Dispatcher"));
    Get_Val_Fld_Int(kDispatcherTable, Local_Dispatcher, QStringLiteral("ZONE"), Local_ZONE);
    QString dispatcherName, data;
    if (!Get_Val_Row(kDispatcherTable, Local_Dispatcher, dispatcherName, data) ||
        dispatcherName.trimmed().isEmpty())
        dispatcherName = Translate_Word(QStringLiteral("Unknown"));
    // Untranslated, the title reads like "Plant :North(3), Dispather : Unknown(7)".
    setWindowTitle(Translate_Word(QStringLiteral("Plant :")) + branchName(local_Plant) + QStringLiteral("(") +
                   QString::number(local_Plant) + QStringLiteral("), ") +
                   Translate_Word(QStringLiteral("Dispather : ")) + dispatcherName.trimmed() +
                   QStringLiteral("(") + QString::number(Local_Dispatcher) + QStringLiteral(")"));
    buildDestinations();

    // The only value handed to the statements of the orders and the trucks, passed as text.
    const QVariantList dispatcher{QString::number(Local_Dispatcher)};
    buildPair(DISP_AORDER_VIEW_TBL, dispatcher, ordersPair());
    // Set after the build, because buildPair puts a new query in this field and a handler set
    // earlier would be lost with the old one. Later the exchange carries it from query to query.
    Qry_Active_Order->AfterScroll = [this](TQZRZQQuery&) { Qry_Active_OrderAfterScroll(); };
    // The first dockets are loaded directly; the later reloads come from Timer_ShdTimer, which
    // passes false here.
    if (DISPATCH_SDK_TBL_NO > 0 && Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty())
        Show_Ship_Docks_Of_Order(int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()),
                                 int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger()),
                                 true);
    Refresh_App_Orders_Button(local_Plant);
    Update_Order_Buttons(0);
    Recount_Order_Totals();

    if (W_Plan_tbl > 0) {
        // The trucks' place is settled before their grid is built in it.
        layoutTrucksArea();
        buildPair(W_Plan_tbl, dispatcher, trucksPair());
        // Lets startRefresh include the trucks' pair from now on.
        m_trucksGridBuilt = true;
        Qry_Trucks->AfterScroll = [this](TQZRZQQuery&) { TRucks_AfterScroll(); };
    }
    if (SHD_TEMP_VIEW_TBL > 0) {
        Do_Refresh_Wait_List();
        Do_Read_Terminals_List();
    }
    // Both Timer1Timer and Timer_ShdTimer hold back until this is set.
    In_Show = true;
    ui->Ud_Trucks->setMaximum(width());
    ui->UD_Prod->setMaximum(width());
    {
        // Without the blockers setting the values would count as a step by the user, change the
        // widths and save them.
        const QSignalBlocker a(ui->Ud_Trucks), b(ui->UD_Prod);
        ui->Ud_Trucks->setValue(ui->Pn_Trucks->width());
        ui->UD_Prod->setValue(ui->Left_Panel->width());
    }
    Show_Forecast_And_Tracking();
    // Lifts the bar that FormCreate set, so the first refresh may start.
    appContext().boardRefreshRunning = false;
}

void TFrm_LDispatch::buildDestinations() {
    Dispatchers_list.clear();
    plants_list.clear();
    Local_batch_term_list.clear();
    TDestination_obj byDispatcher;
    // A negative number marks a whole dispatcher instead of a plant: dispatcher 5 is entered as -5
    // in both fields, under the key "-1".
    byDispatcher.Dispatcher = -Local_Dispatcher;
    byDispatcher.Btt_Plant = -Local_Dispatcher;
    byDispatcher.Btt_terminal = -1;
    byDispatcher.Dest_description = Translate_Word(QStringLiteral("By Dispatcher"));
    Local_batch_term_list.append({QStringLiteral("-1"), byDispatcher});
    // The automatic choice belongs to the board's own plant under the key "0"; its other fields
    // keep their defaults.
    TDestination_obj automatic;
    automatic.Btt_Plant = local_Plant;
    automatic.Dest_description = Translate_Word(QStringLiteral("Automatic"));
    Local_batch_term_list.append({QStringLiteral("0"), automatic});

    Regional_dispatcher = 0;
    Get_Val_Fld_Int(kDispatcherTable, Local_Dispatcher, QStringLiteral("MASTER_DISPATCHER"),
                    Regional_dispatcher);
    // A local copy, so that borrowing the regional dispatcher's zone leaves Local_ZONE as it is.
    int zone = Local_ZONE;
    if (Regional_dispatcher > 0) {
        // Must come before the plants are loaded, since their statement is made from this list.
        // Without a regional dispatcher the list stays empty.
        Build_Dispatcher_Destinations(Regional_dispatcher, Local_Dispatcher, false, Dispatchers_list);
        if (zone < 1)
            Get_Val_Fld_Int(kDispatcherTable, Regional_dispatcher, QStringLiteral("ZONE"), zone);
    }
    Load_Board_Plants(Board_Plants_Sql(local_Plant, zone, Regional_dispatcher > 0, Dispatchers_list),
                      plants_list);
}

// The pair refers to the board's own fields, so a query, panel grid or flag that buildPair or
// exchange writes into it lands in the board. A fresh pair can therefore be made for each call.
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

// The dockets have no bottom panel and no double-click handler, which the two nulls say.
TFrm_LDispatch::GridPair TFrm_LDispatch::shdPair() {
    return {Qry_Shd,      qry_shd_rfsh,   ui->Dbg_Shd,     ui->Grp_Shd, nullptr,
            Dbg_Shd_Ctrl, "Dbg_Shd_Ctrl", Is_Ctrl_Grid_SD, nullptr};
}

TFrm_LDispatch::GridPair TFrm_LDispatch::trucksPair() {
    return {Qry_Trucks,      Qry_trucks_rfsh,   ui->Dbg_Trucks,      ui->Grp_Trucks, nullptr,
            Dbg_Trucks_Ctrl, "Dbg_Trucks_Ctrl", Is_Ctrl_Grid_Trucks, nullptr};
}

// Builds one grid twice from the same definition, first over the shadow and then over a new
// visible query. The result is that of the visible build alone.
bool TFrm_LDispatch::buildPair(int tableId, const QVariantList& values, const GridPair& pair) {
    QTableView* grid = pair.grid;
    // The shadow is built first, so that it carries the statement and the fields of the view; it is
    // closed until the first refresh opens it.
    QVariantList shadowValues = values;
    // This source lives only until the method ends, so the grid and the screen registry must both
    // let go of it below.
    QueryTableModel shadowSource(pair.shadow);
    Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(), QString(), shadowValues,
                       tableId, false, &shadowSource, pair.shadow);
    // Removes the controls the shadow's build left there, so the second build starts with an empty
    // panel.
    if (pair.bottomPanel)
        clearChildren(pair.bottomPanel);
    pair.shadow->Close();
    // Without this the grid would keep pointing at a source that dies at the end of the method.
    grid->setModel(nullptr);
    if (TTblObject* entry = Find_Tbl_Object(pair.shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;

    // The old query goes with its AfterScroll handler, so whoever calls this sets the handler
    // again afterwards.
    Free_Tbl_Qry(pair.visible);
    pair.visible = new TQZRZQQuery(this);
    // Decides the builder here, and later in exchange how the pair is swapped.
    pair.isCtrlGrid = Is_Ctrl_Grid_Tbl(tableId);
    // A second copy, because the builders take the list by a reference they may write to.
    QVariantList visibleValues = values;
    // A rebuilt grid would otherwise keep its earlier connection and run the handler twice for one
    // double click.
    disconnect(grid, &QTableView::doubleClicked, this, nullptr);
    const bool built = pair.isCtrlGrid ? buildCtrlGrid(tableId, visibleValues, pair)
                                       : buildPlainGrid(tableId, visibleValues, pair);
    // The builders place the panels and grids by the definition's numbers; on the board its own
    // layouts place them, and a definition's alignment would lay the grid over the panels around it.
    for (QWidget* w :
         {pair.topPanel, pair.bottomPanel, static_cast<QWidget*>(grid), static_cast<QWidget*>(pair.ctrlGrid)})
        if (w)
            Set_Ctrl_Align(w, KindAlign::None);
    // Drops the remembered sizes of both layouts, since the build may have shown one grid and
    // hidden the other.
    for (QWidget* w : {pair.topPanel->parentWidget(), pair.topPanel})
        if (w && w->layout())
            w->layout()->invalidate();
    return built;
}

bool TFrm_LDispatch::buildPlainGrid(int tableId, QVariantList& values, const GridPair& pair) {
    QTableView* grid = pair.grid;
    // A panel grid left from an earlier build is only hidden, so it can be used again.
    if (pair.ctrlGrid)
        pair.ctrlGrid->hide();
    grid->show();
    // Belongs to the grid, but exchangePlain deletes it sooner, when the next source takes over.
    auto* source = new QueryTableModel(pair.visible, grid);
    const bool built = Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(),
                                          QString(), values, tableId, false, source, pair.visible);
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
    // Made on the first build only and kept in the board's field; later builds reuse it.
    if (!pair.ctrlGrid) {
        pair.ctrlGrid = new TDBCtrlGrid(pair.topPanel);
        pair.ctrlGrid->setObjectName(QString::fromLatin1(pair.ctrlGridName));
    }
    TDBCtrlGrid* ctrl = pair.ctrlGrid;
    // Registered even with an empty handler, because eventFilter sets the row count only for grids
    // found in this map.
    m_ctrlGridDblClick.insert(ctrl, pair.dblClick);
    auto* source = new QueryTableModel(pair.visible, ctrl);
    const bool built = Build_CtrlGrid_Sql_API(ctrl, pair.topPanel, pair.visible, false, QString(), QString(),
                                              values, tableId, false, source);
    // A grid already in the layout is not inserted again; the first time it goes to the top and
    // takes the free space.
    if (auto* layout = qobject_cast<QBoxLayout*>(pair.topPanel->layout());
        layout && layout->indexOf(ctrl) < 0)
        layout->insertWidget(0, ctrl, 1);
    ctrl->show();
    // The current row stands out in the highlight colour; the row colours of the view paint over it.
    ctrl->OnPaintPanel = [rowColours = ctrl->OnPaintPanel](TDBCtrlGrid& g, int index, QPainter& painter) {
        // A negative index has no row and gets no highlight. The fill comes first so that the row
        // colours can paint over it.
        if (index >= 0 && index == g.PanelIndex())
            painter.fillRect(QRect(0, 0, g.PanelWidth(), g.PanelHeight()),
                             g.palette().color(QPalette::Highlight));
        if (rowColours)
            rowColours(g, index, painter);
    };
    // Comes after the build, because the controls to watch do not exist before it.
    watchCtrlGrid(ctrl);
    return built;
}

// Mouse events go to the control under the pointer, so the grid, its row panel and all controls on
// the panel get the filter. It has to run again whenever the controls are made anew.
void TFrm_LDispatch::watchCtrlGrid(TDBCtrlGrid* grid) {
    grid->installEventFilter(this);
    grid->Panel()->installEventFilter(this);
    for (QWidget* w : grid->Panel()->findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFrm_LDispatch::Timer1Timer() {
    // Comes before the In_Show test, so a requested exit works in any state once the running
    // refresh is over.
    if (do_close) {
        if (!appContext().boardRefreshRunning)
            close();
        return;
    }
    if (!In_Show)
        return;
    // One step for each tick of 100 ms: a wait of 50 lasts 5 seconds.
    if (Truck_selection_time_counter > 0)
        --Truck_selection_time_counter;
    // Goes on counting while a refresh is held back, so one that is overdue starts on the first
    // tick that allows it.
    ++Timer_Interval;
    // With Timer_Max 200 the counter is put at 199: this tick does nothing more, and the next one
    // reaches 200 and starts the refresh.
    if (appContext().Force_Board_Refresh) {
        // The refresh itself starts on the following tick.
        Timer_Interval = Timer_Max - 1;
        appContext().Force_Board_Refresh = false;
    }
    if (Timer_Interval >= Timer_Max && appContext().Board_Refresh_Suspend_Count == 0 &&
        !appContext().boardRefreshRunning)
        startRefresh();
}

// Prepares everything on the window's thread, then lets the worker open the shadows. Which pairs
// were handed over is noted in flags, because Refresh_Done must exchange exactly those.
void TFrm_LDispatch::startRefresh() {
    Form_Activated(this); // the status bar's date and time
    Timer_Interval = Timer_Min;
    // Set before the job is filled, so from here neither timer touches the queries until
    // Refresh_Done.
    appContext().boardRefreshRunning = true;
    m_job = std::make_unique<BoardRefreshJob>();
    m_job->dispatcher = Local_Dispatcher;
    m_job->userId = Current_User_Id();
    // The shadow takes over the visible query's present text, so it reads the same view even if
    // that text was changed since the last cycle.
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
        // The truck's id is kept to find the row again after the exchange; 0 stands for no row.
        current_truck_id = Qry_Trucks->Active() && !Qry_Trucks->IsEmpty()
                               ? int(Qry_Trucks->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger())
                               : 0;
        take(Qry_Trucks, Qry_trucks_rfsh);
    }
    if (m_refreshShd) {
        // With no current docket the numbers kept from before stay as they are.
        if (Qry_Shd->Active() && !Qry_Shd->IsEmpty()) {
            Current_SHD_Plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            Current_SHD = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        }
        take(Qry_Shd, qry_shd_rfsh);
    }
    ui->lbl_thread_active->setText(QStringLiteral("X"));
    // Switched on before the worker exists and switched off in Refresh_Done once it has ended; the
    // two calls belong together.
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    // The worker gets only the job and not the window. The job stays owned by m_job, which is not
    // emptied until the thread has been waited for.
    BoardRefreshJob* job = m_job.get();
    m_thread = QThread::create([job] { Run_Board_Refresh(*job); });
    // Queued to this window, so the grids are changed on its own thread and not on the worker's.
    connect(
        m_thread, &QThread::finished, this, [this] { guarded("Refresh_Done", [this] { Refresh_Done(); }); },
        Qt::QueuedConnection);
    m_thread->start();
}

void TFrm_LDispatch::exchange(const GridPair& pair) {
    if (pair.isCtrlGrid && pair.ctrlGrid)
        exchangeCtrl(pair.visible, pair.shadow, pair.ctrlGrid);
    else
        exchangePlain(pair.visible, pair.shadow, pair.grid);
}

// Swaps the pair and gives the grid a new source over the fresh query. Both pointers are
// references to the board's fields, so afterwards the visible name means the query just read.
void TFrm_LDispatch::exchangePlain(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, QTableView* grid) {
    auto* oldSource = qobject_cast<QueryTableModel*>(grid->model());
    // The grid keeps its columns, their titles, widths and hidden ones.
    QList<int> widths;
    QList<bool> hidden;
    // Without an earlier source nothing is collected, and the new one shows its own columns.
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
    // Painting is held until source, widths and hidden columns are all in place.
    grid->setUpdatesEnabled(false);
    grid->setModel(source);
    // Must follow setModel, since the header's sections are set up anew for the new source.
    for (int c = 0; c < widths.size(); ++c) {
        grid->setColumnWidth(c, widths[c]);
        grid->setColumnHidden(c, hidden[c]);
    }
    grid->setUpdatesEnabled(true);
    // Deleted only now that the grid no longer uses it.
    delete oldSource;
    // The screen registry follows the grid to its new query.
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        entry->DataCtrl_Obj.Dts = source;
        entry->DataCtrl_Obj.DbGrid = grid;
    }
    // The query that goes back to the worker must leave no source behind in the registry.
    if (TTblObject* entry = Find_Tbl_Object(shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;
    // After the swap the handler sits on the shadow and moves to the visible query. It is then
    // cleared there, so the worker's opening of the shadow does not call into the window.
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

// Does for a panel grid what exchangePlain does for a table, but the row panel's controls have to
// be made again, since they are bound to one query.
void TFrm_LDispatch::exchangeCtrl(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, TDBCtrlGrid* grid) {
    // What the panel grid's build registered with its query (grid kind, row colour rule) follows the
    // grid to the other query of the pair.
    int kind = 0, colorTbl = 0;
    QString colorFld;
    bool colorIsBool = false;
    // A guarded pointer: if the source is destroyed along the way, the delete near the end gets
    // null and does nothing.
    QPointer<QObject> oldSource;
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        kind = entry->Grd_KindId;
        colorTbl = entry->Color_Tbl;
        colorFld = entry->Color_Fld;
        colorIsBool = entry->Color_Fld_Is_boolean;
        oldSource = entry->DataCtrl_Obj.Dts;
        // The old query's entry lets go of source and grid before the swap, so it goes to the
        // worker without them.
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
    // The new visible query takes over the kind and the colour rule saved above; without them the
    // rows would lose their colours after a refresh.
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
    // Uses the kind read before the swap, so the panel gets the same controls over the new query.
    Build_Kind_Ctrls(kind, visible, false, false, grid->Panel());
    // Puts back what Build_Kind_Ctrls may have recorded over the state of another screen under
    // construction.
    screenBuildState() = kept;
    grid->setDataSet(visible);
    Sync_Check_Radio_Ctrls(grid->Panel());
    grid->setUpdatesEnabled(true);
    delete oldSource.data();
    // The new controls have no event filter yet, and without it a double click on them would be
    // missed.
    watchCtrlGrid(grid);
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

// Takes the worker's result on the window's thread: exchanges the pairs, finds the former rows
// again, decides whether the dockets need a reload and reports new messages.
void TFrm_LDispatch::Refresh_Done() {
    // The destructor and the finished signal both lead here; the first call clears m_thread, so a
    // second one returns at once.
    if (!m_thread)
        return;
    // The finished signal comes shortly before the thread has really ended, so this wait stands
    // before the job is taken.
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    const std::unique_ptr<BoardRefreshJob> job = std::move(m_job);
    ZQ_DATABASE_OBJECT()->clear_thread_safe();
    // Whatever happens below, the next cycle may start.
    struct Done {
        // Runs on each way out, also after a failure or an exception. Until then the flag stays
        // set, so ticks that arrive meanwhile start no second refresh.
        ~Done() { appContext().boardRefreshRunning = false; }
    } done;
    // After a failed read the pairs are not exchanged: the grids keep their old rows until a later
    // cycle succeeds.
    if (!job->succeeded) {
        ui->lbl_thread_active->setText(QStringLiteral("-"));
        return;
    }
    ui->lbl_thread_active->clear();
    int d = 0, n = 0;
    if (m_refreshOrders) {
        // The key is read before the exchange, while the field still names the old query.
        if (Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty()) {
            d = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
            n = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
        } else {
            // -1 cannot equal the 0 that d and n keep here, so the comparison further down asks
            // for a reload of the dockets.
            Current_Order_Plant = Current_Order_No = -1;
        }
        exchange(ordersPair());
        // Now the fresh query. If the former order is found and its dockets are the ones shown, a
        // pending reload is dropped.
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
        // The truck current at the start of the refresh is sought again; if it is gone, the grid
        // stays on the row it has.
        exchange(trucksPair());
        if (Qry_Trucks->Active() && !Qry_Trucks->IsEmpty())
            Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(current_truck_id)});
    }
    if (m_refreshShd) {
        exchange(shdPair());
        // d and n are the order that was current before the exchange, Current_Order_Plant and
        // Current_Order_No the one whose dockets were last loaded. If they differ the dockets are
        // out of date; otherwise only the docket's row is sought again.
        if (d != Current_Order_Plant || n != Current_Order_No)
            Shd_Timer_Interval = 8; // the dockets are reloaded shortly
        else if (Qry_Shd->Active() && !Qry_Shd->IsEmpty())
            Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                            {QString::number(Current_SHD_Plant), QString::number(Current_SHD)});
    } else if (m_refreshOrders && (d != Current_Order_Plant || n != Current_Order_No)) {
        // The same reload when the dockets were not part of this cycle.
        Shd_Timer_Interval = 8;
    }
    showMessagesButton(job->msgCount);
    // A reference into the application's state, so the assignment at the end is remembered for the
    // next refresh.
    int& last = appContext().Last_Msg_Count;
    // From 3 to 5 messages, mode 1 only beeps, while mode 2 beeps and also shows the 2 new ones;
    // mode 0 does neither.
    if (last < job->msgCount) {
        const int mode = Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("MSG_CONFIRMATION"), 0, true);
        if (mode > 0 && Beep)
            Beep();
        if (mode > 1)
            Show_Confirm_Msgs(job->msgCount - last, mode);
    }
    // Also follows the count down: after a fall from 5 to 2, a third message counts as new again.
    last = job->msgCount;
}

void TFrm_LDispatch::showMessagesButton(int count) {
    // The installation's pictures of the picture folder when it has them, else the caption alone.
    const QImage& picture = count > 0 ? generalSettings().msgPic : generalSettings().noMsgPic;
    QPushButton* button = ui->Btn_Messages;
    // With no messages the button stays visible but cannot be pressed.
    button->setEnabled(count > 0);
    if (!picture.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        // The icon is shown at the picture's own size, since a button would otherwise scale it to
        // its default.
        button->setIconSize(picture.size());
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(
            Translate_Word(count > 0 ? QStringLiteral("Messages") : QStringLiteral("No Messages")));
    }
}

// Reloads the dockets a little after the order changed, so that quick scrolling does not load them
// for each row. A start value of 8 becomes 9, then 10, so the reload runs on the second tick,
// about 0.4 seconds later.
void TFrm_LDispatch::Timer_ShdTimer() {
    // A held-back tick leaves the count unchanged, so a requested reload is delayed and not lost.
    if (!In_Show || DISPATCH_SDK_TBL_NO <= 0 || appContext().Board_Refresh_Suspend_Count > 0 ||
        appContext().boardRefreshRunning)
        return;
    // 0 is idle; 1 to 9 count up a tick at a time, and the reload runs on the tick that reaches 10.
    if (Shd_Timer_Interval > 0 && Shd_Timer_Interval < 10)
        ++Shd_Timer_Interval;
    if (Shd_Timer_Interval < 10)
        return;
    // Without an order there are no dockets to show, so their query is closed.
    if (!Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty()) {
        Qry_Shd->Close();
    } else {
        const int plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
        const int order = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
        // For the same order the current docket is remembered before the reload; for another order
        // it is forgotten, as it would not be among the new rows.
        if (plant == Current_Order_Plant && order == Current_Order_No && Qry_Shd->Active() &&
            !Qry_Shd->IsEmpty()) {
            Current_SHD_Plant = int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
            Current_SHD = int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
        } else {
            Current_SHD = 0;
        }
        // From here Refresh_Done takes this order as the one whose dockets are on the screen.
        Current_Order_Plant = plant;
        Current_Order_No = order;
        Show_Ship_Docks_Of_Order(plant, order, false);
    }
    // Back to idle; left at 10 it would reload the dockets on each tick.
    Shd_Timer_Interval = 0;
}

void TFrm_LDispatch::Btn_ExitClick() {
    // In this branch Timer1 must go on running, because its tick is what sees do_close and closes
    // the window.
    if (appContext().boardRefreshRunning) {
        // Closed by the first tick after the running refresh has handed its results over.
        do_close = true;
        Timer_Interval = Timer_Max;
        return;
    }
    Timer1->stop();
    close();
}

// With the timers stopped no new refresh can start; a worker still running is waited for in the
// destructor.
void TFrm_LDispatch::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    Timer_Shd->stop();
    tmrSilosView->stop();
    TimerBlink->stop();
    TGlobalForm::closeEvent(event);
}

bool TFrm_LDispatch::event(QEvent* event) {
    // The activation is still passed to the base class afterwards.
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
    // The trucks' half of the dockets panel follows the panel itself (eventFilter).
    ui->Grp_Terminals->setFixedHeight(
        std::max(0, (ui->Grp_Pending_Loads->height() - ui->Pn_Up_Dn_Btn->height()) / 2 - 30));
    // The silo strip has no resize handling of its own here and follows the window's size through
    // this call.
    ResizeSiloView();
}

// A panel narrower than 100 gets a minimum width of 100, which stays in force; wider panels are
// left alone.
void TFrm_LDispatch::AvoidHiddingPanels() {
    for (QWidget* w : {ui->Left_Panel, ui->Left_Panel_Left, ui->Left_Panel_Right})
        if (w->width() < 100)
            w->setMinimumWidth(100);
}

void TFrm_LDispatch::Ud_TrucksClick(int step) {
    // Five pixels a step and never below 0: from 180 to 185 or 175, and from 3 down to 0.
    const int width = std::max(0, ui->Pn_Trucks->width() + step * 5);
    ui->Pn_Trucks->setFixedWidth(width);
    // Writing the value back would otherwise emit valueChanged and run this step again.
    const QSignalBlocker block(ui->Ud_Trucks);
    ui->Ud_Trucks->setValue(width);
    // A saved 0 makes layoutTrucksArea put the trucks into the dockets panel when it next reads
    // the setting.
    Put_INI(kConcrete, QStringLiteral("FRM_DISP_TR_W"), QString::number(width));
}

void TFrm_LDispatch::UD_ProdChangingEx(bool up) {
    // Twenty pixels a step with a floor of 200: from 371 to 391, and from 210 down to 200.
    const int width = std::max(200, ui->Left_Panel->width() + (up ? 20 : -20));
    ui->Left_Panel->setFixedWidth(width);
    const QSignalBlocker block(ui->UD_Prod);
    ui->UD_Prod->setValue(width);
    AvoidHiddingPanels();
    Put_INI(kConcrete, QStringLiteral("LEFT_PANEL_W"), QString::number(width));
}

void TFrm_LDispatch::btn_debugClick() {
    int level = appContext().debugMode;
    // Switches between 0 and -1, and turns the sign of any other level, so its size is kept: 3
    // becomes -3 and then 3 again.
    level = level == 0 ? -1 : level == -1 ? 0 : -level;
    appContext().debugMode = level;
    Put_INI(QStringLiteral("general"), QStringLiteral("Debug_Mode"), QString::number(level));
    // A negative level blanks the caption; 0 and above show "D".
    ui->btn_debug->setText(level < 0 ? QStringLiteral(" ") : QStringLiteral("D"));
}

#include "moc_dispatch_board.cpp"
