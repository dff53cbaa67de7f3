/*
 * Drives the dialog that plans concrete orders and trucks over a period, shows demand graphs per
 * plant and gives trucks their shifts. Run_Plan sets the period, Build_Plan fills main_plan_obj
 * with orders and trucks, and recalc works out the result and redraws the graph. The handlers
 * change that same plan object and recalculate it; the truck grids hold keys into its lists.
 * Edt_HoursExit has to accept the hours before a plan is run, and m_view exists from the first
 * show on. The order under check belongs to the form and is lent to the plan.
 */
#include "dispatch/forms/planning/concrete_plan_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/forms/modal.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "dispatch/forms/planning/plan_view.h"
#include "dispatch/planning/plan.h"
#include "masterdata/accounts/accounts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The TABLEID in XQVALUES under which the driver picker looks up its codes.
constexpr int kDriverTable = 3603;
constexpr double kMinute = 1.0 / 1440.0;

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
QGroupBox* group(QWidget* parent, const char* name, const char* title) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}
QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}
// Builds a picker for dispatcher codes and passes its description label out through the reference,
// so that the caller can place it in its own layout. Loc_Sql starts with AND because it relies on
// the WHERE already present in Sel_Sql.
TSlctAdo* dispatcherPicker(QWidget* parent, const char* name, QLabel*& label) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QString::fromLatin1(name));
    label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("_lbl"));
    p->DLabel = label;
    p->Sel_Sql = {QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
                  QString::number(kDispatcherTable)};
    p->Loc_Sql = QStringLiteral(" AND LINEID=");
    p->Sel_Code_FNAME = QStringLiteral("Code");
    p->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return p;
}
// A read-only grid with one selectable row, since the shift handlers work on the current row. The
// single column is a placeholder: the first show sets the real column count with the headings.
QTableWidget* truckGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(0, 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Accepts either a ready DestinationList or a list of numbers as text. Texts that are no number
// are skipped, so "3", "x", "7" gives two entries with the keys "3" and "7". For plants the branch
// name is looked up as well; a dispatcher entry carries just its number.
DestinationList destinations(const QVariant& v, bool plants) {
    // The exact type is compared too, because canConvert is also true for a type that can merely
    // be converted.
    if (v.canConvert<DestinationList>() && v.metaType() == QMetaType::fromType<DestinationList>())
        return v.value<DestinationList>();
    DestinationList list;
    for (const QString& text : v.toStringList()) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            continue;
        TDestination_obj d;
        if (plants) {
            d.Btt_Plant = n;
            Get_Branch_Name(n, d.Dest_description);
        } else {
            d.Dispatcher = n;
        }
        list.append({QString::number(n), d});
    }
    return list;
}

// The fallback stands in for an empty or non-numeric text. A typed 0 is a number and is returned
// as 0, so callers that need a real code test for more than 0.
int pickerCode(const TSlctAdo* p, int fallback) {
    bool ok = false;
    const int v = p->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Dropping the rows first removes the old items, so a shorter row cannot keep cells from the
// previous fill. Cells beyond the grid's columns are left out, and each item carries its row's key
// in UserRole.
void fillGrid(QTableWidget* grid, const QList<TruckGridRow>& rows) {
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size() && c < grid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].cells[c]);
            item->setData(Qt::UserRole, rows[r].key);
            grid->setItem(r, c, item);
        }
}

// Sets column widths as fractions of the visible width: at 500 pixels a share of 0.08 gives 40.
// Shares beyond the existing columns are ignored, which matters before the first show, when the
// grids still have one column.
void shareColumns(QTableWidget* grid, std::initializer_list<double> shares) {
    const int w = grid->viewport()->width();
    int c = 0;
    for (double s : shares)
        if (c < grid->columnCount())
            grid->setColumnWidth(c++, int(w * s));
}

} // namespace

TFrm_Concrete_Plan::TFrm_Concrete_Plan(QWidget* owner) : StartedForm<QDialog>(owner) {
    setObjectName(QStringLiteral("Frm_Concrete_Plan"));
    setWindowTitle(QStringLiteral("Concrete and Trucks Plan"));
    main_plan_obj = std::make_unique<TXQ_Plan_obj>();
    main_plan_obj->schedule_Or_Plan = true;
    Qry_selected_orders = std::make_unique<TQZRZQQuery>();
    buildControls();
    Dtp_From_Date->setDate(Now().toDate());
    {
        // Setting this date normally runs dtp_pnl_dateChange, which closes the order list and
        // writes the Range tab's date. The blocker keeps that handler out of the construction.
        const QSignalBlocker block(dtp_pnl_date);
        dtp_pnl_date->setDate(Now().toDate());
    }
    Dm_additions();
    Plan_orders_view_tbl = ini::concrete::planOrdersViewTbl();
    QBF_selected_orders->hide();
    cbx_select_all->hide();
    Dbg_Active_Orders->hide();
    Timer1 = new QTimer(this);
    // Four ticks a second keep the clock current and let Timer1Timer pick up changes made in an
    // open order list with little delay.
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardedTick("Timer1Timer", [this] { Timer1Timer(); }); });
    Timer1->start();
}

TFrm_Concrete_Plan::~TFrm_Concrete_Plan() {
    // The plan must not free the form's order.
    Order_to_check.exclude(*main_plan_obj);
    // The model was created without a parent and points to the query in Qry_selected_orders. It is
    // deleted here because members are destroyed after this body, so the query outlives its model.
    delete m_ordersModel;
    m_ordersModel = nullptr;
}

// ---- fields of the openers

QVariant TFrm_Concrete_Plan::dispatchersBrothers() const {
    return QVariant::fromValue(m_brothers);
}
void TFrm_Concrete_Plan::setDispatchersBrothers(const QVariant& v) {
    // With false the numbers in the value become dispatcher codes; setPlantsLst passes true and
    // gets plants with their names.
    m_brothers = destinations(v, false);
}
QVariant TFrm_Concrete_Plan::plantsLst() const {
    return QVariant::fromValue(m_plants);
}
void TFrm_Concrete_Plan::setPlantsLst(const QVariant& v) {
    m_plants = destinations(v, true);
}
QDate TFrm_Concrete_Plan::fromDate() const {
    return Dtp_From_Date->date();
}
void TFrm_Concrete_Plan::setFromDate(const QDate& d) {
    Dtp_From_Date->setDate(d);
}
QVariantMap TFrm_Concrete_Plan::orderToCheck() const {
    return Order_Fields(const_cast<TOrder_Under_Check&>(Order_to_check).order());
}
void TFrm_Concrete_Plan::setOrderToCheck(const QVariantMap& fields) {
    Set_Order_Fields(Order_to_check.order(), fields);
}

// ---- controls

void TFrm_Concrete_Plan::buildControls() {
    auto* top = new QVBoxLayout(this);
    Pg_main = Make_Named<QTabWidget>(this, "Pg_main");
    Pg_main->addTab(buildRangeTab(), QStringLiteral("Range"));
    Pg_main->addTab(buildGraphsTab(), QStringLiteral("Demand Graphs"));
    // The page is kept in a member because the tab handler and Build_Plan find it by widget, so
    // neither depends on its position among the tabs.
    Tab_truck_schedule = buildScheduleTab();
    Pg_main->addTab(Tab_truck_schedule, QStringLiteral("Truck Schedule"));
    top->addWidget(Pg_main, 1);
    top->addWidget(buildBottomBar());
    StatusBar1 = Make_Status_Bar1(this);
    top->addWidget(StatusBar1);
    // Connected once the pages are in, since adding the first page already changes the current
    // index. The grids are filled again on entering the schedule because recalc redraws the graph
    // but leaves the truck grids alone.
    connect(Pg_main, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pg_main->widget(index) == Tab_truck_schedule)
            guarded("Tab_truck_scheduleShow", [this] {
                Pg_avail->setCurrentIndex(0);
                Pg_scheduled->setCurrentIndex(0);
                Fill_Truck_Grids();
                layoutSchedule();
            });
    });
    resize(1100, 720);
}

QWidget* TFrm_Concrete_Plan::buildRangeTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("Tab_range"));
    auto* box = new QVBoxLayout(tab);
    auto* period = group(tab, "Grp_period", " Period ");
    auto* periodRow = new QHBoxLayout(period);
    Dtp_From_Date = dateEdit(period, "Dtp_From_Date");
    Edt_Hours = lineEdit(period, "Edt_Hours");
    // Read-only because the frame length is a result: Edt_HoursExit derives it from the hours and
    // the width there is for the graph.
    Edt_Time_Frame = lineEdit(period, "Edt_Time_Frame");
    Edt_Time_Frame->setReadOnly(true);
    periodRow->addWidget(new QLabel(QStringLiteral("Date"), period));
    periodRow->addWidget(Dtp_From_Date);
    periodRow->addWidget(new QLabel(QStringLiteral("Hours"), period));
    periodRow->addWidget(Edt_Hours);
    periodRow->addWidget(new QLabel(QStringLiteral("Time Frame"), period));
    periodRow->addWidget(Edt_Time_Frame);
    Cbx_schedule_only = checkBox(period, "Cbx_schedule_only", "Scheduled Trucks Only");
    periodRow->addWidget(Cbx_schedule_only);
    Btn_GO = Make_Named_Button(period, "Btn_GO", "Go");
    periodRow->addWidget(Btn_GO);
    periodRow->addStretch(1);
    box->addWidget(period);

    auto* range = group(tab, "Grp_orders_range", "Orders range definition");
    auto* rangeBox = new QVBoxLayout(range);
    auto* rangeRow = new QHBoxLayout;
    QLabel* dispatcherLabel = nullptr;
    slct_dispatcher = dispatcherPicker(range, "slct_dispatcher", dispatcherLabel);
    btn_activate_orders = Make_Named_Button(range, "btn_activate_orders", "Activate");
    QBF_selected_orders = Make_Named_Button(range, "QBF_selected_orders", "QBF");
    cbx_select_all = checkBox(range, "cbx_select_all", "Select All");
    rangeRow->addWidget(new QLabel(QStringLiteral("Dispatcher"), range));
    rangeRow->addWidget(slct_dispatcher);
    rangeRow->addWidget(dispatcherLabel, 1);
    rangeRow->addWidget(btn_activate_orders);
    rangeRow->addWidget(QBF_selected_orders);
    rangeRow->addWidget(cbx_select_all);
    rangeBox->addLayout(rangeRow);
    Dbg_Active_Orders = Make_Named<QTableView>(range, "Dbg_Active_Orders");
    Dbg_Active_Orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Active_Orders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dbg_Active_Orders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rangeBox->addWidget(Dbg_Active_Orders, 1);
    Pn_orders_bottom = Make_Named<QWidget>(range, "Pn_orders_bottom");
    rangeBox->addWidget(Pn_orders_bottom);
    box->addWidget(range, 1);

    connect(Btn_GO, &QPushButton::clicked, this,
            [this] { guarded("Btn_GOClick", [this] { Btn_GOClick(); }); });
    connect(Edt_Hours, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_HoursExit", [this] { Edt_HoursExit(); }); });
    connect(btn_activate_orders, &QPushButton::clicked, this,
            [this] { guarded("btn_activate_ordersClick", [this] { btn_activate_ordersClick(); }); });
    // This box and cbx_sch_truck_pnl mirror each other. The signal is clicked, which setChecked
    // does not emit, so the copy does not come back as an echo.
    connect(Cbx_schedule_only, &QCheckBox::clicked, this,
            [this](bool on) { cbx_sch_truck_pnl->setChecked(on); });
    // The two dispatcher pickers share one handler with the roles swapped: the one being left is
    // the source and the other receives its code.
    connect(slct_dispatcher, &QLineEdit::editingFinished, this, [this] {
        guarded("slct_dispatcherExit", [this] { slct_dispatcherExit(slct_dispatcher, slct_disp_pnl_date); });
    });
    connect(Dtp_From_Date, &QDateEdit::editingFinished, this,
            [this] { guarded("Dtp_From_DateExit", [this] { Dtp_From_DateExit(); }); });
    slct_dispatcher->OnDblClick = [this](QObject* s) { slct_dispatcher->Do_Select(s); };
    return tab;
}

QWidget* TFrm_Concrete_Plan::buildGraphsTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("Tab_graphs"));
    auto* box = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    QLabel* dispatcherLabel = nullptr;
    slct_disp_pnl_date = dispatcherPicker(tab, "slct_disp_pnl_date", dispatcherLabel);
    dtp_pnl_date = dateEdit(tab, "dtp_pnl_date");
    btn_recalc = Make_Named_Button(tab, "btn_recalc", "Go");
    auto* mode = group(tab, "Rdg_diplay_mode", "");
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->setContentsMargins(4, 0, 4, 0);
    rdb_available = new QRadioButton(QStringLiteral("Display Available Trucks"), mode);
    rdb_available->setObjectName(QStringLiteral("rdb_available"));
    rdb_scheduled = new QRadioButton(QStringLiteral("Display Scheduled Loads"), mode);
    rdb_scheduled->setObjectName(QStringLiteral("rdb_scheduled"));
    rdb_available->setChecked(true);
    modeRow->addWidget(rdb_available);
    modeRow->addWidget(rdb_scheduled);
    cbx_sch_truck_pnl = checkBox(tab, "cbx_sch_truck_pnl", "Scheduled Trucks Only");
    row->addWidget(new QLabel(QStringLiteral("Dispatcher"), tab));
    row->addWidget(slct_disp_pnl_date);
    row->addWidget(dispatcherLabel);
    row->addWidget(dtp_pnl_date);
    row->addWidget(btn_recalc);
    row->addWidget(mode);
    row->addWidget(cbx_sch_truck_pnl);
    row->addStretch(1);
    box->addLayout(row);

    // Stays empty until the first show, when Build_Plan_View receives it as the place for the
    // plan's tabs.
    Pg_Results = Make_Named<QTabWidget>(tab, "Pg_Results");
    box->addWidget(Pg_Results, 1);

    auto* legend = new QHBoxLayout;
    // The five legend fields are handed back through these pointers. legend() later passes them on
    // in the same order to the plan view and to the click test in eventFilter.
    Add_Plan_Legend(tab, legend, this, "Will Call", "Over Booked Will Call",
                    {&Edt_used, &Edt_Available, &Edt_Over, &Edt_will, &edt_will_over});
    legend->addStretch(1);
    box->addLayout(legend);

    connect(btn_recalc, &QPushButton::clicked, this,
            [this] { guarded("btn_recalcClick", [this] { btn_recalcClick(); }); });
    connect(cbx_sch_truck_pnl, &QCheckBox::clicked, this,
            [this](bool on) { Cbx_schedule_only->setChecked(on); });
    connect(slct_disp_pnl_date, &QLineEdit::editingFinished, this, [this] {
        guarded("slct_disp_pnl_dateExit",
                [this] { slct_dispatcherExit(slct_disp_pnl_date, slct_dispatcher); });
    });
    // Typing is copied at once because chosenPlanDispatcher reads the Range tab's picker, not this
    // one. textEdited reports typing but not setText, so the copying in slct_dispatcherExit does
    // not trigger it.
    connect(slct_disp_pnl_date, &QLineEdit::textEdited, this,
            [this](const QString& text) { slct_dispatcher->setText(text); });
    // dateChanged also fires when code sets the date. Places that merely bring this editor in line
    // with the Range tab therefore block its signals.
    connect(dtp_pnl_date, &QDateEdit::dateChanged, this,
            [this] { guarded("dtp_pnl_dateChange", [this] { dtp_pnl_dateChange(); }); });
    slct_disp_pnl_date->OnDblClick = [this](QObject* s) { slct_disp_pnl_date->Do_Select(s); };
    return tab;
}

QWidget* TFrm_Concrete_Plan::buildScheduleTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("Tab_truck_schedule"));
    auto* row = new QHBoxLayout(tab);

    auto* avail = group(tab, "Grp_avail_trucks", "Available Trucks");
    auto* availBox = new QVBoxLayout(avail);
    Pg_avail = Make_Named<QTabWidget>(avail, "Pg_avail");
    auto* availCurr = new QWidget;
    auto* availCurrBox = new QVBoxLayout(availCurr);
    stg_avail_trucks_curr = truckGrid(availCurr, "stg_avail_trucks_curr");
    availCurrBox->addWidget(stg_avail_trucks_curr, 1);
    auto* driver = group(availCurr, "Grp_driver", "Driver");
    auto* driverRow = new QHBoxLayout(driver);
    Select_Driver = Make_Named<TSlctAdo>(driver, "Select_Driver");
    Select_Driver->Sel_Sql = {
        QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
        QString::number(kDriverTable)};
    Select_Driver->Loc_Sql = QStringLiteral(" AND LINEID=");
    Select_Driver->Sel_Code_FNAME = QStringLiteral("Code");
    Select_Driver->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    Select_Driver->OnDblClick = [this](QObject* s) { Select_Driver->Do_Select(s); };
    // The driver's description lands in the name field.
    auto* driverLabel = Make_Named<QLabel>(driver, "Select_Driver_lbl");
    // The hidden label just receives the picker's description; Select_DriverExit copies it into
    // EDT_DRIVER_NAME, where a name can also be typed when no driver code is given.
    driverLabel->hide();
    Select_Driver->DLabel = driverLabel;
    EDT_DRIVER_NAME = lineEdit(driver, "EDT_DRIVER_NAME");
    EDT_DRIVER_NAME->setMaxLength(25);
    btn_def_drv_schedule = Make_Named_Button(driver, "btn_def_drv_schedule", "Def. Schedule");
    btn_def_drv_schedule->setToolTip(
        QStringLiteral("Click to Schedule the Truck and the Driver For the Default shift Length."));
    driverRow->addWidget(Select_Driver);
    driverRow->addWidget(EDT_DRIVER_NAME, 1);
    driverRow->addWidget(btn_def_drv_schedule);
    availCurrBox->addWidget(driver);
    Pg_avail->addTab(availCurr, QStringLiteral("Curr. Dispatcher"));
    // Created without a parent because addTab below gives the grid to Pg_avail, which then owns
    // it.
    stg_avail_trucks_other = truckGrid(nullptr, "stg_avail_trucks_other");
    Pg_avail->addTab(stg_avail_trucks_other, QStringLiteral("Other Dispatchers"));
    availBox->addWidget(Pg_avail);
    row->addWidget(avail, 34);

    auto* scheduled = group(tab, "Grp_scheduled_trucks", "Scheduled Trucks");
    auto* scheduledBox = new QVBoxLayout(scheduled);
    Pg_scheduled = Make_Named<QTabWidget>(scheduled, "Pg_scheduled");
    auto* schedCurr = new QWidget;
    auto* schedCurrBox = new QVBoxLayout(schedCurr);
    stg_scheduled_curr = truckGrid(schedCurr, "stg_scheduled_curr");
    schedCurrBox->addWidget(stg_scheduled_curr, 1);
    btn_remove_from_schedule =
        Make_Named_Button(schedCurr, "btn_remove_from_schedule", "Remove from Schedule");
    btn_save_schdl = Make_Named_Button(schedCurr, "btn_save_schdl", "Save Trucks Schedule");
    schedCurrBox->addLayout(Button_Row({btn_remove_from_schedule, btn_save_schdl}));
    Pg_scheduled->addTab(schedCurr, QStringLiteral("Curr. Dispatcher"));
    Stg_scheduled_other = truckGrid(nullptr, "Stg_scheduled_other");
    Pg_scheduled->addTab(Stg_scheduled_other, QStringLiteral("Other Dispatchers"));
    scheduledBox->addWidget(Pg_scheduled);
    row->addWidget(scheduled, 44);

    auto* required = group(tab, "Grp_req_trucks", "Required Trucks");
    auto* requiredBox = new QVBoxLayout(required);
    stg_req_trucks = truckGrid(required, "stg_req_trucks");
    requiredBox->addWidget(stg_req_trucks, 1);
    pnl_schedule_buttons = Make_Named<QWidget>(required, "pnl_schedule_buttons");
    auto* buttons = new QHBoxLayout(pnl_schedule_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* hours = group(pnl_schedule_buttons, "Grp_hours", "Hours");
    edt_shift_hours = lineEdit(hours, "edt_shift_hours");
    (new QHBoxLayout(hours))->addWidget(edt_shift_hours);
    auto* start = group(pnl_schedule_buttons, "Grp_start_time", "Start Time");
    dtp_schdule_time = Make_Named<QTimeEdit>(start, "dtp_schdule_time");
    dtp_schdule_time->setDisplayFormat(QStringLiteral("HH:mm"));
    (new QHBoxLayout(start))->addWidget(dtp_schdule_time);
    Btn_schedule_truck = Make_Named_Button(pnl_schedule_buttons, "Btn_schedule_truck", "Schedule");
    buttons->addWidget(hours);
    buttons->addWidget(start);
    buttons->addWidget(Btn_schedule_truck);
    requiredBox->addWidget(pnl_schedule_buttons);
    row->addWidget(required, 22);

    connect(stg_req_trucks, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        guarded("stg_req_trucksSelectCell", [&] { stg_req_trucksSelectCell(r); });
    });
    connect(stg_avail_trucks_curr, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        guarded("stg_avail_trucks_currSelectCell", [&] { stg_avail_trucks_currSelectCell(r); });
    });
    connect(Select_Driver, &QLineEdit::editingFinished, this,
            [this] { guarded("Select_DriverExit", [this] { Select_DriverExit(); }); });
    // The shift buttons belong to the current dispatcher's trucks: giveShift takes its truck from
    // that grid. They are hidden while the other dispatchers' page is in front.
    connect(Pg_avail, &QTabWidget::currentChanged, this,
            [this](int index) { pnl_schedule_buttons->setVisible(index == 0); });
    Guarded_Clicks<TFrm_Concrete_Plan>(
        this, {{Btn_schedule_truck, "Btn_schedule_truckClick", &TFrm_Concrete_Plan::Btn_schedule_truckClick},
               {btn_def_drv_schedule, "btn_def_drv_scheduleClick",
                &TFrm_Concrete_Plan::btn_def_drv_scheduleClick}});
    connect(btn_remove_from_schedule, &QPushButton::clicked, this, [this] {
        guarded("btn_remove_from_scheduleClick", [this] { btn_remove_from_scheduleClick(); });
    });
    connect(btn_save_schdl, &QPushButton::clicked, this,
            [this] { guarded("btn_save_schdlClick", [this] { btn_save_schdlClick(); }); });
    return tab;
}

QWidget* TFrm_Concrete_Plan::buildBottomBar() {
    auto* bar = Make_Named<QWidget>(this, "Pn_bottom");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    pnl_new_order = Make_Named<QWidget>(bar, "pnl_new_order");
    auto* orderRow = new QHBoxLayout(pnl_new_order);
    orderRow->setContentsMargins(0, 0, 0, 0);
    cbx_include_new_order = checkBox(pnl_new_order, "cbx_include_new_order", "Include New Order");
    dtp_new_order_time = Make_Named<QTimeEdit>(pnl_new_order, "dtp_new_order_time");
    dtp_new_order_time->setDisplayFormat(QStringLiteral("HH:mm"));
    edt_spacing = lineEdit(pnl_new_order, "edt_spacing");
    edt_spacing->setMaximumWidth(50);
    auto* up = Make_Named<QToolButton>(pnl_new_order, "spinbtn_spacing_up");
    up->setArrowType(Qt::UpArrow);
    auto* down = Make_Named<QToolButton>(pnl_new_order, "spinbtn_spacing_down");
    down->setArrowType(Qt::DownArrow);
    btn_scan = Make_Named_Button(pnl_new_order, "btn_scan", "Scan");
    btn_ok_plan = Make_Named_Button(pnl_new_order, "btn_ok_plan", "Accept");
    orderRow->addWidget(cbx_include_new_order);
    orderRow->addWidget(dtp_new_order_time);
    orderRow->addWidget(new QLabel(QStringLiteral("Spacing"), pnl_new_order));
    orderRow->addWidget(edt_spacing);
    orderRow->addWidget(up);
    orderRow->addWidget(down);
    orderRow->addWidget(btn_scan);
    orderRow->addWidget(btn_ok_plan);
    // Hidden by default; the first show brings the panel up when the opener has passed an order
    // with a number of 1 or more.
    pnl_new_order->hide();
    row->addWidget(pnl_new_order);
    row->addStretch(1);
    lbl_modif_status = Make_Named<QLabel>(bar, "lbl_modif_status");
    lbl_modif_status->setStyleSheet(QStringLiteral("color: red"));
    row->addWidget(lbl_modif_status);
    Btn_save = Make_Named_Button(bar, "Btn_save", "Save");
    BTN_EXIT = Make_Named_Button(bar, "BTN_EXIT", "Exit");
    row->addWidget(Btn_save);
    row->addWidget(BTN_EXIT);

    connect(cbx_include_new_order, &QCheckBox::clicked, this,
            [this] { guarded("cbx_include_new_orderClick", [this] { cbx_include_new_orderClick(); }); });
    // timeChanged also fires for changes made by code, so setNewOrderTime blocks it to move the
    // editor without planning the order again.
    connect(dtp_new_order_time, &QTimeEdit::timeChanged, this,
            [this] { guarded("dtp_new_order_timeChange", [this] { dtp_new_order_timeChange(); }); });
    connect(edt_spacing, &QLineEdit::editingFinished, this,
            [this] { guarded("edt_spacingExit", [this] { edt_spacingExit(); }); });
    connect(up, &QToolButton::clicked, this,
            [this] { guarded("spinbtn_spacingUp", [this] { spinSpacing(1); }); });
    connect(down, &QToolButton::clicked, this,
            [this] { guarded("spinbtn_spacingDown", [this] { spinSpacing(-1); }); });
    connect(btn_scan, &QPushButton::clicked, this,
            [this] { guarded("btn_scanClick", [this] { btn_scanClick(); }); });
    // Accept just ends the dialog with Accepted and writes nothing; storing the plan's orders is
    // left to Btn_save. The opener can read the checked order back through orderToCheck.
    connect(btn_ok_plan, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Btn_save, &QPushButton::clicked, this,
            [this] { guarded("Btn_saveClick", [this] { Btn_saveClick(); }); });
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    return bar;
}

// ---- showing

void TFrm_Concrete_Plan::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The setup below needs the fields the opener sets after construction, so it waits for the
    // first show. std::exchange returns the old flag and sets it in one step; later shows just
    // refresh the clock.
    if (std::exchange(m_shown, true))
        return showClock();
    guarded("FormShow", [this] {
        TXQ_Plan_obj& p = *main_plan_obj;
        // The plan receives pointers to the form's own lists, not copies, so a later change to
        // m_plants or m_brothers is seen by the plan without passing it again.
        p.Plants_Lst_Plan_obj = &m_plants;
        p.Dispatchers_Brothers_Plan_obj = &m_brothers;
        p.current_dispatcher_Plan_obj = Current_Dispatcher;
        p.Local_Plant_Plan_obj = Local_Plant;
        p.Regional_Dispatcher_Plan_obj = Regional_Dispatcher;
        p.is_local_Plan_obj = Is_Local;
        m_view = Build_Plan_View(p, legend(), Pg_Results, this, [this](int index, bool trucks, int frame) {
            frameDoubleClicked(index, trucks, frame);
        });

        // The number of titles decides the column count of its grid and has to agree with the
        // shares in layoutSchedule: five titles for the first grid, five shares there.
        const struct {
            QTableWidget* grid;
            QStringList titles;
        } headings[] = {
            {stg_avail_trucks_curr, {"#", "Truck ID", "Location", "Status", "Driver"}},
            {stg_avail_trucks_other, {"#", "Truck ID", "Location", "Disp.", "Status", "Driver"}},
            {stg_scheduled_curr, {"#", "Truck ID", "Location", "Start", "End", "Driver"}},
            {Stg_scheduled_other, {"#", "Truck ID", "Location", "Disp.", "Start", "End", "Driver"}},
            {stg_req_trucks, {"#", "Location", "Start", "End"}},
        };
        for (const auto& h : headings) {
            QStringList titles;
            for (const QString& t : h.titles)
                titles << Translate_Word(t);
            h.grid->setColumnCount(int(titles.size()));
            h.grid->setHorizontalHeaderLabels(titles);
        }
        Pg_main->setCurrentIndex(0);
        // Forces the layout now, so that the widths Edt_HoursExit measures just below are those of
        // the shown window and not the sizes from before the layout.
        layout()->activate();
        Edt_Hours->setText(QString::number(ini::concrete::demandGraphPeriod()));
        Edt_HoursExit();

        TXq_Order_Obj& o = Order_to_check.order();
        if (o.order_Number >= 1) {
            pnl_new_order->show();
            // The box starts ticked for a number below kUnsavedOrderNumber. setChecked emits no
            // clicked signal, so nothing is added to the plan yet; Build_Plan reads the box when a
            // plan is run.
            cbx_include_new_order->setChecked(o.order_Number < kUnsavedOrderNumber);
            // Without the blocker, filling in the time would run dtp_new_order_timeChange and
            // recalculate before a plan has been built.
            const QSignalBlocker block(dtp_new_order_time);
            dtp_new_order_time->setTime(o.Next_Arrive_Req_DateTime.toTime());
            edt_spacing->setText(QString::number(o.Freq_mins));
        }
        {
            const QSignalBlocker block(dtp_pnl_date);
            dtp_pnl_date->setDate(Dtp_From_Date->date());
        }
        slct_dispatcher->setText(QString::number(Current_Dispatcher));
        slct_dispatcher->Do_Tran(slct_dispatcher);
        slct_disp_pnl_date->setText(slct_dispatcher->text());
        slct_disp_pnl_date->Do_Tran(slct_disp_pnl_date);
        // A plan for today starts with scheduled trucks only, a plan for another day with the box
        // clear. Both boxes are set by hand because their mirroring reacts to clicks alone.
        const bool today = Dtp_From_Date->date() == Now().toDate();
        Cbx_schedule_only->setChecked(today);
        cbx_sch_truck_pnl->setChecked(today);
        showClock();
        // Auto is cleared after the run, not before: while it is set, the handlers for the order
        // under check return early and cannot recalculate in the middle of the first plan.
        if (Auto) {
            Btn_GOClick();
            Auto = false;
        }
    });
}

void TFrm_Concrete_Plan::showClock() {
    const DateTime now = Now();
    StatusBar1->showMessage(Format_Short_Date(now.toDate()) + QStringLiteral("  ") +
                            now.toTime().toString(QStringLiteral("HH:mm:ss")));
}

// The order list opened by frameDoubleClicked is modal, so its changes are noticed here by polling
// its flag. The flag is reset before the work, so a change made during the recalculation is picked
// up by the next tick. The list is rebuilt last, from the recalculated plan.
void TFrm_Concrete_Plan::Timer1Timer() {
    showClock();
    if (Frm_Plan_Orders && Frm_Plan_Orders->data_modified) {
        Frm_Plan_Orders->data_modified = false;
        recalc();
        Frm_Plan_Orders->build_grid();
    }
}

void TFrm_Concrete_Plan::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    guarded("FormResize", [this] {
        layoutSchedule();
        // Before the first plan has been run the graph tabs have nothing to fit, so they are left
        // alone until components_created is set.
        if (components_created && m_view)
            for (int i = 0; i < m_view->tabCount(); ++i)
                m_view->resize_tab_sheet(i);
    });
}

// The shares of each grid add up to a little less than 1, 0.95 for the first, so some width stays
// free beside the columns. There is one share per heading set in showEvent; a new column needs an
// entry in both places.
void TFrm_Concrete_Plan::layoutSchedule() {
    shareColumns(stg_avail_trucks_curr, {0.08, 0.15, 0.24, 0.24, 0.24});
    shareColumns(stg_avail_trucks_other, {0.08, 0.15, 0.24, 0.13, 0.19, 0.19});
    shareColumns(stg_scheduled_curr, {0.06, 0.14, 0.21, 0.15, 0.15, 0.21});
    shareColumns(Stg_scheduled_other, {0.06, 0.14, 0.18, 0.10, 0.14, 0.14, 0.18});
    shareColumns(stg_req_trucks, {0.08, 0.35, 0.24, 0.24});
}

// ---- the period and the plan

FrameLengthFault TFrm_Concrete_Plan::Edt_HoursExit() {
    // The graph area is laid out only once its tab has been shown: until then, the main page's width.
    const int width = Pg_Results->isVisible() ? Pg_Results->width() : Pg_main->width() - 16;
    // Turns the typed hours into a frame length in minutes that suits the given width. On a fault
    // the message is shown, the focus goes back to the field and the earlier frame length stays in
    // force.
    const FrameLength f = Plan_Frame_Length(Edt_Hours->text(), width);
    if (f.fault != FrameLengthFault::None) {
        Show_Msg(Translate_Word(Frame_Length_Message(f.fault)));
        Edt_Hours->setFocus();
        // Mistaken hours also wipe the accepted period, so the check for m_hours in the Go
        // handlers refuses to plan. Other faults keep the last accepted hours.
        if (f.fault == FrameLengthFault::HoursMistaken)
            m_hours = 0;
        return f.fault;
    }
    m_hours = f.hours;
    Time_Frame = f.minutes;
    // The same length as a fraction of a day, the unit of the plan's date arithmetic: 30 minutes
    // become about 0.0208.
    time_frame_length = f.minutes / 1440.0;
    Edt_Time_Frame->setText(QString::number(Time_Frame));
    return f.fault;
}

void TFrm_Concrete_Plan::Btn_GOClick() {
    // Hours too many for the graph: the refused hours are not planned.
    if (Edt_HoursExit() == FrameLengthFault::HoursTooBig)
        return;
    // Catches what the check above lets through: mistaken hours have set m_hours to 0, and without
    // an accepted period there is no frame length either.
    if (m_hours <= 0 || Time_Frame <= 0)
        return Show_Msg(Translate_Word(QStringLiteral("Period is Missing or Mistaken!")));
    Run_Plan();
    Pg_main->setCurrentIndex(1);
    int tab = 0;
    // A local user lands on the tab of the own plant. The search starts at 1 because entry 0 is
    // the overall tab, which also stays chosen when no entry has the plant's number.
    if (Is_Local)
        for (int i = 1; i < int(main_plan_obj->Main_List.size()); ++i)
            if (main_plan_obj->Main_List[size_t(i)]->Plant_Number_main_obj == Local_Plant) {
                tab = i;
                break;
            }
    Pg_Results->setCurrentIndex(tab);
    // From here on resizing may touch the graph tabs and the scan may run, as both need a plan
    // that has been built.
    components_created = true;
    for (int i = 0; i < m_view->tabCount(); ++i)
        m_view->resize_tab_sheet(i);
    layoutSchedule();
}

// The Go of the graph page: the same checks and the same run as Btn_GOClick, but the user stays on
// the tab being looked at.
void TFrm_Concrete_Plan::btn_recalcClick() {
    // Hours too many for the graph: the refused hours are not planned.
    if (Edt_HoursExit() == FrameLengthFault::HoursTooBig)
        return;
    if (m_hours <= 0 || Time_Frame <= 0)
        return Show_Msg(Translate_Word(QStringLiteral("Period is Missing or Mistaken!")));
    Run_Plan();
    components_created = true;
    for (int i = 0; i < m_view->tabCount(); ++i)
        m_view->resize_tab_sheet(i);
}

// Takes the period from the screen: 36 hours are 1.5 days after midnight of the chosen date. The
// grids are filled last because they read the truck lists that Build_Plan loads.
void TFrm_Concrete_Plan::Run_Plan() {
    Start_DateTime = DateTime::fromDate(Dtp_From_Date->date());
    End_DateTime = Start_DateTime.addDays(m_hours / 24.0);
    main_plan_obj->Display_mode = rdb_scheduled->isChecked() ? 1 : 0;
    Build_Plan();
    Fill_Truck_Grids();
}

int TFrm_Concrete_Plan::chosenPlanDispatcher() const {
    return pickerCode(slct_dispatcher, Current_Dispatcher);
}

void TFrm_Concrete_Plan::Build_Plan() {
    TXQ_Plan_obj& p = *main_plan_obj;
    TXq_Order_Obj& o = Order_to_check.order();
    const bool underCheck = o.order_Number >= 1;
    // The order belongs to the form, so it leaves the plan before resetPlan empties it; it is put
    // back further down if its box is ticked.
    if (underCheck)
        Order_to_check.exclude(p);
    resetPlan(p);

    // Stands for "no load yet". Each order built below reports a load time, and the earliest of
    // them later decides where the plan starts.
    DateTime earliest(kNoPlannedLoad);
    auto earlier = [&earliest](DateTime t) {
        if (t < earliest)
            earliest = t;
    };
    const int scheduleTab = Pg_main->indexOf(Tab_truck_schedule);
    if (orders_list_active) {
        // A plan of hand-picked orders has no truck schedule page, so the tab is hidden; the
        // normal branch decides about it anew.
        Pg_main->setTabVisible(scheduleTab, false);
        TQZRZQQuery* q = Qry_selected_orders.get();
        auto addRow = [&] {
            earlier(p.Build_Order_objects(int(q->FieldByName(QStringLiteral("COR_PLANT")).AsInteger()),
                                          int(q->FieldByName(QStringLiteral("COR_NUMBER")).AsInteger()),
                                          false));
        };
        if (cbx_select_all->isChecked()) {
            if (q->Active())
                for (q->First(); !q->Eof(); q->Next())
                    addRow();
        } else {
            // A view has no selection model until it gets a model, hence the test. An empty
            // selection is reported, but the plan is still built, without orders from the list.
            QModelIndexList rows = Dbg_Active_Orders->selectionModel()
                                       ? Dbg_Active_Orders->selectionModel()->selectedRows()
                                       : QModelIndexList{};
            if (rows.isEmpty())
                Show_Msg(Translate_Word(QStringLiteral("No orders selected")));
            for (const QModelIndex& r : rows) {
                // Record numbers count from 1 and model rows from 0, so the first row of the list
                // is record 1.
                q->setRecNo(r.row() + 1);
                addRow();
            }
        }
    } else {
        earliest = p.Build_Order_objects(0, 0, true);
        // The schedule is saved under Current_Dispatcher, so a local user sees the page just for
        // that dispatcher; a user who is not local has it for whichever dispatcher is chosen.
        Pg_main->setTabVisible(scheduleTab, chosenPlanDispatcher() == Current_Dispatcher || !Is_Local);
    }

    if (underCheck) {
        // The time between loading and arrival, in days, is taken before either is changed.
        // Loading at 08:00 for 08:45 gives 45 minutes, so a new arrival at 10:00 moves the loading
        // to 09:15.
        const double lead = o.Next_Arrive_Req_DateTime.days() - o.Next_Load_Req_DateTime.days();
        const DateTime arrival = DateTime::fromDateAndTime(Dtp_From_Date->date(), dtp_new_order_time->time());
        o.Next_Arrive_Req_DateTime = arrival;
        o.Next_Load_Req_DateTime = arrival.addDays(-lead);
        o.end_period_time = p.End_DateTime_Plan_obj;
        const int tab = Pg_Results->currentIndex();
        // A user who is not local and has a plant's tab in front checks the order against that
        // plant. Tab 0 names no single plant and leaves the order's plant as it is.
        if (!Is_Local && Pg_main->currentIndex() == 1 && tab > 0 && tab < int(p.Main_List.size())) {
            const int plant = p.Main_List[size_t(tab)]->Plant_Number_main_obj;
            if (plant != o.req_plant) {
                o.req_plant = plant;
                // Without a trip time fixed on the order, the trip depends on the plant, so the
                // loading time is worked out again from the new plant. With a fixed one, the lead
                // taken above still holds.
                if (o.order_def_trip_time == 0) {
                    int trip = 0;
                    o.Next_Load_Req_DateTime = Calc_Load_Start_Time(
                        0, plant, TripKey{o.Walkin_Branch, o.Cust_Code, o.Site, o.destination}, arrival,
                        trip);
                }
            }
        }
        // An empty picker or one without a number leaves the dispatcher that the order already
        // has.
        if (!slct_disp_pnl_date->text().trimmed().isEmpty())
            o.order_Dispatcher = pickerCode(slct_disp_pnl_date, o.order_Dispatcher);
        Order_to_check.exclude(p);
        // Counts even when the box is not ticked, so the plan's start already allows for the order
        // if it is included later without a new run.
        earlier(o.Next_Load_Req_DateTime);
        if (cbx_include_new_order->isChecked())
            Order_to_check.include(p);
    }

    // The start can move away from midnight to suit the earliest load. The end is computed from
    // the moved start, so the plan keeps its length of m_hours.
    p.Start_DateTime_Plan_obj = Plan_Start_For_Orders(Start_DateTime, earliest);
    p.End_DateTime_Plan_obj = p.Start_DateTime_Plan_obj.addDays(m_hours / 24.0);
    // The order matters: the plan prepares its own entries and trucks first, then the view builds
    // its tabs from the plan, and recalc comes last because it draws the graph on those tabs.
    p.build_screen();
    p.Get_Trucks();
    m_view->build_screen();
    recalc();
}

// The plan emptied and set to the screen's day, frame length, hours, dispatcher and plants.
void TFrm_Concrete_Plan::resetPlan(TXQ_Plan_obj& p) {
    p.Do_Clear();
    p.Start_DateTime_Plan_obj = Start_DateTime;
    // A provisional end of one day, in force while the orders are being read; Build_Plan sets the
    // end that follows from the hours afterwards.
    p.End_DateTime_Plan_obj = Start_DateTime.addDays(1);
    p.time_frame_length_Plan_obj = time_frame_length;
    p.time_frame_length_plan_obj_mins = Time_Frame;
    p.Hours_Plan_obj = m_hours;
    p.Dispatchers_Brothers_Plan_obj = &m_brothers;
    // May differ from the Current_Dispatcher set on the first show: a plan can be run for another
    // dispatcher by changing the picker.
    p.current_dispatcher_Plan_obj = chosenPlanDispatcher();
    p.Plants_Lst_Plan_obj = &m_plants;
}

// Works the plan out again from its objects in memory, without reading orders anew, and reports in
// red whether data was modified. The view is tested because it does not exist before the first
// show.
void TFrm_Concrete_Plan::recalc() {
    const bool modified = main_plan_obj->Recalc_objects(Cbx_schedule_only->isChecked());
    lbl_modif_status->setText(modified ? Translate_Word(QStringLiteral("Modifications Were Done to the Data"))
                                       : QString());
    if (m_view)
        m_view->Build_graph();
}

// ---- the order selection list

void TFrm_Concrete_Plan::hideOrdersList() {
    // Returns to planning without a list. Clearing orders_list_active is what makes the next
    // Build_Plan read the orders itself again and reconsider the schedule tab.
    Dbg_Active_Orders->hide();
    Qry_selected_orders->Close();
    QBF_selected_orders->hide();
    cbx_select_all->hide();
    btn_activate_orders->setText(Translate_Word(QStringLiteral("Activate")));
    orders_list_active = false;
}

void TFrm_Concrete_Plan::btn_activate_ordersClick() {
    // The button is a switch: a second press closes the list, and its caption follows the state.
    if (orders_list_active)
        return hideOrdersList();
    if (Plan_orders_view_tbl <= 0)
        return Show_Msg(Translate_Word(QStringLiteral("Order selection option not installed")) +
                        QStringLiteral("(INI:[CONCRETE,PLAN_ORDERS_VIEW_TBL])"));
    orders_list_active = true;
    btn_activate_orders->setText(Translate_Word(QStringLiteral("DeActivate")));
    // A new panel drops the buttons made for the previous list together with their connections;
    // reusing the old one would add a second set.
    delete Pn_orders_bottom;
    Pn_orders_bottom = new QWidget(Dbg_Active_Orders->parentWidget());
    Pn_orders_bottom->setObjectName(QStringLiteral("Pn_orders_bottom"));
    Dbg_Active_Orders->parentWidget()->layout()->addWidget(Pn_orders_bottom);
    // The old model goes first because it points to the query that the next line replaces and
    // destroys.
    delete m_ordersModel;
    Qry_selected_orders = std::make_unique<TQZRZQQuery>();
    m_ordersModel = new QueryTableModel(Qry_selected_orders.get(), nullptr);

    const DateTime day = DateTime::fromDate(Dtp_From_Date->date());
    const QString next = Sql_Date(0, day.addDays(1));
    // For today there is no lower limit, so orders whose next supply time already lies in the past
    // are listed as well. Another day is limited on both sides: for the 5th, from the 5th up to
    // the 6th.
    QString condition =
        Dtp_From_Date->date() == Now().toDate()
            ? QStringLiteral(" ACO_NEXT_SUPP_REQ <=") + next + QStringLiteral(" And ACO_ACTIVE >='F'")
            : QStringLiteral(" ACO_NEXT_SUPP_REQ>=") + Sql_Date(0, day) +
                  QStringLiteral(" and ACO_NEXT_SUPP_REQ <=") + next +
                  QStringLiteral(" And ACO_ACTIVE >='F'");
    // Without a code the list covers all dispatchers. This differs from the plan itself, where
    // chosenPlanDispatcher falls back to Current_Dispatcher.
    const int dispatcher = pickerCode(slct_dispatcher, 0);
    if (dispatcher > 0)
        condition += QStringLiteral(" AND ACO_DISPATCHER = ") + QString::number(dispatcher);
    QVariantList values{condition};
    Build_GrID_Sql_API(Dbg_Active_Orders, Dbg_Active_Orders->parentWidget(), Pn_orders_bottom, true, false,
                       QString(), QString(), values, Plan_orders_view_tbl, false, m_ordersModel,
                       Qry_selected_orders.get());
    // The buttons exist once the grid has been built, so they are connected here. The name is
    // copied into the handler, and a name that is no sub-table button does nothing.
    for (QPushButton* b : Pn_orders_bottom->findChildren<QPushButton*>())
        connect(b, &QPushButton::clicked, this, [this, name = b->objectName()] {
            guarded("Tbl_Btn_Click", [this, name] {
                int kind = 0, field = 0;
                if (Sub_Table_Button_Numbers(name, kind, field))
                    Report_Service().Exec_Sub_Tbl_Btn(kind, field, Plan_orders_view_tbl,
                                                      Qry_selected_orders.get());
            });
        });
    Dbg_Active_Orders->show();
    QBF_selected_orders->show();
    cbx_select_all->show();
}

// ---- pickers, dates and legend

void TFrm_Concrete_Plan::slct_dispatcherExit(TSlctAdo* from, TSlctAdo* to) {
    // A code that cannot be translated stays in its own picker and is not carried to the other
    // one. setText does not emit editingFinished, so the two pickers do not call each other in a
    // loop.
    if (!from->Do_Tran(from))
        return;
    to->setText(from->text());
    to->Do_Tran(to);
}

void TFrm_Concrete_Plan::Dtp_From_DateExit() {
    const QDate today = Now().toDate();
    // Planning does not go back in time: a date before today is raised to today, and the other
    // controls follow the corrected date.
    if (Dtp_From_Date->date() < today)
        Dtp_From_Date->setDate(today);
    {
        // Blocked because dtp_pnl_dateChange would close an active order list and move the order
        // under check, while here the date merely has to match.
        const QSignalBlocker block(dtp_pnl_date);
        dtp_pnl_date->setDate(Dtp_From_Date->date());
    }
    const bool isToday = Dtp_From_Date->date() == today;
    Cbx_schedule_only->setChecked(isToday);
    cbx_sch_truck_pnl->setChecked(isToday);
}

void TFrm_Concrete_Plan::dtp_pnl_dateChange() {
    // The list was selected for the previous date, so it is closed before the new date takes
    // effect.
    hideOrdersList();
    Dtp_From_Date->setDate(dtp_pnl_date->date());
    const bool isToday = dtp_pnl_date->date() == Now().toDate();
    Cbx_schedule_only->setChecked(isToday);
    cbx_sch_truck_pnl->setChecked(isToday);
    TXq_Order_Obj& o = Order_to_check.order();
    if (o.order_Number >= 1) {
        // The order moves to the new day with its lead unchanged: a load at 06:20 for an arrival
        // at 07:00 keeps its 40 minutes on the new date.
        const double lead = o.Next_Arrive_Req_DateTime.days() - o.Next_Load_Req_DateTime.days();
        o.Next_Arrive_Req_DateTime =
            DateTime::fromDateAndTime(dtp_pnl_date->date(), dtp_new_order_time->time());
        o.Next_Load_Req_DateTime = o.Next_Arrive_Req_DateTime.addDays(-lead);
    }
}

bool TFrm_Concrete_Plan::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, so the legend field does not handle the click itself as
    // well.
    if (Legend_Clicked(legend(), watched, event, this))
        return true;
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFrm_Concrete_Plan::legendClick(QLineEdit* edit) {
    Pick_Legend_Color(edit, this);
}

// ---- loads of a frame

void TFrm_Concrete_Plan::frameDoubleClicked(int index, bool trucksGrid, int frame) {
    // Opens the orders behind one time frame. The index is a position in Main_List, the same
    // numbering as the tabs; out-of-range positions and entries without orders open nothing.
    TXQ_Plan_obj& p = *main_plan_obj;
    if (index < 0 || index >= int(p.Main_List.size()))
        return;
    TXq_Main_Obj& e = *p.Main_List[size_t(index)];
    if (e.Orders_List_main_obj.size() == 0)
        return;
    auto& frames = trucksGrid ? e.Time_frames_List_Truck_loads : e.Time_frames_List_Loads;
    if (frame < 0 || frame >= frames.size())
        return;
    auto* list = new TFrm_Plan_Orders(this);
    // Kept in the member so that Timer1Timer can see the list while Show_Modal is still running
    // and redraw the graph behind it.
    Frm_Plan_Orders = list;
    list->is_local = Is_Local;
    list->active_dispatcher = p.current_dispatcher_Plan_obj;
    list->From_Cus_Order = From_Cus_Order;
    list->Plan = &p;
    list->Local_plant = Local_Plant;
    list->Dispatchers_list = &m_brothers;
    list->plants_list = &m_plants;
    list->Time_Frame = frames.at(frame);
    // Frames of the truck graph are for looking: changes are allowed just for a list opened from
    // the loads graph.
    list->Can_modify_all_data = !trucksGrid;
    list->can_modify_load_data = !trucksGrid;
    Show_Modal(list);
    // Read before the list is deleted. When it is set, a recalculation is not enough and the whole
    // plan is built anew.
    const bool reopen = list->Is_Was_In_Order;
    delete list;
    if (reopen)
        Btn_GOClick();
}

// ---- the order under check

int TFrm_Concrete_Plan::Order_to_check_number() const {
    return const_cast<TOrder_Under_Check&>(Order_to_check).order().order_Number;
}

void TFrm_Concrete_Plan::cbx_include_new_orderClick() {
    if (Order_to_check_number() < 1 || Auto)
        return;
    TXQ_Plan_obj& p = *main_plan_obj;
    // Acts when the box and the plan disagree. If they already agree, the handler returns without
    // a recalculation, so the scan can call it after setting the box and the order is not included
    // twice.
    if (cbx_include_new_order->isChecked() && !Order_to_check.included()) {
        Order_to_check.include(p);
    } else if (!cbx_include_new_order->isChecked() && Order_to_check.included()) {
        Order_to_check.exclude(p);
    } else {
        return;
    }
    recalc();
}

DateTime TFrm_Concrete_Plan::newOrderArrival() const {
    const DateTime current = const_cast<TOrder_Under_Check&>(Order_to_check).order().Next_Arrive_Req_DateTime;
    // The editor holds a time without a day. The day comes from the order's present arrival, or
    // from the screen's date if there is none, so an order planned for the next day stays there
    // when its time is changed.
    const QDate day = current.isNull() ? Dtp_From_Date->date() : current.toDate();
    return DateTime::fromDateAndTime(day, dtp_new_order_time->time());
}

void TFrm_Concrete_Plan::planNewOrderAt(DateTime arrival) {
    Order_to_check.arriveAt(arrival, main_plan_obj->End_DateTime_Plan_obj);
    recalc();
}

void TFrm_Concrete_Plan::dtp_new_order_timeChange() {
    // While the order is not in the plan a new time has nothing to recalculate; Build_Plan reads
    // the editor itself on the next run.
    if (Order_to_check_number() < 1 || Auto || !cbx_include_new_order->isChecked())
        return;
    planNewOrderAt(newOrderArrival());
}

void TFrm_Concrete_Plan::edt_spacingExit() {
    if (Order_to_check_number() < 1 || Auto || !cbx_include_new_order->isChecked())
        return;
    TXq_Order_Obj& o = Order_to_check.order();
    bool ok = false;
    const int minutes = edt_spacing->text().trimmed().toInt(&ok);
    // A text that is no number leaves the order's spacing unchanged. Freq_time is the same spacing
    // in days, so 15 minutes become about 0.0104, and both have to change together.
    if (ok)
        o.Freq_mins = minutes;
    o.Freq_time = o.Freq_mins / 1440.0;
    planNewOrderAt(o.Next_Arrive_Req_DateTime);
}

void TFrm_Concrete_Plan::spinSpacing(int step) {
    bool ok = false;
    const int minutes = edt_spacing->text().trimmed().toInt(&ok);
    // An empty or unreadable field counts as 0, so one step up from it gives 1, and from 20 gives
    // 21. The exit handler is called directly because setText does not emit editingFinished.
    edt_spacing->setText(QString::number((ok ? minutes : 0) + step));
    edt_spacingExit();
}

// Moves the editor without a signal; otherwise each step of the scan would plan the order and draw
// the graph through dtp_new_order_timeChange.
void TFrm_Concrete_Plan::setNewOrderTime(DateTime t) {
    const QSignalBlocker block(dtp_new_order_time);
    dtp_new_order_time->setTime(t.toTime());
}

int TFrm_Concrete_Plan::watchedPlant() const {
    const TXQ_Plan_obj& p = *main_plan_obj;
    const int reqPlant = const_cast<TOrder_Under_Check&>(Order_to_check).order().req_plant;
    const int tab = Pg_Results->currentIndex();
    // A user who is not local and looks at a tab with another plant number than the order's is
    // scanning for what that tab shows, so no single plant is watched and the tab stays.
    if (!Is_Local && tab >= 0 && tab < int(p.Main_List.size()) &&
        p.Main_List[size_t(tab)]->Plant_Number_main_obj != reqPlant)
        return 0;
    // Brings the order's plant to the front as a side effect, so the user sees the graph that the
    // scan is judged by.
    for (size_t i = 1; i < p.Main_List.size(); ++i)
        if (p.Main_List[i]->Plant_Number_main_obj == reqPlant) {
            Pg_Results->setCurrentIndex(int(i));
            return reqPlant;
        }
    return 0; // no tab shows the plant: "Main"
}

void TFrm_Concrete_Plan::btn_scanClick() {
    // Scanning shifts the order within a plan that has been built, so it needs an order and at
    // least one finished run.
    if (Order_to_check_number() < 1 || !components_created)
        return;
    TXQ_Plan_obj& p = *main_plan_obj;
    const int plant = watchedPlant();
    const QTime before = dtp_new_order_time->time();
    ScanSteps steps;
    // setChecked emits no clicked signal, so the handler is called explicitly to really add the
    // order to the plan or take it out.
    steps.include = [this](bool include) {
        cbx_include_new_order->setChecked(include);
        cbx_include_new_orderClick();
    };
    steps.arriveAt = [this](DateTime arrival) {
        setNewOrderTime(arrival);
        Order_to_check.arriveAt(arrival, main_plan_obj->End_DateTime_Plan_obj);
        // The graph is drawn once, when the scan ends.
        const bool modified = main_plan_obj->Recalc_objects(Cbx_schedule_only->isChecked());
        lbl_modif_status->setText(
            modified ? Translate_Word(QStringLiteral("Modifications Were Done to the Data")) : QString());
    };
    // Returns the overbooked loads first and the trucks second, for the watched plant or, with 0,
    // for the whole plan.
    steps.overbooked = [&p, plant] {
        int loads = 0, trucks = 0;
        p.is_overbooked(plant, loads, trucks);
        return std::make_pair(loads, trucks);
    };
    Pg_main->setCurrentIndex(1);
    const std::optional<DateTime> found = Scan_For_Start(newOrderArrival(), p.End_DateTime_Plan_obj, steps);
    if (!found) {
        // No start was found up to the plan's end, so the time shown before the scan comes back,
        // silently, because the line below plans the order anyway.
        const QSignalBlocker block(dtp_new_order_time);
        dtp_new_order_time->setTime(before);
    }
    // Runs in both outcomes: it places the order at the time now shown and draws the graph that
    // the arrival steps left undrawn.
    planNewOrderAt(newOrderArrival());
}

// ---- saving

void TFrm_Concrete_Plan::Btn_saveClick() {
    lbl_modif_status->clear();
    Save_Plan_Orders(*main_plan_obj, Is_Local);
    // Set after the save, so an error thrown while saving leaves the board's refresh flag
    // untouched.
    appContext().Force_Board_Refresh = true;
}

// ---- the truck schedule tab

void TFrm_Concrete_Plan::Fill_Truck_Grids() {
    // The leading colons pick the free function instead of this method of the same name. m_grids
    // is replaced before the grids are filled, because the select handlers translate a row through
    // it.
    m_grids = ::Fill_Truck_Grids(*main_plan_obj);
    fillGrid(stg_avail_trucks_curr, m_grids.availableOwn);
    fillGrid(stg_avail_trucks_other, m_grids.availableOther);
    fillGrid(stg_scheduled_curr, m_grids.scheduledOwn);
    fillGrid(Stg_scheduled_other, m_grids.scheduledOther);
    fillGrid(stg_req_trucks, m_grids.required);
    if (!m_grids.availableOwn.isEmpty()) {
        // The handler is also called directly, so the driver fields are filled even if Qt sees no
        // change of the current cell.
        stg_avail_trucks_curr->setCurrentCell(0, 0);
        stg_avail_trucks_currSelectCell(0);
    }
    if (!m_grids.required.isEmpty()) {
        stg_req_trucks->setCurrentCell(0, 0);
        stg_req_trucksSelectCell(0);
    }
}

Txq_schdl_truck_obj* TFrm_Concrete_Plan::chosenAvailable() const {
    const int r = stg_avail_trucks_curr->currentRow();
    if (r < 0 || r >= m_grids.availableOwn.size())
        return nullptr;
    // Goes from the row to its key and from the key to the truck at each call, so no pointer is
    // kept across a recalculation. Without a row, or with a key the plan no longer has, the result
    // is null.
    const int i = main_plan_obj->Trucks_list_Plan_obj.indexOf(m_grids.availableOwn[r].key);
    return i < 0 ? nullptr : main_plan_obj->Trucks_list_Plan_obj.at(i);
}

Txq_schdl_truck_obj* TFrm_Concrete_Plan::chosenRequired() const {
    const int r = stg_req_trucks->currentRow();
    if (r < 0 || r >= m_grids.required.size())
        return nullptr;
    // The same path as for the available trucks, but through the plan's separate list of required
    // trucks.
    const int i = main_plan_obj->Req_Trucks_list.indexOf(m_grids.required[r].key);
    return i < 0 ? nullptr : main_plan_obj->Req_Trucks_list.at(i);
}

void TFrm_Concrete_Plan::stg_req_trucksSelectCell(int row) {
    // The row serves as a check, for instance against the -1 of a grid without a current cell. The
    // truck itself comes from the grid's current row, which Qt has already moved when the signal
    // arrives.
    if (row < 0 || row >= m_grids.required.size())
        return;
    const Txq_schdl_truck_obj* t = chosenRequired();
    if (!t)
        return;
    edt_shift_hours->setText(QString::number(Required_Truck_Hours(*t)));
    dtp_schdule_time->setTime(t->ST_start.toTime());
}

void TFrm_Concrete_Plan::stg_avail_trucks_currSelectCell(int row) {
    if (row < 0 || row >= m_grids.availableOwn.size())
        return;
    const Txq_schdl_truck_obj* t = chosenAvailable();
    if (!t)
        return;
    // A truck without a driver code shows an empty field, not 0. The name is set before
    // Select_DriverExit, which replaces it if the code is known and otherwise leaves it open for
    // typing.
    Select_Driver->setText(t->ST_Driver_code > 0 ? QString::number(t->ST_Driver_code) : QString());
    EDT_DRIVER_NAME->setText(t->ST_Driver_name);
    Select_DriverExit();
}

void TFrm_Concrete_Plan::Select_DriverExit() {
    // A known code decides the name, so the name field is filled from it and locked. Without a
    // code, or with one that is not found, the name can be typed.
    if (pickerCode(Select_Driver, 0) > 0 && Select_Driver->Do_Tran(Select_Driver)) {
        EDT_DRIVER_NAME->setText(Select_Driver->DLabel->text());
        EDT_DRIVER_NAME->setEnabled(false);
    } else {
        EDT_DRIVER_NAME->setEnabled(true);
    }
}

void TFrm_Concrete_Plan::giveShift(double hours) {
    Txq_schdl_truck_obj* truck = chosenAvailable();
    const Txq_schdl_truck_obj* required = chosenRequired();
    if (!truck || !required)
        return;
    const TXQ_Plan_obj& p = *main_plan_obj;
    // The shift begins on the plan's start day at the time in the editor, which selecting a
    // required truck has preset.
    const DateTime start =
        DateTime::fromDateAndTime(p.Start_DateTime_Plan_obj.toDate(), dtp_schdule_time->time());
    Give_Truck_Shift(*truck, *required, start, hours, p.Start_DateTime_Plan_obj, pickerCode(Select_Driver, 0),
                     EDT_DRIVER_NAME->text());
    // Passes true whatever the box Cbx_schedule_only says, unlike recalc. The grids are filled
    // again afterwards because the truck's place in them follows from its shift; the first rows
    // become current again.
    main_plan_obj->Recalc_objects(true);
    if (m_view)
        m_view->Build_graph();
    Fill_Truck_Grids();
}

void TFrm_Concrete_Plan::Btn_schedule_truckClick() {
    if (!chosenAvailable() || !chosenRequired())
        return;
    const std::optional<double> hours =
        Shift_Hours_To_Give(edt_shift_hours->text(), Driver_Shift_Limits(pickerCode(Select_Driver, 0)));
    // No value means there are no hours to give, so the truck keeps its present state.
    if (!hours)
        return;
    // The field shows the hours actually given when they differ from the typed ones, rounded to
    // hundredths: 8.3333 appears as 8.33. giveShift still receives the unrounded value.
    if (edt_shift_hours->text().trimmed().toDouble() != *hours)
        edt_shift_hours->setText(QString::number(Round_By(QStringLiteral("R"), *hours, 0.01)));
    giveShift(*hours);
}

void TFrm_Concrete_Plan::btn_def_drv_scheduleClick() {
    if (!chosenAvailable() || !chosenRequired())
        return;
    // Here the length comes from the driver's default shift, with the typed hours passed along;
    // the start time is still the one in the editor.
    const std::optional<double> hours =
        Default_Shift_Hours(pickerCode(Select_Driver, 0), edt_shift_hours->text());
    if (hours)
        giveShift(*hours);
}

void TFrm_Concrete_Plan::btn_remove_from_scheduleClick() {
    const int r = stg_scheduled_curr->currentRow();
    if (r < 0 || r >= m_grids.scheduledOwn.size())
        return;
    // The row is translated by its key, as in chosenAvailable; a key that is no longer in the
    // plan's list ends the action without a change.
    const int i = main_plan_obj->Trucks_list_Plan_obj.indexOf(m_grids.scheduledOwn[r].key);
    if (i < 0)
        return;
    Remove_Truck_Shift(*main_plan_obj->Trucks_list_Plan_obj.at(i));
    main_plan_obj->Recalc_objects(true);
    if (m_view)
        m_view->Build_graph();
    Fill_Truck_Grids();
}

void TFrm_Concrete_Plan::btn_save_schdlClick() {
    // Saves for the date on the Range tab and under the current dispatcher. Failures come back as
    // texts and are shown one by one.
    const QStringList failures =
        Save_Truck_Schedule(*main_plan_obj, DateTime::fromDate(Dtp_From_Date->date()), Current_Dispatcher);
    for (const QString& f : failures)
        Show_Msg(f);
}

// Filled by position, so the order has to match the members of PlanLegend.
PlanLegend TFrm_Concrete_Plan::legend() const {
    return {Edt_used, Edt_Available, Edt_Over, Edt_will, edt_will_over};
}
