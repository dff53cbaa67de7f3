/*
 * Edits which trucks work for a dispatcher on a chosen day. Do_Apply opens the plan list and,
 * beside it, either the available or the scheduled trucks; each list is a query with its own grid
 * model. A button opens the entry or the leave panel and sets a mode flag, and the panel's OK
 * button reads that flag, passes the values to the work-plan functions, reopens the lists, closes
 * the panel and then shows the failures. The row a button acts on is the current record of the
 * list's query. The board's refresh is held back from construction until the dialog is done or
 * destroyed.
 */
#include "dispatch/forms/trucks/work_plan_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/dispatch/dispatchers.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/lookup_box.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kInWorkPlan = QStringLiteral("IN_WORK_PLAN");

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Gives the plants of one zone under the names CODE and NAME. The statement has to end in its
// where clause, because the plant boxes are made with the addition " and B_P_NUM=", which
// continues it.
QString zonePlantsSql(int zone) {
    return QStringLiteral("Select B_P_NUM as  CODE , B_P_NAME as NAME from ") + Plant_Row_Shape().table() +
           QStringLiteral("  where B_P_ZONE = ") + QString::number(zone);
}

// With multi set, several rows can be chosen, which the multi entry and multi leave buttons need.
// Editing in the cells is off, so changes go through the panels.
QTableView* namedGrid(QWidget* parent, const char* name, bool multi) {
    auto* g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The columns come from table views, so a field may be absent; it then reads as 0, which the
// callers treat as no truck, driver or plant.
int fieldInt(TQZRZQQuery* q, const char* name) {
    return q->hasField(QLatin1String(name)) ? int(q->FieldByName(QLatin1String(name)).AsInteger()) : 0;
}
// The text partner of fieldInt: an absent field reads as an empty string.
QString fieldText(TQZRZQQuery* q, const char* name) {
    return q->hasField(QLatin1String(name)) ? q->FieldByName(QLatin1String(name)).AsString() : QString();
}
// True when there is a current row to act on. The handlers test this first, as a list may be
// unopened, closed after a failed reopen, or empty.
bool usable(TQZRZQQuery* q) {
    return q && q->Active() && !q->IsEmpty();
}
} // namespace

TFrm_Work_Plan::TFrm_Work_Plan(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Work_Plan"));
    setWindowTitle(QStringLiteral("Trucks/Drivers Schedule"));
    // Read before anything else, since it names the views that the lists are built from and the
    // local plant.
    m_setup = Read_Work_Plan_Setup();

    Pgc_Main = Make_Named<QTabWidget>(this, "Pgc_Main");
    Ts_Date = new QWidget;
    Ts_Date->setObjectName(QStringLiteral("Ts_Date"));
    Dtp_Date = Make_Named<QDateEdit>(Ts_Date, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Chk_Schedule = new QCheckBox(QStringLiteral("Schedule ?"), Ts_Date);
    Chk_Schedule->setObjectName(QStringLiteral("Chk_Schedule"));
    Btn_Apply = Make_Named_Button(Ts_Date, "Btn_Apply", "Apply");
    auto* dateLayout = new QHBoxLayout(Ts_Date);
    dateLayout->addWidget(Dtp_Date);
    dateLayout->addWidget(Chk_Schedule);
    dateLayout->addWidget(Btn_Apply);
    dateLayout->addStretch(1);

    Ts_Work_Plan = new QWidget;
    Ts_Work_Plan->setObjectName(QStringLiteral("Ts_Work_Plan"));
    // Both sides must be built before the connections and the panel clearing below.
    // Clear_Entry_Panel, for one, also resets Cmb_New_Status, which buildPlanSide makes.
    QWidget* trucksSide = buildTrucksSide();
    QWidget* planSide = buildPlanSide();
    auto* schedLayout = new QHBoxLayout(Ts_Work_Plan);
    schedLayout->addWidget(trucksSide, 1);
    schedLayout->addWidget(planSide, 1);

    Pgc_Main->addTab(Ts_Date, Translate_Word(QStringLiteral("Date")));
    Pgc_Main->addTab(Ts_Work_Plan, Translate_Word(QStringLiteral("Schedule")));

    Btn_exit = Make_Named_Button(this, "Btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pgc_Main, 1);
    layout->addLayout(Button_Row({Btn_exit}));
    layout->addWidget(StatusBar1);
    resize(1100, 700);

    // Ties a button to a member function through guarded, with the given name passed along as the
    // place.
    auto on = [this](QPushButton* b, const char* where, void (TFrm_Work_Plan::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, handler] { guarded(where, [&] { (this->*handler)(); }); });
    };
    on(Btn_Apply, "Btn_ApplyClick", &TFrm_Work_Plan::Btn_ApplyClick);
    on(btn_all_avail, "btn_all_availClick", &TFrm_Work_Plan::btn_all_availClick);
    on(Btn_Leave, "Btn_LeaveClick", &TFrm_Work_Plan::Btn_LeaveClick);
    on(btn_leave_all_truck, "btn_leave_all_truckClick", &TFrm_Work_Plan::btn_leave_all_truckClick);
    on(btn_multi_leave, "Multiple_Truck_Leave", &TFrm_Work_Plan::Multiple_Truck_Leave);
    on(Btn_Trans, "Btn_TransClick", &TFrm_Work_Plan::Btn_TransClick);
    on(btn_change_status, "btn_change_statusClick", &TFrm_Work_Plan::btn_change_statusClick);
    on(Btn_Ok_Leave, "Btn_Ok_LeaveClick", &TFrm_Work_Plan::Btn_Ok_LeaveClick);
    on(Btn_Cancel_Leave, "Btn_Cancel_LeaveClick", &TFrm_Work_Plan::Btn_Cancel_LeaveClick);
    on(btn_remove_schdld, "btn_remove_schdldClick", &TFrm_Work_Plan::btn_remove_schdldClick);
    on(Btn_Entry, "Btn_EntryClick", &TFrm_Work_Plan::Btn_EntryClick);
    on(btn_entry_all, "btn_entry_allDblClick", &TFrm_Work_Plan::btn_entry_allDblClick);
    on(Btn_Default, "Btn_DefaultClick", &TFrm_Work_Plan::Btn_DefaultClick);
    on(btn_mutilple_entry, "btn_mutilple_entryClick", &TFrm_Work_Plan::btn_mutilple_entryClick);
    on(Btn_Ok_Entry, "Btn_Ok_EntryClick", &TFrm_Work_Plan::Btn_Ok_EntryClick);
    on(Btn_Calcel_Entry, "Btn_Calcel_EntryClick", &TFrm_Work_Plan::Btn_Calcel_EntryClick);
    connect(Btn_exit, &QPushButton::clicked, this, [this] { close(); });
    connect(Dtp_Date, &QDateEdit::editingFinished, this,
            [this] { guarded("Dtp_DateExit", [this] { Dtp_DateExit(); }); });
    connect(Select_dispatcher, &QLineEdit::editingFinished, this,
            [this] { guarded("Select_dispatcherExit", [this] { Select_dispatcherExit(); }); });
    connect(Select_Driver, &QLineEdit::editingFinished, this,
            [this] { guarded("Select_DriverExit", [this] { Select_DriverExit(); }); });
    for (TSlctAdo* pick : {slct_plant_entry, slct_transporter, slct_plant_leave})
        connect(pick, &QLineEdit::editingFinished, this,
                [pick] { guarded("slct_plant_entryExit", [pick] { pick->Do_Tran(pick); }); });
    // Tab changes before the first show are ignored, because the dispatcher and zone are not known
    // until then. Afterwards, coming to the schedule tab opens the lists for the chosen date.
    connect(Pgc_Main, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_shown && Pgc_Main->widget(index) == Ts_Work_Plan)
            guarded("Ts_Work_PlanShow", [this] { Ts_Work_PlanShow(); });
    });
    connect(Pgc_Trucks, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_shown)
            return;
        if (Pgc_Trucks->widget(index) == Tbs_available_trucks)
            guarded("Tbs_available_trucksShow", [this] { Tbs_available_trucksShow(); });
        else
            guarded("Tbs_schdld_trucksShow", [this] { Tbs_schdld_trucksShow(); });
    });

    // Empty queries exist from the start, since btn_all_availClick and Do_Apply's handlers may be
    // reached before each list has been opened, and some of them use the pointer without a null
    // test.
    Qry_Work_Plan = std::make_unique<TQZRZQQuery>();
    Qry_Avail = std::make_unique<TQZRZQQuery>();
    Qry_scheduled = std::make_unique<TQZRZQQuery>();
    // Set before Clear_Entry_Panel, which copies this date into the entry panel.
    Dtp_Date->setDate(Now().toDate());
    Chk_Schedule->setChecked(false);
    Clear_Entry_Panel();
    Clear_Leave_Panel();
    Pn_Entry->setEnabled(false);
    Pn_Leave->setEnabled(false);
    Pgc_Main->setCurrentWidget(Ts_Date);
    Timer1 = new QTimer(this);
    // This timer renews the clock in the status bar and nothing else; the clock shows minutes, so
    // six seconds is often enough.
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // The board's background refresh waits while the plan is being edited.
    ++appContext().Board_Refresh_Suspend_Count;
}

// The schedule's trucks side: the two sources and the entry panel.
QWidget* TFrm_Work_Plan::buildTrucksSide() {
    auto* trucksSide = new QWidget(Ts_Work_Plan);
    Pgc_Trucks = Make_Named<QTabWidget>(trucksSide, "Pgc_Trucks");
    Tbs_available_trucks = new QWidget;
    Tbs_available_trucks->setObjectName(QStringLiteral("Tbs_available_trucks"));
    Dbg_Avail = namedGrid(Tbs_available_trucks, "Dbg_Avail", true);
    btn_all_avail = Make_Named_Button(Tbs_available_trucks, "btn_all_avail", "All trucks");
    QBF_Avail = Make_Named_Captioned<TXQQBF>(Tbs_available_trucks, "QBF_Avail", QStringLiteral("QBF"));
    auto* availLayout = new QVBoxLayout(Tbs_available_trucks);
    availLayout->addWidget(Dbg_Avail, 1);
    availLayout->addLayout(Button_Row({btn_all_avail, QBF_Avail}));
    Tbs_schdld_trucks = new QWidget;
    Tbs_schdld_trucks->setObjectName(QStringLiteral("Tbs_schdld_trucks"));
    Dbg_Scheduled = namedGrid(Tbs_schdld_trucks, "Dbg_Scheduled", false);
    (new QVBoxLayout(Tbs_schdld_trucks))->addWidget(Dbg_Scheduled, 1);
    Pgc_Trucks->addTab(Tbs_available_trucks, Translate_Word(QStringLiteral("Available Trucks")));
    Pgc_Trucks->addTab(Tbs_schdld_trucks, Translate_Word(QStringLiteral("Scheduled Trucks")));

    Pn_Entry = Make_Named<QGroupBox>(trucksSide, "Pn_Entry");
    // A driver not in the list is taken with a typed name.
    Select_Driver = Value_Lookup_Box(Pn_Entry, "Select_Driver", nullptr, kDriversTable);
    Select_Driver->Sel_Accept_Not_Found = true;
    EDT_DRIVER_NAME = namedEdit(Pn_Entry, "EDT_DRIVER_NAME");
    Lbl_Plant_Entry = Make_Named<QLabel>(Pn_Entry, "Lbl_Plant_Entry");
    Lbl_Transporter = Make_Named<QLabel>(Pn_Entry, "Lbl_Transporter");
    // Made without a statement: the plants depend on the zone, which FormShow learns later and
    // hands over through Load_Plant_Picks.
    slct_plant_entry =
        Lookup_Box(Pn_Entry, "slct_plant_entry", Lbl_Plant_Entry, QString(), QStringLiteral(" and B_P_NUM="));
    slct_transporter = Lookup_Box(Pn_Entry, "slct_transporter", Lbl_Transporter,
                                  QStringLiteral("select SUPPLIER_CUSTOMER_CODE as CODE, NAME from ") +
                                      Account_Row_Shape().table() + QStringLiteral(" where SUPPLIER = 'T'"),
                                  QStringLiteral(" and SUPPLIER_CUSTOMER_CODE="));
    Dtp_Entry_Date = Make_Named<QDateEdit>(Pn_Entry, "Dtp_Entry_Date");
    Dtp_Entry_Time = Make_Named<QTimeEdit>(Pn_Entry, "Dtp_Entry_Time");
    Edt_hours = namedEdit(Pn_Entry, "Edt_hours");
    edt_gps_code = namedEdit(Pn_Entry, "edt_gps_code");
    edt_gps_code->setToolTip(QStringLiteral("GPS Unit Code"));
    edt_provider = namedEdit(Pn_Entry, "edt_provider");
    edt_provider->setToolTip(QStringLiteral("Location Provider Code"));
    Btn_Ok_Entry = Make_Named_Button(Pn_Entry, "Btn_Ok_Entry", "OK");
    Btn_Calcel_Entry = Make_Named_Button(Pn_Entry, "Btn_Calcel_Entry", "Cancel");
    auto* entryForm = new QFormLayout(Pn_Entry);
    entryForm->addRow(Translate_Word(QStringLiteral("Driver")), Select_Driver);
    entryForm->addRow(QString(), EDT_DRIVER_NAME);
    entryForm->addRow(Translate_Word(QStringLiteral("Plant")), slct_plant_entry);
    entryForm->addRow(QString(), Lbl_Plant_Entry);
    entryForm->addRow(Translate_Word(QStringLiteral("Transporter")), slct_transporter);
    entryForm->addRow(QString(), Lbl_Transporter);
    entryForm->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Entry_Date);
    entryForm->addRow(Translate_Word(QStringLiteral("Time")), Dtp_Entry_Time);
    entryForm->addRow(Translate_Word(QStringLiteral("Hours")), Edt_hours);
    entryForm->addRow(Translate_Word(QStringLiteral("GPS")), edt_gps_code);
    entryForm->addRow(Translate_Word(QStringLiteral("Provider")), edt_provider);
    entryForm->addRow(Button_Row({Btn_Ok_Entry, Btn_Calcel_Entry}));
    Btn_Default = Make_Named_Button(trucksSide, "Btn_Default", "Default");
    btn_entry_all = Make_Named_Button(trucksSide, "btn_entry_all", "Entry All");
    Btn_Entry = Make_Named_Button(trucksSide, "Btn_Entry", "Entry");
    btn_mutilple_entry = Make_Named_Button(trucksSide, "btn_mutilple_entry", "Multi Entry");
    auto* trucksLayout = new QVBoxLayout(trucksSide);
    trucksLayout->addWidget(Pgc_Trucks, 1);
    trucksLayout->addLayout(Button_Row({Btn_Default, btn_entry_all, Btn_Entry, btn_mutilple_entry}));
    trucksLayout->addWidget(Pn_Entry);
    return trucksSide;
}

// The schedule's work-plan side: the active trucks and the leave panel.
QWidget* TFrm_Work_Plan::buildPlanSide() {
    auto* planSide = new QWidget(Ts_Work_Plan);
    Dbg_Work_Plan = namedGrid(planSide, "Dbg_Work_Plan", true);
    Btn_Leave = Make_Named_Button(planSide, "Btn_Leave", "Leave");
    Btn_Trans = Make_Named_Button(planSide, "Btn_Trans", "Transfer");
    btn_change_status = Make_Named_Button(planSide, "btn_change_status", "Chng Stat");
    btn_multi_leave = Make_Named_Button(planSide, "btn_multi_leave", "Multi Leave");
    btn_leave_all_truck = Make_Named_Button(planSide, "btn_leave_all_truck", "Leave All");
    btn_remove_schdld = Make_Named_Button(planSide, "btn_remove_schdld", "Delete");
    Pn_Leave = Make_Named<QGroupBox>(planSide, "Pn_Leave");
    Dtp_Leave_Date = Make_Named<QDateEdit>(Pn_Leave, "Dtp_Leave_Date");
    Dtp_Leave_Time = Make_Named<QTimeEdit>(Pn_Leave, "Dtp_Leave_Time");
    Edt_Leave_Hours = namedEdit(Pn_Leave, "Edt_Leave_Hours");
    // Holds the dispatcher and plant boxes in one widget, so a transfer can enable them together
    // and a leave or status change can lock them together.
    Gb_Dispatcher = Make_Named<QWidget>(Pn_Leave, "Gb_Dispatcher");
    Select_dispatcher = Value_Lookup_Box(Gb_Dispatcher, "Select_dispatcher", nullptr, kDispatcherTable);
    Lbl_Dispatcher = Make_Named<QLabel>(Gb_Dispatcher, "Lbl_Dispatcher");
    Lbl_Plant_Leave = Make_Named<QLabel>(Gb_Dispatcher, "Lbl_Plant_Leave");
    slct_plant_leave = Lookup_Box(Gb_Dispatcher, "slct_plant_leave", Lbl_Plant_Leave, QString(),
                                  QStringLiteral(" and B_P_NUM="));
    auto* dispForm = new QFormLayout(Gb_Dispatcher);
    dispForm->addRow(Translate_Word(QStringLiteral("Dispatcher")), Select_dispatcher);
    dispForm->addRow(QString(), Lbl_Dispatcher);
    dispForm->addRow(Translate_Word(QStringLiteral("Plant")), slct_plant_leave);
    dispForm->addRow(QString(), Lbl_Plant_Leave);
    Cmb_New_Status = Make_Named<QComboBox>(Pn_Leave, "Cmb_New_Status");
    Btn_Ok_Leave = Make_Named_Button(Pn_Leave, "Btn_Ok_Leave", " OK");
    Btn_Cancel_Leave = Make_Named_Button(Pn_Leave, "Btn_Cancel_Leave", "Cancel");
    auto* leaveForm = new QFormLayout(Pn_Leave);
    leaveForm->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Leave_Date);
    leaveForm->addRow(Translate_Word(QStringLiteral("Time")), Dtp_Leave_Time);
    leaveForm->addRow(Translate_Word(QStringLiteral("Hours")), Edt_Leave_Hours);
    leaveForm->addRow(Gb_Dispatcher);
    leaveForm->addRow(Translate_Word(QStringLiteral("New Status")), Cmb_New_Status);
    leaveForm->addRow(Button_Row({Btn_Ok_Leave, Btn_Cancel_Leave}));
    auto* planLayout = new QVBoxLayout(planSide);
    planLayout->addWidget(new QLabel(Translate_Word(QStringLiteral("Active Trucks")), planSide));
    planLayout->addWidget(Dbg_Work_Plan, 1);
    planLayout->addLayout(Button_Row(
        {Btn_Leave, Btn_Trans, btn_change_status, btn_multi_leave, btn_leave_all_truck, btn_remove_schdld}));
    planLayout->addWidget(Pn_Leave);
    return planSide;
}

// A dialog destroyed without passing through done still has to give back its hold on the board's
// refresh. The models go here because the queries they point to are members, destroyed right after
// this body, while child objects would be deleted later still.
TFrm_Work_Plan::~TFrm_Work_Plan() {
    if (!m_closed)
        --appContext().Board_Refresh_Suspend_Count;
    delete m_planModel;
    delete m_availModel;
    delete m_schedModel;
}

// Accepting, rejecting and closing the dialog all pass through here. m_closed keeps a second call
// from lowering the count again, which would upset holds taken by others.
void TFrm_Work_Plan::done(int result) {
    if (!m_closed) {
        m_closed = true;
        --appContext().Board_Refresh_Suspend_Count;
        appContext().Force_Board_Refresh = true;
    }
    // Set before the base call, because that is what closes the window and acts on the attribute.
    if (free_on_close)
        setAttribute(Qt::WA_DeleteOnClose);
    StartedForm<QDialog>::done(result);
}

// The clock is renewed at each show, the setup in FormShow is done once. m_shown is raised first,
// so the tab handlers already work while FormShow switches tabs.
void TFrm_Work_Plan::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    Timer1Timer();
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { FormShow(); });
}

void TFrm_Work_Plan::Timer1Timer() {
    if (StatusBar1)
        StatusBar1->showMessage(Format_Short_Date(Now().toDate()) + QStringLiteral("  ") +
                                Now().toQDateTime().time().toString(QStringLiteral("HH:mm")));
}

void TFrm_Work_Plan::FormShow() {
    // A dispatcher set beforehand is kept, and local_zone is then left as it is too. The ini value
    // and the zone lookup apply when it is 0.
    if (Def_DISPATCHER == 0) {
        const QString text = ini::concrete::dispatcher.text().trimmed();

        bool ok = false;
        Def_DISPATCHER = text.toInt(&ok);
        // Text that is not a whole number, an empty one included, stops the setup here, before a
        // list is opened for dispatcher 0.
        if (!ok)
            throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
        Get_Val_Fld_Int(kDispatcherTable, Def_DISPATCHER, QStringLiteral("ZONE"), local_zone);
    }
    master_dispatcher = 0;
    Get_Val_Fld_Int(kDispatcherTable, Def_DISPATCHER, QStringLiteral("MASTER_DISPATCHER"), master_dispatcher);
    // True for a dispatcher placed under another one. Dispatcher 5 with master 2 is local; with
    // master 5 or 0 it is not.
    Is_local = master_dispatcher != 0 && master_dispatcher != Def_DISPATCHER;
    Load_Plant_Picks(local_zone);
    if (Is_local) {
        // A local dispatcher works from the one plant in the setup, so the box is filled and
        // locked; Btn_EntryClick puts in the same plant later.
        slct_plant_entry->setText(QString::number(m_setup.localPlant));
        slct_plant_entry->Do_Tran(slct_plant_entry);
        slct_plant_entry->setEnabled(false);
    } else {
        slct_plant_entry->setEnabled(true);
        slct_plant_entry->setFocusPolicy(Qt::StrongFocus);
    }
    Pgc_Main->setCurrentWidget(Ts_Work_Plan);
    Do_Apply();
    // Comes after Do_Apply, which makes the scheduled tab visible when Chk_Schedule is off and
    // would undo the hiding.
    if (Truck_Scheduling_Disabled()) {
        Pgc_Main->setTabEnabled(Pgc_Main->indexOf(Ts_Date), false);
        Pgc_Main->setTabVisible(Pgc_Main->indexOf(Ts_Date), false);
        Pgc_Trucks->setTabEnabled(Pgc_Trucks->indexOf(Tbs_schdld_trucks), false);
        Pgc_Trucks->setTabVisible(Pgc_Trucks->indexOf(Tbs_schdld_trucks), false);
    }
    // The dispatcher's own trucks first, once the form is up.
    m_allTag = 1;
    QTimer::singleShot(0, this, [this] { guarded("btn_all_availClick", [this] { btn_all_availClick(); }); });
}

DateTime TFrm_Work_Plan::planDay() const {
    return DateTime::fromDate(Dtp_Date->date());
}

// Joins the leave panel's two boxes into one moment; leaves, transfers and status changes all take
// their time from here.
DateTime TFrm_Work_Plan::leaveMoment() const {
    return DateTime::fromDateAndTime(Dtp_Leave_Date->date(), Dtp_Leave_Time->time());
}

// Rebuilds one list from its table view with the given condition values. The old model is deleted
// before its query is replaced, since it holds a plain pointer to it. Query and model are passed
// by reference, so the members point to the new objects afterwards.
void TFrm_Work_Plan::openGrid(QTableView* grid, std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model,
                              int view, QVariantList values) {
    delete model;
    model = nullptr;
    query = std::make_unique<TQZRZQQuery>();
    query->setDatabaseNumber(0);
    QWidget* panel = grid->parentWidget();
    auto* bottom = new QWidget(panel);
    bottom->hide();
    model = new QueryTableModel(query.get(), this);
    Build_GrID_Sql_API(grid, panel, bottom, true, false, QString(), QString(), values, view, false, model,
                       query.get());
    // The view's detail fields are not this window's: their panel lay over the grid's buttons and took
    // their clicks.
    bottom->hide();
    TQZRZQQuery* q = query.get();
    // currentTruck and the button handlers read the query's current record, so it has to move
    // along with the row chosen in the grid.
    Follow_Grid_Row(grid, q, model);
}

// Runs the stored statement again to show what has been written. A null query, or one whose text
// has five characters or fewer, such as the empty ones made in the constructor, is passed over.
void TFrm_Work_Plan::reopen(TQZRZQQuery* query) {
    if (!query || query->sqlText().trimmed().size() <= 5)
        return;
    try {
        query->Close();
        query->Open();
    } catch (const DbError&) {
        // A list that cannot reopen stays closed; the next show rebuilds it.
    }
}

// All three lists are read after a write, because one change can show in more than one of them: a
// truck that enters the plan also changes its holder in the available list.
void TFrm_Work_Plan::reopenLists() {
    reopen(Qry_Avail.get());
    reopen(Qry_scheduled.get());
    reopen(Qry_Work_Plan.get());
}

// Opens everything for the date and the schedule tick. With the tick on, rows are planned from the
// available trucks and can be deleted; with it off, they are worked on with leave, transfer and
// status, and the scheduled trucks are offered for taking up.
void TFrm_Work_Plan::Do_Apply() {
    const bool schedule = Chk_Schedule->isChecked();
    openGrid(Dbg_Work_Plan, Qry_Work_Plan, m_planModel, m_setup.workPlanView,
             {Work_Plan_Condition(schedule, planDay(), Def_DISPATCHER)});
    for (QPushButton* b : {Btn_Leave, Btn_Trans, btn_change_status, btn_multi_leave, btn_leave_all_truck})
        b->setVisible(!schedule);
    btn_remove_schdld->setVisible(schedule);
    const int schedTab = Pgc_Trucks->indexOf(Tbs_schdld_trucks);
    if (schedule) {
        Pgc_Trucks->setTabVisible(schedTab, false);
        Pgc_Trucks->setCurrentWidget(Tbs_available_trucks);
        // Called directly because setCurrentWidget sends no change signal when this tab is already
        // the current one, and the list would then keep the former day.
        Tbs_available_trucksShow();
    } else {
        Pgc_Trucks->setTabVisible(schedTab, true);
        Pgc_Trucks->setCurrentWidget(Tbs_schdld_trucks);
        // Direct for the same reason as in the other branch.
        Tbs_schdld_trucksShow();
    }
    Pgc_Main->setTabText(Pgc_Main->indexOf(Ts_Work_Plan),
                         Translate_Word(QStringLiteral("Schedule")) + QStringLiteral("(") +
                             Format_Short_Date(Dtp_Date->date()) + QStringLiteral(")"));
}

// From the date tab it is enough to switch tabs: the change signal leads to Ts_Work_PlanShow, and
// that to Do_Apply. On the schedule tab there would be no signal, so Do_Apply is called here.
void TFrm_Work_Plan::Btn_ApplyClick() {
    if (Pgc_Main->currentWidget() == Ts_Work_Plan)
        Do_Apply();
    else
        Pgc_Main->setCurrentWidget(Ts_Work_Plan);
}

void TFrm_Work_Plan::Ts_Work_PlanShow() {
    Do_Apply();
}

// Another day than today can only be scheduled, so the tick is set and locked. For today the tick
// is cleared but stays free, so the user may still choose to schedule.
void TFrm_Work_Plan::Dtp_DateExit() {
    const bool today = Dtp_Date->date() == Now().toDate();
    Chk_Schedule->setEnabled(today);
    Chk_Schedule->setChecked(!today);
}

// The view takes a range of dispatchers; the same number at both ends limits it to the form's own
// trucks.
void TFrm_Work_Plan::Tbs_available_trucksShow() {
    const QString own = QString::number(Def_DISPATCHER);
    openAvailable(own, own);
}

// Opens the truck master's list for a range of dispatchers and adds a column with the dispatcher
// who holds each truck on the plan day. It does not use openGrid, because the calculated field and
// its handler have to be in place before the view is built.
void TFrm_Work_Plan::openAvailable(const QString& lowDispatcher, const QString& highDispatcher) {
    Available_trucks_active = true;
    Qry_Avail = std::make_unique<TQZRZQQuery>();
    Qry_Avail->setDatabaseNumber(0);
    // Built without the view's rows, then opened with the holder of each truck on the plan day.
    delete m_availModel;
    m_availModel = nullptr;
    Qry_Avail->addCalcField(kInWorkPlan, FieldType::String, 12);
    const DateTime day = planDay();
    // Runs for each row. The day is copied into the handler, so a later change of the date box has
    // no effect until the list is opened anew. A truck with no holder gets an empty text instead
    // of 0, which availableTruck turns back into 0.
    Qry_Avail->OnCalcFields = [day](TQZRZQQuery& q) {
        const int holder =
            Work_Plan_Holder(int(q.FieldByName(QStringLiteral("TRU_ID")).AsInteger()), day, Now());
        q.FieldByName(kInWorkPlan).setValue(holder ? QVariant(QString::number(holder)) : QVariant(QString()));
    };
    TQZRZQQuery* q = Qry_Avail.get();
    // The entry panel was filled from the row just left. Ending it when the record moves keeps
    // those values from being stored for another truck.
    q->AfterScroll = [this](TQZRZQQuery&) {
        if (Pn_Entry->isEnabled())
            endEntryPanel();
    };
    QWidget* panel = Dbg_Avail->parentWidget();
    auto* bottom = new QWidget(panel);
    bottom->hide();
    m_availModel = new QueryTableModel(q, this);
    QVariantList values{lowDispatcher, highDispatcher};
    Build_GrID_Sql_API(Dbg_Avail, panel, bottom, true, false, QString(), QString(), values,
                       m_setup.availableView, false, m_availModel, q);
    bottom->hide();
    // Each opening makes a new query, so the QBF button must be pointed to it again or it would
    // keep the one just destroyed.
    QBF_Avail->XQ_QBF_QRY = q;
    QBF_Avail->XQ_QBF_TYPE = QStringLiteral("T");
    QBF_Avail->XQ_QBF_OBJ_NO = m_setup.availableView;
    // The view's build sets its own fields; the holder column joins them for the next open.
    if (!q->hasField(kInWorkPlan) || q->fieldIndex(kInWorkPlan) < 0) {
        // The field is added with the query closed; a list that was open is then opened again so
        // that its rows get the value.
        const bool wasOpen = q->Active();
        q->Close();
        q->addCalcField(kInWorkPlan, FieldType::String, 12);
        if (wasOpen)
            reopen(q);
    }
    if (!m_availModel->columns().isEmpty()) {
        QList<GridColumn> columns = m_availModel->columns();
        // The new column goes last, so its index is the new count less one: with 8 columns from
        // the view it is the ninth, at index 8.
        columns << GridColumn{kInWorkPlan, QStringLiteral("IN WORK"), 45};
        m_availModel->setColumns(columns);
        Dbg_Avail->setColumnWidth(int(columns.size()) - 1, 45);
    }
    Follow_Grid_Row(Dbg_Avail, q, m_availModel);
}

// Lowering the flag makes the entry buttons read from the scheduled list instead of the truck
// master's.
void TFrm_Work_Plan::Tbs_schdld_trucksShow() {
    Available_trucks_active = false;
    openGrid(Dbg_Scheduled, Qry_scheduled, m_schedModel, m_setup.scheduledView,
             {Scheduled_Trucks_Condition(planDay(), Def_DISPATCHER)});
}

// Switches between the dispatcher's own trucks and all trucks. The caption names what the next
// click will bring: after the own trucks are listed it reads "All Trucks" and m_allTag is 0, and
// the next click opens the range 0 to 999999999 and turns both back.
void TFrm_Work_Plan::btn_all_availClick() {
    // Read before openAvailable, which replaces the query and with it the sort order the user had.
    const QString remembered = Order_By_Clause(Qry_Avail->sqlText());
    const QString own = QString::number(Def_DISPATCHER);
    const bool local = m_allTag == 1;
    if (local)
        openAvailable(own, own);
    else
        openAvailable(QStringLiteral("0"), QStringLiteral("999999999"));
    btn_all_avail->setText(
        Translate_Word(local ? QStringLiteral("All Trucks") : QStringLiteral("Local Trucks")));
    m_allTag = local ? 0 : 1;
    if (!remembered.isEmpty()) {
        // The new list is closed to take the remembered order into its statement; the test below
        // opens it again, and also opens a list that the build left closed.
        Qry_Avail->Close();
        Qry_Avail->setSqlText(Keep_Truck_Sort(Qry_Avail->sqlText(), remembered));
    }
    if (!Qry_Avail->Active())
        reopen(Qry_Avail.get());
}

// The truck master's list calls the truck TRU_ID, the two plan lists TWP_TRUCK_ID, so one function
// serves all three. It gives 0 when there is no current row.
int TFrm_Work_Plan::currentTruck(TQZRZQQuery* query) const {
    if (!usable(query))
        return 0;
    return query->hasField(QStringLiteral("TRU_ID")) ? fieldInt(query, "TRU_ID")
                                                     : fieldInt(query, "TWP_TRUCK_ID");
}

// Returns truck numbers and not row positions, so the callers can still use the result after the
// lists have been reopened.
QList<int> TFrm_Work_Plan::selectedTrucks(QTableView* grid, TQZRZQQuery* query) const {
    QList<int> trucks;
    if (!grid->selectionModel() || !usable(query))
        return trucks;
    // The query is moved to each chosen row to read it, and is put back at the end so that the
    // user's current row is unchanged. Records count from 1, grid rows from 0.
    const int keep = query->RecNo();
    for (const QModelIndex& row : grid->selectionModel()->selectedRows()) {
        query->setRecNo(row.row() + 1);
        trucks << currentTruck(query);
    }
    query->setRecNo(keep);
    return trucks;
}

// Called after the lists are reopened, and by most handlers after the panel is closed, so the
// messages appear over the new state.
void TFrm_Work_Plan::showFailures(const QStringList& failures) {
    for (const QString& f : failures)
        Show_Msg(f);
}

// ---- leave panel

void TFrm_Work_Plan::Clear_Leave_Panel() {
    const DateTime now = Now();
    Dtp_Leave_Date->setDate(now.toDate());
    Dtp_Leave_Time->setTime(now.toQDateTime().time());
    Edt_Leave_Hours->clear();
    Select_dispatcher->clear();
    Lbl_Dispatcher->setText(Translate_Word(QStringLiteral("(Empty)")));
    Cmb_New_Status->clear();
    Cmb_New_Status->hide();
    m_statusChoices.clear();
    // No mode is left standing, so the opening buttons must set theirs after this call. That also
    // keeps the three modes from being on together.
    Leave_Mode = Trans_Mode = change_stat_mode = false;
}

// Locks the panel and clears it with its mode, so that a later OK would find nothing to do.
void TFrm_Work_Plan::endLeavePanel() {
    Pn_Leave->setEnabled(false);
    Clear_Leave_Panel();
}

// Opens the panel for one truck and writes nothing yet. The date is fixed to today and the time
// can be changed; Btn_Ok_LeaveClick does the leaving.
void TFrm_Work_Plan::Btn_LeaveClick() {
    if (!usable(Qry_Work_Plan.get()))
        return;
    Clear_Leave_Panel();
    Pn_Leave->setEnabled(true);
    Dtp_Leave_Date->setDate(Now().toDate());
    Dtp_Leave_Date->setEnabled(false);
    Gb_Dispatcher->setEnabled(false);
    Leave_Mode = true;
}

// Works without the leave panel: the trucks leave at the present moment. No is the default answer,
// so pressing Enter by mistake changes nothing.
void TFrm_Work_Plan::btn_leave_all_truckClick() {
    const int answer = appContext().sink().ask(
        Translate_Word(QStringLiteral("Leaving all trucks!\r\nAre you sure you want to continue?")),
        MessageSink::Yes | MessageSink::No, MessageSink::No);
    if (answer != MessageSink::Yes) {
        Dbg_Work_Plan->clearSelection();
        return;
    }
    std::vector<int> trucks;
    TQZRZQQuery* q = Qry_Work_Plan.get();
    if (usable(q))
        for (q->First(); !q->Eof(); q->Next())
            trucks.push_back(fieldInt(q, "TWP_TRUCK_ID"));
    // The numbers are collected first and passed in one call, so the list is not being walked
    // while its rows are changed.
    const QStringList failures = Leave_Trucks(trucks, Now(), Def_DISPATCHER);
    reopenLists();
    showFailures(failures);
}

// Leaves the chosen rows together after a question that states their number. Unlike leaving all
// trucks, it takes the moment from the date and time boxes of the leave panel.
void TFrm_Work_Plan::Multiple_Truck_Leave() {
    const QList<int> trucks = selectedTrucks(Dbg_Work_Plan, Qry_Work_Plan.get());
    if (trucks.isEmpty())
        return Show_Msg(Translate_Word(QStringLiteral("No rows selected.")));
    const int answer = appContext().sink().ask(
        QStringLiteral("Selected: ") + QString::number(trucks.size()) + QStringLiteral("\r\n") +
            Translate_Word(QStringLiteral("Are you sure you want to continue?")),
        MessageSink::Yes | MessageSink::No, MessageSink::No);
    if (answer != MessageSink::Yes) {
        Dbg_Work_Plan->clearSelection();
        return;
    }
    // The grid is locked while the trucks are written, so the selection cannot change under the
    // run.
    Dbg_Work_Plan->setEnabled(false);
    const QStringList failures =
        Leave_Trucks(std::vector<int>(trucks.begin(), trucks.end()), leaveMoment(), Def_DISPATCHER);
    Dbg_Work_Plan->setEnabled(true);
    reopenLists();
    showFailures(failures);
}

// Opens the panel with the target boxes enabled and proposes the row's plant and the hours from
// now to its scheduled end. The mode and the texts are set after the clearing, which would empty
// them.
void TFrm_Work_Plan::Btn_TransClick() {
    TQZRZQQuery* q = Qry_Work_Plan.get();
    if (!usable(q))
        return;
    Clear_Leave_Panel();
    Pn_Leave->setEnabled(true);
    Dtp_Leave_Date->setEnabled(true);
    Gb_Dispatcher->setEnabled(true);
    slct_plant_leave->setText(QString::number(fieldInt(q, "TWP_PLANT")));
    Trans_Mode = true;
    const DateTime end = q->hasField(QStringLiteral("TWP_SCHDLD_END_DATETIME"))
                             ? q->FieldByName(QStringLiteral("TWP_SCHDLD_END_DATETIME")).AsDateTime()
                             : DateTime();
    Edt_Leave_Hours->setText(formatNumber(Hours_Between(Now(), end, 0.01)));
}

// Both plant boxes start with the same zone. The one on the leave panel is changed again when a
// target dispatcher is entered.
void TFrm_Work_Plan::Load_Plant_Picks(int zone) {
    slct_plant_entry->Sel_Sql = {zonePlantsSql(zone)};
    slct_plant_leave->Sel_Sql = {zonePlantsSql(zone)};
}

// A transfer may go to another zone, so the plant choices follow the dispatcher typed. Text that
// is no number, or a number not in the table, shows "(Empty)" and brings back the plants of the
// form's own zone.
void TFrm_Work_Plan::Select_dispatcherExit() {
    bool ok = false;
    const int code = Select_dispatcher->text().trimmed().toInt(&ok);
    QString name;
    // The target's plants are those of its zone; without a listed dispatcher, the form's own.
    int zone = local_zone;
    if (ok && Get_Val_Desc(kDispatcherTable, code, name)) {
        Lbl_Dispatcher->setText(name);
        Get_Val_Fld_Int(kDispatcherTable, code, QStringLiteral("ZONE"), zone);
    } else {
        Lbl_Dispatcher->setText(Translate_Word(QStringLiteral("(Empty)")));
    }
    slct_plant_leave->Sel_Sql = {zonePlantsSql(zone)};
}

void TFrm_Work_Plan::btn_change_statusClick() {
    TQZRZQQuery* q = Qry_Work_Plan.get();
    if (!usable(q))
        return;
    Clear_Leave_Panel();
    Pn_Leave->setEnabled(true);
    Gb_Dispatcher->setEnabled(false);
    change_stat_mode = true;
    const DateTime next = q->hasField(QStringLiteral("TWP_NEXT_STATUS_TIME"))
                              ? q->FieldByName(QStringLiteral("TWP_NEXT_STATUS_TIME")).AsDateTime()
                              : DateTime();
    // Proposes the planned time while it lies ahead, otherwise the present. With 14:30 planned,
    // the box shows 14:30 at 14:10 but 14:45 at 14:45.
    const DateTime at = next.days() > Now().days() ? next : Now();
    Dtp_Leave_Date->setDate(at.toDate());
    Dtp_Leave_Time->setTime(at.toQDateTime().time());
    // Kept as a member because Btn_Ok_LeaveClick turns the index chosen in the box back into a
    // code through this same list; the two must stay in the same order.
    m_statusChoices = Truck_Status_Choices(fieldInt(q, "TWP_STATUS"));
    Cmb_New_Status->addItems(m_statusChoices);
    Cmb_New_Status->setCurrentIndex(0);
    Cmb_New_Status->show();
}

// Carries out the one mode that is set for the current truck. With no mode or no truck nothing is
// written, and the lists are reopened and the panel closed all the same.
void TFrm_Work_Plan::Btn_Ok_LeaveClick() {
    TQZRZQQuery* q = Qry_Work_Plan.get();
    const int truck = currentTruck(q);
    QStringList failures;
    if (Leave_Mode && truck) {
        failures = Leave_Trucks({truck}, leaveMoment(), Def_DISPATCHER);
    } else if (Trans_Mode && truck) {
        TransferRequest t;
        t.truckId = truck;
        t.targetDispatcher = Select_dispatcher->text();
        t.targetPlant = slct_plant_leave->text().trimmed().toInt();
        t.leaveAt = leaveMoment();
        t.hours = Edt_Leave_Hours->text();
        t.planDay = planDay();
        t.ownDispatcher = Def_DISPATCHER;
        const QString failure = Transfer_Truck(t);
        // The missing dispatcher is recognised by its translated text, so this wording has to
        // match the one Transfer_Truck returns. The return comes before the panel is closed, so
        // the entered values stay.
        if (failure == Translate_Word(QStringLiteral("Dispatcher Is Missing !")))
            return Show_Msg(failure); // the panel stays open for a dispatcher
        if (!failure.isEmpty())
            failures << failure;
    } else if (change_stat_mode && truck) {
        // An index that stands for no status gives no code, and the row is then left as it is.
        const std::optional<int> code = Status_Choice_Code(m_statusChoices, Cmb_New_Status->currentIndex());
        if (code) {
            try {
                Set_Work_Plan_Status(truck, fieldInt(q, "TWP_SERIAL"), *code, leaveMoment());
            } catch (const DbError& e) {
                // Kept for later so that a database error does not skip the reopening and closing
                // below.
                failures << QString::fromUtf8(e.what());
            }
        }
    }
    reopenLists();
    endLeavePanel();
    showFailures(failures);
}

void TFrm_Work_Plan::Btn_Cancel_LeaveClick() {
    endLeavePanel();
}

// Deletes the current row of the plan without asking first. The row's own date is used when the
// view has that column, otherwise the day chosen on the form.
void TFrm_Work_Plan::btn_remove_schdldClick() {
    TQZRZQQuery* q = Qry_Work_Plan.get();
    if (!usable(q))
        return;
    const DateTime day = q->hasField(QStringLiteral("TWP_DATE"))
                             ? q->FieldByName(QStringLiteral("TWP_DATE")).AsDateTime()
                             : planDay();
    Remove_Scheduled_Work_Plan_Row(currentTruck(q), fieldInt(q, "TWP_SERIAL"), day, Def_DISPATCHER);
    reopenLists();
}

// ---- entry panel

void TFrm_Work_Plan::Clear_Entry_Panel() {
    // The entry date follows the plan day and its box stays locked; the opening buttons free the
    // time and hours at most.
    Dtp_Entry_Date->setDate(Dtp_Date->date());
    // An entry from the truck master's list starts from midnight, one from the scheduled list from
    // the present time. Btn_EntryClick sets the present time over either.
    Dtp_Entry_Time->setTime(Available_trucks_active ? QTime(0, 0) : Now().toQDateTime().time());
    Dtp_Entry_Date->setEnabled(false);
    Dtp_Entry_Time->setEnabled(false);
    Edt_hours->setEnabled(false);
    Select_Driver->setEnabled(true);
    EDT_DRIVER_NAME->setEnabled(true);
    Select_Driver->clear();
    EDT_DRIVER_NAME->clear();
    EDT_DRIVER_NAME->setPlaceholderText(Translate_Word(QStringLiteral("(Empty)")));
    Edt_hours->clear();
    Cmb_New_Status->clear();
    Cmb_New_Status->hide();
    // Starting an entry also cancels a leave, transfer or status change in progress. The entry's
    // own modes are not touched here; endEntryPanel clears them.
    change_stat_mode = Leave_Mode = Trans_Mode = false;
}

// Disables the panel first: the clearing enables the driver boxes again, but inside a disabled
// panel they stay out of reach.
void TFrm_Work_Plan::endEntryPanel() {
    Pn_Entry->setEnabled(false);
    Clear_Entry_Panel();
    Entry_Mode = Default_Mode = entry_all_selected = false;
}

// Opens the panel for the current truck of the list in use and fills it from that row. The two
// lists hold the same facts under different field names, hence the two branches; nothing is stored
// before Btn_Ok_EntryClick.
void TFrm_Work_Plan::Btn_EntryClick() {
    TQZRZQQuery* source = Available_trucks_active ? Qry_Avail.get() : Qry_scheduled.get();
    if (!usable(source))
        return;
    Clear_Entry_Panel();
    Pn_Entry->setEnabled(true);
    Dtp_Entry_Time->setEnabled(true);
    Edt_hours->setEnabled(true);
    Dtp_Entry_Time->setTime(Now().toQDateTime().time());
    Entry_Mode = true;
    // A driver code below 1 means a driver who is not in the table: the box shows 0 and the name
    // can be typed. For a listed driver the name is looked up and locked, so that code and name
    // stay together.
    auto fillDriver = [this](int code, const QString& name) {
        if (code < 1) {
            Select_Driver->setText(QStringLiteral("0"));
            EDT_DRIVER_NAME->setText(name);
            EDT_DRIVER_NAME->setReadOnly(false);
        } else {
            Select_Driver->setText(QString::number(code));
            EDT_DRIVER_NAME->setText(Entry_Driver_Name(code, QString(), QString()));
            EDT_DRIVER_NAME->setReadOnly(true);
        }
    };
    int plant = 0;
    if (Available_trucks_active) {
        fillDriver(fieldInt(source, "TRU_DRIVER_CODE"), fieldText(source, "TRU_DRIVER_NAME"));
        edt_gps_code->setText(QString::number(fieldInt(source, "TRU_GPS_CODE")));
        edt_provider->setText(fieldText(source, "TRU_GSM_CODE"));
        slct_transporter->setText(QString::number(fieldInt(source, "TRU_OWNER")));
        plant = fieldInt(source, "TRU_DEF_PLANT");
    } else {
        fillDriver(fieldInt(source, "TWP_DRIVER_CODE"), fieldText(source, "TWP_DRIVER_NAME"));
        edt_gps_code->setText(QString::number(fieldInt(source, "TWP_GPS_CODE")));
        edt_provider->setText(fieldText(source, "TWP_GSM_CODE"));
        // The planned hours come from the stored row, found by truck and serial number. If it
        // cannot be found, the hours stay empty from the clearing.
        const std::optional<WorkPlanRow> row =
            Read_Work_Plan_Row(currentTruck(source), fieldInt(source, "TWP_SERIAL"));
        if (row)
            Edt_hours->setText(formatNumber(Hours_Between(row->schdStart, row->schdEnd, 0.1)));
        slct_transporter->setText(QString::number(fieldInt(source, "TWP_TRANSPORTER")));
        plant = fieldInt(source, "TWP_PLANT");
    }
    slct_transporter->Do_Tran(slct_transporter);
    // A row without a plant, or any row of a local dispatcher, takes the plant from the setup.
    // With setup plant 3, a row's plant 0 becomes 3 and a plant 8 stays 8, unless Is_local is set,
    // which gives 3.
    slct_plant_entry->setText(QString::number(plant < 1 || Is_local ? m_setup.localPlant : plant));
    slct_plant_entry->Do_Tran(slct_plant_entry);
    // Ends an earlier "Entry All" that was not confirmed; otherwise OK would enter the whole list
    // instead of this truck.
    entry_all_selected = false;
    Edt_hours->setFocus();
}

// Prepares one entry for the whole list in use. The driver boxes are locked because
// Btn_Ok_EntryClick passes just the shared values, such as start, hours and plant, for such an
// entry.
void TFrm_Work_Plan::btn_entry_allDblClick() {
    TQZRZQQuery* source = Available_trucks_active ? Qry_Avail.get() : Qry_scheduled.get();
    if (!usable(source))
        return;
    Clear_Entry_Panel();
    Pn_Entry->setEnabled(true);
    Dtp_Entry_Time->setEnabled(true);
    Edt_hours->setEnabled(true);
    Select_Driver->setEnabled(false);
    EDT_DRIVER_NAME->setEnabled(false);
    Entry_Mode = entry_all_selected = true;
}

void TFrm_Work_Plan::Btn_DefaultClick() {
    Pn_Entry->setEnabled(true);
    Clear_Entry_Panel();
    // Set so that OK passes the default mode on with the panel's values. The boxes are locked
    // after Clear_Entry_Panel, because that call enables the driver boxes.
    Default_Mode = true;
    Select_Driver->clear();
    for (QWidget* w : {static_cast<QWidget*>(Select_Driver), static_cast<QWidget*>(EDT_DRIVER_NAME),
                       static_cast<QWidget*>(slct_plant_entry), static_cast<QWidget*>(slct_transporter)})
        w->setEnabled(false);
}

void TFrm_Work_Plan::Select_DriverExit() {
    bool ok = false;
    const int code = Select_Driver->text().trimmed().toInt(&ok);
    QString name;
    // The name is replaced and locked when the code is above 0 and found in the table. In other
    // cases the name typed so far is kept and may be edited.
    if (ok && code > 0 && Get_Val_Desc(kDriversTable, code, name)) {
        EDT_DRIVER_NAME->setText(name);
        EDT_DRIVER_NAME->setReadOnly(true);
        slct_plant_entry->setFocus();
    } else {
        EDT_DRIVER_NAME->setReadOnly(false);
    }
}

// Gathers what is the same for one truck and for many. The hours go on as the text typed, and a
// plant box without a number gives 0.
EntryContext TFrm_Work_Plan::entryContext() const {
    EntryContext c;
    c.dispatcher = Def_DISPATCHER;
    c.isLocal = Is_local;
    c.localPlant = m_setup.localPlant;
    c.schedule = Chk_Schedule->isChecked();
    c.planDay = planDay();
    c.start = DateTime::fromDateAndTime(Dtp_Entry_Date->date(), Dtp_Entry_Time->time());
    c.hours = Edt_hours->text();
    c.plantPick = slct_plant_entry->text().trimmed().toInt();
    return c;
}

// Reads the current record of Qry_Avail, so the caller must have placed the query on the right
// truck. The holder comes from the calculated column: "7" gives 7, an empty text gives 0.
AvailableTruck TFrm_Work_Plan::availableTruck() const {
    TQZRZQQuery* q = Qry_Avail.get();
    AvailableTruck t;
    t.id = fieldInt(q, "TRU_ID");
    t.status = fieldInt(q, "TRU_STATUS");
    t.driverCode = fieldInt(q, "TRU_DRIVER_CODE");
    t.driverName = fieldText(q, "TRU_DRIVER_NAME");
    t.owner = fieldInt(q, "TRU_OWNER");
    t.defPlant = fieldInt(q, "TRU_DEF_PLANT");
    t.inWorkPlan = fieldText(q, "IN_WORK_PLAN").trimmed().toInt();
    return t;
}

void TFrm_Work_Plan::Btn_Ok_EntryClick() {
    // The form's values are copied before the list is walked, because the scroll handler set in
    // openAvailable may end the panel and clear them.
    const EntryContext ctx = entryContext();
    EntryPanel panel;
    panel.driverCode = Select_Driver->text();
    panel.driverName = EDT_DRIVER_NAME->text();
    panel.transporter = slct_transporter->text();
    panel.gsmCode = edt_provider->text();
    panel.gpsCode = edt_gps_code->text();
    panel.defaultMode = Default_Mode;
    EntryResult r;
    if (Available_trucks_active) {
        TQZRZQQuery* q = Qry_Avail.get();
        if (!usable(q))
            return endEntryPanel();
        if (entry_all_selected) {
            std::vector<AvailableTruck> trucks;
            // The whole list is copied out before the first truck is entered, so the entries do
            // not depend on the query's position.
            for (q->First(); !q->Eof(); q->Next())
                trucks.push_back(availableTruck());
            r = Enter_All_Available(trucks, ctx);
        } else {
            r = Enter_Available_Truck(availableTruck(), panel, ctx);
            // A refused check keeps the panel open for a correction.
            if (r.written == 0 && !r.failures.isEmpty() && Entry_Mode &&
                (r.failures[0] == Translate_Word(QStringLiteral("Invalid driver code")) ||
                 r.failures[0].startsWith(
                     Translate_Word(QStringLiteral("The Truck is Used by Dispatcher # "))))) {
                // The return leaves the panel and its mode as they are, so the user can correct
                // the value and press OK again. It applies when nothing was written and the first
                // failure is one of the two checks, told by their translated wording.
                showFailures(r.failures);
                return;
            }
        }
    } else if (entry_all_selected) {
        // No truck numbers are passed here; the trucks to take up follow from the dispatcher, day
        // and other values in the context.
        r = Take_Up_All_Scheduled(ctx);
    } else {
        r = Take_Up_Scheduled_Truck(currentTruck(Qry_scheduled.get()), panel, ctx);
    }
    // The lists are reopened after the last read of their current rows, since reopening can change
    // which row is current.
    reopenLists();
    endEntryPanel();
    showFailures(r.failures);
}

void TFrm_Work_Plan::Btn_Calcel_EntryClick() {
    endEntryPanel();
}

void TFrm_Work_Plan::btn_mutilple_entryClick() {
    // Several trucks at once come only from the truck master's list.
    if (!Available_trucks_active)
        return;
    // Truck numbers are collected up front because each confirmed entry reopens the lists, after
    // which row positions and the selection may no longer hold.
    const QList<int> trucks = selectedTrucks(Dbg_Avail, Qry_Avail.get());
    if (trucks.isEmpty())
        return Show_Msg(Translate_Word(QStringLiteral("No rows selected.")));
    const int answer = appContext().sink().ask(
        QStringLiteral("Selected: ") + QString::number(trucks.size()) + QStringLiteral("\r\n") +
            Translate_Word(QStringLiteral("Are you sure you want to continue?")),
        MessageSink::Yes | MessageSink::No, MessageSink::No);
    if (answer != MessageSink::Yes) {
        Dbg_Avail->clearSelection();
        return;
    }
    Dbg_Avail->setEnabled(false);
    for (int truck : trucks) {
        // Finds the truck again in the reopened list. If 12, 15 and 20 were chosen and 15 is no
        // longer listed, 12 and 20 are still entered.
        if (!Qry_Avail->Locate(QStringLiteral("TRU_ID"), {truck}))
            continue;
        // Each truck goes through the same two steps as a single entry: the panel is filled from
        // its row and confirmed at once, so it is stored with its own driver and plant. Failures
        // are shown truck by truck, and the next truck starts with a cleared panel.
        Btn_EntryClick();
        Btn_Ok_EntryClick();
    }
    Dbg_Avail->setEnabled(true);
}
