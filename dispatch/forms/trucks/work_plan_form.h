/*
 * Declares a dialog built around three truck lists, the work plan, the available trucks and the
 * scheduled ones, each held as a table view, a query the form owns and a model. An entry panel and
 * a leave panel have their own Ok and Cancel handlers, mode flags and methods to clear and end
 * them, so one panel can serve several actions. The click handlers take no arguments, so what they
 * work on must already be in the controls, flags and queries when they run.
 */
#pragma once
// "Trucks/Drivers Schedule": the dispatcher's trucks of the day. Trucks come into the plan from the
// truck master or from their planned rows, leave it, are handed over to another dispatcher and plant
// or given a status by hand; with truck scheduling on, trucks are planned for other days too. While
// it is open the board's background refresh waits; closing it makes the board refresh.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "dispatch/trucks/truck_work_plan.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kWorkPlanForm = QStringLiteral("TFrm_Work_Plan");

// Q_OBJECT has to stand in this class because moc cannot process a template such as StartedForm.
class TFrm_Work_Plan : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Def_DISPATCHER MEMBER Def_DISPATCHER)
    Q_PROPERTY(int local_zone MEMBER local_zone)
    Q_PROPERTY(bool free_on_close MEMBER free_on_close)
public:
    explicit TFrm_Work_Plan(QWidget* parent = nullptr);
    // Defined out of line because destroying the unique_ptr members needs the complete TQZRZQQuery
    // type, which a source that merely includes this header may not have.
    ~TFrm_Work_Plan() override;

    // These three can also be set by name through setProperty. MEMBER writes straight into the
    // field with no setter or notify signal, so a late change makes nothing react by itself.
    int Def_DISPATCHER = 0;
    int local_zone = 0;
    bool free_on_close = false;

    // Controls, by their names.
    QTabWidget* Pgc_Main = nullptr;
    // The control pointers start null, so no method that uses them may run before they are
    // assigned.
    QWidget* Ts_Date = nullptr;
    QWidget* Ts_Work_Plan = nullptr;
    QDateEdit* Dtp_Date = nullptr;
    QCheckBox* Chk_Schedule = nullptr;
    QPushButton* Btn_Apply = nullptr;
    QTabWidget* Pgc_Trucks = nullptr;
    QWidget* Tbs_available_trucks = nullptr;
    TXQQBF* QBF_Avail = nullptr; // query-by-form of the available trucks' view
    QWidget* Tbs_schdld_trucks = nullptr;
    QTableView* Dbg_Avail = nullptr;
    QTableView* Dbg_Scheduled = nullptr;
    QTableView* Dbg_Work_Plan = nullptr;
    QPushButton* btn_all_avail = nullptr;
    QGroupBox* Pn_Entry = nullptr;
    TSlctAdo* Select_Driver = nullptr;
    QLineEdit* EDT_DRIVER_NAME = nullptr;
    TSlctAdo* slct_plant_entry = nullptr;
    TSlctAdo* slct_transporter = nullptr;
    QLabel* Lbl_Plant_Entry = nullptr; // the names of the entry's plant and transporter
    QLabel* Lbl_Transporter = nullptr;
    QDateEdit* Dtp_Entry_Date = nullptr;
    QTimeEdit* Dtp_Entry_Time = nullptr;
    QLineEdit* Edt_hours = nullptr;
    QLineEdit* edt_gps_code = nullptr;
    QLineEdit* edt_provider = nullptr;
    QPushButton* Btn_Ok_Entry = nullptr;
    QPushButton* Btn_Calcel_Entry = nullptr;
    QPushButton* Btn_Default = nullptr;
    QPushButton* btn_entry_all = nullptr;
    QPushButton* Btn_Entry = nullptr;
    QPushButton* btn_mutilple_entry = nullptr;
    QPushButton* Btn_Leave = nullptr;
    QPushButton* Btn_Trans = nullptr;
    QPushButton* btn_change_status = nullptr;
    QPushButton* btn_multi_leave = nullptr;
    QPushButton* btn_leave_all_truck = nullptr;
    QPushButton* btn_remove_schdld = nullptr;
    QGroupBox* Pn_Leave = nullptr;
    QDateEdit* Dtp_Leave_Date = nullptr;
    QTimeEdit* Dtp_Leave_Time = nullptr;
    QLineEdit* Edt_Leave_Hours = nullptr;
    QWidget* Gb_Dispatcher = nullptr;
    TSlctAdo* Select_dispatcher = nullptr;
    QLabel* Lbl_Dispatcher = nullptr;
    TSlctAdo* slct_plant_leave = nullptr;
    QLabel* Lbl_Plant_Leave = nullptr;
    QComboBox* Cmb_New_Status = nullptr;
    QPushButton* Btn_Ok_Leave = nullptr;
    QPushButton* Btn_Cancel_Leave = nullptr;
    QPushButton* Btn_exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The form keeps ownership, and the result is null until a query exists. openGrid takes the
    // owning pointer by reference and can replace it, so fetch the query anew instead of storing
    // it.
    TQZRZQQuery* workPlanQuery() const { return Qry_Work_Plan.get(); }
    TQZRZQQuery* availableQuery() const { return Qry_Avail.get(); }
    TQZRZQQuery* scheduledQuery() const { return Qry_scheduled.get(); }
    bool availableTrucksActive() const { return Available_trucks_active; }

    // Plain methods, not slots: connect them by member pointer, as lookup by name will not find
    // them.
    void Btn_ApplyClick();
    void Dtp_DateExit();
    void btn_all_availClick();
    void Btn_LeaveClick();
    void btn_leave_all_truckClick();
    void Multiple_Truck_Leave();
    void Btn_TransClick();
    void btn_change_statusClick();
    void Btn_Ok_LeaveClick();
    void Btn_Cancel_LeaveClick();
    void btn_remove_schdldClick();
    void Select_dispatcherExit();
    // The plant picks list the plants of the zone.
    void Load_Plant_Picks(int zone);
    void Btn_EntryClick();
    // QPushButton has no double-click signal, so this call has to come from something that watches
    // the button's events.
    void btn_entry_allDblClick();
    void Btn_DefaultClick();
    void btn_mutilple_entryClick();
    void Btn_Ok_EntryClick();
    void Btn_Calcel_EntryClick();
    void Select_DriverExit();
    void Ts_Work_PlanShow();
    void Tbs_available_trucksShow();
    void Tbs_schdld_trucksShow();

    // QDialog's accept() and reject() both end here, so work on closing covers either way out.
    void done(int result) override;

protected:
    // Qt sends this at each show, also on restoring a minimised window, so one-time work needs a
    // guard.
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildTrucksSide();
    QWidget* buildPlanSide();
    void FormShow();
    void Do_Apply();
    void Clear_Entry_Panel();
    void Clear_Leave_Panel();
    void Timer1Timer();
    // The query and model are passed by reference so that the form's own members can be set. Pass
    // members of one list together, for example Dbg_Avail, Qry_Avail and m_availModel; the
    // compiler accepts a mixed set.
    void openGrid(QTableView* grid, std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model, int view,
                  QVariantList values);
    // Both bounds are strings, so swapping low and high still compiles.
    void openAvailable(const QString& lowDispatcher, const QString& highDispatcher);
    void reopen(TQZRZQQuery* query);
    void reopenLists();
    void endLeavePanel();
    void endEntryPanel();
    DateTime planDay() const;
    DateTime leaveMoment() const;
    EntryContext entryContext() const;
    AvailableTruck availableTruck() const;
    int currentTruck(TQZRZQQuery* query) const;
    // The grid supplies the selection and the query the data, so both must belong to the same
    // list.
    QList<int> selectedTrucks(QTableView* grid, TQZRZQQuery* query) const;
    void showFailures(const QStringList& failures);

    WorkPlanSetup m_setup;
    int master_dispatcher = 0;
    bool Is_local = false;
    bool Entry_Mode = false, Default_Mode = false, entry_all_selected = false;
    // Independent flags: the types allow two to be true at once, so code that sets one must mind
    // the others.
    bool Leave_Mode = false, Trans_Mode = false, change_stat_mode = false;
    bool Available_trucks_active = true;
    bool m_shown = false, m_closed = false;
    int m_allTag = 1;
    // Destroyed before the QDialog base deletes its child objects, so a model parented to the form
    // outlives its query and must not use it while being destroyed.
    std::unique_ptr<TQZRZQQuery> Qry_Work_Plan, Qry_Avail, Qry_scheduled;
    QueryTableModel* m_planModel = nullptr;
    QueryTableModel* m_availModel = nullptr;
    QueryTableModel* m_schedModel = nullptr;
    QStringList m_statusChoices;
    QTimer* Timer1 = nullptr;
};
