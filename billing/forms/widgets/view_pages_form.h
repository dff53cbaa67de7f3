#pragma once
// The frame of the billing views (invoices, receipts, deposits, accounting transactions): tabs whose
// grid pages are built from table-view definitions and rebuilt on every range, each page's sub-table
// buttons running for the definition the view names at the time of the click.
//
// ViewPages holds the tabs and the page steps for a view of any window kind; TViewPagesForm is the
// dialog the invoices and receipts views share, whose pages stay hidden until they hold something.

#include "billing/forms/widgets/view_grid_page.h"
#include "core/forms/start_form.h"

#include <QDialog>

class QTabWidget;
class TSlctAdo;

class ViewPages {
public:
    using GridPage = ViewGridPage;

protected:
    // The tabs are made in owner under tabsName; where names the view in the sub-table buttons' error
    // reports.
    ViewPages(QWidget* owner, const char* tabsName, const char* where);
    virtual ~ViewPages() = default;
    ViewPages(const ViewPages&) = delete;
    ViewPages& operator=(const ViewPages&) = delete;

    void makeGridPage(GridPage& p, const char* name, const char* caption);
    // A page for a details panel, its layout empty, added to the tabs under the caption.
    QWidget* makeDetailsPage(const char* name, const char* caption);
    // Builds the page's grid again; its sub-table buttons run for subTableView(p) at the time of the
    // click. True when the grid was built and its query is open.
    bool rebuild(GridPage& p, int table, const QVariantList& elements, const QString& description);
    void setPageVisible(QWidget* page, bool visible);
    // The definition the page's sub-table buttons run for; by default the page's own.
    virtual int subTableView(const GridPage& p) const { return p.table; }

    QTabWidget* const m_tabs;

private:
    QWidget* m_owner;
    const char* m_where;
};

class TViewPagesForm : public StartedForm<QDialog>, protected ViewPages {
    Q_OBJECT
public:
    using GridPage = ViewGridPage;

    QTabWidget* PgCtrl;

protected:
    TViewPagesForm(QWidget* parent, const char* where);

    // The tabs over the status bar; every page but the range stays hidden until it holds something.
    void layOutPages();
    // The view-type box offers the definitions from..to and shows the current one.
    static void Set_View_Types(TSlctAdo* box, int from, int to, int current);
};
