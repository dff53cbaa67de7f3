#pragma once
// Pieces the item screens share: handlers that keep exceptions out of the event loop, buttons, edits
// and read-only grids made with their object names, and a grid whose current row follows its dataset.

#include "core/runtime/guard.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QObject>
#include <QString>

// Connects a signal to a body run through guarded() under the given name.
template <class Sender, class Signal, class Body>
void On_Item_Signal(QObject* context, Sender* sender, Signal signal, const char* where, Body body) {
    QObject::connect(sender, signal, context, [where, body] { guarded(where, body); });
}

QPushButton* Item_Form_Button(QWidget* parent, const QString& name, const QString& text);
QLineEdit* Item_Form_Edit(QWidget* parent, const QString& name, int maxLength = 9);
// A read-only grid of whole rows, its last column stretched.
QTableView* Item_Form_Grid(QWidget* parent, const QString& name);
// Shows the model in the grid; the grid's current row and the dataset's cursor follow each other.
void Follow_Dataset(QTableView* grid, QueryTableModel* model, TQZRZQQuery* query);
