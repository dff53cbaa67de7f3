#pragma once
// Switching a whole panel between view and edit mode, and numbering the rows of a string grid.
// Enabling works on the container's own children, depth first: buttons are enabled, plain and code
// edits become read-only and leave the tab order, containers follow their contents. A disabled panel
// shows its texts grey.

class QTableWidget;
class QWidget;

// Enables or disables the controls of a container: a standard OK picture button also takes or gives
// up the form's default-button role.
void Enable_Controls(QWidget* container, bool enable);
// The panel itself, its text colour, then its controls.
void Enable_Panel(QWidget* panel, bool enable);
// Makes the edits of a container editable or read-only; buttons are not touched.
void Enable_Edits(QWidget* container, bool editable);
// The panel's text colour, then its edits; the panel itself stays enabled.
void Enable_Panel_Edits(QWidget* panel, bool editable);
// Writes firstNumber, firstNumber + 1, ... into a column from firstRow to the grid's last row.
void Number_Grid_Rows(QTableWidget* grid, int column, int firstRow, int firstNumber);
