#include "dispatch/forms/board/dispatch_board.h"

#include "core/access/supervisor_pswd.h"
#include "core/app/app_load.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/dispatchers.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/pass_form.h"
#include "core/forms/wrap_row.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"
#include "dispatch/board/board_data.h"
#include "dispatch/forms/menus/command_dispatcher.h"
#include "dispatch/forms/menus/user_menu_builder.h"
#include "dispatch/forms/planning/concrete_schdl_form.h"
#include "dispatch/forms/trucks/truck_tracking_form.h"
#include "dispatch/menus/menu_commands.h"
#include "plant/plant_startup.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/query/table_sql.h"
#include "ui_dispatch_board.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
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

// A panel takes its placeholder's place in the board's design, in a splitter or in a layout, with
// the sizes the board gave that place.
void takePlace(QWidget* placeholder, QWidget* panel) {
    if (auto* splitter = qobject_cast<QSplitter*>(placeholder->parentWidget()))
        splitter->replaceWidget(splitter->indexOf(placeholder), panel);
    else
        delete placeholder->parentWidget()->layout()->replaceWidget(placeholder, panel);
    delete placeholder;
}

// The widgets a row holds, in the order they stand: through layouts and splitters, leaving out the
// given panels.
void collectInRowOrder(QWidget* w, const QList<QWidget*>& leaveOut, QList<QWidget*>& order) {
    if (leaveOut.contains(w))
        return;
    if (w->focusPolicy() & Qt::TabFocus)
        order << w;
    if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            collectInRowOrder(splitter->widget(i), leaveOut, order);
        return;
    }
    const std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget())
                collectInRowOrder(item->widget(), leaveOut, order);
            else
                walk(item->layout());
        }
    };
    walk(w->layout());
}

} // namespace

TFrm_LDispatch::TFrm_LDispatch(QWidget* parent)
    : TGlobalForm(parent), BoardState(this), ui(std::make_unique<Ui::TFrm_LDispatch>()), m_grids(this),
      m_worker(std::make_unique<BoardRefreshWorker>()) {
    Beep = [] { QApplication::beep(); };
    // The counters' buttons lead the focus chain, as the board's first controls: the counters come
    // before the board's design, the tab order below puts the rest in order after them.
    m_counters = new BoardCounters(*this, this);
    ui->setupUi(this);
    setObjectName(QStringLiteral("Frm_LDispatch"));
    // The panels that own their controls take the places the board's design keeps for them.
    m_silos = new BoardSilos(*this, this);
    takePlace(ui->Silos_Place, m_silos);
    m_loads = new BoardLoads(*this, m_grids, this);
    takePlace(ui->Loads_Place, m_loads);
    m_orders = new BoardOrders(*this, m_grids, this);
    m_dockets = new BoardDockets(*this, m_grids, this);
    m_trucks = new BoardTrucks(*this, this);
    takePlace(ui->Orders_Place, m_orders);
    takePlace(ui->Dockets_Place, m_dockets);
    takePlace(ui->Trucks_Place, m_trucks);
    takePlace(m_orders->countersPlace(), m_counters);
    for (QPushButton* b : m_orders->bottomRowButtons() + m_counters->bottomRowButtons())
        takePlace(ui->Pn_LDispatch_Bottom->findChild<QWidget*>(b->objectName() + QStringLiteral("_Place")),
                  b);
    // The placed panels' controls came into the focus chain out of their places; the tab order goes
    // through the rows as they stand, as designed, with the silo strip and the pending loads after them.
    QList<QWidget*> tabOrder;
    collectInRowOrder(ui->Panel1, {m_silos, m_loads}, tabOrder);
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The orders take what the board gains or loses; the right-hand panels keep their widths.
    ui->spl1->setStretchFactor(0, 1);
    ui->spl1->setStretchFactor(1, 0);
    // Inside them the pending loads keep their width; the dockets and the trucks share the rest.
    ui->Splitter2->setStretchFactor(0, 1);
    ui->Splitter2->setStretchFactor(1, 0);
    setProperty("ImageListCmd", QVariant::fromValue(ImageListCmd));
    auto timer = [this](const char* name, int interval, std::function<void()> handler) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, [handler, name] { guardedTick(name, handler); });
        return t;
    };
    Timer1 = timer("Timer1", 100, [this] { Timer1Timer(); });
    Timer_Shd = timer("Timer_Shd", 200, [this] { Timer_ShdTimer(); });
    tmrSilosView = timer("tmrSilosView", 30000, [this] {
        if (databaseAnswers())
            m_silos->tmrSilosViewTimer();
    });
    // The blink of the app orders and of the stock import.
    TimerBlink = timer("TimerBlink", 1000, [this] { m_counters->TimerBlinkTimer(); });
    wireDesignedMenu();
    m_orders->wireScreenButtons();
    m_counters->wireCounterButtons();
    connect(m_orders, &BoardOrders::ordersChanged, this,
            [this](int plant) { m_counters->Update_Order_Buttons(plant); });
    m_orders->wireOrderControls();
    m_dockets->wireDocketControls();
    m_trucks->wireTruckControls();
    connect(m_trucks, &BoardTrucks::ordersWanted, m_orders, &BoardOrders::focusOrders);
    m_orders->askTruckChoiceBy([this] { return m_trucks->truckChoiceFree(); });
    connect(m_orders, &BoardOrders::newLoadOpened, m_trucks, &BoardTrucks::freeTruckChoice);
    connect(ui->Btn_Exit, &QPushButton::clicked, this,
            [this] { guarded("Btn_ExitClick", [this] { Btn_ExitClick(); }); });
    connect(ui->btn_debug, &QPushButton::clicked, this,
            [this] { guarded("btn_debugClick", [this] { btn_debugClick(); }); });
    connect(ui->Splitter2, &QSplitter::splitterMoved, this, [this] {
        AvoidHiddingPanels();
        ini::concrete::leftPanelLeftW.store(QString::number(ui->Left_Panel_Left->width()));
    });
    connect(m_trucks, &BoardTrucks::trucksWidthStep, this, &TFrm_LDispatch::Ud_TrucksClick);
    connect(ui->UD_Prod, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { UD_ProdChangingEx(v >= ui->Left_Panel->width()); });
    ui->Image2->installEventFilter(this);
    guarded("TFrm_LDispatch.FormCreate", [this] { FormCreate(); });
}

bool TFrm_LDispatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Image2 && event->type() == QEvent::MouseButtonDblClick) {
        guarded("Image2DblClick", [this] { m_counters->Image2DblClick(); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::Resize) {
        // The panel grid, its row panel or a control on it.
        for (QObject* o = watched; o; o = o->parent()) {
            auto* grid = qobject_cast<TDBCtrlGrid*>(o);
            if (!grid || !m_grids.ctrlGridDblClick().contains(grid))
                continue;
            if (event->type() == QEvent::Resize && o == watched)
                grid->setRowCount(std::max(1, grid->height() / grid->PanelHeight()));
            else if (event->type() == QEvent::MouseButtonDblClick && m_grids.ctrlGridDblClick().value(grid))
                guarded("GRIDDblClick", m_grids.ctrlGridDblClick().value(grid));
            break;
        }
    }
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
    readBoardSettings();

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
    m_dockets->setVisible(DISPATCH_SDK_TBL_NO != 0);
    fitLeftPanel();

    {
        TPassForm login(this);
        Show_Modal(&login);
        if (!login.loggedIn())
            return; // the login form has ended the program
    }
    buildUserMenu();
    m_dockets->setVisible(DISPATCH_SDK_TBL_NO > 0);
    Schedule_Form_Mode = ini::concrete::scheduleFormMode();
    Truck_tracking_display_mode = ini::concrete::truckTrackingDisplayMode();

    SilosModule = true;
    m_silos->LoadSilosView();
    tmrSilosView->setInterval(ini::concrete::refreshSilosInterval() * 1000);
    if (SilosModule)
        tmrSilosView->start();

    appContext().Board_Refresh_Suspend_Count = 0;
    // No refresh may start before the first show has built the grids.
    appContext().boardRefreshRunning = true;
    startStockImport();
    m_created = true;
}

// The settings the board reads at its creation, and the panels they show or hide.
void TFrm_LDispatch::readBoardSettings() {
    Timer_Max = ini::concrete::dispatcherRefreshRate();
    m_trucks->startTruckChoice(ini::concrete::truckSelectionWaitTime());
    local_Plant = Menu_Ini_Int(ini::concrete::plant);
    SHD_TEMP_VIEW_TBL = Menu_Ini_Int(ini::concrete::shdTempViewTbl);
    m_loads->setVisible(SHD_TEMP_VIEW_TBL > 0);
    bAPP_ORDER_VIEW_TBL = ini::concrete::appOrderViewTbl.isSet();
    bDISP_CORDER_VIEW_TBL_NEW = ini::concrete::dispCorderViewTblNew.isSet();
    m_counters->showAsSet();
    W_Plan_tbl = ini::concrete::dispatchWPlanTbl();
    DISP_AORDER_VIEW_TBL = Menu_Ini_Int(ini::concrete::dispAorderViewTbl);
    DISP_AORDER_VIEW_TBL_TOMORROW = ini::concrete::dispAorderViewTblTomorrow();
    QStringList tomorrowRows;
    m_orders->showTomorrow(Fill_Values_List(DISP_AORDER_VIEW_TBL_TOMORROW, tomorrowRows) > 0);
    Local_Dispatcher = 0;

    // Technical additions kept per site need their batch line and their columns.
    Write_Log(Check_Tech_Add_Site());
    DISPATCH_SDK_TBL_NO = Menu_Ini_Int(ini::concrete::dispatchSdkTblNo);
    Screen_Build = false;
    Truck_tracking_display_mode = ini::concrete::truckTrackingDisplayMode();
    Truck_tracking_orders_tbl = ini::concrete::truckTrackOrderTbl.valueOr(DISP_AORDER_VIEW_TBL);
}

// The supplier stock import: its screen is made once and kept, and the blink shows waiting files.
void TFrm_LDispatch::startStockImport() {
    const bool stockImportOn =
        Get_GenInfo_Bool(QStringLiteral("StockImport"), QStringLiteral("Enabled"), false);
    m_counters->showStockImport(stockImportOn);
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
    m_orders->resize(widthSetting(ini::concrete::frmDispOrdW, m_orders->width()), m_orders->height());
    m_loads->resize(widthSetting(ini::concrete::frmDispProdW, m_loads->width()), m_loads->height());
    m_leftPanelWanted = std::max(100, widthSetting(ini::concrete::leftPanelW, kLeftPanelW) - 20);
    ui->Left_Panel->setFixedWidth(m_leftPanelWanted);
    const int leftLeft = widthSetting(ini::concrete::leftPanelLeftW, 200);
    ui->Splitter2->setSizes({ui->Left_Panel->width() - leftLeft, leftLeft});
}

void TFrm_LDispatch::layoutTrucksArea() {
    FRM_DISP_TR_W = widthSetting(ini::concrete::frmDispTrW, kTrucksW);
    if (W_Plan_tbl < 1) {
        m_trucks->hideTrucks();
        No_Truck = true;
        return;
    }
    No_Truck = false;
    if (FRM_DISP_TR_W != 0) {
        setTrucksWidth(FRM_DISP_TR_W);
        m_trucks->show();
        return;
    }
    m_trucks->putTrucksInDockets(m_dockets);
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
    guarded("ResizeSiloView", [this] { m_silos->ResizeSiloView(); });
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
                   // The dictionary gives words back without their blanks: the one before the name is
                   // kept here.
                   Translate_Word(QStringLiteral("Dispather :")) + QStringLiteral(" ") +
                   dispatcherName.trimmed() + QStringLiteral("(") + QString::number(Local_Dispatcher) +
                   QStringLiteral(")"));
    buildDestinations();

    const QVariantList dispatcher{QString::number(Local_Dispatcher)};
    m_orders->buildOrdersGrid(DISP_AORDER_VIEW_TBL, dispatcher);
    m_orders->Qry_Active_OrderAfterScroll();
    if (DISPATCH_SDK_TBL_NO > 0 && Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty())
        m_dockets->Show_Ship_Docks_Of_Order(
            int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()),
            int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger()), true);
    m_counters->Refresh_App_Orders_Button(local_Plant);
    m_counters->Update_Order_Buttons(currentOrderPlant());
    m_orders->Recount_Order_Totals();

    if (W_Plan_tbl > 0) {
        layoutTrucksArea();
        fitLeftPanel();
        m_grids.buildPair(W_Plan_tbl, dispatcher, m_trucks->trucksPair());
        m_trucksGridBuilt = true;
        Qry_Trucks->AfterScroll = [this](TQZRZQQuery&) { m_trucks->TRucks_AfterScroll(); };
        m_trucks->TRucks_AfterScroll();
    }
    if (SHD_TEMP_VIEW_TBL > 0) {
        m_loads->Do_Refresh_Wait_List();
        m_loads->Do_Read_Terminals_List();
        for (const auto& entry : Lst_Terminals)
            m_loads->Do_Refresh_Terminal_List(entry.first.toInt());
    }
    In_Show = true;
    m_trucks->showTrucksWidth(m_trucks->width(), width());
    ui->UD_Prod->setMaximum(width());
    {
        const QSignalBlocker block(ui->UD_Prod);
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

void TFrm_LDispatch::Timer1Timer() {
    if (do_close) {
        if (!appContext().boardRefreshRunning)
            close();
        return;
    }
    if (!In_Show || !databaseAnswers())
        return;
    m_trucks->tickTruckChoice();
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

bool TFrm_LDispatch::databaseAnswers() {
    const bool answers = Database_Answers();
    const QString waiting = Translate_Word(QStringLiteral("The database does not answer: waiting for it"));
    // Said again should a status tip have taken its place.
    if (!answers && ui->StatusBar1->currentMessage() != waiting)
        ui->StatusBar1->showMessage(waiting);
    if (answers && !m_databaseAnswered) {
        ui->StatusBar1->clearMessage();
        appContext().Force_Board_Refresh = true;
    }
    m_databaseAnswered = answers;
    return answers;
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
            guardedTick("Refresh_Done", [this] { Refresh_Done(); });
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
        m_loads->runPendingRebuilds();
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
        m_grids.exchange(m_orders->ordersPair());
        if (Qry_Active_Order->Active() && !Qry_Active_Order->IsEmpty()) {
            // An order that is gone leaves the grid on its first row, whose dockets load shortly.
            if (!Qry_Active_Order->Locate(QStringLiteral("ACO_PLANT;ACO_NUMBER"),
                                          {QString::number(d), QString::number(n)}))
                Shd_Timer_Interval = 8;
            else if (d == Current_Order_Plant && n == Current_Order_No)
                Shd_Timer_Interval = 0;
            m_counters->Update_Order_Buttons(
                int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()));
        }
        m_counters->Refresh_App_Orders_Button(local_Plant);
        m_orders->Recount_Order_Totals();
    }
    if (m_refreshTrucks) {
        m_grids.exchange(m_trucks->trucksPair());
        if (Qry_Trucks->Active() && !Qry_Trucks->IsEmpty())
            Qry_Trucks->Locate(QStringLiteral("TWP_TRUCK_ID"), {QString::number(current_truck_id)});
    }
    if (m_refreshShd) {
        m_grids.exchange(m_dockets->shdPair());
        if (d != Current_Order_Plant || n != Current_Order_No)
            Shd_Timer_Interval = 8; // the dockets are reloaded shortly
        else if (Qry_Shd->Active() && !Qry_Shd->IsEmpty())
            Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                            {QString::number(Current_SHD_Plant), QString::number(Current_SHD)});
    } else if (m_refreshOrders && (d != Current_Order_Plant || n != Current_Order_No)) {
        Shd_Timer_Interval = 8;
    }
    if (m_refreshLoads)
        m_grids.exchange(m_loads->waitPair());
    for (const auto& entry : Lst_Terminals)
        if (job->shadows.contains(entry.second->qry_rfsh))
            m_grids.exchange(m_loads->terminalPair(*entry.second));
    m_loads->runPendingRebuilds();
    m_counters->showMessagesButton(job->msgCount);
    int& last = appContext().Last_Msg_Count;
    if (last < job->msgCount) {
        const int mode = ini::general::msgConfirmation();
        if (mode > 0 && Beep)
            Beep();
        if (mode > 1)
            m_counters->Show_Confirm_Msgs(job->msgCount - last, mode);
    }
    last = job->msgCount;
}

void TFrm_LDispatch::Timer_ShdTimer() {
    if (!In_Show || DISPATCH_SDK_TBL_NO <= 0 || appContext().Board_Refresh_Suspend_Count > 0 ||
        appContext().boardRefreshRunning || !databaseAnswers())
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
        m_dockets->Show_Ship_Docks_Of_Order(plant, order, false);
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
    if (!event->isAccepted())
        return;
    stopRefreshWorker();
    // The board is the program: it ends with it, even while other screens of it are open (the last
    // window's close alone would leave the process running behind them).
    Terminate_Application();
}

void TFrm_LDispatch::resizeEvent(QResizeEvent* event) {
    TGlobalForm::resizeEvent(event);
    guarded("TFrm_LDispatch.FormResize", [this] { FormResize(); });
}

void TFrm_LDispatch::FormResize() {
    fitLeftPanel();
    // The trucks' half of the dockets panel and the terminals' share of the pending loads follow their
    // panels themselves (eventFilter): the panels take their sizes after the window's resize.
    m_silos->ResizeSiloView();
}

void TFrm_LDispatch::setTrucksWidth(int width) {
    // Never narrower than its buttons in their rows; on a narrow screen it may give up width down
    // to that least, so the dockets beside it keep theirs.
    const int least = m_trucks->minimumSizeHint().width();
    m_trucks->setMinimumWidth(std::min(least, std::max(width, 0)));
    m_trucks->setMaximumWidth(std::max(width, least));
}

void TFrm_LDispatch::fitLeftPanel() {
    // The dockets keep their buttons in one row.
    m_dockets->keepDocketButtonsInOneRow();
    // The least: every part at the least it can take; the wanted: the width set, but never less than
    // its parts need at the widths they were set to.
    const int least = std::max(ui->Left_Panel->minimumSizeHint().width(), 100);
    int full = least;
    if (!m_trucks->isHidden() && m_trucks->maximumWidth() < QWIDGETSIZE_MAX)
        full += std::max(0, m_trucks->maximumWidth() - m_trucks->minimumWidth());
    const int wanted = std::max(m_leftPanelWanted, full);
    // The orders keep the least they need; the panel gives up width only down to its own least.
    const int total = ui->spl1->width() - ui->spl1->handleWidth();
    const int room = total - m_orders->minimumSizeHint().width();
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
    const int width = std::max(0, m_trucks->width() + step * 5);
    setTrucksWidth(width);
    fitLeftPanel();
    m_trucks->showTrucksWidth(width);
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

#include "moc_dispatch_board.cpp"
