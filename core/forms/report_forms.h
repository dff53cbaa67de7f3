#pragma once
// The report-management form the start-up creates. This is its frame only: the reports subsystem
// extends it with report management and moves it to its own forms.

#include <QDialog>

// The report-management form, created hidden at start.
class Tfrm_rep_Manage : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_rep_Manage(QWidget* parent = nullptr);
};
