#pragma once
// "Stock Management": the plants, the silos of the selected plant with their current stock and their
// inventory counts, new counts and the delete of the newest, the period views of counts and stock
// transactions built from the installation's table views, and the refresh of the selected plants'
// use (production/stock/stock_counts.h). The refresh's progress label is updated between silos, when
// no transaction is open.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class TFRM_STOCK_MANAGE : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_STOCK_MANAGE(QWidget* parent = nullptr);
    ~TFRM_STOCK_MANAGE() override;

    bool New_Mode = false;

    QTabWidget* PageControl1;
    QWidget* Ts_Branches;
    QWidget* Ts_Silos;
    QWidget* Ts_Inv_Readings;
    QWidget* Ts_Stock_Tran;
    QTableWidget* Grd_Branches;
    QLineEdit* Edt_Find_Id;
    QLineEdit* Edt_Find_Desc;
    QDateTimeEdit* Dtp_Range_From;
    QDateTimeEdit* Dtp_Range_To;
    QPushButton* Btn_Select_Period;
    QDateEdit* Dtp_Refresh_Until;
    QPushButton* Btn_Refresh;
    QLabel* Lbl_Refresh_Activity;
    QLabel* Lbl_Plant;
    QTableWidget* Grd_Silos;
    QLineEdit* Edt_Used;
    QLineEdit* Edt_Entry;
    QLineEdit* Edt_Stock;
    QPushButton* Btn_Stock_Tran;
    QTableWidget* Grd_Inventory;
    QLineEdit* Edt_Measured;
    QDateEdit* Dtp_Count_Date;
    QTimeEdit* Dtp_Count_Time;
    QPushButton* Btn_Count_Stock_Tran;
    QPushButton* Btn_New;
    QPushButton* Btn_Delete;
    QTableView* Dbg_Inv_Readings;
    QTableView* Dbg_Stock_Tran;
    QPushButton* Btn_Recalc;
    QPushButton* Btn_Exit;
    std::unique_ptr<TQZRZQQuery> Qry_B_Inv;
    std::unique_ptr<TQZRZQQuery> Qry_sttr;

    int Selected_Plant() const;
    void Open_Silos();
    void Silo_Selected();
    void Btn_NewClick();
    void Btn_DeleteClick();
    void Btn_Select_PeriodClick();
    void Btn_RefreshClick();
    void Btn_RecalcClick();
    void Find_IdExit();
    void Find_DescExit();
    // The stock transactions of the selected silo between two moments.
    void Show_Silo_Transactions(DateTime from, DateTime to);

private:
    void buildBranchesTab();
    void buildSilosTab();
    void connectHandlers();
    void openBranches();
    void plantSelected();
    void addCount();
    void endNewMode();
    int selectedSilo() const;
    int selectedRawMat() const;
    bool buildStockTran(const QVariantList& params);
    QWidget* m_invDetail = nullptr;
    QWidget* m_sttrDetail = nullptr;
    QueryTableModel* m_invModel = nullptr;
    QueryTableModel* m_sttrModel = nullptr;
    int m_invViewTbl = 0;
    int m_sttrViewTbl = 0;
};
