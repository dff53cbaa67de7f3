#pragma once
// Parts the small forms of the screens share: a named button, the status bar the form start-up fills
// with date and time, a row of buttons, and a read-only record grid over a query whose current row
// follows the grid's.

#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

class QHBoxLayout;
class QObject;
class QPushButton;
class QStatusBar;
class QTableView;
class QWidget;
class QueryTableModel;
class TQZRZQQuery;
struct GridColumn;

QPushButton* Make_Named_Button(QWidget* parent, const char* name, const char* caption);
// "StatusBar1": the start-up puts the company, date, time and version panels on it.
QStatusBar* Make_Status_Bar1(QWidget* parent);
QHBoxLayout* Button_Row(const QList<QPushButton*>& buttons);
// A grid named "DBGrid1" that selects whole rows, edits nothing and moves the query's current row
// with its own; the model is created on the grid.
QTableView* Make_Record_Grid(QWidget* parent, TQZRZQQuery* query, QueryTableModel*& model);
// The same named as the form's control, showing the columns given.
QTableView* Make_Column_Grid(QWidget* parent, TQZRZQQuery* query, const QList<GridColumn>& columns,
                             const char* name);
// Moves the query's current row with the grid's while the query is browsing (an edit in progress keeps
// its row); the link lasts as long as context. Nothing when the grid has no model yet.
void Follow_Grid_Row(QTableView* grid, TQZRZQQuery* query, QObject* context);
// Reopens the query and moves the grid to the first row whose field equals value (else the first).
void Reopen_On(QTableView* grid, TQZRZQQuery* query, const QString& fields, const QVariantList& values);

// A field a grid kind places: its column position (from 1), field, title and width (0 keeps it).
struct GridPlace {
    int pos;
    QString field, title;
    int width;
};
// Shows only the placed fields, in position order; a position beyond columns, a field the query
// lacks or one already shown is left out.
void Arrange_Grid_Columns(QTableView* grid, QueryTableModel* model, TQZRZQQuery* query,
                          std::vector<GridPlace> shown, int columns);
