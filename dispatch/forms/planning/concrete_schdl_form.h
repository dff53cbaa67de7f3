#pragma once
// "Demand Forecast": beside the board, for each plant of the dispatcher's region, the loads the active
// orders need per time frame against the trucks there are. The plan is rebuilt about once a minute
// on one worker thread kept for the form's life, with that thread's own connection; the chart is
// redrawn only when a rebuild ends, on the main thread.
//
// Invariants:
//  - While a rebuild runs nothing on the main thread reads or changes the plan: the grids are not
//    redrawn, double clicks open no loads list, and no second rebuild starts.
//  - No rebuild starts while a modal loads list of this form is open: it shows the plan's frames.

#include "core/dispatch/dispatchers.h"
#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

struct PlanLegend;
class TFrm_Plan_Orders;
class TPlan_Refresher;
class TPlan_View;
class TXQ_Plan_obj;
struct PlanRefreshResult;

inline const QString kConcreteSchdlForm = QStringLiteral("TFrm_Concrete_schdl");

class TFrm_Concrete_schdl : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Concrete_schdl(QWidget* parent = nullptr);
    ~TFrm_Concrete_schdl() override;

    // Set by the board before the show.
    bool Is_Local = true;
    int Local_Plant = 0;
    int Current_Dispatcher = 0;
    int Regional_Dispatcher = 0;
    DestinationList Dispatchers_Brothers, Plants_Lst, local_batch_terminals;
    // Ticks since the last rebuild: 600 starts the next one, and the board sets 10000 for one at once.
    int Refresh_counter = 0;

    void do_go() { Refresh_counter = 10000; }
    void Timer1Timer();
    void Rdg_diplay_modeClick(int mode);
    void frameDoubleClicked(int index, bool trucksGrid, int frame);

    TXQ_Plan_obj& plan() { return *Main_plan_obj; }
    TPlan_View* view() const { return m_view; }
    int timeFrame() const { return Time_Frame; }
    bool refreshRunning() const { return Refresh_thread_active; }
    bool loadsListOpen() const { return Frm_plan_loads_active; }
    // The connection the last rebuild read on.
    QString lastRefreshConnection() const { return m_lastConnection; }
    TFrm_Plan_Orders* loadsList() const { return Frm_Plan_orders_loads; }
    // Waits until a running rebuild has ended and its end handler ran; for tests.
    void waitForRefresh();
    // How a modal loads list is shown; tests replace it.
    std::function<void(TFrm_Plan_Orders*)> showModalList;

    QTabWidget* Pg_Results = nullptr;
    QLabel *lbl_timer = nullptr, *Pn_Date = nullptr;
    QRadioButton *rdb_available = nullptr, *rdb_scheduled = nullptr;
    QPushButton* Btn_GO = nullptr;
    QLineEdit *Edt_used = nullptr, *Edt_Available = nullptr, *Edt_Over = nullptr, *Edt_will = nullptr,
              *edt_will_over = nullptr;
    PlanLegend legend() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstTick();
    void startRebuild();
    void rebuildEnded(const PlanRefreshResult& result);
    void resizePages();
    void legendClick(QLineEdit* edit);

    std::unique_ptr<TXQ_Plan_obj> Main_plan_obj;
    TPlan_View* m_view = nullptr;
    TPlan_Refresher* m_refresher = nullptr;
    QTimer* Timer1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    int Default_period_hours = 10;
    int Time_Frame = 0;
    int Zone = 0;
    DateTime Start_DateTime;
    bool components_created = false;
    bool Refresh_thread_active = false;
    bool one_time_flag = true;
    bool m_modalOpen = false;
    bool Frm_plan_loads_active = false;
    int Frm_Plan_orders_main_indx = 0;
    QPointer<TFrm_Plan_Orders> Frm_Plan_orders_loads;
    QString m_lastConnection;
};
