#pragma once
// "Charge Orders": the direct-debit run of one company and charge type, the list of the orders with a
// client filter and the rewrite of an order's bank file, and the receipts of an order with their lines.
// The run's decisions live in billing/collection/charge_orders.h, the file's in
// billing/collection/charge_file.h.

#include "billing/collection/charge_orders.h"
#include "billing/forms/widgets/view_grid_page.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

inline const QString kChargeOrdersForm = QStringLiteral("TFrm_Msv_Cr");
// The code table of the charge types (the collection modes).
inline constexpr int kChargeTypesTable = 33;

class TFrm_Msv_Cr : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Msv_Cr(QWidget* parent = nullptr);
    ~TFrm_Msv_Cr() override;

    void setVisible(bool visible) override;

    // "Process Charge Orders"
    void Bt_GoClick();
    // "Apply     -->": the list's client filter.
    void Apply_Filter();
    // "Export Charge Order": the current order's file again.
    void Export_Click();
    // The output path from the folder and the stored file name of the company and type.
    void Refresh_Output(const QString& company, const QString& type, bool processTab);
    // A receipt of the order was clicked (the row of its grid): its lines.
    void Show_Receipt_Lines(int row);

    QTabWidget* PageControl1;
    QWidget* Ts_Process;
    QWidget* Ts_View;
    QWidget* Ts_Receipts;
    QWidget* Ts_Lines;
    TSlctAdo* select_company;
    TSlctAdo* SELECT_TYPE;
    QDateTimeEdit* Dtp_Date;
    QPushButton* Bt_Go;
    QWidget* Gb_Output;
    QLineEdit* Edt_Folder;
    QLineEdit* EdOutput;
    TSlctAdo* Edt_Company_View;
    TSlctAdo* Edt_Type_View;
    QDateTimeEdit* Dtp_From;
    QDateTimeEdit* Dtp_To;
    QPushButton* Btn_Apply;
    QTableWidget* Dbg_Charge_Orders;
    QPushButton* Btn_Export;
    // The order's receipts and a receipt's lines: grids of the configured table views, each with its
    // query-by-form and print.
    ViewGridPage Receipts;
    ViewGridPage Lines;
    QPushButton* Btn_Exit;

private:
    void buildProcessTab();
    void buildViewTab();
    void wireControls();
    void Open_Orders();
    void Show_Receipts();
    void tabChosen(int index);
    void filterChanged();
    const ChargeOrderRow* currentOrder() const;

    QList<ChargeOrderRow> m_orders; // the list's rows as shown (filtered)
    int m_receiptsOf = -1;          // the order row whose receipts are shown
    int m_lastTab = 0;
    bool m_shown = false;
};
