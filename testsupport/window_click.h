#pragma once
// A mouse click as the user makes it: sent to the window at the place where a control is drawn, so
// that whatever lies over the control at that place takes it, as it would on a screen.

#include <QList>
#include <QRect>

class QAbstractButton;
class QWidget;

// Presses and releases the left button over the middle of the button, through its window; true when
// the button was clicked.
bool Mouse_Click_Reaches(QAbstractButton* button);

// Where the widgets lie in their window once pending layout work is done, to compare before and after
// a step that must move nothing under the user's pointer.
QList<QRect> Places_In_Window(const QList<QWidget*>& widgets);
