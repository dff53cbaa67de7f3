#pragma once
// "Plant Batch Book Definition" (menu 725): the plants, each plant's periods (which batch book it
// produces from since when), a period's technical additions, and "Modify", where a new period is
// put together from the latest one's additions and written (production/recipes/plant_books.h).

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

struct TechAdditionCells;

class TFrm_Plant_books : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Plant_books(QWidget* parent = nullptr);
    ~TFrm_Plant_books() override;

    DateTime Last_Update;
    bool New_Tech_add = false;
    int COR_CUST_CODE = -1;
    int COR_SITE_number = -1;

    QTabWidget* PageControl1;
    QWidget* Ts_Plants;
    QWidget* Ts_Plant_Books;
    QWidget* Ts_Additions;
    QWidget* Ts_Modify;
    QTableView* Grd_Plants;
    TQZRZQQuery* Qry_Plants;
    QLabel* Lbl_Plant;
    QTableView* Grd_Plant_Books;
    TQZRZQQuery* Qry_Plant_Books;
    QPushButton* Btn_Raw_Mat_Prices;
    QLabel* Lbl_Period;
    QTableView* Grd_Additions;
    TQZRZQQuery* Qry_Additions;

    TSlctAdo* Select_Batch_Book;
    QDateTimeEdit* Dtp_Start;
    QLineEdit* Edt_Remark;
    QPushButton* Btn_Update;
    QTableWidget* Stg_Tech_Add;
    TSlctAdo* Select_Type;
    QLineEdit* Edt_Qnt;
    TSlctAdo* Select_Period;
    QLineEdit* Edt_Qty_From;
    QLineEdit* Edt_Qty_To;
    TSlctAdo* Select_Unit;
    QLineEdit* Edt_Explain;
    TSlctAdo* Edt_Cust_Code; // the code edit for its double click and exit
    QLabel* Lbl_Cust_Name;
    TSlctAdo* Select_Site;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QStatusBar* StatusBar1;

    int Current_Plant() const;
    void Modify_Show();
    void Btn_UpdateClick();
    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Btn_Raw_Mat_PricesClick();
    void Cust_DblClick();
    void Cust_Exit();
    void Site_Exit();
    // The additions grid's rows as cells.
    QList<TechAdditionCells> Grid_Rows() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildModifyControls();
    void layOutModifyTab();
    void connectHandlers();
    void listPlants();
    void plantMoved();
    void periodMoved();
    void rowSelected();
    void fillEditor(int row);
    void putRow(int row, const TechAdditionCells& c);
    void setRowMode();
    void customerChanged();

    QueryTableModel* m_plants;
    QueryTableModel* m_periods;
    QueryTableModel* m_additions;
    bool m_shown = false;
    QString m_lastCustomer;
};
