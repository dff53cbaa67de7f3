#pragma once
// The truck-features dialog of sites and projects: every line of value table 3605 in a check list,
// those in Active_features checked. Ok replaces Active_features with the checked line numbers;
// Cancel leaves it as it was.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>

class Tfrm_get_features : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QStringList Active_features MEMBER Active_features)
public:
    explicit Tfrm_get_features(QWidget* parent = nullptr);

    QStringList Active_features; // line numbers as decimal text

    QListWidget* chklst_features;
    QPushButton *bbtn_ok, *bbtn_cancel;
    QStatusBar* StatusBar1;

    void Ok();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
