#pragma once
// "Truck Tracking": every active order of the board's dispatcher as a block of grid rows, its columns
// from a table view on the left and its trucks now on a trip on the right, each coloured by status and
// showing the minutes left until the next status is due. A worker thread with its own connection,
// kept for the form's life, reads the grid again about every ten seconds; the main thread takes the
// result over whole, so drawing never sees a half-built grid.
//
// Invariants:
//  - No refresh starts while the board's or this form's own runs (appContext().boardRefreshRunning);
//    the flag is lowered by the end handler whatever the run did.
//  - While a run is under way the main thread does not touch the worker's order query.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "dispatch/trucks/truck_tracking.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>
#include <array>
#include <memory>

class QThread;

inline const QString kTruckTrackingForm = QStringLiteral("TFrm_Truck_tracking");

// One grid column: an order column (its field and colour rule) or a status column.
struct Torders_grid_col_obj {
    bool Order_truck = false;
    TrackingColumn column;
    int col_Truck_status = -1;
    QString Truck_status_desc;
};

// One filled cell of the grid.
struct Torders_grid_cell_obj {
    QString text;
    int Truck_id = 0;
    int Color_code = -1, Color_code_late = -1;
    DateTime time_stamp; // a truck cell: the next status time
};

class TFrm_Truck_tracking : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Truck_tracking(QWidget* parent = nullptr);
    ~TFrm_Truck_tracking() override;

    // Set by the opener before the show.
    int display_mode = 1;
    int Orders_view_tbl_num = 0;
    int local_dispatcher = 0;
    // Ticks since the last refresh; the board sets 10000 to ask for one at once.
    int refresh_counter = 0;

    QTableWidget* stg_orders_view = nullptr;
    QLabel *Lbl_thread = nullptr, *lbl_truck_id_to_change_status = nullptr, *lbl_day_offset = nullptr;
    QLabel *lblDate = nullptr, *lblTime = nullptr;
    QTimeEdit* dtp_change_stat = nullptr;
    QPushButton *Btn_advance_status = nullptr, *btn_set_next_time = nullptr;
    QTimer* Timer1 = nullptr;

    // An order column as the table view's grid shows it.
    struct OrderColumn {
        TrackingColumn column;
        QString title;
        int width = 0;
    };
    // Empties the grid and makes its columns: the order columns, then with units digit 2 one column per
    // truck status (none in value table 3230: units digit 1); fills the status colours.
    void build_grids(const QList<OrderColumn>& orderColumns);
    // The order query's statement, as the table view builds it (tests give their own).
    void setOrderSql(const QString& sql);
    void Timer1Timer();
    // Starts a refresh on the worker; the end handler runs on the main thread.
    void startRefresh();
    void refresh_Form(const TrackingRead& read);
    void chooseCell(int row, int column);
    void dtp_change_statChange();
    void Btn_advance_statusClick();
    void btn_set_next_timeClick();
    // What a data cell shows at `now`: its text (with the minutes left on a truck cell), background and
    // whether the font is black; no colour: white and black.
    struct CellLook {
        QString text;
        QColor background;
        bool blackFont = true;
    };
    CellLook cellLook(int row, int column, DateTime now) const;

    int chosenTruck() const { return m_chosenTruck; }
    DateTime chosenMoment() const { return m_chosenMoment; }
    bool gridUpdated() const { return Stg_updated; }
    int orderColumnCount() const { return Num_of_col_for_orders; }
    bool refreshRunning() const { return m_running; }
    // Waits for a running refresh to end and runs its end handler; for tests.
    void waitForRefresh();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QList<Torders_grid_col_obj> m_columns; // all grid columns, order columns first
    QList<QString> m_titles;
    QList<int> m_widths;
    int Num_of_col_for_orders = 0;
    bool Stg_updated = false;
    std::array<int, 100> m_statusColour{}, m_statusColourLate{};
    // The grid's cells by row and column (row 0: titles).
    QList<QList<std::shared_ptr<Torders_grid_cell_obj>>> m_cells;
    std::unique_ptr<TQZRZQQuery> Qry_active_orders;
    QThread* m_worker = nullptr;
    QObject* m_workerContext = nullptr;
    bool m_running = false;
    bool m_shown = false;
    int m_chosenTruck = 0;
    DateTime m_chosenMoment;
};
