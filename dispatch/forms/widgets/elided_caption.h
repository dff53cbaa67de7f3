#pragma once
// A button of a crowded row that may get narrower than its caption: the caption is then drawn cut
// with an ellipsis, its text stays whole, and hovering the button shows the whole text.

class QPushButton;

// The least width the button then keeps.
constexpr int kElidedButtonLeast = 48;

void Elide_Caption(QPushButton* button);
// The button is narrower than its caption needs.
bool Caption_Elided(const QPushButton* button);
