/*
 * Lists the rows of one time frame of a plan and lets the user move a load, change or rebuild its
 * order, create a load or open the order. build_grid turns the frame into m_rows, and grid row i
 * shows m_rows[i]. Rows are resolved to loads and orders by lookup in the plan at each use,
 * because rebuilding an order frees its load objects. Selecting a row fills the detail panel,
 * whose buttons change the plan in memory; with can_modify_load_data the order's loads are also
 * saved at once, otherwise data_modified tells the opener. An opener that rebuilds the plan calls
 * Plan_Refresh_Started before and Set_Time_Frame after.
 */
#include "dispatch/forms/planning/plan_orders_form.h"

#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/types/format_settings.h"
#include "dispatch/planning/plan.h"
#include "orders/requests/load_request_entry.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Column 0 is the row kind, the texts of Plan_Orders_Row_Texts follow from column 1, and the last
// column is the hidden flag.
constexpr int kColumns = 16;
// Holds T or F for rows that are not gaps. The handlers decide by m_rows[..].changeable, not by
// this text.
constexpr int kChangeableColumn = 15;
constexpr double kMinute = 1.0 / 1440.0;
// Shares of the grid's width of columns 1..13; 14 and 15 are hidden.
constexpr double kColumnShares[] = {0.10,  0.06,  0.06, 0.04, 0.15, 0.15, 0.075,
                                    0.075, 0.075, 0.04, 0.04, 0.05, 0.05};
// One entry per grid column, in the order fillRow writes them. The empty ones are not sent through
// the translation.
const char* const kHeaders[] = {"",         "Plant", "Truck",      "Order",       "Disp#",
                                "Customer", "Site",  "Start Time", "Arrive Time", "Return Time",
                                "Load#",    "Qty",   "Remain",     "Total",       "",
                                ""};

QDateTime toPicker(DateTime t) {
    return t.toQDateTime();
}
DateTime fromPicker(const QDateTimeEdit* e) {
    return DateTime::fromQDateTime(e->dateTime());
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Gives column 0 its letter. A gap has no letter and falls through to the empty text.
QString kindText(PlanRowKind kind) {
    switch (kind) {
    case PlanRowKind::Load:
        return Translate_Word(QStringLiteral("L"));
    case PlanRowKind::Return:
        return Translate_Word(QStringLiteral("R"));
    case PlanRowKind::Out:
        return Translate_Word(QStringLiteral("O"));
    case PlanRowKind::Gap:
        break;
    }
    return {};
}

// Shows hours and minutes, but the value behind it is a full date and time, which fromPicker hands
// on to the plan with its day.
QDateTimeEdit* timePicker(QWidget* parent, const char* name) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
}

} // namespace

// The timer is created stopped; showEvent starts it and closeEvent stops it.
TFrm_Plan_Orders::TFrm_Plan_Orders(QWidget* owner) : StartedForm<QDialog>(owner) {
    setObjectName(QStringLiteral("Frm_Plan_Orders"));
    setWindowTitle(QStringLiteral("Time Frame Loads List"));
    buildControls();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded("Timer1Timer", [this] { showClock(); }); });
}

void TFrm_Plan_Orders::buildControls() {
    auto* top = new QVBoxLayout(this);
    pnl_frame = Make_Named<QLabel>(this, "pnl_frame");
    pnl_frame->setAlignment(Qt::AlignCenter);
    top->addWidget(pnl_frame);

    StrGrd_Orders = new QTableWidget(0, kColumns, this);
    StrGrd_Orders->setObjectName(QStringLiteral("StrGrd_Orders"));
    StrGrd_Orders->verticalHeader()->hide();
    StrGrd_Orders->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrGrd_Orders->setSelectionMode(QAbstractItemView::SingleSelection);
    StrGrd_Orders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers;
    for (const char* h : kHeaders)
        headers << (*h ? Translate_Word(QString::fromLatin1(h)) : QString());
    StrGrd_Orders->setHorizontalHeaderLabels(headers);
    // Qt counts rows from 0 and reports -1 for no current cell. The handlers count from 1 with 0
    // for none, so adding 1 converts both cases.
    connect(StrGrd_Orders, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("StrGrd_OrdersSelectCell", [&] { StrGrd_OrdersSelectCell(row + 1); });
    });
    // The handler takes the current row instead of the clicked cell; the first press of the double
    // click has already made that row current.
    connect(StrGrd_Orders, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded("StrGrd_OrdersDblClick", [this] { StrGrd_OrdersDblClick(); }); });
    top->addWidget(StrGrd_Orders, 1);

    pnl_details = Make_Named<QWidget>(this, "pnl_details");
    auto* details = new QHBoxLayout(pnl_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(buildOrderGroup());
    details->addWidget(buildLoadGroup(), 1);
    top->addWidget(pnl_details);

    auto* bottom = new QHBoxLayout;
    btn_create_load = button(this, "btn_create_load", QStringLiteral("Create Load"));
    BTN_EXIT = button(this, "BTN_EXIT", QStringLiteral("Exit"));
    bottom->addWidget(btn_create_load);
    bottom->addStretch(1);
    bottom->addWidget(BTN_EXIT);
    top->addLayout(bottom);
    StatusBar1 = Make_Named<QStatusBar>(this, "StatusBar1");
    top->addWidget(StatusBar1);

    connect(btn_create_load, &QPushButton::clicked, this,
            [this] { guarded("btn_create_loadClick", [this] { btn_create_loadClick(); }); });
    // Goes through closeEvent, which stops the timer and tells the opener of a modeless list that
    // it is gone.
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { close(); });
    resize(1000, 560);
}

QWidget* TFrm_Plan_Orders::buildOrderGroup() {
    grp_order = new QGroupBox(QStringLiteral("Modify Order"), pnl_details);
    grp_order->setObjectName(QStringLiteral("grp_order"));
    auto* box = new QVBoxLayout(grp_order);

    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Start Time"), grp_order));
    dtp_order_start = timePicker(grp_order, "dtp_order_start");
    timeRow->addWidget(dtp_order_start);
    const struct {
        const char* name;
        const char* caption;
        int minutes;
    } orderSteps[] = {{"Btn_order_time_plus_10", "+10", 10},
                      {"Btn_order_time_Plus_5", "+5", 5},
                      {"Btn_order_time_minus_5", "-5", -5},
                      {"Btn_order_time_minus_10", "-10", -10}};
    // The steps move the picker only; the order changes when Save is clicked. From 07:55, +10
    // gives 08:05.
    for (const auto& s : orderSteps) {
        auto* b = button(grp_order, s.name, QString::fromLatin1(s.caption));
        // The minutes are captured by value because the table of steps is a local that no longer
        // exists when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, m = s.minutes] {
            dtp_order_start->setDateTime(dtp_order_start->dateTime().addSecs(m * 60));
        });
        timeRow->addWidget(b);
    }
    box->addLayout(timeRow);

    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(new QLabel(QStringLiteral("Spacing"), grp_order));
    edt_spacing = Make_Named<QLineEdit>(grp_order, "edt_spacing");
    spacingRow->addWidget(edt_spacing);
    const struct {
        const char* name;
        const char* caption;
        int step;
    } spacingSteps[] = {{"Btn_spacing_minus_5", "-5", -5},
                        {"Btn_spacing_minus_1", "-1", -1},
                        {"Btn_spacing_plus_1", "+1", 1},
                        {"Btn_spacing_plus_5", "+5", 5}};
    for (const auto& s : spacingSteps) {
        auto* b = button(grp_order, s.name, QString::fromLatin1(s.caption));
        // Reads the box anew at each click, so typed text and steps combine: with 20 in the box,
        // -5 writes 15. The order keeps its old spacing until Save.
        connect(b, &QPushButton::clicked, this, [this, step = s.step] {
            edt_spacing->setText(QString::number(Spacing_Box_Value(edt_spacing->text()) + step));
        });
        spacingRow->addWidget(b);
    }
    box->addLayout(spacingRow);

    auto* actions = new QHBoxLayout;
    Btn_save_to_order = button(grp_order, "Btn_save_to_order", QStringLiteral("Save"));
    btn_rebuild_order = button(grp_order, "btn_rebuild_order", QStringLiteral("Rebuild Loads"));
    chk_fixed_schedule = new QCheckBox(QStringLiteral("Fixed Schedule"), grp_order);
    chk_fixed_schedule->setObjectName(QStringLiteral("chk_fixed_schedule"));
    chk_fixed_schedule->setToolTip(
        QStringLiteral("CheckThis Box to Fix the Schedule and Disable Time shifts"));
    actions->addWidget(Btn_save_to_order);
    actions->addWidget(btn_rebuild_order);
    actions->addWidget(chk_fixed_schedule);
    box->addLayout(actions);

    // This rebuild button and the one in the load group share a handler, since both rebuild the
    // whole order of the selected row.
    Guarded_Clicks<TFrm_Plan_Orders>(
        this, {{Btn_save_to_order, "Btn_save_to_orderClick", &TFrm_Plan_Orders::Btn_save_to_orderClick},
               {btn_rebuild_order, "btn_rebuild_loadsClick", &TFrm_Plan_Orders::btn_rebuild_loadsClick}});
    return grp_order;
}

QWidget* TFrm_Plan_Orders::buildLoadGroup() {
    grp_load = new QGroupBox(QStringLiteral("Modify Load"), pnl_details);
    grp_load->setObjectName(QStringLiteral("grp_load"));
    auto* box = new QVBoxLayout(grp_load);

    auto* timeRow = new QHBoxLayout;
    rdb_start_time = new QRadioButton(QStringLiteral("Start Time"), grp_load);
    rdb_start_time->setObjectName(QStringLiteral("rdb_start_time"));
    rdb_arrive_time = new QRadioButton(QStringLiteral("Arrive Time"), grp_load);
    rdb_arrive_time->setObjectName(QStringLiteral("rdb_arrive_time"));
    // The two radio buttons share a parent, so Qt keeps exactly one of them checked. The choice
    // also tells Btn_commit_loadClick whether the picked time is a start or an arrival.
    rdb_start_time->setChecked(true);
    dtp_load_time = timePicker(grp_load, "dtp_load_time");
    timeRow->addWidget(rdb_start_time);
    timeRow->addWidget(rdb_arrive_time);
    timeRow->addWidget(dtp_load_time);
    const struct {
        const char* name;
        const char* caption;
        int minutes;
    } loadSteps[] = {{"Btn_Load_Plus_10", "+10", 10},
                     {"Btn_Load_Plus_5", "+5", 5},
                     {"Btn_Load_Minus_5", "-5", -5},
                     {"Btn_Load_Minus_10", "-10", -10}};
    for (const auto& s : loadSteps) {
        auto* b = button(grp_load, s.name, QString::fromLatin1(s.caption));
        connect(b, &QPushButton::clicked, this, [this, m = s.minutes] {
            dtp_load_time->setDateTime(dtp_load_time->dateTime().addSecs(m * 60));
        });
        timeRow->addWidget(b);
    }
    box->addLayout(timeRow);
    // Changing the choice reloads the picker from the load, so a time picked but not saved is
    // replaced.
    for (auto* r : {rdb_start_time, rdb_arrive_time})
        connect(r, &QRadioButton::clicked, this,
                [this] { guarded("rdb_arrive_timeClick", [this] { rdb_arrive_timeClick(); }); });

    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QStringLiteral("Keep Spacing"), grp_load));
    chk_forward = new QCheckBox(QStringLiteral("Forward"), grp_load);
    chk_forward->setObjectName(QStringLiteral("chk_forward"));
    chk_forward->setToolTip(QStringLiteral("Check the box in Order to keep the Spacing to Next Load"));
    chk_backward = new QCheckBox(QStringLiteral("Backward"), grp_load);
    chk_backward->setObjectName(QStringLiteral("chk_backward"));
    chk_backward->setToolTip(
        QStringLiteral("Check this Box to keep the Spacing between This Load to The Previous Load"));
    linkRow->addWidget(chk_forward);
    linkRow->addWidget(chk_backward);
    linkRow->addStretch(1);
    box->addLayout(linkRow);

    auto* pickRow = new QHBoxLayout;
    pickRow->addWidget(new QLabel(QStringLiteral("Plant"), grp_load));
    slct_plant = Make_Named<TSlctAdo>(grp_load, "slct_plant");
    lbl_plant = Make_Named<QLabel>(grp_load, "lbl_plant");
    slct_plant->DLabel = lbl_plant;
    slct_plant->Sel_Code_FNAME = QStringLiteral("B_P_NUM");
    slct_plant->Sel_Desc_FNAME = QStringLiteral("B_P_NAME");
    // Starts with "and", so the Sel_Sql it is joined to must already have a where clause.
    // slct_plantEnter sets such a query when the box gets the focus.
    slct_plant->Loc_Sql = QStringLiteral(" and B_P_NUM=");
    pickRow->addWidget(slct_plant);
    pickRow->addWidget(lbl_plant, 1);
    pickRow->addWidget(new QLabel(QStringLiteral("Truck #"), grp_load));
    slct_truck = Make_Named<TSlctAdo>(grp_load, "slct_truck");
    lbl_truck = Make_Named<QLabel>(grp_load, "lbl_truck");
    // The label matters beyond display: Btn_commit_loadClick looks the truck up by the label's
    // text, not by the code in the box.
    slct_truck->DLabel = lbl_truck;
    slct_truck->Sel_Code_FNAME = QStringLiteral("TWP_TRUCK_ID");
    slct_truck->Sel_Desc_FNAME = QStringLiteral("TRU_NO");
    // Needs a where clause in Sel_Sql as well; the one for trucks is set in showEvent.
    slct_truck->Loc_Sql = QStringLiteral(" and TWP_TRUCK_ID=");
    pickRow->addWidget(slct_truck);
    pickRow->addWidget(lbl_truck, 1);
    box->addLayout(pickRow);

    connect(slct_plant, &QLineEdit::editingFinished, this,
            [this] { guarded("slct_plantExit", [this] { slct_plantExit(); }); });
    connect(slct_truck, &QLineEdit::editingFinished, this,
            [this] { guarded("slct_truckExit", [this] { slct_truckExit(); }); });
    // QLineEdit has no signal for gaining the focus, so eventFilter catches it to prepare the
    // plant query.
    slct_plant->installEventFilter(this);

    auto* actions = new QHBoxLayout;
    btn_rebuild_loads = button(grp_load, "btn_rebuild_loads", QStringLiteral("Rebuild Loads"));
    Btn_commit_load = button(grp_load, "Btn_commit_load", QStringLiteral("Save"));
    actions->addStretch(1);
    actions->addWidget(btn_rebuild_loads);
    actions->addWidget(Btn_commit_load);
    box->addLayout(actions);
    Guarded_Clicks<TFrm_Plan_Orders>(
        this, {{btn_rebuild_loads, "btn_rebuild_loadsClick", &TFrm_Plan_Orders::btn_rebuild_loadsClick},
               {Btn_commit_load, "Btn_commit_loadClick", &TFrm_Plan_Orders::Btn_commit_loadClick}});
    return grp_load;
}

// ---- opening

void TFrm_Plan_Orders::showEvent(QShowEvent* event) {
    StartedForm<QDialog>::showEvent(event);
    guarded("FormShow", [this] {
        sizeColumns(StrGrd_Orders->width() - 30);
        // The panel appears if either right is given, the order group inside it only with
        // Can_modify_all_data. build_grid below may still hide the panel when the first row cannot
        // be changed.
        pnl_details->setVisible(Can_modify_all_data || can_modify_load_data);
        grp_order->setVisible(Can_modify_all_data);
        btn_create_load->setVisible(can_create_load);
        // Without a frame there is no day to choose trucks for, and the picker gets no query.
        if (Time_Frame) {
            const DateTime now = Now();
            const QString dispatcher = QString::number(active_dispatcher);
            const bool today = Time_Frame->Start_Date_Time.dayNumber() == now.dayNumber();
            // The truck picker offers the dispatcher's trucks from the work plan of the frame's
            // day. For today, rows with TWP_SERIAL 0 count as well as those carrying today's day
            // number; for another day only that day's number counts.
            slct_truck->Sel_Sql = {
                today ? QStringLiteral("SELECT TWP_TRUCK_ID,TRU_NO from ") + Truck_Row_Shape().table() +
                            QStringLiteral(",XQ_TRC_WORK_PLAN  where "
                                           "TWP_TRUCK_ID = TRU_ID and (TWP_SERIAL=0 or TWP_SERIAL=") +
                            QString::number(now.dayNumber()) + QStringLiteral(") and TWP_DISPATCHER=") +
                            dispatcher
                      : QStringLiteral("SELECT TWP_TRUCK_ID,TRU_NO from ") + Truck_Row_Shape().table() +
                            QStringLiteral(",XQ_TRC_WORK_PLAN  where "
                                           "TWP_TRUCK_ID = TRU_ID and TWP_SERIAL=") +
                            QString::number(Time_Frame->Start_Date_Time.dayNumber()) +
                            QStringLiteral(" and TWP_DISPATCHER=") + dispatcher};
        }
        // Must come after the opener has set the frame, the plan and the rights, since the rows
        // and their changeable marks are worked out from them here.
        build_grid();
        showClock();
        Timer1->start();
    });
}

void TFrm_Plan_Orders::resizeEvent(QResizeEvent* event) {
    StartedForm<QDialog>::resizeEvent(event);
    sizeColumns(StrGrd_Orders->width() - 15);
}

// The shares add up to 0.965. For a width of 1000, column 1 gets 100 pixels, column 4 gets 40 and
// the thirteen together 965, which leaves room for the 15 pixels of column 0.
void TFrm_Plan_Orders::sizeColumns(int width) {
    StrGrd_Orders->setColumnWidth(0, 15);
    for (int c = 1; c <= 13; ++c)
        StrGrd_Orders->setColumnWidth(c, int(std::lround(width * kColumnShares[c - 1])));
    StrGrd_Orders->setColumnHidden(14, true);
    StrGrd_Orders->setColumnHidden(kChangeableColumn, true);
}

void TFrm_Plan_Orders::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    // True for a list shown without waiting for it. A modal list belongs to its opener, which may
    // still read data_modified after the close, so it must not delete itself here.
    if (Activated_with_show) {
        // Tells the opener at once that the list is closed; the object itself goes later, when Qt
        // handles the deferred delete.
        if (Pointer_on_plan_order_active)
            *Pointer_on_plan_order_active = false;
        // Still takes effect for this close, because Qt checks the attribute after the close
        // event.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    StartedForm<QDialog>::closeEvent(event);
}

void TFrm_Plan_Orders::showClock() {
    const DateTime now = Now();
    StatusBar1->showMessage(Format_Short_Date(now.toDate()) + QStringLiteral("  ") +
                            formatDateTime(formats().longTimeFormat, now));
    refreshRows(); // the urgency colours follow the clock
}

// ---- the grid

void TFrm_Plan_Orders::build_grid() {
    // Stays false until grid and m_rows agree again, and keeps refreshRows from colouring in
    // between.
    after_build_grid = false;
    // Cleared before the grid: emptying the grid can raise a selection change, and with no rows
    // here that finds nothing to look up.
    m_rows.clear();
    StrGrd_Orders->setRowCount(0);
    // With no frame or plan the list stays empty and the method ends before the flag is set again.
    if (!Time_Frame || !Plan)
        return;
    pnl_frame->setText(formatDateTime(QStringLiteral("hh:nn"), Time_Frame->Start_Date_Time) +
                       QStringLiteral(" - ") +
                       formatDateTime(QStringLiteral("hh:nn"), Time_Frame->End_Date_Time));
    // Whether a row may be changed is settled here, from the rights and the dispatcher, and stays
    // fixed until the next build.
    m_rows = Plan_Orders_Rows(*Time_Frame, Can_modify_all_data || can_modify_load_data, active_dispatcher);
    StrGrd_Orders->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        fillRow(i, m_rows[i]);
    after_build_grid = true;
    refreshRows();
    if (!m_rows.isEmpty()) {
        // Keeps setCurrentCell from running the select handler, which is called directly below.
        // The direct call is needed anyway, since an empty grid raises no change that would hide
        // the panel.
        const QSignalBlocker quiet(StrGrd_Orders);
        StrGrd_Orders->setCurrentCell(0, 1);
    }
    // Each build puts the selection on the first row; 0 means there is none and hides the panel.
    StrGrd_OrdersSelectCell(m_rows.isEmpty() ? 0 : 1);
}

// Looks the load up again at each call. If the plan no longer has it, the row becomes blank except
// for its flag, and a gap row has no flag either.
void TFrm_Plan_Orders::fillRow(int gridRow, const PlanOrdersRow& row) {
    QStringList texts(kColumns);
    if (const TXq_Load_List_Obj* load =
            Plan ? Find_Plan_Load(Plan->Active_orders_list_Plan_obj, row) : nullptr) {
        texts[0] = kindText(row.kind);
        const QStringList columns = Plan_Orders_Row_Texts(*load);
        // Shifted by one, because column 0 holds the kind: columns[0] is the plant in grid column
        // 1, columns[1] the truck in column 2.
        for (int c = 0; c < columns.size(); ++c)
            texts[c + 1] = columns[c];
    }
    if (row.kind != PlanRowKind::Gap)
        texts[kChangeableColumn] = row.changeable ? QStringLiteral("T") : QStringLiteral("F");
    for (int c = 0; c < kColumns; ++c) {
        auto* item = StrGrd_Orders->item(gridRow, c);
        // Existing items are reused, so the row can be filled again after a move without losing
        // its colour.
        if (!item) {
            item = new QTableWidgetItem;
            StrGrd_Orders->setItem(gridRow, c, item);
        }
        item->setText(texts[c]);
    }
}

// The urgency colour of column 0 of each load row (only where loads may be created).
void TFrm_Plan_Orders::refreshRows() {
    // One time for the whole pass, so two loads due at the same minute cannot get different
    // colours.
    const DateTime now = Now();
    // Bounded by both counts, since m_rows and the grid are not resized in the same step.
    for (int i = 0; i < m_rows.size() && i < StrGrd_Orders->rowCount(); ++i) {
        QTableWidgetItem* item = StrGrd_Orders->item(i, 0);
        if (!item)
            continue;
        LoadUrgency urgency = LoadUrgency::None;
        if (after_build_grid && can_create_load && m_rows[i].kind == PlanRowKind::Load && Plan)
            if (const TXq_Load_List_Obj* load = Find_Plan_Load(Plan->Active_orders_list_Plan_obj, m_rows[i]))
                urgency = Plan_Load_Urgency(now, load->Req_load_DateTime);
        // The empty brush is set too, so a colour goes away when the load is no longer soon or
        // late.
        item->setBackground(urgency == LoadUrgency::Soon   ? QBrush(Qt::green)
                            : urgency == LoadUrgency::Late ? QBrush(Qt::red)
                                                           : QBrush());
    }
}

// Returns the row counted from 1, or 0 when no row is current.
int TFrm_Plan_Orders::selectedRow() const {
    const int r = StrGrd_Orders->currentRow();
    return r < 0 ? 0 : r + 1;
}

// Null for row 0, for a row past the end, without a plan, and when the plan has no such load any
// more. The pointer holds until the order's loads are rebuilt, so it must be fetched anew for each
// action.
TXq_Load_List_Obj* TFrm_Plan_Orders::loadOfRow(int row) const {
    if (!Plan || row < 1 || row > m_rows.size())
        return nullptr;
    return Find_Plan_Load(Plan->Active_orders_list_Plan_obj, m_rows[row - 1]);
}

// Finds the order by plant and number together. It has the same null cases as loadOfRow.
TXq_Order_Obj* TFrm_Plan_Orders::orderOfRow(int row) const {
    if (!Plan || row < 1 || row > m_rows.size())
        return nullptr;
    return Find_Plan_Order(Plan->Active_orders_list_Plan_obj, m_rows[row - 1].orderPlant,
                           m_rows[row - 1].orderNumber);
}

void TFrm_Plan_Orders::setDetailsEnabled(bool enabled) {
    Btn_commit_load->setEnabled(enabled);
    Btn_save_to_order->setEnabled(enabled);
    btn_rebuild_order->setEnabled(enabled);
    btn_rebuild_loads->setEnabled(enabled);
}

// Fills the detail panel from the plan for a row counted from 1. A row that cannot be changed, or
// whose load or order is not found, hides the panel, disables its buttons and hides Create Load.
void TFrm_Plan_Orders::StrGrd_OrdersSelectCell(int row) {
    const bool mayModify = Can_modify_all_data || can_modify_load_data;
    const bool changeable = row >= 1 && row <= m_rows.size() && m_rows[row - 1].changeable;
    TXq_Load_List_Obj* load = changeable ? loadOfRow(row) : nullptr;
    TXq_Order_Obj* order = changeable ? orderOfRow(row) : nullptr;
    pnl_details->setVisible(load && order && mayModify);
    if (!load || !order) {
        setDetailsEnabled(false);
        btn_create_load->setVisible(false);
        return;
    }
    const DateTime now = Now();
    // A load whose time has passed is offered at the present time: due 08:00, looked at 09:15, the
    // picker shows 09:15. The load itself keeps 08:00 until Save.
    dtp_load_time->setDateTime(toPicker(load->Req_load_DateTime < now ? now : load->Req_load_DateTime));
    chk_forward->setChecked(load->L_keep_spacing_forward);
    chk_backward->setChecked(load->L_keep_spacing_backwards);
    slct_plant->setText(QString::number(load->l_Req_plant));
    lbl_plant->setText(StrGrd_Orders->item(row - 1, 1)->text());
    const QString truck = StrGrd_Orders->item(row - 1, 2)->text();
    slct_truck->setText(truck);
    // Cleared first so that the previous row's truck does not stay in the label, which the commit
    // reads.
    lbl_truck->clear();
    // A load without a truck shows 0 here, and there is nothing to look up for it.
    if (truck.toInt() > 0)
        slct_truck->Do_Tran(slct_truck);
    // Raises no clicked signal, so rdb_arrive_timeClick does not run and the time raised to the
    // present above stays in the picker.
    rdb_start_time->setChecked(true);
    // The plant was filled in by code, not chosen. Without this reset, an earlier row's change
    // would make the commit send a plant for this load.
    plant_was_modified = false;
    dtp_order_start->setDateTime(toPicker(order->Next_Arrive_Req_DateTime));
    edt_spacing->setText(QString::number(order->Freq_mins));
    chk_fixed_schedule->setChecked(false);
    setDetailsEnabled(true);
    btn_create_load->setVisible(can_create_load);
}

// Loads the picker with the load's own start or arrival time. Unlike the row selection, it does
// not raise a past time to the present.
void TFrm_Plan_Orders::rdb_arrive_timeClick() {
    if (TXq_Load_List_Obj* load = loadOfRow(selectedRow()))
        dtp_load_time->setDateTime(
            toPicker(rdb_start_time->isChecked() ? load->Req_load_DateTime : load->Req_arrive_datetime));
}

// ---- pickers

bool TFrm_Plan_Orders::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slct_plant && event->type() == QEvent::FocusIn)
        guarded("slct_plantEnter", [this] { slct_plantEnter(); });
    // The focus event is passed on, since the line edit still needs it to take the focus.
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFrm_Plan_Orders::slct_plantEnter() {
    // Only plants of the zone of the plant now in the picker.
    int zone = -1;
    bool ok = false;
    const int plant = slct_plant->text().trimmed().toInt(&ok);
    if (ok)
        if (const std::optional<PlantRow> row = Read_Plant(plant))
            zone = row->zone;
    // If the box holds no number, or the number of no known plant, zone is still -1 and the query
    // asks for that.
    slct_plant->Sel_Sql = {QStringLiteral("select B_P_NUM,B_P_NAME from ") + Plant_Row_Shape().table() +
                           QStringLiteral(" where B_P_ZONE = ") + QString::number(zone)};
}

// A code the lookup accepts counts as a change even if it is the plant the load already had. A
// rejected code leaves the flag false, and the commit then does not touch the plant.
void TFrm_Plan_Orders::slct_plantExit() {
    plant_was_modified = slct_plant->Do_Tran(slct_plant);
}

void TFrm_Plan_Orders::slct_truckExit() {
    // A code that finds no truck is removed, and the commit treats the empty box as no truck.
    if (!slct_truck->text().trimmed().isEmpty() && !slct_truck->Do_Tran(slct_truck))
        slct_truck->clear();
}

// ---- actions

void TFrm_Plan_Orders::Btn_commit_loadClick() {
    const int row = selectedRow();
    TXq_Load_List_Obj* load = loadOfRow(row);
    TXq_Order_Obj* order = orderOfRow(row);
    // The first two tests also protect the third: a load is found only for a row within m_rows, so
    // row - 1 is a valid index by then.
    if (!load || !order || !m_rows[row - 1].changeable)
        return;
    LoadMove move;
    move.time = fromPicker(dtp_load_time);
    move.byArrival = rdb_arrive_time->isChecked();
    move.forward = chk_forward->isChecked();
    move.backward = chk_backward->isChecked();
    // The truck column shows 0 for a load without a truck.
    if (slct_truck->text().trimmed().toInt() > 0) {
        TruckDetails details;
        // Found by the number shown in the label, which also gives the quantity the move needs
        // along with the id.
        Get_Truck_Details(lbl_truck->text().trimmed(), details);
        move.truckId = details.id;
        move.truckQnt = details.netQnt;
    }
    if (plant_was_modified) {
        bool ok = false;
        const int plant = slct_plant->text().trimmed().toInt(&ok);
        // Set only for a changed plant that reads as a number; otherwise move.plant keeps its
        // default.
        if (ok)
            move.plant = plant;
    }
    const LoadMoveResult result = Move_Plan_Load(*order, *load, move);
    // On a refusal the message is shown and the method ends before saving or marking a change; the
    // entries stay in the panel to be corrected.
    if (result != LoadMoveResult::Moved)
        return Show_Msg(Translate_Word(Load_Move_Message(result)));
    // Two ways of working: with this right the loads are saved at once and the list is rebuilt, as
    // the load may have left the frame. Without it the change stays in the plan, and the opener
    // learns of it through data_modified.
    if (can_modify_load_data) {
        order->Save_loads();
        build_grid();
        appContext().Force_Board_Refresh = true;
    } else {
        data_modified = true;
        // Keeping the spacing forward or backward can move other loads of the order too, so more
        // than the selected row may need new texts. The set of rows stays as it was, and the
        // selection with it.
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString kind = StrGrd_Orders->item(i, 0)->text(),
                          flag = StrGrd_Orders->item(i, kChangeableColumn)->text();
            fillRow(i, m_rows[i]);
            // The kind and the flag are put back because fillRow leaves the kind blank when it
            // does not find the load.
            StrGrd_Orders->item(i, 0)->setText(kind);
            StrGrd_Orders->item(i, kChangeableColumn)->setText(flag);
        }
    }
}

void TFrm_Plan_Orders::Btn_save_to_orderClick() {
    TXq_Order_Obj* order = orderOfRow(selectedRow());
    if (!order)
        return;
    const int spacing = Change_Plan_Order(*order, fromPicker(dtp_order_start), edt_spacing->text(),
                                          chk_fixed_schedule->isChecked());
    // The spacing Change_Plan_Order returns may differ from the typed text, so the box shows the
    // one in use.
    edt_spacing->setText(QString::number(spacing));
    data_modified = true;
}

// Rebuilds the loads of the selected row's order. Between build_loads and rebuildFromPlan the
// frame's lists point at freed loads, so nothing in between may read the frame; saving works on
// the order alone.
void TFrm_Plan_Orders::btn_rebuild_loadsClick() {
    TXq_Order_Obj* order = orderOfRow(selectedRow());
    if (!order)
        return;
    // Frees the order's loads: from here on rows find its new loads by number, or none.
    order->build_loads(false, false, true);
    order->Load_list_modified = true;
    if (can_modify_load_data) {
        order->Save_loads();
        appContext().Force_Board_Refresh = true;
    } else {
        data_modified = true;
        chk_fixed_schedule->setChecked(false);
    }
    rebuildFromPlan();
}

// The frames' load lists still point at the freed loads: the plan counts again in memory, and the
// list fills itself from its frame (the same frame object, now with the new loads).
void TFrm_Plan_Orders::rebuildFromPlan() {
    if (!Plan)
        return;
    // Passes the truck choice of the last count again, so the new figures compare with the ones
    // shown before.
    Plan->Recalc_objects(Plan->Scheduled_trucks_only_last);
    build_grid();
}

void TFrm_Plan_Orders::btn_create_loadClick() {
    const int row = selectedRow();
    TXq_Load_List_Obj* load = loadOfRow(row);
    if (!load)
        return;
    // The load's own plant, number, schedule number and times go along, so the request form opens
    // for this load. No value comes back for an order that is not active.
    const auto fields = New_Load_Request_Fields(
        {load->l_ORDER_Plant, load->l_order_Number, load->L_Truck_Schedule_number, Local_plant,
         active_dispatcher, 0, load->l_Req_plant, is_local, DateTime(), load->Req_load_DateTime,
         load->Req_arrive_datetime, Dispatchers_list, plants_list, Local_batch_term_list});
    if (!fields)
        Show_Msg(Translate_Word(QStringLiteral("Selected Order is NOT in an Active Status")));
    else
        Open_Form(QStringLiteral("TFrm_SHD_TEMP"), *fields, true, this);
    // Reached in both cases, after the request form was opened and after the message.
    appContext().Force_Board_Refresh = true;
}

void TFrm_Plan_Orders::StrGrd_OrdersDblClick() {
    const int row = selectedRow();
    // An empty truck cell marks a gap or a row whose load was not found. A load without a truck
    // shows 0 there, so its order still opens.
    if (row < 1 || row > StrGrd_Orders->rowCount() || StrGrd_Orders->item(row - 1, 2)->text().isEmpty())
        return;
    const PlanOrdersRow r = m_rows[row - 1];
    Open_Form(QStringLiteral("Tfrm_Cus_Order"),
              {{QStringLiteral("COR_PLANT"), r.orderPlant},
               {QStringLiteral("COR_NUMBER"), r.orderNumber},
               {QStringLiteral("is_local"), is_local},
               {QStringLiteral("From_Plan"), true},
               {QStringLiteral("From_Cus_Order"), From_Cus_Order}},
              true, this);
    // Set whenever the order form was opened, whether or not anything was changed in it.
    Is_Was_In_Order = true;
    if (can_create_load)
        appContext().Force_Board_Refresh = true;
}

// ---- the opener's refresh

void TFrm_Plan_Orders::Plan_Refresh_Started() {
    // The frame is about to be freed, so the pointer must go before the rebuild; a build_grid in
    // the meantime would leave the list empty. The window is disabled so that no row can be
    // clicked or changed.
    Time_Frame = nullptr;
    setEnabled(false);
}

// Ends the pause begun by Plan_Refresh_Started. The grid is filled before the window is enabled,
// so the user cannot act on rows of the old plan. A null frame gives an empty but usable window.
void TFrm_Plan_Orders::Set_Time_Frame(TXq_Time_Frame_Obj* frame) {
    Time_Frame = frame;
    build_grid();
    setEnabled(true);
}
