#pragma once
// The version-date dialog: asks from which day and time a new version of a price list or transport
// contract applies, and refuses a moment not later than the start of the version it replaces. On OK
// the moment is in New_Version_Date (a day number); any other result means nothing was chosen.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_Select_Version_Date : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(double Old_Version_Date MEMBER Old_Version_Date)
    Q_PROPERTY(double New_Version_Date MEMBER New_Version_Date)
public:
    explicit TFrm_Select_Version_Date(QWidget* parent = nullptr);

    double Old_Version_Date = 0;
    double New_Version_Date = 0;

    QDateEdit* Dtp_New_Version_date;
    QTimeEdit* Dtp_New_Version_Time;
    QPushButton* BT_OK;
    QPushButton* BT_CANCEL;
    QStatusBar* StatusBar1;

    void Ok();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
