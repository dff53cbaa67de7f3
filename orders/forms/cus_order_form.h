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
// The form shows the order and wires its parts, the classes of orders/forms/cus_order/. The tab pages
// (operations, the three kinds of additions, remarks, timing notes) and the main page's customer group,
// site group (with the contract panel), item group and dispatcher panel are widgets owning their
// controls, each from a .ui of its own, and marked as parts of the form, so the start-up and the
// shortcuts go through them as through plain panels; they stand in the form's .ui as promoted
// placeholders, so the layout is the form's. Each part keeps its own values (the customer's account,
// the site and contract, the item's production values, the status, each tab its list), private, which
// only its own steps write (and a few named setters, for the tests); the form keeps what the opener
// sets and what it decides itself (CusOrderState).
// The form's load reads the order's typed row once and hands it to each part, which fills its own
// fields (load); a new order's parts fill their defaults. "Ok" asks each part for its entry and values
// and lets each fill its fields of the row it saves; no part hands out a control or its generated Ui.
// The information group, the truck features and the bottom row of buttons are the form's own: "Ok"
// reads the information and the truck features through the form's hooks, some buttons run a part's
// handler (the site's distances, directions and site data, the dispatcher's status), and the site part
// asks by signals for its two buttons shown or hidden and for a stored site's truck features ticked.
// A part reads another part through that part's getters, one way only and never to change it (the
// site and item read the customer and the dispatcher panel, the item reads the site, the dispatcher
// panel the customer's allowed plants, "Ok" reads them all; the site and the operations tab read the
// order's start through a function the form hands them); it asks for another part's step by a signal
// the form connects, run at once where the step stood: the site follows the customer's signals, which
// say what happened to the customer, the dispatcher panel shows the site's agent and the item's start
// and plan, the customer takes the account a site names. No part calls back into the form, and no part
// reaches the "Ok" part. Callers and tests reach a handler or a part's values through its part
// (form->site()->Select_SiteExit(), form->customer()->account()); every control keeps its name, so
// findChild from the form finds it wherever it lives.

#include "core/forms/start_form.h"
#include "orders/forms/cus_order/addition_tab.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/item.h"
#include "orders/forms/cus_order/ok_press.h"
#include "orders/forms/cus_order/operations_tab.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/remarks_tab.h"
#include "orders/forms/cus_order/site.h"
#include "orders/forms/cus_order/timing_tab.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Ui {
class Tfrm_Cus_Order;
}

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
    Q_PROPERTY(bool edt_item_alias_modified READ itemAliasModified WRITE setItemAliasModified)

public:
    explicit Tfrm_Cus_Order(QWidget* owner = nullptr);
    ~Tfrm_Cus_Order() override;

    // The show and the load of the order given by the opener (or a new order's defaults).
    void FormShow();
    void Refresh_Order_Oper_Grid();
    void FormResize();
    void Btn_prev_pageDblClick();
    void btn_next_pageClick();

    // The form's parts. Each owns its handlers (under the names they have always had); the form's
    // wiring, the openers and the tests reach a handler through its part.
    CusOrderCustomer* customer() const;
    CusOrderSite* site() const;
    CusOrderItem* item() const;
    CusOrderDispatch* dispatch() const;
    CusOrderOk* ok() const { return m_ok.get(); }
    CusOrderOperationsTab* operations() const;
    CusOrderAdditionTab* additions(OrderAdditionKind kind) const;
    CusOrderRemarksTab* remarks() const;
    CusOrderTimingTab* timing() const;

    // The item part's flag, kept as the form's property.
    bool itemAliasModified() const;
    void setItemAliasModified(bool modified);

    // The after-show step, queued by the show.
    void WMAfterShow();

    // Exit, Escape and the close box: an order changed since it was shown is dropped only when the
    // user says so.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<Ui::Tfrm_Cus_Order> ui;
    // "Plan", which the item part's Btn_PlanClick runs; it stands in the dispatcher panel.
    QPushButton* Btn_Plan = nullptr;

    void followCustomerInSite();
    void connectParts();
    void connectSiteButtons();
    void tickTruckFeatures(const QList<int>& features);
    void connectHandlers();
    void setupListTabs();
    void setListButtons();
    void tabShown(int index);
    void loadStoredOrder(const struct OrderRow& o);
    void loadPermissions(const struct OrderRow& o);
    void loadOrderLists();
    void loadNewOrderDefaults();
    void fillListGrids();
    void loadValueLists();
    // What "Ok" reads of the form's own fields, and the saved order taken.
    CusOrderInfo orderInfo() const;
    void takeSavedOrder(const struct OrderRow& o);

    std::unique_ptr<CusOrderOk> m_ok;
    bool m_closed = false;
    QStringList m_shownValues; // what the form showed once loaded; empty before it was shown
    QStringList enteredOrder() const;
};
