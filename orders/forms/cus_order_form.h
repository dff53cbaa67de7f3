#pragma once
// The customer order form: where a dispatcher takes an order on the phone, views or changes a stored
// one, or copies one into a new order. Always opened modally; the opener sets the public fields
// first and reads COR_PLANT, COR_NUMBER and create_load back after it closes. While it is open the
// board's background refresh waits.
//
// Tabs: the order itself, its operations, three kinds of additions, truck features, the remarks and
// messages that travel with the order (kept in memory and written with the order), and the timing
// notes (written at once, one transaction each, so they belong to stored orders only).
//
// The form builds and wires its widgets, shows and loads the order; each tab's or panel's handlers
// live in a class of orders/forms/cus_order/ sharing the order's state (CusOrderState). A part asks
// for another part's step by a signal the form connects; no part calls back into the form. The
// handlers keep their names on the form, where the screens, openers and tests call them.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/details/order_timing.h"
#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/item.h"
#include "orders/forms/cus_order/list_tabs.h"
#include "orders/forms/cus_order/notes_tabs.h"
#include "orders/forms/cus_order/ok_press.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/site.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Ui {
class Tfrm_Cus_Order;
}
class RemarksColorDelegate;
class TRemarks_grid_manager;

inline const QString kCusOrderForm = QStringLiteral("Tfrm_Cus_Order");

class Tfrm_Cus_Order : public StartedForm<QDialog>, public CusOrderState {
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

    // The show and the load of the order given by the opener (or a new order's defaults).
    void FormShow();
    void Refresh_Order_Oper_Grid();
    void FormResize();
    void Btn_prev_pageDblClick();
    void btn_next_pageClick();

    // "Ok": the checks in their fixed order, then the save; the form closes with OK once saved.
    void Btn_OkClick() { m_ok->Btn_OkClick(); }
    // "Create Load": saves and asks the opener to open the load request of the saved order.
    void btn_ok_with_loadClick() { m_ok->btn_ok_with_loadClick(); }

    // The customer check: 0 ok, 1 credit exceeded, 9 status not OK, 10 customer not found.
    int check_cust_data() { return m_customer->check_cust_data(); }
    void Set_Default_Contract() { m_customer->Set_Default_Contract(); }
    void Save_Order_Remarks();

    // Field handlers.
    void Edt_FrequencyExit();
    void Edt_QuantityExit();

    // The after-show step, queued by the show.
    void WMAfterShow();

    // The customer and its contact.
    void Rad_RegClick() { m_customer->Rad_RegClick(); }
    void Rad_WiClick() { m_customer->Rad_WiClick(); }
    void rg_searchmodeClick() { m_customer->rg_searchmodeClick(); }
    void Edt_Cus_CodeEnter() { m_customer->Edt_Cus_CodeEnter(); }
    void Edt_Cus_CodeChange() { m_customer->Edt_Cus_CodeChange(); }
    void Edt_Cus_CodeExit() { m_customer->Edt_Cus_CodeExit(); }
    void Sbtn_SearchClick() { m_customer->Sbtn_SearchClick(); }
    // A key pressed in the customer code or ID edit: the configured select key runs the search.
    bool Select_KeyDown(int key) { return m_customer->Select_KeyDown(key); }
    void Edt_Cus_NAMEEnter() { m_customer->Edt_Cus_NAMEEnter(); }
    void Select_Walkin_BranchExit() { m_customer->Select_Walkin_BranchExit(); }
    void edt_contact_personDblClick() { m_customer->edt_contact_personDblClick(); }
    void edt_contact_personChange() { m_customer->edt_contact_personChange(); }

    // The site, destination, project and contract.
    // 10 not found, 1 found but not active, 0 found and active.
    int Load_Site_Data(int walkin, int account, int site) {
        return m_site->Load_Site_Data(walkin, account, site);
    }
    // 10 not found, 0 found.
    int Load_Dest_Data(int walkin, int account, int destination, int site) {
        return m_site->Load_Dest_Data(walkin, account, destination, site);
    }
    void Select_SiteExit() { m_site->Select_SiteExit(); }
    void Select_SiteDblClick() { m_site->Select_SiteDblClick(); }
    void Select_SiteChange() { m_site->Select_SiteChange(); }
    void edt_site_descExit() { m_site->edt_site_descExit(); }
    void select_destEnter() { m_site->select_destEnter(); }
    void select_destExit() { m_site->select_destExit(); }
    void slct_projectExit() { m_site->slct_projectExit(); }
    void Select_ContractExit() { m_site->Select_ContractExit(); }
    void btn_site_infoClick() { m_site->btn_site_infoClick(); }

    // The city, mirror site and distances.
    void Sel_CITY_CODEEnter() { m_site->Sel_CITY_CODEEnter(); }
    void Sel_CITY_CODEExit() { m_site->Sel_CITY_CODEExit(); }
    void Slct_Miror_siteEnter() { m_site->Slct_Miror_siteEnter(); }
    void Slct_Miror_siteExit() { m_site->Slct_Miror_siteExit(); }
    void Refresh_Site_Distance() { m_site->Refresh_Site_Distance(); }
    void edt_Default_dist_custExit() { m_site->edt_Default_dist_custExit(); }
    void btn_distancesClick() { m_site->btn_distancesClick(); }
    void btn_dist_directionsClick() { m_site->btn_dist_directionsClick(); }

    // The item.
    void Edt_Item_IdExit() { m_item->Edt_Item_IdExit(); }
    void Edt_QuantityChange() { m_item->Edt_QuantityChange(); }

    // Dispatcher, plants, timing and status.
    void Select_DispatcherExit() { m_dispatch->Select_DispatcherExit(); }
    void Select_Req_PlantExit() { m_dispatch->Select_Req_PlantExit(); }
    void Dtp_DateChange() { m_dispatch->Dtp_DateChange(); } // the start date or time changed
    void Cmb_TermExit() { m_dispatch->Cmb_TermExit(); }     // the priority left
    void Btn_Change_StatusClick() { m_dispatch->Btn_Change_StatusClick(); }
    // "Plan": the order as entered, tried in the day's concrete plan.
    void Btn_PlanClick() { m_item->Btn_PlanClick(); }
    QPushButton* Btn_Plan = nullptr;
    void Edt_RemExit() { m_dispatch->Edt_RemExit(); }
    void Edt_Max_load_sizeExit() { m_dispatch->Edt_Max_load_sizeExit(); }

    // The masters typed on the order, created by the save inside its transaction.
    int Create_Walkin_Customer(int number) { return m_site->Create_Walkin_Customer(number); }
    int Create_New_Site() { return m_site->Create_New_Site(); }
    int Create_New_Destination() { return m_site->Create_New_Destination(); }
    void Insert_Site_Distance() { m_site->Insert_Site_Distance(); }

    // The operations tab: the in-memory list behind its grid and editors.
    void Ts_ORDER_OPERShow() { m_lists->Ts_ORDER_OPERShow(); }
    void Stg_Order_OperClick() { m_lists->Stg_Order_OperClick(); }
    void Btn_Order_Oper_NewClick() { m_lists->Btn_Order_Oper_NewClick(); }
    void Btn_Order_Oper_AddClick() { m_lists->Btn_Order_Oper_AddClick(); }
    void Btn_Order_Oper_DeleteClick() { m_lists->Btn_Order_Oper_DeleteClick(); }
    void Select_Order_Oper_TypeExit() { m_lists->Select_Order_Oper_TypeExit(); }

    // The item, transport and technical addition tabs.
    void Ts_Orders_AdditionsShow() { m_lists->additionTabShow(OrderAdditionKind::Item); }
    void tbs_trans_addShow() { m_lists->additionTabShow(OrderAdditionKind::Transport); }
    void Stg_Order_AdditionsClick() { m_lists->additionClick(OrderAdditionKind::Item); }
    void Stg_Order_trans_AdditionsClick() { m_lists->additionClick(OrderAdditionKind::Transport); }
    void Stg_Order_Tech_AddClick() { m_lists->additionClick(OrderAdditionKind::Technical); }
    void Btn_Order_Additions_NewClick() { m_lists->additionNew(OrderAdditionKind::Item); }
    void Btn_Order_trans_Additions_NewClick() { m_lists->additionNew(OrderAdditionKind::Transport); }
    void Btn_Tech_add_newClick() { m_lists->additionNew(OrderAdditionKind::Technical); }
    void Btn_Order_Additions_AddClick() { m_lists->additionAdd(OrderAdditionKind::Item); }
    void Btn_Order_trans_Additions_AddClick() { m_lists->additionAdd(OrderAdditionKind::Transport); }
    void Btn_Tech_add_addClick() { m_lists->additionAdd(OrderAdditionKind::Technical); }
    void Btn_Order_Additions_DeleteClick() { m_lists->additionDelete(OrderAdditionKind::Item); }
    void Btn_Order_trans_Additions_DeleteClick() { m_lists->additionDelete(OrderAdditionKind::Transport); }
    void Btn_Tech_add_deleteClick() { m_lists->additionDelete(OrderAdditionKind::Technical); }
    void Select_Order_Add_CodeExit() { m_lists->additionCodeExit(OrderAdditionKind::Item); }
    void Select_Order_trans_Add_CodeExit() { m_lists->additionCodeExit(OrderAdditionKind::Transport); }
    void Select_Tech_add_codeExit() { m_lists->additionCodeExit(OrderAdditionKind::Technical); }
    void Edt_Add_Item_IdExit() { m_lists->additionItemExit(OrderAdditionKind::Item); }
    void Edt_trans_Add_Item_IdExit() { m_lists->additionItemExit(OrderAdditionKind::Transport); }
    // Leaving a quantity edit of an addition tab: false (and a message) when it is no number.
    bool Edt_Add_QntExit(QLineEdit* edit) { return m_lists->Edt_Add_QntExit(edit); }

    // The item group's picker, alias, scheduled quantity, usage, batch book, "Mix" and "Prev. Orders";
    // the order's pricing plant, pouring method and agent.
    void Edt_Item_IdDblClick() { m_item->Edt_Item_IdDblClick(); }
    void lbl_aliasClick() { m_item->lbl_aliasClick(); }
    void edt_schdld_qntExit() { m_item->edt_schdld_qntExit(); }
    void select_calc_plantExit() { m_item->select_calc_plantExit(); }
    void slct_elementExit() { m_item->slct_elementExit(); }
    void Select_Batch_BookExit() { m_item->Select_Batch_BookExit(); }
    void btn_show_mixClick() { m_item->btn_show_mixClick(); }
    void btn_view_other_ordersClick() { m_item->btn_view_other_ordersClick(); }
    void slct_agentExit() { m_item->slct_agentExit(); }

    // Timing notes.
    void LoadOrderTimingToGrid() { m_timing->LoadOrderTimingToGrid(); }
    void DisplayOrderTimingRow(int row) { m_timing->DisplayOrderTimingRow(row); }
    void StringGrid1SelectCell(int row) { m_timing->StringGrid1SelectCell(row); }
    void btn_timing_newClick() { m_timing->btn_timing_newClick(); }
    void btn_timing_SaveClick() { m_timing->btn_timing_SaveClick(); }
    void btn_timing_deleteClick() { m_timing->btn_timing_deleteClick(); }

    // Remarks.
    void ts_order_remarksShow() { m_remarks->ts_order_remarksShow(); }
    void STG_ORDER_REMARKSSelectCell(int row) { m_remarks->STG_ORDER_REMARKSSelectCell(row); }
    void btn_new_ord_remarkClick() { m_remarks->btn_new_ord_remarkClick(); }
    void btn_add_order_remarkClick() { m_remarks->btn_add_order_remarkClick(); }
    void btn_del_ord_remarkClick() { m_remarks->btn_del_ord_remarkClick(); }
    void edt_order_remarkExit() { m_remarks->edt_order_remarkExit(); }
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
    void connectSitePickers();
    void connectParts();
    void connectHandlers();
    void setupListTabs();
    void connectUsageFields();
    void loadStoredOrder(const struct OrderRow& o);
    void loadCustomer(const struct OrderRow& o);
    void loadPermissionsAndStart(const struct OrderRow& o);
    void loadOrderLists();
    void loadNewOrderDefaults();
    void fillListGrids();
    void startNowUntilEndOfDay();
    void loadValueLists();
    void setupSitePickers();
    void connectSiteHandlers();

    std::unique_ptr<CusOrderSite> m_site;
    std::unique_ptr<CusOrderDispatch> m_dispatch;
    std::unique_ptr<CusOrderItem> m_item;
    std::unique_ptr<CusOrderCustomer> m_customer;
    std::unique_ptr<CusOrderOk> m_ok;
    std::unique_ptr<CusOrderListTabs> m_lists;
    std::unique_ptr<CusOrderRemarksTab> m_remarks;
    std::unique_ptr<CusOrderTimingTab> m_timing;
    RemarksColorDelegate* m_remarksDelegate = nullptr;
    bool m_closed = false;
    QStringList m_shownValues; // what the form showed once loaded; empty before it was shown
    QStringList enteredOrder() const;
};
