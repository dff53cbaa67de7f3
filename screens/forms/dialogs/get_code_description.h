#pragma once
// The "New" dialog: asks for a new code and its description (a number unless Str_Code). The caller
// sets the captions, may propose a code in Edt_Code, shows it modally and on OK reads both edits.

#include "core/forms/start_form.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFrm_Get_Code_Description : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Get_Code_Description(QWidget* parent = nullptr);

    QString Code_Caption;
    QString Description_Caption;
    bool Str_Code = false;

    QGroupBox* Grp_Code;
    QLineEdit* Edt_Code;
    QGroupBox* Grp_Description;
    QLineEdit* Edt_Description;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;
    QStatusBar* StatusBar1;

    // The captions are set before the start-up translates them.
    void setVisible(bool visible) override;

private:
    void okClick();
};
