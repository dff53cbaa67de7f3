#pragma once
// The desktop's keyboard layouts as X11's keyboard extension knows them. A Linux program has no
// portable way to switch the layout: under X11 setxkbmap can reorder the configured layouts, under
// Wayland nothing can. These calls report failure instead of pretending.

#include <QStringList>

// The configured xkb layouts, the active group first (e.g. {"il", "us"}); empty when unknown.
QStringList Xkb_Layouts();

// Makes the given layouts the configured ones, the first active; false when it could not be done.
bool Set_Xkb_Layouts(const QStringList& layouts);
