#pragma once
// The grid builder: shows a user table as a grid over a query. It lays the screen out from the table's
// grid kind, builds the query (table_sql.h), gives the grid its columns (a kind of n field definitions
// makes 2n + 4 columns; a definition's GRIDP and SELECTGRIDP pick its columns, the others stay hidden)
// and puts the controls of the fields without a column on the detail panel, then opens the query.

#include "screens/forms/controls/forms_fwd.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>

// True when the screen is built and its query open. The grid, the data source and the query are the
// screen's own; the builder binds them.
bool Build_GrID_Sql_API(QTableView* grid, QWidget* gridPanel, QWidget* detailPanel, bool skipQbf, bool useQbf,
                        const QString& description, const QString& extraText, QVariantList& values,
                        int tableId, bool keepSql, QueryTableModel* dataSource, TQZRZQQuery* query);
// The second half of the build, shared with the designer's grid builder.
bool Build_Grid_Columns(QTableView* grid, QWidget* gridPanel, QWidget* detailContainer, bool design,
                        const QString& extraText, QVariantList& values, bool keepSql, int tableId,
                        QueryTableModel* dataSource, TQZRZQQuery* query, int gridKind);

// The grid kind of the current user table's object type: its first input definition with MAIN_CODE 1;
// -1 without one.
int Current_Grid_Kind();
// Logs and shows that a screen's table has no definitions.
void Table_Not_Found(int tableId);
// The first step of a screen build: empties the build's defaults and mandatory controls, makes the
// table current and keeps its reading direction; the grid kind, or -1 once a table without one is
// reported.
int Start_Screen_Build(int tableId);
// The table's reading direction on the screen's widgets: "H" right to left, "E" left to right,
// anything else the installation's direction when that is right to left.
void Apply_Screen_Direction(std::initializer_list<QWidget*> widgets);

// Whether the table has query-by-form definitions of its own.
bool Has_Table_Qbf(int tableId);
// The query-by-form step of a build: true when a range was confirmed. Installed with the query-by-form
// dialog; without one, a build goes on as if confirmed.
std::function<bool(TQZRZQQuery& query, int tableId, bool skip)>& Qbf_Range_Step();
