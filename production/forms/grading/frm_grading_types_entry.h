#pragma once
// "Grading Curves Definition": the list of the limits curves (a table view of the
// installation) and, on "Modify", one curve's maximum, minimum, optimum and weight per sieve of its
// grading type, in a grid of cells rebuilt only when the type's sieve table changes. "Graph" charts
// the current curve.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <memory>

class TDBCtrlGrid;

// One cell of the grid: its sieve position, its group box and its edit.
struct TGrade_Edit_Obj {
    int Code = 0;
    QGroupBox* Box = nullptr;
    QLineEdit* Edit = nullptr;
};

class TFrm_Grading_Types_Entry : public StartedForm<QDialog> {
    Q_OBJECT
    // Set by the menu: the form frees itself when closed.
    Q_PROPERTY(bool Free_on_close MEMBER Free_on_close)
public:
    explicit TFrm_Grading_Types_Entry(QWidget* parent = nullptr);
    ~TFrm_Grading_Types_Entry() override;

    int GRD_SPEC_View_Tbl = 0;
    bool New_Mode = false;
    int Global_screens_Tbl = -1;
    int Global_No_Edits_In_Line = 0;
    // Maximum of positions 0 ... N-1, then minimum, optimum and weight.
    QList<TGrade_Edit_Obj> Grades_List;
    bool Free_on_close = false;

    QTabWidget* PageControl1;
    QWidget* Ts_View;
    QWidget* Ts_Modify;
    QTableView* Dbg_List;
    TDBCtrlGrid* Ctg_List = nullptr; // the list instead of Dbg_List when its view lays rows out as panels
    QWidget* Pn_List;
    QWidget* Pn_List_Bottom;
    QLineEdit* Edt_Code;
    QLineEdit* Edt_Description;
    QLineEdit* Edt_Grade_Type;
    QLineEdit* Edt_Grade_Type_Desc;
    QScrollArea* Sb_Grades;
    QWidget* Pn_Grades;
    QPushButton* Btn_Graph;
    QPushButton* Btn_New;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void Build_Grade_Edits(int gradeType);
    // The exit rule of "Grading Type".
    void Edt_Grade_TypeExit();
    void Btn_NewClick();
    // False when nothing was saved (the reason shown).
    bool Btn_OkClick();
    void Btn_CancelClick();
    void Btn_DeleteClick();
    void Btn_GraphClick();
    // Reopens the list, on the given code when it is there.
    void Open_List(int code = 0);
    int Current_Code() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadCurrentRow();
    void showCurveCells();
    void tabChanged(int index);

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
