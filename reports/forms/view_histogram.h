#pragma once
// "View Histogram": for every row of a user table, how the values of one field of its sub-tables'
// leaf rows fall into equal steps between a first and a last value. The definition page chooses the
// field (its histogram type), the bounds and the number of steps; "Go" builds the table's grid with
// the counts as extra columns; the graph page draws the selected rows' counts as coloured bars. The
// counting lives in reports/tables/histogram.h.

#include "core/forms/start_form.h"
#include "core/values/definitions.h"
#include "reports/tables/histogram.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class QChartView;

class TFrm_View_histogram : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Tbl_Def_No MEMBER Tbl_Def_No)
    Q_PROPERTY(bool Qbf_Before MEMBER Qbf_Before)
    Q_PROPERTY(QVariantList Var_Arr MEMBER Var_Arr)
public:
    explicit TFrm_View_histogram(QWidget* parent = nullptr);
    ~TFrm_View_histogram() override;

    int Tbl_Def_No = 0;
    bool Qbf_Before = false;
    QVariantList Var_Arr;
    int Histogram_type = 1;
    int Num_of_steps = 99;
    HistogramSteps Steps;
    bool Hist_defined = false;
    int Leaf_Table = 0;
    // The rights of the table's groups, set by each "Go".
    bool Enable_Design = false, Enable_Modify = false, Enable_Add = false, Enable_Delete = false;
    double Resize_Factor = 1.0;
    int Old_Width = 0;

    // "Go"
    void Button1Click();
    void Edt_N_of_stepsExit();
    void Tbs_GraphShow();
    // "Params": new parameters for an SQL table, the rows reopened; the statement is shown when they
    // cannot be.
    void Btn_Get_ParamsClick();
    // The result page: true when the table's grid was built.
    bool Do_Show();

    QTabWidget* PGC_main;
    QWidget* Tbs_Define;
    QWidget* Tbs_Results;
    QWidget* Tbs_Graph;
    TSlctAdo* Slct_type;
    QLineEdit* Edt_First;
    QLineEdit* Edt_Last;
    QLineEdit* Edt_N_of_steps;
    QLineEdit* Edt_Ok;
    QLineEdit* Edt_Fail;
    QPushButton* Button1;
    QWidget* Pn_Grid;
    QTableView* Grid;
    QWidget* Pn_Buttons;
    // The right button panel: its width follows the window's.
    QWidget* Pn_Right;
    Txqprint* xqprint1;
    TXQQBF* XQQBF1;
    QPushButton* Btn_Get_Params;
    QPushButton* Bt_Exit;
    QChartView* Chart1;
    std::unique_ptr<TQZRZQQuery> MyQry;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildDefineTab();
    void buildResultsTab();
    void hideResults();
    void Enable_Rights_Design(const TblDef& def);
    void addCountColumns();
    QueryTableModel* m_model = nullptr;
    std::unique_ptr<HistogramCounter> m_counter;
    bool m_shown = false;
    double m_rightWidth = 0;
};

// Registers the window by its class name (Dravik only: the menu's histogram action opens it).
void Register_View_Histogram_Form();
