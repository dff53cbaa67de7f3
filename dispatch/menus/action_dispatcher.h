#pragma once
// The action dispatcher: a menu line of a data-action kind runs a table view, a table report, a
// table or batch operation, or an ASCII or XML export or import defined in the database, so new
// reports and exchanges reach a menu without a program change. The windows open through the form
// registry without an owner and without waiting; the other actions are the reports service's and
// run to their end.

#include <QString>
#include <QVariantList>

// Runs the action of a kind (2 to 10 and 22) on the line's code with its text parameter; every other
// kind does nothing. The routines that take a parameter array get an empty one.
void Run_Menu_Action(int kind, int code, const QString& param);

// The generic table window of a table definition, asking for its range first.
void Open_View_Tbl(int tableDefNo);
// The same, its query restricted by the extra SQL conditions.
void Open_View_Tbl_With_Conditions(int tableDefNo, const QString& conditions);
// The same, the window given preset parameter values, skipping the range selection when asked.
void Show_View_Tbl(int tableDefNo, const QVariantList& presets, bool bypassRangeSelection);
// The histogram window of a table definition, asking for its range first.
void Open_View_Histogram(int tableDefNo);

// Installs the board's menu service (the view-table opener other screens ask for) for the program.
void Install_Dispatch_Service();
