#pragma once
// The sub-sample values of one measurement field: one edit per sub-sample (up to four), pre-filled
// from the stored values or the field's defaults; "Save" checks them, writes them into the field's
// input cells of the workbook (one row per sub-sample) and judges them against the field's range;
// the test entry form then shows their average in the field (Enter_Sub_Sample_Field).

#include "core/forms/start_form.h"
#include "production/lab/excel_manage.h"
#include "production/lab/measurement_fields.h"
#include "production/lab/sub_sample.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_Msr_SubSample_Entry : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Msr_SubSample_Entry(QWidget* parent = nullptr);

    int Fld_Type = 0;
    int No_Of_Sub_Smpl = 0;
    TMDF_FLD_OBJ* Fld_Obj = nullptr;
    QString Ex_File;
    TExcelApp XlApp1;
    TExcelSheet XlSheet1;
    bool Ok_Flag = false;

    QGroupBox* GroupBox1;
    QLineEdit* Edt_Msr[kMaxSubSamples]; // Edt_Msr_1 .. Edt_Msr_4
    QPushButton* Bt_Save;
    QPushButton* Btn_Cancel;

    void Bt_SaveClick();
    void Btn_CancelClick();
};

// What the test entry form does when the user enters a field of the combined sub-samples sub-tab:
// opens the dialog on the field, and afterwards takes the values into the field object and shows
// their average in the edit (see the dialog). sample and testId serve the field's default table.
void Enter_Sub_Sample_Field(TMDF_FLD_OBJ& field, QLineEdit* edit, int subSampleCount, int sample, int testId,
                            const QString& excelFile, TExcelApp& app, TExcelSheet& sheet);
