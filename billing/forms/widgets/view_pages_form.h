#pragma once
// The frame of the invoices and receipts views: a dialog of tabs ("PgCtrl") whose grid pages are built
// from table-view definitions, rebuilt on every range, and shown only once they hold something.

#include "billing/forms/widgets/view_grid_page.h"
#include "core/forms/start_form.h"

#include <QDialog>

class QTabWidget;
class TSlctAdo;

class TViewPagesForm : public StartedForm<QDialog> {
    Q_OBJECT
public:
    using GridPage = ViewGridPage;

    QTabWidget* PgCtrl;

protected:
    // where names the view in the sub-table buttons' error reports.
    TViewPagesForm(QWidget* parent, const char* where);

    void makeGridPage(GridPage& p, const char* name, const char* caption);
    // Builds the page's grid again; its sub-table buttons run for subTableView() at the time of the
    // click. True when the grid was built and its query is open.
    bool rebuild(GridPage& p, int table, const QVariantList& elements, const QString& description);
    void setPageVisible(QWidget* page, bool visible);
    // The tabs over the status bar; every page but the range stays hidden until it holds something.
    void layOutPages();
    // The view-type box offers the definitions from..to and shows the current one.
    static void Set_View_Types(TSlctAdo* box, int from, int to, int current);
    // The definition the sub-table buttons run for.
    virtual int subTableView() const = 0;

private:
    const char* m_where;
};
