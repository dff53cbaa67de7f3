#pragma once
// The docket view ("Shipping Docket View"): the delivery dockets of a range the user types, the one
// under the cursor in detail with its production quantities and additions, and the list's actions:
// print (also to PDF and as mail), re-price, docket management and the ERP resend. In the accounting
// export mode (Hashav) "Apply Range" re-selects the dockets for the export, and "Export" runs it.
//
// Presets (class name TFrm_Shd_View): Hashav, SHIP_DOCK_VIEW_TBL, From_Shd_Grid,
// Flag_SHD_View_Quantities, the range boxes' texts Select_From_Plant, Select_To_Plant,
// Edt_From_Number, Edt_To_Number, From_Date (a day number; 0 keeps the dates open below), and the hidden
// Invoice_Branch, Invoice_No and Extra_Factor.

#include "core/forms/start_form.h"
#include "dockets/docket_view.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>

inline const QString kShdViewForm = QStringLiteral("TFrm_Shd_View");

class TFrm_Shd_View : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool Hashav MEMBER Hashav)
    Q_PROPERTY(int SHIP_DOCK_VIEW_TBL MEMBER SHIP_DOCK_VIEW_TBL)
    Q_PROPERTY(bool From_Shd_Grid MEMBER From_Shd_Grid)
    Q_PROPERTY(bool Flag_SHD_View_Quantities MEMBER Flag_SHD_View_Quantities)
    Q_PROPERTY(QString Select_From_Plant READ fromPlant WRITE setFromPlant)
    Q_PROPERTY(QString Select_To_Plant READ toPlant WRITE setToPlant)
    Q_PROPERTY(QString Edt_From_Number READ fromNumber WRITE setFromNumber)
    Q_PROPERTY(QString Edt_To_Number READ toNumber WRITE setToNumber)
    Q_PROPERTY(double From_Date READ fromDate WRITE setFromDate)
    Q_PROPERTY(QString Invoice_Branch READ invoiceBranch WRITE setInvoiceBranch)
    Q_PROPERTY(QString Invoice_No READ invoiceNo WRITE setInvoiceNo)
    Q_PROPERTY(QString Extra_Factor READ extraFactor WRITE setExtraFactor)
public:
    explicit TFrm_Shd_View(QWidget* parent = nullptr);
    ~TFrm_Shd_View() override;

    bool Hashav = false;
    bool From_Shd_Grid = false;
    bool Flag_SHD_View_Quantities = false;
    int SHIP_DOCK_VIEW_TBL = 0;
    int SHIP_DOCK_VIEW_TBL_From = 0;
    int SHIP_DOCK_VIEW_TBL_To = 0;
    int SHD_PQNT_VIEW_TBL = 0;
    int SHD_ADDITION_VIEW_TBL = 0;
    QString SHD_TRUCK_NO;
    // The condition of the list shown now.
    QString condition;

    QTabWidget* Pc_View = nullptr;
    QWidget* Ts_Range = nullptr;
    QWidget* Ts_List = nullptr;
    QWidget* Ts_Details = nullptr;
    QWidget* Ts_Quantities = nullptr;
    QWidget* Ts_Additions = nullptr;
    TSlctAdo* Select_From_Plant = nullptr;
    TSlctAdo* Select_To_Plant = nullptr;
    QLineEdit* Edt_From_Number = nullptr;
    QLineEdit* Edt_To_Number = nullptr;
    QDateEdit* De_From = nullptr;
    QTimeEdit* Te_From = nullptr;
    QDateEdit* De_To = nullptr;
    QTimeEdit* Te_To = nullptr;
    TSlctAdo* Select_From_Customer = nullptr;
    TSlctAdo* Select_To_Customer = nullptr;
    TSlctAdo* Select_From_Site = nullptr;
    TSlctAdo* Select_To_Site = nullptr;
    TSlctAdo* Select_Transporter = nullptr;
    TSlctAdo* Select_Truck = nullptr;
    TSlctAdo* Select_View_Type = nullptr;
    QLineEdit* Edt_Invoice_Branch = nullptr;
    QLineEdit* Edt_Invoice_No = nullptr;
    QLineEdit* Edt_Extra_Factor = nullptr;
    QPushButton* Btn_Apply = nullptr;
    QWidget* Pn_List = nullptr;
    QWidget* Pn_List_Bottom = nullptr;
    QTableView* Dbg_List = nullptr;
    QPushButton* Btn_Management = nullptr;
    QPushButton* Btn_Print = nullptr;
    QPushButton* Btn_Calc = nullptr;
    QPushButton* Btn_Print_Selected = nullptr;
    QPushButton* Btn_Invoices = nullptr;
    QPushButton* Btn_Sites = nullptr;
    QPushButton* Btn_Contracts = nullptr;
    QPushButton* Btn_Print_Pdf = nullptr;
    QPushButton* Btn_Send_Pdf = nullptr;
    QPushButton* Btn_Priority = nullptr;
    QWidget* Pn_Details = nullptr;
    QTabWidget* Pc_Details = nullptr;
    QWidget* Pn_Quantities = nullptr;
    QTableView* Dbg_Quantities = nullptr;
    QWidget* Pn_Additions = nullptr;
    QTableView* Dbg_Additions = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The range's rules as the user leaves each box.
    void FromPlantExit();
    void ToPlantExit();
    void FromNumberExit();
    void NumberExit();
    void FromCustomerExit();
    void ToCustomerExit();
    void FromSiteExit();
    void TruckExit();

    // Builds the list from the range; false (and a message) when the range is refused.
    bool ApplyRange();
    void ManagementClick();
    void PrintClick(int mode = 2);
    void PrintSelectedClick();
    void PrintPdfClick();
    void SendPdfClick();
    void CalcClick();
    void PriorityClick();
    void InvoicesClick();
    void SitesClick();
    void ContractsClick();
    void ShowQuantities();
    void ShowAdditions();

    int listedRows() const;
    // The dockets the action works on: the selected rows, or the current one when none is selected.
    QList<QPair<int, int>> actedOn(bool selectedOnly) const;

    QString fromPlant() const;
    void setFromPlant(const QString& v);
    QString toPlant() const;
    void setToPlant(const QString& v);
    QString fromNumber() const;
    void setFromNumber(const QString& v);
    QString toNumber() const;
    void setToNumber(const QString& v);
    double fromDate() const;
    void setFromDate(double v);
    QString invoiceBranch() const;
    void setInvoiceBranch(const QString& v);
    QString invoiceNo() const;
    void setInvoiceNo(const QString& v);
    QString extraFactor() const;
    void setExtraFactor(const QString& v);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRangeBoxes();
    void wireRange();
    void buildRange();
    void buildList();
    void buildDetailTabs();
    void showDetailTabs(bool shown);
    void setDates(const ViewDates& d);
    ShdViewRange range() const;
    void buildSubGrid(QTableView* grid, QWidget* panel, std::unique_ptr<TQZRZQQuery>& query,
                      QueryTableModel*& model, int view);

    std::unique_ptr<TQZRZQQuery> Qry_List;
    std::unique_ptr<TQZRZQQuery> Qry_Quantities;
    std::unique_ptr<TQZRZQQuery> Qry_Additions;
    QueryTableModel* m_model = nullptr;
    QueryTableModel* m_quantitiesModel = nullptr;
    QueryTableModel* m_additionsModel = nullptr;
    QTimer* m_clock = nullptr;
    bool m_fromDateOpen = false; // an opener set the from-date to 0
    bool m_shown = false;
};
