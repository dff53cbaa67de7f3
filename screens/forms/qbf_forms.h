#pragma once
// The query-by-form editor, its range entry and the button that opens it for a form's query. The
// editor keeps a list's definitions, runs one against the list's query (the rewrite, the reopening
// and the report) and checks a running number for gaps; the range entry turns a definition's fields
// into one entry line each and builds the filter and its description.

#include "core/db/db_query.h"
#include "screens/qbf.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TSlctAdo;

class TFrm_Select_Range : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Select_Range(QWidget* owner = nullptr);

    int QBF_OBJ_No = 0;
    QString QBF_TYPE;
    int Old_Selected_Range = 0;
    bool Qbf_by_Filter = false;
    DbKind Db_Kind = DbKind::SQLite;

    QString Filter_Result;
    QString Desc_Condition;
    bool Qbf_was_activated = false;

    // One entry line's controls; only those of its family are set.
    struct Range_Line {
        QbfField field;
        QString columnName;
        QLineEdit* Ed_Min = nullptr;
        QLineEdit* Ed_Max = nullptr;
        TSlctAdo* Select_Min = nullptr;
        TSlctAdo* Select_Max = nullptr;
        QLabel* Lb_Select_Min = nullptr;
        QLabel* Lb_Select_Max = nullptr;
        QWidget* Dt_Min = nullptr; // QDateEdit, QTimeEdit or QDateTimeEdit
        QWidget* Dt_Max = nullptr;
        QRadioButton* Rb_All = nullptr;
        QRadioButton* Rb_True = nullptr;
    };
    QList<Range_Line> Range_Lines;
    QPushButton* bt_go = nullptr;
    QPushButton* Btn_Exit = nullptr;

    // Builds the lines of the definition Old_Selected_Range: the OR group first, then the AND group.
    void In_Show();
    // The lines as the user left them.
    QList<QbfLine> Lines() const;
    void Bt_GoClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Build_Range_Line(const QbfField& field);
    bool m_built = false;
    QVBoxLayout* m_lines = nullptr;
};

class TFrm_Define_Range : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Define_Range(QWidget* owner = nullptr);

    QString QBF_TYPE;
    int QBF_OBJ_NO = 0;
    QPointer<TQZRZQQuery> QBF_QRY;
    QPointer<TQZRZQQuery> QBF_QRY_DET;
    bool QBF_BY_FILTER = false;
    bool Activate_qry = true;
    bool Range_was_selected = false;
    bool Manag_Athorization = false;
    bool Enable_Btn = false;
    bool NewMode = false;
    int Qfs_No = 0;

    // The definition list page.
    QTableWidget* DG_QBF;
    QLineEdit* Ed_Report_Name;
    QLineEdit* Ed_Range_DESCRIPTION;
    QLineEdit* Ed_Range_Code;
    QCheckBox* Cbx_Qbf_By_filter;
    QLineEdit* Ed_Group;
    QPushButton *Bt_New_Range, *Bt_Add_Range, *Bt_Delete_Range, *Bt_Run, *Bt_Check_Pers;
    // The fields page.
    QListWidget* Lst_Range_Fields;
    QTableWidget* DG_QFF;
    QPushButton *Bt_Add, *Bt_Sub, *Bt_Update_Fld_Rng;
    QComboBox *Cmbx_Logical_Op, *Cmbx_Op1, *Cmbx_Op2, *Cmbx_MinDate, *Cmbx_MaxDate;
    QLineEdit *Ed_Min, *Ed_Max;
    QCheckBox* Cbx_Get_Range;
    QRadioButton *Rb_And, *Rb_Or;
    // The sort page.
    QListWidget *Lst_Sort_Unselected, *Lst_Sort_selected;
    QPushButton* bt_Update_Sort_Ord;
    // The results page.
    QTableWidget* Pers_Res_Grid;
    QLabel* lbl_missing;
    QTabWidget* Pages;
    QWidget* Tbs_Pers_Result;

    // Reads the object's definitions and makes the first current (done when the editor is first shown).
    void FormShow();
    // Makes the definition in row `row` of the list current (reads its fields and candidates).
    void Select_Definition(int row);
    void Bt_New_RangeClick();
    void Bt_Add_RangeClick();
    void Bt_Delete_RangeClick();
    void Bt_AddClick();
    void Bt_SubClick();
    void QRY_QFFAfterScroll();
    void Bt_Update_Fld_RngClick();
    void Move_Sort(QListWidget* from, QListWidget* to, bool all);
    void Move_Sort_Order(int step);
    void bt_Update_Sort_OrdClick();
    void Bt_RunClick();
    void Bt_Check_PersClick();
    void btn_view_allClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reloadDefinitions(int keepNo);
    void reloadFields();
    void fillCandidates();
    bool askRanges(bool forRun, QbfFilter& filter, bool& hasFields);
    QList<QbfDef> m_defs;
    QList<QbfField> m_fields;
    bool m_shown = false;
};

class TXQQBF : public QPushButton {
    Q_OBJECT
public:
    explicit TXQQBF(QWidget* owner = nullptr);

    QPointer<TQZRZQQuery> XQ_QBF_QRY;
    QPointer<TQZRZQQuery> XQ_QBF_QRY_DET;
    QString XQ_QBF_TYPE;
    int XQ_QBF_OBJ_NO = 0;
    bool XQ_QBF_BY_FILTER = false;

    void XQ_QBF_Click();
};

// Installs the editor as the grid builder's query-by-form step: a user table with definitions asks
// for one before its query is opened; "skip" confirms it unseen.
void Install_Qbf_Range_Step();
