#pragma once
// "Gradation Curves": the sieve curves of a mix. "Aggregates Gradation Curves" draws one curve per
// aggregate; "Accumulative Gradation Curve" the blend with the limits' minimum, optimum and
// maximum. The opener fills the curves (which stay its own), shows the form modally and frees it.
// Changing the x axis or a series' tick only enables that tab's "Apply", which redraws.

#include "core/forms/start_form.h"
#include "production/grading/grading_chart.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QChartView;

class TFrm_Batch_Ticket_Graph : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Batch_Ticket_Graph(QWidget* parent = nullptr);

    // Set by the opener, owned by it.
    QList<QPair<QString, const TSeries_Object*>> Agregat_Graph_Lst; // by the aggregate's description
    const TSeries_Object* Agregat_Graph_2 = nullptr;
    const TSeries_Object* Agregat_Graph_2_MIN = nullptr;
    const TSeries_Object* Agregat_Graph_2_OPT = nullptr;
    const TSeries_Object* Agregat_Graph_2_MAX = nullptr;
    QString Batch_Book_Desc, Item_Desc;
    int Screens_Tbl = 0;

    QTabWidget* PageControl1;
    QChartView* Chart_1;
    QChartView* Chart_2;
    QRadioButton* Rd_X_1[3];
    QRadioButton* Rd_X_2[3];
    QCheckBox* Cbx_Show_Mix_Grading;
    QCheckBox* Cbx_Show_Max_Values;
    QCheckBox* Cbx_Show_Min_Values;
    QCheckBox* Cbx_Show_Opt_Values;
    QLabel* Lbl_Left_Out_1;
    QLabel* Lbl_Left_Out_2;
    QPushButton* Btn_Apply_1;
    QPushButton* Btn_Apply_2;
    QPushButton* Btn_Print_1;
    QPushButton* btn_Print_2;
    QPushButton* Btn_Exit;

    void Do_Apply_1();
    void Do_Apply_2();
    void Btn_Print_1Click();
    void btn_Print_2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
