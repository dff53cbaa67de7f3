#pragma once
// "Tests Operations For Sample No.": the quality laboratory enters the measurements of one sample's
// open, due tests (one tab per test, a sub-tab for the test-level fields and one or more for the
// sub-samples) and turns them into results. Each test's workbook is the calculator: shown values
// are written into it, check cells are read back and judged, and "Save to Result" reads the results
// (test_results.h). One workbook is open at a time; it is never saved.
//
// Opened modally by sample entry with Sample, Item_Code, Chosen_Test and QRY_test_params; the opener
// reads Is_Next_Test and Next_Test_Id afterwards (a follow-up due at once, to open next).

#include "core/forms/start_form.h"
#include "production/lab/excel_manage.h"
#include "production/lab/measurement_fields.h"
#include "production/lab/test_entry.h"
#include "production/lab/test_results.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

// One sub-tab of a test.
struct TXq_Ts_Sub_Test_Obj {
    QWidget* Ts_Sub_Test = nullptr;
    QWidget* Sb = nullptr; // the scroll box's contents: parent of the field controls
    int Key = 0;
    TMsrFieldList Msr_Lst; // built once; the controls point into it
    int Sub_TDF_ID = 0;
    int Sub_Test_Id = 0;
    int No_Of_Sub_Smpl = -1;
};

// One listed test.
struct TXq_Ts_Test_Obj {
    QWidget* Ts = nullptr;
    QString Test_Remark;
    QTabWidget* Pg_Sub_tests = nullptr;
    std::vector<std::unique_ptr<TXq_Ts_Sub_Test_Obj>> Sub_Tests;
    int TDF_ID = 0;
    int Tdf_type = 0;
    int Main_Tdf_id = 0;
    int Max_Sub_Smpl = 0;
    QString Excel_FName;
    QString Macro_Name;
    QString Excel_Pos_Sub_List, Excel_Pos_Fail, Excel_Param_Pos;
    int Fail_Tbl = 0;
    QString Fail_Fld_Name;
    int Done_status = 0;
    int Smt_Status = 0; // as read when the form was shown
    DateTime Sample_DateTime, Req_DateTime;
    int First_Sub_Sample = 0;
    SampleTestRow Row; // the test query's row
};

class TFrm_Test_Entry : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Sample MEMBER Sample)
    Q_PROPERTY(QString Item_Code MEMBER Item_Code)
    Q_PROPERTY(int Chosen_Test MEMBER Chosen_Test)
    Q_PROPERTY(QObject* QRY_test_params MEMBER QRY_test_params)
    Q_PROPERTY(bool Is_Next_Test MEMBER Is_Next_Test)
    Q_PROPERTY(int Next_Test_Id MEMBER Next_Test_Id)
public:
    explicit TFrm_Test_Entry(QWidget* parent = nullptr);
    ~TFrm_Test_Entry() override;

    // Set by the opener
    int Sample = 0;
    QString Item_Code;
    int Chosen_Test = 0;
    QObject* QRY_test_params = nullptr; // a TQZRZQQuery on the chosen sample test
    // Read by the opener
    bool Is_Next_Test = false;
    int Next_Test_Id = 0;

    std::vector<std::unique_ptr<TXq_Ts_Test_Obj>> Tests_List;
    TExcelApp XlApp;
    TExcelSheet XlSheet;
    int Active_Test_Index = -1, Active_Sub_Index = -1;
    QPointer<QWidget> Last_Field;
    bool Fld_Exit_Ok_Flag = true;
    bool Activate_Tabsheet_Show_Event = false;
    int smpl_export_tbl = 0;
    bool After_show = false;

    QLabel* Lb_Sample_No;
    QTabWidget* Pg_Tests;
    QLineEdit* edt_remark;
    QPushButton* BTN_EXIT;
    QPushButton* Btn_Save;
    QPushButton* Btn_Save_To_Result;
    QPushButton* Btn_View_Excel;
    TXQ_PIC_BTN* Btn_Left;
    TXQ_PIC_BTN* Btn_Right;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    void FormShow();
    void Test_TabSheetShow(int index);
    void Sub_Test_TabSheetShow(int testIndex, int subIndex);
    void FldEnter(QObject* sender);
    void FldExit(QObject* sender);
    // False when the last field's checks failed and nothing was stored.
    bool Do_Save_Active_Test_Msr();
    void Do_Macro(int testIndex);
    void Btn_SaveClick();
    void Btn_Save_To_ResultClick();
    void Btn_View_ExcelClick();
    void BTN_EXITClick();
    void Btn_LeftClick();
    void Btn_RightClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildTest(const SampleTestRow& row, const QString& excelDir);
    void Do_Show_Msr_If_Exist(TXq_Ts_Test_Obj& t, TXq_Ts_Sub_Test_Obj& sub);
    void Do_Show_Active_Test_MSR_Excel(TXq_Ts_Test_Obj& t);
    void writeParameterArea(const TXq_Ts_Test_Obj& t);
    void writeChainValues(TXq_Ts_Test_Obj& t);
    void statusAndButtons(TXq_Ts_Test_Obj& t);
    bool put(const TXq_Ts_Test_Obj& t, const QVariant& value, int offset, const QString& address);
    // Which field a control belongs to on the active sub-tab.
    TMDF_FLD_OBJ* activeField(QObject* control, TXq_Ts_Test_Obj** test, TXq_Ts_Sub_Test_Obj** sub);
    bool judge(double value, const TMDF_FLD_OBJ& f, QWidget* control);
    void fillDefault(TXq_Ts_Test_Obj& t, TMDF_FLD_OBJ& f, QLineEdit* edit, bool anyKind);
    void forgetWorkbook();
    int testIndexOf(int testId) const;

    bool m_shown = false;
    bool m_closing = false;
};
