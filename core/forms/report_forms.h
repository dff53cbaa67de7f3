#pragma once
// The report forms the start-up creates. These are their frames only: the reports subsystem extends
// them with report management and printing, and moves them to its own forms.

#include <QDialog>

// The report-management form, created hidden at start.
class Tfrm_rep_Manage : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_rep_Manage(QWidget* parent = nullptr);
};

// The report printing form, created hidden after the dispatch board.
class Tfrm_Prepare_Rep_qry : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Prepare_Rep_qry(QWidget* parent = nullptr);
};
