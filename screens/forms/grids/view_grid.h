#pragma once
// The parts the view forms (invoices, receipts, deposits, liens, accounting transactions, dockets,
// table views) share around a grid built from a table-view definition: the rebuild of the grid on a
// fresh query, and the Print and QBF buttons that act on the grid's query.

#include "screens/forms/controls/forms_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QObject;

// Builds the grid again from the definition on a fresh query (a statement given replaces the
// definition's own). The old model goes before the old query it reads; a new bottom panel, named
// bottomName, takes the old one's place in the page's layout for the sub-table buttons (an empty
// bottomName makes none); the grid's current row then moves the query while it browses. Returns
// whether the grid was built; the caller wires the panel's buttons.
bool Rebuild_View_Grid(QTableView* grid, QWidget* page, QWidget*& bottom, const QString& bottomName,
                       std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model, QObject* modelOwner,
                       int table, QVariantList values, const QString& description = {},
                       const QString& extraText = {}, const QString& statement = {});
// Lets the grid go of its model, then closes the query under it.
void Release_View_Grid(std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model);

// A Print and a QBF button in the parent, with their names.
void Make_Print_Qbf(QWidget* parent, Txqprint*& print, TXQQBF*& qbf, const QString& printName,
                    const QString& qbfName);
// Points a Print and a QBF button at the query, as the definition (type "T" table view, "A" the
// form's own) numbered obj.
void Bind_Print_Qbf(Txqprint* print, TXQQBF* qbf, TQZRZQQuery* query, const char* type, int obj);

// A read-only list grid of whole rows, one selected at a time, its column titles translated.
QTableWidget* Make_List_Grid(QWidget* parent, const char* name, const QStringList& titles);

// Keeps a grid's columns at their shares of its width (share n for column n; a column with no share,
// or 0, keeps its width), refitted whenever the grid is resized: but never narrower than its title and
// its longest text need, the others giving way. Where even that is more than the grid's width, the grid
// scrolls sideways rather than cutting a text to "...".
void Keep_Column_Shares(QTableView* grid, const QList<double>& shares);
