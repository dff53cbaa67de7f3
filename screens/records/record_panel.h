#pragma once
// The entry lists of packed-record panels: the field entries of a record laid out by a kind, the
// code entries of a value line (line number and description) and of a trailer record (record number
// alone). The panels' controls are made from these lists by the record-panel forms; the caller keeps
// the list and packs it back into the record when the user confirms.

#include "core/values/packed_record.h"

#include <QString>

// The entries of a record by the kind's field definitions, each holding its field's value. With
// allFields false a field the grid shows (GRIDP above 0) gets no entry.
TInfoList Record_Entries(int kindId, const QString& record, bool allFields);

// The two code entries of a value line laid out by its detail kind: LINEID (type 1, the line
// number) and DESCRIPTION (type 4).
TInfoList Tran_Code_Entries(int kindId, int lineId, const QString& description);
// The one code entry of a trailer record: LINEID, captioned "Record No".
TInfoList Trlr_Code_Entries(int kindId, int recordId);

// The line-number entry (the first) holds an integer or nothing; shows the message when it does not.
bool Check_Info_List_Key(const TInfoList& codeEntries);
