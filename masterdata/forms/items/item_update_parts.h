#pragma once
// The code pickers of the item details, default prices, accounts, generation and print screens: a
// code edit over a list of codes and descriptions, its description in a label beside it, the pick
// list on a double click and the description shown when the edit is left.

#include "screens/forms/controls/forms_fwd.h"

#include <QString>
#include <QStringList>

struct CodePickerList {
    QStringList sql; // the candidates, up to the locate clause
    QString locate;  // ends just before the code, such as "AND LINEID="
    QString codeField;
    QString descField;
    QString orderBy; // empty: by the description
};

// The picker and its label (named <name>_desc); a code not in the list is kept when acceptNotFound.
TSlctAdo* Code_Picker(QWidget* parent, const QString& name, const CodePickerList& list,
                      bool acceptNotFound = false);
// The picker and its label side by side.
QHBoxLayout* Picker_Row(TSlctAdo* picker);
// A value table's lines as codes ("CODE") and descriptions ("DESCRIPTION").
CodePickerList Value_Table_List(int table);
