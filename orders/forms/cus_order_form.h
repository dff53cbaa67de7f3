#pragma once
// The customer order form: where a dispatcher takes an order on the phone, views or changes a stored
// one, or copies one into a new order. Always opened modally; the opener sets the public fields
// first and reads COR_PLANT, COR_NUMBER and create_load back after it closes. While it is open the
// board's background refresh waits.
//
// Tabs: the order itself, its operations, three kinds of additions, truck features, the remarks and
// messages that travel with the order (kept in memory and written with the order), and the timing
// notes (written at once, one transaction each, so they belong to stored orders only).

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/details/order_timing.h"
#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Ui {
class Tfrm_Cus_Order;
}
class RemarksColorDelegate;
class RemarksTableGrid;
class TRemarks_grid_manager;

inline const QString kCusOrderForm = QStringLiteral("Tfrm_Cus_Order");

// check_cust_data results.
namespace CustCheck {
inline constexpr int Ok = 0;
inline constexpr int CreditExceeded = 1;
inline constexpr int StatusNotOk = 9;
inline constexpr int NotFound = 10;
} // namespace CustCheck

class Tfrm_Cus_Order : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int COR_PLANT MEMBER COR_PLANT)
    Q_PROPERTY(int COR_NUMBER MEMBER COR_NUMBER)
    Q_PROPERTY(int create_like_option MEMBER create_like_option)
    Q_PROPERTY(bool is_local MEMBER is_local)
    Q_PROPERTY(int Local_Dispatcher MEMBER Local_Dispatcher)
    Q_PROPERTY(int Local_Plant MEMBER Local_Plant)
    Q_PROPERTY(int Regional_Dispatcher MEMBER Regional_Dispatcher)
    Q_PROPERTY(QVariant Dispatchers_Lst MEMBER Dispatchers_Lst)
    Q_PROPERTY(QVariant Plants_Lst MEMBER Plants_Lst)
    Q_PROPERTY(bool Update_Permission MEMBER Update_Permission)
    Q_PROPERTY(bool Disp_Update_Permission MEMBER Disp_Update_Permission)
    Q_PROPERTY(bool Qnt_Not_Supplied MEMBER Qnt_Not_Supplied)
    Q_PROPERTY(bool The_Same_Plant MEMBER The_Same_Plant)
    Q_PROPERTY(bool From_Plan MEMBER From_Plan)
    Q_PROPERTY(bool From_Cus_Order MEMBER From_Cus_Order)
    Q_PROPERTY(bool From_Orders_Msg MEMBER From_Orders_Msg)
    Q_PROPERTY(bool allow_create_load MEMBER allow_create_load)
    Q_PROPERTY(bool create_load MEMBER create_load)
    Q_PROPERTY(bool FORCE_CHANGE_STATUS MEMBER FORCE_CHANGE_STATUS)
    Q_PROPERTY(QString Wait_and_Update_ItemID MEMBER Wait_and_Update_ItemID)
    Q_PROPERTY(bool edt_item_alias_modified MEMBER edt_item_alias_modified)

public:
    explicit Tfrm_Cus_Order(QWidget* owner = nullptr);
    ~Tfrm_Cus_Order() override;

    std::unique_ptr<Ui::Tfrm_Cus_Order> ui;

    // Set by the opener.
    int COR_PLANT = 0;
    int COR_NUMBER = 0;         // 0: a new order
    int create_like_option = 0; // 1: copy the shown order; 2: copy what is not yet supplied
    bool is_local = false;
    int Local_Dispatcher = 0;
    int Local_Plant = 0;
    int Regional_Dispatcher = 0;
    QVariant Dispatchers_Lst; // the opener's lists, handed on to the plan
    QVariant Plants_Lst;
    bool Update_Permission = false;
    bool Disp_Update_Permission = false;
    bool Qnt_Not_Supplied = false;
    bool The_Same_Plant = false;
    bool From_Plan = false;
    bool From_Cus_Order = false;
    bool From_Orders_Msg = false;
    bool allow_create_load = true;
    bool create_load = false;
    bool FORCE_CHANGE_STATUS = false;
    QString Wait_and_Update_ItemID;
    bool edt_item_alias_modified = false;

    // The form's state, shared by the handlers of its tabs.
    int COR_CUST_CODE = 0;
    int COR_WALKIN_BRANCH = 0;
    int COR_SITE_number = 0;
    int COR_DEST_NUMBER = 0;
    int COR_CONTRACT = 0;
    int COR_site_contract = 0;
    int COR_CALC_CONTRACT = 0;
    int Cor_Customer_Contract = 0;
    bool Flag_Force_Contract_Change = false;
    int Customer_Status = 0;
    int def_Order_Status = 0;
    int Def_site_type = 0;
    int def_site_status = 0;
    QString Cust_allowed_plants;
    bool walkin_found = false;
    bool site_found = false;
    bool dest_found = false;
    bool site_active = false;
    bool site_distance_exists = false;
    int site_default_dist_code = 0;
    double cor_dest_max_size = 0;
    double cor_site_max_size = 0;
    int order_status = 0;
    int prev_order_status = 0;
    bool Prev_active = false;
    int Original_Dispatcher = 0;
    DateTime Req_DateTime;
    bool Time_Changed = false;
    QString prod_item_code;
    QString Prev_item_code;
    int itm_production_code = 0;
    double prod_ratio = 1;
    double prod_Trim_water_ratio = 0;
    double cor_Supp_qty = 0;
    bool item_alias_found = false;
    bool must_enter_ref = false;
    QString Old_Customer;
    bool New_Order = true;
    bool New_ORDER_Oper = false;
    bool New_Order_Add = false;
    bool new_order_trans_add = false;
    bool new_order_tect_add = false;
    std::unique_ptr<TRemarks_grid_manager> rem_grid_manager;
    bool In_Show = false;
    int slct_exp_lvl_tbl = 0;
    int BLOCK_MODIFY_CONTRACT = 0;
    int CST_MODIFY_CONTRACT = 0;
    int cor_contact_person_code = -1; // -1 none loaded, 0 typed, 1 the site's default, else chosen
    QString Active_site_status_sql;
    int city_def_mirror_site = 0;
    QStringList slct_mirror_site_sel_sql; // the mirror-site pick list as designed
    int Site_change_group = 0;
    int new_remark_mode = 0;
    int ORDER_REMARK_DIRECTION = 3224;
    QString prev_req_plant; // the required plant last accepted, put back for a dispatcher not found
    QString prod_unit;      // the production unit's abbreviation, shown beside the production quantity

    // The order's operations and three kinds of additions, edited in memory and written by the save.
    OrderOperationList Order_Operations;
    OrderAdditionList Order_Additions{OrderAdditionKind::Item};
    OrderAdditionList Order_Trans_Additions{OrderAdditionKind::Transport};
    OrderAdditionList Order_Tech_Additions{OrderAdditionKind::Technical};

    // The show and the load of the order given by the opener (or a new order's defaults).
    void FormShow();
    void Refresh_Order_Oper_Grid();
    void FormResize();
    void Btn_prev_pageDblClick();
    void btn_next_pageClick();

    // "Ok": the checks in their fixed order, then the save; the form closes with OK once saved.
    void Btn_OkClick();
    // "Create Load": saves and asks the opener to open the load request of the saved order.
    void btn_ok_with_loadClick();

    // The customer check: 0 ok, 1 credit exceeded, 9 status not OK, 10 customer not found.
    int check_cust_data();
    void Set_Default_Contract();
    void Set_Site_Fields_Editable(bool editable);
    void Save_Order_Remarks();

    // Field handlers.
    void Edt_FrequencyExit();
    void Edt_QuantityExit();

    // The after-show step, queued by the show.
    void WMAfterShow();

    // The customer and its contact.
    void Rad_RegClick();
    void Rad_WiClick();
    void rg_searchmodeClick();
    void Edt_Cus_CodeEnter();
    void Edt_Cus_CodeChange();
    void Edt_Cus_CodeExit();
    void Sbtn_SearchClick();
    // A key pressed in the customer code or ID edit: the configured select key runs the search.
    bool Select_KeyDown(int key);
    void Edt_Cus_NAMEEnter();
    void Select_Walkin_BranchExit();
    void edt_contact_personDblClick();
    void edt_contact_personChange();

    // The site, destination, project and contract.
    // 10 not found, 1 found but not active, 0 found and active.
    int Load_Site_Data(int walkin, int account, int site);
    // 10 not found, 0 found.
    int Load_Dest_Data(int walkin, int account, int destination, int site);
    void Select_SiteExit();
    void Select_SiteDblClick();
    void Select_SiteChange();
    void edt_site_descExit();
    void select_destEnter();
    void select_destExit();
    void slct_projectExit();
    void Select_ContractExit();
    void btn_site_infoClick();

    // The city, mirror site and distances.
    void Sel_CITY_CODEEnter();
    void Sel_CITY_CODEExit();
    void Slct_Miror_siteEnter();
    void Slct_Miror_siteExit();
    void Refresh_Site_Distance();
    void edt_Default_dist_custExit();
    void btn_distancesClick();
    void btn_dist_directionsClick();

    // The item.
    void Edt_Item_IdExit();
    void Edt_QuantityChange();

    // Dispatcher, plants, timing and status.
    void Select_DispatcherExit();
    void Select_Req_PlantExit();
    void Dtp_DateChange(); // the start date or time changed
    void Cmb_TermExit();   // the priority left
    void Btn_Change_StatusClick();
    // "Plan": the order as entered, tried in the day's concrete plan.
    void Btn_PlanClick();
    QPushButton* Btn_Plan = nullptr;
    void Edt_RemExit();
    void Edt_Max_load_sizeExit();

    // The masters typed on the order, created by the save inside its transaction.
    NewMastersInput newMastersInput() const;
    int Create_Walkin_Customer(int number);
    int Create_New_Site();
    int Create_New_Destination();
    void Insert_Site_Distance();

    // The operations tab: the in-memory list behind its grid and editors.
    void Ts_ORDER_OPERShow();
    void Stg_Order_OperClick();
    void Btn_Order_Oper_NewClick();
    void Btn_Order_Oper_AddClick();
    void Btn_Order_Oper_DeleteClick();
    void Select_Order_Oper_TypeExit();

    // The item, transport and technical addition tabs.
    void Ts_Orders_AdditionsShow();
    void tbs_trans_addShow();
    void Stg_Order_AdditionsClick();
    void Stg_Order_trans_AdditionsClick();
    void Stg_Order_Tech_AddClick();
    void Btn_Order_Additions_NewClick();
    void Btn_Order_trans_Additions_NewClick();
    void Btn_Tech_add_newClick();
    void Btn_Order_Additions_AddClick();
    void Btn_Order_trans_Additions_AddClick();
    void Btn_Tech_add_addClick();
    void Btn_Order_Additions_DeleteClick();
    void Btn_Order_trans_Additions_DeleteClick();
    void Btn_Tech_add_deleteClick();
    void Select_Order_Add_CodeExit();
    void Select_Order_trans_Add_CodeExit();
    void Select_Tech_add_codeExit();
    void Edt_Add_Item_IdExit();
    void Edt_trans_Add_Item_IdExit();
    // Leaving a quantity edit of an addition tab: false (and a message) when it is no number.
    bool Edt_Add_QntExit(QLineEdit* edit);

    // The item group's picker, alias, scheduled quantity, usage, batch book, "Mix" and "Prev. Orders";
    // the order's pricing plant, pouring method and agent.
    void Edt_Item_IdDblClick();
    void lbl_aliasClick();
    void edt_schdld_qntExit();
    void select_calc_plantExit();
    void slct_elementExit();
    void Select_Batch_BookExit();
    void btn_show_mixClick();
    void btn_view_other_ordersClick();
    void slct_agentExit();

    // Timing notes.
    void LoadOrderTimingToGrid();
    void DisplayOrderTimingRow(int row);
    void StringGrid1SelectCell(int row);
    void btn_timing_newClick();
    void btn_timing_SaveClick();
    void btn_timing_deleteClick();

    // Remarks.
    void ts_order_remarksShow();
    void STG_ORDER_REMARKSSelectCell(int row);
    void btn_new_ord_remarkClick();
    void btn_add_order_remarkClick();
    void btn_del_ord_remarkClick();
    void edt_order_remarkExit();
    RemarksColorDelegate* remarksDelegate() const { return m_remarksDelegate; }
    // Exit, Escape and the close box: an order changed since it was shown is dropped only when the
    // user says so.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectAdditionGrids();
    void connectSitePickers();
    void connectHandlers();
    struct AdditionTab;
    AdditionTab additionTab(OrderAdditionKind kind);
    void setupListTabs();
    void connectListTabs();
    void connectUsageFields();
    void fillOperationsGrid();
    void fillAdditionsGrid(OrderAdditionKind kind);
    void setListButtons();
    void additionTabShow(OrderAdditionKind kind);
    void additionClick(OrderAdditionKind kind);
    void additionNew(OrderAdditionKind kind);
    void additionAdd(OrderAdditionKind kind);
    void additionDelete(OrderAdditionKind kind);
    void additionCodeExit(OrderAdditionKind kind);
    void additionItemExit(OrderAdditionKind kind);
    void additionItemPick(OrderAdditionKind kind);
    void setCustomerNotFound();
    int checkRegularCustomer(bool parsed, int code);
    int checkWalkinCustomer(int number);
    void setEditable(QWidget* edit, bool editable);
    void remarkEditorsFromRow(int row);
    bool remarkDestinationsShown() const;
    int currentTimingId() const;
    OrderTimingNote timingNoteFromEdits() const;
    struct OkPress;
    bool checkOrder(OkPress& p);
    void checkCustomerAndSite(OkPress& p);
    void checkFields(OkPress& p);
    void checkAccountAndPrice(OkPress& p);
    void checkStatusAndCredit(OkPress& p);
    void saveOrder(OkPress& p);
    void loadStoredOrder(const struct OrderRow& o);
    void loadCustomer(const struct OrderRow& o);
    void loadPermissionsAndStart(const struct OrderRow& o);
    void loadOrderLists();
    void loadNewOrderDefaults();
    void setupPlantAndDispatcherChoice(int orderReqPlant);
    void fillListGrids();
    void showStatus();
    DateTime terminationTime() const;
    void startNowUntilEndOfDay();
    void loadValueLists();
    void setupSitePickers();
    void connectSiteHandlers();
    void applyContractRights(ContractRights rights);
    void focusCustomerEdit();
    void setSiteFoundFields(bool found);
    int requiredPlant() const;
    DateTime orderStart() const;
    bool translateMirror();
    void showCity(int code, const QString& storedName);

    std::unique_ptr<RemarksTableGrid> m_remarksGrid;
    RemarksColorDelegate* m_remarksDelegate = nullptr;
    QList<OrderTimingNote> m_timingNotes; // the rows of the timing grid, row r is note r - 1
    bool m_closed = false;
    QStringList m_shownValues; // what the form showed once loaded; empty before it was shown
    QStringList enteredOrder() const;
};
