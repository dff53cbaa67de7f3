#pragma once
// "Sieve Analysis Data": the sieve analyses of one material from one source (a supplier's site, or a
// plant's batch unit as a warm bin) for one grading type, listed by the installation's table view,
// with the current test's cells in the chosen entry mode ("% Pass", "% Remain", "% Abs"). The
// choosers fill the key and open it modally.

#include "core/forms/start_form.h"
#include "production/forms/grading/frm_grading_types_entry.h"
#include "production/grading/grading_data.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <memory>

class TFrm_Grades_Graph;

class TFrm_Grading_List : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Grading_List(QWidget* parent = nullptr);
    ~TFrm_Grading_List() override;

    int RTR_TYPE = 0;
    QString RTR_Type_desc;
    int RTR_SUPP_CODE = 0;
    QString SUPP_NAME;
    int RTR_SUPP_PLANT_CODE = 0;
    QString PLANT_NAME;
    int RTR_RAW_MAT_CODE = 0;
    QString RAW_MAT_NAME;
    int Batch_book = 0;
    int Grading_By = 0;

    int RAW_TEST_RES_View_Tbl = 0;
    bool New_Mode = false;
    QList<TGrade_Edit_Obj> Grades_List;
    int Screens_tbl = 0;
    QString Conditions;

    QLabel* Lbl_Header;
    QWidget* Pn_List;
    QWidget* Pn_List_Bottom;
    QTableView* Dbg_List;
    QWidget* Pn_Grades;
    QDateEdit* Dtp_Date;
    QTimeEdit* Dtp_Time;
    QLineEdit* Edt_Density;
    QLineEdit* Edt_Description;
    QPushButton* Btn_Update;
    QPushButton* Btn_New;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Graph;
    QPushButton* Btn_Exit;

    void Build_Sieve_Edits();
    void List_AfterScroll();
    void Btn_NewClick();
    void Btn_UpdateClick();
    void Btn_DeleteClick();
    void Btn_GraphClick();
    // The chart "Graph" opens, filled; for tests.
    void Fill_Graph(TFrm_Grades_Graph& g);
    void Open_List(double testDate = 0);
    bool Has_Row() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    RawTestKey key() const;
    void lockDate(bool locked);

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
