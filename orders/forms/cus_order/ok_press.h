#pragma once
// The order form's "Ok": the checks in their fixed order (customer and site, fields, account and
// price, status and credit), then the save. The questions are all asked before the save opens its
// transaction; a failed check shows its message and puts the focus on the field at fault.
// It reads the customer, site, item and dispatcher groups through their parts' named members, and the
// form's own information group and truck features through the fields the form hands it.

#include <QString>

class QWidget;
class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderItem;
class CusOrderSite;
class CusOrderState;
class QDialog;
struct CustomerOrderSave;
struct OrderRow;
struct OrderSatellites;
class DateTime;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The form's own fields the checks and the save read: the information group and the truck features.
struct CusOrderOkFields {
    QPlainTextEdit* notes = nullptr;
    QLineEdit* placedBy = nullptr;
    QLineEdit* reference = nullptr;
    QListWidget* truckFeatures = nullptr;
};

class CusOrderOk {
public:
    // fields: the form's own fields read; site: the group whose fields the checks and the save read and
    // whose typed masters the save creates; customer, dispatch and item: the groups whose fields the
    // checks and the save read (a missing item opens the item group).
    CusOrderOk(CusOrderState& state, const CusOrderOkFields& fields, QDialog* owner, const CusOrderSite& site,
               const CusOrderCustomer& customer, const CusOrderDispatch& dispatch, CusOrderItem& item);

    // "Ok": the checks, then the save; the form closes with OK once saved.
    void Btn_OkClick();
    // "Create Load": saves and asks the opener to open the load request of the saved order.
    void btn_ok_with_loadClick();

private:
    struct OkPress;
    bool checkOrder(OkPress& p);
    void checkCustomerAndSite(OkPress& p);
    void checkFields(OkPress& p);
    void checkAccountAndPrice(OkPress& p);
    void checkStatusAndCredit(OkPress& p);
    static QString noMixQuestion(int book, int plant);
    // False when the save failed (and said why).
    bool saveOrder(OkPress& p);
    bool activeAfterWalkinClose(bool isNew);
    void fillOrderRow(OrderRow& o, const OkPress& p, bool isNew, bool active, int dispatcher,
                      bool dispatcherChanged) const;
    void fillSatellites(OrderSatellites& sat);
    bool writeOrder(CustomerOrderSave& s);
    void takeSavedOrder(const OrderRow& o);

    CusOrderState& f;
    CusOrderOkFields m_fields;
    QDialog* m_owner; // the form: the parent of what this part opens
    const CusOrderSite& m_site;
    const CusOrderCustomer& m_customer;
    const CusOrderDispatch& m_dispatch;
    CusOrderItem& m_item;
};
