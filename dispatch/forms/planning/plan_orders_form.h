#pragma once
// "Time Frame Loads List": the loads of one time frame of a plan. The dispatcher moves a load in time,
// gives it another plant or truck, links or unlinks it from its neighbours, shifts or respaces the
// whole order, rebuilds the order's loads, opens the order or creates a load request for it.
//
// Rows name their loads by order key and load number and find them in the plan at each use, so a
// rebuilt order (whose old loads are freed) never leaves a row on a freed load: after a rebuild the
// plan is recalculated in memory and the list is filled again from its frame.
//
// Opened modally from a plan's grid, or non-modally (at most one) by the demand forecast, whose
// refresh frees the frames and loads: Plan_Refresh_Started disables the list and lets go of the frame
// until Set_Time_Frame hands it the new one.

#include "core/dispatch/dispatchers.h"
#include "core/forms/start_form.h"
#include "dispatch/planning/plan_orders.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>

class TXQ_Plan_obj;
class TXq_Time_Frame_Obj;

inline const QString kPlanOrdersForm = QStringLiteral("TFrm_Plan_Orders");

class TFrm_Plan_Orders : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Plan_Orders(QWidget* owner = nullptr);

    // Set by the opener before showing.
    TXq_Time_Frame_Obj* Time_Frame = nullptr;
    TXQ_Plan_obj* Plan = nullptr; // the plan whose Active_orders_list_Plan_obj the frame's loads belong to
    bool Can_modify_all_data = false;
    bool can_modify_load_data = false;
    bool can_create_load = false;
    bool From_Cus_Order = false;
    bool is_local = false;
    int active_dispatcher = 0;
    int Local_plant = 0;
    DestinationList* Dispatchers_list = nullptr;
    DestinationList* plants_list = nullptr;
    DestinationList* Local_batch_term_list = nullptr;
    bool Activated_with_show = false;
    bool* Pointer_on_plan_order_active = nullptr;

    // For the opener.
    bool Is_Was_In_Order = false;
    bool data_modified = false;

    void build_grid();
    // The opener's plan is being rebuilt: the list keeps no frame and takes no input.
    void Plan_Refresh_Started();
    // The opener's rebuilt plan: the list shows this frame and takes input again.
    void Set_Time_Frame(TXq_Time_Frame_Obj* frame);

    // The rows as the grid shows them (row i + 1 of the grid).
    const QList<PlanOrdersRow>& rows() const { return m_rows; }
    void StrGrd_OrdersSelectCell(int row);

    void Btn_commit_loadClick();
    void Btn_save_to_orderClick();
    void btn_rebuild_loadsClick();
    void btn_create_loadClick();
    void StrGrd_OrdersDblClick();
    void rdb_arrive_timeClick();
    void slct_plantEnter();
    void slct_plantExit();
    void slct_truckExit();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildOrderGroup();
    QWidget* buildLoadGroup();
    void sizeColumns(int width);
    void fillRow(int gridRow, const PlanOrdersRow& row);
    void refreshRows();
    void setDetailsEnabled(bool enabled);
    void showClock();
    int selectedRow() const; // from 1; 0 when none
    TXq_Load_List_Obj* loadOfRow(int row) const;
    TXq_Order_Obj* orderOfRow(int row) const;
    void rebuildFromPlan();

    QStatusBar* StatusBar1 = nullptr;
    QTableWidget* StrGrd_Orders = nullptr;
    QLabel* pnl_frame = nullptr;
    QWidget* pnl_details = nullptr;
    QGroupBox* grp_order = nullptr;
    QDateTimeEdit* dtp_order_start = nullptr;
    QLineEdit* edt_spacing = nullptr;
    QPushButton* Btn_save_to_order = nullptr;
    QPushButton* btn_rebuild_order = nullptr;
    QCheckBox* chk_fixed_schedule = nullptr;
    QGroupBox* grp_load = nullptr;
    QRadioButton* rdb_start_time = nullptr;
    QRadioButton* rdb_arrive_time = nullptr;
    QDateTimeEdit* dtp_load_time = nullptr;
    QCheckBox* chk_forward = nullptr;
    QCheckBox* chk_backward = nullptr;
    TSlctAdo* slct_plant = nullptr;
    QLabel* lbl_plant = nullptr;
    TSlctAdo* slct_truck = nullptr;
    QLabel* lbl_truck = nullptr;
    QPushButton* btn_rebuild_loads = nullptr;
    QPushButton* Btn_commit_load = nullptr;
    QPushButton* btn_create_load = nullptr;
    QPushButton* BTN_EXIT = nullptr;
    QTimer* Timer1 = nullptr;

    QList<PlanOrdersRow> m_rows;
    bool plant_was_modified = false;
    bool after_build_grid = false;
};
