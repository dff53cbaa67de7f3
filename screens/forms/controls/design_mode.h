#pragma once
// Design mode of built screens: the design scroll box that holds a kind's controls in the designer,
// and the mouse handling that lets the user drag or size those controls. A press and release without
// a move is a design click, which opens the size dialogs. The hidden data edits of a container are
// never designable: they only carry the field of the control beside them.

#include <QString>
#include <functional>

class QWidget;

enum class DesignDrag { Off, Move, Size };

// A client-aligned container on the panel for a kind's controls; grid side or details side. A click
// on the container itself, between its controls, is a design click.
QWidget* Make_Design_Scroll_Box(QWidget* panel, bool gridSide);
// A double click on the widget itself is a design click.
void Hook_Design_Double_Click(QWidget* w);
// The design scroll box on a panel, or nullptr.
QWidget* Design_Scroll_Box(QWidget* panel);
// The mode for every designable child of the container; Off gives the controls their mouse back.
void Set_Design_Drag(QWidget* container, DesignDrag mode);
// The caption of a control that has one (labels, buttons, check boxes, radio groups); a control
// without one gives a null text.
bool Has_Design_Caption(const QWidget* w);
QString Design_Caption(const QWidget* w);
void Set_Design_Caption(QWidget* w, const QString& text);
// Run on a design click with the control clicked (installed by the designer).
std::function<void(QWidget*)>& Design_Click_Hook();
