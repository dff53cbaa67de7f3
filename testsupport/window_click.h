#pragma once
// A mouse click as the user makes it: sent to the window at the place where a control is drawn, so
// that whatever lies over the control at that place takes it, as it would on a screen.

class QAbstractButton;

// Presses and releases the left button over the middle of the button, through its window; true when
// the button was clicked.
bool Mouse_Click_Reaches(QAbstractButton* button);
