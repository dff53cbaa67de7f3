#pragma once
// "View Grading": the sieve analyses of a supplier's site (a warm bin by its plant negated) for a
// range of raw materials and dates, listed by the installation's table view; "Graph" charts the
// current test over its type's sieves.

#include "core/forms/start_form.h"
#include "production/grading/grading_chart.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class TFrm_Grades_Graph;

class TFrm_Grading_View : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Grading_View(QWidget* parent = nullptr);
    ~TFrm_Grading_View() override;

    int RAW_TEST_RES_View_Tbl = 0;
    QList<TChart_Info_Obj> Lst_GRading;

    QTabWidget* PageControl1;
    QWidget* Ts_Conditions;
    QWidget* Ts_List;
    QLineEdit* Edt_Supplier;
    QToolButton* Btn_Supplier;
    QLineEdit* Edt_Supplier_Name;
    QLineEdit* Edt_Site;
    QLineEdit* Edt_Raw_Mat_From;
    QLineEdit* Edt_Raw_Mat_To;
    QDateTimeEdit* Dtp_From;
    QDateTimeEdit* Dtp_To;
    QPushButton* Btn_Select;
    QPushButton* Btn_Clear;
    QWidget* Pn_List;
    QWidget* Pn_List_Bottom;
    QTableView* Dbg_List;
    QPushButton* Btn_Graph;

    void Btn_ClearClick();
    void Edt_SupplierExit();
    // False when a condition is refused (the reason shown).
    bool Btn_SelectClick();
    void Btn_GraphClick();
    // The chart "Graph" opens, filled from the current test; false without one.
    bool Fill_Graph(TFrm_Grades_Graph& g);
    int Row_Count() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildConditionsTab();
    void connectHandlers();
    void conditionChanged();

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
