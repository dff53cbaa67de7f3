#pragma once
// The order form's item part: the item and its customer alias, the quantities and the spacing, the
// start and the priority, the usage that may choose the item, the exposure level, the water, the
// batch book and its "Mix", the customer's other orders, and "Plan", which tries the order as entered
// in the day's concrete plan. It is the main page's item group: it owns its controls (its own .ui) and
// keeps the item's values, which only its own steps write (and the few named steps below that the
// opener and the tests take). It reads the customer, the dispatcher panel and the site group through
// their getters; what its start and "Plan" mean for the dispatcher panel it says by signals. The form's
// load hands it the stored order (load); "Ok" reads its entry and values, fills the order row's item
// fields through it, and puts the focus on a field at fault through focus().
#include "core/types/datetime.h"
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderSite;
class QDialog;
struct OrderRow;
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
    // reads; dispatch: the panel whose dispatcher and plant "Plan" reads; site: the group whose site,
    // destination, mirror site, trip time and largest load the item's picker and "Plan" read.
    void setup(const CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer,
               const CusOrderDispatch& dispatch, const CusOrderSite& site);

    // The item's values, written by this part's steps only.
    bool timeChanged() const { return Time_Changed; }         // the user changed the start
    QString productionItem() const { return prod_item_code; } // the item produced for the ordered one
    int productionCode() const { return itm_production_code; }
    bool aliasFound() const { return item_alias_found; }
    bool aliasModified() const { return edt_item_alias_modified; } // the customer's name for it typed
    double suppliedQuantity() const { return cor_Supp_qty; }       // the stored order's
    int exposureTable() const { return slct_exp_lvl_tbl; }         // the exposure levels' table, 0: none
    // What a test sets as a step would: the start changed by the user, the production unit an item
    // takes (its ratio to the ordered unit and its abbreviation).
    void markTimeChanged() { Time_Changed = true; }
    void setProductionUnit(double ratio, const QString& unit) {
        prod_ratio = ratio;
        prod_unit = unit;
    }

    // The order's start: its date and time pickers.
    DateTime orderStart() const;
    // The group as entered, for "Ok" and the save.
    struct Entry {
        QString spacing;
        int element = 0;
        int exposure = 0;
        QString addWater;
        QString item; // trimmed
        QString quantity;
        int batchBook = 0;
        QString batchBookText; // trimmed
    };
    Entry entry() const;
    // The fields a failed "Ok" check puts the focus on.
    enum class Field { Start, Spacing, Element, Exposure, AddWater, Item, Quantity, BatchBook };
    void focus(Field field) const;
    // A spacing left empty is 0.
    void fillEmptySpacing();
    // A missing item: the group opens for it to be typed.
    void openForItem();
    // The item's fields of the order row as saved. quantity: the ordered quantity as checked.
    void fillOrderRow(OrderRow& o, double quantity, bool isNew) const;
    // The customer's name for the item is written with the order: a regular customer's, typed.
    bool aliasTyped() const;
    QString alias() const;
    // The opener's say on whether the customer's name for the item counts as typed.
    void markAliasModified(bool modified);

    // The show and the load.
    void translatePriorities();
    void loadNewOrder();
    void load(const OrderRow& o);
    // A new order starts now; a copy whose start has passed too.
    void startNow();
    void startWithoutPriority();
    void focusStart();
    // The item given by the opener, taken as if typed and left.
    void enterItem(const QString& item);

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
    // "Plan" moved the order to another dispatcher and plant: the dispatcher panel shows them.
    void planAccepted(int dispatcher, int plant);
    // The user changed the start: the dispatcher panel's termination follows it.
    void startChanged(DateTime start);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The item typed or chosen: its description, production item and ratio, and the customer's name
    // for it. shown: the user's step, which moves the focus; a filled-in item moves nothing.
    void takeItem(bool shown);

    bool Time_Changed = false; // the user changed the start
    QString prod_item_code;    // the item produced for the ordered one
    QString Prev_item_code;    // the stored order's item
    int itm_production_code = 0;
    double prod_ratio = 1;
    double prod_Trim_water_ratio = 0;
    bool item_alias_found = false;
    bool edt_item_alias_modified = false; // the user typed the customer's name for the item
    QString prod_unit;        // the production unit's abbreviation, shown beside the production quantity
    double cor_Supp_qty = 0;  // the stored order's supplied quantity
    int slct_exp_lvl_tbl = 0; // the exposure levels' value table, 0: the order has none

    std::unique_ptr<Ui::CusOrderItem> ui;
    const CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
    const CusOrderCustomer* m_customer = nullptr;
    const CusOrderDispatch* m_dispatch = nullptr;
    const CusOrderSite* m_site = nullptr;
};
