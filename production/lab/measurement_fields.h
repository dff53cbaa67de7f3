#pragma once
// The measurement fields of a laboratory test (XQ_MSR_DEF): each test lays out its own entry fields,
// with their positions, colours, fonts, limits, workbook cells and default-value sources. A field is
// a test-level one ("F", the general sub-tab), one per sub-sample ("T"), or never shown ("R").
//
// TMDF_FLD_OBJ carries a field's definition, the controls built for it on one sub-tab, and the values
// of its sub-samples. The controls belong to the form; the object only points at them.

#include <QString>
#include <vector>

class QLineEdit;
class QLabel;
class QDateTimeEdit;
class QCheckBox;
class TSlctAdo;
class TXQ_DATETIMEPICKER;

// Kinds of control (MDF_FLD_TYPE); any other kind gives a label only.
inline constexpr int kMsrInteger = 1, kMsrReal = 2, kMsrDate = 3, kMsrText = 4, kMsrLookup = 7,
                     kMsrCheckBox = 8, kMsrDateTime = 10;

struct TMDF_FLD_OBJ {
    int FLD_TEST_ID = 0;
    int FLD_Sub_SAmple = 0; // the sub-tab: 0 general, 1.. the sub-samples
    QString FLD_MULTIPLE;   // not filled
    int FLD_Id = 0;
    int FLD_MSR_Type = 0;
    QString FLD_DESC, FLD_LABEL, FLD_HINT;
    int FLD_POS_TOP = 0, FLD_POS_LEFT = 0, FLD_HEIGHT = 0, FLD_LENGTH = 0;
    int Fld_Lbl_Pos_Top = 0, Fld_Lbl_Pos_Left = 0, Fld_Lbl_Height = 0, Fld_Lbl_Width = 0;
    int FLD_COLOR = 0;
    int Fld_Font = 0, Fld_Lbl_Font = 0; // 0 and below: the first font of the list
    int FLD_TYPE = 0;
    int Slct_Tbl = 0;
    QString CHECK, INPUT;
    int BATCH_OPER = 0;
    QString EXCEL_POS_INPUT, EXCEL_POS_CHECK, EXCEL_POS_Def;
    double RANGE_MIN = 0, RANGE_MAX = 0;
    int FLD_ORDER = 0; // position in the sub-tab's list; the tab order
    double DEF_VAL = 0;
    int DEF_VAL_TBL = 0;
    QString Def_Val_Fld_Name, Def_Params, Right_To_Left;
    double Result = 0, Result1 = 0, Result2 = 0, Result3 = 0, Result4 = 0;
    QString Result_str;

    QLineEdit* The_Edit = nullptr;
    QLabel* The_Label = nullptr;
    QDateTimeEdit* The_Dt = nullptr;
    QCheckBox* The_CheckBox = nullptr;
    TXQ_DATETIMEPICKER* The_OmDt = nullptr;
    TSlctAdo* The_Select = nullptr;
    QLabel* The_Select_lb = nullptr;
};

// A sub-tab's fields in MDF_FLD_ORDER order.
using TMsrFieldList = std::vector<TMDF_FLD_OBJ>;

// The fields of the test for a sub-tab: test-level ones ("F") for position 0, per sub-sample ones
// ("T") for any other. The list is emptied first. Database errors reach the caller.
void Load_Msr_Fields(int testId, int subSample, TMsrFieldList& fields);

// The field of that id in the list; nullptr when none.
TMDF_FLD_OBJ* Find_Msr_Field(TMsrFieldList& fields, int fieldId);

// Whether the test has a field that is shown (not "R"), and one of the test level ("F").
bool Test_Has_Shown_Fields(int testId);
bool Test_Has_General_Fields(int testId);
