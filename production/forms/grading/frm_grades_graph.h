#pragma once
// " Grades Graph ": a sieve analysis and a limits curve (minimum, maximum, optimum) as line
// series over the sieves. The opener fills the point lists and the first choices, shows it modally
// and frees it. Ticking a series or choosing another x axis enables "Apply", which redraws.

#include "core/forms/start_form.h"
#include "production/grading/grading_chart.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QGraphicsSimpleTextItem;
class QChart;
class QChartView;
class QLineSeries;

class TFrm_Grades_Graph : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Grades_Graph(QWidget* parent = nullptr);

    QList<TChart_Info_Obj> Lst_GRading, Lst_Min, Lst_Max, Lst_Opt;
    bool Show_Test_REsults = true, Show_Min = false, show_Max = false, Show_Opt = false;
    bool x_Is_Grade_No = true, X_Is_Grade_Size = false, x_Is_Log_Grade_size = false;
    QString Header_Of_Graph;
    int Grade_Tbl = 0;

    QChartView* Chart1;
    // Test results, maximum, minimum, optimum.
    QLineSeries* Series[4];
    QCheckBox* Cbx_Show_Test_Results;
    QCheckBox* Cbx_Show_Max;
    QCheckBox* Cbx_Show_Min;
    QCheckBox* Cbx_Show_Opt;
    QRadioButton* Rd_X[3]; // "Sieve No.", "Sieve Size", "Log(Sieve Size)"
    QLabel* Lbl_Left_Out;
    QPushButton* Btn_Apply;
    QPushButton* Btn_Print;
    QPushButton* Btn_Exit;

    QStringList Opt_Labels; // the optimum points' labels, in order

    void Do_Apply();
    void Btn_PrintClick();
    int xChoice() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void placeOptLabels();

    bool m_shown = false;
    std::vector<QGraphicsSimpleTextItem*> m_optLabels;
};
