#pragma once
// Writes to the definition tables made by code other than the designer: the repairs a reader makes
// when a stored definition cannot be used as it stands.

// Clears a field definition's FIELDDISPLAYLABEL (set to an empty text), so the field is named by its
// FIELDNAME from now on. Database errors reach the caller.
void Clear_Field_Display_Label(int kindId, int fieldId);
