#pragma once
// What the run-time designer reads back from its working copy of a screen: the place, size, font,
// caption and direction of each designed control, and the bounds and colours of the containers. All
// of it is staged in the definition module (TDM_TABLES) and written there in one transaction.

#include <QString>

class QTableView;
class QWidget;
class TDM_TABLES;

// The colour settings of a control grid's rows.
struct CtrlGridSettings {
    int colorTable = 0;
    QString colorField;
    int panelHeight = 0;
};

// Every direct child of a design scroll box whose name names a kind and a field: a field control
// writes its field definition, a value-list code or description control its kind row. A control
// without a matching definition is skipped when the design is written.
void Save_Design_Panel(QWidget* scrollBox, TDM_TABLES& tables);
// The grid kind's form panel, grid and (when given) additional data panel bounds and colours, and
// a control grid's settings when given.
void Save_Grid_Layout(int gridKind, QWidget* grid, QWidget* formPanel, QWidget* addDataPanel,
                      TDM_TABLES& tables, const CtrlGridSettings* ctrlGrid = nullptr);
// Each shown column of a design grid over the kind's fields, in the order shown: a field's column
// writes GRIDP, DATAWIDTH and FIELDDISPLAYLABEL, a description column SELECTGRIDP, SELECTWIDTH and
// SELECTFIELDDISPLAYLABEL.
void Save_Grid_Columns(int gridKind, QTableView* grid, TDM_TABLES& tables);
// A value-list grid: the same bounds and colours as Save_Grid_Layout (the additional data panel
// always), and each shown column's width by its position: the line number's into CODEWIDTH, the
// description's into DESCRIPTIONWIDTH, another's into the definition whose GRIDP (else SELECTGRIDP)
// is that position. Positions and titles stay.
void Save_Tran_Grid_Layout(int gridKind, QTableView* grid, QWidget* formPanel, QWidget* addDataPanel,
                           TDM_TABLES& tables);
// A value line's detail panel: its bounds and colour into the detail kind's FORM columns.
void Save_Tran_Form_Layout(int detailKind, QWidget* panel, TDM_TABLES& tables);
// The detail kind's form panel and the page control's bounds; each page's colour into its own kind.
void Save_Details_Layout(int detailKind, QWidget* formPanel, QWidget* pages, TDM_TABLES& tables);
// Moves each direct child to the nearest multiples of the steps; sizes stay.
void Snap_Design_Panel(QWidget* scrollBox, int horizontalStep, int verticalStep);
// A widget's colour as a stored colour number (red in the low byte).
int Color_To_Number(const QWidget* w);
