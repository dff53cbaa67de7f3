#pragma once
// The order form's dispatcher panel: the dispatcher and the required plant it may choose from, the
// termination time, the order's status and remark, the pricing plant, the pouring method, the agent
// and the dispatch options. It is the main page's dispatcher group: it owns its controls (its own .ui)
// and keeps the order's status and the dispatcher it was loaded with, which only its own steps write.
// It reads the customer's allowed plants. The site, item and "Ok" parts read the panel through its
// getters; the item's "Plan" and start and the site's agent reach it by signals the form connects to
// its named steps, and "Ok" sets the status its checks decide; the form's load hands it the stored
// order (load).
#include "core/types/datetime.h"
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

class CusOrderCustomer;
class QDialog;
class QPushButton;
struct OrderRow;
namespace Ui {
class CusOrderDispatch;
}

class CusOrderDispatch : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderDispatch(QWidget* parent = nullptr);
    ~CusOrderDispatch() override;
    // The pickers and the wiring; called once by the form's constructor. owner: the form, the parent of
    // what this part opens; customer: the part whose allowed plants the required plant is checked by.
    void setup(const CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer);

    // The panel's values, written by this part's steps only.
    int status() const { return order_status; }
    int storedStatus() const { return prev_order_status; }         // the stored order's
    int originalDispatcher() const { return Original_Dispatcher; } // the stored order's, or the desk's
    // What a test sets as the load would: the stored order's status.
    void setStoredStatus(int status) { prev_order_status = status; }

    // What the other parts read of the panel.
    int dispatcher() const; // as entered, 0 for none
    QString dispatcherText() const;
    int requiredPlant() const; // as entered, 0 for none
    QString requiredPlantText() const;
    int pricingPlant() const; // as entered, 0 for none
    QString agentText() const;
    DateTime termination() const;
    // The field a failed "Ok" check puts the focus on.
    enum class Field { Dispatcher };
    void focus(Field field) const;
    // The panel's fields of the order as saved: agent, termination, remark, pouring method, pricing
    // plant and the dispatch options.
    void fillOrderRow(OrderRow& o) const;
    // What the other parts set: the dispatcher and plant a plan chose, the site's agent, the status
    // "Ok" decided (shown at the next show of the status).
    void showPlanned(int dispatcher, int plant);
    void showAgent(int agent);
    void setStatus(int status);
    // The start changed: a termination before it moves with it.
    void followStart(DateTime start);

    // The show and the load. The form's "Plan" stands in the panel's grid, beside the plant.
    void placePlanButton(QPushButton* plan);
    void prepareShow();
    void loadNewOrder();
    void load(const OrderRow& o);
    // A new order ends at the end of today.
    void endToday();

    void Select_DispatcherExit();
    void Select_Req_PlantExit();
    void Btn_Change_StatusClick();
    void Edt_RemExit();
    void slct_agentExit();
    void select_calc_plantExit();
    void showStatus();
    // The plants and dispatchers the order may move to, for the dispatcher it was loaded with.
    void setupPlantAndDispatcherChoice(int originalDispatcher, int orderReqPlant);

signals:
    // The required plant changed: the site's distance is read again.
    void siteDistanceDue();
    // The plant choice was set up: the customer's default contract is chosen again.
    void defaultContractDue();

private:
    int order_status = 0;
    int prev_order_status = 0;   // the stored order's
    int Original_Dispatcher = 0; // the stored order's, or the desk's for a new order
    QString prev_req_plant;      // the required plant last accepted, put back for a dispatcher not found

    std::unique_ptr<Ui::CusOrderDispatch> ui;
    const CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
    const CusOrderCustomer* m_customer = nullptr;
};
