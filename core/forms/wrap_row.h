#pragma once
// A row of buttons that goes on in a further row when the panel is too narrow for it, instead of
// cutting its captions: each button keeps the width its caption needs.

class QWidget;

// Moves the widgets of row's box layout, in their order, into a wrapping layout. The row is then as
// narrow as its widest widget and as high as its rows need at the width it is given.
void Wrap_Row(QWidget* row);
