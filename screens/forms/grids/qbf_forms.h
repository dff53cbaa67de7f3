#pragma once
// The query-by-form editor, its range entry and the button that opens it for a form's query. The
// editor keeps a list's definitions, runs one against the list's query (the rewrite, the reopening
// and the report) and checks a running number for gaps; the range entry turns a definition's fields
// into one entry line each and builds the filter and its description.

#include "core/db/db_query.h"
#include "screens/forms/controls/forms_fwd.h"
#include "screens/query/qbf.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

class QFrame;
class TXQ_DATETIMEPICKER;
class TXqPrint_Stg;

// One bound of an entry line: the field's label, the operator and the panel holding the value control.
struct TXq_Side {
    QFrame* Side_Panel = nullptr;
    QLabel* Pn_Fld_Name = nullptr;
    QLabel* Pn_Op = nullptr;
    QFrame* Pn_Val = nullptr;
};

// The panels of one entry line: the lower bound on the left, the upper on the right, the logical
// operator between them.
struct TXQ_Range_Panel {
    QFrame* Pn_All_Line = nullptr;
    TXq_Side First_Side;
    QLabel* Pn_Logical_Op = nullptr;
    TXq_Side Sec_Side;
};

// One entry line; only the value controls of its field family are set.
struct TRange_Line_Obj {
    TXQ_Range_Panel Range_Panel;
    QString Field_NAME; // the column the conditions name
    QString Field_Label;
    QString Str_op1, Str_op2;
    QString Str_logical_op; // with a blank on each side
    QString Min, Max;       // the stored default bounds
    TSlctAdo* Select_Min = nullptr;
    TSlctAdo* Select_Max = nullptr;
    QLabel* Lb_Select_Min = nullptr;
    QLabel* Lb_Select_Max = nullptr;
    QLineEdit* Ed_Min = nullptr;
    QLineEdit* Ed_Max = nullptr;
    QDateTimeEdit* Dt_Min = nullptr; // a date picker, or a time picker for time lines
    QDateTimeEdit* Dt_Max = nullptr;
    TXQ_DATETIMEPICKER* Dt_DateTime_Min = nullptr;
    TXQ_DATETIMEPICKER* Dt_DateTime_Max = nullptr;
    QGroupBox* GRP_RADIO = nullptr; // "All", "True", "False"
    int FieldTYPE = 0;
    bool OR_AND = false;
};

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

    QList<TRange_Line_Obj> Range_Lines;

    TSlctAdo* Select_Range;
    QLabel* Lb_Select_Range;
    QScrollArea* SB_Range;
    QFrame* pN_sEPARATE_oR_aND;
    QPushButton* bt_go;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;
    // Hidden templates that give the lines' value controls their widths.
    QLineEdit *Ed_Design_Min, *Ed_Design_Max;
    TSlctAdo* Select_Design;
    TXQ_DATETIMEPICKER *XQ_Dtp_Design_Min, *XQ_Dtp_Design_Max;

    // Builds the lines of the definition Old_Selected_Range: the OR group first, then the AND group.
    void In_Show();
    void SelectRange();
    void SelectRange_Or(int& Range_LINE_NO);
    void SelectRange_AND(int& Range_LINE_NO);
    void Clear_Old_Range();
    // The lines as the user left them.
    QList<QbfLine> Lines() const;
    void Bt_GoClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildGroup(int& Range_LINE_NO, bool orGroup);
    void Build_Range_Line(int Range_LINE_NO, const QbfField& field, bool orAnd);
    void buildValueControls(TRange_Line_Obj& line, const QbfField& f);
    // Sets the geometry of every line's panels from the scroll box's width.
    void placeLines();
    void placeLine(const TRange_Line_Obj& line, int index, int width);
    int m_orLines = 0;
    bool m_built = false;
    QWidget* m_body = nullptr;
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
    TSlctAdo* SELECT_GROUP;
    QLabel* Lb_Select_Group;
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
    TXqPrint_Stg* XQ_PRINT_STG_PERS_RESULT;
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
