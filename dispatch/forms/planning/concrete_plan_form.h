#pragma once
// "Concrete and Trucks Plan": the dispatcher's planning screen for one day. The "Range" tab picks the
// day, the hours and (optionally) the orders; "Go" computes the plan and shows one tab per plant on
// "Demand Graphs"; "Truck Schedule" gives trucks and drivers their shifts; the bottom bar tries the
// order the order form is editing in the plan, scans for its first start that overloads nothing, and
// hands the accepted timing back. Everything runs on the main thread.
//
// Changes to orders live in the plan until "Save" and shifts until "Save Trucks Schedule"; a new "Go"
// rebuilds the plan from the database and drops both. The order under check stays the form's: the
// plan only holds it while it is included.

#include "core/dispatch/dispatchers.h"
#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "dispatch/planning/concrete_plan.h"
#include "dispatch/trucks/truck_schedule.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <memory>

struct PlanLegend;
class TFrm_Plan_Orders;
class TPlan_View;
class TXQ_Plan_obj;

inline const QString kConcretePlanForm = QStringLiteral("TFrm_Concrete_Plan");

class TFrm_Concrete_Plan : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool Is_Local MEMBER Is_Local)
    Q_PROPERTY(int Local_Plant MEMBER Local_Plant)
    Q_PROPERTY(int Current_Dispatcher MEMBER Current_Dispatcher)
    Q_PROPERTY(int Regional_Dispatcher MEMBER Regional_Dispatcher)
    Q_PROPERTY(QVariant Dispatchers_Brothers READ dispatchersBrothers WRITE setDispatchersBrothers)
    Q_PROPERTY(QVariant Plants_Lst READ plantsLst WRITE setPlantsLst)
    Q_PROPERTY(bool Auto MEMBER Auto)
    Q_PROPERTY(bool From_Cus_Order MEMBER From_Cus_Order)
    Q_PROPERTY(QDate From_Date READ fromDate WRITE setFromDate)
    Q_PROPERTY(QVariantMap Order_to_check READ orderToCheck WRITE setOrderToCheck)

public:
    explicit TFrm_Concrete_Plan(QWidget* owner = nullptr);
    ~TFrm_Concrete_Plan() override;

    // Set by the opener before the show.
    bool Is_Local = false;
    int Local_Plant = 0;
    int Current_Dispatcher = 0;
    int Regional_Dispatcher = 0;
    bool Auto = false;
    bool From_Cus_Order = false;

    // The opener's lists: a DestinationList, or plant (dispatcher) numbers as texts.
    QVariant dispatchersBrothers() const;
    void setDispatchersBrothers(const QVariant& v);
    QVariant plantsLst() const;
    void setPlantsLst(const QVariant& v);
    QDate fromDate() const;
    void setFromDate(const QDate& d);
    QVariantMap orderToCheck() const;
    void setOrderToCheck(const QVariantMap& fields);

    TXQ_Plan_obj& plan() { return *main_plan_obj; }
    TOrder_Under_Check& orderUnderCheck() { return Order_to_check; }
    TPlan_View* view() const { return m_view; }
    int timeFrame() const { return Time_Frame; }
    bool orderIncluded() const { return Order_to_check.included(); }

    // Handlers, public for the widget tests.
    FrameLengthFault Edt_HoursExit(); // the frame length step
    void Btn_GOClick();
    void btn_recalcClick();
    void btn_activate_ordersClick();
    void cbx_include_new_orderClick();
    void dtp_new_order_timeChange();
    void edt_spacingExit();
    void spinSpacing(int step);
    void btn_scanClick();
    void Btn_saveClick();
    void dtp_pnl_dateChange();
    void Dtp_From_DateExit();
    void slct_dispatcherExit(TSlctAdo* from, TSlctAdo* to);
    void legendClick(QLineEdit* edit);
    void frameDoubleClicked(int index, bool trucksGrid, int frame);
    void Timer1Timer();

    // The truck schedule tab.
    void Fill_Truck_Grids();
    void stg_req_trucksSelectCell(int row);
    void stg_avail_trucks_currSelectCell(int row);
    void Select_DriverExit();
    void Btn_schedule_truckClick();
    void btn_def_drv_scheduleClick();
    void btn_remove_from_scheduleClick();
    void btn_save_schdlClick();

    // Widgets the tests drive by name as well.
    QTabWidget *Pg_main = nullptr, *Pg_Results = nullptr;
    QDateEdit *Dtp_From_Date = nullptr, *dtp_pnl_date = nullptr;
    QLineEdit *Edt_Hours = nullptr, *Edt_Time_Frame = nullptr, *edt_spacing = nullptr;
    QCheckBox *Cbx_schedule_only = nullptr, *cbx_sch_truck_pnl = nullptr, *cbx_select_all = nullptr,
              *cbx_include_new_order = nullptr;
    QPushButton *Btn_GO = nullptr, *btn_recalc = nullptr, *btn_activate_orders = nullptr,
                *QBF_selected_orders = nullptr, *btn_scan = nullptr, *btn_ok_plan = nullptr,
                *Btn_save = nullptr, *BTN_EXIT = nullptr;
    TSlctAdo *slct_dispatcher = nullptr, *slct_disp_pnl_date = nullptr;
    QRadioButton *rdb_available = nullptr, *rdb_scheduled = nullptr;
    QTableView* Dbg_Active_Orders = nullptr;
    QWidget *pnl_new_order = nullptr, *Pn_orders_bottom = nullptr, *Tab_truck_schedule = nullptr;
    QTimeEdit* dtp_new_order_time = nullptr;
    QLabel* lbl_modif_status = nullptr;
    QLineEdit *Edt_used = nullptr, *Edt_Available = nullptr, *Edt_Over = nullptr, *Edt_will = nullptr,
              *edt_will_over = nullptr;
    PlanLegend legend() const;

    QTableWidget *stg_avail_trucks_curr = nullptr, *stg_avail_trucks_other = nullptr,
                 *stg_scheduled_curr = nullptr, *Stg_scheduled_other = nullptr, *stg_req_trucks = nullptr;
    QTabWidget *Pg_avail = nullptr, *Pg_scheduled = nullptr;
    TSlctAdo* Select_Driver = nullptr;
    QLineEdit *EDT_DRIVER_NAME = nullptr, *edt_shift_hours = nullptr;
    QTimeEdit* dtp_schdule_time = nullptr;
    QPushButton *btn_def_drv_schedule = nullptr, *btn_remove_from_schedule = nullptr,
                *btn_save_schdl = nullptr, *Btn_schedule_truck = nullptr;
    QWidget* pnl_schedule_buttons = nullptr;

    // The loads list while it is open; for tests.
    TFrm_Plan_Orders* plansOrdersList() const { return Frm_Plan_Orders; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildRangeTab();
    QWidget* buildGraphsTab();
    QWidget* buildScheduleTab();
    QWidget* buildBottomBar();
    void Run_Plan();
    void Build_Plan();
    void recalc();
    void resetPlan(TXQ_Plan_obj& p);
    void layoutSchedule();
    void showClock();
    void hideOrdersList();
    void planNewOrderAt(DateTime arrival);
    int watchedPlant() const;
    int chosenPlanDispatcher() const;
    int Order_to_check_number() const;
    DateTime newOrderArrival() const;
    void setNewOrderTime(DateTime t);
    void giveShift(double hours);
    Txq_schdl_truck_obj* chosenAvailable() const;
    Txq_schdl_truck_obj* chosenRequired() const;

    std::unique_ptr<TXQ_Plan_obj> main_plan_obj;
    TPlan_View* m_view = nullptr;
    TOrder_Under_Check Order_to_check;
    DestinationList m_brothers, m_plants;
    int Time_Frame = 0;
    double time_frame_length = 0;
    int m_hours = 0;
    DateTime Start_DateTime, End_DateTime;
    bool orders_list_active = false;
    bool components_created = false;
    bool m_shown = false;
    int Plan_orders_view_tbl = 0;
    std::unique_ptr<TQZRZQQuery> Qry_selected_orders;
    QueryTableModel* m_ordersModel = nullptr;
    QPointer<TFrm_Plan_Orders> Frm_Plan_Orders;
    QTimer* Timer1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TruckGrids m_grids;
};
