#pragma once
// The two small dialogs of the system tree: "New" asks the number and name of a new node, "Wize New"
// a range of batch-unit silo numbers with one description. Both stay open on a number that does not
// read as an integer.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_New_Tree_Item : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_New_Tree_Item(QWidget* parent = nullptr);

    // A second key part, typed or picked; the tree never asks for one, so it stays hidden.
    bool AnotherKeyPart = false;
    bool SelectAnotherKeyPart = false;

    int NewCode = 0;
    QString NewNAME;

    QLineEdit* EdNewCode;
    QLineEdit* EdNewNAME;
    QLineEdit* EdAnotherKey;
    QPushButton* BtOk;
    QPushButton* BtCancel;
    QStatusBar* StatusBar1;

    void setVisible(bool visible) override;

private:
    void okClick();
};

class TFrm_Wize_New : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Wize_New(QWidget* parent = nullptr);

    bool Pumps_Picture = false;
    bool Get_Description = false;

    int FromCode = 0;
    int ToCode = 0;
    QString NewDESCRIPTION;

    QLineEdit* Edt_From_No;
    QLineEdit* Edt_To_No;
    QLineEdit* Edt_DESCRIPTION;
    QLabel* Lb_DESCRIPTION;
    QWidget* Pn_Picture;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QStatusBar* StatusBar1;

    void setVisible(bool visible) override;

private:
    void okClick();
};

// A typed number as the dialogs read it: an integer, "0" included; false for anything else.
bool Read_Tree_Code(const QString& text, int& value);
