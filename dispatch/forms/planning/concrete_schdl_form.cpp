/*
 * Keeps a per-plant chart of loads against trucks current by rebuilding one plan object again and
 * again. Timer1 counts ticks; once enough have passed and nothing holds the plan, startRebuild
 * clears and sets up the plan on the main thread and hands it to the refresher. The refresher's
 * finished signal leads to rebuildEnded, which redraws the pages, and Refresh_thread_active marks
 * the time in between. Go and the display mode buttons just raise the counter. A double click on a
 * frame opens its loads list: the first loads frame gets a window that stays open across rebuilds,
 * the others a modal one that holds rebuilds off.
 */
#include "dispatch/forms/planning/concrete_schdl_form.h"

#include "core/db/db_connection.h"
#include "core/dispatch/time_frames.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "dispatch/forms/planning/plan_view.h"
#include "dispatch/planning/concrete_plan.h"
#include "dispatch/planning/plan.h"
#include "dispatch/planning/plan_refresh.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Counted in ticks of the 100 ms timer, so 600 ticks are 60 seconds from the last successful
// rebuild.
constexpr int kRebuildTicks = 600;
} // namespace

// Builds the widgets and an empty plan. The view has to wait for firstTick, because the opener
// sets the dispatcher and plant fields after construction.
TFrm_Concrete_schdl::TFrm_Concrete_schdl(QWidget* parent) : StartedForm<QWidget>(parent, Qt::Window) {
    setObjectName(QStringLiteral("Frm_Concrete_schdl"));
    setWindowTitle(QStringLiteral("Demand Forecast"));
    Main_plan_obj = std::make_unique<TXQ_Plan_obj>();

    auto* top = new QVBoxLayout(this);
    Pg_Results = Make_Named<QTabWidget>(this, "Pg_Results");
    top->addWidget(Pg_Results, 1);

    auto* Panel1 = Make_Named<QWidget>(this, "Panel1");
    auto* panel1Box = new QVBoxLayout(Panel1);
    panel1Box->setContentsMargins(0, 0, 0, 0);
    auto* Panel2 = Make_Named<QWidget>(Panel1, "Panel2");
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    Pn_Date = Make_Named<QLabel>(Panel2, "Pn_Date");
    lbl_timer = Make_Named<QLabel>(Panel2, "lbl_timer");
    row->addWidget(Pn_Date);
    row->addWidget(lbl_timer);
    auto* Pn_Colors = Make_Named<QWidget>(Panel2, "Pn_Colors");
    auto* colors = new QHBoxLayout(Pn_Colors);
    colors->setContentsMargins(0, 0, 0, 0);
    // Add_Plan_Legend fills the five edit pointers through their addresses, so legend() has
    // nothing to return before this call.
    Add_Plan_Legend(Pn_Colors, colors, this, "Will List", "Will Over Booked",
                    {&Edt_used, &Edt_Available, &Edt_Over, &Edt_will, &edt_will_over});
    row->addWidget(Pn_Colors);
    auto* mode = Make_Named<QGroupBox>(Panel2, "Rdg_diplay_mode");
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->setContentsMargins(4, 0, 4, 0);
    rdb_available = new QRadioButton(QStringLiteral("Display Available Trucks"), mode);
    rdb_available->setObjectName(QStringLiteral("rdb_available"));
    rdb_scheduled = new QRadioButton(QStringLiteral("Display Scheduled Trucks"), mode);
    rdb_scheduled->setObjectName(QStringLiteral("rdb_scheduled"));
    rdb_available->setChecked(true);
    modeRow->addWidget(rdb_available);
    modeRow->addWidget(rdb_scheduled);
    row->addWidget(mode);
    row->addStretch(1);
    Btn_GO = Make_Named_Button(Panel2, "Btn_GO", "Go");
    row->addWidget(Btn_GO);
    panel1Box->addWidget(Panel2);
    StatusBar1 = Make_Status_Bar1(Panel1);
    panel1Box->addWidget(StatusBar1);
    top->addWidget(Panel1);
    resize(1000, 520);

    connect(Btn_GO, &QPushButton::clicked, this, [this] { do_go(); });
    // Qt does not emit clicked for setChecked, so checking a button from code, as above, asks for
    // no rebuild.
    connect(rdb_available, &QRadioButton::clicked, this, [this] { Rdg_diplay_modeClick(0); });
    connect(rdb_scheduled, &QRadioButton::clicked, this, [this] { Rdg_diplay_modeClick(1); });

    Default_period_hours = ini::concrete::demandGraphPeriod();
    Dm_additions();

    m_refresher = new TPlan_Refresher(this);
    // With the form as context object the handler runs in the form's thread, where widgets may be
    // touched.
    connect(m_refresher, &TPlan_Refresher::finished, this,
            [this](TXQ_Plan_obj*, const PlanRefreshResult& result) {
                guardedTick("Tdisp_refreshTerminate", [&] { rebuildEnded(result); });
            });
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardedTick("Timer1Timer", [this] { Timer1Timer(); }); });
}

TFrm_Concrete_schdl::~TFrm_Concrete_schdl() {
    // Stopped first: waitForRefresh processes events, and a tick among them could start another
    // rebuild.
    Timer1->stop();
    // The worker must be done with the plan before the plan goes.
    waitForRefresh();
    // The list has no parent to delete it, and it points at this form's plan, plant lists and
    // Frm_plan_loads_active. If it has already been closed and deleted, the QPointer is null and
    // the delete does nothing.
    delete Frm_Plan_orders_loads.data();
    // Deleted by hand although it is a child: Qt deletes children after the members are gone, and
    // the plan is a member.
    delete m_refresher;
}

void TFrm_Concrete_schdl::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    guarded("FormShow", [this] {
        Set_Form_Location(this, QStringLiteral("M"));
        int zone = 0;
        // If the dispatcher's row gives no zone, Zone keeps the value it had.
        if (Get_Val_Fld_Int(kDispatcherTable, Regional_Dispatcher, QStringLiteral("ZONE"), zone))
            Zone = zone;
        Timer1->start();
    });
}

// Runs once, before the first rebuild. The plan gets pointers to the form's two lists, so later
// changes to them show through, while the numbers and Is_Local are copied and stay as they are
// now.
void TFrm_Concrete_schdl::firstTick() {
    TXQ_Plan_obj& p = *Main_plan_obj;
    p.Plants_Lst_Plan_obj = &Plants_Lst;
    p.Dispatchers_Brothers_Plan_obj = &Dispatchers_Brothers;
    p.current_dispatcher_Plan_obj = Current_Dispatcher;
    p.Zone_Plan_obj = Zone;
    p.Local_Plant_Plan_obj = Local_Plant;
    p.Regional_Dispatcher_Plan_obj = Regional_Dispatcher;
    p.is_local_Plan_obj = Is_Local;
    m_view = Build_Plan_View(p, legend(), Pg_Results, this, [this](int index, bool trucks, int frame) {
        frameDoubleClicked(index, trucks, frame);
    });
}

void TFrm_Concrete_schdl::Timer1Timer() {
    // While the database does not answer nothing is read; the board says it waits for it.
    if (!Database_Answers())
        return;
    // The exchange clears the flag before the call, so the view is built a single time.
    if (std::exchange(one_time_flag, false))
        firstTick();
    // The count goes on while a rebuild or a modal list blocks, so a rebuild that falls due under
    // a modal list starts on the first tick after it closes. From 0, ticks 1 to 600 count up and
    // tick 601 starts the rebuild.
    if (Refresh_counter < kRebuildTicks || Refresh_thread_active || m_modalOpen) {
        ++Refresh_counter;
        return;
    }
    startRebuild();
}

void TFrm_Concrete_schdl::startRebuild() {
    const DateTime now = Now();
    StatusBar1->showMessage(Format_Short_Date(now.toDate()) + QStringLiteral("  ") +
                            now.toTime().toString(QStringLiteral("HH:mm:ss")));
    lbl_timer->setText(Translate_Word(QStringLiteral("Working")));
    Start_DateTime = now;
    // Worked out again for each rebuild from the current width, so a resized window gets its new
    // frame length with the next one.
    Time_Frame = Forecast_Frame_Minutes(Default_period_hours, Pg_Results->width());
    // An open loads list lets go of the frames the rebuild frees.
    if (Frm_Plan_orders_loads)
        Frm_Plan_orders_loads->Plan_Refresh_Started();
    TXQ_Plan_obj& p = *Main_plan_obj;
    // Times in the plan are counted in days: a 15 minute frame is 15 / 1440, about 0.0104.
    p.time_frame_length_Plan_obj = Time_Frame / 1440.0;
    p.Do_Clear();
    p.Hours_Plan_obj = Default_period_hours;
    p.Start_DateTime_Plan_obj = now;
    p.time_frame_length_plan_obj_mins = Time_Frame;
    p.Check_start_time = false;
    p.build_screen();
    // Raised before start() and taken back if it returns false, since otherwise ticks would wait
    // for an end that never comes. The counter is still past the threshold then, so the next tick
    // tries again.
    Refresh_thread_active = true;
    Pn_Date->setText(Format_Short_Date(now.toDate()));
    PlanRefreshRequest request;
    request.scheduledTrucksOnly = true;
    if (!m_refresher->start(&p, request))
        Refresh_thread_active = false;
}

void TFrm_Concrete_schdl::rebuildEnded(const PlanRefreshResult& result) {
    const DateTime now = Now();
    const QString stamp = Format_Short_Date(now.toDate()) + QLatin1Char(' ') +
                          now.toTime().toString(QStringLiteral("HH:mm:ss"));
    // Lowered before the redraw and the final resizePages, which returns early while it is set.
    Refresh_thread_active = false;
    m_lastConnection = result.connectionName;
    if (result.succeeded) {
        lbl_timer->setText(stamp);
        // Reset on success only. After a failure the counter stays past the threshold and the next
        // tick starts another rebuild.
        Refresh_counter = 0;
        m_view->build_screen();
        m_view->Build_graph();
        // Page 0 is used when no entry matches, so the search begins at 1. With plants 0, 12 and
        // 15 in Main_List and Local_Plant 15, page 2 is shown.
        int page = 0;
        if (Is_Local)
            for (size_t i = 1; i < Main_plan_obj->Main_List.size(); ++i)
                if (Main_plan_obj->Main_List[i]->Plant_Number_main_obj == Local_Plant) {
                    page = int(i);
                    break;
                }
        Pg_Results->setCurrentIndex(page);
        components_created = true;
        // Both tests are needed: closing the list lowers the flag at once, while the object itself
        // is deleted a little later and the QPointer still holds it until then.
        if (Frm_Plan_orders_loads && Frm_plan_loads_active) {
            TXq_Main_Obj& e = *Main_plan_obj->Main_List[size_t(Frm_Plan_orders_main_indx)];
            // The list always shows the plant's first loads frame, now a new object. A null frame
            // leaves it empty.
            Frm_Plan_orders_loads->Set_Time_Frame(
                e.Time_frames_List_Loads.size() > 0 ? e.Time_frames_List_Loads.at(0) : nullptr);
            Frm_Plan_orders_loads->build_grid();
        }
    } else {
        // The leading minus marks a failed rebuild. The old chart stays, and an open loads list
        // stays disabled until a rebuild succeeds.
        lbl_timer->setText(QStringLiteral("-") + stamp);
    }
    resizePages();
}

// Must run on the main thread, because the flag falls in rebuildEnded, which is reached through
// the events processed here. There is no time limit.
void TFrm_Concrete_schdl::waitForRefresh() {
    while (Refresh_thread_active) {
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void TFrm_Concrete_schdl::resizeEvent(QResizeEvent* e) {
    StartedForm<QWidget>::resizeEvent(e);
    guarded("FormResize", [this] { resizePages(); });
}

// A resize during a rebuild is skipped here and caught up by the call at the end of rebuildEnded.
void TFrm_Concrete_schdl::resizePages() {
    if (!components_created || Refresh_thread_active || !m_view)
        return;
    for (int i = 0; i < m_view->tabCount(); ++i)
        m_view->resize_tab_sheet(i);
}

void TFrm_Concrete_schdl::Rdg_diplay_modeClick(int mode) {
    Main_plan_obj->Display_mode = mode;
    // 1000 is past the threshold of 600, so the next tick that nothing blocks rebuilds in the new
    // mode.
    Refresh_counter = 1000;
}

bool TFrm_Concrete_schdl::eventFilter(QObject* watched, QEvent* event) {
    if (Legend_Clicked(legend(), watched, event, this))
        return true;
    return StartedForm<QWidget>::eventFilter(watched, event);
}

// The index is a position in Main_List and the frame a position in the list of the grid that was
// clicked. Clicks outside either range, or on a plant without orders, do nothing.
void TFrm_Concrete_schdl::frameDoubleClicked(int index, bool trucksGrid, int frame) {
    // The plan is the worker's while it runs.
    if (Refresh_thread_active || !components_created)
        return;
    TXQ_Plan_obj& p = *Main_plan_obj;
    if (index < 0 || index >= int(p.Main_List.size()))
        return;
    TXq_Main_Obj& e = *p.Main_List[size_t(index)];
    if (e.Orders_List_main_obj.size() == 0)
        return;
    auto& frames = trucksGrid ? e.Time_frames_List_Truck_loads : e.Time_frames_List_Loads;
    if (frame < 0 || frame >= frames.size())
        return;
    // The list receives pointers to this form's own objects, so it must not outlive the form.
    auto prepare = [&](TFrm_Plan_Orders* list) {
        list->Plan = &p;
        list->Time_Frame = frames.at(frame);
        list->active_dispatcher = Current_Dispatcher;
        list->Local_plant = Local_Plant;
        list->is_local = Is_Local;
        list->Dispatchers_list = &Dispatchers_Brothers;
        list->plants_list = &Plants_Lst;
        list->Local_batch_term_list = &local_batch_terminals;
    };
    if (!trucksGrid && frame == 0) {
        if (Frm_plan_loads_active)
            return; // the first frame's list is already open
        auto* list = new TFrm_Plan_Orders(nullptr);
        list->setAttribute(Qt::WA_DeleteOnClose);
        prepare(list);
        list->can_modify_load_data = true;
        list->can_create_load = true;
        list->Activated_with_show = true;
        list->Pointer_on_plan_order_active = &Frm_plan_loads_active;
        // Lowered again by the list's closeEvent through the pointer set above, which lets the
        // next double click open a new list.
        Frm_plan_loads_active = true;
        Frm_Plan_orders_main_indx = index;
        Frm_Plan_orders_loads = list;
        list->show();
        return;
    }
    auto list = std::make_unique<TFrm_Plan_Orders>(this);
    prepare(list.get());
    list->can_modify_load_data = !trucksGrid;
    // The modal list runs its own event loop, in which Timer1 goes on ticking. Without this flag a
    // tick could free the frames the list is showing.
    m_modalOpen = true;
    if (showModalList)
        showModalList(list.get());
    else
        Show_Modal(list.get());
    m_modalOpen = false;
    if (!trucksGrid && list->data_modified)
        appContext().Force_Board_Refresh = true;
}

PlanLegend TFrm_Concrete_schdl::legend() const {
    return {Edt_used, Edt_Available, Edt_Over, Edt_will, edt_will_over};
}
