#pragma once
// Entry panels of packed records: one control per entry of the list, not bound to a data set. The
// caller keeps the list, reads the controls back with Take_Entry_Values and packs it into the record
// text. A coded field (value code, lookup key) shows its code in an edit and its description in a
// combo box; the two follow each other. An edit with an edit mask gives its value as it shows it,
// without the literals when the mask does not save them. A file-name edit picks a file on a double
// click, a colour panel a colour on a mouse release; both dialogs go through Show_Modal.
//
// Controls are named prefix + kind of control + KindId + "X" + FieldId: "LB_" label, "VAL_" value
// control, "SVAL_" combo of a coded field, "SLB_" its label. The prefix is empty on a record panel;
// on a code panel "D" for the DESCRIPTION entry and "C" for the others. Every control that takes a
// tab stop carries its tab number in the "TabNumber" property and the tab chain follows it.

#include "core/values/packed_record.h"

#include <QString>

class QWidget;

// Creates the controls of every entry on owner; tab numbers start at firstTab. The code edit of a
// coded field that lies under its combo is hidden unless keepCodeEdits. The first edit that takes
// tab number 0 gets the focus.
void Build_Entry_Ctrls(QWidget* owner, TInfoList& list, int firstTab, bool keepCodeEdits, bool codePanel);

// The entries of the record laid out by the kind, and their controls (first tab number 2). With
// allFields false the fields shown in the grid get no entry.
void Build_Record_Panel(int kindId, const QString& record, QWidget* owner, bool keepCodeEdits, bool allFields,
                        TInfoList& out);
// Build_Record_Panel, then the owner's controls mirrored and scaled (Allign_control): mirrored when
// the current table's direction ("H" laid out right to left) is not the program's.
void Build_Record_Panel_Aligned(int kindId, const QString& record, QWidget* owner, bool keepCodeEdits,
                                bool allFields, TInfoList& out);
// The record-number entry of a trailer record and its edit, which takes the focus.
void Build_Code_Panel(int kindId, int recordId, QWidget* panel, bool keepCodeEdits, TInfoList& out);
// The line-number and description entries of a value line and their edits.
void Build_Tran_Code_Entries(int kindId, QWidget* container, int lineId, TInfoList& codeEntries,
                             const QString& description);

// Copies what the controls hold into the entries (text, checked, date-time, colour).
void Take_Entry_Values(TInfoList& list);
