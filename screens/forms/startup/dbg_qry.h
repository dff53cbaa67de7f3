#pragma once
// The query debug view: the rows of a query in a grid, shown modally while debug mode is 0.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class QAbstractItemModel;

class TFrm_Dbg_Qry : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Dbg_Qry(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QWidget* Panel1;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    // The rows to show (the query's model); the view does not own it.
    void setDataSet(QAbstractItemModel* ds);

protected:
    bool event(QEvent* e) override;

private:
    void showClock();
    QStringList m_fieldNames;
};
