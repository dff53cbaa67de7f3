#pragma once
// The control-grid builder: shows a user table as a control grid, one panel of controls per row, when
// its grid kind has a panel height. It registers the query with the grid kind's row colour rule,
// builds the query (table_sql.h), lays the grid out from the kind and puts the kind's controls on the
// grid's row panel, all read-only except check boxes, choices and colour panels.

#include "screens/forms/controls/forms_fwd.h"

#include <QString>
#include <QVariantList>

class TDBCtrlGrid;

// True when the screen is built and its query open; false when the table has no grid definition or
// its query cannot be built or opened (already shown).
bool Build_CtrlGrid_Sql_API(TDBCtrlGrid* grid, QWidget* panel, TQZRZQQuery* query, bool useQbf,
                            const QString& description, const QString& extraText, QVariantList& values,
                            int tableId, bool keepSql, QueryTableModel* dataSource);
// Places the control grid on the panel by the current kind's grid numbers (top, client and bottom
// bands 5 narrower than the panel); with a panel height, its rows are as many panels as fit in it.
void Layout_Ctrl_Grid(TDBCtrlGrid* grid, QWidget* panel);
// The registration and controls half; a failure takes the registration back.
bool Build_Ctrl_Grid(TDBCtrlGrid* grid, QWidget* panel, int gridKind, const QString& extraText,
                     QVariantList& values, bool keepSql, int tableId, QueryTableModel* dataSource,
                     TQZRZQQuery* query);

// Design of a control grid: a plain panel stands for the grid and its child "Row_Panel", at the top,
// for one row. Placed by the current kind's grid numbers; the row takes the kind's panel height.
void Layout_Ctrl_Grid_Design(QWidget* ctrlGridPanel);
QWidget* Ctrl_Grid_Row_Panel(QWidget* ctrlGridPanel);
// The design twin of Build_Ctrl_Grid: registers the query (its number also in the tags of both
// panels), builds it, keeps the grid kind's colour rule and panel height as the build's grid settings
// and puts the kind's controls on a design box on the row panel. A failure takes the registration
// back.
bool Build_Ctrl_Grid_Design(QWidget* ctrlGridPanel, int gridKind, const QString& extraText,
                            QVariantList& values, bool keepSql, int tableId, QueryTableModel* dataSource,
                            TQZRZQQuery* query);
