/*
 * Shows active orders and their trucks in a grid that a worker thread fills again at intervals.
 * The first show takes the order columns from a table view, build_grids adds the status columns,
 * and Timer1Timer counts ticks until startRefresh hands the query to the worker. The result comes
 * back as a queued call to refresh_Form, which builds m_cells; the delegate then draws from those
 * cells through cellLook, not from grid items. Choosing a truck cell sets the truck and moment
 * that the two status buttons use, and holds the next refresh back, because the end of a refresh
 * drops the choice.
 */
#include "dispatch/forms/trucks/truck_tracking_form.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/dispatch/truck_status.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/types/format_settings.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kTruckColumnWidth = 100;

// Draws a data cell from the form's own cells; the grid's items hold nothing.
class TrackingDelegate : public QStyledItemDelegate {
public:
    explicit TrackingDelegate(TFrm_Truck_tracking* form) : QStyledItemDelegate(form), m_form(form) {}
    // Paints nothing while gridUpdated() is false, so a repaint during a rebuild does not read
    // cells that are being replaced. The time is taken at each paint, so the minutes and the late
    // colour match the moment of drawing.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!m_form->gridUpdated())
            return;
        // Grid rows count from 0 but row 0 of the form's cells stands for the titles, so grid row
        // 0 asks for cell row 1.
        const TFrm_Truck_tracking::CellLook look = m_form->cellLook(index.row() + 1, index.column(), Now());
        p->fillRect(option.rect, look.background);
        p->setPen(look.blackFont ? Qt::black : Qt::white);
        p->drawText(option.rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, look.text);
    }

private:
    TFrm_Truck_tracking* m_form;
};

// A negative number means no colour and gives an invalid QColor; cellLook tests for that and keeps
// white with a black font.
QColor colourOf(int number) {
    return number < 0 ? QColor() : Color_From_Number(number);
}

} // namespace

TFrm_Truck_tracking::TFrm_Truck_tracking(QWidget* parent) : StartedForm<QWidget>(parent, Qt::Window) {
    setObjectName(QStringLiteral("Frm_Truck_tracking"));
    setWindowTitle(QStringLiteral("Truck Tracking"));
    m_statusColour.fill(-1);
    m_statusColourLate.fill(-1);

    auto* StatusBar1 = Make_Named<QWidget>(this, "StatusBar1");
    lblDate = new QLabel(StatusBar1);
    lblTime = new QLabel(StatusBar1);
    auto* bar = new QHBoxLayout(StatusBar1);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(lblDate);
    bar->addWidget(lblTime);
    bar->addStretch(1);

    stg_orders_view = new QTableWidget(0, 0, this);
    stg_orders_view->setObjectName(QStringLiteral("stg_orders_view"));
    stg_orders_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stg_orders_view->setSelectionMode(QAbstractItemView::SingleSelection);
    stg_orders_view->verticalHeader()->hide();
    stg_orders_view->setItemDelegate(new TrackingDelegate(this));
    auto choose = [this](int row, int column) {
        // The same shift as in the delegate: the grid's first data row is row 1 for chooseCell. A
        // single and a double click both lead here, and choosing the same cell twice gives the
        // same choice.
        guarded("stg_orders_viewDblClick", [=, this] { chooseCell(row + 1, column); });
    };
    connect(stg_orders_view, &QTableWidget::cellClicked, this, choose);
    connect(stg_orders_view, &QTableWidget::cellDoubleClicked, this, choose);

    auto* pnl_bottom = Make_Named<QWidget>(this, "pnl_bottom");
    Lbl_thread = new QLabel(QStringLiteral(" "), pnl_bottom);
    Lbl_thread->setObjectName(QStringLiteral("Lbl_thread"));
    auto* pnl_change_status = Make_Named<QWidget>(pnl_bottom, "pnl_change_status");
    lbl_truck_id_to_change_status = new QLabel(QStringLiteral("0"), pnl_change_status);
    lbl_truck_id_to_change_status->setObjectName(QStringLiteral("lbl_truck_id_to_change_status"));
    dtp_change_stat = Make_Named<QTimeEdit>(pnl_change_status, "dtp_change_stat");
    dtp_change_stat->setDisplayFormat(QStringLiteral("HH:mm"));
    lbl_day_offset = Make_Named<QLabel>(pnl_change_status, "lbl_day_offset");
    Btn_advance_status = Make_Named_Button(pnl_change_status, "Btn_advance_status", "Move To Next Status");
    btn_set_next_time = Make_Named_Button(pnl_change_status, "btn_set_next_time", "Set Next Status Time");
    auto* change = new QHBoxLayout(pnl_change_status);
    change->addWidget(new QLabel(QStringLiteral("Truck #"), pnl_change_status));
    change->addWidget(lbl_truck_id_to_change_status);
    change->addWidget(new QLabel(QStringLiteral("Time of status change"), pnl_change_status));
    change->addWidget(dtp_change_stat);
    change->addWidget(lbl_day_offset);
    change->addWidget(Btn_advance_status);
    change->addWidget(btn_set_next_time);
    auto* bottom = new QHBoxLayout(pnl_bottom);
    bottom->addWidget(Lbl_thread);
    bottom->addStretch(1);
    bottom->addWidget(pnl_change_status);
    connect(dtp_change_stat, &QTimeEdit::timeChanged, this,
            [this] { guarded("dtp_change_statChange", [this] { dtp_change_statChange(); }); });
    Guarded_Clicks<TFrm_Truck_tracking>(
        this, {{Btn_advance_status, "Btn_advance_statusClick", &TFrm_Truck_tracking::Btn_advance_statusClick},
               {btn_set_next_time, "btn_set_next_timeClick", &TFrm_Truck_tracking::btn_set_next_timeClick}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stg_orders_view, 1);
    layout->addWidget(pnl_bottom);
    layout->addWidget(StatusBar1);
    resize(900, 500);

    Qry_active_orders = std::make_unique<TQZRZQQuery>();
    // One worker for the form's life; each run binds it to its own pooled connection.
    m_worker = Make_Named<QThread>(this, "Ttruck_refresh_thrd");
    // Made without a parent because Qt does not move an object with a parent to another thread.
    // Calls invoked on it run in the worker's event loop, and it is deleted when that thread
    // finishes.
    m_workerContext = new QObject;
    m_workerContext->moveToThread(m_worker);
    connect(m_worker, &QThread::finished, m_workerContext, &QObject::deleteLater);
    m_worker->start(QThread::IdlePriority);

    Timer1 = new QTimer(this);
    // Ten ticks a second; the limits on refresh_counter are counted in these ticks, so another
    // interval would also change the time between refreshes.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardedTick("Timer1Timer", [this] { Timer1Timer(); }); });
}

// Stops new runs first, then waits for the worker, which may still be reading through the query
// and the form. The result of such a run can no longer reach refresh_Form, so the flag and the
// thread setting that startRefresh raised are taken back here.
TFrm_Truck_tracking::~TFrm_Truck_tracking() {
    Timer1->stop();
    m_worker->quit();
    m_worker->wait();
    if (m_running) {
        ZQ_DATABASE_OBJECT()->clear_thread_safe();
        appContext().boardRefreshRunning = false;
    }
    // The unique_ptr lets go of the query before Free_Tbl_Qry gets it, so the member does not
    // delete it a second time.
    TQZRZQQuery* query = Qry_active_orders.release();
    Free_Tbl_Qry(query);
}

void TFrm_Truck_tracking::setOrderSql(const QString& sql) {
    Qry_active_orders->Close();
    Qry_active_orders->setSqlText(sql);
}

// The columns are read and the timer is started on the first show alone. The opener must have set
// display_mode, Orders_view_tbl_num and local_dispatcher by then, because the build below uses
// them.
void TFrm_Truck_tracking::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] {
        // The view's grid gives the order query and its columns, then goes.
        QList<OrderColumn> columns;
        {
            QWidget top;
            QTableView templateGrid(&top);
            QueryTableModel source(Qry_active_orders.get());
            QVariantList values{local_dispatcher};
            Build_GrID_Sql_API(&templateGrid, &top, nullptr, true, false, QString(), QString(), values,
                               Orders_view_tbl_num, false, &source, Qry_active_orders.get());
            // The query outlives this template grid and is later read on the worker thread, so no
            // scroll handler may stay on it.
            Qry_active_orders->AfterScroll = nullptr;
            TTblObject* entry = Find_Tbl_Object(Qry_active_orders->Tag);
            for (int c = 0; c < source.columns().size(); ++c) {
                const GridColumn& g = source.columns()[c];
                // Takes over what a user would see in the view: hidden columns, columns without
                // width and fields with names of one or two characters are left out.
                if (templateGrid.isColumnHidden(c) || templateGrid.columnWidth(c) <= 0 || g.field.size() <= 2)
                    continue;
                OrderColumn oc;
                oc.column.field = g.field;
                oc.title = source.headerData(c, Qt::Horizontal).toString();
                oc.width = templateGrid.columnWidth(c);
                if (entry)
                    if (const TMyColor_Obj* rule = entry->Color_Lst.find(g.field)) {
                        oc.column.colourTable = rule->Color_Tbl;
                        oc.column.colourField = rule->Color_Fld;
                        oc.column.colourNum = rule->Color_num;
                        oc.column.colourFieldBoolean = rule->Is_Boolean;
                    }
                columns.append(oc);
            }
            Qry_active_orders->Close();
            // The template grid and its source go; the screen registry keeps neither.
            templateGrid.setModel(nullptr);
            if (entry) {
                entry->DataCtrl_Obj.Dts = nullptr;
                entry->DataCtrl_Obj.DbGrid = nullptr;
            }
        }
        build_grids(columns);
        // One short of the limit: the first tick makes it 101 and the second starts the read,
        // about 0.2 seconds after the show.
        refresh_counter = 100;
        Timer1->start();
    });
}

// Ends the ticking, so no new refresh starts; a run already handed to the worker is not cancelled
// here.
void TFrm_Truck_tracking::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    StartedForm<QWidget>::closeEvent(e);
}

// Drops the old cells and columns before adding new ones, with Stg_updated lowered so that nothing
// is painted meanwhile. m_columns, m_titles and m_widths are filled in step and must keep the same
// length and order.
void TFrm_Truck_tracking::build_grids(const QList<OrderColumn>& orderColumns) {
    Stg_updated = false;
    m_cells.clear();
    m_columns.clear();
    m_titles.clear();
    m_widths.clear();
    stg_orders_view->setRowCount(0);
    stg_orders_view->setColumnCount(0);
    m_statusColour.fill(-1);
    m_statusColourLate.fill(-1);
    for (const OrderColumn& oc : orderColumns) {
        Torders_grid_col_obj col;
        col.column = oc.column;
        m_columns.append(col);
        m_titles.append(oc.title);
        m_widths.append(oc.width);
    }
    // Taken before the status columns are added, so it is the border between the two kinds: an
    // index below it is an order column, one from it upwards is a truck column.
    Num_of_col_for_orders = int(m_columns.size());
    const QList<TrackingStatus> statuses = Tracking_Statuses();
    // Without statuses there would be no column to put a truck in, so the mode falls back by one,
    // for example from 12 to 11, and keeps its other digits.
    if (Tracking_Units_Digit(display_mode) == 2 && statuses.isEmpty())
        display_mode -= 1;
    for (const TrackingStatus& s : statuses) {
        // The colours are needed in both layouts, so they are stored before the test that skips
        // the column. The status is used as the index and must lie within 0 to 99.
        m_statusColour[std::size_t(s.status)] = s.colour;
        m_statusColourLate[std::size_t(s.status)] = s.colourLate;
        if (Tracking_Units_Digit(display_mode) != 2)
            continue;
        Torders_grid_col_obj col;
        col.Order_truck = true;
        col.col_Truck_status = s.status;
        col.Truck_status_desc = s.shortDesc;
        m_columns.append(col);
        m_titles.append(s.shortDesc);
        m_widths.append(kTruckColumnWidth);
    }
    stg_orders_view->setColumnCount(int(m_columns.size()));
    stg_orders_view->setHorizontalHeaderLabels(m_titles);
    for (int c = 0; c < m_widths.size(); ++c)
        stg_orders_view->setColumnWidth(c, m_widths[c]);
}

// The clock and the busy mark are renewed at each tick, also when no refresh is due.
void TFrm_Truck_tracking::Timer1Timer() {
    const DateTime now = Now();
    lblDate->setText(formatDateTime(QStringLiteral("dd/mm/yyyy"), now));
    lblTime->setText(formatDateTime(QStringLiteral("hh:nn:ss"), now));
    Lbl_thread->setVisible(appContext().boardRefreshRunning);
    // While the database does not answer nothing is read; the board says it waits for it.
    if (refresh_counter <= 100 || appContext().boardRefreshRunning || !Database_Answers()) {
        // The counter also grows while a run or the database holds the refresh back, so an overdue
        // refresh starts on the first tick that finds both free. From 0 it takes 101 ticks to
        // reach 101, and the next one starts the read, after about 10.2 seconds.
        ++refresh_counter;
        return;
    }
    startRefresh();
}

// Raises both flags before the work is queued, so the next tick cannot start a second run on the
// same query. refresh_Form lowers them again, or the destructor if the form goes first.
void TFrm_Truck_tracking::startRefresh() {
    appContext().boardRefreshRunning = true;
    m_running = true;
    Lbl_thread->setText(QStringLiteral("X"));
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    // The worker gets copies of the columns, the dispatcher and the mode, so it does not read
    // members that the main thread may change during the run. The query is shared, and the main
    // thread leaves it alone until the run ends.
    QList<TrackingColumn> columns;
    for (int c = 0; c < Num_of_col_for_orders; ++c)
        columns.append(m_columns[c].column);
    TQZRZQQuery* query = Qry_active_orders.get();
    const int dispatcher = local_dispatcher, mode = display_mode;
    QMetaObject::invokeMethod(m_workerContext, [this, query, dispatcher, mode, columns] {
        TrackingRead read;
        {
            // The inner block ends the binding before the result is posted, so the connection is
            // given up by the time refresh_Form can run.
            DbBinding connection(ZQ_DATABASE_OBJECT());
            read = Read_Tracking(*query, dispatcher, mode, columns);
        }
        // The result travels by value and the call is queued on the form, so the cells and widgets
        // are changed on the main thread.
        QMetaObject::invokeMethod(
            this, [this, read] { guardedTick("refresh_Form", [&] { refresh_Form(read); }); },
            Qt::QueuedConnection);
    });
}

// The end handler arrives as a queued event on this thread, so events must be processed here;
// sleeping alone would leave m_running true for good.
void TFrm_Truck_tracking::waitForRefresh() {
    while (m_running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void TFrm_Truck_tracking::refresh_Form(const TrackingRead& read) {
    ZQ_DATABASE_OBJECT()->clear_thread_safe();
    // Its destructor runs on every way out, including the early return and an exception, so the
    // board is not left blocked. It also drops the chosen truck, since the cell it was chosen from
    // may be gone.
    struct Done {
        TFrm_Truck_tracking* form;
        ~Done() {
            appContext().boardRefreshRunning = false;
            form->m_running = false;
            form->m_chosenTruck = 0;
            form->lbl_truck_id_to_change_status->setText(QStringLiteral("0"));
        }
    } done{this};
    if (!read.succeeded) {
        // The old cells stay on show and refresh_counter keeps its value. That is normally still
        // above 100, so the next tick tries again instead of waiting ten seconds.
        Lbl_thread->setText(QStringLiteral("-"));
        return;
    }
    refresh_counter = 0;
    Stg_updated = false;
    const int units = Tracking_Units_Digit(display_mode);
    QList<int> statusColumns;
    // Lists the status of each status column in grid order for the layout. With a units digit
    // other than 2 there are no such columns and the list is empty.
    for (int c = Num_of_col_for_orders; c < m_columns.size(); ++c)
        statusColumns.append(m_columns[c].col_Truck_status);
    const TrackingLayout layout = Layout_Tracking(read.orders, units, statusColumns);
    const int columnCount = Num_of_col_for_orders + layout.truckColumns;

    m_cells.clear();
    for (int r = 0; r < layout.rows; ++r)
        m_cells.append(QList<std::shared_ptr<Torders_grid_cell_obj>>(columnCount));
    for (int o = 0; o < read.orders.size(); ++o) {
        // An order can take several rows for its trucks; its own fields are written in the first
        // one and the cells below stay null, which cellLook shows as blank white.
        const int first = layout.orderFirstRow[o];
        for (int c = 0; c < Num_of_col_for_orders; ++c) {
            const auto it = read.cells[o].constFind(m_columns[c].column.field);
            if (it == read.cells[o].constEnd())
                continue;
            auto cell = std::make_shared<Torders_grid_cell_obj>();
            cell->text = it->text;
            cell->Color_code = cell->Color_code_late = it->colour;
            m_cells[first][c] = cell;
        }
        const TrackedOrder& order = read.orders[o];
        for (int t = 0; t < order.trucks.size(); ++t) {
            // A negative column means the layout has no place for this truck, so it gets no cell.
            const TrackingPlace place = layout.truckPlaces[o][t];
            if (place.column < 0)
                continue;
            const TrackedTruck& truck = order.trucks[t];
            auto cell = std::make_shared<Torders_grid_cell_obj>();
            // Truck 12 in status 4 gives "12/4"; cellLook adds the minutes at drawing time, for
            // example "12/4/15".
            cell->text = QString::number(truck.truckId) + QLatin1Char('/') + QString::number(truck.status);
            cell->Truck_id = truck.truckId;
            // Statuses outside 1 to 9 are drawn white, whatever colours were loaded for them.
            const bool coloured = truck.status >= 1 && truck.status <= 9;
            cell->Color_code = coloured ? m_statusColour[std::size_t(truck.status)] : 0xFFFFFF;
            cell->Color_code_late = coloured ? m_statusColourLate[std::size_t(truck.status)] : 0xFFFFFF;
            cell->time_stamp = truck.nextStatusTime;
            m_cells[place.row][Num_of_col_for_orders + place.column] = cell;
        }
    }

    stg_orders_view->setUpdatesEnabled(false);
    stg_orders_view->setColumnCount(columnCount);
    // The layout may need more truck columns than there are titles. With 5 order titles and 3
    // truck columns under units digit 1, three empty titles are added to reach 8.
    QStringList titles = m_titles.mid(0, qMin<int>(m_titles.size(), columnCount));
    for (int c = 0; c < columnCount; ++c) {
        if (c >= titles.size())
            titles.append(QString());
        stg_orders_view->setColumnWidth(c, c < Num_of_col_for_orders ? m_widths[c] : kTruckColumnWidth);
    }
    stg_orders_view->setHorizontalHeaderLabels(titles);
    // The title row in m_cells is the grid's header, so 7 layout rows give 6 grid rows.
    stg_orders_view->setRowCount(layout.rows - 1);
    stg_orders_view->setUpdatesEnabled(true);
    Stg_updated = true;
    stg_orders_view->viewport()->update();
    Lbl_thread->setText(QStringLiteral(" "));
}

// Works out text and colours for one cell without changing anything. The title row, an index
// outside the cells and a null cell all give empty text on white.
TFrm_Truck_tracking::CellLook TFrm_Truck_tracking::cellLook(int row, int column, DateTime now) const {
    CellLook look{QString(), QColor(Qt::white), true};
    if (row <= 0 || row >= m_cells.size() || column < 0 || column >= m_cells[row].size())
        return look;
    const Torders_grid_cell_obj* cell = m_cells[row][column].get();
    if (!cell)
        return look;
    look.text = cell->text;
    // A cell without a time stamp counts as not early and takes the late colour. For an order cell
    // this changes nothing, since refresh_Form gives it the same number for both.
    const bool early = !cell->time_stamp.isNull() && now.days() < cell->time_stamp.days();
    const QColor colour = colourOf(early ? cell->Color_code : cell->Color_code_late);
    if (colour.isValid()) {
        look.background = colour;
        look.blackFont = Tracking_Font_Black(colour.red(), colour.green(), colour.blue());
    }
    // Times are in days, so the difference times 24 and 60 is minutes, rounded to the nearest. A
    // status due in a quarter of an hour adds "/15", one ten minutes overdue adds "/-10".
    if (column >= Num_of_col_for_orders && !cell->time_stamp.isNull())
        look.text += QLatin1Char('/') +
                     QString::number(std::lround((cell->time_stamp.days() - now.days()) * 24.0 * 60.0));
    return look;
}

void TFrm_Truck_tracking::chooseCell(int row, int column) {
    // Signals are blocked because setting the time would otherwise run dtp_change_statChange,
    // which is meant for a time the user enters.
    dtp_change_stat->blockSignals(true);
    dtp_change_stat->setTime(Now().toTime());
    dtp_change_stat->blockSignals(false);
    m_chosenMoment = Now();
    lbl_day_offset->clear();
    const Torders_grid_cell_obj* cell =
        row > 0 && row < m_cells.size() && column >= Num_of_col_for_orders && column < m_cells[row].size()
            ? m_cells[row][column].get()
            : nullptr;
    if (cell && cell->Truck_id > 0) {
        m_chosenTruck = cell->Truck_id;
        lbl_truck_id_to_change_status->setText(QString::number(cell->Truck_id));
        // Gives the user a little over ten seconds before a refresh drops the choice: from -5 it
        // takes 106 ticks to reach 101.
        refresh_counter = -5;
    } else {
        m_chosenTruck = 0;
        lbl_truck_id_to_change_status->setText(QStringLiteral("0"));
        // With no truck chosen there is nothing to protect, so the grid may be read again on the
        // next tick.
        refresh_counter = 999;
    }
}

// Each change of the time starts the waiting period again. The entered time has no date, so
// Status_Change_Moment sets it against the present to give the full moment and the day text beside
// it.
void TFrm_Truck_tracking::dtp_change_statChange() {
    refresh_counter = -5;
    const StatusChangeMoment m = Status_Change_Moment(dtp_change_stat->time(), Now());
    m_chosenMoment = m.at;
    lbl_day_offset->setText(m.dayOffset);
}

void TFrm_Truck_tracking::Btn_advance_statusClick() {
    if (m_chosenTruck <= 0)
        return;
    const DateTime at = m_chosenMoment.isNull() ? Now() : m_chosenMoment;
    const int result = Advance_Truck_Status(m_chosenTruck, 0, 0, 0, at, true);
    // Marks the choice as used. m_chosenTruck itself stays set until the next refresh ends.
    lbl_truck_id_to_change_status->setText(QStringLiteral("XXXXX"));
    if (result >= 0) {
        // Just over the limit, so the next tick reads the grid again and shows the new status. A
        // negative result leaves the normal rhythm as it is.
        refresh_counter = 101;
        appContext().Force_Board_Refresh = true;
    }
}

// Uses the same chosen truck and moment as the advance button but stores the moment as the next
// status time. It asks the board for a refresh and leaves this form's own counter alone.
void TFrm_Truck_tracking::btn_set_next_timeClick() {
    if (m_chosenTruck <= 0)
        return;
    Set_Next_Status_Time(m_chosenTruck, m_chosenMoment.isNull() ? Now() : m_chosenMoment);
    appContext().Force_Board_Refresh = true;
}
