#pragma once
// The order form's dispatcher panel: the dispatcher and the required plant it may choose from, the
// termination time, the order's status and remark, the pricing plant, the pouring method, the agent
// and the dispatch options. It is the main page's dispatcher group and owns its controls (its own
// .ui). The site, item and "Ok" parts read (and the item's "Plan" and start and the site set) the panel
// through its named members; the form's load sets its controls through controls().
#include "core/types/datetime.h"
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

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
    // what this part opens.
    void setup(CusOrderState& state, QDialog* owner);
    // The panel's controls, for the form's load and show.
    Ui::CusOrderDispatch& controls() const { return *ui; }

    // What the other parts read of the panel.
    int dispatcher() const; // as entered, 0 for none
    QString dispatcherText() const;
    QWidget* dispatcherEdit() const; // where a failed "Ok" check on the dispatcher puts the focus
    int requiredPlant() const;       // as entered, 0 for none
    QString requiredPlantText() const;
    int pricingPlant() const; // as entered, 0 for none
    QString agentText() const;
    DateTime termination() const;
    // The panel's fields of the order as saved: agent, termination, remark, pouring method, pricing
    // plant and the dispatch options.
    void fillOrderRow(OrderRow& o) const;
    // What the other parts set: the dispatcher and plant a plan chose, the site's agent.
    void showPlanned(int dispatcher, int plant);
    void showAgent(int agent);
    // The start changed: a termination before it moves with it.
    void followStart(DateTime start);

    void Select_DispatcherExit();
    void Select_Req_PlantExit();
    void Btn_Change_StatusClick();
    void Edt_RemExit();
    void slct_agentExit();
    void select_calc_plantExit();
    void showStatus();
    void setupPlantAndDispatcherChoice(int orderReqPlant);

signals:
    // The required plant changed: the site's distance is read again.
    void siteDistanceDue();
    // The plant choice was set up: the customer's default contract is chosen again.
    void defaultContractDue();

private:
    std::unique_ptr<Ui::CusOrderDispatch> ui;
    CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
};
