#pragma once
// The order form's "Ok": the checks in their fixed order (customer and site, fields, account and
// price, status and credit), then the save. The questions are all asked before the save opens its
// transaction; a failed check shows its message and puts the focus on the field at fault.
// It reads the customer, site, item and dispatcher parts through their entries and values, and asks
// them for what they decide (the account that pays, a new site's contract and reference rule, the
// status); the list tabs hand it their lists. The form's own information group and truck features,
// the focus on its reference and the close after the save are the form's, reached through the hooks it
// hands over.

#include <QList>
#include <QString>

#include <functional>

class CusOrderAdditionTab;
class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderItem;
class CusOrderOperationsTab;
class CusOrderRemarksTab;
class CusOrderSite;
class CusOrderState;
struct CustomerOrderSave;
struct OrderRow;
struct OrderSatellites;

// What the form itself holds of the order: the information group and the truck features ticked.
struct CusOrderInfo {
    QString notes;
    QString placedBy;
    QString reference;
    QList<int> truckFeatures;
};

// The form's side of "Ok".
struct CusOrderOkHooks {
    std::function<CusOrderInfo()> info;
    std::function<void()> focusReference;
    // The order was saved: the form takes its numbers and closes with OK.
    std::function<void(const OrderRow&)> saved;
};

// The parts "Ok" reads and asks.
struct CusOrderOkParts {
    CusOrderCustomer& customer;
    CusOrderSite& site;
    CusOrderItem& item;
    CusOrderDispatch& dispatch;
    const CusOrderOperationsTab& operations;
    QList<const CusOrderAdditionTab*> additions; // item, transport, technical
    const CusOrderRemarksTab& remarks;
};

class CusOrderOk {
public:
    // state: the opener's and the form's values, of which "Ok" sets create_load.
    CusOrderOk(CusOrderState& state, const CusOrderOkParts& parts, CusOrderOkHooks hooks);

    // "Ok": the checks, then the save; the form closes with OK once saved.
    void Btn_OkClick();
    // "Create Load": saves and asks the opener to open the load request of the saved order.
    void btn_ok_with_loadClick();

private:
    struct OkPress;
    void focusAtFault(const OkPress& p) const;
    bool checkOrder(OkPress& p);
    void checkCustomerAndSite(OkPress& p);
    void checkFields(OkPress& p);
    void checkAccountAndPrice(OkPress& p);
    void checkStatusAndCredit(OkPress& p);
    static QString noMixQuestion(int book, int plant);
    // False when the save failed (and said why).
    bool saveOrder(OkPress& p);
    bool activeAfterWalkinClose(bool isNew);
    void fillOrderRow(OrderRow& o, const OkPress& p, const CusOrderInfo& info, bool isNew, bool active,
                      int dispatcher, bool dispatcherChanged) const;
    void fillSatellites(OrderSatellites& sat, const CusOrderInfo& info) const;
    bool writeOrder(CustomerOrderSave& s);

    CusOrderState& f;
    CusOrderOkParts m;
    CusOrderOkHooks m_hooks;
};
