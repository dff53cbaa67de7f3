#pragma once
// The order form's dispatcher panel: the dispatcher and the required plant it may choose from, the
// start and termination times, the priority, the order's status, the remark and the largest load.
// Its controls are still the form's (the main page's .ui), reached through the form's generated Ui.
#include "orders/forms/cus_order/parts.h"

#include <QObject>

class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderDispatch : public QObject {
    Q_OBJECT
public:
    CusOrderDispatch(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner);

    void Select_DispatcherExit();
    void Select_Req_PlantExit();
    void Dtp_DateChange(); // the start date or time changed
    void Cmb_TermExit();   // the priority left
    void Btn_Change_StatusClick();
    void Edt_RemExit();
    void Edt_Max_load_sizeExit();
    void showStatus();
    void setupPlantAndDispatcherChoice(int orderReqPlant);

signals:
    // The required plant changed: the site's distance is read again.
    void siteDistanceDue();
    // The plant choice was set up: the customer's default contract is chosen again.
    void defaultContractDue();

private:
    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
};
