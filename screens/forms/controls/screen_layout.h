#pragma once
// Screens laid out from a kind: the form panel, the grid and the additional data panel take their
// places or alignments from the kind open in dm_Kind. Aligned widgets carry the "Align" property of
// the form start-up and are placed as bands of their container whenever it resizes: top bands, then
// bottom, left and right bands, then the one that fills what is left. A right-to-left start-up turns
// left bands into right ones (start_form.h).

#include "screens/layout/kind_layout.h"

#include <QColor>

class QWidget;

// A stored colour number (blue, green, red from the high byte down) as a colour; invalid for the
// system colours, which keep the widget's own.
QColor Color_From_Number(int number);

// Gives a widget an alignment in its container; inset narrows a top, bottom or client band.
void Set_Ctrl_Align(QWidget* w, KindAlign align, int inset = 0);
KindAlign Ctrl_Align(const QWidget* w);
// Places the aligned children of a container now. A child its container's layout holds keeps the
// layout's place; the other bands go around it.
void Realign_Children(QWidget* container);
// Grows a panel's minimum size to hold the controls the definitions placed on it, so that a window
// laid out around the panel shows its lowest and widest fields.
void Fit_Panel_To_Controls(QWidget* panel);

// From the current kind of dm_Kind.
void Layout_Form_Panel(QWidget* panel);
void Layout_Add_Data_Panel(QWidget* panel);
void Layout_Grid(QWidget* grid, QWidget* panel);
// Places a widget by the grid numbers; inset narrows a top, client or bottom band.
void Place_By_Grid_Numbers(QWidget* w, int inset);
// A number of the current kind; 0 when no kind is open.
int Kind_Layout_Value(const char* column);
// Places a detail page control on the panel by the additional data panel numbers, without its colour
// (top, client and bottom bands 5 narrower than the panel).
void Layout_Detail_Pages(QWidget* pages, QWidget* panel);
// Opens the kind, lays out the form panel, puts the grid and the additional data panel on it and
// lays them out.
void Layout_Screen(int kindId, QWidget* formPanel, QWidget* addDataPanel, QWidget* grid);

void Show_Panel_And_Ctrl(QWidget* panel, QWidget* control);
// The second panel is also brought to the front.
void Show_Panels_And_Ctrl(QWidget* panel, QWidget* panel2, QWidget* control);
