#pragma once
// A tab of the billing views (invoices, receipts, accounting transactions): a grid built from a table-view
// definition, the panel of its sub-table buttons below it, and its Print and QBF buttons bound to the grid's
// query.

#include <QVariantList>
#include <functional>
#include <memory>

class QObject;
class QTabWidget;
class QTableView;
class QWidget;
class QueryTableModel;
class TQZRZQQuery;
class TXQQBF;
class Txqprint;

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
// Connects the sub-table buttons of a bottom panel: a click runs the button's sub-table over the query,
// for the table-view definition `table` names at the time of the click.
void Wire_Sub_Table_Buttons(QWidget* panel, QObject* context, const char* where, std::function<int()> table,
                            std::function<TQZRZQQuery*()> query);
// A Print and a QBF button in the parent, with their names.
void Make_Print_Qbf(QWidget* parent, Txqprint*& print, TXQQBF*& qbf, const QString& printName,
                    const QString& qbfName);
// Points a Print and a QBF button at the query, as the definition (type "T" table view, "A" the
// form's own) numbered obj.
void Bind_Print_Qbf(Txqprint* print, TXQQBF* qbf, TQZRZQQuery* query, const char* type, int obj);
