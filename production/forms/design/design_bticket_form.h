#pragma once
// "Design Batch Ticket": one mix of a batch book as the batch card of one unit of product at a chosen
// moment, its lines and the blend's gradation against the grading limits, with typed quantities, a
// modification book, the plant for cost, the gradation optimiser and the gradation curves. It never
// writes the recipe: the card's temporary rows are the form's own and are deleted when it closes.

#include "core/forms/start_form.h"
#include "production/design/mix_design.h"
#include "production/grading/grading_chart.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>

class Tfrm_design_bticket : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString item_code MEMBER item_code)
    Q_PROPERTY(QString item_desc MEMBER item_desc)
    Q_PROPERTY(int batch_book MEMBER batch_book)
    Q_PROPERTY(QString batch_book_desc MEMBER batch_book_desc)
    Q_PROPERTY(int Cust_Code MEMBER Cust_Code)
    Q_PROPERTY(int site_number MEMBER site_number)
    Q_PROPERTY(int D_mix_plant MEMBER D_mix_plant)
    Q_PROPERTY(int D_mix_batch_unit MEMBER D_mix_batch_unit)
    Q_PROPERTY(int Grade_type MEMBER Grade_type)
    Q_PROPERTY(bool Enable_Design MEMBER Enable_Design)
public:
    explicit Tfrm_design_bticket(QWidget* parent = nullptr);
    ~Tfrm_design_bticket() override;

    QString item_code, item_desc, batch_book_desc;
    int batch_book = 0;
    int Cust_Code = 0;
    int site_number = 0;
    int D_mix_plant = 0;
    int D_mix_batch_unit = 0;
    int Grade_type = 0;
    bool Enable_Design = false; // the "Optimize" button

    MixDesignSession session;
    QList<QPair<QString, TSeries_Object>> Series_List_For_Graph;
    TSeries_Object SERIES_For_Graph_2, Series_For_Graph_2_Max, Series_for_Graph_2_Min, Series_for_Graph_2_Opt;

    QDateEdit* dtp_calc_date;
    QTimeEdit* Dtp_Calc_time;
    QLineEdit* edt_backward;
    QRadioButton* Rdb_Pass;
    QRadioButton* rdb_remain;
    TSlctAdo* Select_Plant;
    TSlctAdo* edt_modif;
    QLineEdit* Edt_Max_No_Of_loops;
    QPushButton* calc;
    QPushButton* do_modif;
    QPushButton* Btn_Design;
    QPushButton* Btn_Graph;
    QPushButton* Bt_Exit;
    QTabWidget* PageControl1;
    QWidget* Tbs_Design;
    QWidget* Tbs_Temp_mix_comp;
    QGroupBox* Gb_Mix_Design;
    QTableWidget* stg_mix;
    QTableWidget* Stg_Mix_Desc;
    QTableWidget* Stg_Grd;
    QTableWidget* Stg_Grd_Desc;
    QTableView* Dbg_Temp_Mix;
    QWidget* Pn_Temp_Mix;
    QWidget* Pn_Temp_Mix_Bottom;
    QLabel* Lbl_Total_Weight;
    QLabel* Lbl_Volume;
    QLabel* Lbl_Fineness;
    QLabel* Lbl_Total_Diff;
    QLabel* Lbl_Total_Cost;

    void calcClick();
    void do_modifClick();
    void Btn_DesignDblClick();
    void Btn_GraphClick();
    void Stg_Mix_DescExit();
    void Select_PlantExit();
    void rdb_remainClick();
    void Tbs_Temp_mix_compShow();
    void Init_Design_Grids();
    void Show_Design_Card();
    // The series "Graph" hands to the chart, built from the card.
    void Build_Graph_Series();
    bool Remaining_View() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildDesignTab();
    // The fields above the pages, the view type's group among them.
    void layOutHeader(QWidget* viewBox);
    void connectHandlers();
    void showTotals();
    void openDataBase();
    void paintGradeCells();

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
    bool m_closed = false;
    bool m_filling = false;
};
