#pragma once
// The change-status dialog: offers the three statuses that may follow a status held in a value
// table, each on a panel of its status's colour, and returns the one chosen.

#include "core/forms/start_form.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QStatusBar;

class TFrm_Change_Status : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Change_Status(QWidget* parent = nullptr);

    int Table_No = 0;
    int Status = 0;
    int Next_Status = 0;
    int Next1 = 0, Next2 = 0, Next3 = 0;

    QGroupBox* Options;
    QRadioButton* btn_next1;
    QRadioButton* btn_next2;
    QRadioButton* btn_next3;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void okClick();
    void cancelClick();
};

// Shows the dialog modally for a status of a value table and returns the status chosen, or the
// current one when nothing was chosen or the dialog was cancelled.
int Get_Next_Status(int tableId, int status);
