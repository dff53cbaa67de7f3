#pragma once
// A tab of the billing views (invoices, receipts, accounting transactions): a grid built from a table-view
// definition, the panel of its sub-table buttons below it, and its Print and QBF buttons bound to the grid's
// query.

#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/grids/sub_table_buttons.h" // the pages' bottom panels, wired by their views
#include "screens/forms/grids/view_grid.h"

#include <QVariantList>
#include <memory>

class QObject;

struct ViewGridPage {
    QWidget* page = nullptr;
    QTableView* grid = nullptr;
    QWidget* bottom = nullptr;
    QWidget* buttons = nullptr;
    std::unique_ptr<TQZRZQQuery> query;
    QueryTableModel* model = nullptr;
    Txqprint* print = nullptr;
    TXQQBF* qbf = nullptr;
    int table = 0;
};

// Makes the page and adds it to the tabs under the caption; the names follow the page's ("Ts_List"
// gives "Dbg_List", "Print_List" and "Qbf_List").
void Make_View_Grid_Page(QTabWidget* tabs, ViewGridPage& p, const char* name, const char* caption);
// Builds the grid again from the definition, the elements standing for parameters 1 up, on a new
// query with a new sub-table panel; Print and QBF follow the new query and the grid's current row
// moves the query. A statement given replaces the definition's own, with the condition added to it.
// Returns whether the grid was built; the caller wires the panel's buttons.
bool Rebuild_View_Grid_Page(ViewGridPage& p, QObject* modelOwner, int table, const QVariantList& elements,
                            const QString& description, const QString& statement = {},
                            const QString& condition = {});
// Lets the grid go of its model, then closes the query under it.
void Release_View_Grid_Page(ViewGridPage& p);
// The details page shows the query's current row on a new panel in place of the old one, named name
// (unnamed when nullptr) and filled only when fill holds.
void Renew_Details_Panel(QWidget* page, QWidget*& panel, const char* name, TQZRZQQuery* query, int table,
                         bool fill);
