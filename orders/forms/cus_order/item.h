#pragma once
// The order form's item part: the item and its customer alias, the quantities and the spacing, the
// start and the priority, the usage that may choose the item, the exposure level, the water, the
// batch book and its "Mix", the customer's other orders, and "Plan", which tries the order as entered
// in the day's concrete plan. It is the main page's item group and owns its controls (its own .ui).
// It reads the customer, the dispatcher panel and the site group through their parts' named members;
// the "Ok" part reads the group through its named members, and the form's load sets its controls
// through controls().
#include "core/types/datetime.h"
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderSite;
class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class TSlctAdo;
namespace Ui {
class CusOrderItem;
}

class CusOrderItem : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderItem(QWidget* parent = nullptr);
    ~CusOrderItem() override;
    // The pickers and the wiring; called once by the form's constructor. owner: the form, the parent of
    // what this part opens; customer: the part whose choice (regular or walk-in), code and name the item
    // reads; dispatch: the panel whose dispatcher and plant "Plan" reads and sets, and whose termination
    // follows the start; site: the group whose site, destination, mirror site, trip time and largest
    // load the item's picker and "Plan" read.
    void setup(CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer,
               CusOrderDispatch& dispatch, const CusOrderSite& site);
    // The group's controls, for the form's load and show.
    Ui::CusOrderItem& controls() const { return *ui; }

    // The order's start: its date and time pickers.
    DateTime orderStart() const;
    // The controls the "Ok" checks and the save read, and put the focus on when a check fails.
    QDateEdit* startEdit() const;
    QLineEdit* frequencyEdit() const;
    QComboBox* priorityBox() const;
    TSlctAdo* elementEdit() const;
    TSlctAdo* exposureEdit() const;
    QLineEdit* addWaterEdit() const;
    QLineEdit* trimWaterEdit() const;
    QLineEdit* itemEdit() const;
    QLineEdit* aliasEdit() const;
    QLineEdit* quantityEdit() const;
    QLineEdit* scheduledEdit() const;
    QLineEdit* currentQuantityEdit() const;
    TSlctAdo* batchBookEdit() const;

    void Edt_Item_IdExit();
    void Edt_QuantityChange();
    void Edt_QuantityExit();
    void Edt_FrequencyExit();
    void Dtp_DateChange(); // the start date or time changed
    void Cmb_TermExit();   // the priority left
    void Edt_Item_IdDblClick();
    void lbl_aliasClick();
    void edt_schdld_qntExit();
    void slct_elementExit();
    void Select_Batch_BookExit();
    void btn_show_mixClick();
    void btn_view_other_ordersClick();
    // "Plan": the order as entered, tried in the day's concrete plan.
    void Btn_PlanClick();

signals:
    // "Plan" moved the order to another dispatcher and plant: the site's distance is read again.
    void siteDistanceDue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CusOrderItem> ui;
    CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
    const CusOrderCustomer* m_customer = nullptr;
    CusOrderDispatch* m_dispatch = nullptr;
    const CusOrderSite* m_site = nullptr;
};
