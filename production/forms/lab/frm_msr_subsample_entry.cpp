/*
 * Takes a numeric measurement apart into its sub-samples in a small modal dialog and puts it back
 * together as an average. Enter_Sub_Sample_Field copies the field, its count and the workbook
 * handles into the dialog, picks the starting values and waits. Bt_SaveClick then validates,
 * writes the workbook and judges the range, in that order, so that check cells are read after the
 * inputs they may depend on. Ok_Flag carries the verdict back, and the results go into the field
 * object once the dialog has closed.
 */
#include "production/forms/lab/frm_msr_subsample_entry.h"

#include "core/forms/modal.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "production/lab/qcs_calc_routines.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/layout/font_file.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Msr_SubSample_Entry::TFrm_Msr_SubSample_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Msr_SubSample_Entry"));
    auto outer = new QVBoxLayout(this);
    GroupBox1 = Make_Named<QGroupBox>(this, "GroupBox1");
    auto edits = new QVBoxLayout(GroupBox1);
    for (int i = 0; i < kMaxSubSamples; ++i) {
        // The edits are created hidden and Enter_Sub_Sample_Field shows the first ones in use. The
        // hidden ones still hold text and take part in saving.
        Edt_Msr[i] = new QLineEdit(GroupBox1);
        Edt_Msr[i]->setObjectName(QStringLiteral("Edt_Msr_%1").arg(i + 1));
        Edt_Msr[i]->setVisible(false);
        edits->addWidget(Edt_Msr[i]);
    }
    outer->addWidget(GroupBox1);
    auto buttons = new QHBoxLayout;
    Bt_Save = new QPushButton(QStringLiteral("Save"), this);
    Bt_Save->setObjectName(QStringLiteral("Bt_Save"));
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(Bt_Save);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);
    connect(Bt_Save, &QPushButton::clicked, this, [this] { Bt_SaveClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
}

void TFrm_Msr_SubSample_Entry::Bt_SaveClick() {
    if (Fld_Type != kMsrInteger && Fld_Type != kMsrReal) {
        Ok_Flag = true;
        accept();
        return;
    }
    QStringList texts;
    // Hidden edits are collected as well, so texts has kMaxSubSamples entries and texts.at(i)
    // below cannot run out of range.
    for (QLineEdit* e : Edt_Msr)
        texts << e->text();
    if (!Sub_Sample_Values_Valid(Fld_Type, texts)) {
        Show_Msg(Translate_Word(QStringLiteral("Mistake in Data!")));
        return;
    }
    // Without a workbook (no calculator on this machine) the values are taken unwritten.
    if (Fld_Obj && !Fld_Obj->EXCEL_POS_INPUT.isEmpty() && XlSheet1.isOpen()) {
        for (int i = 0; i < kMaxSubSamples; ++i) {
            const double v = Sub_Sample_Value(Fld_Type, texts.at(i));
            const QVariant value = Fld_Type == kMsrInteger ? QVariant(int(v)) : QVariant(v);
            // A refused write keeps the dialog open on the edit concerned. The rows before it have
            // been written by then, and the next Save writes them again.
            if (!Put_Excel_Cell(Ex_File, XlApp1, XlSheet1, value, i, Fld_Obj->EXCEL_POS_INPUT)) {
                Edt_Msr[i]->setFocus();
                return;
            }
        }
    }
    if (!Fld_Obj || Fld_Obj->CHECK != QLatin1String("T")) {
        Ok_Flag = true;
        accept();
        return;
    }
    for (int i = 0; i < std::min(No_Of_Sub_Smpl, int(kMaxSubSamples)); ++i) {
        double v = 0;
        // The value judged is the workbook's check cell when there is one, otherwise the typed
        // number. For integer fields the cell's fraction is cut off first: 7.9 becomes 7 and
        // passes a RANGE_MAX of 7. The limits themselves are allowed values.
        if (!Fld_Obj->EXCEL_POS_CHECK.isEmpty() && XlSheet1.isOpen()) {
            const TExcelCell cell = Get_Excel_Cell(XlSheet1, Fld_Obj->EXCEL_POS_CHECK, i);
            if (!Excel_Cell_Float(cell, &v))
                v = 0;
            if (Fld_Type == kMsrInteger)
                v = double(qint64(v));
        } else {
            v = Str_To_Float_Def(texts.at(i), 0);
        }
        if (v < Fld_Obj->RANGE_MIN || v > Fld_Obj->RANGE_MAX) {
            Show_Msg(Translate_Word(QStringLiteral("Value Out Of Range")));
            Edt_Msr[i]->setFocus();
            return;
        }
    }
    Ok_Flag = true;
    accept();
}

void TFrm_Msr_SubSample_Entry::Btn_CancelClick() {
    Ok_Flag = false;
    reject();
}

void Enter_Sub_Sample_Field(TMDF_FLD_OBJ& field, QLineEdit* edit, int subSampleCount, int sample, int testId,
                            const QString& excelFile, TExcelApp& app, TExcelSheet& sheet) {
    TFrm_Msr_SubSample_Entry dlg(edit ? edit->window() : nullptr);
    dlg.setWindowTitle(QString());
    dlg.GroupBox1->setTitle(field.FLD_LABEL);
    dlg.Fld_Type = field.FLD_TYPE;
    dlg.No_Of_Sub_Smpl = subSampleCount;
    dlg.Fld_Obj = &field;
    dlg.Ex_File = excelFile;
    dlg.XlApp1 = app;
    dlg.XlSheet1 = sheet;
    const int shown = std::clamp(subSampleCount, 0, int(kMaxSubSamples));
    for (int i = 0; i < shown; ++i)
        dlg.Edt_Msr[i]->setVisible(true);
    const double stored[kMaxSubSamples] = {field.Result1, field.Result2, field.Result3, field.Result4};
    // Fifteen significant digits show a stored 0.1 as 0.1, without binary rounding noise.
    for (int i = 0; i < kMaxSubSamples; ++i)
        dlg.Edt_Msr[i]->setText(QString::number(stored[i], 'g', 15));
    if (field.DEF_VAL > 0 && field.Result1 == 0)
        for (int i = 0; i < shown; ++i)
            dlg.Edt_Msr[i]->setText(QString::number(field.DEF_VAL, 'g', 15));
    // The fallback of -1 keeps an empty or unreadable edit from counting as zero. Only a real 0
    // lets the workbook's default cell, or failing that the default table, replace the values set
    // above.
    if (edit && Str_To_Float_Def(edit->text(), -1) == 0) {
        QString def;
        bool have = false;
        if (!field.EXCEL_POS_Def.isEmpty()) {
            const TExcelCell c = Get_Excel_Cell(sheet, field.EXCEL_POS_Def, 0);
            def = c.kind == TExcelCell::Number ? QString::number(c.value.toDouble(), 'g', 15)
                                               : c.value.toString();
            have = true;
        } else if (field.DEF_VAL_TBL > 0) {
            const QVariant v = Get_Param_Value(sample, testId, field.Def_Val_Fld_Name, field.DEF_VAL_TBL, 0);
            def = field.FLD_TYPE == kMsrInteger ? QString::number(v.toLongLong())
                                                : QString::number(v.toDouble(), 'g', 15);
            have = true;
        }
        if (have)
            for (int i = 0; i < shown; ++i)
                dlg.Edt_Msr[i]->setText(def);
    }
    if (edit) {
        // The button colour marks the field while its dialog is open. Afterwards the base colour
        // comes from FLD_COLOR, not from what the palette held before.
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, edit->palette().color(QPalette::Button));
        edit->setPalette(p);
    }
    Show_Modal(&dlg);
    // A workbook reopened by the dialog is the form's from now on.
    app = dlg.XlApp1 ? dlg.XlApp1 : app;
    sheet = dlg.XlSheet1;
    if (edit) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, Stored_Colour(field.FLD_COLOR));
        edit->setPalette(p);
    }
    // While the first stored result is zero the values are taken after Cancel too, so a field not
    // yet filled ends up with what the edits show. An unreadable text counts as 0.
    if (dlg.Ok_Flag || field.Result1 == 0) {
        std::array<double, kMaxSubSamples> v{};
        for (int i = 0; i < kMaxSubSamples; ++i)
            v[size_t(i)] = Str_To_Float_Def(dlg.Edt_Msr[i]->text(), 0);
        field.Result1 = v[0];
        field.Result2 = v[1];
        field.Result3 = v[2];
        field.Result4 = v[3];
        field.Result = Sub_Sample_Average(v);
        if (field.FLD_TYPE == kMsrReal)
            field.Result = Round_Sub_Sample_Average(field.Result);
        if (edit)
            edit->setText(Sub_Sample_Field_Text(field.FLD_TYPE, field.Result));
    }
    if (edit)
        edit->setFocus();
}
