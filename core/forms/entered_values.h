#pragma once
// What a user has typed or chosen on a form, as one comparable value: the form keeps the value it
// showed, and its Exit asks before dropping a form whose value has moved since. Read-only displays
// (labels) are left out; so are the containers a form names, for lists it loads or writes on its own.

#include <QList>
#include <QStringList>

class QWidget;

QStringList enteredValues(const QWidget* form, const QList<const QWidget*>& leftOut = {});
