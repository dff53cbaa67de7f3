#pragma once
// "Billing": the periodic invoicing run over a company, a plant range, ranges of invoiced and supplied
// customers and a period, and "Produced Invoices", the list of what a run made with its total and the
// choice not to print them. The run's decisions live in billing/invoices/periodic_invoicing.h.

#include "billing/invoices/periodic_invoicing.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QWidget>

inline const QString kPeriodicInvoiceForm = QStringLiteral("TFRM_PRIOD_INVOICE");
inline const QString kProducedInvoicesForm = QStringLiteral("TFRM_PROD_INVOICES");

Q_DECLARE_METATYPE(const ProducedInvoices*)

class TFRM_PRIOD_INVOICE : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFRM_PRIOD_INVOICE(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    void Bbtn_OkClick();
    // Leaving the start moves end and invoice date to the end of its month; leaving the end moves the
    // invoice date to it.
    void Dtp_StartExit();
    void Dtp_EndExit();

    int Active_branch = 0;
    int active_plant = 0;
    bool lockInvoice = false;

    TSlctAdo* edt_company;
    TSlctAdo* Edt_From_St;
    TSlctAdo* Edt_To_St;
    TSlctAdo* Slct_Cust_from;
    TSlctAdo* Slct_cust_to;
    TSlctAdo* slct_shd_cust_from;
    TSlctAdo* slct_shd_cust_to;
    QCheckBox* Cbx_internal;
    QDateTimeEdit* Dtp_Start;
    QDateTimeEdit* Dtp_End;
    QDateTimeEdit* Dtp_INVOICE_DATE;
    QPushButton* Bbtn_Ok;
    QPushButton* Bbtn_Cancel;
    QListWidget* Lbx_cust;
    QLabel* pnl_current_cust;

private:
    void FormShow();
    PeriodicRunRequest request() const;
};

class TFRM_PROD_INVOICES : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(const ProducedInvoices* Invoice_List MEMBER Invoice_List)
    Q_PROPERTY(bool Dont_Print MEMBER Dont_Print)
public:
    explicit TFRM_PROD_INVOICES(QWidget* parent = nullptr);

    void setVisible(bool visible) override;
    void done(int result) override;

    const ProducedInvoices* Invoice_List = nullptr;
    bool Dont_Print = false;

    QTableWidget* Sgrd_In;
    QLineEdit* Edt_Inv_Total;
    QCheckBox* Chb_Dont_Print;
    QPushButton* Btn_Close;
};
